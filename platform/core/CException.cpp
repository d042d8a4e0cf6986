#include "platform/core/CException.h"

#include "platform/core/CoreHooks.h"

IMPLEMENT_DYNAMIC(CException, CObject)

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (buffer && maxChars > 0) buffer[0] = '\0';
    return FALSE;
}

int CException::ReportError(UINT type, UINT) const {
    char text[512];
    if (!GetErrorMessage(text, sizeof text)) return ShowErrorBox(kNoErrorMessageText, type);
    return ShowErrorBox(text, type);
}
