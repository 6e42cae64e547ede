// Boot-code recognition by CRC-32 of the code area and by signature texts.
#include "partition/newmbr.h"

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "lib/window/msgbox.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/identify.h"
#include "partition/selectdisk.h"
#include "partition/snnumber.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/store.h"
#include "store/anchor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Recognises the boot code of a sector and rewrites the start of a disk: its code, its disk
// signature and its DLAT sectors. Recognition only reads; it tries the CRC table first and the
// search texts after it. The writing functions share one order: select the disk, take the default
// store that results, read and change a sector buffer, ask unless in batch mode, check write
// access and write. Each failure on the way must free the buffers, and a refusal returns
// rc_no_change.
struct QRNBOOTCODE
{
  ULONG       crc;
  BOOL        of192;      // CRC of the first 192 bytes, else of 384
  const char *descr;
  const char *name;       // nullptr: the signature rules decide
};

// Both CRC lengths share one table and of192 tells them apart. An entry without a name still
// supplies its description, while the short name is then looked for in the texts.
const QRNBOOTCODE qrnBootCodes[] =
{
  {0x00BE54BB, FALSE, "MS-DOS 6, Nederlands",                  "DOS6-NL"},
  {0x01F61820, FALSE, "VirtualPC or classic DOS",              "DOS/VPC"},
  {0x050E59C7, FALSE, "Linux generic non-GRUB bootcode",       "Linux"},
  {0x0B6012F2, FALSE, "Windows 98 (MS-DOS 7)",                 "W98/DOS7"},
  {qrnFdskMbrTemplateCrc, FALSE, "Quarn generic bootcode, US-English", "Quarn"},
  {0x132F2C65, FALSE, "IBM OS/2 version 2.xx, US/English",     "OS/2-2.x"},
  {0x22C6FD33, FALSE, "IBM OS/2 Warp 4 English",               "OS/2Warp"},
  {0x2F601F85, FALSE, "IBM OS/2 version 2.xx, German",         "OS/2-2.x"},
  {0x2FB01F85, FALSE, "IBM OS/2 version 2.xx, US/English",     "OS/2-2.x"},
  {0x2FC0BF03, FALSE, "IBM OS/2 Warp 4 German",                "OS/2Warp"},
  {0x50047175, FALSE, "Windows (W2K/XP) German NLS version",   "WinXP-DE"},
  {0x54AF7652, FALSE, "IBM OS/2 Warp 3 English",               "OS/2Warp"},
  {0x57534A57, FALSE, "IBM Thinkpad, factory preload MBR",     "Thinkpad"},
  {0x6F3C3048, FALSE, "Symantec/Norton Partition Magic",       "PQ-Magic"},
  {0x7D590A21, FALSE, "Classic, Warp-3 .. Win-XP",             "XP-Warp3"},
  {0x7EA9D168, FALSE, "IBM OS/2 LVM, 14.105 May 2006",         "OS/2-LVM"},
  {0x884764D2, FALSE, "Iomega Corporation boot code (ZIP)",    "Iomega"},
  {0x99AB7A76, FALSE, "Iomega Corporation boot code (ZIP)",    "Iomega"},
  {0x9D5AB559, FALSE, "Generic memory-stick bootcode sector",  "USBstick"},
  {0x9E591529, FALSE, "Lenovo Thinkpad, factory preload MBR",  "Lenovo"},
  {0xAA3DF0E4, FALSE, "Systemsoft Boot Partition Sector",      "Sys-soft"},
  {0xAC7036E0, FALSE, "IBM OS/2 Warp 3 Connect US",            "OS/2Warp"},
  {0xB16C291F, FALSE, "Windows 7, generic English",            "Windows7"},
  {0xC585AEA1, FALSE, "Windows Vista/8/8.1, generic English",  "WindowsV"},
  {0xC7A1B67B, FALSE, "Caldera DrDOS",                         "DrDOS"},
  {0xCA075BCD, FALSE, "VPART bmgr",                            "VPART-BM"},
  {0xCCE185ED, FALSE, "IBM OS/2 LVM or W4 from FP9",           "OS/2-LVM"},
  {0xDD3C5A78, FALSE, "IBM Thinkpad, factory preload MBR",     "Thinkpad"},
  {0xEDC95DC5, FALSE, "IBM OS/2 version 2.xx, US/English",     "OS/2-2.x"},
  {0xF1680109, FALSE, "Windows NT version 4",                  "Wind-NT4"},
  {0xFEDD998E, FALSE, "FreeBSD master boot code",              "FreeBSD"},
  {0x2E1E78BC, TRUE,  "Classic MS orIBM generic bootcode",     "MS / IBM"},
  {0x32C34502, TRUE,  "OS2LDR.SEK patch",                      "OS2LDR"},
  {0x3669DC25, TRUE,  "Windows 7, possibly NLS version",       "Windows7"},
  {0x3860051E, TRUE,  "PendriveLinux Multi ISO boot from USB", "Pendrive"},
  {0x50C0D3F1, TRUE,  "Linux GRUB loader/bootmanager",         "GRUB"},
  {0x6F875380, TRUE,  "Syslinux generic MBR code (ISOHybrid)", nullptr},
  {0x78313BF1, TRUE,  "Windows Vista, possibly NLS version",   "WindowsV"},
  {0x8C619CC9, TRUE,  "Puppy SysLinux MBR, Quarn Slacko USB",  nullptr},
  {0xB557F028, TRUE,  "Linux GRUB(2) generic bootcode",        "GRUB"},
  {0xB5BE8C03, TRUE,  "Windows (W2K/XP) NLS version",          "Win2K/XP"},
  {0xFC947E97, TRUE,  "IBM OS/2 Warp 3 NLS version",           "OS/2Warp"},
};

