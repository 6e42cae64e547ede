// exFAT directories as the rest of the program sees them: the FAT cache and
// the allocation bitmap, entry sets and their names, the sector space of an
// entry, the listing and the entry display, the path search, the browse
// list, the file save and the tree walks.  Entries are addressed by
// (directory sector, 0x8000 | index of the 32-byte entry).
#pragma once

#include "fs/exfat/exfat_ondisk.h"
#include "tools/sectorruns.h"

struct QRNFINDINFO;
struct QRNISPACE;


// exFAT FAT values as stored.
constexpr ULONG QRNEX_FREE = 0;
constexpr ULONG QRNEX_BAD  = 0xFFFFFFF7;
constexpr ULONG QRNEX_EOF  = 0xFFFFFFFF;

// The FAT cache: the value of a cluster (QRNEX_BAD when its part of the
// FAT cannot be read), loads, write-backs mirrored to the other copy.
ULONG qrnEfatValue(ULONG cluster);
// The values from the cluster's on to the end of its cache window, *count
// of them, valid until the next call into the cache; nullptr when the
// window cannot be had (qrnEfatValue then answers, as bad).
const ULONG *qrnEfatValueRun(ULONG cluster, ULONG *count);
[[nodiscard]] ULONG qrnEfatSetCluster(ULONG cluster, ULONG value);
[[nodiscard]] ULONG qrnEfatGetFAT(ULONG cluster, QRNFATCACHE *window);
[[nodiscard]] ULONG qrnEfatFlushFAT(QRNFATCACHE *window);
void  qrnEfatSetFatInUse(ULN64 fatLsn);
// First cluster whose FAT value is the given one, 0 for none.
ULONG qrnEfatFindReference(ULONG cluster);
ULONG qrnEfatCalculateFatCRC(ULN64 fatLsn);
void  qrnEfatShowFAT(ULONG count, ULONG first);

// The directory sectors the lookups and walks read one at a time come
// through these runs, forgotten with the FAT windows.
QrnSectorRuns &qrnEfatRuns();

// LSN of a cluster in 64 bits (clusters 0 and 1 give Root when it is set).
ULN64 qrnEfatClusterLsn(ULONG cluster);
ULONG qrnEfatBps();
ULONG qrnEfatEntriesPerSector();

// Number of clusters followed; the array belongs to the caller.
ULONG qrnEfatAllocChain(ULONG first, ULONG size, ULONG *errors, ULONG *chunks, S_SPACE **space);

