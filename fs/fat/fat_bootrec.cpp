// The FAT boot-record builder: the boot code of an operating-system
// letter, the parameter block from the module record and the partition,
// and the FAT2OS callback of FDISK mode.
#include "fs/fat/fat_bootrec.h"

#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/diskinfo.h"
#include "partition/fdskcalls.h"
#include "partition/iterate.h"
#include "partition/parttype.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
// Builds FAT boot sectors in two ways: from scratch for the current volume, or by replacing the
// boot code in a sector handed to an FDISK callback. Both look up an operating-system letter in
// one table and lay jump, name and code around the parameter block without touching it. The
// scratch path takes that block from the fat layout and the disk geometry, refuses a layout whose
// clusters the FATs cannot map, and writes the sector itself. The callback changes just the buffer
// and reports this by its return code.
struct FatOsCode
{
  char        letter;
  const char *text;
  BYTE        jump[3];
  USHORT      codeAt;         // the two bytes in front of the image
  BYTE        lead[2];
  const BYTE *image;
  ULONG       size;
};

// Offset, lead bytes and image add up to one 512-byte sector: 62 + 2 + 448, or 90 + 2 + 420 for
// FAT32. The short jump counts from byte 2, so 0x3C lands on 62 and 0x58 on 90. A new row must
// keep both sums.
const FatOsCode fatOsCodes[] =
{
  {'I', "IBM/PCDOS",      {0xEB, 0x3C, 0x90}, 62, {0xFA, 0x33}, qrnFatBootFa33,  448},
  {'P', "IBM/PCDOS",      {0xEB, 0x3C, 0x90}, 62, {0xFA, 0x33}, qrnFatBootFa33,  448},
  {'M', "MSDOS",          {0xEB, 0x3C, 0x90}, 62, {0xFA, 0x33}, qrnFatBootFa33,  448},
  {'N', "Win-NT",         {0xEB, 0x3C, 0x90}, 62, {0x33, 0xC0}, qrnFatBootXorAx, 448},
  {'O', "OS/2",           {0xEB, 0x44, 0x90}, 62, {0x00, 0x00}, qrnFatBootJmp70, 448},
  {'V', "Zelk's OS2LDR",  {0xEB, 0x47, 0x90}, 62, {'O', 'S'},   qrnFatBootLdr,   448},
  {'W', "Win-9x (FAT16)", {0xEB, 0x3C, 0x90}, 62, {0x33, 0xC9}, qrnFatBootXorCx, 448},
  {'9', "Win-98 (FAT32)", {0xEB, 0x58, 0x90}, 90, {0xFA, 0x33}, qrnFatBootF32,   420},
};

// The system file names of the MS-DOS form, in directory form.
const char fatMsdosFiles[] = "IO      SYSMSDOS   SYS";   // 22 characters and the zero at 508

// Case does not matter. An unlisted letter gives nullptr, which callers use as the validity test.
const FatOsCode *fatOsCode(char letter)
{
  char up = (char)toupper((unsigned char)letter);

  for (const FatOsCode &c : fatOsCodes)
  {
    if (c.letter == up)
    {
      return &c;
    }
  }
  return nullptr;
}

// Stores the value low byte first, as FAT fields are on disk, at any alignment. Higher bytes that
// do not fit are dropped: 512 in two bytes becomes 00 02. At most 4 bytes make sense for a ULONG.
void fatPut(BYTE *b, ULONG at, ULONG bytes, ULONG value)
{
  for (ULONG i = 0; i < bytes; i++)
  {
    b[at + i] = (BYTE)(value >> (8 * i));
  }
}

// The partition-dependent values of the parameter block, gathered before any of them is written.
struct FatBrGeo
{
  ULONG  total;
  ULONG  hidden;
  USHORT secs;
  USHORT heads;
};

