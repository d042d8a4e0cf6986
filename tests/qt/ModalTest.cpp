// Modal runs: ending from anywhere, nesting, timers, the one-pass pump, and nothing left behind.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/windowing/PumpMessage.h"
#include "resources/ResourceIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using ModalTest = QtWindowTest;

TEST_F(ModalTest, TimerTicksUntilTheWindowEnds) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    std::vector<UINT> ticks;
    dialog.m_onInit = [](CRecordingDlg& d) { d.SetTimer(1, 20); };
    dialog.m_onTimer = [&](UINT id) {
        ticks.push_back(id);
        if (ticks.size() == 3)
            dialog.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ticks, (std::vector<UINT>{1, 1, 1}));
    QTest::qWait(100);
    EXPECT_EQ(ticks.size(), 3u) << "no tick after the window ended";
}

// Ending during initialisation ends the run without ever showing the window.
TEST_F(ModalTest, EndDuringInitialisation) {
    CRecordingDlg dialog(IDD_SETTINGS);
    dialog.m_onInit = [](CRecordingDlg& d) { d.EndDialog(42); };
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(dialog.Count(WM_PAINT), 0);
    EXPECT_FALSE(dialog.IsLive());
}

TEST_F(ModalTest, UnknownTemplateDoesNotRun) {
    CRecordingDlg dialog(4711);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(dialog.m_messages.empty());
}

// A handler that ends its dialog may go on using the window until it returns.
TEST_F(ModalTest, HandlerGoesOnAfterEnding) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    std::string textAfterEnd;
    dialog.m_onCommand = [&](int id, WORD code) {
        if (id != IDC_PING_SERVER || code != BN_CLICKED)
            return false;
        dialog.EndDialog(7);
        dialog.EndDialog(8); // the last code counts
        dialog.GetDlgItem(IDC_HOST)->SetWindowText("still here");
        textAfterEnd = dialog.GetDlgItem(IDC_HOST)->GetWindowText().str();
        PumpOneMessage(); // a pass of the event loop while ending must be harmless
        EXPECT_FALSE(dialog.Host().Window()->isVisible());
        return true;
    };
    const int code = RunWithScript(dialog, [](CRecordingDlg& d) {
        QTest::mouseClick(d.Host().ItemWidget(IDC_PING_SERVER), Qt::LeftButton);
    });
    EXPECT_EQ(code, 8);
    EXPECT_EQ(textAfterEnd, "still here");
    EXPECT_FALSE(dialog.IsLive());
}

