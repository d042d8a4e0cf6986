// Enter, Escape and the close box reach the dialog as the commands a dialog manager sends.
#include <cstdlib>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/windowing/Controls.h"
#include "resources/ResourceIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using KeysTest = QtWindowTest;

constexpr int kStillOpen = -100;

struct KeyCase {
    const char* name;
    int templateId;
    int focusId;
    bool enableCancel;
    bool disableDefault;
    Qt::Key key;
    int commandId; // the command that must arrive, 0 for none
    LPARAM lParam; // as it arrives
    int endCode;   // the dialog's end code, kStillOpen when the key must not end it
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyRoutingTest : public QtWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRoutingTest, KeyReachesTheRightCommand) {
    const KeyCase& c = GetParam();
    CRecordingDlg dialog(c.templateId);
    const int code = RunWithScript(dialog, [&](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.Window(), 5000));
        if (c.enableCancel)
            host.EnableItem(IDC_CANCEL_POLLING, true);
        if (c.disableDefault)
            host.EnableItem(IDC_PING_SERVER, false);
        host.SetFocusItem(c.focusId);
        ASSERT_EQ(QApplication::focusWidget(), host.ItemWidget(c.focusId));
        d.m_messages.clear();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        const auto commands = d.Commands();
        if (c.commandId == 0) {
            EXPECT_TRUE(commands.empty());
        } else {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(static_cast<WORD>(c.commandId), BN_CLICKED));
            EXPECT_EQ(commands[0].lParam, c.lParam);
        }
        if (!host.IsEnded()) {
            EXPECT_TRUE(host.Window()->isVisible());
            d.EndDialog(kStillOpen);
        }
    });
    EXPECT_EQ(code, c.endCode);
}

