// The hex object editor: nine items of the object in the default store
// (sectors, a file's data, or resident data) under the hex editor control,
// and the control's callback that moves, searches, writes back and grows
// or shrinks an edited image file at its end.
#include "ui/hexobjedit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/rctext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "ui/finddlg.h"

namespace
{
// Opens the hex editor control on an object and answers its requests. qrnHexObjectEditor keeps the
// state and nine item buffers on its stack; the control calls qrnHexEdObjCallback, which hands
// moves, searches, writes and end edits to the other functions. Positions are sector numbers
// within the object, and hoLsn turns them into store sectors for reading, writing and display.
// qrnReadAllBuffers loads the current item with four neighbours on either side and reuses buffers
// while ringValid is set, so code that changes the object's size has to clear that flag.
constexpr ULONG HO_HELP_EDITOR = 2350;
constexpr ULONG HO_HELP_WRITE  = 5670;
constexpr ULONG HO_HELP_DELETE = 5672;

// Set after the first resident write that succeeds, so the reboot advice appears once per program
// run and not for each item.
BOOL hoRebootHinted = FALSE;

ULONG hoStore() { return qrntGetDefaultStore(); }
ULONG hoBps()   { return qrntGetSectorSize(hoStore()); }

QRNHEXEDOBJ *hoObj(const OVHEXEDIT *he) { return (he != nullptr) ? (QRNHEXEDOBJ *)he->userData : nullptr; }

// The object has three forms. A space with chunks is an allocated file, a space with zero chunks
// is resident data whose bytes lie in memory, and without a space the store's own sectors are
// edited.
BOOL hoIsFile(const QRNHEXEDOBJ *ho)
{
  return (ho->file != nullptr) && (ho->file->is.space != nullptr) && (ho->file->is.chunks != 0);
}

BOOL hoIsResident(const QRNHEXEDOBJ *ho)
{
  return (ho->file != nullptr) && (ho->file->is.space != nullptr) && (ho->file->is.chunks == 0);
}

BOOL hoHasData(const OVHEXEDBUF *b) { return (b != nullptr) && (b->data != nullptr) && (b->size != 0); }

// The store sector of an object sector: QRN_SPARSE_LSN or QRN_NO_LSN for
// file sectors without one.
ULN64 hoLsn(const QRNHEXEDOBJ *ho, ULN64 sn)
{
  if (hoIsFile(ho))
  {
    return qrnSspaceRsn2Lsn(ho->file->is.chunks, ho->file->is.space, sn);
  }
  // Resident data counts from its meta sector; a plain object sector is already a store sector.
  return hoIsResident(ho) ? ho->file->is.meta + sn : sn;
}

// True when the n file sectors from rsn are not one run on the store:
// such an item is read and written chunk by chunk.
BOOL hoCrossesChunk(const QRNHEXEDOBJ *ho, ULN64 rsn, ULONG n)
{
  // Compares the two ends of the run: sectors 10 to 13 starting at store sector 500 must end at
  // 503, and 900 there means a second chunk. n must be at least 1, or the last sector would lie
  // before the first.
  ULN64 first = hoLsn(ho, rsn);
  ULN64 last  = hoLsn(ho, rsn + n - 1);

  return (first == (ULN64)QRN_SPARSE_LSN) || (first == QRN_NO_LSN) || (last == QRN_NO_LSN) ||
         (last == (ULN64)QRN_SPARSE_LSN) || (last != first + n - 1);
}

// Puts the buffers in disk order with the current one at index 4, so entry i starts at sn + (i -
// 4) * sectors. The loops over the ring depend on this order.
OVHEXEDBUF **hoRing(OVHEXEDIT *he, OVHEXEDBUF **ring)
{
  ring[0] = he->pre4; ring[1] = he->pre3; ring[2] = he->pre2; ring[3] = he->prev; ring[4] = he->curr;
  ring[5] = he->next; ring[6] = he->nex2; ring[7] = he->nex3; ring[8] = he->nex4;
  return ring;
}

void hoStoreLines(char *d1, char *d2)
{
  // Both targets must hold 512 bytes, the limit given to snprintf below.
  ULONG store = hoStore();

  snprintf(d1, 512, "%s", qrntStoreDescription1(store, nullptr));
  snprintf(d2, 512, "%s", qrntStoreDescription2(store, nullptr));
}

// The sector number at which editing left, as a store sector.
ULN64 hoExitSn(const QRNHEXEDOBJ *ho, ULN64 sn)
{
  if (hoIsResident(ho))
  {
    return ho->file->is.meta + sn;
  }
  return hoIsFile(ho) ? hoLsn(ho, sn) : sn;
}

void hoReload(OVHEXEDIT *he, ULN64 sn, ULONG *rc)
{
  QRNHEXEDOBJ *ho = hoObj(he);

  *rc = qrnReadAllBuffers(sn, ho->sectors, 0, he);
}

// Search from the cursor: the find dialog as one quiet search.
ULONG hoSearch(ULONG code, OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho  = hoObj(he);
  ULONG        bps = hoBps();
  ULN64        sn  = ho->thisSn;
  // The cursor's byte in the item is the window's offset in the buffer plus the cursor's offset in
  // the window.
  ULONG        p   = (ULONG)std::max(0, he->posCurBuf + he->posCursor);

  // Turns the byte position into a sector and a rest: with 512-byte sectors, position 1300 becomes
  // two sectors further on and byte 276.
  while (p >= bps)
  {
    p -= bps;
    sn++;
  }
  // The search works on store sectors, so a file or resident position is translated first and the
  // hit is translated back below.
  ULN64 from = hoExitSn(ho, sn);
  ULN64 keep = nav.this_;

  // Cleared beforehand, so that a hit left from an earlier search cannot pass for a result of this
  // one. On failure the saved nav.this_ is put back as well.
  nav.hitOffset = QRN_NO_HIT;
  ULONG rc = qrnFindDialog(TRUE, TRUE, (code == OVHE_CB_FINDNEXT) ? TRUE : FALSE, from, p);

  if ((rc != rc_ok) || (nav.hitOffset == QRN_NO_HIT))
  {
    nav.this_ = keep;
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Not found, or canceled ",
                         "Find canceled, or searched item could not be found in the opened object");
    return 0;
  }
  ULN64 hit    = nav.this_;
  ULONG offset = nav.hitOffset;

