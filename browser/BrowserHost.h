#pragma once
// The seam between the main window and the server browser, both ways, without a window system:
// the main window implements BrowserHost, the browser window implements BrowserWindow, and the
// program installs the factory that makes the real one.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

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
};

// What the main window asks of the browser.
class BrowserWindow {
public:
    virtual ~BrowserWindow() = default; // closes the window
    // Shows the window (a refresh starts when it opens), or brings the open one to the front.
    virtual void Present() = 0;
};

using BrowserWindowFactory = std::function<std::unique_ptr<BrowserWindow>(BrowserHost&)>;
void SetBrowserWindowFactory(BrowserWindowFactory factory);
// Empty when the program installed none (the browser command then does nothing).
const BrowserWindowFactory& GetBrowserWindowFactory();
