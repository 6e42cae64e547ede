// The boot-sector view.  Recognition runs in a fixed order: the Linux
// loaders first (LILO by its text at offset 2, GRUB by its text anywhere
// past the parameter block), then the kind of BPB from the creator text,
// which also singles out the IBM Boot Manager and exFAT.
#include "partition/bootsec_display.h"

#include "lib/dump.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/fsprobe.h"
#include "partition/mbr_display.h"        // qrnFdskGrubStage1
#include "partition/views_fs.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>
#include <cstdio>
#include <strings.h>

// Characters that could act on the terminal instead of being shown: 0x00 to 0x1F and 0x7F. Bytes
// from 0x80 up are let through, so accented letters in labels survive.
static inline BOOL bsControl(BYTE c)
{
  return (c < 0x20) || (c == 0x7F);
}

// Copies text from the disk up to length bytes or the first zero and always terminates it, so out
// needs length + 1 bytes. Bytes 41 1B 42 come out as "A.B". Returning out lets a call stand
// directly as a print argument.
char *qrnDiskText(char *out, const void *in, ULONG length)
{
  const BYTE *p = (const BYTE *)in;
  ULONG       i;

  for (i = 0; (i < length) && (p[i] != 0); i++)
  {
    out[i] = bsControl(p[i]) ? '.' : (char)p[i];
  }
  out[i] = 0;
  return out;
}

// Record sizes are stored as a cluster count or, for large codes, as a negative power of two in
// bytes. Code 1 with 8 sectors per cluster gives 8 sectors. Code 246 means 2^(256 - 246) = 1024
// bytes, which is 2 sectors of 512.
ULONG qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  if (code < 239)
  {
    return code * sectorsPerCluster;
  }
  return (ULONG)((1ULL << ((256 - code) % 32)) / ((bps != 0) ? bps : 512));
}

// Covers the whole field and goes on behind a zero, where qrnDiskText would stop. Zeros stay and
// no terminator is added.
void qrnDiskTextInPlace(char *field, size_t size)
{
  for (size_t i = 0; i < size; i++)
  {
    if ((field[i] != 0) && bsControl((BYTE)field[i]))
    {
      field[i] = '.';
    }
  }
}

// Selects which member of the boot record's union is read. BS_STANDARD is also the fallback for a
// sector that is neither NTFS nor FAT32.
enum BsKind { BS_STANDARD, BS_FAT32, BS_NTFS };

// Falls back to 512 when the store reports no sector size, because bsBpb divides by this value.
static USHORT bsStoreBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : 512;
}

// Cylinders of a sector count on a geometry; 0 when the geometry is empty.
static double bsCylinders(ULN64 sectors, ULONG heads, ULONG secs)
{
  // Widened before the multiplication. 255 heads and 63 sectors make 16065 sectors per cylinder,
  // so 1606500 sectors show as 100.000.
  ULN64 cylsize = (ULN64)heads * secs;
  return (cylsize != 0) ? (double)sectors / (double)cylsize : 0.0;
}

static double bsDiskCylinders(ULN64 sectors)
{
  ULONG store = qrntGetDefaultStore();
  return bsCylinders(sectors, qrntGeoHeads(store), qrntGeoSectors(store));
}

// Unpacks a cylinder and sector word in partition-table form: the high byte holds the low 8
// cylinder bits, bits 6 and 7 of the low byte are cylinder bits 8 and 9, and the remaining six are
// the sector. 0x05C1 gives cylinder 0x305 = 773 and sector 1.
static void bsCylSec(USHORT w, ULONG *cyl, ULONG *sec)
{
  *cyl = (ULONG)(w >> 8) | ((ULONG)(w & 0xC0) << 2);
  *sec = w & 0x3F;
}

