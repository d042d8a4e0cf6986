// The browser's widgets, offscreen unless told otherwise; the stand-in servers want the socket layer.
// What the window remembers goes to a configuration folder of the run's own, never the user's.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/socket/Winsock.h"

int main(int argc, char** argv) {
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ws::WSADATA data;
    if (ws::WSAStartup(MAKEWORD_WS(1, 1), &data) != 0)
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
