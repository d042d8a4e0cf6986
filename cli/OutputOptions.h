#pragma once
// The output options every command that writes records offers, added to its subcommand in one
// place so that they read the same everywhere:
//   --only STATUS[,STATUS...]  --sort KEY[,KEY...]  --format TEMPLATE     (AddSelectionOptions)
//   --json/-j  --jsonl  --csv  --no-header                               (AddFormatOptions)
#include <CLI/CLI.hpp>

#include "cli/RecordWriter.h"

void AddSelectionOptions(CLI::App& sub, OutputRequest& request, bool withOnly = true);
void AddFormatOptions(CLI::App& sub, OutputRequest& request);
