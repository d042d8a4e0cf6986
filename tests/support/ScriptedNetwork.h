#pragma once
// A network for the window's checks that answers from a script, so that no test waits for a
// time-out. It shows the same status text as the real query.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/ServerNetwork.h"
#include "platform/scripted/ScriptedToolkit.h"

class ScriptedNetwork : public ServerNetwork {
public:
    // The reply to the n-th query (1-based) to address; "NULL" for none. May throw.
    std::function<CString(const CString& address, int n)> reply = [](const CString&, int) {
        return CString("NULL");
    };
    // Answers of the echo requests in order; an exhausted list answers every request.
    std::deque<bool> echoAnswers;
    DWORD roundTripMs = 7;
    // Called at each echo request, before it answers (to look at the window at that moment).
    std::function<void()> onPing;

    std::vector<std::string> queried;
    std::vector<int> timeouts;
    std::vector<std::string> pinged;

    // When set, a query without an answer that is given a wait waits through it, the scripted
    // clock moving on as a silent server makes it; waitedMs has each such wait's length.
    ScriptedToolkit* clock = nullptr;
    std::vector<std::uint64_t> waitedMs;
    // With clock set, an answer comes this long into the wait (a slow server); 0: at once.
    std::uint64_t answerAfterMs = 0;

    CString QueryServer(const CString& address, int timeoutSeconds, CWnd& statusLine,
                        const ReplyWait& wait) override {
        statusLine.SetWindowText(CString("Looking for KRL Server at: ") + address);
        queried.push_back(address.str());
        timeouts.push_back(timeoutSeconds);
        CString answer = reply(address, static_cast<int>(queried.size()));
        if (clock && wait && answer == "NULL") {
            waitedMs.push_back(0);
            wait(timeoutSeconds, [this](UINT ms) {
                clock->AdvanceClock(ms);
                waitedMs.back() += ms;
                return false;
            });
        } else if (clock && wait && answerAfterMs > 0) {
            waitedMs.push_back(0);
            const bool came = wait(timeoutSeconds, [this](UINT ms) {
                clock->AdvanceClock(ms);
                waitedMs.back() += ms;
                return waitedMs.back() >= answerAfterMs;
            });
            if (!came)
                return CString("NULL");
        }
        return answer;
    }

    bool Ping(const CString& address, DWORD& roundTrip) override {
        pinged.push_back(address.str());
        if (onPing)
            onPing();
        bool ok = true;
        if (!echoAnswers.empty()) {
            ok = echoAnswers.front();
            echoAnswers.pop_front();
        }
        if (ok)
            roundTrip = roundTripMs;
        return ok;
    }
};
