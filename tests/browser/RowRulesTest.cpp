// The table's pure rules: cell texts, status words, sorting, the header's click, the filter and the copy.
#include <gtest/gtest.h>

#include "browser/CopyText.h"
#include "browser/RowOrder.h"

namespace {
// Fields not passed keep their defaults: empty reply texts and no query or ping time. The sorting
// and copying tests below rely on that for their empty cells.
BrowserRow Row(int entry, std::string description, std::string address,
               RowStatus status = RowStatus::NotQueried) {
    BrowserRow row;
    row.entry = entry;
    row.description = std::move(description);
    row.address = std::move(address);
    row.status = status;
    return row;
}

// A sort result is a list of indexes into rows, and the rows themselves do not move. Turning the
// indexes into entry numbers lets a test write the order it expects as entries.
std::vector<int> Entries(const std::vector<BrowserRow>& rows, const std::vector<size_t>& order) {
    std::vector<int> entries;
    for (size_t i : order)
        entries.push_back(rows[i].entry);
    return entries;
}
} // namespace

TEST(BrowserCells, StatusWordsAreTheCommandsWords) {
    const std::pair<RowStatus, const char*> cases[] = {{RowStatus::NotQueried, ""},
                                                       {RowStatus::Querying, "..."},
                                                       {RowStatus::Up, "up"},
                                                       {RowStatus::Silent, "silent"},
                                                       {RowStatus::Refused, "refused"},
                                                       {RowStatus::Unreachable, "unreachable"},
                                                       {RowStatus::BadAddress, "bad-address"},
                                                       {RowStatus::Error, "error"}};
    for (const auto& [status, word] : cases)
        EXPECT_EQ(CellText(Row(0, "", "", status), BrowserColumn::Status), word);
}

