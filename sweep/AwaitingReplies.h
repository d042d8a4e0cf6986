#pragma once
// Which server a datagram of one shared socket is about: the servers awaiting a reply, by their
// address and port. A server listed twice is awaited twice; its datagrams go to its queries in the
// order they were asked.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "protocol/Endpoint.h"

class CAwaitingReplies {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    void Add(const Endpoint& from, std::uint32_t owner);
    void Remove(const Endpoint& from, std::uint32_t owner);
    // The owner asked first of those awaiting from, or kNone.
    std::uint32_t First(const Endpoint& from) const;
    // Awaits nothing, with room for owners 0..owners-1 (the engine's slots).
    void Clear(size_t owners);

private:
    struct Key {
        std::uint64_t high = 0, low = 0;
        std::uint32_t port = 0;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const;
    };
    static Key KeyOf(const Endpoint& e);

    std::unordered_map<Key, std::uint32_t, Hash> m_first;
    std::vector<std::uint32_t> m_next; // by owner: the next owner awaiting the same endpoint
};
