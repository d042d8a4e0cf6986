// Message boxes: the buttons of each type and the code each returns, icons, plain text, dismissal.
#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/qt/QtToolkit.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using MessageBoxTest = QtWindowTest;

struct ButtonCase {
    UINT type;
    QList<QMessageBox::StandardButton> buttons; // in order
    QMessageBox::StandardButton click;
    int code;
};

TEST_F(MessageBoxTest, EachButtonReturnsItsCode) {
    const ButtonCase cases[] = {
        {MB_OK, {QMessageBox::Ok}, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, IDYES},
        {MB_YESNO, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Cancel,
         IDCANCEL},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " click " << c.click);
        QList<QMessageBox::StandardButton> shown;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        OnNextMessageBox([&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                shown << box.standardButton(b);
            defaultButton = box.standardButton(box.defaultButton());
            box.button(c.click)->click();
        });
        EXPECT_EQ(Toolkit::Instance().MessageBox(nullptr, "Question?", "Pitlark", c.type), c.code);
        std::sort(shown.begin(), shown.end());
        QList<QMessageBox::StandardButton> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(defaultButton, c.buttons.front()) << "the first button is the default";
    }
}

TEST_F(MessageBoxTest, IconTextAndCaption) {
    struct Case {
        UINT type;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{MB_OK, QMessageBox::NoIcon},
                          {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
                          {MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
                          {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question},
                          {MB_OK | MB_ICONHAND, QMessageBox::Critical}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text, title;
        Qt::TextFormat format = Qt::AutoText;
        OnNextMessageBox([&](QMessageBox& box) {
            icon = box.icon();
            text = box.text();
            title = box.windowTitle();
            format = box.textFormat();
            box.defaultButton()->click();
        });
        Toolkit::Instance().MessageBox(nullptr, "Please enter a value\nin the specified range <b>\xE9</b>",
                                       "Range Settings Error", c.type);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, QString::fromLatin1("Please enter a value\nin the specified range <b>\xE9</b>"));
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(title, "Range Settings Error");
    }
}

// Escape answers Cancel, or OK when OK is the only button; a Yes/No box cannot be dismissed.
TEST_F(MessageBoxTest, EscapeAndClose) {
    struct Case {
        UINT type;
        int code;
    };
    for (const Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL}}) {
        OnNextMessageBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(Toolkit::Instance().MessageBox(nullptr, "x", "Pitlark", c.type), c.code) << c.type;
    }
    bool stillOpen = false;
    OnNextMessageBox([&](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        stillOpen = box.isVisible();
        EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(Toolkit::Instance().MessageBox(nullptr, "Sure?", "Pitlark", MB_YESNO), IDYES);
    EXPECT_TRUE(stillOpen);
}

// Ctrl+C with the focus on a button copies the title and the text, not markup, as plain text.
TEST_F(MessageBoxTest, CtrlCCopiesTheTitleAndTheText) {
    for (UINT type : {UINT(MB_OK | MB_ICONEXCLAMATION), UINT(MB_YESNO | MB_ICONQUESTION)}) {
        SCOPED_TRACE(type);
        QGuiApplication::clipboard()->clear();
        QString copied;
        OnNextMessageBox([&](QMessageBox& box) {
            box.activateWindow();
            QTest::keyClick(box.defaultButton(), Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box.defaultButton()->click();
        });
        Toolkit::Instance().MessageBox(nullptr, "SendDatagram error #10013\nPermission denied <b>", "pitlark",
                                       type);
        EXPECT_EQ(copied, "pitlark\n\nSendDatagram error #10013\nPermission denied <b>\n");
    }
}

} // namespace