  qrnX10("Search hit at LSN : ", hit, "", "");
  OvPrint("at byte offset: 0x%2.2x\n", offset);
  if (hoIsFile(ho) || hoIsResident(ho))
  {
    // A file hit is looked up in the chunks. A resident hit must lie between the meta sector and
    // the end of the resident sectors, and the lower bound is tested first because the subtraction
    // is unsigned.
    ULN64 meta = hoIsResident(ho) ? ho->file->is.meta : 0;
    ULN64 rsn  = hoIsFile(ho) ? qrnSspaceLsn2Rsn(ho->file->is.chunks, ho->file->is.space, hit)
                 : ((hit >= meta) && (hit - meta < qrnHexObjSectors(ho))) ? hit - meta : QRN_NO_LSN;

    if (rsn == QRN_NO_LSN)
    {
      // the search ran on into sectors of the store that are not the file's
      qrnX10("Hit outside file  : ", hit, "", ", the editor stays where it was\n");
      return 0;
    }
    hit = rsn;
  }
  // rounded to the item, so that cursor and mark lie inside its data
  ULN64 start  = (ho->sectors > 1) ? hit - (hit % ho->sectors) : hit;
  // With 8 sectors to an item, a hit in sector 13 loads the item at 8 and puts the cursor 5
  // sectors in, at 2560 plus the offset for 512-byte sectors.
  ULONG cursor = offset + (ULONG)(hit - start) * bps;

  he->markStart = (int32_t)(USHORT)cursor;
  he->markSize  = qrna->findLength;
  he->markBase  = start * bps;
  ULONG rrc = qrnReadAllBuffers(start, ho->sectors, 0, he);

  // Has to follow the read, because the scrolling depends on the size of the item just loaded.
  qrnPositionCursorLine((USHORT)cursor, he);
  return rrc;
}

BOOL hoFixedSize()
{
  ULONG store = hoStore();

  // a read-only image cannot change its size either: the new size would be lost at its close
  return (sti[store].Type != QRNST_RAWFILE) || (sti[store].Fsi.flags & QRNFSI_FIXED_SIZE) || sti[store].ReadOnly;
}

// Codes 16 to 18: insert or delete at the end of an image file opened to grow.
ULONG hoEndEdit(ULONG code, OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho    = hoObj(he);
  ULONG        store = hoStore();
  ULONG        bps   = hoBps();
  ULONG        n     = ho->sectors;
  ULN64        sn    = ho->thisSn;
  OVHEXEDBUF  *c     = he->curr;
  ULONG        p     = (ULONG)std::max(0, he->posCurBuf + he->posCursor);
  ULONG        win   = (ULONG)he->rows * he->cols;

  // Files are refused even inside a growing image: only the end of the image itself can move here.
  if (hoFixedSize() || (ho->file != nullptr))
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Fixed size object ",
                         "Edited object has a FIXED size, Insert/Delete is not possible.");
    return 0;
  }
  if (code == OVHE_CB_TRUNCATE)
  {
    // Nothing follows the cursor when it is on the last byte, so there is nothing to delete and no
    // question to ask.
    if (!hoHasData(c) || (p + 1 >= c->size))
    {
      return 0;
    }
    if (!qrna->batch && !OvConfirm(HO_HELP_DELETE, "Delete all bytes AFTER the current cursor position ? [Y/N] : "))
    {
      return 0;
    }
    // The byte under the cursor stays: at position 99 the item keeps 100 bytes, and the image ends
    // 100 bytes after the item's offset.
    c->size = p + 1;
    qrntSetByteSize(store, c->offset + c->size);
    // Without this the reload of the same sector would count as a move by zero items and keep the
    // nine old buffers.
    ho->ringValid = FALSE;
    ULONG rc = qrnReadAllBuffers(sn, n, 0, he);
    return (rc == rc_ok) ? OVHE_RELOADED : rc;
  }
  // Appending and deleting work on the object's last byte, so the cursor must be on it and no
  // following item may hold data. An empty current item passes, which allows growing from nothing.
  if ((hoHasData(c) && (p + 1 != c->size)) || hoHasData(he->next))
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Not at end of object ",
                         "Insert/Delete is only possible at the very end of the object! (use Ctrl-End)");
    return 0;
  }
  if (code == OVHE_CB_APPEND)
  {
    if (hoHasData(c))
    {
      he->posCursor++;
      // When the cursor leaves the window, the view scrolls by one row and the sum stays the same:
      // with 256 bytes shown and 16 to a row, cursor 256 becomes 240 and the buffer offset grows
      // by 16.
      if ((win != 0) && ((ULONG)he->posCursor >= win))
      {
        he->posCursor -= he->cols;
        he->posCurBuf += he->cols;
      }
    }
    // A full item has no room for another byte. Changes are offered for writing first, since the
    // read below replaces the buffer; the new byte then opens the next item.
    if (hoHasData(c) && (c->size >= n * bps))
    {
      if (ovwHexEditChanged(he))
      {
        (void)qrnHexEdWriteBack(he);
      }
      sn += n;
      // The image now ends one byte into the new item, matching the size of 1 that the append read
      // gives the buffer.
      qrntSetByteSize(store, sn * bps + 1);
      ULONG rc = qrnReadAllBuffers(sn, n, 1, he);

      if (rc != rc_ok)
      {
        return rc;
      }
      // Keeps the cursor where it is on the screen while it refers to byte 0 of the new item. With
      // cursor 240 and size 1 the buffer offset becomes -240, and the sum is 0.
      he->posCurBuf = (int32_t)c->size - he->posCursor - 1;
      return OVHE_RELOADED;
    }
    if (c->data == nullptr)
    {
      return 0;
    }
    // The buffer was allocated for a whole item, so the byte is added in place. The test for a
    // full item above keeps this within the allocation.
    c->size++;
    qrntSetByteSize(store, c->offset + c->size);
    ho->ringValid = FALSE;
    return 0;
  }
  // code 17: the last byte goes
  if (!hoHasData(c))
  {
    return 0;
  }
  // At the window's first byte there is no room to step left, so the view goes back a row first:
  // offset 32 and cursor 0 become 16 and 16, then 15 after the step.
  if (he->posCursor == 0 && he->posCurBuf > 0)
  {
    he->posCurBuf -= std::min<int32_t>(he->cols, he->posCurBuf);
    he->posCursor += he->cols;
  }
  if (he->posCursor > 0)
  {
    he->posCursor--;
  }
  c->size--;
  qrntSetByteSize(store, c->offset + c->size);
  ho->ringValid = FALSE;
  if (c->size != 0)
  {
    return 0;
  }
  // The item has become empty. The editor moves to the item before it with the cursor on its last
  // byte; in the first item it stays, empty, with the cursor at 0.
  if (sn >= n)
  {
    ULONG rc = qrnReadAllBuffers(sn - n, n, 0, he);

    if (rc != rc_ok)
    {
      return rc;
    }
    qrnPositionCursorLine((USHORT)((he->curr->size != 0) ? he->curr->size - 1 : 0), he);
    return OVHE_RELOADED;
  }
  he->posCurBuf = 0;
  he->posCursor = 0;
  return 0;
}

