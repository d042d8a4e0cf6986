// The main window's menu commands: Settings, Help and About.
#include "app/ServerFinderDlg.h"
#include "dialogs/AboutDlg.h"
#include "platform/os/Process.h"

void CServerFinderDlg::OnSettings() { m_dlgSettings.DoModal(); }

// The program's own help page in the desktop's viewer, started without a shell.
void CServerFinderDlg::OnHelpCommand() { OpenHelpPage(); }

void CServerFinderDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}
