#include "platform/qt/QtProgram.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtTranslation.h"

namespace {

// The hint names the program as it was started, so that it can be pasted back as it is.
std::string g_tryHint;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt's own messages while the application starts, held back so that a display that cannot be
// opened gives one clear line instead of Qt's report and an abort.
std::vector<std::string> g_heldMessages;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "pitlark: cannot open the display (DISPLAY=%s, WAYLAND_DISPLAY=%s). %s\n",
                     display ? display : "", wayland ? wayland : "", g_tryHint.c_str());
        std::_Exit(1);
    }
    g_heldMessages.push_back(message.toLocal8Bit().toStdString());
}

} // namespace

int RunWithQtToolkit(int& argc, char** argv, int (*body)()) {
    g_tryHint = std::string("Try: xvfb-run -a ") + (argc > 0 && argv[0] && *argv[0] ? argv[0] : "pitlark");
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "pitlark: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); it needs an X "
                     "display or a Wayland compositor. %s\n",
                     g_tryHint.c_str());
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& message : g_heldMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    g_heldMessages.clear();
    InstallTranslations();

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
