// The reserved area at the end of an LVM volume partition: the two copies
// of the drive-linking and bad-block-relocation feature data, the fake EBR
// and the signature-sector fields that describe them; and the repair of the
// drive links when serial numbers change.
#include "fdisk/fdsklvm.h"

#include "store/anchor.h"
#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/lvm_display.h"
#include "partition/lvmmatch.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG LA_BBR_PER_SECTOR = 62;

// CRC at offset 4, as the feature sectors keep it.
void laSeal4(BYTE *sector)
{
  // The checksum covers the first 512 bytes with its own field among them, so that field is zeroed
  // first. A sector edited after sealing has to be sealed again.
  QRN_LE32 *crc = (QRN_LE32 *)(sector + 4);

  *crc = 0;
  *crc = OvCalculateLvmCrc(sector, 512);
}

ULONG laWrite(ULN64 psn, ULONG count, const BYTE *buf)
{
  ULONG done = 0;

  return qrntPsnWriteCount(qrntGetDefaultStore(), psn, count, &done, buf);
}

// Reserves at least 512 bytes per sector, since the records and their checksum span 512 bytes. The
// caller frees the buffer.
BYTE *laAlloc(ULONG sectors)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (BYTE *)OvAllocMemory(sectors, (bps < 512) ? 512 : bps);
}

void laFeature(S_LVFEATURE *f, ULONG id, ULONG primary, ULONG secondary, ULONG size)
{
  memset(f, 0, sizeof(*f));
  f->Id           = id;
  f->Primary      = primary;
  f->Secondary    = secondary;
  f->Size         = size;
  f->VersionMajor = 1;
  f->Active       = 1;
}
}

// Allows one replacement sector per 1024 sectors, capped at 4096. For 0x200000 sectors and 63 per
// track, tableSize is 2048, m is 1024 / 31 = 33 and reserved is 2048 + 63 + 66 + 13 = 2190. The 13
// stands for eight drive-link sectors, two further sectors for each bad-block copy and the fake
// EBR.
QRNLVMAREA qrnLvmAreaSizes(ULN64 sectors, ULONG spt)
{
  QRNLVMAREA a;

  a.tableSize = (sectors < 0x400000) ? (ULONG)(sectors >> 10) : 4096;
  a.m         = (a.tableSize / 2) / 31;
  a.reserved  = a.tableSize + spt + 2 * a.m + 13;
  return a;
}

