#include "cli/OutputOptions.h"

namespace {
std::string Listed(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : ", ") + w;
    return text;
}
} // namespace

void AddSelectionOptions(CLI::App& sub, OutputRequest& r, const RecordShape& shape) {
    if (!shape.statuses.empty())
        sub.add_option("--only", r.only, "keep only these statuses: " + Listed(shape.statuses))
            ->type_name("STATUS[,STATUS...]");
    sub.add_option("--sort", r.sort,
                   "sort by these keys, -KEY descending; numbers as numbers, text in byte order, empty last")
        ->type_name("KEY[,KEY...]");
    sub.add_option("--format", r.format,
                   "one line each instead of the table (not with --json, --jsonl or --csv): {key} is the "
                   "key's value, {{ "
                   "and }} are braces; keys: " +
                       Listed(shape.keys))
        ->type_name("TEMPLATE");
}

void AddFormatOptions(CLI::App& sub, OutputRequest& r) {
    auto* j = sub.add_flag("-j,--json", r.json, "one JSON array, in input order (not with --jsonl or --csv)");
    auto* l =
        sub.add_flag("--jsonl", r.jsonl, "one JSON object a line, in the order they finish (not with --csv)");
    auto* v = sub.add_flag("--csv", r.csv, "CSV with a header line, in the order they finish");
    j->excludes(l)->excludes(v);
    l->excludes(v);
    if (CLI::Option* f = sub.get_option_no_throw("--format"))
        f->excludes(j)->excludes(l)->excludes(v);
    sub.add_flag("--no-header", r.noHeader, "no header line in the table or the CSV");
    sub.add_flag("--full", r.full, "every value whole, however wide the terminal");
}
