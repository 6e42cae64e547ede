// Byte-shift engines.  A pass moves at most half the work buffer, so the
// left shift has room for the sector after the chunk and the right shift
// for the sector carried in front of it.
#include "tools/shift.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/snnumber.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr ULONG SH_PROGRESS = 53;

ULONG shBps(ULONG store)
{
  ULONG bps = qrntGetSectorSize(store);
  return (bps != 0) ? bps : 512;
}

ULONG shPassSize(ULONG bps)
{
  ULONG half = QRN_SHIFT_BUFFER * 512 / 2 / bps;
  ULONG n    = qrnGetBufferSize(half, half);

  return (n != 0) ? n : half;
}

// Shared frame of both shifts: access test, header, progress, the chunk
// loop and the summary; chunk moves one chunk of n sectors at lsn.
template <typename CHUNK>
ULONG shShift(const char *dir, ULONG count, ULN64 first, ULN64 sectors, CHUNK chunk)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = shBps(store);
  ULONG rc    = rc_ok;

  if ((count == 0) || (count >= bps))
  {
    OvPrint("\nByte count for the shift must be 1 .. %u\n", bps - 1);
    return rc_value_error;
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  // a range past the end would grow an image file with shifted fill
  ULN64 size = qrntGetLogicalSize(store);

  if (first >= size)
  {
    OvPrint("\nFirst sector 0x%llx is beyond the end of the object\n", (unsigned long long)first);
    return rc_psn_limit;
  }
  sectors = std::min<ULN64>(sectors, size - first);
  ULONG pass = shPassSize(bps);

  qrnX10("\nShift startsector : ", first, nullptr, " ");
  qrnSz64Bps("size : ", sectors, (USHORT)bps, "\n");
  OvPrint("Sector byte shift : 0x%2.2lx = %3lu bytes %s, buffer%6lu sect", (unsigned long)count, (unsigned long)count,
          dir, (unsigned long)pass);
  qrnSize(" = ", pass, "\n");
  qrnProgressInit(first, sectors, 0, "Sector:", "shifted", SH_PROGRESS, 1);
  for (ULN64 done = 0; (done < sectors) && (rc == rc_ok); )
  {
    ULONG n = (ULONG)std::min<ULN64>(pass, sectors - done);

    if (OvAbort())
    {
      break;
    }
    rc    = chunk(store, first + done, n, bps);
    done += n;
    qrnProgressShow(first + done, 0, 0, nullptr);
  }
  qrnProgressTerm();
  (void)qrnProgressThroughput(bps);
  return rc;
}
}

ULONG qrnByteShiftLeftSector(ULONG count, ULN64 first, ULN64 sectors)
{
  std::vector<BYTE> buf;

  ENTER();
  ULONG rc = shShift("LEFT", count, first, sectors, [&](ULONG store, ULN64 lsn, ULONG n, ULONG bps) -> ULONG
  {
    buf.resize((size_t)(n + 1) * bps);
    // at the store's end the extra sector is clipped and keeps the read fill
    ULONG r = qrntBadSectorRead(store, lsn, n + 1, nullptr, nullptr, buf.data());

    if (r != rc_ok)
    {
      return r;
    }
    memmove(buf.data(), buf.data() + count, (size_t)n * bps);
    return qrntWriteLsn(store, lsn, n, buf.data());
  });
  RETURN(rc);
}

ULONG qrnByteShiftRightSector(ULONG count, ULN64 first, ULN64 sectors)
{
  std::vector<BYTE> buf;
  std::vector<BYTE> carried;

  ENTER();
  ULONG rc = shShift("RIGHT", count, first, sectors, [&](ULONG store, ULN64 lsn, ULONG n, ULONG bps) -> ULONG
  {
    if (carried.empty())
    {
      carried.assign(bps, 0);
    }
    buf.resize((size_t)(n + 1) * bps);
    ULONG r = qrntBadSectorRead(store, lsn, n, nullptr, nullptr, buf.data() + bps);

    memcpy(buf.data(), carried.data(), bps);
    memcpy(carried.data(), buf.data() + (size_t)n * bps, bps);
    if (r != rc_ok)
    {
      return r;
    }
    // the chunk's bytes start count bytes before it: the carried sector's tail
    memmove(buf.data() + bps, buf.data() + bps - count, (size_t)n * bps);
    return qrntWriteLsn(store, lsn, n, buf.data() + bps);
  });
  RETURN(rc);
}