static void bsBootManager(const S_BPBSEC *b, const BYTE *sector, const char *format)
{
  USHORT reserved = b->ReservedSectors;
  ULONG  dataCyl, dataSec, bootCyl, bootSec;
  char   creator[8];
  const char *verdict;

  // The verdict rests on two fields: fewer than 30 reserved sectors is not fully protected, with
  // 28 named as a case of its own, and from 30 on the root entry count must be 0 as well.
  if (reserved < 30)
  {
    verdict = (reserved == 28) ? " (BM partly protected by older Quarn, use BMFIX)" :
                                 " (BM NOT protected against W2K chkdsk, use BMFIX)";
  }
  else
  {
    verdict = ((USHORT)b->RootEntries != 0) ? " (BM NOT protected against W2K chkdsk, use BMFIX)" :
                                              " (IBM BMGR protected against W2K chkdsk)";
  }
  OvPrint("Bootsector format : %s%s%s", ansi[10], format, ansi[OV_ANSI_RESET]);
  OvPrint("%s", verdict);
  OvPrint("\nPart. creator     : %*.*s ", 6, 6, qrnDiskText(creator, b->Creator, 6));
  OvPrint(" = IBM BMGR version: %3.1lf\n", (double)sector[QRN_BMGR_VERSION] / 10.0);
  // The word is put together from single bytes, low byte first, so neither alignment nor host byte
  // order matters.
  bsCylSec((USHORT)(sector[QRN_BMGR_DATA_CS] | (sector[QRN_BMGR_DATA_CS + 1] << 8)), &dataCyl, &dataSec);
  bsCylSec((USHORT)(sector[QRN_BMGR_BOOT_CS] | (sector[QRN_BMGR_BOOT_CS + 1] << 8)), &bootCyl, &bootSec);
  OvPrint("BMGR datasector @ : CHS:%7lu %3u %-3u  ", (unsigned long)dataCyl, (ULONG)sector[QRN_BMGR_DATA_H], dataSec);
  OvPrint("boot @ : %sCHS:%7lu %3u %-3u%s\n", ansi[14], (unsigned long)bootCyl, (ULONG)sector[QRN_BMGR_BOOT_H],
          bootSec, ansi[OV_ANSI_RESET]);
  nav.up = 1;
}

