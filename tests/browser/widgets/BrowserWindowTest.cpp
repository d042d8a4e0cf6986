// The browser window offscreen against stand-in servers on loopback: the model's rows and their
// updates, sorting by header clicks, the filter, the keys, the edits and a window that never blocks.
#include "tests/browser/widgets/BrowserWindowFixture.h"

#include <QDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "browser/LanRows.h"
#include "browser/widgets/AddServerDialog.h"
#include "serverlist/AddressListEdit.h"

// The first refresh is looked at twice: once the two answers and the refusal are in while entry 2
// still shows "...", and again after the timeout has turned it "silent". The counts in the status
// line add up to the four entries both times: 2 + 0 + 1 + 1, then 2 + 1 + 1 + 0.
TEST_F(BrowserWindowTest, OpensWithEveryEntryFocusInTheTableAndARefreshUnderWay) {
    window->Present();
    EXPECT_EQ(Column(BrowserColumn::Status).join(",").toStdString(), "...,...,...,...");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->windowTitle(), "KRL Server Browser");
    EXPECT_FALSE(window->isModal());
    ASSERT_EQ(window->Proxy().rowCount(), 4);
    QStringList headers;
    for (int c = 0; c < kBrowserColumnCount; ++c)
        headers << window->Proxy().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(
        headers.join(",").toStdString(),
        "Entry,Description,Address,Status,HOST,TRACK,PLAYERS,RACE_TYPE,SESSION,TIME_LEFT,Query ms,Ping ms");
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "0,1,2,3");
    EXPECT_EQ(QApplication::focusWidget(), &window->Table());

    // This state lasts only until the silent server's timeout, so the wait looks for these exact
    // four statuses; waiting for RefreshDone() would run past it.
    ASSERT_TRUE(WaitUntil([&] { return Column(BrowserColumn::Status).join(",") == "up,up,...,refused"; }));
    EXPECT_EQ(Cell(2, BrowserColumn::Status), "...") << "silent only once the timeout has passed";
    EXPECT_EQ(Child<QLabel>("status")->text().toStdString(), "2 answered, 0 silent, 1 refused, 1 left");
    // The bar counts finished entries whatever their outcome: two answers and one refusal make 3
    // of 4.
    EXPECT_EQ(Child<QProgressBar>("progress")->value(), 3);
    EXPECT_EQ(Child<QProgressBar>("progress")->maximum(), 4);
    ASSERT_TRUE(WaitUntil([&] { return RefreshDone(); }));
    EXPECT_EQ(Cell(2, BrowserColumn::Status), "silent");
    EXPECT_EQ(Child<QLabel>("status")->text().toStdString(), "2 answered, 1 silent, 1 refused, 0 left");
    EXPECT_EQ(Cell(1, BrowserColumn::Host), "Alpha");
    EXPECT_EQ(Cell(1, BrowserColumn::Players), "10/16");
}

TEST_F(BrowserWindowTest, AnswersChangeTheirRowsWithoutResettingTheModel) {
    PresentAndWait();
    // The spies sit on the source model, below the sorting and filtering proxy, because a reset
    // there would make the view drop its selection and current index on every refresh.
    QAbstractItemModel* model = window->Proxy().sourceModel();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    QTest::keyClick(&window->Table(), Qt::Key_F5);
    ASSERT_TRUE(WaitUntil([&] { return RefreshDone(); }));
    EXPECT_EQ(resets.count(), 0);
    // The floor is 1 + 4: the silent and the refused entry change their rows just as the two that
    // answer do.
    EXPECT_GE(changes.count(), 5) << "one for the start of the refresh, one per answer";
}

