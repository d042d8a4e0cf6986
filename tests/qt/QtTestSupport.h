#pragma once
// What the toolkit's tests share: the installed toolkit, bounded waits, a dialog run with a script
// inside its modal loop, answering the next message box, and a fixture with a watchdog.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tests/qt/RecordingDialog.h"

class QMessageBox;
class QTimer;
class QtToolkit;

QtToolkit& TestToolkit();

// Runs the event loop until done() or timeoutMs have passed; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the dialog modally; script runs inside its modal loop once the window is on screen.
int RunWithScript(CRecordingDlg& dialog, std::function<void(CRecordingDlg&)> script);

// Runs action on the next message box once it is up, from inside that box's own loop.
void OnNextMessageBox(std::function<void(QMessageBox&)> action);

// Ends every window still running after a generous limit, so a broken case fails instead of
// hanging, and checks that no top-level widget outlives a case.
class QtWindowTest : public ::testing::Test {
protected:
    static constexpr int kTimedOut = 0x7171;

    QtWindowTest();
    ~QtWindowTest() override;
    void SetUp() override;
    void TearDown() override;

private:
    int m_nTopLevelBefore = 0;
    std::unique_ptr<QTimer> m_pWatchdog;
    bool m_bWatchdogFired = false;
};
