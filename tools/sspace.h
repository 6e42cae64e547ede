// Sector spaces: where the data of one file, directory or metadata object
// lies, as an ordered array of chunks (runs of consecutive sectors), and
// the services that read, write, wipe, copy, join, cut, show and save
// through them.  RSN counts sectors from 0 over all chunks in order,
// sparse chunks included.
#pragma once

#include <ctime>

#include "lib/ovtypes.h"

#include <string>
#include <vector>

constexpr LLONG  QRN_SPARSE_LSN = -6;      // start of a chunk without sectors on disk
constexpr ULN64  QRN_NO_LSN     = ~0ULL;   // none, or beyond the space

constexpr USHORT QRN_EA_UNIX = 0xFEA0;
constexpr USHORT QRN_EA_OS2  = 0xFEA2;

struct S_SPACE
{
  LLONG start;            // LSN of the first sector, QRN_SPARSE_LSN for a sparse chunk
  ULN64 size;             // sectors
  ULONG index;            // free for the producer (the free-space search keeps a table position)
  ULONG info;             // free for the producer; low 7 bits shown as a type letter
};

#pragma pack(push, 1)
struct QRNISPACE
{
  ULONG    chunks;        // 0: the data is resident, space holds the bytes
  S_SPACE *space;
  ULN64    bytesize;      // exact size of the data
  ULONG    maxchunks;     // chunk entries allocated for space
  ULONG    clsize;        // sectors per cluster for allocation work, 0 the store's
  ULN64    meta;          // LSN of the record that holds resident data
  BYTE    *eadata;
  ULONG    easize;
  USHORT   eakind;        // QRN_EA_UNIX, QRN_EA_OS2, else none
  USHORT   offset;        // resident data's byte offset in the record at meta
};
#pragma pack(pop)

// Display option bits of qrnSspaceDisplay
constexpr ULONG QRN_SSD_HEADER  = 0x01;
constexpr ULONG QRN_SSD_TRAILER = 0x02;
constexpr ULONG QRN_SSD_DOWN    = 0x04;
constexpr ULONG QRN_SSD_CLUSTER = 0x08;
constexpr ULONG QRN_SSD_TOTAL   = 0x10;
constexpr ULONG QRN_SSD_INDEXED = 0x20;
constexpr ULONG QRN_SSD_NEWLINE = 0x40;
constexpr ULONG QRN_SSD_BRIEF   = 0x80;
constexpr ULONG QRN_SSD_BLOCK   = 0x100;

const char *qrnXattrDescription(USHORT kind);

ULN64 qrnSspaceSectors(BOOL skipSparse, ULONG chunks, const S_SPACE *space);

// LSN of a relative sector; QRN_SPARSE_LSN in a sparse chunk, QRN_NO_LSN past the end.
ULN64 qrnSspaceRsn2Lsn(ULONG chunks, const S_SPACE *space, ULN64 rsn);
ULN64 qrnSspaceLsn2Rsn(ULONG chunks, const S_SPACE *space, ULN64 lsn);

// Forgets the lookup cache; builders call it when they free or change a space.
void  qrnSspaceForget(const S_SPACE *space);

[[nodiscard]] ULONG qrnSspaceReadFilePart(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count, BYTE *buf);
[[nodiscard]] ULONG qrnSspaceWriteFilePart(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count, const BYTE *buf);
[[nodiscard]] ULONG qrnSspaceWipeFilePart(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count,
                                          const BYTE *pattern, USHORT length);
void  qrnSspaceRsn2Info(ULONG chunks, S_SPACE *space);
[[nodiscard]] ULONG qrnSspaceCopyData(ULONG srcChunks, S_SPACE *src, ULONG dstChunks, S_SPACE *dst);
ULONG qrnSspaceUpdateSize(QRNISPACE *is, ULN64 sectors, BOOL extend);
ULONG qrnSetAllocForSpace(QRNISPACE *is, ULN64 rsn, BOOL set);
ULONG qrnWipeTailForSpace(QRNISPACE *is, ULN64 rsn, const BYTE *pattern, USHORT length);
ULONG qrnCheckAllocForSpace(QRNISPACE *is, ULN64 rsn, BOOL allocated, ULN64 *wrong);

// Joins two spaces into a new array; both inputs are consumed.  An empty
// first space gives the second one itself.
[[nodiscard]] ULONG qrnSspaceJoin(ULONG chunks1, S_SPACE *space1, ULONG chunks2, S_SPACE *space2,
                                  ULONG *chunks, S_SPACE **space);

[[nodiscard]] ULONG qrnSectorList2Space(ULONG maxChunks, QRNISPACE *is);

ULN64 qrnSspaceDisplay(ULONG options, ULONG chunks, const S_SPACE *space);

// Joins the names of an entry and its folders, gathered leaf first, into
// "/top/.../leaf"; when that does not fit in size, path holds the leaf
// alone and the result is rc_invalid_data.
ULONG qrnSspaceJoinPath(const std::vector<std::string> &leafFirst, char *path, size_t size);

// The root folder of a save: it has no entry and no data of its own, so
// the destination folder itself is made (its tree goes straight into it);
// saved (when given, QRN_MAXPATH bytes) gets that folder's name.
[[nodiscard]] ULONG qrnSspaceSaveRoot(const char *path, char *saved);

// A size field larger than the allocation (a damaged entry, or one its
// writer never finished) is no reason to write more than the chain, run
// or extents hold: is->bytesize is cut to what they hold.  The size as
// given when it was cut, else 0.  Only for formats without holes past the
// allocation (a sparse file's size may well exceed its blocks).
ULN64 qrnSspaceFitAllocation(QRNISPACE *is, ULONG bps);
// After a save that was cut: says so; the result is not a whole file's.
[[nodiscard]] ULONG qrnSspaceReportFitted(ULN64 entrySize, ULN64 saved);

// A symbolic link saved as a file holding its target (fullName of the
// save) becomes a link with that target and access and modification time, created
// where the file was; it is never followed, and no later save makes a
// folder through it.  Where the host has no such links (Windows) the file
// stays and says so.  0, or the failure (the file stays then).
[[nodiscard]] ULONG qrnSspaceFileToLink(const char *fullName, time_t accessed, time_t modified);

// Saves the data as a host file below path; the name is made safe there
// and an existing name is never replaced or written through.
[[nodiscard]] ULONG qrnSspaceFileSaveAs(const QRNISPACE *is, BOOL directory, BOOL deleted, BOOL noAllocCheck,
                                        BOOL name83, const char *path, const char *name, char *fullName);
