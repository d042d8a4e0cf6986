/*
 * Turns command-line options into one prepared reply and serves it over UDP to whoever sends a
 * datagram, whatever the datagram holds. ParseSimOptions fills a SimOptions, the constructor
 * builds the reply from it once, Open binds the sockets, and Serve then loops: wait, receive, let
 * Answer decide and send, record, report. Open must succeed before Serve runs. The query list is
 * shared with other threads and guarded by a mutex; the query counter belongs to the serving
 * thread alone. Functions that can fail return false and put the reason in a string.
 */
#include "tools/GameServerSim.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/DefaultRoute.h"

namespace {

constexpr int kQueryBuffer = 2048;
constexpr int kMaxDatagram = 65507;
// Upper bound on one wait in Serve and on one sleep in Answer, so that the stop callback is asked
// this often even when no datagram comes.
constexpr std::chrono::milliseconds kStopCheck{50};

std::string Join(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += '\x01';
        out += fields[i];
    }
    return out;
}

// The address comes back in network byte order, ready for Endpoint; ntohl is needed before the
// shift so that the first octet is the top byte. Text that inet_addr cannot parse gives
// INADDR_NONE and is refused.
bool IsLoopback(const std::string& text, ws::u_long& addr) {
    addr = ws::inet_addr(text.c_str());
    return addr != ws::INADDR_NONE && (ws::ntohl(addr) >> 24) == 127;
}

// Takes the address in network order, as inet_addr returns it, but the port in host order.
ws::sockaddr_in Endpoint(ws::u_long addr, int port) {
    ws::sockaddr_in sa{};
    sa.sin_family = ws::AF_INET;
    sa.sin_port = ws::htons(static_cast<ws::u_short>(port));
    sa.sin_addr.s_addr = addr;
    return sa;
}

// The caller owns the socket through s, also after a failed bind: s then keeps the open handle and
// the destructor closes it. The text in what serves only the error message.
bool OpenBound(ws::SOCKET& s, ws::u_long addr, int port, std::string& error, const std::string& what) {
    s = ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    if (s == ws::INVALID_SOCKET) {
        // Zero is this class's mark for "no socket", which the destructor and Answer test, so
        // INVALID_SOCKET must not stay in the handle.
        s = 0;
        error = "cannot open a socket: error " + std::to_string(ws::WSAGetLastError());
        return false;
    }
    ws::sockaddr_in sa = Endpoint(addr, port);
    if (ws::bind(s, reinterpret_cast<ws::sockaddr*>(&sa), sizeof sa) != 0) {
        error = "cannot listen on " + what + ": error " + std::to_string(ws::WSAGetLastError());
        return false;
    }
    return true;
}

