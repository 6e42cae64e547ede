// The media map: disk ids 1 to 24 for the physical disks, memory disks and
// image files attached as disks.
//
// Ids stay dense: removing one renumbers every later id, so an id is only
// stable until something before it is removed.  Entry 0 stays empty and
// answers lookups of ids that are not mapped.
#pragma once

#include "lib/ovtypes.h"

constexpr USHORT QRNM_MAX_IDS   = 24;     // disk ids 1..24
constexpr ULONG  QRNM_ENTRIES   = 25;     // entry 0 answers unmapped ids
constexpr USHORT QRNM_REAL_DISKS = 24;    // real disk numbers are below this

// Media type letters
constexpr BYTE QRNM_PHYS = 'p';           // physical disk
constexpr BYTE QRNM_MEM  = 'M';           // memory disk
constexpr BYTE QRNM_IRAW = 'I';           // RAW image disk
constexpr BYTE QRNM_IIMZ = 'Z';           // IMZ image disk
constexpr BYTE QRNM_IVDI = 'B';           // VDI image disk

struct QRNMEDIAENTRY
{
  ULONG  type;              // media type letter, 0 for an unused entry
  USHORT disknr;            // real disk number within its kind, below 24
  ULONG  value;             // image disks: number of files of the image
  char   device[64];        // device path, or a made-up name
  char   descr[512];        // description shown in the listing
};

extern QRNMEDIAENTRY pMediaMap[QRNM_ENTRIES];
extern USHORT        pMediaMapped;        // ids 1..pMediaMapped are in use
extern USHORT        qrnPhysDisks;
extern USHORT        qrnMemDisks;         // kept by the memory-disk code
extern USHORT        qrnImageDisks;       // kept by the image-disk code

// Clears the map and probes at most maxDisks physical disks; with any id
// mapped reads the disks and makes disk 1 current.  Always 0.
ULONG  qrnInitMediaMap(ULONG maxDisks);

// TRUE when the path has a file status and opens for reading; with report
// set, a node that exists but does not open is explained.
BOOL   qrnUxDeviceExists(const char *path, BOOL report);

// Real disk number of a Linux disk name before the modulo 24 (the number
// the description shows): /dev/sdX counts from 1 for 'a', hdX from 13 and
// every other family from 21; 23 for a name shorter than 8 characters.
int    qrnUxDevice2DiskNr(const char *device);

// Adds the next id; disknr 0 derives the real disk number from the device
// name.  0, or 232 with 24 ids in use; 231 for a physical-disk name that
// does not fit the entry (a made-up name would select another device).
[[nodiscard]] ULONG qrnAddMediaMapping(BYTE type, USHORT disknr, ULONG value, const char *device,
                                       const char *descr, BOOL show);

// Removes an id, closing every store bound to it; later ids move down by
// one, with their stores and forced geometries.  0, or 232 when not in use.
ULONG  qrnDelMediaMapping(USHORT diskId, BOOL show);

// Lists ids first..last (0 = from 1; 0 or beyond the last = up to the last).
void   qrnShowMediaMap(USHORT first, USHORT last);

const char *qrnMediaTypeDescr(BYTE mediaType);
BYTE   qrnDid2DiskType(USHORT diskId);
USHORT qrnDid2RealDiskNr(USHORT diskId);
const char *qrnDid2DeviceName(USHORT diskId);
USHORT qrnRealDiskNr2Did(BYTE mediaType, USHORT disknr);

USHORT qrnCountPhysicalDisks();
USHORT qrnGetPhysicalDisks();
USHORT qrnGetPmImageDisks();
USHORT qrnGetDiskCount(BOOL verbose);

// Adds the system's physical disks while fewer than maxDisks are mapped,
// in the platform's fixed order.
void   qrnUxProbeMedia(ULONG maxDisks);

// Why the last probe mapped no disk, as one line ending in a line feed:
// no disk device found, or found but none could be opened (with the
// system's reason); nullptr where the platform cannot tell.
const char *qrnProbeNoDisksReason();
