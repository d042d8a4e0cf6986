#include "platform/os/GlobalMemory.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "platform/core/LastError.h"

namespace {
struct alignas(std::max_align_t) Header {
    int locks;
    std::size_t size;
};

// Live blocks, so that a stale or foreign handle is refused instead of followed.
std::mutex g_mutex;
std::unordered_set<Header*>& LiveBlocks() {
    static std::unordered_set<Header*> blocks;
    return blocks;
}

Header* Live(HGLOBAL block) {
    auto* h = reinterpret_cast<Header*>(block);
    if (!h || !LiveBlocks().count(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}
} // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    Header* h = nullptr;
    if (bytes <= static_cast<std::size_t>(-1) - sizeof(Header))
        h = static_cast<Header*>(std::calloc(1, sizeof(Header) + bytes));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h->size = bytes;
    std::lock_guard lock(g_mutex);
    try {
        LiveBlocks().insert(h);
    } catch (...) {
        std::free(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(h);
}

void* GlobalLock(HGLOBAL block) {
    std::lock_guard lock(g_mutex);
    Header* h = Live(block);
    if (!h)
        return nullptr;
    ++h->locks;
    return h + 1;
}

BOOL GlobalUnlock(HGLOBAL block) {
    std::lock_guard lock(g_mutex);
    Header* h = Live(block);
    if (!h || h->locks == 0)
        return FALSE;
    return --h->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    std::lock_guard lock(g_mutex);
    Header* h = Live(block);
    if (!h)
        return block;
    LiveBlocks().erase(h);
    std::free(h);
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) {
    std::lock_guard lock(g_mutex);
    Header* h = Live(block);
    return h ? h->size : 0;
}
