#pragma once
// Exception base class. Exceptions are thrown by value and caught by reference; the window
// dispatch catches CException& escaping a handler and shows GetErrorMessage's text.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    // Writes the message into buffer (cut to maxChars - 1 characters); FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    // The message, or kNoErrorMessageText when there is none.
    CString ErrorText() const;
    // Shows the message in a message box; returns the box's answer.
    virtual int ReportError(UINT type = 0, UINT messageId = 0) const;
};

// Text shown when an exception has no message of its own.
inline constexpr const char* kNoErrorMessageText = "An unknown error has occurred.";
