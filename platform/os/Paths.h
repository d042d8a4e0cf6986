#pragma once
// Where the program lies on disk, for the files it ships beside itself.
#include <string>

// The folder of the running executable; empty when it cannot be told.
std::string ExecutableDir();
bool IsRegularFile(const std::string& path);
