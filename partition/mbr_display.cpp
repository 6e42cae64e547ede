// Partition-table sectors and the legacy GRUB stage-1 block.  The table
// view only reads; the GRUB check and the GPT header that follow may read
// further sectors of the default store.
#include "partition/mbr_display.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/optvalue.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"   // qrnDiskText
#include "partition/diskinfo.h"
#include "partition/views_fs.h"
#include "partition/apm_display.h"        // qrnFdskMacPartMap
#include "store/anchor.h"
#include "partition/newmbr.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

// Prints a partition-table sector: code checksum, signature or name, hex dump and the used
// entries, then follows it into a GPT header, an Apple map or GRUB code. The store reaches
// qrnPartitionRecord through a hook set at start-up. An MBR containing the text GRUB goes on to
// qrnFdskGrubStage1, which resolves drive and sector to a partition; for the older layout, with
// details on, qrnFdskGrubStage2 then reads and checks the code there. The functions share the
// default store and leave navigation targets in nav.
static BOOL mbrHasGrub(const BYTE *sector)
{
  return OvMemStr(sector + QRN_XBR_GRUB_FROM, "GRUB", 512 - QRN_XBR_GRUB_FROM) != NULL;
}

// The result is that of the Apple map when one is shown, otherwise rc_ok; failures in the GRUB
// check or the GPT display are dropped, so the table view itself still succeeds.
ULONG qrnPartitionRecord(const BYTE *sector, BYTE type, ULN64 psn)
{
  static const char *line = "        +==+--------+==+--------+------------+-----------+\n";
  ULONG  store  = qrntGetDefaultStore();
  BOOL   mbr    = (type == 'r');
  BOOL   gpt    = FALSE;
  ULONG  rc     = rc_ok;
  const char *c1 = mbr ? ansi[2] : ansi[14];
  const char *c2 = mbr ? ansi[14] : ansi[10];
  const char *rs = ansi[OV_ANSI_RESET];
  char   lead[32];
  char   name[12];

  ENTER();
  // Drops the target an earlier view may have left.
  nav.down = 0;
  if (mbr)
  {
    ULONG sig = qrnLe32(sector + QRN_XBR_DISKSIG);

    if (sig != 0)
    {
      OvPrint("MBR informational : 0x%8.8X = Possible NT Disk Administrator signature\n", sig);
    }
    (void)qrnMbrEbrIdentifyDisplay(sector, "MBR crc ");
    if (mbrHasGrub(sector))
    {
      (void)qrnFdskGrubStage1(sector, OvaOptionYes(OVA_SEL_CURRENT, 'v'));
    }
  }
  else
  {
    (void)qrnMbrEbrIdentifyDisplay(sector, "EBR crc ");
    if ((sector[QRN_XBR_NAMEFLAG] & 0x01) != 0)
    {
      OvPrint("EBR informational : %-10s   = IBM Bootmanager menu name, or LVM placeholder\n",
              qrnDiskText(name, sector + QRN_XBR_NAME, 8));
    }
  }
  OvPrint("Offset   Fl|%sBeginCHS%s|%sTp%s|%s EndCHS %s|%s BR-offset  %s|sectors     %s[%sPartition Table %s]%s\n",
          c1, rs, ansi[11], rs, ansi[6], rs, c2, rs, rs, ansi[3], rs, rs);
  OvDisplayHex(line, sector + QRN_XBR_TABLE, 64, QRN_XBR_TABLE);
  OvPrint("%s", line);
  for (ULONG i = 0; i < 4; i++)
  {
    const BYTE        *raw   = sector + QRN_XBR_TABLE + i * 16;
    const S_PARTENTRY *entry = (const S_PARTENTRY *)raw;
    static const BYTE  zero[16] = {0};

    // The whole entry must be zero to be skipped, so one with type 0 but leftover values is still
    // shown.
    if (memcmp(raw, zero, 16) == 0)
    {
      continue;
    }
    snprintf(lead, sizeof(lead), "Partition index %u : ", i);
    qrnShowPartEntry(lead, type, FALSE, qrntGeoHeads(store), qrntGeoSectors(store), psn, entry);
    if ((entry->PartitionType == 0xEE) || (entry->PartitionType == 0xEF))
    {
      gpt = TRUE;
    }
  }
  // Only sector 0 can lead to a GPT or Apple map; the same bytes elsewhere are shown as a plain
  // table.
  if (mbr && (psn == 0))
  {
    if (gpt && (qrna->gptAuto != 0))
    {
      BYTE shown = 0;

      OvPrint("\n");
      (void)qrnReadDisplayPhysical(1, &shown);
      // Showing sector 1 is a side trip, so the current position goes back to the MBR in sector 0.
      nav.this_    = 0;
      nav.down     = 0;
      nav.thisInfo = 0;
    }
    else if ((sector[0] == 'E') && (sector[1] == 'R'))
    {
      OvPrint("\nAPM partitions (use 't A -v' to display APM header):\n");
      rc = qrnFdskMacPartMap(qrna->Verbosity > 1);
    }
  }
  RETURN(rc);
}

