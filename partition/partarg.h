// Disk, partition and partition-type arguments as commands write
// them: a disk as a number, "." (current), "b" (Boot Manager disk) or "*"
// (all); a partition as a PID, a drive letter, "." or "*"; an MBR type as
// a number or a name; a GPT type as a GUID text, a name or a short code.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNCBINFO;

constexpr USHORT QRN_ALL_DISKS  = 0xFFFF;
constexpr USHORT QRN_ALL_PARTS  = 0xFFFF;
constexpr BYTE   QRN_PTYPE_TEMP = 0xDF;      // type of an unknown symbolic name
constexpr ULONG  QRN_RCLASS_PTYPE = 32;      // radix class of partition-type values

// A disk number or QRN_ALL_DISKS; with last not NULL the first disk of a
// range and *last its end (0 when the disk does not exist).
USHORT qrnParseDiskSpec(const char *spec, USHORT *last);

// The disk named by the current command's option (when given), else the text,
// else def; reads the disk model again when force is set or it is empty.
USHORT qrnGetDiskNumber(char option, const char *def, const char *spec, BOOL force);

// PID of the argument on that disk, QRN_ALL_PARTS for all, 0 when
// not found; *p (may be NULL) receives the record or NULL.
USHORT qrnParsePartSpec(const char *spec, USHORT disk, QRNPARTINFO **p);

// MBR type of a number or symbolic name; cbi (may be NULL) gives the size
// and the last cylinder for the FAT names.  Unknown names give 0xDF, with
// a warning when cbi is NULL.
BYTE   qrnParsePartType(const char *spec, const QRNCBINFO *cbi);

// TRUE when qrnParsePartType reads the text as a number or a name it
// knows, not as the 0xDF stand-in for an unknown name.
BOOL   qrnPartTypeKnown(const char *text);

// Turns a name or short code in buffer (at least 39 characters) into the
// type's GUID text in place; FALSE, buffer unchanged, when nothing matches.
BOOL   qrnParseGptType(char *buffer);
