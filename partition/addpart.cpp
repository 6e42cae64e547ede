// One partition record from a table entry: location, CHS and alignment
// checks, and the recognition of the boot record or filesystem it holds.
#include "partition/addpart.h"

#include "lib/dump.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/freespace.h"
#include "partition/gpt_read.h"
#include "partition/fsprobe.h"
#include "partition/gpttypes.h"
#include "partition/identify.h"
#include "partition/parttype.h"
#include "partition/sizeclass.h"
#include "partition/trackbound.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>


// Apple partition-map entry, the fields used (big-endian).
//   0x04 4 map entries   0x08 4 first block   0x0C 4 block count
//   0x10 32 name         0x30 32 type
constexpr ULONG APM_FIRST = 8;
constexpr ULONG APM_COUNT = 12;
constexpr ULONG APM_NAME  = 16;
constexpr ULONG APM_TYPE  = 48;

// Boot-record fields read by the recognition.
constexpr ULONG BR_OEM      = 3;
constexpr ULONG BR_BPS      = 11;
constexpr ULONG BR_SPC      = 13;
constexpr ULONG BR_RESERVED = 14;
constexpr ULONG BR_ROOTENT  = 17;
constexpr ULONG BR_SPT      = 24;
constexpr ULONG BR_HEADS    = 26;
constexpr ULONG BR_HIDDEN   = 28;
// FAT32 puts its serial, label and type text 28 bytes later than FAT12 and FAT16 do (label at 71
// against 43, type at 82 against 54), so the layout must be settled before a label is copied.
constexpr ULONG BR_LABEL16  = 43;
constexpr ULONG BR_FSTYPE16 = 54;
constexpr ULONG BR_LABEL32  = 71;
constexpr ULONG BR_FSTYPE32 = 82;
constexpr ULONG BR_EXBPS    = 108;
constexpr ULONG BR_EXSPC    = 109;
constexpr ULONG BR_EXOEM    = 260;
constexpr ULONG BR_SERIAL16 = 39;
constexpr ULONG BR_SERIAL32 = 67;
constexpr ULONG BR_SERIALNT = 72;
constexpr ULONG BR_SERIALEX = 100;

// first 64 KiB of the partition and the sector after them, kept for the run
// (a sector is at most 64 KiB)
static BYTE *apBuffer = nullptr;
// Raised by a type 0x35 entry, or by an HPFS or JFS type text in an entry of the 0x07 family;
// nothing here lowers it again.
BOOL         qrnOs2FsSeen = FALSE;

namespace
{
// Partition starts read while the disks are read more than once in a row
// (attach reads them, its listing again, its walk once more): the later
// reads copy them, as long as nothing was written in between.
struct ApKept
{
  USHORT            disk;
  USHORT            diskId;
  ULN64             psn;
  ULONG             count;
  USHORT            bps;
  ULN64             gen;
  std::vector<BYTE> used;               // per sector: 1 when not all zeros
  std::vector<BYTE> data;               // those sectors, in order
};
QrnFirstUse<std::vector<ApKept>> apKept;
int                 apKeepDepth = 0;
size_t              apKeptBytes = 0;
constexpr size_t    AP_KEEP_LIMIT = 64u << 20;

// A copy answers only for the same disk, disk id, start, length and sector size, and only in the
// current write generation. Outdated copies are not removed here; they stay, and stay counted in
// apKeptBytes, until keeping ends. The pointer leads into the vector, so adding a copy may
// invalidate it.
ApKept *apKeptFind(USHORT disk, USHORT diskId, ULN64 psn, ULONG count, USHORT bps)
{
  ULN64 gen = qrntWriteGeneration();

  for (ApKept &k : *apKept)
  {
    if ((k.disk == disk) && (k.diskId == diskId) && (k.psn == psn) && (k.count == count) && (k.bps == bps) &&
        (k.gen == gen))
    {
      return &k;
    }
  }
  return nullptr;
}

// The peek of count sectors (and, when inside the disk, the sector after
// them) into apBuffer, as one read or from a kept copy.  FALSE when that
// larger read failed: the caller reads the peek alone, as it always did.
BOOL apPeekWhole(ULONG store, USHORT disk, ULN64 psn, ULONG count, USHORT bps, ULONG *held)
{
  const QRNSTOREINFO *si = &sti[store];
  ULONG               n  = count;

  if (count == 0)
  {
    return FALSE;
  }
  // Testing FinalPsn >= count first keeps the unsigned subtraction from wrapping. With a last
  // sector of 999 and a count of 128, a start up to 871 leaves room for the extra sector, as 871 +
  // 128 = 999. The last test keeps count + 1 sectors within the two peeks that apBuffer holds.
  if ((si->FinalPsn >= count) && (psn <= si->FinalPsn - count) && ((size_t)(count + 1) * bps <= 2 * QRN_PART_PEEK))
  {
    n++;                                // the ReiserFS superblock lies right behind the peek
  }
  if (apKeepDepth > 0)
  {
    const ApKept *k = apKeptFind(disk, si->DiskId, psn, n, bps);

    if (k != nullptr)
    {
      // The kept data is packed, so from moves on only for a sector marked used. The zero sectors
      // have to be filled in again, or bytes of the previous partition would remain in apBuffer.
      const BYTE *from = k->data.data();

      for (ULONG i = 0; i < n; i++)
      {
        if (k->used[i])
        {
          memcpy(apBuffer + (size_t)i * bps, from, bps);
          from += bps;
        }
        else
        {
          memset(apBuffer + (size_t)i * bps, 0, bps);
        }
      }
      *held = n;
      return TRUE;
    }
  }
  ULONG done = 0;

  if ((qrntPsnReadCount(store, psn, n, &done, apBuffer) != rc_ok) || (done != n))
  {
    return FALSE;
  }
  *held = n;
  // The full read size is tested, as the worst case; apKeptBytes then grows only by the sectors
  // really kept plus one mark byte for each sector read. A peek that does not fit is simply read
  // from the disk again next time.
  if ((apKeepDepth > 0) && (apKeptBytes + (size_t)n * bps <= AP_KEEP_LIMIT))
  {
    // most of a partition's first sectors are zeros: only the others are
    // kept, so that keeping touches little new memory
    ApKept k{disk, si->DiskId, psn, n, bps, qrntWriteGeneration(), std::vector<BYTE>(n, 0), {}};

    for (ULONG i = 0; i < n; i++)
    {
      const BYTE *sec = apBuffer + (size_t)i * bps;

      // Comparing the sector with itself shifted by one byte shows whether all its bytes are
      // equal; together with the test of the first byte this finds out whether the sector is all
      // zeros.
      if ((sec[0] != 0) || (memcmp(sec, sec + 1, (size_t)bps - 1) != 0))
      {
        k.used[i] = 1;
        k.data.insert(k.data.end(), sec, sec + bps);
      }
    }
    apKeptBytes += k.data.size() + n;
    apKept->push_back(std::move(k));
  }
  return TRUE;
}
}

