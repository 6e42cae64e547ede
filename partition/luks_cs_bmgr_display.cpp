// LUKS and CoreStorage headers, shown so that a user who meets one knows
// what it is and where its payload starts; and the Boot Manager index.
#include "partition/luks_cs_bmgr_display.h"

#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"   // qrnDiskText
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"

// Fields are read by byte offset, and one 512-byte sector is enough for all of them. Exactly
// version 2 takes the short branch; any other version number is shown with the version 1 layout.
// Only that layout sets nav.down, as the version 2 branch returns before it.
ULONG qrnFdskLuksHdr(const BYTE *sector)
{
  ULONG payload = qrnBe32(sector + 104);
  char  text[48];

  ENTER();
  OvPrint("LUKS signature ID : %*.*s\n", 6, 6, qrnDiskText(text, sector, 6));
  OvPrint("Header    version : %hu\n", (USHORT)((sector[6] << 8) | sector[7]));
  if ((sector[6] == 0) && (sector[7] == 2))
  {
    // Version 2 keeps cipher, key slots and the payload's place in the JSON
    // area behind this sector; the LUKS1 fields would be salt bytes here.
    ULN64 size = 0;

    // The size is big-endian, so each step shifts the earlier bytes up: six zero bytes followed by
    // 40 00 give 0x4000, 16384 bytes.
    for (int i = 0; i < 8; i++)
    {
      size = (size << 8) | sector[8 + i];
    }
    OvPrint("Header area  size : %llu bytes\n", (unsigned long long)size);
    OvPrint("Header      label : %s\n", qrnDiskText(text, sector + 24, 47));
    OvPrint("Header   checksum : %s\n", qrnDiskText(text, sector + 72, 32));
    OvPrint("Crypto area  UUID : %-*.*s\n", 40, 40, qrnDiskText(text, sector + 168, 40));
    OvPrint("Subsystem   label : %s\n", qrnDiskText(text, sector + 208, 47));
    OvPrint("Keyslots, payload : described in the JSON area after this header\n");
    RETURN(rc_ok);
  }
  OvPrint("Cipher       Name : %-*.*s\n", 32, 32, qrnDiskText(text, sector + 8, 32));
  OvPrint("Cipher       Mode : %-*.*s\n", 32, 32, qrnDiskText(text, sector + 40, 32));
  OvPrint("HashSpecification : %-*.*s\n", 32, 32, qrnDiskText(text, sector + 72, 32));
  OvPrint("Crypto key length : %u bits\n", qrnBe32(sector + 108) * 8);
  OvPrint("Crypto area  UUID : %-*.*s\n", 40, 40, qrnDiskText(text, sector + 168, 40));
  // The marker of slot 5 is at 208 + 5 * 48 = 448, but that of slot 7 would be at 544, past a
  // 512-byte sector. Slots 6 and 7 therefore keep the question mark and are not read.
  for (ULONG slot = 0; slot < 8; slot++)
  {
    const char *state = "?";

    if (slot < QRN_LUKS_SLOTS_SEEN)
    {
      state = (qrnBe32(sector + QRN_LUKS_SLOT0 + slot * QRN_LUKS_SLOT_SIZE) == QRN_LUKS_KEY_ENABLED) ? "ENABLED" : "-";
    }
    OvPrint("Crypto key slot %u : %s\n", slot, state);
  }
  qrnX10("Payload    Offset : ", payload, ansi[14], "");
  qrnSize(" = ", payload, " from start\n");
  nav.down = payload;
  RETURN(rc_ok);
}