// C-style escapes: \xHH, \0, \n, \t, \\; everything else as it stands.
bool Unescape(const std::string& in, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // Steps onto the character after the backslash; the branches below look at that one.
        if (++i == in.size())
            return error = "--raw ends with a lone backslash", false;
        char c = in[i];
        if (c == 'x') {
            auto hex = [](char h) {
                return h >= '0' && h <= '9'   ? h - '0'
                       : h >= 'a' && h <= 'f' ? h - 'a' + 10
                       : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                              : -1;
            };
            // A digit missing at the end of the text counts as -1, just like a character that is
            // no hex digit, so "\x4" is refused. "\x41" gives hi 4 and lo 1, hence 4 * 16 + 1 =
            // 65.
            int hi = i + 1 < in.size() ? hex(in[i + 1]) : -1, lo = i + 2 < in.size() ? hex(in[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return error = "--raw: \\x needs two hex digits", false;
            out += static_cast<char>(hi * 16 + lo);
            // Leaves i on the second digit; the loop's own increment then moves past it.
            i += 2;
        } else if (c == '0') {
            // Takes a single digit, not an octal number: "\012" becomes a zero byte followed by
            // the characters 1 and 2.
            out += '\0';
        } else if (c == 'n') {
            out += '\n';
        } else if (c == 't') {
            out += '\t';
        } else {
            // Covers the escaped backslash, and drops the backslash before any character without a
            // meaning of its own.
            out += c;
        }
    }
    return true;
}

// Accepts low and high themselves. Since stol stops quietly at the first character it cannot use,
// "12x" is caught by comparing used with the length; text without a number, or one too large for
// long, throws and ends in the catch. On failure value is left as it was.
bool ToInt(const std::string& text, int low, int high, int& value) {
    try {
        size_t used = 0;
        long v = std::stol(text, &used);
        if (used != text.size() || v < low || v > high)
            return false;
        value = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

std::string Sender(const ws::sockaddr_in& sa) {
    // inet_ntoa returns a buffer that a later call may overwrite, so its text is copied into a
    // string at once.
    return std::string(ws::inet_ntoa(sa.sin_addr)) + ":" + std::to_string(ws::ntohs(sa.sin_port));
}

} // namespace

namespace {
constexpr int kSmallestPrefix = 16; // 65536 addresses at most
}

bool ParseLoopbackRange(const std::string& text, std::uint32_t& first, std::uint32_t& count,
                        std::string& error) {
    const size_t slash = text.find('/');
    const std::string base = text.substr(0, slash);
    const std::string prefix = slash == std::string::npos ? "32" : text.substr(slash + 1);
    // Stays -1 unless the prefix is one or two digits, so a malformed prefix fails the same range
    // check as one that is too small. The length limit also keeps stoi from overflowing.
    int bits = -1;
    if (!prefix.empty() && prefix.size() <= 2 && prefix.find_first_not_of("0123456789") == std::string::npos)
        bits = std::stoi(prefix);
    const ws::u_long addr = ws::inet_addr(base.c_str());
    if (addr == ws::INADDR_NONE || bits < kSmallestPrefix || bits > 32)
        return error = "--range needs a.b.c.d/N with N from 16 to 32", false;
    const std::uint32_t host = ws::ntohl(addr);
    if ((host >> 24) != 127)
        return error = "--range must lie in loopback (127.0.0.0/8)", false;
    count = std::uint32_t{1} << (32 - bits);
    // count is a power of two, so count - 1 has exactly the host bits set, and clearing them gives
    // the lowest address.
    first = host & ~(count - 1);
    return true;
}

std::string ReplyForAddress(const std::string& reply, const std::string& address) {
    static const std::string mark = "{address}";
    std::string out;
    size_t at = 0;
    // Searching goes on behind each mark in the template, never in the text already put out, so an
    // inserted address is not scanned again.
    for (size_t hit; (hit = reply.find(mark, at)) != std::string::npos; at = hit + mark.size())
        out += reply.substr(at, hit - at) + address;
    return out + reply.substr(at);
}

// Chooses the content first, raw bytes or the twelve joined fields, and then applies the shape to
// it, so --raw combines with --zero-led and --oversized. Marks such as "{address}" are still in
// the result; ReplyForAddress replaces them afterwards.
std::string BuildSimReply(const SimOptions& o) {
    std::string fields = o.raw ? *o.raw
                               : Join({"KRL", "1", o.host, o.track, "0", o.players, "0", o.raceType, "0",
                                       o.session, "0", "T" + o.timeLeftSeconds});
    switch (o.shape) {
    case SimOptions::Shape::Fields:
        return fields;
    case SimOptions::Shape::Empty:
        return {};
    case SimOptions::Shape::ZeroLed:
        // Built by count, because a string made from the literal "\0" would end at the zero byte
        // and be empty.
        return std::string(1, '\0') + fields;
    case SimOptions::Shape::Oversized: {
        // Doubling needs at least one byte to start from; an empty --raw would otherwise loop
        // forever.
        std::string big = fields.empty() ? std::string("x") : fields;
        // With the default fields, 52 bytes double to 104, 208, 416, 832 and 1664, and the resize
        // cuts that to 1500. The resize also shortens content that was already longer than asked
        // for.
        while (static_cast<int>(big.size()) < o.oversizedBytes)
            big += big;
        big.resize(static_cast<size_t>(o.oversizedBytes));
        return big;
    }
    }
    return fields;
}

const char* SimUsage() {
    return "usage: game-server-sim [options]\n"
           "  --address A        loopback address to listen on (127.0.0.1)\n"
           "  --port P           UDP port (6971)\n"
           "  --host H --track T --players P --race-type N --session S --time-left SECONDS\n"
           "                     the six fields of the reply\n"
           "  --raw BYTES        the whole reply instead, with \\x01, \\0, \\\\ escapes\n"
           "  --empty | --zero-led | --oversized [N]\n"
           "                     an empty reply, one led by a zero byte, or one of N bytes (1500)\n"
           "  --delay MS         answer after MS milliseconds\n"
           "  --silent           never answer\n"
           "  --every N          answer only every Nth query\n"
           "  --silent-first N   stay silent to the first N queries, then answer\n"
           "  --from A           answer from loopback address A instead\n"
           "  --range A/N        answer on every address of the loopback range A/N (N from 16 to 32)\n"
           "                     from one process; \"{address}\" in a field or --raw stands for the\n"
           "                     address answering (the host is \"Pitlark Test Server {address}\")\n"
           "  --bind-any         listen on every address of this network namespace instead, for\n"
           "                     tests with virtual links; refused where the namespace has a default\n"
           "                     route, so that nothing beyond the test's own links is answered\n"
           "Prints one line per query; stops on SIGINT or SIGTERM.\n";
}

// Works in two passes: the loop stores each option, then the checks below look at combinations, so
// the order of options does not matter to them. Options keep their earlier value when not given,
// and of several shape options the last one wins. On failure o may already be partly changed.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
    bool hostGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it as an option. The reference a
        // still names the option itself, which the messages need.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return error = a + " needs a value", false;
            out = args[++i];
            return true;
        };
        auto number = [&](int low, int high, int& out) {
            std::string text;
            if (!value(text))
                return false;
            if (!ToInt(text, low, high, out))
                return error =
                           a + " needs a number from " + std::to_string(low) + " to " + std::to_string(high),
                       false;
            return true;
        };
        bool ok = true;
        if (a == "--address")
            ok = value(o.address);
        else if (a == "--port")
            ok = number(1, 65535, o.port);
        else if (a == "--host")
            ok = hostGiven = value(o.host);
        else if (a == "--range")
            ok = value(o.range);
        else if (a == "--track")
            ok = value(o.track);
        else if (a == "--players")
            ok = value(o.players);
        else if (a == "--race-type")
            ok = value(o.raceType);
        else if (a == "--session")
            ok = value(o.session);
        else if (a == "--time-left")
            ok = value(o.timeLeftSeconds);
        else if (a == "--raw") {
            // Decoded into a local first, so that o.raw is set only when the whole text is valid.
            std::string text, bytes;
            ok = value(text) && Unescape(text, bytes, error);
            if (ok)
                o.raw = bytes;
        } else if (a == "--empty")
            o.shape = SimOptions::Shape::Empty;
        else if (a == "--zero-led")
            o.shape = SimOptions::Shape::ZeroLed;
        else if (a == "--oversized") {
            o.shape = SimOptions::Shape::Oversized;
            // The size is optional: the next argument is taken as the number only if it does not
            // begin with "--". So "--oversized --silent" keeps the size already set.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                ok = number(1, kMaxDatagram, o.oversizedBytes);
        } else if (a == "--delay")
            ok = number(0, 600000, o.delayMs);
        else if (a == "--silent")
            o.silent = true;
        else if (a == "--every")
            ok = number(1, 1000000, o.every);
        else if (a == "--silent-first")
            ok = number(0, 1000000, o.silentFirst);
        else if (a == "--from")
            ok = value(o.from);
        else if (a == "--bind-any")
            o.bindAny = true;
        else if (a == "--help" || a == "-h")
            return error = "help", false;
        else
            return error = "unknown option " + a, false;
        if (!ok)
            return false;
    }
    // o.address has a default, so its value cannot tell whether the user gave one; the arguments
    // are searched for the option instead.
    bool addressGiven = false;
    for (const std::string& a : args)
        addressGiven = addressGiven || a == "--address";
    if (o.bindAny && (addressGiven || !o.from.empty() || !o.range.empty()))
        return error = "--bind-any does not go with --address, --from or --range", false;
    ws::u_long addr;
    if (!IsLoopback(o.address, addr))
        return error = "--address must be a loopback address (127.x.y.z)", false;
    if (!o.from.empty() && !IsLoopback(o.from, addr))
        return error = "--from must be a loopback address (127.x.y.z)", false;
    if (!o.range.empty()) {
        // Parsed here only to refuse a bad range early; the options keep the text, and the two
        // numbers are dropped.
        std::uint32_t first = 0, count = 0;
        if (!ParseLoopbackRange(o.range, first, count, error))
            return false;
        if (!o.from.empty())
            return error = "--from does not go with --range", false;
        // Only the default host gets the mark, so that servers of one range can be told apart; a
        // host the user chose stays as given.
        if (!hostGiven)
            o.host += " {address}";
    }
    return true;
}

