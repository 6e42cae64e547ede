// The MBR create-partition dialog and the MBR partition-type pop-up.  The
// dialog's own arithmetic is 32-bit, as an MBR entry is; an area larger
// than that is clipped to the largest 32-bit count, never cut to its low bits.
#include "ui/crdlgs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/abort.h"
#include "lib/optvalue.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/keys_list.h"
#include "lib/window/listdlg.h"
#include "lib/window/msgbox.h"
#include "lib/window/selist.h"
#include "lib/window/widgetdlg.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"
#include "ui/dlgconv.h"

namespace
{
// Source row for one list entry. The value is what the list box returns, text is the line in the
// list and desc goes to the desktop footer while the entry is selected.
struct PctItem
{
  ULONG       value;
  BYTE        hot;
  const char *text;
  const char *desc;
};

// The order matters: PCT_BMGR is an index into this table, and mcBuild goes back to entry 0 after
// a BootManager command. Values need not be unique, as 0x07 appears three times, so an entry
// cannot be found by its value alone. The two special values lie above 0xFF and cannot collide
// with a type byte.
constexpr PctItem pctTable[] = {
  {QRN_PCT_FATX, 1, "FAT using automatic type select", "FAT, type selected by Quarn based on size, position etc."},
  {0x07, 6, "IFS, NTFS, Windows-NT/W2K/XP 07", "IFS, Installable filesystem, on Windows most likely NTFS"},
  {0x07, 6, "IFS, HPFS, OS/2 & eCS native 07", "IFS, Installable filesystem, on OS2 or eCS probably HPFS"},
  {0x07, 6, "IFS, Bootable JFS eCS   type 07", "JFS, eCS 2.x Journaled filesystem with bootable JFS.IFS "},
  {0x35, 1, "JFS, LVM,  OS/2 & eCS   type 35", "JFS, OS/2 4.5x Journaled filesystem on LVM-type volume  "},
  {0x0A, 6, "IBM  BootManager, 1-Cyl type 0A", "IBM  BootManager used with OS/2, eCS and other systems  "},
  {0x82, 1, "Linux, SWAP virtual memory   82", "Linux swap space, to create disk-based virtual memory   "},
  {0x83, 1, "Linux, EXT2/3/4, REISER, JFS 83", "EXT2, EXT3, EXT4, ReiserFS, JFS or other native Linux FS"},
  {0x8E, 1, "Linux, LVM-style partition   8E", "Linux style Logical Volume Manager (LVM) partition      "},
  {0xAF, 1, "macOS, HFS+ data partition   AF", "macOS style HFS+ partition, journaled filesystem, Apple "},
  {0x01, 19, "FAT, 12-bit: max 16 MiB type 01", "FAT, 12-bit as used on diskettes or partitions  < 16 MiB"},
  {0x04, 19, "FAT, 16-bit: max 32 MiB type 04", "FAT, 16-bit as used on partitions from  16 upto   32 MiB"},
  {0x06, 19, "FAT, 16-bit: max  2 GiB type 06", "FAT, 16-bit as used on partitions from  32 upto 2048 MiB"},
  {0x0E, 19, "FAT, 16-bit: > Cyl 1023 type 0E", "FAT, 16-bit-extended, when Part-end above cylinder 1023 "},
  {0x0B, 19, "FAT, 32-bit: < Cyl 1024 type 0B", "FAT, 32-bit-standard, when Part-end below cylinder 1024 "},
  {0x0C, 19, "FAT, 32-bit: > Cyl 1023 type 0C", "FAT, 32-bit-extended, when Part-end above cylinder 1023 "},
  {0xEE, 1, "EFI / GPT guard  partition   EE", "EFI-GPT partitioning, guard partition in protective MBR "},
  {0xD7, 1, "Temporary/Backup no warnings D7", "UNDEFINED partition type, ignored by Quarn, no warnings "},
  {QRN_PCT_CUSTOM, 9, "Specify Custom type value (HEX)", "Allow input of a HEX system type value between 00 and ff"},
};
constexpr ULONG PCT_ITEMS = sizeof(pctTable) / sizeof(pctTable[0]);
// Index of the 0x0A row in pctTable; it has to follow when rows are added or removed before that
// one.
constexpr ULONG PCT_BMGR  = 5;
constexpr ULONG PCT_HELP  = 6516;

OVSELITEM  pctItems[PCT_ITEMS];
OVSELITEM *pctPtrs[PCT_ITEMS];
// Static, so the selected type carries over from one dialog to the next and is shared with the
// pop-up list.
OVSELIST   qrnpct;

// Shared by every invocation: the choice between recovery and create-new.
BOOL mcRecovery = FALSE;

enum : USHORT
{
  MC_LOGICAL = 701, MC_PRIMARY = 702, MC_OFFSET = 703, MC_FROMSTART = 704, MC_FROMEND = 705,
  MC_SLOT = 707, MC_MBRSLOT = 708, MC_EBRSLOT = 709, MC_NOALIGN = 710, MC_RECOVERY = 711,
  MC_CREATENEW = 712, MC_LVM = 713, MC_ACTIVE = 714, MC_MULTI = 715, MC_TYPE = 716, MC_SIZE = 717,
  MC_USEMAX = 718, MC_STATIC = 790,
};

// Exactly the number of widgets in expert mode when both logical and primary are possible.
// mcSetupWidgets does not check the limit, so one more widget needs a larger value here.
constexpr int MC_WIDGETS = 20;
OVWIDGET      mcWidgets[MC_WIDGETS];
OVWIDGETGROUP mcGroup = {0, 6520, 0, qrnMbrCrPartDlgWinProc, nullptr, mcWidgets};
char         *mcSlotLines[3];

QRNMBRCREATE *mcRecord(OVWHANDLE frame)
{
  return (QRNMBRCREATE *)ovwQueryWindowPtr(frame, OVW_DLG_DATA);
}

// Returns 0 when the selected index is outside the list, which also covers a list that has not
// been filled yet.
ULONG mcSelectedValue()
{
  return (qrnpct.selected < qrnpct.count) ? qrnpct.items[qrnpct.selected]->value : 0;
}

ULONG mcBps(const QRNPARTINFO *f)
{
  return (f->bpsector != 0) ? f->bpsector : 512;
}

// The freespace kinds by type byte.
enum McKind { MC_BOTH, MC_LOGICAL_ONLY, MC_PRIMARY_ONLY, MC_PARTIAL };

// The kind decides which of the two partition buttons are built or disabled, whether the
// BootManager entry can be chosen, and the starting values of the dialog. Type bytes not listed
// allow both logical and primary.
McKind mcKind(const QRNPARTINFO *f)
{
  switch (f->partent.PartitionType)
  {
    case 0xF2: case 0xF6: case 0xFA: case 0xFC: return MC_LOGICAL_ONLY;
    case 0xF1:                                   return MC_PRIMARY_ONLY;
    case 0xFE:                                   return MC_PARTIAL;
    default:                                     return MC_BOTH;
  }
}

// The logical and primary buttons pass FALSE and so do not run qrnMbrCreateWinProc; the type
// corrections there start from the other controls' focus messages.
void mcFinish(OVWIDGET *x, USHORT id, ULONG helpid, BOOL proc)
{
  qrnCrFinish(x, id, helpid, proc ? qrnMbrCreateWinProc : nullptr);
}

// Builds the widgets for the kind of freespace. If only one kind of partition is possible, its
// button is shown disabled and the other is not built. The fields point into mc, which must
// outlive the dialog run.
void mcSetupWidgets(QRNMBRCREATE *mc, McKind kind, int16_t w)
{
  int     n      = 0;
  BOOL    expert = (qrna->expertUi != 0);
  int16_t r      = (int16_t)(w - 39);
  auto    next   = [&n]() { return &mcWidgets[n++]; };
  OVWIDGET *x;

  if (kind != MC_PRIMARY_ONLY)
  {
    qrnCrRadio(x = next(), 1, 1, 32, "Create a logical partition", &mc->logical, 1);
    mcFinish(x, MC_LOGICAL, 6501, FALSE);
    if (kind == MC_LOGICAL_ONLY)
    {
      x->style |= DISABLED;
    }
  }
  if (kind != MC_LOGICAL_ONLY)
  {
    qrnCrRadio(x = next(), 2, 1, 32, "Create a primary partition", &mc->primary, 1);
    mcFinish(x, MC_PRIMARY, 6502, FALSE);
    if (kind == MC_PRIMARY_ONLY)
    {
      x->style |= DISABLED;
    }
  }
  qrnWgList(x = next(), 1, 36, r, 2, "Select MBR partition-type", &qrnpct);
  x->style |= TITLEBORDER;
  mcFinish(x, MC_TYPE, 6516, TRUE);
  qrnWgEntry(x = next(), 5, 1, 9, "Offset", mc->offsetText, 63);
  mcFinish(x, MC_OFFSET, 6503, TRUE);
  qrnCrRadio(x = next(), 5, 11, 23, "From start freesp.", &mc->fromStart, 2);
  mcFinish(x, MC_FROMSTART, 6504, TRUE);
  qrnCrRadio(x = next(), 6, 11, 23, "From end freespace", &mc->fromEnd, 2);
  mcFinish(x, MC_FROMEND, 6505, TRUE);
  qrnWgCheck(x = next(), 5, 36, r, mc->maxText, &mc->useMax);
  mcFinish(x, MC_USEMAX, 6518, TRUE);
  qrnWgEntry(x = next(), 6, 36, r, nullptr, mc->sizeText, 63);
  mcFinish(x, MC_SIZE, 6517, TRUE);
  if (expert)
  {
    qrnWgCheck(x = next(), 8, 1, w, "Do NOT align offset and size values to standard boundaries", &mc->noAlign);
    mcFinish(x, MC_NOALIGN, 6513, TRUE);
  }
  // Writes to the static flag, while its counterpart below writes to the record; this is how the
  // choice reaches the next dialog.
  qrnWgRadio(x = next(), 10, 1, w, "Recovery mode, keep existing bootsector and LVM info intact", &mcRecovery, 4);
  mcFinish(x, MC_RECOVERY, 6510, TRUE);
  qrnWgRadio(x = next(), 11, 1, w, "Create NEW mode, clear existing bootsector and old LVM info", &mc->createNew, 4);
  mcFinish(x, MC_CREATENEW, 6511, TRUE);
  qrnWgCheck(x = next(), 13, 1, 32, "Include LVM information", &mc->includeLvm);
  mcFinish(x, MC_LVM, 6512, TRUE);
  qrnWgCheck(x = next(), 14, 1, 32, "Set as ACTIVE partition", &mc->setActive);
  mcFinish(x, MC_ACTIVE, 6514, TRUE);
  if (expert)
  {
    qrnWgCheck(x = next(), 15, 1, 32, "Allow multiple primaries", &mc->multiPrimary);
    mcFinish(x, MC_MULTI, 6515, TRUE);
    x = next();
    *x = OVWIDGET{};
    x->vpos = 14, x->hpos = 39, x->vsize = 2, x->hsize = 36;
    x->wclass      = OVW_STATIC;
    x->style       = VISIBLE | DISABLED | LEFTJUSTIFY | TITLEBORDER | BORDERTEXTONLY;
    x->title       = (char *)"Prefered table entry (slot)";
    mcSlotLines[0] = (char *)"range 0..3, to be used for:";
    mcSlotLines[1] = nullptr;
    x->st.lines    = mcSlotLines;
    x->id          = MC_STATIC;
    qrnWgEntry(x = next(), 17, 37, 11, "Partition", mc->slotText, 63);
    mcFinish(x, MC_SLOT, 6507, TRUE);
    // The container slots concern logical partitions, so they are left out where only a primary
    // one can be made.
    if (kind != MC_PRIMARY_ONLY)
    {
      qrnWgEntry(x = next(), 17, 48, 10, "MBR cont", mc->mbrSlotText, 63);
      mcFinish(x, MC_MBRSLOT, 6508, TRUE);
      qrnWgEntry(x = next(), 17, 59, 10, "EBR cont", mc->ebrSlotText, 63);
      mcFinish(x, MC_EBRSLOT, 6509, TRUE);
    }
  }
  qrnWgButton(x = next(), 17, 5, 8, " OK ", OVW_DLG_OK);
  x->helpid = 6519;
  qrnWgButton(x = next(), 17, 19, 10, "Cancel", OVW_DLG_CANCEL);
  x->helpid = 6519;
  mcGroup.count = (USHORT)n;
}

// Offers a non-zero start value as text, such as 7 as "0x07", and an empty field for 0. Cancel and
// a bad handle both return OVW_DLG_CANCEL and leave *value unchanged. The text is read as
// hexadecimal with or without the 0x prefix; unreadable text gives 0.
ULONG mcAskHex(const char *question, ULONG helpid, ULONG flags, ULONG length, ULONG start, ULONG *value)
{
  char buf[16] = "";

  if (start != 0)
  {
    snprintf(buf, sizeof(buf), "0x%2.2x", start);
  }
  ULONG rc = ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr, question, " Specify HEX system-type ", helpid, flags,
                          length, buf);
  if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE))
  {
    return OVW_DLG_CANCEL;
  }
  *value = (ULONG)strtoul(buf, nullptr, 16);
  return OVW_DLG_OK;
}
}