// Lays the packed S_CSVHDR over the sector, so the offsets hold only while that struct stays
// packed. Unlike the LUKS view it leaves nav alone.
ULONG qrnFdskCoreStg(const BYTE *sector)
{
  const S_CSVHDR *h = (const S_CSVHDR *)sector;
  char            text[520];

  ENTER();
  OvPrint("Header    version : %hu\n", (USHORT)h->Version);
  OvPrint("Sectorsize, bytes : %u\n", (ULONG)h->SectorSize);
  OvPrint("Blocksize,  bytes : %u\n", (ULONG)h->BlockSize);
  qrnX10("Meta label Offset : ", h->MetaLabelOffset, ansi[14], "\n");
  text[0] = 0;
  (void)qrntrSz64Byte(text, "MetadataBlocksize : ", (ULONG)h->MetaBlockSize, "");
  OvPrint("%s", qrntrUlDot13(text, " = ", h->MetaBlockSize, " bytes\n"));
  OvPrint("Crypto key length : %u bits\n", (ULONG)h->KeyLength * 8);
  OvPrint("CryptoAlg version : %u\n", (ULONG)h->CryptoAlgorithm);
  OvPrint("Aes-Xts-Key1 UUID : %s\n", qrnFsUuidValueNoSwap(h->AesXtsKey1));
  OvPrint("PhysicalVolume ID : %s\n", qrnFsUuidValueNoSwap(h->PhysicalVolume));
  OvPrint("Log Vol Group  ID : %s\n", qrnFsUuidValueNoSwap(h->LogicalVolGroup));
  RETURN(rc_ok);
}

// TRUE when a primary partition of the disk begins at the entry's CHS key.
static BOOL bmiClaimed(USHORT disk, const BYTE *bmEntry)
{
  // Joined low byte first to compare with FirstSecCyl: bytes 41 05 become 0x0541.
  USHORT key = (USHORT)(bmEntry[2] | (bmEntry[3] << 8));

  // With no partition table in memory nothing is claimed, so the caller's fallback takes the
  // disk's first entry.
  if (qrnPartInfo == NULL)
  {
    return FALSE;
  }
  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    const QRNPARTINFO *p = &qrnPartInfo[i];

    if ((p->disknr == disk) && (p->primary != 0) && (p->partent.FirstHead == bmEntry[1]) &&
        ((USHORT)p->partent.FirstSecCyl == key))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// The exact search covers all four entries before the fallback starts; in a single pass, an
// unclaimed entry standing earlier would win over the real match.
BOOL qrnFdskGetBmiIndex(USHORT disk, const S_PARTENTRY *entry, const BYTE *bmData, ULONG *index)
{
  ULONG first;

  ENTER();
  *index = QRN_BMI_NONE;
  // Disk 0 would wrap the subtraction below, and a disk above 23 would index past the 92 entries.
  if ((disk < 1) || (disk > QRN_BMI_DISKS))
  {
    BRETURN(FALSE);
  }
  // Disk 3 starts at entry 8, so its entries 8 to 11 take bytes 128 to 191 of bmData.
  first = (ULONG)(disk - 1) * QRN_BMI_PER_DISK;
  for (ULONG i = first; i < first + QRN_BMI_PER_DISK; i++)
  {
    const BYTE *e = bmData + i * QRN_BMI_ENTRY_SIZE;

    if ((e[1] == entry->FirstHead) && ((USHORT)(e[2] | (e[3] << 8)) == (USHORT)entry->FirstSecCyl))
    {
      *index = i;
      BRETURN(TRUE);
    }
  }
  // When primaries claim all four entries, the loop falls through and *index keeps QRN_BMI_NONE.
  for (ULONG i = first; i < first + QRN_BMI_PER_DISK; i++)
  {
    if (!bmiClaimed(disk, bmData + i * QRN_BMI_ENTRY_SIZE))
    {
      *index = i;
      BRETURN(TRUE);
    }
  }
  BRETURN(FALSE);
}

// The store's sector display shows LUKS and Core Storage headers with these views.
static const bool lukscsbmgrdisplayViewsRegistered = [] {
  // The lambda runs while the bool is initialised, which installs the views without an explicit
  // call.
  qrntViews.luksHdr = qrnFdskLuksHdr;
  qrntViews.coreStg = qrnFdskCoreStg;
  return true;
}();
