#pragma once
// The "KRL Server Browser" window: filter, Refresh (F5), Find on LAN (Ctrl+L), Auto refresh, the
// alert box, the table, Add... and Remove, a progress bar and a status line. Non-modal; Escape
// closes it.
#include <functional>
#include <memory>
#include <string>

#include <QTimer>
#include <QWidget>

#include "browser/RowOrder.h"
#include "browser/ServerBrowser.h"

class BrowserModel;
class BrowserProxy;
class BrowserTableView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

inline constexpr const char* kBrowserTitle = "KRL Server Browser";
inline constexpr int kAutoRefreshMinSeconds = 10, kAutoRefreshMaxSeconds = 600,
                     kAutoRefreshDefaultSeconds = 60;

class BrowserWindowWidget : public QWidget {
public:
    BrowserWindowWidget(BrowserHost& host, const std::string& addressFile, QWidget* parent = nullptr);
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

    // The dialogs the edits open; tests put answers in their place.
    struct Asks {
        std::function<bool(QWidget*, std::string& address, std::string& description)> server;
        std::function<bool(QWidget*, const QString& question)> confirm;
        std::function<void(QWidget*, const QString& message)> error;
    };
    Asks& Dialogs() { return m_asks; }
    const QTimer& AutoRefreshTimer() const { return m_autoTimer; }

    void AddServer();
    void RemoveSelected();
    void UseCurrentRow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    // The Add dialog's first values: a LAN row's address and HOST, else nothing.
    void AddDialogValues(std::string& address, std::string& description) const;
    void ShowState();
    void SortBy(int section);
    void CopySelection();

    ServerBrowser m_browser;
    std::unique_ptr<BrowserModel> m_pModel;
    std::unique_ptr<BrowserProxy> m_pProxy;
    SortState m_sort;
    Asks m_asks;
    bool m_bColumnsFitted = false;
    QTimer m_autoTimer;
    QTimer m_commandTimer; // follows the main window's polling run and the file, which send no notice

    QLineEdit* m_pFilter = nullptr;
    QPushButton* m_pRefresh = nullptr;
    QPushButton* m_pFindOnLan = nullptr;
    QCheckBox* m_pAuto = nullptr;
    QSpinBox* m_pPeriod = nullptr;
    QCheckBox* m_pAlert = nullptr;
    BrowserTableView* m_pTable = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
};
