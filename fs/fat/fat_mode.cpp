// FAT mode set-up: the boot record is trusted, replaced by its FAT32 spare,
// or, when both are unusable, a layout is guessed from the FAT signatures
// and the mode runs restricted.
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_mode_int.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_cmd.h"
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_dirclust.h"
#include "fs/fat/fat_dirty.h"
#include "fs/fat/fat_ea.h"
#include "fs/fat/fat_label.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_ondisk.h"
#include "fs/fat/fat_resize.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/sectorsearch.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"
#include "tools/toolcolor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Until the command set lands every word goes to the generic commands.
static const S_BOOTR *fatBoot()
{
  // The result is null whenever qrna->boot is, so callers test before they dereference it.
  // fatTrySpare can point qrna->boot at another buffer, so a pointer taken before that call must
  // be fetched again.
  return reinterpret_cast<const S_BOOTR *>(qrna->boot);
}

// Reads the range in batches of 256 sectors and returns the first LSN whose first two entries look
// like the start of a FAT32 FAT. 0 stands for not found, no memory and a read error alike, which
// works because the search never starts at LSN 0. With first 1 and count 4096 it covers LSN 1 to
// 4096 in 16 reads.
static ULN64 fatFindFat32Start(ULONG first, ULONG count)
{
  USHORT bps   = qrnFatBps();
  ULONG  batch = 256;
  BYTE  *buf   = (BYTE *)OvAllocMemory(batch, bps);
  ULN64  found = 0;

  if (buf == nullptr)
  {
    return 0;
  }
  for (ULONG at = first; (at < first + count) && (found == 0); at += batch)
  {
    ULONG n = std::min(batch, first + count - at);

    // A bad read ends the whole search, so a FAT lying beyond an unreadable batch is reported as
    // not found.
    if (qrntReadLsn(qrntGetDefaultStore(), at, n, buf) != rc_ok)
    {
      break;
    }
    for (ULONG i = 0; i < n; i++)
    {
      const BYTE *s  = buf + (size_t)i * bps;
      // Built byte by byte, so neither the host's byte order nor the alignment of the buffer
      // matters.
      ULONG       e0 = (ULONG)s[0] | ((ULONG)s[1] << 8) | ((ULONG)s[2] << 16) | ((ULONG)s[3] << 24);
      ULONG       e1 = (ULONG)s[4] | ((ULONG)s[5] << 8) | ((ULONG)s[6] << 16) | ((ULONG)s[7] << 24);

      // Only 28 bits of a FAT32 entry count, so the top four are masked off: bytes F8 FF FF 0F and
      // F8 FF FF FF both give 0x0FFFFFF8.
      if (((e0 & 0x0FFFFFFF) == 0x0FFFFFF8) && ((e1 & 0x0FFFFFFF) == 0x0FFFFFFF))
      {
        found = at + i;
        break;
      }
    }
  }
  OvFreeMemory(buf);
  return found;
}

// A first guess from the volume size alone, for FAT12 and FAT16 only. For 0x40000 sectors the
// first limit not reached is 0x7FF88, giving 8 sectors per cluster and 32768 clusters.
// fatRestricted replaces it when the FATs found allow a better answer.
static USHORT fatGuessClusterSize(ULONG sectors)
{
  if (sectors < 0xFFF1)    return 1;
  if (sectors <= 0x1FFE1)  return 2;
  if (sectors < 0x3FFC4)   return 4;
  if (sectors < 0x7FF88)   return 8;
  if (sectors < 0xFFF10)   return 16;
  if (sectors < 0x1FFE20)  return 32;
  if (sectors <= 0x3FFC3F) return 64;
  return 128;
}

