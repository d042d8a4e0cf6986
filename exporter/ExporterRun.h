#pragma once
// pitlark-exporter's run: reads the targets and the web configuration, then serves until a stop
// signal.
#include <ostream>

#include "exporter/ExporterOptions.h"

// The exit status: 0 stopped by a signal, 2 the options, the targets or the web configuration
// are wrong, 3 the system refuses (the listening address, the engine).
int RunExporter(const ExporterOptions& options, std::ostream& out, std::ostream& err);

// What the exporter says at start when it knows no target, and how to give one.
inline constexpr const char* kNoTargetsText =
    "no target known: /probe answers 403 and /sd is empty until one is given: list servers in the "
    "address file (--file, or the window's places), or give --target ADDRESS[:PORT] or --targets-file FILE";
