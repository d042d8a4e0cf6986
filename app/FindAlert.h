#pragma once
// The desktop's attention for a server a polling run has found, when the window is in the
// background: the urgency hint and a notification with the address and HOST.
#include "platform/core/CString.h"

class CWnd;

inline constexpr const char* kFindAlertSummary = "KRL server found";

void AlertServerFound(CWnd& window, const CString& address, const CString& host);