// A dialog run from a handler of another: it sits on its owner, blocks it, and both end in order.
TEST_F(ModalTest, NestedModalDialog) {
    CRecordingDlg outer(IDD_SERVERFINDER_DIALOG);
    CRecordingDlg inner(IDD_SETTINGS);
    int innerCode = 0;
    QWidget* innerParent = nullptr;
    QWidget* outerWindow = nullptr;
    bool outerBlocked = false;
    outer.m_onCommand = [&](int id, WORD code) {
        if (id != IDC_PING_SERVER || code != BN_CLICKED)
            return false;
        outerWindow = outer.Host().Window();
        innerCode = RunWithScript(inner, [&](CRecordingDlg& d) {
            innerParent = d.Host().Window()->parentWidget();
            outerBlocked = QApplication::activeModalWidget() == d.Host().Window();
            EXPECT_EQ(TestToolkit().TopmostHost(), &d.Host());
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.Host().Window(),
                            Qt::Key_Escape);
        });
        return true;
    };
    const int outerCode = RunWithScript(outer, [](CRecordingDlg& d) {
        QTest::mouseClick(d.Host().ItemWidget(IDC_PING_SERVER), Qt::LeftButton);
        EXPECT_FALSE(d.Host().IsEnded());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(innerCode, IDCANCEL);
    EXPECT_EQ(outerCode, IDOK);
    EXPECT_EQ(innerParent, outerWindow);
    EXPECT_TRUE(outerBlocked);
    EXPECT_EQ(TestToolkit().TopmostHost(), nullptr);
}

// A handler that pumps events itself (a polling loop) keeps the window alive: ticks arrive, and
// Escape and Enter reach the focused control only, so the dialog stays up until the handler is
// done; afterwards Escape ends it.
TEST_F(ModalTest, PumpLoopInsideClickHandler) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    int ticksDuringLoop = 0;
    bool endedInsideLoop = true;
    dialog.m_onInit = [](CRecordingDlg& d) { d.SetTimer(1, 10); };
    dialog.m_onCommand = [&](int id, WORD code) {
        if (id != IDC_PING_SERVER || code != BN_CLICKED)
            return false;
        const int ticksBefore = dialog.Count(WM_TIMER);
        bool keysSent = false;
        QTimer::singleShot(100, dialog.Host().Window(), [&] {
            QWidget* edit = dialog.Host().ItemWidget(IDC_ADDRESS_EDIT);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Escape);
            QTest::keyClick(edit, Qt::Key_Return);
            keysSent = true;
        });
        const QDeadlineTimer deadline(5000);
        while (!keysSent && !deadline.hasExpired())
            PumpOneMessage();
        const QDeadlineTimer settle(200);
        while (!settle.hasExpired())
            PumpOneMessage();
        endedInsideLoop = dialog.Host().IsEnded();
        ticksDuringLoop = dialog.Count(WM_TIMER) - ticksBefore;
        dialog.GetDlgItem(IDC_HOST)->SetWindowText("after the loop");
        return true;
    };
    const int code = RunWithScript(dialog, [](CRecordingDlg& d) {
        QTest::mouseClick(d.Host().ItemWidget(IDC_PING_SERVER), Qt::LeftButton);
        QTest::keyClick(d.Host().ItemWidget(IDC_ADDRESS_EDIT), Qt::Key_Escape);
    });
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_FALSE(endedInsideLoop);
    EXPECT_GT(ticksDuringLoop, 0);
    // Enter inside the loop did not click Ping Server a second time.
    EXPECT_EQ(dialog.CountCommand(IDC_PING_SERVER, BN_CLICKED), 1);
}

// The pump dispatches what is pending and says so; with nothing pending it returns at once.
TEST_F(ModalTest, PumpOneMessageDispatchesPendingEvents) {
    bool delivered = false;
    QObject receiver;
    QTimer::singleShot(0, &receiver, [&] { delivered = true; });
    const QDeadlineTimer deadline(5000);
    while (!delivered && !deadline.hasExpired())
        PumpOneMessage();
    EXPECT_TRUE(delivered);

    QMetaObject::invokeMethod(
        &receiver, [&] { delivered = false; }, Qt::QueuedConnection);
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_FALSE(delivered);

    bool idle = false;
    for (int i = 0; i < 100 && !idle; ++i)
        idle = !PumpOneMessage();
    EXPECT_TRUE(idle) << "the pump never reported an empty queue";
}

// A message box sits on its owner's window; without an owner on the innermost window on screen; while
// no window is on screen yet (during initialisation) on none.
TEST_F(ModalTest, MessageBoxParent) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    std::vector<QWidget*> parents;
    auto answer = [&] {
        OnNextMessageBox([&](QMessageBox& box) {
            parents.push_back(box.parentWidget());
            box.button(QMessageBox::Ok)->click();
        });
    };
    dialog.m_onInit = [&](CRecordingDlg& d) {
        answer();
        EXPECT_EQ(d.MessageBox("Before the window is up", "Pitlark"), IDOK);
    };
    QWidget* window = nullptr;
    const int code = RunWithScript(dialog, [&](CRecordingDlg& d) {
        window = d.Host().Window();
        answer();
        EXPECT_EQ(d.MessageBox("Something to say", "Pitlark"), IDOK);
        answer();
        EXPECT_EQ(Toolkit::Instance().MessageBox(nullptr, "No owner", "Pitlark", MB_OK), IDOK);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(code, IDOK);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(parents, (std::vector<QWidget*>{nullptr, window, window}));
}

} // namespace
