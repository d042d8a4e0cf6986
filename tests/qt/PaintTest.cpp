// What counts as a repaint of the window: shown, uncovered or restored, and asked for by the program;
// never a control repainting itself.
#include <QApplication>
#include <QExposeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <map>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/windowing/Controls.h"
#include "platform/windowing/PumpMessage.h"
#include "resources/ResourceIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using PaintTest = QtWindowTest;

// The paint events each widget of the application receives.
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    int Of(const QObject* widget) const { return m_paints.count(widget) ? m_paints.at(widget) : 0; }
    int Total() const {
        int n = 0;
        for (const auto& [widget, paints] : m_paints)
            n += paints;
        return n;
    }
    const std::map<const QObject*, int>& All() const { return m_paints; }
    void Clear() { m_paints.clear(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    std::map<const QObject*, int> m_paints;
};

TEST_F(PaintTest, ShownWindowGetsOnePaint) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    int paintsBeforeShow = -1;
    dialog.m_onInit = [&](CRecordingDlg& d) { paintsBeforeShow = d.Count(WM_PAINT); };
    RunWithScript(dialog, [](CRecordingDlg& d) {
        EXPECT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(50);
        EXPECT_EQ(d.Count(WM_PAINT), 1);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(paintsBeforeShow, 0);
}

// An invalidation is delivered through the event queue, once however often it was asked for.
TEST_F(PaintTest, InvalidationsArePostedAndCoalesced) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(20);
        const int before = d.Count(WM_PAINT);
        d.Invalidate();
        d.Invalidate(FALSE);
        d.InvalidateRect(nullptr);
        EXPECT_EQ(d.Count(WM_PAINT), before) << "not painted synchronously";
        // The next pass of the event loop delivers it.
        EXPECT_TRUE(PumpOneMessage());
        EXPECT_EQ(d.Count(WM_PAINT), before + 1);
        QTest::qWait(20);
        EXPECT_EQ(d.Count(WM_PAINT), before + 1);
        d.Invalidate();
        EXPECT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) == before + 2; }));
        d.EndDialog(IDOK);
    });
}

// Typing repaints the line edit (and Qt the background under it), which is not a repaint of the
// window: a paint handler that empties the field, as one re-deriving it from an empty list
// selection would, must not eat what is typed.
TEST_F(PaintTest, TypingIsNotARepaintOfTheWindow) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    CString address;
    dialog.m_exchange = [&](CDataExchange* dx) { DDX_Text(dx, IDC_ADDRESS_EDIT, address); };
    dialog.m_onPaint = [&] {
        dialog.UpdateData(TRUE);
        address.Empty();
        dialog.UpdateData(FALSE);
    };
    RunWithScript(dialog, [&](CRecordingDlg& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(20);
        const int before = d.Count(WM_PAINT);
        QWidget* edit = d.Host().ItemWidget(IDC_ADDRESS_EDIT);
        for (char ch : std::string("127.0.0.1")) {
            QTest::keyClick(edit, ch);
            QTest::qWait(5); // let each keystroke's repaint happen
        }
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, '2');
        QTest::qWait(50);
        EXPECT_EQ(d.Count(WM_PAINT), before);
        EXPECT_EQ(d.Host().GetItemText(IDC_ADDRESS_EDIT), "127.0.0.2");
        // A real repaint does re-derive the field.
        d.Invalidate();
        EXPECT_TRUE(WaitFor([&] { return d.Host().GetItemText(IDC_ADDRESS_EDIT).empty(); }));
        d.EndDialog(IDOK);
    });
}

// Exposures as a window system without a compositor reports them: uncovering part of the window
// is a repaint; uncovering only where a menu of the program lay is not, since the menu put back
// what it covered.
TEST_F(PaintTest, ExposureRepaintsUnlessOnlyAMenuLayThere) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(20);
        QWidget* window = d.Host().Window();
        auto expose = [&](const QRegion& region) {
            QExposeEvent event(region);
            QCoreApplication::sendEvent(window->windowHandle(), &event);
            QTest::qWait(20);
        };
        const int before = d.Count(WM_PAINT);
        expose(QRect(200, 40, 60, 60)); // another window moved away from here
        EXPECT_EQ(d.Count(WM_PAINT), before + 1);

        QMenu menu(window);
        menu.addAction("Settings");
        menu.popup(window->mapToGlobal(QPoint(10, 20)));
        ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
        const QRect covered(window->mapFromGlobal(menu.geometry().topLeft()), menu.geometry().size());
        menu.hide();
        expose(covered.adjusted(2, 2, -2, -2));
        EXPECT_EQ(d.Count(WM_PAINT), before + 1) << "the closed menu's place is no repaint";

        expose(QRect(QPoint(0, 0), window->size())); // the whole window, later on
        EXPECT_EQ(d.Count(WM_PAINT), before + 2);
        d.EndDialog(IDOK);
    });
}

