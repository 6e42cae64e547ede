// The fields of the MBR/EBR table editor: typed text into values, the
// smart updates that keep CHS and LBA values of an entry in step, the
// description of the partition an entry points at, and the arrow keys
// that move between the rows.  Follow-up updates carry the field that
// started them, so an update from the other direction never starts a
// recalculation of its own.
#include "ui/ptedlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "lib/keys.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/fieldhelp.h"
#include "partition/diskinfo.h"
#include "partition/extcontainer.h"
#include "partition/partdisp.h"
#include "partition/partselect.h"
#include "partition/parttype.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

namespace
{
// Going through uintptr_t makes the number pointer-wide before the cast; the receiver casts back
// the same way.
void *pv(ULONG v)
{
  return (void *)(uintptr_t)v;
}

// The frame that owns the field windows keeps the record as its dialog data. A window without an
// owner gives nullptr, and qrnFdskPteMbrWinProc then leaves the message to the default procedure.
PTINFO *pfRecord(OVWHANDLE hwnd)
{
  OVWHANDLE frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);

  return (frame != 0) ? (PTINFO *)ovwQueryWindowPtr(frame, OVW_DLG_DATA) : nullptr;
}

// Grid ids are (6 + entry) * 100 + field with a field number above 50, so 761 is field 61 of entry
// 1. The limits also keep id / 100 - 6 within 0 to 3, which is why callers index pi->e with it
// only after this returned TRUE.
BOOL pfGrid(USHORT id)
{
  return (id >= 661) && (id < 1000) && ((id % 100) > 50);
}

// The result points into the entry, so writing through it changes the record. The type has no
// PTEFIELD and gives nullptr like an unknown number; pfStore and pfStored test for that, while
// pfRead and pfHeadSector dereference at once and may only pass numbers listed here.
PTEFIELD *pfField(PTEENTRY *e, USHORT field)
{
  switch (field)
  {
    case PTF_ABS:    return &e->absStart;
    case PTF_CBCYL:  return &e->cBegCyl;
    case PTF_CBHEAD: return &e->cBegHead;
    case PTF_CBSEC:  return &e->cBegSec;
    case PTF_CECYL:  return &e->cEndCyl;
    case PTF_CEHEAD: return &e->cEndHead;
    case PTF_CESEC:  return &e->cEndSec;
    case PTF_REL:    return &e->relStart;
    case PTF_SIZE:   return &e->size;
    case PTF_BCYL:   return &e->tBegCyl;
    case PTF_BHEAD:  return &e->tBegHead;
    case PTF_BSEC:   return &e->tBegSec;
    case PTF_ECYL:   return &e->tEndCyl;
    case PTF_EHEAD:  return &e->tEndHead;
    case PTF_ESEC:   return &e->tEndSec;
    default:         return nullptr;
  }
}

