#pragma once
// Ctrl+C: the selected rows as tab-separated text, the header line first, one row a line.
#include <string>
#include <vector>

#include "browser/BrowserRow.h"

// rows in the table's order. A tab or line break inside a cell becomes a blank, so that every
// line keeps one cell per column.
std::string TabSeparatedRows(const std::vector<const BrowserRow*>& rows);
