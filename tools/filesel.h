// The file selection of the list, browse and recover commands ("wildcard
// %percent%min%max%letter%date", as the selection dialog writes it) and the
// tests that every module's file information applies to one entry with
// it: the type letter against the entry's kind first, then its path,
// allocation reliability, size in sectors and modification time.
#pragma once

#include "lib/ovtypes.h"
#include "partition/fselparse.h"
#include "store/anchor.h"

// What a browse selection ('B') drops for a folder, or clear drops.
constexpr ULONG QRN_FSEL_NAME     = 0x01;   // the wildcard
constexpr ULONG QRN_FSEL_PERCENT  = 0x02;   // the reliability bound
constexpr ULONG QRN_FSEL_SIZE     = 0x04;   // the size range
constexpr ULONG QRN_FSEL_TIME     = 0x08;   // the time bound
constexpr ULONG QRN_FSEL_CRITERIA = QRN_FSEL_PERCENT | QRN_FSEL_SIZE | QRN_FSEL_TIME;
constexpr ULONG QRN_FSEL_ALL      = QRN_FSEL_NAME | QRN_FSEL_CRITERIA;

struct QrnFileSelection
{
  char  wild[QRN_FSEL_WILD_SIZE] = "";   // empty: any path
  ULN64 minimum = 1;                     // 0: the percentage is an upper bound
  ULONG percent = 0;
  ULONG minSize = 0;                     // sectors
  ULONG maxSize = 0;                     // sectors, 0 no bound
  LLONG since   = 0;                     // modified after, 0 any time
  char  letter  = 0;                     // 'F' files only, 'B' browse, 'D' deleted only, else normal

  // qrnParseFileSelection of text (NULL as ""); the letter stays as it was
  // when the text has none.  TRUE when a "%" part was given.
  BOOL parse(const char *text);

  // Whether an entry of this kind can be selected at all: 'D' selects no
  // entry in use, a letter of folderRejects no folder; 'B' drops the
  // criteria in browseDrops for a folder, so that the tree can be walked.
  BOOL entry(BOOL isFolder, const char *folderRejects = "FD", ULONG browseDrops = QRN_FSEL_ALL);

  void clear(ULONG what);

  BOOL name(const char *path) const;
  // Modified after the time bound.  Without a bound any time passes,
  // unless strict: then the time must still be after 0, so that a record
  // whose time is missing (read as 0) never passes.
  BOOL after(LLONG modified, BOOL strict = FALSE) const;
  BOOL criteria(ULONG percentage, ULN64 sectors, LLONG modified, BOOL strict = FALSE) const;
  BOOL match(const char *path, ULONG percentage, ULN64 sectors, LLONG modified, BOOL strict = FALSE) const
  {
    return name(path) && criteria(percentage, sectors, modified, strict);
  }
};

// How a file-info call answers, read off its lead argument: NULL or ""
// hands the line back in the selection text, "!" only counts (the line is
// handed back too), ":" prints the short line without the allocation
// check, and any other text leads the printed line.
struct QrnInfoLead
{
  char *lead;                        // the caller's text, NULL allowed
  BOOL  quiet;
  BOOL  terse;
  BOOL  give;                        // the line goes back, nothing is printed
  BOOL  check;                       // the allocation is checked for its reliability
  char  text[QRN_MAXPATH] = "";      // what leads a printed line

  explicit QrnInfoLead(void *arg);
};

// The line of a root folder that has no entry of its own ("D", its first
// sector, its size), printed after the lead or handed back in select with
// stamp after it (NULL: none); the lead then gets "/".
void qrnInfoRootLine(const QrnInfoLead &how, ULN64 root, ULONG sectors, char *select, const char *stamp);

// What the module found out about the one entry a file-info call looks
// at, for the part all FAT-like modules share: the allocation check, the
// selection's criteria, the columns, the printed or handed-back line and
// the path a save takes.
struct QrnInfoEntry
{
  char     kind      = 'f';   // 'f', 'D', 'L' (label), 'S' (system file)
  BOOL     isDir     = FALSE;
  BOOL     pathless  = FALSE;   // no path on the disk to hand back for a save
  BOOL     inUse     = TRUE;    // what the allocation check expects of the run
  ULONG    pct       = 0;       // the reliability when nothing is checked
  BOOL     dropPct   = TRUE;    // without the check the reliability bound goes
  BOOL     refused   = FALSE;   // refused after the criteria (an option of the list)
  ULN64    sectors   = 0;
  ULN64    bytes     = 0;
  LLONG    modified  = 0;       // for the time bound
  unsigned stamp[6]  = {};      // year, month, day, hours, minutes, seconds
  ULONG    clsize    = 1;       // sectors a cluster
  ULONG    chunks    = 0;       // the run a save writes (freed here), when taken
  S_SPACE *space     = nullptr;
  ULN64    lost      = 0;       // sectors of the file no run holds
  ULN64    column    = 0;       // the sector or cluster column
  BOOL     showColumn = FALSE;
  ULN64    eaLsn     = 0;       // where its extended attributes are, 0 none
};

// What differs between those modules.
struct QrnInfoTraits
{
  BOOL  hugeNotice;    // say so before checking a very large file
  ULONG (*eaBytes)(ULN64 lsn);   // NULL: no extended attributes
  ULONG (*path)(ULN64 lsn, ULONG index, char *path, ULONG size);
};

// The tail of a file-info call for the entry at slot index of sector lsn,
// whose displayed path is text: rc_st_mismatch when the criteria refuse
// it, rc_invalid_data when the path a save needs is too long.  The space
// in e is freed whatever the answer.
ULONG qrnFileInfoTail(QrnInfoLead &how, QrnFileSelection &sel, QrnInfoEntry &e, const QrnInfoTraits &traits,
                      ULN64 lsn, ULONG index, char *text, char *select);

// The printed line of a listed file: columns go behind the text already
// in lead (a buffer of QRN_MAXPATH bytes, cut there), then the path as
// shown on a console, in the path colour to the end of the line.
void qrnInfoListLine(char *lead, const char *columns, const char *path);
