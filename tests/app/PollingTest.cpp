// Polling runs as a table: passes x entries x answers x answers to the prompt, each row checking the
// queried servers in order, the bar's positions, the boxes and how the window is left.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "app/PollingProgress.h"
#include "app/ServerFinderDlg.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace {

const CString kReply = CString("a\x01"
                               "b\x01"
                               "Found Host\x01"
                               "Monza\x01"
                               "x\x01"
                               "8");

std::string Address(int entry) {
    return "127.0.0." + std::to_string(10 + entry);
}

std::string Line(int n) {
    std::string key = "entry" + std::to_string(n);
    std::string line = key + "=            " + (Address(n) + std::string(17, ' ')).substr(0, 17);
    return line + std::string(36, ' ') +
           (std::to_string(n) + "=Server " + std::to_string(n) + std::string(20, ' ')).substr(0, 20) + "\r\n";
}

struct Box {
    std::string caption;
    UINT type;
    bool operator==(const Box&) const = default;
};
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << b.caption << "/" << b.type;
}

const Box kContinue{"Continue?", MB_YESNO | MB_ICONQUESTION};
const Box kCanceled{"CANCELED!", MB_OK | MB_ICONINFORMATION};
const Box kNoServer{"No Server Found", MB_OK | MB_ICONEXCLAMATION};

struct PollRun {
    const char* name;
    int passes;
    std::vector<int> entries;  // entry numbers in the address file
    std::set<int> answering;   // which queries (1-based, in order) get a reply
    std::vector<int> prompts;  // answers to "Continue?" in order
    int cancelAfterDispatches; // -1: no Cancel; k: Cancel is the (k+1)-th event the loop dispatches
    std::vector<int> queried;  // entry numbers queried, in order
    std::vector<int> progress; // every bar position of the run
    std::vector<Box> boxes;
    std::string status;
    int notices;
    std::string address; // the address field at the end
    bool pingTimeFilled;
};

void PrintTo(const PollRun& r, std::ostream* os) {
    *os << r.name;
}

std::vector<int> Repeat(std::vector<int> one, int times) {
    std::vector<int> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), one.begin(), one.end());
    return all;
}

std::vector<int> Steps(int step, int count, int last = 0) {
    std::vector<int> v;
    for (int i = 1; i <= count; ++i)
        v.push_back(step * i);
    v.push_back(last);
    return v;
}

class PollingTest : public AppFixture, public ::testing::WithParamInterface<PollRun> {
protected:
    void Play(const PollRun& r) {
        std::string file;
        for (int n : r.entries)
            file += Line(n);
        WriteAddressFile(file);
        CServerFinderDlg dlg(m_net);
        dlg.m_dlgSettings.m_nPollPasses = r.passes;
        m_net.reply = [&r](const CString&, int n) { return r.answering.count(n) ? kReply : CString("NULL"); };
        for (int a : r.prompts)
            m_toolkit.AnswerNextBox(a);

        m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
        m_toolkit.Paint();
        m_toolkit.Do([](ScriptedWindow* w) { w->ClearProgressHistory(IDC_PROGRESS); });
        m_toolkit.Click(IDC_PING_SERVER);
        if (r.cancelAfterDispatches >= 0) {
            for (int i = 0; i < r.cancelAfterDispatches; ++i)
                m_toolkit.Do([](ScriptedWindow*) {});
            // The list is disabled while the box is checked; Cancel is the only control in reach.
            m_toolkit.Click(IDC_CANCEL_POLLING);
        }
        // Whenever the notice comes up, its OK button closes it.
        m_toolkit.ClickOnOpen(IDD_SERVER_FOUND, IDC_OK_BUTTON);
        m_app.m_pMainWnd = &dlg;
        dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        m_window = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
        m_address = dlg.m_strAddress.str();
    }

    ScriptedNetwork m_net;
    ScriptedWindow* m_window = nullptr;
    std::string m_address;
};

TEST_P(PollingTest, RunsAsTheTableSays) {
    const PollRun& r = GetParam();
    Play(r);
    std::vector<std::string> expectedQueries;
    for (int n : r.queried)
        expectedQueries.push_back(Address(n));
    EXPECT_EQ(m_net.queried, expectedQueries);
    EXPECT_EQ(m_window->ProgressHistory(IDC_PROGRESS), r.progress);
    std::vector<Box> boxes;
    for (const auto& b : m_toolkit.Boxes())
        boxes.push_back({b.caption, b.type});
    EXPECT_EQ(boxes, r.boxes);
    EXPECT_EQ(m_window->StatusText(), r.status);
    int notices = 0;
    for (int t : m_toolkit.ModalRuns())
        notices += t == IDD_SERVER_FOUND;
    EXPECT_EQ(notices, r.notices);
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 1); // only the main window, by the script's end
    EXPECT_EQ(m_address, r.address);
    EXPECT_EQ(!m_window->GetItemText(IDC_PING_TIME).empty(), r.pingTimeFilled);
    // Every ending leaves the window idle.
    EXPECT_TRUE(m_window->Item(IDC_PING_SERVER).enabled);
    EXPECT_FALSE(m_window->Item(IDC_CANCEL_POLLING).enabled);
    EXPECT_EQ(m_window->Item(IDC_PROGRESS).pos, 0);
}

