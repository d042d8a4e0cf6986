#include "sweep/Sweep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <queue>

#include "platform/core/Translation.h"
#include "protocol/StatusDatagram.h"
#include "sweep/AwaitingReplies.h"
#include "sweep/EchoTracker.h"
#include "sweep/Poller.h"
#include "sweep/SweepReply.h"
#include "sweep/SweepSocket.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kQueryToken4 = 0, kQueryToken6 = 1, kEchoToken = 2; // and 3 for IPv6
// Batches read per wake-up, so that resends and deadlines keep their time under a flood.
constexpr int kBatchesPerTurn = 16;
// A send the system had no room for is tried again this soon.
constexpr auto kSendRetry = std::chrono::milliseconds(1);
constexpr const char* kPortRefusedText = PITLARK_TEXT("Browser", "the port refused the query");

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

// An ICMP error that came since the last look stands in a call's way until the queue is read.
bool IsIcmpErrno(int e) {
    return e == ECONNREFUSED || StatusOfError(e) == SweepStatus::Unreachable || e == EPROTO ||
           e == EMSGSIZE || e == ENOPROTOOPT;
}

} // namespace

struct CSweep::Loop {
    struct Slot {
        bool busy = false;
        bool querying = false;    // awaiting the reply
        bool pinging = false;     // answered; its echo waiting or out
        bool unreachable = false; // an ICMP error said the way to the host is broken
        Endpoint target;
        SweepResult result;
        Clock::time_point nextSend, deadline;
        std::int64_t firstSentNs = 0; // wall clock; 0 until the first send left
        int sendsLeft = 0;
        std::uint32_t timer = 0; // the live entry of the timer queue
    };
    struct Timer {
        Clock::time_point when;
        std::uint32_t slot, serial;
        bool operator>(const Timer& o) const { return when > o.when; }
    };
    // A pass's socket of one address family and the servers awaiting a reply through it.
    struct Family {
        CSweepSocket socket;
        bool tried = false;
        int openError = 0;
        std::vector<std::uint32_t> pending; // queries to send
        CAwaitingReplies awaited;
        int awaiting = 0;
    };

    SweepOptions options;
    SteadySweepClock steady;
    SweepClock* clock;
    CPoller poller;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::deque<Family> families; // IPv4, IPv6 (a deque: a family never moves)
    std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> timers;
    std::uint32_t timerSerial = 0;
    std::optional<CEchoTracker> echo;
    CEchoTracker::OnDone echoDone;
    const std::function<void(const SweepResult&)>* onResult = nullptr;
    size_t busy = 0;
    int expected = 1; // servers of the pass awaiting a reply at once, at most

    explicit Loop(SweepOptions o) : options(std::move(o)) {
        clock = options.clock ? options.clock : &steady;
        options.concurrency = std::max(1, options.concurrency);
        families.resize(2);
        options.retries = std::max(0, options.retries);
        // The echo waits no longer than the query itself: a pass ends within its timeout of a reply.
        options.pingTimeout = std::min(options.pingTimeout, options.timeout);
        if (options.ping)
            echo.emplace(poller, kEchoToken, options.concurrency, options.pingTimeout);
        echoDone = [this](const CEchoTracker::Outcome& o) {
            SweepResult& r = slots[o.owner].result;
            r.pingMs = o.pingMs;
            r.pingError = o.error;
            Finish(o.owner);
        };
    }

    Family& FamilyOf(const Endpoint& e) { return families[e.ipv6 ? 1 : 0]; }

    // How many servers of the family may await a reply at once: the concurrency, or what the
    // receive buffer holds where the system keeps it smaller.
    int Limit(const Family& f) const {
        return f.socket.IsOpen() ? std::min(options.concurrency, f.socket.Capacity()) : options.concurrency;
    }

    bool Open(Family& f, bool ipv6) {
        if (!f.tried) {
            f.tried = true;
            f.openError = f.socket.Open(ipv6, expected);
            if (!f.openError && !poller.Watch(f.socket.Fd(), ipv6 ? kQueryToken6 : kQueryToken4)) {
                f.openError = errno;
                f.socket.Close();
            }
        }
        return f.socket.IsOpen();
    }

