/*
 * Builds the alert's body, "host at address" or the address alone when no host is known, and hands
 * it to the window's host; without one nothing is shown.
 */
#include "app/FindAlert.h"

#include "platform/core/Translation.h"
#include "platform/windowing/CWnd.h"
#include "platform/windowing/Toolkit.h"

void AlertServerFound(CWnd& window, const CString& address, const CString& host) {
    WindowHost* live = window.GetHost();
    if (!live)
        return;
    const std::string body = host.IsEmpty()
                                 ? address.str()
                                 : FillText(TranslateText("Window", "%1 at %2"), {host.str(), address.str()});
    live->AlertIfInactive(kFindAlertSummary, body);
}
