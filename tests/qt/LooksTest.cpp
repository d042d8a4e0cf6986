// How the templates look on real widgets: the group box's caption on its frame, boxes wide enough
// for their captions, a title bar of its own for the notice, and a click that closes a menu.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using LooksTest = QtWindowTest;

// The first row, from the top, where the box's left edge is drawn.
int FrameTop(QGroupBox* box) {
    const QImage image = box->grab().toImage();
    const QColor background = box->palette().color(box->backgroundRole());
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(1, y);
        if (std::abs(c.lightness() - background.lightness()) > 24)
            return y;
    }
    return image.height();
}

TEST_F(LooksTest, TheGroupCaptionSitsOnItsFrameWithEveryFieldInside) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        auto* box = d.Host().Window()->findChild<QGroupBox*>();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->title(), "Results");
        const int frameTop = box->y() + FrameTop(box);
        const int captionMiddle = box->y() + box->fontMetrics().height() / 2;
        EXPECT_LE(std::abs(frameTop - captionMiddle), 2) << "the frame's top line runs through the caption";
        for (int id : {IDC_HOST, IDC_TRACK, IDC_PLAYERS, IDC_RACE_TYPE, IDC_SESSION, IDC_TIME_LEFT,
                       IDC_PING_TIME, IDC_PROGRESS}) {
            const QRect field = d.Host().ItemWidget(id)->geometry();
            EXPECT_GT(field.top(), frameTop) << id;
            EXPECT_LT(field.bottom(), box->geometry().bottom()) << id;
        }
        d.EndDialog(IDOK);
    });
}

TEST_F(LooksTest, BoxesHaveRoomForTheirCaptionsInTheTitleBar) {
    for (const char* caption : {"CANCELED!", "Range Settings Error", "No Server Found"}) {
        SCOPED_TRACE(caption);
        int width = 0;
        OnNextMessageBox([&](QMessageBox& box) {
            width = box.width();
            box.button(QMessageBox::Ok)->click();
        });
        Toolkit::Instance().MessageBox(nullptr, "Polling Canceled", caption, MB_OK | MB_ICONINFORMATION);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The caption, the window icon and three title-bar buttons side by side.
        EXPECT_GE(width, metrics.horizontalAdvance(caption) + 4 * metrics.height());
    }
}

TEST_F(LooksTest, TheNoticeHasATitleBarWithoutButtons) {
    CRecordingDlg dialog(IDD_SERVER_FOUND);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QWidget* window = d.Host().Window();
        // No bar of the window manager's, which would bring its buttons; one of its own instead.
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        ASSERT_NE(d.Host().CaptionBar(), nullptr);
        EXPECT_EQ(d.Host().CaptionBar()->text(), "Server Found!");
        EXPECT_EQ(window->windowTitle(), "Server Found!");
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.front()->text(), "OK");
        // The controls keep their template places below the bar.
        EXPECT_GE(d.Host().ItemWidget(IDC_OK_BUTTON)->mapTo(window, QPoint(0, 0)).y(),
                  d.Host().CaptionBar()->geometry().bottom());
        d.EndDialog(IDOK);
    });
}

// A press on a button of the window while a menu is open closes the menu and clicks the button,
// once, whether or not the window system replays the press.
TEST_F(LooksTest, AClickThatClosesAMenuStillClicksTheButton) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QMenuBar* bar = d.Host().MenuBar();
        ASSERT_NE(bar, nullptr);
        bar->setActiveAction(bar->actions().front());
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* button = d.Host().ItemWidget(IDC_PING_SERVER);
        const QPoint onButton = popup->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        QTest::mousePress(popup, Qt::LeftButton, {}, onButton);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_TRUE(WaitFor([&] { return d.CountCommand(IDC_PING_SERVER, BN_CLICKED) >= 1; }));
        QTest::qWait(50);
        EXPECT_EQ(d.CountCommand(IDC_PING_SERVER, BN_CLICKED), 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        d.EndDialog(IDOK);
    });
}

} // namespace
