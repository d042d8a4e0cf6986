#pragma once
// Interrupt and termination requests turned into a flag that a long-running tool polls.

// From now on SIGINT and SIGTERM set the flag instead of ending the process.
void InstallStopSignalHandlers();
bool StopSignalReceived();
