#include "app/ServerNetwork.h"

#include <stdexcept>

namespace {
ServerNetwork* g_defaultNetwork = nullptr;
}

void SetDefaultServerNetwork(ServerNetwork* network) {
    g_defaultNetwork = network;
}

ServerNetwork& DefaultServerNetwork() {
    if (!g_defaultNetwork)
        throw std::logic_error("No network has been set up for the server checks.");
    return *g_defaultNetwork;
}
