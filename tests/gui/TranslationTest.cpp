// The window, its boxes and the browser in German (the run's locale is de_DE, the catalog the
// build's): what a person reads is translated, what the logic reads back stays English.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "browser/widgets/BrowserProxy.h"
#include "browser/widgets/BrowserTableView.h"
#include "browser/widgets/BrowserWindowWidget.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "tests/browser/FakeBrowserHost.h"
#include "tests/gui/GuiSupport.h"
#include "tools/SimRunner.h"

namespace {

SimOptions Server(const char* address) {
    SimOptions o;
    o.address = address;
    o.host = "Ein Host";
    o.track = "Spa";
    o.players = "4/10";
    o.raceType = "2";
    o.session = "y";
    o.timeLeftSeconds = "600"; // sent behind a one-character prefix
    return o;
}

QString StatusText(QtWindowHost& host) {
    QStringList texts;
    for (QLabel* l : host.StatusLine()->findChildren<QLabel*>())
        texts << l->text();
    return texts.join("|");
}

QStringList Labels(QWidget* window) {
    QStringList labels;
    for (QLabel* l : window->findChildren<QLabel*>())
        labels << l->text();
    return labels;
}

// The box that comes up next, as a person sees it, answered with its first button.
struct SeenBox {
    QString title, text;
    QStringList buttons;
};
void ReadNextBox(SeenBox& seen) {
    QTimer::singleShot(0, [&seen] {
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        box->buttons().front()->click();
    });
}

class GermanWindow : public GuiTest {};

TEST_F(GermanWindow, ControlsMenusAndComposedStatusAreGermanWhileTheLogicReadsEnglish) {
    CSimRunner server(Server("127.0.52.1"));
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    WriteAddressFile(AddressLine(0, "127.0.52.1", "0=Deutsch"));
    RunMainWindow([&](QtWindowHost& host) {
        EXPECT_EQ(host.Window()->windowTitle(), "KRL Pitlark");
        const struct {
            int id;
            const char* german;
            const char* english;
        } controls[] = {
            {IDC_POLL_CONTINUOUSLY, "Ständig abfra&gen", "P&oll Continuously"},
            {IDC_PING_SERVER, "Server &prüfen", "&Ping Server"},
            {IDC_CANCEL_POLLING, "&Abbrechen", "&Cancel"},
        };
        for (const auto& c : controls) {
            auto* button = qobject_cast<QAbstractButton*>(Item(host, c.id));
            ASSERT_NE(button, nullptr) << c.english;
            EXPECT_EQ(button->text(), QString::fromUtf8(c.german));
            EXPECT_EQ(host.GetItemText(c.id), c.english);
        }
        const QStringList labels = Labels(host.Window());
        for (const char* text : {"oder eine IP-Adresse eingeben....", "Doppelklicken Sie eine Adresse",
                                 "Host", "Strecke", "Spieler", "Renntyp", "Sitzung", "Restzeit", "Ping-Zeit"})
            EXPECT_TRUE(labels.contains(QString::fromUtf8(text)))
                << text << " in " << labels.join(", ").toStdString();
        // The longer German texts stay whole inside the window.
        for (QWidget* w : host.Window()->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) {
                EXPECT_LE(w->geometry().right(), w->parentWidget()->width()) << w->metaObject()->className();
            }
        }
        QStringList groups;
        for (QGroupBox* g : host.Window()->findChildren<QGroupBox*>())
            groups << g->title();
        EXPECT_EQ(groups, QStringList{"Ergebnisse"});

        auto* bar = host.Window()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QStringList menus;
        for (QAction* a : bar->actions())
            menus << a->text();
        EXPECT_EQ(menus, (QStringList{"&Einstellungen", "Se&rver", "&Hilfe"}));
        QMenu* servers = bar->actions().at(1)->menu();
        ASSERT_NE(servers, nullptr);
        ASSERT_EQ(servers->actions().size(), 1);
        EXPECT_EQ(servers->actions()[0]->text(), "Server-&Browser...");
        EXPECT_EQ(servers->actions()[0]->shortcut(), QKeySequence("Ctrl+B"));

        // A text composed at run time: the pattern translated, the address kept.
        auto* list = qobject_cast<QListWidget*>(Item(host, IDC_ADDRESS_LIST));
        ASSERT_EQ(list->count(), 1);
        const QRect r = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(
            WaitUntil([&] { return StatusText(host) == "KRL-Server gefunden unter: 127.0.52.1"; }, 15000))
            << StatusText(host).toStdString();
        // The server's own texts as they came, the decoder's words in German.
        EXPECT_EQ(Text(host, IDC_HOST), "Ein Host");
        EXPECT_EQ(Text(host, IDC_TRACK), "Spa");
        EXPECT_EQ(Text(host, IDC_RACE_TYPE), "Fortgeschritten - lang");
        EXPECT_EQ(Text(host, IDC_SESSION), "Training");
        EXPECT_EQ(Text(host, IDC_TIME_LEFT), "10 Min.");
        SaveScreenshot(host.Window(), "main-window-german");
    });
}

