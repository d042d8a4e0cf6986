#include "sweep/Discovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Translation.h"
#include "protocol/StatusDatagram.h"
#include "sweep/EchoTracker.h"
#include "sweep/LocalInterfaces.h"
#include "sweep/Poller.h"
#include "sweep/SweepReply.h"
#include "sweep/SweepSocket.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kQueryToken = 1, kEchoToken = 2; // and 3 for IPv6
// Replies of a whole LAN arrive at once; a small receive buffer would drop them.
constexpr int kRepliesAtOnce = 2048;
// Batches read in one turn, so that resends and deadlines keep their time under a flood.
constexpr int kBatchesPerTurn = 4;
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
    DiscoveryOptions options;
    SteadySweepClock steady;
    SweepClock* clock;
    CPoller poller;
    CSweepSocket socket;
    CEchoTracker echo;
    CEchoTracker::OnDone echoDone;
    std::vector<InterfaceAddress> interfaces;
    std::vector<Endpoint> targets;
    std::vector<bool> warned;
    std::unordered_set<std::uint64_t> seen;
    std::unordered_map<std::uint32_t, DiscoveredServer> pings; // by the echo's owner number
    std::uint32_t nextOwner = 0;
    Clock::time_point end, nextSend;
    std::int64_t startNs = 0; // wall clock as the first query left
    int sendsLeft = 0;
    DiscoveryOutcome outcome;
    const std::function<void(const DiscoveredServer&)>* onFound = nullptr;

    static DiscoveryOptions Clamped(DiscoveryOptions o) {
        o.sweep.retries = std::max(0, o.sweep.retries);
        o.sweep.pingTimeout = std::min(o.sweep.pingTimeout, o.sweep.timeout);
        return o;
    }

    explicit Loop(DiscoveryOptions o)
        : options(Clamped(std::move(o))), clock(options.sweep.clock ? options.sweep.clock : &steady),
          echo(poller, kEchoToken, kEchoesInFlight, options.sweep.pingTimeout) {
        echoDone = [this](const CEchoTracker::Outcome& o) {
            const auto ping = pings.find(o.owner);
            if (ping == pings.end())
                return;
            DiscoveredServer found = std::move(ping->second);
            pings.erase(ping);
            found.result.pingMs = o.pingMs;
            found.result.pingError = o.error;
            Report(found);
        };
    }

    // A pass's own state; the loop and the echo sockets serve every pass.
    void Reset() {
        socket.Close();
        interfaces.clear();
        targets.clear();
        seen.clear();
        pings.clear();
        echo.Clear();
        startNs = 0;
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
                outcome.reason =
                    TranslateText("Browser", "no network interface that is up has an IPv4 broadcast address");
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
        if (int e = socket.Open(false, kRepliesAtOnce))
            return Refuse(FillText(TranslateText("Browser", "cannot open a UDP socket: %1"), {ErrorText(e)}));
        if (int e = socket.AllowBroadcast())
            return Refuse(
                FillText(TranslateText("Browser", "the system refuses broadcasts on a UDP socket: %1"),
                         {ErrorText(e)}));
        if (!poller.Watch(socket.Fd(), kQueryToken))
            return Refuse(
                FillText(TranslateText("Browser", "cannot watch the UDP socket: %1"), {ErrorText(errno)}));
        return true;
    }

    // One query to every target; false when the system refused it everywhere on the first round.
    bool SendAll(Clock::time_point now) {
        const bool first = sendsLeft == options.sweep.retries + 1;
        --sendsLeft;
        nextSend = now + options.sweep.timeout / (options.sweep.retries + 1);
        bool anySent = false;
        std::string refusal;
        socket.TakeErrors([](const QueuedError&) {}); // so that no send gives one back
        std::vector<std::int64_t> sentNs(targets.size(), 0);
        const std::string_view query(kStatusQueryText, kStatusQueryLength);
        for (size_t t = 0; t < targets.size();) {
            int e = 0;
            const size_t sent =
                socket.Send(query, targets.data() + t, sentNs.data() + t, targets.size() - t, e);
            anySent = anySent || sent > 0;
            if (startNs == 0 && sent > 0)
                startNs = sentNs[t];
            t += sent;
            if (t == targets.size())
                break;
            // A full send buffer loses this round only; the next resend tries again. An error of an
            // earlier datagram may be given back by this call: the next call goes on.
            if (e != 0 && e != EAGAIN && e != ENOBUFS && e != ECONNREFUSED) {
                const std::string why =
                    FillText(TranslateText("Browser", "cannot send the query to %1:%2: %3"),
                             {IpText(targets[t]), std::to_string(targets[t].port), ErrorText(e)});
                if (IsRefusal(e) && refusal.empty())
                    refusal = why;
                if (!warned[t])
                    outcome.warnings.push_back(why);
                warned[t] = true;
            }
            ++t;
        }
        if (first && !anySent && !refusal.empty()) {
            outcome.warnings.clear();
            return Refuse(refusal);
        }
        return true;
    }

    void Report(const DiscoveredServer& server) { (*onFound)(server); }

    void StartPing(DiscoveredServer& found) {
        SweepResult& r = found.result;
        Endpoint host = found.sender;
        host.port = 0;
        if (!IsOnLocalLink(host, interfaces)) {
            r.pingError = FillText(TranslateText("Browser", "not pinged: %1 is on no link of this machine"),
                                   {IpText(host)});
            return Report(found);
        }
        const std::uint32_t owner = nextOwner++;
        if (!echo.Ask(owner, host, r.pingError))
            return Report(found);
        pings.emplace(owner, std::move(found));
    }

    void OnDatagram(const InDatagram& d, Clock::time_point now) {
        if (now >= end || d.from.ipv6)
            return;
        if (!seen.insert(SenderKey(d.from)).second) {
            ++outcome.ignoredReplies;
            return;
        }
        DiscoveredServer found{d.from, {}};
        found.result.index = seen.size() - 1;
        const std::int64_t at = d.receivedNs ? d.receivedNs : RealTimeNs();
        found.result.queryMs = std::max<std::int64_t>(0, at - startNs) / 1e6;
        ReadSweepReply(d.data, d.length, found.result);
        if (options.sweep.ping && found.result.status == SweepStatus::Up)
            StartPing(found);
        else
            Report(found);
    }

    void OnQuerySocket() {
        if (socket.IsOpen())
            socket.TakeErrors([](const QueuedError&) {});
        const Clock::time_point now = clock->Now();
        for (int batch = 0; batch < kBatchesPerTurn && socket.IsOpen(); ++batch) {
            int error = 0;
            // A failed call is a pending error of the socket, which it takes: the next one goes on.
            if (socket.Receive(
                    kReplyBufferSize + 1, [&](const InDatagram& d) { OnDatagram(d, now); }, error) == 0)
                return;
        }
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
    const Clock::time_point start = loop.clock->Now();
    loop.end = start + loop.options.sweep.timeout;
    loop.nextSend = start;
    loop.sendsLeft = loop.options.sweep.retries + 1;
    const auto dispatch = [&loop](std::uint64_t token) {
        if (token == kQueryToken)
            loop.OnQuerySocket();
        else if (loop.echo.Owns(token))
            loop.echo.OnReadable(token, loop.echoDone);
    };
    const SweepOptions& sweep = loop.options.sweep;
    while (!m_cancelled) {
        const Clock::time_point now = loop.clock->Now();
        if (now < loop.end && loop.sendsLeft > 0 && now >= loop.nextSend && !loop.SendAll(now))
            return loop.outcome;
        loop.echo.Expire(now, loop.echoDone);
        loop.echo.Flush(now, loop.echoDone);
        const Clock::time_point due = loop.echo.Expire(now, loop.echoDone);
        Clock::duration wait = due == Clock::time_point::max() ? Clock::duration::max() : due - now;
        if (now >= loop.end) {
            loop.socket.Close(); // a reply after the timeout is no find
            if (loop.pings.empty())
                return loop.outcome;
        } else {
            wait = std::min(wait, loop.end - now);
            if (loop.sendsLeft > 0)
                wait = std::min(wait, loop.nextSend - now);
        }
        wait = std::max(wait, Clock::duration::zero());
        loop.clock->Sleeping(wait);
        if (!loop.poller.Wait(wait, dispatch) && sweep.stopRequested && sweep.stopRequested())
            break;
    }
    loop.outcome.kind = DiscoveryOutcome::Kind::Cancelled;
    return loop.outcome;
}

void CDiscovery::Cancel() {
    m_cancelled = true;
    m_loop->poller.Wake();
}
