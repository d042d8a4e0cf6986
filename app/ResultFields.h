#pragma once
// The result fields of the window that shows a server's status, and the two operations on them.
#include "platform/core/CString.h"
#include "platform/windowing/CWnd.h"

struct CResultFields {
    CWnd& window; // its data exchange binds the strings below to their controls
    CString& host;
    CString& track;
    CString& players;
    CString& raceType;
    CString& session;
    CString& timeLeft;
    CString& pingTime;
};

// Empties all seven and shows them.
void ClearResultFields(const CResultFields& fields);
// Reads the controls into the members, clears the results, then fills the six status fields from
// the reply, showing them one by one as each is decoded.
void ShowReply(const CResultFields& fields, CString reply);