TEST(BrowserCells, EveryColumnHasItsText) {
    BrowserRow row = Row(7, "Monza night", "127.0.0.9", RowStatus::Error);
    row.error = "connect failed";
    row.replyTexts = {"Host", "Track", "3/8", "Race", "Practice", "10 minutes"};
    row.queryMs = 1.25;
    row.pingError = "no ICMP socket";
    // Listed in the order of the BrowserColumn values, because the loop uses the column's number
    // as the index. The time 1.25 becomes "1.2": it lies exactly halfway in binary, and such a tie
    // goes to the even digit. The ping cell is empty because a failed ping has a reason but no
    // time.
    const std::vector<std::string> expected = {"7",        "Monza night", "127.0.0.9", "error",
                                               "Host",     "Track",       "3/8",       "Race",
                                               "Practice", "10 minutes",  "1.2",       ""};
    // A column added to the enum needs its text in expected as well, or this loop reads past the
    // end of it.
    for (int c = 0; c < kBrowserColumnCount; ++c)
        EXPECT_EQ(CellText(row, static_cast<BrowserColumn>(c)), expected[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(CellToolTip(row, BrowserColumn::Status), "connect failed");
    EXPECT_EQ(CellToolTip(row, BrowserColumn::PingMs), "no ICMP socket");
    EXPECT_EQ(CellToolTip(row, BrowserColumn::Host), "");
    // An entry of -1 means the row has no number, and the cell stays empty.
    EXPECT_EQ(CellText(Row(-1, "", "127.0.0.1"), BrowserColumn::Entry), "");
}

TEST(BrowserSort, NumbersAsNumbersAndTextWithoutCase) {
    // Decimals compare as whole numbers: 12.5 is above 12.25, although 5 is below 25. In addresses
    // and player counts each number counts by value, so .9 comes before .10 and 3/8 before 10/16.
    // Pairs equal by these rules, such as "Monza" and "monza" or "007" and "7", still get a fixed
    // order and not 0.
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"9", "10", -1},
        {"12.5", "12.25", 1},
        {"-3", "2", -1},
        {"3/8", "10/16", -1},
        {"127.0.0.9", "127.0.0.10", -1},
        {"alpha", "Beta", -1},
        {"Monza", "monza", -1},
        {"007", "7", -1},
        {"x2", "x10", -1},
        {"10 minutes", "9 minutes", 1},
    };
    for (const Case& c : cases) {
        const int got = CompareCells(c.a, c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1: a result of 5 gives
        // 1 - 0 = 1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the cells must turn the sign round. A sort needs a comparison that agrees with
        // itself both ways.
        const int back = CompareCells(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(BrowserSort, EmptyCellsStayLastEitherWayAndTiesKeepEntryOrder) {
    std::vector<BrowserRow> rows = {Row(0, "", "a"), Row(1, "", "b"), Row(2, "", "c"), Row(3, "", "d"),
                                    Row(4, "", "e")};
    // Entries 0 and 3 tie at 20.0, entry 2 is faster, and entries 1 and 4 have no time.
    rows[0].queryMs = 20.0;
    rows[2].queryMs = 3.5;
    rows[3].queryMs = 20.0;
    EXPECT_EQ(Entries(rows, SortedOrder(rows, BrowserColumn::QueryMs, true)),
              (std::vector<int>{2, 0, 3, 1, 4}));
    // Not the ascending order read backwards, which would be 4, 1, 3, 0, 2: the tied pair stays 0
    // before 3, and the empty cells stay last.
    EXPECT_EQ(Entries(rows, SortedOrder(rows, BrowserColumn::QueryMs, false)),
              (std::vector<int>{0, 3, 2, 1, 4}));
}

TEST(BrowserSort, EntryNumbersSortAsNumbers) {
    // Compared as text these would come out as 0, 10, 19, 2.
    std::vector<BrowserRow> rows = {Row(10, "", ""), Row(2, "", ""), Row(19, "", ""), Row(0, "", "")};
    EXPECT_EQ(Entries(rows, SortedOrder(rows, BrowserColumn::Entry, true)), (std::vector<int>{0, 2, 10, 19}));
    EXPECT_EQ(Entries(rows, SortedOrder(rows, BrowserColumn::Entry, false)),
              (std::vector<int>{19, 10, 2, 0}));
}

TEST(BrowserSort, SecondClickReversesAndANewColumnStartsAscending) {
    SortState state;
    EXPECT_FALSE(state.Sorted());
    state.Click(BrowserColumn::Host);
    EXPECT_TRUE(state.Sorted());
    EXPECT_EQ(state.Column(), BrowserColumn::Host);
    EXPECT_TRUE(state.Ascending());
    state.Click(BrowserColumn::Host);
    EXPECT_FALSE(state.Ascending());
    state.Click(BrowserColumn::Host);
    EXPECT_TRUE(state.Ascending());
    // This fourth click leaves Host descending, so the ascending order checked after the click on
    // PingMs must come from the change of column.
    state.Click(BrowserColumn::Host);
    state.Click(BrowserColumn::PingMs);
    EXPECT_EQ(state.Column(), BrowserColumn::PingMs);
    EXPECT_TRUE(state.Ascending());
}

TEST(BrowserFilter, MatchesAnyCellWithoutCase) {
    BrowserRow row = Row(12, "Friday League", "127.0.0.12", RowStatus::Up);
    row.replyTexts[1] = "Spa";
    // The empty filter keeps the row, "up" matches the status word and "12" both the entry and the
    // address. "Friday  " with two blanks fails because the description has one: blanks in the
    // filter count and are not trimmed.
    const std::pair<const char*, bool> cases[] = {{"", true},        {"league", true}, {"SPA", true},
                                                  {"0.0.12", true},  {"up", true},     {"12", true},
                                                  {"silent", false}, {"Monza", false}, {"Friday  ", false}};
    for (const auto& [filter, kept] : cases)
        EXPECT_EQ(RowMatchesFilter(row, filter), kept) << filter;
}

TEST(BrowserCopy, HeaderFirstThenRowsInTheGivenOrderTabSeparated) {
    // A tab or line break inside a cell would start a new cell or row where the text is pasted, so
    // each becomes a blank.
    BrowserRow a = Row(3, "Tab\there", "127.0.0.3", RowStatus::Silent);
    BrowserRow b = Row(1, "Line\nbreak", "127.0.0.1", RowStatus::Up);
    b.replyTexts = {"H", "T", "1/2", "R", "Practice", "5 minutes"};
    b.queryMs = 0.5;
    // Shown with one decimal, 0.04 is "0.0". That differs from the silent row, whose missing times
    // leave empty cells but keep their tabs, so its line still has eleven.
    b.pingMs = 0.04;
    // The rows come out as passed, entry 3 before entry 1; the copy does no sorting of its own.
    const std::string text = TabSeparatedRows({&a, &b});
    EXPECT_EQ(text, "Entry\tDescription\tAddress\tStatus\tHOST\tTRACK\tPLAYERS\tRACE_TYPE\tSESSION\tTIME_"
                    "LEFT\tQuery ms\tPing ms\n"
                    "3\tTab here\t127.0.0.3\tsilent\t\t\t\t\t\t\t\t\n"
                    "1\tLine break\t127.0.0.1\tup\tH\tT\t1/2\tR\tPractice\t5 minutes\t0.5\t0.0\n");
}