// Builds a layout without a usable boot record. Each step feeds the next: Fat1, then Fat2, the
// distance between them as FAT size, then Root and ClTwo, and from those the cluster size. On
// entry bits holds the wanted width or 0 for undecided; on return it holds the width chosen.
static void fatRestricted(ULONG store, USHORT *bits, BOOL second, const BYTE *lsn1)
{
  QRNPARTINFO *p        = sti[store].Fsi.p;
  BOOL         fat32;
  ULONG        range;
  BOOL         skip2    = !second;
  ULN64        found;

  OvPrint("Bootsector seems invalid, using most likely values ...\n");
  if (p != nullptr)
  {
    BYTE t = p->partent.PartitionType;

    if ((t == 0x0B) || (t == 0x0C) || (t == 0xBC))
    {
      *bits = 32;
    }
    fat->Sectors = (ULONG)p->sectors;
  }
  else
  {
    fat->Sectors = (ULONG)qrntGetLogicalSize(store);
  }
  OvPrint("Searching 1st FAT area ... ");
  // A boot buffer is required for the FAT32 branch because that branch stores a root cluster in
  // it. Without a width of 32, both FSInfo signatures in the saved sector 1 are enough to choose
  // FAT32.
  fat32 = (qrna->boot != nullptr) &&
          ((*bits == 32) || ((lsn1 != nullptr) &&
                             (reinterpret_cast<const S_FSINFO *>(lsn1)->Signature1 == FSINFO_SIG1) &&
                             (reinterpret_cast<const S_FSINFO *>(lsn1)->Signature2 == FSINFO_SIG2)));
  if (fat32)
  {
    found = fatFindFat32Start(1, 4096);
    if (found != 0)
    {
      fat->Fat1 = found;
      OvPrint("found at 0x%4.4x (LSN %lu)\n", (unsigned)found, (unsigned long)found);
    }
    else
    {
      fat->Fat1 = 0x20;
      OvPrint("not found, using default 0x20 (LSN 20)\nFIXBOOT will NOT be reliable!\n");
      // With Fat1 itself only a default there is nothing to look for a duplicate of, so the second
      // search and the cluster-size fit based on it are both left out.
      skip2 = TRUE;
    }
    OvPrint("Assuming 4 KiB cluster size ...\n");
    fat->ClustSize = 8;
    fat->FatBits   = 32;
    fat->Roots     = 8;
    // Changes the boot record in memory only; fatSummary later prints this value.
    reinterpret_cast<S_BOOTR *>(qrna->boot)->F32.RootCluster = 2;
    OvPrint("\nRoot directory now set at default cluster 2, if this was\na working and formatted FAT32 partition, "
            "you might need to\nuse 'findroot', 'setroot' and 'fixboot' to get the right\nreference to the root "
            "directory (RECOVERY)\n\n");
    range = 131000;
  }
  else
  {
    static const BYTE sg16[] = {0xF8, 0xFF, 0xFF, 0xFF};
    static const BYTE sg12[] = {0xF8, 0xFF, 0xFF};

    // a FAT12 FAT has the media entries in three bytes, cluster 2 follows
    found = (*bits == 12) ? 0 : qrnLocateSignatureSector(1, 100, sg16, sizeof(sg16), 0);
    // The three-byte pattern is the beginning of the four-byte one, so the longer is tried first
    // and the shorter only when it fails. A forced width of 12 skips the long pattern, a forced 16
    // the short one.
    if ((found == 0) && (*bits != 16))
    {
      found = qrnLocateSignatureSector(1, 100, sg12, sizeof(sg12), 0);
    }
    if (found != 0)
    {
      fat->Fat1 = found;
      OvPrint("found at 0x%4.4x (LSN %lu)\n", (unsigned)found, (unsigned long)found);
    }
    else
    {
      fat->Fat1 = 1;
      OvPrint("not found, using default 0x01 (LSN 1)\nFIXBOOT will NOT be reliable!\n");
      skip2 = TRUE;
    }
    // An undecided width counts as 16 for now, even when only the short pattern matched; the fit
    // below may still turn it into 12.
    fat->FatBits   = (*bits == 12) ? 12 : 16;
    fat->Roots     = 32;
    fat->ClustSize = fatGuessClusterSize(fat->Sectors);
    range          = 256;
  }
  // Provisional, as the start of the data area is not known yet. A successful fit below computes
  // it again from the data sectors.
  fat->RawClust = fat->Sectors / fat->ClustSize;
  // Default for when no second FAT is found or searched for. With Fat1 at 1 this gives Fat2 10, 9
  // sectors per FAT, Root 19 and, with 32 root sectors, ClTwo 51.
  fat->Fat2     = fat->Fat1 + 9;
  if (!skip2)
  {
    OvPrint("Searching 2nd FAT area ... ");
    found = qrnLocateDuplicateSector((ULONG)fat->Fat1, range, qrnFatBps());
    if (found != 0)
    {
      fat->Fat2 = found;
      OvPrint("found at 0x%4.4x (LSN %lu)\n", (unsigned)found, (unsigned long)found);
    }
    else
    {
      OvPrint("not found, using default (floppy sized)\n\nFIXBOOT will not be reliable!\n");
    }
  }
  // Takes the two copies as adjacent, so the distance between their starts is the size of one.
  fat->FatSectors = (ULONG)(fat->Fat2 - fat->Fat1);
  fat->NrOfFats   = 2;
  fat->Root       = fat->Fat2 + fat->FatSectors;
  // On FAT32 the root directory is itself a cluster chain, here starting at cluster 2, so no
  // separate root area lies before the data.
  fat->ClTwo      = (fat->FatBits == 32) ? fat->Root : fat->Root + fat->Roots;
  if (!skip2)
  {
    // The FATs found say how many clusters there are: the cluster size
    // (and, unless forced, the entry width) is the one whose count fits
    // them.  A guess from the sector count alone maps far past their end.
    ULN64  data  = (fat->Sectors > fat->ClTwo) ? fat->Sectors - fat->ClTwo : 0;
    USHORT fits  = 0;
    USHORT width = fat->FatBits;

    // The first width that fits wins, so FAT16 is preferred to FAT12 when both would do. Width 32
    // is tried only for a FAT32 layout, and a width already set in bits excludes the others.
    for (USHORT w : {(USHORT)16, (USHORT)12, (USHORT)32})
    {
      // The fit is called last in the condition, so it runs for permitted widths only. A failed
      // try leaves fits at 0, which is how the code after the loop knows that nothing matched.
      if (((fat->FatBits == 32) == (w == 32)) && ((*bits == 0) || (*bits == w)) &&
          ((fits = qrnFatFitClusterSize(w, data, fat->FatSectors, qrnFatBps())) != 0))
      {
        width = w;
        break;
      }
    }
    if (fits != 0)
    {
      fat->FatBits   = width;
      fat->ClustSize = fits;
      // Cluster numbers start at 2, hence the addition: 20000 data sectors at 4 per cluster give
      // 5000 clusters and a RawClust of 5002.
      fat->RawClust  = (ULONG)(data / fits) + 2;
      OvPrint("Cluster size from : FAT size, %hu sectors per cluster for FAT%hu\n", fits, width);
    }
    else
    {
      OvPrint("No cluster size fits the FATs found and the data area, FIXBOOT will be refused!\n");
    }
  }
  // Making both counts equal also keeps qrnFatInit from warning about unmapped clusters on a
  // guessed layout.
  fat->MapClust   = fat->RawClust;
  nav.down        = fat->Root;
  OvPrint("\nRestricted functionality, CHECK and SLT functions disabled!\n\nWhen it has been created new, you only "
          "need to FORMAT it!\n(and ignore most other warnings given here :-)\n\n");
  // qrnFatInit tests this flag to leave out the EA map and the FAT-area dirty check.
  fat->Restricted = TRUE;
  *bits           = fat->FatBits;
}

