// The file browser: the entries of the sector list as one sortable,
// filterable, markable list, walking into directories through the mode's
// handlers, with the original list kept to come back to.
#include "ui/browse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command/gencmds.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/packedtexts.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/helpmgr.h"
#include "lib/window/paint.h"
#include "lib/window/selsort.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "ui/optdlg.h"

namespace
{
// Both ids are set on windows made in qrnBrowseSectorList. The frame's setup already names the
// list id as its focus before the list window exists, so the two uses must keep the same number.
constexpr ULONG BR_FRAME_ID = 910;
constexpr ULONG BR_LIST_ID  = 920;
// Starting room for items and marks. brGrow takes over from there: 500 becomes 1100, then 2300.
constexpr ULONG BR_INITIAL  = 500;

// One object serves every list that brMakeList fills, so the sort kind stored here by
// qrnBrowseSectorList carries over when the list is rebuilt for another directory, filter or mode.
OVSELSORT qrn_browse_sort = {
  6,
  {0x0024, 0x0400, 0x2003, 0x6001, 0x6015, 0x502B, 0x5400},
  {"Sorted: initial    <->", "Sorted: filename   <->", "Sorted: .extension <->", "Sorted: Percentage <->",
   "Sorted: Date-Time  <->", "Sorted: File-Size  <->", "Sorted: D/f + Path <->", "Sorted: .Extension <->"},
  "",
};

// The number after each # is the help id less the base of 1000 used at registration: #005 belongs
// to the list window's 1005 and #070 to the copy action's 1070. A new action needs a section with
// its own number here. The closing nullptr ends the text.
QRN_PACKED_TEXTS(browseHelpChars,
  "#002 BROWSE file/directory browser dialog",
  "",
  " The browser lists the files and directories of the sector list, as the",
  " current mode's filesystem describes them, and offers actions on them:",
  " viewing and editing contents, metadata, renaming and copying out.",
  "",
  "#005 BROWSE list, selectable files/directories",
  "",
  " Columns: type letter (f file, D directory, y/z deleted), percentage of",
  " recoverability in percentage mode, data location, allocated size, EA size",
  " and the name; the bottom line shows date, time, size and full path.",
  "",
  " Enter on a directory lists its contents, on a file opens the action menu.",
  " F2 edits, F4 toggles fast/percentage mode, F5 copies, F6 restores the",
  " original list, F9 sets the filter, F10 opens the action menu, Ctrl-\\ goes",
  " to the root, SPACE marks, Ctrl-F marks files, Ctrl-G the others.",
  "",
  "#020 BROWSE, action: View contents, as ASCII on File/Dir",
  "",
  " Opens the file's allocated sectors in the ASCII (strings) view.",
  "",
  "#022 BROWSE, action: View as x86 Assembler - disassembly",
  "",
  " Opens the file's allocated sectors in the disassembler view.",
  "",
  "#025 BROWSE, action: HEX-edit, contents only on File/Dir",
  "",
  " Opens the file's allocated sectors in the hex editor.",
  "",
  "#030 BROWSE, action: Edit Contents, autoview on File/Dir",
  "",
  " Opens the file's allocated sectors, choosing the view from the contents.",
  "",
  "#035 BROWSE, action: View OS/2 EA or Xattr on File/Dir",
  "",
  " Shows the extended attributes of the entry in the hex editor.",
  "",
  "#040 BROWSE, action: Edit DATA area sectors for File/Dir",
  "",
  " Opens the sectors from the start of the data area, not limited to the file.",
  "",
  "#050 BROWSE, action: Edit META:Inode/Fnode/MFT/Dir-entry",
  "",
  " Opens the metadata sector of the entry in the hex editor.",
  "",
  "#055 BROWSE, action: Show META:Inode/Fnode/MFT/Dir-entry",
  "",
  " Displays the metadata of the entries in the output window.",
  "",
  "#060 BROWSE, action: Edit the base filename for File/Dir",
  "",
  " Renames the entry in place; the new name keeps the length of the old one.",
  "",
  "#065 BROWSE, action: Execute a command with .NNNN parameter",
  "",
  " Runs a command for each entry with its list reference as the parameter.",
  "",
  "#070 BROWSE, action: Copy/Recover File(s) to another drive",
  "",
  " Copies the entries to a directory on another drive.",
  "",
  "#080 BROWSE, action: Reduce list to SELECTED files only",
  "",
  " Keeps only the marked entries in the list and in the sector list.",
  "",
  nullptr,
);

// The desktop keeps the footer text it is given: a copy of the item's
// description, which goes with its list.
void brDeskFooter(const OVSELITEM *it)
{
  // Static because the posted message carries only the pointer, which must still be valid after
  // this function has returned. The next call overwrites the text.
  static char footer[QRN_MAXPATH * 2];

  snprintf(footer, sizeof(footer), "%s", (it->desc != nullptr) ? it->desc : "");
  (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, footer, nullptr);
}

// Gives null for a missing list, a list without items or a selection past the end, so callers test
// the result instead of the list.
OVSELITEM *brCurrent(const OVSELIST *l)
{
  if ((l == nullptr) || (l->items == nullptr) || (l->selected >= l->count))
  {
    return nullptr;
  }
  return l->items[l->selected];
}

void brFooter(QRNBROWSEDATA *brd)
{
  // F6 is offered only while a saved list exists and another one is shown, the same state in which
  // brRestoreOriginal does something. Otherwise six blanks hold its place, so the rest of the
  // footer does not shift.
  BOOL orig = (brd->orgList != nullptr) && (brd->orgList != brd->list);

  snprintf(brd->footer, sizeof(brd->footer),
           "F1=Help 2=Edit 3=Quit %s 5=Copy %s 9=Filter 10=Menu 12=Min SPACE=Mark Sort:Ctrl+X/E/N/T/B/U/R/Y%28s",
           brd->percent ? "4=Fast" : "4=Perc", orig ? "6=Orig" : "      ", "");
}

// Grows the item and mark arrays of a list that is full; 208 when it cannot.
ULONG brGrow(OVSELIST *l)
{
  // The added 100 lets even a list with no room at all grow.
  ULONG      size  = 2 * l->asize + 100;
  OVSELITEM **items = (OVSELITEM **)OvAllocMemory(size, sizeof(OVSELITEM *));
  BYTE       *marks = (BYTE *)OvAllocMemory(size, 1);

  // Both blocks must exist before the old ones are touched. On failure the list keeps its arrays
  // and its sizes, and can still be shown with the items it has.
  if ((items == nullptr) || (marks == nullptr))
  {
    OvFreeMemory(items);
    OvFreeMemory(marks);
    return rc_alloc_error;
  }
  memcpy(items, l->items, sizeof(OVSELITEM *) * l->count);
  // Marks are copied by the size of the mark array and items by the number in use, each with the
  // old size, so this must come before asize and tsize change. The list must have its markinfo.
  memcpy(marks, l->markinfo->marks, l->tsize);
  OvFreeMemory(l->items);
  OvFreeMemory(l->markinfo->marks);
  l->items           = items;
  l->markinfo->marks = marks;
  l->asize           = size;
  l->tsize           = size;
  return rc_ok;
}

// A directory's name ends in "/" where it fits.
void brSlash(char *name, size_t size)
{
  size_t len = strlen(name);

  // Needs room for both the slash and the terminator. A name that fills the buffer stays as it is.
  if (len + 1 < size)
  {
    name[len]     = '/';
    name[len + 1] = 0;
  }
}

// Builds one list item from the column text and the name that FsFileInfo returned. For
// "/usr/bin/vi -> vim" the path becomes "/usr/bin/vi", the listed name "vi", and the description
// ends in "/vim". The fixed columns made here are read back by position in brEnterDirectory,
// baName, baUpDir, baContents and baDataArea, so a change in layout has to be made in all of them.
ULONG brAdd(OVSELIST *l, ULONG index, const char *select, const char *name)
{
  char path[QRN_MAXPATH];
  char target[QRN_MAXPATH] = "";
  char text[QRN_MAXPATH];
  char descPath[QRN_MAXPATH];
  char info[QRN_MAXPATH];

  snprintf(path, sizeof(path), "%s", name);
  char *arrow = strstr(path, " -> ");

  if (arrow != nullptr)
  {
    snprintf(target, sizeof(target), "%s", arrow + 4);
    *arrow = 0;
    // Blanks in front of the arrow would otherwise become part of the path and of the base name.
    for (size_t n = strlen(path); (n > 0) && (path[n - 1] == ' '); n--)
    {
      path[n - 1] = 0;
    }
  }
  size_t len = strlen(path);

  // Without this, "/usr/lib/" would give an empty base name, as nothing follows its last slash. A
  // path of just "/" is kept; its base comes out empty and gets a slash again below.
  if ((len > 1) && (path[len - 1] == '/'))
  {
    path[len - 1] = 0;
  }
  const char *slash = strrchr(path, '/');
  char        base[QRN_MAXPATH];

  snprintf(base, sizeof(base), "%s", (slash != nullptr) ? slash + 1 : path);
  snprintf(info, sizeof(info), "%s", select);
  // Both letters are treated as directories: they get the marker in the text, and a slash after
  // path and name.
  if ((info[0] == 'y') || (info[0] == 'D'))
  {
    // Only the first entry of the sector list can be the parent directory, and only when bit 0 of
    // sninfo[0] is set.
    BOOL up = (index == 1) && (qrna->sninfo != nullptr) && (qrna->sninfo[0] & 1);

    // The marker fills columns 7 to 16, so the text must have at least 17 characters. Otherwise
    // the terminator would sit before or inside the marker and cut the line short.
    if (strlen(info) < 17)
    {
      snprintf(info + strlen(info), sizeof(info) - strlen(info), "%-17s", "");
    }
    // memcpy writes no terminator, so columns from 17 on survive. baUpDir later looks for the same
    // ten characters at the same place.
    memcpy(info + 7, up ? "  <UP-DIR>" : "  <SUBDIR>", 10);
    if (up)
    {
      snprintf(base, sizeof(base), "..");
    }
    // Puts back the slash removed above, but not a second one when the path is the root itself.
    if ((strlen(path) == 0) || (path[strlen(path) - 1] != '/'))
    {
      brSlash(path, sizeof(path));
    }
    brSlash(base, sizeof(base));
  }
  if (target[0] != 0)
  {
    // The slash and the 49 padded columns add up to the same minimum width of 50 as the plain path
    // below.
    snprintf(descPath, sizeof(descPath), "/%-49.500s", target);
  }
  else
  {
    snprintf(descPath, sizeof(descPath), "%-50s", path);
  }
  // 34 columns and one blank put the name at column 35, which is QRN_BR_NAMECOL. Longer column
  // text is cut, so it cannot push the name to the right.
  snprintf(text, sizeof(text), "%-34.34s %.470s", info, base);
  if ((l->count >= l->asize) && (brGrow(l) != rc_ok))
  {
    return rc_alloc_error;
  }
  OVSELITEM *it = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
  char       desc[QRN_MAXPATH * 2];

  // The first 40 columns come from column 36 on of the column text, two blanks follow, the type
  // letter is at 42 and the path starts at 45. brEnterDirectory takes its path from that offset,
  // and the size is read from offset 20.
  snprintf(desc, sizeof(desc), "%-40.40s  %c  %s", (strlen(info) > 36) ? info + 36 : "", info[0], descPath);
  if (it == nullptr)
  {
    return rc_alloc_error;
  }
  // Sector list index plus 100: the third entry gets 103. Values below 101 therefore stand for no
  // entry, and qrnBrowseEntry undoes the sum. The item refers to a place in the sector list, so it
  // is still right after sorting but not after the sector list has been replaced.
  it->value    = index + 100;
  it->helpid   = 1;
  it->userdata = l->count;
  it->flags    = ((info[0] == 'D') || (info[0] == 'y')) ? 0x02 : 0;
  it->text     = ovSelDupText(text);
  it->desc     = ovSelDupText(desc);
  l->items[l->count++] = it;
  return rc_ok;
}

// Asks the mode's FsFileInfo about each entry of the sector list and turns the accepted ones into
// a sorted list. When nothing was accepted, or no list could be created, the result is a one-line
// message list without the sort and match settings.
OVSELIST *brMakeList(QRNBROWSEDATA *brd)
{
  OVSELIST *l = nullptr;

  if (OvSelCreate(0, BR_INITIAL, BR_INITIAL, OVSEL_CREATE_ALL, TRUE, nullptr, &l) != rc_ok)
  {
    l = nullptr;
  }
  // Slot 0 of the sector list holds the number of entries; the entries themselves run from 1 to n.
  ULN64 n = (qrna->snlist != nullptr) ? qrna->snlist[0] : 0;

  if ((l != nullptr) && (qrna->FsFileInfo != nullptr))
  {
    // Lists of one or two entries show no progress. The three tests on n must stay alike, so that
    // a started progress display is also ended.
    if (n > 2)
    {
      qrnProgressInit(0, n, 0, "DIR-entries:", "listed", 0, 0);
    }
    for (ULN64 i = 1; i <= n; i++)
    {
      char  select[QRN_MAXPATH];
      char  name[QRN_MAXPATH];
      // For NTFS the handler gets the listed directory's sector number in place of the entry's own
      // info word. qrnBrowseEntry makes the same choice.
      ULN64 info = (qrna->fsMode == QRNFS_NTFS) ? qrna->listDirSn : qrna->sninfo[i];

      // Both buffers work in two directions: select goes in as the filter and comes back as the
      // column text, name goes in as the mode switch, with "!" for fast mode, and comes back as
      // the path. They are refilled for each entry because the previous call wrote over them.
      snprintf(select, sizeof(select), "%s", brd->filter);
      snprintf(name, sizeof(name), "%s", brd->percent ? "" : "!");
      if (qrna->FsFileInfo(qrna->snlist[i], info, select, name) == rc_ok)
      {
        // Out of memory ends the loop, and the entries gathered so far are still shown.
        if (brAdd(l, (ULONG)i, select, name) != rc_ok)
        {
          break;
        }
      }
      if (n > 2)
      {
        qrnProgressShow(i, 0, 0, "");
      }
    }
    if (n > 2)
    {
      qrnProgressTerm();
    }
  }
  // The message starts with "-", which brLeave uses to recognise it.
  if ((l == nullptr) || (l->count == 0))
  {
    (void)ovSelDestroy(&l);
    l = OvSelEmptyList("- List empty, or no files match the current filter -",
                       "The sectorlist is empty, or none of its entries match the specified selection string", FALSE);
    return l;
  }
  l->matchCol = QRN_BR_NAMECOL;
  l->markChar = 'f';
  l->options  = OVSEL_OPT_MATCH;
  l->sortinfo = &qrn_browse_sort;
  // Sorting uses the sortinfo set just before. The selection is set afterwards, so the cursor
  // starts on the first item in sorted order.
  OvSelSortCurrent(l);
  l->selected = 0;
  return l;
}

// Frees a list unless it is the saved original, which must survive until the dialog ends. The
// caller's pointer is cleared in both cases.
void brFreeList(QRNBROWSEDATA *brd, OVSELIST **l)
{
  if ((*l != nullptr) && (*l != brd->orgList))
  {
    (void)ovSelDestroy(l);
  }
  *l = nullptr;
}

void brDiscardOriginal(QRNBROWSEDATA *brd)
{
  // When the shown list is the saved one, both pointers lead to the same memory, so the second is
  // dropped before the list is destroyed.
  if (brd->orgList == brd->list)
  {
    brd->list = nullptr;
  }
  OVSELIST *org = brd->orgList;

  brd->orgList = nullptr;
  (void)ovSelDestroy(&org);
  OvFreeMemory(brd->orgSnlist);
  OvFreeMemory(brd->orgInfo);
  brd->orgSnlist = nullptr;
  brd->orgInfo   = nullptr;
}

// Puts back the sector list, directory, title and item list saved by qrnBrowseSaveOriginal. The
// saved copies are kept, so F6 works again after the next directory change. Does nothing when no
// list was saved or the original is already shown.
void brRestoreOriginal(OVWHANDLE hwnd, QRNBROWSEDATA *brd)
{
  if ((brd->orgSnlist == nullptr) || (brd->orgList == nullptr) || (brd->orgList == brd->list))
  {
    return;
  }
  ULN64 n = brd->orgSnlist[0];

  // n entries and the count need n + 1 slots, so the sector list's size must be larger than n.
  if ((qrna->snlist == nullptr) || (qrna->snSize <= n))
  {
    return;
  }
  memcpy(qrna->snlist, brd->orgSnlist, sizeof(ULN64) * (n + 1));
  memcpy(qrna->sninfo, brd->orgInfo, sizeof(USHORT) * (n + 1));
  qrna->listDirSn   = brd->orgDirSn;
  qrna->listDirInfo = brd->orgDirInfo;
  snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "%s", brd->orgDesc);
  OVWINDOW *lw = ovwWindowData(brd->listWin);