BOOL hoStartsWith(const OVHEXEDBUF *b, const char *magic)
{
  size_t len = strlen(magic);

  // The size is compared first, so a short buffer is not read past its end.
  return (b->size >= len) && (memcmp(b->data, magic, len) == 0);
}

BOOL hoKnownFormat(const OVHEXEDBUF *b)
{
  return hoStartsWith(b, "MZ") || hoStartsWith(b, "LX") || hoStartsWith(b, "PK") || hoStartsWith(b, "HSP") ||
         hoStartsWith(b, "%PDF");
}

ULONG hoAltViews(OVHEXEDIT *he)
{
  USHORT view = he->startView;

  if ((view == QRN_HEV_HEX) || (view == QRN_HEV_AUTO))
  {
    // A result of 0 means that no other view suits the data; the loop below is then skipped and
    // the hex view stays.
    view          = qrnHexEdSetAutoView(he);
    he->startView = 0;
  }
  ULONG rc = 0;

  // A popup can ask for the other view. The first request switches between text and disassembly
  // and the second ends the loop, so at most two popups open per call.
  for (int switches = 0; view != 0;)
  {
    rc = (view == QRN_HEV_TEXT) ? qrnTxViewPopup(he) : qrnDisAsmPopup(he);
    if (rc != QRN_HE_NEXTVIEW)
    {
      break;
    }
    if (++switches == 2)
    {
      break;
    }
    view = (view == QRN_HEV_TEXT) ? QRN_HEV_DISASM : QRN_HEV_TEXT;
  }
  return rc;
}
}

BOOL qrnAltViewPlace(const OVHEXEDIT *he, USHORT view, QRNALTVIEWPLACE *place)
{
  OVRECT desk;

  if ((ovwa->desktop == 0) || !ovwQueryWindowPos(OVW_DESKTOP, FALSE, &desk))
  {
    return FALSE;
  }
  int dw    = desk.right - desk.left + 1;
  int dh    = desk.bottom - desk.top + 1;
  // A view opened as the start view fills the desktop; otherwise it sits at the bottom right. On a
  // desktop of 120 by 40 it is 92 wide with 32 lines, at row 6 and column 28.
  int width = (he->startView == view) ? dw : std::min(dw, 92);
  int lines = (he->startView == view) ? dh - 2 : std::max(dh - 8, 21);

  place->row      = (int16_t)(dh - lines - 2);
  place->col      = (int16_t)(dw - width);
  place->rows     = (int16_t)(lines + 2);
  place->cols     = (int16_t)width;
  place->lines    = (ULONG)lines;
  place->deskRows = (ULONG)dh;
  return TRUE;
}

OVWHANDLE qrnAltViewWindow(const QRNALTVIEWPLACE *place, ULONG helpid, char *title, char *footer, char **text,
                           int16_t markCol, int16_t markSize)
{
  OVWINDOW setup = {};

  // Its cells are kept: the windows below paint no line that another one
  // still covers in part, so a view wider than the editor left the end of
  // its footer and border beside it once it closed.
  ovwSetupWindowData(place->row, place->col, place->rows, place->cols, 0x140090F | SAVEBITS, helpid, ' ', ' ', 0, 0, 0, 0, 0, 0,
                     title, footer, &setup);
  setup.tv.lines     = text;
  setup.tv.markCol   = markCol;
  setup.tv.markSize  = markSize;
  // A mark size of 0 means no mark, so no line is marked either.
  setup.tv.markLines = (markSize != 0) ? 1 : 0;
  return ovwCreateWindow(OVW_DESKTOP, OVW_TEXTVIEW, OVW_DESKTOP, OVW_TOPWINDOW, &setup, nullptr);
}

ULN64 qrnHexObjSectors(const QRNHEXEDOBJ *ho)
{
  ULONG bps = hoBps();

  if (hoIsResident(ho))
  {
    // Rounds up to whole sectors: 700 bytes with 512-byte sectors are 2 sectors.
    return (ho->file->is.bytesize + bps - 1) / bps;
  }
  if (hoIsFile(ho))
  {
    ULN64 s = qrnSspaceSectors(TRUE, ho->file->is.chunks, ho->file->is.space);

    // Allocated space may reach past the file's end, so the smaller count is taken: 1025 bytes end
    // in the third sector. A byte size of 0 leaves the allocated count and keeps the subtraction
    // from wrapping.
    if (ho->file->is.bytesize != 0)
    {
      s = std::min(s, (ho->file->is.bytesize - 1) / bps + 1);
    }
    return s;
  }
  return qrntGetLogicalSize(hoStore());
}

