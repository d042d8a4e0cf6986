#include "tools/RangeServer.h"

#include <cerrno>
#include <chrono>
#include <deque>

#include "sweep/Poller.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kStopCheck = std::chrono::milliseconds(50);

std::string Dotted(std::uint32_t hostOrder) {
    return std::to_string(hostOrder >> 24) + "." + std::to_string((hostOrder >> 16) & 255) + "." +
           std::to_string((hostOrder >> 8) & 255) + "." + std::to_string(hostOrder & 255);
}
} // namespace

struct CRangeServer::State {
    struct Address {
        CDatagramSocket socket;
        std::string text;
        std::string reply;
        int seen = 0;
    };
    struct Pending {
        Clock::time_point due;
        size_t address;
        Endpoint client;
        SimQuery query;
    };

    SimOptions options;
    std::string reply;
    CPoller poller;
    std::vector<Address> addresses;
    std::deque<Pending> pending; // in due order: every answer waits the same delay
    int total = 0;

    void Answer(Address& a, const Endpoint& client, SimQuery& query) {
        const int error = a.socket.SendTo(a.reply, client);
        query.outcome = error ? "answer failed: " + ErrorText(error)
                              : "answered " + std::to_string(a.reply.size()) + " bytes";
        if (!error && options.delayMs)
            query.outcome += " after " + std::to_string(options.delayMs) + " ms";
    }

    void Receive(size_t index, const std::function<void(const SimQuery&)>& onQuery) {
        Address& a = addresses[index];
        for (;;) {
            char buffer[2048];
            int length = 0;
            Endpoint client;
            const int error = a.socket.Receive(buffer, sizeof buffer, length, &client);
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            if (error)
                continue; // a refusal of an earlier answer: no query
            SimQuery query{++total,
                           IpText(client) + ":" + std::to_string(client.port) + " to " + a.text,
                           std::string(buffer, static_cast<size_t>(std::min<int>(length, sizeof buffer))),
                           {}};
            ++a.seen;
            if (options.silent) {
                query.outcome = "silent";
            } else if (a.seen % options.every != 0) {
                query.outcome = "skipped (answers every " + std::to_string(options.every) + ")";
            } else if (options.delayMs) {
                pending.push_back(
                    {Clock::now() + std::chrono::milliseconds(options.delayMs), index, client, query});
                continue;
            } else {
                Answer(a, client, query);
            }
            if (onQuery)
                onQuery(query);
        }
    }
};

CRangeServer::CRangeServer(SimOptions options) : m_state(std::make_unique<State>()) {
    m_state->options = std::move(options);
    m_state->reply = BuildSimReply(m_state->options);
}

CRangeServer::~CRangeServer() = default;

size_t CRangeServer::AddressCount() const {
    return m_state->addresses.size();
}

bool CRangeServer::Open(std::string& error) {
    std::uint32_t first = 0, count = 0;
    if (!ParseLoopbackRange(m_state->options.range, first, count, error))
        return false;
    EnsureDescriptorRoom(static_cast<int>(count) + 64);
    m_state->addresses.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        State::Address& a = m_state->addresses[i];
        a.text = Dotted(first + i);
        a.reply = ReplyForAddress(m_state->reply, a.text);
        Endpoint local =
            Ipv4Endpoint(ws::htonl(first + i), static_cast<std::uint16_t>(m_state->options.port));
        int e = a.socket.Open(false);
        if (!e)
            e = a.socket.Bind(local);
        if (!e && !m_state->poller.Watch(a.socket.Fd(), i))
            e = -1;
        if (e)
            return error = "cannot listen on " + a.text + ":" + std::to_string(m_state->options.port) + ": " +
                           (e > 0 ? ErrorText(e) : std::string("cannot watch the socket")),
                   false;
    }
    return true;
}

void CRangeServer::Serve(const std::function<bool()>& stop,
                         const std::function<void(const SimQuery&)>& onQuery) {
    State& s = *m_state;
    while (!stop()) {
        std::chrono::nanoseconds wait = kStopCheck;
        if (!s.pending.empty())
            wait = std::min<std::chrono::nanoseconds>(wait, s.pending.front().due - Clock::now());
        s.poller.Wait(std::max(wait, std::chrono::nanoseconds::zero()),
                      [&](std::uint64_t token) { s.Receive(static_cast<size_t>(token), onQuery); });
        const Clock::time_point now = Clock::now();
        while (!s.pending.empty() && s.pending.front().due <= now) {
            State::Pending p = std::move(s.pending.front());
            s.pending.pop_front();
            s.Answer(s.addresses[p.address], p.client, p.query);
            if (onQuery)
                onQuery(p.query);
        }
    }
}
