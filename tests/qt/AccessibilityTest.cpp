// What a screen reader is given of the windows (names, roles, mnemonics, keys) and the icon's
// sizes, from Qt's side of the accessibility bridge.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>

#include "platform/qt/QtAccessibility.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/windowing/Messages.h"
#include "resources/PitlarkResources.h"
#include "tests/qt/QtTestSupport.h"

namespace {

constexpr int kStatusId = 0xE801; // any id no control of the template has

QString NameOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString("(none)");
}

QAccessible::Role RoleOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->role() : QAccessible::NoRole;
}

// The label rule on a template of its own: the nearest label beside or above wins, the nearest top
// among equals, dots and spaces at the end go, a template name wins over any label.
TEST(AccessibleNameTest, FieldsTakeTheirLabels) {
    using K = ControlKind;
    const DWORD s = WS_CHILD | WS_VISIBLE;
    DialogTemplate dialog{};
    dialog.controls = {
        {1, K::Edit, "", 50, 10, 40, 12, s},
        {IDC_STATIC, K::Static, "Port ", 10, 12, 30, 8, s},
        {IDC_STATIC, K::Static, "Range: 1 to 9", 10, 20, 30, 8, s},
        {IDC_STATIC, K::Static, "or an address....", 10, 40, 60, 8, s},
        {IDC_STATIC, K::Static, "far above", 10, 28, 60, 8, s},
        {2, K::Edit, "", 10, 50, 40, 12, s},
        {3, K::ListBox, "", 10, 70, 40, 40, s, 0, "Servers"},
        {4, K::PushButton, "&Go", 60, 70, 30, 14, s},
        {5, K::ProgressBar, "", 300, 120, 40, 8, s},
        {IDC_STATIC, K::Static, "off to the side", 200, 0, 40, 8, s},
        {6, K::Edit, "", 10, 90, 40, 12, s},
        {IDC_STATIC, K::Static, "Address", 10, 80, 40, 8, s},
        {IDC_STATIC, K::Static, "far on the row", 150, 92, 40, 8, s},
    };
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {1, "Port"}, {2, "or an address"}, {3, "Servers"}, {4, ""}, {5, ""}, {6, "Address"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessibleNameOf(dialog, *dialog.Find(c.id)), c.name) << c.id;
}

using AccessibleWindowTest = QtWindowTest;

TEST_F(AccessibleWindowTest, EveryControlOfTheMainWindowHasAName) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        host.CreateStatusLine(kStatusId, 0, RECT{});
        const struct {
            int id;
            QAccessible::Role role;
            const char* name;
        } cases[] = {
            {IDC_ADDRESS_EDIT, QAccessible::EditableText, "or Enter an IP Address"},
            {IDC_ADDRESS_LIST, QAccessible::List, "Servers"},
            {IDC_POLL_CONTINUOUSLY, QAccessible::CheckBox, "Poll Continuously"},
            {IDC_PING_SERVER, QAccessible::Button, "Ping Server"},
            {IDC_CANCEL_POLLING, QAccessible::Button, "Cancel"},
            {IDC_HOST, QAccessible::EditableText, "HOST"},
            {IDC_TRACK, QAccessible::EditableText, "TRACK"},
            {IDC_PLAYERS, QAccessible::EditableText, "PLAYERS"},
            {IDC_RACE_TYPE, QAccessible::EditableText, "RACE_TYPE"},
            {IDC_SESSION, QAccessible::EditableText, "SESSION"},
            {IDC_TIME_LEFT, QAccessible::EditableText, "TIME_LEFT"},
            {IDC_PING_TIME, QAccessible::EditableText, "PING_TIME"},
            {IDC_PROGRESS, QAccessible::ProgressBar, "Progress"},
            {kStatusId, QAccessible::StatusBar, "Status"},
        };
        for (const auto& c : cases) {
            QWidget* widget = host.ItemWidget(c.id);
            ASSERT_NE(widget, nullptr) << c.name;
            EXPECT_EQ(NameOf(widget).toStdString(), c.name);
            EXPECT_EQ(RoleOf(widget), c.role) << c.name;
        }
        // The status line's text is the name of the label inside it, so a change of it is heard.
        host.SetStatusText("Looking for KRL Server at: 127.0.0.72");
        auto* label = host.StatusLine()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(NameOf(label), "Looking for KRL Server at: 127.0.0.72");
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(AccessibleWindowTest, SettingsFieldsAreNamedByTheTextBesideThem) {
    CRecordingDlg dialog(IDD_SETTINGS);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        EXPECT_EQ(NameOf(d.Host().ItemWidget(IDC_QUERY_TIMEOUT)), "Timeout for KRL server query (in sec.)");
        EXPECT_EQ(NameOf(d.Host().ItemWidget(IDC_POLL_PASSES)), "Number of times to poll servers");
        d.EndDialog(IDCANCEL);
    });
}

