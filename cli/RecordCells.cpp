#include "cli/RecordCells.h"

#include <cstdio>

#include "cli/Text.h"

namespace {
using json = nlohmann::ordered_json;

size_t Characters(const std::string& text) {
    size_t chars = 0;
    for (unsigned char c : text)
        chars += (c & 0xc0) != 0x80;
    return chars;
}
} // namespace

std::string PlainValue(const json& value) {
    if (value.is_null())
        return "-";
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            auto c = static_cast<unsigned char>(text[i]);
            // A C1 control stands in UTF-8 as 0xc2 and its own byte.
            if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
                c = static_cast<unsigned char>(text[++i]);
            if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += text[i];
            }
        }
        return out;
    }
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

std::string CutCell(const std::string& text, size_t limit) {
    if (Characters(text) <= limit || limit < 3)
        return text;
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;
        if (starts && ++chars > limit - 3)
            break;
        out += text[i];
    }
    return out + "...";
}

std::string PadCell(const std::string& text, size_t width) {
    const size_t chars = Characters(text);
    return chars >= width ? text + " " : text + std::string(width - chars, ' ');
}
