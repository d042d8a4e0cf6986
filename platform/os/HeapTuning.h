#pragma once
// The C library's heap for a long-running server that answers on a pool of threads.

// Few heap arenas, and large blocks from the system returned on release: else every pool thread
// keeps its own arena with the largest answer it ever built, and a process that is small when idle
// holds hundreds of megabytes after a few scrapes. Call once at start, before the threads.
void KeepHeapSmallAcrossThreads();
