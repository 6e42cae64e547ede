// What the files of the partition listings share among themselves.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNDISKINFO;

constexpr size_t QRN_PART_NAME_MAX = 63;     // GPT and Apple-map names, as listed
constexpr size_t QRN_PL_CMD_SIZE   = 512;    // command strings built for other commands
constexpr size_t QRN_PL_SEP_SIZE   = 256;    // separator texts of -s and -C

// The listings hand the command runner (store/modecalls.h) commands that
// open partitions and run filesystem displays and checks.

// Opens partition pid quietly ("part -Q:3 pid -q -a"), so that its mode
// publishes sizes, free space and dirty status in the anchor.
void  qrnPlOpenForFigures(USHORT pid);

// The -x filter: "*" first, or a list holding the format without blanks.
BOOL  qrnPlFilterMatch(const char *filter, const char *fsform);

// The anchor's dirty status as "Clean"/"clean", "Dirty", "Unknown".
const char *qrnPlStatusWord(BOOL capital);

// Options of the current command.
BOOL  qrnPlGiven(ULONG code);
BOOL  qrnPlNegated(ULONG code);             // given as -x-
BOOL  qrnPlOn(ULONG code);                  // given, not as -x-
char *qrnPlText(ULONG code, const char *def, char *out, size_t size);
ULN64 qrnPlNumber(ULONG code, ULN64 def);

// First and last disk of a request (0xFFFF all); last is 0 for a disk
// that does not exist.
void  qrnPlDiskRange(USHORT disk, USHORT *first, USHORT *last);

// A line of the separated and query lists, composed in full however long
// the separator makes it; text is NULL when no memory was available.
struct QRNPLLINE
{
  char  *text;
  size_t size;
  size_t len;
};

// An empty line with room for the usual columns; FALSE without memory.
BOOL  qrnPlLineInit(QRNPLLINE *line, const char *sep);
void  qrnPlLineFree(QRNPLLINE *line);
void  qrnPlLineClear(QRNPLLINE *line);
// Appends formatted text, growing the buffer; FALSE when it cannot grow.
BOOL  qrnPlLineAdd(QRNPLLINE *line, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
// Prints the line and, with the program switch -g, writes it to standard
// output too; then empties it.
void  qrnPlLineShow(QRNPLLINE *line);

// A copy of a 20-character LVM name field, terminated (out: 21 bytes).
char *qrnPartField20(char *out, const char *field);
