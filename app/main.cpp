#include "app/ServerFinderApp.h"
#include "platform/qt/QtProgram.h"
#include "resources/Resources.h"

CServerFinderApp theApp;

int main(int argc, char** argv) {
    AfxSetResources(&PitlarkResources());
    return RunWithQtToolkit(argc, argv, &AfxWinMain);
}
