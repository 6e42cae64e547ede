// The part command's listings of the disk model: per-partition runs, the
// framed table in its three layouts, the separated list for scripts, the
// compact query list and the RDF/XML disk overview for installers.  The
// options of the current command choose the form.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// Lists disk (1..qrnDisks, or 0xFFFF for all) in the form the options of the
// current command ask for, after the warnings; builds the model when it does
// not exist.  Returns the number of partitions of all disks; the listing's
// own result (an output file that failed) goes to *listed when given.
ULONG qrnShowPartitions(USHORT disk, ULONG *listed = nullptr);

// The query list on its own (the query command without an item).
void  qrnShowPartQueryList(USHORT disk);

// The steps behind qrnShowPartitions.
void  qrnShowPartTable(USHORT disk);
void  qrnShowPartSepList(USHORT disk);
ULONG qrnShowPartXmlList(USHORT disk);     // 0, or the open or write error

// --- values shared by the listings -----------------------------------------

// '>' active primary, '*' on a boot-manager menu, ' ' otherwise; 'R', 'R'
// and 'r' for the same on a removable disk.
char   qrnPartMarker(const QRNPARTINFO *p);

// Marker of an extended-container record: '>' active in the MBR, '!' active
// in an EBR, ' ' not active.
char   qrnEbrTableMarker(const QRNPARTINFO *x);

// "Prim", "Log ", "Hide" or "Lhid".
const char *qrnPartKindWord(const QRNPARTINFO *p);

// Cylinders of the first and last sector; 0 for a record without cylinder size.
ULONG  qrnPartBeginCyl(const QRNPARTINFO *p);
ULONG  qrnPartEndCyl(const QRNPARTINFO *p);

// The begin cylinder as the table and query lists show it (9 characters
// and the terminator in out); returns out.
char  *qrnPartCylText(char *out, ULONG cyl);

// Size in MiB; a sector size of 0 counts as 512.
double qrnPartSizeMiB(ULN64 sectors, USHORT bps);

// GPT or Apple partition-map entry: the name lives in the LVM name fields.
BOOL   qrnPartHasName(const QRNPARTINFO *p);

// The GPT or Apple-map partition name, at most 63 characters, into out
// (size bytes); returns out.
char  *qrnPartName(const QRNPARTINFO *p, char *out, size_t size);

// A text read from a disk, made safe for one field of a separated list:
// every character of sep and every line end in it becomes '_' (or '.' when
// '_' is itself a separator character); trailing blanks are padding and
// stay.  Returns out.
char  *qrnListFieldText(char *out, size_t size, const char *in, const char *sep);

// A text read from a disk as an XML attribute value: control characters
// dropped, markup characters escaped, bytes of 0x80 and above taken as
// UTF-8 when the whole text is valid UTF-8 and as code page 437 otherwise.
// Cut at a character boundary when out (size bytes) is too small; returns out.
char  *qrnXmlValueText(char *out, size_t size, const char *in);
