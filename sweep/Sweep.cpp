#include "sweep/Sweep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "query/StatusDatagram.h"
#include "sweep/SweepEchoSocket.h"
#include "sweep/SweepReply.h"
#include "sweep/Poller.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kEchoToken4 = ~std::uint64_t{0} - 1;
constexpr std::uint64_t kEchoToken6 = ~std::uint64_t{0} - 2;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool IsSystemRefusal(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EACCES ||
           error == EPERM;
}

// A refused port, a host or network that cannot be reached, or another failure.
SweepStatus StatusOfError(int error) {
    switch (error) {
    case ECONNREFUSED:
        return SweepStatus::Refused;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EADDRNOTAVAIL:
        return SweepStatus::Unreachable;
    default:
        return SweepStatus::Error;
    }
}

std::string Seconds(std::chrono::milliseconds d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(d).count());
    return text;
}
} // namespace

struct CSweep::Loop {
    struct Slot {
        bool busy = false;
        CDatagramSocket socket;
        Endpoint target;
        SweepResult result;
        Clock::time_point firstSend, nextSend, deadline;
        int sendsLeft = 0;
        bool pinging = false;
        std::uint16_t sequence = 0;
    };

    SweepOptions options;
    CPoller poller;
    std::vector<Slot> slots;
    std::vector<size_t> freeSlots;
    CEchoSocket echo4, echo6;
    std::string echoUnavailable4, echoUnavailable6;
    std::uint16_t nextSequence = 1;
    const std::function<void(const SweepResult&)>* onResult = nullptr;
    size_t busy = 0;

    explicit Loop(SweepOptions o) : options(std::move(o)) {
        if (options.concurrency < 1)
            options.concurrency = 1;
        if (options.retries < 0)
            options.retries = 0;
        // Room for the descriptors the process holds besides, or queries would fail for want of them.
        constexpr int kOtherDescriptors = 64;
        const int room = EnsureDescriptorRoom(options.concurrency + kOtherDescriptors) - kOtherDescriptors;
        options.concurrency = std::max(1, std::min(options.concurrency, room));
        slots.resize(static_cast<size_t>(options.concurrency));
    }

    CEchoSocket* Echo(bool ipv6, std::string& reason) {
        CEchoSocket& echo = ipv6 ? echo6 : echo4;
        std::string& unavailable = ipv6 ? echoUnavailable6 : echoUnavailable4;
        if (!echo.IsOpen() && unavailable.empty()) {
            if (!echo.Open(ipv6, unavailable)) {
            } else if (!poller.Watch(echo.Fd(), ipv6 ? kEchoToken6 : kEchoToken4)) {
                unavailable = "cannot watch the ICMP socket: " + ErrorText(errno);
            }
        }
        reason = unavailable;
        return unavailable.empty() ? &echo : nullptr;
    }

    void Finish(size_t s) {
        Slot& slot = slots[s];
        // Closing a socket takes it out of the epoll set; it is never shared.
        slot.socket.Close();
        slot.busy = false;
        slot.pinging = false;
        --busy;
        freeSlots.push_back(s);
        (*onResult)(slot.result);
    }

    void Fail(size_t s, SweepStatus status, std::string error) {
        slots[s].result.status = status;
        slots[s].result.error = std::move(error);
        Finish(s);
    }

    void FailWithErrno(size_t s, const char* what, int error) {
        slots[s].result.systemRefused = IsSystemRefusal(error) && std::string(what) == "socket";
        if (error == ECONNREFUSED)
            return Fail(s, SweepStatus::Refused, "the port refused the query");
        Fail(s, StatusOfError(error), std::string(what) + ": " + ErrorText(error));
    }

    void Start(size_t index, const Endpoint& target, Clock::time_point now) {
        const size_t s = freeSlots.back();
        freeSlots.pop_back();
        ++busy;
        Slot& slot = slots[s];
        slot.busy = true;
        slot.target = target;
        slot.result = SweepResult{};
        slot.result.index = index;
        slot.firstSend = now;
        slot.nextSend = now;
        slot.deadline = now + options.timeout;
        slot.sendsLeft = options.retries + 1;
        if (int e = slot.socket.Open(target.ipv6))
            return FailWithErrno(s, "socket", e);
        if (int e = slot.socket.Connect(target))
            return FailWithErrno(s, "connect", e);
        if (!poller.Watch(slot.socket.Fd(), s))
            return FailWithErrno(s, "socket", errno);
        SendQuery(s, now);
    }

    void SendQuery(size_t s, Clock::time_point now) {
        Slot& slot = slots[s];
        --slot.sendsLeft;
        const auto interval = options.timeout / (options.retries + 1);
        slot.nextSend = now + interval;
        if (int e = slot.socket.Send(std::string(kStatusQueryText, kStatusQueryLength)); e && e != EAGAIN)
            FailWithErrno(s, "send", e);
    }

