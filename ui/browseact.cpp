// The file browser's actions on the current or the marked entries: views
// and edits through the hex object editor, metadata display, renaming in
// place, commands with a list reference, copying out and reducing the list.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command/command.h"
#include "command/gencmds.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/listdlg.h"
#include "lib/window/msgbox.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/rctext.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/hexedit.h"
#include "ui/browse.h"
#include "ui/hexobjedit.h"
#include "ui/optdlg.h"

namespace
{
// Both live as long as the program, so a remembered answer also holds for later copies and later
// browser sessions. They are set together in qrnBrowseAuthorizeCopy.
BOOL baNoAsk    = FALSE;       // the allocation question is not asked again
BOOL baAnswered = FALSE;       // and this is the answer

// The first number of each row is the QRN_BRA_ code, the second the help id, which is that code
// plus 1000. The selected code comes back from the menu and is posted as a command, so it must
// match a case in qrnBrowseAction.
OVSELITEM baSingleItems[] = {
  {20, 1020, 0, 1, 0, 0, 0, (char *)"Edit/view ALLOCATED sectors only, starting in ASCII Text/Strings mode",
   (char *)"View contents, as ASCII on File/Dir", nullptr},
  {22, 1022, 0, 0, 0, 0, 0, (char *)"Edit/view ALLOCATED sectors only, starting in Disassembler view mode ",
   (char *)"View as x86 Assembler - disassembly", nullptr},
  {25, 1025, 0, 1, 0, 0, 0, (char *)"Edit/view ALLOCATED sectors only, starting in HEX-edit mode          ",
   (char *)"HEX-edit, contents only on File/Dir", nullptr},
  {30, 1030, 0, 6, 0, 0, 0, (char *)"Edit/view ALLOCATED sectors only, automatic view select              ",
   (char *)"Edit Contents, autoview on File/Dir", nullptr},
  {35, 1035, 0, 6, 0, 0, 0, (char *)"View all extended attributes (OS/2 EA or Linux/Unix XATTR) for a file",
   (char *)"View OS/2 EA or Xattr on a File/Dir", nullptr},
  {40, 1040, 0, 6, 0, 0, 0, (char *)"Hex/Ascii/Asm edit on the start of data-area, for the file/directory ",
   (char *)"Edit DATA area sectors for File/Dir", nullptr},
  {50, 1050, 0, 6, 0, 0, 0, (char *)"Hex/Ascii/Asm edit on the meta-data (inode/MFT) for a file/directory ",
   (char *)"Edit META:Inode/Fnode/MFT/Dir-entry", nullptr},
  {55, 1055, 0, 1, 0, 0, 0, (char *)"Display the meta-data (inode/MFT) for file/directory (<F12> to view!)",
   (char *)"Show META:Inode/Fnode/MFT/Dir-entry", nullptr},
  {60, 1060, 0, 12, 0, 0, 0, (char *)"Edit the base file-NAME (keeping the same length) for file/directory ",
   (char *)"Edit the base filename for File/Dir", nullptr},
  {70, 1070, 0, 1, 0, 0, 0, (char *)"Copy the file(s)/dir(s) to a safe location, incl. attrib/date/time   ",
   (char *)"Copy/Recover File(s) to other drive", nullptr},
  {65, 1065, 0, 2, 0, 0, 0, (char *)"Execute specified Quarn command, passing it a '.NNNN' list reference ",
   (char *)"Execute command with .NNNN list ref", nullptr},
};
// Kept apart from the others because it appears only in the menu for marked entries.
OVSELITEM baReduceItem = {80, 1080, 0, 1, 0, 0, 0,
                          (char *)"Discard UNMARKED items from the list, updating the sectorlist too    ",
                          (char *)"Reduce list to SELECTED files only", nullptr};

// One pointer for each row above, in the same order. The count of 11 in qrnbrsingle has to follow
// when a row is added.
OVSELITEM *baSinglePtrs[] = {&baSingleItems[0], &baSingleItems[1], &baSingleItems[2], &baSingleItems[3],
                             &baSingleItems[4], &baSingleItems[5], &baSingleItems[6], &baSingleItems[7],
                             &baSingleItems[8], &baSingleItems[9], &baSingleItems[10]};
// Picks copy, command, show metadata and reduce, the actions that handle several entries. The rows
// are chosen by position, so inserting one in baSingleItems shifts what these indexes mean.
OVSELITEM *baMultiPtrs[]  = {&baSingleItems[9], &baSingleItems[10], &baSingleItems[7], &baReduceItem};

// The menus are built once and used again, so baMenu resets their selection and top line each
// time.
OVSELIST qrnbrsingle = {{0}, nullptr, 0, 0, 11, 11, 11, 11, 0, 0, 0, nullptr, nullptr, nullptr, baSinglePtrs};
OVSELIST qrnbrmulti  = {{0}, nullptr, 0, 0, 4, 4, 4, 4, 0, 0, 0, nullptr, nullptr, nullptr, baMultiPtrs};

// Gives null when there is no list, no items or a selection past the end.
OVSELITEM *baCurrent(const OVSELIST *l)
{
  return ((l != nullptr) && (l->items != nullptr) && (l->selected < l->count)) ? l->items[l->selected] : nullptr;
}

// The name as listed, so a directory still has its slash at the end. Text too short to reach the
// name column gives an empty string, not null.
const char *baName(const OVSELITEM *it)
{
  return ((it->text != nullptr) && (strlen(it->text) > QRN_BR_NAMECOL)) ? it->text + QRN_BR_NAMECOL : "";
}

// Zero means that an action applies to the current item; the actions that can handle several
// entries test this first.
ULONG baMarks(const OVSELIST *l) { return (l->markinfo != nullptr) ? l->markinfo->count : 0; }

// The index is a position in the item list, not in the sector list, and is checked against the
// size of the mark array.
BOOL baMarked(const OVSELIST *l, ULONG i)
{
  return (l->markinfo != nullptr) && (l->markinfo->marks != nullptr) && (i < l->tsize) && l->markinfo->marks[i];
}

// The parent-directory entry is never copied or run for, wherever it sorts.
BOOL baUpDir(const OVSELITEM *it)
{
  // The length of 17 covers column 7 plus the ten characters of the marker that brAdd writes
  // there.
  return (it->text != nullptr) && (strlen(it->text) >= 17) && (strncmp(it->text + 7, "  <UP-DIR>", 10) == 0);
}

// Sent, not posted, so the window is out of the way before the output starts.
void baMinimize(OVWHANDLE hwnd) { (void)ovwSendMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F12); }