// Writes one copy, the header and its tables, in a single call. The psn is absolute but first
// counts from the partition start, so both copies get identical contents.
ULONG qrnMkBadBlockFeature(ULN64 psn, ULONG first, ULONG tableSize, ULONG tableSectors)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  BYTE  *buf;
  ULONG  next = first;
  ULONG  rc;

  ENTER();
  if ((buf = laAlloc(tableSectors + 1)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  S_LVBBF *f = (S_LVBBF *)buf;

  memcpy(f->Signature, "bmr", 4);
  f->Sequence         = 1;
  f->TableSize        = tableSize;
  f->TableInUse       = 0;
  f->SectorsInTable   = tableSectors;
  f->FirstReplacement = first;
  f->LastReplacement  = first + tableSize - 1;
  f->ReplacementCount = tableSize;
  laSeal4(buf);
  for (ULONG t = 0; t < tableSectors; t++)
  {
    BYTE    *at = buf + (size_t)(t + 1) * bps;
    S_LVBBT *s  = (S_LVBBT *)at;

    memcpy(s->Signature, "vbr\x01", 4);
    s->Sequence = 1;
    // The running next carries over from table to table. With tableSize 2048 and 34 tables, 33
    // tables take 2046 pairs and the last one takes 2.
    for (ULONG i = 0; (i < LA_BBR_PER_SECTOR) && (next < first + tableSize); i++, next++)
    {
      s->Pair[i].BadSector   = 0xFFFFFFFF;
      s->Pair[i].Replacement = next;
    }
    laSeal4(at);
  }
  rc = laWrite(psn, tableSectors + 1, buf);
  OvFreeMemory(buf);
  RETURN(rc);
}

// Writes a header holding a single link, plus three table sectors without links that still need
// their own signature and CRC.
ULONG qrnMkDriveLinkFeature(ULN64 psn, ULONG diskSerial, ULONG partSerial)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  BYTE  *buf;
  ULONG  rc;

  ENTER();
  if ((buf = laAlloc(4)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  S_LVDLF *f = (S_LVDLF *)buf;

  memcpy(f->Signature, "WANC", 4);
  f->Sequence                = 1;
  f->LinksInUse              = 1;
  f->Link[0].DriveSerial     = diskSerial;
  f->Link[0].PartitionSerial = partSerial;
  laSeal4(buf);
  for (ULONG t = 1; t < 4; t++)
  {
    BYTE    *at = buf + (size_t)t * bps;
    S_LVDLT *s  = (S_LVDLT *)at;

    memcpy(s->Signature, "RVMM", 4);
    s->Sequence = 1;
    laSeal4(at);
  }
  rc = laWrite(psn, 4, buf);
  OvFreeMemory(buf);
  RETURN(rc);
}

// Describes the reported size as whole cylinders of 63-sector tracks. For reported 2094962, z is
// 2095025, h is 255 and k is 130, so the entry gets 255 * 130 * 63 - 63 = 2088387 sectors.
ULONG qrnMkFakeEbrSector(ULN64 psn, ULN64 reported)
{
  BYTE *buf;
  ULN64 z = reported + 63;
  ULN64 h = (z > 16064) ? 255 : z / 63;
  ULN64 k;
  ULONG rc;

  ENTER();
  if (h == 0)
  {
    h = 1;
  }
  // The head count doubles until the cylinder count fits in 16 bits; a zero h would divide by zero
  // here.
  while ((k = z / (h * 63)) > 0xFFFF)
  {
    h *= 2;
  }
  if ((buf = laAlloc(1)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  S_PARTENTRY *e = (S_PARTENTRY *)(buf + 446);

  e->Status           = 0x80;
  e->FirstHead        = 0xFE;
  e->FirstSecCyl      = 0xFFFF;
  e->PartitionType    = 0x07;
  e->LastHead         = 0xFE;
  e->LastSecCyl       = 0xFFFF;
  e->BootSectorOffset = 63;
  e->NumberOfSectors  = (ULONG)(h * k * 63 - 63);
  buf[510] = 0x55;
  buf[511] = 0xAA;
  rc = laWrite(psn, 1, buf);
  OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnInitLvmSigArea(BYTE *sector, const QRNPARTINFO *p, const QRNDISKINFO *d)
{
  S_LVSIG   *sig = (S_LVSIG *)sector;
  QRNLVMAREA a   = qrnLvmAreaSizes(p->sectors, p->geosect);
  ULONG      u   = (ULONG)(p->sectors - a.reserved);
  ULONG      rc;

  ENTER();
  memset(sector, 0, 512);
  memcpy(sig->Signature, "2SCJKDRB", 8);
  TRACES(70, "table size %u, table sectors %u, reserved %u\n", a.tableSize, a.m + 1, a.reserved);
  sig->PartitionSerial  = p->lvmsnp;
  sig->Start            = (ULONG)p->basePsn;
  sig->End              = (ULONG)p->lastPsn;
  sig->Sectors          = (ULONG)p->sectors;
  sig->Reserved         = a.reserved;
  sig->Reported         = u;
  sig->BootDiskSerial   = (qrnLvmBootSerial != 0) ? qrnLvmBootSerial : d->lvmsnb;
  sig->VolumeSerial     = p->lvmsnv;
  sig->FakeEbr          = (ULONG)(p->lastPsn - p->geosect);
  sig->VersionMajor     = 1;
  memcpy(sig->PartitionName, p->lvmpart, 20);
  memcpy(sig->VolumeName, p->lvmvolume, 20);
  sig->Letter           = p->lvmletter;
  sig->FakeEbrAllocated = 1;
  snprintf(sig->Comment, sizeof(sig->Comment), "Created by %s version %s", QrnPlatformText, QrnVersionDate);
  memcpy(sig->DiskName, d->lvmname, 20);

  rc = qrnMkFakeEbrSector(sig->FakeEbr, u);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // Bad-block addresses count from the partition start. From u on come the two link copies of 4
  // sectors, the two bad-block copies of m + 2 each, then the replacement sectors from u + 2m +
  // 12.
  laFeature(&sig->Feature[0], QRN_LVM_BAD_BLOCK_REL, u + a.m + 10, u + 8, a.m + 2);
  rc = qrnMkBadBlockFeature(p->basePsn + u + a.m + 10, u + 2 * a.m + 12, a.tableSize, a.m + 1);
  if (rc == rc_ok)
  {
    rc = qrnMkBadBlockFeature(p->basePsn + u + 8, u + 2 * a.m + 12, a.tableSize, a.m + 1);
  }
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // Drive-link addresses are absolute, unlike the bad-block ones, which is why lpSigApply shifts
  // them when the partition end moves.
  laFeature(&sig->Feature[1], QRN_LVM_DRIVE_LINKING, (ULONG)(p->basePsn + u + 4), (ULONG)(p->basePsn + u), 4);
  rc = qrnMkDriveLinkFeature(p->basePsn + u + 4, d->lvmsnd, p->lvmsnp);
  if (rc == rc_ok)
  {
    rc = qrnMkDriveLinkFeature(p->basePsn + u, d->lvmsnd, p->lvmsnp);
  }
  RETURN(rc);
}

// Looks the link up by its old partition serial and gives it the new partition and disk serials.
// The sector is resealed and written only if a link changed; otherwise the result of the read is
// returned.
ULONG qrnFdskLvmSetDriveLink(ULN64 psn, ULONG diskSerial, ULONG newSerial, ULONG oldSerial)
{
  ULONG  store = qrntGetDefaultStore();
  BYTE  *buf;
  ULONG  done = 0;
  BOOL   changed = FALSE;
  BOOL   first   = TRUE;
  ULONG  rc;

  ENTER();
  if ((buf = laAlloc(1)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, psn, 1, &done, buf);
  S_LVDLF *f = (S_LVDLF *)buf;

  if ((rc == rc_ok) && (qrnIdentifySector(qrntPsn2LSN(store, psn), 0, buf) == 'p') && (f->LinksInUse != 0))
  {
    for (ULONG l = 0; (l < f->LinksInUse) && (l < 60); l++)
    {
      S_LVLINK *k = &f->Link[l];

      if ((k->PartitionSerial != oldSerial) || (oldSerial == newSerial))
      {
        continue;
      }
      // Only the first match is renumbered; later links with the same serial are reported and left
      // as they are.
      if (!first)
      {
        OvPrint(" DriveLink sector : 0x%8.8x partS# 0x%8.8x was a DUPLICATE!\n", (unsigned)psn, (unsigned)oldSerial);
        continue;
      }
      first = FALSE;
      OvPrint(" DriveLink sector : 0x%8.8x partS# 0x%8.8x => 0x%8.8x\n", (unsigned)psn, (unsigned)oldSerial,
              (unsigned)newSerial);
      k->PartitionSerial = newSerial;
      if (k->DriveSerial != diskSerial)
      {
        OvPrint(" DriveLink sector : 0x%8.8x diskS# 0x%8.8x => 0x%8.8x\n", (unsigned)psn,
                (unsigned)k->DriveSerial, (unsigned)diskSerial);
        k->DriveSerial = diskSerial;
      }
      changed = TRUE;
    }
    if (changed)
    {
      laSeal4(buf);
      rc = laWrite(psn, 1, buf);
    }
  }
  OvFreeMemory(buf);
  RETURN(rc);
}