static void bsExfat(const BYTE *sector, const char *format)
{
  const S_EXFATBS *e     = (const S_EXFATBS *)sector;
  USHORT           bps   = bsStoreBps();
  ULONG            bpsSh = e->BpsShift;
  ULONG            spcSh = e->SpcShift;
  // The shifts come straight from the disk and can be as large as 255. Shifting a 32-bit value by
  // 32 or more is undefined, so these flags guard the later uses.
  BOOL             bpsOk = (bpsSh < 32);
  BOOL             spcOk = (spcSh < 32);
  // Sizes are shown in the volume's own sector size when it lies between 512 and 32768, otherwise
  // in the store's.
  USHORT           unit  = (bpsOk && (bpsSh >= 9) && (bpsSh <= 15)) ? (USHORT)(1U << bpsSh) : bps;
  ULONG            root  = e->RootCluster;
  ULONG            flags = (USHORT)e->VolumeFlags;
  ULN64            length = e->VolumeLength;
  ULN64            offset = e->PartitionOffset;
  ULN64            heapBytes = 0;
  BOOL             heapOk;
  char             label[16] = "";
  char             text[520];

  // The exFAT boot sector has no label field, so the label is looked up in the root directory;
  // without one the line shows empty text.
  if (!qrnFsRootLabel(QRNFS_EFAT, sector, nav.this_, label))
  {
    label[0] = 0;
  }
  OvPrint("Bootsector format : %s%s%s\n", ansi[10], format, ansi[OV_ANSI_RESET]);
  OvPrint("Partition label   : %s%s%s\n", ansi[11], qrnDiskText(text, label, 11), ansi[OV_ANSI_RESET]);
  if (bpsOk)
  {
    OvPrint("Bytes per sector  :     0x%4.4X = %4u (2^%u)", 1U << bpsSh, 1U << bpsSh, bpsSh);
  }
  else
  {
    OvPrint("Bytes per sector  :     invalid        (2^%u)", bpsSh);
  }
  if (spcOk)
  {
    OvPrint("  0x%4.4X = %u sectors/cluster (2^%u)\n", 1U << spcSh, 1U << spcSh, spcSh);
  }
  else
  {
    OvPrint("  invalid sectors/cluster (2^%u)\n", spcSh);
  }
  text[0] = 0;
  OvPrint("  Offset 1st  FAT : %s0x%8.8X%s%s", ansi[14], (ULONG)e->FatOffset, ansi[OV_ANSI_RESET],
          qrntrS4XiB(text, " = ", e->FatOffset, unit, ""));
  OvPrint("  Number of FAT's : %10u\n", (ULONG)e->NumberOfFats);
  qrnSizeBps("  Sectors per FAT : ", e->FatLength, unit, "\n");
  if (spcOk && (root >= 2))
  {
    // Clusters count from 2 and start at the cluster heap. Root cluster 4 with 8 sectors per
    // cluster and the heap at 0x1000 gives 2 * 8 + 0x1000 = 0x1010. The cast keeps a large cluster
    // number from losing bits in the shift.
    ULN64 lsn = ((ULN64)(root - 2) << spcSh) + (ULONG)e->ClusterHeapOffset;
    OvPrint("  RootDir Cluster : 0x%8.8X     LSN = 0x%8.8llX\n", root, (unsigned long long)lsn);
  }
  else
  {
    OvPrint("  RootDir Cluster : 0x%8.8X     LSN = invalid\n", root);
  }
  text[0] = 0;
  OvPrint("Vol nr of sectors : 0x%12.12llX = ", (unsigned long long)length);
  OvPrint("%s  Cyls:%10.3lf (Dsk L-Geo)\n", qrntrSz64XiB(text, "", length, unit, ""), bsDiskCylinders(length));
  text[0] = 0;
  OvPrint("Partition Offset  : 0x%12.12llX = %s\n", (unsigned long long)offset,
          qrntrSz64XiB(text, "", offset, unit, ""));
  OvPrint("Data area   usage :        %2u%%   Filesystem layout version: %u.%2.2u\n", (ULONG)e->PercentInUse,
          (ULONG)e->RevisionMajor, (ULONG)e->RevisionMinor);
  OvPrint("Physical disk nr  :       0x%2.2X = %7u    (Std = 0x80)\n", (ULONG)e->DriveSelect, (ULONG)e->DriveSelect);
  // Bit 0 selects the active FAT, bit 1 marks the volume dirty and bit 2 a media failure.
  OvPrint("Volume flags      :     0x%4.4X = %s-FAT  status = %s   %s\n", flags, (flags & 1) ? "2nd" : "1st",
          (flags & 2) ? "DIRTY" : "CLEAN", (flags & 4) ? "Bad sectors Pending" : "");
  qrnSizeBps("First   FAT   LSN : ", e->FatOffset, unit, "\n");
  qrnSizeBps("Cluster heap  LSN : ", e->ClusterHeapOffset, unit, "\n");
  // The tests run from left to right: the shifts must be valid, then their sum must fit a 64-bit
  // shift, and then the product must fit 64 bits. 1000 clusters with shifts 9 and 3 give 4096000
  // bytes; a failed test prints "invalid".
  heapOk = bpsOk && spcOk && ((bpsSh + spcSh) < 64) &&
           !__builtin_mul_overflow((ULN64)(ULONG)e->ClusterCount, 1ULL << (bpsSh + spcSh), &heapBytes);
  text[0] = 0;
  OvPrint("Cluster heap size : 0x%8.8X =%s\n", (ULONG)e->ClusterCount,
          heapOk ? qrntr64XiB(text, " ", heapBytes, "") : " invalid");
  OvPrint("Volume-serial nr  : 0x%8.8X\n", (ULONG)e->Serial);
}

// Prints the lines that FAT32 and FAT12/16 share. The sectors-per-FAT text is left in sizeText for
// the caller, which prints it in front of its own lines.
static void bsFatLines(USHORT reserved, ULONG fats, ULONG perFat, USHORT bps, char *sizeText)
{
  char text[520];

  text[0] = 0;
  OvPrint("  Offset 1st  FAT :     %s0x%4.4X%s%s", ansi[14], reserved, ansi[OV_ANSI_RESET],
          qrntrS4XiB(text, " = ", reserved, bps, ""));
  OvPrint("  Number of FAT's : %10u\n", fats);
  sizeText[0] = 0;
  (void)qrntrSizeBps(sizeText, "", perFat, bps, "");
}

