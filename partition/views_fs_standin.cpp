// STAND-IN bodies for views_fs_standin.h, each with the contract its
// callers rely on, until the FAT filesystems and the NTFS and OS/2
// filesystems land.  All are weak except the exFAT label reader: the sector list's
// stand-ins (snlist_standin.cpp) carry a weak one that never finds a label,
// and a weak body here could lose to it depending on the link order.  The
// real exFAT module must remove this body when it defines its own.
#include "partition/views_fs_standin.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/parttype.h"
#include "partition/sdutil.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

static inline ULONG sqLe32(const BYTE *p)
{
  return (ULONG)p[0] | ((ULONG)p[1] << 8) | ((ULONG)p[2] << 16) | ((ULONG)p[3] << 24);
}

static USHORT sqBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : 512;
}

// The label entry (type 0x83) in the first root cluster; deleted labels
// (0x03) do not count.  Characters above 255 become '*'.
BOOL qrnEfatRootLabel(const BYTE *bootRecord, ULN64 base, char *label)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = sqBps();
  ULONG  spcSh = bootRecord[0x6D];
  ULONG  heap  = sqLe32(bootRecord + 0x58);
  ULONG  root  = sqLe32(bootRecord + 0x60);
  ULN64  first;
  ULONG  sectors;
  BYTE  *buf;
  BOOL   found = FALSE;

  ENTER();
  if ((spcSh > 25) || (root < 2))
  {
    BRETURN(FALSE);
  }
  sectors = 1U << spcSh;
  first   = base + heap + ((ULN64)(root - 2) << spcSh);
  buf     = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);
  if (buf == NULL)
  {
    BRETURN(FALSE);
  }
  for (ULONG s = 0; (s < sectors) && !found; s++)
  {
    if (qrntReadLsn(store, first + s, 1, buf) != rc_ok)
    {
      break;
    }
    for (ULONG at = 0; (at + 32 <= bps) && !found; at += 32)
    {
      const BYTE *e = buf + at;

      if (e[0] == 0x83)
      {
        ULONG n = (e[1] < 11) ? e[1] : 11;
        ULONG i;

        for (i = 0; i < n; i++)
        {
          USHORT c = (USHORT)(e[2 + 2 * i] | (e[3 + 2 * i] << 8));

          if (c == 0)
          {
            break;
          }
          label[i] = (c > 255) ? '*' : (char)c;
        }
        label[i] = 0;
        found = TRUE;
      }
    }
  }
  OvFreeMemory(buf);
  BRETURN(found);
}

__attribute__((weak)) ULONG qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster)
{
  if (code < 239)
  {
    return code * sectorsPerCluster;
  }
  return (ULONG)((1ULL << ((256 - code) % 32)) / sqBps());
}

// No verdict until the JFS module classifies the boot code.
__attribute__((weak)) ULONG qrnJfsBootSectorDetails(const BYTE *)
{
  return rc_ok;
}
