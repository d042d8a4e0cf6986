#include "sweep/Sweep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "protocol/StatusDatagram.h"
#include "sweep/Poller.h"
#include "sweep/SweepEchoSocket.h"
#include "sweep/SweepReply.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kEchoToken4 = ~std::uint64_t{0} - 1;
constexpr std::uint64_t kEchoToken6 = ~std::uint64_t{0} - 2;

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

} // namespace

struct CSweep::Loop {
    struct Slot {
        bool busy = false;
        CDatagramSocket socket;
        Endpoint target;
        SweepResult result;
        Clock::time_point firstSend, nextSend, deadline;
        int sendsLeft = 0;
        bool pinging = false;     // answered; its echo out or waiting
        bool echoOut = false;     // the echo request is sent
        bool unreachable = false; // an ICMP error said the way to the host is broken
        std::uint16_t sequence = 0;
    };
    // Echoes of one address family: no more out at once than the socket's buffer holds replies.
    struct EchoLine {
        CEchoSocket socket;
        std::string unavailable;
        int out = 0;
        std::deque<size_t> waiting;
    };
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

    SweepOptions options;
    CPoller poller;
    std::vector<Slot> slots;
    std::vector<size_t> freeSlots;
    EchoLine echo4, echo6;
    std::vector<std::uint32_t> slotOfSequence; // the slot whose echo carries a sequence number
    std::uint16_t nextSequence = 1;
    bool echoSent = false; // in this turn of the loop
    const std::function<void(const SweepResult&)>* onResult = nullptr;
    size_t busy = 0;

    explicit Loop(SweepOptions o) : options(std::move(o)) {
        if (options.concurrency < 1)
            options.concurrency = 1;
        if (options.retries < 0)
            options.retries = 0;
        // Room for the descriptors the process holds besides, or queries would fail for want of them;
        // under a small limit the reserve shrinks with it, so that queries still go in parallel.
        const int held = EnsureDescriptorRoom(options.concurrency + DescriptorReserve(1 << 30));
        const int room = held - DescriptorReserve(held);
        options.concurrency = std::max(1, std::min(options.concurrency, room));
        slots.resize(static_cast<size_t>(options.concurrency));
        if (options.ping)
            slotOfSequence.assign(size_t{1} << 16, kNoSlot);
    }

    EchoLine* Echo(bool ipv6) {
        EchoLine& line = ipv6 ? echo6 : echo4;
        if (!line.socket.IsOpen() && line.unavailable.empty()) {
            if (!line.socket.Open(ipv6, options.concurrency, line.unavailable)) {
            } else if (!poller.Watch(line.socket.Fd(), ipv6 ? kEchoToken6 : kEchoToken4)) {
                line.unavailable = "cannot watch the ICMP socket: " + ErrorText(errno);
            }
        }
        return line.unavailable.empty() ? &line : nullptr;
    }

    void Finish(size_t s) {
        Slot& slot = slots[s];
        // Closing a socket takes it out of the epoll set; it is never shared.
        slot.socket.Close();
        if (slot.echoOut) {
            --(slot.target.ipv6 ? echo6 : echo4).out;
            slotOfSequence[slot.sequence] = kNoSlot;
        }
        slot.busy = false;
        slot.pinging = false;
        slot.echoOut = false;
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
        slot.unreachable = false;
        slot.target = target;
        slot.result = SweepResult{};
        slot.result.index = index;
        slot.firstSend = now;
        slot.nextSend = now;
        slot.deadline = now + options.timeout;
        slot.sendsLeft = options.retries + 1;
        if (int e = slot.socket.Open(target.ipv6))
            return FailWithErrno(s, "socket", e);
        if (int e = slot.socket.QueueErrors())
            return FailWithErrno(s, "socket", e);
        if (int e = slot.socket.Connect(target))
            return FailWithErrno(s, "connect", e);
        if (!poller.Watch(slot.socket.Fd(), s))
            return FailWithErrno(s, "socket", errno);
        SendQuery(s, now);
    }

    // The ICMP errors queued for a query: anyone on the way can send a port-unreachable naming our
    // ports, so it refuses only from the server's own address; any other is kept as a note and the
    // wait goes on. False when the query ended.
    bool TakeErrors(size_t s) {
        Slot& slot = slots[s];
        SocketError e;
        while (slot.socket.NextError(e)) {
            if (!e.icmp)
                return FailWithErrno(s, "receive", e.error), false;
            Endpoint host = slot.target;
            host.port = 0;
            const bool fromServer = e.hasOffender && e.offender == host;
            if (IsPortUnreachable(e) && fromServer)
                return Fail(s, SweepStatus::Refused, "the port refused the query"), false;
            slot.result.note =
                "an ICMP " + IcmpErrorText(e) + (fromServer ? "" : ", not the server's address");
            slot.unreachable = slot.unreachable || SaysUnreachable(e);
        }
        return true;
    }

    static bool IsIcmpErrno(int e) {
        return e == ECONNREFUSED || StatusOfError(e) == SweepStatus::Unreachable || e == EPROTO ||
               e == EMSGSIZE || e == ENOPROTOOPT;
    }

