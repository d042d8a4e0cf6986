#pragma once
// The parallel query engine: asks many game servers for their status at once from one thread.
//
// One event loop (epoll) over one unconnected non-blocking UDP socket a pass (one more for IPv6
// when the pass has IPv6 servers): queries go out in batches (sendmmsg) and replies come in in
// batches (recvmmsg). A datagram counts only when it comes from a server's own address and port.
// A refused port shows at once from the ICMP error the system queues for the socket, matched to
// its server by the datagram's original destination, when that error came from the server's own
// address (any other is a note). The receive buffer is sized for the concurrency; where the system
// holds it smaller, no more servers await a reply at once than it holds replies. query_ms and
// ping_ms run from each datagram's send to the kernel's receive time, so the loop's own queue is
// not in them. Deadlines follow the clock given (the monotonic one by default), and the loop's
// only sleep is the wait for the next datagram or deadline. Memory grows with the concurrency,
// not with the list.
//
// For each server: "anyt" to its port, resent at even intervals inside the timeout when retries
// ask for it; the first datagram from the server is its reply, cut at its first zero byte and
// decoded by the window's decoder; an empty datagram or the text "NULL" counts as no reply, as in
// the window, and one over 1024 bytes as an error. With ping, each answering server gets one ICMP
// echo on the same loop, waited for no longer than the query's timeout. A worker thread drives it
// the same way as the command's main thread:
//
//     CSweep sweep(options);                       // on the worker
//     sweep.Run(targets, [&](const SweepResult& r) { queue.push(r); });   // per server as it ends
//     sweep.Cancel();                              // from any thread: Run returns promptly
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Endpoint.h"
#include "protocol/ReplyDecoder.h"
#include "protocol/StatusWord.h"
#include "sweep/SweepClock.h"

struct SweepOptions {
    std::chrono::milliseconds timeout{6000}; // per server, from its first send
    int retries = 1;                         // resends inside the timeout
    int concurrency = 256;                   // queries in flight at most
    bool ping = false;
    std::chrono::milliseconds pingTimeout{5000}; // the echo's own wait, from the reply; at most timeout
    // Asked whenever a signal interrupts the wait: true ends the run as Cancel does.
    std::function<bool()> stopRequested;
    SweepClock* clock = nullptr; // outlives the engine; null: the monotonic clock
};

struct SweepResult {
    size_t index = 0; // the target's place in the list given to Run
    SweepStatus status = SweepStatus::Silent;
    std::string error;             // what went wrong; empty when up
    std::string note;              // an ICMP error that did not end the wait
    bool systemRefused = false;    // the system gave no socket for it
    std::optional<double> queryMs; // from the first send to the reply
    std::string reply;             // the reply text: the datagram up to its first zero byte
    ReplyTexts texts;              // the six result texts, as the window shows them
    ReplyNumbers numbers;          // the players and the time left as numbers
    std::vector<CString> fields;   // the reply's fields as the decoder splits them
    std::optional<double> pingMs;
    std::string pingError; // when ping was asked and gave no round trip
};

class CSweep {
public:
    // Throws std::system_error when the system gives no event loop.
    explicit CSweep(SweepOptions options);
    CSweep(const CSweep&) = delete;
    CSweep& operator=(const CSweep&) = delete;
    ~CSweep();

    // One pass over targets on the calling thread; onResult runs on it once per server as that
    // server finishes. False when cancelled or stopped: servers not finished then give no result.
    bool Run(const std::vector<Endpoint>& targets, const std::function<void(const SweepResult&)>& onResult);
    // Waits between passes on the same loop; false when cancelled or stopped meanwhile.
    bool Pause(std::chrono::milliseconds duration);
    // Any thread (or a signal handler): ends the running Run or Pause within one turn of the loop,
    // and every later one at once.
    void Cancel();
    bool Cancelled() const { return m_cancelled.load(); }
    // Any thread: the running Run or Pause reads its clock again.
    void Wake();

private:
    struct Loop;
    std::unique_ptr<Loop> m_loop;
    std::atomic<bool> m_cancelled{false};
};
