#include "platform/qt/QtProgram.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "platform/qt/QtToolkit.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int RunWithQtToolkit(int& argc, char** argv, int (*body)()) {
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fputs("pitlark: no display found (DISPLAY is not set). Try: xvfb-run -a ./pitlark\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // Windows end through their dialogs' code; the last one closing must not stop the loops under it.
    QApplication::setQuitOnLastWindowClosed(false);
    int result = 0;
    {
        QtToolkit toolkit;
        Toolkit::Install(&toolkit);
        result = body();
        Toolkit::Install(nullptr);
    }
    return result;
}
