#include "browser/widgets/BrowserModel.h"

#include <QCoreApplication>

#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslation.h"

namespace {
// The status words come from the engine, which the command shares; the browser shows them in the
// user's language.
[[maybe_unused]] constexpr const char* kStatusWords[] = {
    QT_TRANSLATE_NOOP("Browser", "up"),          QT_TRANSLATE_NOOP("Browser", "silent"),
    QT_TRANSLATE_NOOP("Browser", "refused"),     QT_TRANSLATE_NOOP("Browser", "unreachable"),
    QT_TRANSLATE_NOOP("Browser", "bad-address"), QT_TRANSLATE_NOOP("Browser", "error")};

bool IsNumberColumn(BrowserColumn c) {
    return c == BrowserColumn::Entry || c == BrowserColumn::QueryMs || c == BrowserColumn::PingMs;
}
} // namespace

BrowserModel::BrowserModel(ServerBrowser& browser, QObject* parent)
    : QAbstractTableModel(parent), m_browser(browser) {
    m_browser.SetListener(this);
}

BrowserModel::~BrowserModel() {
    m_browser.SetListener(nullptr);
}

int BrowserModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_browser.Table().Size());
}

int BrowserModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kBrowserColumnCount;
}

const BrowserRow& BrowserModel::Row(int row) const {
    return m_browser.Table().Rows().at(static_cast<size_t>(row));
}

QVariant BrowserModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kBrowserColumnCount)
        return {};
    const auto column = static_cast<BrowserColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (column == BrowserColumn::Status)
            return ShownText(CellText(Row(index.row()), column), "Browser");
        return ToQString(CellText(Row(index.row()), column));
    case Qt::ToolTipRole: {
        const std::string tip = CellToolTip(Row(index.row()), column);
        return tip.empty() ? QVariant() : QVariant(ToQString(tip));
    }
    case Qt::TextAlignmentRole:
        return IsNumberColumn(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant BrowserModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kBrowserColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("Browser", BrowserHeaders()[static_cast<size_t>(section)]);
    if (role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder; // a new column starts ascending
    return {};
}

void BrowserModel::RowsAboutToReset() {
    beginResetModel();
}

void BrowserModel::RowsReset() {
    endResetModel();
}

void BrowserModel::RowChanged(size_t row) {
    const int r = static_cast<int>(row);
    emit dataChanged(index(r, 0), index(r, kBrowserColumnCount - 1));
}

void BrowserModel::AllRowsChanged() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kBrowserColumnCount - 1));
}

void BrowserModel::StateChanged() {
    if (m_onStateChanged)
        m_onStateChanged();
}
