#include "platform/os/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}
bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}
unsigned StandardOutputColumns() {
    winsize size{};
    if (!StandardOutputIsTerminal() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}
