// HPFS repair writes: the superblock and spareblock with fresh checksums
// and the program stamp, and the bad-sector list copied to and from the
// SN list.
//
// The list chain is followed only while its blocks are new to the walk
// and at most 64 deep; a list LSN of 0 names no list, and sector 0 is
// never read or written as a list block.
#include "fs/hpfs/hpfs_mode.h"

#include "fs/hpfs/hpfs_int.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

constexpr ULONG HPFS_LIST_ENTRIES = 511;    // bad sectors per list block
constexpr ULONG HPFS_CHAIN_MAX    = 64;     // list blocks followed

static ULONG hpGet(const BYTE *block, ULONG index)
{
  ULONG v;

  memcpy(&v, block + 4 * index, 4);
  return v;
}

static void hpPut(BYTE *block, ULONG index, ULONG value)
{
  memcpy(block + 4 * index, &value, 4);
}

ULONG qrnHpfsWriteSuperSpare()
{
  ULONG    store = qrntGetDefaultStore();
  S_SUPER *s     = (S_SUPER *)hpfs->super;
  S_SPARE *p     = (S_SPARE *)hpfs->spr;
  char     stamp[sizeof(s->VolumeName)];
  ULONG    rc;

  ENTER();
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  s->LastOptimize = (ULONG)time(nullptr);
  // Bounded to the name field: the user-id table LSN behind it stays.
  snprintf(stamp, sizeof(stamp), "%s ver %s", QrnPlatformText, QrnVersionDate);
  memset(s->VolumeName, 0, sizeof(s->VolumeName));
  memcpy(s->VolumeName, stamp, strlen(stamp));
  if ((s->Version > 2) || (s->FuncVersion >= 4))
  {
    p->Flags |= HPFS_SP_OLDUTIL;
  }
  p->SuperSum = qrnCheckSum(hpfs->super);
  p->SpareSum = qrnCheckSum(hpfs->spr);
  if ((rc = qrntWriteLsn(store, HPFS_LSN_SUPER, 1, hpfs->super)) != rc_ok)
  {
    OvPrint("Write Superblock failed\n");
    RETURN(rc);
  }
  if ((rc = qrntWriteLsn(store, HPFS_LSN_SPARE, 1, hpfs->spr)) != rc_ok)
  {
    OvPrint("Write Spareblock failed\n");
  }
  else
  {
    OvPrint("\nSuper- and spare-block updated and written to disk\n");
  }
  RETURN(rc);
}

// TRUE when the next block of the chain may be read: not 0, inside the
// volume, new to the walk and not too deep.
static BOOL hpChainNext(ULONG lsn, std::vector<ULONG> *seen)
{
  if ((lsn == 0) || (lsn >= hpSuper()->Sectors) || (seen->size() >= HPFS_CHAIN_MAX))
  {
    return FALSE;
  }
  for (ULONG s : *seen)
  {
    if (s == lsn)
    {
      return FALSE;
    }
  }
  seen->push_back(lsn);
  return TRUE;
}

ULONG qrnHpfsExportBadList(ULN64 *list, ULONG capacity)
{
  ULONG              wanted = hpSuper()->BadSectors;
  ULONG              copied = 0;
  ULONG              rc     = rc_ok;
  ULONG              lsn    = hpSuper()->BadList;
  std::vector<ULONG> seen;

  ENTER();
  if (wanted > capacity)
  {
    OvPrint("\nWarning, only %u bad-sectors can be registred in Quarn!\n", capacity);
    wanted = capacity;
  }
  BYTE *block = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, hpBps());

  if (block == nullptr)
  {
    RETURN(rc_ok);
  }
  BOOL aborted = FALSE;

  while ((copied < wanted) && !aborted && hpChainNext(lsn, &seen))
  {
    if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, HPFS_DIRBLOCK, block)) != rc_ok)
    {
      break;
    }
    for (ULONG i = 1; (i <= HPFS_LIST_ENTRIES) && (copied < wanted); i++)
    {
      if ((aborted = OvAbort()) != FALSE)
      {
        break;
      }
      list[1 + copied++] = hpGet(block, i);
    }
    lsn = hpGet(block, 0);
  }
  OvPrint("\nFinished copying %u LSN's to QRN list\n", copied);
  list[0] = copied;
  OvFreeMemory(block);
  RETURN(rc);
}