    void StopQuerying(std::uint32_t s) {
        Slot& slot = slots[s];
        if (!slot.querying)
            return;
        slot.querying = false;
        Family& f = FamilyOf(slot.target);
        --f.awaiting;
        f.awaited.Remove(slot.target, s);
    }

    void Finish(std::uint32_t s) {
        Slot& slot = slots[s];
        StopQuerying(s);
        slot.busy = false;
        slot.pinging = false;
        slot.timer = 0;
        --busy;
        freeSlots.push_back(s);
        (*onResult)(slot.result);
    }

    void Fail(std::uint32_t s, SweepStatus status, std::string error) {
        slots[s].result.status = status;
        slots[s].result.error = std::move(error);
        Finish(s);
    }

    void FailWithErrno(std::uint32_t s, const char* what, int error) {
        slots[s].result.systemRefused = IsSystemRefusal(error) && std::string(what) == "socket";
        if (error == ECONNREFUSED)
            return Fail(s, SweepStatus::Refused, TranslateText("Browser", kPortRefusedText));
        Fail(s, StatusOfError(error), TranslateText("Browser", what) + ": " + ErrorText(error));
    }

    void Schedule(std::uint32_t s) {
        Slot& slot = slots[s];
        slot.timer = ++timerSerial;
        const Clock::time_point when =
            slot.sendsLeft > 0 ? std::min(slot.nextSend, slot.deadline) : slot.deadline;
        timers.push({when, s, slot.timer});
    }

    void QueueSend(std::uint32_t s, Clock::time_point now) {
        Slot& slot = slots[s];
        --slot.sendsLeft;
        slot.nextSend = now + options.timeout / (options.retries + 1);
        FamilyOf(slot.target).pending.push_back(s);
        Schedule(s);
    }

    void Start(size_t index, const Endpoint& target, Clock::time_point now) {
        const std::uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        ++busy;
        Slot& slot = slots[s];
        slot.busy = true;
        slot.querying = false;
        slot.unreachable = false;
        slot.target = target;
        slot.result = SweepResult{};
        slot.result.index = index;
        slot.firstSentNs = 0;
        slot.deadline = now + options.timeout;
        slot.sendsLeft = options.retries + 1;
        Family& f = FamilyOf(target);
        if (!Open(f, target.ipv6))
            return FailWithErrno(s, PITLARK_TEXT("Browser", "socket"), f.openError);
        slot.querying = true;
        ++f.awaiting;
        f.awaited.Add(target, s);
        QueueSend(s, now);
    }

    // The errors queued for the family's socket, each matched to its server by the destination of
    // the datagram it is about. Anyone on the way can send a port-unreachable naming our port, so it
    // refuses only from the server's own address; any other is kept as a note and the wait goes on.
    // Returns how many were read.
    int TakeErrors(Family& f) {
        return f.socket.TakeErrors([&](const QueuedError& q) {
            const std::uint32_t s =
                q.hasDestination ? f.awaited.First(q.destination) : CAwaitingReplies::kNone;
            if (s == CAwaitingReplies::kNone)
                return;
            Slot& slot = slots[s];
            const SocketError& e = q.error;
            if (!e.icmp)
                return FailWithErrno(s, PITLARK_TEXT("Browser", "receive"), e.error);
            Endpoint host = slot.target;
            host.port = 0;
            const bool fromServer = e.hasOffender && e.offender == host;
            if (IsPortUnreachable(e) && fromServer)
                return Fail(s, SweepStatus::Refused, TranslateText("Browser", kPortRefusedText));
            slot.result.note =
                FillText(fromServer ? TranslateText("Browser", "an ICMP %1")
                                    : TranslateText("Browser", "an ICMP %1, not the server's address"),
                         {IcmpErrorText(e)});
            slot.unreachable = slot.unreachable || SaysUnreachable(e);
        });
    }

