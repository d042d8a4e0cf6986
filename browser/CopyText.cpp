#include "browser/CopyText.h"

namespace {
std::string Cell(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

template <typename CellOf> void AppendLine(std::string& text, CellOf cellOf) {
    for (int c = 0; c < kBrowserColumnCount; ++c)
        text += (c ? "\t" : "") + Cell(cellOf(c));
    text += '\n';
}
} // namespace

std::string TabSeparatedRows(const std::vector<const BrowserRow*>& rows) {
    std::string text;
    AppendLine(text, [](int c) { return std::string(BrowserHeaders()[static_cast<size_t>(c)]); });
    for (const BrowserRow* row : rows)
        AppendLine(text, [row](int c) { return CellText(*row, static_cast<BrowserColumn>(c)); });
    return text;
}
