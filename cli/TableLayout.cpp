#include "cli/TableLayout.h"

#include <algorithm>

#include "protocol/Latin1Text.h"

namespace {
// The first count characters of UTF-8 text.
std::string Leading(const std::string& text, size_t count) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && chars++ == count)
            return text.substr(0, i);
    return text;
}

std::string Line(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string cell = CutCell(cells[i], widths[i]);
        line += cell;
        if (i + 1 < cells.size())
            line += std::string(widths[i] - std::min(widths[i], ShownWidth(cell)) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
} // namespace

std::string CutCell(const std::string& text, size_t limit) {
    if (ShownWidth(text) <= limit)
        return text;
    return limit < 3 ? Leading(text, limit) : Leading(text, limit - 3) + "...";
}

std::vector<std::string> LayOutTable(const TableLayoutRequest& r) {
    const size_t columns = r.titles.size();
    std::vector<size_t> widths(columns, 0);
    for (size_t i = 0; i < columns; ++i) {
        if (r.header)
            widths[i] = ShownWidth(r.titles[i]);
        for (const std::vector<std::string>& row : r.rows)
            widths[i] = std::max(widths[i], ShownWidth(row[i]));
    }
    size_t total = columns ? 2 * (columns - 1) : 0;
    for (size_t w : widths)
        total += w;
    for (size_t c : r.cutOrder) {
        if (!r.width || total <= r.width)
            break;
        const size_t floor = std::max<size_t>(ShownWidth(r.titles[c]), 3);
        const size_t spare = widths[c] > floor ? widths[c] - floor : 0;
        const size_t cut = std::min(spare, total - r.width);
        widths[c] -= cut;
        total -= cut;
    }
    std::vector<std::string> lines;
    if (r.header)
        lines.push_back(Line(r.titles, widths));
    for (const std::vector<std::string>& row : r.rows)
        lines.push_back(Line(row, widths));
    if (r.width)
        for (std::string& line : lines) {
            line = Leading(line, r.width);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
        }
    return lines;
}
