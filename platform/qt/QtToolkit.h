#pragma once
// The window toolkit over Qt 6 widgets. Needs a QApplication for its whole life.
#include <map>
#include <memory>
#include <vector>

#include "platform/windowing/Toolkit.h"

class QIcon;
class QWidget;
class QtWindowHost;

class QtToolkit : public Toolkit {
public:
    QtToolkit();
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;
    ~QtToolkit() override;

    int RunModal(CDialog& dialog, CWnd* owner) override;
    int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) override;
    // One non-blocking pass of the event dispatcher; true when it dispatched something.
    bool PumpOneMessage() override;
    // Blocks in the event dispatcher until something arrives or the bound passes.
    bool PumpOneMessageWithin(UINT maxWaitMs) override;
    std::uint64_t TickCount() override;
    HICON LoadIcon(int resourceId) override;
    int GetSystemMetrics(int index) override;
    // A QTextBrowser window that lives as long as the toolkit.
    bool ShowDocument(const std::string& path, const std::string& title) override;

    // The icon behind a handle LoadIcon gave, or null for any other handle.
    const QIcon* IconFromHandle(HICON icon) const;
    // The innermost window running now, or null.
    QtWindowHost* TopmostHost() const;
    // Every window running now, outermost first.
    const std::vector<QtWindowHost*>& Hosts() const { return m_hosts; }

private:
    // owner's window when it is on screen, else the innermost window on screen, else none.
    QWidget* WindowFor(CWnd* owner) const;

    std::vector<QtWindowHost*> m_hosts; // outermost first
    std::map<int, std::unique_ptr<QIcon>> m_icons;
    std::unique_ptr<QWidget> m_document;
};