TEST_F(BrowserWindowTest, HeaderClicksSortNumbersAsNumbersEmptyLastAndReverse) {
    PresentAndWait();
    ClickHeader(BrowserColumn::Players);
    // Compared as text "10/16" would come before "3/8", since '1' sorts before '3'; this order
    // shows that the numbers are compared. The two empty cells belong to the servers that gave no
    // reply.
    EXPECT_EQ(Column(BrowserColumn::Players).join(",").toStdString(), "3/8,10/16,,");
    ClickHeader(BrowserColumn::Players);
    // Reversing turns round only the filled cells. A plain mirror of the ascending order would put
    // the two empty ones at the top.
    EXPECT_EQ(Column(BrowserColumn::Players).join(",").toStdString(), "10/16,3/8,,");
    EXPECT_EQ(window->Table().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A click on another header starts ascending again, although the last sort was descending.
    ClickHeader(BrowserColumn::Host);
    EXPECT_EQ(Column(BrowserColumn::Host).join(",").toStdString(), "Alpha,bravo,,");
    ClickHeader(BrowserColumn::Entry);
    ClickHeader(BrowserColumn::Entry);
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "3,2,1,0");
}

TEST_F(BrowserWindowTest, TheFilterHidesRowsWithoutItsTextInAnyColumn) {
    PresentAndWait();
    QLineEdit* filter = Child<QLineEdit>("filter");
    // The capitals are deliberate: the only match is the HOST "Alpha", so the filter must ignore
    // case.
    QTest::keyClicks(filter, "ALPHA");
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "1");
    // keyClicks() adds to the text already there, so without this the next search would be for
    // "ALPHAsilent".
    filter->clear();
    QTest::keyClicks(filter, "silent");
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "2");
    // The first seven characters of an address are common to the servers of this test, so a filter
    // on them brings all four rows back.
    filter->setText(QString::fromStdString(Address(0).substr(0, 7)));
    EXPECT_EQ(window->Proxy().rowCount(), 4);
    filter->setText("nowhere");
    EXPECT_EQ(window->Proxy().rowCount(), 0);
}

TEST_F(BrowserWindowTest, CtrlACtrlCCopiesEveryRowInTheTablesOrder) {
    PresentAndWait();
    // Two clicks leave the entries descending, so entry 3 has to be the first row copied. A copy
    // in the model's own order would start with entry 0 and fail on lines[1].
    ClickHeader(BrowserColumn::Entry);
    ClickHeader(BrowserColumn::Entry);
    window->Table().setFocus();
    QTest::keyClick(&window->Table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window->Table(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 6); // the header, four rows, and the empty text after the last line break
    EXPECT_TRUE(lines[0].startsWith("Entry\tDescription\tAddress\tStatus\tHOST"));
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString("3\t3=Closed\t" + Address(4) + "\trefused\t")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QString::fromStdString("0\t0=Bravo's\t" + Address(1) + "\tup\tbravo\t")))
        << lines[4].toStdString();
    // Tabs stand between cells and not after the last one, so a row of twelve columns has eleven,
    // with empty cells keeping theirs.
    EXPECT_EQ(lines[4].count('\t'), kBrowserColumnCount - 1);
}

