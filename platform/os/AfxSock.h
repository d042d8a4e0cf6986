#pragma once
// Start-up of the socket layer for the whole process.
#include <functional>

#include "platform/core/WinTypes.h"

// Starts the socket layer at version 1.1; FALSE when it cannot be started.
BOOL AfxSocketInit();

// Replaces the start-up for tests; an empty hook puts the real one back.
void SetSocketInitHook(std::function<BOOL()> hook);
