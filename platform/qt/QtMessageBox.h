#pragma once
// A modal message box with the classic button sets and icons.
#include <string>

#include "platform/core/WinTypes.h"

class QString;
class QWidget;

// What Ctrl+C in a box puts on the clipboard: its title, a blank line, its text.
QString MessageBoxCopyText(const QString& caption, const QString& text);

// Returns IDOK, IDCANCEL, IDYES or IDNO for the button the user chose.
int RunMessageBox(QWidget* parent, const std::string& text, const std::string& caption, UINT type);
