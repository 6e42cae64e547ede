// Bulk sector tools: every transfer moves a whole buffer; only a failing
// transfer is read again sector by sector (by the store) to tell the bad
// sectors from the good.
#include "tools/scan.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/volume.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "partition/position.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/find.h"
#include "tools/slt.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

ULONG qrnSpeedTransfers = 0;

namespace
{
constexpr ULONG SC_BUF_DEFAULT = 256 * 1024;
constexpr ULONG SC_BUF_LIMIT   = 64 * 1024 * 1024;
constexpr ULN64 SC_SKIP_DEFAULT = 2048;
constexpr ULN64 SC_SPEED_NSEC  = 6ULL * 1000 * 1000 * 1000;
constexpr ULONG SC_SPEED_MIN   = 3;        // transfers before the timer counts

USHORT scBps(ULONG store)
{
  USHORT bps = qrntGetSectorSize(store);
  return (bps != 0) ? bps : 512;
}

// The kernel copies into a page-aligned buffer several times faster than
// into the 16-byte offset malloc gives large blocks; the scan and the speed
// test are nothing but such copies.
struct ScBuffer
{
  static constexpr std::align_val_t page{4096};
  struct Free
  {
    void operator()(BYTE *b) const { ::operator delete[](b, page); }
  };
  std::unique_ptr<BYTE, Free> p;

  BOOL  allocate(size_t bytes)
  {
    p.reset((BYTE *)::operator new[](bytes, page, std::nothrow));
    return p != nullptr;
  }
  BYTE *data() const { return p.get(); }
  BYTE &operator[](size_t i) const { return p.get()[i]; }
};

ULONG scBufferSectors(USHORT bps)
{
  ULONG n = qrnGetBufferSize(SC_BUF_DEFAULT / bps, SC_BUF_LIMIT / bps);
  return std::max<ULONG>(1, (n != 0) ? n : SC_BUF_DEFAULT / bps);
}

// A sector the store could not read keeps its fill in every byte.
BOOL scIsFill(const BYTE *sector, USHORT bps)
{
  if (bps == 512)
  {
    return OvCrc32(sector, bps) == QRNT_FILL_CRC;
  }
  for (USHORT i = 0; i < bps; i++)
  {
    if (sector[i] != QRNT_FILL_BYTE)
    {
      return FALSE;
    }
  }
  return TRUE;
}

void scBadSpot(ULONG store, ULN64 lsn, ULONG count, const char *oper, ULONG rc, BOOL sltInfo)
{
  qrnProgressSuspend();
  qrnX10("Bad spot found at : ", lsn, "", "");
  OvPrint("  %2lu sectors %s RC:%3lu ", (unsigned long)count, oper, (unsigned long)rc);
  if (sti[store].Fsi.disknr != 0)
  {
    ULN64 psn = qrntLSN2Psn(store, lsn);
    ULONG c = 0, h = 0, s = 0;

    (void)qrntPsn2Chs(store, psn, &c, &h, &s);
    OvPrint("%s CHS:%7lu %3lu %-3lu", "", (unsigned long)c, (unsigned long)h, (unsigned long)s);
    qrnX10(" = ", psn, "", "");
  }
  OvPrint("\n");
  if (sltInfo && (qrnSlTableStatus(nullptr) == QRN_SLT_READY))
  {
    ULN64 keep = qrna->snListUpdate;
    ULN64 prev = ~0ULL;

    qrna->snListUpdate = 0;
    (void)qrnDisplaySltIdInfo(lsn, &prev);
    qrna->snListUpdate = keep;
  }
  qrnProgressResume(nullptr);
}

BOOL scAllZero(const BYTE *data, size_t bytes)
{
  return (bytes == 0) || ((data[0] == 0) && (memcmp(data, data + 1, bytes - 1) == 0));
}
}