TEST_F(BrowserWindowTest, EnterAndDoubleClickUseTheRowUnlessTheMainWindowPolls) {
    PresentAndWait();
    ClickHeader(BrowserColumn::Host); // Alpha (entry 1) first
    window->Table().setFocus();
    window->Table().setCurrentIndex(window->Proxy().index(0, 0));
    QTest::keyClick(&window->Table(), Qt::Key_Return);
    EXPECT_EQ(host.used, (std::vector<std::string>{Address(2)}));
    // With HOST ascending, row 1 is bravo, which is entry 0 at Address(1). visualRect() answers in
    // the viewport's coordinates, so the double click below is sent to the viewport and not to the
    // table.
    const QRect second = window->Table().visualRect(window->Proxy().index(1, 2));
    QTest::mouseDClick(window->Table().viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(host.used, (std::vector<std::string>{Address(2), Address(1)}));

    host.polling = true;
    ASSERT_TRUE(WaitUntil([&] { return !Child<QPushButton>("add")->isEnabled(); }));
    EXPECT_FALSE(Child<QPushButton>("remove")->isEnabled());
    QTest::keyClick(&window->Table(), Qt::Key_Return);
    // Still the two uses from before: Enter during polling never reached the host.
    EXPECT_EQ(host.used.size(), 2u);
}

TEST_F(BrowserWindowTest, AddAsksChecksAsTheCommandDoesAndWritesTheFile) {
    PresentAndWait();
    std::vector<std::pair<std::string, std::string>> answers = {{"127.0.0.99999", "Too long?"},
                                                                {Address(5), "New one"}};
    std::vector<QString> errors;
    size_t asked = 0;
    // Stands in for the user at the dialog. The two strings carry values both ways: on entry what
    // the dialog would show, on return what was typed. True means OK and false means Cancel, and
    // each call is one opening of the dialog.
    window->Dialogs().server = [&](QWidget*, std::string& address, std::string& description, EditField) {
        if (asked > 0) {
            EXPECT_EQ(address, answers[asked - 1].first) << "a refused entry stays in the dialog";
        }
        if (asked == answers.size())
            return false;
        address = answers[asked].first;
        description = answers[asked].second;
        ++asked;
        return true;
    };
    window->Dialogs().error = [&](QWidget*, const QString& message) { errors.push_back(message); };
    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toStdString(), "\"127.0.0.99999\" is not a dotted IPv4 address");
    // One opening for the refused address and one for the accepted: the asking stops at the first
    // success, and the host hears of that one only.
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(host.listChanged, 1);
    ASSERT_EQ(window->Proxy().rowCount(), 5);
    EXPECT_EQ(Cell(4, BrowserColumn::Address).toStdString(), Address(5));
    EXPECT_EQ(Child<QLabel>("status")->text().toStdString(), "added entry 4 at line 6 of " + path);
}

// An address the list holds already is added again only when the user says so; a refused try
// reopens the dialog with its values and the focus in the field it was refused for.
TEST_F(BrowserWindowTest, AddAsksBeforeAddingAnAddressTheListHoldsAndReopensAtTheRefusedField) {
    PresentAndWait();
    struct Try {
        std::string address, description;
        EditField focusGiven; // what the dialog is told when it opens for this try
    };
    // The four tries are spread over two clicks on Add. The first click uses three: the line break
    // is refused and sends the focus to the description, the bad address sends it to the address,
    // and the third raises the question, answered No. The second click starts afresh with no field
    // given, and its question is answered Yes.
    const std::vector<Try> tries = {{Address(6), "two\nlines", EditField::None},
                                    {"127.0.0.99999", "Fine", EditField::Description},
                                    {" " + Address(1), "Twice", EditField::Address},
                                    {Address(1), "Twice", EditField::None}};
    size_t asked = 0;
    window->Dialogs().server = [&](QWidget*, std::string& address, std::string& description,
                                   EditField focus) {
        // Cancels any opening beyond the planned ones, which also keeps the index below within the
        // list.
        if (asked == tries.size())
            return false;
        EXPECT_EQ(focus, tries[asked].focusGiven) << "try " << asked;
        address = tries[asked].address;
        description = tries[asked].description;
        ++asked;
        return true;
    };
    QStringList errors, questions;
    window->Dialogs().error = [&](QWidget*, const QString& message) { errors << message; };
    window->Dialogs().addAgain = [&](QWidget*, const QString& question) {
        questions << question;
        // The question has already been appended here, so the size is 1 for the first one, which
        // gives No, and 2 for the second, which gives Yes.
        return questions.size() == 2; // No the first time (the dialog ends), Yes the second
    };

    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    EXPECT_EQ(asked, 3u) << "No to the question ends the Add";
    EXPECT_EQ(errors.size(), 2);
    ASSERT_EQ(questions.size(), 1);
    // The third try began with a space that is missing here: the address is trimmed before it is
    // compared with the list.
    EXPECT_EQ(questions[0].toStdString(), Address(1) + " is already entry 0. Add it again?");
    EXPECT_EQ(host.listChanged, 0);

    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(host.listChanged, 1) << "Yes adds it again";
    ASSERT_EQ(window->Proxy().rowCount(), 5);
    EXPECT_EQ(Cell(4, BrowserColumn::Address).toStdString(), Address(1));
}

