// The browser without a window, against stand-in servers on loopback: a refresh through the engine
// on its worker thread, answers handed to this (the window's) thread, a refresh restarted, rows
// used and the list edited, and the seam to the main window.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>

#include "browser/ServerBrowser.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressListEdit.h"
#include "tests/browser/FakeBrowserHost.h"
#include "tests/browser/TestAddresses.h"
#include "tests/support/TempFolder.h"
#include "tools/SimRunner.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The window thread's side of the wake: a posted event, here a flag and a condition.
class Wake {
public:
    // The callback is called from the worker thread, so it only sets the flag and touches nothing
    // of the browser. Several posts before a take merge into one wake, which is enough because
    // TakeResults takes what has gathered. It holds a pointer to this Wake, which must outlive the
    // browser.
    std::function<void()> Callback() {
        return [this] {
            std::lock_guard lock(m_mutex);
            m_bPosted = true;
            m_cv.notify_all();
        };
    }
    // Delivers posted wakes to the browser until done holds or bound passes.
    bool PumpUntil(ServerBrowser& browser, const std::function<bool()>& done,
                   std::chrono::milliseconds bound) {
        // Worked out once, so bound limits the whole wait and not the gap between two wakes.
        const auto end = Clock::now() + bound;
        while (!done()) {
            std::unique_lock lock(m_mutex);
            // The flag is tested before sleeping, so a wake posted earlier is not missed and a
            // spurious one is ignored. When time runs out, done gets one last look.
            if (!m_cv.wait_until(lock, end, [this] { return m_bPosted; }))
                return done();
            // Cleared before the results are taken: a post that arrives during TakeResults sets it
            // again and brings another round. Clearing it afterwards could lose that wake.
            m_bPosted = false;
            // The worker's callback needs this mutex, so holding it during TakeResults would stall
            // the worker.
            lock.unlock();
            browser.TakeResults();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bPosted = false;
};

// A call that must not wait for a server, made while the servers' own wait is a minute: on a
// thread of its own, so that a call that does wait fails the test here instead of hanging it.
constexpr auto kServersWait = 60s;
// The limit is 60 s / 6 = 10 s: generous for a slow machine, yet far below the servers' wait. The
// future's destructor waits for the call to end, so what the call captured by reference stays
// alive for it.
bool ReturnsWithoutWaiting(const std::function<void()>& call) {
    std::future<void> done = std::async(std::launch::async, call);
    return done.wait_for(kServersWait / 6) == std::future_status::ready;
}

// Read in binary, so that changed line endings count as a difference too. A file that cannot be
// opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The host name contains the address, so a row that got another server's reply would show it.
SimOptions Sim(const std::string& address, bool silent = false) {
    SimOptions o;
    o.address = address;
    o.host = "Host at " + address;
    o.silent = silent;
    return o;
}

// The stand-in servers use the socket layer, which wants its start-up call.
class SocketLayer : public ::testing::Environment {
public:
    void SetUp() override {
        ws::WSADATA data;
        ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);
    }
};
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest owns the object and deletes it.
const auto* const kSocketLayer = ::testing::AddGlobalTestEnvironment(new SocketLayer);

class ServerBrowserTest : public ::testing::Test {
protected:
    // Sets up the three rows the tests count on: row 0 answers, row 1 has a server that takes
    // queries and stays silent, row 2 has no server started for it and is refused. The servers are
    // up before anything can query them.
    void SetUp() override {
        path = (dir / "address.ini").string();
        up = std::make_unique<CSimRunner>(Sim(Address(1)));
        silent = std::make_unique<CSimRunner>(Sim(Address(2), true));
        ASSERT_TRUE(up->IsOpen()) << up->Error();
        ASSERT_TRUE(silent->IsOpen()) << silent->Error();
        ASSERT_TRUE(AddServer(path, Address(1), "Up").ok);
        ASSERT_TRUE(AddServer(path, Address(2), "Silent").ok);
        ASSERT_TRUE(AddServer(path, Address(3), "Refused").ok);
        browser = std::make_unique<ServerBrowser>(host, path, wake.Callback());
        ASSERT_TRUE(browser->Reload());
    }
    // Ends the worker first, while the servers, the host and the wake it uses still exist.
    void TearDown() override { browser.reset(); }
    // Uses at(), so a row that is missing throws instead of reading past the end.
    RowStatus StatusOf(size_t row) const { return browser->Table().Rows().at(row).status; }

