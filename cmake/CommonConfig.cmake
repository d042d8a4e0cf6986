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
if(WITH_WERROR)
  target_compile_options(pitlark_common INTERFACE -Werror)
endif()
if(WITH_ASAN)
  target_compile_options(pitlark_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(pitlark_common INTERFACE -fsanitize=address,undefined)
endif()
