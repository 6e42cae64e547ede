// Inode extents and dtree pages read by the JFS walks, kept while no write
// has reached any store since they were read.
#pragma once

#include "lib/ovtypes.h"

// count sectors at lsn of the default store into buf, taken from a kept
// run or read with the run [runLsn, runLsn + runSectors) that holds them.
// A run that cannot be read whole is not kept: then only the sectors asked
// for are read, and that read's rc is returned.
[[nodiscard]] ULONG qrnJfsCachedRead(ULN64 lsn, ULONG count, ULN64 runLsn, ULONG runSectors, BYTE *buf);

// The inode at lsn from a kept run, else read; with extent, for walks that
// go through the inode map in order, its whole inode extent of fileset 1 is
// read and kept with it when lsn lies in one.
[[nodiscard]] ULONG qrnJfsReadInodeSector(ULN64 lsn, BYTE *buf, BOOL extent);

// Sectors of the longest run qrnJfsReadSpan reads: 16 inode extents.
constexpr ULONG QRN_JFS_SPAN_MAX = 16 * 32;

// sectors at lsn of the default store, read in one piece and kept as the
// other runs are until the next span is read; nullptr when the read failed
// or the run lies past the store's end.  The data stays valid until then.
[[nodiscard]] const BYTE *qrnJfsReadSpan(ULN64 lsn, ULONG sectors);

// The map indices of the allocated fileset-1 extents that follow each
// other on disk from the one starting at lsn, that one first: at most max
// of them into index, their count; 0 when no extent starts at lsn.
ULONG qrnJfsExtentsOnDisk(ULN64 lsn, ULONG max, ULONG *index);

// Drops every kept run (a volume closed or opened again).
void qrnJfsForgetNodes();