// FAT32 spare boot record at LSN 6: TRUE when it was taken.
static BOOL fatTrySpare(ULONG store)
{
  BYTE t;

  OvPrint("Bootsector seems %sinvalid%s, trying (FAT32) spare sectors 6 & 7\n\n", ansi[QRN_TC_RED],
          ansi[OV_ANSI_RESET]);
  // Two sectors are read, so brec keeps the same shape as after a normal read of LSN 0 and 1.
  if ((brec == nullptr) || (qrntReadLsn(store, 6, 2, brec) != rc_ok))
  {
    OvPrint("Reading FAT32 spare-sectors failed!\n");
    // The failed read may have left brec partly overwritten, so the original sectors are loaded
    // again.
    if (brec != nullptr)
    {
      (void)qrntReadLsn(store, 0, 2, brec);
    }
    return FALSE;
  }
  nav.down   = 6;
  // This stays set even when the spare is rejected below, with sector 0 read back into brec. A
  // caller that had no boot buffer therefore has one afterwards.
  qrna->boot = brec;
  t          = qrnIdentifySector(6, 0, brec);
  // Both 0xEE and 'b' are accepted here. That is no verdict on the FAT fields, which qrnFatInit
  // checks again with qrnFatValidBootRec.
  if (t == 0xEE)
  {
    OvPrint("Non-standard boot sector detected ...\n");
  }
  else if (t != 'b')
  {
    OvPrint("Sector %u is not a valid filesystem BOOT record either!\n", 6u);
    (void)qrntReadLsn(store, 0, 2, brec);
    return FALSE;
  }
  // Without partition information the sizes come from the spare itself. Bytes 11 and 12 are
  // little-endian, so 00 02 gives 512 bytes per sector.
  if (sti[store].Fsi.p == nullptr)
  {
    qrntSetSectorSize(store, (USHORT)(brec[11] | (brec[12] << 8)));
    qrntSetClusterSize(store, brec[13]);
  }
  OvPrint("Bootsec. checksum : %8.8lX  Spare copy looks %sOK%s!\n", (unsigned long)OvHpfsCheckSum(brec),
          ansi[QRN_TC_GREEN], ansi[OV_ANSI_RESET]);
  OvPrint("Use 'fixboot' to replace the bootsector (0) by this spare ...\n");
  fat->SpareBoot = TRUE;
  return TRUE;
}

