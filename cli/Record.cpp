#include "cli/Record.h"

#include <cmath>
#include <cstdio>

#include "cli/Text.h"

namespace {
using json = nlohmann::ordered_json;

double Rounded(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

// The object's strings are UTF-8 already; controls in them are escaped for plain output.
std::string Plain(const json& value) {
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

std::string Cell(const json& value) {
    if (value.is_null())
        return {};
    const std::string text = Plain(value);
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Fills to width in characters, counting UTF-8 sequences once; longer text stands as it is.
std::string Column(const std::string& text, size_t width) {
    size_t chars = 0;
    for (unsigned char c : text)
        chars += (c & 0xc0) != 0x80;
    return chars >= width ? text + " " : text + std::string(width - chars, ' ');
}

struct TableColumn {
    const char* key;
    const char* title;
    size_t width;
};
const TableColumn kColumns[] = {{"address", "ADDRESS", 22},   {"status", "STATUS", 12},
                                {"query_ms", "QUERY_MS", 10}, {"ping_ms", "PING_MS", 10},
                                {"host", "HOST", 24},         {"track", "TRACK", 16},
                                {"players", "PLAYERS", 9},    {"race_type", "RACE_TYPE", 22},
                                {"session", "SESSION", 16},   {"time_left", "TIME_LEFT", 0}};
} // namespace

const std::vector<std::string>& ResultKeys() {
    static const std::vector<std::string> keys = {
        "address", "ip",        "port",    "entry",      "description", "status",
        "error",   "query_ms",  "ping_ms", "ping_error", "host",        "track",
        "players", "race_type", "session", "time_left",  "fields"};
    return keys;
}

json ResultObject(const Server& server, const SweepResult* result) {
    json o;
    for (const std::string& key : ResultKeys())
        o[key] = nullptr;
    o["address"] = Latin1ToUtf8(server.address);
    if (server.entry)
        o["entry"] = *server.entry;
    if (server.description)
        o["description"] = Latin1ToUtf8(*server.description);
    if (!server.usable || !result) {
        o["status"] = kBadAddressWord;
        o["error"] = Latin1ToUtf8(server.badReason);
        return o;
    }
    o["ip"] = IpText(server.endpoint);
    o["port"] = server.endpoint.port;
    o["status"] = StatusWord(result->status);
    if (!result->error.empty())
        o["error"] = Latin1ToUtf8(result->error);
    if (result->queryMs)
        o["query_ms"] = Rounded(*result->queryMs);
    if (result->pingMs)
        o["ping_ms"] = Rounded(*result->pingMs);
    if (!result->pingError.empty())
        o["ping_error"] = result->pingError;
    if (result->status != SweepStatus::Up)
        return o;
    const char* names[] = {"host", "track", "players", "race_type", "session", "time_left"};
    for (size_t i = 0; i < result->texts.size(); ++i)
        o[names[i]] = Latin1ToUtf8(result->texts[i].str());
    json fields = json::array();
    for (const CString& f : result->fields)
        fields.push_back(Latin1ToUtf8(f.str()));
    o["fields"] = fields;
    return o;
}

bool ObjectIsUp(const json& object) {
    return object["status"] == "up";
}

std::string CsvHeader() {
    std::string line;
    for (const std::string& key : ResultKeys())
        line += (line.empty() ? "" : ",") + key;
    return line;
}

std::string CsvRow(const json& object) {
    std::string line;
    bool first = true;
    for (const std::string& key : ResultKeys()) {
        line += (first ? "" : ",") + Cell(object[key]);
        first = false;
    }
    return line;
}

std::string TableHeader() {
    std::string line;
    for (const TableColumn& c : kColumns)
        line += Column(c.title, c.width);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string TableRow(const json& object) {
    std::string line;
    for (const TableColumn& c : kColumns) {
        // A server that did not answer says why in place of the reply's fields.
        if (std::string(c.key) == "host" && !ObjectIsUp(object)) {
            line += Plain(object["error"]);
            break;
        }
        line += Column(Plain(object[c.key]), c.width);
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
