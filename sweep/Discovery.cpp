#include "sweep/Discovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unordered_map>
#include <unordered_set>

#include "protocol/StatusDatagram.h"
#include "sweep/LocalInterfaces.h"
#include "sweep/Poller.h"
#include "sweep/SweepEchoSocket.h"
#include "sweep/SweepReply.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kQueryToken = 1, kEchoToken = 2;
// Replies of a whole LAN arrive at once; a small receive buffer would drop them.
constexpr int kReceiveBuffer = 4 << 20;
// Datagrams read in one turn, so that resends and deadlines keep their time under a flood.
constexpr int kReadsPerTurn = 1024;
// Echoes the socket's buffer is sized for: a LAN meeting's servers, answering at once.
constexpr int kEchoesInFlight = 1024;

std::uint64_t SenderKey(const Endpoint& e) {
    std::uint32_t addr = 0;
    std::memcpy(&addr, e.bytes.data(), 4);
    return std::uint64_t{addr} << 16 | e.port;
}

bool IsRefusal(int error) {
    return error == EACCES || error == EPERM;
}
} // namespace

struct CDiscovery::Loop {
    struct Ping {
        DiscoveredServer server;
        Clock::time_point sent, deadline;
    };

    DiscoveryOptions options;
    CPoller poller;
    CDatagramSocket socket;
    CEchoSocket echo;
    std::string echoUnavailable;
    std::vector<InterfaceAddress> interfaces;
    std::vector<Endpoint> targets;
    std::vector<bool> warned;
    std::unordered_set<std::uint64_t> seen;
    std::unordered_map<std::uint16_t, Ping> pings;
    std::uint16_t nextSequence = 1;
    Clock::time_point start, end, nextSend;
    int sendsLeft = 0;
    DiscoveryOutcome outcome;
    const std::function<void(const DiscoveredServer&)>* onFound = nullptr;

    explicit Loop(DiscoveryOptions o) : options(std::move(o)) {
        if (options.retries < 0)
            options.retries = 0;
    }

    // A pass's own state; the loop and the echo socket serve every pass.
    void Reset() {
        socket.Close();
        interfaces.clear();
        targets.clear();
        seen.clear();
        pings.clear();
        outcome = DiscoveryOutcome{};
    }

    bool Refuse(std::string reason) {
        outcome.kind = DiscoveryOutcome::Kind::Refused;
        outcome.reason = std::move(reason);
        return false;
    }