// Texts searched in the whole sector, in this order.
struct QRNBOOTSIG
{
  const char *text;
  const char *descr;
  const char *name;       // nullptr: no short name from this text
};

// The first text found wins, so order matters: a sector with both LILO and GRUB is reported as
// LILO.
const QRNBOOTSIG qrnBootSigs[] =
{
  {"PLoP Boot Manager", "Plop Boot Manager",                  nullptr},
  {"SYSCMNDRSYS",       "V Communications System Commander",  "SysCmder"},
  {"LILO",              "Linux LILO loader and bootmanager",  "LILO"},
  {"GRUB",              "Linux GRUB loader and bootmanager",  "GRUB"},
  {"BootMagic",         "PowerQuest BootMagic bootmanager",   "PQ-Magic"},
  {"Apple iPod",        "Apple iPod partitioned device",      nullptr},
  {"OS2LDR     ",       "OS2LDR.SEK based FAT bootsector",    "OS2LDR"},
};

// Two passes make a match on 384 bytes win over one on 192, wherever the entries stand in the
// table.
const QRNBOOTCODE *bcLookup(ULONG crc384, ULONG crc192)
{
  for (const QRNBOOTCODE &b : qrnBootCodes)
  {
    if (!b.of192 && (b.crc == crc384))
    {
      return &b;
    }
  }
  for (const QRNBOOTCODE &b : qrnBootCodes)
  {
    if (b.of192 && (b.crc == crc192))
    {
      return &b;
    }
  }
  return nullptr;
}

BOOL bcEmptyStart(const BYTE *s)
{
  // One repeated value counts as empty, whatever it is. The range stops before the partition
  // table, so used entries do not matter.
  for (ULONG i = 1; i < 384; i++)
  {
    if (s[i] != s[0])
    {
      return FALSE;
    }
  }
  return TRUE;
}
}

