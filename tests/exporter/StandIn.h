#pragma once
// A stand-in game server on its own thread, for tests that also include the HTTP library's POSIX
// headers, which cannot share a file with the socket layer's.
#include <memory>
#include <string>

class CStandIn {
public:
    explicit CStandIn(const std::string& address);
    ~CStandIn();
    bool IsOpen() const;
    std::string Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
