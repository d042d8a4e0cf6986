#pragma once
// The table's cells: text too long for its column is cut with "..." and shown whole in the
// cell's tool tip, above the tool tip the cell has of its own.
#include <QStyledItemDelegate>

// The longest start of text that fits room pixels with "..." after it; text itself when it fits.
QString ElidedWithDots(const QString& text, const QFontMetrics& metrics, int room);

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The pixels the text has in the cell option describes.
    static int TextRoom(const QStyleOptionViewItem& option);
};