// Coming back from the minimised state repaints; a minimised window reports itself iconic.
TEST_F(PaintTest, RestoreFromMinimisedRepaints) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    std::vector<bool> iconicAtPaint;
    dialog.m_onPaint = [&] { iconicAtPaint.push_back(dialog.IsIconic() != FALSE); };
    RunWithScript(dialog, [&](CRecordingDlg& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(20);
        const int before = d.Count(WM_PAINT);
        d.Host().Window()->showMinimized();
        EXPECT_TRUE(d.IsIconic());
        d.Invalidate(); // a minimised window still paints when asked, in its minimised form
        EXPECT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) == before + 1; }));
        d.Host().Window()->showNormal();
        EXPECT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= before + 2; }));
        d.EndDialog(IDOK);
    });
    ASSERT_GE(iconicAtPaint.size(), 3u);
    EXPECT_FALSE(iconicAtPaint.front());
    EXPECT_TRUE(iconicAtPaint[1]);
    EXPECT_FALSE(iconicAtPaint.back());
}

// A progress step shows the bar at once while the handler is still busy, and paints nothing else;
// what the handler changed is painted at the next pass of the event loop, each widget once, and
// the bar not again; invalidating the whole window brings the dialog its paint message without
// painting every widget anew.
TEST_F(PaintTest, ProgressStepPaintsTheBarAloneAndTheRestOnceAfterwards) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(50);
        QtWindowHost& host = d.Host();
        const QWidget* bar = host.ItemWidget(IDC_PROGRESS);
        const QWidget* field = host.ItemWidget(IDC_HOST);
        PaintLog log;
        d.InvalidateRect(nullptr);
        host.SetItemText(IDC_HOST, "Club");
        host.ProgressSetPos(IDC_PROGRESS, 25);
        EXPECT_EQ(log.Of(bar), 1);
        EXPECT_EQ(log.Total(), 1) << "only the bar is painted during the handler";
        host.SetItemText(IDC_HOST, "Club race");
        host.ProgressSetPos(IDC_PROGRESS, 50);
        host.ProgressSetPos(IDC_PROGRESS, 50); // no move, no paint
        EXPECT_EQ(log.Of(bar), 2);
        host.ProgressSetRange(IDC_PROGRESS, 0, 200); // the same position, half as far along
        EXPECT_EQ(log.Of(bar), 3);
        EXPECT_EQ(log.Of(field), 0);
        EXPECT_EQ(log.Total(), 3);

        log.Clear();
        const int dialogPaints = d.Count(WM_PAINT);
        EXPECT_TRUE(WaitFor([&] { return log.Of(field) >= 1; }));
        QTest::qWait(50);
        EXPECT_EQ(d.Count(WM_PAINT), dialogPaints + 1) << "the dialog still has its paint message";
        EXPECT_EQ(log.Of(bar), 0) << "the bar was painted alone already";
        EXPECT_LT(log.Total(), 10) << "only what changed, not the whole window";
        for (const auto& [widget, paints] : log.All())
            EXPECT_EQ(paints, 1) << widget->metaObject()->className() << " painted more than once";
        d.EndDialog(IDOK);
    });
}

// The minimised-window drawing calls have a safe form: a paint context, icon metrics, a client area.
TEST_F(PaintTest, PaintContextAndIconMetrics) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    RunWithScript(dialog, [](CRecordingDlg& d) {
        QtWindowHost& host = d.Host();
        EXPECT_EQ(::GetSystemMetrics(SM_CXICON), 32);
        EXPECT_EQ(::GetSystemMetrics(SM_CYICON), 32);
        const RECT client = host.GetClientRect();
        EXPECT_EQ(client.right, host.ItemWidget(IDC_ADDRESS_EDIT)->parentWidget()->width());
        EXPECT_GT(client.bottom, 0);
        HICON icon = Toolkit::Instance().LoadIcon(IDR_MAINFRAME);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(Toolkit::Instance().LoadIcon(IDR_MAINFRAME), icon) << "one handle per icon";
        EXPECT_EQ(Toolkit::Instance().LoadIcon(4711), nullptr);
        {
            CPaintDC dc(&d);
            EXPECT_NE(dc.GetSafeHdc(), nullptr);
            d.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
            EXPECT_TRUE(dc.DrawIcon(0, 0, icon));
        }
        d.SetIcon(icon, TRUE);
        d.SetIcon(icon, FALSE);
        const QList<QSize> sizes = host.Window()->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
        d.EndDialog(IDOK);
    });
}

} // namespace

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The status text tells of a wait that blocks the event loop (a status query), so it is on
// screen before the call that sets it returns, not at the next pass of the loop.
TEST_F(PaintTest, StatusTextIsPaintedBeforeTheLoopRunsAgain) {
    CRecordingDlg dialog(IDD_SERVERFINDER_DIALOG);
    dialog.m_onInit = [](CRecordingDlg& d) { d.Host().CreateStatusLine(1, 0, RECT{}); };
    RunWithScript(dialog, [](CRecordingDlg& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Count(WM_PAINT) >= 1; }));
        QTest::qWait(20);
        auto* label = d.Host().StatusLine()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        PaintCounter counter;
        label->installEventFilter(&counter);
        d.Host().SetStatusText("Looking for KRL Server at: 127.0.0.1");
        EXPECT_GE(counter.paints, 1) << "painted only when the loop runs again";
        EXPECT_EQ(label->text(), "Looking for KRL Server at: 127.0.0.1");
        d.EndDialog(IDOK);
    });
}

} // namespace
