#include "dialogs/SettingsDlg.h"

#include "platform/windowing/DataExchange.h"
#include "resources/ResourceIds.h"

namespace {
const AFX_MSGMAP_ENTRY kEntries[] = {
    OnNotify<&CSettingsDlg::OnChangeValue>(EN_CHANGE, IDC_QUERY_TIMEOUT, "OnChangeValue"),
    OnNotify<&CSettingsDlg::OnChangeValue>(EN_CHANGE, IDC_POLL_PASSES, "OnChangeValue"),
    OnNotify<&CSettingsDlg::OnOkButton>(BN_CLICKED, IDC_OK_BUTTON, "OnOkButton"),
    // Enter checks the range as the OK button does.
    OnNotify<&CSettingsDlg::OnOkButton>(BN_CLICKED, IDOK, "OnOkButton"),
};
} // namespace

IMPLEMENT_MESSAGE_MAP(CSettingsDlg, CDialog, kEntries)

CSettingsDlg::CSettingsDlg(CWnd* parent)
    : CDialog(IDD_SETTINGS, parent), m_nQueryTimeout(kQueryTimeoutDefault),
      m_nPollPasses(kPollPassesDefault) {}

void CSettingsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_QUERY_TIMEOUT, m_nQueryTimeout);
    DDX_Text(dx, IDC_POLL_PASSES, m_nPollPasses);
}

BOOL CSettingsDlg::OnInitDialog() {
    m_nOpenedTimeout = m_nQueryTimeout;
    m_nOpenedPasses = m_nPollPasses;
    CDialog::OnInitDialog();
    return TRUE;
}

void CSettingsDlg::OnChangeValue() {
    UpdateData(TRUE);
}

void CSettingsDlg::OnOkButton() {
    if (m_nPollPasses > kPollPassesMax || m_nPollPasses < kPollPassesMin ||
        m_nQueryTimeout > kQueryTimeoutMax || m_nQueryTimeout < kQueryTimeoutMin) {
        MessageBox(kRangeErrorText, kRangeErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OnOK();
}

void CSettingsDlg::OnCancel() {
    m_nQueryTimeout = m_nOpenedTimeout;
    m_nPollPasses = m_nOpenedPasses;
    CDialog::OnCancel();
}
