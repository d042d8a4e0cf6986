#pragma once
// The seam of "Alert when a server comes up": the browser calls it for a server that answers in a
// refresh after the refresh before found it down. The desktop alert itself plugs in here.
#include "browser/BrowserRow.h"

class ServerUpAlert {
public:
    virtual ~ServerUpAlert() = default;
    virtual void ServerCameUp(const BrowserRow& row) = 0;
};

// The program's alert; nullptr until one is installed (the box then changes nothing).
void SetServerUpAlert(ServerUpAlert* alert);
ServerUpAlert* GetServerUpAlert();