    static std::string Address(int host) { return TestAddress(31, host); }

    std::unique_ptr<CSimRunner> up, silent;
    FakeBrowserHost host;
    Wake wake;
    // Must come before dir, which is a reference to this folder's path. The browser is declared
    // last of all, so it is destroyed before anything it refers to.
    TempFolder folder{"pitlark-browser-refresh"};
    const std::filesystem::path& dir = folder.Path();
    std::string path;
    std::unique_ptr<ServerBrowser> browser;
};
} // namespace

TEST_F(ServerBrowserTest, EveryRowIsQueriedAtOnceAndSilentOnlyAfterTheTimeout) {
    ASSERT_EQ(browser->Table().Size(), 3u);
    // Long enough for the other two rows to finish well before it, so there is a stretch in which
    // only the silent row is open.
    host.timeout = 2000ms;
    const auto start = Clock::now();
    browser->Refresh();
    EXPECT_EQ(browser->StatusLine(), "0 answered, 0 silent, 0 refused, 3 left");
    // What the worker has posted so far is taken: the silent server's timeout is still running.
    browser->TakeResults();
    EXPECT_TRUE(browser->Table().Refreshing()) << "the window thread does not wait for the network";
    EXPECT_EQ(StatusOf(1), RowStatus::Querying);

    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return StatusOf(0) == RowStatus::Up && StatusOf(2) == RowStatus::Refused; }, 10s));
    EXPECT_TRUE(browser->Table().Refreshing()) << "answers come as they arrive, not at the end";
    EXPECT_EQ(StatusOf(1), RowStatus::Querying);
    EXPECT_EQ(CellText(browser->Table().Rows()[1], BrowserColumn::Status), "...");
    EXPECT_EQ(browser->StatusLine(), "1 answered, 0 silent, 1 refused, 1 left");

    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return !browser->Table().Refreshing(); }, 10s));
    // The silent verdict must not come early: with row 1 waiting for its timeout, the whole
    // refresh takes at least that long.
    EXPECT_GE(Clock::now() - start, host.timeout);
    EXPECT_EQ(StatusOf(1), RowStatus::Silent);
    EXPECT_EQ(browser->StatusLine(), "1 answered, 1 silent, 1 refused, 0 left");
    // Progress counts rows that are settled, whatever the outcome: one answered, one silent, one
    // refused.
    EXPECT_EQ(browser->ProgressDone(), 3);
    EXPECT_EQ(browser->ProgressTotal(), 3);

    const BrowserRow& row = browser->Table().Rows()[0];
    const ReplyTexts shown = DecodeReply(BuildSimReply(Sim(Address(1))).c_str()).texts;
    for (size_t f = 0; f < shown.size(); ++f)
        EXPECT_EQ(row.replyTexts[f], shown[f].str()) << "field " << f;
    // Pins one field to a known text, as the loop above would also pass if both sides were empty.
    EXPECT_EQ(row.replyTexts[0], "Host at " + Address(1));
    EXPECT_TRUE(row.queryMs.has_value());
    EXPECT_TRUE(row.pingMs.has_value() || !row.pingError.empty()) << "an echo, or the reason there is none";
}

