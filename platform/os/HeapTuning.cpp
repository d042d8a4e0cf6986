#include "platform/os/HeapTuning.h"

#include <malloc.h>

namespace {
constexpr int kArenas = 2;
// A fixed threshold also stops the library raising it after each large release.
constexpr int kMmapThreshold = 128 * 1024;
} // namespace

void KeepHeapSmallAcrossThreads() {
    // Both are hints: where the C library ignores them, the program runs as before.
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
}
