// The browser window as people use it, offscreen: the selection stays on its server whatever the
// table does, Delete and the row menu, Tab and mnemonics, Escape, the status line and bar after
// an edit, cut cells, and what the window remembers for the next run.
#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QToolTip>
#include <fstream>
#include <set>

#include "browser/widgets/BrowserPlacement.h"
#include "browser/widgets/CellDelegate.h"
#include "serverlist/AddressListEdit.h"
#include "tests/browser/widgets/BrowserWindowFixture.h"

namespace {
// The entries of the selected rows, and the row of the table that shows an entry.
std::vector<int> SelectedEntries(BrowserWindowWidget& window) {
    // SelectedRows() gives indexes into the browser's own rows, not positions in the sorted view.
    // Turning them into entry numbers lets the tests follow a server through any sort, and sorting
    // the result makes the order of selection irrelevant.
    std::vector<int> entries;
    for (size_t row : window.SelectedRows())
        entries.push_back(window.Browser().Table().Rows()[row].entry);
    std::sort(entries.begin(), entries.end());
    return entries;
}

int RowOfEntry(BrowserWindowWidget& window, int entry) {
    for (int r = 0; r < window.Proxy().rowCount(); ++r)
        if (window.Proxy().index(r, 0).data().toInt() == entry)
            return r;
    // Not in the view: the entry is gone from the list or hidden by the filter.
    return -1;
}

// Read in binary, so the text is compared exactly as it is on disk, line ends included.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST_F(BrowserWindowTest, TheSelectionStaysOnItsServerThroughReSortsRefreshesRereadsAndTheQuestion) {
    PresentAndWait();
    // Sorting by Status makes the refresh below move rows about, since every status changes to
    // "..." and then to its result. A selection kept by position would end up on another server.
    ClickHeader(BrowserColumn::Status);
    window->Table().selectRow(RowOfEntry(*window, 3));
    ASSERT_EQ(SelectedEntries(*window), std::vector<int>{3});

    QTest::keyClick(&window->Table(), Qt::Key_F5); // every row becomes "..." and the table re-sorts twice
    ASSERT_TRUE(WaitUntil([&] { return RefreshDone(); }));
    EXPECT_EQ(SelectedEntries(*window), std::vector<int>{3}) << "after a re-sorting refresh";

    ASSERT_TRUE(RemoveListEntry(path, 0).done); // another program edits the list; the rows are read again
    // Reads the file now instead of waiting for the window to notice the change.
    window->Browser().Reload();
    EXPECT_EQ(SelectedEntries(*window), std::vector<int>{3}) << "after the rows were read again";
    // With entry 0 gone the source rows hold entries 1, 2 and 3, so entry 3 is at row 2. Qt keeps
    // the current index apart from the selection, so it needs its own check.
    EXPECT_EQ(window->Proxy().mapToSource(window->Table().currentIndex()).row(), 2) << "the current row too";

    // Part of the description "3=Closed", so the selected row stays in view while the others may
    // go.
    Child<QLineEdit>("filter")->setText("Clo");
    EXPECT_EQ(SelectedEntries(*window), std::vector<int>{3}) << "with a filter that keeps it";
    Child<QLineEdit>("filter")->clear();
    EXPECT_EQ(SelectedEntries(*window), std::vector<int>{3});

    // While the question waits the list changes under it: the server asked about is the one removed.
    window->Dialogs().confirm = [&](QWidget*, const QString& question) {
        EXPECT_EQ(question.toStdString(), "Remove entry 3 (" + Address(4) + ") from " + path + "?");
        // Before this the source rows are entries 1, 2 and 3; afterwards they are 2 and 3, and the
        // row index 2 that held entry 3 is past the end. Only a removal that remembers the server,
        // not its row, takes the right one.
        EXPECT_TRUE(RemoveListEntry(path, 1).done);
        window->Browser().Reload();
        return true;
    };
    QTest::mouseClick(Child<QPushButton>("remove"), Qt::LeftButton);
    // Entry 0 went before the question, 1 during it and 3 by its Yes.
    EXPECT_EQ(Column(BrowserColumn::Entry).join(",").toStdString(), "2");
    EXPECT_NE(FileText(path).find(Address(3)), std::string::npos) << "entry 2 is still in the file";
}

