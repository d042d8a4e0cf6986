#pragma once
// Run-time loading of shared libraries by file name, in the shape of the kernel's loader calls.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// A name with a '/' is loaded as given; a bare file name from the first search folder that holds
// it. The library's names stay local to it (other libraries never bind to them). None, with last
// error 126, when it is not found or does not load.
HMODULE LoadLibrary(const char* fileName);

// Why the last LoadLibrary of this thread failed, in words for the user.
std::string LastLoadFailure();

// The entry that the library itself exports under the name. A name that only one of the libraries
// it depends on exports (the C library, say) is not the library's own: none, with last error 127.
FARPROC GetProcAddress(HMODULE module, const char* name);

BOOL FreeLibrary(HMODULE module);

// Where bare file names are looked for: the folder of the executable, the installed layout's
// private library folder, then the build tree's library folder; each relative to the executable.
std::vector<std::string> LibrarySearchFolders();

// Replaces the search folders for tests; an empty list puts the default back.
void SetLibrarySearchFolders(std::vector<std::string> folders);
