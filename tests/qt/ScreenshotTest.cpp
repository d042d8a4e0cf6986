// A picture of the main window's template with sample contents, kept in the build folder.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using ScreenshotTest = QtWindowTest;

TEST_F(ScreenshotTest, MainWindowTemplate) {
    const QString path = QStringLiteral(PITLARK_ARTIFACT_DIR "/qt_main_window_template.png");
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(PITLARK_ARTIFACT_DIR)));
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    dialog.m_onInit = [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        host.SetIcon(Toolkit::Instance().LoadIcon(IDR_MAINFRAME), true);
        for (const char* entry :
             {"127.0.0.2  Test server two", "127.0.0.1  Local test server", "127.0.0.3  Third one"})
            host.ListAddString(IDC_ADDRESS_LIST, entry);
        host.ListSetCurSel(IDC_ADDRESS_LIST, 0);
        host.SetItemText(IDC_ADDRESS_EDIT, "127.0.0.1");
        host.SetItemText(IDC_HOST, "Local test server");
        host.SetItemText(IDC_TRACK, "Nordschleife");
        host.SetItemText(IDC_PLAYERS, "3/12");
        host.SetItemText(IDC_RACE_TYPE, "Race");
        host.SetItemText(IDC_SESSION, "Qualify");
        host.SetItemText(IDC_TIME_LEFT, "12:30");
        host.SetItemText(IDC_PING_TIME, "1 ms");
        host.ProgressSetRange(IDC_PROGRESS, 0, 10);
        host.ProgressSetPos(IDC_PROGRESS, 4);
        host.CreateStatusLine(0, WS_CHILD | WS_VISIBLE | CCS_BOTTOM, RECT{0, 0, 100, 20});
        host.SetStatusText("KRL Pitlark");
    };
    QImage image;
    RunWithScript(dialog, [&](CRecordingDlg& d) {
        QTest::qWait(50);
        image = d.Host().Window()->grab().toImage();
        d.EndDialog(IDOK);
    });
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(path));
    EXPECT_TRUE(QFile::exists(path));
    // Something was drawn: the picture is not one flat colour.
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied);
}

// The three small dialogs as they first come up.
TEST_F(ScreenshotTest, SmallDialogTemplates) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(PITLARK_ARTIFACT_DIR)));
    for (int id : {IDD_ABOUTBOX, IDD_SETTINGS, IDD_SERVER_FOUND}) {
        const QString path = QStringLiteral(PITLARK_ARTIFACT_DIR "/qt_template_%1.png").arg(id);
        CRecordingDlg dialog(id);
        QImage image;
        RunWithScript(dialog, [&](CRecordingDlg& d) {
            QTest::qWait(20);
            image = d.Host().Window()->grab().toImage();
            d.EndDialog(IDOK);
        });
        EXPECT_FALSE(image.isNull()) << id;
        EXPECT_TRUE(image.save(path)) << id;
    }
}

} // namespace