// The real dialog opens with the focus in the field it is told.
TEST(AddServerDialogTest, TheFocusStartsInTheFieldItIsTold) {
    for (const auto& [focus, name] :
         {std::pair{EditField::None, "address"}, std::pair{EditField::Address, "address"},
          std::pair{EditField::Description, "description"}}) {
        SCOPED_TRACE(name);
        QString focused;
        // AskServer() returns only when its modal dialog ends, so the look inside has to be queued
        // beforehand. The zero timer fires once the dialog's own event loop runs, and the reject()
        // at its end is what lets the call below return.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            // Asking the dialog for its focus widget, instead of the application, gives the field
            // even if the offscreen dialog is not the active window.
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            static_cast<QDialog*>(dialog)->reject();
        });
        std::string address = "127.0.0.9", description = "Kept";
        EXPECT_FALSE(AskServer(nullptr, address, description, focus));
        EXPECT_EQ(focused.toStdString(), name);
        // A cancelled dialog leaves the caller's address as it was.
        EXPECT_EQ(address, "127.0.0.9");
    }
}

TEST_F(BrowserWindowTest, RemoveTakesTheSelectedEntriesOutAfterTheConfirmation) {
    PresentAndWait();
    QStringList questions;
    bool answer = false;
    window->Dialogs().confirm = [&](QWidget*, const QString& question) {
        questions << question;
        return answer;
    };
    window->Table().selectRow(1);
    QTest::mouseClick(Child<QPushButton>("remove"), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].toStdString(), "Remove entry 1 (" + Address(2) + ") from " + path + "?");
    EXPECT_EQ(window->Proxy().rowCount(), 4) << "a No keeps the entry";
    answer = true;
    // Select without Clear adds row 3 to what is selected. Row 1 is still selected after the No,
    // which makes the two entries of the next question.
    window->Table().selectionModel()->select(window->Proxy().index(3, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(Child<QPushButton>("remove"), Qt::LeftButton);
    EXPECT_EQ(questions[1].toStdString(), "Remove the 2 selected entries from " + path + "?");
    // The entries that are left keep their numbers: 0 and 2, not 0 and 1.
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "0,2");
    // The No told the host nothing, and taking out two entries together counts as one change.
    EXPECT_EQ(host.listChanged, 1);
    EXPECT_EQ(Cell(0, BrowserColumn::Status), "up") << "the rows left keep their answers";
}

