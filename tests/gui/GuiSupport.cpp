#include "tests/gui/GuiSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"

namespace {
constexpr int kWatchdogMs = 60000;
QtToolkit& TheToolkit() {
    return dynamic_cast<QtToolkit&>(Toolkit::Instance());
}
} // namespace

std::string AddressLine(int entry, const std::string& address, const std::string& description) {
    std::string line = "entry" + std::to_string(entry) + "=" + std::string(12, ' ');
    line += (address + std::string(17, ' ')).substr(0, 17) + std::string(36, ' ');
    return line + (description + std::string(20, ' ')).substr(0, 20) + "\r\n";
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

void SaveScreenshot(QWidget* widget, const std::string& name) {
    QDir().mkpath(PITLARK_ARTIFACT_DIR);
    const QString path = QString(PITLARK_ARTIFACT_DIR) + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

GuiTest::GuiTest() {
    AfxSetResources(&PitlarkResources());
    SetViewerHook([](const std::string&) { return 0; });
}

GuiTest::~GuiTest() {
    SetViewerHook({});
}

void GuiTest::RunMainWindow(const std::function<void(QtWindowHost&)>& script) {
    CServerFinderDlg dlg(RealServerNetwork());
    m_pDlg = &dlg;
    m_app.m_pMainWnd = &dlg;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        m_bWatchdogFired = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->done(0);
        for (QtWindowHost* host : TheToolkit().Hosts())
            host->EndDialog(IDCANCEL);
        QTimer::singleShot(500, [] {
            for (QtWindowHost* host : TheToolkit().Hosts())
                host->EndDialog(IDCANCEL);
        });
    });
    watchdog.start(kWatchdogMs);
    QTimer::singleShot(0, [&] {
        QtWindowHost* host = TheToolkit().TopmostHost();
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host->Window(), 5000));
        // The window's first paint goes through before the person starts.
        QTest::qWait(100);
        script(*host);
        if (!host->IsEnded())
            host->EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    m_app.m_pMainWnd = nullptr;
    m_pDlg = nullptr;
    EXPECT_FALSE(m_bWatchdogFired) << "a window had to be ended by the watchdog";
}

QWidget* GuiTest::Item(QtWindowHost& host, int id) const {
    QWidget* w = host.ItemWidget(id);
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

QString GuiTest::Text(QtWindowHost& host, int id) const {
    auto* edit = qobject_cast<QLineEdit*>(host.ItemWidget(id));
    return edit ? edit->text() : QString();
}