std::string DescribeQuery(const SimQuery& q) {
    std::string line = "query " + std::to_string(q.number) + " from " + q.sender + ":";
    std::string shown;
    // The byte must be unsigned: a negative char would be widened with its sign and print as
    // ffffff80 rather than 80.
    for (unsigned char c : q.payload) {
        // Room for a space, two hex digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", c);
        line += hex;
        shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '.';
    }
    return line + " \"" + shown + "\" -> " + q.outcome;
}

// The reply is built from m_options, not from the parameter, which has been moved from by then.
// This relies on m_options being declared before m_reply.
CGameServerSim::CGameServerSim(SimOptions options)
    : m_options(std::move(options)), m_reply(ReplyForAddress(BuildSimReply(m_options), m_options.address)) {}

CGameServerSim::~CGameServerSim() {
    if (m_hListen)
        ws::closesocket(m_hListen);
    if (m_hFrom)
        ws::closesocket(m_hFrom);
}

// Call it once, before Serve. After a failure the sockets opened so far stay in the members until
// the destructor closes them.
bool CGameServerSim::Open(std::string& error) {
    ws::u_long addr;
    if (m_options.bindAny) {
        // Asked before any socket exists, so that a refusal never leaves the port open, even
        // briefly.
        const std::string reason = DefaultRouteReason();
        if (!reason.empty())
            return error = "--bind-any refused: " + reason, false;
        return OpenBound(m_hListen, ws::INADDR_ANY, m_options.port, error,
                         "every address, port " + std::to_string(m_options.port));
    }
    if (!IsLoopback(m_options.address, addr))
        return error = "not a loopback address: " + m_options.address, false;
    if (!OpenBound(m_hListen, addr, m_options.port, error,
                   m_options.address + ":" + std::to_string(m_options.port)))
        return false;
    if (m_options.from.empty())
        return true;
    if (!IsLoopback(m_options.from, addr))
        return error = "not a loopback address: " + m_options.from, false;
    // Port 0 lets the system pick a free port, so an answer sent from here differs from the
    // queried endpoint in port as well as in address.
    return OpenBound(m_hFrom, addr, 0, error, m_options.from);
}

