#pragma once
// The time of day as records and people read it.
#include <chrono>
#include <string>

// "2026-12-25T04:05:06.789Z": UTC, ISO 8601, to the millisecond.
std::string IsoUtcTime(std::chrono::system_clock::time_point when);
// "05:05:06": the local time of day.
std::string LocalClockTime(std::chrono::system_clock::time_point when);
