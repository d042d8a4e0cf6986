#pragma once
// What the echo benchmark needs from the system.

// The average round trip the system's ping tool reports for 20 echoes to 127.0.0.1, or -1.
double SystemPingAverageMs();
// Moves the process into a network namespace of its own with its loopback up; false when it may not.
bool EnterOwnNetworkNamespace();
