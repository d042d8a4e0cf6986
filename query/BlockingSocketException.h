#pragma once
// A failure of the socket layer during a status query: the failed operation's text and the
// layer's error number at the moment of the failure.
#include "platform/core/CException.h"
#include "platform/core/CString.h"

class CBlockingSocketException : public CException {
    DECLARE_DYNAMIC(CBlockingSocketException)
public:
    // Reads the socket layer's last error now.
    explicit CBlockingSocketException(const char* operation);

    // "<operation> error #<code>" and, on a second line, the system's words for the code; the
    // operation alone when the code is 0. Cut to maxChars - 1.
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    int m_nSocketError;
    CString m_strOperation;
};
