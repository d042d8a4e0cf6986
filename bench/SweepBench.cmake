# pitlark-cli's sweeps beside a bare single-threaded loop with no project code, as processes.
add_executable(bench_bare_sweep ${CMAKE_CURRENT_LIST_DIR}/BareSweep.cpp)
add_executable(bench_bare_discover ${CMAKE_CURRENT_LIST_DIR}/BareDiscover.cpp)
add_executable(bench_bare_limit ${CMAKE_CURRENT_LIST_DIR}/BareLimitSweep.cpp)
add_executable(bench_bare_version ${CMAKE_CURRENT_LIST_DIR}/BareVersion.cpp)
add_executable(bench_sweep ${CMAKE_CURRENT_LIST_DIR}/SweepBench.cpp ${CMAKE_CURRENT_LIST_DIR}/DiscoverBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/echo/Isolation.cpp ${PROJECT_SOURCE_DIR}/tests/support/LanLinks.cpp)
target_link_libraries(bench_sweep PRIVATE pitlark_sweep pitlark_bench_support)
target_compile_definitions(bench_sweep PRIVATE PITLARK_CLI="$<TARGET_FILE:pitlark-cli>"
  GAME_SERVER_SIM="$<TARGET_FILE:game-server-sim>" BARE_SWEEP="$<TARGET_FILE:bench_bare_sweep>"
  BARE_DISCOVER="$<TARGET_FILE:bench_bare_discover>" BARE_LIMIT="$<TARGET_FILE:bench_bare_limit>"
  BARE_VERSION="$<TARGET_FILE:bench_bare_version>")
add_dependencies(bench_sweep pitlark-cli game-server-sim bench_bare_sweep bench_bare_discover bench_bare_limit
  bench_bare_version)
if(WITH_TESTS)
  # A short run in every test pass, so the figures are printed; nothing is asserted about them.
  add_test(NAME bench_sweep_figures COMMAND bench_sweep --repetitions 1 --timeout 0.5)
endif()