  if (lw != nullptr)
  {
    // The window must point at the original before the list it shows now is freed below. The
    // posted message carries the original's own selection and top line, which brings the cursor
    // back to where it was.
    lw->lb.list = brd->orgList;
  }
  brFreeList(brd, &brd->list);
  brd->list = brd->orgList;
  (void)ovwPostMsg(hwnd, QRN_BR_SHOW, (void *)(uintptr_t)brd->list->selected, (void *)(uintptr_t)brd->list->top);
}

// Brings the windows in line with brd->list: titles, visible size, filter count, cursor and
// footer. It runs after each rebuild and restore, and when the dialog opens with a list ready.
void brShow(OVWHANDLE hwnd, QRNBROWSEDATA *brd, ULONG select, ULONG top)
{
  OVWINDOW *lw = ovwWindowData(brd->listWin);
  OVSELIST *l  = brd->list;

  brFooter(brd);
  snprintf(brd->listTitle, sizeof(brd->listTitle), "%s %.400s ", brd->percent ? "Recovery" : "Current:",
           qrna->browseTitle);
  if ((lw == nullptr) || (l == nullptr))
  {
    return;
  }
  l->vsize    = (ULONG)(lw->client.bottom - lw->client.top + 1);
  lw->lb.list = l;
  if (l != brd->orgList)
  {
    lw->lb.cpos = 0;
  }
  ULN64 n        = (qrna->snlist != nullptr) ? qrna->snlist[0] : 0;
  // The message list has one item but lists no entry, so it counts as 0 and the whole sector list
  // is reported as filtered out.
  BOOL  empty    = (l->count == 1) && (l->items[0]->value < 101);
  ULN64 listed   = empty ? 0 : l->count;
  // With 120 entries in the sector list and 45 items shown, 75 are reported as filtered out. The
  // test avoids wrapping below zero.
  ULN64 filtered = (n > listed) ? n - listed : 0;

  if (l->markinfo != nullptr)
  {
    if (filtered != 0)
    {
      snprintf(l->markinfo->text, sizeof(l->markinfo->text), "Filtered out:%6llu of %6llu",
               (unsigned long long)filtered, (unsigned long long)n);
    }
    else
    {
      l->markinfo->text[0] = 0;
    }
  }
  ovwListSort2frhText(brd->listWin);
  if ((top <= select) && (select < l->count))
  {
    l->selected = select;
    l->top      = top;
    lw->lb.cpos = (int16_t)(select - top);
  }
  OVSELITEM *it = brCurrent(l);

  if (it != nullptr)
  {
    brDeskFooter(it);
  }
  (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
  ovwSetSbviewStatus("", 0);
}

// Replaces the sector list with the contents of the directory and has the item list rebuilt from
// it. The item's sector and info are read first, because they come from the sector list that is
// about to be replaced.
void brEnterDirectory(OVWHANDLE hwnd, QRNBROWSEDATA *brd, OVSELITEM *it)
{
  ULONG index;
  ULN64 lsn;
  ULN64 info;

  if (!qrnBrowseEntry(it, &index, &lsn, &info))
  {
    return;
  }
  // Must come before FsMakeBrowseList changes the sector list. The first save also hands the shown
  // list over to orgList without freeing it, so the item is still valid for the description read
  // below.
  if (qrnBrowseSaveOriginal(brd) != rc_ok)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: list not saved ", "Saving original list failed!");
  }
  char path[QRN_MAXPATH];

  (void)OvStrip(path, (strlen(it->desc) > 45) ? it->desc + 45 : "", ' ', ' ');
  OvCancelAbort();
  char  none[4] = "";
  // A mode without this handler gets rc_pending and so takes the same error path as a failed
  // listing.
  ULONG rc      = (qrna->FsMakeBrowseList != nullptr) ? qrna->FsMakeBrowseList(lsn, info, none, nullptr) : rc_pending;

  // A failure is reported, yet the rebuild at the end is posted all the same: saving may have left
  // brd->list null, and the rebuild gives the dialog a list again.
  if (rc != rc_ok)
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: no browse list ", "Making a BROWSE list for '%s' failed!", path);
  }
  else
  {
    qrna->listDirSn   = lsn;
    qrna->listDirInfo = info;
    OvPrint("Listed files/dirs : %10llu in %s%s%s\n", (unsigned long long)qrna->snlist[0], ansi[14], path,
            ansi[OV_ANSI_RESET]);
    // The path starts at column 45, so a description shorter than 46 has none to show.
    if (strlen(it->desc) < 46)
    {
      snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "browse: sub-directory");
    }
    else
    {
      snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "browse: %.500s", path);
    }
  }
  (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
}

