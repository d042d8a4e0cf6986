#include "cli/OutputOptions.h"

void AddSelectionOptions(CLI::App& sub, OutputRequest& r, bool withOnly) {
    if (withOnly)
        sub.add_option("--only", r.only, "keep the results with these statuses (STATUS[,STATUS...])");
    sub.add_option("--sort", r.sort,
                   "sort by these keys (KEY[,KEY...]; -KEY descending; numbers as numbers, empty last)");
    sub.add_option("--format", r.format,
                   "one line per result from TEMPLATE: {key} is that key's value as --csv writes it; {{ }} "
                   "are braces");
}

void AddFormatOptions(CLI::App& sub, OutputRequest& r) {
    auto* j = sub.add_flag("-j,--json", r.json, "one JSON array, in input order");
    auto* l = sub.add_flag("--jsonl", r.jsonl, "one JSON object a line, as each finishes");
    auto* v = sub.add_flag("--csv", r.csv, "CSV with a header line, as each finishes");
    j->excludes(l)->excludes(v);
    l->excludes(v);
    if (CLI::Option* f = sub.get_option_no_throw("--format"))
        f->excludes(j)->excludes(l)->excludes(v);
    sub.add_flag("--no-header", r.noHeader, "no header line in the table or the CSV");
}
