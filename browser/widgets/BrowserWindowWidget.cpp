#include "browser/widgets/BrowserWindowWidget.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "browser/CopyText.h"
#include "browser/widgets/AddServerDialog.h"
#include "browser/widgets/BrowserModel.h"
#include "browser/widgets/BrowserPlacement.h"
#include "browser/widgets/BrowserProxy.h"
#include "browser/widgets/BrowserTableView.h"
#include "browser/widgets/CellDelegate.h"
#include "browser/widgets/EntrySelection.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslation.h"
#include "platform/windowing/Toolkit.h"

namespace {
constexpr int kCommandCheckMs = 250;
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

BrowserWindowWidget::Asks DefaultAsks() {
    BrowserWindowWidget::Asks asks;
    asks.server = [](QWidget* parent, std::string& address, std::string& description, EditField focus) {
        return AskServer(parent, address, description, focus);
    };
    asks.addAgain = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, "Add Server", question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    asks.confirm = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, QCoreApplication::translate("Browser", "Remove"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    asks.error = [](QWidget* parent, const QString& message) {
        QMessageBox::warning(parent, QCoreApplication::translate("Browser", kBrowserTitle), message);
    };
    return asks;
}

// Read as a window (a frame) named by its title, where a plain widget would be read as a filler.
// (The class has no meta-object of its own, so Qt asks for it as a QWidget.)
QAccessibleInterface* WindowAccessible(const QString&, QObject* object) {
    if (auto* window = dynamic_cast<BrowserWindowWidget*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

BrowserWindowWidget::BrowserWindowWidget(BrowserHost& host, const std::string& addressFile, QWidget* parent,
                                         QString lookFile)
    : QWidget(parent, kWindowFlags),
      m_browser(host, addressFile,
                [this] {
                    QMetaObject::invokeMethod(
                        this, [this] { m_browser.TakeResults(); }, Qt::QueuedConnection);
                }),
      m_pModel(std::make_unique<BrowserModel>(m_browser)),
      m_pProxy(std::make_unique<BrowserProxy>(*m_pModel)), m_asks(DefaultAsks()),
      m_lookFile(std::move(lookFile)), m_look(LoadBrowserLook(m_lookFile)) {
    setWindowTitle(QCoreApplication::translate("Browser", kBrowserTitle));
    static const bool roleKnown = (QAccessible::installFactory(WindowAccessible), true);
    (void)roleKnown;
    // While the user looks at the browser, the main window's alert for a find waits too.
    setProperty(kCompanionWindowProperty, true);
    BuildLayout();
    BuildRowMenu();
    m_browser.SetWatched([this] { return BrowserIsActive(*this); });
    m_pModel->SetStateChanged([this] {
        ShowState();
        // After every refresh the columns take the width of what they show.
        const bool refreshing = m_browser.Table().Refreshing();
        if (m_bWasRefreshing && !refreshing)
            FitColumns();
        m_bWasRefreshing = refreshing;
    });
    connect(m_pModel.get(), &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });
    if (m_look.sortColumn >= 0)
        ApplySort(m_look.sortColumn, m_look.ascending);

    connect(&m_autoTimer, &QTimer::timeout, this, [this] { m_browser.Refresh(); });
    connect(&m_commandTimer, &QTimer::timeout, this, [this] {
        // The same look follows the file, so that the rows are the file's after any change to it.
        if (isVisible())
            m_browser.FollowFile();
        ShowState();
    });
    m_commandTimer.start(kCommandCheckMs);

    new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { m_browser.Refresh(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] { m_browser.FindOnLan(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { EscapePressed(); });
}

BrowserWindowWidget::~BrowserWindowWidget() {
    if (isVisible())
        SaveLook();
    m_browser.StopRefresh();
    m_pTable->viewport()->removeEventFilter(this);
    m_pTable->setModel(nullptr);
}

void BrowserWindowWidget::BuildLayout() {
    m_pFilter = new QLineEdit(this);
    m_pFilter->setObjectName("filter");
    m_pFilter->setAccessibleName(QCoreApplication::translate("Browser", "Filter"));
    m_pFilter->setPlaceholderText(QCoreApplication::translate("Browser", "text in any column"));
    m_pFilter->setClearButtonEnabled(true);
    m_pRefresh = new QPushButton(QCoreApplication::translate("Browser", "&Refresh"), this);
    m_pRefresh->setObjectName("refresh");
    m_pFindOnLan = new QPushButton(QCoreApplication::translate("Browser", "Find on &LAN"), this);
    m_pFindOnLan->setObjectName("findOnLan");
    m_pFindOnLan->setToolTip(QCoreApplication::translate("Browser", "Ask the LAN for its servers (Ctrl+L)"));
    m_pAuto = new QCheckBox(QCoreApplication::translate("Browser", "&Auto refresh"), this);
    m_pAuto->setObjectName("autoRefresh");
    m_pPeriod = new QSpinBox(this);
    m_pPeriod->setObjectName("autoRefreshPeriod");
    m_pPeriod->setRange(kAutoRefreshMinSeconds, kAutoRefreshMaxSeconds);
    m_pPeriod->setValue(kAutoRefreshDefaultSeconds);
    m_pPeriod->setSuffix(QCoreApplication::translate("Browser", " s"));
    m_pAlert = new QCheckBox(QCoreApplication::translate("Browser", "Al&ert when a server comes up"), this);
    m_pAlert->setObjectName("alertWhenUp");

    // Two halves side by side, or one above the other where the screen is too narrow for both.
    auto* find = new QHBoxLayout;
    find->addWidget(Label(QCoreApplication::translate("Browser", "&Filter:"), m_pFilter, this));
    find->addWidget(m_pFilter, 1);
    find->addWidget(m_pRefresh);
    find->addWidget(m_pFindOnLan);
    auto* watch = new QHBoxLayout;
    watch->addWidget(m_pAuto);
    watch->addWidget(Label(QCoreApplication::translate("Browser", "e&very"), m_pPeriod, this));
    watch->addWidget(m_pPeriod);
    watch->addWidget(m_pAlert);
    watch->addStretch(0);
    m_pTopRows = new QBoxLayout(QBoxLayout::LeftToRight);
    m_pTopRows->addLayout(find, 1);
    m_pTopRows->addLayout(watch);

    m_pTable = new BrowserTableView(this);
    m_pTable->setObjectName("table");
    m_pTable->setAccessibleName("Servers");
    m_pTable->setModel(m_pProxy.get());
    m_pTable->setItemDelegate(new CellDelegate(m_pTable));
    m_pTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pTable->horizontalHeader()->setStretchLastSection(false);
    m_pTable->viewport()->installEventFilter(this);
    m_pSelection = new EntrySelection(*m_pTable, *m_pProxy, [this](int row) {
        const BrowserRow& r = m_pModel->Row(row);
        return RowKey{r.entry, r.address};
    });

    m_pAdd = new QPushButton(QCoreApplication::translate("Browser", "A&dd..."), this);
    m_pAdd->setObjectName("add");
    m_pRemove = new QPushButton(QCoreApplication::translate("Browser", "Re&move"), this);
    m_pRemove->setObjectName("remove");
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progress");
    m_pProgress->setAccessibleName("Progress");
    m_pProgress->setTextVisible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pAdd);
    bottom->addWidget(m_pRemove);
    bottom->addStretch(1);
    bottom->addWidget(m_pProgress);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName("status");
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pStatus->setWordWrap(true); // a long path must not widen the window past the screen

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_pTopRows);
    layout->addWidget(m_pTable, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_pStatus);
    // The filter leads to what it filters; the buttons follow in reading order.
    QWidget* const order[] = {m_pFilter, m_pTable, m_pRefresh, m_pFindOnLan, m_pAuto,
                              m_pPeriod, m_pAlert, m_pAdd,     m_pRemove};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_pFilter, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pProxy->SetFilterText(text); });
    connect(m_pRefresh, &QPushButton::clicked, this, [this] { m_browser.Refresh(); });
    connect(m_pFindOnLan, &QPushButton::clicked, this, [this] { m_browser.FindOnLan(); });
    connect(m_pAuto, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_autoTimer.start(m_pPeriod->value() * 1000);
        else
            m_autoTimer.stop();
    });
    connect(m_pPeriod, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (m_autoTimer.isActive())
            m_autoTimer.start(seconds * 1000);
    });
    connect(m_pAlert, &QCheckBox::toggled, this, [this](bool on) { m_browser.SetAlertWhenUp(on); });
    QHeaderView* header = m_pTable->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) { SortBy(section); });
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (!m_bFitting)
            m_look.widths[section] = width; // the user's: kept over refreshes and runs
    });
    // A double-click on a column's edge gives it back to the fit.
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) {
        m_look.widths.erase(section);
        FitColumns();
    });
    m_pTable->SetCopy([this] { CopySelection(); });
    m_pTable->SetUseRow([this] { UseCurrentRow(); });
    m_pTable->SetRemove([this] { RemoveSelected(); });
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowState(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { AddServer(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
}

void BrowserWindowWidget::BuildRowMenu() {
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName("rowMenu");
    m_pCheckAction =
        m_pMenu->addAction(QCoreApplication::translate("Browser", "Check in &main window\tEnter"), this,
                           [this] { UseCurrentRow(); });
    m_pCheckAction->setObjectName("checkRow");
    m_pCopyAction = m_pMenu->addAction(QCoreApplication::translate("Browser", "&Copy\tCtrl+C"), this,
                                       [this] { CopySelection(); });
    m_pCopyAction->setObjectName("copyRows");
    m_pRemoveAction = m_pMenu->addAction(QCoreApplication::translate("Browser", "&Remove\tDel"), this,
                                         [this] { RemoveSelected(); });
    m_pRemoveAction->setObjectName("removeRows");
    m_pTable->SetRowMenu([this](const QPoint& at) { ShowRowMenu(at); });
}

void BrowserWindowWidget::ShowRowMenu(const QPoint& at) {
    // A click on a row outside the selection makes it the selection, as file lists do (the keys
    // point at the current row).
    const QModelIndex row = m_pTable->indexAt(at);
    if (row.isValid()) {
        QItemSelectionModel* selection = m_pTable->selectionModel();
        const bool inside = selection->isRowSelected(row.row(), {});
        selection->setCurrentIndex(row,
                                   inside ? QItemSelectionModel::NoUpdate
                                          : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ShowState();
    m_pMenu->popup(m_pTable->viewport()->mapToGlobal(at));
}

void BrowserWindowWidget::closeEvent(QCloseEvent* event) {
    SaveLook();
    m_autoTimer.stop();
    m_pAuto->setChecked(false);
    m_browser.StopRefresh();
    event->accept();
}

bool BrowserWindowWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTable->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

void BrowserWindowWidget::EscapePressed() {
    if (m_pFilter->text().isEmpty())
        close();
    else
        m_pFilter->clear();
}

void BrowserWindowWidget::ShowState() {
    // The bar fills during a refresh and is empty when none runs.
    const bool refreshing = m_browser.Table().Refreshing();
    const int total = refreshing ? m_browser.ProgressTotal() : 0;
    m_pProgress->setRange(0, std::max(total, 1));
    m_pProgress->setValue(refreshing ? m_browser.ProgressDone() : 0);
    m_pStatus->setText(ToQString(m_browser.StatusLine()));
    const bool enabled = m_browser.CommandsEnabled();
    const bool selected = m_pTable->selectionModel()->hasSelection();
    m_pAdd->setEnabled(enabled);
    // A LAN row is no entry of the list: nothing to remove.
    const bool entrySelected = !SelectedEntryRows().empty();
    m_pRemove->setEnabled(enabled && entrySelected);
    m_pCheckAction->setEnabled(enabled && m_pTable->currentIndex().isValid());
    m_pCopyAction->setEnabled(selected);
    m_pRemoveAction->setEnabled(enabled && entrySelected);
}

void BrowserWindowWidget::SortBy(int section) {
    if (section < 0 || section >= kBrowserColumnCount)
        return;
    m_sort.Click(static_cast<BrowserColumn>(section));
    ApplySort(section, m_sort.Ascending());
}

void BrowserWindowWidget::ApplySort(int section, bool ascending) {
    m_sort.Set(static_cast<BrowserColumn>(section), ascending);
    m_look.sortColumn = section;
    m_look.ascending = ascending;
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_pTable->horizontalHeader()->setSortIndicator(section, order);
    m_pProxy->sort(section, order);
}

std::vector<size_t> BrowserWindowWidget::SelectedEntryRows() const {
    std::vector<size_t> rows = SelectedRows();
    std::erase_if(rows, [this](size_t row) { return m_browser.Table().Rows()[row].lan; });
    return rows;
}

std::vector<size_t> BrowserWindowWidget::SelectedRows() const {
    QModelIndexList selected = m_pTable->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<size_t> rows;
    for (const QModelIndex& index : selected)
        rows.push_back(static_cast<size_t>(m_pProxy->mapToSource(index).row()));
    return rows;
}

std::string BrowserWindowWidget::SelectionText() const {
    std::vector<const BrowserRow*> rows;
    for (size_t row : SelectedRows())
        rows.push_back(&m_browser.Table().Rows()[row]);
    return TabSeparatedRows(rows);
}

void BrowserWindowWidget::CopySelection() {
    if (SelectedRows().empty())
        return;
    QApplication::clipboard()->setText(ToQString(SelectionText()));
}

void BrowserWindowWidget::UseCurrentRow() {
    const QModelIndex current = m_pTable->currentIndex();
    if (!current.isValid())
        return;
    m_browser.UseRow(static_cast<size_t>(m_pProxy->mapToSource(current).row()));
}

void BrowserWindowWidget::AddDialogValues(std::string& address, std::string& description) const {
    const QModelIndex current = m_pTable->currentIndex();
    if (!current.isValid())
        return;
    const BrowserRow& row =
        m_browser.Table().Rows()[static_cast<size_t>(m_pProxy->mapToSource(current).row())];
    if (!row.lan)
        return;
    address = IpText(row.endpoint);
    description = row.replyTexts[0];
}

void BrowserWindowWidget::AddServer() {
    std::string address, description;
    AddDialogValues(address, description);
    EditField refused = EditField::None;
    while (m_browser.CommandsEnabled() && m_asks.server(this, address, description, refused)) {
        if (const std::optional<int> entry = ListedEntryOf(m_browser.Table().Rows(), address);
            entry && !m_asks.addAgain(this, QString("%1 is already entry %2. Add it again?")
                                                .arg(ToQString(address).trimmed())
                                                .arg(*entry)))
            return;
        const ListEditResult result = m_browser.Add(address, description);
        if (result.ok)
            return;
        m_asks.error(this, ToQString(result.message)); // the values stay in the dialog to be put right
        refused = result.refused;
    }
}

void BrowserWindowWidget::RemoveSelected() {
    // The servers, not the rows: the rows may be read again or re-sorted while the question waits,
    // and each entry is removed only while it still gives the address its row showed.
    std::set<RowKey> keys = m_pSelection->SelectedKeys();
    std::erase_if(keys, [](const RowKey& key) { return key.first < 0; }); // LAN rows are no entries
    if (keys.empty() || !m_browser.CommandsEnabled())
        return;
    QString question;
    if (keys.size() == 1) {
        const auto& [entry, address] = *keys.begin();
        const std::vector<size_t> rows = m_pSelection->SourceRowsOf(keys);
        const std::string shown =
            address.empty() && !rows.empty() ? m_browser.Table().Rows()[rows.front()].description : address;
        question = QCoreApplication::translate("Browser", "Remove entry %1 (%2) from %3?")
                       .arg(entry)
                       .arg(ToQString(shown))
                       .arg(ToQString(m_browser.AddressFile()));
    } else {
        question = QCoreApplication::translate("Browser", "Remove the %1 selected entries from %2?")
                       .arg(keys.size())
                       .arg(ToQString(m_browser.AddressFile()));
    }
    if (!m_asks.confirm(this, question))
        return;
    std::vector<SeenEntry> seen;
    for (const auto& [entry, address] : keys)
        seen.push_back({entry, address});
    const ListEditResult result = m_browser.RemoveEntries(seen);
    if (!result.ok)
        m_asks.error(this, ToQString(result.message));
}