// Works in two steps: FsFindPath yields the root's sector number and info, and FsMakeBrowseList
// lists that directory. No rebuild is posted if a handler is absent or either step fails.
void brRoot(OVWHANDLE hwnd, QRNBROWSEDATA *brd)
{
  QRNFINDINFO fi      = {};
  char        none[4] = "";

  (void)brd;
  snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "browse: %c", '/');
  if ((qrna->FsFindPath == nullptr) || (qrna->FsMakeBrowseList == nullptr))
  {
    return;
  }
  if ((qrna->FsFindPath(0, 0, none, &fi) != rc_ok) ||
      (qrna->FsMakeBrowseList(fi.sn, fi.info, none, nullptr) != rc_ok))
  {
    return;
  }
  // Recorded before the rebuild, since brMakeList passes listDirSn to the handler for NTFS
  // entries.
  qrna->listDirSn   = fi.sn;
  qrna->listDirInfo = fi.info;
  OvPrint("Listed files/dirs : %10llu in %sROOT%s\n", (unsigned long long)qrna->snlist[0], ansi[14],
          ansi[OV_ANSI_RESET]);
  (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
}

// Hands the current entry to the command line when the dialog closes: nav.down becomes the entry,
// and nav.this_ the listed directory, or the entry again when no directory is known. A message
// item leaves nav as it was.
void brLeave(QRNBROWSEDATA *brd)
{
  OVSELITEM *it = brCurrent(brd->list);
  ULONG      index;
  ULN64      lsn;
  ULN64      info;

  if ((it == nullptr) || (it->text == nullptr) || (it->text[0] == '-') || !qrnBrowseEntry(it, &index, &lsn, &info))
  {
    return;
  }
  nav.down     = lsn;
  nav.downInfo = (USHORT)info;
  // List references count from 0 but sector list entries from 1, so the first entry is printed as
  // .0000000.
  OvPrint("Leaving BROWSE on : # .%7.7u == %s%s%s\n", index - 1, ansi[14],
          (strlen(it->text) > QRN_BR_NAMECOL) ? it->text + QRN_BR_NAMECOL : "", ansi[OV_ANSI_RESET]);
  OvPrint("Press <Enter> to access its metadata  (Inode, Fnode, MFT-rec, DIR-entry ...)\n");
  if (qrna->listDirSn != 0)
  {
    OvPrint("Or use the 't' command to redisplay/access the browse directory info.\n");
    nav.this_    = qrna->listDirSn;
    nav.thisInfo = (USHORT)qrna->listDirInfo;
  }
  else
  {
    nav.this_    = lsn;
    nav.thisInfo = (USHORT)info;
  }
}
}

