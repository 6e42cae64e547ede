// The OS/2 LVM set dialog: shows the DLAT values of one partition merged
// with what the lvm command asked for, and leaves the user's choice in the
// command's callback block.  It writes nothing; the command displays,
// confirms and writes.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "fdisk/fdisk.h"
#include "fdisk/fdsklvm.h"
#include "lib/keys.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"
#include "lib/window/widgetdlg.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/lvm_display.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "ui/dlgconv.h"
#include "ui/lvmdlg.h"

namespace
{
// Lets the user edit the LVM values of one partition and hands the differences back in the
// callback block. The stored DLAT entry and the values already requested in the block are merged
// into text buffers and flags, which the widgets edit in place. The window procedure turns keys
// into dismissal codes; after the dialog closes, each value is compared with the stored one,
// prefEntry counts the differences, and count tells the caller where to go next. The frame
// position outlives the call, so successive dialogs open in the same place.
enum : USHORT
{
  // LD_NEXT and LD_PREV serve both as button ids and as the dismissal codes for PgDn and PgUp.
  LD_FRAME = 690, LD_INFO = 691, LD_VNAME = 692, LD_PNAME = 693, LD_LETTER = 694, LD_BMMENU = 695,
  LD_INSTALL = 696, LD_SYNC = 697, LD_NEXT = 101, LD_PREV = 102,
};

constexpr ULONG LD_HELP_BASE   = 6580;
// Field and frame help follow the section numbers in the help text: 6580 + 1 for #001 and 6580 + 9
// for #009.
constexpr ULONG LD_HELP_FIELDS = 6581;
constexpr ULONG LD_HELP_FRAME  = 6589;

constexpr ULONG LD_FRAMESTYLE = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | VISIBLE | DISABLED |
                                SAVEBITS | CASTSHADOW | SYNCPAINT | CLOSEMARK | MOVEABLE;

const char LD_FOOTER[] = "F1=Help F2/5/8=HEX F4=OK PgDn=Next PgUp=Prev  F12=Minimize Alt+F10=Maximize";

// Where the user left the dialog: the next one opens there.
OVRECT ldPos = {0, 0, 0, 0};

// The first group holds what the widgets show and edit; the stored members keep the DLAT values as
// the reference for finding changes.
struct LvmDlgTexts
{
  char letter[128];
  char vname[128];
  char pname[128];
  char bmLabel[128];
  char instLabel[128];
  char storedLetter[128];
  char storedVname[128];
  char storedPname[128];
  BOOL bmMenu;
  BOOL installable;
  BOOL storedBm;
  BOOL storedInst;
  BOOL sync;
};

// A 20-character DLAT name with its trailing blanks (and NULs) removed.
void ldStoredName(const char *field, char *out)
{
  // The field may fill all 20 bytes without a terminator, so the length is capped, and out needs
  // room for 21 bytes.
  size_t n = strnlen(field, 20);

  memcpy(out, field, n);
  while ((n > 0) && (out[n - 1] == ' '))
  {
    n--;
  }
  out[n] = 0;
}

void ldTrimRight(char *s)
{
  // A text of blanks alone ends up empty.
  size_t n = strlen(s);

  while ((n > 0) && (s[n - 1] == ' '))
  {
    s[--n] = 0;
  }
}

// The name field from the request (when given) or the stored name.
void ldNameField(const char *request, const char *stored, char *field)
{
  // An empty request means nothing was asked for, so the stored name is shown.
  if (request[0] == 0)
  {
    snprintf(field, 128, "%s", stored);
  }
  else if (request[0] == '-')
  {
    // The "(delete)" suffix appears just when a stored name would be lost.
    snprintf(field, 128, "- none -%s", (stored[0] != 0) ? " (delete)" : "");
  }
  else
  {
    snprintf(field, 128, "%s", request);
  }
}

// The request from a changed name field: the field, or "-" (remove) when
// it does not start with a printable non-blank character.
void ldNameResult(char *field, const char *stored, char *request, size_t size, ULN64 *changes)
{
  // The comparison is with the stored name, not with the text first shown. A name requested on the
  // command line therefore counts as a change even if the user leaves it alone: stored "OLD" and
  // requested "NEW" give "NEW" and one change.
  if (strcmp(field, stored) != 0)
  {
    ldTrimRight(field);
    // isprint needs an unsigned value, since a negative char is outside its domain; an emptied
    // field yields 0 here and so means remove.
    unsigned char c = (unsigned char)field[0];
    // The "- none -" marker left as shown still means: remove.
    BOOL remove = !isprint(c) || (c == ' ') || (strncmp(field, "- none -", 8) == 0);
    snprintf(request, size, "%s", remove ? "-" : field);
    (*changes)++;
  }
}

void ldEntry(OVWIDGET *w, int16_t row, int16_t col, const char *title, char *buf, int16_t length, USHORT id)
{
  qrnWgEntry(w, row, col, 21, title, buf, length);
  // The width set by qrnWgEntry is replaced, with a narrower box for the drive letter.
  w->hsize  = (int16_t)((id == LD_LETTER) ? 13 : 21);
  w->id     = id;
  w->helpid = LD_HELP_FIELDS;
}

void ldCheck(OVWIDGET *w, int16_t row, const char *text, BOOL *value, USHORT id)
{
  qrnWgCheck(w, row, 30, 25, text, value);
  w->id     = id;
  w->helpid = LD_HELP_FIELDS;
}

void ldButton(OVWIDGET *w, int16_t col, int16_t width, const char *text, USHORT id)
{
  qrnWgButton(w, 13, col, width, text, id);
  w->vsize  = 3;
  w->helpid = LD_HELP_BASE;
}

// The frame's place: kept from the last dialog, else centred near the top.
void ldPlace()
{
  OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
  // The client edges are inclusive, hence the + 1; without a desktop window an 80 by 25 screen is
  // assumed.
  int16_t   cols = (desk != nullptr) ? (int16_t)(desk->client.right - desk->client.left + 1) : 80;
  int16_t   rows = (desk != nullptr) ? (int16_t)(desk->client.bottom - desk->client.top + 1) : 25;

  // A nonzero right value marks a position that has been set before, so the defaults below apply
  // to the first dialog.
  if (ldPos.right != 0)
  {
    return;
  }
  ldPos = {0, 0, cols, 19};
  if (cols >= 57)
  {
    ldPos.right = 56;
    // Right acts as a width here, not as an edge. On 80 columns left becomes (80 - 56) / 2 = 12
    // and then 11; on 60 columns it is 2 and stays there.
    ldPos.left  = (int16_t)((cols - 56) / 2);
    if (ldPos.left >= 5)
    {
      ldPos.left--;
    }
  }
  ldPos.top = (rows >= 24) ? 2 : 0;
}

const char *lvmSetHelpLines[] = {
  "  The LVM set dialog shows the OS/2 LVM information of one partition as it",
  "  is stored in the drive letter assignment table (DLAT) of its disk, merged",
  "  with the values the lvm command line asked for.",
  "",
  "#001 LVM Dialog fields and buttons",
  "",
  "  Volume name     : name of the volume the partition belongs to; blank it",
  "                    to delete the volume (the partition gets no letter).",
  "  Partition name  : name of the partition itself; blank it to remove it.",
  "  Driveletter     : a letter C..Z, '*' for an automatic letter, anything",
  "                    else hides the volume.",
  "  Sync LVM size/start : copies the size and start from the partition tables",
  "                    into the DLAT; shown only when they disagree.",
  "  Installable     : marks the volume as the target of an installation.",
  "  On BM menu      : puts the volume on the Boot Manager menu.",
  "",
  "  OK (F4) applies the values after a confirmation; Cancel changes nothing.",
  "  Prev and Next (PgUp, PgDn) go to the previous or next partition; F2",
  "  opens the hex editor on the DLAT sector, F5 and F6 on the first sector",
  "  of the partition, F7 and F8 on its last sector.",
  "",
  "#009 LVM Dialog window",
  "",
  "  Sets the OS/2 LVM information of one partition; the lvm command shows",
  "  the changes, asks for confirmation and writes the DLAT sector.",
  "",
  nullptr,
};
}

