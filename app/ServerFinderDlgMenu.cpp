// The main window's menu commands: Settings, Help and About.
#include "app/ServerFinderDlg.h"
#include "dialogs/AboutDlg.h"
#include "platform/os/Process.h"

namespace {
constexpr const char* kHelpErrorCaption = "Help";
}

void CServerFinderDlg::OnSettings() { m_dlgSettings.DoModal(); }

// The program's own help page in the desktop's viewer, started without a shell; a box names the
// page when it could not be opened.
void CServerFinderDlg::OnHelpCommand() {
    const std::string problem = OpenHelpPage();
    if (!problem.empty()) MessageBox(problem.c_str(), kHelpErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CServerFinderDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}