ULN64 qrnHexObjBytes(const QRNHEXEDOBJ *ho)
{
  if (hoIsResident(ho) || hoIsFile(ho))
  {
    return ho->file->is.bytesize;
  }
  ULN64 bytes = qrntGetByteSize(hoStore());

  // A store without a byte size of its own counts as whole sectors; an image can end within a
  // sector.
  return (bytes != 0) ? bytes : qrntGetLogicalSize(hoStore()) * hoBps();
}

ULN64 qrnHexObjLastStart(const QRNHEXEDOBJ *ho, ULONG n)
{
  ULN64 s = qrnHexObjSectors(ho);

  // With 100 sectors and items of 8 this is 92. An object no larger than one item starts at 0, and
  // the test keeps the unsigned subtraction from wrapping.
  return (s > n) ? s - n : 0;
}

void qrnSetBufferDescr(ULN64 sn, OVHEXEDIT *he, OVHEXEDBUF *buf)
{
  QRNHEXEDOBJ *ho    = hoObj(he);
  ULONG        store = hoStore();
  char         type[64];
  char         size[64] = "";
  ULN64        lsn   = hoLsn(ho, sn);

  if (!hoHasData(buf))
  {
    snprintf(type, sizeof(type), "No data, EMPTY! ");
  }
  else
  {
    BYTE st = qrnIdentifySector(lsn, 0, buf->data);

    qrnSectorTypeAsAscii(st, type);
  }
  // Cut to 40 bits, which fit the ten hex digits in the line; only the text is affected, not the
  // position used for reading.
  ULN64 lsn40 = lsn & 0xFFFFFFFFFFULL;
  ULN64 sn40  = sn & 0xFFFFFFFFFFULL;

  if ((ho->file != nullptr) && (ho->file->is.space != nullptr))
  {
    char tail[256];

    (void)qrntr64XiB(size, "Size: ", ho->file->is.bytesize, " '");
    snprintf(tail, sizeof(tail), "%s%s%s", size, ho->file->name, (ho->file->name[0] != 0) ? "'" : "");
    if (hoIsResident(ho))
    {
      if (ho->file->is.eakind != 0)
      {
        snprintf(buf->desc, sizeof(buf->desc), "%s Xattr-format: %s, %s", type,
                 qrnXattrDescription(ho->file->is.eakind), tail);
      }
      else
      {
        snprintf(buf->desc, sizeof(buf->desc), "%s Resident, Meta-sector:0x%10.10llx %s", type,
                 (unsigned long long)(ho->file->is.meta & 0xFFFFFFFFFFULL), tail);
      }
    }
    else if (he->decimal)
    {
      snprintf(buf->desc, sizeof(buf->desc), "%s at LSN:%12llu RSN=%12llu %s", type, (unsigned long long)lsn40,
               (unsigned long long)sn40, tail);
    }
    else
    {
      snprintf(buf->desc, sizeof(buf->desc), "%s at LSN:0x%10.10llx RSN=0x%10.10llx %s", type,
               (unsigned long long)lsn40, (unsigned long long)sn40, tail);
    }
    return;
  }
  ULN64 psn = qrntLSN2Psn(store, sn);
  char  where[64];

  // Shows a cylinder, head and sector where store and physical numbers agree or clusters are
  // single sectors, and a block number otherwise.
  if ((psn == sn) || (qrntGetClusterSize(store) <= 1))
  {
    ULONG cyl = 0, head = 0, sec = 0;

    (void)qrnGeoPsn2Chs(psn, sti[store].GeoHeads, sti[store].GeoSecs, &cyl, &head, &sec);
    snprintf(where, sizeof(where), "CHS:%7u %3u %-3u", cyl, head, sec);
  }
  else
  {
    // Without a translation from the file system the sector number itself is shown as the block.
    ULN64 cl = (qrna->FsLsn2Cl != nullptr) ? qrna->FsLsn2Cl(sn, 0, nullptr, nullptr) : sn;

    snprintf(where, sizeof(where), " Block:0x%10.10llx ", (unsigned long long)(cl & 0xFFFFFFFFFFULL));
  }
  if (he->decimal)
  {
    snprintf(buf->desc, sizeof(buf->desc), "%s at LSN:%12.12llu PSN=%12.12llu  %s Size: %u", type,
             (unsigned long long)sn40, (unsigned long long)(psn & 0xFFFFFFFFFFULL), where, buf->size);
  }
  else
  {
    snprintf(buf->desc, sizeof(buf->desc), "%s at LSN:0x%10.10llx PSN=0x%10.10llx  %s  Size: %u", type,
             (unsigned long long)sn40, (unsigned long long)(psn & 0xFFFFFFFFFFULL), where, buf->size);
  }
}