OVSELIST *qrnMbrTypeList()
{
  // The items pointer doubles as the mark that the list is filled. Later calls skip the loop and
  // so keep the selection and the flags of the entries.
  if (qrnpct.items == nullptr)
  {
    for (ULONG i = 0; i < PCT_ITEMS; i++)
    {
      OVSELITEM *it = &pctItems[i];
      *it           = OVSELITEM{};
      it->value     = pctTable[i].value;
      it->helpid    = PCT_HELP;
      it->index     = pctTable[i].hot;
      it->text      = (char *)pctTable[i].text;
      it->desc      = (char *)pctTable[i].desc;
      pctPtrs[i]    = it;
    }
    qrnpct.count = qrnpct.asize = qrnpct.vsize = qrnpct.tsize = PCT_ITEMS;
    qrnpct.items = pctPtrs;
  }
  return &qrnpct;
}

// Recalculates the largest size from the offset, the partition kind and the alignment, and may
// rewrite the offset, maximum and size texts. Callers must set primary, noAlign, useMax and the
// offset text first, since all of them enter into the result.
void qrnMbrCpGetMaxSize(QRNMBRCREATE *mc)
{
  ENTER();
  const QRNPARTINFO *f    = mc->f;
  ULONG              bps  = mcBps(f);
  ULONG              area = (f->sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFU : (ULONG)f->sectors;
  ULONG              A    = qrnAlignmentSectors(mc->primary ? 'P' : 'L', f);
  ULONG              gapL = qrnDefaultGapSectors('L', f);
  ULONG              R;
  char               ounit;

  if (A == 0)
  {
    A = 1;
  }
  // R is the number of sectors to leave free at the start. Elsewhere on the disk a logical
  // partition needs just its gap and a primary one nothing. An area starting at sector 0 also has
  // to leave out the MBR, so there a primary gets its default gap, and a logical one an extra
  // alignment unit, or one sector when not aligned.
  if (f->basePsn != 0)
  {
    R = mc->primary ? 0 : gapL;
  }
  else
  {
    R = mc->primary ? qrnDefaultGapSectors('P', f) : gapL + (mc->noAlign ? 1 : A);
  }
  ULONG O = (ULONG)qrnCrTextSectors(mc->offsetText, &ounit);
  // The larger of the two counts, not their sum: an offset already beyond the reserved sectors
  // covers them.
  ULONG S = (R > O) ? R : O;
  ULONG M;
  if ((ounit == 's') || mc->noAlign)
  {
    M = (area > S) ? area - S : 0;
  }
  else
  {
    if (R < O)
    {
      // Rounds a typed offset up to a whole unit: 3000 sectors with A = 2048 become 4096. For a
      // primary partition with 512-byte sectors the text is then "2".
      S = ((S + A - 1) / A) * A;
      if (!mc->primary)
      {
        S += gapL;
      }
      // The cast makes the product 64-bit. In 32 bits it would overflow from 4 GiB on, which is
      // 8388608 sectors of 512 bytes.
      snprintf(mc->offsetText, sizeof(mc->offsetText), "%llu", (unsigned long long)S * bps >> 20);
    }
    M = (S < area) ? area - S : 0;
    // Takes off the uneven tail of the area: 100000 sectors with A = 2048 have a tail of 1696, so
    // S = 0 leaves 98304. The tail is smaller than A, so testing M > A first keeps the unsigned
    // subtraction from wrapping.
    if (M > A)
    {
      M -= area % A;
    }
  }
  mc->maxMiB = mc->sizeMiB = (M != 0) ? (double)M * bps / 1048576.0 : 0;
  snprintf(mc->maxText, sizeof(mc->maxText), "Use MAX size: %.2lf MiB", mc->maxMiB);

  qrnCrNormaliseSize(mc->sizeText, sizeof(mc->sizeText), M, A, mc->noAlign, mc->useMax, mc->sizeMiB, 8);
  TRACES(70, "area %u R %u S %u M %u offset '%s' size '%s'\n", area, R, S, M, mc->offsetText, mc->sizeText);
  VRETURN();
}

// Applies the demands of the selected type whenever a hooked control gets a focus message, then
// recalculates the maximum for the offset field. The message always continues to the default
// procedure.
ULONG qrnMbrCreateWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  if (msg == WM_SETFOCUS)
  {
    OVWHANDLE     frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);
    QRNMBRCREATE *mc    = mcRecord(frame);
    if (mc != nullptr)
    {
      ULONG v     = mcSelectedValue();
      BYTE  flags = (qrnpct.selected < qrnpct.count) ? qrnpct.items[qrnpct.selected]->flags : 0;
      // BootManager has to be primary and one cylinder large. The size test ends the correction
      // once it is done: it sets sizeMiB to 1, so the next focus message changes nothing until a
      // recalculation puts the maximum back. A disabled entry is skipped, because that area cannot
      // take a primary partition.
      if ((v == 0x0A) && !(flags & OVSEL_DISABLED) && (!mc->primary || (mc->sizeMiB > 1.0)))
      {
        mc->primary = TRUE, mc->logical = FALSE, mc->sizeMiB = 1;
        snprintf(mc->sizeText, sizeof(mc->sizeText), "1,c");
        (void)ovwInvalidateWindow(frame, TRUE, TRUE);
      }
      else if ((v == 0xEE) && !(flags & OVSEL_DISABLED) && !mc->primary)
      {
        mc->primary = TRUE, mc->logical = FALSE, mc->includeLvm = FALSE, mc->sizeMiB = 0;
        snprintf(mc->sizeText, sizeof(mc->sizeText), "*");
        (void)ovwInvalidateWindow(frame, TRUE, TRUE);
      }
      if ((mp1 == nullptr) && (ovwQueryWindowUShort(hwnd, WINDOW_ID) == MC_OFFSET))
      {
        qrnMbrCpGetMaxSize(mc);
        (void)ovwInvalidateWindow(frame, TRUE, TRUE);
      }
    }
  }
  RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
}

