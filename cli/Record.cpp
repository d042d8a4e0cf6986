#include "cli/Record.h"

#include <cmath>
#include <iterator>

#include "cli/Text.h"

namespace {
using json = nlohmann::ordered_json;

double Rounded(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

const TableColumn kColumns[] = {{"entry", "ENTRY"},
                                {"description", "DESCRIPTION"},
                                {"address", "ADDRESS"},
                                {"status", "STATUS"},
                                {"host", "HOST"},
                                {"track", "TRACK"},
                                {"players", "PLAYERS"},
                                {"race_type", "RACE_TYPE"},
                                {"session", "SESSION"},
                                {"time_left", "TIME_LEFT"},
                                {"query_ms", "QUERY_MS"},
                                {"ping_ms", "PING_MS"},
                                {"error", "ERROR", "ping_error"}};
} // namespace

const std::vector<std::string>& ResultKeys(bool withPasses) {
    static const std::vector<std::string> keys = {
        "address",  "ip",        "port",        "entry",       "description", "status",  "error",
        "query_ms", "ping_ms",   "ping_error",  "host",        "track",       "players", "race_type",
        "session",  "time_left", "players_now", "players_max", "time_left_s", "fields"};
    static const std::vector<std::string> passKeys = [] {
        std::vector<std::string> k = keys;
        k.push_back("pass");
        k.push_back("time");
        return k;
    }();
    return withPasses ? passKeys : keys;
}

RecordShape ResultShape(bool withPasses) {
    RecordShape shape;
    shape.keys = ResultKeys(withPasses);
    shape.columns.assign(std::begin(kColumns), std::end(kColumns));
    shape.cutFirst = {"error", "host", "track", "description"};
    shape.sortBy = {{"players", "players_now"}};
    for (SweepStatus s : {SweepStatus::Up, SweepStatus::Silent, SweepStatus::Refused,
                          SweepStatus::Unreachable, SweepStatus::Error})
        shape.statuses.push_back(StatusWord(s));
    shape.statuses.push_back(kBadAddressWord);
    return shape;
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
    const auto number = [](const std::optional<long long>& n) { return n ? json(*n) : json(); };
    o["players_now"] = number(result->numbers.players);
    o["players_max"] = number(result->numbers.maxPlayers);
    o["time_left_s"] = number(result->numbers.timeLeftSeconds);
    json fields = json::array();
    for (const CString& f : result->fields)
        fields.push_back(Latin1ToUtf8(f.str()));
    o["fields"] = fields;
    return o;
}

bool ObjectIsUp(const json& object) {
    return object["status"] == "up";
}
