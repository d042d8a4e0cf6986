#pragma once
// Loopback addresses of a test's own: ctest runs each case in a process of its own, in parallel,
// so every case of a suite takes the block 127.<block>.<10 + its place in the suite>.0/24.
#include <gtest/gtest.h>

#include <string>

inline std::string TestAddress(int block, int host) {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    int place = 0;
    for (int i = 0; i < suite->total_test_count(); ++i)
        if (suite->GetTestInfo(i) == current)
            place = i;
    return "127." + std::to_string(block) + "." + std::to_string(10 + place) + "." + std::to_string(host);
}
