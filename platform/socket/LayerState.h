#pragma once
// Whether WSAStartup has been called more often than WSACleanup.

namespace ws {
bool LayerStarted();
}
