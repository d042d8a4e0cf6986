#include "sweep/EchoTracker.h"

#include <algorithm>
#include <cerrno>

#include "platform/core/Translation.h"
#include "sweep/SweepClock.h"

namespace {
// Sequence numbers tell the requests apart: never more out than they number, 0 aside.
constexpr int kMostOut = 0xfff0;
} // namespace

CEchoTracker::CEchoTracker(CPoller& poller, std::uint64_t token, int inFlight,
                           std::chrono::milliseconds timeout)
    : m_poller(poller), m_token(token), m_inFlight(std::clamp(inFlight, 1, kMostOut)), m_timeout(timeout) {}

bool CEchoTracker::Ask(std::uint32_t owner, const Endpoint& host, std::string& reason) {
    Line& line = m_lines[host.ipv6 ? 1 : 0];
    if (!line.socket.IsOpen() && line.unavailable.empty()) {
        if (!line.socket.Open(host.ipv6, m_inFlight, line.unavailable)) {
        } else if (!m_poller.Watch(line.socket.Fd(), m_token + (host.ipv6 ? 1 : 0))) {
            line.unavailable =
                FillText(TranslateText("Browser", "cannot watch the ICMP socket: %1"), {ErrorText(errno)});
        }
    }
    if (!line.unavailable.empty()) {
        reason = line.unavailable;
        return false;
    }
    if (m_out.empty())
        m_out.resize(size_t{1} << 16);
    Endpoint to = host;
    to.port = 0;
    line.waiting.push_back({owner, to});
    return true;
}

void CEchoTracker::Flush(Clock::time_point now, const OnDone& done) {
    std::vector<Endpoint> to;
    std::vector<std::uint16_t> sequences;
    std::vector<std::uint32_t> owners;
    std::vector<std::int64_t> sentNs;
    for (Line& line : m_lines) {
        const int room = std::min(line.socket.Capacity(), kMostOut) - line.out;
        if (line.waiting.empty() || room <= 0)
            continue;
        to.clear();
        sequences.clear();
        owners.clear();
        while (!line.waiting.empty() && static_cast<int>(to.size()) < room) {
            while (m_nextSequence == 0 || m_out[m_nextSequence].active)
                ++m_nextSequence;
            const std::uint16_t sequence = m_nextSequence++;
            const Request r = line.waiting.front();
            line.waiting.pop_front();
            Out& out = m_out[sequence];
            out = Out{true, r.owner, ++m_serial, r.host, 0};
            ++line.out;
            to.push_back(r.host);
            sequences.push_back(sequence);
            owners.push_back(r.owner);
        }
        sentNs.assign(to.size(), 0);
        for (size_t from = 0; from < to.size();) {
            int error = 0;
            from += line.socket.Send(to.data() + from, sequences.data() + from, sentNs.data() + from,
                                     to.size() - from, error);
            if (from < to.size()) {
                // This one could not go; the others after it still may.
                End(sequences[from],
                    {owners[from],
                     {},
                     FillText(TranslateText("Browser", "cannot send the echo request: %1"),
                              {ErrorText(error)})},
                    done);
                ++from;
            }
        }
        for (size_t i = 0; i < to.size(); ++i) {
            Out& out = m_out[sequences[i]];
            if (!out.active || sentNs[i] == 0)
                continue;
            out.sentNs = sentNs[i];
            m_due.push_back({now + m_timeout, sequences[i], out.serial});
        }
    }
}

void CEchoTracker::End(std::uint16_t sequence, const Outcome& outcome, const OnDone& done) {
    Out& out = m_out[sequence];
    out.active = false;
    --m_lines[out.host.ipv6 ? 1 : 0].out;
    done(outcome);
}

void CEchoTracker::OnReadable(std::uint64_t token, const OnDone& done) {
    Line& line = m_lines[token == m_token ? 0 : 1];
    if (!line.socket.IsOpen())
        return;
    // Every reply waiting, so that none is dropped for want of room.
    while (line.socket.Receive([&](const Endpoint& from, std::uint16_t sequence, std::int64_t receivedNs) {
        if (m_out.empty())
            return;
        const Out& out = m_out[sequence];
        if (!out.active || out.sentNs == 0 || out.host != from)
            return;
        const std::int64_t at = receivedNs ? receivedNs : RealTimeNs();
        End(sequence, {out.owner, std::max<std::int64_t>(0, at - out.sentNs) / 1e6, {}}, done);
    }) > 0) {
    }
}

CEchoTracker::Clock::time_point CEchoTracker::Expire(Clock::time_point now, const OnDone& done) {
    while (!m_due.empty()) {
        const Due due = m_due.front();
        const Out& out = m_out[due.sequence];
        if (!out.active || out.serial != due.serial) {
            m_due.pop_front();
            continue;
        }
        if (now < due.when)
            return due.when;
        m_due.pop_front();
        End(due.sequence,
            {out.owner,
             {},
             FillText(TranslateText("Browser", "no echo reply within %1"), {Seconds(m_timeout)})},
            done);
    }
    return Clock::time_point::max();
}

void CEchoTracker::Clear() {
    for (Out& out : m_out)
        out.active = false;
    for (Line& line : m_lines) {
        line.out = 0;
        line.waiting.clear();
    }
    m_due.clear();
}
