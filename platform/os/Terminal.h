#pragma once
// Whether standard error goes to a terminal (a person watching) rather than a file or pipe.
bool StandardErrorIsTerminal();