const std::vector<int> k3 = {0, 1, 2};
// A run that ends without a find says how in the status line too, not what it did last.
const std::string kNoServerStatus = "No Server Found";
const std::string kCanceledStatus = "CANCELED!";
const std::string kFound = "KRL server found at: ";

INSTANTIATE_TEST_SUITE_P(
    Runs, PollingTest,
    ::testing::Values(
        PollRun{"TenPassesThreeEntriesEndAt90",
                10,
                k3,
                {},
                {},
                -1,
                Repeat(k3, 10),
                Steps(3, 30),
                {kNoServer},
                kNoServerStatus,
                0,
                Address(2),
                false},
        PollRun{"SixtyPassesTwoEntriesStayAt0",
                60,
                {0, 1},
                {},
                {},
                -1,
                Repeat({0, 1}, 60),
                std::vector<int>(121, 0),
                {kNoServer},
                kNoServerStatus,
                0,
                Address(1),
                false},
        PollRun{"EmptyList", 5, {}, {}, {}, -1, {}, {0}, {kNoServer}, kNoServerStatus, 0, "", false},
        PollRun{"FindAtZeroYesPollsTheRestOfThePass",
                5,
                k3,
                {1},
                {IDYES},
                -1,
                k3,
                {6, 12, 18, 0},
                {kContinue},
                kFound + Address(0),
                1,
                Address(0),
                true},
        PollRun{"FindAtOneNoEndsAtOnce",
                5,
                k3,
                {2},
                {IDNO},
                -1,
                {0, 1},
                {6, 12, 0},
                {kContinue},
                kFound + Address(1),
                1,
                Address(1),
                true},
        PollRun{"FindAtLastYesEndsAfterTheStep",
                5,
                k3,
                {3},
                {IDYES},
                -1,
                k3,
                {6, 12, 18, 0},
                {kContinue},
                kFound + Address(2),
                1,
                Address(2),
                true},
        PollRun{"FindInSecondPassNo",
                5,
                k3,
                {5},
                {IDNO},
                -1,
                {0, 1, 2, 0, 1},
                {6, 12, 18, 24, 30, 0},
                {kContinue},
                kFound + Address(1),
                1,
                Address(1),
                true},
        PollRun{"YesThenASecondFindReplacesTheFirst",
                5,
                k3,
                {1, 3},
                {IDYES, IDYES},
                -1,
                k3,
                {6, 12, 18, 0},
                {kContinue, kContinue},
                kFound + Address(2),
                2,
                Address(2),
                true},
        PollRun{"PromptThatCouldNotBeShownChangesNothing",
                5,
                {0},
                {1},
                {0},
                -1,
                Repeat({0}, 5),
                Steps(20, 5),
                {kContinue, kNoServer},
                kNoServerStatus,
                1,
                Address(0),
                false},
        // An address file with gaps in its numbers: every listed server is polled, in number order.
        PollRun{"GapsPollEveryAcceptedEntry",
                5,
                {0, 1, 3},
                {},
                {},
                -1,
                Repeat({0, 1, 3}, 5),
                Steps(6, 15, 0),
                {kNoServer},
                kNoServerStatus,
                0,
                Address(3),
                false},
        // Cancel at each of the three dispatch points: nothing is queried, noticed or asked after it.
        PollRun{
            "CancelAtStartOfPass", 5, k3, {1}, {}, 0, {}, {0}, {kCanceled}, kCanceledStatus, 0, "", false},
        PollRun{"CancelAtEntryStep", 5, k3, {1}, {}, 1, {}, {0}, {kCanceled}, kCanceledStatus, 0, "", false},
        PollRun{"CancelAfterAnAnsweredQuery",
                5,
                k3,
                {1},
                {},
                2,
                {0},
                {6, 0},
                {kCanceled},
                kCanceledStatus,
                0,
                Address(0),
                false},
        PollRun{"CancelAtTheSecondEntryStep",
                5,
                k3,
                {},
                {},
                3,
                {0},
                {6, 0},
                {kCanceled},
                kCanceledStatus,
                0,
                Address(0),
                false},
        PollRun{"CancelWinsOverAnEarlierFind",
                5,
                k3,
                {1},
                {IDYES},
                3,
                {0},
                {6, 0},
                {kContinue, kCanceled},
                kCanceledStatus,
                1,
                Address(0),
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PollingProgressFormula, DividesBeforeMultiplying) {
    struct Case {
        int passes, entries, step;
    };
    for (const Case& c : {Case{10, 3, 3}, Case{10, 1, 10}, Case{5, 20, 1}, Case{7, 4, 3}, Case{60, 2, 0}}) {
        EXPECT_EQ(PollingProgress(0, c.passes, c.entries, 0), c.step);
        EXPECT_EQ(PollingProgress(0, c.passes, c.entries, c.entries - 1) * c.passes,
                  c.step * c.entries * c.passes);
    }
    EXPECT_EQ(PollingProgress(84, 7, 4, 1), 90);
}

class PollingEdgeTest : public AppFixture {};

TEST_F(PollingEdgeTest, FewerThanOnePassEndsAtOnceWithTheWarning) {
    WriteAddressFile(Line(0));
    ScriptedNetwork net;
    CServerFinderDlg dlg(net);
    dlg.m_dlgSettings.m_nPollPasses = 0;
    m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
    m_toolkit.Click(IDC_PING_SERVER);
    dlg.DoModal();
    EXPECT_TRUE(net.queried.empty());
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "Number of tries exceeded\nNo Server Found");
}

// A socket failure no longer ends a run (the run tests show it in the status line); a failure of
// another kind still does, and leaves the window idle before its box comes up.
TEST_F(PollingEdgeTest, AnUnexpectedFailureRestoresTheIdleWindowThenReachesTheDispatch) {
    WriteAddressFile(Line(0) + Line(1));
    ScriptedNetwork net;
    net.reply = [](const CString&, int n) -> CString {
        if (n == 2)
            throw std::runtime_error("No network has been set up for the server checks.");
        return CString("NULL");
    };
    CServerFinderDlg dlg(net);
    m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
    m_toolkit.Click(IDC_PING_SERVER);
    dlg.DoModal();
    ScriptedWindow* w = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    EXPECT_TRUE(w->Item(IDC_PING_SERVER).enabled);
    EXPECT_FALSE(w->Item(IDC_CANCEL_POLLING).enabled);
    EXPECT_EQ(w->Item(IDC_PROGRESS).pos, 0);
    EXPECT_EQ(dlg.m_nProgress, 0);
    EXPECT_FALSE(dlg.IsPolling());
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "No network has been set up for the server checks.");
    EXPECT_EQ(net.queried.size(), 2u);
    // The box came after the window was idle again.
    const auto& t = w->Timeline();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "enable 1024:0");
    EXPECT_EQ(t.back(), "box:No network has been set up for the server checks.");
}