void baRestore(OVWHANDLE hwnd)
{
  // The same key minimizes and restores, so the flag is tested first. Without the test, a window
  // that is already open again would be minimized.
  if (ovwQueryWindowUShort(hwnd, WINDOW_FLAGS) & WF_MINIMIZED)
  {
    (void)ovwSendMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F12);
  }
}

USHORT baCluster() { return qrntGetClusterSize(qrntGetDefaultStore()); }

void baModeMissing(const char *name)
{
  (void)OvNamedMessage(!qrna->batch, 0, " ERROR: No data available ",
                       "Failed to get allocation info for '%s'\n\nData/Xattr/EA access may not be supported for "
                       "Mode=%s",
                       name, sti[qrntGetDefaultStore()].Fsi.mode);
}

// Gets the entry's allocated sectors from the mode and opens the editor on them, or on its
// extended attributes. The space and attribute buffers are freed here after the editor returns. A
// missing handler or a failed call is reported and its code returned; an empty file is reported
// too, but with rc_ok.
ULONG baContents(ULONG code, ULONG index, ULN64 lsn, ULN64 info, OVSELITEM *it)
{
  QRNEDITFILE ef = {};
  char        none[4] = "";
  const char *name    = baName(it);

  if (qrna->FsGetAllocSpace == nullptr)
  {
    baModeMissing(name);
    return rc_pending;
  }
  ULONG rc = qrna->FsGetAllocSpace(lsn, info, none, &ef.is);

  if (rc != rc_ok)
  {
    baModeMissing(name);
    return rc;
  }
  // When the handler gives no size, it is read from the description, where brAdd's layout has it
  // from column 20.
  if ((ef.is.bytesize == 0) && (it->desc != nullptr) && (strlen(it->desc) > 20))
  {
    ef.is.bytesize = qrnGetUllDot20(it->desc + 20);
  }
  snprintf(ef.name, sizeof(ef.name), "%s", name);
  if (code == QRN_BRA_XATTR)
  {
    if ((ef.is.eadata != nullptr) && (ef.is.easize != 0))
    {
      // The attributes take the place of the file's sectors, so the sector space is freed before
      // its pointer is overwritten. Clearing eadata leaves one owner for the buffer, which the
      // common code at the end would otherwise free twice.
      OvFreeMemory(ef.is.space);
      ef.is.space    = (S_SPACE *)ef.is.eadata;
      ef.is.eadata   = nullptr;
      ef.is.chunks   = 0;
      ef.is.bytesize = ef.is.easize;
      OvPrint("Edit extended attr: # .%7.7u == %s%s%s\n", index - 1, ansi[14], name, ansi[OV_ANSI_RESET]);
      rc = qrnHexObjectEditor(0, baCluster(), 0, 0, &ef, QRN_HEV_AUTO, 0, 0, 0);
    }
    else
    {
      (void)OvNamedMessage(!qrna->batch, 0, " ERROR: no extended attributes ",
                           "Selected file '%s' has no extended attributes, nothing to view", name);
    }
  }
  else
  {
    // Codes other than text, disassembly and hex get the automatic view. The order of the table
    // belongs to the indexes in the next statement.
    static const USHORT views[] = {QRN_HEV_TEXT, QRN_HEV_DISASM, QRN_HEV_HEX, QRN_HEV_AUTO};
    USHORT view = views[(code == QRN_BRA_TEXT) ? 0 : (code == QRN_BRA_DISASM) ? 1 : (code == QRN_BRA_HEX) ? 2 : 3];

    // Attributes play no part in a contents view, so they are dropped before the editor sees the
    // structure. The cleared pointer keeps the release at the end from freeing them again.
    OvFreeMemory(ef.is.eadata);
    ef.is.eadata = nullptr;
    ef.is.easize = 0;
    ef.is.eakind = 0;
    if ((ef.is.bytesize != 0) && (ef.is.space != nullptr))
    {
      OvPrint("Edit file contents: # .%7.7u == %s%s%s\n", index - 1, ansi[14], name, ansi[OV_ANSI_RESET]);
      rc = qrnHexObjectEditor(0, baCluster(), 0, 0, &ef, view, 0, 0, 0);
    }
    else
    {
      (void)OvNamedMessage(!qrna->batch, 0, " ERROR: empty file ",
                           "Selected file '%s' has size 0 (EMPTY), nothing to edit", name);
    }
  }
  // Reached from both branches, with or without the editor having run.
  OvFreeMemory(ef.is.space);
  OvFreeMemory(ef.is.eadata);
  return rc;
}

