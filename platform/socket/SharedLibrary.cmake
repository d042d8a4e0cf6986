# The socket layer once more as a shared library, which the socket base binds by file name at run
# time. MoreCalls and MorePosix add the calls the datagram query does not use; Exports.cpp gives the
# library the C entry names. It shares the loading program's last-error value.
include(${PROJECT_SOURCE_DIR}/platform/RuntimeLibrary.cmake)
add_library(pitlark_winsock_objects OBJECT ${PITLARK_WINSOCK_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/MoreCalls.cpp ${CMAKE_CURRENT_LIST_DIR}/MorePosix.cpp ${CMAKE_CURRENT_LIST_DIR}/Exports.cpp)
target_link_libraries(pitlark_winsock_objects PRIVATE pitlark_common)
pitlark_runtime_library(pitlark_winsock_shared OBJECTS pitlark_winsock_objects FILE libpitlark-winsock.so
  DIRECTORY ${PITLARK_LIBRARY_OUTPUT_DIR} EXPORTS ${PITLARK_WINSOCK_EXPORTS})
