#pragma once
// Data exchange between a dialog's members and its controls (UpdateData's DoDataExchange).
#include "platform/core/CException.h"
#include "platform/core/CString.h"
#include "platform/core/Translation.h"

class CWnd;

// Thrown by CDataExchange::Fail once the user has been told; UpdateData turns it into FALSE.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    [[noreturn]] void Fail();
    void PrepareCtrl(int id) { m_idLastControl = id; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
};

// Text shown when an integer field holds text that is not an integer.
inline constexpr const char* kParseIntText = PITLARK_TEXT("Window", "Please enter an integer.");

// Reads text the way the class library's integer exchange does: blanks around an optional sign and
// decimal digits, within the 32-bit range; false for anything else.
bool ParseDialogInteger(const char* text, int& value);

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
