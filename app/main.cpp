#include "app/ServerFinderApp.h"
#include "app/ServerNetwork.h"
#include "browser/widgets/QtBrowserWindow.h"
#include "platform/qt/QtProgram.h"
#include "resources/PitlarkResources.h"

CServerFinderApp theApp;

int main(int argc, char** argv) {
    AfxSetResources(&PitlarkResources());
    SetDefaultServerNetwork(&RealServerNetwork());
    InstallQtBrowserWindow();
    return RunWithQtToolkit(argc, argv, &AfxWinMain);
}
