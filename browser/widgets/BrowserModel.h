#pragma once
// The browser's rows as a Qt table model: a thin adapter over ServerBrowser's table. Answers
// change their row through dataChanged; only a new list resets the model.
#include <QAbstractTableModel>

#include "browser/ServerBrowser.h"

class BrowserModel : public QAbstractTableModel, public ServerBrowser::Listener {
public:
    explicit BrowserModel(ServerBrowser& browser, QObject* parent = nullptr);
    ~BrowserModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const BrowserRow& Row(int row) const;
    // Runs after every change of the status line, progress or enabled commands.
    void SetStateChanged(std::function<void()> onStateChanged) {
        m_onStateChanged = std::move(onStateChanged);
    }

    void RowsAboutToReset() override;
    void RowsReset() override;
    void RowChanged(size_t row) override;
    void AllRowsChanged() override;
    void StateChanged() override;

private:
    ServerBrowser& m_browser;
    std::function<void()> m_onStateChanged;
};
