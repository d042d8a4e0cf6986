// The window and its controls as the templates describe them, and the control operations.
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "platform/qt/QtDialogUnits.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

template <class W> W* Item(CRecordingDlg& dialog, int id) {
    return qobject_cast<W*>(dialog.Host().ItemWidget(id));
}

// Key presses carrying each character, as a keyboard layout with those characters would send them.
void TypeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QString Text(const ControlTemplate& control) {
    return QString::fromLatin1(control.text.c_str());
}

std::vector<QLabel*> LabelsWithText(QWidget* window, const QString& text) {
    std::vector<QLabel*> found;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text)
            found.push_back(label);
    return found;
}

class TemplateControlsTest : public QtWindowTest, public ::testing::WithParamInterface<int> {};

// Every control of each template, as its template describes it.
TEST_P(TemplateControlsTest, ControlsFollowTheTemplate) {
    const DialogTemplate* dialogTemplate = AfxFindDialogTemplate(GetParam());
    ASSERT_NE(dialogTemplate, nullptr);
    CRecordingDlg dialog(GetParam());
    const int code = RunWithScript(dialog, [&](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        QWidget* window = host.Window();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(dialogTemplate->caption.c_str()));
        const DialogBaseUnits units = BaseUnitsOf(window->font());
        for (const ControlTemplate& c : dialogTemplate->controls) {
            SCOPED_TRACE(testing::Message() << "control " << c.id << " \"" << c.text << "\"");
            if (c.kind == ControlKind::Icon)
                continue; // sized to its picture; AboutIconShowsTheProgramIcon
            QWidget* widget = c.id != IDC_STATIC ? host.ItemWidget(c.id) : nullptr;
            if (c.id == IDC_STATIC && c.kind == ControlKind::Static) {
                auto labels = LabelsWithText(window, Text(c));
                widget = labels.empty() ? nullptr : labels.front();
            }
            if (c.id == IDC_STATIC && c.kind == ControlKind::GroupBox) {
                for (QGroupBox* box : window->findChildren<QGroupBox*>())
                    if (box->title() == Text(c))
                        widget = box;
            }
            ASSERT_NE(widget, nullptr);
            const QRect expected = DialogRectToPixels(units, c.x, c.y, c.cx, c.cy);
            if (c.kind == ControlKind::Static || c.kind == ControlKind::CheckBox) {
                // A text wider than its box in this font widens it; it never wraps or clips.
                EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
                EXPECT_EQ(widget->height(), expected.height());
                EXPECT_EQ(widget->width(), std::max(expected.width(), widget->sizeHint().width()));
                if (auto* label = qobject_cast<QLabel*>(widget)) {
                    EXPECT_FALSE(label->wordWrap());
                }
            } else {
                EXPECT_EQ(widget->geometry(), expected);
            }
            EXPECT_EQ(widget->isEnabled(), !(c.style & WS_DISABLED));
            switch (c.kind) {
            case ControlKind::Edit: {
                auto* edit = qobject_cast<QLineEdit*>(widget);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->isReadOnly(), (c.style & ES_READONLY) != 0);
                EXPECT_EQ(edit->text(), Text(c));
                break;
            }
            case ControlKind::PushButton: {
                auto* button = qobject_cast<QPushButton*>(widget);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), Text(c));
                EXPECT_EQ(button->isDefault(), (c.style & 0xF) == BS_DEFPUSHBUTTON);
                break;
            }
            case ControlKind::CheckBox:
                ASSERT_NE(qobject_cast<QCheckBox*>(widget), nullptr);
                EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->text(), Text(c));
                break;
            case ControlKind::ListBox:
                EXPECT_NE(qobject_cast<QListWidget*>(widget), nullptr);
                break;
            case ControlKind::ProgressBar:
                ASSERT_NE(qobject_cast<QProgressBar*>(widget), nullptr);
                EXPECT_FALSE(qobject_cast<QProgressBar*>(widget)->isTextVisible());
                break;
            case ControlKind::Static:
                EXPECT_EQ(qobject_cast<QLabel*>(widget)->textFormat(), Qt::PlainText);
                break;
            default:
                break;
            }
        }
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(code, IDOK);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateControlsTest,
                         ::testing::Values(IDD_ABOUTBOX, IDD_SERVERFINDER_DIALOG, IDD_SETTINGS,
                                           IDD_SERVER_FOUND));

