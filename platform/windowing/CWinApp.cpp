#include "platform/windowing/CWinApp.h"

#include <cerrno>
#include <cstdlib>

#include "platform/os/Process.h"
#include "platform/windowing/CWnd.h"
#include "platform/windowing/Toolkit.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : program_invocation_short_name) {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

namespace {
UINT WithDefaultIcon(UINT type) {
    if ((type & MB_ICONMASK) != 0)
        return type;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
        return type | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return type | MB_ICONQUESTION;
    default:
        return type;
    }
}
} // namespace

int CWinApp::DoMessageBox(const char* text, UINT type) {
    return Toolkit::Instance().MessageBox(nullptr, text ? text : "", m_pszAppName.str(),
                                          WithDefaultIcon(type));
}

void CWinApp::OnHelp() {
    const std::string problem = OpenHelpPage();
    if (!problem.empty())
        AfxMessageBox(problem.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

CWinApp* AfxGetApp() {
    return g_app;
}
const char* AfxGetAppName() {
    return g_app ? g_app->m_pszAppName.c_str() : program_invocation_short_name;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    if (g_app)
        return g_app->DoMessageBox(text, type);
    return Toolkit::Instance().MessageBox(nullptr, text ? text : "", AfxGetAppName(), WithDefaultIcon(type));
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text.c_str(), type, helpId);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return EXIT_FAILURE;
    app->InitInstance();
    return EXIT_SUCCESS;
}

void AfxAbort() {
    std::abort();
}
