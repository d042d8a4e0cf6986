#pragma once
// list, add and remove: the address file as the window reads it, and kept in its exact layout.
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/RecordWriter.h"

// What the window makes of every key of the file's bytes.
nlohmann::ordered_json ExplainAddressFile(const std::string& path, const std::string& bytes);
// Its table: the file's layout above the entries, as the plan lays them out.
std::string ExplanationTable(const nlohmann::ordered_json& explanation, const OutputPlan& plan);

// Each returns the exit status: 0 done, 2 with one line on err.
// Keys, table columns and the statuses ("listed", "unlisted") of list's entries.
RecordShape ListEntryShape();
struct ListRequest {
    std::optional<std::string> file;
    OutputRequest output;
    bool all = false;         // the empty places too, not only the entries the file holds
    size_t terminalWidth = 0; // out's terminal's columns; 0: none
};
// list: the entries the file holds (with all or --only, every place); --only, --sort and --format
// pick and order them; --json writes the whole object.
int ListCommand(const ListRequest& request, std::ostream& out, std::ostream& err);
int AddCommand(const std::optional<std::string>& file, std::optional<int> entry, const std::string& address,
               const std::string& description, std::ostream& out, std::ostream& err);
// seen: remove only while the entry still gives this address.
int RemoveCommand(const std::optional<std::string>& file, int entry, const std::optional<std::string>& seen,
                  std::ostream& out, std::ostream& err);
