#pragma once
// The seam between the main window and the server browser, both ways, without a window system:
// the main window implements BrowserHost, the browser window implements BrowserWindow, and the
// program gives the main window the factory that makes the real one.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "browser/BrowserRow.h"

// What the browser asks of the main window.
class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    // A polling run is going on: using a row and editing the list are disabled meanwhile.
    virtual bool PollingRun() const = 0;
    // The Settings query timeout.
    virtual std::chrono::milliseconds QueryTimeout() const = 0;
    // Enter or a double-click on a row: the main window checks that address.
    virtual void UseAddress(const std::string& address) = 0;
    // The browser has changed the address file: the main window reads its list again.
    virtual void ListChanged() = 0;
    // "Alert when a server comes up": a server answered in a refresh after the refresh before found
    // it down, while the user is not looking at the browser. The desktop alert goes out here.
    virtual void ServerCameUp(const BrowserRow& row) = 0;
};

// What the main window asks of the browser.
class BrowserWindow {
public:
    virtual ~BrowserWindow() = default; // closes the window
    // Shows the window (a refresh starts when it opens), or brings the open one to the front.
    virtual void Present() = 0;
};

// Makes the browser's window for the host; an empty one makes none (the browser command then does
// nothing).
using BrowserWindowFactory = std::function<std::unique_ptr<BrowserWindow>(BrowserHost&)>;
