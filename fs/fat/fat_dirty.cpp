// Dirty marks of FAT volumes.  A set bit of entry 1 means the good state.
#include "fs/fat/fat_dirty.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/sectorio.h"
#include "store/store.h"

// Returns the flag byte itself, or an error code cut to 8 bits, so the caller can't tell the two
// apart by value. Without write access the stored byte is returned unchanged.
ULONG qrnFatDirtyStatusBootrec(BOOL set, ULONG value)
{
  ULONG    store = qrntGetDefaultStore();
  BYTE    *sector;
  S_BOOTR *br;
  ULONG    rc;
  ULONG    dirty;

  ENTER();
  if ((sector = (BYTE *)OvAllocMemory(1, qrnFatBps())) == nullptr)
  {
    RETURN(rc_alloc_error & 0xFF);
  }
  br = (S_BOOTR *)sector;
  if ((rc = qrntReadLsn(store, 0, 1, sector)) != rc_ok)
  {
    OvPrint("\nFAT bootrecord read error!\n");
    OvFreeMemory(sector);
    RETURN(rc & 0xFF);
  }
  // The flag's offset differs between the FAT32 and the older boot record layout.
  BYTE *flag = (fat->FatBits == 32) ? &br->F32.Dirty : &br->F16.Dirty;

  if (set && qrntCheckWriteAccess(store, FALSE))
  {
    *flag = (BYTE)value;
    if (qrntWriteLsn(store, 0, 1, sector) == rc_ok)
    {
      OvPrint("\nFAT boot record successfully updated with new DIRTY status\n");
    }
    else
    {
      OvPrint("\nFAT boot record update for dirty-flag has failed!\n");
    }
  }
  dirty = *flag;
  OvFreeMemory(sector);
  RETURN(dirty);
}

ULONG qrnFatDirtyStatusFatarea(BOOL set, ULONG value)
{
  ULONG  store  = qrntGetDefaultStore();
  ULONG  update = rc_ok;
  // This is the highest byte of entry 1: bytes 4 to 7 on FAT32, bytes 2 and 3 on FAT16.
  ULONG  at     = (fat->FatBits == 32) ? 7 : 3;
  BYTE   clean  = (fat->FatBits == 32) ? 0x08 : 0x80;
  BYTE   noErr  = (fat->FatBits == 32) ? 0x04 : 0x40;
  BYTE  *sector;
  ULONG  rc;
  ULONG  status;

  ENTER();
  // FAT12 entries have no room for these flags, so it reports 0.
  if (fat->FatBits < 13)
  {
    RETURN(0);
  }
  if ((sector = (BYTE *)OvAllocMemory(1, qrnFatBps())) == nullptr)
  {
    RETURN(rc_alloc_error & 0xFF);
  }
  if ((rc = qrntReadLsn(store, fat->Fat1, 1, sector)) != rc_ok)
  {
    OvPrint("\nFAT area-1 read error!\n");
    OvFreeMemory(sector);
    RETURN(rc & 0xFF);
  }
  if (set && (fat->Fat1 != 0))
  {
    if (!qrntCheckWriteAccess(store, FALSE))
    {
      update = RC_READ_ONLY_OBJECT;
    }
    else
    {
      // Both bits are set to good first, then cleared as asked: on FAT16, value 1 turns 0xFF into
      // 0x7F, which reads back as status 1.
      sector[at] |= (BYTE)(clean | noErr);
      if (value & 1)
      {
        sector[at] &= (BYTE)~clean;
      }
      if (value & 2)
      {
        sector[at] &= (BYTE)~noErr;
      }
      // The second FAT is written only after the first succeeded, with the same sector contents.
      if ((update = qrntWriteLsn(store, fat->Fat1, 1, sector)) == rc_ok)
      {
        update = qrntWriteLsn(store, fat->Fat2, 1, sector);
      }
      if (update == rc_ok)
      {
        // The cache must not write the old flags back with its next change.
        ULONG entry1 = (fat->FatBits == 32) ? (ULONG)*(QRN_LE32 *)(sector + 4) : (ULONG)*(QRN_LE16 *)(sector + 2);

        // FAT16 end values are widened to the 28-bit form: 0xFFFF becomes 0x0FFFFFFF.
        qrnFatCacheNote(1, (fat->FatBits == 16) && (entry1 >= 0xFFF6) ? entry1 + 0x0FFF0000 : entry1);
      }
      OvPrint((update == rc_ok) ? "FAT areas successfully updated with new DIRTY status\n"
                                : "\nFAT areas update for dirty-flag has failed!\n");
    }
  }
  status = ((sector[at] & clean) ? 0 : 1) | ((sector[at] & noErr) ? 0 : 2);
  OvFreeMemory(sector);
  RETURN((status | update) & 0xFF);
}