ULONG qrnBadSectorScan(BOOL writeTest, BOOL sltInfo, ULN64 start)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = scBps(store);
  ULONG  n     = scBufferSectors(bps);
  ULN64  size  = qrntGetLogicalSize(store);
  ULN64  skip  = 0;
  ULN64  lsn   = start;
  ULONG  rc    = rc_ok;
  BOOL   askWrite = TRUE;
  char   text[64] = "";

  ENTER();
  ScBuffer data, check;

  if (!data.allocate((size_t)n * bps) || (writeTest && !check.allocate((size_t)n * bps)))
  {
    RETURN(rc_alloc_error);
  }
  OVA_OPTION *sk = OvaGetOption(OVA_SEL_CURRENT, QRN_SCAN_OPT_SKIPBADS);

  if (sk != nullptr)
  {
    skip = (sk->type == OVA_NUMBER) ? sk->value.number : SC_SKIP_DEFAULT;
  }
  nav.xtra = start;
  if (writeTest && !qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // every sector is overwritten twice: asked like every other write
  if (writeTest && !qrna->batch &&
      !OvConfirm(0, "The read/write SCAN writes the inverse of every sector from 0x0%llx and then writes the "
                    "data back; a sector whose write-back fails loses its contents!\n\n"
                    "Start the read/write SCAN ? [Y/N] : ", (unsigned long long)start))
  {
    RETURN(rc_no_change);
  }
  // On an image file a hole reads as zeroes: writing it would allocate it,
  // and a sparse image would grow to its full size.
  BOOL keepHoles = writeTest && ((sti[store].Type == QRNST_RAWFILE) || (sti[store].Type == QRNST_RAWDISK));

  OvPrint("SectorScan method : %s Read%s", (n == 1) ? "Precise" : "Fast", writeTest ? "/Write" : "-only ");
  qrnX10(" At: ", start, "", ", ");
  OvPrint("buffer %lu sect%s\n", (unsigned long)n, qrntrSz64Bps(text, " = ", n, bps, ""));
  if (skip != 0)
  {
    qrnSz64Bps("Size to skip on each BAD-sector area  : ", skip, bps, "\n");
  }
  OvPrint("(Use the <Esc> key at any time to abort the scan)\n");
  ULN64 began = OvTmrSetTimer(0);

  qrnProgressInit(start, size, 0, "Sector:", "scanned", 0, 0);
  OvFsAutoFailCriticalErrors(TRUE);
  (void)qrnInitList(0, "-w", "-d");
  while (TRUE)
  {
    ULONG done = 0;
    ULONG bad  = 0;
    ULONG want = (ULONG)std::min<ULN64>(n, (lsn < size) ? size - lsn : 0);
    const char *oper = "SectorRead ";

    if (want == 0)
    {
      rc = rc_psn_limit;
      break;
    }
    // The store skips its sector-by-sector retry under the quit strategy;
    // a scan needs it to tell the bad sectors of a transfer from the good.
    ULONG strategy = qrna->eStrategy;

    qrna->eStrategy = 'i';
    rc = qrntBadSectorRead(store, lsn, want, &done, &bad, data.data());
    qrna->eStrategy = strategy;
    if (rc == rc_psn_limit)
    {
      break;
    }
    if (done == 0)
    {
      done = want;
    }
    BOOL allBad = (bad >= done);

    if ((rc == rc_ok) && writeTest && !(keepHoles && scAllZero(data.data(), (size_t)done * bps)))
    {
      size_t bytes = (size_t)done * bps;

      for (size_t i = 0; i < bytes; i++)
      {
        check[i] = (BYTE)~data[i];
      }
      oper = "InvertWrite";
      rc   = qrntWriteLsn(store, lsn, done, check.data());
      if (rc != rc_ok)
      {
        if (askWrite)
        {
          askWrite = FALSE;
          if (!OvConfirm(0, "Sectors could be read, but not written, disk/partition might be write-protected\n\n"
                            "Continue the SCAN ? [Y/N]: "))
          {
            OvSetPendingAbort();
          }
        }
      }
      else
      {
        oper = "VerifyRead ";
        memset(check.data(), 0xEE, bytes);
        rc = qrntReadLsn(store, lsn, done, check.data());
        if (rc == rc_ok)
        {
          oper = "VerifyComp ";
          for (size_t i = 0; i < bytes; i++)
          {
            if ((BYTE)~check[i] != data[i])
            {
              rc = rc_st_mismatch;
              break;
            }
          }
        }
      }
      ULONG back = qrntWriteLsn(store, lsn, done, data.data());

      if ((rc == rc_ok) && (back != rc_ok))
      {
        oper = "SectorWrite";
        rc   = back;
      }
      allBad = TRUE;                           // a write-test failure holds the whole transfer
    }
    if (rc != rc_ok)
    {
      ULONG listed = 0;

      scBadSpot(store, lsn, allBad ? done : bad, oper, rc, sltInfo);
      for (ULONG i = 0; (i < done) && (qrna->snlist[0] + 1 < qrna->snSize); i++)
      {
        if (allBad || scIsFill(data.data() + (size_t)i * bps, bps))
        {
          (void)qrnAdd2List(lsn + i, 0);
          listed++;
        }
      }
      TRACES(30, "listed %u of %u sectors at %llx\n", listed, done, (unsigned long long)lsn);
      lsn += skip;
    }
    lsn += done;
    qrnProgressShow(lsn, 0, qrna->snlist[0], "Bad:");
    if (OvAbort() || (qrna->snlist[0] + 1 >= qrna->snSize) || (done < n) || (lsn >= size))
    {
      break;
    }
  }
  qrnProgressTerm();
  (void)qrnDisplayThroughput(began, (lsn > start) ? lsn - start : 0, bps);
  if (qrna->snlist[0] + 1 >= qrna->snSize)
  {
    OvPrint("Maximum number of bad-sectors reached\n");
  }
  OvFsAutoFailCriticalErrors(FALSE);
  if (OvAbort())
  {
    nav.down = lsn;
    RETURN(rc_user_abort);
  }
  RETURN(rc);
}

