#pragma once
// Text of an IP status code of the ICMP echo service.
#include "platform/core/CString.h"

// "Unknown error <code>" for a code outside the table.
CString IcmpStatusText(DWORD status);
