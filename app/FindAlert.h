#pragma once
// The desktop's attention for a server a polling run has found, when the window is in the
// background: the urgency hint and a notification with the address and HOST.
#include "platform/core/CString.h"
#include "platform/core/Translation.h"

class CWnd;

inline constexpr const char* kFindAlertSummary = PITLARK_TEXT("Window", "KRL server found");

void AlertServerFound(CWnd& window, const CString& address, const CString& host);
