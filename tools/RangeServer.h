#pragma once
// The stand-in game server for a whole range of loopback addresses from one process and one
// event loop, each address answering with its own reply: the reply's text with "{address}" in it
// replaced by that address. Listens on nothing beyond the range.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/GameServerSim.h"

class CRangeServer {
public:
    explicit CRangeServer(SimOptions options);
    CRangeServer(const CRangeServer&) = delete;
    CRangeServer& operator=(const CRangeServer&) = delete;
    ~CRangeServer();

    // Opens one socket per address of the range; false with a reason.
    bool Open(std::string& error);
    // Answers until stop returns true; stop is asked at least every 50 ms.
    void Serve(const std::function<bool()>& stop, const std::function<void(const SimQuery&)>& onQuery = {});
    size_t AddressCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
