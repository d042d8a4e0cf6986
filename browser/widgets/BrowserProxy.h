#pragma once
// The table's sort and filter over BrowserModel, by the browser's own rules: numbers as numbers,
// empty cells last in either direction, the filter text in any cell.
#include <QSortFilterProxyModel>

#include "browser/widgets/BrowserModel.h"

class BrowserProxy : public QSortFilterProxyModel {
public:
    explicit BrowserProxy(BrowserModel& model, QObject* parent = nullptr);

    void SetFilterText(const QString& text);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    BrowserModel& m_model;
    std::string m_filter; // single-byte, as the cells are
};
