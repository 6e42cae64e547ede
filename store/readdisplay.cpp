// Reading and displaying a sector: the header line with checksum and type,
// then the view its type chooses, the mode's own view first.
#include "store/readdisplay.h"

#include "lib/abort.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/optvalue.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

// Nothing was shown yet: no 'down' sector (all ones), so an empty command
// line does not display one.
QRNNAVINFO nav = {0, ~0ULL, 0, 0, 0, 0, 0, QRN_NO_HIT};

// The shared read buffer, when the start-up allocated it; the store layer
// also runs without it (tests, tools), and then reads into a buffer of its
// own.
constexpr size_t RD_RBUF_BYTES = QRN_READ_SECTORS * QRN_SECTOR_BYTES;


// Sizes the read buffer and also caps the default hex dump: a reported size of 0 or 256 gives 512,
// and 4096 stays 4096.
static size_t rdSectorBytes(ULONG store)
{
  USHORT bps = qrntGetSectorSize(store);
  return (bps > 512) ? bps : 512;       // identification always looks at 512 bytes
}

// A buffer for one sector: rbuf when it exists, else a fresh one (*own set).
static BYTE *rdBuffer(ULONG store, BOOL *own)
{
  size_t bytes = rdSectorBytes(store);

  *own = FALSE;
  // The shared buffer serves only sectors that fit in it, and its contents last only until the
  // next read into it. Callers free the result only when *own is set, so rbuf itself is never
  // released here.
  if ((rbuf != NULL) && (bytes <= RD_RBUF_BYTES))
  {
    return rbuf;
  }
  *own = TRUE;
  return (BYTE *)OvAllocMemory(1, bytes);
}

ULN64 qrnDispPsn2Lsn(ULN64 psn)
{
  ULONG store = qrntGetDefaultStore();

  return ((psn == QRNT_NO_LIMIT) || (psn < sti[store].BasePsn)) ? QRNT_NO_LIMIT : qrntPsn2LSN(store, psn);
}

ULN64 qrnDispLsn2Psn(ULN64 lsn)
{
  return (lsn == QRNT_NO_LIMIT) ? QRNT_NO_LIMIT : qrntLSN2Psn(qrntGetDefaultStore(), lsn);
}

ULN64 qrnNavDown()
{
  return nav.down;
}

// The mode's handler gets the first chance, and rc_pending from it means it declined. When it
// handles the sector, *type stays as the caller set it.
ULONG qrnReadAnDisplay(ULN64 lsn, ULN64 info, BYTE *type)
{
  ULONG rc;

  ENTER();
  if (qrna->FsDisplayLsnInfo != NULL)
  {
    rc = qrna->FsDisplayLsnInfo(lsn, info, NULL, NULL);
    if (rc != rc_pending)
    {
      nav.this_ = lsn;
      RETURN(rc);
    }
  }
  rc = qrnReadDisplayPhysical(qrnDispLsn2Psn(lsn), type);
  // The physical path sets nav.this_ only after a successful read; setting it here records the
  // requested sector after a failure too.
  nav.this_ = lsn;
  RETURN(rc);
}

ULONG qrnReadDisplayPhysical(ULN64 psn, BYTE *type)
{
  ULONG store = qrntGetDefaultStore();
  // Kept apart because *type is overwritten with the type used before the request is tested again
  // below.
  BYTE  request = *type;
  BYTE  ident;
  BYTE  used;
  BOOL  own;
  BYTE *buf;
  ULN64 lsn;
  ULONG rc;
  char  lead[64];
  char  desc[128];

  ENTER();
  buf = rdBuffer(store, &own);
  if (buf == NULL)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, psn, 1, NULL, buf);
  // A failed read leaves the navigation record untouched, so "this" and "down" still refer to the
  // sector shown before.
  if (rc != rc_ok)
  {
    if (own) OvFreeMemory(buf);
    RETURN(rc);
  }
  lsn       = qrntPsn2LSN(store, psn);
  // Set before the view runs, because a view may replace nav.down: the default view does so for
  // LSN 0.
  nav.this_ = lsn;
  nav.down  = lsn + 1;
  ident     = qrntIdentifySector(lsn, 0, buf);
  if ((request == 0) || (request == '~') || (request == 0xFE))
  {
    used = ident;
  }
  else
  {
    qrnSectorTypeAsAscii(ident, desc);
    // The top bit of a type code is masked off to give a printable letter: 0x80 + 'T' prints as T.
    OvPrint("Auto-detected as  : %s%c%s          = %s%s%s\n", ansi[11], ident & 0x7F,
            ansi[OV_ANSI_RESET], ansi[3], desc, ansi[OV_ANSI_RESET]);
    used = request;
  }
  snprintf(lead, sizeof(lead), "CRC=%8.8x; LSN : ", qrntCheckSum(buf));
  qrnDisplaySnType(lead, lsn, 0, used & 0x7F);
  *type = used;
  rc    = rc_ok;
  // This tests the request, not the type used: for '~' the latter already holds the identified
  // type, which would bring up a full view.
  if ((request != '~') && (request != 0xFE))
  {
    rc = qrnDisplaySector(psn, used, buf);
  }
  if (own) OvFreeMemory(buf);
  RETURN(rc);
}

