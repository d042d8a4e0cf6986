#pragma once
// list, add and remove: the address file as the window reads it, and kept in its exact layout.
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/RecordWriter.h"

// What the window makes of every key of the file's bytes.
nlohmann::ordered_json ExplainAddressFile(const std::string& path, const std::string& bytes);
std::string ExplanationTable(const nlohmann::ordered_json& explanation, bool header = true);

// Each returns the exit status: 0 done, 2 with one line on err.
// Keys, table columns and the statuses ("listed", "unlisted") of list's entries.
RecordShape ListEntryShape();
// list: --only, --sort and --format pick and order the entries; --json writes the whole object.
int ListCommand(const std::optional<std::string>& file, const OutputRequest& output, std::ostream& out,
                std::ostream& err);
int AddCommand(const std::optional<std::string>& file, std::optional<int> entry, const std::string& address,
               const std::string& description, std::ostream& out, std::ostream& err);
// seen: remove only while the entry still gives this address.
int RemoveCommand(const std::optional<std::string>& file, int entry, const std::optional<std::string>& seen,
                  std::ostream& out, std::ostream& err);
