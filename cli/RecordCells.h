#pragma once
// A record's values as plain text: for the table, CSV cells and line templates. The values' strings
// are UTF-8 already; control characters in them are escaped so that no reply can move the cursor.
#include <string>

#include <nlohmann/json.hpp>

// "-" for null; numbers with fractions to three places; strings escaped.
std::string PlainValue(const nlohmann::ordered_json& value);
// As --csv writes it: empty for null, quoted when it holds a comma, a quote or a line break.
std::string CsvCell(const nlohmann::ordered_json& value);
