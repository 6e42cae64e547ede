// The smaller display forms of the disk model: one decoded MBR/EBR table
// entry with its CHS verdicts, the freespace and non-MBR disk lines of the
// partition listings, and the verbose, compact and one-line descriptions of
// a partition record.
#pragma once

#include "lib/ovtypes.h"

#include <cstddef>

struct QRNDISKINFO;
struct QRNPARTINFO;
struct S_PARTENTRY;

// One MBR/EBR table entry decoded.  kind is the sector-type letter of the
// table sector ('r' for an MBR), 0 to leave nav alone; showPid adds the PID
// of the partition it describes (and suppresses the BAD verdict); tablePsn
// is the sector holding the entry.
void  qrnShowPartEntry(const char *lead, BYTE kind, BOOL showPid, ULONG heads, ULONG secs,
                       ULN64 tablePsn, const S_PARTENTRY *entry);

// Framed-table line of a freespace area; width is the variable column.
void  qrnShowFreeSpaceArea(QRNPARTINFO *f, int width);

// Framed-table line of a disk without MBR/GPT partitioning.
void  qrnShowNonMbrDiskArea(QRNDISKINFO *d, int width);

// Separated-list and query-list lines, composed in line (size bytes),
// printed and, with the program switch -g, also written to standard output.
// sep is the separator text, lineEnd the line end.  A separator too long
// for the buffer cuts the line short rather than overrunning it.
void  qrnShowFreeSpaceSep(QRNPARTINFO *f, const char *sep, const char *lineEnd, char *line, size_t size);
// The row of a disk without a partition table: its contents over the whole size.
void  qrnShowNonMbrSep(QRNDISKINFO *d, const char *sep, const char *lineEnd, char *line, size_t size);
void  qrnShowFreeSpaceQuery(QRNPARTINFO *f, const char *sep, const char *lineEnd, char *line, size_t size);
void  qrnShowNonMbrQuery(QRNDISKINFO *d, const char *sep, const char *lineEnd, char *line, size_t size);

// Prints text of any length: OvPrint takes one print buffer per call, so a
// line made long by a long separator goes out in pieces, never cut inside
// a colour sequence (the log and the clean hooks strip whole sequences).
void  qrnPrintInPieces(const char *text, size_t length);

// Verbose block of one partition with all its warnings (-q shortens it).
void  qrnVerboseShowPart(QRNPARTINFO *p);

// Compact block, used by the verbose runs of the table iterators.
void  qrnCompactShowPart(QRNPARTINFO *p);

// One-line description into text; "Not an existing partition
// (yet/anymore)" for a NULL record; nothing with a NULL text.
void  qrnGetPartDesc(QRNPARTINFO *p, char *text);
