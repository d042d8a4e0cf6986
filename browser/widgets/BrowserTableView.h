#pragma once
// The table: whole rows selected, Ctrl+A selects every row, Ctrl+C copies the selected rows in the
// table's order, Enter and a double-click use the current row, Delete removes the selected rows;
// a right click, the Menu key or Shift+F10 asks for the row menu.
#include <functional>

#include <QTableView>

class BrowserTableView : public QTableView {
public:
    static constexpr int kFitRows = 32;

    explicit BrowserTableView(QWidget* parent = nullptr);

    void SetCopy(std::function<void()> copy) { m_copy = std::move(copy); }
    void SetUseRow(std::function<void()> useRow) { m_useRow = std::move(useRow); }
    void SetRemove(std::function<void()> remove) { m_remove = std::move(remove); }
    // at: where the menu goes, in the viewport's coordinates.
    void SetRowMenu(std::function<void(const QPoint& at)> rowMenu) { m_rowMenu = std::move(rowMenu); }
    // The width a column's cells ask for, whole.
    int ContentWidth(int column) const { return sizeHintForColumn(column); }

protected:
    // A cell whose text changes tells assistive technology so, as a change of its name, which Qt's
    // own table leaves unsaid.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void()> m_copy;
    std::function<void()> m_useRow;
    std::function<void()> m_remove;
    std::function<void(const QPoint&)> m_rowMenu;
};