// Turns an item back into its sector list entry: value 103 is index 3. An item whose index exceeds
// the current count gives FALSE, and the outputs are then not written. The lookup uses the sector
// list as it is now, so callers must fetch what they need before replacing it.
BOOL qrnBrowseEntry(const OVSELITEM *item, ULONG *index, ULN64 *lsn, ULN64 *info)
{
  if ((item == nullptr) || (item->value < 101) || (qrna->snlist == nullptr) ||
      (item->value - 100 > qrna->snlist[0]))
  {
    return FALSE;
  }
  *index = item->value - 100;
  *lsn   = qrna->snlist[*index];
  *info  = (qrna->fsMode == QRNFS_NTFS) ? qrna->listDirSn : qrna->sninfo[*index];
  return TRUE;
}

// The first call copies the sector list and makes the shown list the saved original. Later calls
// keep that first snapshot, so F6 goes back to the starting list and not one level up.
ULONG qrnBrowseSaveOriginal(QRNBROWSEDATA *brd)
{
  if ((brd->orgSnlist == nullptr) && (brd->orgList == nullptr))
  {
    ULN64 n = (qrna->snlist != nullptr) ? qrna->snlist[0] : 0;

    // One slot more than there are entries, for the count in slot 0.
    brd->orgSnlist = (ULN64 *)OvAllocMemory(n + 1, sizeof(ULN64));
    brd->orgInfo   = (USHORT *)OvAllocMemory(n + 1, sizeof(USHORT));
    if ((brd->orgSnlist == nullptr) || (brd->orgInfo == nullptr))
    {
      OvFreeMemory(brd->orgSnlist);
      OvFreeMemory(brd->orgInfo);
      brd->orgSnlist = nullptr;
      brd->orgInfo   = nullptr;
      return rc_alloc_error;
    }
    if (qrna->snlist != nullptr)
    {
      memcpy(brd->orgSnlist, qrna->snlist, sizeof(ULN64) * (n + 1));
      memcpy(brd->orgInfo, qrna->sninfo, sizeof(USHORT) * (n + 1));
    }
    brd->orgList    = brd->list;
    brd->orgDirSn   = qrna->listDirSn;
    brd->orgDirInfo = qrna->listDirInfo;
    snprintf(brd->orgDesc, sizeof(brd->orgDesc), "%s", qrna->browseTitle);
  }
  // The list now belongs to orgList. With brd->list null, the next rebuild finds no old list to
  // free. A list that is not the original stays in place and is freed by that rebuild.
  if (brd->list == brd->orgList)
  {
    brd->list = nullptr;
  }
  return rc_ok;
}