// Starts the editor at the entry's first data sector without an allocation list, so editing is not
// confined to the file. Size and location are read back from the item's own text; a size of 0 ends
// with a message.
ULONG baDataArea(ULONG index, OVSELITEM *it)
{
  QRNEDITFILE ef   = {};
  const char *name = baName(it);

  ef.is.bytesize = ((it->desc != nullptr) && (strlen(it->desc) > 20)) ? qrnGetUllDot20(it->desc + 20) : 0;
  snprintf(ef.name, sizeof(ef.name), "%s", name);
  if (ef.is.bytesize == 0)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: empty file ",
                         "Selected file '%s' has size 0 (EMPTY), nothing to edit", name);
    return rc_ok;
  }
  char column[16] = "";

  // Takes ten columns from column 7 of a file's text, a hexadecimal sector number. Leading blanks
  // are skipped by strtoull: "   0001A2F0" cut to its last ten characters gives 0x1A2F0, or
  // 107248.
  snprintf(column, sizeof(column), "%.10s", (strlen(it->text) > 7) ? it->text + 7 : "");
  ULN64 lsn = strtoull(column, nullptr, 16);

  OvPrint("Edit filedata  on : # .%7.7u == %s%s%s\n", index - 1, ansi[14], name, ansi[OV_ANSI_RESET]);
  return qrnHexObjectEditor(lsn, baCluster(), 0, 0, &ef, QRN_HEV_AUTO, 0, 0, 0);
}

