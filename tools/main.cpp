// game-server-sim: the stand-in game server on loopback, or on the links of a test's namespace.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/StopSignal.h"
#include "tools/GameServerSim.h"
#include "tools/RangeServer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(args, options, error)) {
        if (error == "help") {
            std::fputs(SimUsage(), stdout);
            return 0;
        }
        std::fprintf(stderr, "game-server-sim: %s\n%s", error.c_str(), SimUsage());
        return 2;
    }
    ws::WSADATA data{};
    if (ws::WSAStartup(MAKEWORD_WS(1, 1), &data) != 0) {
        std::fputs("game-server-sim: the socket layer did not start\n", stderr);
        return 1;
    }
    InstallStopSignalHandlers();
    int status = 0;
    if (!options.range.empty()) {
        CRangeServer server(options);
        if (!server.Open(error)) {
            std::fprintf(stderr, "game-server-sim: %s\n", error.c_str());
            status = 1;
        } else {
            std::printf("game-server-sim: listening on %zu addresses of %s, port %d\n", server.AddressCount(),
                        options.range.c_str(), options.port);
            std::fflush(stdout);
            size_t seen = 0;
            server.Serve([] { return StopSignalReceived(); },
                         [&seen](const SimQuery& q) {
                             ++seen;
                             std::printf("%s\n", DescribeQuery(q).c_str());
                         });
            std::printf("game-server-sim: stopped after %zu queries\n", seen);
        }
    } else {
        CGameServerSim server(options);
        if (!server.Open(error)) {
            std::fprintf(stderr, "game-server-sim: %s\n", error.c_str());
            status = 1;
        } else {
            if (options.bindAny)
                std::printf(
                    "game-server-sim: listening on every address of this network namespace, port %d\n",
                    options.port);
            else
                std::printf("game-server-sim: listening on %s:%d\n", options.address.c_str(), options.port);
            std::fflush(stdout);
            server.Serve([] { return StopSignalReceived(); },
                         [](const SimQuery& q) {
                             std::printf("%s\n", DescribeQuery(q).c_str());
                             std::fflush(stdout);
                         });
            std::printf("game-server-sim: stopped after %zu queries\n", server.Queries().size());
        }
    }
    ws::WSACleanup();
    return status;
}
