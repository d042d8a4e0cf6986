/*
 * Sorts and filters the model's rows by handing whole source rows to RowBefore and
 * RowMatchesFilter, so the rules stay outside Qt's comparison of cell texts.
 */
#include "browser/widgets/BrowserProxy.h"

#include "browser/RowOrder.h"
#include "platform/qt/QtText.h"

BrowserProxy::BrowserProxy(BrowserModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(&model);
    setDynamicSortFilter(true);
}

void BrowserProxy::SetFilterText(const QString& text) {
    m_filter = FromQString(text);
    invalidateRowsFilter();
}

bool BrowserProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto column = static_cast<BrowserColumn>(left.column());
    const BrowserRow& a = m_model.Row(left.row());
    const BrowserRow& b = m_model.Row(right.row());
    // Qt reverses the comparison for a descending sort; empty cells must stay last all the same.
    if (sortOrder() == Qt::AscendingOrder)
        return RowBefore(a, b, column, true);
    // For a descending sort Qt passes the later row as left; swapping them back lets RowBefore
    // judge the pair in its true order.
    return RowBefore(b, a, column, false);
}

bool BrowserProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return RowMatchesFilter(m_model.Row(sourceRow), m_filter);
}