// Displays every marked entry, or the current one when nothing is marked. The window stays
// minimized afterwards so the output can be read, which is why baRestore is not called.
void baShowMeta(OVWHANDLE hwnd, QRNBROWSEDATA *brd, OVSELITEM *current)
{
  OVSELIST *l = brd->list;

  baMinimize(hwnd);
  if (baMarks(l) != 0)
  {
    OvPrint("Show metadata  on : %u selected files/directories\n", baMarks(l));
    // The abort state is tested between entries, so a long run can be stopped after the one being
    // shown.
    for (ULONG i = 0; (i < l->count) && !OvAbort(); i++)
    {
      ULONG index;
      ULN64 lsn;
      ULN64 info;

      if (baMarked(l, i) && qrnBrowseEntry(l->items[i], &index, &lsn, &info))
      {
        BYTE type = 0;

        OvPrint("\nShow metadata  on : # .%7.7u == %s%s%s\n", index - 1, ansi[14], baName(l->items[i]),
                ansi[OV_ANSI_RESET]);
        (void)qrnReadAnDisplay(lsn, (qrna->fsMode == QRNFS_NTFS) ? qrna->listDirInfo : qrna->sninfo[index], &type);
      }
    }
  }
  else
  {
    ULONG index;
    ULN64 lsn;
    ULN64 info;

    if (qrnBrowseEntry(current, &index, &lsn, &info))
    {
      BYTE type = 0;

      OvPrint("\nShow metadata  on : # .%7.7u == %s%s%s\n", index - 1, ansi[14], baName(current),
              ansi[OV_ANSI_RESET]);
      (void)qrnReadAnDisplay(lsn, info, &type);
    }
  }
  OvPrint("\nPress any key to resume the browser ...\n");
}

// Renames on disk through the mode's handler. The new name must be exactly as long as the old one:
// for "notes.txt" nine characters, no more and no fewer. A mode without the handler only shows a
// message.
ULONG baRename(OVWHANDLE hwnd, QRNBROWSEDATA *brd, ULONG index, ULN64 lsn, OVSELITEM *it)
{
  if (qrna->FsUpdateFileName == nullptr)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " INFO: Not implemented ", "Direct Name edit NOT available for 'Mode=%s' yet\n",
                         sti[qrntGetDefaultStore()].Fsi.mode);
    return rc_ok;
  }
  char name[QRN_MAXPATH];
  char entry[QRN_MAXPATH];

  snprintf(name, sizeof(name), "%s", baName(it));
  size_t len = strlen(name);

  // The slash was added by brAdd for display and is not part of the stored name. The length is
  // reduced with it, since it decides what is accepted below.
  if ((len > 0) && (name[len - 1] == '/'))
  {
    name[--len] = 0;
  }
  // The prompt starts with the current name, ready to be changed.
  snprintf(entry, sizeof(entry), "%s", name);
  (void)OvNamedMessage(!qrna->batch, 5525, " NOTE: file renaming ",
                       "For most filesystems, it is advised to keep at least the START of the name the same or very "
                       "close to the original, to avoid sort-order problems with the directory tree structures (B-tree "
                       "etc) that could cause this file and most likely many other files NOT to be found anymore!\n\n"
                       "After renaming, it is advised to REBOOT to avoid caching problems when the filesystem is "
                       "currently mounted (accessible outside Quarn)");
  // Asks again for as long as the prompt is confirmed with a wrong length.
  while (OvPrompt(5525, (ULONG)len, entry, "New filename for '%s'", name) && (strlen(entry) != len))
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: invalid filename length ",
                         "New name must be the EXACT same length (%d) as the current name: '%s'", (int)len, name);
  }
  // The loop also ends when the prompt returns false, possibly with a text of another length, so
  // the length is checked again before anything is written.
  if ((entry[0] == 0) || (strlen(entry) != len))
  {
    return rc_ok;
  }
  // Tested only now, after the dialog but before the handler can write.
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  ULONG rc;

  {
    // The browser runs as a generic command, outside the hold a mode's own
    // commands write under: the entry's place comes from on-disk links.
    QrntWritesInside inside(TRUE);

    rc = qrna->FsUpdateFileName(lsn, 0, name, entry);
  }

  // The items hold copies of the old name, so a successful rename needs a rebuilt list.
  if (rc == rc_ok)
  {
    OvPrint("Edit base filename: # .%7.7u == %s%s%s to %s%s%s\n", index - 1, ansi[14], name, ansi[OV_ANSI_RESET],
            ansi[14], entry, ansi[OV_ANSI_RESET]);
    (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
    (void)brd;
  }
  return rc;
}