// Copied as a whole into the shared handler table, so a handler not named here ends up null in it.
static const QRNFSHANDLERS fatHandlers =
{
  .FsCommand         = qrnFatCommand,
  .FsClose           = qrnFatClose,
  .FsIdent           = qrnFatIdent,
  .FsStype           = qrnFatStype,
  .FsDisplay         = qrnFatSectorContents,
  .FsAllocated       = qrnFatAllocated,
  .FsFileInfo        = qrnFatFileInfo,
  .FsGetAllocSpace   = qrnFatGetAllocSpace,
  .FsFindPath        = qrnFatFindPath,
  .FsSetAltBrecLabel = qrnFatSetAltBrecLabel,
  .FsMakeBrowseList  = qrnFatMakeBrowseList,
  .FsSltBuild        = qrnFatSltBuild,
  .FsDispError       = qrnFatDispError,
  .FsDisplayLsnInfo  = qrnFatDisplayLsnInfo,
  .FsIterator        = qrnFatIterator,
  .FsFileSaveAs      = qrnFatFileSaveAs,
  .FsResizeFS        = qrnFatResizeFS,
  .FsAllocMap        = qrnFatAllocMap,
  .FsCl2Lsn          = qrnFatCl2Lsn,
  .FsLsn2Cl          = qrnFatLsn2Cl,
};

static void fatInstallHandlers()
{
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = fatHandlers;
  qrna->fsMode            = QRNFS_FAT;
  qrna->modeRecord        = fat;
  qrna->modeTypes         = qrnFatSectorTypes;
}

// Needs fatMaxSectors to have run, since it prints MaxSectors. br is dereferenced for FAT32 only;
// a null br cannot get there, because fatRestricted chooses FAT32 only when a boot buffer exists.
static void fatSummary(const S_BOOTR *br)
{
  OvPrint("Size, in clusters : 0x%8.8X  ", (unsigned)fat->RawClust);
  qrnSize("Number of sectors : ", fat->Sectors, "\n");
  OvPrint("Cl. mapped by FAT : 0x%8.8X  ", (unsigned)fat->MapClust);
  qrnSize("Maximum FSys size : ", fat->MaxSectors, "\n");
  qrnX10("1st FAT start LSN : ", fat->Fat1, nullptr, "  ");
  qrnX10("2nd FAT start LSN : ", fat->Fat2, nullptr, "\n");
  qrnX10("RootDirectory LSN : ", fat->Root, nullptr, "  ");
  if (fat->FatBits == 32)
  {
    BYTE  info[4096];
    ULONG freeCl = 0;

    qrnX10("Root-Dir  Cluster : ", (ULONG)br->F32.RootCluster, nullptr, "\n");
    OvPrint("FreespaceInfo LSN : 0x%8.8hX  ", (unsigned short)br->F32.FsInfoLsn);
    OvPrint("Spare bootsec LSN : 0x%8.8hX\n", (unsigned short)br->F32.SpareBootLsn);
    // The size test keeps a larger sector from overrunning the stack buffer. If it fails, or the
    // read does, the free count is shown as 0.
    if ((qrnFatBps() <= sizeof(info)) && (qrntReadLsn(qrntGetDefaultStore(), 1, 1, info) == rc_ok))
    {
      freeCl = reinterpret_cast<const S_FSINFO *>(info)->FreeClusters;
    }
    OvPrint("FAT32 free clust. : 0x%8.8X  ", (unsigned)freeCl);
    qrnSize("Freespace sectors : ", (ULONG)((ULN64)freeCl * fat->ClustSize), "\n");
  }
  else
  {
    qrnSize("Root-size sectors : ", (ULONG)(fat->ClTwo - fat->Root), "\n");
  }
  qrnX10("1st DataClust LSN : ", fat->ClTwo, nullptr, "\n");
}

