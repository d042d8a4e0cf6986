#pragma once
// A stream of records (results of a pass, servers found, entries of a list) written as the output
// options ask: --only keeps some statuses, --sort orders them, and the format is the table, JSON,
// JSON lines, CSV or a line template. Every command that writes records shares it:
//
//     OutputPlan plan;                                        // from OutputRequest, see OutputOptions.h
//     if (!PlanOutput(request, shape, TerminalWidth, plan, error)) ...  // a usage error
//     CRecordWriter writer(plan, shape, out);
//     writer.Header();
//     writer.Begin(count);  writer.Add(index, record) ...;  writer.End();   // per pass
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/RecordSort.h"
#include "cli/RecordTemplate.h"

enum class OutputFormat { Table, Json, Jsonl, Csv, Template };

struct TableColumn {
    const char* key;
    const char* title;
    const char* orKey = nullptr; // shown when key's value is null
};

// What a command's records hold.
struct RecordShape {
    std::vector<std::string> keys; // in their order: the CSV header, and what --sort and --format take
    std::vector<TableColumn> columns;
    std::vector<std::string> cutFirst;         // the columns a terminal's width cuts, in that order
    std::map<std::string, std::string> sortBy; // a key --sort orders by another key's value
    std::vector<std::string> statuses;         // the words --only takes; none: the command has no --only
    // A record's status word; without one, its "status" value.
    std::function<std::string(const nlohmann::ordered_json&)> statusOf;
};

// The output options as given on the command line.
struct OutputRequest {
    bool json = false, jsonl = false, csv = false, noHeader = false, full = false;
    std::optional<std::string> format, only, sort;
};

struct OutputPlan {
    OutputFormat format = OutputFormat::Table;
    std::vector<std::string> only; // empty: every record
    std::vector<SortKey> sort;     // empty: as they come
    LineTemplate line;
    bool header = true;
    size_t width = 0; // the table's lines are kept within this many columns; 0: every value whole
};

// False with one line naming the option and the value that is wrong (a usage error). terminalWidth
// is the width of the terminal standard output goes to, 0 when it goes to none.
bool PlanOutput(const OutputRequest& request, const RecordShape& shape, size_t terminalWidth,
                OutputPlan& plan, std::string& error);
// Whether --only keeps the record.
bool Selected(const OutputPlan& plan, const RecordShape& shape, const nlohmann::ordered_json& record);
// The records of a batch that --only keeps, in --sort's order.
std::vector<nlohmann::ordered_json> Arranged(const OutputPlan& plan, const RecordShape& shape,
                                             std::vector<nlohmann::ordered_json> records);

// The table of records, laid out as the plan's width asks.
std::vector<std::string> TableLines(const OutputPlan& plan, const RecordShape& shape,
                                    const std::vector<nlohmann::ordered_json>& records);
std::string CsvHeaderLine(const RecordShape& shape);
std::string CsvRowLine(const RecordShape& shape, const nlohmann::ordered_json& record);

class CRecordWriter {
public:
    CRecordWriter(OutputPlan plan, RecordShape shape, std::ostream& out);
    // The CSV's header line, unless --no-header; the table has its header in each batch.
    void Header();
    // A batch of count records, numbered 0 to count - 1 in input order. --json (one array per
    // batch) and --format write them in that order, each record as soon as those before it are
    // written; the table and --sort hold the batch to its end; --jsonl and --csv write each
    // record as it comes.
    void Begin(size_t count);
    void Add(size_t index, nlohmann::ordered_json record);
    // A batch cut short writes what it has.
    void End();
    // A line of its own before a batch, for the table only.
    void Note(const std::string& line);
    const OutputPlan& Plan() const { return m_plan; }

private:
    void Write(const nlohmann::ordered_json& record);
    void WriteArrayElement(const std::string& text);
    void WriteOrdered(const std::string& text);

    OutputPlan m_plan;
    RecordShape m_shape;
    std::ostream& m_out;
    std::map<size_t, nlohmann::ordered_json> m_held; // the table and --sort, by index
    std::map<size_t, std::string> m_waiting; // --json, --format: finished before an earlier one; "" left out
    size_t m_next = 0;
    bool m_firstElement = true;
};
