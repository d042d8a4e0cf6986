#include "browser/widgets/EntrySelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

EntrySelection::EntrySelection(QAbstractItemView& view, QSortFilterProxyModel& proxy, KeyOf keyOf)
    : QObject(&view), m_view(view), m_proxy(proxy), m_keyOf(std::move(keyOf)) {
    // The proxy hears the source's reset first, so the view's rows are new when Restore runs.
    QAbstractItemModel* source = proxy.sourceModel();
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { Save(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { Restore(); });
}

std::set<RowKey> EntrySelection::SelectedKeys() const {
    std::set<RowKey> keys;
    for (const QModelIndex& index : m_view.selectionModel()->selectedRows())
        keys.insert(m_keyOf(m_proxy.mapToSource(index).row()));
    return keys;
}

std::vector<size_t> EntrySelection::SourceRowsOf(const std::set<RowKey>& keys) const {
    std::vector<size_t> rows;
    const int count = m_proxy.sourceModel()->rowCount();
    for (int row = 0; row < count; ++row)
        if (keys.count(m_keyOf(row)))
            rows.push_back(static_cast<size_t>(row));
    return rows;
}

void EntrySelection::Save() {
    m_selected = SelectedKeys();
    m_current.reset();
    const QModelIndex current = m_view.currentIndex();
    if (current.isValid()) {
        m_current = m_keyOf(m_proxy.mapToSource(current).row());
        m_currentColumn = current.column();
    }
}

void EntrySelection::Restore() {
    QItemSelectionModel* selection = m_view.selectionModel();
    const int count = m_proxy.sourceModel()->rowCount();
    for (int row = 0; row < count; ++row) {
        const RowKey key = m_keyOf(row);
        const QModelIndex at = m_proxy.mapFromSource(m_proxy.sourceModel()->index(row, m_currentColumn));
        if (!at.isValid())
            continue;
        if (m_current && key == *m_current)
            selection->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        if (m_selected.count(key))
            selection->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_selected.clear();
    m_current.reset();
}
