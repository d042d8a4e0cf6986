#include "browser/RowOrder.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The whole text as a decimal number ("12", "-3", "0.25"); false for anything else.
bool WholeNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return ec == std::errc() && ptr == end;
}

// Digit runs by value (leading zeros ignored, then by length), everything else byte by byte
// without case.
int NaturalCompare(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            if (int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const auto ca = static_cast<unsigned char>(Lower(a[i])), cb = static_cast<unsigned char>(Lower(b[j]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}
} // namespace

int CompareCells(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    if (WholeNumber(a, x) && WholeNumber(b, y) && x != y)
        return x < y ? -1 : 1;
    if (int c = NaturalCompare(a, b); c != 0)
        return c;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

bool RowBefore(const BrowserRow& a, const BrowserRow& b, BrowserColumn column, bool ascending) {
    const std::string x = CellText(a, column), y = CellText(b, column);
    if (x.empty() || y.empty())
        return !x.empty() && y.empty();
    const int c = CompareCells(x, y);
    return ascending ? c < 0 : c > 0;
}

std::vector<size_t> SortedOrder(const std::vector<BrowserRow>& rows, BrowserColumn column, bool ascending) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return RowBefore(rows[l], rows[r], column, ascending); });
    return order;
}

void SortState::Click(BrowserColumn column) {
    m_ascending = !(m_sorted && m_column == column && m_ascending);
    m_sorted = true;
    m_column = column;
}

bool RowMatchesFilter(const BrowserRow& row, const std::string& filter) {
    if (filter.empty())
        return true;
    const auto same = [](char p, char q) { return Lower(p) == Lower(q); };
    for (int c = 0; c < kBrowserColumnCount; ++c) {
        const std::string cell = CellText(row, static_cast<BrowserColumn>(c));
        if (std::search(cell.begin(), cell.end(), filter.begin(), filter.end(), same) != cell.end())
            return true;
    }
    return false;
}
