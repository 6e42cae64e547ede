// Views of the OS/2 LVM sectors.  The signature sector shows the sectors
// of its features and its fake EBR automatically; those displays read
// through the shared read buffer, which may be the very buffer being shown,
// so the view works on a copy and puts the sector back afterwards.
#include "partition/lvm_display.h"

#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"   // qrnDiskText
#include "partition/mbr_display.h"
#include "partition/views_fs.h" // qrnLvmSnP2PartId
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cstring>

// Automatic displays of related sectors nest: a signature sector can name
// itself (or another signature sector) as a feature location.
static ULONG lvmAutoDepth = 0;
// A signature sector that names itself as its one feature is shown three times: at depth 0, 1 and
// 2. The view at depth 2 still prints its fields but starts no further display.
constexpr ULONG LVM_AUTO_DEPTH_MAX = 2;

// The number of the disk behind the default store; the views use it to look up partitions, so they
// depend on that store being the one the sector came from.
static USHORT lvmCurrentDisk()
{
  return sti[qrntGetDefaultStore()].Fsi.disknr;
}

// Falls back to 512 so that the size calculations and the buffer allocation in the views do not
// work with a sector size of zero.
static USHORT lvmBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : 512;
}

// Changes the sector it checks, so the buffer must be writable. The views here ignore the result:
// a bad CRC is reported, but the rest of the sector is still shown.
ULONG qrnFdskLvmProcessCRC(BYTE *sector, QRN_LE32 *crc)
{
  ULONG stored;
  ULONG computed;

  ENTER();
  stored = *crc;
  *crc   = 0;
  // The CRC field lies inside the summed bytes, so it has to be zero during the calculation, and
  // the stored value must be saved before that. The length is 512 whatever the sector size of the
  // store.
  computed = OvCalculateLvmCrc(sector, 512);
  *crc   = computed;
  OvPrint("    LVM sectorCRC : 0x%s%8.8X%s   ", (stored == computed) ? ansi[10] : ansi[12], stored,
          ansi[OV_ANSI_RESET]);
  if (stored == computed)
  {
    OvPrint("checked, OK\n\n");
    RETURN(rc_ok);
  }
  OvPrint("BAD! : 0x%8.8X is the correct CRC value\n\n", computed);
  RETURN(rc_invalid_data);
}

// Any non-zero topOfClass counts as Yes. The class names are padded to equal width to keep the
// columns aligned, and an unlisted class is labelled unknown, not refused.
void qrnFdskLvmProcessClass(ULONG featureClass, ULN64 topOfClass)
{
  const char *text;

  ENTER();
  switch (featureClass)
  {
    case 0:  text = "Partition "; break;
    case 1:  text = "Aggregate "; break;
    case 2:  text = "Volume    "; break;
    default: text = "Unknown!! "; break;
  }
  OvPrint("%s%10u = %s", "LVM Feature class : ", featureClass, ansi[14]);
  OvPrint("%s%s        Top of Class: %s\n", text, ansi[OV_ANSI_RESET], (topOfClass != 0) ? "Yes" : "No");
  VRETURN();
}

QRNPARTINFO *qrnFdskDlatEntry2Part(const S_LVPART *entry, USHORT disk)
{
  ULONG start = entry->Start;

  ENTER();
  if (qrnPartInfo != NULL)
  {
    // Counting pid down to 1 and indexing with pid - 1 lets the unsigned counter stop at zero
    // without wrapping. If two records share a start, the one with the higher index wins.
    for (USHORT pid = qrnNrPart; pid != 0; pid--)
    {
      QRNPARTINFO *p = &qrnPartInfo[pid - 1];

      if ((p->disknr == disk) && (p->basePsn == start))
      {
        RETPTR(p);
      }
    }
  }
  RETPTR((QRNPARTINFO *)NULL);
}

// The drive-letter text of a DLAT entry or signature sector.
static void lvmLetter(char letter, BOOL lineEnd)
{
  // Each of the three forms fills eight columns, so text that follows on the same line stays
  // aligned. With lineEnd FALSE the caller has to finish the line.
  OvPrint("    Volume letter : %s", ansi[11]);
  if (letter == 0)
  {
    OvPrint("none    %s%s", ansi[OV_ANSI_RESET], lineEnd ? "\n" : "");
  }
  else if (letter == '*')
  {
    OvPrint("* (auto)%s%s", ansi[OV_ANSI_RESET], lineEnd ? "\n" : "");
  }
  else
  {
    OvPrint("%c:      %s%s", OvPrintSafe(letter), ansi[OV_ANSI_RESET], lineEnd ? "\n" : "");
  }
}