TEST_F(ServerBrowserTest, ARefreshStillRunningIsEndedFirst) {
    host.timeout = kServersWait;
    browser->Refresh();
    // Row 0 has answered and row 1 has a minute to go, so the next Refresh meets a refresh that is
    // certainly still running.
    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return StatusOf(0) == RowStatus::Up; }, 2s));
    const size_t queriesBefore = silent->Queries().size();
    EXPECT_TRUE(ReturnsWithoutWaiting([&] { browser->Refresh(); }))
        << "the running refresh ends within a turn of the engine's loop";
    // The answered row starts over as well. Its new answer cannot show yet, because results reach
    // the table only when this thread pumps.
    EXPECT_EQ(StatusOf(0), RowStatus::Querying);
    EXPECT_EQ(StatusOf(1), RowStatus::Querying);
    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return StatusOf(0) == RowStatus::Up; }, 2s));
    EXPECT_TRUE(silent->WaitForQueries(queriesBefore + 1, 2s)) << "the new refresh asks again";

    EXPECT_TRUE(ReturnsWithoutWaiting([&] { browser->StopRefresh(); }));
    EXPECT_FALSE(browser->Table().Refreshing());
    EXPECT_EQ(StatusOf(1), RowStatus::NotQueried) << "an unanswered row shows again what it showed before";
    EXPECT_EQ(StatusOf(0), RowStatus::Up);
}

TEST_F(ServerBrowserTest, ClosingDuringARefreshDoesNotWait) {
    host.timeout = kServersWait;
    browser->Refresh();
    // Destroying the browser has to stop its worker, and here the worker still has a silent server
    // to wait for. TearDown then resets an empty pointer, which does nothing.
    EXPECT_TRUE(ReturnsWithoutWaiting([&] { browser.reset(); }));
}

TEST_F(ServerBrowserTest, UsingARowGivesItsAddressToTheMainWindowUnlessItPolls) {
    // Rows count from 0, so row 1 is the second address.
    EXPECT_TRUE(browser->UseRow(1));
    EXPECT_EQ(host.used, (std::vector<std::string>{Address(2)}));
    // The browser asks the host at each call, so the change takes effect without telling it.
    host.polling = true;
    EXPECT_FALSE(browser->CommandsEnabled());
    EXPECT_FALSE(browser->UseRow(0));
    EXPECT_EQ(browser->StatusLine(),
              "the main window is polling its list: rows can be checked again when it ends");
    const ListEditResult add = browser->Add(Address(4), "Later");
    EXPECT_FALSE(add.ok);
    EXPECT_EQ(add.message, "the list cannot be edited during a polling run");
    EXPECT_FALSE(browser->Remove({0}).ok);
    EXPECT_EQ(browser->Table().Size(), 3u);
    // Still the one use from before polling began: the refused calls reached neither the host nor
    // the table.
    EXPECT_EQ(host.used.size(), 1u);
    EXPECT_EQ(host.listChanged, 0);
}

TEST_F(ServerBrowserTest, EditsRewriteTheFileTellTheMainWindowAndKeepResults) {
    // Kept short because the silent row makes each full refresh last this long, and the test runs
    // two of them.
    host.timeout = 300ms;
    browser->Refresh();
    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return !browser->Table().Refreshing(); }, 3s));

    // The short form is refused before the file is written, so the main window is not told of a
    // change.
    const ListEditResult add = browser->Add("127.1", "Short form");
    ASSERT_FALSE(add.ok) << "the query would call it a bad address";
    EXPECT_EQ(browser->StatusLine(), add.message);
    EXPECT_EQ(host.listChanged, 0);

    ASSERT_TRUE(browser->Add(Address(5), "Added").ok);
    EXPECT_EQ(host.listChanged, 1);
    ASSERT_EQ(browser->Table().Size(), 4u);
    EXPECT_EQ(browser->Table().Rows()[3].address, Address(5));
    EXPECT_TRUE(browser->Table().Refreshing()) << "the list is refreshed with its new server";
    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return !browser->Table().Refreshing(); }, 3s));

    // The indexes are those of the table before the call: 1 is the silent server and 3 the one
    // just added. Old row 2 moves up to 1. Both go in one edit, so the main window is told once
    // and the count rises from 1 to 2.
    ASSERT_TRUE(browser->Remove({1, 3}).ok);
    EXPECT_EQ(host.listChanged, 2);
    ASSERT_EQ(browser->Table().Size(), 2u);
    EXPECT_EQ(browser->Table().Rows()[0].status, RowStatus::Up) << "rows that stay keep their last answer";
    EXPECT_EQ(browser->Table().Rows()[1].address, Address(3));
    EXPECT_EQ(browser->Table().Rows()[1].status, RowStatus::Refused);
}