// Calls nest: each TRUE needs its FALSE, and only the last FALSE drops the copies. A FALSE too
// many is ignored, so the depth cannot go below 0.
void qrnKeepPartPeeks(BOOL on)
{
  if (on)
  {
    apKeepDepth++;
  }
  else if ((apKeepDepth > 0) && (--apKeepDepth == 0))
  {
    std::vector<ApKept>().swap(*apKept);
    apKeptBytes = 0;
  }
}

// n characters of a disk field as a text; a NUL in the field ends it.
static void apText(char *dst, size_t size, const BYTE *src, size_t n)
{
  size_t i;

  if (n >= size)
  {
    n = size - 1;
  }
  for (i = 0; (i < n) && (src[i] != 0); i++)
  {
    dst[i] = (char)src[i];
  }
  dst[i] = 0;
}

// Compares only the characters of text, without its NUL, so FAT at a type field matches FAT12,
// FAT16 and FAT32 alike. The caller must see to it that offset plus that length lies inside the
// buffer.
static BOOL apAt(const BYTE *s, ULONG offset, const char *text)
{
  return memcmp(s + offset, text, strlen(text)) == 0;
}

static BOOL apSig(const BYTE *s)
{
  return (s[510] == 0x55) && (s[511] == 0xAA);
}

// The limit lies just under 9 * 512 = 4608, so what passes is a multiple of 512 from 512 to 4096.
static BOOL apValidBps(USHORT bps)
{
  return (bps != 0) && (bps <= 4607) && ((bps % 512) == 0);
}

static void apPrintableOrUnknown(QRNPARTINFO *p)
{
  if (!isprint((unsigned char)p->fsform[0]))
  {
    strcpy(p->fsform, "unknown");
  }
  if (!isprint((unsigned char)p->creatr[0]))
  {
    strcpy(p->creatr, "unknown");
  }
}

// A device name that ends in a digit gets a p before the number, so that the two numbers stay
// apart: sda with 3 gives sda3, nvme0n1 with 3 gives nvme0n1p3.
void qrnPartDeviceName(USHORT disk, USHORT nr, char *out, size_t size)
{
  const char *dev = qrnDid2DeviceName(disk);
  size_t      len = strlen(dev);

  snprintf(out, size, "%s%s%hu", dev, ((len != 0) && isdigit((unsigned char)dev[len - 1])) ? "p" : "", nr);
}

// Returns the index plus 1, which leaves 0 for no match. Only records already counted in qrnNrPart
// are searched, so qrnAddPartInfo can ask about the entry it is filling without finding that entry
// itself.
USHORT qrnGuid2Pid(const BYTE *guid)
{
  USHORT i;

  for (i = 0; (qrnPartInfo != nullptr) && (i < qrnNrPart); i++)
  {
    if (memcmp(qrnPartInfo[i].partGuid, guid, 16) == 0)
    {
      return (USHORT)(i + 1);
    }
  }
  return 0;
}

// One CHS address of a table entry against the CHS of a PSN: the flag for
// a mismatch below cylinder 1024 (geoFlag) or a wrong dummy beyond it.
static ULN64 apCheckOneChs(const BYTE *chs, ULN64 psn, ULONG heads, ULONG secs, ULN64 geoFlag, ULN64 dummyFlag)
{
  ULONG c;
  ULONG h;
  ULONG s;
  // An entry packs the address into three bytes: the head, then the sector in the low six bits
  // with cylinder bits 8 and 9 above it, then the low cylinder byte. Bytes 0xC1 and 0x05 after the
  // head give cylinder 3 * 256 + 5 = 773 and sector 1.
  ULONG ec = chs[2] + 256 * ((ULONG)(chs[1] & 0xC0) >> 6);
  ULONG es = chs[1] & 0x3F;
  ULONG eh = chs[0];

  (void)qrnGeoPsn2Chs(psn, heads, secs, &c, &h, &s);
  if ((c == ec) && (h == eh) && (s == es))
  {
    return 0;
  }
  if (c <= 1023)
  {
    return geoFlag;
  }
  // Ten bits cannot hold a cylinder above 1023, so two substitute forms pass: cylinder 1023 with
  // the true head and sector, or with the last head and sector, which is 1023/254/63 for 255 heads
  // and 63 sectors.
  if ((ec == 1023) && (((eh == h) && (es == s)) || ((eh == heads - 1) && (es == secs))))
  {
    return 0;
  }
  return dummyFlag;
}

ULN64 qrnCheckEntryChs(const QRNPARTINFO *p)
{
  const BYTE        *e = (const BYTE *)&p->partent;
  const QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);
  ULN64              flags = 0;

  // Without a cylinder size there is nothing to convert with, and the six sector bits of an entry
  // end at 63, so a geometry with longer tracks cannot be compared.
  if ((p->cylsize == 0) || (p->geosect > 63))
  {
    return 0;
  }
  flags |= apCheckOneChs(e + 1, p->basePsn, p->geohead, p->geosect, QRN_PF_BCHS_GEO, QRN_PF_BCHS_DUMMY);
  flags |= apCheckOneChs(e + 5, p->lastPsn, p->geohead, p->geosect, QRN_PF_ECHS_GEO, QRN_PF_ECHS_DUMMY);
  // The 1-MiB cylinders of an aligned disk are this program's choice; CHS
  // values the partitioning tool wrote under its own consistent geometry
  // (sfdisk 255 x 63, parted 4 x 32 on small images) are no mismatch.
  if ((flags != 0) && (d != nullptr) && (d->chsHeads != 0) && (d->chsSects <= 63))
  {
    ULN64 own = apCheckOneChs(e + 1, p->basePsn, d->chsHeads, d->chsSects, QRN_PF_BCHS_GEO, QRN_PF_BCHS_DUMMY) |
                apCheckOneChs(e + 5, p->lastPsn, d->chsHeads, d->chsSects, QRN_PF_ECHS_GEO, QRN_PF_ECHS_DUMMY);

    // Both addresses must fit the disk's own geometry to clear the flags. If one does not, the
    // flags of the first pass are returned, not those of this one.
    if (own == 0)
    {
      flags = 0;
    }
  }
  return flags;
}