// "    %sCHS:..." for a sector under the DLAT's own geometry.
static void lvmChsLine(ULN64 psn, ULONG heads, ULONG secs)
{
  // The conversion's result is ignored, so these values make sure that something defined is
  // printed. The sector starts at 1 because CHS counts sectors from 1.
  ULONG cyl = 0, head = 0, sec = 1;

  (void)qrnGeoPsn2Chs(psn, heads, secs, &cyl, &head, &sec);
  OvPrint("    %sCHS:%7lu %3u %-3u%s = %s%8.8llx%s\n", ansi[6], (unsigned long)cyl, head, sec,
          ansi[OV_ANSI_RESET], ansi[2], (unsigned long long)psn, ansi[OV_ANSI_RESET]);
}

// Prints the disk fields, corrects the CRC in place, then walks the four entries. Besides
// printing, it sets nav from the used entries; a DLAT without any leaves nav unchanged.
ULONG qrnFdskLvmInfo(const BYTE *sector)
{
  // The view's contract is to leave the correct CRC in the caller's buffer.
  S_LVINF *dlat  = (S_LVINF *)const_cast<BYTE *>(sector);
  ULONG    store = qrntGetDefaultStore();
  USHORT   bps   = lvmBps();
  ULONG    cyls  = dlat->Cylinders;
  ULONG    heads = dlat->Heads;
  ULONG    secs  = dlat->Sectors;
  // The substitutes 255 and 63 serve only the CHS conversion; the geometry line below prints what
  // the sector really holds, zeros included.
  ULONG    hGeo  = (heads != 0) ? heads : 255;
  ULONG    sGeo  = (secs != 0) ? secs : 63;
  USHORT   disk  = lvmCurrentDisk();
  BOOL     first = TRUE;
  char     name[24];
  char     vname[24];

  ENTER();
  OvPrint("Disk geometry Cyl :%6u H:%3u S:%2u = %4.2lf MiB ", cyls, heads, secs,
          (double)heads * (double)secs * (double)bps / (1024.0 * 1024.0));
  // The cast on the first factor makes the whole product 64-bit. 300000 cylinders with 255 heads
  // and 63 sectors give 4819500000, which no longer fits in 32 bits.
  qrnSz64Bps("Size : ", (ULN64)cyls * heads * secs, bps, "\n");
  OvPrint("    Drive Serial# : 0x%8.8X = %-10u Name : %-*.*s\n", (ULONG)dlat->DiskSerial,
          (ULONG)dlat->DiskSerial, 20, 20, qrnDiskText(name, dlat->DiskName, 20));
  OvPrint("    BootDrSerial# : 0x%8.8X = %-10u\n", (ULONG)dlat->BootDiskSerial, (ULONG)dlat->BootDiskSerial);
  OvPrint("    Install Flags : 0x%8.8X    %s\n", (ULONG)dlat->InstallFlags,
          (dlat->RebootFlag != 0) ? "Boot : flag set" : "");
  (void)qrnFdskLvmProcessCRC(const_cast<BYTE *>(sector), &dlat->Crc);

  for (ULONG i = 0; i < 4; i++)
  {
    const S_LVPART *e     = &dlat->Entry[i];
    ULN64           start = e->Start;
    ULN64           size  = e->Size;
    // Inclusive end: start 63 with size 16002 gives 16064. For size 0 the value is meaningless,
    // but the test below skips such an entry before it is used.
    ULN64           last  = start + size - 1;

    if (size == 0)
    {
      continue;
    }
    OvPrint("Partition 1st PSN : 0x%8.8llX = %-10llu ", (unsigned long long)start, (unsigned long long)start);
    lvmChsLine(start, hGeo, sGeo);
    OvPrint("    Part last PSN : 0x%8.8llX = %-10llu ", (unsigned long long)last, (unsigned long long)last);
    lvmChsLine(last, hGeo, sGeo);
    OvPrint("    PartitionSize : 0x%8.8X = %-10u", (ULONG)size, (ULONG)size);
    qrnSizeXiB(" = ", (ULONG)size, bps, "\n");
    lvmLetter(e->Letter, FALSE);
    OvPrint("%16.16sbmgr : %s%s%s  %s", "", (e->OnBmMenu != 0) ? ansi[11] : "",
            (e->OnBmMenu != 0) ? "YES, on menu  " : "not selectable", ansi[OV_ANSI_RESET],
            (e->Installable != 0) ? "(Installable)  " : "       ");
    // The entry's start matches no partition record of this disk in memory, so the DLAT and the
    // partition tables disagree. The entry is marked and still shown in full.
    if (qrnFdskDlatEntry2Part(e, disk) == NULL)
    {
      OvPrint("(%snot CURRENT!%s)", ansi[12], ansi[OV_ANSI_RESET]);
    }
    OvPrint("\n    VolumeSerial# : 0x%8.8X = %-10u Name : %-*.*s\n", (ULONG)e->VolumeSerial,
            (ULONG)e->VolumeSerial, 20, 20, qrnDiskText(vname, e->VolumeName, 20));
    OvPrint("    Part. Serial# : 0x%8.8X = %-10u Name : %-*.*s PID: %2.2hu\n", (ULONG)e->PartitionSerial,
            (ULONG)e->PartitionSerial, 20, 20, qrnDiskText(name, e->PartitionName, 20),
            qrnLvmSnP2PartId(disk, e->PartitionSerial));
    if (first)
    {
      // The table sector is taken to lie one track before the partition, using the store's
      // geometry and not the DLAT's: start 63 with 63 sectors per track gives 0. A start inside
      // the first track also gives 0 instead of wrapping.
      ULONG spt = qrntGeoSectors(store);

      nav.xtra = (start >= spt) ? start - spt : 0;   // the MBR or EBR of the partition
      first = FALSE;
    }
    // Overwritten for each used entry, so after the loop both point at the last used one, while
    // nav.xtra belongs to the first.
    nav.down = start;
    nav.up   = last;
  }
  RETURN(rc_ok);
}