void qrnBrowseInitHelp()
{
  (void)ovwRegisterHelpText(1000, "qrnfilebrowse", "File-BROWSE Dialog help", qrnTextList<browseHelpChars>());
}

// Runs the dialog by posting messages to itself: a key or an action changes the state,
// QRN_BR_REBUILD makes a new list, and QRN_BR_SHOW displays it. Messages not handled here go to
// the default procedure.
ULONG qrnBrowseDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  QRNBROWSEDATA *brd = (QRNBROWSEDATA *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);

  if (brd == nullptr)
  {
    return ovwDefDlgProc(hwnd, msg, mp1, mp2);
  }
  OVSELITEM *it = brCurrent(brd->list);

  switch (msg)
  {
    // The default handling runs first; the first display is only posted, so it happens once the
    // dialog is set up.
    case WM_INITDLG:
      (void)ovwDefDlgProc(hwnd, msg, mp1, mp2);
      (void)ovwPostMsg(hwnd, (brd->list != nullptr) ? QRN_BR_SHOW : QRN_BR_REBUILD, nullptr, nullptr);
      return 0;

    case QRN_BR_REBUILD:
    {
      char status[128];

      snprintf(status, sizeof(status), "Browse : (re)loading file/directory list%s ...   ",
               brd->percent ? " for Percentage display" : ", Fast");
      ovwSetSbviewStatus(status, 0);
      // the list window shows the old list until the new one replaces it there
      OVSELIST *old     = brd->list;
      // The order is build, point the window at the new list, then free the old one. Freeing
      // earlier would leave the window painting from released items. brFreeList leaves the old
      // list alone if it is the saved original.
      OVWINDOW *lw      = ovwWindowData(brd->listWin);

      brd->list = brMakeList(brd);
      if (lw != nullptr)
      {
        lw->lb.list = brd->list;
      }
      brFreeList(brd, &old);
      (void)ovwPostMsg(hwnd, QRN_BR_SHOW, nullptr, nullptr);
      return 0;
    }
    case QRN_BR_SHOW:
      brShow(hwnd, brd, (ULONG)(uintptr_t)mp1, (ULONG)(uintptr_t)mp2);
      return 0;

    case WM_CONTROL:
      if ((it != nullptr) && (it->value >= 101))
      {
        // The notification code is in the upper 16 bits of mp1. Codes 1 and 2 only refresh the
        // footer; any other opens a directory or, for other entries, posts the menu action.
        ULONG code = (ULONG)(uintptr_t)mp1 >> 16;

        if ((code == 1) || (code == 2))
        {
          brDeskFooter(it);
        }
        else if (it->text[0] == 'D')
        {
          brEnterDirectory(hwnd, brd, it);
        }
        else
        {
          (void)ovwPostMsg(hwnd, WM_COMMAND, (void *)(uintptr_t)QRN_BRA_MENU, (void *)3);
        }
      }
      return 0;

    case WM_CLOSE:
      brLeave(brd);
      return ovwDefDlgProc(hwnd, msg, mp1, mp2);

    case WM_COMMAND:
      // Commands this dialog posts itself carry 2 or 3 in mp2. Those with 1, and those arriving
      // without a current item, go to the default procedure.
      if ((it != nullptr) && ((uintptr_t)mp2 != 1))
      {
        (void)qrnBrowseAction(hwnd, brd, (ULONG)(uintptr_t)mp1);
        return 0;
      }
      return ovwDefDlgProc(hwnd, msg, mp1, mp2);

    case WM_CHAR:
    {
      // The keys below need a real entry; on the message list they are all left to the default
      // handling.
      if ((it == nullptr) || (it->value < 101))
      {
        return ovwDefDlgProc(hwnd, msg, mp1, mp2);
      }
      ULONG key = (ULONG)(uintptr_t)mp2;

      switch (key)
      {
        // The two marking keys are translated into keys of the list window, which does the
        // marking.
        case c_F:
          (void)ovwPostMsg(brd->listWin, WM_CHAR, mp1, (void *)(uintptr_t)a_LBRACKET);
          return 0;
        case c_G:
          (void)ovwPostMsg(brd->listWin, WM_CHAR, mp1, (void *)(uintptr_t)a_RBRACKET);
          return 0;
        case 28:
          brRoot(hwnd, brd);
          return 0;
        case k_F2:
          (void)ovwPostMsg(hwnd, WM_COMMAND,
                           (void *)(uintptr_t)(((it->text[0] == 'D') || (it->text[0] == 'y')) ? QRN_BRA_META
                                                                                              : QRN_BRA_HEX),
                           (void *)2);
          return 0;
        case k_F4:
          // The mode takes effect in the rebuild, as each entry has to be asked for again. Footer
          // and title follow in brShow.
          brd->percent = !brd->percent;
          (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
          return 0;
        // Reloads the list in the current mode.
        case a_F4:
          (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
          return 0;
        case k_F5:
          (void)ovwPostMsg(hwnd, WM_COMMAND, (void *)(uintptr_t)QRN_BRA_COPY, (void *)2);
          return 0;
        case k_F6:
          brRestoreOriginal(hwnd, brd);
          return 0;
        case k_F9:
          if (qrnFileListDialog(" Specify file selection critera ", qrna->snlist[0], 1, brd->filter) == rc_ok)
          {
            (void)ovwPostMsg(hwnd, QRN_BR_REBUILD, nullptr, nullptr);
          }
          return 0;
        case k_F10:
          (void)ovwPostMsg(hwnd, WM_COMMAND, (void *)(uintptr_t)QRN_BRA_MENU, (void *)2);
          return 0;
        default:
          return ovwDefDlgProc(hwnd, msg, mp1, mp2);
      }
    }
    default:
      return ovwDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Runs the whole browser: creates the frame and the list window inside it, stays in ovwDlgBox
// until the dialog closes, then frees everything. The dialog's own result is only traced; the
// caller gets rc_ok except when the first allocation fails.
ULONG qrnBrowseSectorList(const char *filter, ULONG flags, USHORT sort)
{
  QRNBROWSEDATA *brd = (QRNBROWSEDATA *)OvAllocMemory(1, sizeof(QRNBROWSEDATA));
  char           title[QRN_BR_TEXTLEN + 16];
  OVRECT         desk;

  ENTER();
  if (brd == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  snprintf(title, sizeof(title), " Initial: %-*s", 105, qrna->browseTitle);
  // Points at a local buffer, which is enough because the dialog ends before this function
  // returns.
  brd->dlgTitle = title;
  brd->flags    = flags;
  brd->sort     = sort;
  brd->percent  = (flags & QRN_BRF_PERCENT) ? 1 : 0;
  snprintf(brd->filter, sizeof(brd->filter), "%s", (filter != nullptr) ? filter : "");
  if ((ovwa->desktop == 0) || !ovwQueryWindowPos(OVW_DESKTOP, FALSE, &desk))
  {
    OvFreeMemory(brd);
    RETURN(rc_ok);
  }
  // A sort kind out of range falls back to 6.
  qrn_browse_sort.sorting = (USHORT)((sort <= OVSEL_KINDS) ? sort : 6);
  int width   = desk.right - desk.left + 1;
  // At most 105 columns, centred: a desktop 132 wide gives 105 with 13 to the left, one 80 wide is
  // used in full.
  int columns = std::min(width, 105);
  int left    = (width - columns) / 2;
  int top     = desk.top - 1;
  int rows    = (desk.bottom <= 29) ? desk.bottom - desk.top + 2 : desk.bottom - desk.top - 1;
  OVWINDOW setup = {};

  brFooter(brd);
  ovwSetupWindowData((int16_t)top, (int16_t)left, (int16_t)rows, (int16_t)columns,
                     0x140072F | ((flags & QRN_BRF_MOVEABLE) ? MOVEABLE : 0), 1002, ' ', ' ', 0, 0, 0, 0, 0, 0,
                     brd->dlgTitle, brd->footer, &setup);
  setup.focusId    = BR_LIST_ID;
  OVWHANDLE frame  = ovwCreateWindow(OVW_DESKTOP, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, nullptr);
  ULONG     result = rc_alloc_error;

  if (frame != 0)
  {
    (void)ovwSetWindowUShort(frame, WINDOW_ID, BR_FRAME_ID);
    snprintf(brd->listTitle, sizeof(brd->listTitle), "%s %.400s ", brd->percent ? "Recovery" : "Current:",
             qrna->browseTitle);
    // The structure is used a second time, so the frame's settings are cleared first.
    setup = {};
    ovwSetupWindowData(0, 0, (int16_t)(rows - 2), (int16_t)(columns - 2), 0x3042212F, 1005, ' ', ' ', 0, 0, 0, 0, 0,
                       0, brd->listTitle, brd->listFooter, &setup);
    // built before the list window shows: it paints from its list at once
    brd->list     = brMakeList(brd);
    setup.lb.list = brd->list;
    brd->listWin  = ovwCreateWindow(frame, OVW_LISTBOX, frame, OVW_TOPWINDOW, &setup, nullptr);
    (void)ovwSetWindowUShort(brd->listWin, WINDOW_ID, BR_LIST_ID);
    result = ovwDlgBox(OVW_DESKTOP, OVW_DESKTOP, qrnBrowseDlgProc, frame, brd);
  }
  brd->result = result;
  TRACES(30, "browse result %u\n", result);
  // nothing uses the list after the dialog, whether asked to free it or not
  brFreeList(brd, &brd->list);
  // brFreeList has skipped the original if there is one, so it is released here with the copied
  // sector list, and before brd, which holds the pointers.
  brDiscardOriginal(brd);
  OvFreeMemory(brd);
  RETURN(rc_ok);
}
