#include "cli/RecordCells.h"

#include <cstdio>

#include "cli/Text.h"

namespace {
using json = nlohmann::ordered_json;
} // namespace

std::string PlainValue(const json& value) {
    if (value.is_null())
        return "-";
    if (value.is_string())
        return EscapedText(value.get<std::string>());
    if (value.is_number_float()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value.get<double>());
        return text;
    }
    return JsonText(value);
}
std::string CsvCell(const json& value) {
    if (value.is_null())
        return {};
    const std::string text = PlainValue(value);
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}