// Hidden sectors and geometry: from the partition when there is one, for
// every disk-backed store; a bare disk counts from sector 0.
void fatBrGeometry(ULONG store, BOOL verbose, FatBrGeo *g)
{
  const QRNSTOREINFO *s = &sti[store];
  const QRNPARTINFO  *p = s->Fsi.p;
  BOOL disk = (s->Type == QRNST_PHYSDISK) || (s->Type == QRNST_MEMDISK);

  if ((p != nullptr) && (disk || (s->Type == QRNST_RAWDISK) || (s->Type == QRNST_IMZDISK) ||
                         (s->Type == QRNST_VDIDISK)))
  {
    g->total  = (ULONG)p->sectors;
    g->hidden = qrnBootHiddenSectors(p);
    g->secs   = (USHORT)p->geosect;
    g->heads  = (USHORT)p->geohead;
    return;
  }
  g->total = fat->Sectors;
  g->secs  = (USHORT)s->GeoSecs;
  g->heads = (USHORT)s->GeoHeads;
  if (disk)
  {
    g->hidden = 0;
    if (fat->FatBits == 32)
    {
      OvPrint("\nWARNING: Large floppy format FAT32 is NOT supported on OS/2 or eComstation!\n\n");
    }
    return;
  }
  // With no partition to ask, one track is taken as the distance to the volume, as if it began on
  // the second track: 63 sectors per track gives 63.
  g->hidden = s->GeoSecs;
  if (verbose)
  {
    OvPrint("\n%sNo partition-table info%s is available, this will make the 'HiddenSectors'\n"
            "field incorrect when this is a primary partition.\n", ansi[12], ansi[OV_ANSI_RESET]);
    OvPrint("The logical geometry used now is %s%hu%s Heads with %s%hu%s Sectors\n", ansi[14], g->heads,
            ansi[OV_ANSI_RESET], ansi[14], g->secs, ansi[OV_ANSI_RESET]);
    OvPrint("Use the 'diskgeo' command to change this when incorrect\n\n");
  }
}

// Turns the root directory's sector back into a cluster number, the form the FAT32 boot record
// stores.
ULONG fatRootCluster()
{
  // An all-ones position selects the highest cluster number; RawClust includes the two reserved
  // numbers, so that is one less.
  if (fat->Root == (ULN64)-1)
  {
    return fat->RawClust - 1;
  }
  // A root in front of the data area would wrap the unsigned subtraction, and a zero cluster size
  // would divide by zero; cluster 2 is the first data cluster.
  if ((fat->Root < fat->ClTwo) || (fat->ClustSize == 0))
  {
    return 2;
  }
  // With ClTwo 2080, 8 sectors per cluster and the root at 2096, this is 16 / 8 + 2 = 4.
  return (ULONG)((fat->Root - fat->ClTwo) / fat->ClustSize + 2);
}
}

// The text is filled in on failure too, so callers can print it as the message. The longest one
// needs 16 bytes with its zero.
ULONG qrnMakeFatOsString(char letter, char *text)
{
  const FatOsCode *c = fatOsCode(letter);

  strcpy(text, (c != nullptr) ? c->text : "Invalid OS code");
  return (c != nullptr) ? rc_ok : rc_value_error;
}

// Bytes 11 up to the code offset are left alone, so an existing parameter block survives. The
// 8-byte name is written even when the letter is unknown and FALSE is returned.
BOOL qrnInsertFatBootCode(char letter, BYTE *sector)
{
  const FatOsCode *c = fatOsCode(letter);

  memcpy(sector + 3, ((c != nullptr) && (c->letter == 'V')) ? "OS2LDR.s" : "Quar15.x", 8);
  if (c == nullptr)
  {
    return FALSE;
  }
  memcpy(sector, c->jump, 3);
  memcpy(sector + c->codeAt, c->lead, 2);
  memcpy(sector + c->codeAt + 2, c->image, c->size);
  if (c->letter == 'M')
  {
    // Has to follow the image, which covers these bytes as well; 23 bytes from 486 end with the
    // zero at 508.
    memcpy(sector + 486, fatMsdosFiles, sizeof(fatMsdosFiles));
  }
  return TRUE;
}