// A primary beyond the first cylinder is expected to start at head 0; a logical, or a primary in
// the first cylinder, at head 1, because the table takes the first track. With 255 heads and 63
// sectors a cylinder is 16065 sectors: a primary at 63 is tested for head 1, one at 16065 for head
// 0. The end is tested through the sector after it, which is expected to open a cylinder.
static ULN64 apCheckAlignment(const QRNPARTINFO *p)
{
  ULN64 flags = 0;
  ULONG head  = qrnOnTrackBoundary(p->basePsn, p->geohead, p->geosect);

  if (p->primary && (p->basePsn >= p->cylsize))
  {
    if (head != 0)
    {
      flags |= QRN_PF_PRI_NOT_H0S1;
    }
  }
  else if (head != 1)
  {
    flags |= QRN_PF_NOT_H1S1;
  }
  if (qrnOnTrackBoundary(p->lastPsn + 1, p->geohead, p->geosect) != 0)
  {
    flags |= QRN_PF_END_CYL;
  }
  return flags;
}

// Tries HFS and APFS first and then searches the peek for the name of an encrypted volume.
// qrnFsIdentify answers 0 on a match, hence the negations. creatr is set before anything is found
// and fsform becomes unknown on a miss, so a caller that must keep its texts goes through
// qrnDetectUnixFileSystem.
BOOL qrnMacOsNativeInfo(const BYTE *sectors, QRNPARTINFO *p)
{
  static const char tag[] = "lvg.name</key><string>";
  const BYTE *at;
  char        name[128];
  size_t      i;

  ENTER();
  strcpy(p->creatr, "macOS");
  if (!qrnFsIdentify(QRNFS_HFS, sectors, p) || !qrnFsIdentify(QRNFS_APFS, sectors, p))
  {
    BRETURN(TRUE);
  }
  at = (const BYTE *)OvMemStr(sectors, tag, QRN_PART_PEEK);
  if (at != nullptr)
  {
    at += strlen(tag);
    for (i = 0; (i < 127) && (at + i < sectors + QRN_PART_PEEK) && (at[i] != '<'); i++)
    {
      name[i] = (char)at[i];
    }
    name[i] = 0;
    // For a GPT entry qrnAddPartInfo has already put the partition name into lvmvolume; the name
    // found here then goes to the label, cut to 11 characters. If lvmvolume is empty it takes the
    // name, cut to 19, and the label only says that the volume is encrypted.
    if (p->lvmvolume[0] != 0)
    {
      apText(p->label, 12, (const BYTE *)name, 11);
    }
    else
    {
      apText(p->lvmvolume, 20, (const BYTE *)name, 19);
      strcpy(p->label, "Encrypted!");
    }
    strcpy(p->fsform, "FlVault");
    BRETURN(TRUE);
  }
  strcpy(p->fsform, "unknown");
  BRETURN(FALSE);
}

// The boot loader text is searched in the first 512 bytes only and settles creatr even when no
// filesystem is found. The probes run in this order and stop at the first match; a miss leaves
// unknown in fsform and returns FALSE.
BOOL qrnLinuxNativeInfo(const BYTE *sectors, QRNPARTINFO *p)
{
  ENTER();
  if (OvMemStr(sectors, "LILO", 512) != nullptr)
  {
    strcpy(p->creatr, "LILO ");
  }
  else if (OvMemStr(sectors, "GRUB", 512) != nullptr)
  {
    strcpy(p->creatr, "GRUB ");
  }
  else
  {
    strcpy(p->creatr, "Linux");
  }
  if (!qrnFsIdentify(QRNFS_EXT, sectors, p) || !qrnFsIdentify(QRNFS_REISER, sectors, p) ||
      !qrnFsIdentify(QRNFS_JFS, sectors, p) || !qrnFsIdentify(QRNFS_XFS, sectors, p) ||
      !qrnFsIdentify(QRNFS_HFS, sectors, p))
  {
    BRETURN(TRUE);
  }
  strcpy(p->fsform, "unknown");
  BRETURN(FALSE);
}

// Works on a scratch record, so that the caller's texts change only when a filesystem is found;
// apUnixCheck relies on this to keep what earlier steps wrote. The macOS probes go first, and
// after a miss the Linux ones overwrite their creatr. label and creator may be null, fsname may
// not.
BOOL qrnDetectUnixFileSystem(ULN64 basePsn, const BYTE *sectors, char *label, char *creator, char *fsname)
{
  QRNPARTINFO *tmp = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));
  BOOL         found;

  ENTER();
  if (tmp == nullptr)
  {
    BRETURN(FALSE);
  }
  tmp->basePsn = basePsn;
  found = qrnMacOsNativeInfo(sectors, tmp) || qrnLinuxNativeInfo(sectors, tmp);
  if (found)
  {
    if (label != nullptr)
    {
      strcpy(label, tmp->label);
    }
    if (creator != nullptr)
    {
      strcpy(creator, tmp->creatr);
    }
    strcpy(fsname, tmp->fsform);
  }
  OvFreeMemory(tmp);
  BRETURN(found);
}

static void apUnixCheck(QRNPARTINFO *p, const BYTE *s)
{
  (void)qrnDetectUnixFileSystem(p->basePsn, s, p->label, p->creatr, p->fsform);
  apPrintableOrUnknown(p);
}

static void apFat32Fields(QRNPARTINFO *p, const BYTE *s)
{
  p->scluster = s[BR_SPC];
  apText(p->creatr, sizeof(p->creatr), s + BR_OEM, 8);
  apText(p->label, sizeof(p->label), s + BR_LABEL32, 11);
  apText(p->fsform, sizeof(p->fsform), s + BR_FSTYPE32, 8);
}

static void apExfatFields(QRNPARTINFO *p, const BYTE *s)
{
  strcpy(p->fsform, "EFAT");
  // Both fields hold powers of two: 3 gives 8 sectors per cluster, and 9 gives 512 bytes per
  // sector. A cluster exponent of 16 or more would not fit a USHORT; the 0 stored instead becomes
  // 1 at the end of qrnAddPartInfo.
  p->scluster = (s[BR_EXSPC] < 16) ? (USHORT)(1u << s[BR_EXSPC]) : 0;
  p->bpsector = (s[BR_EXBPS] >= 9 && s[BR_EXBPS] <= 12) ? (USHORT)(1u << s[BR_EXBPS]) : p->bpsector;
}