TEST_F(BrowserWindowTest, DeleteAndTheRowMenuActOnTheSelectedServers) {
    PresentAndWait();
    QStringList questions;
    bool answer = false;
    window->Dialogs().confirm = [&](QWidget*, const QString& question) {
        questions << question;
        return answer;
    };
    window->Table().setFocus();
    window->Table().selectRow(RowOfEntry(*window, 2));
    QTest::keyClick(&window->Table(), Qt::Key_Delete);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].toStdString(), "Remove entry 2 (" + Address(3) + ") from " + path + "?");
    EXPECT_EQ(window->Proxy().rowCount(), 4) << "a No keeps it";

    // A right click on a row outside the selection selects it and opens the menu.
    const QRect first = window->Table().visualRect(window->Proxy().index(RowOfEntry(*window, 0), 1));
    // The context menu event is built by hand and carries the place twice, as a real one does: in
    // the viewport's coordinates to find the row, and in global ones to place the menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, first.center(),
                            window->Table().viewport()->mapToGlobal(first.center()));
    QApplication::sendEvent(window->Table().viewport(), &click);
    QMenu& menu = window->RowMenu();
    // This line is reached only because the menu opens without blocking; a menu run by exec()
    // would hold sendEvent() until it was closed.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(SelectedEntries(*window), std::vector<int>{0});
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    // Qt shows what follows the tab in an action's text in the menu's shortcut column.
    EXPECT_EQ(texts.join("|").toStdString(), "Check in &main window\tEnter|&Copy\tCtrl+C|&Remove\tDel");
    menu.close();

    // The menu is closed by now, but its actions still work on the selection that the right click
    // left, which is entry 0.
    window->findChild<QAction*>("copyRows")->trigger();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString("0\t0=Bravo's\t" + Address(1))))
        << lines[1].toStdString();
    window->findChild<QAction*>("checkRow")->trigger();
    EXPECT_EQ(host.used, std::vector<std::string>{Address(1)});
    answer = true;
    window->findChild<QAction*>("removeRows")->trigger();
    EXPECT_EQ(questions.back().toStdString(), "Remove entry 0 (" + Address(1) + ") from " + path + "?");
    EXPECT_EQ(RowOfEntry(*window, 0), -1);

    host.polling = true;
    // Something must be selected here, so that the disabled actions are due to the polling and not
    // to an empty selection.
    window->Table().selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return !window->findChild<QAction*>("removeRows")->isEnabled(); }));
    EXPECT_FALSE(window->findChild<QAction*>("checkRow")->isEnabled());
    EXPECT_TRUE(window->findChild<QAction*>("copyRows")->isEnabled()) << "copying changes nothing";
}

TEST_F(BrowserWindowTest, TabGoesFilterTableThenTheButtonsAndEveryControlHasAMnemonicOfItsOwn) {
    PresentAndWait();
    window->Table().selectRow(0); // Remove is enabled, so it takes its turn
    Child<QLineEdit>("filter")->setFocus();
    QStringList order;
    // There are nine stops, and the tenth turn records the filter again, which shows that Tab
    // comes full circle.
    for (int n = 0; n < 10; ++n) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // A spin box's focus sits in its own line edit.
        order << (focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order.join(",").toStdString(),
              "filter,table,refresh,findOnLan,autoRefresh,autoRefreshPeriod,alertWhenUp,add,remove,filter");

    // One letter each, none shared; boxes without a text of their own get theirs from a label.
    std::set<QChar> letters;
    std::set<QWidget*> reached;
    // The first '&' marks the mnemonic and the character after it is the letter. Letters are
    // compared in lower case because Alt with a letter ignores case, and insert() reports false
    // for one that is already taken.
    const auto take = [&](const QString& text, QWidget* target) {
        const qsizetype at = text.indexOf('&');
        ASSERT_TRUE(at >= 0 && at + 1 < text.size()) << text.toStdString() << " has no mnemonic";
        EXPECT_TRUE(letters.insert(text[at + 1].toLower()).second)
            << text.toStdString() << " shares its letter";
        reached.insert(target);
    };
    // Only visible buttons placed directly in the window count. This leaves out those that belong
    // to other widgets, such as the corner button of a table view.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window.get()) && button->parentWidget() == window.get())
            take(button->text(), button);
    // A label's mnemonic moves the focus to its buddy, so a label without one has no letter to
    // offer.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy())
            take(label->text(), label->buddy());
    for (QWidget* box :
         std::initializer_list<QWidget*>{Child<QLineEdit>("filter"), Child<QSpinBox>("autoRefreshPeriod")})
        EXPECT_TRUE(reached.count(box)) << box->objectName().toStdString() << " has no mnemonic";
    // Six buttons and check boxes plus the two labelled boxes; of the nine Tab stops only the
    // table has no letter.
    EXPECT_EQ(letters.size(), 8u);

    // The letters themselves are pressed on the real window (browser-fits-under-xvfb.sh).
}