TEST_F(BrowserWindowTest, TheWindowAnswersDuringARefreshAndEscapeEndsIt) {
    // The silent server holds a refresh for a minute: a window that waited for it would stall that
    // long, far beyond the bounds below, which only tell waiting from not waiting.
    host.timeout = 60000ms;
    window->Present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    // Each tick measures the time since the one before. If something held the event loop for 3
    // seconds, the next tick would come that much late and leave about 3000 in longest.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(5);
    ASSERT_TRUE(WaitUntil([&] { return Cell(0, BrowserColumn::Status) == "up"; }));
    QTest::keyClick(&window->Table(), Qt::Key_F5); // restarts; the silent server still holds the first
    // Keeps the ticks running past the restart, so that a stall caused by giving up the first
    // refresh would be measured too.
    QTest::qWait(200);
    std::printf("longest gap between the event loop's 5 ms ticks: %lld ms\n",
                static_cast<long long>(longest));
    EXPECT_LT(longest, 10000) << "the event loop never waited for the network";
    EXPECT_TRUE(window->Browser().Table().Refreshing());
    QTest::keyClick(&window->Table(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Hiding the window is not enough: closing must also end the refresh, which the silent server
    // would otherwise keep going for the rest of its minute.
    EXPECT_FALSE(window->Browser().Table().Refreshing());
    std::printf("the refresh, the restart and closing took %lld ms\n",
                static_cast<long long>(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 20000) << "closing did not wait for the silent server";
}

TEST_F(BrowserWindowTest, ASecondPresentBringsTheOpenWindowForwardWithoutANewRefresh) {
    PresentAndWait();
    // Counted at the server, so a query would show up even if the window did not report a refresh.
    const size_t queries = bravo->Queries().size();
    window->Present();
    EXPECT_FALSE(window->Browser().Table().Refreshing());
    // A query needs a moment to reach the server; comparing at once could miss one that was on its
    // way.
    QTest::qWait(100);
    EXPECT_EQ(bravo->Queries().size(), queries);
    window->close();
    window->Present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Browser().Table().Refreshing()) << "opening again refreshes";
}

TEST_F(BrowserWindowTest, AutoRefreshRepeatsAtItsPeriodUntilUntickedOrClosed) {
    PresentAndWait();
    auto* box = Child<QCheckBox>("autoRefresh");
    auto* period = window->findChild<QSpinBox*>("autoRefreshPeriod");
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->minimum(), 10);
    EXPECT_EQ(period->maximum(), 600);
    EXPECT_FALSE(window->AutoRefreshTimer().isActive());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(window->AutoRefreshTimer().isActive());
    // The box holds seconds and the timer milliseconds: a period of 25 gives 25000, and it takes
    // effect at once on a timer that is already running.
    EXPECT_EQ(window->AutoRefreshTimer().interval(), period->value() * 1000);
    period->setValue(25);
    EXPECT_EQ(window->AutoRefreshTimer().interval(), 25000);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(window->AutoRefreshTimer().isActive());
    // Ticked again so that the timer is running when the window closes; otherwise the last check
    // would hold without the close doing anything.
    QTest::mouseClick(box, Qt::LeftButton);
    window->close();
    EXPECT_FALSE(window->AutoRefreshTimer().isActive()) << "a closed window asks nobody";
}

TEST_F(BrowserWindowTest, RowsFollowTheFileAndARemoveNeverTakesAnEntryThatChanged) {
    PresentAndWait();
    // Another program replaces entry 1 while the question is open: Yes removes nothing.
    QStringList errors;
    window->Dialogs().error = [&](QWidget*, const QString& message) { errors << message; };
    // Runs between the moment the entry was chosen and its removal. The added server takes the
    // number 1 that was just freed, so the number alone no longer tells the two apart and the
    // address has to be compared.
    window->Dialogs().confirm = [&](QWidget*, const QString&) {
        EXPECT_TRUE(RemoveListEntry(path, 1).done);
        EXPECT_TRUE(AddListEntry(path, Address(9), "Replaced").done);
        return true;
    };
    window->Table().selectRow(1);
    QTest::mouseClick(Child<QPushButton>("remove"), Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].toStdString(),
              "entry 1 changed since it was read (now " + Address(9) + "); nothing removed");
    EXPECT_EQ(Cell(1, BrowserColumn::Address).toStdString(), Address(9)) << "the list is read again";
    EXPECT_EQ(window->Proxy().rowCount(), 4);

    // A change on disk shows without a refresh, and F5 reads the file as it is too.
    ASSERT_TRUE(AddListEntry(path, Address(10), "Later").done);
    EXPECT_TRUE(WaitUntil([&] { return window->Proxy().rowCount() == 5; }));
    ASSERT_TRUE(RemoveListEntry(path, 0).done);
    QTest::keyClick(&window->Table(), Qt::Key_F5);
    // Read straight after the key with no wait, so F5 itself must have read the file: five rows
    // less the one removed.
    EXPECT_EQ(window->Proxy().rowCount(), 4);
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "1,2,3,4");
}

