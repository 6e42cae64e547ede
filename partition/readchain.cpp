// Reading one disk's partition tables: sector 0 and 1 decide the kind of
// disk, then the MBR entries, the EBR chain, the Apple map or the GPT.
//
// The EBR chain comes from the disk and may be damaged in any way: every
// link that does not go forward is checked against the sector it comes
// from and against the first backward target, and the walk is bounded by
// QRN_MAX_EBRS, so a chain that never ends is an error and not a hang.
#include "partition/readchain.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "partition/addpart.h"
#include "partition/diskinfo.h"
#include "partition/extcontainer.h"
#include "partition/gpt_read.h"
#include "partition/gptparts.h"
#include "partition/identify.h"
#include "partition/newmbr.h"
#include "partition/parttype.h"
#include "partition/partwarn.h"
#include "partition/fsprobe.h"
#include "partition/trackbound.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

// LUKS header fields read (big-endian numbers).
//   0x006  2 version       0x008 32 cipher name   0x028 32 cipher mode
//   0x048 32 hash name     0x06C  4 key bytes     0x0A8 40 UUID text
// Version 2 keeps a label at 0x018 (48) over the version 1 cipher fields.
constexpr ULONG LUKS_VERSION     = 6;
constexpr ULONG LUKS_CIPHER      = 8;
constexpr ULONG LUKS2_LABEL      = 24;
constexpr ULONG LUKS2_LABEL_SIZE = 48;
constexpr ULONG LUKS_MODE        = 40;
constexpr ULONG LUKS_HASH        = 72;
constexpr ULONG LUKS_KEYLEN      = 108;
constexpr ULONG LUKS_UUID        = 168;
constexpr ULONG LUKS_UUID_SIZE   = 40;

constexpr ULONG XBR_TABLE   = 446;
constexpr ULONG XBR_BMNAME  = 394;     // 1, then an 8-character Boot Manager name, then 0

// Start of the extended container the chain of the disk being read is
// relative to; the EBR records take their place from it, so a record is
// always where the walk went.
static ULN64 rcExtStart = 0;

static BOOL rcSig(const BYTE *s)
{
  return (s[510] == 0x55) && (s[511] == 0xAA);
}

// Copies a fixed-width disk field as a string: it stops at the first zero byte or after n bytes
// and always terminates dst, cutting n to size - 1. An 8-byte name therefore needs a 9-byte
// buffer. size must not be 0.
static void rcText(char *dst, size_t size, const BYTE *src, size_t n)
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

static ULONG rcCyl(ULN64 psn)
{
  return qrntPsn2Cyl(qrntGetDefaultStore(), psn);
}

// Returns a record the caller owns, or NULL without memory. A copy takes over everything in from,
// including its ebrLink, so the caller has to set the link anew where the copy takes another place
// in a chain.
QRNPARTINFO *qrnNewEbrInfo(const QRNPARTINFO *from)
{
  QRNPARTINFO *e = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));

  if (e != nullptr)
  {
    if (from != nullptr)
    {
      memcpy(e, from, sizeof(*e));
    }
    e->pitype = QRN_PI_EBR;
  }
  return e;
}

// Builds the record for one link entry of a table sector: partPsn is the sector holding the entry,
// basePsn the EBR it points to. The record is not hung into the chain here; the caller stores it
// in ebrHead or in the previous record's ebrLink. For a table other than the MBR, rcExtStart must
// already be set.
QRNPARTINFO *qrnAddEbrInfo(USHORT disk, USHORT tablenr, USHORT slot, ULONG tablePsn, const BYTE *sector)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  QRNPARTINFO *e = qrnNewEbrInfo(nullptr);
  ULONG        head;

  ENTER();
  if ((e == nullptr) || (d == nullptr))
  {
    OvFreeMemory(e);
    RETPTR((QRNPARTINFO *)nullptr);
  }
  e->disknr   = disk;
  e->tablenr  = tablenr;
  e->partnr   = slot;
  e->geocyls  = d->geocyls;
  e->geohead  = d->geohead;
  e->geosect  = d->geosect;
  e->cylsize  = d->cylsize;
  e->bpsector = d->bpsector;
  e->primary  = (tablePsn == 0) ? 1 : 0;
  memcpy(&e->partent, sector + XBR_TABLE + 16 * slot, sizeof(S_PARTENTRY));
  e->partPsn  = tablePsn;
  // Entries in the MBR are absolute, links in an EBR count from the container start. With the
  // container at 2048, an EBR link of 102400 leads to 104448.
  e->basePsn  = (ULN64)e->partent.BootSectorOffset + ((tablePsn != 0) ? rcExtStart : 0);
  e->sectors  = e->partent.NumberOfSectors;
  e->lastPsn  = e->basePsn + e->sectors - 1;
  (void)qrnGetBootcodeDescription(e->basePsn, e->creatr);
  (void)qrnPartTypeDescription(e->partent.PartitionType, e->descr);
  switch (e->partent.PartitionType)
  {
    case 0x0F: case 0x85: case 0x8F:
      e->flags |= QRN_PF_EBR_WINEXT;
      break;
    default:
      break;
  }
  if (e->partent.Status != 0)
  {
    e->flags |= QRN_PF_EBR_ACTIVE;
  }
  // A zero cylinder size means that heads or sectors are zero, so there is no geometry to check
  // the entry against.
  if (e->cylsize != 0)
  {
    e->flags |= qrnCheckEntryChs(e);
    // A nonzero result is what marks the start as off its boundary. rcWalkEbrChain takes this flag
    // away again when the logical lies exactly one track behind its EBR.
    head = qrnOnTrackBoundary(e->basePsn, e->geohead, e->geosect);
    if (head != 0)
    {
      e->flags |= QRN_PF_EBR_BEGIN;
    }
    // lastPsn is inclusive, so the sector after it is the one that has to start a track.
    if (qrnOnTrackBoundary(e->lastPsn + 1, e->geohead, e->geosect) != 0)
    {
      e->flags |= QRN_PF_EBR_END;
    }
  }
  RETPTR(e);
}

