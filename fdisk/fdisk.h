// FDISK mode: the analysis mode in which the whole disk is the object
// (partition tables, the extended chain, GPT, LVM information, boot
// manager data, the Apple map).  Its handlers, its small anchor with the
// AutoShow state, the command-word test and the command interpreter.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNCBINFO;

constexpr ULONG QRN_FDSK_AUTOSHOW_LEN = 128;    // including the terminator

struct fdsk_anchor
{
  ULONG logAppended;                     // Init started appending the log to qrnfdisk.log
  ULONG autoShowPending;                 // a change asked for the display at command end
  ULONG autoShowBusy;                    // the AutoShow command runs: no recursion
  char  autoShowCmd[QRN_FDSK_AUTOSHOW_LEN]; // empty: default next command; "-...": off
};
extern fdsk_anchor *fdsk;

// Installs the mode into the mode anchor; always 0.
ULONG qrnFdskInit();

// Mode handlers (QRN_FS_FUNC shape; unused arguments ignored).
ULONG qrnFdskClose(ULN64 sn, ULN64 info, char *text, void *data);
ULONG qrnFdskIdent(ULN64 sn, ULN64 info, char *type, void *sector);
ULONG qrnFdskStype(ULN64 sn, ULN64 info, char *type, void *description);
ULONG qrnFdskDispl(ULN64 sn, ULN64 info, char *text, void *data);
ULONG qrnFdskSltBuild(ULN64 sn, ULN64 info, char *text, void *data);
ULONG qrnFdskDispError(ULN64 flags, ULN64 info, char *lead, void *data);

// The command interpreter (FsCommand): 0 done, 217 command line rewritten,
// 222 not an FDISK word, else the command's result.
ULONG qrnFdskCommand(ULN64 sn, ULN64 info, char *text, void *data);

// TRUE when word is (a prefix of) an FDISK command word; with
// excludeVirtual the words of virtual disks do not count.
BOOL  qrnFdskIsFdskCmd(const char *word, BOOL excludeVirtual);

// Asks for the AutoShow display after a change on one disk.
void  qrnFdskSingleAutoShow(USHORT disk);

// Fills the table through which the layers below reach this mode
// (partition/fdskcalls.h).
void  qrnFdskRegisterCalls();

// Shows the table sector of a partition and, with -r, its related sectors.
ULONG qrnFdskPtableRelated(QRNPARTINFO *p);

// The default AutoShow command of this run ("-m" switch, else "part -r").
void  qrnFdskDefaultAutoShow(char *command);

// The mode's help table, shown by "?": NULL-terminated.
extern const char *fdsk_txt[];

// The mode's own sector-type letters: none beyond the shared set.
extern const char qrnFdskSectorTypes[];

// The AutoShow frame of every FDISK command: the start restores the text
// (default, or the single-disk suffix of the last command taken off); the
// end runs a pending display when the command succeeded and clears the
// request.  The end returns rc.
void  qrnFdskAutoShowStart();
ULONG qrnFdskAutoShowEnd(ULONG rc);

// The partition picked from the list of all partitions in a list box:
// its PID, 0 when cancelled, 1 for any other answer (also without a
// desktop, where there is no list).
USHORT qrnFdskPickPartition(const char *title, ULONG helpid);

// The windowed application's create dialogs, table editors and their help
// texts are reached through store/uicalls.h (declared in ui/crdlgs.h and
// ui/ptedlg.h).