// Returns the CRC of the first 384 bytes in either case; a null lead just suppresses the printed
// line.
ULONG qrnMbrEbrIdentifyDisplay(const BYTE *sector, const char *lead)
{
  ULONG              crc384 = OvCrc32(sector, 384);
  ULONG              crc192 = OvCrc32(sector, 192);
  const QRNBOOTCODE *b;
  char               descr[128];
  BOOL               rule45 = TRUE;

  ENTER();
  // Two letters are weak evidence, so bytes 2 to 3 and bytes 4 to 7 must each hold something
  // nonzero too.
  if ((sector[0] == 'E') && (sector[1] == 'R') && ((sector[2] | sector[3]) != 0) &&
      ((sector[4] | sector[5] | sector[6] | sector[7]) != 0))
  {
    strcpy(descr, "Apple Partition Map. Disk is NOT bootable on a PC!");
    // Without PC boot code the I13X suffix would mean nothing, so the search for it is switched
    // off.
    rule45 = FALSE;
  }
  else if (bcEmptyStart(sector))
  {
    strcpy(descr, "Bootcode not present. Start of sector is empty!");
    rule45 = FALSE;
  }
  else if ((b = bcLookup(crc384, crc192)) != nullptr)
  {
    strcpy(descr, b->descr);
  }
  else if (memcmp(sector + 2, "AiRBOOT", 7) == 0)
  {
    snprintf(descr, sizeof(descr), "Airboot BM, %2.2hhx-%2.2hhx-%2.2hhx%2.2hhx version %hhx.%2.2hhx Lang:%c",
             sector[9], sector[10], sector[11], sector[12], sector[13], sector[14], (char)sector[15]);
  }
  else
  {
    // Stands when none of the texts is found, and is overwritten by the first that is.
    strcpy(descr, "MBR bootcode unknown to Quarn");
    for (const QRNBOOTSIG &g : qrnBootSigs)
    {
      if (OvMemStr(sector, g.text, 512) != nullptr)
      {
        strcpy(descr, g.descr);
        break;
      }
    }
  }
  if (rule45 && (OvMemStr(sector, "I13X", 500) != nullptr))
  {
    // Table texts are copied into the 128 bytes without a length check, so a new one may have at
    // most 121 characters to leave room for this suffix and the zero.
    strcat(descr, ", I13X");
  }
  if (lead != nullptr)
  {
    OvPrint("%s %8.8x : 0x%8.8x = %s\n", lead, crc192, crc384, descr);
  }
  RETURN(crc384);
}

// The longest short name has eight characters, so name needs at least nine bytes. It stays empty
// for blank or unrecognised code.
ULONG qrnMbrEbrBootcodeDescription(const BYTE *sector, char *name)
{
  ULONG              crc384 = OvCrc32(sector, 384);
  const QRNBOOTCODE *b;

  ENTER();
  name[0] = 0;
  if (qrnIdentifySector(1, 0, sector) == 'A')
  {
    strcpy(name, "MACdrive");
  }
  else if (!bcEmptyStart(sector))
  {
    b = bcLookup(crc384, OvCrc32(sector, 192));
    // An entry without a short name falls through to the text searches, as for the two Syslinux
    // CRCs.
    if ((b != nullptr) && (b->name != nullptr))
    {
      strcpy(name, b->name);
    }
    else if (OvMemStr(sector, "AiRBOOT", 512) != nullptr)
    {
      // Found anywhere in the sector here, while the display function expects it at byte 2.
      strcpy(name, "AirBoot");
    }
    else
    {
      for (const QRNBOOTSIG &g : qrnBootSigs)
      {
        // Texts without a short name are passed over, so a later text can still supply one.
        if ((g.name != nullptr) && (OvMemStr(sector, g.text, 512) != nullptr))
        {
          strcpy(name, g.name);
          break;
        }
      }
    }
  }
  RETURN(crc384);
}

