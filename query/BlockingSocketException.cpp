#include "query/BlockingSocketException.h"

#include <cstdio>
#include <cstring>

#include "platform/socket/Winsock.h"

IMPLEMENT_DYNAMIC(CBlockingSocketException, CException)

CBlockingSocketException::CBlockingSocketException(const char* operation)
    : m_nSocketError(ws::WSAGetLastError()), m_strOperation(operation) {}

BOOL CBlockingSocketException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT*) const {
    if (!buffer || maxChars == 0) return FALSE;
    char text[200];
    if (m_nSocketError != 0)
        std::snprintf(text, sizeof text, "%s error #%d", m_strOperation.c_str(), m_nSocketError);
    else
        std::snprintf(text, sizeof text, "%s", m_strOperation.c_str());
    size_t n = std::min<size_t>(std::strlen(text), maxChars - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return TRUE;
}
