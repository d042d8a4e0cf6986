#pragma once
// The application object: starts the socket layer, takes hold of the echo's run-time libraries
// and runs the main window; the program ends when the window does.
#include "app/ServerNetwork.h"
#include "browser/BrowserHost.h"
#include "platform/windowing/CWinApp.h"

class CServerFinderApp : public CWinApp {
public:
    // What the main window is given: the network its checks go through and the maker of the
    // browser's window. Boxes without a caption of their own carry the program's name as its
    // window's title reads it.
    explicit CServerFinderApp(ServerNetwork& network = NoServerNetwork(),
                              BrowserWindowFactory browserWindow = {})
        : CWinApp("KRL Pitlark"), m_network(network), m_browserWindow(std::move(browserWindow)) {}
    ~CServerFinderApp() override = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()

private:
    ServerNetwork& m_network;
    BrowserWindowFactory m_browserWindow;
};
