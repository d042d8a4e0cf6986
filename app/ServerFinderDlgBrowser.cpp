// The main window's side of the server browser: the menu command that opens it, and what the
// browser's rows and edits do here.
#include "app/FindAlert.h"
#include "app/ServerFinderDlg.h"
#include "browser/BrowserHost.h"
#include "platform/core/Translation.h"
#include "platform/windowing/CWinApp.h"
#include "resources/ResourceIds.h"
#include "serverlist/AddressFile.h"

namespace {
// Calls from the browser's window come from outside this window's message dispatch; what would
// escape a handler is told as the dispatch tells it.
template <typename Call> void Reported(Call call) {
    try {
        call();
    } catch (const CUserException&) {
        // the user has been told already
    } catch (const CException& e) {
        e.ReportError(MB_OK);
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), MB_OK);
    }
}

// While the browser is open, a server that comes up gets the same desktop alert as a find of a
// polling run: the main window's urgency hint and a notification, when the window is inactive.
class MainWindowBrowserHost : public BrowserHost {
public:
    explicit MainWindowBrowserHost(CServerFinderDlg& dlg) : m_dlg(dlg) {}
    void ServerCameUp(const BrowserRow& row) override {
        AlertServerFound(m_dlg, row.address.c_str(), row.replyTexts[0].c_str());
    }
    bool PollingRun() const override { return m_dlg.IsPolling(); }
    std::chrono::milliseconds QueryTimeout() const override {
        return std::chrono::seconds(m_dlg.m_dlgSettings.m_nQueryTimeout);
    }
    void UseAddress(const std::string& address) override {
        Reported([&] { m_dlg.UseAddressFromBrowser(address.c_str()); });
    }
    void ListChanged() override {
        Reported([&] { m_dlg.ReloadAddressList(); });
    }

private:
    CServerFinderDlg& m_dlg;
};
} // namespace

CServerFinderDlg::~CServerFinderDlg() = default;

void CServerFinderDlg::OnServerBrowser() {
    if (!m_pBrowser) {
        if (!m_browserWindow)
            return;
        m_pBrowserHost = std::make_unique<MainWindowBrowserHost>(*this);
        m_pBrowser = m_browserWindow(*m_pBrowserHost);
    }
    m_pBrowser->Present();
}

namespace {

// The first list line whose entry gives address, or LB_ERR.
int ListIndexOf(const CListBox& list, const CString& address) {
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        if (AddressFromEntry(text) == address)
            return i;
    }
    return LB_ERR;
}
} // namespace

// The row's entry is selected as a click would select it, so that the field keeps its address
// through repaints and Ping Server afterwards; then the entry's single check runs as a
// double-click runs it, whatever Poll Continuously says.
void CServerFinderDlg::UseAddressFromBrowser(const CString& address) {
    if (IsPolling() || m_bChecking)
        return;
    int index = ListIndexOf(m_listAddresses, address);
    if (index == LB_ERR) {
        // The browser reads the file afresh; this list may be older.
        ReloadAddressList();
        index = ListIndexOf(m_listAddresses, address);
    }
    SetForegroundWindow();
    if (index == LB_ERR) {
        m_statusBar.SetWindowText(
            FillText(TranslateText("Window", "Not in the list: %1"), {address.str()}).c_str());
        return;
    }
    m_listAddresses.SetCurSel(index);
    OnSelchangeAddressList();
    OnDblclkAddressList();
}

void CServerFinderDlg::ReloadAddressList() {
    m_listAddresses.ResetContent();
    for (int n = 0; n < kEntryKeyCount; ++n)
        EntryString(n).Empty();
    LoadAddressList();
}
