// The main window's tests on real widgets, offscreen unless told otherwise, with the socket layer
// started, each window given the real network, and the catalogs loaded as the program loads them,
// for the language the build of the tests names (English unless told otherwise).
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/os/AfxSock.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtTranslation.h"
#include "resources/PitlarkResources.h"

#ifndef PITLARK_GUI_LANG
#define PITLARK_GUI_LANG "en_US.UTF-8"
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's language as a session names it: LANG alone, no locale of the C library needed.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    qputenv("LANG", PITLARK_GUI_LANG);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslations();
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
