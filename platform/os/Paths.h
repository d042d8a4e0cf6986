#pragma once
// Where the program lies on disk, for the files it ships beside itself. Every place is found
// relative to the running executable: no absolute folder is compiled in, and neither the working
// directory nor the environment decides where the program's own files come from.
#include <string>
#include <vector>

// The folder of the running executable; empty when it cannot be told.
std::string ExecutableDir();
bool IsRegularFile(const std::string& path);

// The nearest folder at or above start that holds the build's CMakeCache.txt; empty when none.
std::string BuildTreeRootAbove(const std::string& start);

// Where the program's own files of one kind are looked for, in order: beside the executable, the
// installed layout's folder (installedFromBin, relative to the executable's folder), and the build
// tree's folder (fromBuildRoot, relative to the build tree the executable lies in). Places that
// cannot be told are left out.
std::vector<std::string> ProgramFileFolders(const std::string& installedFromBin,
                                            const std::string& fromBuildRoot);

// The first of folders that holds a regular file name, as a path; empty when none does.
std::string FindInFolders(const std::vector<std::string>& folders, const std::string& name);

// Gives the process a private runtime folder when XDG_RUNTIME_DIR is not set (a root shell, a
// namespace of its own), as the toolkit would make one, without its warning.
void EnsureRuntimeDir();
