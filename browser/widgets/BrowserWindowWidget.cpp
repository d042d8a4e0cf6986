#include "browser/widgets/BrowserWindowWidget.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "browser/CopyText.h"
#include "browser/widgets/AddServerDialog.h"
#include "browser/widgets/BrowserModel.h"
#include "browser/widgets/BrowserProxy.h"
#include "browser/widgets/BrowserTableView.h"
#include "platform/qt/QtText.h"

namespace {
constexpr int kCommandCheckMs = 250;

BrowserWindowWidget::Asks DefaultAsks() {
    BrowserWindowWidget::Asks asks;
    asks.server = [](QWidget* parent, std::string& address, std::string& description) {
        return AskServer(parent, address, description);
    };
    asks.confirm = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, "Remove", question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    asks.error = [](QWidget* parent, const QString& message) {
        QMessageBox::warning(parent, kBrowserTitle, message);
    };
    return asks;
}
} // namespace

BrowserWindowWidget::BrowserWindowWidget(BrowserHost& host, const std::string& addressFile, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_browser(host, addressFile,
                [this] {
                    QMetaObject::invokeMethod(
                        this, [this] { m_browser.TakeResults(); }, Qt::QueuedConnection);
                }),
      m_pModel(std::make_unique<BrowserModel>(m_browser)),
      m_pProxy(std::make_unique<BrowserProxy>(*m_pModel)), m_asks(DefaultAsks()) {
    setWindowTitle(kBrowserTitle);
    BuildLayout();
    m_pModel->SetStateChanged([this] {
        ShowState();
        // Once the first answers are in, the columns take the width of what they show.
        if (!m_bColumnsFitted && m_browser.ProgressDone() > 0 && !m_browser.Table().Refreshing()) {
            m_bColumnsFitted = true;
            m_pTable->resizeColumnsToContents();
        }
    });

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
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    resize(1060, 420);
}

BrowserWindowWidget::~BrowserWindowWidget() {
    m_browser.StopRefresh();
    m_pTable->setModel(nullptr);
}

void BrowserWindowWidget::BuildLayout() {
    m_pFilter = new QLineEdit(this);
    m_pFilter->setObjectName("filter");
    m_pFilter->setPlaceholderText("Filter");
    m_pFilter->setClearButtonEnabled(true);
    m_pRefresh = new QPushButton("Refresh", this);
    m_pRefresh->setObjectName("refresh");
    m_pFindOnLan = new QPushButton("Find on LAN", this);
    m_pFindOnLan->setObjectName("findOnLan");
    m_pFindOnLan->setToolTip("Ask the LAN for its servers (Ctrl+L)");
    m_pAuto = new QCheckBox("Auto refresh", this);
    m_pAuto->setObjectName("autoRefresh");
    m_pPeriod = new QSpinBox(this);
    m_pPeriod->setObjectName("autoRefreshPeriod");
    m_pPeriod->setRange(kAutoRefreshMinSeconds, kAutoRefreshMaxSeconds);
    m_pPeriod->setValue(kAutoRefreshDefaultSeconds);
    m_pPeriod->setSuffix(" s");
    m_pAlert = new QCheckBox("Alert when a server comes up", this);
    m_pAlert->setObjectName("alertWhenUp");

    auto* top = new QHBoxLayout;
    top->addWidget(m_pFilter, 1);
    top->addWidget(m_pRefresh);
    top->addWidget(m_pFindOnLan);
    top->addWidget(m_pAuto);
    top->addWidget(m_pPeriod);
    top->addWidget(m_pAlert);

    m_pTable = new BrowserTableView(this);
    m_pTable->setObjectName("table");
    m_pTable->setModel(m_pProxy.get());
    m_pTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pTable->horizontalHeader()->setStretchLastSection(true);

    m_pAdd = new QPushButton("Add...", this);
    m_pAdd->setObjectName("add");
    m_pRemove = new QPushButton("Remove", this);
    m_pRemove->setObjectName("remove");
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progress");
    m_pProgress->setTextVisible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pAdd);
    bottom->addWidget(m_pRemove);
    bottom->addStretch(1);
    bottom->addWidget(m_pProgress);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName("status");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pTable, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_pStatus);
    setTabOrder(m_pTable, m_pFilter);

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
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortBy(section); });
    m_pTable->horizontalHeader()->setSortIndicatorShown(true);
    m_pTable->SetCopy([this] { CopySelection(); });
    m_pTable->SetUseRow([this] { UseCurrentRow(); });
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowState(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { AddServer(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
}

void BrowserWindowWidget::Present() {
    if (!isVisible() || isMinimized()) {
        showNormal();
        m_browser.Reload();
        m_browser.Refresh();
        m_pTable->setFocus(Qt::OtherFocusReason);
    }
    raise();
    activateWindow();
}

void BrowserWindowWidget::closeEvent(QCloseEvent* event) {
    m_autoTimer.stop();
    m_pAuto->setChecked(false);
    m_browser.StopRefresh();
    event->accept();
}

void BrowserWindowWidget::ShowState() {
    const int total = m_browser.ProgressTotal();
    m_pProgress->setRange(0, std::max(total, 1));
    m_pProgress->setValue(total ? m_browser.ProgressDone() : 0);
    m_pStatus->setText(ToQString(m_browser.StatusLine()));
    const bool enabled = m_browser.CommandsEnabled();
    m_pAdd->setEnabled(enabled);
    m_pRemove->setEnabled(enabled && !SelectedEntryRows().empty());
}

void BrowserWindowWidget::SortBy(int section) {
    if (section < 0 || section >= kBrowserColumnCount)
        return;
    m_sort.Click(static_cast<BrowserColumn>(section));
    const Qt::SortOrder order = m_sort.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder;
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
    const BrowserRow& row = m_browser.Table().Rows()[static_cast<size_t>(m_pProxy->mapToSource(current).row())];
    if (!row.lan)
        return;
    address = IpText(row.endpoint);
    description = row.replyTexts[0];
}

void BrowserWindowWidget::AddServer() {
    std::string address, description;
    AddDialogValues(address, description);
    while (m_browser.CommandsEnabled() && m_asks.server(this, address, description)) {
        const ListEditResult result = m_browser.Add(address, description);
        if (result.ok)
            return;
        m_asks.error(this, ToQString(result.message)); // the values stay in the dialog to be put right
    }
}

void BrowserWindowWidget::RemoveSelected() {
    const std::vector<size_t> rows = SelectedEntryRows();
    if (rows.empty() || !m_browser.CommandsEnabled())
        return;
    // Taken before the question: the rows may be read again while it is open.
    const std::vector<SeenEntry> seen = m_browser.SeenEntries(rows);
    QString question;
    if (rows.size() == 1) {
        const BrowserRow& row = m_browser.Table().Rows()[rows.front()];
        question = QString("Remove entry %1 (%2) from %3?")
                       .arg(row.entry)
                       .arg(ToQString(row.address.empty() ? row.description : row.address))
                       .arg(ToQString(m_browser.AddressFile()));
    } else {
        question = QString("Remove the %1 selected entries from %2?")
                       .arg(rows.size())
                       .arg(ToQString(m_browser.AddressFile()));
    }
    if (!m_asks.confirm(this, question))
        return;
    const ListEditResult result = m_browser.RemoveEntries(seen);
    if (!result.ok)
        m_asks.error(this, ToQString(result.message));
}
