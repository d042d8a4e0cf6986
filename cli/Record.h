#pragma once
// One server's result as the command writes it: a JSON object with a fixed set of keys, and the
// shape (keys, table columns, statuses) the record writer needs for it.
#include <string>

#include <nlohmann/json.hpp>

#include "cli/RecordWriter.h"
#include "protocol/StatusWord.h"
#include "serverlist/ListServers.h"
#include "sweep/Sweep.h"

// The keys of a result object, in their order; with passes (poll, --watch) "pass" and "time"
// follow.
const std::vector<std::string>& ResultKeys(bool withPasses = false);
// Keys, table columns and the statuses --only takes.
RecordShape ResultShape(bool withPasses);

// The object for a server; result is null for a server that gives no usable address.
nlohmann::ordered_json ResultObject(const Server& server, const SweepResult* result);
bool ObjectIsUp(const nlohmann::ordered_json& object);