// Dialog units scale by a quarter of the average character width and an eighth of the height,
// rounded to the nearest pixel.
TEST(DialogUnitsTest, ConversionRoundsToNearestPixel) {
    struct Case {
        DialogBaseUnits units;
        int x, y, cx, cy;
        QRect pixels;
    };
    const Case cases[] = {
        {{8, 16}, 4, 8, 4, 8, QRect(8, 16, 8, 16)},
        {{6, 13}, 7, 114, 50, 12, QRect(11, 185, 75, 20)}, // 10.5 -> 11, 185.25 -> 185, 19.5 -> 20
        {{7, 15}, 259, 163, 1, 1, QRect(453, 306, 2, 2)},  // 453.25, 305.6, 1.75, 1.9
        {{6, 13}, 0, 0, 0, 0, QRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogRectToPixels(c.units, c.x, c.y, c.cx, c.cy), c.pixels) << c.x << "," << c.y;
}

// A missing family falls back to an installed sans serif at the template's size; a present one is kept.
TEST(DialogUnitsTest, MissingFontFallsBack) {
    DialogTemplate dialog{};
    dialog.fontName = "No Such Family 4711";
    dialog.pointSize = 8;
    QFont fallback = DialogFont(dialog);
    EXPECT_NE(QFontInfo(fallback).family(), QString("No Such Family 4711"));
    EXPECT_EQ(fallback.pointSize(), 8);
    const QString present = QFontInfo(fallback).family();
    dialog.fontName = present.toStdString();
    dialog.pointSize = 18;
    EXPECT_EQ(QFontInfo(DialogFont(dialog)).family(), present);
    EXPECT_EQ(DialogFont(dialog).pointSize(), 18);
    // A larger font gives larger units, so a window keeps its proportions.
    const DialogBaseUnits small = BaseUnitsOf(fallback);
    const DialogBaseUnits large = BaseUnitsOf(DialogFont(dialog));
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
}

using MainWindowTest = QtWindowTest;

// What a user sees of the main window, named outright.
TEST_F(MainWindowTest, MainWindowAsTheUserSeesIt) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        QWidget* window = host.Window();
        EXPECT_TRUE(Item<QPushButton>(d, IDC_PING_SERVER)->isDefault());
        EXPECT_FALSE(Item<QPushButton>(d, IDC_CANCEL_POLLING)->isDefault());
        EXPECT_FALSE(Item<QPushButton>(d, IDC_CANCEL_POLLING)->isEnabled());
        EXPECT_TRUE(Item<QLineEdit>(d, IDC_HOST)->isReadOnly());
        EXPECT_FALSE(Item<QLineEdit>(d, IDC_ADDRESS_EDIT)->isReadOnly());
        for (const char* text :
             {"HOST", "TRACK", "PLAYERS", "RACE_TYPE", "SESSION", "TIME_LEFT", "PING_TIME",
              "or Enter an IP Address....", "Double-Click an address", "from the list below......"})
            EXPECT_EQ(LabelsWithText(window, text).size(), 1u) << text;
        auto boxes = window->findChildren<QGroupBox*>();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front()->title(), "Results");
        // The group box lies behind the result fields it frames.
        QWidget* client = boxes.front()->parentWidget();
        EXPECT_LT(client->children().indexOf(boxes.front()),
                  client->children().indexOf(Item<QLineEdit>(d, IDC_HOST)));

        // The menu bar above the client area, its commands reaching the dialog as menu commands.
        auto* bar = window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->geometry().bottom(), client->geometry().top());
        QStringList titles;
        QAction* about = nullptr;
        for (QAction* popup : bar->actions()) {
            titles << popup->text();
            for (QAction* item : popup->menu()->actions())
                if (item->text() == "About Pitlark")
                    about = item;
        }
        EXPECT_EQ(titles, QStringList({"Settings", "Servers", "Help"}));
        ASSERT_NE(about, nullptr);
        d.m_onCommand = [](int id, WORD) { return id == static_cast<int>(ID_ABOUT); };
        about->trigger();
        ASSERT_FALSE(d.Commands().empty());
        EXPECT_EQ(d.Commands().back().wParam, MAKEWPARAM(ID_ABOUT, 0));
        EXPECT_EQ(d.Commands().back().lParam, 0);
        d.EndDialog(IDCANCEL);
    });
}

