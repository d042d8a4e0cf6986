#include <QGuiApplication>
#include <iostream>

#include "app/ProgramArguments.h"

#include "app/ServerFinderApp.h"
#include "app/ServerNetwork.h"
#include "browser/widgets/QtBrowserWindow.h"
#include "platform/os/Paths.h"
#include "platform/qt/QtProgram.h"
#include "resources/PitlarkResources.h"

#ifndef PITLARK_APP_ID
#error "the build names the application id"
#endif

CServerFinderApp theApp(RealServerNetwork(), QtBrowserWindowFactory());

int main(int argc, char** argv) {
    if (const std::optional<int> code = HandleProgramOptions(argc, argv, std::cout))
        return *code;
    EnsureRuntimeDir();
    // Ties the window to the installed desktop entry and icon, and names the notification's sender.
    QGuiApplication::setDesktopFileName(QStringLiteral(PITLARK_APP_ID));
    AfxSetResources(&PitlarkResources());
    return RunWithQtToolkit(argc, argv, &AfxWinMain);
}