// Appends the list reference: "cmd " and 12 run as "cmd .12". An empty command leaves just ".12",
// which displays that entry.
ULONG baRunFor(const char *command, ULONG ref)
{
  char line[QRN_CMD_SIZE];

  snprintf(line, sizeof(line), "%s.%u", command, ref);
  return qrnMultiCommand(line, 0, FALSE, FALSE, TRUE);
}

// Asks for a command and runs it once for each marked entry, or for the current one. The window is
// minimized while the commands print and is restored at the end; a cancelled prompt returns before
// that.
void baCommand(OVWHANDLE hwnd, QRNBROWSEDATA *brd, ULONG index)
{
  OVSELIST *l = brd->list;

  if (ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr,
                   "Specify the command to be executed against\nthe selected file(s) or directories, with\nthe list "
                   "index .NNNN as the only parameter\n (leave empty to display each .NNNN item)",
                   " Specify .NNNN command to execute ", 1065, 0x6000, sizeof(brd->command) - 2,
                   brd->command) == OVW_MBID_CANCEL)
  {
    return;
  }
  baMinimize(hwnd);
  // A separate copy is stripped and extended, so brd->command keeps what was typed. The prompt's
  // limit of 510 leaves two of the 512 bytes for the added blank and the terminator.
  char command[QRN_BR_TEXTLEN];

  (void)OvStrip(command, brd->command, ' ', ' ');
  if (command[0] != 0)
  {
    snprintf(command + strlen(command), sizeof(command) - strlen(command), " ");
  }
  if (baMarks(l) != 0)
  {
    OvPrint("Start '%s.NNNN' execution on : %u selected files/directories\n", command, baMarks(l));
    for (ULONG i = 0; (i < l->count) && !OvAbort(); i++)
    {
      ULONG idx;
      ULN64 lsn;
      ULN64 info;

      // Each entry is looked up in the sector list as it stands at that moment. If a command has
      // shortened that list, items beyond its new end are skipped.
      if (baMarked(l, i) && !baUpDir(l->items[i]) && qrnBrowseEntry(l->items[i], &idx, &lsn, &info))
      {
        ULONG rc = baRunFor(command, idx - 1);

        OvPrint("Executed for file : # .%7.7u, command RC: %s%u%s\n", idx - 1,
                ansi[(rc == 0) ? QRNG_BRIGHT_GREEN : QRNG_BRIGHT_RED], rc, ansi[OV_ANSI_RESET]);
      }
    }
  }
  else
  {
    ULONG rc = baRunFor(command, index - 1);

    OvPrint("Executed for file : # .%7.7u, command '%s' RC: %s%u%s\n", index - 1, command,
            ansi[(rc == 0) ? QRNG_BRIGHT_GREEN : QRNG_BRIGHT_RED], rc, ansi[OV_ANSI_RESET]);
  }
  baRestore(hwnd);
}

