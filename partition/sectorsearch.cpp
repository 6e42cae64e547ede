// Sector searches read ahead in chunks and fall back to single sectors
// after a read error, so that a bad sector ends a search where it stands.
#include "partition/sectorsearch.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "partition/sectorbuf_int.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

namespace
{
constexpr ULONG QRN_SEARCH_CHUNK = 128;     // sectors read at a time by the searches

// Reads up to count sectors from lsn into buf; after a failure sector by
// sector, so that the sectors before the bad one still count.  The number
// of sectors read; fewer than asked after a read error.
ULONG qrnSearchRead(ULONG store, ULN64 lsn, ULONG count, BYTE *buf, USHORT bps)
{
  ULONG done = 0;

  if (qrntReadLsn(store, lsn, count, buf) == rc_ok)
  {
    return count;
  }
  while ((done < count) && (qrntReadLsn(store, lsn + done, 1, buf + (size_t)done * bps) == rc_ok))
  {
    done++;
  }
  return done;
}
}

ULONG qrnLocateDuplicateSector(ULONG first, ULONG count, ULONG bytes)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnDefaultBps();
  ULONG  found = 0;
  BYTE  *model = qrnSectorBuffer(1 + QRN_SEARCH_CHUNK);
  BYTE  *probe;
  ULN64  sn    = (ULN64)first + 1;
  ULN64  end   = (ULN64)first + count;       // the last sector compared

  ENTER();
  if (model == NULL)
  {
    RETURN(0);
  }
  probe = model + bps;
  if (bytes > bps)
  {
    bytes = bps;
  }
  if (qrntReadLsn(store, first, 1, model) == rc_ok)
  {
    while ((found == 0) && (sn <= end) && !OvAbort())
    {
      ULONG want = (end - sn + 1 < QRN_SEARCH_CHUNK) ? (ULONG)(end - sn + 1) : QRN_SEARCH_CHUNK;
      ULONG got  = qrnSearchRead(store, sn, want, probe, bps);

      for (ULONG i = 0; i < got; i++)
      {
        if (memcmp(model, probe + (size_t)i * bps, bytes) == 0)
        {
          found = (ULONG)(sn + i);
          break;
        }
      }
      if (got < want)
      {
        break;
      }
      sn += want;
    }
  }
  OvFreeMemory(model);
  RETURN(found);
}

ULONG qrnLocateSignatureSector(ULONG first, ULONG count, const BYTE *signature,
                               ULONG length, ULONG offset)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnDefaultBps();
  ULONG  found = 0;
  ULN64  sn    = first;
  ULN64  end   = (ULN64)first + count;       // the first sector not searched
  BYTE  *probe;

  ENTER();
  if (((ULN64)offset + length > bps) || ((probe = qrnSectorBuffer(QRN_SEARCH_CHUNK)) == NULL))
  {
    RETURN(0);
  }
  while ((found == 0) && (sn < end))
  {
    ULONG want = (end - sn < QRN_SEARCH_CHUNK) ? (ULONG)(end - sn) : QRN_SEARCH_CHUNK;
    ULONG got  = qrnSearchRead(store, sn, want, probe, bps);

    for (ULONG i = 0; i < got; i++)
    {
      if (memcmp(probe + (size_t)i * bps + offset, signature, length) == 0)
      {
        found = (ULONG)(sn + i);
        break;
      }
    }
    if (got < want)
    {
      break;
    }
    sn += want;
  }
  OvFreeMemory(probe);
  RETURN(found);
}
