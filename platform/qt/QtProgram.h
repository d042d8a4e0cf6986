#pragma once
// The program's entry into the Qt toolkit.

// Without a display, says so in one line on stderr and returns 1. Otherwise runs body with a
// QApplication and the Qt toolkit installed, and returns what body returns.
int RunWithQtToolkit(int& argc, char** argv, int (*body)());
