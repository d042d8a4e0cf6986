#pragma once
// The output options every command that writes records offers, added to its subcommand in one
// place so that they read the same everywhere:
//   --only STATUS[,STATUS...]  --sort KEY[,KEY...]  --format TEMPLATE     (AddSelectionOptions)
//   --json/-j  --jsonl  --csv  --no-header  --full                       (AddFormatOptions)
// The shape names the keys and statuses in the help; a shape without statuses gets no --only.
#include <CLI/CLI.hpp>

#include "cli/RecordWriter.h"

void AddSelectionOptions(CLI::App& sub, OutputRequest& request, const RecordShape& shape);
void AddFormatOptions(CLI::App& sub, OutputRequest& request);
