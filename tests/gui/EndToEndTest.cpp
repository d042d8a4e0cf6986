// The whole program against stand-in game servers on loopback, each case on addresses of its own:
// a double-click that fills every field, Ping Server on a silent server, a polling run that finds a
// server that starts answering late.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "echo/CIcmpEcho.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "tests/gui/GuiSupport.h"
#include "tools/SimRunner.h"

namespace {

QString StatusText(QtWindowHost& host) {
    QStringList texts;
    for (QLabel* l : host.StatusLine()->findChildren<QLabel*>())
        texts << l->text();
    return texts.join("|");
}

// Whether this process may send an echo at all: without it PING_TIME cannot fill.
bool EchoAvailable(std::string& why) {
    CIcmpEcho echo;
    CPingResults results;
    if (echo.Ping("127.0.0.1", &results, 255) != 0)
        return true;
    why = "no ICMP echo possible here (error " + std::to_string(echo.GetErrorCode()) + ")";
    return false;
}

SimOptions Server(const char* address) {
    SimOptions o;
    o.address = address;
    o.host = "E2E Host";
    o.track = "Spa";
    o.players = "4/10";
    o.raceType = "2";
    o.session = "n";
    o.timeLeftSeconds = "185"; // sent behind a one-character prefix
    return o;
}

class EndToEnd : public GuiTest {};

TEST_F(EndToEnd, DoubleClickFillsEveryField) {
    std::string why;
    if (!EchoAvailable(why))
        GTEST_SKIP() << why;
    CSimRunner server(Server("127.0.41.1"));
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    WriteAddressFile(AddressLine(0, "127.0.41.1", "0=End to end"));
    RunMainWindow([&](QtWindowHost& host) {
        auto* list = qobject_cast<QListWidget*>(Item(host, IDC_ADDRESS_LIST));
        ASSERT_EQ(list->count(), 1);
        const QRect r = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_TRUE(WaitUntil([&] { return !Text(host, IDC_PING_TIME).isEmpty(); }, 15000));
        EXPECT_EQ(Text(host, IDC_HOST), "E2E Host");
        EXPECT_EQ(Text(host, IDC_TRACK), "Spa");
        EXPECT_EQ(Text(host, IDC_PLAYERS), "4/10");
        EXPECT_EQ(Text(host, IDC_RACE_TYPE), "Intermediate - Long");
        EXPECT_EQ(Text(host, IDC_SESSION), "Choosing Track");
        EXPECT_EQ(Text(host, IDC_TIME_LEFT), "3 Mins");
        bool number = false;
        Text(host, IDC_PING_TIME).toInt(&number);
        EXPECT_TRUE(number) << Text(host, IDC_PING_TIME).toStdString();
        EXPECT_EQ(StatusText(host), "KRL server found at: 127.0.41.1");
        SaveScreenshot(host.Window(), "main-window-filled");
    });
    ASSERT_EQ(server.Queries().size(), 1u);
    EXPECT_EQ(server.Queries()[0].payload, "anyt");
}

TEST_F(EndToEnd, PingServerOnASilentServerSaysNotDetected) {
    SimOptions o = Server("127.0.41.2");
    o.silent = true;
    CSimRunner server(o);
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    WriteAddressFile("");
    RunMainWindow([&](QtWindowHost& host) {
        if (QWidget* box = QApplication::activeModalWidget(); qobject_cast<QMessageBox*>(box))
            static_cast<QMessageBox*>(box)->accept(); // no address file: the "ERROR!" box
        m_pDlg->m_dlgSettings.m_nQueryTimeout = 5;
        auto* edit = qobject_cast<QLineEdit*>(Item(host, IDC_ADDRESS_EDIT));
        edit->setFocus();
        QTest::keyClicks(edit, "127.0.41.2");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return StatusText(host) == "KRL Server not detected."; }, 15000))
            << StatusText(host).toStdString();
        EXPECT_EQ(Text(host, IDC_HOST), "");
    });
    EXPECT_EQ(server.Queries().size(), 1u);
}

TEST_F(EndToEnd, PollingFindsAServerThatAnswersLateAndAsks) {
    SimOptions late = Server("127.0.41.4");
    late.every = 3; // the third query is the first it answers
    CSimRunner server(late);
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    // Nothing listens on 127.0.41.3: the host refuses the port, and the entry waits out its slot.
    WriteAddressFile(AddressLine(0, "127.0.41.3", "0=Nobody home") +
                     AddressLine(1, "127.0.41.4", "1=Late riser"));
    bool sawNotice = false, sawPrompt = false;
    RunMainWindow([&](QtWindowHost& host) {
        m_pDlg->m_dlgSettings.m_nQueryTimeout = 5;
        auto* check = Item(host, IDC_POLL_CONTINUOUSLY);
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
        ASSERT_TRUE(WaitUntil([&] { return !Item(host, IDC_ADDRESS_LIST)->isEnabled(); }));
        // The notice and then the prompt come up inside the run; answer them from timers.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                sawPrompt = box->text() == "Would you like to finish polling the list?" &&
                            box->windowTitle() == "Continue?";
                QAbstractButton* no = box->button(QMessageBox::No);
                if (no)
                    no->click();
                poll->stop();
                poll->deleteLater();
            } else if (auto* notice = dynamic_cast<QtDialogWindow*>(modal);
                       notice && notice != host.Window() && !sawNotice) {
                sawNotice = notice->windowTitle() == "Server Found!";
                SaveScreenshot(notice, "server-found-notice");
                QTest::keyClick(notice, Qt::Key_Return);
            }
        });
        poll->start(20);
        QTest::keyClick(check, Qt::Key_Return); // the default button, Ping Server, starts the run
        EXPECT_TRUE(WaitUntil([&] { return StatusText(host) == "KRL server found at: 127.0.41.4"; }, 20000))
            << StatusText(host).toStdString();
        EXPECT_TRUE(Item(host, IDC_PING_SERVER)->isEnabled());
        EXPECT_FALSE(Item(host, IDC_CANCEL_POLLING)->isEnabled());
        EXPECT_EQ(Text(host, IDC_HOST), "E2E Host");
    });
    EXPECT_TRUE(sawNotice);
    EXPECT_TRUE(sawPrompt);
    EXPECT_EQ(server.Queries().size(), 3u); // unanswered in two passes, found in the third
}

} // namespace
