#include "tests/qt/QtTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"

namespace {
constexpr int kWatchdogMs = 15000;
}

QtToolkit& TestToolkit() {
    return dynamic_cast<QtToolkit&>(Toolkit::Instance());
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

int RunWithScript(CRecordingDlg& dialog, std::function<void(CRecordingDlg&)> script) {
    auto previous = dialog.m_onInit;
    dialog.m_onInit = [previous, script](CRecordingDlg& d) {
        if (previous)
            previous(d);
        QTimer::singleShot(0, d.Host().Window(), [&d, script] {
            if (!QTest::qWaitForWindowExposed(d.Host().Window(), 5000))
                ADD_FAILURE() << "the window never came up";
            script(d);
        });
    };
    return dialog.DoModal();
}

void OnNextMessageBox(std::function<void(QMessageBox&)> action) {
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, deadline] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(*box);
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no message box came up";
        }
    });
    poll->start(10);
}

QtWindowTest::QtWindowTest() = default;
QtWindowTest::~QtWindowTest() = default;

void QtWindowTest::SetUp() {
    m_nTopLevelBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    m_pWatchdog = std::make_unique<QTimer>();
    m_pWatchdog->setSingleShot(true);
    QObject::connect(m_pWatchdog.get(), &QTimer::timeout, [this] {
        m_bWatchdogFired = true;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->done(0);
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
                menu->close();
        }
        for (QtWindowHost* host : TestToolkit().Hosts())
            host->EndDialog(kTimedOut);
        m_pWatchdog->start(500); // again, for whatever the script opens next
    });
    m_pWatchdog->start(kWatchdogMs);
}

void QtWindowTest::TearDown() {
    m_pWatchdog.reset();
    EXPECT_FALSE(m_bWatchdogFired) << "a window had to be ended by the watchdog";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), m_nTopLevelBefore)
        << "a top-level widget outlived its run";
}
