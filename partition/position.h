// Sizes and positions of new partitions and of sector ranges, written as a
// number with an optional comma suffix: a number-format letter (d or x)
// and a unit letter (m MiB, the default; g, k, c cylinders, h or t tracks,
// s sectors).  Positions may start with +, -, @, { or }.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNDISKINFO;

constexpr ULONG QRN_SPEC_TEXT = 32;

// A size or position request, owned by the caller; start every
// parse from qrnSizeSpecTemplate (or qrnPositionSpecTemplate).
struct QRNSIZESPEC
{
  ULN64 value;                   // the number; after a conversion sectors or cylinders
  char  pre[QRN_SPEC_TEXT];      // characters before the number; the first one counts
  char  fmt[QRN_SPEC_TEXT];      // allowed formats, d first; after the parse the one chosen
  char  type[QRN_SPEC_TEXT];     // allowed units, default first; after the parse the unit given
};

extern const QRNSIZESPEC qrnSizeSpecTemplate;       // value 0, "", "dx", "mkgtchs"
extern const QRNSIZESPEC qrnPositionSpecTemplate;   // the same with pre "+-*@{}"

// Kinds of a new partition.
constexpr char QRN_KIND_PRIMARY = 'P';
constexpr char QRN_KIND_LOGICAL = 'L';
constexpr char QRN_KIND_GPT     = 'G';

void  qrnParseNumValue(const char *text, QRNSIZESPEC *spec);

// TRUE when text is empty or a number in the form qrnParseNumValue reads:
// digits (hex ones after an x format), then at most a comma, a format
// letter and a unit letter of the size record's sets, with a unit after
// a format.
// The size of a new partition must be one: "abc" or "-5" would otherwise
// read as 0, the maximum.
BOOL  qrnNumValueValid(const char *text, const QRNSIZESPEC *spec);

// The record's value receives the size in sectors, 0 for as large as possible.
void  qrnParseNewSize(const char *text, char kind, const QRNPARTINFO *area, QRNSIZESPEC *spec);

// Places a partition of *size sectors (0 as large as possible; updated) in
// the freespace area; the record's value receives its start relative to the
// area's base.  0, or 231 when it does not fit.
ULONG qrnParsePosition(const char *text, char kind, ULONG ptGap, QRNPARTINFO *area,
                       ULN64 *size, QRNSIZESPEC *spec);

// The freespace area a new partition of the parsed size goes to, aligned
// in place; NULL when none fits.
QRNPARTINFO *qrnParseLocation(const char *location, const char *position, char kind,
                              const QRNSIZESPEC *size);

// *fspid receives the id of the disk's area holding the position (0: any).
void  qrnPosition2Fspid(const char *position, char kind, const QRNDISKINFO *disk, USHORT *fspid);

// A numeric option of the current command as sectors of the store; TRUE
// when it was absent or numeric.
BOOL  qrnOptionSizeSectors(char option, ULONG store, char unit, ULN64 def, ULN64 *sectors);

// The record's value receives the number of cylinders of the size text.
void  qrnParseCylinderSize(const char *text, ULONG heads, ULONG secs, USHORT bps, QRNSIZESPEC *spec);