TEST_F(BrowserWindowTest, EscapeClearsAFilterFirstAndClosesTheWindowOnlyWhenItIsEmpty) {
    PresentAndWait();
    QLineEdit* filter = Child<QLineEdit>("filter");
    filter->setFocus();
    QTest::keyClicks(filter, "alpha");
    ASSERT_EQ(window->Proxy().rowCount(), 1);
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(window->Proxy().rowCount(), 4);
    // The same key in the same field: the text is empty now, so this time Escape goes on to close
    // the window.
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BrowserWindowTest, AfterTheRefreshThatFollowsAnEditTheStatusLineCountsAndTheBarIsEmpty) {
    PresentAndWait();
    auto* bar = Child<QProgressBar>("progress");
    EXPECT_EQ(bar->value(), bar->minimum()) << "no refresh runs: the bar is empty";
    // In Qt a range from 0 to 0 makes the bar a busy indicator, so an empty bar needs a real range
    // as well as a value at its minimum.
    EXPECT_GT(bar->maximum(), bar->minimum());
    window->Dialogs().server = [&](QWidget*, std::string& address, std::string& description, EditField) {
        address = Address(5);
        description = "New";
        return true;
    };
    window->AddServer();
    auto* status = Child<QLabel>("status");
    EXPECT_EQ(status->text().toStdString(), "added entry 4 at line 6 of " + path) << "during its refresh";
    ASSERT_TRUE(WaitUntil([&] { return RefreshDone(); }));
    // No server listens at the new address, so it adds a second refusal: 2 + 1 + 2 make the five
    // entries. The counts also replace the message about the edit.
    EXPECT_EQ(status->text().toStdString(), "2 answered, 1 silent, 2 refused, 0 left");
    EXPECT_EQ(bar->value(), bar->minimum());
}

