#include "sweep/AwaitingReplies.h"

#include <cstring>

size_t CAwaitingReplies::Hash::operator()(const Key& k) const {
    std::uint64_t h = k.high * 0x9e3779b97f4a7c15ull ^ k.low;
    h = (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ull ^ k.port;
    return static_cast<size_t>(h ^ (h >> 32));
}

CAwaitingReplies::Key CAwaitingReplies::KeyOf(const Endpoint& e) {
    Key k;
    std::memcpy(&k.high, e.bytes.data(), 8);
    std::memcpy(&k.low, e.bytes.data() + 8, 8);
    k.port = e.port;
    return k;
}

void CAwaitingReplies::Add(const Endpoint& from, std::uint32_t owner) {
    m_next[owner] = kNone;
    const auto [it, added] = m_first.try_emplace(KeyOf(from), owner);
    if (added)
        return;
    std::uint32_t* link = &it->second;
    while (*link != kNone)
        link = &m_next[*link];
    *link = owner;
}

void CAwaitingReplies::Remove(const Endpoint& from, std::uint32_t owner) {
    const auto it = m_first.find(KeyOf(from));
    if (it == m_first.end())
        return;
    std::uint32_t* link = &it->second;
    while (*link != kNone && *link != owner)
        link = &m_next[*link];
    if (*link == owner)
        *link = m_next[owner];
    m_next[owner] = kNone;
    if (it->second == kNone)
        m_first.erase(it);
}

std::uint32_t CAwaitingReplies::First(const Endpoint& from) const {
    const auto it = m_first.find(KeyOf(from));
    return it == m_first.end() ? kNone : it->second;
}

void CAwaitingReplies::Clear(size_t owners) {
    m_first.clear();
    m_first.reserve(owners);
    m_next.assign(owners, kNone);
}