// When the buffer or the read fails, name is not written, so the caller should set it beforehand.
ULONG qrnGetBootcodeDescription(ULN64 psn, char *name)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  BYTE  *buf   = (BYTE *)OvAllocMemory(1, (bps < 512) ? 512 : bps);
  ULONG  done;
  ULONG  rc;

  ENTER();
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, psn, 1, &done, buf);
  if (rc == rc_ok)
  {
    (void)qrnMbrEbrBootcodeDescription(buf, name);
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

namespace
{
// A sector buffer of the default store's sector size, at least 512 bytes.
BYTE *nmSectorBuffer(ULONG store)
{
  // The minimum keeps the offsets up to 511 valid whatever size the store reports; the caller
  // frees the buffer.
  USHORT bps = qrntGetSectorSize(store);

  return (BYTE *)OvAllocMemory(1, (bps < 512) ? 512 : bps);
}

BOOL nmOptionGiven(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// Reads the first 440 bytes of the file into code; the path actually used
// goes to found.  FALSE with found empty when the file does not exist.
BOOL nmReadImageCode(const char *name, BYTE *code, char *found)
{
  FILE *f;
  BOOL  ok = FALSE;

  found[0] = 0;
  if ((f = fopen(name, "rb")) != nullptr)
  {
    strcpy(found, name);
  }
  else if ((OvFindByPath(name, "PATH", found) != nullptr) && (found[0] != 0))
  {
    f = fopen(found, "rb");
  }
  if (f != nullptr)
  {
    // A shorter file fails but leaves found filled, which lets the caller tell a read error from a
    // missing file. 440 bytes is the code area ahead of the disk signature.
    ok = (fread(code, 1, 440, f) == 440);
    fclose(f);
  }
  else
  {
    found[0] = 0;
  }
  return ok;
}

// TRUE when sector 0 (in mbr) holds a GPT guard entry and the GPT header at
// LBA 1 or in the disk's last sector checks, array CRC included: clearing
// that sector would hide every GPT partition from a running system.
BOOL nmGuardsSoundGpt(const BYTE *mbr, const QRNDISKINFO *d)
{
  BOOL guard = FALSE;

  // Without the 55 AA mark the four entries do not count as a partition table.
  if ((mbr[510] != 0x55) || (mbr[511] != 0xAA))
  {
    return FALSE;
  }
  for (int i = 0; i < 4; i++)
  {
    // The type is byte 4 of a 16-byte entry, so the second one is read at 446 + 16 + 4 = 466. The
    // guard may be in any of the four.
    guard = guard || (mbr[446 + 16 * i + 4] == 0xEE);
  }
  if (!guard)
  {
    return FALSE;
  }
  // No disk is passed, so the disk in question must already be selected.
  if (qrnGptReadValidateLba(1, nullptr, nullptr) == rc_ok)
  {
    return TRUE;
  }
  // The backup header also counts, so a damaged primary does not lift the protection. With 2
  // sectors or fewer the last one is not beyond LBA 1, and there is nothing more to try.
  return (d != nullptr) && (d->sectors > 2) && (qrnGptReadValidateLba(d->sectors - 1, nullptr, nullptr) == rc_ok);
}

// The lowest start of any partition or EBR of the disk; LVM sectors are
// only looked for below it.
ULN64 nmFirstUsedPsn(USHORT disk)
{
  // Stays at the highest value when the disk has no partitions; the caller caps it.
  ULN64        first = ~0ULL;
  QRNDISKINFO *d     = qrnGetDiskInfo(disk);

  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && (p->disknr == disk) && (p->basePsn < first))
    {
      first = p->basePsn;
    }
  }
  // EBRs are in a chain of their own and can lie before the logical partition they describe, so
  // they are compared as well.
  for (QRNPARTINFO *e = (d != nullptr) ? d->ebrHead : nullptr; e != nullptr; e = e->ebrLink)
  {
    if (e->basePsn < first)
    {
      first = e->basePsn;
    }
  }
  return first;
}
}

// While TRUE, qrnFdskNewMbr clears the table without looking for a GPT guard. That function does
// not reset it, so whoever sets it has to.
BOOL qrnFdskNewMbrReplacesGpt = FALSE;

