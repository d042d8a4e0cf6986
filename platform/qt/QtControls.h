#pragma once
// One control of a dialog template as a Qt widget.
#include <QListWidget>

#include "platform/windowing/ResourceRegistry.h"

class QIcon;
class QProgressBar;

// The classic single-selection list: a click always selects the item under it and never clears
// the selection (no Ctrl+click deselection, a click below the last item changes nothing).
class CQtListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

// The widget with the template's text, styles and focus policy; icon is the picture of an icon
// control; dialogHasDefault tells whether the template has a default push button.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent, const QIcon* icon,
                             bool dialogHasDefault);

// Gives the bar its range and position and shows it at once, as a progress control does while the
// thread that moves it is busy; only the bar is painted then, the rest of the window at the next
// pass of the event loop.
void ShowProgressNow(QProgressBar* bar, int low, int high, int value);
