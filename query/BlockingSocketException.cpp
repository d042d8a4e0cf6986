#include "query/BlockingSocketException.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/socket/PosixSockets.h"
#include "platform/socket/Winsock.h"

IMPLEMENT_DYNAMIC(CBlockingSocketException, CException)

CBlockingSocketException::CBlockingSocketException(const char* operation)
    : m_nSocketError(ws::WSAGetLastError()), m_strOperation(operation) {}

BOOL CBlockingSocketException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT*) const {
    if (!buffer || maxChars == 0)
        return FALSE;
    std::string text = m_strOperation.str();
    if (m_nSocketError != 0) {
        text += " error #" + std::to_string(m_nSocketError);
        const std::string words = posix_net::ErrorWords(m_nSocketError);
        if (!words.empty())
            text += "\n" + words;
    }
    size_t n = std::min<size_t>(text.size(), maxChars - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return TRUE;
}
