#pragma once
// One control of a dialog template as a Qt widget.
#include <QListWidget>

#include "platform/windowing/ResourceRegistry.h"

class QIcon;

// The classic single-selection list: a click always selects the item under it and never clears
// the selection (no Ctrl+click deselection, a click below the last item changes nothing).
class CQtListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // With nothing selected, Home, Up and Down select the first item, as the classic list does;
    // Qt would move on from its hidden current row instead.
    void keyPressEvent(QKeyEvent* event) override;
};

// The widget with the template's text, styles and focus policy; icon is the picture of an icon
// control; dialogHasDefault tells whether the template has a default push button.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent, const QIcon* icon,
                             bool dialogHasDefault);
