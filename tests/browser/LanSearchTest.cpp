// "Find on LAN" without a window, on a LAN of the test's own (a bridge with 10.77.0.0/24 in a
// namespace, no route out, stand-in servers in linked namespaces): found servers the list does not
// hold become LAN rows, which no refresh queries, nothing writes, and an add turns into an entry.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "browser/LanRows.h"
#include "browser/ServerBrowser.h"
#include "tests/browser/FakeBrowserHost.h"
#include "tests/echo/Isolation.h"
#include "tests/support/LanLinks.h"
#include "tests/support/TempFolder.h"

namespace {
using namespace std::chrono_literals;

// Binary mode keeps line ends as they are on disk, so two calls compare the file byte for byte. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The window thread's turns: results taken until done holds or bound passes.
bool PumpUntil(ServerBrowser& browser, const std::function<bool()>& done, std::chrono::milliseconds bound) {
    // The steady clock does not jump when the system time is set, so bound stays a true length of
    // time.
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < end) {
        browser.TakeResults();
        // Nothing signals this loop that results are waiting, so it looks every 5 ms. Without the
        // sleep it would spin and take processor time from the threads it waits for.
        std::this_thread::sleep_for(5ms);
    }
    // A result that arrives during the last sleep is taken here and done is asked once more, so a
    // search that ends right at the bound still counts.
    browser.TakeResults();
    return done();
}

std::string Rows(const ServerBrowser& browser) {
    std::string text;
    for (const BrowserRow& row : browser.Table().Rows())
        text += CellText(row, BrowserColumn::Entry) + " " + row.address + " " + StatusWord(row.status) + " " +
                CellText(row, BrowserColumn::Host) + "\n";
    return text;
}

TEST(LanRows, AFoundServerIsARowWithEntryLanAndItsFields) {
    DiscoveredServer found;
    // The address is in network order read as a little-endian number, so the lowest byte comes
    // first: 0x0a is 10, 0x4d is 77, 0x00 is 0 and 0x0f is 15. The port is passed as a plain
    // number.
    found.sender = Ipv4Endpoint(0x0f004d0a, 6972); // 10.77.0.15
    found.result.status = SweepStatus::Up;
    found.result.texts[0] = "Party";
    found.result.queryMs = 1.5;
    const BrowserRow row = LanRow(found);
    EXPECT_EQ(CellText(row, BrowserColumn::Entry), "LAN");
    // The port is part of the text here because 6972 is not the usual one; the rows of the test
    // below sit on the usual port and show the address alone.
    EXPECT_EQ(row.address, "10.77.0.15:6972");
    EXPECT_EQ(CellText(row, BrowserColumn::Host), "Party");
    EXPECT_EQ(CellText(row, BrowserColumn::Status), "up");

    BrowserRow listed;
    listed.entry = 3;
    listed.hasEndpoint = true;
    listed.endpoint = Ipv4Endpoint(0x0f004d0a); // the same IP on the usual port
    EXPECT_TRUE(ListHolds({listed}, found.sender));
    EXPECT_FALSE(ListHolds({row}, found.sender)) << "a LAN row is no entry of the list";
    EXPECT_FALSE(ListHolds({listed}, Ipv4Endpoint(0x10004d0a)));

    DiscoveryOutcome outcome;
    // The first number is the servers found, the second those of them that are not in the list.
    // The word follows the first: "2 servers" here, "1 server" below.
    EXPECT_EQ(LanNote(outcome, 2, 1), "found 2 servers on the LAN, 1 not in the list");
    outcome.warnings = {"cannot send the query to 10.9.255.255:6971: Network is unreachable"};
    EXPECT_EQ(LanNote(outcome, 1, 0),
              "found 1 server on the LAN, 0 not in the list; cannot send the query to "
              "10.9.255.255:6971: Network is unreachable");
    // The outcome still carries the warning set above, but with this kind the note is the reason
    // alone, without counts or warnings.
    outcome.kind = DiscoveryOutcome::Kind::NoBroadcast;
    outcome.reason = "no network interface that is up has an IPv4 broadcast address";
    EXPECT_EQ(LanNote(outcome, 0, 0),
              "Find on LAN: no network interface that is up has an IPv4 broadcast address");
}

TEST(FindOnLan, UnlistedServersBecomeLanRowsThatOnlyAnAddWrites) {
    TempFolder folder("browser-lan");
    const std::string path = folder.File("address.ini");
    // The body hands its failures back as text. ChildChecks therefore gathers them in place of the
    // gtest macros, and a LAN that does not start ends the body at once with its own text.
    EXPECT_ISOLATED(IsolationOptions{}, [&] {
        ChildChecks checks;
        // Declared before the browser and so destroyed after it: the links and their servers
        // outlive whatever the browser still has running.
        CLanLinks lan(GAME_SERVER_SIM);
        if (std::string failed = StartLan(
                lan, {{"10.77.0.14", {"--host", "Listed One"}}, {"10.77.0.15", {"--host", "Party"}}});
            !failed.empty())
            return failed;
        checks.True("listed", AddServer(path, "10.77.0.14", "Ours").ok);
        // Taken after the list was made, so that any later difference could only come from the
        // search.
        const std::string before = ReadFile(path);
        FakeBrowserHost host;
        host.timeout = 400ms;
        // The wake callback does nothing because PumpUntil above asks for results on its own.
        ServerBrowser browser(host, path, [] {});
        checks.True("read", browser.Reload());

        browser.FindOnLan();
        checks.True("searching", browser.FindingOnLan());
        checks.True("the search ends", PumpUntil(
                                           browser, [&] { return !browser.FindingOnLan(); }, 5s));
        // The listed server was found too, but its row stays blank: the search adds a row for the
        // unlisted server and does not fill in rows the list already has.
        checks.Equal("rows", Rows(browser), std::string("0 10.77.0.14  \nLAN 10.77.0.15 up Party\n"));
        checks.Equal("status", browser.StatusLine(),
                     std::string("found 2 servers on the LAN, 1 not in the list"));
        checks.Equal("nothing written", ReadFile(path), before);
        // The table has two rows at this point, and the total leaves the LAN row out.
        checks.Equal("progress counts the list's rows", browser.ProgressTotal(), 1);

        // A refresh queries the list's rows only; the LAN row stays as found.
        browser.Refresh();
        checks.True("the refresh ends", PumpUntil(
                                            browser, [&] { return !browser.Table().Refreshing(); }, 5s));
        checks.Equal("after a refresh", Rows(browser),
                     std::string("0 10.77.0.14 up Listed One\nLAN 10.77.0.15 up Party\n"));
        // Both rows show "up", yet only one is counted as answered, since the LAN row was not part
        // of this refresh.
        checks.Equal("counts", browser.StatusLine(), std::string("1 answered, 0 silent, 0 refused, 0 left"));

        // Added, it is an entry of the list and no LAN row any more.
        checks.True("added", browser.Add("10.77.0.15", "Party").ok);
        checks.True("its refresh ends", PumpUntil(
                                            browser, [&] { return !browser.Table().Refreshing(); }, 5s));
        checks.Equal("after the add", Rows(browser),
                     std::string("0 10.77.0.14 up Listed One\n1 10.77.0.15 up Party\n"));
        return checks.Failures();
    });
}
} // namespace
