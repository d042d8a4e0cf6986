#include "app/ServerFinderApp.h"

#include "app/ServerFinderDlg.h"
#include "echo/RuntimeLibraries.h"
#include "platform/core/Translation.h"
#include "platform/os/AfxSock.h"
#include "platform/windowing/Toolkit.h"
#include "resources/ResourceIds.h"

namespace {
const AFX_MSGMAP_ENTRY kEntries[] = {
    OnCommand<&CWinApp::OnHelp>(ID_HELP, "OnHelp"),
};

constexpr const char* kLibraryErrorCaption = PITLARK_TEXT("Window", "Library Error");

// One box per library that could not be loaded, before the main window opens.
void ReportLibraryFailures(const RuntimeLibraries& libraries) {
    for (const LibraryLoadFailure& failure : libraries.Failures()) {
        const std::string text =
            FillText(TranslateText("Window", "Could not load %1: %2\nPING_TIME stays empty."),
                     {failure.file, failure.reason});
        Toolkit::Instance().MessageBox(nullptr, text, kLibraryErrorCaption, MB_OK | MB_ICONEXCLAMATION);
    }
}
} // namespace

IMPLEMENT_MESSAGE_MAP(CServerFinderApp, CWinApp, kEntries)

BOOL CServerFinderApp::InitInstance() {
    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    const RuntimeLibraries libraries;
    ReportLibraryFailures(libraries);
    CServerFinderDlg dlg(m_network, m_browserWindow);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
