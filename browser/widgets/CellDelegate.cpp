#include "browser/widgets/CellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

QString ElidedWithDots(const QString& text, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    const QString dots = QStringLiteral("...");
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        const qsizetype mid = low + (high - low + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    QString kept = text.left(low);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + dots;
}

int CellDelegate::TextRoom(const QStyleOptionViewItem& option) {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    // The style keeps this margin on both sides of an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return text.width() - 2 * margin;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    item.text = ElidedWithDots(item.text, item.fontMetrics, TextRoom(item));
    item.textElideMode = Qt::ElideNone;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    QString tip = index.data(Qt::ToolTipRole).toString();
    if (ElidedWithDots(item.text, item.fontMetrics, TextRoom(item)) != item.text)
        tip = tip.isEmpty() ? item.text : item.text + '\n' + tip;
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    return true;
}
