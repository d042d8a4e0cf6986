// A refresh's state over the rows: what is queried, answers put into their rows, the counts and
// the status line, a refresh ended early, and the seam of the alert.
#include <gtest/gtest.h>

#include "browser/BrowserTable.h"

namespace {
BrowserRow Row(int entry, bool hasEndpoint = true) {
    BrowserRow row;
    row.entry = entry;
    row.address = "127.0.0." + std::to_string(entry + 1);
    row.hasEndpoint = hasEndpoint;
    row.endpoint = Ipv4Endpoint(0x0100007fu + (static_cast<unsigned>(entry) << 24));
    return row;
}

SweepResult Result(size_t index, SweepStatus status, const char* host = "") {
    SweepResult r;
    r.index = index;
    r.status = status;
    r.texts[0] = host;
    if (status == SweepStatus::Up)
        r.queryMs = 1.0;
    if (status == SweepStatus::Error)
        r.error = "boom";
    return r;
}

class BrowserTableTest : public ::testing::Test {
protected:
    void SetUp() override { table.SetRows({Row(0), Row(1, false), Row(2), Row(3)}); }
    BrowserTable table;
};
} // namespace

TEST(RefreshLineTest, ShowsTheFourCountsAndTheOthersWhenThereAreAny) {
    RefreshCounts c;
    c.answered = 12;
    c.silent = 3;
    c.refused = 5;
    EXPECT_EQ(RefreshLine(c), "12 answered, 3 silent, 5 refused, 0 left");
    c.unreachable = 1;
    c.badAddress = 2;
    c.error = 4;
    c.left = 7;
    EXPECT_EQ(RefreshLine(c),
              "12 answered, 3 silent, 5 refused, 1 unreachable, 2 bad-address, 4 error, 7 left");
}

TEST_F(BrowserTableTest, RefreshQueriesRowsWithAnAddressAndCountsAsAnswersCome) {
    const std::vector<Endpoint> targets = table.BeginRefresh();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1], Row(2).endpoint);
    EXPECT_EQ(table.TargetRow(1), 2u);
    EXPECT_TRUE(table.Refreshing());
    EXPECT_EQ(table.Rows()[1].status, RowStatus::BadAddress);
    EXPECT_EQ(RefreshLine(table.Counts()), "0 answered, 0 silent, 0 refused, 1 bad-address, 3 left");

    EXPECT_EQ(table.Apply(Result(2, SweepStatus::Refused)), 3);
    EXPECT_EQ(table.Apply(Result(0, SweepStatus::Up, "Alpha")), 0);
    EXPECT_EQ(table.Rows()[0].replyTexts[0], "Alpha");
    EXPECT_EQ(RefreshLine(table.Counts()), "1 answered, 0 silent, 1 refused, 1 bad-address, 1 left");
    EXPECT_EQ(table.Apply(Result(0, SweepStatus::Silent)), -1) << "a second answer for a row is not taken";
    EXPECT_EQ(table.Apply(Result(9, SweepStatus::Up)), -1);
    EXPECT_EQ(table.Apply(Result(1, SweepStatus::Error)), 2);
    EXPECT_EQ(CellToolTip(table.Rows()[2], BrowserColumn::Status), "boom");
    EXPECT_FALSE(table.Refreshing());
    EXPECT_EQ(table.Counts().Done(), 4);
}

TEST_F(BrowserTableTest, AnEndedRefreshPutsBackWhatUnansweredRowsShowedBefore) {
    table.BeginRefresh();
    table.Apply(Result(0, SweepStatus::Up, "First"));
    table.Apply(Result(1, SweepStatus::Silent));
    table.Apply(Result(2, SweepStatus::Up, "Third"));
    table.BeginRefresh();
    table.Apply(Result(0, SweepStatus::Refused));
    table.EndRefresh();
    EXPECT_FALSE(table.Refreshing());
    EXPECT_EQ(table.Rows()[0].status, RowStatus::Refused);
    EXPECT_EQ(table.Rows()[2].status, RowStatus::Silent);
    EXPECT_EQ(table.Rows()[3].status, RowStatus::Up);
    EXPECT_EQ(table.Rows()[3].replyTexts[0], "Third");
    EXPECT_EQ(table.Counts().left, 0);
}

TEST_F(BrowserTableTest, ARowThatComesUpAfterBeingDownIsReportedOnce) {
    std::vector<int> cameUp;
    table.SetCameUp([&](const BrowserRow& row) { cameUp.push_back(row.entry); });
    table.BeginRefresh(); // first refresh: nothing was down before it
    table.Apply(Result(0, SweepStatus::Up));
    table.Apply(Result(1, SweepStatus::Silent));
    table.Apply(Result(2, SweepStatus::Refused));
    EXPECT_TRUE(cameUp.empty());
    table.BeginRefresh();
    table.Apply(Result(0, SweepStatus::Up));
    table.Apply(Result(1, SweepStatus::Up));
    table.Apply(Result(2, SweepStatus::Silent));
    EXPECT_EQ(cameUp, (std::vector<int>{2}));
    table.BeginRefresh();
    table.Apply(Result(1, SweepStatus::Up));
    table.Apply(Result(2, SweepStatus::Up));
    EXPECT_EQ(cameUp, (std::vector<int>{2, 3}));
}

TEST(BrowserTableEmpty, ARefreshOfNothingEndsAtOnce) {
    BrowserTable table;
    table.SetRows({Row(0, false)});
    EXPECT_TRUE(table.BeginRefresh().empty());
    EXPECT_FALSE(table.Refreshing());
    EXPECT_EQ(RefreshLine(table.Counts()), "0 answered, 0 silent, 0 refused, 1 bad-address, 0 left");
}