// Finds the drive letter of an unpartitioned disk by comparing the checksum of its first sector
// with that of each mounted volume. The search does not stop at a match, so the last matching
// letter stays in the disk record.
void qrnCorrelateBootsector(USHORT disk, const BYTE *sector0)
{
  QRNDISKINFO *d     = qrnGetDiskInfo(disk);
  // The volumes are opened in a store other than the default one, which still holds the disk being
  // read.
  ULONG        spare = (qrntGetDefaultStore() == 2) ? 1 : 2;
  ULONG        sum   = qrnCheckSum(sector0);
  char         letters[64];
  char         drive[4];
  char         fsname[40];
  BYTE        *buf;
  ULN64        freeS;
  ULN64        totalS;
  USHORT       bps;
  ULONG        done;
  ULONG        n;

  ENTER();
  if ((d == nullptr) || (OvFsVolumes(0, letters) == 0))
  {
    VRETURN();
  }
  buf = (BYTE *)OvAllocMemory(1, 4096);
  if (buf == nullptr)
  {
    VRETURN();
  }
  for (n = 0; letters[n] != 0; n++)
  {
    if (!isalpha((unsigned char)letters[n]))
    {
      continue;
    }
    snprintf(drive, sizeof(drive), "%c:", letters[n]);
    OvFsAutoFailCriticalErrors(TRUE);
    if (OvFsSpace(drive, &freeS, &totalS, &bps) == rc_ok)
    {
      (void)OvFsType(drive, fsname, nullptr);
      // The added space makes the search match to the end of a name: "FAT " is not found in "FAT32
      // ". A skip list of at most one character counts as empty.
      strcat(fsname, " ");
      if ((strlen(qrna->skipFs) <= 1) || (strstr(qrna->skipFs, fsname) == nullptr))
      {
        // The spare store is closed below whether or not the open, the read or the comparison
        // succeeded, so it is free for the next letter.
        if ((qrntOpenVolume(spare, drive, fsname, FALSE) == rc_ok) &&
            (qrntPsnReadCount(spare, sti[spare].BasePsn, 1, &done, buf) == rc_ok) && (qrnCheckSum(buf) == sum))
        {
          strcpy(d->drive, drive);
        }
        (void)qrntClose(spare);
      }
    }
    OvFsAutoFailCriticalErrors(FALSE);
  }
  OvFreeMemory(buf);
  VRETURN();
}

// Whole-disk FAT, HPFS, JFS, exFAT or NTFS without partition table.
static void rcWholeDiskFs(QRNDISKINFO *d, USHORT disk, const BYTE *s)
{
  char oem[9];

  rcText(oem, sizeof(oem), s + 3, 8);
  // Two signs lead to FAT32: its name at offset 82, or an MSWIN4 OEM name without FAT16 at offset
  // 54. Other boot sectors have their type text read from offset 54, with the OEM name in its
  // place when that is empty.
  if (((strncasecmp(oem, "MSWIN4", 6) == 0) && (strncmp((const char *)s + 54, "FAT16", 5) != 0)) ||
      (strncmp((const char *)s + 82, "FAT32", 5) == 0))
  {
    strcpy(d->fsform, "FAT32");
  }
  else
  {
    rcText(d->fsform, sizeof(d->fsform), s + 54, 8);
    if (d->fsform[0] == 0)
    {
      strcpy(d->fsform, oem);
    }
    // When these code bytes stand at offset 55, the text taken from offset 54 was no type name,
    // and FAT16 replaces it.
    if ((s[55] == 0x33) && (s[56] == 0xC0) && (s[57] == 0x8E) && (s[58] == 0xD0) && (s[59] == 0xBC))
    {
      strcpy(d->fsform, "FAT16");
    }
  }
  if (isalpha((unsigned char)oem[0]))
  {
    strcpy(d->creatr, oem);
  }
  if ((strncmp(d->fsform, "HPFS", 4) == 0) || (strncmp(d->fsform, "JFS", 3) == 0))
  {
    rcText(d->label, sizeof(d->label), s + 43, 11);
  }
  else if (strncmp(d->fsform, "FAT", 3) == 0)
  {
    // The volume label of a FAT32 boot sector is at offset 71, that of the older FAT types at
    // offset 43.
    rcText(d->label, sizeof(d->label), (strcmp(d->fsform, "FAT32") == 0) ? s + 71 : s + 43, 11);
    (void)qrnFsRootLabel(QRNFS_FAT, s, 0, d->label);
  }
  else if (strncmp(oem, "EXFAT", 5) == 0)
  {
    // This replaces the EXFAT name that was copied as the form and the creator above. The tests on
    // the OEM name come after those on the form, so a form of FAT, HPFS or JFS takes precedence.
    strcpy(d->fsform, "EFAT");
    strcpy(d->creatr, ((s[260] == 0xF4) && (s[261] == 0xF4)) ? "Mac OSX" : "Windows");
    (void)qrnFsRootLabel(QRNFS_EFAT, s, 0, d->label);
  }
  else if (strncmp(oem, "NTFS", 4) == 0)
  {
    qrna->winCandidates += 2;
    (void)qrnFsRootLabel(QRNFS_NTFS, s, 0, d->label);
  }
  qrnCorrelateBootsector(disk, s);
  if (isalpha((unsigned char)d->drive[0]) && OvFsIsRemovable(d->drive))
  {
    d->removable = 1;
  }
}

