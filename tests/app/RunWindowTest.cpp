// The window while a run goes on, on scripted time: keys, closing, a failing entry, and entries
// that end without an answer before their query timeout (a refused port).
#include <gtest/gtest.h>

#include "app/ServerFinderDlg.h"
#include "platform/socket/Winsock.h"
#include "query/BlockingSocketException.h"
#include "query/ServerAddressException.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace {

const CString kReply = CString("a\x01"
                               "b\x01"
                               "Back Host\x01"
                               "Monza");
constexpr std::uint64_t kSlotMs = 6000; // the default query timeout

std::string Address(int entry) {
    return "127.0.0." + std::to_string(10 + entry);
}

std::string Lines(int count) {
    std::string file;
    for (int n = 0; n < count; ++n) {
        const std::string address = (Address(n) + std::string(17, ' ')).substr(0, 17);
        const std::string description = (std::to_string(n) + "=Server" + std::string(20, ' ')).substr(0, 20);
        file += "entry" + std::to_string(n) + "=" + std::string(12, ' ') + address + std::string(36, ' ') +
                description + "\r\n";
    }
    return file;
}

class RunWindowTest : public AppFixture {
protected:
    // Writes count entries, ticks Poll Continuously and presses Ping Server; then whatever the
    // test queued, then the run.
    void StartRun(int count, int passes) {
        WriteAddressFile(Lines(count));
        m_dlg.m_dlgSettings.m_nPollPasses = passes;
        m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
        m_toolkit.Click(IDC_PING_SERVER);
    }
    ScriptedWindow* Run() {
        m_app.m_pMainWnd = &m_dlg;
        m_dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ScriptedBox& b : m_toolkit.Boxes())
            captions.push_back(b.caption);
        return captions;
    }

    ScriptedNetwork m_net;
    CServerFinderDlg m_dlg{m_net};
};

TEST_F(RunWindowTest, EscapeAndEnterDuringARunReachOnlyTheFocusedControl) {
    StartRun(2, 5);
    std::vector<bool> endedAtQuery;
    m_net.reply = [&](const CString&, int) {
        endedAtQuery.push_back(m_toolkit.Window(IDD_SERVERFINDER_DIALOG)->Ended());
        return CString("NULL");
    };
    // Dispatched inside the run, at its first dispatch points.
    m_toolkit.PressEscape();
    m_toolkit.PressEnter();
    m_toolkit.At(3 * kSlotMs, [&] { m_toolkit.PressEscape(); });
    // Long after the run: Escape ends the window as before.
    const std::uint64_t afterRun = 5 * 2 * kSlotMs + 1000;
    m_toolkit.At(afterRun, [&] { m_toolkit.PressEscape(); });
    ScriptedWindow* w = Run();

    EXPECT_EQ(endedAtQuery, std::vector<bool>(10, false));
    EXPECT_EQ(Captions(), std::vector<std::string>{"No Server Found"});
    EXPECT_TRUE(w->Ended());
    EXPECT_EQ(w->Result(), IDCANCEL);
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0); // the last Escape ended it
    EXPECT_GE(m_toolkit.TickCount(), afterRun);
}

struct CloseWay {
    const char* name;
    void (*close)(ScriptedToolkit&);
};
void PrintTo(const CloseWay& c, std::ostream* os) {
    *os << c.name;
}

class CloseDuringRunTest : public RunWindowTest, public ::testing::WithParamInterface<CloseWay> {};

