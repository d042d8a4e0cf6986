#include "app/ServerNetwork.h"

#include <stdexcept>

namespace {
class NoNetwork : public ServerNetwork {
public:
    CString QueryServer(const CString&, int, CWnd&, const ReplyWait&) override { Missing(); }
    bool Ping(const CString&, DWORD&) override { Missing(); }

private:
    [[noreturn]] static void Missing() {
        throw std::logic_error("No network has been set up for the server checks.");
    }
};
} // namespace

ServerNetwork& NoServerNetwork() {
    static NoNetwork network;
    return network;
}
