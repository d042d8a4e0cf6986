#pragma once
// The per-thread last-error value that platform calls leave behind (GetLastError/SetLastError).
#include "platform/core/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_EXCEPTION_IN_SERVICE = 1064;
