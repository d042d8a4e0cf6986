#pragma once
// Where the benchmarks' stand-in server listens.
inline constexpr const char* kBenchServerAddress = "127.5.0.1";
inline constexpr int kBenchServerPort = 6971;
