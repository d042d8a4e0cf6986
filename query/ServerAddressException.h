#pragma once
// A text in the address field or an entry that is not an address the window may query: nothing
// was sent. Its message names the text on the first line and says why on the second.
#include <string>

#include "platform/core/CException.h"
#include "platform/core/CString.h"

class CServerAddressException : public CException {
    DECLARE_DYNAMIC(CServerAddressException)
public:
    CServerAddressException(const CString& address, std::string reason);

    // "Not a server address: <text>" and the reason; cut to maxChars - 1.
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;
    // The first line alone, for a status line.
    CString Headline() const;

    CString m_strAddress;
    std::string m_strReason;
};