// Builds the new sector 0 in mbr from two independent choices: the table is kept or cleared, and
// the code comes from another disk, an image file, zeroes or the template. The copy buffer holds
// foreign code until it is merged, so that disk's table cannot get in. Nothing is written unless
// rc is still rc_ok at the end.
ULONG qrnFdskNewMbr(USHORT disk, BOOL clear)
{
  ULONG        rc;
  ULONG        store;
  BYTE        *mbr  = nullptr;
  BYTE        *copy = nullptr;
  BOOL         fromDisk = FALSE;
  BOOL         fromFile = FALSE;
  BOOL         fsOnly   = FALSE;
  BOOL         crypt    = FALSE;
  QRNDISKINFO *d;

  ENTER();
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  store = qrntGetDefaultStore();
  mbr   = nmSectorBuffer(store);
  copy  = nmSectorBuffer(store);
  if ((mbr == nullptr) || (copy == nullptr))
  {
    OvFreeMemory(mbr);
    OvFreeMemory(copy);
    RETURN(rc_alloc_error);
  }
  if (nmOptionGiven('f'))
  {
    // Selecting the source moves the default store away from the target, which is why the target
    // is selected again afterwards, on failure too.
    USHORT from = (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'f', "NEWMBR", disk);

    if ((rc = qrnSelectDisk(from, FALSE, FALSE)) == rc_ok)
    {
      rc = qrntPsnReadCount(qrntGetDefaultStore(), 0, 1, nullptr, copy);
    }
    if (rc != rc_ok)
    {
      OvPrint("Error accessing MBR partition-info for disk %hu\n", from);
      (void)qrnSelectDisk(disk, FALSE, FALSE);
      OvFreeMemory(mbr);
      OvFreeMemory(copy);
      RETURN(rc);
    }
    OvPrint("\nSuccessfully read MBR bootcode from disk %hu\n", from);
    fromDisk = TRUE;
  }
  memset(mbr, 0, qrntGetSectorSize(store) < 512 ? 512 : qrntGetSectorSize(store));
  (void)qrnReadDiskInfo(0);
  // The 'f' source and the rereading of the disk info can both leave another disk selected, so
  // store is fetched anew after this.
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    OvFreeMemory(mbr);
    OvFreeMemory(copy);
    RETURN(rc);
  }
  store = qrntGetDefaultStore();
  if ((d = qrnGetDiskInfo(disk)) != nullptr)
  {
    fsOnly = (d->flags & QRN_DF_LARGEFLOP) != 0;
    crypt  = (d->flags & QRN_DF_CRYPTDISK) != 0;
    if (fsOnly || crypt)
    {
      // These disks have no partition table to keep and their contents would be lost; batch mode
      // cannot ask, so it refuses.
      if (qrna->batch)
      {
        OvPrint("NEWMBR on %s style disk %hu not allowed, you need to WIPE it first!\n", d->pstyle, disk);
        OvFreeMemory(mbr);
        OvFreeMemory(copy);
        RETURN(rc_cmd_warning);
      }
      // Sector 0 holds a file system or encrypted volume here, and its bytes must not be kept as a
      // partition table.
      clear = TRUE;
    }
  }
  // read into the new MBR, as copy may hold the code of another disk
  if (clear && !qrnFdskNewMbrReplacesGpt)
  {
    if ((rc = qrntPsnReadCount(store, 0, 1, nullptr, mbr)) != rc_ok)
    {
      OvPrint("Error accessing MBR partition-info for disk %hu\n", disk);
      OvFreeMemory(mbr);
      OvFreeMemory(copy);
      RETURN(rc);
    }
    // Tested on the sector as it is on disk, so this must come before the buffer is zeroed again.
    if (nmGuardsSoundGpt(mbr, d))
    {
      OvPrint("NEWMBR -clean on disk %hu refused: sector 0 is the guard of a GPT whose headers check,\n"
              "clearing it would hide all GPT partitions. Use GPT2MBR to convert the disk, or WIPE it first!\n",
              disk);
      OvFreeMemory(mbr);
      OvFreeMemory(copy);
      RETURN(rc_cmd_warning);
    }
    memset(mbr, 0, qrntGetSectorSize(store) < 512 ? 512 : qrntGetSectorSize(store));
  }
  if (clear)
  {
    OvPrint("Partition-table initialized and empty, 0 partitions left\nALL PARTITIONS ARE TO BE DELETED !!!\n");
  }
  else if ((rc = qrntPsnReadCount(store, 0, 1, nullptr, mbr)) == rc_ok)
  {
    // The whole current sector is now in mbr, so its table and signature survive when the code is
    // replaced below.
    OvPrint("Keep existing partition-table with %hu partitions being used\n",
            (USHORT)((d != nullptr) ? d->parts : 0));
  }
  else
  {
    OvPrint("Error accessing MBR partition-info for disk %hu\n", disk);
  }
  // Set for both choices, so a blank disk also gets a valid mark. After a failed read it has no
  // effect, because rc prevents the write.
  mbr[510] = 0x55;
  mbr[511] = 0xAA;

  if ((rc == rc_ok) && nmOptionGiven('I'))
  {
    OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, 'I');
    char        name[1024];
    char        found[1024];

    name[0] = 0;
    if (o->type == OVA_STRING)
    {
      snprintf(name, sizeof(name), "%s", o->value.string);
    }
    else if (o->type == OVA_NUMBER)
    {
      // A file name of digits is parsed as a number and has to be turned back into text.
      snprintf(name, sizeof(name), "%llu", (unsigned long long)o->value.number);
    }
    if (name[0] == 0)
    {
      if (qrna->batch)
      {
        // Nobody can be asked in batch mode, so a fixed name is used.
        strcpy(name, "newmbr.img");
      }
      else
      {
        (void)OvPrompt(5531, sizeof(name), name, "NEWMBR Image filename");
      }
    }
    // This reads into the same buffer as 'f', so a successfully read image wins when both options
    // are given.
    if (nmReadImageCode(name, copy, found))
    {
      OvPrint("\nSuccessfully read MBR bootcode from: '%s'\n", found);
      fromFile = TRUE;
    }
    else if (found[0] != 0)
    {
      OvPrint("\nError reading from Imagefile '%s', MBR code will be taken\nfrom the Quarn default MBR template!\n", found);
    }
    else
    {
      OvPrint("\nMBR Imagefile '%s' not found, MBR code will be taken\nfrom the Quarn default MBR template!\n", name);
    }
  }
  if (fromDisk || fromFile)
  {
    // Copying stops at byte 440, so the target keeps its own signature and table.
    memcpy(mbr, copy, 440);
  }
  else if (nmOptionGiven('n') || nmOptionGiven('N'))
  {
    BOOL all = nmOptionGiven('N');

    // 446 bytes reach up to the table and include the signature; 440 bytes leave it in place.
    memset(mbr, 0, all ? 446 : 440);
    OvPrint("\nMBR bootcode cleared to zeroes %s NT-signature value.\n", all ? "including" : "upto");
  }
  else
  {
    memcpy(mbr, qrnFdskMbrTemplate, 440);
  }

  // An earlier error skips both the question and the write, and is returned as it is.
  if ((rc == rc_ok) && !qrna->batch &&
      !OvConfirm(5151, "%sWrite new bootcode in MBR on disk %hu, %s ? [Y/N] : ",
                 fsOnly ? "The disk seems to be 'FileSystem Only'! NEWMBR will DESTROY that current (FAT) "
                          "filesystem and create an MBR with EMPTY partition tables!\n\n"
                 : crypt ? "The disk seems to be (LUKS) encrypted! NEWMBR will DESTROY that encrypted "
                           "volume and create an MBR with EMPTY partition tables!\n\n"
                 : "",
                 disk,
                 clear ? "clearing the partition tables,\n\nDELETING CURRENT PARTITIONS, if any"
                       : "leaving all partition tables intact"))
  {
    OvPrint("Skipped MBR refresh on disk %hu, no change\n", disk);
    rc = rc_no_change;
  }
  else if (rc == rc_ok)
  {
    // Checked after the answer, so a refusal returns rc_no_change even for a read-only disk.
    if (!qrntCheckWriteAccess(store, FALSE))
    {
      rc = RC_READ_ONLY_OBJECT;
    }
    else if ((rc = qrntPsnWriteCount(store, 0, 1, nullptr, mbr)) == rc_ok)
    {
      OvPrint("Bootcode in MBR on disk %hu refreshed\n", disk);
    }
  }
  OvFreeMemory(mbr);
  OvFreeMemory(copy);
  RETURN(rc);
}