// Works out where the present FAT stops mapping and how far the volume could grow at this cluster
// size. ClTwo, ClustSize, MapClust and FatBits must be final by now.
static void fatMaxSectors()
{
  // Two entries have no data behind them: ClTwo 100, MapClust 1002 and 4 sectors per cluster give
  // 100 + 1000 * 4 = 4100.
  fat->MapEnd = (ULONG)(fat->ClTwo + (ULN64)(fat->MapClust - 2) * fat->ClustSize);
  switch (fat->FatBits)
  {
    case 12:
      // Never past the count every reader takes for FAT16.
      fat->MaxSectors = (ULONG)std::min<ULN64>(fat->MapEnd, fat->ClTwo + 4084ULL * fat->ClustSize);
      break;
    case 16:
      fat->MaxSectors = (ULONG)(fat->ClTwo + (ULN64)fat->ClustSize * 0xFFF3);
      break;
    default:
      // Dividing first shows whether the product would still fit 32 bits. At 8 sectors per cluster
      // and a small ClTwo it does, giving ClTwo + 0x7FFFFF98; at 32 it does not, so the limit
      // becomes 0xFFFFFFFF.
      fat->MaxSectors = ((0xFFFFFFFFULL - fat->ClTwo) / fat->ClustSize >= 0x0FFFFFF4)
                          ? (ULONG)(fat->ClTwo + (ULN64)fat->ClustSize * 0x0FFFFFF3)
                          : 0xFFFFFFFF;
      break;
  }
}

static void fatExpansion(ULONG store)
{
  QRNPARTINFO *p = sti[store].Fsi.p;
  ULN64        limit;
  ULN64        align;
  ULONG        e;
  ULONG        n;

  if ((p == nullptr) || (p->expandSize == 0))
  {
    return;
  }
  limit = std::min<ULN64>(p->expandSize, fat->MaxSectors);
  if (p->cylsize < limit)
  {
    align = qrnAlignmentSectors((p->tablenr == QRN_TABLE_GPT) ? 'G' : 'P', p);
    if (align != 0)
    {
      // Shortens the limit until the end of the partition falls on an alignment boundary. With
      // basePsn 2048, limit 10000 and align 2048 the remainder is 1808, leaving 8192 and an end at
      // 10240.
      limit -= (p->basePsn + limit) % align;
    }
  }
  qrna->maxSize = limit;
  // FAT entries held by one cluster's worth of FAT sectors: 512 * 8 * 8 / 32 = 1024 for FAT32 with
  // 8 sectors per cluster.
  e             = (ULONG)qrnFatBps() * fat->ClustSize * 8 / fat->FatBits;
  n             = (ULONG)((limit - fat->Fat1) / fat->ClustSize);
  qrnSz64XiB("Max. size / Clust : ", limit, qrnFatBps(), "");
  // Takes off the clusters two FAT copies would occupy: 1024000 clusters at 1024 entries each need
  // 1000 per copy, leaving 1022000.
  OvPrint("/ 0x%8.8x Cl   (for Expanding)\n", (unsigned)(n - 2 * (n / ((e != 0) ? e : 1))));
}