// The volume serial of a FAT, exFAT or NTFS boot record, which blkid and
// the mount table call the volume's UUID; FAT keeps one only behind its
// extended boot signature.
static void apVolumeSerial(QRNPARTINFO *p, const BYTE *s)
{
  // The place is chosen by the fsform text, so this must run after the recognition; 0 means that
  // there is no serial to take.
  ULONG at   = 0;
  ULN64 kind = QRN_UUID_SERIAL4;

  if (strncmp(p->fsform, "FAT32", 5) == 0)
  {
    at = ((s[BR_SERIAL32 - 1] == 0x29) || (s[BR_SERIAL32 - 1] == 0x28)) ? BR_SERIAL32 : 0;
  }
  else if (strncmp(p->fsform, "FAT", 3) == 0)
  {
    at = ((s[BR_SERIAL16 - 1] == 0x29) || (s[BR_SERIAL16 - 1] == 0x28)) ? BR_SERIAL16 : 0;
  }
  else if ((strncmp(p->fsform, "NTFS", 4) == 0) && apAt(s, BR_OEM, "NTFS"))
  {
    at   = BR_SERIALNT;
    kind = QRN_UUID_SERIAL8;
  }
  else if ((strcmp(p->fsform, "EFAT") == 0) && apAt(s, BR_OEM, "EXFAT"))
  {
    at = BR_SERIALEX;
  }
  if (at != 0)
  {
    // kind serves both as the mark in uuidPresent and as the number of bytes copied. For a GPT
    // entry this replaces the partition's GUID in uuid, which partGuid still holds.
    memset(p->uuid, 0, sizeof(p->uuid));
    memcpy(p->uuid, s + at, (size_t)kind);
    p->uuidPresent = kind;
  }
}

static void apWinCandidates(const QRNPARTINFO *p, BOOL plusOneForLogical)
{
  qrna->winCandidates += (USHORT)((p->primary || !plusOneForLogical) ? 2 : 1);
}

// Recognition of a GPT partition's first sectors and type GUID.
static void apRecogniseGpt(QRNPARTINFO *p, const BYTE *s)
{
  // Receives an MBR type byte for what was found, in place of the 0xEA that qrnAddPartInfo starts
  // with; with neither a boot signature nor a type GUID listed below, the 0xEA stays.
  BYTE *type = &p->partent.PartitionType;

  if (apSig(s))
  {
    BOOL fat   = apAt(s, BR_FSTYPE16, "FAT");
    BOOL fat32 = apAt(s, BR_FSTYPE32, "FAT32");

    // Exactly one of the two texts must be present to call it FAT. With neither or both, the OEM
    // name decides between NTFS and exFAT, and the type becomes 0x07 for now even if it is none of
    // them.
    if (fat && !fat32)
    {
      apText(p->creatr, sizeof(p->creatr), s + BR_OEM, 8);
      apText(p->label, sizeof(p->label), s + BR_LABEL16, 11);
      apText(p->fsform, sizeof(p->fsform), s + BR_FSTYPE16, 8);
      apWinCandidates(p, FALSE);
      (void)qrnFsRootLabel(QRNFS_FAT, s, p->basePsn, p->label);
      *type = 0x04;
    }
    else if (fat32 && !fat)
    {
      if (apAt(s, BR_OEM, "-FVE-FS-"))
      {
        strcpy(p->label, "Encrypted!");
        strcpy(p->creatr, "Windows");
        strcpy(p->fsform, "BITLOCKR");
      }
      else
      {
        apFat32Fields(p, s);
        apWinCandidates(p, FALSE);
        (void)qrnFsRootLabel(QRNFS_FAT, s, p->basePsn, p->label);
        *type = 0x0B;
      }
    }
    else
    {
      if (apValidBps(qrnLe16(s + BR_BPS)))
      {
        p->bpsector = qrnLe16(s + BR_BPS);
      }
      if (apAt(s, BR_OEM, "NTFS"))
      {
        p->scluster = s[BR_SPC];
        apText(p->fsform, sizeof(p->fsform), s + BR_OEM, 8);
        strcpy(p->creatr, "Win NT");
        apWinCandidates(p, FALSE);
        (void)qrnFsRootLabel(QRNFS_NTFS, s, p->basePsn, p->label);
      }
      else if (apAt(s, BR_OEM, "EXFAT"))
      {
        apExfatFields(p, s);
        strcpy(p->creatr, (qrnLe16(s + BR_EXOEM) == 0xF4F4) ? "macOS" : "Windows");
        (void)qrnFsRootLabel(QRNFS_EFAT, s, p->basePsn, p->label);
      }
      *type = 0x07;
    }
    apPrintableOrUnknown(p);
    // The GUID has the last word on the type byte: an EFI system partition holding FAT32 was given
    // 0x0B above and ends as 0xEF, with its FAT texts kept.
    if (memcmp(p->typeGuid, qrnGuid_EFI_SYSTEM, 16) == 0)
    {
      *type = 0xEF;
    }
    else if ((memcmp(p->typeGuid, qrnGuid_LINUX_DATA, 16) == 0) ||
             (memcmp(p->typeGuid, qrnGuid_LINUX_ROOT_X86_32, 16) == 0) ||
             (memcmp(p->typeGuid, qrnGuid_LINUX_ROOT_X86_64, 16) == 0))
    {
      (void)qrnLinuxNativeInfo(s, p);
      *type = 0x83;
    }
    else if (memcmp(p->typeGuid, qrnGuid_LINUX_SWAP, 16) == 0)
    {
      qrnLinuxSwapInfo(s, p);
      *type = 0x82;
    }
    else if (memcmp(p->typeGuid, qrnGuid_WINDOWS_LDM_DATA, 16) == 0)
    {
      *type = 0x42;
    }
    return;
  }
  if (memcmp(p->typeGuid, qrnGuid_EFI_SYSTEM, 16) == 0)
  {
    strcpy(p->creatr, "GPT/EFI");
    strcpy(p->fsform, "FAT32");
    *type = 0xEF;
  }
  else if (memcmp(p->typeGuid, qrnGuid_WINDOWS_BASIC_DATA, 16) == 0)
  {
    strcpy(p->creatr, "Windows");
    *type = 0x07;
  }
  else if (memcmp(p->typeGuid, qrnGuid_WINDOWS_RECOVERY, 16) == 0)
  {
    strcpy(p->creatr, "Windows");
    *type = 0x27;
  }
  else if (memcmp(p->typeGuid, qrnGuid_MICROSOFT_RESERVED, 16) == 0)
  {
    strcpy(p->creatr, "Windows");
    *type = 0x0C;
  }
  else if (memcmp(p->typeGuid, qrnGuid_WINDOWS_LDM_DATA, 16) == 0)
  {
    strcpy(p->creatr, "Windows");
    *type = 0x42;
  }
  else if ((memcmp(p->typeGuid, qrnGuid_LINUX_DATA, 16) == 0) ||
           (memcmp(p->typeGuid, qrnGuid_LINUX_ROOT_X86_32, 16) == 0) ||
           (memcmp(p->typeGuid, qrnGuid_LINUX_ROOT_X86_64, 16) == 0))
  {
    (void)qrnLinuxNativeInfo(s, p);
    *type = 0x83;
  }
  else if (memcmp(p->typeGuid, qrnGuid_LINUX_SWAP, 16) == 0)
  {
    qrnLinuxSwapInfo(s, p);
    *type = 0x82;
  }
  else if (memcmp(p->typeGuid, qrnGuid_LINUX_RAID, 16) == 0)
  {
    (void)qrnLinuxNativeInfo(s, p);
    *type = 0xFD;
  }
  else if (memcmp(p->typeGuid, qrnGuid_LINUX_LVM, 16) == 0)
  {
    (void)qrnLinuxNativeInfo(s, p);
    *type = 0x8E;
  }
  else if (memcmp(p->typeGuid, qrnGuid_MAC_OS_X_HFS_PLUS, 16) == 0)
  {
    (void)qrnMacOsNativeInfo(s, p);
    *type = 0xAF;
  }
  else if (memcmp(p->typeGuid, qrnGuid_APPLE_CORE_STORAGE, 16) == 0)
  {
    (void)qrnMacOsNativeInfo(s, p);
    *type = 0xA8;
  }
  else if (memcmp(p->typeGuid, qrnGuid_APFS_CONTAINER, 16) == 0)
  {
    if (!qrnMacOsNativeInfo(s, p))
    {
      strcpy(p->fsform, "APFS");
    }
    *type = 0x73;
  }
  else if (memcmp(p->typeGuid, qrnGuid_APPLE_BOOT, 16) == 0)
  {
    (void)qrnMacOsNativeInfo(s, p);
    *type = 0xAB;
  }
  else if (memcmp(p->typeGuid, qrnGuid_SOLARIS_BOOT, 16) == 0)
  {
    (void)qrnMacOsNativeInfo(s, p);
    *type = 0xBE;
  }
}