// The newline belongs to the returned text because the caller's format has none.
static const char *lvmFeatureName(ULONG id)
{
  switch (id)
  {
    case QRN_LVM_BAD_BLOCK_REL: return "Bad Block Relocation\n";
    case QRN_LVM_DRIVE_LINKING: return "Drive Linking\n";
    default:                    return "Unknown (plugin)\n";
  }
}

// Prints the fields, notes the first feature of each known kind, then shows their sectors and the
// fake EBR, and finally repairs the caller's buffer. It returns the code of the last automatic
// step that ran, or rc_ok when there was none.
ULONG qrnFdskLvmSign(const BYTE *sector)
{
  ULONG   store = qrntGetDefaultStore();
  USHORT  bps   = lvmBps();
  USHORT  disk  = lvmCurrentDisk();
  S_LVSIG sig;
  ULN64   start;
  ULN64   bbrPsn  = 0;
  ULN64   dlPsn   = 0;
  BOOL    bbr     = FALSE;
  BOOL    dl      = FALSE;
  BOOL    shown   = FALSE;
  ULONG   rc      = rc_ok;
  BYTE    type;
  char    t1[84];
  char    t2[24];

  ENTER();
  // Everything below reads this copy, and the CRC is corrected in it too; the caller's buffer gets
  // the correction only at the end.
  memcpy(&sig, sector, sizeof(sig));
  start = sig.Start;
  OvPrint("LVM VolumeSerial# : 0x%8.8X = %-10u Name : %-*.*s\n", (ULONG)sig.VolumeSerial,
          (ULONG)sig.VolumeSerial, 20, 20, qrnDiskText(t1, sig.VolumeName, 20));
  OvPrint("    Part. Serial# : 0x%8.8X = %-10u Name : %-*.*s PID: %2.2hu\n", (ULONG)sig.PartitionSerial,
          (ULONG)sig.PartitionSerial, 20, 20, qrnDiskText(t1, sig.PartitionName, 20),
          qrnLvmSnP2PartId(disk, sig.PartitionSerial));
  OvPrint("    BootDrSerial# : 0x%8.8X = %-10u Disk : %-*.*s\n", (ULONG)sig.BootDiskSerial,
          (ULONG)sig.BootDiskSerial, 20, 20, qrnDiskText(t2, sig.DiskName, 20));
  lvmLetter(sig.Letter, TRUE);
  // The signature stores positions as disk sector numbers, so they are translated to sector
  // numbers of the store before display.
  qrnDisplayTransLsn("    Part  1st PSN : ", qrntPsn2LSN(store, start));
  qrnDisplayTransLsn("    Part last PSN : ", qrntPsn2LSN(store, (ULN64)(ULONG)sig.End));
  qrnSizeBps("    Part     size : ", sig.Sectors, bps, "\n");
  qrnSizeBps("    Reserved area : ", sig.Reserved, bps, "\n");
  qrnSizeBps("    Reported size : ", sig.Reported, bps, "\n");
  OvPrint("    LVM   version : %hu.%hu\n", (USHORT)sig.VersionMajor, (USHORT)sig.VersionMinor);
  OvPrint("    fake EBR  PSN : 0x%8.8X\n", (ULONG)sig.FakeEbr);
  OvPrint("    Sequence   nr : 0x%8.8X", (ULONG)sig.VolumeSequence);
  OvPrint("   Next : 0x%8.8X\n", (ULONG)sig.NextAggregate);
  OvPrint("    LVM   comment : %-*.*s\n", 81, 81, qrnDiskText(t1, sig.Comment, 81));
  (void)qrnFdskLvmProcessCRC((BYTE *)&sig, &sig.Crc);

  for (ULONG i = 0; i < 10; i++)
  {
    const S_LVFEATURE *f  = &sig.Feature[i];
    ULONG              id = f->Id;
    ULN64              primary = f->Primary;

    // An unused slot is skipped and does not end the loop, so used slots after a gap are still
    // found.
    if (f->Size == 0)
    {
      continue;
    }
    if (id == QRN_LVM_BAD_BLOCK_REL)
    {
      primary += start;               // relocation data counts from the partition start
      // Only the first such feature is displayed automatically, but the start is added for later
      // ones as well, so their printed location is right. With start 63, a stored 1000 becomes
      // 1063.
      if (!bbr)
      {
        bbr    = TRUE;
        bbrPsn = primary;
      }
    }
    else if ((id == QRN_LVM_DRIVE_LINKING) && !dl)
    {
      // Unlike the relocation data, this location is used as stored, without adding the partition
      // start.
      dl    = TRUE;
      dlPsn = primary;
    }
    OvPrint("Feature prim. PSN : 0x%8.8llX", (unsigned long long)primary);
    OvPrint("   Feature-id : %-8u   = %s", id, lvmFeatureName(id));
    OvPrint("    Secondary PSN : 0x%8.8X", (ULONG)f->Secondary);
    qrnSizeBps("   alloc size : ", f->Size, bps, "\n");
    OvPrint("    Version    nr : %hu.%hu  ", (USHORT)f->VersionMajor, (USHORT)f->VersionMinor);
    OvPrint("        status-ind : %sactive\n", (f->Active != 0) ? "" : "in");
  }

  if (lvmAutoDepth < LVM_AUTO_DEPTH_MAX)
  {
    // Must be matched by the decrement at the end of this block. An early return in between would
    // leave the depth raised and in time switch off automatic displays for good.
    lvmAutoDepth++;
    if (bbr)
    {
      OvPrint("\nAutomatic display : Related Bad Block Relocation sectors ...\n");
      type  = 0;
      rc    = qrnReadAnDisplay(bbrPsn, 0, &type);
      // Set whatever the read returned, since even a failed attempt may have touched the shared
      // buffer.
      shown = TRUE;
    }
    if (dl)
    {
      nav.xtra = dlPsn;
      OvPrint("\nAutomatic display : Related Drive Linking sectors ...\n");
      // Passed by address, so it is cleared again in case the previous call left a value in it.
      type  = 0;
      rc    = qrnReadAnDisplay(dlPsn, 0, &type);
      shown = TRUE;
    }
    if ((ULONG)sig.FakeEbr != 0)
    {
      ULONG spt  = qrntGeoSectors(store);
      // The fake EBR is interpreted as if it stood one track before the partition: start 16128
      // with 63 sectors per track gives 16065.
      ULN64 base = (start >= spt) ? start - spt : 0;
      // This read uses a buffer of its own and not the shared one, which is why it does not set
      // shown. The buffer holds at least 512 bytes even if the store reports smaller sectors.
      BYTE *ebr  = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);

      if (ebr == NULL)
      {
        rc = rc_alloc_error;
      }
      else
      {
        rc = qrntPsnReadCount(store, (ULONG)sig.FakeEbr, 1, NULL, ebr);
        if (rc == rc_ok)
        {
          OvPrint("\nAutomatic display : Related fake-EBR sector at 0x%s%8.8X%s relocated to 0x%s%8.8llX%s\n",
                  ansi[14], (ULONG)sig.FakeEbr, ansi[OV_ANSI_RESET], ansi[14], (unsigned long long)base,
                  ansi[OV_ANSI_RESET]);
          rc = qrnPartitionRecord(ebr, 'e', base);
        }
        OvFreeMemory(ebr);
      }
    }
    lvmAutoDepth--;
  }
  // After a nested display the buffer may hold another sector, so all 512 bytes are put back.
  // Otherwise only the four CRC bytes at offset 8 can differ.
  if (shown)
  {
    // The caller gets its sector back, with the correct CRC in it.
    memcpy(const_cast<BYTE *>(sector), &sig, sizeof(sig));
  }
  else
  {
    memcpy(const_cast<BYTE *>(sector) + 8, &sig.Crc, 4);
  }
  // Set after the nested displays, which may change nav themselves, so this view's value prevails.
  // A start of 0 stays 0 instead of wrapping.
  nav.down = (start != 0) ? start - 1 : 0;
  RETURN(rc);
}

