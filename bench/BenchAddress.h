#pragma once
// Where a benchmark's stand-in server listens; each benchmark program may name its own address.
#ifdef PITLARK_BENCH_SERVER_ADDRESS
inline constexpr const char* kBenchServerAddress = PITLARK_BENCH_SERVER_ADDRESS;
#else
inline constexpr const char* kBenchServerAddress = "127.5.0.1";
#endif
inline constexpr int kBenchServerPort = 6971;