// A result longer than its field shows whole in the field's tool tip; one that fits has none.
TEST_F(MainWindowTest, LongResultTextsShowWholeInATooltip) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        const std::string longTrack = "Circuit de Spa-Francorchamps, Grand Prix layout with the old chicane";
        for (int id : {IDC_HOST, IDC_TRACK, IDC_PING_TIME}) {
            SCOPED_TRACE(id);
            d.Host().SetItemText(id, longTrack);
            EXPECT_EQ(Item<QLineEdit>(d, id)->toolTip(), QString::fromStdString(longTrack));
            d.Host().SetItemText(id, "Spa");
            EXPECT_TRUE(Item<QLineEdit>(d, id)->toolTip().isEmpty());
        }
        d.Host().SetItemText(IDC_ADDRESS_EDIT, longTrack);
        EXPECT_TRUE(Item<QLineEdit>(d, IDC_ADDRESS_EDIT)->toolTip().isEmpty())
            << "the field the user types in";
        d.EndDialog(IDCANCEL);
    });
}

// Window frames: which title-bar buttons each template asks for, fixed size, never maximised.
TEST_F(MainWindowTest, WindowFramesFollowTheTemplateStyles) {
    struct Case {
        int id;
        bool closeBox, minimiseBox, onTop, appWindow;
    };
    const Case cases[] = {
        {IDD_SERVERFINDER_DIALOG, true, true, false, true},
        {IDD_ABOUTBOX, true, false, false, false},
        {IDD_SETTINGS, true, false, false, false},
        {IDD_SERVER_FOUND, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CRecordingDlg dialog(c.id);
        RunWithScript(dialog, [&](CRecordingDlg& d) {
            QWidget* window = d.Host().Window();
            const Qt::WindowFlags flags = window->windowFlags();
            EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
            EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.closeBox);
            EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimiseBox);
            EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), c.onTop);
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(window->windowType() == Qt::Window, c.appWindow);
            EXPECT_EQ(window->minimumSize(), window->maximumSize());
            EXPECT_EQ(d.Host().HasSystemMenu(), c.closeBox);
            d.EndDialog(IDOK);
        });
    }
}

TEST_F(MainWindowTest, AboutIconShowsTheProgramIcon) {
    CRecordingDlg dialog(IDD_ABOUTBOX);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QLabel* iconLabel = nullptr;
        for (QLabel* label : d.Host().Window()->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                iconLabel = label;
        ASSERT_NE(iconLabel, nullptr);
        const QImage image = iconLabel->pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);              // '.' is transparent
        EXPECT_EQ(image.pixel(16, 16) & 0xFFFFFF, 0x2f6fd6u); // the blue disc
        d.EndDialog(IDOK);
    });
}

// Tab walks the tab stops in template order, skipping the disabled Cancel, and wraps around.
TEST_F(MainWindowTest, TabOrderIsTemplateOrder) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.Window(), 5000));
        const int expected[] = {IDC_ADDRESS_EDIT, IDC_ADDRESS_LIST, IDC_POLL_CONTINUOUSLY, IDC_PING_SERVER,
                                IDC_HOST,         IDC_TRACK,        IDC_PLAYERS,           IDC_RACE_TYPE,
                                IDC_SESSION,      IDC_TIME_LEFT,    IDC_PING_TIME,         IDC_ADDRESS_EDIT};
        EXPECT_EQ(QApplication::focusWidget(), host.ItemWidget(expected[0]))
            << "first tab stop has the focus";
        for (size_t i = 1; i < std::size(expected); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), host.ItemWidget(expected[i])) << "after " << i << " tabs";
        }
        d.EndDialog(IDOK);
    });
}

