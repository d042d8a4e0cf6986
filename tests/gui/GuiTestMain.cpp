// The main window's tests on real widgets, offscreen unless told otherwise, with the socket layer
// started; each window is given the real network.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/os/AfxSock.h"
#include "platform/qt/QtToolkit.h"
#include "resources/PitlarkResources.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AfxSetResources(&PitlarkResources());
    if (!AfxSocketInit())
        return 1;
    int result = 0;
    {
        QtToolkit toolkit;
        Toolkit::Install(&toolkit);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        Toolkit::Install(nullptr);
    }
    return result;
}
