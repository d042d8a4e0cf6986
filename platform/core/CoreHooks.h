#pragma once
// The core shows no window and holds no resources; the windowing half installs these two services
// when it gets a string table or a toolkit. Until then strings are not found and boxes not shown.
#include "platform/core/WinTypes.h"

using StringLookup = const char* (*)(UINT id);
using ErrorBox = int (*)(const char* text, UINT type);

void SetStringLookup(StringLookup lookup);
void SetErrorBox(ErrorBox box);

// The string of the installed table, or null.
const char* LookUpString(UINT id);
// Shows text in the installed box; 0 when there is none.
int ShowErrorBox(const char* text, UINT type);