// Every menu, button and the check box of the main window has a mnemonic of its own (the real
// window's test presses them), and F1 is Help.
TEST_F(AccessibleWindowTest, MnemonicsAreDistinctAndReachTheirControls) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        QStringList texts;
        for (QAction* menu : host.MenuBar()->actions())
            texts << menu->text();
        for (int id : {IDC_PING_SERVER, IDC_CANCEL_POLLING, IDC_POLL_CONTINUOUSLY})
            texts << qobject_cast<QAbstractButton*>(host.ItemWidget(id))->text();
        QSet<QChar> letters;
        for (const QString& text : texts) {
            const int amp = text.indexOf('&');
            ASSERT_TRUE(amp >= 0 && amp + 1 < text.size()) << text.toStdString();
            EXPECT_FALSE(letters.contains(text[amp + 1].toLower())) << text.toStdString();
            letters.insert(text[amp + 1].toLower());
        }

        // F1 is Help's own key, wherever the focus is in the window.
        QAction* help = host.MenuBar()->actions().at(2)->menu()->actions().at(0);
        EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
        d.m_onCommand = [](int, WORD) { return true; };
        help->trigger();
        ASSERT_FALSE(d.Commands().empty());
        EXPECT_EQ(d.Commands().back().wParam, MAKEWPARAM(ID_HELP_COMMAND, 0));
        d.EndDialog(IDCANCEL);
    });
}

// The default button looks one way with the focus and another without, though styles mark the
// default button as they mark focus.
TEST_F(AccessibleWindowTest, TheDefaultButtonShowsItsFocus) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        auto* ping = qobject_cast<QPushButton*>(d.Host().ItemWidget(IDC_PING_SERVER));
        QWidget* edit = d.Host().ItemWidget(IDC_ADDRESS_EDIT);
        ASSERT_TRUE(ping->isDefault());
        edit->setFocus();
        ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
        const QImage without = ping->grab().toImage();
        ping->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return ping->hasFocus(); }));
        EXPECT_NE(ping->grab().toImage(), without);
        d.EndDialog(IDCANCEL);
    });
}

// The icon comes from its scalable drawing at every size a desktop asks for, and at twice a size
// it is the drawing's own pixels doubled, not a smaller image smoothed up.
TEST(ScalableIconTest, EverySizeFromTheDrawingSharpAtTwice) {
    const IconResource* resource = AfxFindIcon(IDR_MAINFRAME);
    ASSERT_NE(resource, nullptr);
    ASSERT_FALSE(resource->scalable.empty());
    const QIcon icon = IconFromResource(*resource);
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;

    const IconImage* drawing32 = nullptr;
    for (const IconImage& image : resource->images)
        if (image.size == 32)
            drawing32 = &image;
    ASSERT_NE(drawing32, nullptr);
    const QImage pixels = PixmapFromIconImage(*resource, *drawing32).toImage();
    const QImage doubled = pixels.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    const QPixmap atTwice = icon.pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(atTwice.size(), QSize(64, 64));
    EXPECT_EQ(atTwice.toImage().convertToFormat(QImage::Format_ARGB32), doubled);
    const QPixmap sixteenAtTwice = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(sixteenAtTwice.toImage().convertToFormat(QImage::Format_ARGB32),
              pixels.convertToFormat(QImage::Format_ARGB32));
}

} // namespace