// Two values steer this view: kind selects the layout the fields are read from, while the format
// text decides on the HPFS, JFS and FAT lines. The format comes from the disk, so a damaged one
// merely drops such lines.
static void bsBpb(const S_BPBSEC *b, const BYTE *sector, BsKind kind, const char *format, const char *label)
{
  USHORT      bps     = bsStoreBps();
  USHORT      res     = b->ReservedSectors;
  ULONG       fats    = b->NumberOfFats;
  ULONG       heads   = (USHORT)b->Heads;
  ULONG       spt     = (USHORT)b->SectorsPerTrack;
  ULN64       total;
  const char *leadWord;
  BYTE        flag;
  char        creator[12];
  char        sizeText[520];
  char        text[520];

  OvPrint("Bootsector format : %s%s%s\n", ansi[10], format, ansi[OV_ANSI_RESET]);
  OvPrint("Part. creator     : %s\n", (kind == BS_NTFS) ? "Win NT" : qrnDiskText(creator, b->Creator, 8));
  if (kind != BS_NTFS)
  {
    OvPrint("Partition label   : %s%s%s\n", ansi[11], label, ansi[OV_ANSI_RESET]);
  }
  OvPrint("Bytes per sector  :     0x%4.4X = %4u", (ULONG)(USHORT)b->BytesPerSector, (ULONG)(USHORT)b->BytesPerSector);
  if (b->SectorsPerCluster != 0)
  {
    OvPrint("          %u sectors/cluster", (ULONG)b->SectorsPerCluster);
  }
  OvPrint("\n");

  if (kind == BS_FAT32)
  {
    ULONG  perFat = b->x.f.SectorsPerFat;
    USHORT ext    = b->x.f.ExtFlags;

    // One zero among these fields means there is no usable FAT layout, and the block is left out
    // as a whole.
    if ((res != 0) && (fats != 0) && (perFat != 0))
    {
      bsFatLines(res, fats, perFat, bps, sizeText);
      OvPrint("  Sectors per FAT : %s\n  FAT32 extFlags  :     0x%4.4hx = ", sizeText, ext);
      // With bit 7 set a single FAT is in use, and the low four bits name it: 0x0081 means FAT 1
      // is active.
      if (ext & 0x80)
      {
        OvPrint("Mirroring disabled, active FAT : %hu\n", (USHORT)(ext & 0x0F));
      }
      else
      {
        OvPrint("Standard, all FATs are mirrored\n");
      }
      OvPrint("  Entries in ROOT : %s%s%s\n", ansi[14], "unlimited", ansi[OV_ANSI_RESET]);
      OvPrint("  RootDir Cluster : 0x%8.8x\n", (ULONG)b->x.f.RootCluster);
    }
  }
  else if (kind == BS_STANDARD)
  {
    ULONG roots  = (USHORT)b->RootEntries;
    ULONG perFat = (USHORT)b->SectorsPerFat16;

    // JFS carries the same parameter block but has no FATs or fixed root directory, so its values
    // are not shown as such.
    if ((res != 0) && (fats != 0) && (roots != 0) && (perFat != 0) && (strncmp(format, "JFS", 3) != 0))
    {
      bsFatLines(res, fats, perFat, bps, sizeText);
      OvPrint("  Sectors per FAT : %s\n", sizeText);
      text[0] = 0;
      // A directory entry takes 32 bytes: 512 entries with 512-byte sectors make 32 sectors.
      OvPrint("  Sectors in ROOT : %s", qrntrSizeBps(text, "", roots * 32 / bps, bps, ""));
      OvPrint("%s for %s%u%s directory entries\n", "", ansi[14], roots, ansi[OV_ANSI_RESET]);
    }
  }

  // NTFS has its own 64-bit count. Elsewhere the 32-bit field wins when it is set, and the 16-bit
  // one serves small volumes; the lead word shows which field was used.
  if (kind == BS_NTFS)
  {
    total    = b->x.n.TotalSectors;
    leadWord = "Vol";
  }
  else if ((ULONG)b->TotalSectors32 != 0)
  {
    total    = (ULONG)b->TotalSectors32;
    leadWord = "Big";
  }
  else
  {
    total    = (USHORT)b->TotalSectors16;
    leadWord = "Std";
  }
  OvPrint("Media type        :       0x%2.2X = %s\n", (ULONG)b->MediaType,
          (b->MediaType == 0xF8) ? "harddisk" : "diskette");
  OvPrint("BPB formatted Geo : 0x%2.2X, 0x%2.2X = H:%4u S:%3u  Cylinders:%10.3lf (BrBPB-Geo)\n", heads, spt,
          heads, spt, bsCylinders(total, heads, spt));
  snprintf(text, sizeof(text), "%s nr of sectors : ", leadWord);
  sizeText[0] = 0;
  OvPrint("%s Cylinders:%10.3lf (Dsk L-Geo)\n", qrntrSz64Bps(sizeText, text, total, bps, " ="),
          bsDiskCylinders(total));

  if (kind == BS_FAT32)
  {
    OvPrint("Physical disk nr  :       0x%2.2X = %7u    (Std = 0x80)\n", (ULONG)b->x.f.PhysDisk,
            (ULONG)b->x.f.PhysDisk);
    OvPrint("F32 BPB signature :       0x%2.2X = %7u    (Std = 0x28, 0x29 or 0x80)\n",
            (ULONG)b->x.f.ExtSignature, (ULONG)b->x.f.ExtSignature);
    flag = b->x.f.Flags;
  }
  else
  {
    OvPrint("Physical disk nr  :       0x%2.2X = %7u      (Std = 0x80)\n", (ULONG)sector[0x24],
            (ULONG)sector[0x24]);
    OvPrint("Ext-BPB signature :       0x%2.2X = %7u      (Std = 0x28, 0x29 or 0x80)\n", (ULONG)sector[0x26],
            (ULONG)sector[0x26]);
    // The same byte is read in two ways below: as a drive letter for HPFS and JFS, as the dirty
    // status for FAT.
    flag = sector[0x25];
  }
  if ((strncmp(format, "HPFS", 4) == 0) || (strncmp(format, "JFS", 3) == 0))
  {
    OvPrint("Dr. letter in BPB :       0x%2.2hx = ", (USHORT)flag);
    if (flag & 0x80)
    {
      // With bit 7 set the rest counts from C, so 0x80 shows C: and 0x82 shows E:.
      OvPrint("%s%c:%s\n", ansi[11], (char)(flag - 0x80 + 'C'), ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("Not bootable, data partition\n");
    }
    if (strncmp(format, "JFS", 3) == 0)
    {
      (void)qrnFsBootCodeDetails(QRNFS_JFS, sector);
    }
  }
  else if (strncmp(format, "FAT", 3) == 0)
  {
    OvPrint("FAT DIRTY status  :       0x%2.2hx = ", (USHORT)flag);
    if (flag == 0)
    {
      OvPrint("CLEAN\n");
    }
    else if (flag <= 3)
    {
      OvPrint("DIRTY, surface-SCAN/CHKDSK required (MS)\n");
    }
    else
    {
      OvPrint("DIRTY ? non-standard value!\n");
    }
  }

  if (kind == BS_FAT32)
  {
    OvPrint("Volume-serial nr  : 0x%8.8X\n", (ULONG)b->x.f.Serial);
  }
  else if (kind == BS_NTFS)
  {
    ULONG spc = b->SectorsPerCluster;

    qrnX10("Master File Table : ", b->x.n.MftCluster, ansi[14], "\n");
    qrnX10("MFT duplicate LCN : ", b->x.n.MftMirrCluster, ansi[14], "\n");
    OvPrint("FILE  record size : %u", qrnNtfsV2S(b->x.n.FileRecordCode, spc));
    OvPrint("    (size value : %u)\n", (ULONG)b->x.n.FileRecordCode);
    OvPrint("INDX  record size : %u", qrnNtfsV2S(b->x.n.IndexRecordCode, spc));
    OvPrint("    (size value : %u)\n", (ULONG)b->x.n.IndexRecordCode);
    OvPrint("Volume-serial nr  : 0x%16.16llX          (used as UUID by Linuxes)\n",
            (unsigned long long)(ULN64)b->x.n.Serial);
  }
  else
  {
    OvPrint("Volume-serial nr  : 0x%8.8X\n", (ULONG)b->x.s.Serial);
  }
  // Last sector of the volume by its own count. The test keeps a count of 0 from wrapping to a
  // huge sector number.
  nav.up = (total != 0) ? total - 1 : 0;

  text[0] = 0;
  // The factors are multiplied as doubles, so large values from the disk cannot overflow. 255
  // heads, 63 sectors and 512 bytes show as 0x3EC1 sectors and 7.84 MiB.
  OvPrint("%sCylinder size : 0x%4.4llX = %5.2lf MiB\n",
          qrntrSizeBps(text, "HiddenSectors     : ", b->HiddenSectors, bps, "  "),
          (unsigned long long)((ULN64)heads * spt), (double)heads * spt * bps / (1024.0 * 1024.0));
}

// Expects at least 512 readable bytes, since the GRUB search runs to that offset. The sector is
// not changed; besides printing, the view sets the navigation values that lead on from it.
ULONG qrnBootSector(const BYTE *sector)
{
  const S_BPBSEC *b = (const S_BPBSEC *)sector;
  BsKind          kind;
  char            format[12];
  char            label[12];

  ENTER();
  OvDisplHexDump(sector, 64);
  OvPrint("\n");
  if (memcmp(sector + 2, "LILO", 4) == 0)
  {
    OvPrint("Bootsector format : %sLILO%s, the Linux Loader\n", ansi[10], ansi[OV_ANSI_RESET]);
    OvPrint("PC style BPB info : not present\n");
  }
  else if (OvMemStr(sector + QRN_XBR_GRUB_FROM, "GRUB", 512 - QRN_XBR_GRUB_FROM) != NULL)
  {
    OvPrint("Bootsector format : %sGRUB%s, GRand Unified Bootloader, stage1 code\n", ansi[10], ansi[OV_ANSI_RESET]);
    OvPrint("PC style BPB info : not present\n");
    (void)qrnFdskGrubStage1(sector, TRUE);
  }
  else
  {
    if (strncasecmp(b->Creator, "NTFS", 4) == 0)
    {
      kind = BS_NTFS;
      (void)qrnDiskText(format, b->Creator, 8);
      label[0] = 0;
    }
    else if (memcmp(b->x.f.FsType, "FAT32", 5) == 0)
    {
      kind = BS_FAT32;
      strcpy(format, "FAT32");
      (void)qrnDiskText(label, b->x.f.Label, 11);
    }
    else
    {
      kind = BS_STANDARD;
      (void)qrnDiskText(format, b->x.s.FsType, 8);
      (void)qrnDiskText(label, b->x.s.Label, 11);
    }
    // The creator text outranks the kind found above: a Boot Manager or exFAT sector usually ends
    // up as BS_STANDARD first and is sorted out here.
    if (strncmp(b->Creator, "APJ&WN", 6) == 0)
    {
      bsBootManager(b, sector, format);
    }
    else if (strncmp(b->Creator, "EXFAT", 5) == 0)
    {
      (void)qrnDiskText(format, b->Creator, 8);
      // By now format holds the creator text, because the place of the filesystem name has another
      // meaning in an exFAT sector.
      bsExfat(sector, format);
    }
    else
    {
      bsBpb(b, sector, kind, format, label);
    }
  }
  if (qrna->rootSn != 0)
  {
    nav.down = qrna->rootSn;          // 0: the mode has no first structure, keep walking on
  }
  RETURN(rc_ok);
}

// The store's sector display shows boot sectors with this view.
static const bool bootsecdisplayViewsRegistered = [] {
  // Runs during static initialisation. The bool exists to have the lambda called, so linking this
  // code in is enough to register the view.
  qrntViews.bootSector = qrnBootSector;
  return true;
}();
