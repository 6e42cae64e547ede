// The exFAT volume label lives only in the root directory.
#include "fs/exfat/exfat_label.h"

#include "fs/exfat/exfat_ondisk.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>
#include <functional>

// Finds, reads and rewrites the volume label in the first cluster of the root directory.
// qrnEfatRootScan walks that cluster one sector at a time and lets a callback end the search;
// qrnEfatRootLabel supplies a callback that copies the label out. Both take the layout from the
// boot sector they are given, not from the efat record. qrnEfatSetRootLabel does use Root and
// Roots of that record, so the record must describe the current volume before it runs.
BOOL qrnEfatRootScan(const S_EFAT *bs, ULN64 base, const std::function<BOOL(const S_EFATDIR *)> &fn)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = qrntGetSectorSize(store);
  ULONG shift = bs->SpcShift;
  ULONG root  = bs->RootCluster;
  ULN64 first;
  ULONG sectors;
  BYTE *sector;
  BOOL  found = FALSE;

  ENTER();
  // Keeps the arithmetic below in range: a root cluster under 2 would wrap in root - 2, and a
  // sector under 32 bytes holds no entry.
  if ((shift > 25) || (root < 2) || (bps < 32))
  {
    BRETURN(FALSE);
  }
  // No exFAT cluster is larger than 32 MiB; a damaged shift must not turn
  // the search into gigabytes of single-sector reads.
  sectors = ((1ULL << shift) * bps > (32ULL << 20)) ? (ULONG)((32ULL << 20) / bps) : 1U << shift;
  first   = base + bs->ClusterHeapOffset + ((ULN64)(root - 2) << shift);
  if ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    BRETURN(FALSE);
  }
  for (ULONG s = 0; (s < sectors) && !found; s++)
  {
    if (qrntReadLsn(store, first + s, 1, sector) != rc_ok)
    {
      break;
    }
    for (ULONG at = 0; (at + 32 <= bps) && !found; at += 32)
    {
      found = fn((const S_EFATDIR *)(sector + at));
    }
  }
  OvFreeMemory(sector);
  BRETURN(found);
}

BOOL qrnEfatRootLabel(const BYTE *bootRecord, ULN64 base, char *label)
{
  // Answering FALSE keeps the scan going past other entries. When no label turns up, the caller's
  // buffer is left as it was.
  return qrnEfatRootScan((const S_EFAT *)bootRecord, base, [label](const S_EFATDIR *e) -> BOOL {
    if (e->EntryType != EFAT_LABEL)
    {
      return FALSE;
    }
    // The entry has room for 11 characters whatever its count says.
    OvUnic2Ascii(e->Label.VolumeLabel, label, (e->Label.CharacterCount < 11) ? e->Label.CharacterCount : 11);
    return TRUE;
  });
}

ULONG qrnEfatSetRootLabel(const char *label)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrntGetSectorSize(store);
  char   name[12];
  ULONG  length;
  BYTE  *sector;
  ULONG  rc = rc_cmd_failed;
  BOOL   readError = FALSE;

  ENTER();
  OvCopy(name, label, sizeof(name));
  length = (ULONG)strlen(name);
  if ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Pass 0 looks through the whole cluster for an existing label, and only then does pass 1 take a
  // free entry. A read error stops both, since a label in the unread sector could otherwise get a
  // second one beside it.
  for (int pass = 0; (pass < 2) && (rc == rc_cmd_failed) && !readError; pass++)
  {
    for (ULONG s = 0; s < efat->Roots; s++)
    {
      S_EFATLABEL *e = nullptr;

      if (qrntReadLsn(store, efat->Root + s, 1, sector) != rc_ok)
      {
        readError = TRUE;
        break;
      }
      for (ULONG at = 0; (at + 32 <= bps) && (e == nullptr); at += 32)
      {
        BYTE type = sector[at];

        if ((pass == 0) ? (type == EFAT_LABEL) : ((type & EFAT_INUSE) == 0))
        {
          e = (S_EFATLABEL *)(sector + at);
        }
      }
      if (e != nullptr)
      {
        if (pass == 1)
        {
          // A free or deleted entry keeps nothing of what it was.
          memset(e, 0, sizeof(*e));
          e->EntryType = EFAT_LABEL;
        }
        for (ULONG i = 0; i < length; i++)
        {
          // The BYTE cast prevents sign extension: 0xE9 is stored as 0x00E9, not 0xFFE9.
          e->VolumeLabel[i] = (uint16_t)(BYTE)name[i];
        }
        e->CharacterCount = (BYTE)length;
        if ((rc = qrntWriteLsn(store, efat->Root + s, 1, sector)) == rc_ok)
        {
          OvPrint("New  Volume label : '%s' written to ROOT directory\n", label);
        }
        break;
      }
    }
  }
  OvFreeMemory(sector);
  RETURN(rc);
}