// GRUB 2's boot.img jumps over a longer parameter block (to 0x65) and keeps
// the 64-bit sector of core.img at 0x5C and the boot drive at 0x64; the
// older stage 1 jumps to 0x4A and keeps a 32-bit sector at 0x44.
static BOOL mbrGrub2(const BYTE *sector)
{
  // A short jump of two bytes plus 0x63 lands at 0x65.
  return (sector[0] == 0xEB) && (sector[1] == 0x63);
}

ULONG qrnFdskGrubStage1(const BYTE *sector, BOOL details)
{
  ULONG              store = qrntGetDefaultStore();
  BOOL               grub2 = mbrGrub2(sector);
  BYTE               drive = grub2 ? sector[0x64] : sector[0x40];
  // The layouts differ in width as well as offset: two 32-bit halves here, a single 32-bit value
  // for the older stage 1.
  ULN64              psn   = grub2 ? ((ULN64)qrnLe32(sector + 0x5C) | ((ULN64)qrnLe32(sector + 0x60) << 32))
                                   : qrnLe32(sector + 0x44);
  USHORT             disk;
  USHORT             pid;
  const QRNPARTINFO *p;

  ENTER();
  // Drive 0 and 0xFF name no particular disk, so the store's own disk is used. Otherwise the low
  // three bits count from zero: 0x80 is disk 1, 0x81 disk 2.
  disk = ((drive == 0) || (drive == 0xFF)) ? sti[store].Fsi.disknr : (USHORT)((drive & 0x07) + 1);
  pid  = qrnDiskPsn2PartId(disk, psn);
  p    = qrnGetPartInfo(pid);
  OvPrint("GRUB stageX  @PSN : 0x%8.8llx", (unsigned long long)psn);
  if ((pid != 0) && (p != NULL))
  {
    OvPrint("   Located on  : %s%s%s  /boot/grub   PID: %2.2hu\n", ansi[10], p->unixdev,
            ansi[OV_ANSI_RESET], pid);
    if (details)
    {
      // Relative to the partition start; the test keeps the unsigned subtraction from wrapping.
      nav.xtra = (psn >= p->basePsn) ? psn - p->basePsn : 0;
    }
  }
  else if (psn < qrntGeoSectors(store))
  {
    // No partition holds the sector, but it lies within the first track, ahead of where partitions
    // usually start.
    OvPrint("   GRUB intermediate stage 1.5 code.\n");
  }
  else
  {
    OvPrint("   Disk and partition can not be resolved!\n");
  }
  if (!details)
  {
    RETURN(rc_ok);
  }
  if (grub2)
  {
    // core.img has no stage 2 header to check: its pointer and drive are all
    OvPrint("StageX  segm:addr : %4.4hx:%4.4hx\n", (USHORT)0, qrnLe16(sector + 0x5A));
    OvPrint("Boot Disk # : 0x%2.2hx", (USHORT)drive);
    OvPrint("   = disknr : %hu\n", disk);
    RETURN(rc_ok);
  }
  OvPrint("StageX  segm:addr : %4.4hx:%4.4hx", qrnLe16(sector + 0x48), qrnLe16(sector + 0x42));
  OvPrint("    Forcing LBA : %s\n", (sector[0x41] != 0) ? "Yes" : "No");
  OvPrint("Stage1 install by : %hu.%hu      ", (USHORT)sector[0x3E], (USHORT)sector[0x3F]);
  OvPrint("    Boot Disk # : 0x%2.2hx", (USHORT)drive);
  OvPrint("   = disknr : %hu\n", disk);
  RETURN(qrnFdskGrubStage2(disk, psn));
}

