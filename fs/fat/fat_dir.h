// FAT directories as the rest of the program sees them: cluster chains as
// sector spaces, entries by (directory sector, 0x8000 | index), names and
// paths, the listing, the per-entry information, the path search, the
// browse list, the file save, the lookup-table build and the tree walks.
#pragma once

#include "fs/fat/fat_ondisk.h"
#include "tools/clusterchain.h"
#include "tools/sectorruns.h"

struct QRNFINDINFO;

// The directory sectors the lookups and walks read one at a time come
// through these runs, forgotten with the FAT windows.
QrnSectorRuns &qrnFatRuns();

// Chain error flags, ORed into the walker's flag word.
constexpr ULONG QRNFAT_CH_FREE    = QRN_CHAIN_FREE;      // ends in a free cluster
constexpr ULONG QRNFAT_CH_BAD     = QRN_CHAIN_BAD;       // ends in (or starts at) a bad cluster
constexpr ULONG QRNFAT_CH_INVALID = QRN_CHAIN_INVALID;   // a cluster value the volume cannot hold
constexpr ULONG QRNFAT_CH_LONG    = QRN_CHAIN_LONG;      // longer than the item's size allows

// Walks tree levels deeper than this are not entered: a damaged entry that
// points at an ancestor must not recurse without end.
constexpr ULONG QRNFAT_MAX_DEPTH = 255;

// The program's "-lfn" switch (long option code of the command layer).
constexpr ULONG QRNFAT_OPT_LFN = 184;

// Number of links followed; the array (general heap) belongs to the caller.
// size 0 means no size limit; errors may be NULL.
ULONG qrnFatAllocChain(ULONG first, ULONG size, ULONG *errors, ULONG *chunks, S_SPACE **space);
// Space of the directory that holds the sector: 0 or 208.
ULONG qrnDirLsn2Space(ULN64 lsn, ULONG *chunks, S_SPACE **space);
BOOL  qrnFatDirSpace2Entry(const char *name, ULONG chunks, const S_SPACE *space, ULN64 *lsn, ULONG *index,
                           S_FATDIR *entry);
ULONG qrnFatDispError(ULN64 flags, ULN64 info, char *lead, void *data);

// Names
void  qrnFatEntry2Name(const S_FATDIR *entry, char *name);              // at least 13 bytes
void  qrnFatName2Entry(const char *name, char *field);                  // 11 bytes out
void  qrnFatAddLfnSlot(const S_VFSLOT *slot, char *name, ULONG size);
// first: the buffer's first entry; the long name (size bytes) out; its length.
ULONG qrnFatExtractLfn(const S_FATDIR *first, const S_FATDIR *entry, char *name, ULONG size);
// The same long name in UTF-8 for host file names.
ULONG qrnFatExtractLfnUtf8(const S_FATDIR *first, const S_FATDIR *entry, char *name, ULONG size);
// The same names as the terminal shows them: one slot prepended, the whole
// long name (0 when there is none), and the short name as " NAME     EXT".
void  qrnFatAddLfnSlotText(const S_VFSLOT *slot, char *name, ULONG size);
ULONG qrnFatLfnText(const S_FATDIR *first, const S_FATDIR *entry, char *text, ULONG size);
void  qrnFatShortNameText(const S_FATDIR *entry, char *text, ULONG size);
ULONG qrnFatLsnInfo2Name(ULN64 lsn, ULN64 info, char *name);          // QRN_MAXPATH bytes
ULONG qrnFatLsnInfo2Path(ULN64 lsn, ULN64 info, char *path);          // QRN_MAXPATH bytes
// The tree as the disk holds it, for saves: the entry's own name (UTF-8 long
// name, its slots followed back through the chain) and its full path from
// the root, every level kept; 232 when no directory owns the sector (the
// name alone is given), 207 when the path does not fit.
ULONG qrnFatEntryName(ULN64 lsn, ULONG index, char *name, ULONG size);
ULONG qrnFatEntryPath(ULN64 lsn, ULONG index, char *path, ULONG size);
// TRUE for a sector of the root area, or of a chain a walk followed that is
// the root's or opens with its own "." entry: a sector of a known
// directory, whatever its entries hold.
BOOL  qrnFatInDirChain(ULN64 lsn);
// A directory chain a walk has just followed, remembered for the above.
void  qrnFatNoteDirChain(ULONG first);

// Entries by (LSN, info): 246 for no entry index there.
ULONG qrnLsnInf2Entry(ULN64 lsn, ULN64 info, S_FATDIR *entry);
ULONG qrnLsnInf2Cluster(ULN64 lsn, ULN64 info);
ULONG qrnLsnInf2FileSize(ULN64 lsn, ULN64 info);
void  qrnClust2FatDir(ULONG cluster, S_FATDIR *entry);

BOOL  qrnFatIsDirType(BYTE type);            // 'D', 'd', 's' or the root letter
ULONG qrnFatEntriesPerSector();
// Long names unless the command says -lfn-.
BOOL  qrnFatLfnWanted();

// Displays
void  qrnFatDirHeader(const char *lead, BOOL footer);
void  qrnFatShowDirEntry(const S_FATDIR *entry, BYTE background);
void  qrnFatShowVfdEntry(const S_FATDIR *entry, const char *lfn, BYTE background);
ULONG qrnFatShowDirectoryEntry(ULN64 lsn, ULONG index);
void  qrnFatShowAlloc(ULONG cluster);
ULONG qrnFatDirectory(ULONG chunks, const S_SPACE *space);

// Handlers
ULONG qrnFatSectorContents(ULN64 psn, ULN64 info, char *type, void *data);
ULONG qrnFatFileInfo(ULN64 lsn, ULN64 info, char *select, void *lead);
ULONG qrnFatDisplayLsnInfo(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnFatFindPath(ULN64 loud, ULN64 info, char *path, void *data);
ULONG qrnFatMakeBrowseList(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnFatGetAllocSpace(ULN64 lsn, ULN64 info, char *text, void *data);
ULONG qrnFatFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data);
ULONG qrnFatSltBuild(ULN64 sn, ULN64 info, char *text, void *data);
ULONG qrnFatSltDirectory(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags);
ULONG qrnFatIterator(ULN64 depth, ULN64 type, char *text, void *data);
ULONG qrnFatIterFiles(ULN64 depth, ULN64 type, ULONG chunks, const S_SPACE *space, QRNFINDINFO *find);
ULONG qrnFatAllDirs2Space(ULN64 progress, ULONG *chunks, S_SPACE **space);
// Adds to the space the clusters of the deleted folders its entries name,
// and theirs in turn, where they are free and still hold entries.
ULONG qrnFatAddDeletedDirs(ULONG *chunks, S_SPACE **space);
// The run a deleted file of the size starting at the cluster is saved from
// once the FAT has lost its chain: the free clusters from there on, or,
// when a live file owns the first one, the contiguous clusters with the
// live ones as holes; lost gets the sectors of the run that cannot come
// back (holes, and past the volume's end).  Returns the clusters in the run.
ULONG qrnFatDeletedRun(ULONG cl, ULN64 bytes, ULONG *chunks, S_SPACE **space, ULN64 *lost);
ULONG qrnFatDirUsed(ULONG chunks, const S_SPACE *space);