// 0xFFFF stands for all disks. With keep, the DLAT in the last sector of the first track stays and
// just the others are cleared.
ULONG qrnFdskClearLvmSectors(USHORT disk, BOOL keep)
{
  ULONG  rc = rc_ok;
  USHORT first = (disk == 0xFFFF) ? 1 : disk;
  USHORT last;

  ENTER();
  // The number of disks and the partition starts used below come from this information.
  if (qrnDiskInfo == nullptr)
  {
    (void)qrnReadDiskInfo(0);
  }
  last = (disk == 0xFFFF) ? qrnDisks : disk;
  // A refusal on one disk moves on to the next, whose result then replaces rc; any other failure
  // ends the loop.
  for (USHORT dn = first; (dn <= last) && (rc == rc_ok || rc == rc_no_change); dn++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(dn);
    ULN64        limit;
    ULONG        store;
    BYTE        *buf;
    BOOL         asked = FALSE;

    if ((rc = qrnSelectDisk(dn, FALSE, FALSE)) != rc_ok)
    {
      break;
    }
    store = qrntGetDefaultStore();
    if ((buf = nmSectorBuffer(store)) == nullptr)
    {
      rc = rc_alloc_error;
      break;
    }
    // Sectors from the first partition on belong to it: a partition may
    // well start at 63, inside the range the DLATs were placed in.
    limit = nmFirstUsedPsn(dn);
    // With a first partition at 63, sectors 1 to 62 are examined; with one at 2048 or none,
    // sectors 1 to 254.
    limit = (limit > 255) ? 255 : limit;
    // Starts at 1, which keeps the MBR out of reach.
    for (ULN64 psn = 1; psn < limit; psn++)
    {
      if ((rc = qrntPsnReadCount(store, psn, 1, nullptr, buf)) != rc_ok)
      {
        break;
      }
      if (qrnIdentifySector(psn, 0, buf) != 'l')
      {
        continue;
      }
      // With 63 sectors per track this is sector 62. A geometry of 0 gives no position to keep, so
      // every DLAT found is then cleared.
      if (keep && (d != nullptr) && (d->geosect != 0) && (psn == (ULN64)d->geosect - 1))
      {
        continue;
      }
      // Asking at the first hit means a disk without DLATs raises no question, and one with
      // several raises it once.
      if (!asked)
      {
        asked = TRUE;
        if (!qrna->batch && !OvConfirm(5148, "Clear OS/2 LVM info sectors on disk %hu ? [Y/N] : ", dn))
        {
          rc = rc_no_change;
          break;
        }
        if (!qrntCheckWriteAccess(store, FALSE))
        {
          rc = RC_READ_ONLY_OBJECT;
          break;
        }
      }
      OvPrint("Clear LVM info in DLAT sector at: 0x%llX on disk %hu\n", (unsigned long long)psn, dn);
      memset(buf, 0, qrntGetSectorSize(store) < 512 ? 512 : qrntGetSectorSize(store));
      if ((rc = qrntPsnWriteCount(store, psn, 1, nullptr, buf)) != rc_ok)
      {
        break;
      }
    }
    // The breaks inside the sector loop also arrive here, so the buffer is released after a
    // refusal or error.
    OvFreeMemory(buf);
  }
  RETURN(rc);
}

