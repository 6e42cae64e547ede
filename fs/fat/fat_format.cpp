// FAT FORMAT: layout into the module record, clearing, the first FAT
// sectors, the root label, the boot record, FSInfo and the spare copies.
#include "fs/fat/fat_format.h"

#include "fs/fat/fat_bootrec.h"
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/wipe.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Turns a format request into a cluster size and a layout, then writes an empty FAT filesystem
// from them. The request's ClustSize must be settled before qrnFatFmtLayout, which computes
// positions and touches no disk. qrnFatFormat copies that layout into the shared module record,
// clears the system area and writes the FATs, the root label, the boot record and the FAT32
// extras, in that order. A failing write ends the run and leaves the earlier steps on disk.
USHORT qrnFatFmtClusterSize(const QRNFATFMTINFO *info)
{
  ULONG base = (info->Bits == 16) ? info->MinClust16 : (info->Bits == 12) ? info->MinClust12 : info->SectorUnits;
  ULONG want;

  if (info->ClustSize != 0)
  {
    want = (info->ClustSize >= base) ? info->ClustSize : base;
  }
  else
  {
    want = (info->Bits == 32) ? info->DefaultClust : base;
  }
  // Rounds up to a power of two: 5 gives 8, and anything above 32 gives 64.
  for (USHORT size = 1; size < 64; size = (USHORT)(size * 2))
  {
    if (want <= size)
    {
      return size;
    }
  }
  return 64;
}

void qrnFatFmtLayout(const QRNFATFMTINFO *info, QRNFATFMTLAYOUT *l)
{
  ULONG bps   = qrnFatBps();
  ULONG units = (info->SectorUnits != 0) ? info->SectorUnits : 1;

  memset(l, 0, sizeof(*l));
  // ClustSize counts 512-byte units: 8 units on 4096-byte sectors give 8 / 8 = 1 sector per
  // cluster.
  l->K     = (info->ClustSize / units != 0) ? info->ClustSize / units : 1;
  l->Roots = (ULONG)(((ULN64)info->RootEntries * 32 + bps - 1) / bps);
  if (info->Bits == 32)
  {
    l->Roots = 0;
  }
  ULN64 avail = (info->Sectors > l->Roots) ? info->Sectors - l->Roots : 0;
  // A cluster costs its data plus an entry in each of two FATs, Bits / 4 bytes together. For FAT16
  // with 65536 sectors of 512 bytes, 512 root entries and 4 sectors per cluster, that is 65504 *
  // 512 / 2052 = 16344. The reserved sectors are not taken off, so the estimate errs on the high
  // side.
  ULN64 h     = avail * bps / ((ULN64)bps * l->K + info->Bits / 4);

  l->Count      = (ULONG)(h + 3);
  // Entries per sector round down (341 for FAT12 at 512 bytes), which can only lengthen the FAT.
  // The example above gives 16347 / 256 + 1 = 64 sectors.
  l->FatSectors = l->Count / (bps * 8 / info->Bits) + 1;
  if (l->FatSectors < l->K)
  {
    l->FatSectors = l->K;
  }
  l->Fat1 = info->Offset;
  l->Fat2 = l->Fat1 + l->FatSectors;
  l->Root = l->Fat2 + l->FatSectors;
  // The FAT32 root is cluster 2 inside the data area, so ClTwo equals Root and a quick format must
  // clear one cluster more.
  if (info->Bits == 32)
  {
    l->Roots = l->K;
    l->ClTwo = l->Root;
    l->Clear = l->ClTwo + l->K;
  }
  else
  {
    l->ClTwo = l->Root + l->Roots;
    l->Clear = l->ClTwo;
  }
  // RawClust includes the two reserved numbers, so the highest cluster is RawClust - 1.
  l->RawClust = (info->Sectors > l->ClTwo) ? (info->Sectors - l->ClTwo) / l->K + 2 : 2;
}

static ULONG fmtWriteFailed(ULONG rc)
{
  OvPrint("\nError writing (spare) bootsector!\n");
  return rc;
}

