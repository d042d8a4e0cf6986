#include "browser/widgets/QtBrowserWindow.h"

#include "browser/AddressListFile.h"
#include "browser/widgets/BrowserWindowWidget.h"

namespace {
class QtBrowserWindow : public BrowserWindow {
public:
    explicit QtBrowserWindow(BrowserHost& host) : m_window(host, BrowserAddressFile()) {}
    void Present() override { m_window.Present(); }

private:
    BrowserWindowWidget m_window;
};
} // namespace

BrowserWindowFactory QtBrowserWindowFactory() {
    return [](BrowserHost& host) { return std::make_unique<QtBrowserWindow>(host); };
}