// Handles list notifications and the switches whose effects reach other fields, and passes the
// rest to the default dialog procedure. The control id is in the low 16 bits of mp1 and the list's
// notification code above it.
ULONG qrnMbrCrPartDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  QRNMBRCREATE *mc = mcRecord(hwnd);
  USHORT        id = (USHORT)((uintptr_t)mp1 & 0xFFFF);

  if ((mc != nullptr) && (msg == WM_CONTROL) && (id == MC_TYPE))
  {
    ULONG code = (ULONG)((uintptr_t)mp1 >> 16);
    if ((code == OVW_LN_CHOSEN) && (mcSelectedValue() == QRN_PCT_CUSTOM))
    {
      (void)mcAskHex("Specify desired system-type as a hexadecimal value 00 .. ff", PCT_HELP, 0xE200, 7,
                     mc->customType, &mc->customType);
    }
    else if ((code == OVW_LN_CHANGED) && (qrnpct.selected < qrnpct.count))
    {
      (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, qrnpct.items[qrnpct.selected]->desc, nullptr);
    }
    RETURN(rc_ok);
  }
  if ((mc != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 8))
  {
    if ((id == MC_LOGICAL) || (id == MC_PRIMARY))
    {
      // Either button swaps the pair, so exactly one stays set.
      BOOL wasLogical = mc->logical;
      mc->primary     = wasLogical;
      mc->logical     = !wasLogical;
      if (mc->logical)
      {
        // Both options apply to primary partitions only, so they are dropped on the change to
        // logical. Changing back does not restore them.
        mc->setActive = mc->multiPrimary = FALSE;
      }
      // Alignment and reserved sectors differ between logical and primary, so the maximum has to
      // follow the switch.
      qrnMbrCpGetMaxSize(mc);
    }
    else if ((id == MC_FROMSTART) || (id == MC_FROMEND))
    {
      BOOL wasEnd   = mc->fromEnd;
      mc->fromStart = wasEnd;
      mc->fromEnd   = !wasEnd;
    }
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((mc != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 9))
  {
    if ((id == MC_NOALIGN) || (id == MC_USEMAX))
    {
      qrnMbrCpGetMaxSize(mc);
    }
    else if ((id == MC_ACTIVE) && mc->setActive && !mc->primary)
    {
      // The box has already been switched on when this runs, so a refusal has to take the value
      // back before the message and the repaint.
      mc->setActive = FALSE;
      (void)OvNamedMessage(TRUE, 6514, " ERROR: Not a primary partition ",
                           "Only PRIMARY partitions can be set to be the ACTIVE one!");
    }
    else if ((id == MC_MULTI) && mc->multiPrimary && !mc->primary)
    {
      mc->multiPrimary = FALSE;
      (void)OvNamedMessage(TRUE, 6515, " ERROR: Not a primary partition ",
                           "Only PRIMARY partitions affect other primaries visibility!");
    }
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

namespace
{
// The create command of a confirmed dialog; FALSE when a typed text can
// not go into a command (the dialog is shown again).
BOOL mcBuild(void *record, QRNDLGCMD *cmd)
{
  QRNMBRCREATE *mc = (QRNMBRCREATE *)record;
  ULONG v = mcSelectedValue();
  char  type[16];

  if (!qrnCrTextsFit(mc->offsetText, mc->sizeText, 6520))
  {
    return FALSE;
  }
  if (v == QRN_PCT_FATX)
  {
    snprintf(type, sizeof(type), "FAT");
  }
  else if (v == QRN_PCT_CUSTOM)
  {
    // A custom value of 0 counts as not entered, so the user is asked here if the entry was
    // selected without being opened. A value typed earlier is used without asking again.
    if ((mc->customType == 0) &&
        (mcAskHex("Specify desired system-type as a hexadecimalvalue 00 .. ff", PCT_HELP, 0xE000, 5, 0,
                  &mc->customType) != OVW_DLG_OK))
    {
      mc->customType = 0;
    }
    // Cuts the value to one byte, so 0x183 would go into the command as "0x83".
    snprintf(type, sizeof(type), "0x%2.2x", mc->customType & 0xFF);
  }
  else
  {
    snprintf(type, sizeof(type), "0x%2.2x", v);
  }
  if (v == 0x0A)
  {
    // One cylinder, said outright: a size in MiB would depend on rounding.
    qrnDlgCmdStart(cmd, "cr pri bmgr -c -s:1,c -f:%hu", mc->f->id);
  }
  else if (v == 0xEE)
  {
    qrnDlgCmdStart(cmd, "cr pri gpt -f:%hu", mc->f->id);
  }
  else
  {
    qrnDlgCmdStart(cmd, "cr %s %s -c -f:%hu", mc->logical ? "log" : "pri", type, mc->f->id);
  }
  // Brings the texts and the maximum up to date with the last typing. It has to precede the size
  // and offset options below, because both use texts that it may rewrite.
  qrnMbrCpGetMaxSize(mc);
  if (!mc->useMax)
  {
    // The BootManager command already carries its size of one cylinder, so no second size option
    // is added.
    if (v == 0x0A)
    {
      mc->logical = FALSE;
    }
    else
    {
      if (v == 0xEE)
      {
        mc->logical = mc->includeLvm = FALSE;
      }
      qrnCrSizeOption(cmd, (v == 0xEE) ? "" : mc->sizeText, &mc->sizeMiB, mc->maxMiB);
    }
  }
  if (mc->noAlign)
  {
    qrnDlgCmdAdd(cmd, " -align-");
  }
  ULONG slot = (ULONG)strtoul(mc->slotText, nullptr, 10);
  ULONG mbr  = (ULONG)strtoul(mc->mbrSlotText, nullptr, 10);
  ULONG ebr  = (ULONG)strtoul(mc->ebrSlotText, nullptr, 10);
  // Slot 0 adds no option and leaves the choice to the create command; 1 to 3 are passed on, and
  // larger numbers are ignored.
  if ((slot != 0) && (slot <= 3))
  {
    qrnDlgCmdAdd(cmd, " -S:%u", slot);
  }
  // Here 0 is a real slot number, so "no preference" needs a value outside the range: the starting
  // text "3" adds nothing.
  if (mbr <= 2)
  {
    qrnDlgCmdAdd(cmd, " -X:%u", mbr);
  }
  // The accepted slots are 0, 2 and 3. The starting text "1" is the excluded value and therefore
  // means no preference. In normal mode the slot fields are not shown, so these starting texts
  // keep all three options out.
  if ((ebr <= 3) && (ebr != 1))
  {
    qrnDlgCmdAdd(cmd, " -Y:%u", ebr);
  }
  qrnCrOffsetOption(cmd, mc->offsetText, mc->fromEnd);
  if (mc->includeLvm)
  {
    qrnDlgCmdAdd(cmd, " -L");
  }
  if (mc->createNew)
  {
    qrnDlgCmdAdd(cmd, " -C");
  }
  // This test is needed because multiPrimary starts as TRUE even when the dialog opens with
  // logical selected; without it an untouched logical partition would get -M.
  if (mc->primary)
  {
    if (mc->setActive)
    {
      qrnDlgCmdAdd(cmd, " -F");
    }
    if (mc->multiPrimary)
    {
      qrnDlgCmdAdd(cmd, " -M");
    }
  }
  // The selection is static, so BootManager would otherwise be preselected the next time a
  // partition is created.
  if (v == 0x0A)
  {
    qrnpct.selected = 0;
  }
  return TRUE;
}
}

BOOL ovwCreateMbrPartDialog(QRNPARTINFO *f, char *cmd)
{
  ENTER();
  OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
  if ((f == nullptr) || (desk == nullptr) || (ovwa->desktop == 0))
  {
    BRETURN(FALSE);
  }
  (void)qrnMbrTypeList();
  McKind kind = mcKind(f);
  // A BootManager partition must be primary, which this area cannot hold. The entry belongs to the
  // shared static table, so the flag is cleared again after the dialog; otherwise it would stay
  // disabled in later dialogs and in the pop-up.
  if (kind == MC_LOGICAL_ONLY)
  {
    pctItems[PCT_BMGR].flags |= OVSEL_DISABLED;
  }
  QRNMBRCREATE mc = {};
  mc.f = f;
  snprintf(mc.offsetText, sizeof(mc.offsetText), "0");
  snprintf(mc.slotText, sizeof(mc.slotText), "0");
  // Both container slots start with a number that mcBuild does not pass on, so no option is added
  // unless the user changes them.
  snprintf(mc.mbrSlotText, sizeof(mc.mbrSlotText), "3");
  snprintf(mc.ebrSlotText, sizeof(mc.ebrSlotText), "1");
  mc.fromStart    = TRUE;
  mc.multiPrimary = TRUE;
  mc.includeLvm   = (qrna->lvmPresent != 0);
  mc.createNew    = !mcRecovery;
  // Logical is the starting choice wherever it is possible. The primary flag is its exact
  // opposite, which the swapping in the dialog procedure relies on.
  mc.logical      = (kind == MC_LOGICAL_ONLY) || (kind == MC_BOTH);
  mc.primary      = !mc.logical;
  // This kind starts with the maximum size and without alignment. The flags have to be set before
  // the calculation below, which reads them.
  if (kind == MC_PARTIAL)
  {
    mc.useMax = mc.noAlign = TRUE;
  }
  qrnMbrCpGetMaxSize(&mc);

  mcSetupWidgets(&mc, kind, qrnCrDialogWidth());
  BOOL ok = qrnCrRunDialog(&mc, " Specify MBR-style partition properties ", &mcGroup, MC_SIZE, mcBuild, cmd);
  pctItems[PCT_BMGR].flags &= (BYTE)~OVSEL_DISABLED;
  BRETURN(ok);
}

// Returns the value of the chosen entry, including the special value for FAT by size. Custom leads
// to the hexadecimal prompt. Cancelling either step gives FALSE and leaves *type alone. The list
// is the shared static one, so it is not destroyed here as the GPT list is.
BOOL qrnPromptMbrPartitionType(const char *title, ULONG helpid, ULONG *type)
{
  OVRECT pos = {20, 4, 0, 0};

  ENTER();
  OVSELIST *list = qrnMbrTypeList();
  ULONG chosen = ovwListBox(OVW_DESKTOP, ovwa->desktop, &pos, title, nullptr, helpid, OVW_LB_MOVEABLE, 0, 0, list);
  if ((chosen == OVW_DLG_CANCEL) || (chosen == OVW_RC_BADHANDLE))
  {
    BRETURN(FALSE);
  }
  if (chosen == QRN_PCT_CUSTOM)
  {
    ULONG value = 0;
    if (mcAskHex("Specify desired system-type as a hexadecimalvalue 00 .. ff", helpid, 0xE200, 5, 0, &value) !=
        OVW_DLG_OK)
    {
      BRETURN(FALSE);
    }
    *type = value;
    BRETURN(TRUE);
  }
  *type = chosen;
  BRETURN(TRUE);
}
