#pragma once
// The table: whole rows selected, Ctrl+A selects every row, Ctrl+C copies the selected rows in the
// table's order, Enter and a double-click use the current row.
#include <functional>

#include <QTableView>

class BrowserTableView : public QTableView {
public:
    explicit BrowserTableView(QWidget* parent = nullptr);

    void SetCopy(std::function<void()> copy) { m_copy = std::move(copy); }
    void SetUseRow(std::function<void()> useRow) { m_useRow = std::move(useRow); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_copy;
    std::function<void()> m_useRow;
};
