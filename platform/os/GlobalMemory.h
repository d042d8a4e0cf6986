#pragma once
// Global memory blocks in the shape of the kernel's allocator: a handle, locked for a pointer.
// Every block is zero-filled, whatever the flags say.
#include <cstddef>

#include "platform/core/WinTypes.h"

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;

// None, with last error 8, when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's first byte; none for a handle that is not a live block (last error 6).
void* GlobalLock(HGLOBAL block);
// TRUE while the block is still locked after this unlock.
BOOL GlobalUnlock(HGLOBAL block);
// None when freed; the handle back when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