TEST_F(PollingEdgeTest, CheckBoxDisablesTheListAndUncheckingDoesNotStopARun) {
    WriteAddressFile(Line(0));
    ScriptedNetwork net;
    CServerFinderDlg dlg(net);
    dlg.m_dlgSettings.m_nPollPasses = 5;
    std::vector<bool> listEnabled;
    m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
    m_toolkit.Do([&](ScriptedWindow* w) { listEnabled.push_back(w->Item(IDC_ADDRESS_LIST).enabled); });
    m_toolkit.Click(IDC_PING_SERVER);
    m_toolkit.Click(IDC_POLL_CONTINUOUSLY); // dispatched inside the run
    dlg.DoModal();
    listEnabled.push_back(m_toolkit.Window(IDD_SERVERFINDER_DIALOG)->Item(IDC_ADDRESS_LIST).enabled);
    EXPECT_EQ(listEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(net.queried.size(), 5u);
}

TEST_F(PollingEdgeTest, EchoesOfAFindGoToTheServerThatAnswered) {
    WriteAddressFile(Line(0) + Line(1) + Line(2));
    ScriptedNetwork net;
    net.reply = [](const CString&, int n) { return n == 2 ? kReply : CString("NULL"); };
    CServerFinderDlg dlg(net);
    m_toolkit.AnswerNextBox(IDYES);
    m_toolkit.ClickOnOpen(IDD_SERVER_FOUND, IDC_OK_BUTTON);
    m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
    m_toolkit.Click(IDC_PING_SERVER);
    dlg.DoModal();
    // Yes at position 1: one echo in the step, one at the ending, both to the server that answered.
    EXPECT_EQ(net.pinged, (std::vector<std::string>{Address(1), Address(1)}));
    EXPECT_EQ(m_toolkit.Window(IDD_SERVER_FOUND)->Result(), IDOK);
    EXPECT_EQ(m_toolkit.Window(IDD_SERVERFINDER_DIALOG)->GetItemText(IDC_HOST), "Found Host");
}

} // namespace
