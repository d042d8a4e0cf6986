#pragma once
// The browser window offscreen over four entries, three of them with stand-in servers on loopback
// (up, up, silent; the fourth refuses), the window's look kept in the test's own folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "browser/widgets/BrowserModel.h"
#include "browser/widgets/BrowserProxy.h"
#include "browser/widgets/BrowserTableView.h"
#include "browser/widgets/BrowserWindowWidget.h"
#include "tests/browser/FakeBrowserHost.h"
#include "tests/browser/TestAddresses.h"
#include "tests/support/TempFolder.h"
#include "tools/SimRunner.h"

using namespace std::chrono_literals;

// The condition is asked again after the deadline, so the result is the state on return. It may
// run many times and must have no side effects; if it already holds, no events are processed.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(5);
    return done();
}

inline SimOptions Sim(const std::string& address, const char* host, const char* players,
                      bool silent = false) {
    SimOptions o;
    o.address = address;
    o.host = host;
    o.players = players;
    o.silent = silent;
    return o;
}

class BrowserWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (dir / "address.ini").string();
        alpha = std::make_unique<CSimRunner>(Sim(Address(2), "Alpha", "10/16"));
        bravo = std::make_unique<CSimRunner>(Sim(Address(1), "bravo", "3/8"));
        quiet = std::make_unique<CSimRunner>(Sim(Address(3), "", "", true));
        // A failed ASSERT here leaves SetUp, so the test body is skipped, but TearDown still runs
        // and resets a null window harmlessly.
        for (CSimRunner* sim : {alpha.get(), bravo.get(), quiet.get()})
            ASSERT_TRUE(sim->IsOpen()) << sim->Error();
        ASSERT_TRUE(AddServer(path, Address(1), "Bravo's").ok); // entry 0
        ASSERT_TRUE(AddServer(path, Address(2), "alpha's").ok); // entry 1
        ASSERT_TRUE(AddServer(path, Address(3), "Quiet").ok);   // entry 2
        ASSERT_TRUE(AddServer(path, Address(4), "Closed").ok);  // entry 3: nothing listens
        // Long enough for a test to see the silent server pending, short enough to end well inside
        // WaitUntil's 5000 ms.
        host.timeout = 600ms;
        lookFile = QString::fromStdString((dir / "browser.ini").string());
        window = std::make_unique<BrowserWindowWidget>(host, path, nullptr, lookFile);
    }
    void TearDown() override { window.reset(); }
    template <typename T> T* Child(const char* name) { return window->findChild<T*>(name); }
    QString Cell(int proxyRow, BrowserColumn column) {
        return window->Proxy().index(proxyRow, static_cast<int>(column)).data().toString();
    }
    QStringList Column(BrowserColumn column) {
        QStringList cells;
        for (int r = 0; r < window->Proxy().rowCount(); ++r)
            cells << Cell(r, column);
        return cells;
    }
    void ClickHeader(BrowserColumn column) {
        QHeaderView* header = window->Table().horizontalHeader();
        const int section = static_cast<int>(column);
        // The middle of the section keeps clear of its edges, where a press would start a resize.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    bool RefreshDone() { return !window->Browser().Table().Refreshing(); }
    // An ASSERT that fails in here returns from this helper only; the calling test goes on.
    void PresentAndWait() {
        window->Present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(WaitUntil([&] { return RefreshDone(); }));
    }

    static std::string Address(int host) { return TestAddress(32, host); }

    std::unique_ptr<CSimRunner> alpha, bravo, quiet;
    FakeBrowserHost host;
    TempFolder folder{"pitlark-browser-window"};
    // Refers into folder, so it must stay declared after it.
    const std::filesystem::path& dir = folder.Path();
    std::string path;
    QString lookFile;
    std::unique_ptr<BrowserWindowWidget> window;
};
