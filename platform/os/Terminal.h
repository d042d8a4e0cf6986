#pragma once
// Whether standard error or output goes to a terminal (a person watching) rather than a file or
// pipe.
bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();
// The columns of the terminal standard output goes to; 0 when it goes to none, or the terminal
// does not say.
unsigned StandardOutputColumns();
