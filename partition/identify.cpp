// Generic sector identification.  It runs for every sector that find and
// scan look at, so the common paths (a data sector, a boot record) cost a
// handful of compares; the fill tests compute a checksum only when the first
// byte already matches.
#include "partition/identify.h"

#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectortype.h"
#include "store/sectorviews.h"
#include "store/store.h"

#include <cstring>
#include <strings.h>

const char qrnBaseSectorTypes[] =
{
  (char)(0x80 + 'I'), 'H', (char)(0x80 + 'U'), (char)(0x80 + 'h'), (char)(0x80 + 't'),
  (char)(0x80 + 'T'), 'l', 'L', 'V', 'p', 'P', 'q', 'Q', 'C', 'v', 'r', 'e', 'b',
  (char)(0x80 + 'n'), (char)(0x80 + '7'), (char)(0x80 + '9'), 'G', 'g', 'A', 'a',
  '0', '5', '6', (char)(0x80 + 'R'), '+', '*', (char)(0x80 + '~'), '@',
  (char)(0x80 + 'X'), (char)(0x80 + '.'), 0
};
// Counts the 35 type bytes plus the closing 0, so adding a type to the list means raising this
// number too.
static_assert(sizeof(qrnBaseSectorTypes) == 36);

const BYTE sg_lvsig[8] = {'2', 'S', 'C', 'J', 'K', 'D', 'R', 'B'};
const BYTE sg_lvrem[8] = {'B', 'B', 'R', 'e', 'm', 'o', 'v', 'e'};
const BYTE sg_lvdlf[4] = {'W', 'A', 'N', 'C'};
const BYTE sg_lvdlt[4] = {'R', 'V', 'M', 'M'};
const BYTE sg_lvbbf[4] = {0x62, 0x6D, 0x72, 0x00};
const BYTE sg_lvbbt[4] = {0x76, 0x62, 0x72, 0x01};
const BYTE sg_mcddm[2] = {'E', 'R'};
const BYTE sg_mcdpm[2] = {'P', 'M'};
const BYTE sg_luksh[6] = {'L', 'U', 'K', 'S', 0xBA, 0xBE};

// Checksums of a whole sector of one byte value.
constexpr ULONG QRN_CSUM_F6 = 0xFFFFFFF0;
constexpr ULONG QRN_CSUM_FE = 0xFFFFFFC0;

// Layout of the partition table as the tests below rely on it:
//   446  four 16-byte entries: +0 status, +4 type, +8 relative start (le32),
//        +12 sector count (le32)
//   510  signature 55 AA
constexpr int   XBR_TABLE      = 446;
constexpr int   XBR_ENTRY      = 16;
// Leaves bits 7, 2 and 0 free: 0x00 and 0x80 pass, while 0x02 or a text byte such as 0x41 fails.
constexpr BYTE  XBR_BAD_STATUS = 0x7A;   // bits no valid status byte carries

static BOOL idAllZero(const BYTE *p, size_t length)
{
  for (size_t i = 0; i < length; i++)
  {
    if (p[i] != 0)
    {
      return FALSE;
    }
  }
  return TRUE;
}

// ORs the status bytes at 446, 462, 478 and 494, so a bad bit in one of them fails the whole
// table.
static BOOL idStatusBytesOk(const BYTE *s)
{
  BYTE any = 0;

  for (int i = 0; i < 4; i++)
  {
    any |= s[XBR_TABLE + i * XBR_ENTRY];
  }
  return (any & XBR_BAD_STATUS) == 0;
}

// Relies on the caller having found 55 AA at 510. The first matching test decides, so their order
// is part of the result.
static BYTE idBootRecord(const BYTE *s, ULN64 psn)
{
  // FAT32 FSInfo signatures, "RRaA" at 0 and "rrAa" at 484. The second lies inside the table area
  // 446-509, so after the table test such a sector could pass for an MBR or EBR.
  if ((qrnLe32(s) == 0x41615252) && (qrnLe32(s + 484) == 0x61417272))
  {
    return 0x80 + '7';
  }
  if ((s[1] == 0x66) && (s[2] == 0x0F) && (s[3] == 0xB6) && (s[4] == 0x46))
  {
    return 0x80 + '9';
  }
  if (!idAllZero(s + XBR_TABLE, 4 * XBR_ENTRY) && idStatusBytesOk(s))
  {
    return (psn == 0) ? 'r' : 'e';
  }
  if ((s[0] == 0x33) || (s[0] == 0xFA))
  {
    return 'r';
  }
  if ((OvMemStr(s, "GRUB", 512) != NULL) || (OvMemStr(s, "LILO", 512) != NULL))
  {
    return (psn == 0) ? 'r' : 'b';
  }
  // x86 jump opcodes. Such a sector is 'b' even at PSN 0, as on a volume without a partition
  // table.
  if ((s[0] == 0xE9) || (s[0] == 0xEB))
  {
    return 'b';
  }
  if ((memcmp(s + 54, "JFS     ", 8) == 0) || (memcmp(s + 54, "HPFS    ", 8) == 0) ||
      (memcmp(s + 54, "FAT     ", 8) == 0))
  {
    return 'b';
  }
  // Just the signature is left to go by. An empty table away from PSN 0 ends here as 0x80 + 'n',
  // which itExecOnBootRec accepts like an EBR.
  return (psn == 0) ? 'r' : 0x80 + 'n';
}