// FAT32 FSInfo: free clusters, next free cluster and where it lies.
static void rdFsInfoView(const BYTE *sector)
{
  ULONG store    = qrntGetDefaultStore();
  ULONG freeCl   = qrnLe32(sector + 488);
  ULONG nextCl   = qrnLe32(sector + 492);
  // Without a cluster translator in the current mode, the cluster number itself is printed.
  ULN64 sn       = nextCl;

  OvPrint("\nFAT32 free clust. : 0x%8.8X  ", freeCl);
  // 64-bit: an unknown count (all ones) times the cluster size would wrap.
  qrnSz64Bps("Freespace sectors : ", (ULN64)freeCl * qrntGetClusterSize(store),
             qrntGetSectorSize(store), "");
  OvPrint("\n1st Cl to be used : 0x%8.8X  ", nextCl);
  if (qrna->FsCl2Lsn != NULL)
  {
    sn = qrna->FsCl2Lsn(nextCl, 0, NULL, NULL);
  }
  qrnX10("for sector number : ", sn, ansi[OV_ANSI_RESET], "\n\n");
}

// Shows both ends of a 512-byte sector, bytes 0 to 31 and 480 to 511.
static void rdBootCodeView(const BYTE *sector)
{
  OvDisplHexDump(sector, 32);
  OvPrint("..\n");
  OvDisplHexDump(sector + 480, 32);
}

// Dumps the raw bytes, then runs the same sector through the boot record and partition table
// views. The headings use the texts of 'e' and 'b', while the partition view receives the original
// type.
static void rdNonStandardView(const BYTE *sector, BYTE type, ULN64 psn)
{
  char desc[128];

  OvDisplHexDump(sector, 512);
  OvPrint("\nStandard BootRecord interpretation\n");
  (void)qrntView(qrntViews.bootSector, sector);
  qrnSectorTypeAsAscii('e', desc);
  OvPrint("\nInterpretation as : %s%s%s%s\n", ansi[3], desc, ansi[OV_ANSI_RESET], ansi[OV_ANSI_RESET]);
  (void)qrntPartitionRecord(sector, type, psn);
  qrnSectorTypeAsAscii('b', desc);
  OvPrint("\nInterpretation as : %s%s%s%s\n", ansi[3], desc, ansi[OV_ANSI_RESET], ansi[OV_ANSI_RESET]);
  (void)qrntView(qrntViews.bootSector, sector);
}

