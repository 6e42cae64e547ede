// exFAT mode set-up: the boot region is trusted when its checksum matches,
// replaced by the spare region at LSN 12 when that one does, and when both
// are unusable a layout is guessed and the mode runs restricted.
#include "fs/exfat/exfat_mode.h"

#include "fs/exfat/exfat_bootsum.h"
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_dirty.h"
#include "fs/exfat/exfat_label.h"
#include "fs/exfat/exfat_layout.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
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
#include <cstdio>
#include <cstring>

// A region the image ends inside is no region: a read that starts inside
// the image succeeds with the missing sectors filled, so the last one is
// read again on its own.
ULONG qrnEfatReadRegion(ULONG store, ULN64 lsn)
{
  ULONG rc = qrntReadLsn(store, lsn, QRNEX_REGION, brec);

  if (rc == rc_ok)
  {
    // The second read goes to the same place in brec, sector 11 of the buffer, so a good region
    // stays contiguous from boot sector to checksum sector.
    rc = qrntReadLsn(store, lsn + QRNEX_REGION - 1, 1, brec + (size_t)(QRNEX_REGION - 1) * qrnEfatBps());
  }
  return rc;
}

namespace
{
const S_EFAT *efatBoot()
{
  // qrna->boot points at brec once qrnEfatInit has set it, so this view follows whatever region
  // was read last: after trySpare loads the spare, it shows the spare's fields.
  return reinterpret_cast<const S_EFAT *>(qrna->boot);
}

BOOL optionNo(ULONG code)
{
  // An option that was not given answers FALSE, so only an explicit negative counts and the
  // features guarded by this test are on by default.
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// Prints the checksum lines for the region in brec: TRUE when they match.
BOOL checksumLines()
{
  ULONG size = QRNEX_REGION * qrnEfatBps();
  ULONG sum  = qrnEfatBootCheckSum(brec, size);
  ULONG ref  = qrnEfatStoredChecksum(brec, size);

  OvPrint("Calculated BR Crc : 0x%8.8X  ", (unsigned)sum);
  // A stored value of 0 stands for a reference sector that disagrees with itself, so it fails the
  // final test too, even when the calculated sum is 0.
  if (ref == 0)
  {
    OvPrint("But reference sector has inconsistent contents!\n");
  }
  else if (ref != sum)
  {
    OvPrint("NO match to values in reference sector: %8.8X\n", (unsigned)ref);
  }
  else
  {
    OvPrint("Match to every CS value in reference sector\n");
  }
  return (ref != 0) && (ref == sum);
}

// The spare region at LSN 12: TRUE when it matched and is valid.
BOOL trySpare(ULONG store)
{
  OvPrint("Bootsector seems %sinvalid%s, trying (EFAT) spare sectors 12..23\n\n", ansi[QRN_TC_RED],
          ansi[OV_ANSI_RESET]);
  if (qrnEfatReadRegion(store, QRNEX_SPARE) != rc_ok)
  {
    // The failed read may have changed brec, which qrna->boot also points at, so the primary
    // region is loaded again before giving up.
    OvPrint("Reading EFAT spare-sectors failed!\n");
    (void)qrnEfatReadRegion(store, 0);
    return FALSE;
  }
  nav.down = QRNEX_SPARE;
  BYTE t   = qrnIdentifySector(QRNEX_SPARE, 0, brec);

  // Both 0xEE and 'b' go on to the checksum; any other letter ends the attempt and brings the
  // primary region back.
  if (t == 0xEE)
  {
    OvPrint("Non-standard boot sector detected ...\n");
  }
  else if (t != 'b')
  {
    OvPrint("Sector %u is not a valid filesystem BOOT record either!\n", (unsigned)QRNEX_SPARE);
    (void)qrnEfatReadRegion(store, 0);
    return FALSE;
  }
  // The spare's shifts reach the store only once the spare passed the
  // validity test: an invalid one must not change the sector size.
  if (!checksumLines())
  {
    return FALSE;
  }
  OvPrint("You may use use 'bootsync -s' to replace the primary bootarea by the spare ...\n");
  if (!qrnEfatValidBootSector(efatBoot()))
  {
    return FALSE;
  }
  // The sector size is taken from the boot sector only when no partition information is attached
  // to the store. A shift of 12 gives 4096 bytes.
  if (sti[store].Fsi.p == nullptr)
  {
    qrntSetSectorSize(store, (USHORT)(1U << efatBoot()->BpsShift));
  }
  return TRUE;
}

void restricted(ULONG store, BOOL *compare)
{
  QRNPARTINFO *p = sti[store].Fsi.p;
  static const BYTE start[] = {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  OvPrint("Bootsector seems invalid, using most likely values ...\n");
  efat->Sectors = (p != nullptr) ? p->sectors : qrntGetLogicalSize(store);
  OvPrint("Searching 1st FAT area ... ");
  ULN64 found = qrnLocateSignatureSector(1, 4096, start, sizeof(start), 0);

  // The search reports no match as 0, which cannot be mistaken for a FAT start because LSN 0 is
  // the boot sector.
  if (found != 0)
  {
    efat->Fat1 = found;
    OvPrint("found at 0x%4.4lx (LSN %lu)\n", (unsigned long)found, (unsigned long)found);
  }
  else
  {
    efat->Fat1 = 0x800;
    OvPrint("not found, using default 0x800\nFIXBOOT will NOT be reliable!\n");
    *compare = FALSE;
  }
  OvPrint("Assuming 4 KiB cluster size ...\n");
  efat->Roots = 8;
  // Only the boot sector's image in memory changes here: later readers of qrna->boot see cluster 4
  // while the disk keeps its own value.
  reinterpret_cast<S_EFAT *>(qrna->boot)->RootCluster = 4;
  OvPrint("\nRoot directory now set at default cluster 4, if this was\na working and formatted EFAT partition, you "
          "might need to\nuse 'findroot', 'setroot' and 'fixboot' to get the right\nreference to the root directory "
          "(RECOVERY)\n\n");
  efat->ClustSize  = 8;
  // With 8 sectors to a cluster, 8,000,000 sectors give 1,000,000 clusters. MapClust takes the
  // same number, so the warning about unmapped clusters in qrnEfatInit does not appear for a
  // guessed layout.
  efat->RawClust   = (ULONG)(efat->Sectors / 8);
  efat->MapClust   = efat->RawClust;
  // Equal FAT starts mean a single FAT to the rest of the set-up: summary prints one line and
  // qrnEfatInit compares nothing.
  efat->Fat2       = efat->Fat1;
  efat->FatSectors = 131000;
  efat->ClHeap     = efat->Fat1 + 131000;
  efat->Root       = efat->ClHeap;
  nav.down         = efat->ClHeap;
  OvPrint("\nRestricted functionality, CHECK and SLT functions disabled!\n\nWhen it has been created new, you only "
          "need to FORMAT it!\n(and ignore most other warnings given here :-)\n\n");
  // The flag makes qrnEfatInit pass over the label, the volume's dirty flag and the allocation
  // bitmap, which would otherwise be looked up through guessed values.
  efat->Restricted = TRUE;
}

void summary()
{
  OvPrint("Size, in clusters : 0x%8.8X  ", (unsigned)efat->RawClust);
  qrnSz64Bps("Number of sectors : ", efat->Sectors, (USHORT)qrnEfatBps(), "\n");
  OvPrint("Cl. mapped by FAT : 0x%8.8X\n", (unsigned)efat->MapClust);
  qrnX10("1st FAT start LSN : ", efat->Fat1, nullptr, (efat->Fat2 != efat->Fat1) ? "  " : "\n");
  if (efat->Fat2 != efat->Fat1)
  {
    qrnX10("2nd FAT start LSN : ", efat->Fat2, nullptr, "\n");
  }
  qrnX10("RootDirectory LSN : ", efat->Root, nullptr, "  ");
  qrnX10("1st DataClust LSN : ", efat->ClHeap, nullptr, "\n");
}

// Members not named here are null by the rules of the language. The assignment in installHandlers
// copies the whole table, so no handler of an earlier mode stays behind in such a slot.
const QRNFSHANDLERS efatHandlers =
{
  .FsCommand         = qrnEfatCommand,
  .FsClose           = qrnEfatClose,
  .FsIdent           = qrnEfatIdent,
  .FsStype           = qrnEfatStype,
  .FsDisplay         = qrnEfatDispl,
  .FsAllocated       = qrnEfatAllocated,
  .FsSetAlloc        = qrnEfatSetAlloc,
  .FsFileInfo        = qrnEfatFileInfo,
  .FsGetAllocSpace   = qrnEfatGetAllocSpace,
  .FsFindPath        = qrnEfatFindPath,
  .FsMakeBrowseList  = qrnEfatMakeBrowseList,
  .FsSltBuild        = qrnEfatSltBuild,
  .FsNpBuild         = qrnEfatInitDpCache,
  .FsDispError       = qrnEfatDispError,
  .FsDisplayLsnInfo  = qrnEfatDisplayLsnInfo,
  .FsIterator        = qrnEfatIterator,
  .FsFileSaveAs      = qrnEfatFileSaveAs,
  .FsAllocMap        = qrnEfatAllocMap,
  .FsCl2Lsn          = qrnEfatCl2Lsn,
  .FsLsn2Cl          = qrnEfatLsn2Cl,
};

void installHandlers()
{
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = efatHandlers;
  qrna->fsMode           = QRNFS_EFAT;
  qrna->modeRecord       = efat;
  qrna->modeTypes        = qrnEfatSectorTypes;
  qrna->modeHelp         = efat_txt;
}
}  // namespace

// Sets the mode up in a fixed order: handlers, sector size, boot region, layout, then the cache
// windows and the first FAT load, and the bitmap last. Each step uses what the one before it
// established. An unusable boot region does not end the set-up but leads to the spare and then to
// a guessed layout; a failed read of the primary region or failed window allocation does end it.
ULONG qrnEfatInit(const char *)
{
  ULONG store   = qrntGetDefaultStore();
  BOOL  compare = !optionNo('2');
  BOOL  quiet   = (OvaGetOption(OVA_SEL_CURRENT, 'q') != nullptr);
  ULONG rc;
  char  label[64];

  ENTER();
  installHandlers();
  // The record is static and outlives a volume, so the flag of an earlier restricted run must not
  // carry over.
  efat->Restricted = FALSE;
  efat->DirEntry   = S_EFATDIR{};
  qrnEfatDirClusterForget();
  if (brec == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // exFAT leaves the FAT sector-size field 0, so the mode selection read in
  // 512-byte units: the boot sector's own shift gives the real size.
  if ((sti[store].Fsi.p == nullptr) && (qrntReadLsn(store, 0, 1, brec) == rc_ok))
  {
    BYTE shift = reinterpret_cast<const S_EFAT *>(brec)->BpsShift;

    if ((shift >= 9) && (shift <= 12))
    {
      qrntSetSectorSize(store, (USHORT)(1U << shift));
    }
  }
  if ((rc = qrnEfatReadRegion(store, 0)) != rc_ok)
  {
    OvPrint("Reading EFAT primary boot sectors failed!\n");
    qrna->boot = brec;
    RETURN(rc);
  }
  qrna->boot = brec;
  // The fields are tested only after the checksum has matched, and failing either test sends the
  // set-up to the spare.
  BOOL good  = checksumLines() && qrnEfatValidBootSector(efatBoot());

  if (!good)
  {
    good = trySpare(store);
  }
  if (!good)
  {
    restricted(store, &compare);
  }
  else
  {
    qrnEfatLayout(efatBoot());
    // qrnEfatLayout does not set this field. qrnEfatLsn2Cl needs it to tell the FAT area (1) from
    // the boot region (0).
    efat->FatOffset   = efatBoot()->FatOffset;
    qrna->DirtyStatus = (efatBoot()->VolumeFlags & EFAT_DIRTY) ? QRN_DIRTY_DIRTY : QRN_DIRTY_CLEAN;
  }
  // The cluster size is passed in 16 bits, so 65536 sectors or more, a cluster shift from 16 up,
  // go as 0.
  qrntSetClusterSize(store, (USHORT)((efat->ClustSize > 0xFFFF) ? 0 : efat->ClustSize));
  qrna->rootSn   = efat->Root;
  efat->MinClust = efat->RawClust;

  snprintf(label, sizeof(label), "--none--");
  if (!efat->Restricted && qrnEfatRootLabel(qrna->boot, 0, label))
  {
    // Allows three output bytes for each label byte. A full label of 11 characters then takes at
    // most 33, so copying it back into the 64 bytes of label cuts nothing.
    char shown[sizeof(label) * 3];

    // the label holds the characters below 256 of the entry's text
    (void)OvNameText(shown, sizeof(shown), label, strlen(label), OV_NAME_LATIN1);
    OvCopy(label, shown, sizeof(label));
  }
  else
  {
    snprintf(label, sizeof(label), "--none--");
  }
  OvPrint("Size of FAT entry : 32  Bits");
  OvPrint("%s    EFAT label,  Root : %s%s%s\n", "", ansi[QRN_TC_YELLOW], label, ansi[OV_ANSI_RESET]);
  // qrnEfatLayout has already worked out MapEnd for a good boot region; for a guessed layout it is
  // done here from the values restricted has set.
  if (efat->Restricted)
  {
    efat->MapEnd = efat->ClHeap + (ULN64)(efat->MapClust - 2) * efat->ClustSize;
  }
  if (!quiet)
  {
    summary();
  }
  if ((rc = efatAllocWindows()) != rc_ok)
  {
    RETURN(rc);
  }
  efat->FatInUse = 0;
  qrnEfatSetFatInUse(efat->Fat1);
  rc = qrnEfatGetFAT(0, &efat->CacheA);
  if (rc == rc_ok)
  {
    qrna->sltSizeHint = efat->RawClust + 1000;
    ULONG d           = efat->Restricted ? 0 : ((efatBoot()->VolumeFlags & EFAT_DIRTY) ? 1 : 0);

    OvPrint("FAT DIRTY status  : 0x%2.2hx = %s", (unsigned short)d,
            (d != 0) ? "DIRTY, surface-SCAN/CHKDSK required (MS)\n" : "CLEAN\n");
    if (compare && (efat->Fat1 != efat->Fat2))
    {
      ULONG crc1 = qrnEfatCalculateFatCRC(efat->Fat1);
      ULONG crc2 = qrnEfatCalculateFatCRC(efat->Fat2);

      // The comparison ends with the second FAT, so the first is selected again for what follows.
      qrnEfatSetFatInUse(efat->Fat1);
      OvPrint("FAT1 CRC-32 value : 0x%8.8x  FAT2 CRC-32 value : 0x%s%8.8x%s = %s\n", (unsigned)crc1,
              ansi[(crc1 == crc2) ? QRN_TC_GREEN : QRN_TC_RED], (unsigned)crc2, ansi[OV_ANSI_RESET],
              (crc1 == crc2) ? "OK" : "out of sync!");
      if ((qrna->FsAllocMap != nullptr) && !optionNo('a'))
      {
        // The handler takes a plain char pointer, so the text sits in a writable array and not in
        // a literal.
        char at[] = "@";

        (void)qrna->FsAllocMap(0, 0, at, nullptr);
      }
      if (crc1 != crc2)
      {
        OvPrint("\nWarning: The first and second FAT areas are NOT identical!\nThis could be the result of a crash, "
                "virus, or a damaged disk.\n");
      }
    }
  }
  nav.up   = efat->Fat1;
  nav.xtra = efat->Root;
  // The boot sector can promise more clusters than the FAT has entries for: 130000 against 128000
  // leaves 2000 unmapped. This only warns; neither count is changed.
  if (efat->RawClust > efat->MapClust)
  {
    OvPrint("\nWarning: Number of sectors in the bootsector is LARGER than accounted for\n         by the number of "
            "FAT-sectors, there are %s%u unmapped clusters!%s\n",
            ansi[QRN_TC_RED], (unsigned)(efat->RawClust - efat->MapClust), ansi[OV_ANSI_RESET]);
  }
  // When the root has no bitmap entry, rc keeps the result of the first FAT load; otherwise the
  // bitmap set-up decides the return value.
  if (!efat->Restricted && qrnEfatRootGetBmCluster(efatBoot(), 0, 0, &efat->BmCluster, &efat->BmLength))
  {
    rc = qrnEfatBitMapInit(efat->BmCluster, efat->BmLength);
    if ((rc == rc_ok) && (qrna->FsAllocMap != nullptr) && !optionNo('a'))
    {
      char at[] = "@";

      (void)qrna->FsAllocMap(0, 0, at, nullptr);
    }
  }
  RETURN(rc);
}

ULONG qrnEfatClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  ENTER();
  qrnSlTableReset();
  (void)efatFlushWindows();
  // The windows are freed only after the flush above, or changes still held in them would be lost.
  efatFreeWindows();
  rc = qrnEfatBitmapFlush(TRUE);
  OvFreeMemory(qrna->dirAreas);
  // Pointers and counts are reset together after freeing, so a repeated close or the next set-up
  // finds an empty cache instead of freed memory.
  qrna->dirAreas  = nullptr;
  qrna->dirChunks = 0;
  efat->DpSize   = 0;
  efat->DpCount  = 0;
  OvFreeMemory(efat->DpCache);
  efat->DpCache  = nullptr;
  (void)qrnCloseFileSystem();
  RETURN(rc);
}

ULONG qrnEfatIdent(ULN64 lsn, ULN64, char *type, void *data)
{
  const BYTE *s = static_cast<const BYTE *>(data);

  if ((s == nullptr) || (type == nullptr))
  {
    return rc_pending;
  }
  // The byte alone could occur in any sector, so the LSN must also be the start of one of the
  // FATs.
  if ((s[0] == 0xF8) && ((lsn == efat->Fat1) || (lsn == efat->Fat2)))
  {
    *type = ST_EFAT_START;
    return rc_ok;
  }
  // Covers the first root cluster only: with Root 4112 and Roots 8 these are LSN 4112..4119. Other
  // directory sectors are left to the cluster lookup below.
  if ((lsn != 0) && (lsn >= efat->Root) && (lsn < efat->Root + efat->Roots))
  {
    *type = ST_EFAT_DIRDT;
    return rc_ok;
  }
  if (qrnEfatDirClusterType(lsn) == 'D')
  {
    *type = ST_EFAT_DIRDT;
    return rc_ok;
  }
  return rc_pending;
}

ULONG qrnEfatStype(ULN64, ULN64, char *type, void *data)
{
  const char *text;

  if (type == nullptr)
  {
    return rc_pending;
  }
  BYTE t = (BYTE)*type;

  // These two letters must match exactly, while the three below match with or without bit 7. So
  // 0xC4, 'D' with bit 7 set, is refused here although the text lookup would accept it.
  if ((t == ST_EFAT_DIRDT) || (t == ST_EFAT_START))
  {
    text = qrnEfatSectorTypeText(t);
  }
  else if (((t & 0x7F) == '1') || ((t & 0x7F) == '2') || ((t & 0x7F) == '\\'))
  {
    text = qrnEfatSectorTypeText(t);
  }
  else
  {
    return rc_pending;
  }
  if (data != nullptr)
  {
    // The caller's buffer must hold 18 bytes, 17 characters and the zero; a null pointer just asks
    // whether the letter is known.
    snprintf(static_cast<char *>(data), 18, "%s", text);
  }
  return rc_ok;
}
