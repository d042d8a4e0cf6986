#include "cli/RecordWriter.h"

#include <algorithm>

#include "cli/RecordCells.h"
#include "cli/TableLayout.h"
#include "cli/Text.h"

namespace {
using json = nlohmann::ordered_json;

std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

std::string StatusOf(const RecordShape& shape, const json& record) {
    if (shape.statusOf)
        return shape.statusOf(record);
    return record.contains("status") && record["status"].is_string() ? record["status"].get<std::string>()
                                                                     : std::string();
}

std::string Listed(const std::vector<std::string>& words) {
    std::string known;
    for (const std::string& w : words)
        known += (known.empty() ? "" : ", ") + w;
    return known;
}

bool Ordered(const OutputPlan& plan) {
    return plan.format == OutputFormat::Json || plan.format == OutputFormat::Template;
}
} // namespace

bool PlanOutput(const OutputRequest& r, const RecordShape& shape, size_t terminalWidth, OutputPlan& plan,
                std::string& error) {
    plan = OutputPlan{};
    plan.format = r.json     ? OutputFormat::Json
                  : r.jsonl  ? OutputFormat::Jsonl
                  : r.csv    ? OutputFormat::Csv
                  : r.format ? OutputFormat::Template
                             : OutputFormat::Table;
    if (r.format && !ParseLineTemplate(*r.format, shape.keys, plan.line, error))
        return false;
    if (r.sort && !ParseSortKeys(*r.sort, shape.keys, plan.sort, error))
        return error += " (keys: " + Listed(shape.keys) + ")", false;
    for (SortKey& key : plan.sort)
        if (const auto by = shape.sortBy.find(key.key); by != shape.sortBy.end())
            key.key = by->second;
    if (r.only) {
        for (const std::string& word : CommaList(*r.only)) {
            if (std::find(shape.statuses.begin(), shape.statuses.end(), word) == shape.statuses.end())
                return error = "--only: unknown status " + QuotedText(word) + " (one of " +
                               Listed(shape.statuses) + ")",
                       false;
            plan.only.push_back(word);
        }
    }
    plan.header = !r.noHeader;
    plan.width = r.full ? 0 : terminalWidth;
    return true;
}

bool Selected(const OutputPlan& plan, const RecordShape& shape, const json& record) {
    return plan.only.empty() ||
           std::find(plan.only.begin(), plan.only.end(), StatusOf(shape, record)) != plan.only.end();
}

std::vector<json> Arranged(const OutputPlan& plan, const RecordShape& shape, std::vector<json> records) {
    std::vector<json> kept;
    for (json& r : records)
        if (Selected(plan, shape, r))
            kept.push_back(std::move(r));
    if (!plan.sort.empty())
        std::stable_sort(kept.begin(), kept.end(),
                         [&](const json& a, const json& b) { return RecordBefore(a, b, plan.sort); });
    return kept;
}

std::vector<std::string> TableLines(const OutputPlan& plan, const RecordShape& shape,
                                    const std::vector<json>& records) {
    static const json none;
    TableLayoutRequest table;
    table.header = plan.header;
    table.width = plan.width;
    for (const TableColumn& c : shape.columns)
        table.titles.push_back(c.title);
    for (const std::string& key : shape.cutFirst)
        for (size_t i = 0; i < shape.columns.size(); ++i)
            if (key == shape.columns[i].key)
                table.cutOrder.push_back(i);
    for (const json& record : records) {
        std::vector<std::string> cells;
        for (const TableColumn& c : shape.columns) {
            const json* value = record.contains(c.key) ? &record[c.key] : &none;
            if (value->is_null() && c.orKey && record.contains(c.orKey))
                value = &record[c.orKey];
            cells.push_back(PlainValue(*value));
        }
        table.rows.push_back(std::move(cells));
    }
    return LayOutTable(table);
}

std::string CsvHeaderLine(const RecordShape& shape) {
    std::string line;
    for (const std::string& key : shape.keys)
        line += (line.empty() ? "" : ",") + key;
    return line;
}

