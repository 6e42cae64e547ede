// What the store asks of the disk and partition model above it: a re-read
// after the media map changed, the disk selected then, and the few fields of
// a disk or partition record its store displays show.  The partition layer
// fills this table when it is linked in; while a slot is empty there is no
// model: no record, no name, and a re-read that finds no disk (244).
#pragma once

#include "lib/ovtypes.h"

struct QRNDISKINFO;                      // the disk and partition model's records, opaque here
struct QRNPARTINFO;

struct QRNDISKCALLS
{
  ULONG        (*readDiskInfo)(USHORT verbose);
  ULONG        (*selectDisk)(USHORT disk, BOOL verbose, BOOL reset);
  QRNDISKINFO *(*diskInfo)(USHORT disk);
  QRNPARTINFO *(*partInfo)(USHORT pid);
  BYTE         (*partType)(const QRNPARTINFO *p);
  const char  *(*partDrive)(const QRNPARTINFO *p);
  const char  *(*diskName)(const QRNDISKINFO *d);
};

extern QRNDISKCALLS qrntDisks;

ULONG        qrntReadDiskInfo(USHORT verbose);
ULONG        qrntSelectDisk(USHORT disk, BOOL verbose, BOOL reset);
QRNDISKINFO *qrntDiskInfo(USHORT disk);
QRNPARTINFO *qrntPartInfo(USHORT pid);
// The partition's type byte, drive letter and the disk's LVM name; 0 and
// "" for a NULL record.
BYTE         qrntPartType(const QRNPARTINFO *p);
const char  *qrntPartDrive(const QRNPARTINFO *p);
const char  *qrntDiskName(const QRNDISKINFO *d);