ULONG qrnReadObjectBuffer(ULN64 sn, ULONG sectors, ULN64 append, OVHEXEDIT *he, OVHEXEDBUF *buf)
{
  QRNHEXEDOBJ *ho    = hoObj(he);
  ULONG        store = hoStore();
  ULONG        bps   = hoBps();
  ULN64        bytes = qrnHexObjBytes(ho);
  ULONG        rc    = rc_ok;

  ENTER();
  // The buffer is reused, so its old data goes first; it has to be null or allocated on entry. On
  // return there is either data with a size, or a null pointer with size 0, and the description is
  // set in both cases.
  OvFreeMemory(buf->data);
  buf->data   = nullptr;
  buf->offset = sn * bps;
  buf->bps    = (USHORT)bps;
  buf->size   = sectors * bps;
  // An item past the end is reported without allocating. An append skips this test, as it creates
  // an item the object does not have yet.
  if (!append && (buf->offset >= bytes))
  {
    buf->size = 0;
    rc        = rc_psn_limit;
  }
  else if ((buf->data = (BYTE *)OvAllocMemory(1, (size_t)sectors * bps)) == nullptr)
  {
    buf->size = 0;
    rc        = rc_alloc_error;
  }
  else if (append)
  {
    (void)qrntLogicalLimits(store, sti[store].BasePsn, sti[store].BasePsn + sn + sectors - 1);
    memset(buf->data, 0xFE, (size_t)sectors * bps);
    // The new item counts as one byte, though a whole item is allocated for the bytes that may
    // follow.
    buf->size = 1;
  }
  else if (sn < qrnHexObjSectors(ho))
  {
    // Clips the last item: an object of 5000 bytes leaves 904 for the item at 4096, and 2 sectors
    // are read for it.
    if (buf->offset + buf->size > bytes)
    {
      buf->size = (ULONG)(bytes - buf->offset);
    }
    ULONG count = (buf->size + bps - 1) / bps;

    if (hoIsResident(ho))
    {
      memcpy(buf->data, (const BYTE *)ho->file->is.space + buf->offset, buf->size);
    }
    else if (hoIsFile(ho) && hoCrossesChunk(ho, sn, count))
    {
      // reads sparse parts as zeroes and stops at the end of the space
      rc = qrnSspaceReadFilePart(ho->file->is.chunks, ho->file->is.space, sn, count, buf->data);
    }
    else
    {
      rc = qrntReadLsn(store, hoLsn(ho, sn), count, buf->data);
    }
    if (rc != rc_ok)
    {
      // A failed read leaves no data, so the item shows as empty instead of with undefined bytes.
      OvFreeMemory(buf->data);
      buf->data = nullptr;
      buf->size = 0;
    }
    else if (buf->size < sectors * bps)
    {
      // Clears the bytes behind the object's end that came along with the last sector. They lie in
      // the sectors a write-back sends out, and later appended bytes start from them.
      memset(buf->data + buf->size, 0, (size_t)sectors * bps - buf->size);
    }
  }
  else
  {
    OvFreeMemory(buf->data);
    buf->data = nullptr;
    buf->size = 0;
    rc        = rc_psn_limit;
  }
  qrnSetBufferDescr(sn, he, buf);
  RETURN(rc);
}

ULONG qrnReadAllBuffers(ULN64 sn, ULONG sectors, ULN64 append, OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho = hoObj(he);
  OVHEXEDBUF  *ring[9];
  ULONG        rc = rc_ok;

  ENTER();
  (void)hoRing(he, ring);
  // a move by up to four items keeps the items it still shows: paging
  // through a large object reads each item once, not nine times
  BOOL  keep[9] = {};
  LLONG shift   = 0;

  // Only a distance of whole items can reuse the ring. From 80 to 96 with 8 sectors the shift is
  // 2, so the old entry 6 becomes the current one and the last two are read anew.
  if (ho->ringValid && !append && (ho->sectors == sectors) && (sectors != 0) &&
      ((LLONG)(sn - ho->ringSn) % (LLONG)sectors == 0))
  {
    shift = (LLONG)(sn - ho->ringSn) / (LLONG)sectors;
  }
  // A move that is no multiple leaves shift at 0; multiplying back then gives the old sector and
  // not sn, and everything is read again.
  if (ho->ringValid && !append && (ho->sectors == sectors) && (shift >= -4) && (shift <= 4) &&
      ((ULN64)((LLONG)ho->ringSn + shift * (LLONG)sectors) == sn))
  {
    OVHEXEDBUF old[9];

    for (int i = 0; i < 9; i++)
    {
      // Copies the structures with their data pointers. Each pointer then has one owner: a moved
      // one is cleared in the copy, and what remains in the copies is freed after the loop.
      old[i] = *ring[i];
    }
    for (int i = 0; i < 9; i++)
    {
      int from = i + (int)shift;

      if ((from >= 0) && (from < 9))
      {
        *ring[i] = old[from];
        keep[i]  = TRUE;
        old[from].data = nullptr;
      }
      else
      {
        // The old pointer now belongs to the copy, so it is dropped here without being freed.
        ring[i]->data = nullptr;
        ring[i]->size = 0;
      }
    }
    for (OVHEXEDBUF &b : old)
    {
      OvFreeMemory(b.data);
    }
  }
  ho->thisSn    = sn;
  ho->sectors   = sectors;
  ho->ringSn    = sn;
  // After an append the entries behind the current one were not read, so the next call has to load
  // the whole ring.
  ho->ringValid = !append;
  for (int i = 0; i < 9; i++)
  {
    LLONG at = (LLONG)sn + (LLONG)(i - 4) * sectors;

    if (keep[i])
    {
      // A kept entry is not read again, so its result comes from whether it has data. The result
      // of the whole call is that of entry 4; failures of neighbours just leave them empty.
      rc = (i == 4) ? ((ring[i]->data != nullptr) ? rc_ok : rc_psn_limit) : rc;
    }
    else if (i == 4)
    {
      rc = qrnReadObjectBuffer(sn, sectors, append, he, ring[i]);
    }
    else if ((at < 0) || ((ULN64)at >= qrnHexObjSectors(ho)) || (append && (i > 4)))
    {
      OvFreeMemory(ring[i]->data);
      ring[i]->data   = nullptr;
      ring[i]->size   = 0;
      ring[i]->offset = (at < 0) ? 0 : (ULN64)at * hoBps();
      qrnSetBufferDescr((at < 0) ? 0 : (ULN64)at, he, ring[i]);
    }
    else
    {
      (void)qrnReadObjectBuffer((ULN64)at, sectors, 0, he, ring[i]);
    }
  }
  RETURN(rc);
}

void qrnPositionCursorLine(USHORT offset, OVHEXEDIT *he)
{
  int32_t win = (int32_t)he->rows * he->cols;

  he->posCursor = offset;
  he->posCurBuf = 0;
  if ((win == 0) || (offset < win))
  {
    return;
  }
  // Scrolls by rows until the cursor is in the upper half or the window reaches the end of the
  // data. With 16 rows of 16 in an item of 4096, offset 600 ends as window offset 480 and cursor
  // 120.
  while ((he->posCursor > win / 2) && (he->posCurBuf + win < (int32_t)he->curr->size))
  {
    he->posCursor -= he->cols;
    he->posCurBuf += he->cols;
  }
}

