#pragma once
// --sort: records ordered by keys, "-KEY" descending. Numbers compare as numbers (a text that
// starts with one, as "3/8" or "2 Mins", by that number first), other text in byte order, and
// empty values come last whichever the direction.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct SortKey {
    std::string key;
    bool descending = false;
};

// "KEY[,KEY...]" with each key one of known; false with a reason naming the one that is not.
bool ParseSortKeys(const std::string& text, const std::vector<std::string>& known, std::vector<SortKey>& keys,
                   std::string& error);
// Whether a goes before b; records equal under every key keep their order (use a stable sort).
bool RecordBefore(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b,
                  const std::vector<SortKey>& keys);
