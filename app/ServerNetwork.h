#pragma once
// What the main window asks of the network: one status query and one echo request. The program
// uses the real sockets; tests put a scripted network in place so that no test waits for a time-out.
#include "platform/core/CString.h"
#include "platform/windowing/CWnd.h"
#include "query/StatusQuery.h"

class ServerNetwork {
public:
    virtual ~ServerNetwork() = default;
    // Shows the query's status text on statusLine, sends the status query to address and returns
    // the reply text, or "NULL" when none came; waits through wait when it is set. A text that is
    // not a server address and socket failures are thrown.
    virtual CString QueryServer(const CString& address, int timeoutSeconds, CWnd& statusLine,
                                const ReplyWait& wait) = 0;
    // One echo request to the host of address (its ":PORT" aside); true when it was answered, with
    // its round-trip time.
    virtual bool Ping(const CString& address, DWORD& roundTripMs) = 0;
};

// The network of the real program: the status query's datagram socket and the ICMP echo.
ServerNetwork& RealServerNetwork();

// For a window given no network: every check throws, saying none was given.
ServerNetwork& NoServerNetwork();