// Builds the sector in memory and writes it only after the layout check, the optional question and
// the write-access test. A declined question returns rc_no_change.
ULONG qrnFatMkBootRec(char letter, BOOL verbose, USHORT rootEntries, ULONG serial, const char *label)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnFatBps();
  BOOL   part  = (sti[store].Fsi.p != nullptr);
  char   text[32];
  char   name[40];
  ULONG  rc;

  ENTER();
  // One FAT leaves Fat2 at Fat1: the root directory then follows the first.
  if (!part && ((fat->Fat1 == 0) || ((fat->Fat1 >= fat->Fat2) && !((fat->NrOfFats == 1) && (fat->Fat1 < fat->ClTwo)))))
  {
    OvPrint("No partition info and no FAT positions available, create not possible\n");
    RETURN(rc_no_change);
  }
  BYTE *b = (BYTE *)OvAllocMemory(1, bps);

  if (b == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  memset(b, 0, bps);
  if (serial == 0)
  {
    // A serial of 0 means none was given. The subtraction may wrap and the cast keeps the low 32
    // bits: a base of 0x3F gives 0xEE00003F.
    serial = (ULONG)(sti[store].BasePsn - 0x12000000ULL);
  }
  if ((label != nullptr) && (label[0] != 0))
  {
    // Padded to at least 11 characters because exactly 11 are copied later; a longer label is cut
    // there. The substitute name is 3 + 8 = 11 characters.
    snprintf(name, sizeof(name), "%-11.31s", label);
  }
  else
  {
    snprintf(name, sizeof(name), "QRN%8.8x", (unsigned)serial);
  }
  // The entry width overrules the letter: FAT32 code starts at 90 and FAT12/16 code at 62, where
  // the FAT32 fields still run.
  if (fat->FatBits == 32)
  {
    letter = '9';
  }
  else if ((fatOsCode(letter) == nullptr) || (toupper((unsigned char)letter) == '9'))
  {
    letter = 'M';
  }
  (void)qrnMakeFatOsString(letter, text);
  (void)qrnInsertFatBootCode(letter, b);

  FatBrGeo g = {};

  fatBrGeometry(store, verbose, &g);
  USHORT fats = (fat->NrOfFats != 0) ? fat->NrOfFats : 2;

  // A boot record whose clusters the FATs cannot map makes every checker
  // and driver read past them: refuse it rather than write it.
  {
    // Directory entries take 32 bytes, rounded up to whole sectors: 224 entries fill 14 sectors of
    // 512. A FAT32 root lies in the clusters and takes none here.
    ULN64 rootSecs = (fat->FatBits == 32) ? 0
                     : ((ULN64)((rootEntries != 0) ? rootEntries : ((fat->FatBits == 12) ? 224 : 512)) * 32 + bps - 1) / bps;
    ULN64 dataLsn  = (ULN64)fat->Fat1 + (ULN64)fats * fat->FatSectors + rootSecs;
    ULN64 clusters = ((fat->ClustSize != 0) && (g.total > dataLsn)) ? (g.total - dataLsn) / fat->ClustSize : 0;
    // Nine sectors of 512 bytes hold 3072 entries of 12 bits. A 2880-sector volume with FATs at 1
    // and 14 root sectors has data from 33, so 2847 one-sector clusters, which fit.
    ULN64 entries  = (fat->FatBits != 0) ? (ULN64)fat->FatSectors * bps * 8 / fat->FatBits : 0;
    // a FAT12/16 count of the other width makes readers take the other
    // width; checkers take a small FAT32 as it is
    BOOL  width    = (fat->FatBits == 32) || (qrnFatBitsFromClusters((ULONG)clusters + 2) == fat->FatBits);

    // The first two FAT entries belong to no cluster, hence the 2 added to the count.
    if ((clusters == 0) || (clusters + 2 > entries) || !width)
    {
      OvPrint("\nNo FAT%hu geometry fits: %llu clusters of %hu sectors, the FATs hold %llu entries.\n"
              "The boot record is not written; give the entry size with 'fs fat12' or 'fs fat16'\n",
              fat->FatBits, (unsigned long long)clusters, fat->ClustSize, (unsigned long long)entries);
      OvFreeMemory(b);
      RETURN(rc_cmd_failed);
    }
  }

  fatPut(b, 11, 2, bps);
  b[13] = (BYTE)fat->ClustSize;
  fatPut(b, 14, 2, (ULONG)fat->Fat1);
  b[16] = (BYTE)fats;
  if (fat->FatBits != 32)
  {
    fatPut(b, 17, 2, (rootEntries != 0) ? rootEntries : ((fat->FatBits == 12) ? 224 : 512));
  }
  // The total goes in one of two fields and the other is 0: 65535 sectors still fit here, 65536 go
  // to the 32-bit field at 32.
  fatPut(b, 19, 2, (g.total < 65536) ? g.total : 0);
  // The fixed-disk media byte needs both a larger volume and sectors in front of it; a 2880-sector
  // diskette gets 0xF0.
  b[21] = ((g.total >= 4096) && (g.hidden != 0)) ? 0xF8 : 0xF0;
  fatPut(b, 24, 2, g.secs);
  fatPut(b, 26, 2, g.heads);
  fatPut(b, 28, 4, g.hidden);
  fatPut(b, 32, 4, (g.total >= 65536) ? g.total : 0);
  if (fat->FatBits == 32)
  {
    // The 16-bit FAT size at 22 and the root entry count at 17 stay 0 from the memset, which sends
    // FAT32 readers to these fields.
    fatPut(b, 36, 4, fat->FatSectors);
    fatPut(b, 44, 4, fatRootCluster());
    // Sector 1 is named as the information sector and sector 6 as the backup boot sector; neither
    // is written here.
    fatPut(b, 48, 2, 1);
    fatPut(b, 50, 2, 6);
    b[64] = 0x80;
    // 0x29 states that the serial, label and type text after it are present.
    b[66] = 0x29;
    fatPut(b, 67, 4, serial);
    memcpy(b + 71, name, 11);
    memcpy(b + 82, "FAT32   ", 8);
  }
  else
  {
    fatPut(b, 22, 2, fat->FatSectors);
    b[36] = 0x80;
    b[38] = 0x29;
    fatPut(b, 39, 4, serial);
    memcpy(b + 43, name, 11);
    memcpy(b + 54, "FAT     ", 8);
  }
  // Set after the boot code, whose image runs through bytes 510 and 511.
  b[510] = 0x55;
  b[511] = 0xAA;

  rc = rc_ok;
  if (verbose)
  {
    OvPrint("\nThe following new FAT bootsector has been prepared:\n\n");
    (void)qrnDisplaySector(sti[store].BasePsn, 'b', b);
    // Batch mode skips the question, and a call that is not verbose neither shows the sector nor
    // asks.
    if (!qrna->batch &&
        !OvConfirm(5135, "A new FAT bootsector has been prepared with bootcode for OS:\n\n      %s\n\n"
                   "Do you want to replace the current filesystem bootsector (sector 0)\n"
                   "by the newly created one ? [Y/N] : ", text))
    {
      rc = rc_no_change;
    }
  }
  if (rc == rc_ok)
  {
    if (!qrntCheckWriteAccess(store, FALSE))
    {
      rc = RC_READ_ONLY_OBJECT;
    }
    else if (((rc = qrnWriteBootSector(store, b)) == rc_ok) && verbose)
    {
      OvPrint("\nFAT boot record successfully updated\n");
    }
  }
  OvFreeMemory(b);
  RETURN(rc);
}

