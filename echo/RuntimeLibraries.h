#pragma once
// The two libraries the echo runs on, loaded and started once when the program starts and held
// for its whole life, so that each echo's bind and release cost a reference count, not a load.
#include <string>
#include <vector>

#include "platform/os/Loader.h"

struct LibraryLoadFailure {
    std::string file;
    std::string reason;
};

class RuntimeLibraries {
public:
    // Loads the socket library (and starts it) and the ICMP echo service; what fails is kept in
    // Failures() and leaves the echo unavailable while this object lives.
    RuntimeLibraries();
    ~RuntimeLibraries();
    RuntimeLibraries(const RuntimeLibraries&) = delete;
    RuntimeLibraries& operator=(const RuntimeLibraries&) = delete;

    const std::vector<LibraryLoadFailure>& Failures() const { return m_failures; }

    // False only while a holder lives that could not load both: the echo must not be tried then
    // (a socket base without its library would end the process).
    static bool EchoUsable();

private:
    std::vector<LibraryLoadFailure> m_failures;
    bool m_bHoldsWinsock = false;
    HMODULE m_hIcmpLibrary = nullptr;
};