ULONG qrnHexEdWriteBack(OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho      = hoObj(he);
  OVHEXEDBUF  *c       = he->curr;
  ULONG        store   = hoStore();
  ULONG        changed = 0;
  char         d1[512];
  char         d2[512];
  char         text[512];

  ENTER();
  if (!hoHasData(c))
  {
    RETURN(rc_ok);
  }
  // The count serves the messages only; it does not decide whether the item is written. It covers
  // the bytes that both the item and the comparison copy have.
  if ((OvCrc32(c->data, c->size) != he->currCrc) && (he->diff != nullptr) && (he->diffSize != 0))
  {
    ULONG n = std::min(c->size, he->diffSize);

    for (ULONG i = 0; i < n; i++)
    {
      changed += (c->data[i] != he->diff[i]) ? 1 : 0;
    }
  }
  const char *hint = (changed != 0) ? "\n\nYou can use Alt-Z to undo changes and move on" : "";

  if (hoIsResident(ho))
  {
    QRNISPACE *is = &ho->file->is;

    // Extended attributes are refused before the question is asked, as is a file system that
    // offers no function for writing resident data.
    if (is->eakind != 0)
    {
      (void)OvNamedMessage(!qrna->batch, 0, " INFO: Not implemented ",
                           "Writing back Xattr/EA data is not supported for Mode=%s", sti[store].Fsi.mode);
      RETURN(rc_write_fault);
    }
    if (qrna->FsWriteMetaSpace == nullptr)
    {
      (void)OvNamedMessage(!qrna->batch, 0, " INFO: Not implemented ",
                           "Writing back resident data not supported for Mode=%s\n\nManual update: meta-data-lsn: "
                           "0x0%llx, at offset: %hu",
                           sti[store].Fsi.mode, (unsigned long long)is->meta, is->offset);
      RETURN(rc_write_fault);
    }
    // Declining gives the write fault code here, while the sector branch below answers
    // rc_no_change.
    if (!OvConfirm(HO_HELP_WRITE,
                   "WRITE %llu byte resident data area, with %u changed byte(s) back to Meta-data-Lsn: 0x0%llx - "
                   "offset: %hu\n\n(to UNDO the changes, reply [No], then use Alt-Z)\n\nAre you sure you want to "
                   "WRITE this item back ? [Y/N] : ",
                   (unsigned long long)is->bytesize, changed, (unsigned long long)is->meta, is->offset))
    {
      RETURN(rc_write_fault);
    }
    // A read-only object is told as any other failed write: the user has
    // just said yes, and silence would read as written.
    ULONG rc = RC_READ_ONLY_OBJECT;

    if (qrntCheckWriteAccess(store, FALSE))
    {
      qrnX10("Write Meta at LSN : ", is->meta, "", "  - ");
      OvPrint("offset: %hu, changed bytes: %u\n", is->offset, changed);
      // the item's own part of the resident bytes: a later item does not land on the first
      if (c->offset < is->bytesize)
      {
        // The bytes go into the resident area in memory first, because the write function is
        // handed that area. The copy stops at its end: with 3000 bytes, the item at 2048 supplies
        // at most 952.
        memcpy((BYTE *)is->space + c->offset, c->data, (size_t)std::min<ULN64>(is->bytesize - c->offset, c->size));
      }
      // The editor runs as a generic command, outside the hold a mode's own
      // commands write under: the record's place comes from on-disk links.
      QrntWritesInside inside(TRUE);

      rc = qrna->FsWriteMetaSpace(0, 0, nullptr, is);
    }

    if (rc == rc_ok)
    {
      if (!hoRebootHinted)
      {
        hoRebootHinted = TRUE;
        (void)OvNamedMessage(!qrna->batch, 0, " INFO: reboot recommended ",
                             "Resident (meta) data successfully written. When the filesystem being worked on is "
                             "mounted (accessible outside Quarn), make sure NOT to access the related file in any "
                             "other way, before the next REBOOT, or the changes may get lost!\n\nIn case of doubt, "
                             "REBOOT NOW");
      }
      ho->written++;
      RETURN(rc_ok);
    }
    (void)qrnGetRcString(rc, text);
    (void)OvStripAnsiCodes(text);
    qrnX10("Error writing LSN : ", is->meta, "", "    changes lost!\n");
    OvPrint("%s\n", text);
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: write back failed ",
                         "Error writing back the resident data to Meta-data-Lsn: 0x0%llx\n%s%s",
                         (unsigned long long)is->meta, text, hint);
    RETURN(rc_write_fault);
  }
  ULN64 lsn   = hoLsn(ho, ho->thisSn);
  ULONG count = (c->size + hoBps() - 1) / hoBps();
  // A run broken up on the store goes through the chunk writer; writing it as one run would reach
  // sectors that belong to something else.
  BOOL  parts = hoIsFile(ho) && hoCrossesChunk(ho, ho->thisSn, count);

  if (!parts && ((lsn == (ULN64)QRN_SPARSE_LSN) || (lsn == QRN_NO_LSN)))
  {
    RETURN(rc_write_fault);
  }
  hoStoreLines(d1, d2);
  if (!OvConfirm(HO_HELP_WRITE,
                 "WRITE item at Lsn: 0x0%llx with %u changed byte(s) back to object:\n%s\n%s\n\n(to UNDO the "
                 "changes, reply [No], then use Alt-Z)\n\nAre you sure you want to WRITE this item back ? [Y/N] : ",
                 (unsigned long long)lsn, changed, d1, d2))
  {
    RETURN(rc_no_change);
  }
  qrnX10("Write item at LSN : ", lsn, "", "  ");
  OvPrint("changed bytes: %u\n", changed);
  // Starts as the read-only error and is replaced once write access is granted, so a refused write
  // takes the same error path as a failed one.
  ULONG rc = RC_READ_ONLY_OBJECT;

  if (qrntCheckWriteAccess(store, FALSE))
  {
    // Taken before the write, which sends whole sectors and can lengthen the image. From 5000
    // bytes, writing 2 sectors at 4096 reaches 5120, and the size is then set back to 5000.
    ULN64 bytes = qrntGetByteSize(store);

    if (parts)
    {
      rc = qrnSspaceWriteFilePart(ho->file->is.chunks, ho->file->is.space, ho->thisSn, count, c->data);
    }
    else
    {
      rc = qrntWriteLsn(store, lsn, count, c->data);
    }
    // a grown image keeps the byte size the editor gave it, not whole sectors
    if ((sti[store].Type == QRNST_RAWFILE) && (qrntGetByteSize(store) > bytes) && (ho->file == nullptr))
    {
      qrntSetByteSize(store, std::max<ULN64>(bytes, c->offset + c->size));
    }
  }
  if (rc == rc_ok)
  {
    // qrnHexObjectEditor uses this count for the report it prints on exit.
    ho->written++;
    RETURN(rc_ok);
  }
  (void)qrnGetRcString(rc, text);
  (void)OvStripAnsiCodes(text);
  qrnX10("Error writing LSN : ", lsn, "", "    changes lost!\n");
  OvPrint("%s\n", text);
  (void)OvNamedMessage(!qrna->batch, 0, " ERROR: write back failed ",
                       "Error writing back the current item to opened object:\n%s\n%s\n%s%s", d1, d2, text, hint);
  RETURN(rc);
}

