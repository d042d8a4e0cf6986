#pragma once
// A table laid out as ss, kubectl get and docker ps print one: each column as wide as its widest
// cell (the header's included), two spaces between columns, no trailing blanks. Within a width,
// the columns that may be cut lose characters first, in their order, down to their title's width,
// each cut cell ending in "..."; a line still wider is cut at the width.
#include <string>
#include <vector>

struct TableLayoutRequest {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows; // plain text, one cell a column
    std::vector<size_t> cutOrder;               // columns that may be cut, first cut first
    bool header = true;
    size_t width = 0; // 0: every value whole
};

// The table's lines, the header first when asked.
std::vector<std::string> LayOutTable(const TableLayoutRequest& request);

// Longer than limit characters: its first limit - 3 and "..." (at least the text's first characters
// when limit is under 3).
std::string CutCell(const std::string& text, size_t limit);
