#pragma once
// The real browser window behind the main window's seam.
#include "browser/BrowserHost.h"

// Makes the main window's "Server Browser..." open the Qt window.
void InstallQtBrowserWindow();
