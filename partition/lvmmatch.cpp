// Copying OS/2 LVM DLAT entries into the partitions they describe, the
// disk's LVM identity, and the drive-linking position of each member.
#include "partition/lvmmatch.h"

#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/lvm_display.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

// Checks one sector at a time as the disks are read: phase 1 identifies it, recomputes its CRC and
// hands it to lmDlat or lmSignature. lmDlat joins DLAT entries to partition records and sets
// lvminfo; lmSignature finds its partition through that flag and the serial, so a DLAT has to come
// before the signature sectors of its partitions. Mismatches become flags on the partition record,
// and the first nonzero boot serial is kept here across disks.
ULONG qrnLvmBootSerial = 0;

constexpr ULONG LVM_DRIVE_LINKING = 100;
constexpr ULONG LVM_MAX_LINKS     = 60;

// The PID is the table index plus one, which leaves 0 free for no match or no table.
USHORT qrnLvmSnP2PartId(USHORT disk, ULONG serial)
{
  for (USHORT i = 0; (qrnPartInfo != nullptr) && (i < qrnNrPart); i++)
  {
    const QRNPARTINFO *p = &qrnPartInfo[i];

    if ((p->disknr == disk) && p->lvminfo && (p->lvmsnp == serial))
    {
      return (USHORT)(i + 1);
    }
  }
  return 0;
}

static void lmSignature(BYTE *sector, QRNCBINFO *cbi, ULONG stored, ULONG computed)
{
  const S_LVSIG *sig = (const S_LVSIG *)sector;
  USHORT         pid = qrnLvmSnP2PartId(cbi->disknr, sig->PartitionSerial);
  QRNPARTINFO   *p;

  if (pid == 0)
  {
    return;
  }
  p = &qrnPartInfo[pid - 1];
  // Set for any matching partition, before the type test ends the work for other types.
  p->lvmsig = 1;
  if (p->partent.PartitionType != 0x35)
  {
    return;
  }
  if (stored != computed)
  {
    p->flags |= QRN_PH_LVMSIG_CRC;
  }
  p->lvmReserved = sig->Reserved;
  if (p->lvmletter == 0)
  {
    return;
  }
  for (ULONG f = 0; f < 10; f++)
  {
    const S_LVFEATURE *fe = &sig->Feature[f];
    USHORT             bps;
    BYTE              *dl;
    ULONG              done;

    // The first feature that passes ends the search, even when its sectors cannot be read.
    if ((fe->Id != LVM_DRIVE_LINKING) || (fe->Size == 0))
    {
      continue;
    }
    bps = qrntGetSectorSize(qrntGetDefaultStore());
    dl  = (BYTE *)OvAllocMemory(2, (bps < 512) ? 512 : bps);
    if ((dl != nullptr) && (qrntPsnReadCount(qrntGetDefaultStore(), fe->Primary, 2, &done, dl) == rc_ok))
    {
      // Little-endian count at byte 12 of the first sector; the sequence number sits at byte 8 of
      // the second, hence the bps offset.
      ULONG links = (ULONG)dl[12] | ((ULONG)dl[13] << 8) | ((ULONG)dl[14] << 16) | ((ULONG)dl[15] << 24);
      ULONG seq   = (ULONG)dl[bps + 8] | ((ULONG)dl[bps + 9] << 8) | ((ULONG)dl[bps + 10] << 16) |
                    ((ULONG)dl[bps + 11] << 24);

      p->lvmLinks = links;
      // Entries are 8 bytes from offset 16, so 60 of them end at 496, inside one 512-byte sector.
      // A larger count from disk is stored but not followed.
      for (ULONG l = 1; (l <= links) && (l <= LVM_MAX_LINKS); l++)
      {
        const BYTE *e   = dl + 16 + (l - 1) * 8;
        ULONG       psr = (ULONG)e[4] | ((ULONG)e[5] << 8) | ((ULONG)e[6] << 16) | ((ULONG)e[7] << 24);

        if (psr == sig->PartitionSerial)
        {
          p->lvmLinkIndex = l;
        }
      }
      if (seq == 0)
      {
        p->flags |= QRN_PH_LVM_LINK_SEQ0;
      }
    }
    OvFreeMemory(dl);
    break;
  }
}

