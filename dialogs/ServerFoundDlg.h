#pragma once
// The notice shown whenever a polling run finds a server.
#include "platform/windowing/CDialog.h"

class CServerFoundDlg : public CDialog {
public:
    explicit CServerFoundDlg(CWnd* parent = nullptr);
    void OnOkButton();

    DECLARE_MESSAGE_MAP()
};
