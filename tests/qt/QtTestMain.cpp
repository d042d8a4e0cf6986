// The widget tests run offscreen unless told otherwise, with the program's resources and the Qt
// toolkit installed for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/qt/QtToolkit.h"
#include "resources/PitlarkResources.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AfxSetResources(&PitlarkResources());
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