// The FAT12/16 images start inside the FAT32 fields, so a FAT32 boot
// record gets the FAT32 code whatever letter was asked for.
ULONG qrnFdskFat2Boot(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  char  letter = (char)toupper((unsigned char)cbi->string[0]);
  char  os[32];
  ULONG rc     = qrnMakeFatOsString(letter, os);

  ENTER();
  if ((p == nullptr) || (sector == nullptr))
  {
    RETURN(rc_cmd_failed);
  }
  // Tested before the phase is looked at, so the sector must be supplied in every phase.
  BOOL fat32 = (memcmp(sector + 82, "FAT32", 5) == 0);

  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (rc != rc_ok)
      {
        OvPrint("%s\n", os);
        RETURN(rc);
      }
      if (!qrna->batch && (cbi->Confirmed == 0))
      {
        char what[512];
        char size[64] = "";               // the formatter appends

        snprintf(what, sizeof(what), "Partition %hu disk %hu, %s %s\nLabel '%s' by %s\n", p->id, p->disknr,
                 (p->primary != 0) ? "primary" : "logical", p->fsform, p->blabel, p->creatr);
        if (!OvConfirm(5136, "%s%sChange partition to bootable %s ? [Y/N] : ", what,
                       qrntrSz64XiB(size, "Partition size: ", p->sectors, p->bpsector, "\n"), os))
        {
          RETURN(rc_cmd_failed);
        }
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
    {
      // Bit 0x10 marks the hidden form of a type, so a hidden 0x16 is treated as 0x06.
      BYTE type = (BYTE)(p->partent.PartitionType & ~0x10);
      char desc[64] = "";

      (void)qrnPartTypeDescription(p->partent.PartitionType, desc);
      if ((type != 0x01) && (type != 0x04) && (type != 0x06) && (type != 0x0B) && (type != 0x0C) && (type != 0x0E))
      {
        OvPrint("Skipped part %2u, no FAT type: %s\n", p->id, desc);
        // Another type is passed over with rc_no_change before the buffer is touched.
        RETURN(rc_no_change);
      }
      if (fat32)
      {
        // The text is fetched again so that the messages name the code really inserted.
        letter = '9';
        (void)qrnMakeFatOsString(letter, os);
      }
      if (!qrnInsertFatBootCode(letter, sector))
      {
        RETURN(rc_value_error);
      }
      OvPrint("Partition %2u changed, type: %s to boot %s\n", p->id, desc, os);
      // The buffer has changed but nothing has been written by this function; rc_pending tells the
      // caller so.
      RETURN(rc_pending);
    }

    case QRN_PHASE_AFTER:
      strcpy(p->fsform, "-Fat2Boot");
      OvPrint("\nPartition prepared for bootable FAT %s\n", os);
      qrnSingleAutoShow(p->disknr);
      RETURN(rc_ok);

    default:
      RETURN(rc_cmd_failed);
  }
}
