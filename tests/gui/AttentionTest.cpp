// The real window asks the desktop for attention only from the background, and its notification
// reaches a notification service of the test's own on a private session bus. Without the service
// nothing more happens and nothing is said.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/windowing/Toolkit.h"
#include "tests/gui/GuiSupport.h"

namespace {

// A session bus of the test's own, with no services it could start: only what the test registers.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        m_config =
            std::filesystem::temp_directory_path() / ("pitlark-bus-" + std::to_string(::getpid()) + ".conf");
        std::ofstream(m_config)
            << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        const std::string command = "dbus-daemon --config-file='" + m_config.string() +
                                    "' --fork --print-address=1 --print-pid=1 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        if (!out)
            return;
        char line[1024];
        if (std::fgets(line, sizeof line, out))
            m_address = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, out))
            m_pid = std::atoi(line);
        ::pclose(out);
    }
    ~PrivateSessionBus() {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
        std::filesystem::remove(m_config);
    }
    const std::string& Address() const { return m_address; }

private:
    std::filesystem::path m_config;
    std::string m_address;
    int m_pid = 0;
};

// The notification service: records every Notify call and answers it with an id.
class NotificationService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Notify"))
            return false;
        calls.push_back(message.arguments());
        connection.send(message.createReply(QVariantList{1u}));
        return true;
    }
    std::vector<QVariantList> calls;
};

QStringList g_messages;
void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages << text;
}

TEST_F(GuiTest, AttentionFromTheBackgroundReachesTheNotificationServiceOnly) {
    PrivateSessionBus bus;
    if (bus.Address().empty())
        GTEST_SKIP() << "dbus-daemon could not be started";
    // The program's own bus connection is made at its first use, so this decides which bus it uses.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.Address()));
    QGuiApplication::setDesktopFileName(QStringLiteral("net.pitlark.Pitlark"));
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "service");
    ASSERT_TRUE(service.isConnected());
    NotificationService notifications;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications));

    WriteAddressFile("");
    bool activeAlerted = true, backgroundAlerted = false, companionAlerted = true,
         withoutServiceAlerted = false;
    RunMainWindow([&](QtWindowHost& host) {
        host.Window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.Window(), 2000));
        activeAlerted = host.AlertIfInactive("KRL server found", "Quiet at 127.0.0.1");
        QWidget other;
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other, 2000));
        backgroundAlerted = host.AlertIfInactive("KRL server found", "<b>Night</b> & Club at 127.0.46.1");
        WaitUntil([&] { return !notifications.calls.empty(); }, 3000);
        // A companion window of the program (the server browser) counts as the window itself.
        other.setProperty(kCompanionWindowProperty, true);
        companionAlerted = host.AlertIfInactive("KRL server found", "Watched at 127.0.46.3");
        other.setProperty(kCompanionWindowProperty, false);
        service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        g_messages.clear();
        qInstallMessageHandler(Record);
        withoutServiceAlerted = host.AlertIfInactive("KRL server found", "Gone at 127.0.46.2");
        QTest::qWait(300);
        qInstallMessageHandler(nullptr);
    });
    EXPECT_FALSE(activeAlerted);
    EXPECT_FALSE(companionAlerted) << "no alert while the user looks at a companion window";
    EXPECT_TRUE(backgroundAlerted);
    EXPECT_TRUE(withoutServiceAlerted);
    ASSERT_EQ(notifications.calls.size(), 1u);
    const QVariantList& args = notifications.calls[0];
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[2].toString(), "net.pitlark.Pitlark");
    EXPECT_EQ(args[3].toString(), "KRL server found");
    // The host name comes from the network: shown as text, never as markup.
    EXPECT_EQ(args[4].toString(), "&lt;b&gt;Night&lt;/b&gt; &amp; Club at 127.0.46.1");
    EXPECT_EQ(args[7].toInt(), -1);
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join('\n').toStdString();
    service.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus("service");
}

} // namespace