// An initialisation that returns FALSE has placed the focus itself; the toolkit leaves it there.
TEST_F(MainWindowTest, InitialisationThatSetsFocusKeepsIt) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    dialog.m_bInitResult = FALSE;
    dialog.m_onInit = [](CRecordingDlg& d) { d.Host().SetFocusItem(IDC_PING_SERVER); };
    RunWithScript(dialog, [](CRecordingDlg& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.Host().Window(), 5000));
        EXPECT_EQ(QApplication::focusWidget(), d.Host().ItemWidget(IDC_PING_SERVER));
        d.EndDialog(IDOK);
    });
}

using ListBoxTest = QtWindowTest;

// Sorted insertion ignores case, puts equal texts after the ones already there, and answers the place.
TEST_F(ListBoxTest, SortedInsertionAndSelection) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        struct Step {
            const char* text;
            int index;
        };
        const Step steps[] = {{"charlie", 0}, {"Alpha", 0}, {"bravo", 1}, {"alpha", 1},
                              {"BRAVO", 3},   {"", 0},      {"zulu", 6},  {"\xE9t\xE9", 7}};
        for (const Step& s : steps)
            EXPECT_EQ(host.ListAddString(IDC_ADDRESS_LIST, s.text), s.index) << s.text;
        const std::vector<std::string> order = {"",      "Alpha",   "alpha", "bravo",
                                                "BRAVO", "charlie", "zulu",  "\xE9t\xE9"};
        ASSERT_EQ(host.ListGetCount(IDC_ADDRESS_LIST), static_cast<int>(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(host.ListGetText(IDC_ADDRESS_LIST, static_cast<int>(i)), order[i]);
        EXPECT_EQ(host.ListGetText(IDC_ADDRESS_LIST, 99), "");

        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), LB_ERR);
        EXPECT_EQ(host.ListSetCurSel(IDC_ADDRESS_LIST, 3), 3);
        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), 3);
        // Inserting before the selection moves it with its item.
        EXPECT_EQ(host.ListAddString(IDC_ADDRESS_LIST, "aardvark"), 1);
        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), 4);
        EXPECT_EQ(host.ListSetCurSel(IDC_ADDRESS_LIST, -1), LB_ERR);
        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), LB_ERR);
        host.ListSetCurSel(IDC_ADDRESS_LIST, 2);
        EXPECT_EQ(host.ListSetCurSel(IDC_ADDRESS_LIST, 42), LB_ERR);
        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), LB_ERR) << "no item there, no selection";
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_LIST, LBN_SELCHANGE), 0)
            << "the program's own changes are not notified";
        // Not a list box.
        EXPECT_EQ(host.ListAddString(IDC_ADDRESS_EDIT, "x"), LB_ERR);
        d.EndDialog(IDOK);
    });
}

// The user's clicks notify the selection change, and a double-click follows the selection.
TEST_F(ListBoxTest, UserClicksNotify) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    std::vector<int> selectionAtDoubleClick;
    dialog.m_onCommand = [&](int id, WORD code) {
        if (id == IDC_ADDRESS_LIST && code == LBN_DBLCLK)
            selectionAtDoubleClick.push_back(dialog.Host().ListGetCurSel(IDC_ADDRESS_LIST));
        return false;
    };
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        for (const char* text : {"127.0.0.1 one", "127.0.0.2 two", "127.0.0.3 three"})
            host.ListAddString(IDC_ADDRESS_LIST, text);
        auto* list = Item<QListWidget>(d, IDC_ADDRESS_LIST);
        QWidget* viewport = list->viewport();

        QTest::mouseClick(viewport, Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), 1);
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_LIST, LBN_SELCHANGE), 1);

        // A click below the last item and a Ctrl+click on the selected one keep the selection.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 2));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), 1);

        // Press, release, and the second press that makes it a double-click.
        const QPoint third = list->visualItemRect(list->item(2)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, third);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, third);
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_LIST, LBN_DBLCLK), 1);
        for (const RecordedMessage& m : d.Commands())
            EXPECT_EQ(m.lParam, kFromControl);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(selectionAtDoubleClick, std::vector<int>{2});
}