// The Apple partition map: one entry per sector from PSN 1.
static ULONG rcReadApm(USHORT disk, BYTE *buf)
{
  QRNDISKINFO *d     = qrnGetDiskInfo(disk);
  ULONG        store = qrntGetDefaultStore();
  ULONG        added = 0;
  ULONG        entries = 0;
  ULONG        done;
  ULN64        psn;
  ULONG        rc = rc_ok;

  ENTER();
  // The scan covers at most one track's worth of sectors, so a damaged entry count cannot send it
  // across the disk.
  for (psn = 1; psn <= d->geosect; psn++)
  {
    rc = qrntPsnReadCount(store, psn, 1, &done, buf);
    if (rc != rc_ok)
    {
      break;
    }
    // A sector that is no map entry is passed over, not taken as the end of the map.
    if (qrnIdentifySector(psn, 0, buf) != 'a')
    {
      continue;
    }
    // The first entry found gives the size of the map, as a big-endian number at offset 4. The
    // scan ends after that many entries; a count of 0 ends it after the first.
    if (added == 0)
    {
      entries = qrnBe32(buf + 4);
    }
    rc = qrnAddPartInfo(disk, QRN_TABLE_APPLE, (USHORT)added, (USHORT)(added + 1), 0, nullptr, buf);
    added++;
    if ((rc != rc_ok) || (added >= entries))
    {
      break;
    }
  }
  RETURN(rc);
}

static void rcLuksDisk(QRNDISKINFO *d, const BYTE *s)
{
  char part[40];
  char text[200];

  strcpy(d->label, "Encrypted!");
  strcpy(d->creatr, "Linux");
  strcpy(d->fsform, "LUKS");
  strcpy(d->pstyle, "CRP");
  d->flags |= QRN_DF_CRYPTDISK;
  // The version is a big-endian 16-bit number, so version 2 reads as the bytes 0 and 2.
  if ((s[LUKS_VERSION] == 0) && (s[LUKS_VERSION + 1] == 2))
  {
    // version 2 keeps its label where version 1 has the cipher, the cipher
    // in its JSON area; the UUID stays where it was
    char label[LUKS2_LABEL_SIZE + 1];
    char uuid[LUKS_UUID_SIZE + 1];

    strcpy(d->fsform, "LUKS2");
    rcText(label, sizeof(label), s + LUKS2_LABEL, LUKS2_LABEL_SIZE);
    // An empty label field leaves the general "Encrypted!" text in place.
    if (label[0] != 0)
    {
      (void)OvCopy(d->label, label, (int)sizeof(d->label));
    }
    rcText(uuid, sizeof(uuid), s + LUKS_UUID, LUKS_UUID_SIZE);
    snprintf(d->pdescr, sizeof(d->pdescr), "%s", uuid);
    return;
  }
  rcText(part, sizeof(part), s + LUKS_CIPHER, 32);
  (void)OvStrip(text, part, ' ', ' ');
  // The limit keeps the text within the 63 characters of the description: 29 plus a space and a
  // 32-character field make 62. A longer text simply gets no further parts.
  if (strlen(text) <= 29)
  {
    rcText(part, sizeof(part), s + LUKS_MODE, 32);
    strcat(text, " ");
    strcat(text, part);
    (void)OvStrip(text, text, ' ', ' ');
    if (strlen(text) <= 29)
    {
      rcText(part, sizeof(part), s + LUKS_HASH, 32);
      strcat(text, " ");
      strcat(text, part);
      (void)OvStrip(text, text, ' ', ' ');
      if (strlen(text) <= 53)
      {
        // The header counts the key in bytes. Cipher aes, mode xts-plain64, hash sha256 and 64 key
        // bytes give "aes xts-plain64 sha256 512 bit".
        snprintf(text + strlen(text), sizeof(text) - strlen(text), " %u bit", qrnBe32(s + LUKS_KEYLEN) * 8);
      }
    }
  }
  snprintf(d->pdescr, sizeof(d->pdescr), "%.63s", text);
}

// TRUE when the sectors read behind an empty first one, or the sector at
// 64 KiB just past them (where btrfs keeps its superblock), hold any data.
static BOOL rcHoldsData(ULONG store, const BYTE *buf, size_t bytes, USHORT bps)
{
  // The caller has already found the first sector empty, so the search starts at the second.
  for (size_t i = bps; i < bytes; i++)
  {
    if (buf[i] != 0)
    {
      return TRUE;
    }
  }
  BYTE *next = (BYTE *)OvAllocMemory(1, bps);
  BOOL  data = FALSE;

  // bytes / bps is the number of the first sector after the buffer: for 64 KiB and 512-byte
  // sectors this is 128. Without memory or with a failed read the answer stays FALSE.
  if ((next != nullptr) && (qrntPsnReadCount(store, bytes / bps, 1, nullptr, next) == rc_ok))
  {
    for (ULONG i = 0; (i < bps) && !data; i++)
    {
      data = (next[i] != 0);
    }
  }
  OvFreeMemory(next);
  return data;
}

