#pragma once
// Where the build leaves the run-time libraries, and the small test libraries that lack names.
#include <string>

#ifndef PITLARK_LIBRARY_DIR
#error "the test target defines PITLARK_LIBRARY_DIR"
#endif
#ifndef PITLARK_TEST_LIBRARY_DIR
#error "the test target defines PITLARK_TEST_LIBRARY_DIR"
#endif

inline const std::string kBuiltLibraryDir = PITLARK_LIBRARY_DIR;

// A folder holding one variant, under the run-time file name the program asks for.
inline std::string TestLibraryDir(const char* variant) {
    return std::string(PITLARK_TEST_LIBRARY_DIR) + "/" + variant;
}