// Looks only at an active primary. Bit 0x10 marks a hidden type, but only if the type without it
// can be hidden, so 0x17 is tested as 0x07. An active partition on a disk other than the first is
// flagged as well.
static void apActiveChecks(QRNPARTINFO *p, USHORT disk)
{
  BYTE type = p->partent.PartitionType;

  if (((p->partent.Status & 0x80) != 0) && p->primary)
  {
    if (qrnPartTypeHidable((BYTE)(type & ~0x10)) && ((type & 0x10) != 0))
    {
      p->flags |= QRN_PF_ACT_HIDDEN;
    }
    if (disk != 1)
    {
      p->flags |= QRN_PF_ACT_NOT_DISK1;
    }
  }
}

// The second step for an MBR/EBR entry with a boot record, by type.
static void apSecondStep(QRNPARTINFO *p, const BYTE *s, BYTE t)
{
  switch (t)
  {
    case 0x01: case 0x04: case 0x06: case 0x86: case 0xC6:
      if (apValidBps(qrnLe16(s + BR_BPS)))
      {
        p->bpsector = qrnLe16(s + BR_BPS);
        p->scluster = s[BR_SPC];
        (void)qrnFsRootLabel(QRNFS_FAT, s, p->basePsn, p->label);
        if (p->primary)
        {
          qrna->winCandidates++;
        }
      }
      break;

    case 0x07: case 0x12: case 0x27: case 0x42: case 0x87: case 0xC7:
      if (strncasecmp((const char *)s + 2, "LILO", 4) == 0)
      {
        strcpy(p->creatr, "LILO");
        strcpy(p->fsform, "LinuxNatv");
        p->label[0] = 0;
      }
      else if (apAt(s, BR_FSTYPE32, "FAT32"))
      {
        if (apAt(s, BR_OEM, "-FVE-FS-"))
        {
          strcpy(p->label, "Encrypted!");
          strcpy(p->creatr, "Windows");
          strcpy(p->fsform, "BITLOCKR");
        }
        else
        {
          apFat32Fields(p, s);
        }
        apWinCandidates(p, TRUE);
      }
      else
      {
        if (apValidBps(qrnLe16(s + BR_BPS)))
        {
          p->bpsector = qrnLe16(s + BR_BPS);
        }
        // creatr still holds the OEM name that apRecogniseBootRecord copied from the boot record;
        // it has to be compared here before the name to show replaces it.
        if (strncmp(p->creatr, "NTFS", 4) == 0)
        {
          p->scluster = s[BR_SPC];
          apText(p->fsform, sizeof(p->fsform), s + BR_OEM, 8);
          strcpy(p->creatr, "Win NT");
          apWinCandidates(p, TRUE);
          (void)qrnFsRootLabel(QRNFS_NTFS, s, p->basePsn, p->label);
        }
        else if (strncmp(p->creatr, "EXFAT", 5) == 0)
        {
          apExfatFields(p, s);
          strcpy(p->creatr, (qrnLe16(s + BR_EXOEM) == 0xF4F4) ? "Mac OSX" : "Windows");
          (void)qrnFsRootLabel(QRNFS_EFAT, s, p->basePsn, p->label);
        }
        else if (strncmp(p->fsform, "JFS", 3) == 0)
        {
          qrnOs2FsSeen = TRUE;
          (void)qrnFsIdentify(QRNFS_JFS, s, p);
        }
        else
        {
          if (strncmp(p->fsform, "HPFS", 4) == 0)
          {
            qrnOs2FsSeen = TRUE;
          }
          apUnixCheck(p, s);
        }
      }
      break;

    case 0x0A:
      break;

    default:
      apUnixCheck(p, s);
      break;
  }
}

