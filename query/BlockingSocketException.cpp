#include "query/BlockingSocketException.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Translation.h"
#include "platform/socket/PosixSockets.h"
#include "platform/socket/Winsock.h"

IMPLEMENT_DYNAMIC(CBlockingSocketException, CException)

CBlockingSocketException::CBlockingSocketException(const char* operation)
    : m_nSocketError(ws::WSAGetLastError()), m_strOperation(operation) {}

BOOL CBlockingSocketException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT*) const {
    if (!buffer || maxChars == 0)
        return FALSE;
    // The operation is one of the texts the socket marks where it throws.
    std::string text = TranslateText("Window", m_strOperation.c_str());
    if (m_nSocketError != 0) {
        text = FillText(TranslateText("Window", "%1 error #%2"), {text, std::to_string(m_nSocketError)});
        const std::string words = posix_net::ErrorWords(m_nSocketError);
        if (!words.empty())
            text += "\n" + words;
    }
    size_t n = std::min<size_t>(text.size(), maxChars - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return TRUE;
}