// Settles the layout first, then allocates the FAT windows, loads the first one and only then runs
// the checks that read the FAT. Once the windows fail, nothing later runs; a bad boot record alone
// is no error, it only leads to the restricted layout.
ULONG qrnFatInit(const char *name)
{
  ULONG          store  = qrntGetDefaultStore();
  BOOL           second = TRUE;
  BOOL           quiet  = (OvaGetOption(OVA_SEL_CURRENT, 'q') != nullptr);
  USHORT         bits   = 0;
  BOOL           fat32;
  ULONG          rc;
  ULONG          dirtyB = 0;
  ULONG          dirtyF = 0;
  char           label[16];
  BYTE           lsn1[512];
  const S_BOOTR *br;

  ENTER();
  // The second-FAT checks are on unless option 2 is given with a value that does not mean yes.
  if ((OvaGetOption(OVA_SEL_CURRENT, '2') != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, '2'))
  {
    second = FALSE;
  }
  fatInstallHandlers();
  fat->SpareBoot  = FALSE;
  fat->Restricted = FALSE;
  fat->Clipped    = FALSE;
  // Drops what was remembered about directory clusters, which belongs to the volume opened before.
  qrnFatDirClusterForget();
  memset(lsn1, 0, sizeof(lsn1));
  if (qrna->boot != nullptr)
  {
    // Must come before fatTrySpare, which can overwrite this buffer; fatRestricted looks for the
    // FSInfo signatures in the copy. The boot buffer has to hold at least 1024 bytes. Without one
    // the copy stays zero and matches no signature.
    memcpy(lsn1, qrna->boot + 512, sizeof(lsn1));
  }

  // "FAT16" gives 16 from the digits after the third character; plain "FAT" leaves the width at 0,
  // to be found from the disk.
  if ((strlen(name) > 3) && isdigit((unsigned char)name[3]))
  {
    ULONG want = (ULONG)strtoul(name + 3, nullptr, 10);

    OvPrint("FAT entry size of : %2.2hu  Bits   (%s) ", (unsigned short)want, name);
    if ((want == 12) || (want == 16) || (want == 32))
    {
      OvPrint("will be forced.\n");
      bits = (USHORT)want;
    }
    else
    {
      OvPrint("is invalid and will be ignored\n");
    }
  }
  if ((bits == 0) && (qrna->boot != nullptr) && qrnFatIsFat32Text(fatBoot()))
  {
    bits = 32;
  }

  // This first check leaves out the FAT32 FAT size, and the spare is tried whatever the width. The
  // result can be ignored because the record now in place is checked again below.
  if ((qrna->boot == nullptr) || !qrnFatValidBootRec(fatBoot(), FALSE, 256))
  {
    (void)fatTrySpare(store);
  }
  br    = fatBoot();
  if ((bits == 0) && (br != nullptr) && qrnFatIsFat32Text(br))
  {
    bits = 32;                             // the spare taken is a FAT32 one
  }
  fat32 = (bits == 32);
  // Stricter than the first check once the width is 32. A FAT32 record whose only fault is a zero
  // FAT size thus goes straight to the restricted layout, without a try at the spare.
  if ((br == nullptr) || !qrnFatValidBootRec(br, fat32, 256))
  {
    fatRestricted(store, &bits, second, lsn1);
    br = fatBoot();
  }
  else
  {
    // The order matters: the layout gives the cluster count, the count gives the width if still
    // open, and the width must be stored before fatMapClusters, as the number of entries a FAT
    // holds depends on it.
    fatLayout(br, fat32, br->Bpb.NrOfFats);
    fatRawClusters(TRUE);
    if (bits == 0)
    {
      bits = qrnFatBitsFromClusters(fat->RawClust);
    }
    fat->FatBits = bits;
    fatMapClusters();
    dirtyB            = qrnFatDirtyStatusBootrec(FALSE, 0);
    qrna->DirtyStatus = QRN_DIRTY_CLEAN;
  }
  qrntSetClusterSize(store, fat->ClustSize);
  qrna->rootSn  = fat->Root;
  fat->MinClust = fat->RawClust;

  if ((qrna->warnLevel >= 2) && (fat->FatBits != 12))
  {
    // FAT32 has 128 entries in a 512-byte sector and FAT16 has 256. A FAT16 RawClust of 5002 gives
    // (5001 >> 8) + 1 = 20 sectors.
    ULONG needed = (fat->FatBits == 32) ? ((fat->RawClust - 1) >> 7) + 1 : ((fat->RawClust - 1) >> 8) + 1;

    if (needed < fat->FatSectors)
    {
      OvPrint("\nWarning: Number of FAT-sectors allocated is excessive!\n");
      OvPrint("Needed FAT sectors: %8.8x  ", (unsigned)needed);
      qrnSize("Wasted disk space : ", (fat->FatSectors - needed) * 2, "\n");
    }
  }

  snprintf(label, sizeof(label), "--none--");
  if (br != nullptr)
  {
    (void)qrnFatRootLabel(qrna->boot, 0, label);
    (void)OvStrPrintable(label);   // the label bytes come from the disk
  }
  OvPrint("Size of FAT entry : %u  Bits", (unsigned)fat->FatBits);
  OvPrint("%s    FAT label in Root : %s%s%s\n", "", ansi[QRN_TC_YELLOW], label, ansi[OV_ANSI_RESET]);

  fatMaxSectors();
  if (!quiet)
  {
    fatSummary(br);
  }

  // On failure both windows are already freed, so returning at once leaks neither.
  rc = fatAllocWindows();
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // The cache loads from the copy selected here, so this has to precede the first load.
  qrnFatSetFatInUse(fat->Fat1);
  rc = qrnFatGetFAT(0, &fat->CacheA);
  if ((rc == rc_ok) && !fat->Restricted)
  {
    rc = qrnFatEaInit(&fat->EaData);
    // The message does not clear rc: a damaged EA file also skips the dirty check, the CRCs and
    // the map below, and becomes the result of the set-up.
    if (rc == rc_invalid_data)
    {
      OvPrint("OS/2 EA data file : %s seems corrupted!\n", "EA DATA. SF");
    }
    else if ((rc == rc_ok) && !quiet && (fat->EaData.Chunks != 0))
    {
      OvPrint("EA data fragments : %-8u    ", (unsigned)fat->EaData.Chunks);
      qrnSize("EA header sectors : ", fat->EaData.Sectors, "\n");
    }
  }
  if (rc == rc_ok)
  {
    if (!fat->Restricted)
    {
      dirtyF = qrnFatDirtyStatusFatarea(FALSE, 0);
      // Either source alone marks the volume dirty. A restricted layout asks neither, so both
      // values stay 0 there.
      if ((dirtyB | dirtyF) != 0)
      {
        qrna->DirtyStatus = QRN_DIRTY_DIRTY;
      }
    }
    qrna->sltSizeHint = fat->RawClust + 1000;
    {
      ULONG d = dirtyB | dirtyF;

      OvPrint("FAT DIRTY status  : 0x%2.2hx = %s", (unsigned short)d,
              (d == 0) ? "CLEAN\n"
              : (d <= 3) ? "DIRTY, surface-SCAN/CHKDSK required (MS)\n"
                         : "DIRTY, non-standard value or read/write error occured\n");
    }
    // A volume with one FAT has Fat2 equal to Fat1 and nothing to compare. The allocation map and
    // the expansion figures sit inside this block too, so they are skipped with it.
    if (second && (fat->Fat1 != fat->Fat2))
    {
      BOOL   map   = !((OvaGetOption(OVA_SEL_CURRENT, 'a') != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'a'));
      // FAT1's values, read for its CRC, are what the map then draws: the
      // copy read once, unless it is too large to hold in memory.
      ULONG *held  = (map && (fat->MapClust <= QRNFAT_HOLD_MAX))
                       ? static_cast<ULONG *>(OvAllocMemory(fat->MapClust, sizeof(ULONG)))
                       : nullptr;
      // Tells whether the CRC pass filled the held array completely; only then may the map use it
      // in place of reading the FAT.
      BOOL   whole = FALSE;

      OvAdviseHugePages(held, (size_t)fat->MapClust * sizeof(ULONG));   // filled once all over
      ULONG crc1 = qrnFatCalculateFatCRC(fat->Fat1, held, &whole);
      ULONG crc2 = qrnFatCalculateFatCRC(fat->Fat2);

      // Puts the cache back on the first copy after the pass over the second, before the map reads
      // through it.
      qrnFatSetFatInUse(fat->Fat1);
      OvPrint("FAT1 CRC-32 value : 0x%8.8x  FAT2 CRC-32 value : 0x%s%8.8x%s = %s\n", (unsigned)crc1,
              ansi[(crc1 == crc2) ? QRN_TC_GREEN : QRN_TC_RED], (unsigned)crc2, ansi[OV_ANSI_RESET],
              (crc1 == crc2) ? "OK" : "out of sync!");
      if (map)
      {
        // A writable array, since the handler takes a plain char pointer.
        char at[] = "@";

        if ((held != nullptr) && whole)
        {
          qrnFatHoldValues(held, fat->MapClust);
        }
        (void)qrnFatAllocMap(0, 0, at, nullptr);
        // The held values must be withdrawn before the array is freed below, or the module would
        // keep a pointer to released memory.
        qrnFatHoldValues(nullptr, 0);
        fatExpansion(store);
      }
      OvFreeMemory(held);
      if (crc1 != crc2)
      {
        OvPrint("\nWarning: The first and second FAT areas are NOT identical!\nThis could be the result of a crash, "
                "virus, or a damaged disk.\nYou could use the operating systems CHKDSK or the Quarn FATSIM command "
                "directly\nfollowed by a FATWRIM command to correct this (see documentation in QRNFAT.TXT).\n");
      }
    }
  }
  nav.up   = fat->Fat1;
  nav.xtra = fat->Root;
  if (fat->RawClust > fat->MapClust)
  {
    QRNPARTINFO *p = sti[store].Fsi.p;

    OvPrint("\nWarning: Number of sectors in the bootsector is LARGER than accounted for\n         by the number of "
            "FAT-sectors, there are %s%u unmapped clusters!%s\n",
            ansi[QRN_TC_RED], (unsigned)(fat->RawClust - fat->MapClust), ansi[OV_ANSI_RESET]);
    OvPrint("         May cause crashes with some operating systems/drivers (FAT32.IFS)\n");
    if (p != nullptr)
    {
      // The shift by 11 divides by 2048, the number of 512-byte sectors in a MiB.
      OvPrint("         Can be fixed by a Quarn partition resize to a size of : %s%u%s MiB\n", ansi[QRN_TC_YELLOW],
              (unsigned)((fat->MapEnd - (ULN64)p->geosect * p->geohead) >> 11), ansi[OV_ANSI_RESET]);
    }
  }
  RETURN(rc);
}

