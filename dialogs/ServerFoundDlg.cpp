#include "dialogs/ServerFoundDlg.h"

#include "resources/ResourceIds.h"

namespace {
const AFX_MSGMAP_ENTRY kEntries[] = {
    OnNotify<&CServerFoundDlg::OnOkButton>(BN_CLICKED, IDC_OK_BUTTON, "OnOkButton"),
};
}

IMPLEMENT_MESSAGE_MAP(CServerFoundDlg, CDialog, kEntries)

CServerFoundDlg::CServerFoundDlg(CWnd* parent) : CDialog(IDD_SERVER_FOUND, parent) {}

void CServerFoundDlg::OnOkButton() {
    OnOK();
}
