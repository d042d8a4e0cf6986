# pitlark-exporter's list scrape beside pitlark-cli query of the same servers, as processes.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/ExportBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/exporter/HttpClient.cpp)
target_link_libraries(bench_export PRIVATE pitlark_common)
target_compile_definitions(bench_export PRIVATE PITLARK_CLI="$<TARGET_FILE:pitlark-cli>"
  PITLARK_EXPORTER="$<TARGET_FILE:pitlark-exporter>" GAME_SERVER_SIM="$<TARGET_FILE:game-server-sim>")
add_dependencies(bench_export pitlark-cli pitlark-exporter game-server-sim)
if(WITH_TESTS)
  # A short run in every test pass, so the figures are printed; nothing is asserted about them.
  add_test(NAME bench_export_figures COMMAND bench_export --repetitions 1 --timeout 0.5)
endif()
