#pragma once
// Runs one side of bench_start or bench_idle as a process of its own, with the window probe
// (WindowProbe.cpp) loaded into it, and reads the probe's line back.
#include <string>
#include <vector>

struct ProbeRun {
    std::vector<std::string> argv; // the program and its arguments
    std::string folder;            // its working folder
    std::vector<std::string> env;  // NAME=VALUE on top of this process's environment
    double timeoutSeconds = 30;    // the process is killed when it has not answered by then
};

struct ProbeAnswer {
    std::string error;       // empty when the probe answered
    std::string line;        // the probe's line
    long long startedNs = 0; // CLOCK_MONOTONIC just before the process was started
};

ProbeAnswer RunWithProbe(const ProbeRun& run);

// CLOCK_MONOTONIC in nanoseconds, the clock the probe reports the first paint on.
long long MonotonicNs();

// A fresh folder under the system's temporary folder holding address.ini with one entry for the
// benchmark's stand-in server, and the bare dialog's description; empty on failure.
std::string MakeWindowBenchFolder(const char* serverAddress);
// Removes such a folder and what is in it.
void RemoveWindowBenchFolder(const std::string& folder);
// The bare dialog's description in a folder MakeWindowBenchFolder made.
std::string BareDescriptionIn(const std::string& folder);