ULONG qrnHpfsImportBadList(const ULN64 *list)
{
  ULONG              store = qrntGetDefaultStore();
  S_SUPER           *s     = (S_SUPER *)hpfs->super;
  ULONG              first = s->BadList;
  std::vector<ULONG> seen;
  ULONG              rc;

  ENTER();
  if (first == 0)
  {
    OvPrint("\nThe superblock names no bad-sector list (LSN 0), nothing written\n");
    RETURN(rc_cmd_failed);
  }
  BYTE *block = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, hpBps());

  if (block == nullptr)
  {
    RETURN(rc_ok);
  }
  // Release the old list; its first block stays and is written again.
  ULONG lsn = first;

  while (hpChainNext(lsn, &seen) && (qrntReadLsn(store, lsn, HPFS_DIRBLOCK, block) == rc_ok))
  {
    for (ULONG i = 1; i <= HPFS_LIST_ENTRIES; i++)
    {
      if (hpGet(block, i) != 0)
      {
        (void)qrnHpfsSetAlloc(hpGet(block, i), 0, nullptr, nullptr);
      }
    }
    if ((lsn = hpGet(block, 0)) == 0)
    {
      break;
    }
    for (ULONG i = 0; i < HPFS_DIRBLOCK; i++)
    {
      (void)qrnHpfsSetAlloc(lsn + i, 0, nullptr, nullptr);
    }
  }
  ULN64 count = list[0];
  char  set[] = "1";

  for (ULN64 i = 1; i <= count; i++)
  {
    (void)qrnHpfsSetAlloc(list[i], 0, set, nullptr);
  }
  ULN64 done = 0;

  lsn = first;
  while (lsn != 0)
  {
    ULONG n    = (ULONG)std::min<ULN64>(count - done, HPFS_LIST_ENTRIES);
    ULONG next = 0;

    memset(block, 0, HPFS_DIRBLOCK * hpBps());
    for (ULONG i = 0; i < n; i++)
    {
      hpPut(block, 1 + i, (ULONG)list[1 + done + i]);
    }
    done += n;
    if (done < count)
    {
      S_SPACE area = {};
      ULONG   used = 0;

      if (qrnSlTableSearchFree(HPFS_DIRBLOCK, HPFS_DIRBLOCK, 1, &used, &area) && (used == 1) && (area.start > 0))
      {
        qrnSlTableAllocate(HPFS_DIRBLOCK, HPFS_DIRBLOCK, 1, ST_BADSL, HPFS_LSN_SUPER, 0, &area);
        next = (ULONG)area.start;
      }
      else
      {
        OvPrint("Insufficient free diskspace for bad-sector list.\n");
        count = done;                         // the rest does not fit
      }
    }
    hpPut(block, 0, next);
    if ((rc = qrntWriteLsn(store, lsn, HPFS_DIRBLOCK, block)) != rc_ok)
    {
      OvPrint("Write bad-sector list failed, disk not locked ?\n");
      OvFreeMemory(block);
      RETURN(rc);
    }
    qrnX10("Write table at LSN: ", lsn, ansi[14], "\n");
    lsn = next;
  }
  OvFreeMemory(block);
  s->BadSectors = (ULONG)done;
  if (qrntWriteLsn(store, HPFS_LSN_SUPER, 1, hpfs->super) != rc_ok)
  {
    OvPrint("Write Superblock failed, disk not locked ?\n");
  }
  else if (done != 0)
  {
    OvPrint("\nFinished putting %u LSN's in HPFS bad-sector list\n", (ULONG)done);
  }
  else
  {
    OvPrint("HPFS bad-sector list reset to ZERO bad sectors.\n");
  }
  RETURN(rc_ok);
}