static void fmtPut32(BYTE *b, ULONG at, ULONG value)
{
  for (ULONG i = 0; i < 4; i++)
  {
    b[at + i] = (BYTE)(value >> (8 * i));
  }
}

ULONG qrnFatFormat(QRNFATFMTINFO *info)
{
  ULONG           store = qrntGetDefaultStore();
  USHORT          bps   = qrnFatBps();
  QRNFATFMTLAYOUT l;
  char            size[64] = "";    // the formatters append
  ULONG           rc;

  ENTER();
  qrnFatFmtLayout(info, &l);
  char  what[160];

  snprintf(what, sizeof(what), "%s as FAT%hu, clustersize %lu", qrntrS4XiB(size, "Format FAT object : ", info->Sectors,
           bps, ""), info->Bits, (unsigned long)(l.K * bps));
  OvPrint("%s   Label:%s\n", what, info->Label);

  fat->Roots      = l.Roots;
  fat->Sectors    = info->Sectors;
  fat->FatBits    = info->Bits;
  fat->ClustSize  = (USHORT)l.K;
  fat->FatSectors = l.FatSectors;
  fat->Fat1       = l.Fat1;
  fat->Fat2       = l.Fat2;
  fat->Root       = l.Root;
  fat->ClTwo      = l.ClTwo;
  fat->RawClust   = l.RawClust;
  fat->MapClust   = l.RawClust;
  fat->NrOfFats   = 2;
  qrntSetClusterSize(store, (USHORT)l.K);
  qrnFatSetFatInUse(fat->Fat1);
  // The windows are emptied without a flush, so entries of the old volume cannot be written into
  // the new FATs.
  fat->CacheA.First      = QRNFAT_EMPTY;
  fat->CacheA.Dirty      = FALSE;
  fat->CacheB.First      = QRNFAT_EMPTY;
  fat->CacheB.Dirty      = FALSE;
  fat->LastAllocCluster  = 0;
  fat->MaxSectors        = 0;
  qrna->maxSize          = 0;

  if (OvaGetOption(OVA_SEL_CURRENT, 'V') != nullptr)
  {
    OvPrint("RAW cluster count : 0x%8.8lx   Exact #:0x%8.8lx\n", (unsigned long)l.Count, (unsigned long)l.RawClust);
    OvPrint("Sectors per FAT   : 0x%8.8lx   ", (unsigned long)l.FatSectors);
    qrnX10("Fat1 at :", l.Fat1, "", "   ");
    qrnX10("Fat2 at :", l.Fat2, "", "\n");
    qrnX10("Root directory at : ", l.Root, "", "   ");
    OvPrint("size : 0x%4.4lx\n", (unsigned long)l.Roots);
    OvPrint("Size to be zeroed : 0x%8.8lx   sectorsize: %hu\n",
            (unsigned long)(info->Long ? info->Sectors : l.Clear), bps);
  }
  // Nothing has been written yet, but the module record already describes the new layout.
  if (OvaGetOption(OVA_SEL_CURRENT, 't') != nullptr)
  {
    RETURN(rc_ok);
  }
  static const BYTE zero[512] = {};

  if (!info->Long && (OvaGetOption(OVA_SEL_CURRENT, 'b') == nullptr))
  {
    (void)OvaSetItem(OVA_SEL_CURRENT, "-b:1");
  }
  // Clearing comes first because the later steps write just the first sector of each FAT and of
  // the root. The rest must be zero to read as free clusters and unused entries.
  rc = qrnWipeArea(0, info->Long ? info->Sectors : l.Clear, QRN_WIPE_PROGRESS & ~QRN_WIPE_SUMMARY,
                   info->Long ? "LONG formatting FAT" : "QUICK formatting FAT", TRUE, zero, sizeof(zero));
  if (rc != rc_ok)
  {
    OvPrint("\nVerify error: object is not writable, or the data gets corrupted!\n");
    RETURN(rc);
  }
  BYTE *b = (BYTE *)OvAllocMemory(1, bps);

  if (b == nullptr)
  {
    OvPrint("\nVerify error: object is not writable, or the data gets corrupted!\n");
    RETURN(rc_alloc_error);
  }
  memset(b, 0, bps);
  // Entry 0 carries the media byte and entry 1 an end mark; FAT12 needs 3 bytes for the two, FAT16
  // needs 4.
  b[0] = (info->Sectors > 4095) ? 0xF8 : 0xF0;
  b[1] = 0xFF;
  b[2] = 0xFF;
  if (info->Bits >= 16)
  {
    b[3] = 0xFF;
  }
  if (info->Bits == 32)
  {
    b[3] = 0x0F;
    fmtPut32(b, 4, 0xFFFFFFFF);
    // Entry 2 ends the chain of the root directory, which is a single cluster.
    fmtPut32(b, 8, 0x0FFFFFF8);
  }
  if (((rc = qrntWriteLsn(store, l.Fat1, 1, b)) != rc_ok) || ((rc = qrntWriteLsn(store, l.Fat2, 1, b)) != rc_ok))
  {
    OvFreeMemory(b);
    RETURN(rc);
  }
  time_t    now = time(nullptr);
  struct tm t   = {};
  S_FATDIR *e   = reinterpret_cast<S_FATDIR *>(b);

  (void)localtime_r(&now, &t);
  memset(b, 0, bps);
  memcpy(e->Name, info->Label, 11);
  e->Attr    = FATTR_LABEL;
  // Packed DOS time and date: 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079. The year counts
  // from 1980, and tm_mon starts at 0.
  e->ModTime = (USHORT)(t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2);
  e->ModDate = (USHORT)((t.tm_year + 1900 - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
  if ((rc = qrntWriteLsn(store, l.Root, 1, b)) != rc_ok)
  {
    OvFreeMemory(b);
    RETURN(rc);
  }
  if ((rc = qrnFatMkBootRec(info->OsLetter[0], FALSE, info->RootEntries, info->Serial, info->Label)) != rc_ok)
  {
    OvFreeMemory(b);
    RETURN(rc);
  }
  if (info->Bits == 32)
  {
    memset(b, 0, bps);
    b[510] = 0x55;
    b[511] = 0xAA;
    if ((rc = qrntWriteLsn(store, 2, 1, b)) != rc_ok)
    {
      OvFreeMemory(b);
      RETURN(fmtWriteFailed(rc));
    }
    // The buffer still holds the 55 AA mark at 510, which FSInfo needs as well.
    fmtPut32(b, 0, FSINFO_SIG1);
    fmtPut32(b, 484, FSINFO_SIG2);
    // The free count leaves out the two reserved numbers and the root's cluster.
    fmtPut32(b, 488, l.RawClust - 3);
    fmtPut32(b, 492, 2);
    if ((rc = qrntWriteLsn(store, 1, 1, b)) != rc_ok)
    {
      OvFreeMemory(b);
      RETURN(fmtWriteFailed(rc));
    }
  }
  OvFreeMemory(b);
  // Reading back puts the boot record as written into brec, the source of the spare copies.
  if (qrntReadLsn(store, 0, 3, brec) == rc_ok)
  {
    qrna->boot = brec;
    if ((info->Bits == 32) && ((rc = qrntWriteLsn(store, 6, 3, brec)) != rc_ok))
    {
      RETURN(fmtWriteFailed(rc));
    }
    (void)qrntWriteLsn(store, info->Sectors - 1, 1, brec);
  }
  ULONG n = l.RawClust - ((info->Bits == 32) ? 3 : 2);

  OvPrint("%15llu bytes available on disk\n\n", (unsigned long long)n * l.K * bps);
  OvPrint("%15lu bytes in each allocation unit.\n", (unsigned long)(l.K * bps));
  OvPrint("%15lu available allocation units on disk\n\n", (unsigned long)n);
  RETURN(rc_ok);
}