// Handles one query at a time on the calling thread; while Answer waits out a delay, further
// datagrams stay queued in the socket.
void CGameServerSim::Serve(const std::function<bool()>& stop,
                           const std::function<void(const SimQuery&)>& onQuery) {
    while (!stop()) {
        // Filled anew each round, because select overwrites the set with its result.
        ws::fd_set readable{};
        ws::FdSet(m_hListen, readable);
        ws::timeval wait{0, static_cast<LONG>(std::chrono::microseconds(kStopCheck).count())};
        // Zero means the wait ran out and a negative result means an error; both lead back to
        // asking stop.
        if (ws::select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        char buffer[kQueryBuffer];
        ws::sockaddr_in client{};
        int length = sizeof client;
        int n = ws::recvfrom(m_hListen, buffer, sizeof buffer, 0, reinterpret_cast<ws::sockaddr*>(&client),
                             &length);
        // A client that has gone away refuses an earlier answer; that is no query.
        if (n == ws::SOCKET_ERROR && ws::WSAGetLastError() == ws::WSAECONNRESET)
            continue;
        // Numbers start at 1, and a refused earlier answer above does not use one up. An empty
        // datagram has n equal to 0 and counts as a query; a failed read is also recorded, with an
        // empty payload.
        SimQuery query{++m_nSeen,
                       Sender(client),
                       n >= 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string(),
                       {}};
        if (n == ws::SOCKET_ERROR)
            query.outcome = "not read: error " + std::to_string(ws::WSAGetLastError());
        else
            Answer(client, query, stop);
        {
            // Taken only after Answer is done, so a query seen through Queries has its final
            // outcome. The lock ends before onQuery is called, so the callback may itself call
            // Queries.
            std::lock_guard<std::mutex> guard(m_lock);
            m_queries.push_back(query);
        }
        if (onQuery)
            onQuery(query);
    }
}

// Sets query.outcome on every path. The checks run from silent through silentFirst to every, and
// the first that applies decides.
void CGameServerSim::Answer(const ws::sockaddr_in& client, SimQuery& query,
                            const std::function<bool()>& stop) {
    if (m_options.silent) {
        query.outcome = "silent";
        return;
    }
    if (query.number <= m_options.silentFirst) {
        query.outcome = "skipped (silent to the first " + std::to_string(m_options.silentFirst) + ")";
        return;
    }
    // Counts from the very first query, not from the end of the silent ones: with silentFirst 4
    // and every 3, the first answer goes to query 6.
    if (query.number % m_options.every != 0) {
        query.outcome = "skipped (answers every " + std::to_string(m_options.every) + ")";
        return;
    }
    // The delay is slept in slices of at most 50 ms so that stop is noticed: 120 ms becomes
    // roughly 50, 50 and 20. With no delay the deadline has already been reached and the reply
    // goes out at once.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.delayMs);
    while (std::chrono::steady_clock::now() < until) {
        if (stop()) {
            query.outcome = "stopped before answering";
            return;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            kStopCheck, until - std::chrono::steady_clock::now()));
    }
    ws::SOCKET out = m_hFrom ? m_hFrom : m_hListen;
    int sent = ws::sendto(out, m_reply.data(), static_cast<int>(m_reply.size()), 0,
                          reinterpret_cast<const ws::sockaddr*>(&client), sizeof client);
    if (sent == ws::SOCKET_ERROR) {
        query.outcome = "answer failed: error " + std::to_string(ws::WSAGetLastError());
        return;
    }
    query.outcome = "answered " + std::to_string(sent) + " bytes";
    if (m_hFrom)
        query.outcome += " from " + m_options.from;
    if (m_options.delayMs)
        query.outcome += " after " + std::to_string(m_options.delayMs) + " ms";
}

// Returns a copy made under the lock, so a caller on another thread can go through it while Serve
// keeps adding.
std::vector<SimQuery> CGameServerSim::Queries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queries;
}