// Walks the chain of EBRs from the extended container at extStart.
static ULONG rcWalkEbrChain(USHORT disk, QRNDISKINFO *d, BYTE *buf, ULN64 extStart, USHORT extSlot)
{
  ULONG        store      = qrntGetDefaultStore();
  ULN64        ebrPsn     = extStart;
  ULN64        linkFrom   = 0;                 // sector holding the link that led here
  USHORT       linkSlot   = extSlot;
  ULN64        backTarget = QRNT_NO_LIMIT;
  // The walk starts with the container's record as the previous one, so qrnReadPartInfo must have
  // set ebrHead before. In each round prevRec describes the link that led to the current EBR, and
  // newRec the link leaving it.
  QRNPARTINFO *prevRec    = d->ebrHead;
  BOOL         prevEmpty  = FALSE;
  ULONG        n          = 1;
  ULONG        done;
  ULONG        rc         = rc_ok;

  ENTER();
  // qrnAddEbrInfo adds this base to the links it stores, so it has to be set before the first
  // record of the chain is made.
  rcExtStart = extStart;
  for (;;)
  {
    QRNPARTINFO *newRec  = nullptr;
    ULN64        nextPsn = 0;
    ULONG        links   = 0;
    ULONG        logicals = 0;
    ULONG        slot;

    rc = qrntPsnReadCount(store, ebrPsn, 2, &done, buf);
    if (rc != rc_ok)
    {
      qrnPrintOnce("ERROR   disk nr %hu : EBR at 0x%8.8x, Cyl:%u cannot be read! RC:%3.3u\n", disk, (ULONG)ebrPsn,
                   rcCyl(ebrPsn), rc);
      break;
    }
    // A missing signature alone does not end the walk: with a plausible table the EBR is used and
    // the disk flagged. Only when the table is invalid too is the chain given up. In the messages
    // a linkFrom of 0 stands for the MBR, since no EBR can link from sector 0.
    if (!rcSig(buf))
    {
      if (!qrnValidXbrTableEntries(buf))
      {
        qrnPrintOnce("ERROR   disk nr %hu : %s at 0x%8.8x, Cyl:%u, entry %hu points to an invalid\n"
                     "                    EBR at 0x%8.8x, Cyl:%u, no %4hx sig, no valid table!\n",
                     disk, (linkFrom == 0) ? "MBR" : "EBR", (ULONG)linkFrom, rcCyl(linkFrom), linkSlot, (ULONG)ebrPsn,
                     rcCyl(ebrPsn), (USHORT)0xAA55);
        rc = QRN_RC_EBR_INVALID;
        break;
      }
      d->flags |= QRN_DF_EBR_NO_SIG;
      qrnPrintOnce("WARNING disk nr %hu : %s at 0x%8.8x, Cyl:%u, entry %hu points to an invalid\n"
                   "                    EBR at 0x%8.8x, Cyl:%u, no %4hx signature present!\n",
                   disk, (linkFrom == 0) ? "MBR" : "EBR", (ULONG)linkFrom, rcCyl(linkFrom), linkSlot, (ULONG)ebrPsn,
                   rcCyl(ebrPsn), (USHORT)0xAA55);
    }
    for (slot = 0; slot < 4; slot++)
    {
      const S_PARTENTRY *pe = (const S_PARTENTRY *)(buf + XBR_TABLE + 16 * slot);

      if (pe->PartitionType == 0)
      {
        continue;
      }
      // An entry with a type but no start or no size is reported and left out. A start of 0 would
      // make a link lead back to the container's first EBR.
      if ((pe->BootSectorOffset == 0) || (pe->NumberOfSectors == 0))
      {
        qrnPrintOnce("WARNING disk nr %hu : EBR at 0x%8.8x, Cyl:%u has invalid entry nr %hu\n", disk, (ULONG)ebrPsn,
                     rcCyl(ebrPsn), (USHORT)slot);
        continue;
      }
      if (qrnIsExtendedType(pe->PartitionType))
      {
        // Only the first link of an EBR is followed; further ones are reported and skipped,
        // because a chain has one successor per table.
        if (++links > 1)
        {
          qrnPrintOnce("ERROR   disk nr %hu : EBR at 0x%8.8x, Cyl:%u has multiple next-links  (%u)!\n", disk,
                       (ULONG)ebrPsn, rcCyl(ebrPsn), links);
          continue;
        }
        nextPsn = extStart + pe->BootSectorOffset;
        newRec  = qrnAddEbrInfo(disk, (USHORT)n, (USHORT)slot, (ULONG)ebrPsn, buf);
        if (newRec == nullptr)
        {
          rc = rc_alloc_error;
          break;
        }
        prevRec->ebrLink = newRec;
        // Logicals are numbered from 5. The link found in the first EBR, with n = 1, leads to the
        // second logical and so gets number 6.
        newRec->unixnr   = (USHORT)(n + 5);
        qrnPartDeviceName(disk, newRec->unixnr, newRec->unixdev, sizeof(newRec->unixdev));
        linkSlot = (USHORT)slot;
        if (nextPsn <= ebrPsn)
        {
          // Backward links are sorted into three cases. A link to its own sector is a loop at
          // once, a link to the remembered target is a loop on its second visit, and any other is
          // only out of order and is followed.
          if (nextPsn == ebrPsn)
          {
            prevRec->flags |= QRN_PH_EBR_LOOP;
            newRec->flags  |= QRN_PH_EBR_LOOP_TGT;
            qrnPrintOnce("ERROR   disk nr %hu : EBR at sector 0x%8.8x links to SAME sector, illegal loop!\n", disk,
                         (ULONG)ebrPsn);
            rc = rc_invalid_data;
          }
          else if (nextPsn == backTarget)
          {
            prevRec->flags |= QRN_PH_EBR_LOOP;
            newRec->flags  |= QRN_PH_EBR_LOOP_TGT;
            qrnPrintOnce("ERROR   disk nr %hu : EBR at 0x%8.8x, Cyl:%u links BACKWARDS, illegal loop!\n", disk,
                         (ULONG)ebrPsn, rcCyl(ebrPsn));
            rc = rc_invalid_data;
          }
          else
          {
            prevRec->flags |= QRN_PH_EBR_BACKWARD;
            newRec->flags  |= QRN_PH_EBR_BACK_TGT;
            qrnPrintOnce("WARNING disk nr %hu : EBR at 0x%8.8x, Cyl:%u links BACKWARDS, illegal order!\n", disk,
                         (ULONG)ebrPsn, rcCyl(ebrPsn));
            // Only the first backward target is remembered. With EBRs 2048, 6144, 8192 and a link
            // back to 6144, the first visit stores 6144 and warns, and the next round's link to
            // 6144 ends the walk. Loops that never return to this target are ended by the
            // QRN_MAX_EBRS limit.
            if (backTarget == QRNT_NO_LIMIT)
            {
              backTarget = nextPsn;
            }
          }
          if (rc != rc_ok)
          {
            break;
          }
        }
      }
      else
      {
        // The partition count before the call tells whether qrnAddPartInfo added a record, and is
        // also the index of that record.
        ULONG        first = qrnNrPart;
        QRNPARTINFO *lp;

        // A second logical is reported but still added, unlike a second link.
        if (++logicals > 1)
        {
          qrnPrintOnce("ERROR   disk nr %hu : EBR at 0x%8.8x, Cyl:%u has multiple logicals (%u)!\n", disk,
                       (ULONG)ebrPsn, rcCyl(ebrPsn), logicals);
        }
        rc = qrnAddPartInfo(disk, (USHORT)n, (USHORT)slot, 0, ebrPsn, buf, prevRec);
        if (qrnNrPart > first)
        {
          lp = &qrnPartInfo[first];
          // More than one cylinder between an EBR and its logical counts as wasted space.
          if (pe->BootSectorOffset > d->cylsize)
          {
            lp->flags |= QRN_PH_WASTED_EBR;
          }
          // An EBR one track before its logical is where ALIGNEXT puts it.
          if ((prevRec != nullptr) && (d->geosect != 0) && (pe->BootSectorOffset == d->geosect))
          {
            prevRec->flags &= ~QRN_PF_EBR_BEGIN;
          }
          // A Boot Manager name is accepted only when its leading 1 and its closing 0 are both
          // there; bytes in between that are not text are sorted out below.
          if ((buf[XBR_BMNAME] == 1) && (buf[XBR_BMNAME + 9] == 0))
          {
            BOOL printable = TRUE;

            rcText(lp->bmname, sizeof(lp->bmname), buf + XBR_BMNAME + 1, 8);
            // All eight bytes must be printable before the name also becomes the label. Zero
            // padding fails this test, space padding passes it.
            for (ULONG i = 0; i < 8; i++)
            {
              printable = printable && isprint(buf[XBR_BMNAME + 1 + i]);
            }
            if ((buf[XBR_BMNAME + 1] != '-') && printable)
            {
              strcpy(lp->blabel, lp->bmname);
            }
          }
          // The gap is recorded at the next logical found: its flag says that the EBR before its
          // own held none.
          if (prevEmpty)
          {
            lp->flags |= QRN_PH_EMPTY_EBR;
          }
        }
        if (rc != rc_ok)
        {
          break;
        }
      }
    }
    if (rc != rc_ok)
    {
      break;
    }
    // Set only after all four slots are read, since the logical may stand behind the link in the
    // table.
    prevEmpty = (logicals == 0);
    if (prevEmpty)
    {
      qrnPrintOnce("WARNING disk nr %hu : EBR at 0x%8.8x, Cyl:%u has NO logical partition defined!\n", disk,
                   (ULONG)ebrPsn, rcCyl(ebrPsn));
    }
    if (n > QRN_MAX_EBRS)
    {
      qrnPrintOnce("Too many EBRs now : %u, possible loop! Last EBR at %8.8X, Cyl:%u\n", n, (ULONG)nextPsn,
                   rcCyl(nextPsn));
      rc = rc_invalid_data;
      break;
    }
    // An EBR without a usable link is the normal end of the chain.
    if (newRec == nullptr)
    {
      break;
    }
    // linkFrom has to take the old sector before ebrPsn moves on; the messages of the next round
    // name it as the origin of the link.
    linkFrom = ebrPsn;
    ebrPsn   = nextPsn;
    prevRec  = newRec;
    n++;
  }
  RETURN(rc);
}

