#include "browser/ServerUpAlert.h"

namespace {
ServerUpAlert* g_alert = nullptr;
}

void SetServerUpAlert(ServerUpAlert* alert) {
    g_alert = alert;
}
ServerUpAlert* GetServerUpAlert() {
    return g_alert;
}