// With nothing selected, Home, Up and Down select the first item (and say so); with a selection
// the keys move on from it.
TEST_F(ListBoxTest, KeysWithNothingSelectedStartAtTheFirstItem) {
    struct Case {
        Qt::Key key;
        int firstSelection;
    };
    for (const Case& c :
         {Case{Qt::Key_Home, 0}, Case{Qt::Key_Down, 0}, Case{Qt::Key_Up, 0}, Case{Qt::Key_End, 2}}) {
        SCOPED_TRACE(c.key);
        CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
        RunWithScript(dialog, [&](CRecordingDlg& d) {
            QtWindowHost& host = d.Host();
            for (const char* text : {"127.0.0.1 one", "127.0.0.2 two", "127.0.0.3 three"})
                host.ListAddString(IDC_ADDRESS_LIST, text);
            auto* list = Item<QListWidget>(d, IDC_ADDRESS_LIST);
            list->setFocus();
            QTest::keyClick(list, c.key);
            EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), c.firstSelection);
            EXPECT_EQ(d.CountCommand(IDC_ADDRESS_LIST, LBN_SELCHANGE), 1);
            QTest::keyClick(list, Qt::Key_Up);
            EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), std::max(0, c.firstSelection - 1));
            QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(host.ListGetCurSel(IDC_ADDRESS_LIST), std::max(0, c.firstSelection - 1) + 1);
            d.EndDialog(IDOK);
        });
    }
}

using TextTest = QtWindowTest;

// Every byte but zero goes into a control and comes back unchanged; typed Latin-1 comes back as its byte.
TEST_F(TextTest, SingleByteTextRoundTrips) {
    std::string all;
    for (int b = 1; b <= 255; ++b)
        all += static_cast<char>(b);
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [&](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        for (int id : {IDC_ADDRESS_EDIT, IDC_HOST, IDC_PING_SERVER, IDC_POLL_CONTINUOUSLY}) {
            host.SetItemText(id, all);
            EXPECT_EQ(host.GetItemText(id), all) << id;
        }
        host.ListAddString(IDC_ADDRESS_LIST, all);
        EXPECT_EQ(host.ListGetText(IDC_ADDRESS_LIST, 0), all);

        host.SetItemText(IDC_ADDRESS_EDIT, "");
        TypeText(host.ItemWidget(IDC_ADDRESS_EDIT), QString::fromLatin1("caf\xE9 \xFF"));
        EXPECT_EQ(host.GetItemText(IDC_ADDRESS_EDIT), "caf\xE9 \xFF");
        d.EndDialog(IDOK);
    });
}

// Changes the program makes during a transfer are not notified; typing and other changes are.
TEST_F(TextTest, EditChangesOutsideTransfersAreNotified) {
    CString address = "127.0.0.5";
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    dialog.m_exchange = [&](CDataExchange* dx) { DDX_Text(dx, IDC_ADDRESS_EDIT, address); };
    RunWithScript(dialog, [&](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        EXPECT_EQ(host.GetItemText(IDC_ADDRESS_EDIT), "127.0.0.5")
            << "the initial transfer showed the member";
        address = "127.0.0.6";
        d.UpdateData(FALSE);
        EXPECT_EQ(host.GetItemText(IDC_ADDRESS_EDIT), "127.0.0.6");
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_EDIT, EN_CHANGE), 0);

        QTest::keyClick(host.ItemWidget(IDC_ADDRESS_EDIT),
                        Qt::Key_End); // the program's text left the caret in front
        QTest::keyClicks(host.ItemWidget(IDC_ADDRESS_EDIT), "12");
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_EDIT, EN_CHANGE), 2);
        d.UpdateData(TRUE);
        EXPECT_EQ(address, "127.0.0.612");

        host.SetItemText(IDC_ADDRESS_EDIT, "127.0.0.7");
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_EDIT, EN_CHANGE), 3);
        host.SetItemText(IDC_ADDRESS_EDIT, "127.0.0.7");
        EXPECT_EQ(d.CountCommand(IDC_ADDRESS_EDIT, EN_CHANGE), 3) << "unchanged text changes nothing";
        d.EndDialog(IDOK);
    });
}

