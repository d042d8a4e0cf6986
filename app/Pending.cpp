// Handlers of the map whose work comes with the status query and the polling loop.
#include "app/ServerFinderDlg.h"

void CServerFinderDlg::OnPingServer() {}
void CServerFinderDlg::OnDblclkAddressList() {}
void CServerFinderDlg::OnPollContinuously() {}
void CServerFinderDlg::OnCancelPolling() {}
