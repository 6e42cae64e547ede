// Sector identification, type descriptions and the texts that every NTFS
// display shares: attribute types, time stamps, attribute bits, $Volume and
// journal flags, and the status summary.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

ULONG qrnNtfsIdent(ULN64 lsn, ULN64, char *type, void *sector);      // FsIdent
ULONG qrnNtfsStype(ULN64, ULN64, char *type, void *text);            // FsStype

ULONG qrnNtfsShowAttrType(const char *lead, ULONG type, const char *colour, const char *trailer);
char *qrnNtfsTime2str(const void *time, char *text);
char *qrntrNtfsAttrib(char *text, ULONG attributes);
void  qrnNtfsVolFlags(const char *label, USHORT flags);
void  qrnNtfsLraFlags(USHORT flags);
void  qrnNtfsDisplayFsStatus();

constexpr ULONG NTFS_LABEL_MAX = 32;
// A label as UTF-8 text: up to 64 units read, 3 bytes each at most.
constexpr ULONG NTFS_LABEL_TEXT = 3 * 64 + 1;

// $Volume flags, label (UTF-8 text, NTFS_LABEL_TEXT bytes when read: at
// most 64 units) and version.  A mask replaces those bits of the flags by
// the in value; with setLabel the label text is written.  The record is
// written when it changed.
[[nodiscard]] ULONG qrnNtfsGetSetVolumeInfo(USHORT *flags, USHORT mask, char *label, BOOL setLabel, double *version,
                                            ULONG);
// The UTF-16 units a UTF-8 label takes on the disk (NTFS_LABEL_MAX at most).
ULONG qrnNtfsLabelLength(const char *label);
// The restart-area flags of $LogFile (read only), from the newer of its two
// restart pages; 18 when the journal is reset (all 0xFF, no restart page).
[[nodiscard]] ULONG qrnNtfsGetSetLogStatus(USHORT *flags, USHORT mask);

// The loader test shared by identification and the sector search.
BOOL  qrnNtfsIsSuperBlock(const BYTE *sector);
