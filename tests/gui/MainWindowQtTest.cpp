// The main window on real widgets: its controls, keys, list, repaints and a screenshot.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "tests/gui/GuiSupport.h"

namespace {

class MainWindowQt : public GuiTest {
protected:
    MainWindowQt() {
        WriteAddressFile(AddressLine(0, "127.0.0.20", "0=Zulu server") +
                         AddressLine(1, "127.0.0.3", "1=alpha server"));
    }
};

TEST_F(MainWindowQt, EveryControlOfTheTemplateWithItsTextStateAndTabOrder) {
    RunMainWindow([&](QtWindowHost& host) {
        const DialogTemplate* t = AfxFindDialogTemplate(IDD_SERVERFINDER_DIALOG);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(host.Window()->windowTitle(), "KRL Pitlark");
        for (const ControlTemplate& c : t->controls) {
            if (c.id == IDC_STATIC)
                continue;
            QWidget* w = Item(host, c.id);
            ASSERT_NE(w, nullptr);
            switch (c.kind) {
            case ControlKind::Edit: {
                auto* edit = qobject_cast<QLineEdit*>(w);
                ASSERT_NE(edit, nullptr) << c.id;
                EXPECT_EQ(edit->isReadOnly(), c.id != IDC_ADDRESS_EDIT) << c.id;
                break;
            }
            case ControlKind::PushButton:
                ASSERT_NE(qobject_cast<QPushButton*>(w), nullptr) << c.id;
                EXPECT_EQ(qobject_cast<QPushButton*>(w)->text().toStdString(), c.text);
                break;
            case ControlKind::CheckBox:
                ASSERT_NE(qobject_cast<QCheckBox*>(w), nullptr);
                EXPECT_EQ(qobject_cast<QCheckBox*>(w)->text(), "P&oll Continuously");
                break;
            case ControlKind::ListBox:
                EXPECT_NE(qobject_cast<QListWidget*>(w), nullptr);
                break;
            case ControlKind::ProgressBar:
                EXPECT_NE(qobject_cast<QProgressBar*>(w), nullptr);
                break;
            default:
                break;
            }
        }
        // Every static text of the template is on screen.
        QStringList labels;
        for (QLabel* l : host.Window()->findChildren<QLabel*>())
            labels << l->text();
        for (const char* text :
             {"or Enter an IP Address....", "Double-Click an address", "from the list below......", "HOST",
              "TRACK", "PLAYERS", "RACE_TYPE", "SESSION", "TIME_LEFT", "PING_TIME"})
            EXPECT_TRUE(labels.contains(text)) << text;

        auto* ping = qobject_cast<QPushButton*>(Item(host, IDC_PING_SERVER));
        EXPECT_TRUE(ping->isDefault());
        EXPECT_FALSE(Item(host, IDC_CANCEL_POLLING)->isEnabled());
        EXPECT_EQ(Text(host, IDC_ADDRESS_EDIT), "");

        // Tab order: the tab stops in template order, starting at the address field.
        std::vector<int> expected;
        for (const ControlTemplate& c : t->controls)
            if (c.id != IDC_STATIC && (c.style & WS_TABSTOP) && !(c.style & WS_DISABLED))
                expected.push_back(c.id);
        EXPECT_TRUE(WaitUntil([&] { return Item(host, IDC_ADDRESS_EDIT)->hasFocus(); }));
        std::vector<int> visited;
        for (size_t i = 0; i < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            int id = 0;
            for (int candidate : expected)
                if (host.ItemWidget(candidate) == focus)
                    id = candidate;
            visited.push_back(id);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        EXPECT_EQ(visited, expected);

        // The menu: Settings, Servers, and Help with Help and About Pitlark; what opens a window ends in
        // "...".
        auto* bar = host.Window()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QStringList menus;
        for (QAction* a : bar->actions()) {
            menus << a->text();
            if (a->menu())
                for (QAction* item : a->menu()->actions())
                    menus << ("  " + item->text());
        }
        EXPECT_EQ(menus, QStringList({"&Settings", "  &Settings...", "Se&rvers", "  Server &Browser...",
                                      "&Help", "  &Help...", "  &About Pitlark..."}));
    });
}

TEST_F(MainWindowQt, StatusLineReadsTheProgramsName) {
    RunMainWindow([&](QtWindowHost& host) {
        ASSERT_NE(host.StatusLine(), nullptr);
        QStringList texts;
        for (QLabel* l : host.StatusLine()->findChildren<QLabel*>())
            texts << l->text();
        texts << host.StatusLine()->currentMessage();
        EXPECT_TRUE(texts.contains("KRL Pitlark")) << texts.join("|").toStdString();
    });
}

TEST_F(MainWindowQt, SelectingAnItemFillsTheAddressAndARepaintWithoutSelectionEmptiesIt) {
    RunMainWindow([&](QtWindowHost& host) {
        auto* list = qobject_cast<QListWidget*>(Item(host, IDC_ADDRESS_LIST));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QString("127.0.0.20 0=Zulu server") + QString(7, ' ')); // sorted
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_TRUE(WaitUntil([&] { return Text(host, IDC_ADDRESS_EDIT) == "127.0.0.20"; }))
            << Text(host, IDC_ADDRESS_EDIT).toStdString();
        EXPECT_EQ(m_pDlg->m_strAddress, "127.0.0.20");

        list->clearSelection();
        list->setCurrentRow(-1);
        host.Invalidate(true);
        EXPECT_TRUE(WaitUntil([&] { return Text(host, IDC_ADDRESS_EDIT).isEmpty(); }));
        EXPECT_EQ(m_pDlg->m_strAddress, "");
    });
}

TEST_F(MainWindowQt, TypedKeystrokesStayWithAndWithoutASelection) {
    RunMainWindow([&](QtWindowHost& host) {
        auto* edit = qobject_cast<QLineEdit*>(Item(host, IDC_ADDRESS_EDIT));
        auto* list = qobject_cast<QListWidget*>(Item(host, IDC_ADDRESS_LIST));
        for (bool selected : {false, true}) {
            if (selected) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(1)).center());
                ASSERT_TRUE(WaitUntil([&] { return Text(host, IDC_ADDRESS_EDIT) == "127.0.0.3"; }));
            }
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, "127.0.0.99");

            // Let every pending paint of the edit and its background go through.
            QTest::qWait(200);
            EXPECT_EQ(edit->text(), "127.0.0.99") << (selected ? "with" : "without") << " a selection";
            EXPECT_EQ(m_pDlg->m_strAddress, "127.0.0.99");
        }
        SaveScreenshot(host.Window(), "main-window");
    });
}

TEST_F(MainWindowQt, EscapeEndsTheWindow) {
    bool ended = false;
    RunMainWindow([&](QtWindowHost& host) {
        QTest::keyClick(host.Window(), Qt::Key_Escape);
        ended = WaitUntil([&] { return host.IsEnded(); });
    });
    EXPECT_TRUE(ended);
}

} // namespace
