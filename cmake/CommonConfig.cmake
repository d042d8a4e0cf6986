# Settings every target of the project shares; link pitlark_common instead of copying flags.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_library(pitlark_common INTERFACE)
target_compile_options(pitlark_common INTERFACE -Wall -Wextra)
target_compile_definitions(pitlark_common INTERFACE _GLIBCXX_ASSERTIONS)
target_include_directories(pitlark_common INTERFACE ${PROJECT_SOURCE_DIR})
# Source and build paths inside the binaries (debug data, assertion texts) are relative, so that
# nothing installed names the build tree.
target_compile_options(pitlark_common INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                       -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
# CI and build.sh turn warnings into errors; a plain configure (a packager's release build) does not,
# so a newer compiler's new warning cannot break someone else's build.
if(WITH_WERROR)
  target_compile_options(pitlark_common INTERFACE -Werror)
endif()
# GCC 12 warns of overlapping copies inside std::string's own assignment at -O2 and above (GCC bug
# 105329, fixed in 13): the warning names no fault of ours, so it is off for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pitlark_common INTERFACE -Wno-restrict)
endif()
if(WITH_ASAN)
  target_compile_options(pitlark_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(pitlark_common INTERFACE -fsanitize=address,undefined)
endif()

# The distribution's hardening (fortified functions, stack protector, read-only relocations bound at
# start), as dpkg-buildflags gives it, for every target of the build, the run-time libraries too.
if(WITH_DISTRIBUTION_FLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "WITH_DISTRIBUTION_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE distribution_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${distribution_CPPFLAGS} ${distribution_CXXFLAGS}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${distribution_LDFLAGS}")
  endforeach()
endif()
