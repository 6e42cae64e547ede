// The generic command set: the commands that answer in every analysis
// mode, reached through qrnGenericCommand (command.h) when neither the
// mode nor the library took the word.
//
// The word table names each command by a code and the family handler that
// runs it; a family handler gets the code and the command word as typed.
#pragma once

#include "lib/ovtypes.h"
#include "command/command.h"

// Command codes of the word table, in table order.
enum : ULONG
{
  QRNG_TYPES = 1, QRNG_RAW, QRNG_BASE, QRNG_GREP, QRNG_SEARCH, QRNG_LABEL, QRNG_VER, QRNG_ABOUT,
  QRNG_HELP, QRNG_MAP, QRNG_MENU2HTML, QRNG_MENU, QRNG_SHOW, QRNG_LOCK, QRNG_UNLOCK, QRNG_EJECT,
  QRNG_SCAN, QRNG_SPEED, QRNG_CS, QRNG_CV, QRNG_SAVETO, QRNG_RECOVER, QRNG_SHIFTL, QRNG_SHIFTR,
  QRNG_SORT, QRNG_WIPELST, QRNG_WIPESECURE, QRNG_EXPORT, QRNG_IMPORT, QRNG_MEM, QRNG_LISTSET,
  QRNG_SCL, QRNG_BPS, QRNG_CHS, QRNG_PRITEMS, QRNG_GB, QRNG_GF, QRNG_GEO, QRNG_LSN, QRNG_PSN,
  QRNG_TRANS, QRNG_AL, QRNG_QUERY, QRNG_DISK, QRNG_WALK, QRNG_FINDPATH, QRNG_FINDSPACE, QRNG_FIND,
  QRNG_FIXHS, QRNG_FIXPBR, QRNG_SERIAL, QRNG_FI, QRNG_FORMAT, QRNG_LIST, QRNG_AREALIST,
  QRNG_LOGFILE, QRNG_PART, QRNG_RAW2IMZ, QRNG_IMZ2RAW, QRNG_IMZINFO, QRNG_IMAGE, QRNG_RESTORE,
  QRNG_WIPE, QRNG_SLT, QRNG_ID, QRNG_SMART, QRNG_SLT2LIST, QRNG_BSFIND, QRNG_CSLIST,
  QRNG_QRNCHECK, QRNG_QRNDISK, QRNG_QRNFAST, QRNG_MEMSTAT, QRNG_CLONE, QRNG_COMP, QRNG_CLOSE,
  QRNG_EDIT, QRNG_WRITE, QRNG_IM, QRNG_IMZ, QRNG_VDI, QRNG_MEDIA, QRNG_VOL, QRNG_DEV, QRNG_STORE,
  QRNG_CHECK, QRNG_CL, QRNG_CL2S, QRNG_S2CL, QRNG_DELSHOW, QRNG_DIRFIND, QRNG_BROWSE,
  QRNG_UNDELETE, QRNG_ALLOC, QRNG_TYPE, QRNG_PT, QRNG_PTE, QRNG_SVEXPAND, QRNG_SVGRAB,
  QRNG_MOVE, QRNG_RESIZE, QRNG_EXPAND, QRNG_WIPEFREE, QRNG_FDISK, QRNG_NEXT,
};

// Runs the command of a code; the result of the command.
typedef ULONG (*QRN_GENERIC_CMD)(ULONG code, const char *word);

// Family handlers, one per group of commands.
ULONG qrnGenSectorCommand(ULONG code, const char *word);   // navigation and display
ULONG qrnGenObjectCommand(ULONG code, const char *word);   // objects, stores and geometry
ULONG qrnGenImageCommand(ULONG code, const char *word);    // images
ULONG qrnGenListCommand(ULONG code, const char *word);     // sector list and file recovery
ULONG qrnGenSltCommand(ULONG code, const char *word);      // lookup table and allocation
ULONG qrnGenEditCommand(ULONG code, const char *word);     // sector editing and boot records
ULONG qrnGenToolCommand(ULONG code, const char *word);     // sector tools and analyses
ULONG qrnGenInfoCommand(ULONG code, const char *word);     // output window, information and logs

// One row of the word table.  With prefix 0 the word must be equal; with
// prefix n the first n characters of the command word must equal the first
// n of the table word.
struct QRNGENWORD
{
  const char     *word;
  ULONG           prefix;
  ULONG           code;
  QRN_GENERIC_CMD handler;
};

// The table row a command word selects, NULL when none does.  Single
// characters, sector numbers and radix-prefixed words are not looked up
// here: qrnGenericIsSectorWord tells those apart.
const QRNGENWORD *qrnGenericLookup(const char *word);

// TRUE when the command word takes the single-character branch.
BOOL  qrnGenericIsSectorWord(const char *word);

// The arguments after the command word joined into one text (a blank
// between them, arguments holding a blank quoted), rebuilt per command.
extern char qrnRestOfLine[QRN_CMD_SIZE];

// The help table of the set, NULL-terminated.
extern const char *qrnGenericHelp[];

// The options every command takes, NULL-terminated.
extern const char *qrnGenericOpts[];

// The version line of the help commands: "Quarn Linux: 1.0 ..." with the
// colon of "?", or without it for "??".
void  qrnGenericVersionLine(BOOL colon);

// The line the set prints when a mode handler it needs is absent or
// answers 217, and the one for a command that needs a filesystem mode.
void  qrnGenNotImplemented(const char *word);
// A generic word whose command is not built yet: says so and fails with
// 252, so that no script takes it for work done.
ULONG qrnGenNotBuilt(const char *word);
void  qrnGenNotSupported(const char *word);
