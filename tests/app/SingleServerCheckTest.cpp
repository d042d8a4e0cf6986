// Ping Server and double-click: positions of the bar, status texts, the decode and the echo steps.
#include <gtest/gtest.h>

#include "app/ServerFinderDlg.h"
#include "platform/socket/Winsock.h"
#include "query/BlockingSocketException.h"
#include "resources/ResourceIds.h"
#include "serverlist/ListServers.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace {

const CString kReply = CString("a\x01"
                               "b\x01"
                               "Club Host\x01"
                               "Monza\x01"
                               "x\x01"
                               "3/8\x01"
                               "x\x01"
                               "4\x01"
                               "x\x01"
                               "y\x01"
                               "x\x01"
                               "X125");

class CheckTest : public AppFixture {
protected:
    CheckTest() {
        WriteAddressFile("entry0=            127.0.0.5" + std::string(44, ' ') + "0=Club race server  \r\n");
    }
    ScriptedWindow* Run() {
        m_app.m_pMainWnd = &m_dlg;
        m_dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    void Answer(CString reply) {
        m_net.reply = [reply](const CString&, int) { return reply; };
    }
    // The fields as the window shows them.
    std::vector<std::string> Fields(ScriptedWindow* w) {
        std::vector<std::string> f;
        for (int id :
             {IDC_HOST, IDC_TRACK, IDC_PLAYERS, IDC_RACE_TYPE, IDC_SESSION, IDC_TIME_LEFT, IDC_PING_TIME})
            f.push_back(w->GetItemText(id));
        return f;
    }
    const std::vector<std::string> kFilled = {"Club Host", "Monza",  "3/8", "Pro - Long",
                                              "Practice",  "2 Mins", "7"};

    ScriptedNetwork m_net;
    CServerFinderDlg m_dlg{m_net};
};

TEST_F(CheckTest, PingServerWithAnEmptyAddressOnlyShowsTheBox) {
    m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "No IP Address Entered");
    EXPECT_EQ(m_toolkit.Boxes()[0].caption, AfxGetAppName());
    EXPECT_EQ(m_toolkit.Boxes()[0].type, MB_OK);
    EXPECT_EQ(w->ProgressHistory(IDC_PROGRESS), (std::vector<int>{25, 0}));
    EXPECT_TRUE(m_net.queried.empty());
    EXPECT_EQ(w->StatusText(), "No IP Address Entered");
}

TEST_F(CheckTest, AddressOfBlanksIsQueried) {
    m_toolkit.Type(IDC_ADDRESS_EDIT, "  ");
    m_toolkit.Click(IDC_PING_SERVER);
    Run();
    EXPECT_EQ(m_net.queried, (std::vector<std::string>{"  "}));
}