    void OnReadable(size_t s) {
        Slot& slot = slots[s];
        if (!slot.busy || slot.pinging)
            return;
        char buffer[kReplyBufferSize + 1];
        int length = 0;
        const int e = slot.socket.Receive(buffer, sizeof buffer, length);
        if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR)
            return;
        if (e)
            return FailWithErrno(s, "receive", e);
        const Clock::time_point now = Clock::now();
        slot.result.queryMs = Millis(now - slot.firstSend);
        ReadSweepReply(buffer, length, slot.result);
        if (slot.result.status != SweepStatus::Up)
            return Finish(s);
        slot.socket.Close();
        if (!options.ping)
            return Finish(s);
        std::string reason;
        CEchoSocket* echo = Echo(slot.target.ipv6, reason);
        if (!echo) {
            slot.result.pingError = reason;
            return Finish(s);
        }
        slot.sequence = nextSequence++;
        slot.pinging = true;
        slot.firstSend = now;
        slot.deadline = now + options.pingTimeout;
        if (int pe = echo->Send(slot.target, slot.sequence)) {
            slot.result.pingError = "cannot send the echo request: " + ErrorText(pe);
            Finish(s);
        }
    }

    void OnEcho(CEchoSocket& echo) {
        for (;;) {
            Endpoint from;
            std::uint16_t sequence = 0;
            const int e = echo.Receive(from, sequence);
            if (e == EAGAIN)
                return;
            if (e != 0)
                continue;
            const Clock::time_point now = Clock::now();
            for (size_t s = 0; s < slots.size(); ++s) {
                Slot& slot = slots[s];
                if (!slot.busy || !slot.pinging || slot.sequence != sequence)
                    continue;
                Endpoint host = slot.target;
                host.port = 0;
                if (host != from)
                    continue;
                slot.result.pingMs = Millis(now - slot.firstSend);
                Finish(s);
                break;
            }
        }
    }

    // Sends that are due, deadlines that have passed; the time until the next one.
    Clock::duration Tick(Clock::time_point now) {
        Clock::duration next = Clock::duration::max();
        for (size_t s = 0; s < slots.size(); ++s) {
            Slot& slot = slots[s];
            if (!slot.busy)
                continue;
            if (now >= slot.deadline) {
                if (slot.pinging) {
                    slot.result.pingError = "no echo reply within " + Seconds(options.pingTimeout);
                    Finish(s);
                } else {
                    Fail(s, SweepStatus::Silent, "no reply within " + Seconds(options.timeout));
                }
                continue;
            }
            if (!slot.pinging && slot.sendsLeft > 0 && now >= slot.nextSend)
                SendQuery(s, now);
            if (!slots[s].busy)
                continue;
            next = std::min(next, slot.deadline - now);
            if (!slot.pinging && slot.sendsLeft > 0)
                next = std::min(next, slot.nextSend - now);
        }
        return next;
    }

    void Dispatch(std::uint64_t token) {
        if (token == kEchoToken4)
            return OnEcho(echo4);
        if (token == kEchoToken6)
            return OnEcho(echo6);
        if (token < slots.size())
            OnReadable(static_cast<size_t>(token));
    }

    void Abandon() {
        for (size_t s = 0; s < slots.size(); ++s) {
            if (!slots[s].busy)
                continue;
            slots[s].socket.Close();
            slots[s].busy = false;
        }
        busy = 0;
    }
};

CSweep::CSweep(SweepOptions options) : m_loop(std::make_unique<Loop>(std::move(options))) {}
CSweep::~CSweep() = default;

bool CSweep::Run(const std::vector<Endpoint>& targets,
                 const std::function<void(const SweepResult&)>& onResult) {
    Loop& loop = *m_loop;
    loop.onResult = &onResult;
    loop.freeSlots.clear();
    for (size_t s = loop.slots.size(); s-- > 0;)
        loop.freeSlots.push_back(s);
    loop.busy = 0;
    size_t next = 0;
    const auto dispatch = [&loop](std::uint64_t token) { loop.Dispatch(token); };
    while (!m_cancelled) {
        const Clock::time_point now = Clock::now();
        while (!loop.freeSlots.empty() && next < targets.size()) {
            loop.Start(next, targets[next], now);
            ++next;
        }
        const Clock::duration wait = loop.Tick(Clock::now());
        if (loop.busy == 0 && next == targets.size())
            return true;
        // A slot freed by a deadline is filled before the loop sleeps.
        if (!loop.freeSlots.empty() && next < targets.size())
            continue;
        if (!loop.poller.Wait(wait, dispatch) && loop.options.stopRequested && loop.options.stopRequested())
            break;
    }
    loop.Abandon();
    return false;
}

bool CSweep::Pause(std::chrono::milliseconds duration) {
    const Clock::time_point until = Clock::now() + duration;
    while (!m_cancelled) {
        const Clock::duration left = until - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        if (!m_loop->poller.Wait(left, [](std::uint64_t) {}) && m_loop->options.stopRequested &&
            m_loop->options.stopRequested())
            return false;
    }
    return false;
}

void CSweep::Cancel() {
    m_cancelled = true;
    m_loop->poller.Wake();
}