TEST_F(BrowserWindowTest, CutCellsEndInThreeDotsAndShowWholeInTheirToolTip) {
    const QFontMetrics metrics(QApplication::font());
    const QString text = "Spa-Francorchamps Grand Prix circuit";
    const int whole = metrics.horizontalAdvance(text);
    EXPECT_EQ(ElidedWithDots(text, metrics, whole), text) << "text that fits stays whole";
    // One pixel too little, half the room, and just enough for one letter with its dots.
    for (const int room : {whole - 1, whole / 2, metrics.horizontalAdvance("S...")}) {
        const QString cut = ElidedWithDots(text, metrics, room);
        EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
        // Without its dots the cut text must be a beginning of the whole one, so letters are
        // dropped from the end only.
        EXPECT_TRUE(text.startsWith(cut.chopped(3))) << cut.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(cut), room) << cut.toStdString();
        EXPECT_GT(cut.size(), 3) << "room for a letter keeps one";
    }
    EXPECT_EQ(ElidedWithDots(text, metrics, 2), "...") << "no room at all leaves only the dots";

    PresentAndWait();
    const int description = static_cast<int>(BrowserColumn::Description);
    // Leaves room for about four of the nine characters of "0=Bravo's", so this cell is cut while
    // the Entry cell beside it stays whole.
    window->Table().horizontalHeader()->resizeSection(description, metrics.horizontalAdvance("0=Br"));
    // Any earlier tip is hidden first and the wait makes sure it has gone, so a tip visible after
    // the event belongs to this cell. An empty result means that none was shown.
    const auto tipAt = [&](int proxyRow, int column) {
        QToolTip::hideText();
        EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }, 2000));
        const QRect cell = window->Table().visualRect(window->Proxy().index(proxyRow, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        window->Table().viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(window->Table().viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(RowOfEntry(*window, 0), description), "0=Bravo's");
    EXPECT_EQ(tipAt(RowOfEntry(*window, 0), static_cast<int>(BrowserColumn::Entry)), "")
        << "a whole cell has none";
    QToolTip::hideText();
}

// In a window too narrow for every cell, the columns of numbers and short words stay whole and
// the text columns give way.
TEST_F(BrowserWindowTest, ShortColumnsStayWholeWhereTheTextColumnsAreCut) {
    PresentAndWait();
    QHeaderView* header = window->Table().horizontalHeader();
    // A column is cut when its section is narrower than its contents need.
    const auto cut = [&](int c) { return header->sectionSize(c) < window->Table().ContentWidth(c); };
    std::vector<BrowserRow> rows = window->Browser().Table().Rows();
    const std::string longText(120, 'w');
    // One long row is enough, since a column must be as wide as its widest cell to show it whole.
    rows[0].description = "0=" + longText;
    for (const size_t text : {0, 1, 3, 4}) // HOST, TRACK, RACE_TYPE, SESSION
        rows[0].replyTexts[text] = longText;
    window->Browser().SetRows(rows);
    // Room for every short column and the text columns' floors, not for the long texts.
    window->resize(1100, window->height());
    ASSERT_TRUE(WaitUntil([&] { return window->Table().viewport()->width() >= 1000; }));
    // A precondition: unless the description is cut there is no shortage of room, and the short
    // columns would be whole anyway.
    ASSERT_TRUE(WaitUntil([&] { return cut(static_cast<int>(BrowserColumn::Description)); }))
        << "the room is too small for the texts";
    int sum = 0;
    for (int c = 0; c < kBrowserColumnCount; ++c) {
        sum += header->sectionSize(c);
        if (HoldsShortWords(static_cast<BrowserColumn>(c))) {
            EXPECT_FALSE(cut(c)) << BrowserHeaders()[static_cast<size_t>(c)];
        }
    }
    // The widths together stay within the viewport, so the room comes from the text columns and
    // not from scrolling sideways.
    EXPECT_LE(sum, window->Table().viewport()->width());
    // A number column takes its cells' width, not the room the header keeps for a sort mark.
    const int entry = static_cast<int>(BrowserColumn::Entry);
    // The Entry column must lie between the two: narrower than the header's own hint, yet no
    // narrower than its cells.
    EXPECT_LT(header->sectionSize(entry), header->sectionSizeHint(entry));
    EXPECT_GE(header->sectionSize(entry), window->Table().ContentWidth(entry));
}

TEST_F(BrowserWindowTest, TheWindowKeepsItsSizeColumnWidthsAndSortForTheNextRun) {
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    PresentAndWait();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "it opens inside the screen";
    EXPECT_LE(window->frameGeometry().width(), area.width() * 9 / 10);

    window->resize(700, 380);
    ClickHeader(BrowserColumn::Host);
    ClickHeader(BrowserColumn::Host);
    const int address = static_cast<int>(BrowserColumn::Address);
    window->Table().horizontalHeader()->resizeSection(address, 150); // as a drag on the header does
    window->close();
    // The old window object still exists here, so it is close() that wrote the file, not the
    // destructor.
    ASSERT_TRUE(std::filesystem::exists(lookFile.toStdString()));

    // make_unique builds the new window before the assignment destroys the old one, so the new one
    // can only read what the close above has saved.
    window = std::make_unique<BrowserWindowWidget>(host, path, nullptr, lookFile);
    PresentAndWait();
    EXPECT_EQ(window->size(), QSize(700, 380));
    QHeaderView* header = window->Table().horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), static_cast<int>(BrowserColumn::Host));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The rows really are in the saved order, not just marked so in the header; the empty hosts
    // stay last.
    EXPECT_EQ(Column(BrowserColumn::Host).join(",").toStdString(), "bravo,Alpha,,");
    EXPECT_EQ(header->sectionSize(address), 150) << "a width the user set outlasts the refresh's fit";
    // Emits by hand the signal that the header sends for a double click on a column's edge.
    emit header->sectionHandleDoubleClicked(address); // a double-click on the column's edge
    EXPECT_NE(header->sectionSize(address), 150) << "the column is given back to the fit";
    // Closing writes the file, so it has to come before the damaged text is put there.
    window->close();

    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the next window reads it.
    std::ofstream(lookFile.toStdString(), std::ios::trunc)
        << "[window]\nsize=@Size(-5 99999999)\n\x01\xff[[\n";
    window = std::make_unique<BrowserWindowWidget>(host, path, nullptr, lookFile);
    PresentAndWait();
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()))
        << "a damaged file gives the usual place";
    // Section -1 is Qt's sign for no sorted column, so nothing of the earlier HOST sort is left.
    EXPECT_EQ(window->Table().horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(BrowserWindowTest, TheBrowserIsActiveWithItsOwnDialogsButNotWithAnotherWindow) {
    PresentAndWait();
    window->activateWindow();
    // Activation goes through the window system and takes effect later, so each step waits for it
    // before asking which window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(BrowserIsActive(*window)) << "a server coming up then needs no alert";
    QWidget dialog(window.get(), Qt::Dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(BrowserIsActive(*window)) << "its own dialog counts as the browser";
    // Created without a parent, unlike the dialog above, so nothing ties it to the browser window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(BrowserIsActive(*window));
}
