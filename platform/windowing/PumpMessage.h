#pragma once
// Dispatches at most one pending window event; returns at once when none is pending.
#include "platform/core/WinTypes.h"

BOOL PumpOneMessage();
