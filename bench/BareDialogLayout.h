#pragma once
// The description of the main window's template that the bare dialog builds its widgets from, one
// tab-separated line each:
//   dialog  CX CY POINT-SIZE FONT CAPTION      (dialog units)
//   menu TITLE / item TEXT [KEY]               (a menu bar title, then its items)
//   header TEXT                                (a column of the server browser's table)
//   control KIND X Y CX CY FLAGS [TEXT]        (KIND: edit static icon list check push group progress)
//   status                                     (a status line along the bottom edge)
#include <string>

inline constexpr int kBareBorder = 1, kBareReadOnly = 2, kBareDefault = 4, kBareVScroll = 8,
                     kBareDisabled = 16, kBareTabStop = 32;

// Writes the description of the main window to path; false when it cannot be written.
bool WriteBareDialogDescription(const std::string& path);
