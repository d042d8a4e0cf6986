#include "cli/RecordTemplate.h"

#include <algorithm>

#include "cli/RecordCells.h"
#include "protocol/Latin1Text.h"

bool ParseLineTemplate(const std::string& text, const std::vector<std::string>& known, LineTemplate& out,
                       std::string& error) {
    out.parts.clear();
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty())
            out.parts.push_back({false, literal});
        literal.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool doubled = i + 1 < text.size() && text[i + 1] == c;
        if ((c == '{' || c == '}') && doubled) {
            literal += c;
            ++i;
            continue;
        }
        if (c == '}')
            return error = "--format: a \"}\" with no \"{\" (write \"}}\" for a brace) at character " +
                           std::to_string(i + 1),
                   false;
        if (c != '{') {
            literal += c;
            continue;
        }
        const size_t close = text.find('}', i + 1);
        if (close == std::string::npos)
            return error = "--format: the \"{\" at character " + std::to_string(i + 1) + " is not closed",
                   false;
        const std::string key = text.substr(i + 1, close - i - 1);
        if (key.empty())
            return error = "--format: an empty \"{}\" at character " + std::to_string(i + 1), false;
        if (std::find(known.begin(), known.end(), key) == known.end())
            return error = "--format: unknown key " + QuotedText(key), false;
        flush();
        out.parts.push_back({true, key});
        i = close;
    }
    flush();
    return true;
}

namespace {
// The value itself, escaped as everywhere; a missing one is empty.
std::string TemplateValue(const nlohmann::ordered_json& value) {
    return value.is_null() ? std::string() : PlainValue(value);
}
} // namespace

std::string RenderLine(const LineTemplate& line, const nlohmann::ordered_json& record) {
    std::string out;
    for (const LineTemplate::Part& p : line.parts)
        out += p.isKey ? (record.contains(p.text) ? TemplateValue(record[p.text]) : std::string()) : p.text;
    return out;
}