BOOL baDestination()
{
  QRNRECOVOPTS *o = &qrna->recoverOptions;
  // The dialog works on plain BOOL values, so the options are converted to a temporary set. They
  // go back only after it was confirmed; a cancelled dialog leaves these options unchanged. The
  // positions must agree in all three places: here, in the call and in the assignments.
  BOOL          v[5] = {o->recurse != 0, o->name83 != 0, o->unique != 0, o->discardPath != 0, o->noAllocCheck != 0};

  if (!qrnDirSelectDialog(" Select recovery options and destination directory for Copy/Recover ", 3895,
                          qrna->dirPath, &v[0], "Recurse into subdirectories, recover whole tree", &v[1],
                          "Force 8.3 compatible (short) filenames and paths", &v[2],
                          "Force unique filenames by prefixing a sector number", &v[3],
                          "Discard original file path, only use its base-filename", &v[4],
                          "Do NOT perform an allocation check (ignoring errors)"))
  {
    return FALSE;
  }
  o->recurse      = v[0];
  o->name83       = v[1];
  o->unique       = v[2];
  o->discardPath  = v[3];
  o->noAllocCheck = v[4];
  return TRUE;
}

// Copies the marked entries, or the current one, to the directory chosen in baDestination, then
// reports from the recovery counters. With nothing handled, as after a cancelled dialog, there is
// no closing message.
void baCopy(OVWHANDLE hwnd, QRNBROWSEDATA *brd, ULONG index, ULN64 lsn, ULN64 info, OVSELITEM *it)
{
  OVSELIST     *l = brd->list;
  QRNRECOVOPTS *o = &qrna->recoverOptions;
  ULONG         rc = rc_ok;

  baMinimize(hwnd);
  // Comes before any copying, because the counters read at the end must cover this run only.
  qrnInitMultiRecover();
  if (baMarks(l) != 0)
  {
    OvPrint("Start recovery on : %u selected files/directories\n", baMarks(l));
    if (baDestination())
    {
      OvPrint("Copy/Recover save : %10lu items to: '%s'\n", (unsigned long)baMarks(l), qrna->dirPath);
      for (ULONG i = 0; (i < l->count) && !OvAbort(); i++)
      {
        ULONG idx;
        ULN64 sn;
        ULN64 inf;

        // The question about damaged files is the last test, so it is not asked for unmarked
        // entries or the parent directory.
        if (baMarked(l, i) && !baUpDir(l->items[i]) && qrnBrowseEntry(l->items[i], &idx, &sn, &inf) &&
            qrnBrowseAuthorizeCopy(l->items[i]->text))
        {
          OvPrint("Copy/Recover file : # .%7.7u => ", idx - 1);
          rc = qrnRecoverSingle(sn, qrna->sninfo[idx], qrna->dirPath, o);
        }
      }
    }
  }
  else if (qrnBrowseAuthorizeCopy(it->text))
  {
    OvPrint("Start recovery on : current item: '%s'\n", baName(it));
    if (baDestination())
    {
      OvPrint("Copy/Recover file : # .%7.7u => ", index - 1);
      rc = qrnRecoverSingle(lsn, info, qrna->dirPath, o);
    }
  }
  ULONG handled = qrnGetMrHandled();
  ULONG failed  = qrnGetMrFailed();
  ULONG done    = qrnGetMrRecovered();

  if (handled == 1)
  {
    // A copy may return rc_ok and still be counted as failed; rc_failed then supplies the error
    // text.
    if ((rc != rc_ok) || (failed != 0))
    {
      char text[512];

      (void)qrnGetRcString((rc != rc_ok) ? rc : rc_failed, text);
      (void)OvStripAnsiCodes(text);
      (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Copy failed ", "Error on Copy/Recover of selected file:\n\n%s\n\n%s",
                           (strlen(it->desc) > 20) ? it->desc + 20 : "", text);
    }
    else
    {
      (void)OvNamedMessage(!qrna->batch, 0, " INFO: Copy successful ",
                           "Successfully copied selected item '%s' to recovery path:\n\n'%s'", baName(it), o->savedPath);
    }
  }
  else if (handled > 1)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " INFO: multi-file copy finished ",
                         "A total of %u items handled of which %u failed and %u skipped,\nwith %u items recovered to: "
                         "'%s'\n\nLast file recovered:\n\n%s",
                         handled, failed, (handled > failed + done) ? handled - failed - done : 0, done, qrna->dirPath,
                         o->savedPath);
  }
  baRestore(hwnd);
}

