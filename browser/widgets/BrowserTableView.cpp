#include "browser/widgets/BrowserTableView.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Past this many cells at once (a whole refresh) the table tells once that what it shows changed.
constexpr int kMostCellsNamed = 64;
} // namespace

BrowserTableView::BrowserTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A column's fit reads the rows in view and others up to this many: a list of thousands must not
    // hold up the window.
    horizontalHeader()->setResizeContentsPrecision(kFitRows);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setHighlightSections(false);
}

void BrowserTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    QTableView::dataChanged(topLeft, bottomRight, roles);
    if (!QAccessible::isActive() || !isVisible() || !topLeft.isValid() || !bottomRight.isValid())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    if (!cells)
        return;
    if ((bottomRight.row() - topLeft.row() + 1) * (bottomRight.column() - topLeft.column() + 1) >
        kMostCellsNamed) {
        QAccessibleEvent shown(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&shown);
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            if (QAccessibleInterface* cell = cells->cellAt(row, column)) {
                QAccessibleEvent named(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&named);
            }
        }
    }
}

void BrowserTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (m_copy)
            m_copy();
        event->accept();
        return;
    }
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        const QModelIndex current = currentIndex();
        if (m_rowMenu)
            m_rowMenu(current.isValid() ? visualRect(current).center() : QPoint(0, 0));
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Delete)) {
        if (m_remove)
            m_remove();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_useRow)
            m_useRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BrowserTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        QTableView::mousePressEvent(event); // the row under the pointer becomes the current one
        if (m_useRow)
            m_useRow();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void BrowserTableView::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_rowMenu)
        return QTableView::contextMenuEvent(event);
    const QModelIndex current = currentIndex();
    const bool fromKeys = event->reason() == QContextMenuEvent::Keyboard;
    m_rowMenu(!fromKeys ? event->pos() : current.isValid() ? visualRect(current).center() : QPoint(0, 0));
    event->accept();
}