// Allocation bitmap
BOOL  qrnEfatRootGetBmCluster(const S_EFAT *bs, ULN64 base, ULONG which, ULONG *cluster, ULN64 *length);
BOOL  qrnEfatBitmapCache(ULONG cluster, ULONG *position);
ULONG qrnEfatBitmapFlush(BOOL release);
ULONG qrnEfatAllocated(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnEfatSetAlloc(ULN64 lsn, ULN64 info, char *set, void *data);
ULONG qrnEfatSetBmCluster(ULONG cluster, BOOL set);
ULONG qrnEfatBitMapInit(ULONG cluster, ULN64 length);

// Entry sets and names
BYTE  qrnEfatDirClusterType(ULN64 lsn);
void  qrnEfatDirClusterForget();
// entry points into a buffer that holds the entries from first on; the
// name (size bytes) out, in UTF-8 with utf8, else as single bytes.
void  qrnEfatEntry2Name(const S_EFATDIR *first, const S_EFATDIR *end, const S_EFATDIR *entry, char *name,
                        ULONG size, BOOL utf8);
ULONG qrnEfatLsnInfo2Name(ULN64 lsn, ULN64 info, char *name);   // QRN_MAXPATH bytes
ULONG qrnEfatAllocStream(const S_EFATDIR *entry, ULONG *errors, ULONG *chunks, S_SPACE **space);
// The run a save of the stream's file writes.  In use: its allocation.
// Deleted: the chain where the FAT still holds all of it free, else the
// free clusters from the first one on (around the live ones), or with a
// live first cluster the contiguous clusters with the live ones as holes;
// lost gets the sectors that cannot come back.  Returns the clusters.
ULONG qrnEfatEntryRun(const S_EFATDIR *stream, BOOL inUse, ULONG *chunks, S_SPACE **space, ULN64 *lost);
ULONG qrnEfatDispError(ULN64 flags, ULN64 info, char *lead, void *data);
ULONG qrnEfatFileInfo(ULN64 lsn, ULN64 info, char *select, void *lead);
ULONG qrnEfatDispl(ULN64 psn, ULN64 info, char *type, void *data);
ULONG qrnEfatDirectory(ULONG chunks, const S_SPACE *space);
BOOL  qrnValidEfatName(const char *name, ULONG length);

// Entry display
void  qrnEfatDirHeader(const char *lead, BOOL footer);
void  qrnEfatShowDirEntry(const S_EFATDIR *file, const S_EFATDIR *stream, ULONG colour);
ULONG qrnEfatShowDirectoryEntry(ULN64 lsn, ULONG index);
void  qrnEfatShowAlloc(const S_EFATDIR *entry);
ULONG qrnEfatDirEntry2Space(const S_EFATDIR *entry, QRNISPACE *is, ULONG *errors);
ULONG qrnEfatLsnInf2Entry(ULN64 lsn, ULN64 info, S_EFATDIR *entry);
ULONG qrnEfatLsnInf2Stream(ULN64 lsn, ULN64 info, S_EFATDIR *entry);
ULONG qrnEfatLsnInf2Cluster(ULN64 lsn, ULN64 info);

// Walks
ULONG qrnEfatIterator(ULN64 depth, ULN64 type, char *text, void *data);
ULONG qrnEfatIterFiles(ULN64 depth, ULN64 type, ULONG chunks, const S_SPACE *space, QRNFINDINFO *find);
ULONG qrnEfatAllDirs2Space(ULN64 progress, ULONG *chunks, S_SPACE **space);
ULONG qrnEfatDirUsed(ULONG chunks, const S_SPACE *space);

// Paths, browse list, allocation and save
ULONG qrnEfatDirLsn2Space(ULN64 lsn, ULONG *chunks, S_SPACE **space);
ULONG qrnEfatFindPath(ULN64 loud, ULN64 info, char *path, void *data);
ULONG qrnEfatLsnInfo2Path(ULN64 lsn, ULN64 info, char *path);   // QRN_MAXPATH bytes
ULONG qrnEfatDisplayLsnInfo(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnEfatMakeBrowseList(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnEfatGetAllocSpace(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnEfatFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data);
BOOL  qrnEfatRootCandidate(ULONG cluster);
// The entry's full path from the root as the disk holds it (UTF-8 names,
// every level kept), for saves: 232 when no directory is known to hold the
// sector (the name alone is given), 207 when it does not fit.
ULONG qrnEfatEntryPath(ULN64 lsn, ULONG index, char *path, ULONG size);
// Adds to the space the runs of the deleted folders below the root that are
// free and still read as directory data, those inside them too.
ULONG qrnEfatAddDeletedDirs(ULONG *chunks, S_SPACE **space);
// Adds to the space the free clusters that read as directory data and
// hold a deleted entry set: what followed a directory before it shrank.
// Clusters a file holds are never taken.
ULONG qrnEfatAddFreeEntrySets(ULONG *chunks, S_SPACE **space);
// When a directory of the space ends in a cluster without an end entry (it
// shrank), adds the free clusters that read as directory data and hold a
// deleted entry set whole with its checksum; otherwise adds nothing.
ULONG qrnEfatAddShrunkDirSets(ULONG *chunks, S_SPACE **space);
// A directory chain a walk has just followed, with the file entry naming it.
void  qrnEfatNoteDirChain(ULONG chunks, const S_SPACE *space, ULN64 sn, ULONG index);

// Parent of the directory holding the sector: 0, or 232 when the
// directory-parent cache has no item for it.
ULONG qrnEfatSearchParent(ULN64 lsn, ULN64 *parentLsn, ULONG *parentIdx);

// Lookup table and directory-parent cache
ULONG qrnEfatSltBuild(ULN64 sn, ULN64 info, char *text, void *data);
ULONG qrnEfatSltDirectory(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags);
ULONG qrnEfatInitDpCache(ULN64 sn, ULN64 info, char *text, void *data);
int   qrnEfatCompareDpItem(const QRNEXDPITEM *a, const QRNEXDPITEM *b);

// FsCommand: the exFAT words (the current parsed command), else 217.
ULONG qrnEfatCommand(ULN64 sn, ULN64 info, char *text, void *data);
extern const char *efat_txt[];

// FsAllocMap: "@" gives one map line without legend; -f maps by FAT values.
// Fills FreeClust and the anchor's free, smart-use and resize figures.
ULONG qrnEfatAllocMap(ULN64 sn, ULN64 info, char *text, void *data);

// Reads the 12-sector boot region at lsn into the boot-record buffer; a
// region the image ends inside fails with the read's error.
ULONG qrnEfatReadRegion(ULONG store, ULN64 lsn);