// Tries the mode's handler, then the exact type code, then the code without its top bit. The
// sector buffer must hold at least 512 bytes, since several views read that much whatever the
// sector size.
ULONG qrnDisplaySector(ULN64 psn, BYTE type, const BYTE *sector)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;
  ULONG bytes;

  ENTER();
  if (qrna->FsDisplay != NULL)
  {
    // The handler gets the address of the local copy of type, so a change it makes before
    // returning rc_pending steers the switches below but doesn't reach the caller.
    rc = qrna->FsDisplay(psn, 0, (char *)&type, (void *)sector);
    if (rc != rc_pending)
    {
      RETURN(rc);
    }
  }
  // Matches the whole byte, so case and top bit count. For example, 0x80 + 'h' has no case here
  // and reaches the 256-byte dump below, while 0x80 + 'b' matches neither switch and gets the
  // default dump.
  switch (type)
  {
    case '0':
      OvDisplHexDump(sector, 64);
      OvPrint("\nThe sector is EMPTY, contains 0x00 bytes only\n");
      RETURN(rc_ok);
    case '5':
      OvDisplHexDump(sector, 64);
      OvPrint("\nThe sector is marked as a bad-sector, contains 0xFE bytes only\n");
      RETURN(rc_ok);
    case '6':
      OvDisplHexDump(sector, 64);
      OvPrint("\nThe partition is UNFORMATTED (cleared by FDISK/LVM)\n");
      RETURN(rc_ok);
    case 0x80 + 'T':
    case 0x80 + 'U':
      OvDisplHexDump(sector, 64);
      OvPrint("\nStart of Quarn compressed data (IMZ)\n");
      RETURN(rc_ok);
    case 'A': (void)qrntView(qrntViews.macDDM, sector);  RETURN(rc_ok);
    case 'a': (void)qrntView(qrntViews.macDPM, sector);  RETURN(rc_ok);
    case 'C': (void)qrntView(qrntViews.luksHdr, sector); RETURN(rc_ok);
    case 'G': (void)qrntView(qrntViews.gptHdr, sector);      RETURN(rc_ok);
    case 'L':
    case 'V': (void)qrntView(qrntViews.lvmSign, sector); RETURN(rc_ok);
    case 'P': (void)qrntView(qrntViews.lvmDlt, sector);  RETURN(rc_ok);
    case 'Q': (void)qrntView(qrntViews.lvmBBt, sector);  RETURN(rc_ok);
    case 'l': (void)qrntView(qrntViews.lvmInfo, sector); RETURN(rc_ok);
    case 'p': (void)qrntView(qrntViews.lvmDlf, sector);  RETURN(rc_ok);
    case 'q': (void)qrntView(qrntViews.lvmBBf, sector);  RETURN(rc_ok);
    case 'b': (void)qrntView(qrntViews.bootSector, sector);  RETURN(rc_ok);
    case 'r':
    case 'e': (void)qrntPartitionRecord(sector, type, psn); RETURN(rc_ok);
    case 'v': (void)qrntView(qrntViews.coreStg, sector); RETURN(rc_ok);
    default:  break;
  }
  switch (type & 0x7F)
  {
    case '7':
      rdFsInfoView(sector);
      rdBootCodeView(sector);
      break;
    case '9':
      rdBootCodeView(sector);
      break;
    case 'h':
      OvDisplHexDump(sector, 256);
      break;
    case 'n':
      rdNonStandardView(sector, type, psn);
      break;
    case 't':
      OvDisplAscDump("\n", sector, 512);
      OvPrint("\n");
      break;
    // Both header-only codes end here, as 0xFE & 0x7F is 0x7E, the code of '~'.
    case '~':
      break;
    default:
      bytes = qrna->dumpBytes;
      // Keeps the dump within the sector buffer: a dump size of 1024 on 512-byte sectors shows
      // 512.
      if (bytes > rdSectorBytes(store))
      {
        bytes = (ULONG)rdSectorBytes(store);
      }
      OvDisplHexDump(sector, bytes);
      // After LSN 0, the display-next command goes to the root sector, when one is known, instead
      // of LSN 1.
      if ((qrna->rootSn != 0) && (qrntPsn2LSN(store, psn) == 0))
      {
        nav.down = qrna->rootSn;
      }
      break;
  }
  RETURN(rc_ok);
}

static void rdDumpHeader(ULN64 lsn, ULONG bytes)
{
  qrnX10("Start sector  LSN : ", lsn, ansi[2], "    ");
  OvPrint("  Size to display : %u bytes\n\n", bytes);
}