// The zero-terminated text at offset of the stage area, never read past it.
static const char *grubText(const BYTE *area, ULONG offset, char *out, ULONG size)
{
  ULONG n = 0;

  // An offset taken from a version text without an end may lie past the area; that gives an empty
  // string.
  if (offset < QRN_GRUB_AREA)
  {
    ULONG room = QRN_GRUB_AREA - offset;

    // The second test keeps one byte of out for the terminating zero.
    while ((n < room) && (n + 1 < size) && (area[offset + n] != 0))
    {
      n++;
    }
    (void)qrnDiskText(out, area + offset, n);
    return out;
  }
  out[0] = 0;
  return out;
}

ULONG qrnFdskGrubStage2(USHORT disk, ULN64 psn)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  count;
  BYTE  *area;
  ULONG  rc;
  USHORT segment;
  ULONG  after;
  char   version[QRN_GRUB_AREA];
  char   text[QRN_GRUB_AREA];

  ENTER();
  // A store without a sector size would make the division below fail.
  if (bps == 0)
  {
    bps = 512;
  }
  // Rounded up to cover the 1024 bytes: 2 sectors of 512, or 1 of 4096.
  count = (QRN_GRUB_AREA + bps - 1) / bps;
  area  = (BYTE *)OvAllocMemory(count, bps);
  if (area == NULL)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, psn, count, NULL, area);
  if (rc != rc_ok)
  {
    OvPrint("GRUB Stage-X area : 0x%8.8llx can not be read!\n", (unsigned long long)psn);
    OvFreeMemory(area);
    RETURN(rc);
  }
  // Besides the text, the code must point at the sector right after itself: at PSN 1 the field has
  // to hold 2. Code copied to another place without reinstalling fails here.
  if ((OvMemStr(area, "Loading stage", QRN_GRUB_AREA) == NULL) || (qrnLe32(area + 0x1F8) != psn + 1))
  {
    OvPrint("GRUB Stage-X area : Loading text is invalid!   %sUnlikely to boot!%s\n", ansi[12],
            ansi[OV_ANSI_RESET]);
    OvFreeMemory(area);
    RETURN(rc_invalid_data);
  }
  segment = qrnLe16(area + 0x1FE);
  OvPrint("StageX install by : %hu.%hu      ", (USHORT)area[0x206], (USHORT)area[0x207]);
  OvPrint("    LoadSegment : 0x%4.4hx = %s", segment,
          (segment == QRN_GRUB_SEG_STAGE2)  ? "stage 2 code\n" :
          (segment == QRN_GRUB_SEG_STAGE15) ? "stage 1.5 code\n" : "UNKNOWN stage segment!\n");
  (void)grubText(area, 0x212, version, sizeof(version));
  OvPrint("GRUB code version : %s    ", version);
  qrnSizeBps("     Code size   : ", qrnLe16(area + 0x1FC), bps, "\n");

  // What follows the version text, its terminating zero included.
  after = 0x212;
  while ((after < QRN_GRUB_AREA) && (area[after] != 0))
  {
    after++;
  }
  // Steps over the zero. With version text "0.97" the zero is at 0x216, so after becomes 0x217,
  // the partition byte is at 0x219 and the next stage's name at 0x21B.
  after++;
  if (segment == QRN_GRUB_SEG_STAGE15)
  {
    BYTE   partnr = (after + 2 < QRN_GRUB_AREA) ? area[after + 2] : 0;
    // GRUB counts partitions from zero and the device number from one, so byte 4 becomes device 5;
    // on disk 1 it is printed as (hd0,4).
    USHORT pid    = qrnDevNr2PartId(disk, (USHORT)(partnr + 1));
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((pid != 0) && (p != NULL))
    {
      OvPrint("GRUB config is in : %s%s%s   Grub name   : (hd%hu,%hu) %15.15s PID : %2.2hu\n", ansi[10],
              p->unixdev, ansi[OV_ANSI_RESET], (USHORT)(disk - 1), (USHORT)partnr, "", pid);
    }
    else
    {
      OvPrint("GRUB config files :    Disk and partition can not be resolved!\n");
    }
    OvPrint("GRUB next stage   : %s\n", grubText(area, after + 4, text, sizeof(text)));
  }
  else
  {
    // An unknown load segment also ends here and is read with the stage 2 layout.
    OvPrint("GRUB Config file  : %s\n", grubText(area, after, text, sizeof(text)));
  }
  OvFreeMemory(area);
  RETURN(rc_ok);
}

// The store's sector display shows MBR and EBR sectors with this view.
static const bool mbrdisplayViewsRegistered = [] {
  // The flag exists to run this assignment during static initialisation, without a call from
  // elsewhere.
  qrntViews.partitionRecord = qrnPartitionRecord;
  return true;
}();
