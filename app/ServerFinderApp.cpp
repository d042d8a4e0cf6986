#include "app/ServerFinderApp.h"

#include "app/ServerFinderDlg.h"
#include "platform/os/AfxSock.h"
#include "resources/ResourceIds.h"

namespace {
const AFX_MSGMAP_ENTRY kEntries[] = {
    OnCommand<&CWinApp::OnHelp>(ID_HELP, "OnHelp"),
};
}

IMPLEMENT_MESSAGE_MAP(CServerFinderApp, CWinApp, kEntries)

BOOL CServerFinderApp::InitInstance() {
    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    CServerFinderDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