// The fallback of 512 keeps the divisor in pfRead from being 0.
ULONG pfBps()
{
  ULONG bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

// Linear values are shown in the radix pteHex selects. pfRead has to use the same switch, or an
// untouched text would stand for another value and count as a change.
void pfPos(PTEFIELD *f)
{
  ovwDlgUl2Field(f->hwnd, f->value, f->text, 10, qrna->pteHex != 0);
}

// CHS values have a radix switch of their own, pteChs, which pfRead applies to the same six
// fields.
void pfChs(PTEFIELD *f, BOOL cylinder)
{
  ovwDlgUl2Field(f->hwnd, f->value, f->text, cylinder ? 6 : 3, qrna->pteChs != 0);
}

// A field's text as a number; a text that is none reads as 0.
ULONG pfNumber(const char *text, BOOL hex)
{
  ULONG v = 0;

  ovwDlgField2Ul(&v, text, hex);
  return v;
}

// The value the field's text stands for; FALSE for fields without one.
BOOL pfRead(PTEENTRY *e, USHORT field, ULONG *v)
{
  switch (field)
  {
    // The type is hexadecimal whatever the two radix switches say, matching the two digits pfShow
    // writes.
    case PTF_TYPE:
      *v = pfNumber(e->typeText, TRUE);
      return TRUE;
    case PTF_REL:
      *v = pfNumber(e->relStart.text, qrna->pteHex != 0);
      return TRUE;
    case PTF_SIZE:
      // A dot makes the size MiB instead of a sector count: "1.5" with 512-byte sectors is 1.5 *
      // 1048576 / 512 = 3072 sectors. Negative sizes become 0, and the cap is applied before the
      // cast because converting a double that ULONG cannot hold is undefined.
      if (strchr(e->size.text, '.') != nullptr)
      {
        double mib = strtod(e->size.text, nullptr);
        double sec = (mib > 0) ? mib * 1048576.0 / pfBps() : 0;

        *v = (sec >= 4294967295.0) ? 0xFFFFFFFFU : (ULONG)sec;
      }
      else
      {
        *v = pfNumber(e->size.text, qrna->pteHex != 0);
      }
      return TRUE;
    case PTF_BCYL: case PTF_BHEAD: case PTF_BSEC:
    case PTF_ECYL: case PTF_EHEAD: case PTF_ESEC:
      *v = pfNumber(pfField(e, field)->text, qrna->pteChs != 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// Start and size keep the full number, CHS values only the low 16 bits. Fields without a value are
// ignored.
void pfStore(PTEENTRY *e, USHORT field, ULONG v)
{
  if (field == PTF_TYPE)
  {
    e->type = (USHORT)v;
  }
  else if ((field == PTF_REL) || (field == PTF_SIZE))
  {
    pfField(e, field)->value = v;
  }
  else if (pfField(e, field) != nullptr)
  {
    pfField(e, field)->value = v & 0xFFFF;
  }
}

// Declared ahead because the cylinder and fill helpers call back into pfShow, which in turn
// dispatches to them.
void pfShow(PTINFO *pi, int entry, USHORT field, BOOL changed, USHORT origin);

// A zero CHS value left as it was fills in an entry that is not placed
// yet.  An entry that has a start keeps it: the table CHS values may come
// from another geometry than the store's, and a field the focus merely
// passed must not move the partition.
BOOL pfUnplaced(const PTEENTRY *e)
{
  return (e->absStart.value == 0);
}

// Begin head/sector and end head/sector: clamped and copied into the
// computed value.
void pfHeadSector(PTINFO *pi, int entry, USHORT field, BOOL changed, USHORT origin)
{
  ULONG     store  = qrntGetDefaultStore();
  PTEENTRY *e      = &pi->e[entry];
  BOOL      smart  = pteSmart && (e->type != 0);
  BOOL      head   = (field == PTF_BHEAD) || (field == PTF_EHEAD);
  BOOL      begin  = (field == PTF_BHEAD) || (field == PTF_BSEC);
  PTEFIELD *f      = pfField(e, field);
  // Each typed CHS field has its computed partner 20 numbers lower, so the PTF_ constants must
  // keep that distance.
  PTEFIELD *c      = pfField(e, (USHORT)(field - 20));
  ULONG     heads  = qrntGeoHeads(store);
  ULONG     spt    = qrntGeoSectors(store);
  // With smart updates on, the store's geometry sets the limit: 255 heads allow head 254, 63
  // sectors allow sector 63. An unknown geometry, or smart updates switched off, falls back to 254
  // and 63. This looks at pteSmart alone, so an entry of type 0 is clamped as well.
  ULONG     limit  = head ? (pteSmart ? ((heads != 0) ? heads - 1 : 254) : 254) : (pteSmart ? ((spt != 0) ? spt : 63) : 63);

  if (changed || ((f->value == 0) && smart && pfUnplaced(e)))
  {
    if (f->value > limit)
    {
      f->value = limit;
    }
    // Sectors count from 1, so a 0 becomes the first sector of the track for a begin and the last
    // one for an end. Head 0 is valid and stays.
    if (!head && (f->value == 0) && smart)
    {
      f->value = begin ? 1 : limit;
    }
    c->value = f->value;
    pfChs(c, FALSE);
    // Only the field that started the update recalculates. When pfFillHeadSector supplies the
    // value, the origin is the cylinder, and the calculation waits until head and sector are both
    // filled.
    if ((origin == field) && smart)
    {
      qrnFdskPteChs2Linear(pi, entry, origin);
    }
  }
  // Shown even when nothing changed, so that typed text returns to its normal form.
  pfChs(f, FALSE);
}

// After a cylinder typed into an unplaced entry: a head (where fillHead
// allows) and a sector still 0 become fill, then the linear values follow.
void pfFillHeadSector(PTINFO *pi, int entry, USHORT cylField, BOOL fillHead, ULONG fill)
{
  PTEENTRY *e     = &pi->e[entry];
  BOOL      begin = (cylField == PTF_BCYL);
  PTEFIELD *head  = begin ? &e->tBegHead : &e->tEndHead;
  PTEFIELD *sec   = begin ? &e->tBegSec : &e->tEndSec;

  // Only zeros are replaced, so a head or sector entered earlier survives. The fill value may
  // exceed the geometry because pfHeadSector clamps it: 255 becomes head 254 and sector 63 on a
  // disk with 255 heads and 63 sectors.
  if (fillHead && (head->value == 0))
  {
    head->value = fill;
    pfShow(pi, entry, begin ? PTF_BHEAD : PTF_EHEAD, TRUE, cylField);
  }
  if (sec->value == 0)
  {
    sec->value = fill;
    pfShow(pi, entry, begin ? PTF_BSEC : PTF_ESEC, TRUE, cylField);
  }
  // One calculation for all three parts, after the computed values have been updated by the calls
  // above.
  qrnFdskPteChs2Linear(pi, entry, cylField);
}

void pfBeginCylinder(PTINFO *pi, int entry, BOOL changed, USHORT origin)
{
  PTEENTRY *e     = &pi->e[entry];
  BOOL      smart = pteSmart && (e->type != 0);
  BOOL      mbr   = (pi->tablePsn == 0);
  BOOL      ext   = qrnIsExtendedType((BYTE)e->type);

  if (changed || ((e->tBegCyl.value == 0) && smart && pfUnplaced(e)))
  {
    BOOL copied = FALSE;

    // A container in the MBR never starts on cylinder 0.
    if (mbr && ext && (e->tBegCyl.value == 0) && smart)
    {
      e->tBegCyl.value = 1;
      // With an end cylinder present only the begin moves. Otherwise the end is set to 1 too and
      // shown as its own origin, which fills its head and sector.
      if (e->tEndCyl.value != 0)
      {
        e->cBegCyl.value = 1;
        copied           = TRUE;
      }
      else
      {
        e->tEndCyl.value = 1;
        pfShow(pi, entry, PTF_ECYL, TRUE, PTF_ECYL);
      }
    }
    if (!copied)
    {
      // The computed cylinder takes the full number before the table value is cut to 1023, the
      // most its 10 bits hold. Typing 2000 gives 2000 computed and 1023 in the table. A later
      // commit reads 1023, finds it equal to the stored value and so leaves the 2000 alone.
      e->cBegCyl.value = e->tBegCyl.value;
      if (e->tBegCyl.value > 1023)
      {
        e->tBegCyl.value = 1023;
      }
    }
    pfChs(&e->cBegCyl, TRUE);
    if ((origin == PTF_BCYL) && smart)
    {
      // The begin head is raised to 1 for a partition inside an EBR and for an MBR entry on
      // cylinder 0, which keeps the track holding the table free. In the MBR, cylinder 0 thus
      // becomes 0/1/1, while cylinder 5 becomes 5/0/1 with its head left at 0.
      pfFillHeadSector(pi, entry, PTF_BCYL, (!mbr && !ext) || (mbr && (e->tBegCyl.value == 0)), 1);
    }
  }
  pfChs(&e->tBegCyl, TRUE);
}

void pfEndCylinder(PTINFO *pi, int entry, BOOL changed, USHORT origin)
{
  PTEENTRY *e     = &pi->e[entry];
  BOOL      smart = pteSmart && (e->type != 0);

  // Three cases: a new value is copied and then cut to 1023 as for the begin; an unchanged one is
  // merely shown again; an unchanged 0 in an unplaced smart entry goes on to the fill below.
  if (changed)
  {
    e->cEndCyl.value = e->tEndCyl.value;
    if (e->tEndCyl.value > 1023)
    {
      e->tEndCyl.value = 1023;
    }
  }
  else if ((e->tEndCyl.value != 0) || !smart || !pfUnplaced(e))
  {
    pfChs(&e->tEndCyl, TRUE);
    return;
  }
  else
  {
    e->cEndCyl.value = 0;
  }
  pfChs(&e->cEndCyl, TRUE);
  if ((origin == PTF_ECYL) && smart)
  {
    // The fill of 255 ends the partition on the last sector of the cylinder. With 255 heads and 63
    // sectors, cylinder 0 ends at 0/254/63.
    pfFillHeadSector(pi, entry, PTF_ECYL, TRUE, 255);
  }
  pfChs(&e->tEndCyl, TRUE);
}

void pfRepaint(OVWHANDLE hwnd)
{
  if (hwnd != 0)
  {
    (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
  }
}

// Show field: the field again, and what depends on it.
void pfShow(PTINFO *pi, int entry, USHORT field, BOOL changed, USHORT origin)
{
  PTEENTRY *e     = &pi->e[entry];
  BOOL      own   = (origin == field);
  BOOL      smart = pteSmart && (e->type != 0);
  // In a table outside the MBR, relative starts of extended entries count from ebrBase and all
  // others from the table's own sector.
  ULONG     base  = qrnIsExtendedType((BYTE)e->type) ? pi->ebrBase : pi->tablePsn;

  switch (field)
  {
    case PTF_ABS:
      if (pi->tablePsn == 0)
      {
        e->relStart.value = e->absStart.value;
      }
      else
      {
        // With the table at 32130 and ebrBase at 16065, a logical partition at 32193 gets 63, and
        // an extended entry at 48195 gets 32130. A start at or below the base gives 0 because the
        // unsigned difference would wrap.
        e->relStart.value = (base < e->absStart.value) ? e->absStart.value - base : 0;
      }
      pfPos(&e->relStart);
      pfPos(&e->absStart);
      break;

    case PTF_TYPE:
    {
      char text[QRN_PTYPE_TEXT_LEN + 8];

      // Type 0 alone does not mean unused: with both a size and a relative start the entry is
      // still described by its type.
      if ((e->type != 0) || ((e->size.value != 0) && (e->relStart.value != 0)))
      {
        (void)qrnPartTypeDescription((BYTE)e->type, text);
        snprintf(e->descr.text, sizeof(e->descr.text), "%s", text);
      }
      else
      {
        snprintf(e->descr.text, sizeof(e->descr.text), "Not used");
      }
      snprintf(e->typeText, sizeof(e->typeText), "%2.2hX", e->type);
      // Bit 0x10 marks the hidden variant, such as 0x17 for 0x07. The flag is left alone for types
      // that have no such variant and when another field caused the update.
      if (own && qrnPartTypeHidable((BYTE)e->type))
      {
        e->hidden = ((e->type & 0x10) != 0);
      }
      pfRepaint(e->descr.hwnd);
      pfRepaint(e->hiddenHwnd);
      pfRepaint(e->typeHwnd);
      break;
    }

    case PTF_REL:
      if (changed)
      {
        // The reverse of the PTF_ABS case: the same base is added back, and in the MBR relative
        // and absolute starts are equal.
        e->absStart.value = e->relStart.value + ((pi->tablePsn != 0) ? base : 0);
        pfPos(&e->absStart);
        if (own && smart)
        {
          qrnFdskPteLinear2Chs(pi, entry, origin);
        }
      }
      pfPos(&e->relStart);
      break;

    case PTF_SIZE:
      if (changed)
      {
        // The MiB text is derived from the sector count: 3072 sectors of 512 bytes show as 1.5.
        snprintf(e->sizeMiB.text, sizeof(e->sizeMiB.text), "%10.1lf", (double)e->size.value * pfBps() / 1048576.0);
        pfRepaint(e->sizeMiB.hwnd);
      }
      // Only a new size: a size the focus merely passed leaves the CHS
      // values alone, as a start does.
      if (changed && own && smart)
      {
        qrnFdskPteLinear2Chs(pi, entry, origin);
      }
      pfPos(&e->size);
      break;

    case PTF_BCYL:
      pfBeginCylinder(pi, entry, changed, origin);
      break;

    case PTF_ECYL:
      pfEndCylinder(pi, entry, changed, origin);
      break;

    case PTF_BHEAD: case PTF_BSEC: case PTF_EHEAD: case PTF_ESEC:
      pfHeadSector(pi, entry, field, changed, origin);
      break;

    default:
      break;
  }
}

// The field's value as stored, before its text is read back.
ULONG pfStored(PTEENTRY *e, USHORT field)
{
  return (field == PTF_TYPE) ? e->type : (pfField(e, field) != nullptr) ? pfField(e, field)->value : 0;
}

// Changed means: the text stands for another value than the stored one.
// The window system tells the field that gains the focus before the one
// that loses it, so the value kept at the gain may already be the next
// field's.
void pfCommit(OVWHANDLE hwnd, PTINFO *pi, int entry, USHORT field)
{
  ULONG v;

  if (pfRead(&pi->e[entry], field, &v))
  {
    ULONG before = pfStored(&pi->e[entry], field);

    // The old value must be taken before this line overwrites it. Comparing what was stored, not
    // what was read, judges a CHS value after its cut to 16 bits. The message below is posted even
    // without a change, with the field as its own origin, so the text is normalised and pfShow may
    // start the smart updates.
    pfStore(&pi->e[entry], field, v);
    (void)ovwPostMsg(hwnd, QRN_PTE_SHOW, pv(pfStored(&pi->e[entry], field) != before), pv(field));
  }
}

void pfFocus(OVWHANDLE frame, USHORT id)
{
  OVWHANDLE to = ovwWindowFromID(frame, id);

  if (to != 0)
  {
    (void)ovwSetFocus(to);
  }
}

// The arrow keys: TRUE when the key moved the focus.
BOOL pfArrow(OVWHANDLE hwnd, PTINFO *pi, USHORT id, ULONG key)
{
  OVWHANDLE frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);
  USHORT    to    = 0;

  if (key == k_UP)
  {
    switch (id)
    {
      case OVW_DLG_OK:        to = qrnPteFieldId(3, PTF_ECYL);  break;
      case OVW_DLG_CANCEL:    to = qrnPteFieldId(3, PTF_ESEC);  break;
      case QRN_PTE_NEXT:      to = qrnPteFieldId(3, PTF_BHEAD); break;
      case QRN_PTE_PREV:      to = qrnPteFieldId(3, PTF_TYPE);  break;
      case QRN_PTE_SORTSTART: to = qrnPteFieldId(3, PTF_REL);   break;
      case QRN_PTE_SORTNR:    to = qrnPteFieldId(3, PTF_SORT);  break;
      case QRN_PTE_SMART:     to = QRN_PTE_SORTNR;              break;
      default:
        if (pfGrid(id))
        {
          int    entry = id / 100 - 6;
          USHORT field = id % 100;

          // Up from the first row wraps to the last in the same column, since (0 + 3) % 4 is 3;
          // the sort column leaves the grid instead.
          to = ((entry == 0) && (field == PTF_SORT)) ? QRN_PTE_HEXCHS : qrnPteFieldId((entry + 3) % 4, field);
        }
        break;
    }
  }
  else if (pfGrid(id))
  {
    int    entry = id / 100 - 6;
    USHORT field = id % 100;

    // Down moves one row within the column; from the last row it goes to a button chosen by
    // column.
    if (entry < 3)
    {
      to = qrnPteFieldId(entry + 1, field);
    }
    else
    {
      switch (field)
      {
        case PTF_SORT: case PTF_ACTIVE: case PTF_HIDDEN: to = QRN_PTE_SORTNR;                                    break;
        case PTF_TYPE:                                   to = (pi->tablePsn != 0) ? QRN_PTE_PREV : QRN_PTE_NEXT; break;
        case PTF_REL: case PTF_SIZE:                     to = QRN_PTE_SORTSTART;                                 break;
        case PTF_BCYL: case PTF_BHEAD: case PTF_BSEC:    to = QRN_PTE_NEXT;                                      break;
        case PTF_ECYL:                                   to = OVW_DLG_OK;                                        break;
        default:                                         to = OVW_DLG_CANCEL;                                    break;
      }
    }
  }
  // FALSE also when the target window does not exist, so the caller hands the key to the default
  // procedure.
  if ((to == 0) || (ovwWindowFromID(frame, to) == 0))
  {
    return FALSE;
  }
  pfFocus(frame, to);
  return TRUE;
}
}

void qrnFdskPteLinear2Chs(PTINFO *pi, int entry, USHORT origin)
{
  ULONG     store = qrntGetDefaultStore();
  PTEENTRY *e     = &pi->e[entry];

  (void)qrntPsn2Chs(store, e->absStart.value, &e->tBegCyl.value, &e->tBegHead.value, &e->tBegSec.value);
  // The last sector is start + size - 1, added in 64 bits so that it cannot wrap: 63 with 16002
  // sectors ends at 16064. Without a size there is no last sector, and the end values stay as they
  // are.
  if (e->size.value != 0)
  {
    (void)qrntPsn2Chs(store, (ULN64)e->absStart.value + e->size.value - 1, &e->tEndCyl.value, &e->tEndHead.value,
                      &e->tEndSec.value);
  }
  // The conversion wrote the table fields; these calls copy them to the computed ones and apply
  // the limits. When pfShow started this, the origin is a linear field, so heads and sectors do
  // not calculate back.
  for (USHORT f : {PTF_BCYL, PTF_BHEAD, PTF_BSEC, PTF_ECYL, PTF_EHEAD, PTF_ESEC})
  {
    pfShow(pi, entry, f, TRUE, origin);
  }
}

void qrnFdskPteChs2Linear(PTINFO *pi, int entry, USHORT origin)
{
  ULONG     store = qrntGetDefaultStore();
  PTEENTRY *e     = &pi->e[entry];
  // Taken from the computed values, since the table cylinders stop at 1023 and would place larger
  // partitions wrongly.
  ULONG     begin = (ULONG)qrntChs2Psn(store, e->cBegCyl.value, e->cBegHead.value, e->cBegSec.value);
  ULONG     end   = (ULONG)qrntChs2Psn(store, e->cEndCyl.value, e->cEndHead.value, e->cEndSec.value);

  if (begin != e->absStart.value)
  {
    e->absStart.value = begin;
    pfShow(pi, entry, PTF_ABS, TRUE, origin);
  }
  // An end before the begin leaves the size unchanged. Both ends are included, hence the 1:
  // sectors 63 to 16064 make 16002.
  if ((end >= begin) && (end - begin + 1 != e->size.value))
  {
    e->size.value = end - begin + 1;
    pfShow(pi, entry, PTF_SIZE, TRUE, origin);
  }
}

ULONG qrnFdskPteMbrWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  PTINFO *pi = pfRecord(hwnd);
  USHORT  id = ovwQueryWindowUShort(hwnd, WINDOW_ID);

  if (pi == nullptr)
  {
    return ovwDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // Buttons use this procedure for the arrow keys too; field 0 keeps them out of the commit and
  // show code.
  int    entry = pfGrid(id) ? id / 100 - 6 : 0;
  USHORT field = pfGrid(id) ? (USHORT)(id % 100) : 0;

  switch (msg)
  {
    case QRN_PTE_DESCRIBE:
    {
      // The mask keeps the row taken from the message within the four entries.
      int    at  = (int)(uintptr_t)mp1 & 3;
      USHORT pid = qrnDiskPsn2PartId(pi->disk, pi->e[at].absStart.value);
      char   text[256];

      qrnGetPartDesc((pid != 0) ? qrnGetPartInfo(pid) : nullptr, text);
      snprintf(pi->descLine, sizeof(pi->descLine), "%.51s", text);
      pfRepaint(hwnd);
      return rc_ok;
    }
    case QRN_PTE_COMMIT:
      if (field != 0)
      {
        pfCommit(hwnd, pi, entry, field);
      }
      return rc_ok;
    case QRN_PTE_SHOW:
      if (field != 0)
      {
        pfShow(pi, entry, field, (mp1 != nullptr), (USHORT)(uintptr_t)mp2);
      }
      return rc_ok;
    case WM_SETFOCUS:
      if (field != 0)
      {
        // A set mp1 means the focus arrives, a null one that it leaves, and leaving commits the
        // text.
        if (mp1 != nullptr)
        {
          OVWINDOW *w = ovwWindowData(hwnd);

          (void)ovwPostMsg(pi->pdesc, QRN_PTE_DESCRIBE, pv((ULONG)entry), nullptr);
          if ((w != nullptr) && (w->wclass == OVW_ENTRYFIELD) && (w->ef.buf != nullptr))
          {
            int16_t at = 0;

            // Places the cursor on the first character that is not a blank; in a text of blanks it
            // stops at maxLength - 1.
            while ((w->ef.buf[at] == ' ') && (at + 1 < w->ef.maxLength))
            {
              at++;
            }
            w->ef.leftOffset = 0;
            w->ef.cursorPos  = at;
            pfRepaint(hwnd);
          }
        }
        else
        {
          pfCommit(hwnd, pi, entry, field);
        }
      }
      break;
    case WM_CHAR:
    {
      ULONG key = (ULONG)(uintptr_t)mp2;

      switch (key)
      {
        // These keys can act without the field losing the focus first, so the text is committed
        // before the default procedure sees them.
        case k_ENTER: case k_F4: case k_PGUP: case k_PGDN:
          if (field != 0)
          {
            pfCommit(hwnd, pi, entry, field);
          }
          break;
        case k_F2: case k_F5: case k_F6: case k_F7: case k_F8:
          if (field != 0)
          {
            PTEENTRY *e = &pi->e[entry];

            pi->entry  = (USHORT)entry;
            // F2 selects the sector of the table, F5 and F6 the first sector of the entry, F7 and
            // F8 its last: start 63 and size 16002 give 16064.
            pi->target = (key == k_F2) ? pi->tablePsn
                       : ((key == k_F5) || (key == k_F6)) ? e->absStart.value
                       : e->absStart.value + e->size.value - 1;
            pfCommit(hwnd, pi, entry, field);
          }
          break;
        case k_UP: case k_DOWN:
          if (pfArrow(hwnd, pi, id, key))
          {
            // A key that moved the focus ends here; the others continue to the default procedure.
            return rc_ok;
          }
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return ovwDefWindowProc(hwnd, msg, mp1, mp2);
}