// Reads one sector per pass, so any length works with a one-sector buffer. With 512-byte sectors,
// 1300 bytes take three reads showing 512, 512 and 276 bytes, and nav.down becomes lsn + 3. The
// long format shows whole sectors.
ULONG qrnSectorAsHex(ULN64 lsn, ULONG bytes, BOOL longFormat)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  shown = 0;
  ULN64  i     = 0;
  ULONG  rc    = rc_ok;
  BOOL   own;
  BYTE  *buf;
  char   separator[128];

  ENTER();
  // With a size of 0, shown would never grow and the loop would not end.
  if (bps == 0)
  {
    bps = 512;
  }
  buf = rdBuffer(store, &own);
  if (buf == NULL)
  {
    RETURN(rc_alloc_error);
  }
  rdDumpHeader(lsn, bytes);
  while (shown < bytes)
  {
    // Stopping by the user is not an error, and nav.down still gets the first sector not shown.
    if (OvAbort())
    {
      rc = rc_ok;
      break;
    }
    // The short format puts a separator before every second sector after the first, at i = 2, 4,
    // 6, counted from the start of the dump.
    if (((i % 2) == 0) && (i != 0) && !longFormat)
    {
      separator[0] = 0;
      OvPrint("%s", qrntrSz64Bps(separator, "\fSector nr: ", i, bps, "\n"));
    }
    rc = qrntReadLsn(store, lsn + i, 1, buf);
    // i is not advanced, so nav.down points at the sector that failed.
    if (rc != rc_ok)
    {
      break;
    }
    if (longFormat)
    {
      OvDispLongHex(buf, bps);
    }
    else
    {
      OvDisplayHex("", buf, ((bytes - shown) < bps) ? (bytes - shown) : bps, shown);
    }
    // Comparing the remainder first avoids 32-bit wrap-around: with bytes 0xFFFFFFFF and shown
    // 0xFFFFFE00, adding 512 would give 0 and start the count again.
    shown = ((bytes - shown) < bps) ? bytes : shown + bps;
    i++;
  }
  nav.down = lsn + i;
  if (own) OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnSectorAsAscii(ULN64 lsn, ULONG bytes)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  shown = 0;
  ULN64  i     = 0;
  ULONG  rc    = rc_ok;
  BOOL   own;
  BYTE  *buf;

  ENTER();
  if (bps == 0)
  {
    bps = 512;
  }
  buf = rdBuffer(store, &own);
  if (buf == NULL)
  {
    RETURN(rc_alloc_error);
  }
  rdDumpHeader(lsn, bytes);
  // A read error ends the loop through rc, with i still at the failed sector.
  while ((shown < bytes) && (rc == rc_ok))
  {
    if (OvAbort())
    {
      break;
    }
    rc = qrntReadLsn(store, lsn + i, 1, buf);
    if (rc == rc_ok)
    {
      OvDisplAscDump("", buf, bps);
      shown = ((bytes - shown) < bps) ? bytes : shown + bps;
      i++;
    }
  }
  nav.down = lsn + i;
  if (own) OvFreeMemory(buf);
  RETURN(rc);
}

// previous must not be NULL. The early returns, for no usable table or a sector not found in it,
// leave *previous as it was.
ULONG qrnDisplaySltIdInfo(ULN64 lsn, ULN64 *previous)
{
  OVA_OPTION *verbose;
  ULN64       reference = ~0ULL;
  USHORT      info = 0;
  BYTE        type = 0;
  BYTE        shown = 0;
  ULONG       rc = rc_ok;
  // A mode without an allocation check reports the sector as allocated.
  BOOL        allocated = TRUE;

  ENTER();
  if (qrna->FsAllocated != NULL)
  {
    allocated = (qrna->FsAllocated(lsn, 0, NULL, NULL) != 0);
  }
  qrnX10("Alloc-bit for LSN : ", lsn, ansi[OV_ANSI_RESET], " = ");
  OvPrint("%s\n", allocated ? "Allocated" : "Free");
  if ((qrntViews.sltStatus == NULL) || (qrntViews.sltFind == NULL) || (qrntViews.sltStatus(NULL) != 0))
  {
    RETURN(rc_ok);
  }
  if (!qrntViews.sltFind(lsn, &reference, &info, &type, &nav.sltPos))
  {
    qrnX10("Sector ", lsn, "", " not found in SLT, it should be free space.\n");
    RETURN(rc_ok);
  }
  qrnX10("SLT searched  LSN : ", lsn, ansi[10], " = ");
  qrnShowSectorType(type);
  OvPrint("\n");
  if (reference == ~0ULL)
  {
    OvPrint("SLT reference LSN : none\n");
  }
  else
  {
    verbose = OvaGetOption(OVA_SEL_CURRENT, 'v');
    // The reference is displayed unless option 'v' was given and switched off; leaving it out
    // counts as yes.
    if ((verbose == NULL) || (verbose->type == OVA_NOT_GIVEN) || OvaOptionYes(OVA_SEL_CURRENT, 'v'))
    {
      // Avoids repeating a view over a run of sectors: if 100 and 101 both refer to 40, sector 40
      // is displayed for the first and only named for the second.
      if (reference == *previous)
      {
        qrnX10("SLT reference LSN : ", reference, ansi[14], " = same as previous\n");
      }
      else
      {
        // Starting from rc_pending sends both cases, no handler and a handler that declines, to
        // the physical display.
        rc = rc_pending;
        if (qrna->FsDisplayLsnInfo != NULL)
        {
          rc = qrna->FsDisplayLsnInfo(reference, info, NULL, NULL);
        }
        if (rc == rc_pending)
        {
          // shown is still 0 here, which asks for identification of the reference sector.
          rc = qrnReadDisplayPhysical(qrntLSN2Psn(qrntGetDefaultStore(), reference), &shown);
        }
        nav.this_ = reference;
      }
    }
  }
  *previous = reference;
  RETURN(rc);
}
