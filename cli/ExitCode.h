#pragma once
// pitlark-cli's exit statuses, the same for every command; scripts and monitoring read them.
enum ExitCode : int {
    kExitAnswered = 0,     // done: a server answered, or the list was read or edited
    kExitNoAnswer = 1,     // no server answered
    kExitUsage = 2,        // the options or the input are wrong, or an edit was refused
    kExitSystem = 3,       // the system refuses (no socket, no broadcast) or the output cannot be written
    kExitInterrupted = 130 // stopped by SIGINT or SIGTERM before a pass ended
};