struct PathCase {
    const char* name;
    bool doubleClick;
    bool answered;
    std::deque<bool> echoes;
    std::vector<int> positions;
    const char* status;
    bool pingTimeFilled;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckPathTest : public CheckTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(CheckPathTest, ProgressStatusAndFieldsFollowThePath) {
    const PathCase& c = GetParam();
    if (c.answered)
        Answer(kReply);
    m_net.echoAnswers = c.echoes;
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Do([this](ScriptedWindow* w) {
        // results of an earlier check, to be cleared
        w->SetItemText(IDC_HOST, "old");
        m_dlg.UpdateData(TRUE);
    });
    if (c.doubleClick)
        m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0);
    else
        m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    EXPECT_EQ(w->ProgressHistory(IDC_PROGRESS), c.positions);
    EXPECT_EQ(w->StatusText(), c.status);
    EXPECT_EQ(m_net.queried, (std::vector<std::string>{"127.0.0.5"}));
    EXPECT_EQ(m_net.timeouts, (std::vector<int>{6}));
    std::vector<std::string> expected = c.answered ? kFilled : std::vector<std::string>(7, "");
    if (!c.pingTimeFilled)
        expected[6] = "";
    EXPECT_EQ(Fields(w), expected);
    EXPECT_EQ(m_net.pinged.size(), c.echoes.empty() ? (c.answered ? 1u : 0u) : 2u);
    EXPECT_TRUE(m_toolkit.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CheckPathTest,
    ::testing::Values(
        PathCase{
            "PingEchoFirstTime", false, true, {}, {25, 50, 75, 0}, "KRL server found at: 127.0.0.5", true},
        PathCase{"PingEchoSecondTime",
                 false,
                 true,
                 {false, true},
                 {25, 50, 75, 90, 0},
                 "KRL server found at: 127.0.0.5",
                 true},
        PathCase{"PingNoAnswer", false, false, {}, {25, 50, 0}, "KRL Server not detected.", false},
        PathCase{"DoubleClickEchoFirstTime",
                 true,
                 true,
                 {},
                 {25, 50, 75, 0},
                 "KRL server found at: 127.0.0.5",
                 true},
        PathCase{"DoubleClickEchoFailsTwice",
                 true,
                 true,
                 {false, false},
                 {25, 50, 75, 95, 0},
                 "KRL server found at: 127.0.0.5",
                 false},
        PathCase{"DoubleClickNoAnswer", true, false, {}, {25, 0}, "KRL Server not detected", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckTest, DoubleClickShowsTheStatusBeforeTheFieldsFillAndPingAfter) {
    Answer(kReply);
    m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0);
    m_toolkit.Do([](ScriptedWindow* w) { w->ClearProgressHistory(IDC_PROGRESS); });
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    auto index = [&](const std::string& entry, size_t from) {
        const auto& t = w->Timeline();
        for (size_t i = from; i < t.size(); ++i)
            if (t[i] == entry)
                return i;
        return t.size();
    };
    const std::string found = "status:KRL server found at: 127.0.0.5";
    const std::string host = "text 1012:Club Host";
    size_t firstFound = index(found, 0);
    EXPECT_LT(firstFound, index(host, 0)); // double-click: status first
    size_t typed = index("typed 1000:127.0.0.5", 0);
    size_t secondHost = index(host, typed);
    EXPECT_LT(secondHost, index(found, typed)); // Ping Server: fields first
    EXPECT_LT(index(found, typed), w->Timeline().size());
}

TEST_F(CheckTest, AReplyDecodedToNothingStillCountsAsFound) {
    Answer(CString("")); // a reply whose first byte is zero
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    EXPECT_EQ(w->StatusText(), "KRL server found at: 127.0.0.5");
    EXPECT_EQ(Fields(w), (std::vector<std::string>{"", "", "", "", "", "", "7"}));
    EXPECT_EQ(m_net.pinged.size(), 1u);
}

TEST_F(CheckTest, ASocketFailureIsShownAndLeavesTheWindowUsable) {
    m_net.reply = [](const CString&, int) -> CString {
        ws::WSASetLastError(10049);
        throw CBlockingSocketException("SendDatagram");
    };
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Do([](ScriptedWindow* w) { w->SetItemText(IDC_TRACK, "old"); });
    m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "SendDatagram error #10049\nCannot assign requested address");
    EXPECT_EQ(w->ProgressHistory(IDC_PROGRESS), (std::vector<int>{25, 0}));
    EXPECT_EQ(m_dlg.m_nProgress, 0);
    EXPECT_EQ(w->StatusText(), "SendDatagram error #10049: 127.0.0.5") << "not the stale \"Looking for\"";
    EXPECT_EQ(w->GetItemText(IDC_TRACK), "");
    EXPECT_TRUE(w->Item(IDC_PING_SERVER).enabled);
}

// A silent server keeps a check in its reply wait for the whole timeout. The wait dispatches:
// Cancel, enabled meanwhile, and closing the window end it at their next look at the socket.
struct WaitCase {
    const char* name;
    bool doubleClick;
    bool close;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckWaitTest : public CheckTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CheckWaitTest, CancelAndClosingEndTheReplyWaitAtOnce) {
    const WaitCase& c = GetParam();
    constexpr std::uint64_t kPressMs = 2300;
    m_net.clock = &m_toolkit;
    std::vector<std::string> fieldsAtQuery;
    bool cancelEnabledAtQuery = false;
    m_net.reply = [&](const CString&, int) {
        ScriptedWindow* w = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
        fieldsAtQuery = Fields(w);
        cancelEnabledAtQuery = w->Item(IDC_CANCEL_POLLING).enabled;
        return CString("NULL");
    };
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Do([](ScriptedWindow* w) {
        for (int id : {IDC_HOST, IDC_TRACK, IDC_PING_TIME})
            w->SetItemText(id, "old");
        w->SetStatusText("KRL server found at: 127.0.0.9");
    });
    if (c.doubleClick)
        m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0);
    else
        m_toolkit.Click(IDC_PING_SERVER);
    // Dispatched inside the wait: a second check must not start there.
    m_toolkit.At(1000, [&] { m_toolkit.Click(IDC_PING_SERVER); });
    m_toolkit.At(1500, [&] { m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0); });
    m_toolkit.At(kPressMs, [&] {
        if (c.close)
            m_toolkit.CloseBox();
        else
            m_toolkit.Click(IDC_CANCEL_POLLING);
    });
    ScriptedWindow* w = Run();

    EXPECT_EQ(m_net.queried, std::vector<std::string>{"127.0.0.5"});
    EXPECT_EQ(fieldsAtQuery, std::vector<std::string>(7, "")) << "the earlier results beside the query";
    EXPECT_TRUE(cancelEnabledAtQuery);
    ASSERT_EQ(m_net.waitedMs.size(), 1u);
    EXPECT_GE(m_net.waitedMs[0], kPressMs - 100);
    EXPECT_LE(m_net.waitedMs[0], kPressMs + 100) << "the wait ended at the press";
    EXPECT_TRUE(m_net.pinged.empty());
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    EXPECT_FALSE(w->Item(IDC_CANCEL_POLLING).enabled);
    EXPECT_TRUE(w->Item(IDC_PING_SERVER).enabled);
    EXPECT_EQ(w->ProgressHistory(IDC_PROGRESS).back(), 0);
    if (c.close) {
        EXPECT_TRUE(w->Ended());
        EXPECT_LE(m_toolkit.TickCount(), kPressMs + 100);
    } else {
        EXPECT_EQ(w->StatusText(), "CANCELED!");
        EXPECT_EQ(w->ProgressHistory(IDC_PROGRESS), (std::vector<int>{25, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, CheckWaitTest,
                         ::testing::Values(WaitCase{"PingServerCancel", false, false},
                                           WaitCase{"PingServerClose", false, true},
                                           WaitCase{"DoubleClickCancel", true, false},
                                           WaitCase{"DoubleClickClose", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A slow server answers a second into the wait; meanwhile the window repaints (which copies the
// list's selection into the field) and the user types another address. The check still decodes,
// echoes and tells of the server it asked.
TEST_F(CheckTest, WhatHappensDuringTheWaitDoesNotChangeTheServerTheCheckTellsOf) {
    m_net.clock = &m_toolkit;
    m_net.answerAfterMs = 1000;
    Answer(kReply);
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Click(IDC_PING_SERVER);
    m_toolkit.At(300, [&] { m_toolkit.Paint(); });
    m_toolkit.At(600, [&] { m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.77"); });
    ScriptedWindow* w = Run();
    EXPECT_EQ(m_net.queried, std::vector<std::string>{"127.0.0.5"});
    ASSERT_EQ(m_net.waitedMs.size(), 1u);
    EXPECT_EQ(m_net.waitedMs[0], 1000u);
    EXPECT_EQ(m_net.pinged, std::vector<std::string>{"127.0.0.5"});
    EXPECT_EQ(w->StatusText(), "KRL server found at: 127.0.0.5");
    EXPECT_EQ(Fields(w), kFilled);
    EXPECT_EQ(w->GetItemText(IDC_ADDRESS_EDIT), "127.0.0.5");
}

// After a canceled check the next one runs whole: the flag Cancel set does not end it early.
TEST_F(CheckTest, ACheckAfterACanceledOneWaitsItsWholeTimeout) {
    m_net.clock = &m_toolkit;
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Click(IDC_PING_SERVER);
    m_toolkit.At(1000, [&] { m_toolkit.Click(IDC_CANCEL_POLLING); });
    m_toolkit.At(2000, [&] { m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0); });
    ScriptedWindow* w = Run();
    ASSERT_EQ(m_net.waitedMs.size(), 2u);
    EXPECT_EQ(m_net.waitedMs[1], 6000u);
    EXPECT_EQ(w->StatusText(), "KRL Server not detected");
}

// An entry that gives nothing to query is refused with the words the list itself has for it, the
// same that the command shows; nothing is sent.
TEST_F(CheckTest, AnEntryWithoutEqualsIsRefusedWithTheListsReason) {
    const std::string file =
        "entry0=            127.0.0.5" + std::string(44, ' ') + "Club race server    \r\n";
    WriteAddressFile(file);
    m_toolkit.Do([](ScriptedWindow* w) { w->SetItemText(IDC_HOST, "old"); });
    m_toolkit.DoubleClick(IDC_ADDRESS_LIST, 0);
    ScriptedWindow* w = Run();

    const std::vector<Server> listed = ServersFromFile(file);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_FALSE(listed[0].usable);
    EXPECT_TRUE(m_net.queried.empty());
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "Not a server address: \"\"\n" + listed[0].badReason);
    EXPECT_EQ(listed[0].badReason, "the entry gives no address: its description holds no \"=\"");
    EXPECT_EQ(w->StatusText(), listed[0].badReason);
    EXPECT_EQ(w->ProgressHistory(IDC_PROGRESS), (std::vector<int>{25, 0}));
    EXPECT_EQ(w->GetItemText(IDC_HOST), "");
    EXPECT_FALSE(w->Item(IDC_CANCEL_POLLING).enabled);
}

} // namespace