// No header at LBA 1, but a guard entry and a sound alternate header at the
// disk end: the GPT is there, read from its alternate copy, and the guard is
// no partition of its own (listed, it overlaps the GPT's partitions).
static BOOL rcAlternateGptOnly(const BYTE *mbr, const QRNDISKINFO *d)
{
  BOOL  guard = FALSE;
  BYTE *hdr   = nullptr;
  BYTE *array = nullptr;
  BOOL  sound;

  for (ULONG slot = 0; slot < 4; slot++)
  {
    const S_PARTENTRY *pe = (const S_PARTENTRY *)(mbr + XBR_TABLE + 16 * slot);

    // A guard counts only with a size; a 0xEE type in an otherwise empty entry proves nothing.
    guard = guard || ((pe->PartitionType == 0xEE) && (pe->NumberOfSectors != 0));
  }
  // The alternate header is looked for only when GPT handling is on, type 0 entries are not being
  // shown and the disk size is known.
  if (!guard || !qrna->gptAuto || qrna->pt0Show || (d->sectors < 3) || (d->sectors == QRNT_NO_LIMIT))
  {
    return FALSE;
  }
  // The alternate header is in the last sector, number 999 on a disk of 1000. Only the verdict is
  // needed here, so both buffers are given back, also after a failed check;
  // qrnReadGptPartitionInfo reads the table itself later.
  sound = (qrnGptReadValidateLba(d->sectors - 1, &hdr, &array) == rc_ok);
  OvFreeMemory(hdr);
  OvFreeMemory(array);
  return sound;
}

