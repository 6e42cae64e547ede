// The MBR/EBR partition-table editor of the pte command: the four entries
// of one table sector as a grid of fields, the two sorts, and the
// write-back into the caller's copy of the sector.  The caller decides
// whether the sector goes to disk.
#include "ui/ptedlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/abort.h"
#include "lib/keys.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/msgbox.h"
#include "lib/window/widgetdlg.h"
#include "partition/cbinfo.h"
#include "partition/extcontainer.h"
#include "partition/parttype.h"
#include "partition/ptentry.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"
#include "ui/dlgconv.h"

// Shared by every MBR/EBR dialog of the run and flipped by its check box. A call that arrives with
// cbi->dlgFlag clear switches it off.
BOOL pteSmart = TRUE;

namespace
{
constexpr ULONG PTE_FRAMESTYLE = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | VISIBLE | DISABLED |
                                 SAVEBITS | CASTSHADOW | SYNCPAINT | CLOSEMARK | MOVEABLE;

// The keys named here are translated by qrnPteDismissKey, except for help and the window sizes.
const char PTE_FOOTER[] = "F1=Help F2/5/8=HEX F4=OK PgDn=Next PgUp=Prev  F12=Min Shift+F10=Max";

// Null-terminated line lists, as the text view expects them; the column positions have to match
// those in pteGrid.
const char *ptedit_headerL[] = {"", "S  Act  Hide Type", nullptr};
const char *ptedit_headerS[] = {"#   >", nullptr};
const char *ptedit_headerM[] = {"    Start           End     ", "Cyl Head Sec    Cyl Head Sec", nullptr};
const char *ptedit_headerR[] = {" (Abs)       (MiB)", "Offset  Size, sect", nullptr};

// Kept for the run: where the last dialog was, which control had the focus.
OVRECT pteMbrPos    = {0, 0, 0, 0};
USHORT desiredFocus = 0;
// What the two radix boxes show: the anchor settings.
BOOL   pteHexBox    = FALSE;
BOOL   pteChsBox    = FALSE;

// One entry of the sector as S_PARTENTRY overlays it.
S_PARTENTRY *pteSlot(BYTE *sector, int k)
{
  return (S_PARTENTRY *)(sector + QRN_PT_TABLE + k * sizeof(S_PARTENTRY));
}

// Sector size of the default store, with 512 standing in when the store reports 0.
ULONG pteBps()
{
  ULONG bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

// The base an entry's relative start counts from.
ULONG pteBase(const PTINFO *pi, const PTEENTRY *e)
{
  // In the MBR itself relative and absolute start are the same, for extended types too.
  if (pi->tablePsn == 0)
  {
    return 0;
  }
  // Inside an EBR a logical partition counts from that EBR, but the link to the next one counts
  // from ebrBase. With the EBR at 1500000 and the base at 1000000, a type 07 entry at 2048 starts
  // at 1502048, and a type 05 entry at 700000 starts at 1700000.
  return qrnIsExtendedType((BYTE)e->type) ? pi->ebrBase : pi->tablePsn;
}

// The cast comes before the multiplication, so the byte count is formed as a double and cannot
// overflow an integer. 204800 sectors of 512 bytes show as 100.0.
void pteMiB(PTEENTRY *e)
{
  snprintf(e->sizeMiB.text, sizeof(e->sizeMiB.text), "%10.1lf", (double)e->size.value * pteBps() / 1048576.0);
}

void pteDescribe(PTEENTRY *e)
{
  // Type 0 alone does not make an entry unused: with both a size and a start it still gets a
  // description, while a missing start or size gives "Not used".
  if ((e->type != 0) || ((e->size.value != 0) && (e->relStart.value != 0)))
  {
    char text[QRN_PTYPE_TEXT_LEN + 8];

    (void)qrnPartTypeDescription((BYTE)e->type, text);
    snprintf(e->descr.text, sizeof(e->descr.text), "%s", text);
  }
  else
  {
    snprintf(e->descr.text, sizeof(e->descr.text), "Not used");
  }
}

// The texts of the position fields (hex positions) or of the CHS ones.
void ptePosTexts(PTEENTRY *e, BOOL repaint)
{
  BOOL hex = (qrna->pteHex != 0);

  // Without repaint the handle passed is 0 and the text alone is prepared, which is what
  // pteFillEntry needs before the windows exist.
  ovwDlgUl2Field(repaint ? e->relStart.hwnd : 0, e->relStart.value, e->relStart.text, 10, hex);
  ovwDlgUl2Field(repaint ? e->size.hwnd : 0, e->size.value, e->size.text, 10, hex);
  ovwDlgUl2Field(repaint ? e->absStart.hwnd : 0, e->absStart.value, e->absStart.text, 10, hex);
}

// Formats the stored CHS values and the computed ones together, in the radix of qrna->pteChs,
// which is independent of the one for positions and sizes.
void pteChsTexts(PTEENTRY *e, BOOL repaint)
{
  BOOL      hex = (qrna->pteChs != 0);
  PTEFIELD *cyl[]   = {&e->tBegCyl, &e->tEndCyl, &e->cBegCyl, &e->cEndCyl};
  PTEFIELD *other[] = {&e->tBegHead, &e->tBegSec, &e->tEndHead, &e->tEndSec,
                       &e->cBegHead, &e->cBegSec, &e->cEndHead, &e->cEndSec};

  for (PTEFIELD *f : cyl)
  {
    ovwDlgUl2Field(repaint ? f->hwnd : 0, f->value, f->text, 6, hex);
  }
  for (PTEFIELD *f : other)
  {
    ovwDlgUl2Field(repaint ? f->hwnd : 0, f->value, f->text, 3, hex);
  }
}

// The three values of a table CHS triple at bytes head, sector and cylinder.
void pteDecodeChs(BYTE head, BYTE sec, BYTE cyl, PTEFIELD *c, PTEFIELD *h, PTEFIELD *s)
{
  h->value = head;
  // The sector takes the low six bits of its byte; the upper two are bits 8 and 9 of the cylinder.
  // Bytes C1 and FF give sector 1 and cylinder 255 + 768 = 1023.
  s->value = sec & 0x3F;
  c->value = cyl + ((ULONG)(sec & 0xC0) << 2);
}

// Turns the 16 raw bytes into values first and into texts afterwards. It relies on a zeroed record
// with tablePsn and ebrBase already set, since pteBase reads both.
void pteFillEntry(PTINFO *pi, PTEENTRY *e, const S_PARTENTRY *pe, int k)
{
  ULONG store = qrntGetDefaultStore();
  const BYTE *raw = (const BYTE *)pe;

  snprintf(e->sortNr.text, sizeof(e->sortNr.text), "%d", k + 1);
  e->status = raw[0];
  e->used   = FALSE;
  // One nonzero byte is enough to count as used. An entry of zeros returns early, and its fields
  // stay blank instead of showing rows of zeros.
  for (size_t i = 0; i < sizeof(S_PARTENTRY); i++)
  {
    e->used = e->used || (raw[i] != 0);
  }
  if (!e->used)
  {
    snprintf(e->descr.text, sizeof(e->descr.text), "Not used");
    return;
  }
  e->type           = raw[4];
  // Bit 0x10 means hidden just for the types that can be hidden; elsewhere it is an ordinary part
  // of the type number.
  e->hidden         = qrnPartTypeHidable(raw[4]) && ((raw[4] & 0x10) != 0);
  e->active         = (raw[0] & 0x80) != 0;
  // Assembled byte by byte from the little-endian table, whatever the alignment of the sector
  // buffer: 00 08 00 00 is 2048.
  e->relStart.value = (ULONG)raw[8] | ((ULONG)raw[9] << 8) | ((ULONG)raw[10] << 16) | ((ULONG)raw[11] << 24);
  e->size.value     = (ULONG)raw[12] | ((ULONG)raw[13] << 8) | ((ULONG)raw[14] << 16) | ((ULONG)raw[15] << 24);
  // Needs the type set above, because pteBase chooses the base by it. The end position below uses
  // start + size - 1, so 2048 with 4096 sectors ends at 6143; a size of 0 uses the start itself.
  e->absStart.value = e->relStart.value + pteBase(pi, e);
  (void)qrntPsn2Chs(store, e->absStart.value, &e->cBegCyl.value, &e->cBegHead.value, &e->cBegSec.value);
  (void)qrntPsn2Chs(store, (ULN64)e->absStart.value + e->size.value - ((e->size.value != 0) ? 1 : 0),
                    &e->cEndCyl.value, &e->cEndHead.value, &e->cEndSec.value);
  pteDecodeChs(raw[1], raw[2], raw[3], &e->tBegCyl, &e->tBegHead, &e->tBegSec);
  pteDecodeChs(raw[5], raw[6], raw[7], &e->tEndCyl, &e->tEndHead, &e->tEndSec);
  snprintf(e->typeText, sizeof(e->typeText), "%2.2hX", e->type);
  pteDescribe(e);
  pteMiB(e);
  ptePosTexts(e, FALSE);
  pteChsTexts(e, FALSE);
}

// A sector/cylinder word as the entry stores it; 0xFFFF out of range.
void pteEncodeChs(const PTEFIELD *c, const PTEFIELD *h, const PTEFIELD *s, BYTE *head, BYTE *sc, BYTE *cyl)
{
  *head = (BYTE)h->value;
  // The reverse of pteDecodeChs. Cylinder 600 (0x258) with sector 5 becomes 0x85 and 0x58: the
  // cylinder's top bits move into bits 6 and 7 beside the sector. Ten bits hold no cylinder above
  // 1023, so larger values store FF in both bytes.
  if ((s->value <= 63) && (c->value <= 1023))
  {
    *sc  = (BYTE)(s->value + ((c->value >> 2) & 0xC0));
    *cyl = (BYTE)(c->value & 0xFF);
  }
  else
  {
    *sc = *cyl = 0xFF;
  }
}

// Stores the values, not the texts, in display order, so a sort in the dialog also reorders the
// entries in the sector.
void pteWriteBack(PTINFO *pi, QRNCBINFO *cbi, BYTE *sector)
{
  cbi->dlgValue = 0;
  for (int k = 0; k < 4; k++)
  {
    PTEENTRY *e   = &pi->e[k];
    BYTE     *raw = (BYTE *)pteSlot(sector, k);
    ULONG     rel = e->relStart.value;
    ULONG     sz  = e->size.value;

    // The low seven status bits survive as they were read, and the active box decides bit 7:
    // status 00 becomes 80 when active, 81 becomes 01 when not.
    raw[0] = (BYTE)(e->active ? (e->status | 0x80) : (e->status & 0x7F));
    // The hidden flag needs no store of its own, as bit 0x10 of the type already carries it.
    raw[4] = (BYTE)e->type;
    pteEncodeChs(&e->tBegCyl, &e->tBegHead, &e->tBegSec, &raw[1], &raw[2], &raw[3]);
    pteEncodeChs(&e->tEndCyl, &e->tEndHead, &e->tEndSec, &raw[5], &raw[6], &raw[7]);
    for (int b = 0; b < 4; b++)
    {
      raw[8 + b]  = (BYTE)(rel >> (8 * b));
      raw[12 + b] = (BYTE)(sz >> (8 * b));
    }
    // Leaves the absolute start of an extended entry for the caller, 0 if there is none. With
    // several, the last one wins.
    if (qrnIsExtendedType((BYTE)e->type))
    {
      cbi->dlgValue = e->absStart.value;
    }
  }
}

// The dialog's place: kept from the last one, else the desktop's, 76
// columns centred where it is wider.
void ptePlace()
{
  OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
  int16_t   cols = (desk != nullptr) ? (int16_t)(desk->client.right - desk->client.left + 1) : 80;
  int16_t   rows = (desk != nullptr) ? (int16_t)(desk->client.bottom - desk->client.top + 1) : 25;

  // A width of 0 means no dialog has been placed yet. On 120 columns the first one gets width 76
  // and left edge 22; up to 76 columns it takes the full width.
  if (pteMbrPos.right == 0)
  {
    pteMbrPos = {0, 0, cols, 24};
    if (cols > 76)
    {
      pteMbrPos.right = 76;
      pteMbrPos.left  = (int16_t)((cols - 76) / 2);
    }
    pteMbrPos.top = (rows > 28) ? 2 : 0;
  }
  // Holds the height, not an edge, and is set again for each dialog.
  pteMbrPos.bottom = 24;
}

// Array of controls that the widget group points into, so it is freed after the dialog. A grid row
// takes 21 controls and the rest at most 15, 99 of the 116 slots; add does not check the limit.
struct PteWidgets
{
  OVWIDGET w[4 * 24 + 20];
  USHORT   n = 0;

  OVWIDGET *add(int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG wclass, ULONG style, USHORT id,
                ULONG helpid)
  {
    return qrnPteWidget(&w[n++], row, col, rows, cols, wclass, style, id, helpid, qrnFdskPteMbrWinProc);
  }
  void line(int16_t row, int16_t col, int16_t cols, char *text, USHORT id)
  {
    add(row, col, 1, cols, OVW_STLINE, DISABLED | LEFTJUSTIFY, id, 0)->sl.text = text;
  }
  void field(int16_t row, int16_t col, int16_t cols, char *text, int16_t length, USHORT id, ULONG helpid)
  {
    OVWIDGET *x = add(row, col, 1, cols, OVW_ENTRYFIELD, DLGFIELD | FOCUS_PAINT, id, helpid);

    x->ef.buf       = text;
    x->ef.maxLength = length;
  }
  // With auto_ the control flips the value itself. The hidden and radix boxes go without it, since
  // qrnEditMbrDlgWinProc has to test or convert other values before the flag may change.
  void check(int16_t row, int16_t col, int16_t cols, const char *text, BOOL *value, BOOL auto_, USHORT id,
             ULONG helpid)
  {
    OVWIDGET *x = add(row, col, 1, cols, OVW_BUTTON,
                      (auto_ ? OVW_BK_AUTOCHECK : OVW_BK_CHECK) << OVWS_BTNSHIFT, id, helpid);

    x->bt.value = value;
    x->bt.text  = (char *)text;
  }
  // The two sort buttons are built with DISMISS as well, but qrnEditMbrDlgWinProc answers their
  // commands itself and returns before the default dialog procedure sees them.
  void button(int16_t col, int16_t cols, const char *text, USHORT id, ULONG helpid)
  {
    OVWIDGET *x = add(18, col, 3, cols, OVW_BUTTON, (OVW_BK_PUSH << OVWS_BTNSHIFT) | DISMISS, id, helpid);

    x->bt.text = (char *)text;
  }
  void header(int16_t row, int16_t col, int16_t rows, int16_t cols, const char **lines)
  {
    OVWIDGET *x = add(row, col, rows, cols, OVW_TEXTVIEW, DISABLED, 0, 0);

    x->tv.lines = (char **)lines;
    // Headers take no input, so the field procedure that add installed is removed again.
    x->winproc  = nullptr;
  }
};

// Lays out one entry in two lines: computed values at row 6 + 3e, editable ones below, which puts
// the four entries at rows 6, 9, 12 and 15, above the buttons at 18. The controls point into slot
// e of the record, so they show whichever entry a sort moves there.
void pteGrid(PteWidgets &g, PTINFO *pi, int e)
{
  PTEENTRY *b = &pi->e[e];
  int16_t   r = (int16_t)(6 + 3 * e);
  auto      id = [e](USHORT field) { return qrnPteFieldId(e, field); };

  g.line(r, 9, 9, b->descr.text, id(PTF_DESCR));
  g.line(r, 19, 6, b->cBegCyl.text, id(PTF_CBCYL));
  g.line(r, 26, 3, b->cBegHead.text, id(PTF_CBHEAD));
  g.line(r, 30, 3, b->cBegSec.text, id(PTF_CBSEC));
  g.line(r, 35, 6, b->cEndCyl.text, id(PTF_CECYL));
  g.line(r, 42, 3, b->cEndHead.text, id(PTF_CEHEAD));
  g.line(r, 46, 3, b->cEndSec.text, id(PTF_CESEC));
  g.line(r, 51, 10, b->absStart.text, id(PTF_ABS));
  g.line(r, 63, 10, b->sizeMiB.text, id(PTF_MIB));
  g.field((int16_t)(r + 1), 0, 3, b->sortNr.text, 1, id(PTF_SORT), 6670);
  g.check((int16_t)(r + 1), 4, 3, "", &b->active, TRUE, id(PTF_ACTIVE), 6671);
  g.check((int16_t)(r + 1), 9, 3, "", &b->hidden, FALSE, id(PTF_HIDDEN), 6672);
  g.field((int16_t)(r + 1), 14, 4, b->typeText, 2, id(PTF_TYPE), 6673);
  // One column narrower than the next field's start: overlapping
  // windows would paint over each other's first character.
  g.field((int16_t)(r + 1), 18, 7, b->tBegCyl.text, 6, id(PTF_BCYL), 6684);
  g.field((int16_t)(r + 1), 25, 4, b->tBegHead.text, 3, id(PTF_BHEAD), 6685);
  g.field((int16_t)(r + 1), 29, 5, b->tBegSec.text, 3, id(PTF_BSEC), 6686);
  g.field((int16_t)(r + 1), 34, 7, b->tEndCyl.text, 6, id(PTF_ECYL), 6687);
  g.field((int16_t)(r + 1), 41, 4, b->tEndHead.text, 3, id(PTF_EHEAD), 6688);
  g.field((int16_t)(r + 1), 45, 5, b->tEndSec.text, 3, id(PTF_ESEC), 6689);
  g.field((int16_t)(r + 1), 50, 12, b->relStart.text, 10, id(PTF_REL), 6674);
  g.field((int16_t)(r + 1), 62, 12, b->size.text, 10, id(PTF_SIZE), 6675);
}

// Each row keeps its windows when the entries move.
void pteSortBlocks(PTINFO *pi, int (*compare)(const void *, const void *))
{
  PTEENTRY saved[4];

  // Keeps the handles by row, since qsort moves whole records including their handles.
  memcpy(saved, pi->e, sizeof(saved));
  qsort(pi->e, 4, sizeof(PTEENTRY), compare);
  for (int k = 0; k < 4; k++)
  {
    PTEENTRY &e = pi->e[k];
    PTEENTRY &s = saved[k];

    // A handle added to PTEENTRY has to be restored here and looked up in pteHandles too;
    // otherwise, after a sort, updates would go to the window of another row.
    e.descr.hwnd    = s.descr.hwnd;
    e.absStart.hwnd = s.absStart.hwnd;
    e.sizeMiB.hwnd  = s.sizeMiB.hwnd;
    e.cBegCyl.hwnd  = s.cBegCyl.hwnd, e.cBegHead.hwnd = s.cBegHead.hwnd, e.cBegSec.hwnd = s.cBegSec.hwnd;
    e.cEndCyl.hwnd  = s.cEndCyl.hwnd, e.cEndHead.hwnd = s.cEndHead.hwnd, e.cEndSec.hwnd = s.cEndSec.hwnd;
    e.sortNr.hwnd   = s.sortNr.hwnd;
    e.activeHwnd    = s.activeHwnd;
    e.hiddenHwnd    = s.hiddenHwnd;
    e.typeHwnd      = s.typeHwnd;
    e.relStart.hwnd = s.relStart.hwnd;
    e.size.hwnd     = s.size.hwnd;
    e.tBegCyl.hwnd  = s.tBegCyl.hwnd, e.tBegHead.hwnd = s.tBegHead.hwnd, e.tBegSec.hwnd = s.tBegSec.hwnd;
    e.tEndCyl.hwnd  = s.tEndCyl.hwnd, e.tEndHead.hwnd = s.tEndHead.hwnd, e.tEndSec.hwnd = s.tEndSec.hwnd;
  }
}

// The windows of a row, looked up once the controls exist.
void pteHandles(PTINFO *pi, OVWHANDLE frame)
{
  for (int k = 0; k < 4; k++)
  {
    PTEENTRY &e = pi->e[k];
    auto      h = [frame, k](USHORT field) { return ovwWindowFromID(frame, qrnPteFieldId(k, field)); };

    e.descr.hwnd    = h(PTF_DESCR);
    e.absStart.hwnd = h(PTF_ABS);
    e.sizeMiB.hwnd  = h(PTF_MIB);
    e.cBegCyl.hwnd  = h(PTF_CBCYL), e.cBegHead.hwnd = h(PTF_CBHEAD), e.cBegSec.hwnd = h(PTF_CBSEC);
    e.cEndCyl.hwnd  = h(PTF_CECYL), e.cEndHead.hwnd = h(PTF_CEHEAD), e.cEndSec.hwnd = h(PTF_CESEC);
    e.sortNr.hwnd   = h(PTF_SORT);
    e.activeHwnd    = h(PTF_ACTIVE);
    e.hiddenHwnd    = h(PTF_HIDDEN);
    e.typeHwnd      = h(PTF_TYPE);
    e.relStart.hwnd = h(PTF_REL);
    e.size.hwnd     = h(PTF_SIZE);
    e.tBegCyl.hwnd  = h(PTF_BCYL), e.tBegHead.hwnd = h(PTF_BHEAD), e.tBegSec.hwnd = h(PTF_BSEC);
    e.tEndCyl.hwnd  = h(PTF_ECYL), e.tEndHead.hwnd = h(PTF_EHEAD), e.tEndSec.hwnd = h(PTF_ESEC);
  }
  pi->pdesc = ovwWindowFromID(frame, QRN_PTE_DESC);
}

PTINFO *pteRecord(OVWHANDLE frame)
{
  return (PTINFO *)ovwQueryWindowPtr(frame, OVW_DLG_DATA);
}
}

// Function keys return their own code, so the dialog can tell the caller which display was asked
// for. F4 gives 0, which both dialogs report as a plain end. For other keys the result is left
// untouched.
BOOL qrnPteDismissKey(ULONG key, ULONG *result)
{
  switch (key)
  {
    case k_F2: case k_F5: case k_F6: case k_F7: case k_F8:
      *result = key;
      return TRUE;
    case k_F3:   *result = OVW_DLG_CANCEL; return TRUE;
    case k_F4:   *result = 0;              return TRUE;
    case k_PGUP: *result = QRN_PTE_PREV;   return TRUE;
    case k_PGDN: *result = QRN_PTE_NEXT;   return TRUE;
    default:     return FALSE;
  }
}

OVWIDGET *qrnPteWidget(OVWIDGET *x, int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG wclass, ULONG style,
                       USHORT id, ULONG helpid, OVWINPROC proc)
{
  // Mind the order: qrnWgBase takes the columns before the rows, this function the rows first.
  qrnWgBase(x, row, col, cols, rows, wclass, style);
  x->id      = id;
  x->helpid  = helpid;
  x->winproc = proc;
  return x;
}

int qrnComparePteEntry(const void *a, const void *b)
{
  // Subtracting 1 wraps a start of 0 to the largest ULONG, so empty entries sort last: 63, 0, 2048
  // compare as 62, the maximum, 2047 and end up as 63, 2048, 0.
  ULONG x = ((const PTEENTRY *)a)->absStart.value - 1;
  ULONG y = ((const PTEENTRY *)b)->absStart.value - 1;

  // Compared instead of subtracted, as the difference of two unsigned sectors may not fit an int.
  return (x < y) ? -1 : (x > y) ? 1 : 0;
}

// Compares the first character of the sequence field, which is one character long. The order is
// that of character codes, so an empty field comes before the digits and letters follow them.
int qrnComparePteCustom(const void *a, const void *b)
{
  return (int)(unsigned char)((const PTEENTRY *)a)->sortNr.text[0] -
         (int)(unsigned char)((const PTEENTRY *)b)->sortNr.text[0];
}

// Deals with what concerns the whole grid: closing keys, the radix boxes, the hidden boxes and the
// sorts. Work on a single field belongs to qrnFdskPteMbrWinProc.
ULONG qrnEditMbrDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  PTINFO *pi = pteRecord(hwnd);
  USHORT  id = (USHORT)((uintptr_t)mp1 & 0xFFFF);
  ULONG   dismiss = 0;