// Shrinks the sector list to the marked entries and has the item list rebuilt from it. The chosen
// entries are gathered in private arrays first, because qrnInitList starts the sector list anew.
void baReduce(OVWHANDLE hwnd, QRNBROWSEDATA *brd)
{
  OVSELIST *l = brd->list;
  ULONG     n = baMarks(l);

  if (n == 0)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " INFO: no files marked ", "No files are marked, retaining complete list");
    return;
  }
  ULN64  *sns   = (ULN64 *)OvAllocMemory(n, sizeof(ULN64));
  USHORT *infos = (USHORT *)OvAllocMemory(n, sizeof(USHORT));

  // Tested before anything is saved or changed, so a shortage of memory leaves both lists as they
  // were.
  if ((sns == nullptr) || (infos == nullptr))
  {
    OvFreeMemory(sns);
    OvFreeMemory(infos);
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: out of memory ", "Not enough memory to reduce list");
    return;
  }
  // This may set brd->list to null, but l still points at the same list, which is now held as the
  // original, so the loop below can go on reading its marks.
  if (qrnBrowseSaveOriginal(brd) != rc_ok)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: list not saved ", "Unexpected error on saving original list!");
  }
  ULONG copied = 0;

  // Goes through the items in the order shown, so the reduced sector list takes over the current
  // sorting. It stops once all marks are found, and the arrays cannot overflow.
  for (ULONG i = 0; (i < l->count) && (copied < n); i++)
  {
    ULONG idx;
    ULN64 lsn;
    ULN64 info;

    if (baMarked(l, i) && qrnBrowseEntry(l->items[i], &idx, &lsn, &info))
    {
      sns[copied]   = lsn;
      infos[copied] = qrna->sninfo[idx];
      copied++;
    }
  }
  // Set after the save, which stores the previous title for F6.
  snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "Reduced list");
  if (qrnInitList(0, "-f -P", "-d") == rc_ok)
  {
    // Entries go to slots 1 and up, limited by the size of the sector list. The count in slot 0
    // grows with each one: three entries fill slots 1 to 3 and leave a count of 3.
    for (ULONG i = 0; (i < copied) && (i + 1 < qrna->snSize); i++)
    {
      qrna->snlist[i + 1] = sns[i];
      qrna->sninfo[i + 1] = infos[i];
      qrna->snlist[0]     = i + 1;
    }
  }
  (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
  OvFreeMemory(sns);
  OvFreeMemory(infos);
}

// Offers the actions for the marked entries or for the current item and posts the choice back as a
// command. The action therefore runs from a later message, after the menu and the call that opened
// it are finished.
void baMenu(OVWHANDLE hwnd, QRNBROWSEDATA *brd, OVSELITEM *it)
{
  OVWINDOW *lw = ovwWindowData(brd->listWin);
  OVRECT    pos = {};
  char      title[QRN_MAXPATH];
  ULONG     marks = baMarks(brd->list);

  if (lw != nullptr)
  {
    // Places the menu at the name column, on the line of the cursor.
    pos.left = (int16_t)(lw->client.left + 35);
    pos.top  = (int16_t)(lw->client.top + lw->lb.cpos);
  }
  if (marks != 0)
  {
    snprintf(title, sizeof(title), " Select action for %u MARKED files/directories ", marks);
  }
  else
  {
    snprintf(title, sizeof(title), " Select action on SELECTED '%.400s' ", baName(it));
  }
  OVSELIST *menu = (marks != 0) ? &qrnbrmulti : &qrnbrsingle;

  menu->selected = 0;
  menu->top      = 0;
  ULONG choice   = ovwListBox(OVW_DESKTOP, hwnd, &pos, title, "", 1005, 0x2000, 0, 0, menu);

  // A cancelled menu and one that could not be opened both post nothing.
  if ((choice != OVW_DLG_CANCEL) && (choice != OVW_RC_BADHANDLE))
  {
    (void)ovwPostMsg(hwnd, WM_COMMAND, (void *)(uintptr_t)choice, (void *)2);
  }
}
}

