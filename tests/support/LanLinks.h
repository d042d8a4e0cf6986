#pragma once
// A small LAN for discovery tests, built inside the network namespace the caller is in (one of
// its own, as RunIsolated makes): a bridge "br0" with 10.77.0.1/24 and no route out, and for each
// server a further namespace linked to the bridge by a veth pair, holding the stand-in server
// with --bind-any on its own address of the subnet. Servers stop when the object goes.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

inline constexpr const char* kLanBroadcast = "10.77.0.255";

struct LanServer {
    std::string address;           // in 10.77.0.0/24, not 10.77.0.1
    std::vector<std::string> args; // further options of game-server-sim
};

class CLanLinks {
public:
    explicit CLanLinks(std::string gameServerSim) : m_sim(std::move(gameServerSim)) {}
    CLanLinks(const CLanLinks&) = delete;
    CLanLinks& operator=(const CLanLinks&) = delete;
    ~CLanLinks();

    // The bridge and every server, each listening before this returns; false with what failed.
    bool Start(const std::vector<LanServer>& servers, std::string& error);
    // The bridge or a link could not be made here (no right to, no such device type, no ip(8)):
    // a reason to skip, not a fault.
    bool NotAllowed() const { return m_notAllowed; }
    // What the servers printed so far (one line per query), read within bound.
    std::string ServerOutput(size_t server, std::chrono::milliseconds bound = std::chrono::milliseconds(200));

private:
    struct Child {
        pid_t pid = -1;
        int output = -1;
        std::string text;
    };
    bool StartServer(size_t number, const LanServer& server, std::string& error);

    std::string m_sim;
    std::vector<Child> m_children;
    bool m_notAllowed = false;
};

// Start worded for RunIsolated's work: empty when every server listens, a skip (SkipBecause) when
// this machine allows no bridge or virtual link, else what failed.
std::string StartLan(CLanLinks& lan, const std::vector<LanServer>& servers);

// Runs a command (argv, no shell) and waits at most bound; its output and status as text when it
// fails, empty when it succeeds.
std::string RunCommand(const std::vector<std::string>& argv,
                       std::chrono::milliseconds bound = std::chrono::seconds(10));
