#pragma once
// One server's result as the command writes it: a JSON object with a fixed set of keys, a CSV
// row, or a row of the aligned table.
#include <string>

#include <nlohmann/json.hpp>

#include "serverlist/ListServers.h"
#include "sweep/StatusWord.h"
#include "sweep/Sweep.h"

// The keys of a result object, in their order; also the CSV header.
const std::vector<std::string>& ResultKeys();

// The object for a server; result is null for a server that gives no usable address.
nlohmann::ordered_json ResultObject(const Server& server, const SweepResult* result);
bool ObjectIsUp(const nlohmann::ordered_json& object);

std::string CsvHeader();
std::string CsvRow(const nlohmann::ordered_json& object);
std::string TableHeader();
std::string TableRow(const nlohmann::ordered_json& object);