// MBR/EBR entry whose first sector carries the 0x55AA signature.
static void apRecogniseBootRecord(QRNPARTINFO *p, const BYTE *s, USHORT disk, ULONG relStart)
{
  BYTE  type = p->partent.PartitionType;
  // The hidden bit is removed only when the type left over can be hidden. Otherwise 0x10 is part
  // of the type's own number, and removing it would lead the switch below to the wrong case.
  BYTE  t    = qrnPartTypeHidable((BYTE)(type & ~0x10)) ? (BYTE)(type & ~0x10) : type;
  BOOL  hidable = qrnPartTypeHidable(t);
  ULONG hidden = qrnLe32(s + BR_HIDDEN);
  ULONG heads  = qrnLe16(s + BR_HEADS);
  ULONG spt    = qrnLe16(s + BR_SPT);

  apText(p->fsform, sizeof(p->fsform), s + BR_FSTYPE16, 8);
  if (hidable || ((t == 0x35) && (strncmp(p->fsform, "JFS", 3) != 0)))
  {
    if ((hidden != 0) || (heads != 0) || (spt != 0))
    {
      // The hidden-sector count is compared with the offset from the entry's own table, not from
      // the start of the disk: a logical at offset 63 behind a table at 16065 must show 63, not
      // 16128.
      if (hidden != relStart)
      {
        p->flags |= QRN_PH_HIDDEN_SECS;
      }
      if ((heads != p->geohead) || (spt != p->geosect))
      {
        p->flags |= QRN_PH_BOOT_GEO;
      }
    }
  }
  if ((OvMemStr(s, "I13X", 500) != nullptr) && !((strncmp(p->fsform, "HPFS", 4) == 0) && (s[129] == 0x90)))
  {
    p->flags |= QRN_PH_I13X_CODE;
  }
  switch (t)
  {
    case 0x0A:
      if (!apAt(s, BR_OEM, "APJ&WN"))
      {
        strcpy(p->creatr, "unknown");
        strcpy(p->label, "NotPresent!");
      }
      else
      {
        if ((qrnLe16(s + BR_RESERVED) < 30) || (qrnLe16(s + BR_ROOTENT) != 0))
        {
          p->flags |= QRN_PH_BMGR_UNSAFE;
        }
        if ((p->flags & QRN_PH_I13X_CODE) != 0)
        {
          strcpy(p->creatr, (s[9] >= 0x1C) ? "LVM" : "FDISK");
          strcpy(p->label, (s[224] == 0xEB) ? "I13Xoption" : "I13Xneeded");
        }
        else
        {
          strcpy(p->creatr, "FDISK");
          strcpy(p->label, "MaxCyl:1023");
        }
      }
      strcpy(p->fsform, "BMGR");
      return;

    case 0x0B: case 0x0C: case 0xBC:
      // fsform holds the text from offset 54, the FAT16 place. Only when it starts with FAT and
      // the FAT32 text is missing is the record taken as FAT16 under a FAT32 type and flagged; its
      // label is then read at the FAT16 place.
      if (apAt(s, BR_FSTYPE32, "FAT32") || (strncmp(p->fsform, "FAT", 3) != 0))
      {
        apFat32Fields(p, s);
        apWinCandidates(p, TRUE);
      }
      else
      {
        p->flags |= QRN_PH_FAT16_IN_32;
        apText(p->creatr, sizeof(p->creatr), s + BR_OEM, 8);
        apText(p->label, sizeof(p->label), s + BR_LABEL16, 11);
      }
      (void)qrnFsRootLabel(QRNFS_FAT, s, p->basePsn, p->label);
      apSecondStep(p, s, t);
      return;

    case 0x35:
      qrnOs2FsSeen = TRUE;
      p->scluster = s[BR_SPC];
      if (isalpha(s[BR_OEM]))
      {
        apText(p->creatr, sizeof(p->creatr), s + BR_OEM, 8);
      }
      apText(p->label, sizeof(p->label), s + BR_LABEL16, 11);
      (void)qrnFsIdentify(QRNFS_JFS, s, p);
      return;

    case 0x82:
      qrnLinuxSwapInfo(s, p);
      apUnixCheck(p, s);
      return;

    case 0x83: case 0x8E: case 0xDA: case 0xFD:
      (void)qrnLinuxNativeInfo(s, p);
      apSecondStep(p, s, t);
      return;

    case 0xA5: case 0xA6:
      strcpy(p->creatr, "fdisk");
      strcpy(p->fsform, "BSD-FS");
      p->label[0] = 0;
      apSecondStep(p, s, t);
      return;

    case 0xAF:
      (void)qrnMacOsNativeInfo(s, p);
      apUnixCheck(p, s);
      return;

    case 0xEB:
      strcpy(p->creatr, "BeOS");
      strcpy(p->fsform, "BeFS");
      apText(p->label, 12, s + p->bpsector, 11);
      apUnixCheck(p, s);
      return;

    case 0xEE:
      strcpy(p->creatr, "GPT/EFI ");
      strcpy(p->fsform, "Prot-MBR");
      p->label[0] = 0;
      p->flags |= QRN_PF_GPT_GUARD;
      apUnixCheck(p, s);
      return;

    case 0x42:
      p->flags |= QRN_PF_DYNAMIC_DISK;
      [[fallthrough]];
    default:
      apText(p->creatr, sizeof(p->creatr), s + BR_OEM, 8);
      // The FAT16 layout is the default. The FAT32 places are used only when FAT32 stands at
      // offset 82 and no FAT text at 54; under one of the five types tested below, that is flagged
      // as a mismatch.
      if (!apAt(s, BR_FSTYPE32, "FAT32"))
      {
        apText(p->label, sizeof(p->label), s + BR_LABEL16, 11);
      }
      else if (strncmp(p->fsform, "FAT", 3) != 0)
      {
        if ((t == 0x01) || (t == 0x04) || (t == 0x06) || (t == 0x86) || (t == 0xC6))
        {
          p->flags |= QRN_PH_FAT32_IN_16;
        }
        p->scluster = s[BR_SPC];
        apText(p->label, sizeof(p->label), s + BR_LABEL32, 11);
        apText(p->fsform, sizeof(p->fsform), s + BR_FSTYPE32, 8);
        (void)qrnFsRootLabel(QRNFS_FAT, s, p->basePsn, p->label);
      }
      else
      {
        apText(p->label, sizeof(p->label), s + BR_LABEL16, 11);
      }
      apSecondStep(p, s, t);
      (void)disk;
      return;
  }
}

// MBR/EBR entry whose first sector has no 0x55AA signature.
static void apRecogniseNoSignature(QRNPARTINFO *p, const BYTE *s)
{
  switch (p->partent.PartitionType)
  {
    case 0x42:
      strcpy(p->creatr, "Win-LDM ");
      strcpy(p->fsform, "Dyn-Disk");
      p->flags |= QRN_PF_DYNAMIC_DISK;
      break;

    case 0x82:
      qrnLinuxSwapInfo(s, p);
      break;

    case 0x83: case 0x8E: case 0xDA: case 0xFD:
      (void)qrnLinuxNativeInfo(s, p);
      break;

    case 0x84:
      strcpy(p->creatr, "system--");
      strcpy(p->fsform, "MEM-dump");
      break;

    case 0xAF:
      (void)qrnMacOsNativeInfo(s, p);
      break;

    case 0xEE:
      strcpy(p->creatr, "GPT/EFI ");
      strcpy(p->fsform, "Prot-MBR");
      p->flags |= QRN_PF_GPT_GUARD;
      break;

    default:
      // A missing signature does not yet mean that nothing is there: the dump and JFS probes are
      // tried, JFS over as many sectors as the peek holds, before the entry is flagged as having
      // no boot record.
      if (qrnFsBootArea(QRNFS_DUMPFS, s, 1, p->label))
      {
        strcpy(p->creatr, "OS/2");
        strcpy(p->fsform, "DUMPFS");
      }
      else if (qrnFsBootArea(QRNFS_JFS, s, QRN_PART_PEEK / p->bpsector, p->label))
      {
        strcpy(p->creatr, "Linux");
        strcpy(p->fsform, "JFS");
      }
      else
      {
        strcpy(p->creatr, "unknown");
        strcpy(p->fsform, "-");
        p->flags |= QRN_PF_NO_BOOTREC;
      }
      break;
  }
}

