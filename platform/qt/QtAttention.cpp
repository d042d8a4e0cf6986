// Asking the desktop for attention when something happens while the window is in the background:
// the window manager's urgency hint, and a notification through the freedesktop notification
// service on the session bus.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowHost.h"

namespace {
// Only a bus the session names: an unset address would make the bus library start one of its own.
bool SessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void SendDesktopNotification(const QString& summary, const QString& body) {
    if (!SessionBusNamed()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString id = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!id.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), id);
    // The body may be read as markup, and the text comes from the network: show it as text.
    call << QGuiApplication::applicationDisplayName() << 0u << id << summary << body.toHtmlEscaped() << QStringList()
         << hints << -1;
    // Sent without waiting for the reply: a bus without the service answers with an error nobody
    // needs to see, and the window is not held up.
    bus.send(call);
}
}  // namespace

bool QtWindowHost::AlertIfInactive(const std::string& summary, const std::string& body) {
    QWidget* window = m_pWindow.get();
    if (!window || window->isActiveWindow()) return false;
    QApplication::alert(window);
    SendDesktopNotification(ToQString(summary), ToQString(body));
    return true;
}
