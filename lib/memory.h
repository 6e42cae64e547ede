// Counted, zero-filled allocation used by every subsystem.
#pragma once

#include "lib/ovtypes.h"

// A block of count * size zero bytes, or NULL (also on overflow of the product).
// A block of 64 KiB or more starts on a page boundary, as OvAllocAligned's.
[[nodiscard]] void *OvAllocMemory(size_t count, size_t size);

// Frees a block of OvAllocMemory; NULL is ignored.
void OvFreeMemory(void *ptr);

// A block of count * size zero bytes that starts on a page boundary, for
// the bulk transfers (the host copies to and from such a buffer fastest);
// NULL as OvAllocMemory.  A large block stays untouched until it is used.
[[nodiscard]] void *OvAllocAligned(size_t count, size_t size);

// Frees a block of OvAllocAligned; NULL is ignored.
void OvFreeAligned(void *ptr);

// Asks the host to back the 2 MiB-aligned part of a block in huge pages,
// for a large block that is filled once all over: its first touches then
// fault once per 2 MiB instead of once per 4 KiB page.  Only advice: where
// the host has none, nothing changes.
void OvAdviseHugePages(void *ptr, size_t bytes);

// Number of blocks taken and not yet given back, not counting the buffers
// kept for the whole run; tests compare it around a run.
long ovMemoryBlocksInUse();

// Marks a block of OvAllocMemory as kept for the whole run (the print
// buffer, the LVM CRC table), so it no longer counts as in use.  The name
// is a static text.  FALSE when the table of kept blocks is full.
BOOL ovMemoryKeptForRun(const void *ptr, const char *name);

// Name of the kept block number index (from 0), NULL past the last one.
const char *ovMemoryKeptName(int index);