// Fills the next free record from one table entry, reads the partition's first sectors and has
// them recognised. info depends on tablenr: a GPT entry, an Apple map entry, or else the record
// stored as ebrLink; sector is read only in the last case. The default store must be the disk
// being listed, as geometry and reads come from it. qrnNrPart rises only at the end, so an early
// return adds no record.
ULONG qrnAddPartInfo(USHORT disk, USHORT tablenr, USHORT slot, USHORT relnr, ULN64 tablePsn, const BYTE *sector,
                     const void *info)
{
  ULONG        store = qrntGetDefaultStore();
  QRNPARTINFO *p;
  ULONG        count;
  ULONG        done  = 0;
  ULONG        relStart = 0;
  USHORT       bps   = qrntGetSectorSize(store);
  ULONG        rc;

  ENTER();
  TRACES(30, "disk %hu table %hx slot %hu rel %hu tablePsn 0x%llx\n", disk, tablenr, slot, relnr,
         (unsigned long long)tablePsn);
  if ((qrnPartInfo == nullptr) || (qrnNrPart >= QRN_MAX_PARTS))
  {
    RETURN(QRN_RC_MODEL_FULL);
  }
  if (apBuffer == nullptr)
  {
    apBuffer = (BYTE *)OvAllocMemory(2, QRN_PART_PEEK);
    if (apBuffer == nullptr)
    {
      RETURN(rc_alloc_error);
    }
    (void)ovMemoryKeptForRun(apBuffer, "partition peek buffer");
  }
  p = &qrnPartInfo[qrnNrPart];
  memset(p, 0, sizeof(*p));
  p->pitype   = QRN_PI_PARTITION;
  p->disknr   = disk;
  p->tablenr  = tablenr;
  p->partnr   = slot;
  p->diskpart = relnr;

  if (tablenr == QRN_TABLE_GPT)
  {
    const S_GPTENTRY *g = (const S_GPTENTRY *)info;

    p->basePsn     = g->StartingLBA;
    p->lastPsn     = g->EndingLBA;
    p->sectors     = p->lastPsn - p->basePsn + 1;
    p->gptAttrs    = g->Attributes;
    p->uuidPresent = 1;
    memcpy(p->uuid, g->UniquePartitionGUID, 16);
    memcpy(p->typeGuid, g->PartitionTypeGUID, 16);
    memcpy(p->partGuid, g->UniquePartitionGUID, 16);
    if (qrnGuid2Pid(g->UniquePartitionGUID) != 0)
    {
      p->flags |= QRN_PH_GPT_DUP_GUID;
    }
    p->partent.PartitionType = 0xEA;
    p->primary = 1;
  }
  else if (tablenr == QRN_TABLE_APPLE)
  {
    const BYTE *a = (const BYTE *)info;

    p->basePsn = qrnBe32(a + APM_FIRST);
    p->sectors = qrnBe32(a + APM_COUNT);
    p->lastPsn = p->basePsn + p->sectors - 1;
    p->partent.PartitionType = 0xAF;
    p->primary = 1;
  }
  else
  {
    // The entries start at byte 446 and take 16 bytes each, so slot 2 is at 478.
    memcpy(&p->partent, sector + 446 + 16 * slot, sizeof(S_PARTENTRY));
    relStart   = p->partent.BootSectorOffset;
    p->ebrLink = (QRNPARTINFO *)info;
    // The entry's start counts from the sector of its own table. That sector is 0 only for the
    // MBR, which is also how a primary is told from a logical below.
    p->basePsn = tablePsn + relStart;
    p->sectors = p->partent.NumberOfSectors;
    p->lastPsn = p->basePsn + p->sectors - 1;
    p->primary = (tablePsn == 0) ? 1 : 0;
  }
  p->geocyls   = qrntGeoCylinders(store);
  p->geohead   = qrntGeoHeads(store);
  p->geosect   = qrntGeoSectors(store);
  p->bpsector  = bps;
  p->partPsn   = tablePsn;
  p->sizeClass = qrnLogarithmicSize((ULONG)p->sectors);
  p->cylsize   = p->geohead * p->geosect;

  if (tablenr == QRN_TABLE_GPT)
  {
    const S_GPTENTRY *g = (const S_GPTENTRY *)info;

    (void)OvUnicAsciiAppend(g->PartitionName, p->lvmvolume, 36);
    snprintf(p->descr, sizeof(p->descr), "%s", qrnGptGuidDescription(g->PartitionTypeGUID));
  }
  else if (tablenr == QRN_TABLE_APPLE)
  {
    const BYTE *a = (const BYTE *)info;
    char        name[40];

    apText(name, sizeof(name), a + APM_NAME, 32);
    memcpy(p->lvmvolume, name, strlen(name) + 1);   // runs on into lvmpart, as the record allows
    apText(p->descr, 18, a + APM_TYPE, 17);
  }
  else
  {
    if (!p->primary && (p->partent.Status != 0))
    {
      p->flags |= QRN_PF_LOG_ACTIVE;
    }
    if (p->cylsize != 0)
    {
      p->flags |= qrnCheckEntryChs(p);
      p->flags |= apCheckAlignment(p);
    }
    (void)qrnPartTypeDescription(p->partent.PartitionType, p->descr);
  }

  count = QRN_PART_PEEK / bps;
  // A read that gets to the buffer writes all of it, fill where it read
  // nothing; only one refused up front leaves the last record's sectors.
  if ((store >= QRNT_STORES) || (p->basePsn > sti[store].FinalPsn) || qrntEmptyMedium(&sti[store]))
  {
    memset(apBuffer, 0, QRN_PART_PEEK);
  }
  ULONG held = 0;

  if ((store < QRNT_STORES) && (p->basePsn <= sti[store].FinalPsn) && !qrntEmptyMedium(&sti[store]) &&
      apPeekWhole(store, disk, p->basePsn, count, bps, &held))
  {
    rc   = rc_ok;
    done = count;
  }
  else
  {
    rc   = qrntPsnReadCount(store, p->basePsn, count, &done, apBuffer);
    held = (done == count) ? done : 0;
  }
  if (rc != rc_ok)
  {
    OvPrint("ERROR   disk nr %hu : read %u sectors at PSN 0x0%llx, retry 1 sector ...\n", disk, count,
            (unsigned long long)p->basePsn);
    // A bad sector further into the peek must not hide the boot sector, so the first sector is
    // tried alone. done is then at most 1, and unless the peek is one sector long nothing is held
    // for the recognisers.
    rc = qrntPsnReadCount(store, p->basePsn, 1, &done, apBuffer);
  }
  if (rc != rc_ok)
  {
    OvPrint("ERROR   disk nr %hu : Bootsector at 0x0%llx cannot be read", disk, (unsigned long long)p->basePsn);
    OvPrint("! RC:%3.3u\n", rc);
    snprintf(p->label, sizeof(p->label), "-ERROR:%3.3u-", rc);
    strcpy(p->creatr, "-SECTOR-");
    strcpy(p->fsform, "-BAD-");
    p->flags |= QRN_PF_NO_BOOTREC;
  }
  else
  {
    const BYTE *s = apBuffer;
    // the recognisers' own reads of these sectors take them from here
    struct Hold
    {
      Hold(ULONG store, ULN64 psn, ULONG count, const BYTE *buf) { qrntHoldSectors(store, psn, count, buf); }
      // The hold must end with this block, since the next partition overwrites apBuffer. The
      // destructor ends it on leaving, with a number that is past the last store.
      ~Hold() { qrntHoldSectors(QRNT_STORES, 0, 0, nullptr); }
    } hold(store, p->basePsn, (done == count) ? held : 0, apBuffer);

    p->checksum = qrnCheckSum(s);
    strcpy(p->creatr, "unknown");
    // LUKS goes by its own magic at the start of the partition, so it is tested before the table
    // kind, and a match skips the other recognisers. A GPT entry then keeps the type byte 0xEA.
    if (memcmp(s, sg_luksh, sizeof(sg_luksh)) == 0)
    {
      char cipher[40];
      char mode[40];
      char hash[40];
      char text[80];

      strcpy(p->label, "Encrypted!");
      strcpy(p->creatr, "Linux");
      strcpy(p->fsform, "LUKS");
      cipher[0] = '{';
      apText(cipher + 1, 37, s + 168, 36);
      strcat(cipher, "}");
      // the text as written, in the byte order the displays swap back
      if (qrnUidStringToBinary(cipher, p->uuid, TRUE) == rc_ok)
      {
        p->uuidPresent = 1;
      }
      if ((s[6] == 0) && (s[7] == 2))
      {
        // Version 2 keeps a label at 24 and its cipher in the JSON area; at
        // the places of the version 1 fields lie sizes and the checksum kind.
        char label[49];

        strcpy(p->fsform, "LUKS2");
        apText(label, sizeof(label), s + 24, 48);
        if (label[0] != 0)
        {
          (void)OvCopy(p->label, label, (int)sizeof(p->label));
        }
        p->lvmvolume[0] = 0;
        p->lvmpart[0]   = 0;
      }
      else
      {
        apText(text, 20, s + 8, 19);
        (void)OvStrip(cipher, text, ' ', ' ');
        apText(mode, 33, s + 40, 32);
        (void)OvStrip(mode, mode, ' ', ' ');
        snprintf(text, sizeof(text), "%s %s", cipher, mode);
        memcpy(p->lvmvolume, text, sizeof(p->lvmvolume));
        p->lvmvolume[sizeof(p->lvmvolume) - 1] = 0;
        apText(text, 20, s + 72, 19);
        (void)OvStrip(hash, text, ' ', ' ');
        // The key length is a big-endian count of bytes: 0, 0, 0, 0x40 is 64 bytes, shown as 512
        // bit.
        snprintf(text, sizeof(text), "%s %u bit", hash, (ULONG)(((ULONG)s[108] << 24 | (ULONG)s[109] << 16 |
                                                                 (ULONG)s[110] << 8 | s[111]) * 8));
        memcpy(p->lvmpart, text, sizeof(p->lvmpart));
        p->lvmpart[sizeof(p->lvmpart) - 1] = 0;
      }
    }
    else if (tablenr == QRN_TABLE_APPLE)
    {
      char type[40];

      strcpy(p->creatr, "macOS");
      apText(type, sizeof(type), (const BYTE *)info + APM_TYPE, 32);
      if (strstr(type, "HFS") != nullptr)
      {
        p->partent.PartitionType = 0xAF;
        strcpy(p->fsform, "HFS");
        // The volume names itself in its catalog: the label comes from there.
        (void)qrnFsIdentify(QRNFS_HFS, s, p);
      }
    }
    else if (tablenr == QRN_TABLE_GPT)
    {
      apRecogniseGpt(p, s);
    }
    else if (apSig(s))
    {
      apRecogniseBootRecord(p, s, disk, relStart);
      apActiveChecks(p, disk);
    }
    else
    {
      apRecogniseNoSignature(p, s);
      apActiveChecks(p, disk);
    }
    if (apSig(s))
    {
      apVolumeSerial(p, s);
    }
  }

  // GPT, Apple and primary entries are numbered by slot, from 1. A logical is numbered by its
  // table, so the one in table 1 becomes 5, as Linux counts them.
  if ((tablenr == QRN_TABLE_GPT) || p->primary)
  {
    p->unixnr = (USHORT)(p->partnr + 1);
  }
  else
  {
    p->unixnr = (USHORT)(p->tablenr + 4);
  }
  qrnPartDeviceName(disk, p->unixnr, p->unixdev, sizeof(p->unixdev));
  // Each record gets its own copy of the boot sector, because apBuffer is reused for the next
  // partition. If the allocation fails, bootsec is null and the record is still added.
  p->bootsec = (BYTE *)OvAllocMemory(1, bps);
  if (p->bootsec != nullptr)
  {
    memcpy(p->bootsec, apBuffer, bps);
  }
  if (p->bpsector == 0)
  {
    p->bpsector = 512;
  }
  if (p->scluster == 0)
  {
    p->scluster = 1;
  }
  qrnNrPart++;
  // The record that fills the last slot is kept, but the caller gets the full-model code at once
  // instead of on its next call, and a switch to read-only is requested.
  if (qrnNrPart >= QRN_MAX_PARTS)
  {
    (void)qrntSwitch2ReadOnly("Internal tables reached maximum number of partitions", TRUE, TRUE);
    RETURN(QRN_RC_MODEL_FULL);
  }
  RETURN(rc_ok);
}