// Removing an entry while a refresh still waits for a silent server: the rows that answered keep
// their answers, the silent one is still asked, and the removed one is gone.
TEST_F(ServerBrowserTest, RemoveDuringARefreshLeavesTheOtherRowsResults) {
    host.timeout = 1000ms;
    browser->Refresh();
    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return StatusOf(0) == RowStatus::Up && StatusOf(2) == RowStatus::Refused; }, 2s));
    // A copy, not a reference, since Remove changes the table this row lives in.
    const BrowserRow upBefore = browser->Table().Rows()[0];
    const size_t upQueries = up->Queries().size();

    // Row 2 is already settled as refused, so removing it takes nothing away from the query still
    // open for row 1.
    ASSERT_TRUE(browser->Remove({2}).ok);
    ASSERT_EQ(browser->Table().Size(), 2u);
    EXPECT_EQ(StatusOf(0), RowStatus::Up) << "an answered row does not go back to \"...\"";
    EXPECT_EQ(browser->Table().Rows()[0].replyTexts, upBefore.replyTexts);
    EXPECT_EQ(browser->Table().Rows()[0].queryMs, upBefore.queryMs);
    EXPECT_EQ(StatusOf(1), RowStatus::Querying) << "the silent row is still being asked";

    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return !browser->Table().Refreshing(); }, 3s));
    EXPECT_EQ(StatusOf(0), RowStatus::Up);
    EXPECT_EQ(StatusOf(1), RowStatus::Silent);
    // Shows that the refresh carried on; one started afresh would have queried this server a
    // second time.
    EXPECT_EQ(up->Queries().size(), upQueries) << "the answered server is not asked again";
}

TEST_F(ServerBrowserTest, AnUnreadableFileLeavesNoRowsAndSaysWhy) {
    fs::remove(path);
    // A folder in the file's place exists but cannot be read as a list. Just deleting the file
    // would not do, since a missing list is no error.
    fs::create_directories(path);
    EXPECT_FALSE(browser->Reload());
    EXPECT_EQ(browser->Table().Size(), 0u);
    EXPECT_NE(browser->StatusLine().find(path), std::string::npos) << browser->StatusLine();
}

TEST_F(ServerBrowserTest, AServerThatComesUpAfterBeingDownReachesTheAlertWhenItIsAsked) {
    const std::vector<std::string>& came = host.cameUp;
    host.timeout = 2000ms; // a loaded machine still answers within it
    // Runs one refresh to its end, so each call below compares two settled states. A failed ASSERT
    // in here leaves only the lambda.
    const auto refresh = [&] {
        browser->Refresh();
        ASSERT_TRUE(wake.PumpUntil(
            *browser, [&] { return !browser->Table().Refreshing(); }, 3s));
    };
    refresh();
    EXPECT_EQ(StatusOf(1), RowStatus::Silent);
    // The silent server has to give up the address before another one can open on it.
    silent.reset();
    CSimRunner awake(Sim(Address(2)));
    ASSERT_TRUE(awake.IsOpen()) << awake.Error();
    refresh();
    EXPECT_EQ(StatusOf(1), RowStatus::Up);
    EXPECT_TRUE(came.empty()) << "without the box ticked nothing is alerted";

    browser->SetAlertWhenUp(true);
    up.reset();
    refresh(); // the first server goes down
    EXPECT_EQ(StatusOf(0), RowStatus::Refused);
    // Optional, so that the server can be stopped and started again at the same address within the
    // test.
    std::optional<CSimRunner> back;
    back.emplace(Sim(Address(1)));
    ASSERT_TRUE(back->IsOpen()) << back->Error();
    refresh();
    // Only the row that went from refused to up is reported. The second server was up before this
    // refresh as well, so it is not named.
    EXPECT_EQ(came, (std::vector<std::string>{Address(1)}));

    // The user is looking at the browser: the row itself tells them.
    browser->SetWatched([] { return true; });
    back.reset();
    refresh();
    EXPECT_EQ(StatusOf(0), RowStatus::Refused);
    back.emplace(Sim(Address(1)));
    ASSERT_TRUE(back->IsOpen()) << back->Error();
    refresh();
    EXPECT_EQ(StatusOf(0), RowStatus::Up);
    // The first server went down and came up again, as before, yet the count stays at the one
    // alert from the earlier round.
    EXPECT_EQ(came.size(), 1u) << "no alert while the browser is the active window";
}