    // Where the query goes, and a socket that may broadcast; false with the outcome set.
    bool Prepare() {
        std::string error;
        const bool listed = ReadInterfaceAddresses(interfaces, error);
        if (options.broadcasts.empty()) {
            if (!listed)
                return Refuse(error);
            targets = DefaultBroadcasts(interfaces, options.port);
            if (targets.empty()) {
                outcome.kind = DiscoveryOutcome::Kind::NoBroadcast;
                outcome.reason = "no network interface that is up has an IPv4 broadcast address";
                return false;
            }
        } else {
            for (Endpoint e : options.broadcasts) {
                e.port = options.port;
                if (!e.ipv6 && std::find(targets.begin(), targets.end(), e) == targets.end())
                    targets.push_back(e);
            }
        }
        outcome.broadcasts = targets;
        warned.assign(targets.size(), false);
        if (int e = socket.Open(false))
            return Refuse("cannot open a UDP socket: " + ErrorText(e));
        const int on = 1;
        if (setsockopt(socket.Fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
            return Refuse("the system refuses broadcasts on a UDP socket: " + ErrorText(errno));
        // The forced size needs CAP_NET_ADMIN; without it the kernel caps the size at rmem_max.
        if (setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBuffer, sizeof kReceiveBuffer) != 0)
            setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        if (!poller.Watch(socket.Fd(), kQueryToken))
            return Refuse("cannot watch the UDP socket: " + ErrorText(errno));
        return true;
    }

    // One query to every target; false when the system refused it everywhere on the first round.
    bool SendAll(Clock::time_point now) {
        const bool first = sendsLeft == options.retries + 1;
        --sendsLeft;
        nextSend = now + options.timeout / (options.retries + 1);
        bool anySent = false;
        std::string refusal;
        for (size_t t = 0; t < targets.size(); ++t) {
            const int e = socket.SendTo(std::string(kStatusQueryText, kStatusQueryLength), targets[t]);
            // A full send buffer loses this round only; the next resend tries again.
            if (e == 0 || e == EAGAIN || e == ENOBUFS) {
                anySent = anySent || e == 0;
                continue;
            }
            const std::string why = "cannot send the query to " + IpText(targets[t]) + ":" +
                                    std::to_string(targets[t].port) + ": " + ErrorText(e);
            if (IsRefusal(e) && refusal.empty())
                refusal = why;
            if (!warned[t])
                outcome.warnings.push_back(why);
            warned[t] = true;
        }
        if (first && !anySent && !refusal.empty()) {
            outcome.warnings.clear();
            return Refuse(refusal);
        }
        return true;
    }

    void Report(const DiscoveredServer& server) { (*onFound)(server); }

    void StartPing(DiscoveredServer& found, Clock::time_point now) {
        SweepResult& r = found.result;
        Endpoint host = found.sender;
        host.port = 0;
        if (!IsOnLocalLink(host, interfaces)) {
            r.pingError = "not pinged: " + IpText(host) + " is on no link of this machine";
            return Report(found);
        }
        if (!echo.IsOpen() && echoUnavailable.empty()) {
            if (echo.Open(false, kEchoesInFlight, echoUnavailable) && !poller.Watch(echo.Fd(), kEchoToken))
                echoUnavailable = "cannot watch the ICMP socket: " + ErrorText(errno);
        }
        if (!echoUnavailable.empty()) {
            r.pingError = echoUnavailable;
            return Report(found);
        }
        if (pings.size() >= 0xffff) {
            r.pingError = "not pinged: too many echoes in flight";
            return Report(found);
        }
        while (nextSequence == 0 || pings.count(nextSequence))
            ++nextSequence;
        const std::uint16_t sequence = nextSequence++;
        if (int e = echo.Send(host, sequence)) {
            r.pingError = "cannot send the echo request: " + ErrorText(e);
            return Report(found);
        }
        pings.emplace(sequence, Ping{found, now, now + options.pingTimeout});
    }

    void OnQuerySocket() {
        for (int reads = 0; reads < kReadsPerTurn && socket.IsOpen(); ++reads) {
            char buffer[kReplyBufferSize + 1];
            int length = 0;
            Endpoint from;
            const int e = socket.Receive(buffer, sizeof buffer, length, &from);
            if (e == EAGAIN || e == EWOULDBLOCK)
                return;
            if (e) // a pending error of the socket, taken by this read
                continue;
            const Clock::time_point now = Clock::now();
            if (now >= end || from.ipv6)
                continue;
            if (!seen.insert(SenderKey(from)).second) {
                ++outcome.ignoredReplies;
                continue;
            }
            DiscoveredServer found{from, {}};
            found.result.index = seen.size() - 1;
            found.result.queryMs = Millis(now - start);
            ReadSweepReply(buffer, length, found.result);
            if (options.ping && found.result.status == SweepStatus::Up)
                StartPing(found, now);
            else
                Report(found);
        }
    }

    void OnEcho() {
        for (;;) {
            Endpoint from;
            std::uint16_t sequence = 0;
            const int e = echo.Receive(from, sequence);
            if (e == EAGAIN || e == EWOULDBLOCK || e == EBADF)
                return;
            const auto ping = pings.find(sequence);
            if (e != 0 || ping == pings.end())
                continue;
            Endpoint host = ping->second.server.sender;
            host.port = 0;
            if (host != from)
                continue;
            DiscoveredServer found = std::move(ping->second.server);
            found.result.pingMs = Millis(Clock::now() - ping->second.sent);
            pings.erase(ping);
            Report(found);
        }
    }

    // Echoes past their deadline; the time until the next one.
    Clock::duration ExpirePings(Clock::time_point now) {
        Clock::duration next = Clock::duration::max();
        for (auto p = pings.begin(); p != pings.end();) {
            if (now < p->second.deadline) {
                next = std::min(next, p->second.deadline - now);
                ++p;
                continue;
            }
            DiscoveredServer found = std::move(p->second.server);
            found.result.pingError = "no echo reply within " + Seconds(options.pingTimeout);
            p = pings.erase(p);
            Report(found);
        }
        return next;
    }
};

CDiscovery::CDiscovery(DiscoveryOptions options) : m_loop(std::make_unique<Loop>(std::move(options))) {}
CDiscovery::~CDiscovery() = default;

DiscoveryOutcome CDiscovery::Run(const std::function<void(const DiscoveredServer&)>& onFound) {
    Loop& loop = *m_loop;
    loop.Reset();
    loop.onFound = &onFound;
    if (m_cancelled) {
        loop.outcome.kind = DiscoveryOutcome::Kind::Cancelled;
        return loop.outcome;
    }
    if (!loop.Prepare())
        return loop.outcome;
    loop.start = Clock::now();
    loop.end = loop.start + loop.options.timeout;
    loop.nextSend = loop.start;
    loop.sendsLeft = loop.options.retries + 1;
    const auto dispatch = [&loop](std::uint64_t token) {
        if (token == kQueryToken)
            loop.OnQuerySocket();
        else if (token == kEchoToken)
            loop.OnEcho();
    };
    while (!m_cancelled) {
        const Clock::time_point now = Clock::now();
        if (now < loop.end && loop.sendsLeft > 0 && now >= loop.nextSend && !loop.SendAll(now))
            return loop.outcome;
        Clock::duration wait = loop.ExpirePings(now);
        if (now >= loop.end) {
            loop.socket.Close(); // a reply after the timeout is no find
            if (loop.pings.empty())
                return loop.outcome;
        } else {
            wait = std::min(wait, loop.end - now);
            if (loop.sendsLeft > 0)
                wait = std::min(wait, loop.nextSend - now);
        }
        if (!loop.poller.Wait(wait, dispatch) && loop.options.stopRequested && loop.options.stopRequested())
            break;
    }
    loop.outcome.kind = DiscoveryOutcome::Kind::Cancelled;
    return loop.outcome;
}

void CDiscovery::Cancel() {
    m_cancelled = true;
    m_loop->poller.Wake();
}