// One drive-link line: index, drive serial, partition serial and its PID.
static void lvmLinkLine(ULONG index, const S_LVLINK *link, USHORT disk)
{
  OvPrint(" %2u: DriveSerial# : 0x%8.8X,  Part Serial# : 0x%8.8X = %-10u PID: %2.2hu\n", index,
          (ULONG)link->DriveSerial, (ULONG)link->PartitionSerial, (ULONG)link->PartitionSerial,
          qrnLvmSnP2PartId(disk, link->PartitionSerial));
}

// Needs at least 512 readable bytes whatever length says, because the struct and the CRC cover a
// full sector; length only decides whether the field behind it is shown.
ULONG qrnFdskLvmDlf(const BYTE *sector, ULONG length)
{
  S_LVDLF *dlf   = (S_LVDLF *)const_cast<BYTE *>(sector);
  USHORT   disk  = lvmCurrentDisk();
  ULONG    links = dlf->LinksInUse;

  ENTER();
  qrnFdskLvmProcessClass(dlf->FeatureClass, dlf->TopOfClass);
  (void)qrnFdskLvmProcessCRC(const_cast<BYTE *>(sector), &dlf->Crc);
  OvPrint("  sequence number : %-8u    ", (ULONG)dlf->Sequence);
  OvPrint(" Links in use : %-8u\n", links);
  // The field takes bytes 512 to 515, so the buffer must hold at least 516.
  if (length >= QRN_LVM_DLF_SEQ_AT + 4)
  {
    const QRN_LE32 *seq = (const QRN_LE32 *)(sector + QRN_LVM_DLF_SEQ_AT);

    OvPrint("  feature  seq-nr : %-8u    ", (ULONG)*seq);
  }
  else
  {
    OvPrint("  feature  seq-nr : %-8s    ", "");
  }
  OvPrint(" Aggregate-S# : %-8u\n", (ULONG)dlf->AggregateSerial);
  // The count comes from the disk and can exceed the array. With 75 links in use, 75 is printed
  // above, but only links 0 to 59 are listed.
  for (ULONG i = 0; (i < links) && (i < 60); i++)
  {
    lvmLinkLine(i, &dlf->Link[i], disk);
  }
  RETURN(rc_ok);
}

