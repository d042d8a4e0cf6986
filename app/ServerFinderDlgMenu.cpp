// The main window's menu commands: Settings, Help and About.
#include "app/ServerFinderDlg.h"
#include "dialogs/AboutDlg.h"
#include "platform/core/Translation.h"
#include "platform/os/Process.h"
#include "platform/windowing/Toolkit.h"

namespace {
constexpr const char* kHelpErrorCaption = PITLARK_TEXT("Window", "Help");
constexpr const char* kHelpWindowTitle = PITLARK_TEXT("Window", "KRL Pitlark help");
} // namespace

void CServerFinderDlg::OnSettings() {
    m_dlgSettings.DoModal();
}

// The program's own help page in the desktop's viewer, started without a shell and without waiting
// for it. With no opener, or once the window's timer sees it fail (a desktop without a browser
// ends it with 3), the page shows in a window of the program's own.
void CServerFinderDlg::OnHelpCommand() {
    const std::string page = HelpPagePath().str();
    if (page.empty()) {
        MessageBox(HelpPageMissingText().c_str(), kHelpErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pHelpViewer = StartViewer(page);
    m_strHelpPage = page;
    if (!m_pHelpViewer && !Toolkit::Instance().ShowDocument(page, kHelpWindowTitle))
        MessageBox(HelpPageProblem(page, -1).c_str(), kHelpErrorCaption, MB_OK | MB_ICONEXCLAMATION);
    CheckHelpViewer();
}

void CServerFinderDlg::CheckHelpViewer() {
    if (!m_pHelpViewer)
        return;
    const std::optional<int> status = m_pHelpViewer->Poll();
    if (!status)
        return;
    m_pHelpViewer.reset();
    if (*status != 0 && !Toolkit::Instance().ShowDocument(m_strHelpPage, kHelpWindowTitle))
        MessageBox(HelpPageProblem(m_strHelpPage, *status).c_str(), kHelpErrorCaption,
                   MB_OK | MB_ICONEXCLAMATION);
}

void CServerFinderDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}
