#pragma once
// The application object: starts the socket layer, takes hold of the echo's run-time libraries
// and runs the main window; the program ends when the window does.
#include "platform/windowing/CWinApp.h"

class CServerFinderApp : public CWinApp {
public:
    // Boxes without a caption of their own carry the program's name as its window's title reads it.
    CServerFinderApp() : CWinApp("KRL Pitlark") {}
    ~CServerFinderApp() override = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
