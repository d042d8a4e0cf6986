#pragma once
// The real browser window behind the main window's seam.
#include "browser/BrowserHost.h"

// Given to the main window, makes its "Server Browser..." open the Qt window.
BrowserWindowFactory QtBrowserWindowFactory();