static BYTE idOtherSector(const BYTE *s, BYTE type)
{
  if (memcmp(s, sg_lvinf, 8) == 0) return 'l';
  if (memcmp(s, sg_lvsig, 8) == 0) return 'L';
  if (memcmp(s, sg_lvrem, 8) == 0) return 'V';
  if (memcmp(s, sg_lvdlf, 4) == 0) return 'p';
  if (memcmp(s, sg_lvdlt, 4) == 0) return 'P';
  if (memcmp(s, sg_lvbbf, 4) == 0) return 'q';
  if (memcmp(s, sg_lvbbt, 4) == 0) return 'Q';
  if (memcmp(s, "EFI PART", 8) == 0) return 'G';
  if (memcmp(s, sg_mcddm, 2) == 0) return 'A';
  if (memcmp(s, sg_mcdpm, 2) == 0) return 'a';
  if (memcmp(s, "Tpack#", 6) == 0) return 0x80 + 'T';
  if (memcmp(s, "Tpk32#", 6) == 0) return 0x80 + 'U';
  if (memcmp(s, sg_luksh, 6) == 0) return 'C';
  if ((qrnLe16(s + 88) == 0x5343) && (qrnLe32(s + 4) == 0xFFFFFFFF))
  {
    ULONG blockSize = qrnLe32(s + 48);

    // The two magic values alone do not decide. The block size must also be a non-zero multiple of
    // 512: 4096 passes, 0 and 520 do not.
    if ((blockSize >= 512) && ((blockSize % 512) == 0) && ((qrnLe16(s + 96) % 512) == 0))
    {
      return 'v';
    }
  }
  // A sector filled with one byte value has no FAT text or spare block signature, so qrnCheckSum
  // masks nothing and the constants can be compared directly.
  switch (s[0])
  {
    case 0xF6: if (qrnCheckSum(s) == QRN_CSUM_F6) return '6'; break;
    case 0x00: if (qrnCheckSum(s) == 0)           return '0'; break;
    case 0xFE: if (qrnCheckSum(s) == QRN_CSUM_FE) return '5'; break;
    default:   break;
  }
  return type;
}

BYTE qrnIdentifySector(ULN64 lsn, USHORT sninfo, const BYTE *sector)
{
  BYTE  type = 'H';
  ULN64 psn;

  ENTER();
  psn = qrntLSN2Psn(qrntGetDefaultStore(), lsn);
  // Any answer but rc_pending is final and skips the generic tests and the trace output. With
  // rc_pending, type goes on as the default for idOtherSector.
  if ((qrna->FsIdent != NULL) &&
      (qrna->FsIdent(lsn, sninfo, (char *)&type, (void *)sector) != rc_pending))
  {
    RETURN(type);
  }
  if ((sector[510] == 0x55) && (sector[511] == 0xAA))
  {
    type = idBootRecord(sector, psn);
  }
  else
  {
    type = idOtherSector(sector, type);
  }
  if (OvTrLevel >= 70)
  {
    qrnSectorTypeInColor("Sector identification:", type);
    OvPrint("\n");
  }
  RETURN(type);
}

ULONG qrnCheckSum(const BYTE *sector)
{
  BYTE  copy[512];
  BOOL  fat32  = (strncasecmp((const char *)sector + 82, "FAT32", 5) == 0);
  BOOL  fat    = (memcmp(sector + 54, "FAT", 3) == 0);
  // The two signature words of the HPFS spare block.
  BOOL  spare  = (qrnLe32(sector) == 0xF9911849) && (qrnLe32(sector + 4) == 0xFA5229C5);
  ULONG sum;

  ENTER();
  // The caller's buffer stays untouched: the masked bytes go into a copy.
  if ((fat32 != fat) || spare)
  {
    memcpy(copy, sector, sizeof(copy));
    // The dirty flags sit at byte 65 for FAT32 and byte 37 for FAT12/16. When both texts or
    // neither are present the layout is undecided and no FAT byte is masked.
    if (fat32 && !fat)
    {
      copy[65] = 0;
    }
    else if (fat && !fat32)
    {
      copy[37] = 0;
    }
    if (spare)
    {
      copy[8] &= 0xFE;
      memset(copy + 44, 0, 4);
    }
    sum = OvHpfsCheckSum(copy);
  }
  else
  {
    sum = OvHpfsCheckSum(sector);
  }
  RETURN(sum);
}

BOOL qrnValidXbrTableEntries(const BYTE *sector)
{
  const BYTE *entry;

  ENTER();
  // An empty table is refused here, because the loop below skips empty slots and would accept it.
  if (idAllZero(sector + XBR_TABLE, 4 * XBR_ENTRY))
  {
    BRETURN(FALSE);
  }
  for (int i = 0; i < 4; i++)
  {
    entry = sector + XBR_TABLE + i * XBR_ENTRY;
    if (idAllZero(entry, XBR_ENTRY))
    {
      continue;
    }
    // A used slot needs a type, a start and a size: type 0x07 with start 63 and count 0 fails the
    // whole table. Overlaps and disk limits are not looked at.
    if ((entry[4] == 0) || (qrnLe32(entry + 8) == 0) || (qrnLe32(entry + 12) == 0) ||
        ((entry[0] & XBR_BAD_STATUS) != 0))
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

// The store identifies and checksums the sectors it displays.
static const bool identifyViewsRegistered = [] {
  // Runs during static initialisation, whose order across source files C++ leaves open, so other
  // static initialisers cannot count on these hooks.
  qrntViews.identify = qrnIdentifySector;
  qrntViews.checkSum = qrnCheckSum;
  return true;
}();
