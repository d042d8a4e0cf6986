#pragma once
#include "platform/windowing/CDialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