  ENTER();
  if ((msg == WM_CHAR) && qrnPteDismissKey((ULONG)(uintptr_t)mp2, &dismiss))
  {
    RETURN(ovwDismissDlg(hwnd, dismiss));
  }
  if ((pi != nullptr) && (msg == WM_COMMAND))
  {
    if ((id == QRN_PTE_HEXPOS) || (id == QRN_PTE_HEXCHS))
    {
      BOOL pos = (id == QRN_PTE_HEXPOS);
      BOOL hex = pos ? (qrna->pteHex != 0) : (qrna->pteChs != 0);

      for (PTEENTRY &e : pi->e)
      {
        // The order matters: the first three are the position fields and the other twelve the CHS
        // ones, and the index range below splits them there.
        PTEFIELD *fields[] = {&e.relStart, &e.size, &e.absStart, &e.tBegCyl, &e.tBegHead, &e.tBegSec,
                              &e.tEndCyl, &e.tEndHead, &e.tEndSec, &e.cBegCyl, &e.cBegHead, &e.cBegSec,
                              &e.cEndCyl, &e.cEndHead, &e.cEndSec};
        size_t from = pos ? 0 : 3, to = pos ? 3 : 15;

        for (size_t i = from; i < to; i++)
        {
          // Typed text is taken over under the old radix before the setting flips. Read
          // afterwards, a decimal 100 would turn into 256.
          ovwDlgField2Ul(&fields[i]->value, fields[i]->text, hex);
        }
      }
      if (pos)
      {
        qrna->pteHex = !qrna->pteHex;
      }
      else
      {
        qrna->pteChs = !qrna->pteChs;
      }
      pteHexBox = (qrna->pteHex != 0);
      pteChsBox = (qrna->pteChs != 0);
      for (PTEENTRY &e : pi->e)
      {
        // Entries without type and size are skipped, so an empty row stays blank.
        if ((e.type != 0) || (e.size.value != 0))
        {
          if (pos)
          {
            ptePosTexts(&e, TRUE);
          }
          else
          {
            pteChsTexts(&e, TRUE);
          }
        }
      }
      (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
      RETURN(rc_ok);
    }
    if ((id > QRN_PTE_FRAME) && (id < 1000) && ((id % 100) == PTF_HIDDEN))
    {
      // Field ids are 600 + 100e + 72 here, so 772 gives 7 - 6 = row 1.
      PTEENTRY *e = &pi->e[id / 100 - 6];

      if (qrnPartTypeHidable((BYTE)e->type))
      {
        e->hidden = !e->hidden;
        // Flag and type bit change together: hiding type 07 makes it 17, showing it again gives
        // 07. The message then tells the type field that its value was changed from outside.
        e->type   = (USHORT)(e->hidden ? (e->type | 0x10) : (e->type & ~0x10));
        (void)ovwSendMsg(e->typeHwnd, QRN_PTE_SHOW, (void *)(uintptr_t)TRUE, (void *)(uintptr_t)0);
      }
      else
      {
        (void)OvNamedMessage(TRUE, 6672, " ERROR: invalid type ",
                             "You can not hide a type %2.2hX partition!\n\nTypes 01-04 and 06-0E are hideable.",
                             e->type);
      }
      RETURN(rc_ok);
    }
    if ((id == QRN_PTE_SORTNR) || (id == QRN_PTE_SORTSTART))
    {
      BOOL custom = (id == QRN_PTE_SORTNR);

      // Changes the record alone; the repaint below shows the new order, and the sector follows at
      // write-back. The sequence texts travel with their entries and are not renumbered.
      pteSortBlocks(pi, custom ? qrnComparePteCustom : qrnComparePteEntry);
      OvPrint(custom ? "PTEdit %sBR at 0x%8.8x, sorted on custom sequence#\n"
                     : "PTEdit %sBR at 0x%8.8x, sorted on start-sector\n",
              (pi->tablePsn != 0) ? "E" : "M", pi->tablePsn);
      (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
      RETURN(rc_ok);
    }
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

// Reads the sector into a record, runs the grid on it and writes the values back unless the dialog
// was cancelled. The outcome goes to the caller in cbi: count says how the dialog ended, dlgValue
// names a sector to go on with.
ULONG qrnFdskPteMbrDialog(QRNCBINFO *cbi, BYTE *sector)
{
  ULONG store = qrntGetDefaultStore();

  ENTER();
  if ((ovwa->desktop == 0) || (sector == nullptr))
  {
    RETURN(rc_ok);
  }
  // The zeros are relied on: unused rows keep blank texts, and handles of 0 mean no window yet.
  PTINFO *pi = (PTINFO *)calloc(1, sizeof(PTINFO));
  if (pi == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  PteWidgets *g = new (std::nothrow) PteWidgets();
  if (g == nullptr)
  {
    free(pi);
    RETURN(rc_alloc_error);
  }
  pi->disk     = cbi->disknr;
  pi->entry    = cbi->entry;
  pi->target   = (ULONG)cbi->dlgValue;
  pi->tablePsn = (ULONG)cbi->thisSn;
  pi->ebrBase  = qrnEbrBase();
  // Setting dlgFlag makes this happen once for a given cbi, so the user's own choice then holds
  // for further calls.
  if (!cbi->dlgFlag)
  {
    pteSmart     = FALSE;
    cbi->dlgFlag = 1;
  }
  for (int k = 0; k < 4; k++)
  {
    pteFillEntry(pi, &pi->e[k], pteSlot(sector, k), k);
  }
  snprintf(pi->descLine, sizeof(pi->descLine), "None");

  char title[96];
  snprintf(title, sizeof(title), " MBR Partition-table edit disk %hu, sector:%8.8x on Cyl:%6u ", pi->disk,
           pi->tablePsn, (unsigned)qrntPsn2Cyl(store, pi->tablePsn));
  ptePlace();
  if (cbi->dlgFocus)
  {
    // The remainder maps the entry number to one of the four rows, so entry 6 focuses row 2.
    desiredFocus  = qrnPteFieldId(cbi->entry % 4, PTF_ACTIVE);
    cbi->dlgFocus = 0;
  }

  int     width = 50;
  int     count = 0;
  // The text view points at these lines, so they are freed after the dialog has ended.
  char  **lines = ovString2Text(cbi->string, &width, &count);
  int16_t w     = pteMbrPos.right;

  g->check(1, 1, 20, "Smart fields", &pteSmart, TRUE, QRN_PTE_SMART, 6602);
  pteHexBox = (qrna->pteHex != 0);
  pteChsBox = (qrna->pteChs != 0);
  g->check(2, 1, 20, "Hex Pos + Size", &pteHexBox, FALSE, QRN_PTE_HEXPOS, 6603);
  g->check(3, 1, 20, "Hex CHS values", &pteChsBox, FALSE, QRN_PTE_HEXCHS, 6604);
  g->line(1, 23, 51, pi->descLine, QRN_PTE_DESC);
  OVWIDGET *x = g->add(2, 23, 1, 51, OVW_TEXTVIEW, DISABLED, QRN_PTE_STRING, 0);
  x->tv.lines = lines;
  x->winproc  = nullptr;
  g->header(4, 1, 2, 17, ptedit_headerL);
  g->header(6, 1, 1, 5, ptedit_headerS);
  g->header(4, 21, 2, 28, ptedit_headerM);
  g->header(4, 55, 2, 18, ptedit_headerR);
  for (int k = 0; k < 4; k++)
  {
    pteGrid(*g, pi, k);
  }
  g->button(1, 10, "Sort-#", QRN_PTE_SORTNR, 6606);
  // The MBR at sector 0 has no table before it, so the button appears for an EBR alone.
  if (pi->tablePsn != 0)
  {
    g->button(14, 8, "Prev", QRN_PTE_PREV, 6605);
  }
  g->button(23, 8, "Next", QRN_PTE_NEXT, 6605);
  g->button(34, 8, " OK ", OVW_DLG_OK, 6605);
  g->button(43, 10, "Cancel", OVW_DLG_CANCEL, 6605);
  g->button((int16_t)(w - 20), 17, "Sort-StartSec", QRN_PTE_SORTSTART, 6606);

  OVWIDGETGROUP group = {g->n, 6601, 0, qrnEditMbrDlgWinProc, &pteMbrPos, g->w};
  OVWINDOW      setup;

  ovwSetupWindowData(pteMbrPos.top, pteMbrPos.left, pteMbrPos.bottom, pteMbrPos.right, PTE_FRAMESTYLE, 6601, ' ',
                     ' ', 0, 0, 0, 0, 0, 0, title, PTE_FOOTER, &setup);
  setup.focusId   = (desiredFocus != 0) ? desiredFocus : qrnPteFieldId(0, PTF_ACTIVE);
  OVWHANDLE frame = ovwCreateWindow(OVW_DESKTOP, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, nullptr);
  ULONG     rc    = OVW_DLG_CANCEL;

  if (frame != 0)
  {
    (void)ovwSetWindowUShort(frame, WINDOW_ID, QRN_PTE_FRAME);
    (void)ovwSetWindowPtr(frame, OVW_DLG_POS, &pteMbrPos);
    (void)ovwSetWindowPtr(frame, OVW_DLG_DATA, pi);
    (void)ovwCreateWidgets(frame, &group, 1, 1);
    pteHandles(pi, frame);
    rc = ovwDlgBox(OVW_DESKTOP, ovwa->desktop, qrnEditMbrDlgWinProc, frame, pi);
  }
  ovFreeText(lines);
  delete g;
  // Returns ahead of the write-back, so the caller's sector keeps its contents.
  if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE) || (frame == 0))
  {
    free(pi);
    cbi->count = 0;
    RETURN(OVW_DLG_CANCEL);
  }
  // Runs before the switch because it sets cbi->dlgValue: Next and Prev keep the extended start
  // found there, while the function keys replace it with their own target.
  pteWriteBack(pi, cbi, sector);
  switch (rc)
  {
    case k_F2: case k_F5: case k_F6: case k_F7: case k_F8:
      cbi->entry    = pi->entry;
      cbi->dlgValue = pi->target;
      break;
    case QRN_PTE_NEXT:
    case QRN_PTE_PREV:
      break;
    default:
      // OK and F4 both reach the caller as a count of 0.
      rc = 0;
      break;
  }
  cbi->count = rc;
  free(pi);
  RETURN(rc_ok);
}
