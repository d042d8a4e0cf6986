// The main window's status query and its result fields.
#include "app/ResultFields.h"
#include "app/ServerFinderDlg.h"

namespace {
CResultFields Results(CServerFinderDlg& d) {
    return {d,
            d.m_strHost,
            d.m_strTrack,
            d.m_strPlayers,
            d.m_strRaceType,
            d.m_strSession,
            d.m_strTimeLeft,
            d.m_strPingTime};
}
} // namespace

CString CServerFinderDlg::QueryServer(const ReplyWait& wait) {
    return Network().QueryServer(m_strAddress, m_dlgSettings.m_nQueryTimeout, m_statusBar, wait);
}

void CServerFinderDlg::DecodeReply(CString reply) {
    ShowReply(Results(*this), std::move(reply));
}

void CServerFinderDlg::ClearResults() {
    ClearResultFields(Results(*this));
}