// With a length of 512 the feature sequence number stays blank, as it would need 516 bytes.
ULONG qrnFdskLvmDlf(const BYTE *sector)
{
  // The sector display hands over one sector and no more.
  return qrnFdskLvmDlf(sector, 512);
}

ULONG qrnFdskLvmDlt(const BYTE *sector)
{
  S_LVDLT *dlt  = (S_LVDLT *)const_cast<BYTE *>(sector);
  USHORT   disk = lvmCurrentDisk();
  ULONG    n    = 0;

  ENTER();
  (void)qrnFdskLvmProcessCRC(const_cast<BYTE *>(sector), &dlt->Crc);
  OvPrint("  sequence number : %-8u\n", (ULONG)dlt->Sequence);
  // The table has no count field: the list ends at the first zero drive serial or after 62 links.
  // The index is tested first, so a full table is not read beyond its last link.
  while ((n < 62) && ((ULONG)dlt->Link[n].DriveSerial != 0))
  {
    lvmLinkLine(n, &dlt->Link[n], disk);
    n++;
  }
  OvPrint(" Nr of links used : %-8u\n", n);
  RETURN(rc_ok);
}

// The feature sequence number lies at 0x34, inside the sector, so this view needs no length
// parameter as the drive-linking one does.
ULONG qrnFdskLvmBBf(const BYTE *sector)
{
  S_LVBBF *bbf = (S_LVBBF *)const_cast<BYTE *>(sector);

  ENTER();
  qrnFdskLvmProcessClass(bbf->FeatureClass, bbf->TopOfClass);
  (void)qrnFdskLvmProcessCRC(const_cast<BYTE *>(sector), &bbf->Crc);
  OvPrint("  sequence number : %-8u    ", (ULONG)bbf->Sequence);
  OvPrint(" Nr of links used : %-8u\n", (ULONG)bbf->TableInUse);
  OvPrint(" size repl. table : %-8u    ", (ULONG)bbf->TableSize);
  OvPrint(" Sectors in table : %-8u\n", (ULONG)bbf->SectorsInTable);
  OvPrint(" First repl.  LSN : 0x%8.8X  ", (ULONG)bbf->FirstReplacement);
  OvPrint(" Last  repl.  LSN : 0x%8.8X\n", (ULONG)bbf->LastReplacement);
  OvPrint(" repl. sector cnt : %-8u    ", (ULONG)bbf->ReplacementCount);
  OvPrint(" BBR global flags : 0x%8.8X\n", (ULONG)bbf->GlobalFlags);
  OvPrint("  feature  seq-nr : %-8u\n", (ULONG)bbf->FeatureSequence);
  RETURN(rc_ok);
}