USHORT qrnHexEdSetAutoView(OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho = hoObj(he);
  OVHEXEDBUF  *c  = he->curr;

  if (!hoHasData(c))
  {
    (void)qrnReadAllBuffers(ho->thisSn, ho->sectors, 0, he);
    if (!hoHasData(c))
    {
      return 0;
    }
  }
  ULONG k   = hoBps() / 2;
  ULN64 fsz = qrnHexObjBytes(ho);

  // A file shorter than half a sector is judged by its own bytes, not by what follows them in the
  // sector.
  if ((ho->file != nullptr) && (fsz != 0) && (fsz < k))
  {
    k = (ULONG)fsz;
  }
  k = std::min(k, c->size);
  BOOL binary = FALSE;

  for (ULONG i = 0; (i < k) && (c->data[i] != '&'); i++)
  {
    if (c->data[i] < 9)
    {
      binary = TRUE;
      break;
    }
  }
  if (!binary)
  {
    return QRN_HEV_TEXT;
  }
  if (he->startView == QRN_HEV_AUTO)
  {
    static const BYTE opcodes[] = {0x33, 0x74, 0x75, 0x90, 0xE9, 0xEB, 0xFA};

    // In automatic mode the first byte decides on disassembly. If neither it nor a known signature
    // matches, 0 keeps the hex view.
    if (memchr(opcodes, c->data[0], sizeof(opcodes)) != nullptr)
    {
      return QRN_HEV_DISASM;
    }
    return hoKnownFormat(c) ? QRN_HEV_TEXT : 0;
  }
  if (hoKnownFormat(c))
  {
    return QRN_HEV_TEXT;
  }
  ULONG sect  = std::min(c->size, hoBps());
  ULONG ascii = 0;

  for (ULONG i = 0; i < sect; i++)
  {
    ascii += OvIsPureAscii((char)c->data[i]) ? 1 : 0;
  }
  // Text needs more than nine tenths of plain characters: of 512 bytes, 461 are enough and 460 are
  // not.
  return (ascii * 10 > sect * 9) ? QRN_HEV_TEXT : QRN_HEV_DISASM;
}

ULONG qrnHexEdObjCallback(ULONG code, OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho = hoObj(he);
  ULONG        rc = 0;

  ENTER();
  if (ho == nullptr)
  {
    RETURN(0);
  }
  ULN64 sn = ho->thisSn;
  ULONG n  = ho->sectors;
  ULN64 S  = qrnHexObjSectors(ho);

  TRACES(70, "code:%u sn:0x%llx n:%u S:0x%llx\n", code, (unsigned long long)sn, n, (unsigned long long)S);
  switch (code)
  {
    // The numbers change their notation but not the data, so just the nine descriptions are made
    // again and nothing is read.
    case OVHE_CB_DECIMAL:
    {
      OVHEXEDBUF *ring[9];

      (void)hoRing(he, ring);
      for (int i = 0; i < 9; i++)
      {
        LLONG at = (LLONG)sn + (LLONG)(i - 4) * n;

        qrnSetBufferDescr((at < 0) ? 0 : (ULN64)at, he, ring[i]);
      }
      break;
    }
    case OVHE_CB_INITIAL:
      // The item is loaded before the cursor is placed, as placing it needs the size of the
      // current buffer.
      hoReload(he, ho->startSn, &rc);
      qrnPositionCursorLine(ho->startPos, he);
      break;

    case OVHE_CB_NEXT4:
    case OVHE_CB_NEXT3:
    case OVHE_CB_NEXT2:
    case OVHE_CB_NEXT:
      // The step count comes from the code: 5 gives one step and 2 gives four, so these codes have
      // to stay consecutive. A step that would start past the end is left out: with 20 sectors and
      // items of 8, the last start from 0 is 16.
      for (ULONG step = 0; step < 6 - code; step++)
      {
        if (sn + n < S)
        {
          sn += n;
        }
      }
      hoReload(he, sn, &rc);
      break;

    case OVHE_CB_PREV:
    case OVHE_CB_PREV2:
    case OVHE_CB_PREV3:
    case OVHE_CB_PREV4:
      // Codes from 6 up give one to four steps back; a step longer than what is left ends at
      // sector 0.
      for (ULONG step = 0; step < code - 5; step++)
      {
        sn = (sn >= n) ? sn - n : 0;
      }
      hoReload(he, sn, &rc);
      break;

    case OVHE_CB_TOSTART:
      hoReload(he, 0, &rc);
      break;

    case OVHE_CB_TOEND:
      hoReload(he, (S > n) ? S - n : 0, &rc);
      break;

    case OVHE_CB_GOTO:
    {
      ULN64 to = sn;

      rc = qrnGetGotoLsnValue("Sector edit, goto new location", &to);
      if ((rc == rc_ok) && (to < qrnHexObjLastStart(ho, n)))
      {
        hoReload(he, to, &rc);
        he->posCurBuf = 0;
        he->posCursor = 0;
      }
      break;
    }
    case OVHE_CB_FIND:
    case OVHE_CB_FINDNEXT:
      rc = hoSearch(code, he);
      break;

    case OVHE_CB_WRITE:
      rc = qrnHexEdWriteBack(he);
      break;

    case OVHE_CB_APPEND:
    case OVHE_CB_DELLAST:
    case OVHE_CB_TRUNCATE:
      rc = hoEndEdit(code, he);
      break;

    case OVHE_CB_ALTVIEW:
      rc = hoAltViews(he);
      break;

    default:
      TRACES(30, "Unknown callback function number %u requested!\n", code);
      break;
  }
  RETURN(rc);
}

