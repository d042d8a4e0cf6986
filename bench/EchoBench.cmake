# The round-trip measurement benchmark, against the system's ping tool and a bare ICMP socket echo.
add_executable(bench_echo ${CMAKE_CURRENT_LIST_DIR}/EchoBench.cpp ${CMAKE_CURRENT_LIST_DIR}/EchoBenchSystem.cpp
  ${PROJECT_SOURCE_DIR}/platform/icmp/EchoSocket.cpp)
target_link_libraries(bench_echo PRIVATE pitlark_echo benchmark::benchmark)
if(WITH_TESTS)
  # A short run in every test pass, so the figures are printed; nothing is asserted about them.
  add_test(NAME bench_echo_figures COMMAND bench_echo --benchmark_min_time=0.05)
endif()
