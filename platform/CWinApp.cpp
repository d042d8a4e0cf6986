#include "platform/CWinApp.h"

#include <cerrno>
#include <cstdlib>

#include "platform/CWnd.h"
#include "platform/Process.h"
#include "platform/Toolkit.h"

namespace {
CWinApp* g_app = nullptr;

const AFX_MSGMAP_ENTRY kWinAppEntries[] = {
    OnCommand<&CWinApp::OnHelp>(ID_HELP, "OnHelp"),
};
}  // namespace

IMPLEMENT_MESSAGE_MAP(CWinApp, CCmdTarget, kWinAppEntries)

CWinApp::CWinApp(const char* appName)
    : m_pszAppName(appName ? appName : program_invocation_short_name) {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::DoMessageBox(const char* text, UINT type) {
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    return Toolkit::Instance().MessageBox(nullptr, text ? text : "", m_pszAppName.str(), type);
}

void CWinApp::OnHelp() { OpenHelpPage(); }

CWinApp* AfxGetApp() { return g_app; }
const char* AfxGetAppName() { return g_app ? g_app->m_pszAppName.c_str() : program_invocation_short_name; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxMessageBox(const char* text, UINT type, UINT) {
    if (g_app) return g_app->DoMessageBox(text, type);
    return Toolkit::Instance().MessageBox(nullptr, text ? text : "", AfxGetAppName(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text.c_str(), type, helpId);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) return EXIT_FAILURE;
    app->InitInstance();
    return EXIT_SUCCESS;
}

void AfxAbort() { std::abort(); }