std::string CsvRowLine(const RecordShape& shape, const json& record) {
    static const json none;
    std::string line;
    for (size_t i = 0; i < shape.keys.size(); ++i)
        line += (i ? "," : "") + CsvCell(record.contains(shape.keys[i]) ? record[shape.keys[i]] : none);
    return line;
}

CRecordWriter::CRecordWriter(OutputPlan plan, RecordShape shape, std::ostream& out)
    : m_plan(std::move(plan)), m_shape(std::move(shape)), m_out(out) {}

void CRecordWriter::Header() {
    if (m_plan.header && m_plan.format == OutputFormat::Csv)
        m_out << CsvHeaderLine(m_shape) << "\n" << std::flush;
}

void CRecordWriter::Begin(size_t) {
    m_held.clear();
    m_waiting.clear();
    m_next = 0;
    m_firstElement = true;
}

void CRecordWriter::Add(size_t index, json record) {
    const bool keep = Selected(m_plan, m_shape, record);
    if (!m_plan.sort.empty() || m_plan.format == OutputFormat::Table) {
        if (keep)
            m_held[index] = std::move(record);
        return;
    }
    if (!Ordered(m_plan)) {
        if (keep)
            Write(record);
        return;
    }
    // In input order: a record waits, as its text, for those before it.
    m_waiting[index] = !keep                                 ? std::string()
                       : m_plan.format == OutputFormat::Json ? JsonText(record, 2)
                                                             : RenderLine(m_plan.line, record) + "\n";
    for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first == m_next;
         it = m_waiting.erase(it)) {
        if (!it->second.empty())
            WriteOrdered(it->second);
        ++m_next;
    }
}

void CRecordWriter::End() {
    std::vector<json> held;
    for (auto& [index, record] : m_held)
        held.push_back(std::move(record));
    m_held.clear();
    if (!m_plan.sort.empty())
        held = Arranged(m_plan, m_shape, std::move(held));
    if (m_plan.format == OutputFormat::Table) {
        // No header above nothing: a batch with no rows writes no lines.
        if (!held.empty())
            for (const std::string& line : TableLines(m_plan, m_shape, held))
                m_out << line << "\n";
        m_out << std::flush;
        return;
    }
    for (const json& r : held)
        Write(r);
    if (!Ordered(m_plan))
        return;
    for (const auto& [index, text] : m_waiting)
        if (!text.empty())
            WriteOrdered(text);
    m_waiting.clear();
    if (m_plan.format == OutputFormat::Json)
        m_out << (m_firstElement ? "[]\n" : "\n]\n") << std::flush;
}

void CRecordWriter::Note(const std::string& line) {
    if (m_plan.format == OutputFormat::Table)
        m_out << line << "\n" << std::flush;
}

void CRecordWriter::Write(const json& record) {
    switch (m_plan.format) {
    case OutputFormat::Json:
        return WriteArrayElement(JsonText(record, 2));
    case OutputFormat::Jsonl:
        m_out << JsonText(record) << "\n" << std::flush;
        return;
    case OutputFormat::Csv:
        m_out << CsvRowLine(m_shape, record) << "\n" << std::flush;
        return;
    case OutputFormat::Template:
        m_out << RenderLine(m_plan.line, record) << "\n" << std::flush;
        return;
    case OutputFormat::Table:
        return; // laid out as a whole at the batch's end
    }
}

void CRecordWriter::WriteOrdered(const std::string& text) {
    if (m_plan.format == OutputFormat::Json)
        return WriteArrayElement(text);
    m_out << text << std::flush;
}

void CRecordWriter::WriteArrayElement(const std::string& text) {
    // The array's layout as a whole dump with an indent of 2 gives it: each element one level in.
    std::string indented = "  ";
    for (char c : text)
        indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
    m_out << (m_firstElement ? "[\n" : ",\n") << indented;
    m_firstElement = false;
    m_out << std::flush;
}