const KeyCase kKeyCases[] = {
    // Enter in a field runs the default button; the plain dialog command IDOK is never sent for it.
    {"EnterInFieldRunsDefaultButton", IDD_SERVERFINDER_DIALOG, IDC_ADDRESS_EDIT, false, false, Qt::Key_Return,
     IDC_PING_SERVER, kFromControl, kStillOpen},
    {"KeypadEnterInList", IDD_SERVERFINDER_DIALOG, IDC_ADDRESS_LIST, false, false, Qt::Key_Enter,
     IDC_PING_SERVER, kFromControl, kStillOpen},
    {"EnterOnCheckBox", IDD_SERVERFINDER_DIALOG, IDC_POLL_CONTINUOUSLY, false, false, Qt::Key_Return,
     IDC_PING_SERVER, kFromControl, kStillOpen},
    // Enter on another push button runs that button.
    {"EnterOnOtherButton", IDD_SERVERFINDER_DIALOG, IDC_CANCEL_POLLING, true, false, Qt::Key_Return,
     IDC_CANCEL_POLLING, kFromControl, kStillOpen},
    {"EnterWithDefaultDisabled", IDD_SERVERFINDER_DIALOG, IDC_ADDRESS_EDIT, false, true, Qt::Key_Return, 0, 0,
     kStillOpen},
    {"EscapeEndsMainWindow", IDD_SERVERFINDER_DIALOG, IDC_ADDRESS_EDIT, false, false, Qt::Key_Escape,
     IDCANCEL, 0, IDCANCEL},
    // Without a default button Enter is the dialog's OK.
    {"EnterWithoutDefaultIsOk", IDD_SETTINGS, IDC_QUERY_TIMEOUT, false, false, Qt::Key_Return, IDOK, 0, IDOK},
    {"EnterOnPlainButton", IDD_SETTINGS, IDC_OK_BUTTON, false, false, Qt::Key_Return, IDC_OK_BUTTON,
     kFromControl, kStillOpen},
    {"EscapeInSettings", IDD_SETTINGS, IDC_POLL_PASSES, false, false, Qt::Key_Escape, IDCANCEL, 0, IDCANCEL},
    {"EnterInNotice", IDD_SERVER_FOUND, IDC_OK_BUTTON, false, false, Qt::Key_Return, IDC_OK_BUTTON,
     kFromControl, kStillOpen},
    {"EscapeInNotice", IDD_SERVER_FOUND, IDC_OK_BUTTON, false, false, Qt::Key_Escape, IDCANCEL, 0, IDCANCEL},
    // The About box's OK is IDOK itself, so its command comes from the button.
    {"EnterInAbout", IDD_ABOUTBOX, IDOK, false, false, Qt::Key_Return, IDOK, kFromControl, IDOK},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyRoutingTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The close box asks the dialog (WM_SYSCOMMAND SC_CLOSE); by default that is Cancel.
TEST_F(KeysTest, CloseBoxIsCancelByDefault) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    const int code = RunWithScript(dialog, [](CRecordingDlg& d) {
        d.m_messages.clear();
        d.Host().Window()->close();
    });
    EXPECT_EQ(code, IDCANCEL);
    ASSERT_GE(dialog.m_messages.size(), 2u);
    EXPECT_EQ(dialog.m_messages[0].message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(dialog.m_messages[0].wParam, SC_CLOSE);
    EXPECT_EQ(dialog.m_messages[1].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(dialog.m_messages[1].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

// A dialog that keeps Cancel for itself keeps its window open against the close box and Escape.
TEST_F(KeysTest, DialogThatRefusesCancelStaysOpen) {
    CRecordingDlg dialog(IDD_SETTINGS);
    dialog.m_onCommand = [](int id, WORD) { return id == IDCANCEL; };
    const int code = RunWithScript(dialog, [](CRecordingDlg& d) {
        QWidget* window = d.Host().Window();
        window->close();
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(d.Host().IsEnded());
        EXPECT_EQ(d.CountCommand(IDCANCEL, BN_CLICKED), 2);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(code, IDOK);
}

// The window's own system commands: minimise and restore it, and other commands change nothing.
TEST_F(KeysTest, DefaultSystemCommands) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    const int code = RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        EXPECT_TRUE(WaitFor([&] { return host.IsIconic(); }));
        d.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        EXPECT_TRUE(WaitFor([&] { return !host.IsIconic(); }));
        d.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        d.SendMessage(WM_SYSCOMMAND, SC_MOVE);
        EXPECT_FALSE(host.IsEnded());
        EXPECT_FALSE(host.Window()->isMaximized());
        d.SendMessage(WM_SYSCOMMAND, SC_CLOSE | 0x3); // the low four bits belong to the system
    });
    EXPECT_EQ(code, IDCANCEL);
}

// Items added to the system menu are on the window's context menu and come back as system commands.
TEST_F(KeysTest, SystemMenuItemsOnTheContextMenu) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    dialog.m_onInit = [](CRecordingDlg& d) {
        CMenu* menu = d.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 0x0010, "&About Pitlark2...");
    };
    const int code = RunWithScript(dialog, [](CRecordingDlg& d) {
        QWidget* window = d.Host().Window();
        QTimer::singleShot(0, window, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const auto actions = menu->actions();
            ASSERT_EQ(actions.size(), 2);
            EXPECT_TRUE(actions[0]->isSeparator());
            EXPECT_EQ(actions[1]->text(), "&About Pitlark2...");
            menu->setActiveAction(actions[1]);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // A right click on the window's background, away from any control.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, window->height() - 2),
                                window->mapToGlobal(QPoint(2, window->height() - 2)));
        QApplication::sendEvent(window, &event);
        EXPECT_EQ(d.Count(WM_SYSCOMMAND), 1);
        for (const RecordedMessage& m : d.m_messages) {
            if (m.message == WM_SYSCOMMAND) {
                EXPECT_EQ(m.wParam, 0x0010u);
            }
        }
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(code, IDOK);
}

} // namespace

namespace {

// Whether the menu's item on the bar is drawn in (about) the highlight colour anywhere.
bool DrawnHighlighted(QMenuBar* bar, QAction* menu) {
    const QImage image = bar->grab(bar->actionGeometry(menu)).toImage();
    const QColor want = bar->palette().color(QPalette::Highlight);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                    std::abs(c.blue() - want.blue()) <
                24)
                return true;
        }
    return false;
}

// The menu bar from the keyboard: Alt alone and F10 highlight the first menu without opening it;
// Left and Right move, Down opens, Escape leaves; Alt with a menu's letter opens that menu, and
// Alt with any letter never types it.
TEST_F(KeysTest, MenuBarByKeyboard) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QMenuBar* bar = d.Host().MenuBar();
        ASSERT_NE(bar, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(d.Host().ItemWidget(IDC_ADDRESS_EDIT));
        edit->setFocus();
        ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
        const QList<QAction*> menus = bar->actions();
        ASSERT_EQ(menus.size(), 3); // Settings, Servers, Help

        for (const char* way : {"F10", "Alt"}) {
            SCOPED_TRACE(way);
            EXPECT_FALSE(DrawnHighlighted(bar, menus[0]));
            if (std::string(way) == "Alt") {
                QTest::keyPress(edit, Qt::Key_Alt, Qt::AltModifier);
                QTest::keyRelease(edit, Qt::Key_Alt, Qt::NoModifier);
            } else {
                QTest::keyClick(edit, Qt::Key_F10);
            }
            EXPECT_EQ(bar->activeAction(), menus[0]);
            EXPECT_TRUE(bar->hasFocus());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "highlighted, not opened";
            EXPECT_TRUE(DrawnHighlighted(bar, menus[0])) << "the user sees which menu is highlighted";
            QTest::keyClick(bar, Qt::Key_Right);
            EXPECT_EQ(bar->activeAction(), menus[1]);
            QTest::keyClick(bar, Qt::Key_Down);
            EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == menus[1]->menu(); }));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
            QTest::keyClick(bar, Qt::Key_Escape);
            EXPECT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
            EXPECT_EQ(bar->activeAction(), nullptr);
            EXPECT_FALSE(d.Host().IsEnded()) << "Escape left the menu bar only";
        }

        QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == menus[0]->menu(); }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(edit->text(), "");
        d.EndDialog(IDOK);
    });
}

} // namespace
