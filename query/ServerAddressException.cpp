#include "query/ServerAddressException.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Translation.h"
#include "protocol/ServerAddress.h"

IMPLEMENT_DYNAMIC(CServerAddressException, CException)

CServerAddressException::CServerAddressException(const CString& address, std::string reason)
    : m_strAddress(address), m_strReason(std::move(reason)) {}

CString CServerAddressException::Headline() const {
    // An empty text would leave the line ending in ": ".
    return CString(TranslateText("Window", kNotServerAddressText)) + ": " +
           (m_strAddress.IsEmpty() ? CString("\"\"") : m_strAddress);
}

BOOL CServerAddressException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    const std::string text = Headline().str() + "\n" + m_strReason;
    const size_t n = std::min<size_t>(text.size(), maxChars - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return TRUE;
}