TEST_F(GermanWindow, BoxesShowTheirTextCaptionAndButtonsInGerman) {
    WriteAddressFile(AddressLine(0, "127.0.52.2", "0=Deutsch"));
    const struct {
        const char* text;
        const char* caption;
        UINT type;
        const char* germanText;
        const char* germanCaption;
        QStringList buttons;
    } cases[] = {
        {"Would you like to finish polling the list?",
         "Continue?",
         MB_YESNO | MB_ICONQUESTION,
         "Möchten Sie die Abfrage der Liste zu Ende führen?",
         "Fortfahren?",
         {"&Ja", "&Nein"}},
        {"Number of tries exceeded\nNo Server Found",
         "No Server Found",
         MB_OK | MB_ICONEXCLAMATION,
         "Anzahl der Versuche überschritten\nKein Server gefunden",
         "Kein Server gefunden",
         {"OK"}},
        // Not a text of the program: shown as it is.
        {"caf\xe9 127.0.52.2", "Continue?", MB_OK, "caf\xc3\xa9 127.0.52.2", "Fortfahren?", {"OK"}},
    };
    RunMainWindow([&](QtWindowHost& host) {
        for (const auto& c : cases) {
            SeenBox seen;
            ReadNextBox(seen);
            Toolkit::Instance().MessageBox(m_pDlg, c.text, c.caption, c.type);
            EXPECT_EQ(seen.text, QString::fromUtf8(c.germanText)) << c.text;
            EXPECT_EQ(seen.title, QString::fromUtf8(c.germanCaption)) << c.text;
            EXPECT_EQ(seen.buttons, c.buttons) << c.text;
        }
        // Ping Server with no address: the logic's own box.
        SeenBox seen;
        ReadNextBox(seen);
        QTest::mouseClick(Item(host, IDC_PING_SERVER), Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return !seen.text.isEmpty(); }));
        EXPECT_EQ(seen.text, "Keine IP-Adresse eingegeben");
    });
}

TEST(GermanBrowser, HeadersButtonsStatusWordsAndTheRefreshLineAreGerman) {
    TempWorkingDir dir;
    CSimRunner server(Server("127.0.52.3"));
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    dir.Write("address.ini", AddressLine(0, "127.0.52.3", "0=Deutsch"));
    FakeBrowserHost host;
    BrowserWindowWidget window(host, (dir.Path() / "address.ini").string(), nullptr,
                               QString::fromStdString((dir.Path() / "browser.ini").string()));
    window.Present();
    EXPECT_EQ(window.windowTitle(), "KRL-Server-Browser");
    QStringList headers;
    for (int c = 0; c < kBrowserColumnCount; ++c)
        headers << window.Proxy().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Eintrag", "Beschreibung", "Adresse", "Status", "Host", "Strecke",
                                    "Spieler", "Renntyp", "Sitzung", "Restzeit", "Abfrage ms", "Ping ms"}));
    auto* refresh = window.findChild<QPushButton*>("refresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), "&Aktualisieren");
    const QModelIndex status = window.Proxy().index(0, static_cast<int>(BrowserColumn::Status));
    EXPECT_TRUE(WaitUntil([&] { return status.data().toString() == "erreichbar"; }, 15000))
        << status.data().toString().toStdString();
    auto* line = window.findChild<QLabel*>("status");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return line->text() == "1 geantwortet, 0 stumm, 0 abgewiesen, 0 offen"; }))
        << line->text().toStdString();
    window.close();
}

TEST(GermanBrowser, TheListsReasonsInTheStatusTipsAreGermanWithTheirPartsFilledIn) {
    TempWorkingDir dir;
    dir.Write("address.ini",
              AddressLine(0, "0.0.0.0", "0=Niemand") + AddressLine(1, "127.0.52.4", "ohne Zeichen"));
    FakeBrowserHost host;
    BrowserWindowWidget window(host, (dir.Path() / "address.ini").string(), nullptr,
                               QString::fromStdString((dir.Path() / "browser.ini").string()));
    window.Present();
    const auto tips = [&] {
        QStringList seen;
        for (int r = 0; r < window.Proxy().rowCount(); ++r)
            seen << window.Proxy()
                        .index(r, static_cast<int>(BrowserColumn::Status))
                        .data(Qt::ToolTipRole)
                        .toString();
        seen.sort();
        return seen;
    };
    // A pattern with a reason inside it, and one with a character beyond ASCII.
    const QStringList expected{
        QString::fromUtf8("der Eintrag nennt keine Adresse: seine Beschreibung enthält kein \"=\""),
        "die Adresse \"0.0.0.0\" des Eintrags ist keine Adresse, die das Fenster abfragen kann: \"0.0.0.0\" "
        "ist "
        "keine Adresse eines Hosts"};
    EXPECT_TRUE(WaitUntil([&] { return tips() == expected; })) << tips().join("\n").toStdString();
    window.close();
}

} // namespace