ULONG qrnHexObjectEditor(ULN64 start, ULONG sectors, int32_t markStart, int32_t markSize, QRNEDITFILE *file,
                         USHORT view, USHORT cursor, USHORT rows, USHORT cols)
{
  ULONG       store = hoStore();
  ULONG       bps   = hoBps();
  QRNHEXEDOBJ ho    = {};
  OVHEXEDBUF  bufs[9];
  OVHEXEDIT   he    = {};
  char        title[160];
  char        desc[512];

  ENTER();
  if ((store >= QRNT_STORES) || (sti[store].Type == QRNST_UNUSED))
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: No object opened ",
                         "No object is opened in the current store, to allow sector editing");
    RETURN(rc_cmd_failed);
  }
  if (sectors == 0)
  {
    // A count of 0 asks for 4096 bytes to an item: 8 sectors of 512, or one sector when sectors
    // are that large or larger.
    sectors = (bps < 4096) ? 4096 / bps : 1;
  }
  if ((file != nullptr) && (file->is.space != nullptr) && (file->is.chunks == 0))
  {
    // Resident data uses items of 4 sectors, whatever count the caller gave.
    sectors = 4;
  }
  ho.startSn  = start;
  ho.thisSn   = start;
  ho.startPos = cursor;
  ho.sectors  = sectors;
  ho.file     = file;
  // The first load frees the old data pointers, so they must be null before the control starts.
  memset(bufs, 0, sizeof(bufs));
  he.pre4 = &bufs[0]; he.pre3 = &bufs[1]; he.pre2 = &bufs[2]; he.prev = &bufs[3]; he.curr = &bufs[4];
  he.next = &bufs[5]; he.nex2 = &bufs[6]; he.nex3 = &bufs[7]; he.nex4 = &bufs[8];
  he.rows      = rows;
  he.cols      = cols;
  he.markStart = markStart;
  // A mark start without a size marks one byte. The mark then counts from 0, while a mark with a
  // size counts from the start sector's byte offset.
  he.markSize  = (markSize != 0) ? markSize : ((markStart != 0) ? 1 : 0);
  he.markBase  = (markSize != 0) ? start * bps : 0;
  // The control and the callback work on these locals through the pointers set here, which hold
  // only until this function returns.
  he.userData  = &ho;
  he.callback  = qrnHexEdObjCallback;
  he.flags     = OVHE_SIZEABLE | (OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_SCREEN) ? OVHE_MAXIMIZE : 0);
  he.startView = view;
  snprintf(he.viewName, sizeof(he.viewName), "AltView");
  snprintf(desc, sizeof(desc), "%s",
           (sti[store].Type == QRNST_RAWFILE) ? qrntStoreDescription2(store, nullptr)
                                              : qrntStoreDescription1(store, nullptr));
  snprintf(title, sizeof(title), "Sector edit: %.128s", (strlen(desc) > 10) ? desc + 10 : "");
  if (hoIsFile(&ho))
  {
    qrnX10("Editor initial SN : ", hoLsn(&ho, start), "", "   (RSN:0 for allocated file space)\n");
  }
  else if (hoIsResident(&ho))
  {
    qrnX10("Editor initial SN : ", file->is.meta, "", "");
    if (file->is.eakind != 0)
    {
      OvPrint("(%s, %llu bytes)\n", qrnXattrDescription(file->is.eakind), (unsigned long long)file->is.bytesize);
    }
    else
    {
      OvPrint("(Meta, %llu bytes at offset %hu)\n", (unsigned long long)file->is.bytesize, file->is.offset);
    }
  }
  else
  {
    qrnX10("Editor initial SN : ", start, "", "");
    qrnX10("(PSN: ", qrntLSN2Psn(store, start), "", " on disk)\n");
  }
  ULONG rc = ovwHexEditor(OVW_DESKTOP, OVW_DESKTOP, &he, title, HO_HELP_EDITOR);

  // Nothing is printed when the editor is left where it started and no item was written.
  if ((ho.thisSn != ho.startSn) || (ho.written != 0))
  {
    ULN64 exitSn = hoExitSn(&ho, ho.thisSn);

    qrnX10("Editor exit at SN : ", exitSn, "", "");
    if (ho.written != 0)
    {
      OvPrint(" %u items modified or written back", ho.written);
    }
    OvPrint("\n");
    if (ho.thisSn != ho.startSn)
    {
      // The navigation values are set in store sectors, with the starting point kept in xtra. They
      // stay untouched when the position did not change.
      nav.down  = exitSn;
      nav.this_ = exitSn;
      nav.xtra  = hoExitSn(&ho, ho.startSn);
    }
  }
  // The nine buffers own their data, and this is where the last set is released.
  for (OVHEXEDBUF &b : bufs)
  {
    OvFreeMemory(b.data);
  }
  OvCancelAbort();
  RETURN(rc);
}
