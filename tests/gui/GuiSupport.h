#pragma once
// The real main window on the Qt toolkit, offscreen: a working folder with an address file, the
// application object, and a script that runs inside the window's modal loop.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>

#include "app/ServerFinderApp.h"
#include "app/ServerFinderDlg.h"
#include "tests/support/AppFixture.h"

class QWidget;
class QtWindowHost;

// An address.ini line in the short layout: key, 13 characters, address window, 36, description.
std::string AddressLine(int entry, const std::string& address, const std::string& description);

// Runs the event loop until done() or timeoutMs have passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Saves widget's picture as <build>/artifacts/<name>.png.
void SaveScreenshot(QWidget* widget, const std::string& name);

class GuiTest : public ::testing::Test {
protected:
    GuiTest();
    ~GuiTest() override;

    void WriteAddressFile(const std::string& bytes) const { m_dir.Write("address.ini", bytes); }
    // Runs the main window; script runs inside its modal loop once it is on screen, and the window is
    // closed afterwards if the script left it open. A watchdog ends every window after a bound.
    void RunMainWindow(const std::function<void(QtWindowHost&)>& script);
    QWidget* Item(QtWindowHost& host, int id) const;
    QString Text(QtWindowHost& host, int id) const;

    TempWorkingDir m_dir;
    CServerFinderApp m_app;
    CServerFinderDlg* m_pDlg = nullptr;
    bool m_bWatchdogFired = false;
};