using ControlStateTest = QtWindowTest;

// The check box notifies a user's click after toggling, never the program's SetCheck; a disabled
// button takes no click.
TEST_F(ControlStateTest, CheckBoxAndDisabledButton) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    std::vector<int> checkAtClick;
    dialog.m_onCommand = [&](int id, WORD code) {
        if (id == IDC_POLL_CONTINUOUSLY && code == BN_CLICKED)
            checkAtClick.push_back(dialog.Host().GetCheck(id));
        return false;
    };
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        host.SetCheck(IDC_POLL_CONTINUOUSLY, 1);
        EXPECT_EQ(host.GetCheck(IDC_POLL_CONTINUOUSLY), 1);
        host.SetCheck(IDC_POLL_CONTINUOUSLY, 0);
        QTest::mouseClick(host.ItemWidget(IDC_POLL_CONTINUOUSLY), Qt::LeftButton);
        QTest::mouseClick(host.ItemWidget(IDC_POLL_CONTINUOUSLY), Qt::LeftButton);

        EXPECT_FALSE(host.IsItemEnabled(IDC_CANCEL_POLLING));
        QTest::mouseClick(host.ItemWidget(IDC_CANCEL_POLLING), Qt::LeftButton);
        EXPECT_EQ(d.CountCommand(IDC_CANCEL_POLLING, BN_CLICKED), 0);
        host.EnableItem(IDC_CANCEL_POLLING, true);
        EXPECT_TRUE(host.IsItemEnabled(IDC_CANCEL_POLLING));
        QTest::mouseClick(host.ItemWidget(IDC_CANCEL_POLLING), Qt::LeftButton);
        EXPECT_EQ(d.CountCommand(IDC_CANCEL_POLLING, BN_CLICKED), 1);
        host.EnableItem(IDC_PING_SERVER, false);
        EXPECT_FALSE(host.ItemWidget(IDC_PING_SERVER)->isEnabled());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(checkAtClick, (std::vector<int>{1, 0}));
}

// Range and position, with positions beyond the range stopping at its ends.
TEST_F(ControlStateTest, ProgressBarRangeAndPosition) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        auto* bar = Item<QProgressBar>(d, IDC_PROGRESS);
        host.ProgressSetRange(IDC_PROGRESS, 0, 20);
        host.ProgressSetPos(IDC_PROGRESS, 7);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 20);
        EXPECT_EQ(bar->value(), 7);
        host.ProgressSetPos(IDC_PROGRESS, 25);
        EXPECT_EQ(bar->value(), 20);
        host.ProgressSetPos(IDC_PROGRESS, -3);
        EXPECT_EQ(bar->value(), 0);
        // Through the class library's control message, as the program sends it.
        d.GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETPOS, 12);
        EXPECT_EQ(bar->value(), 12);
        d.EndDialog(IDOK);
    });
}

// One status line along the whole bottom edge; each text replaces the last.
TEST_F(ControlStateTest, StatusLineAlongTheBottom) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        EXPECT_FALSE(host.HasItem(0));
        host.CreateStatusLine(0, WS_CHILD | WS_VISIBLE | CCS_BOTTOM, RECT{0, 0, 100, 20});
        host.SetStatusText("KRL Pitlark");
        host.SetStatusText("Polling pass 1");
        QStatusBar* line = host.StatusLine();
        ASSERT_NE(line, nullptr);
        const RECT client = host.GetClientRect();
        EXPECT_EQ(line->geometry().left(), 0);
        EXPECT_EQ(line->geometry().width(), client.right);
        EXPECT_EQ(line->geometry().bottom() + 1, client.bottom);
        EXPECT_GE(line->height(), 20);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(host.GetItemText(0), "Polling pass 1");
        auto labels = LabelsWithText(line, "Polling pass 1");
        EXPECT_EQ(labels.size(), 1u);
        EXPECT_TRUE(LabelsWithText(host.Window(), "KRL Pitlark").empty());
        d.EndDialog(IDOK);
    });
}

} // namespace