    void Flush(Family& f) {
        if (f.pending.empty())
            return;
        std::vector<std::uint32_t> batch;
        batch.swap(f.pending);
        std::vector<Endpoint> to;
        std::vector<std::int64_t> sentNs;
        const std::string_view query(kStatusQueryText, kStatusQueryLength);
        for (int attempt = 0; !batch.empty(); ++attempt) {
            // A server may have ended since its send was queued.
            batch.erase(std::remove_if(batch.begin(), batch.end(),
                                       [&](std::uint32_t s) { return !slots[s].querying; }),
                        batch.end());
            to.clear();
            for (std::uint32_t s : batch)
                to.push_back(slots[s].target);
            sentNs.assign(to.size(), 0);
            int error = 0;
            const size_t sent = f.socket.Send(query, to.data(), sentNs.data(), to.size(), error);
            for (size_t i = 0; i < sent; ++i) {
                Slot& slot = slots[batch[i]];
                if (slot.firstSentNs == 0)
                    slot.firstSentNs = sentNs[i];
            }
            batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(sent));
            if (batch.empty())
                return;
            // An error of an earlier datagram, given back by this call: read, then the send again.
            if (IsIcmpErrno(error) && TakeErrors(f) > 0 && attempt < 64)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == EINTR) {
                f.pending.insert(f.pending.end(), batch.begin(), batch.end());
                return;
            }
            FailWithErrno(batch.front(), PITLARK_TEXT("Browser", "send"), error);
            batch.erase(batch.begin());
        }
    }

    void OnReply(Family& f, const InDatagram& d) {
        const std::uint32_t s = f.awaited.First(d.from);
        if (s == CAwaitingReplies::kNone)
            return; // from no server awaiting a reply, or not from its own port
        Slot& slot = slots[s];
        const std::int64_t at = d.receivedNs ? d.receivedNs : RealTimeNs();
        slot.result.queryMs = std::max<std::int64_t>(0, at - slot.firstSentNs) / 1e6;
        ReadSweepReply(d.data, d.length, slot.result);
        StopQuerying(s);
        if (slot.result.status != SweepStatus::Up || !options.ping)
            return Finish(s);
        slot.timer = 0; // the echo has its own deadline
        if (!echo->Ask(s, slot.target, slot.result.pingError))
            return Finish(s);
        slot.pinging = true;
    }

    void OnQuerySocket(Family& f) {
        if (!f.socket.IsOpen())
            return;
        TakeErrors(f);
        const auto onDatagram = [&](const InDatagram& d) { OnReply(f, d); };
        for (int batch = 0; batch < kBatchesPerTurn; ++batch) {
            int error = 0;
            const int n = f.socket.Receive(kReplyBufferSize + 1, onDatagram, error);
            if (n < 0 && (IsIcmpErrno(error) || error == EINTR)) {
                TakeErrors(f);
                continue;
            }
            if (n <= 0)
                return;
        }
    }

    std::string Timeout(const Slot& slot) const {
        const std::string text =
            FillText(TranslateText("Browser", "no reply within %1"), {Seconds(options.timeout)});
        return slot.result.note.empty() ? text : text + "; " + slot.result.note;
    }

    // Resends that are due and deadlines that have passed; when the next one falls due.
    Clock::time_point Expire(Clock::time_point now) {
        while (!timers.empty() && timers.top().when <= now) {
            const Timer t = timers.top();
            timers.pop();
            Slot& slot = slots[t.slot];
            if (!slot.busy || !slot.querying || slot.timer != t.serial)
                continue;
            if (now >= slot.deadline)
                Fail(t.slot, slot.unreachable ? SweepStatus::Unreachable : SweepStatus::Silent,
                     Timeout(slot));
            else if (slot.sendsLeft > 0 && now >= slot.nextSend)
                QueueSend(t.slot, now);
            else
                Schedule(t.slot);
        }
        Clock::time_point next = timers.empty() ? Clock::time_point::max() : timers.top().when;
        if (echo)
            next = std::min(next, echo->Expire(now, echoDone));
        return next;
    }

    void Dispatch(std::uint64_t token) {
        if (token == kQueryToken4 || token == kQueryToken6)
            return OnQuerySocket(families[token]);
        if (echo && echo->Owns(token))
            echo->OnReadable(token, echoDone);
    }

    // A new pass: its own sockets, so that no late reply of the last one is taken for a new reply.
    // Room for as many servers at once as the pass can have: a short list costs no more than it.
    void Begin(size_t targets, const std::function<void(const SweepResult&)>& results) {
        onResult = &results;
        expected = static_cast<int>(std::min<size_t>(targets, static_cast<size_t>(options.concurrency)));
        const auto room = static_cast<size_t>(expected);
        slots.assign(room, Slot{});
        freeSlots.clear();
        for (size_t s = room; s-- > 0;)
            freeSlots.push_back(static_cast<std::uint32_t>(s));
        for (Family& f : families) {
            f.socket.Close();
            f.tried = false;
            f.openError = 0;
            f.pending.clear();
            f.awaited.Clear(room);
            f.awaiting = 0;
        }
        timers = {};
        if (echo)
            echo->Clear();
        busy = 0;
    }

    void End() {
        for (Family& f : families)
            f.socket.Close();
        timers = {};
        if (echo)
            echo->Clear();
    }
};

