#include "cli/RecordSort.h"
#include "protocol/Latin1Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace {
using json = nlohmann::ordered_json;

bool IsEmpty(const json& v) {
    return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty()) ||
           (v.is_array() && v.empty());
}

// The number a value is, or starts with.
std::optional<double> LeadingNumber(const json& v) {
    if (v.is_number())
        return v.get<double>();
    if (v.is_boolean())
        return v.get<bool>() ? 1.0 : 0.0;
    if (!v.is_string())
        return std::nullopt;
    const std::string& text = v.get_ref<const std::string&>();
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text[0])) ||
          (text[0] == '-' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1])))))
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

std::string Text(const json& v) {
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Negative, zero or positive as a goes before, with or after b, ascending.
int Compare(const json& a, const json& b) {
    const std::optional<double> x = LeadingNumber(a), y = LeadingNumber(b);
    if (x && y && *x != *y)
        return *x < *y ? -1 : 1;
    if (x.has_value() != y.has_value())
        return x ? -1 : 1; // numbers before words
    const int bytes = Text(a).compare(Text(b));
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}
} // namespace

bool ParseSortKeys(const std::string& text, const std::vector<std::string>& known, std::vector<SortKey>& keys,
                   std::string& error) {
    keys.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        SortKey key;
        if (!part.empty() && part[0] == '-') {
            key.descending = true;
            part.erase(0, 1);
        }
        if (part.empty())
            return error = "--sort: an empty key in " + QuotedText(text), false;
        if (std::find(known.begin(), known.end(), part) == known.end())
            return error = "--sort: unknown key " + QuotedText(part), false;
        key.key = part;
        keys.push_back(key);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

bool RecordBefore(const json& a, const json& b, const std::vector<SortKey>& keys) {
    static const json none;
    for (const SortKey& k : keys) {
        const json& x = a.contains(k.key) ? a[k.key] : none;
        const json& y = b.contains(k.key) ? b[k.key] : none;
        const bool xEmpty = IsEmpty(x), yEmpty = IsEmpty(y);
        if (xEmpty || yEmpty) {
            if (xEmpty != yEmpty)
                return yEmpty;
            continue;
        }
        const int c = Compare(x, y);
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    return false;
}