// A LAN row (no search here: this test runs outside a namespace of its own, where a broadcast
// would leave the machine): Add... opens the dialog with its address and HOST.
TEST_F(BrowserWindowTest, AddOnALanRowFillsTheDialogWithItsAddressAndHost) {
    PresentAndWait();
    ASSERT_NE(Child<QPushButton>("findOnLan"), nullptr);
    EXPECT_EQ(Child<QPushButton>("findOnLan")->text().toStdString(), "Find on &LAN");
    DiscoveredServer found;
    // The lowest byte is the first part of the address: 0x0a is 10, 0x4d is 77, 0x00 is 0 and 0x0f
    // is 15.
    found.sender = Ipv4Endpoint(0x0f004d0a, 6972); // 10.77.0.15, another port
    found.result.status = SweepStatus::Up;
    // The first reply text is HOST, which the dialog is expected to offer as the description.
    found.result.texts[0] = "LAN Party";
    std::vector<BrowserRow> rows = window->Browser().Table().Rows();
    rows.push_back(LanRow(found));
    window->Browser().SetRows(rows);
    ASSERT_EQ(window->Proxy().rowCount(), 5);
    EXPECT_EQ(Cell(4, BrowserColumn::Entry).toStdString(), "LAN");

    std::vector<std::pair<std::string, std::string>> offered;
    window->Dialogs().server = [&](QWidget*, std::string& address, std::string& description, EditField) {
        offered.emplace_back(address, description);
        return false;
    };
    window->Table().setCurrentIndex(window->Proxy().index(4, 0));
    window->Table().selectRow(4);
    EXPECT_FALSE(Child<QPushButton>("remove")->isEnabled()) << "a LAN row is no entry to remove";
    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    // Moves from the LAN row to a listed one, so that the second dialog shows whether the LAN
    // row's values were left behind.
    window->Table().setCurrentIndex(window->Proxy().index(0, 0));
    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], std::make_pair(std::string("10.77.0.15"), std::string("LAN Party")));
    EXPECT_EQ(offered[1], std::make_pair(std::string(), std::string())) << "a listed row offers nothing";
    EXPECT_EQ(host.listChanged, 0);
}

// At a large font on a small screen the controls above the table take two rows rather than
// widening the window past the screen, and the short columns stay whole, the view scrolling instead.
TEST_F(BrowserWindowTest, AtALargeFontTheWindowStaysOnTheScreenAndTheShortColumnsWhole) {
    // Set before the window is first shown, so the layout and the column widths reckon with the
    // large font from the start.
    window->setFont(QFont("DejaVu Sans", 14));
    PresentAndWait();
    const QRect screen = window->screen()->availableGeometry();
    // The layout lets nobody make the window narrower than this hint, so if the hint exceeded the
    // screen no placement could help.
    EXPECT_LE(window->minimumSizeHint().width(), screen.width());
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().width() << " px wide on a screen of " << screen.width();
    auto* refresh = Child<QPushButton>("refresh");
    auto* autoRefresh = Child<QCheckBox>("autoRefresh");
    EXPECT_GE(autoRefresh->y(), refresh->y() + refresh->height()) << "the controls did not wrap";

    QHeaderView* header = window->Table().horizontalHeader();
    for (const BrowserColumn column :
         {BrowserColumn::Entry, BrowserColumn::Status, BrowserColumn::Players, BrowserColumn::TimeLeft,
          BrowserColumn::QueryMs, BrowserColumn::PingMs}) {
        const int c = static_cast<int>(column);
        const QString title = window->Proxy().headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(header->sectionSize(c), window->Table().ContentWidth(c));
        // Strictly wider than the bare title, because the header draws it with a margin on both
        // sides.
        EXPECT_GT(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title));
    }
    // A precondition for the whole case: if the columns fitted the viewport, keeping the short
    // ones whole would have cost nothing.
    EXPECT_GT(header->length(), window->Table().viewport()->width()) << "it all fits: the case shows nothing";
    EXPECT_GT(window->Table().horizontalScrollBar()->maximum(), 0) << "cut columns, yet no way to see them";
}
