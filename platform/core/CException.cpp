#include "platform/core/CException.h"

#include "platform/core/CoreHooks.h"

IMPLEMENT_DYNAMIC(CException, CObject)

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext)
        *helpContext = 0;
    if (buffer && maxChars > 0)
        buffer[0] = '\0';
    return FALSE;
}

CString CException::ErrorText() const {
    char text[512];
    return GetErrorMessage(text, sizeof text) ? CString(text) : CString(kNoErrorMessageText);
}

int CException::ReportError(UINT type, UINT) const {
    return ShowErrorBox(ErrorText().c_str(), type);
}