ULONG qrnFatClose(ULN64, ULN64, char *, void *)
{
  ULONG rc = rc_ok;

  ENTER();
  qrnSlTableReset();
  if (fat->CacheA.Dirty || fat->CacheB.Dirty)
  {
    OvPrint("\nWriting pending changes to FAT-areas on previously opened FS ...\n");
    // Has to run while the windows still exist. A failed write is returned to the caller, but the
    // tear-down goes on regardless.
    rc = fatFlushWindows();
  }
  fatFreeWindows();
  qrnFatEaTerminate(&fat->EaData);
  OvFreeMemory(qrna->dirAreas);
  // Cleared together with the count, so that a later close or open finds no stale list.
  qrna->dirAreas  = nullptr;
  qrna->dirChunks = 0;
  (void)qrnCloseFileSystem();
  RETURN(rc);
}

// Tests position first, then known directory clusters, and the content signatures last, so a
// directory sector that happens to begin with "EA" is still typed as a directory. data must hold a
// sector of at least 512 bytes.
ULONG qrnFatIdent(ULN64 lsn, ULN64, char *type, void *data)
{
  const BYTE *s = static_cast<const BYTE *>(data);
  BYTE        t;

  if ((s == nullptr) || (type == nullptr))
  {
    return rc_pending;
  }
  // Only the first sector of each FAT copy is recognised, and only while it begins with the boot
  // record's media byte.
  if ((qrna->boot != nullptr) && (s[0] == fatBoot()->Bpb.MediaType) && ((lsn == fat->Fat1) || (lsn == fat->Fat2)))
  {
    *type = (fat->FatBits == 12) ? ST_FAT_12 : (fat->FatBits == 32) ? ST_FAT_32 : ST_FAT_16;
    return rc_ok;
  }
  // Excluding LSN 0 keeps the boot sector from being taken for the root directory while Root is
  // still 0.
  if ((lsn != 0) && (lsn >= fat->Root) && (lsn < fat->Root + fat->Roots))
  {
    *type = ST_FAT_DIRDT;
    return rc_ok;
  }
  t = qrnFatDirClusterType(lsn);
  if (t != ST_FAT_NONE)
  {
    *type = (char)t;
    return rc_ok;
  }
  // Besides "ED", the last two 16-bit words of the sector must be equal, as they are in an EA
  // index.
  if ((s[0] == 'E') && (s[1] == 'D') && (s[508] == s[510]) && (s[509] == s[511]))
  {
    *type = ST_FAT_EADAT;
    return rc_ok;
  }
  if ((s[0] == 'E') && (s[1] == 'A') && (s[4] == 0) && (s[5] == 0) && (s[6] == 0) && (s[7] == 0))
  {
    *type = ST_FAT_EACLU;
    return rc_ok;
  }
  return rc_pending;
}

ULONG qrnFatStype(ULN64, ULN64, char *type, void *data)
{
  const char *text;

  if (type == nullptr)
  {
    return rc_pending;
  }
  text = qrnFatSectorTypeText((BYTE)*type);
  // Accepts the letters of the mode's own list and those with the high bit set: 0xB1 masked with
  // 0x7F is '1', and 0xDC is the backslash.
  if ((text == nullptr) || (strchr(qrnFatSectorTypes, *type) == nullptr && (strchr("123\\", *type & 0x7F) == nullptr)))
  {
    return rc_pending;
  }
  if (data != nullptr)
  {
    // The caller's buffer must have room for 18 bytes, 17 characters and the terminator; longer
    // text is cut.
    snprintf(static_cast<char *>(data), 18, "%s", text);
  }
  return rc_ok;
}