static void lmDlat(BYTE *sector, QRNCBINFO *cbi, ULONG stored, ULONG computed)
{
  const S_LVINF *inf = (const S_LVINF *)sector;
  QRNDISKINFO   *d   = qrnGetDiskInfo(cbi->disknr);

  if (d == nullptr)
  {
    return;
  }
  for (int i = 0; i < 4; i++)
  {
    const S_LVPART *e = &inf->Entry[i];
    QRNPARTINFO    *p;

    if (e->Size == 0)
    {
      continue;
    }
    p = qrnFdskDlatEntry2Part(e, cbi->disknr);
    if (p == nullptr)
    {
      OvPrint("WARNING disk nr %hu : Unmatched entry %d in LVM DLAT sector at 0x0%llX\n"
              "%20.20sEITHER the LVM info is obsolete, OR the corresponding MBR\n"
              "%20.20spartition-table entries are deleted (perhaps by accident)\n"
              "%20.20sOnly when really obsolete, remove using command: 'lvm -c'\n",
              cbi->disknr, i, (unsigned long long)cbi->thisSn, "", "", "");
      continue;
    }
    if (stored != computed)
    {
      p->flags |= QRN_PH_DLAT_CRC;
    }
    // A size or start mismatch is flagged, yet the entry is still taken over below.
    if ((e->Size != p->sectors) || (e->Start != p->basePsn))
    {
      p->flags |= QRN_PH_LVM_SIZE;
    }
    d->lvmparts++;
    p->lvminfo = 1;
    memcpy(&p->lvmsnv, e, sizeof(S_LVPART));
    // The first matched DLAT entry with a nonzero serial sets the disk's identity; later ones are
    // compared with it.
    if (d->lvmsnd != 0)
    {
      if (memcmp(inf->DiskName, d->lvmname, 20) != 0)
      {
        p->flags |= QRN_PH_LVM_DISKNAME;
      }
      if (inf->DiskSerial != d->lvmsnd)
      {
        p->flags |= QRN_PH_LVM_DISKSER;
      }
      if (inf->BootDiskSerial != d->lvmsnb)
      {
        p->flags |= QRN_PH_LVM_BOOTSER;
      }
    }
    else
    {
      d->lvmsnb = inf->BootDiskSerial;
      d->lvmsnd = inf->DiskSerial;
      memcpy(d->lvmname, inf->DiskName, 20);
      // A name of 20 characters has no terminator on disk.
      d->lvmname[20] = 0;
      if (inf->DiskName[19] != 0)
      {
        d->flags |= QRN_DF_LVM_NAME_FULL;
      }
      if (inf->Cylinders > 65535)
      {
        d->flags |= QRN_DF_LVM_BIGCYL;
      }
    }
    qrna->lvmPresent = 1;
    if (qrnLvmBootSerial == 0)
    {
      qrnLvmBootSerial = inf->BootDiskSerial;
    }
  }
  // Without a matched entry the name is still taken; the serial stays 0, so a later DLAT can
  // replace it.
  if (d->lvmsnd == 0)
  {
    memcpy(d->lvmname, inf->DiskName, 20);
    d->lvmname[20] = 0;
  }
}

ULONG qrnPartLvmMatch(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ULONG store;
  BYTE  type;
  ULONG stored;
  ULONG computed;

  ENTER();
  if ((phase != 1) || (sector == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  store    = qrntGetDefaultStore();
  type     = qrnIdentifySector(qrntPsn2LSN(store, cbi->sn), 0, sector);
  stored   = (ULONG)sector[8] | ((ULONG)sector[9] << 8) | ((ULONG)sector[10] << 16) | ((ULONG)sector[11] << 24);
  // The CRC is calculated with its own field zeroed, so the stored value must be saved first.
  memset(sector + 8, 0, 4);
  computed = OvCalculateLvmCrc(sector, 512);
  sector[8]  = (BYTE)computed;
  sector[9]  = (BYTE)(computed >> 8);
  sector[10] = (BYTE)(computed >> 16);
  sector[11] = (BYTE)(computed >> 24);
  if (type == 'L')
  {
    lmSignature(sector, cbi, stored, computed);
  }
  else if (type == 'l')
  {
    lmDlat(sector, cbi, stored, computed);
  }
  RETURN(rc_ok);
}
