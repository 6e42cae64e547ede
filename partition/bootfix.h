// Repairs of the first sector of the opened partition: the HiddenSectors
// and geometry fields, the volume serial number and label, the partition
// index of a BOOT.INI default line, and the MBR type for a filesystem.
// Each works on the anchor's boot-record buffer (or one sector of the
// default store), asks unless batch mode is on and writes one sector.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

constexpr ULONG QRN_LABEL_SIZE = 11;        // bytes of the boot-sector label field

// Writes boot as LSN 0 of the store and, when it is a FAT32 boot record
// naming a backup sector inside its reserved area, as that sector too: a
// backup left with the old fields is what the FAT checker reports, and
// what a repair from the backup would bring back.  An NTFS boot record
// also goes to its alternate behind the volume, and an exFAT one gets the
// region's checksum in both boot areas.  The write result.
[[nodiscard]] ULONG qrnWriteBootSector(ULONG store, const BYTE *boot);

// The HiddenSectors value a boot record of the partition holds: the table
// entry's offset, on a GPT disk the entry's first LBA.
ULONG qrnBootHiddenSectors(const QRNPARTINFO *p);

// Whether sectors 12..23 of the store hold an exFAT boot region whose
// checksum sector matches it: a volume that a partition type alone would
// take for another.
BOOL qrnEfatSpareRegionValid(ULONG store);

// The default store's exFAT boot area 0..11 rewritten from its backup.
[[nodiscard]] ULONG qrnEfatRestoreFromSpare();

// BOOT.INI sector at lsn: checks the partition index of the default line
// and, with newIndex not empty, sets it; sync also updates the second
// occurrence of the ARC path.  0 when right or fixed, the current index
// when only checked and different, 207, 231, 250 or a store error.
ULONG qrnCheckFixNtBootIni(ULN64 lsn, const char *newIndex, BOOL sync);

// 0 (also when nothing needed fixing), 219, 250, 252 or the write result.
ULONG qrnFixPbrHsGeoFields(BOOL geo, BOOL hidden, BOOL confirmed, BOOL msgBox);

// serial: hexadecimal text, NULL or empty for the default.
ULONG qrnSetVolumeSerialNr(BOOL prompt, const char *serial);

// label: at least QRN_LABEL_SIZE + 1 bytes, NULL allowed; receives the
// label written.
ULONG qrnSetVolumeLabelBrec(BOOL prompt, char *label);

// Sets the MBR type that fits a filesystem name ("FAT32") through FDISK's
// type change; 0 when the partition has that type already.
ULONG qrnSetPartTypeForFS(QRNPARTINFO *p, const char *type);