ULONG qrnCylinderSectorList()
{
  ULONG store = qrntGetDefaultStore();
  ULN64 size  = qrntGetLogicalSize(store);
  BOOL  sb    = OvaGetOption(OVA_SEL_CURRENT, 's') != nullptr;
  BOOL  mib   = OvaGetOption(OVA_SEL_CURRENT, 'm') != nullptr;
  ULN64 pos   = nav.this_;

  ENTER();
  (void)qrnInitList(0, "-s", "-b");
  (void)qrnOptionSizeSectors('f', store, 's', nav.this_, &pos);
  nav.this_ = pos;
  qrnFindResetCylMiB(pos);
  ULN64 began = OvTmrSetTimer(0);

  qrnProgressInit(pos, size, 0, "Sector:", "searched", 0, 0);
  ULN64 first = pos;

  while ((pos < size) && !OvAbort() && (qrna->snlist[0] + 1 < qrna->snSize))
  {
    (void)qrnAdd2List(pos, 0);
    qrnProgressShow(pos, 0, qrna->snlist[0], "Listed:");
    pos = mib ? qrnIterateCylAndMiB(pos, FALSE, sb) : qrnIterateCylAligned(pos, FALSE, sb);
  }
  qrnProgressTerm();
  (void)qrnDisplayThroughput(began, std::min(pos, size) - first, scBps(store));
  RETURN(rc_ok);
}

void qrnMeasureIoSpeed(BOOL writeTest, ULN64 start)
{
  ULONG  store  = qrntGetDefaultStore();
  USHORT bps    = scBps(store);
  ULN64  expiry = OvTmrSetTimer(SC_SPEED_NSEC);
  ULN64  size   = qrntGetLogicalSize(store);
  ULONG  n;
  ULONG  base;
  char   text[64] = "";

  ENTER();
  qrnSpeedTransfers = 0;
  if (writeTest && !qrntCheckWriteAccess(store, FALSE))
  {
    VRETURN();
  }
  n = scBufferSectors(bps);
  ScBuffer data;

  if (!data.allocate((size_t)n * bps))
  {
    VRETURN();
  }
  switch (sti[store].Type)
  {
    case QRNST_MEMDISK:  base = 9; break;
    case QRNST_PHYSDISK: base = 3; break;
    default:             base = 1; break;
  }
  if (!writeTest)
  {
    base *= 5;
  }
  if (n <= 9)           base *= 3;
  else if (n > 19999)   base = 1;
  else if (n >= 512)    base /= 5;
  ULONG every = base + 1;

  OvPrint("\nI/O speed for max : 6 seconds, testing Read%s, buffer%7lu sect%s\n", writeTest ? "/Write" : "-only",
          (unsigned long)n, qrntrSz64Bps(text, " = ", n, bps, ""));
  if (qrntGeoSectors(store) >= n)
  {
    OvPrint("Buffersize less than, or equal to tracksize, using a larger buffer may be faster,\n"
            "you can try the -b:N option with values up to %lu sectors (64 MiB)\n",
            (unsigned long)(SC_BUF_LIMIT / bps));
  }
  ULN64 t0    = OvTmrGetNanoSecStamp();
  ULN64 began = OvTmrSetTimer(0);

  qrnProgressInit(0, 6000, 0, "milliSecond:", "I/O speed tested", 0, 0);
  OvFsAutoFailCriticalErrors(TRUE);
  ULN64 moved = 0;

  for (ULN64 off = 0;; off += n)
  {
    ULN64 lsn  = start + off;
    ULONG want = (lsn < size) ? (ULONG)std::min<ULN64>(n, size - lsn) : 0;

    if (want == 0)
    {
      break;                                   // the end of the store
    }
    ULONG rc = qrntReadLsn(store, lsn, want, data.data());

    qrnSpeedTransfers++;
    if (rc == rc_psn_limit)
    {
      break;
    }
    if ((rc == rc_ok) && writeTest)
    {
      (void)qrntWriteLsn(store, lsn, want, data.data());
    }
    moved += want;
    if ((qrnSpeedTransfers % every) == 0)
    {
      qrnProgressShow((OvTmrGetNanoSecStamp() - t0) / 1000000, 0, moved, "Sectors:");
    }
    if (OvAbort() || (want < n) || ((qrnSpeedTransfers > SC_SPEED_MIN) && OvTmrTimerExpired(expiry)))
    {
      break;
    }
  }
  qrnProgressTerm();
  (void)qrnDisplayThroughput(began, moved, bps);
  OvFsAutoFailCriticalErrors(FALSE);
  VRETURN();
}
