#pragma once
// The application object: one per process, constructed before main runs.
#include "platform/core/CString.h"
#include "platform/windowing/CCmdTarget.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // Without a name the application takes the executable's file name.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Shows a box captioned with the application's name; a type without an icon gets the default one.
    virtual int DoMessageBox(const char* text, UINT type);
    void OnHelp();

    CString m_pszAppName;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
const char* AfxGetAppName();
CWnd* AfxGetMainWnd();
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
// Runs the application: InitInstance, and the process exit code.
int AfxWinMain();
[[noreturn]] void AfxAbort();