CSweep::CSweep(SweepOptions options) : m_loop(std::make_unique<Loop>(std::move(options))) {}
CSweep::~CSweep() = default;

bool CSweep::Run(const std::vector<Endpoint>& targets,
                 const std::function<void(const SweepResult&)>& onResult) {
    Loop& loop = *m_loop;
    loop.Begin(targets.size(), onResult);
    size_t next = 0;
    const auto dispatch = [&loop](std::uint64_t token) { loop.Dispatch(token); };
    const auto room = [&] {
        if (loop.freeSlots.empty() || next == targets.size())
            return false;
        const Loop::Family& f = loop.FamilyOf(targets[next]);
        return f.awaiting < loop.Limit(f);
    };
    while (!m_cancelled) {
        const Clock::time_point now = loop.clock->Now();
        loop.Expire(now);
        for (; room(); ++next)
            loop.Start(next, targets[next], now);
        for (Loop::Family& f : loop.families)
            loop.Flush(f);
        if (loop.echo)
            loop.echo->Flush(now, loop.echoDone);
        // Once more for what the starts and sends scheduled: when the loop must wake.
        const Clock::time_point due = loop.Expire(now);
        if (loop.busy == 0 && next == targets.size()) {
            loop.End();
            return true;
        }
        // A server ended by a send is replaced before the loop sleeps.
        if (room())
            continue;
        Clock::duration wait = due == Clock::time_point::max() ? Clock::duration::max() : due - now;
        if (!loop.families[0].pending.empty() || !loop.families[1].pending.empty())
            wait = std::min<Clock::duration>(wait, kSendRetry);
        wait = std::max(wait, Clock::duration::zero());
        loop.clock->Sleeping(wait);
        if (!loop.poller.Wait(wait, dispatch) && loop.options.stopRequested && loop.options.stopRequested())
            break;
    }
    loop.End();
    return false;
}

bool CSweep::Pause(std::chrono::milliseconds duration) {
    SweepClock& clock = *m_loop->clock;
    const Clock::time_point until = clock.Now() + duration;
    while (!m_cancelled) {
        const Clock::duration left = until - clock.Now();
        if (left <= Clock::duration::zero())
            return true;
        clock.Sleeping(left);
        // A late echo reply is read and dropped, or it would wake the wait again at once.
        if (!m_loop->poller.Wait(left, [this](std::uint64_t token) { m_loop->Dispatch(token); }) &&
            m_loop->options.stopRequested && m_loop->options.stopRequested())
            return false;
    }
    return false;
}

void CSweep::Cancel() {
    m_cancelled = true;
    m_loop->poller.Wake();
}

void CSweep::Wake() {
    m_loop->poller.Wake();
}
