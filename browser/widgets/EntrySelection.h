#pragma once
// Keeps the table's selection and current row on the same servers when the rows are read again:
// a model reset would drop them, and a row's index may then belong to another server.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

class QAbstractItemView;
class QSortFilterProxyModel;

// What names a row's server across a reset: its entry number and the address it holds.
using RowKey = std::pair<int, std::string>;

class EntrySelection : public QObject {
public:
    using KeyOf = std::function<RowKey(int sourceRow)>;
    EntrySelection(QAbstractItemView& view, QSortFilterProxyModel& proxy, KeyOf keyOf);

    // The keys of the selected rows, and the source rows that hold them now.
    std::set<RowKey> SelectedKeys() const;
    std::vector<size_t> SourceRowsOf(const std::set<RowKey>& keys) const;

private:
    void Save();
    void Restore();

    QAbstractItemView& m_view;
    QSortFilterProxyModel& m_proxy;
    KeyOf m_keyOf;
    std::set<RowKey> m_selected;
    std::optional<RowKey> m_current;
    int m_currentColumn = 0;
};