ULONG qrnFdskLvmBBt(const BYTE *sector)
{
  S_LVBBT *bbt = (S_LVBBT *)const_cast<BYTE *>(sector);
  ULONG    n   = 0;

  ENTER();
  (void)qrnFdskLvmProcessCRC(const_cast<BYTE *>(sector), &bbt->Crc);
  OvPrint("  sequence number : %-8u\n", (ULONG)bbt->Sequence);
  // Here 0xFFFFFFFF ends the list and zero does not, so a pair whose bad sector is 0 is still
  // listed and counted. A full table stops at 62.
  while ((n < 62) && ((ULONG)bbt->Pair[n].BadSector != 0xFFFFFFFF))
  {
    OvPrint(" %2u: Bad sector # : 0x%8.8X,  Replacement sect : 0x%8.8X\n", n,
            (ULONG)bbt->Pair[n].BadSector, (ULONG)bbt->Pair[n].Replacement);
    n++;
  }
  OvPrint(" Nr of links used : %-8u\n", n);
  RETURN(rc_ok);
}

// The store's sector display shows the LVM sectors with these views.
static const bool lvmdisplayViewsRegistered = [] {
  qrntViews.lvmInfo = qrnFdskLvmInfo;
  qrntViews.lvmSign = qrnFdskLvmSign;
  // The function has two overloads; the cast picks the one that takes only the sector.
  qrntViews.lvmDlf  = static_cast<ULONG (*)(const BYTE *)>(qrnFdskLvmDlf);
  qrntViews.lvmDlt  = qrnFdskLvmDlt;
  qrntViews.lvmBBf  = qrnFdskLvmBBf;
  qrntViews.lvmBBt  = qrnFdskLvmBBt;
  return true;
}();
