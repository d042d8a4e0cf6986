#include "platform/windowing/DataExchange.h"

#include <cerrno>
#include <cstdlib>

#include "platform/windowing/CWinApp.h"
#include "platform/windowing/CWnd.h"

IMPLEMENT_DYNAMIC(CUserException, CException)

void CDataExchange::Fail() {
    if (CWnd* ctl = m_pDlgWnd->GetDlgItem(m_idLastControl))
        ctl->SetFocus();
    throw CUserException();
}

bool ParseDialogInteger(const char* text, int& value) {
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (*digits < '0' || *digits > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = static_cast<int>(v);
    return true;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    dx->PrepareCtrl(id);
    WindowHost* host = dx->m_pDlgWnd->GetHost();
    if (dx->m_bSaveAndValidate)
        value = host->GetItemText(id);
    else
        host->SetItemText(id, value.str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    dx->PrepareCtrl(id);
    WindowHost* host = dx->m_pDlgWnd->GetHost();
    if (dx->m_bSaveAndValidate) {
        int parsed = 0;
        if (!ParseDialogInteger(host->GetItemText(id).c_str(), parsed)) {
            AfxMessageBox(kParseIntText, MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = parsed;
    } else {
        CString text;
        text.Format("%d", value);
        host->SetItemText(id, text.str());
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    dx->PrepareCtrl(id);
    WindowHost* host = dx->m_pDlgWnd->GetHost();
    if (dx->m_bSaveAndValidate)
        value = host->GetCheck(id);
    else
        host->SetCheck(id, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (!control.IsLive())
        control.AttachToControl(dx->m_pDlgWnd, id);
}