// A hybrid MBR (a guard beside primaries that copy some GPT partitions)
// in front of a sound primary GPT: the GPT is what the system partitions
// by, and listing the few MBR copies alone would show the other GPT
// partitions as free space for a create to overwrite. An extended chain
// is no hybrid a GPT tool writes, so such a table is read as MBR.
static BOOL rcHybridOverGpt(const BYTE *mbr)
{
  BOOL  guard  = FALSE;
  BOOL  others = FALSE;
  BYTE *hdr    = nullptr;
  BYTE *array  = nullptr;
  BOOL  sound;

  for (ULONG slot = 0; slot < 4; slot++)
  {
    const S_PARTENTRY *pe = (const S_PARTENTRY *)(mbr + XBR_TABLE + 16 * slot);

    if ((pe->PartitionType == 0) || (pe->NumberOfSectors == 0))
    {
      continue;
    }
    if (qrnIsExtendedType(pe->PartitionType))
    {
      return FALSE;
    }
    if (pe->PartitionType == 0xEE)
    {
      guard = TRUE;
    }
    else
    {
      others = TRUE;
    }
  }
  // A guard alone is the ordinary protective MBR and no hybrid; it takes at least one other used
  // entry beside it. An EFI system entry, 0xEF, counts as such an entry.
  if (!guard || !others || !qrna->gptAuto || qrna->pt0Show)
  {
    return FALSE;
  }
  sound = (qrnGptReadValidateLba(1, &hdr, &array) == rc_ok);
  OvFreeMemory(hdr);
  OvFreeMemory(array);
  return sound;
}

