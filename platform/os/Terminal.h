#pragma once
// Whether standard error or output goes to a terminal (a person watching) rather than a file or
// pipe.
bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();
