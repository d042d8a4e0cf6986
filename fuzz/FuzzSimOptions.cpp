// Any command line for the stand-in server (arguments split at zero bytes), and any query datagram
// it describes: parsing must not crash, must give a reason for every refusal, and the reply it then
// builds must have the size asked for. Bytes written out in the --raw escapes must come back as they
// were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/GameServerSim.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (size_t start = 0; start <= input.size() && args.size() < 64;) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        args.push_back(input.substr(start, end - start));
        start = end + 1;
    }

    SimOptions options;
    std::string error;
    if (ParseSimOptions(args, options, error)) {
        const std::string reply = BuildSimReply(options);
        if (options.shape == SimOptions::Shape::Oversized)
            Check(static_cast<int>(reply.size()) == options.oversizedBytes);
        else if (options.shape == SimOptions::Shape::Empty)
            Check(reply.empty());
        Check(options.port >= 1 && options.port <= 65535 && options.every >= 1 && options.delayMs >= 0);
    } else {
        Check(!error.empty());
    }

    SimOptions raw;
    Check(ParseSimOptions({"--raw", Escaped(input)}, raw, error) && raw.raw && *raw.raw == input);

    const std::string line = DescribeQuery(SimQuery{1, "127.0.0.1:40000", input, "answered"});
    Check(line.size() >= 4 * input.size());
    return 0;
}
