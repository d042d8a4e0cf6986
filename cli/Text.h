#pragma once
// The command's JSON text; the byte rules for replies and files are the core's own.
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/Latin1Text.h"

// The JSON text of a value whose strings are UTF-8; beside the C0 controls that JSON escapes
// itself, DEL and the C1 controls come out as \u escapes too.
std::string JsonText(const nlohmann::ordered_json& value, int indent = -1);