// Queued, the close arrives at the run's first dispatch point; timed, in the middle of a wait.
TEST_P(CloseDuringRunTest, EndsTheRunWithoutABoxThenTheWindow) {
    for (bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "during a wait" : "at a dispatch point");
        ScriptedToolkit toolkit;
        ScriptedNetwork net;
        CServerFinderDlg dlg(net);
        WriteAddressFile(Lines(3));
        std::vector<bool> polling;
        net.reply = [&](const CString&, int) {
            polling.push_back(dlg.IsPolling());
            return CString("NULL");
        };
        toolkit.Click(IDC_POLL_CONTINUOUSLY);
        toolkit.Click(IDC_PING_SERVER);
        if (timed)
            toolkit.At(kSlotMs + 2300, [&] { GetParam().close(toolkit); });
        else
            GetParam().close(toolkit);
        m_app.m_pMainWnd = &dlg;
        dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        ScriptedWindow* w = toolkit.Window(IDD_SERVERFINDER_DIALOG);

        EXPECT_EQ(net.queried.size(), timed ? 2u : 0u); // nothing is queried after the close
        EXPECT_TRUE(toolkit.Boxes().empty()) << toolkit.Boxes().front().caption;
        EXPECT_TRUE(w->Ended());
        EXPECT_EQ(w->Result(), IDCANCEL);
        EXPECT_EQ(toolkit.RunsEndedByExhaustion(), 0);
        EXPECT_FALSE(dlg.IsPolling());
        // The run was over, and the window idle again, before the window ended.
        EXPECT_TRUE(w->Item(IDC_PING_SERVER).enabled);
        EXPECT_FALSE(w->Item(IDC_CANCEL_POLLING).enabled);
        EXPECT_EQ(w->Item(IDC_PROGRESS).pos, 0);
        if (timed) {
            EXPECT_EQ(toolkit.TickCount(), kSlotMs + 2300);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringRunTest,
                         ::testing::Values(CloseWay{"CloseBox", [](ScriptedToolkit& t) { t.CloseBox(); }},
                                           CloseWay{"SystemMenuClose",
                                                    [](ScriptedToolkit& t) { t.SysCommand(SC_CLOSE); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunWindowTest, AFailingEntryShowsItsErrorWithTheAddressAndTheRunGoesOn) {
    StartRun(3, 5);
    m_net.reply = [](const CString& address, int n) -> CString {
        if (address == Address(1).c_str()) {
            ws::WSASetLastError(10040);
            throw CBlockingSocketException("ReceiveDatagram");
        }
        return n == 6 ? kReply : CString("NULL"); // entry 2 answers in the second pass
    };
    m_toolkit.AnswerNextBox(IDNO);
    m_toolkit.ClickOnOpen(IDD_SERVER_FOUND, IDC_OK_BUTTON);
    ScriptedWindow* w = Run();

    EXPECT_EQ(m_net.queried, (std::vector<std::string>{Address(0), Address(1), Address(2), Address(0),
                                                       Address(1), Address(2)}));
    const auto& status = w->StatusHistory();
    EXPECT_EQ(std::count(status.begin(), status.end(), "ReceiveDatagram error #10040: " + Address(1)), 2);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Continue?"});
    EXPECT_EQ(w->StatusText(), "KRL server found at: " + Address(2));
    // The failed entry took its slot too: two slots per pass before the find.
    EXPECT_GE(m_toolkit.TickCount(), 5 * kSlotMs);
}

TEST_F(RunWindowTest, AnEntryThatIsNoServerAddressIsNamedInTheStatusLineAndTheRunGoesOn) {
    StartRun(3, 5);
    m_net.reply = [](const CString& address, int n) -> CString {
        if (address == Address(1).c_str())
            throw CServerAddressException(address, "as the rule says");
        return n == 6 ? kReply : CString("NULL");
    };
    m_toolkit.AnswerNextBox(IDNO);
    m_toolkit.ClickOnOpen(IDD_SERVER_FOUND, IDC_OK_BUTTON);
    ScriptedWindow* w = Run();

    EXPECT_EQ(m_net.queried.size(), 6u);
    const auto& status = w->StatusHistory();
    EXPECT_EQ(std::count(status.begin(), status.end(), "Not a server address: " + Address(1)), 2);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Continue?"}) << "no box for the entry";
    EXPECT_EQ(w->StatusText(), "KRL server found at: " + Address(2));
}

TEST_F(RunWindowTest, ADownListTakesItsSlotsAndFindsAServerThatComesBackASecondLater) {
    StartRun(20, 60);
    std::vector<std::uint64_t> queriedAt;
    m_net.reply = [&](const CString& address, int) {
        queriedAt.push_back(m_toolkit.TickCount());
        // Entry 0 refuses at first and answers from the first second on.
        return address == Address(0).c_str() && m_toolkit.TickCount() >= 1000 ? kReply : CString("NULL");
    };
    m_toolkit.AnswerNextBox(IDNO);
    m_toolkit.ClickOnOpen(IDD_SERVER_FOUND, IDC_OK_BUTTON);
    ScriptedWindow* w = Run();

    ASSERT_EQ(m_net.queried.size(), 21u); // one pass, then the find at the start of the second
    for (size_t i = 0; i < queriedAt.size(); ++i)
        EXPECT_EQ(queriedAt[i], i * kSlotMs) << i;
    EXPECT_EQ(w->StatusText(), "KRL server found at: " + Address(0));
    // Every slot dispatched at least every 100 ms.
    EXPECT_GE(m_toolkit.EmptyPumps(), static_cast<int>(20 * kSlotMs / 100));
}

TEST_F(RunWindowTest, CancelDuringAWaitEndsItAtOnce) {
    StartRun(3, 5);
    m_toolkit.At(2300, [&] { m_toolkit.Click(IDC_CANCEL_POLLING); });
    ScriptedWindow* w = Run();

    EXPECT_EQ(m_net.queried, std::vector<std::string>{Address(0)});
    ASSERT_EQ(Captions(), std::vector<std::string>{"CANCELED!"});
    EXPECT_LE(m_toolkit.Boxes()[0].atMs, 2300u + 500u);
    EXPECT_EQ(w->StatusText(), "CANCELED!") << "the status says what happened, not what was last done";
}

// A silent server keeps the query in its receive wait for the whole timeout: that wait dispatches
// too, and the run queries the same entries at the same moments as before.
TEST_F(RunWindowTest, ASilentServersReceiveWaitDispatchesAndKeepsTheRunsSlots) {
    StartRun(3, 2);
    m_net.clock = &m_toolkit;
    std::vector<std::uint64_t> queriedAt;
    m_net.reply = [&](const CString&, int) {
        queriedAt.push_back(m_toolkit.TickCount());
        return CString("NULL");
    };
    const int pumpsBefore = m_toolkit.EmptyPumps();
    Run();

    EXPECT_EQ(m_net.queried, (std::vector<std::string>{Address(0), Address(1), Address(2), Address(0),
                                                       Address(1), Address(2)}));
    EXPECT_EQ(m_net.timeouts, std::vector<int>(6, 6));
    for (size_t i = 0; i < queriedAt.size(); ++i)
        EXPECT_EQ(queriedAt[i], i * kSlotMs) << i;
    EXPECT_EQ(m_net.waitedMs, std::vector<std::uint64_t>(6, kSlotMs)) << "each wait lasted its timeout";
    EXPECT_GE(m_toolkit.EmptyPumps() - pumpsBefore, static_cast<int>(6 * kSlotMs / 100));
    EXPECT_EQ(Captions(), std::vector<std::string>{"No Server Found"});
}

TEST_F(RunWindowTest, CancelAndClosingInASilentServersReceiveWaitActWithinItsNextLook) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close box" : "Cancel");
        ScriptedToolkit toolkit;
        ScriptedNetwork net;
        net.clock = &toolkit;
        CServerFinderDlg dlg(net);
        WriteAddressFile(Lines(3));
        dlg.m_dlgSettings.m_nPollPasses = 5;
        toolkit.Click(IDC_POLL_CONTINUOUSLY);
        toolkit.Click(IDC_PING_SERVER);
        toolkit.At(kSlotMs + 2300, [&] {
            if (close)
                toolkit.CloseBox();
            else
                toolkit.Click(IDC_CANCEL_POLLING);
        });
        m_app.m_pMainWnd = &dlg;
        dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        ScriptedWindow* w = toolkit.Window(IDD_SERVERFINDER_DIALOG);

        EXPECT_EQ(net.queried, (std::vector<std::string>{Address(0), Address(1)}));
        ASSERT_EQ(net.waitedMs.size(), 2u);
        EXPECT_EQ(net.waitedMs[0], kSlotMs);
        EXPECT_LE(net.waitedMs[1], 2300u + 100u) << "the second wait ended at the press";
        if (close) {
            EXPECT_TRUE(toolkit.Boxes().empty());
            EXPECT_TRUE(w->Ended());
            EXPECT_LE(toolkit.TickCount(), kSlotMs + 2300 + 100);
        } else {
            ASSERT_EQ(toolkit.Boxes().size(), 1u);
            EXPECT_EQ(toolkit.Boxes()[0].caption, "CANCELED!");
            EXPECT_LE(toolkit.Boxes()[0].atMs, kSlotMs + 2300 + 100);
        }
    }
}

// A run empties what an earlier check showed before its first query, so that no HOST of another
// server stands beside "Looking for".
TEST_F(RunWindowTest, ARunStartsWithEmptyResultFields) {
    std::vector<std::string> hostAtQuery;
    m_net.reply = [&](const CString&, int) {
        hostAtQuery.push_back(m_toolkit.Window(IDD_SERVERFINDER_DIALOG)->GetItemText(IDC_HOST));
        return CString("NULL");
    };
    m_toolkit.Do([](ScriptedWindow* w) {
        w->SetItemText(IDC_HOST, "Earlier Host");
        w->SetItemText(IDC_PING_TIME, "9");
    });
    StartRun(1, 1);
    ScriptedWindow* w = Run();
    EXPECT_EQ(hostAtQuery, std::vector<std::string>{""});
    EXPECT_EQ(w->GetItemText(IDC_PING_TIME), "");
    EXPECT_EQ(w->StatusText(), "No Server Found");
}

TEST_F(RunWindowTest, TheSingleCheckStillAnswersARefusedPortAtOnce) {
    WriteAddressFile(Lines(1));
    m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0);
    ScriptedWindow* w = Run();
    EXPECT_EQ(m_net.queried.size(), 1u);
    EXPECT_EQ(w->StatusText(), "KRL Server not detected");
    EXPECT_EQ(m_toolkit.TickCount(), 0u);
}

} // namespace