// Chooses a signature from the given value, a batch default or the one on disk, then shows or
// writes it. An empty value counts as none given.
ULONG qrnFdskNtSignature(USHORT disk, const char *value)
{
  ULONG        rc;
  ULONG        store;
  ULONG        sig;
  ULONG        now;
  BYTE        *buf;
  BOOL         text  = (value != nullptr) && (value[0] != 0);
  BOOL         query = nmOptionGiven(OVA_OPT_QUERY);
  QRNDISKINFO *d;

  ENTER();
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  store = qrntGetDefaultStore();
  if ((buf = nmSectorBuffer(store)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntPsnReadCount(store, 0, 1, nullptr, buf)) != rc_ok)
  {
    OvPrint("Error accessing MBR-sector (0) for disk %hu\n", disk);
    OvFreeMemory(buf);
    RETURN(rc);
  }
  // Stored little-endian: bytes 55 01 DE C0 read as 0xC0DE0155.
  now = (ULONG)buf[440] | ((ULONG)buf[441] << 8) | ((ULONG)buf[442] << 16) | ((ULONG)buf[443] << 24);
  if (text)
  {
    sig = (ULONG)qrnGetMcsNumber(value, 0);
  }
  else if (!query && qrna->batch)
  {
    // Adding the disk number gives different disks different signatures: disk 1 gets 0xC0DE0155,
    // disk 2 gets 0xC0DE0156.
    sig = 0xC0DE0154U + disk;
  }
  else
  {
    // The current signature is what a query shows, and the starting value for the dialog.
    sig = now;
  }
  // A query ends here without writing, except in batch mode with a value given, which goes on to
  // write it.
  if (query && !(qrna->batch && text))
  {
    // With 'v' given but switched off, the bare number is printed without the disk text.
    if (nmOptionGiven('v') && !OvaOptionYes(OVA_SEL_CURRENT, 'v'))
    {
      OvPrint("0x%8.8X\n", sig);
    }
    else
    {
      OvPrint("Signature  Disk %hu : 0x%8.8X\n", disk, sig);
    }
    OvFreeMemory(buf);
    RETURN(rc_ok);
  }
  if (!qrna->batch)
  {
    BOOL yes;

    // The dialog lets the user edit the value, while the text question can just accept or refuse
    // the one already chosen.
    if (ovwa->desktop != 0)
    {
      char entry[12];
      char msg[128];

      snprintf(entry, sizeof(entry), "%8.8x", sig);
      snprintf(msg, sizeof(msg), "Disk number %hu, signature now: %8.8x\n\nSpecify 8-digit hexadecimal signature\n",
               disk, now);
      // Edits entry in place, so its size minus the zero is the limit; a result of 2 is taken as a
      // refusal.
      yes = (ovwPromptBox(0, 0, nullptr, msg, " Set Windows disk signature in MBR ", 5141, 0,
                          sizeof(entry) - 1, entry) != 2);
      if (yes)
      {
        sig = (ULONG)strtoul(entry, nullptr, 16);
      }
    }
    else
    {
      yes = OvConfirm(5142, "Write NT-signature value 0x%8.8X in MBR on disk %hu ? [Y/N] : ", sig, disk);
    }
    if (!yes)
    {
      OvPrint("Skipped NT-signature for disk %hu, no change\n", disk);
      OvFreeMemory(buf);
      RETURN(rc_no_change);
    }
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    OvFreeMemory(buf);
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // Four bytes change, lowest first; the rest of the sector goes back as it was read, code and
  // table included.
  for (int i = 0; i < 4; i++)
  {
    buf[440 + i] = (BYTE)(sig >> (8 * i));
  }
  if ((rc = qrntPsnWriteCount(store, 0, 1, nullptr, buf)) == rc_ok)
  {
    // Keeps the record in memory equal to the disk without rereading it, and so must wait for a
    // successful write.
    if ((d = qrnGetDiskInfo(disk)) != nullptr)
    {
      d->ntsig = sig;
    }
    OvPrint("NT-signature in MBR on disk %hu set to 0x%8.8X\n", disk, sig);
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

// Changes the partition record in memory and writes nothing to disk. A missing partition or an
// empty letter is accepted as nothing to do; '-' removes the letter.
ULONG qrnSetDriveLetter(QRNPARTINFO *p, const char *letter)
{
  char l;

  ENTER();
  if ((p == nullptr) || (letter == nullptr) || (letter[0] == 0))
  {
    RETURN(rc_ok);
  }
  // The cast matters because toupper is undefined for negative values other than EOF.
  l = (char)toupper((unsigned char)letter[0]);
  // Removing a letter cannot clash with a volume, and batch mode cannot ask, so both skip the
  // check.
  if (!qrna->batch && (l != '-'))
  {
    char volumes[1024];

    volumes[0] = 0;
    (void)OvFsVolumes(0, volumes);
    if (strchr(volumes, l) != nullptr)
    {
      if (!OvConfirm(5146, "Drive letter '%c:' seems to be in use. (to be checked with the 'vol' command)\n\n"
                           "Are you sure you want to set it ? [Y/N] : ", l))
      {
        // The record still has its old letter at this point.
        RETURN(rc_cmd_failed);
      }
      OvPrint("\nMake sure driveletters will be unique after you are done!\n");
    }
  }
  if (l == '-')
  {
    strcpy(p->drive, "--");
  }
  else
  {
    p->drive[0] = l;
    p->drive[1] = ':';
    p->drive[2] = 0;
  }
  OvPrint("\nDriveletter for partition %2.2u on disk %u (%s) set to '%s%s%s'\n", (ULONG)p->id, (ULONG)p->disknr,
          p->descr, ansi[14], p->drive, ansi[OV_ANSI_RESET]);
  RETURN(rc_ok);
}

// The store shows the MBR code's checksum line when a disk opens.
static const bool newmbrViewsRegistered = [] {
  // Runs during static initialisation, so the store can call this function through the hook
  // without depending on this code directly.
  qrntViews.mbrEbrIdentifyDisplay = qrnMbrEbrIdentifyDisplay;
  return true;
}();
