// The main window's tests on real widgets, offscreen unless told otherwise, with the socket layer
// started and the real network installed for the whole run; the translated build's tests load the
// catalogs as the program does.
#include <QApplication>

#include <gtest/gtest.h>

#include "app/ServerNetwork.h"
#include "platform/os/AfxSock.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtTranslation.h"
#include "resources/PitlarkResources.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef PITLARK_GUI_TRANSLATED
    // A German user's session: LANG alone names the language, no locale of the C library needed.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    qputenv("LANG", "de_DE.UTF-8");
#endif
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
#ifdef PITLARK_GUI_TRANSLATED
    InstallTranslations();
#endif
    AfxSetResources(&PitlarkResources());
    if (!AfxSocketInit())
        return 1;
    SetDefaultServerNetwork(&RealServerNetwork());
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
