// The windowed application's dialogs and windows that the layers below it
// open: FAT's format and boot-code choices, FDISK's partition and table
// editors, the image dialogs, and what the command interpreter starts or
// asks of the windowed interface.  The windowed application (ui/) sits
// above all of them and fills this table when the program starts.
//
// Until it does, every slot holds a stand-in that answers as the dialog
// does when there is no desktop to show it on, without the line-mode
// prompt some dialogs fall back to: 206 (no window) for a dialog, 250 for
// the two that answer as when cancelled (SLT display, CHS style), FALSE
// for one that composes or chooses, nothing for the menu bar.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"

struct OVMENUBAR;
struct QRNCBINFO;
struct QRNEDITFILE;
struct QRNFATFMTINFO;
struct QRNPARTINFO;
struct S_LVPART;

struct QRNUICALLS
{
  // FAT mode: the format options and the boot code to write ('2', 'M' ...)
  ULONG (*fatFormatDialog)(QRNFATFMTINFO *info);
  ULONG (*fatFixBootDialog)(char letter);

  // FDISK: partition creation (TRUE with the command composed in cmd),
  // the table-entry and LVM editors, GENPART, and the hex editor the LVM
  // views open
  BOOL  (*createMbrPartDialog)(QRNPARTINFO *f, char *cmd);
  BOOL  (*createGptPartDialog)(QRNPARTINFO *f, char *cmd);
  ULONG (*pteMbrDialog)(QRNCBINFO *cbi, BYTE *sector);
  ULONG (*pteGptDialog)(QRNCBINFO *cbi, BYTE *entry);
  ULONG (*lvmSetDialog)(QRNCBINFO *cbi, BYTE *dlat, S_LVPART *entry);
  ULONG (*genPartDialog)(USHORT disk, const char *start, BOOL sectorBased, BOOL noFreespace);
  ULONG (*hexObjectEditor)(ULN64 start, ULONG sectors, int32_t markStart, int32_t markSize, QRNEDITFILE *file,
                           USHORT view, USHORT cursor, USHORT rows, USHORT cols);

  // The image layer: create and restore an image
  ULONG (*imageDialog)(ULONG kind, const char *start, BOOL mediaChange, ULONG limitMiB, ULN64 first, ULN64 size);
  ULONG (*restoreDialog)(ULONG kind, const char *start, BOOL verify, ULN64 first, ULN64 size);

  // The command interpreter: the windowed interface itself, its title,
  // the mode's pulldown, the menu bar in use and the dialogs' help texts
  ULONG      (*windowed)(char *command);
  void       (*setAppWindowTitle)(const char *title);
  void       (*attachFsPulldown)();
  OVMENUBAR *(*getMainMenu)();
  void       (*initDialogHelp)();

  // ... and the dialogs its commands open
  ULONG (*runScriptDialog)(const char *start, char *buffer);
  ULONG (*imageSelectDialog)(const char *path, char media, const char *ext);
  ULONG (*geoDialog)();
  ULONG (*sltDisplayDialog)();
  ULONG (*browseSectorList)(const char *filter, ULONG flags, USHORT sort);
  BOOL  (*dirSelectDialog)(const char *title, ULONG helpid, char *path, BOOL *val1, const char *cb1, BOOL *val2,
                           const char *cb2, BOOL *val3, const char *cb3, BOOL *val4, const char *cb4, BOOL *val5,
                           const char *cb5);
  ULONG (*cloneDialog)(BOOL clone, ULONG fromKind, ULN64 fromFirst, ULONG toKind, ULN64 toFirst, ULN64 size,
                       ULN64 skip);
  ULONG (*fileListDialog)(const char *title, ULN64 count, ULONG flags, char *selection);
  ULONG (*promptOptDialog)(const char *title, const char *message, ULONG helpid, ULONG length, char *entry,
                           const char *cb1, BOOL *val1, const char *cb2, BOOL *val2, const char *cb3, BOOL *val3,
                           const char *cb4, BOOL *val4, const char *cb5, BOOL *val5);
  ULONG (*qrnDiskDialog)(USHORT disk, const char *base);
  ULONG (*qrnFastDialog)(USHORT disk, const char *base);
  ULONG (*logDialog)(const char *start, ULONG helpid, BOOL reopen, const char *line3);

  // The sector list, the number parsers, the find command and the
  // superblock field editors
  ULONG (*chsStyleDialog)(BOOL reset, ULONG *style);
  ULONG (*findDialog)(BOOL single, BOOL quiet, BOOL again, ULN64 start, ULONG offset);
  ULONG (*guidUuidEditor)(const char *title, const char *okLabel, USHORT object, ULONG helpid, const char *start,
                          BOOL swap, BYTE *value);
};

extern QRNUICALLS qrntUi;