ULONG qrnFdskLvmDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  if (msg == WM_CHAR)
  {
    ULONG key = (ULONG)(uintptr_t)mp2;

    switch (key)
    {
      case k_F3:   return ovwDismissDlg(hwnd, OVW_DLG_CANCEL);
      // F4 returns 0, which is not a navigation code, so the caller sees a plain OK.
      case k_F4:   return ovwDismissDlg(hwnd, 0);
      case k_F2:
      case k_F5:
      case k_F6:
      case k_F7:
      // The key code itself is the result, and qrnFdskLvmSetDialog passes it on in count.
      case k_F8:   return ovwDismissDlg(hwnd, key);
      case k_PGUP: return ovwDismissDlg(hwnd, LD_PREV);
      case k_PGDN: return ovwDismissDlg(hwnd, LD_NEXT);
      default:     break;
    }
  }
  return ovwDefDlgProc(hwnd, msg, mp1, mp2);
}

void qrnFdskLvmInitHelp()
{
  (void)ovwRegisterHelpText(LD_HELP_BASE, "qrnlvmdialog", "LVM Set Dialog help", (char **)lvmSetHelpLines);
}

ULONG qrnFdskLvmSetDialog(QRNCBINFO *cbi, BYTE *dlat, S_LVPART *entry)
{
  const QRNPARTINFO *p   = cbi->partInfo;
  const S_LVINF     *inf = (const S_LVINF *)dlat;
  LvmDlgTexts        t   = {};
  char               size[64] = "";
  char               info[256];
  char               title[64];
  char               disk[21];

  ENTER();
  // With no desktop or no partition the callback block is left untouched and the call still
  // reports success.
  if ((ovwa->desktop == 0) || (p == nullptr))
  {
    RETURN(rc_ok);
  }
  ldStoredName(inf->DiskName, disk);
  (void)qrntrSizeXiB(size, "", (ULONG)entry->Size, p->bpsector, "");
  // The line break splits the text over the two rows of the info widget, and the precisions keep
  // long labels from pushing the columns apart.
  snprintf(info, sizeof(info), "Drive: %2.2s = %8.8s %11.11s  Size : %s\nDisk : %2hu = %-*.*s   Cyl : %5u", p->drive,
           p->fsform, p->label, size, p->disknr, 20, 20, disk,
           (unsigned)qrntPsn2Cyl(qrntGetDefaultStore(), (ULN64)entry->Start));
  snprintf(title, sizeof(title), " SET LVM information for partition: %2.2hu ", p->id);

  if (entry->Letter != 0)
  {
    snprintf(t.storedLetter, sizeof(t.storedLetter), "%c:", entry->Letter);
  }
  else
  {
    // The dash is also what a hidden request starts with, so hiding a volume that has no letter is
    // not counted as a change.
    strcpy(t.storedLetter, "--");
  }
  if (cbi->name[0] != 0)
  {
    snprintf(t.letter, sizeof(t.letter), "%s", (cbi->name[0] == '-') ? "- hidden -" : cbi->name);
  }
  else
  {
    snprintf(t.letter, sizeof(t.letter), "%s", t.storedLetter);
  }
  ldStoredName(entry->VolumeName, t.storedVname);
  ldStoredName(entry->PartitionName, t.storedPname);
  ldNameField(cbi->vname, t.storedVname, t.vname);
  ldNameField(cbi->pname, t.storedPname, t.pname);

  t.storedBm    = (entry->OnBmMenu != 0);
  t.storedInst  = (entry->Installable != 0);
  // 0xFF means that the command gave no value; 0 switches the flag off and other values switch it
  // on.
  t.bmMenu      = (cbi->ntype != 0xFF) ? (cbi->ntype != 0) : t.storedBm;
  t.installable = (cbi->typeSel != 0xFF) ? (cbi->typeSel != 0) : t.storedInst;
  t.sync        = (cbi->activate != 0);
  // The label shows the stored state while the check box shows the merged one, so a pending change
  // is visible.
  snprintf(t.bmLabel, sizeof(t.bmLabel), "On BM menu   (%s)", t.storedBm ? "on" : "off");
  snprintf(t.instLabel, sizeof(t.instLabel), "Installable  (%s)", t.storedInst ? "on" : "off");

  int    width = 52;
  int    count = 0;
  // The lines are used by the info widget and must live until the dialog has ended; ovFreeText
  // releases them then.
  char **lines = ovString2Text(info, &width, &count);
  BOOL   differs = (p->sectors != entry->Size) || (p->basePsn != entry->Start);

  // Eleven is the exact maximum: the info text, two names, sync, letter, two flags and four
  // buttons. A further widget needs a larger array.
  OVWIDGET  w[11];
  USHORT    n = 0;
  OVWIDGET *x = &w[n++];

  *x          = OVWIDGET{};
  x->vpos     = 1, x->hpos = 1, x->vsize = 2, x->hsize = 52;
  x->wclass   = OVW_TEXTVIEW;
  x->style    = VISIBLE | DISABLED;
  x->tv.lines = lines;
  x->id       = LD_INFO;
  x->helpid   = LD_HELP_FIELDS;
  ldEntry(&w[n++], 4, 1, "Volume name", t.vname, 19, LD_VNAME);
  ldEntry(&w[n++], 4, 30, "Partition name", t.pname, 19, LD_PNAME);
  if (differs)
  {
    ldCheck(&w[n++], 7, "Sync LVM size/start", &t.sync, LD_SYNC);
  }
  ldEntry(&w[n++], 8, 1, "Driveletter", t.letter, 3, LD_LETTER);
  // Without the expert interface the box is missing, but a requested value is still compared and
  // passed on below.
  if (qrna->expertUi)
  {
    ldCheck(&w[n++], 8, t.instLabel, &t.installable, LD_INSTALL);
  }
  ldCheck(&w[n++], 9, t.bmLabel, &t.bmMenu, LD_BMMENU);
  // Prev and Next appear just when the partition id has a neighbour on that side.
  if (p->id > 1)
  {
    ldButton(&w[n++], 3, 8, "Prev", LD_PREV);
  }
  if (p->id < qrnPartitions())
  {
    ldButton(&w[n++], 13, 8, "Next", LD_NEXT);
  }
  ldButton(&w[n++], 31, 8, " OK ", OVW_DLG_OK);
  ldButton(&w[n++], 41, 10, "Cancel", OVW_DLG_CANCEL);

  OVWIDGETGROUP group = {n, LD_HELP_FRAME, 0, qrnFdskLvmDlgWinProc, &ldPos, w};
  OVWINDOW      setup;

  // The position must be settled before it is copied into the window setup.
  ldPlace();
  ovwSetupWindowData(ldPos.top, ldPos.left, ldPos.bottom, ldPos.right, LD_FRAMESTYLE, LD_HELP_FRAME, ' ', ' ', 0, 0,
                     0, 0, 0, 0, title, LD_FOOTER, &setup);
  setup.focusId   = LD_VNAME;
  OVWHANDLE frame = ovwCreateWindow(OVW_DESKTOP, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, nullptr);
  ULONG     rc    = OVW_DLG_CANCEL;

  if (frame != 0)
  {
    (void)ovwSetWindowUShort(frame, WINDOW_ID, LD_FRAME);
    (void)ovwSetWindowPtr(frame, OVW_DLG_POS, &ldPos);
    (void)ovwCreateWidgets(frame, &group, 1, 1);
    rc = ovwDlgBox(OVW_DESKTOP, ovwa->desktop, qrnFdskLvmDlgWinProc, frame, cbi);
  }
  ovFreeText(lines);
  if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE) || (frame == 0))
  {
    // After a cancel the names, flags and change count in the block keep the values they came in
    // with.
    cbi->count = 0;
    RETURN(OVW_DLG_CANCEL);
  }

  char first = (char)toupper((unsigned char)t.letter[0]);

  // Just the first character counts, in upper case: "c:" equals a stored "C:".
  if (first != t.storedLetter[0])
  {
    // Anything but a letter or an asterisk, including an emptied field, becomes the dash that
    // hides the volume.
    cbi->name[0] = (isalpha((unsigned char)first) || (first == '*')) ? first : '-';
    cbi->name[1] = 0;
    cbi->prefEntry++;
  }
  ldNameResult(t.vname, t.storedVname, cbi->vname, sizeof(cbi->vname), &cbi->prefEntry);
  ldNameResult(t.pname, t.storedPname, cbi->pname, sizeof(cbi->pname), &cbi->prefEntry);
  if (t.bmMenu != t.storedBm)
  {
    cbi->ntype = t.bmMenu ? 1 : 0;
    cbi->prefEntry++;
  }
  if (t.installable != t.storedInst)
  {
    cbi->typeSel = t.installable ? 1 : 0;
    cbi->prefEntry++;
  }
  cbi->activate = t.sync ? 1 : 0;
  // Sync has no stored counterpart, so a ticked box is itself one change.
  if (t.sync)
  {
    cbi->prefEntry++;
  }
  // Navigation and hex editor exits keep their code; OK gives 0. Changes made before moving to
  // another partition are in the block in either case.
  cbi->count = ((rc == LD_NEXT) || (rc == LD_PREV) || (rc == k_F2) || ((rc >= k_F5) && (rc <= k_F8))) ? rc : 0;
  RETURN(rc_ok);
}
