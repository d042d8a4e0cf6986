// Asking the desktop for attention when something happens while the window is in the background:
// the window manager's urgency hint, and a notification through the freedesktop notification
// service on the session bus.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEvent>
#include <QFileInfo>
#include <QVariantMap>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslation.h"
#include "platform/qt/QtWindowHost.h"

namespace {
// The window manager asked directly on X11: a run that blocks in a query has not yet seen the
// focus change the user made meanwhile, so the toolkit's own idea of the active window (which
// QWindow::alert also trusts) may be stale.
class X11WindowManager {
public:
    X11WindowManager() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_c = x11 ? x11->connection() : nullptr;
        const xcb_screen_t* screen = m_c ? xcb_setup_roots_iterator(xcb_get_setup(m_c)).data : nullptr;
        if (!screen)
            return;
        m_root = screen->root;
        m_activeAtom = Atom("_NET_ACTIVE_WINDOW");
        m_stateAtom = Atom("_NET_WM_STATE");
        m_attentionAtom = Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    }

    // False when the window manager does not say which window is active.
    bool ActiveWindow(xcb_window_t& id) const {
        if (!m_activeAtom)
            return false;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1),
                                   nullptr),
            &std::free);
        if (!value || xcb_get_property_value_length(value.get()) < static_cast<int>(sizeof id))
            return false;
        std::memcpy(&id, xcb_get_property_value(value.get()), sizeof id);
        return true;
    }

    // The standard request to add the demands-attention state, which the manager clears once the
    // window is activated.
    void DemandAttention(xcb_window_t window) const {
        if (!m_stateAtom || !m_attentionAtom)
            return;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_stateAtom;
        event.data.data32[0] = 1; // add
        event.data.data32[1] = m_attentionAtom;
        event.data.data32[3] = 1; // from an application
        xcb_send_event(m_c, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_c);
    }

    // The ICCCM urgency flag in WM_HINTS, which window managers without the state above read.
    void SetUrgency(xcb_window_t window, bool urgent) const {
        constexpr uint32_t kUrgencyHint = 1u << 8;
        uint32_t hints[9] = {};
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
            xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
            &std::free);
        if (value) {
            const int length = xcb_get_property_value_length(value.get());
            std::memcpy(hints, xcb_get_property_value(value.get()),
                        std::min<size_t>(sizeof hints, length > 0 ? static_cast<size_t>(length) : 0));
        }
        hints[0] = urgent ? hints[0] | kUrgencyHint : hints[0] & ~kUrgencyHint;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            hints);
        xcb_flush(m_c);
    }

    bool Known() const { return m_c != nullptr; }

private:
    xcb_atom_t Atom(const char* name) const {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(
                m_c, xcb_intern_atom(m_c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_activeAtom = XCB_ATOM_NONE, m_stateAtom = XCB_ATOM_NONE, m_attentionAtom = XCB_ATOM_NONE;
};

// Takes the urgency flag back when the user comes to the window, as the client that set it must.
class UrgencyReset : public QObject {
public:
    static constexpr const char* kName = "pitlark-urgency-reset";
    explicit UrgencyReset(QWidget* window) : QObject(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            auto* window = static_cast<QWidget*>(watched);
            X11WindowManager().SetUrgency(static_cast<xcb_window_t>(window->winId()), false);
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// Only a bus the session names: an unset address would make the bus library start one of its own.
bool SessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void SendDesktopNotification(const QString& sender, const QString& summary, const QString& body) {
    if (!SessionBusNamed())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString id = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!id.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), id);
    // The body may be read as markup, and the text comes from the network: show it as text.
    call << sender << 0u << id << summary << body.toHtmlEscaped() << QStringList() << hints << -1;
    // Sent without waiting for the reply: a bus without the service answers with an error nobody
    // needs to see, and the window is not held up.
    bus.send(call);
}
} // namespace

// The user is looking at the window or one of its companions (the server browser).
static bool WindowOrCompanionActive(const QWidget* window, xcb_window_t active) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && !top->property(kCompanionWindowProperty).toBool())
            continue;
        if (top->isVisible() && static_cast<xcb_window_t>(top->internalWinId()) == active)
            return true;
    }
    return false;
}

static bool WindowOrCompanionActive(const QWidget* window) {
    const QWidget* active = QApplication::activeWindow();
    return active && (active == window || active->property(kCompanionWindowProperty).toBool());
}

bool QtWindowHost::AlertIfInactive(const std::string& summary, const std::string& body) {
    QWidget* window = m_pWindow.get();
    if (!window)
        return false;
    const X11WindowManager manager;
    xcb_window_t active = 0;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (manager.ActiveWindow(active) ? WindowOrCompanionActive(window, active)
                                     : WindowOrCompanionActive(window))
        return false;
    if (manager.Known()) {
        manager.DemandAttention(id);
        manager.SetUrgency(id, true);
        if (!window->findChild<QObject*>(QLatin1String(UrgencyReset::kName), Qt::FindDirectChildrenOnly))
            new UrgencyReset(window);
    } else if (QWindow* handle = window->windowHandle()) {
        handle->alert(0);
    }
    SendDesktopNotification(window->windowTitle(), ShownText(summary), ShownText(body));
    return true;
}
