// DUMPFS mode: set-up, close, the header display and the one-bar map.
#include "fs/dump/dump_mode.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocmap.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/sbmode.h"

#include <cstring>

// Shows an OS/2 dump partition through its header sector and a single bar of used space. Set-up
// installs the handler tables, reads the header into the shared anchor and works out the used
// sectors, from which the map is drawn. The superblock display reads its own copy of the header
// for the figures, then calls the same map. Closing releases the anchor's buffer, after which the
// map draws nothing.
static const char qrnDumpSectorTypes[] = "s";

static const char *dump_txt[] =
{
  "",
  "Active filesystem : OS/2 DUMPFS, specific commands are:",
  "",
  " SUPER           = Display the filesystem SUPERBLOCK (first sector)",
  "",
  nullptr
};

// Falls back to 512 when the store reports no sector size, so the size arithmetic has a usable
// divisor.
static USHORT dumpBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

// Declared ahead because the mode table below refers to it.
static ULONG dumpDisplay(const BYTE *);

static const QRNSBMODE dumpMode =
{
  .fsMode   = QRNFS_DUMPFS,
  .help     = dump_txt,
  .types    = qrnDumpSectorTypes,
  .typeText = "DUMPFS superblock",
  .superCmd = "0x%llx",
  .superLsn = nullptr,
  .isSuper  = nullptr,
  .display  = dumpDisplay,
  .sltEnd   = nullptr,
  .command  = nullptr,
};

static const QRNFSHANDLERS dumpHandlers =
{
  .FsCommand   = qrnSbModeCommand,
  .FsClose     = qrnDumpClose,
  .FsIdent     = qrnDumpIdent,
  .FsStype     = qrnSbModeStype,
  .FsDisplay   = qrnSbModeDispl,
  .FsAllocated = qrnDumpAllocated,
  .FsAllocMap  = qrnDumpAllocMap,
};

// Returns rc_alloc_error only when the buffer cannot be had. A failed read prints a message and
// still returns rc_ok, with the mode installed.
ULONG qrnDumpInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = dumpBps();

  ENTER();
  qrnSbModeInstall(&dumpMode, &dumpHandlers, nullptr, 0);
  OvFreeMemory(dumpfs->sup);
  if ((dumpfs->sup = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (qrntReadLsn(store, 0, 1, dumpfs->sup) != rc_ok)
  {
    OvPrint("Error reading the DUMP header sectors from disk, possible bad-sectors!\n");
  }
  else
  {
    OVA_OPTION *a = OvaGetOption(OVA_SEL_CURRENT, 'a');

    // The used count must be set before the map is drawn, since the map takes it from the anchor.
    dumpfs->used = qrnDumpUsedSectors(((const S_DUMPHDR *)dumpfs->sup)->size, bps);
    // The map appears by default; only an 'a' option with a value other than yes suppresses it.
    if ((a == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'a'))
    {
      (void)qrnDumpAllocMap(0, 0, nullptr, nullptr);
    }
  }
  dumpfs->used = qrnDumpUsedSectors(((const S_DUMPHDR *)dumpfs->sup)->size, bps);
  RETURN(rc_ok);
}

ULONG qrnDumpClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  OvFreeMemory(dumpfs->sup);
  // The map tests this pointer, and a later set-up frees it again, so it must not keep the old
  // address.
  dumpfs->sup = nullptr;
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

// The header is read again: the sector handed in may be another one.
static ULONG dumpDisplay(const BYTE *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = dumpBps();
  BYTE  *sec;

  if ((sec = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    return rc_alloc_error;
  }
  (void)qrntReadLsn(store, 0, 1, sec);
  const S_DUMPHDR *h = (const S_DUMPHDR *)sec;

  qrnSizeBps("\nMax  DUMP sectors : ", h->maxSectors, bps, "\n");
  // The two copies of the size should agree. A mismatch only warns, and the figures below use the
  // first copy.
  if (h->size != h->size2)
  {
    OvPrint("\nWARNING: Dumpfile size values are inconsistent!\n");
  }
  if (h->size != 0)
  {
    qrnSizeBps("Dump sectors used : ", qrnDumpUsedSectors(h->size, bps), bps, "\n");
    qrnDec8("DUMPDATA.001 size : ", h->size, " bytes\n");
    // The date and time bytes are BCD, so printing them in hex gives the decimal digits: century
    // 0x19 and year 0x97 read 1997.
    OvPrint("Dump completed at : %2.2hx%2.2hx-%2.2hx-%2.2hx   %2.2hx:%2.2hx:%2.2hx\n", (USHORT)h->century,
            (USHORT)h->year, (USHORT)h->month, (USHORT)h->day, (USHORT)h->hours, (USHORT)h->minutes,
            (USHORT)h->seconds);
  }
  else
  {
    OvPrint("\nThe DUMP filesystem is currently EMPTY, no dump present\n");
  }
  // This copy can go before the map is drawn, because the map works from the anchor's header and
  // used count.
  OvFreeMemory(sec);
  (void)qrnDumpAllocMap(0, 0, nullptr, nullptr);
  return rc_ok;
}

ULONG qrnDumpAllocMap(ULN64, ULN64, char *, void *)
{
  ULONG store = qrntGetDefaultStore();
  ULONG w     = qrnAllocCharsPerLine(99);
  char  bar[1024];
  char  line[1024];
  ULONG f;
  ULONG p;

  ENTER();
  // No header is held after a close or a failed allocation, and the map is then skipped without an
  // error.
  if (dumpfs->sup == nullptr)
  {
    RETURN(rc_ok);
  }
  const S_DUMPHDR *h = (const S_DUMPHDR *)dumpfs->sup;
  ULONG            m = h->maxSectors;
  ULONG            u = dumpfs->used;

  // The width must leave room for the terminator in the 1024-byte buffers and must not be 0, as
  // the fill calculation divides by it. Anything else becomes 1023.
  if ((w == 0) || (w >= sizeof(bar)))
  {
    w = sizeof(bar) - 1;
  }
  qrnDumpBarFill(m, u, w, (ULN64)qrntGeoHeads(store) * qrntGeoSectors(store), &f, &p);
  // The first cell always carries its own mark, so the fill starts at cell 1: with f at 20, 19
  // filled cells follow it, and f values of 0 and 1 look alike.
  bar[0] = mapchar[5];
  for (ULONG i = 1; i < w; i++)
  {
    bar[i] = (i < f) ? mapchar[8] : ' ';
  }
  bar[w] = 0;
  memset(line, 0xC4, w);
  line[w] = 0;
  OvPrint("          %s\xda%*.*s\xbf%s\n", ansi[11], (int)w, (int)w, line, ansi[OV_ANSI_RESET]);
  qrnX10("", 0, ansi[0], "");
  OvPrint("%s\xb3%s%s%s", ansi[11], ansi[10], bar, ansi[OV_ANSI_RESET]);
  OvPrint("%s\xb3%s%3u%%\n", ansi[11], ansi[OV_ANSI_RESET], p);
  OvPrint("          %s\xc0%*.*s\xd9%s\n", ansi[11], (int)w, (int)w, line, ansi[OV_ANSI_RESET]);
  // A zero maximum would divide by zero in the percentage. This figure has no one-cylinder
  // allowance, so 990000 of 1000000 sectors prints 99.0% here even when the bar shows 100%.
  if (m != 0)
  {
    qrnSz64Bps("Allocated sectors : ", u, dumpBps(), " ");
    qrnSz64Bps("of ", m, dumpBps(), " ");
    OvPrint("=% 5.1lf%%\n", (double)u * 100.0 / (double)m);
  }
  RETURN(rc_ok);
}
