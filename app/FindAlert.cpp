#include "app/FindAlert.h"

#include "platform/windowing/CWnd.h"
#include "platform/windowing/Toolkit.h"

void AlertServerFound(CWnd& window, const CString& address, const CString& host) {
    WindowHost* live = window.GetHost();
    if (!live)
        return;
    const std::string body = host.IsEmpty() ? address.str() : host.str() + " at " + address.str();
    live->AlertIfInactive(kFindAlertSummary, body);
}
