# Shared libraries that the program opens by file name at run time. Each exports only the C names
# it is given, so a test can build one that lacks some of them.
set(PITLARK_LIBRARY_OUTPUT_DIR ${CMAKE_BINARY_DIR}/lib)

set(PITLARK_WINSOCK_EXPORTS
  accept bind closesocket connect ioctlsocket getpeername getsockname getsockopt htonl htons
  inet_addr inet_ntoa listen ntohl ntohs recv recvfrom select send sendto setsockopt shutdown socket
  gethostbyaddr gethostbyname gethostname getservbyport getservbyname getprotobynumber getprotobyname
  WSAStartup WSACleanup WSASetLastError WSAGetLastError __WSAFDIsSet)
set(PITLARK_ICMP_EXPORTS IcmpCreateFile IcmpCloseHandle IcmpSendEcho)

# pitlark_runtime_library(<target> OBJECTS <object library> FILE <file name> DIRECTORY <folder>
#                         EXPORTS <names...> [OMIT <names...>])
function(pitlark_runtime_library target)
  cmake_parse_arguments(ARG "" "OBJECTS;FILE;DIRECTORY" "EXPORTS;OMIT" ${ARGN})
  set(names ${ARG_EXPORTS})
  if(ARG_OMIT)
    list(REMOVE_ITEM names ${ARG_OMIT})
  endif()
  list(JOIN names ";\n    " joined)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n    ${joined};\n  local: *;\n};\n" @ONLY)
  add_library(${target} SHARED $<TARGET_OBJECTS:${ARG_OBJECTS}>)
  target_link_libraries(${target} PRIVATE pitlark_common)
  # No -Bsymbolic: the library's own calls to C library names it also exports must reach the C
  # library, which the loader finds first because the library is opened with RTLD_LOCAL.
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_FILE} PREFIX "" SUFFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${ARG_DIRECTORY} LINK_DEPENDS ${script})
endfunction()