    void SendQuery(size_t s, Clock::time_point now) {
        Slot& slot = slots[s];
        --slot.sendsLeft;
        const auto interval = options.timeout / (options.retries + 1);
        slot.nextSend = now + interval;
        const std::string query(kStatusQueryText, kStatusQueryLength);
        int e = slot.socket.Send(query);
        // An ICMP error that came since the last look stands in the send's way until it is read.
        if (e && IsIcmpErrno(e)) {
            if (!TakeErrors(s))
                return;
            e = slot.socket.Send(query);
        }
        if (e && e != EAGAIN)
            FailWithErrno(s, "send", e);
    }

    void OnReadable(size_t s) {
        Slot& slot = slots[s];
        if (!slot.busy || slot.pinging || !TakeErrors(s))
            return;
        char buffer[kReplyBufferSize + 1];
        int length = 0;
        const int e = slot.socket.Receive(buffer, sizeof buffer, length);
        if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR)
            return;
        // The error's record waits in the queue: the next turn reads it.
        if (e && IsIcmpErrno(e))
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
        EchoLine* line = Echo(slot.target.ipv6);
        if (!line) {
            slot.result.pingError = (slot.target.ipv6 ? echo6 : echo4).unavailable;
            return Finish(s);
        }
        slot.pinging = true;
        if (line->out < line->socket.Capacity()) {
            if (!SendEcho(s, *line, now))
                Finish(s);
            return;
        }
        slot.deadline = Clock::time_point::max();
        line->waiting.push_back(s);
    }

    // False when the request could not go out; the slot then says why.
    bool SendEcho(size_t s, EchoLine& line, Clock::time_point now) {
        Slot& slot = slots[s];
        slot.sequence = nextSequence++;
        slot.firstSend = now;
        slot.deadline = now + options.pingTimeout;
        if (int e = line.socket.Send(slot.target, slot.sequence)) {
            slot.result.pingError = "cannot send the echo request: " + ErrorText(e);
            return false;
        }
        slot.echoOut = true;
        slotOfSequence[slot.sequence] = static_cast<std::uint32_t>(s);
        ++line.out;
        echoSent = true;
        return true;
    }

    void SendWaitingEchoes(EchoLine& line) {
        while (!line.waiting.empty() && line.out < line.socket.Capacity()) {
            const size_t s = line.waiting.front();
            line.waiting.pop_front();
            if (!SendEcho(s, line, Clock::now()))
                Finish(s);
        }
    }

    // Every reply waiting in the socket at each wake, so that none is dropped for want of room.
    void OnEcho(EchoLine& line) {
        for (;;) {
            Endpoint from;
            std::uint16_t sequence = 0;
            const int e = line.socket.Receive(from, sequence);
            if (e == EAGAIN)
                break;
            if (e != 0 || slotOfSequence[sequence] == kNoSlot)
                continue;
            const size_t s = slotOfSequence[sequence];
            Endpoint host = slots[s].target;
            host.port = 0;
            if (!slots[s].echoOut || host != from)
                continue;
            slots[s].result.pingMs = Millis(Clock::now() - slots[s].firstSend);
            Finish(s);
        }
        SendWaitingEchoes(line);
    }

    std::string Timeout(const Slot& slot) const {
        const std::string text = "no reply within " + Seconds(options.timeout);
        return slot.result.note.empty() ? text : text + "; " + slot.result.note;
    }

    // Sends that are due, deadlines that have passed; the time until the next one.
    Clock::duration Tick(Clock::time_point now) {
        Clock::duration next = Clock::duration::max();
        echoSent = false;
        for (size_t s = 0; s < slots.size(); ++s) {
            Slot& slot = slots[s];
            if (!slot.busy)
                continue;
            if (now >= slot.deadline) {
                if (slot.pinging) {
                    slot.result.pingError = "no echo reply within " + Seconds(options.pingTimeout);
                    Finish(s);
                    SendWaitingEchoes(slot.target.ipv6 ? echo6 : echo4);
                } else {
                    Fail(s, slot.unreachable ? SweepStatus::Unreachable : SweepStatus::Silent, Timeout(slot));
                }
                continue;
            }
            if (!slot.pinging && slot.sendsLeft > 0 && now >= slot.nextSend)
                SendQuery(s, now);
            if (!slots[s].busy || (slot.pinging && !slot.echoOut))
                continue;
            next = std::min(next, slot.deadline - now);
            if (!slot.pinging && slot.sendsLeft > 0)
                next = std::min(next, slot.nextSend - now);
        }
        // An echo sent for a slot the walk had passed is timed from now.
        if (echoSent)
            next = std::min<Clock::duration>(next, options.pingTimeout);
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
            if (slots[s].echoOut)
                slotOfSequence[slots[s].sequence] = kNoSlot;
            slots[s].busy = slots[s].pinging = slots[s].echoOut = false;
        }
        for (EchoLine* line : {&echo4, &echo6}) {
            line->out = 0;
            line->waiting.clear();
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