// Fills the disk record and adds the partitions of the disk in the default store, which the caller
// must have opened. The geometry is stored first, because the partition and EBR records are
// checked against it. Then sectors 0 and 1 are classified, the MBR or the whole-disk contents are
// handled, and the GPT is read last, since the entries found in the MBR decide whether it is used.
ULONG qrnReadPartInfo(USHORT disk)
{
  QRNDISKINFO *d     = qrnGetDiskInfo(disk);
  ULONG        store = qrntGetDefaultStore();
  USHORT       bps   = qrntGetSectorSize(store);
  ULONG        count = QRN_PART_PEEK / bps;
  BYTE        *buf;
  BYTE         t0;
  BYTE         t1;
  BOOL         header = FALSE;
  BOOL         apple  = FALSE;
  BOOL         guard  = FALSE;
  BOOL         walk   = FALSE;
  BOOL         extTaken = FALSE;
  BOOL         appleDisk = FALSE;
  BOOL         chainOk = TRUE;
  BOOL         hybrid  = FALSE;
  BOOL         eeGuard = FALSE;
  ULN64        extStart = 0;
  USHORT       extSlot  = 0;
  USHORT       counter  = 1;
  ULONG        done;
  ULONG        rc;
  char         size[40] = "";

  ENTER();
  TRACES(30, "disk %hu\n", disk);
  if (d == nullptr)
  {
    RETURN(rc_no_device);
  }
  buf = (BYTE *)OvAllocMemory(count, bps);
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  d->disknr   = disk;
  d->sectors  = qrntRawDiskSize(store);
  d->geocyls  = qrntGeoCylinders(store);
  d->geohead  = qrntGeoHeads(store);
  d->geosect  = qrntGeoSectors(store);
  d->bpsector = bps;
  d->cylsize  = d->geohead * d->geosect;
  d->chsHeads = 0;
  d->chsSects = 0;
  // These values come from an earlier read of the disk and are reset, so that nothing of the old
  // layout stays when the partitions are found anew.
  d->bmgrPsn  = QRNT_NO_LIMIT;
  d->lvmparts = 0;
  d->gptParts = 0;
  d->AirBootPresent = 0;
  strcpy(d->pstyle, "UNK");
  strcpy(d->pdescr, "-");
  if (qrna->lvmPresent && (d->geocyls > 65535))
  {
    d->flags |= QRN_DF_LVM_65535;
  }
  {
    char dev[40];

    (void)OvStrip(dev, d->unixdev, ' ', ' ');
    // Without a model name the disk gets a made-up one from its media type, number and size, cut
    // to 20 characters.
    if (!OvDiskModelname(disk, dev, sizeof(d->lvmname), d->lvmname) || (d->lvmname[0] == 0))
    {
      char lead[24];

      snprintf(lead, sizeof(lead), "%s D%hu ", qrnMediaTypeDescr(qrnDid2DiskType(disk)), disk);
      snprintf(d->lvmname, sizeof(d->lvmname), "%.20s", qrntrSz64XiB(size, lead, d->sectors, bps, ""));
    }
  }

  // fresh from the allocation, and a read that gets to it writes it all
  rc = qrntPsnReadCount(store, 0, count, &done, buf);
  if (rc != rc_ok)
  {
    OvFreeMemory(buf);
    RETURN(rc);
  }
  t0 = qrnIdentifySector(0, 0, buf);
  t1 = qrnIdentifySector(1, 0, buf + bps);
  header = (t1 == 'G');
  apple  = !header && (t1 == 'a');
  // The alternate copy is tried only when sector 1 holds neither a GPT header nor an Apple map.
  // From here on header means that a GPT is there, wherever its header was found.
  if (!header && !apple && rcSig(buf) && rcAlternateGptOnly(buf, d))
  {
    header = TRUE;                     // the table is read from the alternate copy
  }
  if (memcmp(buf + 2, "AiRBOOT", 7) == 0)
  {
    d->AirBootPresent = 1;
  }
  if (rcSig(buf))
  {
    strcpy(d->pstyle, "MBR");
    if (t0 == 'e')
    {
      qrnPrintOnce("WARNING disk nr %hu : First sector has no MBR bootcode, disk not BIOS-bootable\n", disk);
    }
    if (t0 == 'A')
    {
      qrnPrintOnce("WARNING disk nr %hu : Contains MAC driver description record (DDM) and\n"
                   "                    PC-style partition-tables, disk is NOT bootable on a PC!\n", disk);
      // With valid PC entries beside the Apple record the disk is treated as an ordinary MBR disk;
      // 'r' is what lets the walk below start.
      if (qrnValidXbrTableEntries(buf))
      {
        t0 = 'r';
      }
    }
    else if ((disk == 1) && ((OvMemStr(buf, "I13X", 500) != nullptr) || d->AirBootPresent))
    {
      qrna->mbrI13x = 1;
    }
    // The signature alone is not enough, as the boot sector of an unpartitioned filesystem has it
    // too. Only a sector classified as an MBR has its table walked.
    walk = (t0 == 'r') || (t0 == 'e');
  }
  else if (qrnValidXbrTableEntries(buf))
  {
    d->flags |= QRN_DF_MBR_NO_SIG;
    walk = TRUE;
  }

  if (!walk)
  {
    switch (t0)
    {
      case 'A':
        strcpy(d->label, "ApplePMap!");
        strcpy(d->creatr, "macOS");
        strcpy(d->fsform, "MCDPM");
        strcpy(d->pdescr, "Possible Disk-Image");
        strcpy(d->pstyle, "APM");
        appleDisk = TRUE;
        rc = rcReadApm(disk, buf + bps);
        break;

      case 'C':
        rcLuksDisk(d, buf);
        rc = QRN_RC_NOT_PARTITIONED;
        break;

      case 'b':
      case 0x80 + 'n':
        // The Unix filesystems are tried first; only when none is found are the boot sector fields
        // read as FAT, HPFS, JFS, exFAT or NTFS.
        if (qrnDetectUnixFileSystem(0, buf, d->label, d->creatr, d->fsform))
        {
          strcpy(d->pstyle, "FSO");
          d->flags |= QRN_DF_LARGEFLOP;
        }
        else
        {
          rcWholeDiskFs(d, disk, buf);
          strcpy(d->pstyle, "FSO");
          d->flags |= QRN_DF_LARGEFLOP;
        }
        rc = QRN_RC_NOT_PARTITIONED;
        break;

      default:
        if (qrnDetectUnixFileSystem(0, buf, d->label, d->creatr, d->fsform))
        {
          strcpy(d->pstyle, "FSO");
          d->flags |= QRN_DF_LARGEFLOP;
          rc = rc_ok;
        }
        else if ((t0 == '0') && rcHoldsData(store, buf, count * bps, bps))
        {
          // swap, btrfs, LVM2, UDF, ISO 9660 and other data behind an empty
          // first sector: shown as free space it would invite a create over it
          strcpy(d->fsform, "unknown");
          strcpy(d->pdescr, "unknown contents");
          d->flags |= QRN_DF_UNKNOWN_DATA;
          rc = QRN_RC_NOT_PARTITIONED;
        }
        else if ((t0 == '0') || (t0 == '5') || (t0 == '6'))
        {
          strcpy(d->label, (t0 == '0') ? "0x00 Empty!" : (t0 == '5') ? "0xFE BadSec" : "F6 Cleared!");
          if (t0 == '6')
          {
            strcpy(d->creatr, "Fdisk");
          }
          strcpy(d->pstyle, "MBR");
          rc = rc_ok;
        }
        else
        {
          if (qrna->warnLevel > 1)
          {
            qrnPrintOnce("WARNING disk nr %hu : Master boot record is not valid, no partitions recognized\n", disk);
          }
          rc = QRN_RC_NOT_PARTITIONED;
        }
        break;
    }
  }
  else
  {
    ULONG slot;

    d->ntsig = qrnLe32(buf + 440);
    hybrid   = header && rcHybridOverGpt(buf);
    if (!qrntChsAgreement(buf, d->geohead, d->geosect, &d->chsHeads, &d->chsSects))
    {
      d->chsHeads = 0;
      d->chsSects = 0;
    }
    for (slot = 0; slot < 4; slot++)
    {
      const BYTE        *raw = buf + XBR_TABLE + 16 * slot;
      const S_PARTENTRY *pe  = (const S_PARTENTRY *)raw;
      BYTE               type = pe->PartitionType;
      BOOL               taken;

      // When type 0 entries are shown, the type no longer tells whether a slot is used, so a start
      // and a size together decide it.
      if (qrna->pt0Show)
      {
        taken = (pe->BootSectorOffset != 0) && (pe->NumberOfSectors != 0);
        if (!taken && (type != 0))
        {
          // The slot number is added to the flag in steps of 4, so slot 2 adds 8. Deleted entries
          // use steps of 1 and the multiple-container and guard flags steps of 16, which keeps the
          // slot numbers in separate bit pairs.
          d->flags |= QRN_DF_NO_START_SIZE + slot * 4;
        }
      }
      else if (type == 0)
      {
        // A slot of type 0 with any other byte set is taken for a deleted entry; byte 4 is the
        // type itself and is left out.
        for (ULONG i = 0; i < 16; i++)
        {
          if ((i != 4) && (raw[i] != 0))
          {
            d->flags |= QRN_DF_DELETED_ENTRY + slot;
            break;
          }
        }
        taken = FALSE;
      }
      else if (pe->NumberOfSectors == 0)
      {
        d->flags |= QRN_DF_NO_START_SIZE + slot * 4;
        taken = FALSE;
      }
      else
      {
        taken = TRUE;
      }
      if (!taken)
      {
        continue;
      }
      if (qrnIsExtendedType(type))
      {
        if (extTaken)
        {
          d->flags |= QRN_DF_MULTI_EXT + slot * 16;
          // With option F the first container stays; otherwise the last one in the table wins.
          if (OvaOptionYes(OVA_SEL_CURRENT, 'F'))
          {
            continue;
          }
          // Freeing the one record is enough: the chain is walked only after this loop, so nothing
          // is linked to it yet.
          OvFreeMemory(d->ebrHead);      // the later container replaces the first
          d->ebrHead = nullptr;
        }
        extTaken   = TRUE;
        extStart   = pe->BootSectorOffset;
        extSlot    = (USHORT)slot;
        d->ebrHead = qrnAddEbrInfo(disk, 0, (USHORT)slot, 0, buf);
        if (d->ebrHead == nullptr)
        {
          rc = rc_alloc_error;
          break;
        }
        d->ebrHead->unixnr = (USHORT)(slot + 1);
        qrnPartDeviceName(disk, d->ebrHead->unixnr, d->ebrHead->unixdev, sizeof(d->ebrHead->unixdev));
        continue;
      }
      if (((type == 0xEE) || (type == 0xEF)) && qrna->gptAuto)
      {
        // Behind a GPT header only 0xEE entries are guards: a hybrid's EFI
        // system entry is a copy of a GPT partition, no second guard.
        BOOL second = header ? ((type == 0xEE) && eeGuard) : guard;

        if (second)
        {
          d->flags |= QRN_DF_MULTI_GUARD + slot * 16;
        }
        else if ((type == 0xEE) && (d->sectors <= 0xFFFFFFFFULL) &&
                 ((ULN64)pe->NumberOfSectors < d->sectors - 1))
        {
          // The guard should cover the disk except sector 0: on 1000000 sectors it needs 999999.
          // The test applies only while the disk size fits the entry's 32-bit count.
          d->flags |= QRN_DF_GPT_GUARD_SMALL;
        }
        guard   = TRUE;
        eeGuard = eeGuard || (type == 0xEE);
        // With a GPT header the guard is no partition of its own. Without one it goes on below and
        // is listed and counted as a primary.
        if (header)
        {
          continue;
        }
      }
      if (hybrid)
      {
        continue;                        // the GPT's own entry stands for it
      }
      rc = qrnAddPartInfo(disk, 0, (USHORT)slot, counter, 0, buf, nullptr);
      // Only listed primaries raise the counter, not containers, skipped guards or the copies of a
      // hybrid; counter - 1 is their number after the loop.
      counter++;
      if (rc != rc_ok)
      {
        chainOk = FALSE;
        break;
      }
    }
    // The walk reads its EBRs into the same buffer and so overwrites the MBR. It must not start
    // before all four slots are done, and nothing after it may look at the MBR entries again.
    if ((rc == rc_ok) && extTaken && chainOk)
    {
      rc = rcWalkEbrChain(disk, d, buf, extStart, extSlot);
    }
  }

  if (hybrid && (rc == rc_ok))
  {
    d->flags |= QRN_DF_GPT_HYBRID;
    strcpy(d->pstyle, "GPT");
    rc = qrnReadGptPartitionInfo(disk);
  }
  else if (guard || header)
  {
    USHORT primaries = (USHORT)(counter - 1);

    // Listed primaries beside a GPT header mean that the MBR was chosen, so the disk is only
    // flagged as a hybrid. Without a header the GPT read is still tried, because the guard itself
    // is among the listed entries.
    if (primaries != 0)
    {
      if (header)
      {
        d->flags |= QRN_DF_GPT_HYBRID;
      }
      else
      {
        rc = qrnReadGptPartitionInfo(disk);
      }
    }
    else
    {
      // A GPT without a guard entry is flagged, but it is still read when GPT handling is
      // automatic.
      if (!guard)
      {
        d->flags |= QRN_DF_GPT_NO_GUARD;
      }
      if (guard || qrna->gptAuto)
      {
        strcpy(d->pstyle, "GPT");
        rc = qrnReadGptPartitionInfo(disk);
      }
    }
  }
  // An Apple map in sector 1 of a disk that was not read as an Apple disk is only noted by a flag;
  // its partitions are not added.
  if ((t1 == 'a') && !appleDisk)
  {
    d->flags |= QRN_DF_APPLE_BEHIND;
  }
  (void)apple;
  OvFreeMemory(buf);
  RETURN(rc);
}