TEST_F(ServerBrowserTest, ARowThatChangedOnDiskIsNotRemovedAndTheRowsAreTheFilesAfterARead) {
    // Entry 1 replaced by another program after the browser read the list.
    ASSERT_TRUE(RemoveListEntry(path, 1).done);
    // The new server takes the freed number 1, so number and position match the row on display and
    // only the address tells them apart.
    ASSERT_TRUE(AddListEntry(path, Address(99), "Replaced").done);
    // Taken after the outside edits, so the comparison below shows that the refused Remove wrote
    // nothing.
    const std::string file = FileBytes(path);
    ASSERT_EQ(browser->Table().Rows()[1].address, Address(2)) << "the row still shows what was read";
    const ListEditResult stale = browser->Remove({1});
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.message, "entry 1 changed since it was read (now " + Address(99) + "); nothing removed");
    EXPECT_EQ(browser->Table().Rows()[1].address, Address(99)) << "the list is read again at once";
    EXPECT_EQ(FileBytes(path), file);

    // The file's changes reach the rows at the next look, and only then.
    EXPECT_FALSE(browser->FollowFile());
    ASSERT_TRUE(AddListEntry(path, Address(7), "Seventh").done);
    EXPECT_TRUE(browser->FollowFile());
    EXPECT_EQ(browser->Table().Size(), 4u);
    // The look before this one already took in the change, so there is nothing new to report.
    EXPECT_FALSE(browser->FollowFile());
    ASSERT_TRUE(RemoveListEntry(path, 0).done);
    host.timeout = 100ms;
    browser->Refresh();
    ASSERT_EQ(browser->Table().Size(), 3u) << "a refresh reads the file first";
    // Entry numbers are not closed up after a removal: with entry 0 gone, the first row is entry
    // 1. A row's index cannot stand in for its entry number.
    EXPECT_EQ(browser->Table().Rows()[0].entry, 1);
    ASSERT_TRUE(wake.PumpUntil(
        *browser, [&] { return !browser->Table().Refreshing(); }, 3s));
}

TEST_F(ServerBrowserTest, WithNoListTheStatusLineSaysWhereItLookedAndAddStartsOneThere) {
    const std::string fresh = (dir / "new" / "address.ini").string();
    // Only the folder is made; the file itself stays missing until Add creates it.
    fs::create_directories(dir / "new");
    // Shares the fixture's wake. That works because the fixture's own browser is not refreshed in
    // this test, so the wakes come from this one.
    ServerBrowser empty(host, fresh, wake.Callback());
    ASSERT_TRUE(empty.Reload()) << "a list that does not exist yet is no error";
    empty.Refresh();
    EXPECT_EQ(empty.StatusLine(), NoListText(fresh));
    EXPECT_NE(empty.StatusLine().find(AddressFilePlaces()), std::string::npos) << empty.StatusLine();
    EXPECT_NE(empty.StatusLine().find("Add... starts one at " + fresh), std::string::npos)
        << empty.StatusLine();
    host.timeout = 300ms;
    // Add both creates the file and starts a refresh, so the status line changes from the no-list
    // text to the counts without another call.
    ASSERT_TRUE(empty.Add(Address(1), "First").ok);
    EXPECT_TRUE(fs::exists(fresh));
    ASSERT_TRUE(wake.PumpUntil(
        empty, [&] { return !empty.Table().Refreshing(); }, 3s));
    EXPECT_EQ(empty.StatusLine(), "1 answered, 0 silent, 0 refused, 0 left");
}
