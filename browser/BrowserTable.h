#pragma once
// The browser's rows and the state of a refresh over them: which rows are being queried, the
// counts the status line shows, and each answer put into its row as it comes.
#include <functional>
#include <string>
#include <vector>

#include "browser/BrowserRow.h"
#include "sweep/Sweep.h"

struct RefreshCounts {
    int answered = 0, silent = 0, refused = 0, unreachable = 0, badAddress = 0, error = 0, left = 0;
    int Done() const { return answered + silent + refused + unreachable + badAddress + error; }
};

// "12 answered, 3 silent, 5 refused, 0 left", with unreachable, bad-address and error counts
// added when there are any.
std::string RefreshLine(const RefreshCounts& counts);

class BrowserTable {
public:
    // Called for a row whose answer makes it up after a finished refresh found it down: the seam of
    // the desktop alert.
    using CameUp = std::function<void(const BrowserRow&)>;

    void SetRows(std::vector<BrowserRow> rows);
    // LAN rows go after the list's rows, and never take part in a refresh or its counts.
    void AppendLanRows(std::vector<BrowserRow> rows);
    void RemoveLanRows();
    std::vector<BrowserRow> LanRows() const;
    size_t ListedCount() const;
    const std::vector<BrowserRow>& Rows() const { return m_rows; }
    size_t Size() const { return m_rows.size(); }

    // Marks every list row with an address as being queried (only those include accepts, when it is
    // given; the others keep what they show) and gives the endpoints to send to, one per such row;
    // TargetRow(i) tells which row target i is. Rows without an address become bad-address at once.
    std::vector<Endpoint> BeginRefresh(const std::function<bool(const BrowserRow&)>& include = {});
    size_t TargetRow(size_t target) const { return m_targetRows.at(target); }
    // Puts one answer into its row; returns that row's index, or -1 for an answer of no target.
    int Apply(const SweepResult& result);
    // A refresh that ended early (cancelled): its unanswered rows go back to what they showed before.
    void EndRefresh();

    RefreshCounts Counts() const;
    bool Refreshing() const { return m_refreshing; }
    void SetCameUp(CameUp onCameUp) { m_onCameUp = std::move(onCameUp); }

private:
    std::vector<BrowserRow> m_rows;
    std::vector<BrowserRow> m_before; // the rows as the refresh found them
    std::vector<size_t> m_targetRows;
    size_t m_left = 0; // targets not answered yet
    bool m_refreshing = false;
    CameUp m_onCameUp;
};

// The status a query's result gives a row.
RowStatus StatusOfResult(SweepStatus status);
// What a result shows in a row: its status, error, the six texts and the times.
void PutResult(BrowserRow& row, const SweepResult& result);
