#pragma once
// The "KRL Server Browser" window: filter, Refresh (F5), Find on LAN (Ctrl+L), Auto refresh, the
// alert box, the table, Add... and Remove, a progress bar and a status line. Non-modal and
// resizable; Escape clears the filter, or closes the window when the filter is empty. It opens
// beside the main window, fits its columns to what they show after every refresh, and remembers
// its size, the widths the user gave columns and the sort.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "browser/RowOrder.h"
#include "browser/ServerBrowser.h"
#include "browser/widgets/BrowserLook.h"

class BrowserModel;
class BrowserProxy;
class BrowserTableView;
class EntrySelection;
class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;

inline constexpr const char* kBrowserTitle = QT_TRANSLATE_NOOP("Browser", "KRL Server Browser");
inline constexpr int kAutoRefreshMinSeconds = 10, kAutoRefreshMaxSeconds = 600,
                     kAutoRefreshDefaultSeconds = 60;

class BrowserWindowWidget : public QWidget {
public:
    // lookFile: where the window's size, column widths and sort are kept; empty keeps nothing.
    BrowserWindowWidget(BrowserHost& host, const std::string& addressFile, QWidget* parent = nullptr,
                        QString lookFile = BrowserLookFile());
    ~BrowserWindowWidget() override;

    // Shows the window and starts a refresh, or brings the open window to the front.
    void Present();

    ServerBrowser& Browser() { return m_browser; }
    BrowserProxy& Proxy() { return *m_pProxy; }
    BrowserTableView& Table() { return *m_pTable; }
    // The rows selected, as source rows in the table's order.
    std::vector<size_t> SelectedRows() const;
    // The same without LAN rows, which are no entries of the list.
    std::vector<size_t> SelectedEntryRows() const;
    // Ctrl+C's text for the selected rows.
    std::string SelectionText() const;
    // The table's context menu: Check in main window, Copy and Remove.
    QMenu& RowMenu() { return *m_pMenu; }

    // The dialogs the edits open; tests put answers in their place.
    struct Asks {
        // focus: the field an earlier try was refused for
        std::function<bool(QWidget*, std::string& address, std::string& description, EditField focus)> server;
        std::function<bool(QWidget*, const QString& question)> confirm;
        // Adding an address the list holds already: true to add it again.
        std::function<bool(QWidget*, const QString& question)> addAgain;
        std::function<void(QWidget*, const QString& message)> error;
    };
    Asks& Dialogs() { return m_asks; }
    const QTimer& AutoRefreshTimer() const { return m_autoTimer; }

    void AddServer();
    void RemoveSelected();
    void UseCurrentRow();
    // The columns take the width of what they show, capped, and share the table's width.
    void FitColumns();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildLayout();
    void WrapTopRow();
    // The Add dialog's first values: a LAN row's address and HOST, else nothing.
    void AddDialogValues(std::string& address, std::string& description) const;
    void BuildRowMenu();
    void ShowRowMenu(const QPoint& at);
    void ShowState();
    void SortBy(int section);
    void ApplySort(int section, bool ascending);
    void CopySelection();
    void EscapePressed();
    QSize WantedSize() const;
    void SaveLook();

    ServerBrowser m_browser;
    std::unique_ptr<BrowserModel> m_pModel;
    std::unique_ptr<BrowserProxy> m_pProxy;
    SortState m_sort;
    Asks m_asks;
    QString m_lookFile;
    BrowserLook m_look;
    bool m_bFitting = false; // the columns are being sized by the window, not the user
    bool m_bWasRefreshing = false;
    // Shown and not yet placed with its own frame: the narrowest it may go beside the main window.
    std::optional<int> m_placeAgainBeside;
    QPointer<QWidget> m_placeAgainMain; // the main window it was placed by then
    QTimer m_autoTimer;
    QTimer m_commandTimer; // follows the main window's polling run and the file, which send no notice

    QBoxLayout* m_pTopRows = nullptr; // the controls above the table: one row, or two where it is too wide
    QLineEdit* m_pFilter = nullptr;
    QPushButton* m_pRefresh = nullptr;
    QPushButton* m_pFindOnLan = nullptr;
    QCheckBox* m_pAuto = nullptr;
    QSpinBox* m_pPeriod = nullptr;
    QCheckBox* m_pAlert = nullptr;
    BrowserTableView* m_pTable = nullptr;
    EntrySelection* m_pSelection = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QMenu* m_pMenu = nullptr;
    QAction* m_pCheckAction = nullptr;
    QAction* m_pCopyAction = nullptr;
    QAction* m_pRemoveAction = nullptr;
};
