#include "platform/qt/QtToolkit.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtTranslation.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/windowing/CDialog.h"

namespace {
constexpr int kIconSize = 32;
constexpr int kDocumentWidth = 720, kDocumentHeight = 600;
} // namespace

QtToolkit::QtToolkit() = default;
QtToolkit::~QtToolkit() = default;

int QtToolkit::RunModal(CDialog& dialog, CWnd* owner) {
    const DialogTemplate* dialogTemplate = AfxFindDialogTemplate(static_cast<int>(dialog.GetTemplateId()));
    if (!dialogTemplate || dialog.IsLive())
        return -1; // the classic answer of a dialog that could not start

    QtWindowHost host(*this, dialog, *dialogTemplate, WindowFor(owner));
    m_hosts.push_back(&host);
    dialog.AttachHost(&host);
    struct Detach {
        QtToolkit& toolkit;
        CDialog& dialog;
        QtWindowHost* host;
        ~Detach() {
            dialog.DetachHost();
            auto& hosts = toolkit.m_hosts;
            hosts.erase(std::remove(hosts.begin(), hosts.end(), host), hosts.end());
        }
    } detach{*this, dialog, &host};

    if (dialog.WindowProc(WM_INITDIALOG, 0, 0) != 0)
        host.FocusFirstTabStop();
    return host.RunModal();
}

int QtToolkit::MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
    return RunMessageBox(WindowFor(owner), text, caption, type);
}

bool QtToolkit::PumpOneMessage() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}

bool QtToolkit::PumpOneMessageWithin(UINT maxWaitMs) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    if (dispatcher->processEvents(QEventLoop::AllEvents))
        return true;
    // A timer of our own bounds the wait; whatever arrives first wakes the dispatcher.
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(static_cast<int>(maxWaitMs));
    return dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

std::uint64_t QtToolkit::TickCount() {
    return static_cast<std::uint64_t>(QDeadlineTimer::current(Qt::PreciseTimer).deadline());
}

HICON QtToolkit::LoadIcon(int resourceId) {
    auto& slot = m_icons[resourceId];
    if (!slot) {
        const IconResource* resource = AfxFindIcon(resourceId);
        if (!resource) {
            m_icons.erase(resourceId);
            return nullptr;
        }
        slot = std::make_unique<QIcon>(IconFromResource(*resource));
    }
    return reinterpret_cast<HICON>(slot.get());
}

int QtToolkit::GetSystemMetrics(int index) {
    return index == SM_CXICON || index == SM_CYICON ? kIconSize : 0;
}

bool QtToolkit::ShowDocument(const std::string& path, const std::string& title) {
    const QFileInfo file(QString::fromLocal8Bit(path.c_str()));
    if (!file.isFile() || !file.isReadable())
        return false;
    if (!m_document) {
        auto* browser = new QTextBrowser;
        // Links to other pages go to the desktop; the page itself stays here.
        browser->setOpenExternalLinks(true);
        browser->resize(kDocumentWidth, kDocumentHeight);
        m_document.reset(browser);
    }
    auto* browser = static_cast<QTextBrowser*>(m_document.get());
    browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    browser->setWindowTitle(ShownText(title));
    if (!m_icons.empty())
        browser->setWindowIcon(*m_icons.begin()->second);
    browser->show();
    browser->raise();
    browser->activateWindow();
    return true;
}

const QIcon* QtToolkit::IconFromHandle(HICON icon) const {
    for (const auto& [id, image] : m_icons)
        if (reinterpret_cast<HICON>(image.get()) == icon)
            return image.get();
    return nullptr;
}

QtWindowHost* QtToolkit::TopmostHost() const {
    return m_hosts.empty() ? nullptr : m_hosts.back();
}

QWidget* QtToolkit::WindowFor(CWnd* owner) const {
    if (owner) {
        for (QtWindowHost* host : m_hosts)
            if (host == owner->GetHost() && host->Window()->isVisible())
                return host->Window();
    }
    for (auto it = m_hosts.rbegin(); it != m_hosts.rend(); ++it)
        if ((*it)->Window()->isVisible())
            return (*it)->Window();
    return nullptr;
}
