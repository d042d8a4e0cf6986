#pragma once
// A stand-in game server: answers the status query on a loopback address with a reply made of fields
// that its user chooses, and can be made slow, silent, oversized or to answer from another address.
// For tests with virtual links it listens on every address of a network namespace that has no
// default route instead.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/socket/Winsock.h"

struct SimOptions {
    enum class Shape { Fields, Empty, Oversized, ZeroLed };

    std::string address = "127.0.0.1";
    int port = 6971;
    // The six fields the program reads; the others hold fixed filler.
    std::string host = "Pitlark Test Server";
    std::string track = "Monza";
    std::string players = "3/8";
    std::string raceType = "5";
    std::string session = "y";
    std::string timeLeftSeconds = "600";
    std::optional<std::string> raw; // the whole reply, bytes as given
    Shape shape = Shape::Fields;
    int oversizedBytes = 1500;
    int delayMs = 0;
    bool silent = false;
    int every = 1;        // answer only every Nth query
    int silentFirst = 0;  // never answer the first N queries (a server that comes up late)
    std::string from;     // answer from this address instead of the listening one
    std::string range;    // "127.1.0.0/20": answer on every address of it (CRangeServer)
    bool bindAny = false; // every address of the namespace, which must have no default route
};

struct SimQuery {
    int number;
    std::string sender;  // a.b.c.d:port
    std::string payload; // the bytes received
    std::string outcome; // what the server did about it
};

// The reply the options describe.
std::string BuildSimReply(const SimOptions& options);
// "127.1.0.0/20": the first address (host order) and how many; false with a reason.
bool ParseLoopbackRange(const std::string& text, std::uint32_t& first, std::uint32_t& count,
                        std::string& error);
// The reply for one address: every "{address}" in the template replaced by it.
std::string ReplyForAddress(const std::string& reply, const std::string& address);
// Command-line form: see the usage text. False with a reason for anything it does not understand.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);
const char* SimUsage();
// "query 1 from 127.0.0.1:40000: 61 6e 79 74 "anyt" -> answered 95 bytes"
std::string DescribeQuery(const SimQuery& query);

class CGameServerSim {
public:
    explicit CGameServerSim(SimOptions options);
    CGameServerSim(const CGameServerSim&) = delete;
    CGameServerSim& operator=(const CGameServerSim&) = delete;
    ~CGameServerSim();

    // Opens and binds the sockets; false with a reason. Needs the socket layer started.
    bool Open(std::string& error);
    // Answers queries until stop returns true; stop is asked at least every 50 ms. onQuery sees each
    // query once it has been dealt with.
    void Serve(const std::function<bool()>& stop, const std::function<void(const SimQuery&)>& onQuery = {});
    std::vector<SimQuery> Queries() const;

private:
    void Answer(const ws::sockaddr_in& client, SimQuery& query, const std::function<bool()>& stop);

    SimOptions m_options;
    std::string m_reply;
    ws::SOCKET m_hListen = 0;
    ws::SOCKET m_hFrom = 0;
    int m_nSeen = 0;
    mutable std::mutex m_lock;
    std::vector<SimQuery> m_queries;
};