BOOL qrnBrowseAuthorizeCopy(const char *text)
{
  // Text without "%" at column 5 comes from fast mode and is accepted, as is 100 or more. The
  // number is read from column 2: "f  85%" gives 85 and leads to the question.
  if ((text == nullptr) || (strlen(text) < 6) || (text[5] != '%') || (atoi(text + 2) >= 100))
  {
    return TRUE;
  }
  // A remembered answer covers refusal as well: after a remembered no, further incomplete entries
  // are skipped without asking.
  if (baNoAsk)
  {
    return baAnswered;
  }
  char name[QRN_MAXPATH];
  char message[QRN_MAXPATH + 256];
  BOOL remember = FALSE;

  snprintf(name, sizeof(name), "%s", (strlen(text) > QRN_BR_NAMECOL) ? text + QRN_BR_NAMECOL : "");
  snprintf(message, sizeof(message),
           "Allocation consistency for '%s' is less than 100%%.\nThe resulting file may be damaged, or "
           "incomplete!\n\nCopy the file anyway ? [Y/N]: ",
           name);
  BOOL yes = qrnConfirmOptDialog(0, message, "Remember this choice, do not ask the same question again", &remember,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

  if (remember)
  {
    baNoAsk    = TRUE;
    baAnswered = yes;
  }
  return yes;
}

// Runs one action and returns its code; actions without one, and unknown codes, give rc_ok. A
// valid current entry is needed even if the action works on the marked ones.
ULONG qrnBrowseAction(OVWHANDLE hwnd, QRNBROWSEDATA *brd, ULONG code)
{
  OVSELITEM *it = baCurrent(brd->list);
  ULONG      index;
  ULN64      lsn;
  ULN64      info;
  ULONG      rc = rc_ok;
  char       recovered[QRN_MAXPATH] = "";
  // savedPath is pointed at a local buffer during the action, so that baCopy can show where the
  // last file went. The old pointer has to be put back before returning, as the buffer ends with
  // this function.
  char      *keep = qrna->recoverOptions.savedPath;

  ENTER();
  // Returns before savedPath is exchanged, so nothing needs restoring on this path.
  if ((it == nullptr) || !qrnBrowseEntry(it, &index, &lsn, &info))
  {
    RETURN(rc_ok);
  }
  TRACES(30, "action %u on entry %u\n", code, index);
  qrna->recoverOptions.savedPath = recovered;
  switch (code)
  {
    case QRN_BRA_MENU:
      baMenu(hwnd, brd, it);
      break;
    case QRN_BRA_TEXT:
    case QRN_BRA_DISASM:
    case QRN_BRA_HEX:
    case QRN_BRA_AUTO:
    case QRN_BRA_XATTR:
      rc = baContents(code, index, lsn, info, it);
      break;
    case QRN_BRA_DATA:
      rc = baDataArea(index, it);
      break;
    case QRN_BRA_META:
      OvPrint("Edit metadata  on : # .%7.7u == %s%s%s\n", index - 1, ansi[14], baName(it), ansi[OV_ANSI_RESET]);
      // Opens the editor at the entry's own sector and passes no file structure, unlike the
      // contents actions.
      rc = qrnHexObjectEditor(lsn, baCluster(), 0, 0, nullptr, QRN_HEV_HEX, 0, 0, 0);
      break;
    case QRN_BRA_SHOWMETA:
      baShowMeta(hwnd, brd, it);
      break;
    case QRN_BRA_RENAME:
      rc = baRename(hwnd, brd, index, lsn, it);
      break;
    case QRN_BRA_COMMAND:
      baCommand(hwnd, brd, index);
      break;
    case QRN_BRA_COPY:
      baCopy(hwnd, brd, index, lsn, info, it);
      break;
    case QRN_BRA_REDUCE:
      baReduce(hwnd, brd);
      break;
    default:
      break;
  }
  // Every case must leave the switch by break to reach this line; a return inside it would leave
  // savedPath pointing at a dead buffer.
  qrna->recoverOptions.savedPath = keep;
  RETURN(rc);
}
