// The root-directory label of FAT volumes, read from a boot record anywhere
// on a disk and written on the current volume.
#include "fs/fat/fat_label.h"

#include "fs/fat/fat_layout.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
// Where the boot record puts the root directory (FAT32: its first cluster
// only); FALSE when the record cannot say.
BOOL rootArea(const S_BOOTR *br, ULN64 *start, ULONG *sectors)
{
  const S_FATBPB *b = &br->Bpb;

  if (qrnFatIsFat32Text(br))
  {
    ULONG cluster = br->F32.RootCluster;

    if ((cluster < 2) || (b->SectorsPerCluster == 0))
    {
      return FALSE;
    }
    *start   = (ULN64)b->SectorsPerCluster * (cluster - 2) + b->ReservedSectors +
               (ULN64)b->NrOfFats * br->F32.FatSectors;
    *sectors = b->SectorsPerCluster;
  }
  else
  {
    *start   = b->ReservedSectors + (ULN64)b->NrOfFats * b->FatSectors16;
    *sectors = (ULONG)b->RootEntries * 32 / qrnFatBps();
  }
  return *sectors != 0;
}

// A long-name slot has cluster word 0; an entry that claims the slot
// attribute with another cluster word is no slot, and its attribute holds
// the label bit.
BOOL isLabel(const S_FATDIR *e)
{
  if (((BYTE)e->Name[0] == 0) || ((BYTE)e->Name[0] == FATDIR_DELETED))
  {
    return FALSE;
  }
  if (e->Attr == FATTR_VFSLOT)
  {
    return e->Cluster != 0;
  }
  return (e->Attr & FATTR_LABEL) != 0;
}

// Index of the first label entry (or, with freeToo, free or deleted entry)
// of the sector, or -1.
int findEntry(const BYTE *sector, ULONG bps, BOOL freeToo)
{
  for (ULONG at = 0; at + 32 <= bps; at += 32)
  {
    const S_FATDIR *e = (const S_FATDIR *)(sector + at);

    if (freeToo ? (((BYTE)e->Name[0] == 0) || ((BYTE)e->Name[0] == FATDIR_DELETED)) : isLabel(e))
    {
      return (int)(at / 32);
    }
  }
  return -1;
}
}

BOOL qrnFatRootLabel(const BYTE *bootRecord, ULN64 base, char *label)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrnFatBps();
  ULN64  start;
  ULONG  sectors;
  BYTE  *sector;
  BOOL   found = FALSE;

  ENTER();
  if (!rootArea((const S_BOOTR *)bootRecord, &start, &sectors) ||
      ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr))
  {
    BRETURN(FALSE);
  }
  // The end-of-directory mark does not end the search: every root sector
  // is looked at.
  for (ULONG s = 0; (s < sectors) && !found; s++)
  {
    int at;

    if (qrntReadLsn(store, base + start + s, 1, sector) != rc_ok)
    {
      break;
    }
    if ((at = findEntry(sector, bps, FALSE)) >= 0)
    {
      memcpy(label, sector + 32 * at, 11);
      label[11] = 0;
      found = TRUE;
    }
  }
  OvFreeMemory(sector);
  BRETURN(found);
}

ULONG qrnFatSetAltBrecLabel(ULN64, ULN64, char *label, void *)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrnFatBps();
  char   name[12];
  ULN64  start;
  ULONG  sectors;
  BYTE  *sector;
  ULONG  rc = rc_cmd_failed;
  BOOL   readError = FALSE;

  ENTER();
  if ((qrna->boot == nullptr) || qrnFatLayoutGuessed() || !rootArea((const S_BOOTR *)qrna->boot, &start, &sectors))
  {
    RETURN(rc_cmd_failed);
  }
  if ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  snprintf(name, sizeof(name), "%-11.11s", label);
  for (int pass = 0; (pass < 2) && (rc == rc_cmd_failed) && !readError; pass++)
  {
    for (ULONG s = 0; s < sectors; s++)
    {
      int at;

      if (qrntReadLsn(store, start + s, 1, sector) != rc_ok)
      {
        readError = TRUE;
        break;
      }
      if ((at = findEntry(sector, bps, pass == 1)) >= 0)
      {
        S_FATDIR *e = (S_FATDIR *)(sector + 32 * at);

        if (pass == 1)
        {
          USHORT date;
          USHORT time;

          // A new label entry looks as FORMAT makes it: an old cluster and
          // size left behind would make it a broken file to a checker.
          memset((BYTE *)e + 12, 0, 20);
          e->Attr = FATTR_LABEL;
          ovCt2OS2FileTime(::time(nullptr), &date, &time);
          e->ModDate = date;
          e->ModTime = time;
        }
        memcpy(e->Name, name, 11);
        if ((rc = qrntWriteLsn(store, start + s, 1, sector)) == rc_ok)
        {
          OvPrint("New  Volume label : '%s' synchronized to ROOT directory\n", label);
        }
        break;
      }
    }
  }
  OvFreeMemory(sector);
  RETURN(rc);
}
