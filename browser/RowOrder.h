#pragma once
// The table's order and filter: sorting by a column with numbers as numbers and empty cells last in
// either direction, the header's click rule, and the filter's match.
#include <string>
#include <vector>

#include "browser/BrowserRow.h"

// Negative, zero or positive as a sorts before, with or after b (both non-empty). Two numbers
// compare by value; other texts compare with runs of digits by value, letters without case.
int CompareCells(const std::string& a, const std::string& b);

// Whether row a stands before row b when the table is sorted by column in the given direction.
// Empty cells stand last both ways; rows that tie keep their places.
bool RowBefore(const BrowserRow& a, const BrowserRow& b, BrowserColumn column, bool ascending);

// The row indices in the order the table shows them.
std::vector<size_t> SortedOrder(const std::vector<BrowserRow>& rows, BrowserColumn column, bool ascending);

// A header click: a new column sorts ascending, the same one again reverses it.
class SortState {
public:
    void Click(BrowserColumn column);
    void Set(BrowserColumn column, bool ascending) {
        m_sorted = true;
        m_column = column;
        m_ascending = ascending;
    }
    bool Sorted() const { return m_sorted; }
    BrowserColumn Column() const { return m_column; }
    bool Ascending() const { return m_ascending; }

private:
    bool m_sorted = false;
    BrowserColumn m_column = BrowserColumn::Entry;
    bool m_ascending = true;
};

// True when some cell of the row holds filter, letters without case; an empty filter keeps every row.
bool RowMatchesFilter(const BrowserRow& row, const std::string& filter);
