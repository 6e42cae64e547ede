// The Apple partition map: the driver-descriptor map in sector 0 and the
// map entries that follow it, all big-endian on disk.
#include "partition/apm_display.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/mbr_display.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cstring>

namespace
{
// Big-endian field of an on-disk record: host order never leaks in.
template <typename T>
struct APM_BE
{
  BYTE b[sizeof(T)];

  operator T() const
  {
    T v = 0;
    for (size_t i = 0; i < sizeof(T); i++)
    {
      v = (T)((v << 8) | b[i]);
    }
    return v;
  }
};
typedef APM_BE<uint16_t> APM_BE16;
typedef APM_BE<uint32_t> APM_BE32;

// Driver-descriptor map, sector 0:
//   0x00  2  signature "ER"
//   0x02  2  block size in bytes
//   0x04  4  blocks on the disk
//   0x08  8  device type, id, data
//   0x10  2  driver count
//   0x12  8  driver entries: start block (4), size in blocks (2), OS type (2)
//  0x1FE  2  0xAA55 when a PC partition table shares the sector
constexpr ULONG APM_DDM_DRIVERS = 60;     // what fits before the PC signature

#pragma pack(push, 1)
struct S_MAC_DRIVER
{
  APM_BE32 start;                  // 0x00
  APM_BE16 size;                   // 0x04
  APM_BE16 osType;                 // 0x06
};
static_assert(sizeof(S_MAC_DRIVER) == 8);

struct S_MAC_DDM
{
  BYTE         signature[2];       // 0x000
  APM_BE16     blockSize;          // 0x002
  APM_BE32     blockCount;         // 0x004
  BYTE         device[8];          // 0x008
  APM_BE16     driverCount;        // 0x010
  S_MAC_DRIVER driver[APM_DDM_DRIVERS];   // 0x012
  BYTE         fill[12];           // 0x1F2
  BYTE         pcSignature[2];     // 0x1FE
};
static_assert(sizeof(S_MAC_DDM) == 512);

// Partition-map entry, one per sector from sector 1:
//   0x00  2  signature "PM"
//   0x04  4  number of map entries
//   0x08  4  first block of the partition
//   0x0C  4  block count
//   0x10 32  partition name
//   0x30 32  partition type
struct S_MAC_DPM
{
  BYTE     signature[2];           // 0x00
  BYTE     reserved[2];            // 0x02
  APM_BE32 mapEntries;             // 0x04
  APM_BE32 firstBlock;             // 0x08
  APM_BE32 blockCount;             // 0x0C
  char     name[32];               // 0x10
  char     type[32];               // 0x30
};
static_assert(sizeof(S_MAC_DPM) == 80);
#pragma pack(pop)

const char apmSeparator[] =
  "== ==========-======== ==========-==========---=========== ====================================\n";

USHORT apmSectorSize(ULONG store)
{
  USHORT bps = qrntGetSectorSize(store);

  return (bps != 0) ? bps : 512;
}

// A name or type field as printable text: a disk can hold anything there.
void apmText(char *out, const char *field)
{
  size_t i;

  for (i = 0; (i < 32) && (field[i] != 0); i++)
  {
    out[i] = OvPrintSafe(field[i]);
  }
  out[i] = 0;
}
}

ULONG qrnFdskMacPartMap(BOOL detail)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = apmSectorSize(store);
  ULONG  spt   = qrntGeoSectors(store);
  ULONG  count = 0;
  ULONG  rc    = rc_ok;
  BYTE  *buf;

  ENTER();
  buf = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);
  if (buf == NULL)
  {
    RETURN(rc_alloc_error);
  }
  for (ULONG sn = 1; sn <= spt; sn++)
  {
    const S_MAC_DPM *e = (const S_MAC_DPM *)buf;
    char             name[33];
    char             type[33];

    rc = qrntReadLsn(store, sn, 1, buf);
    if ((rc != rc_ok) || (qrnIdentifySector(sn, 0, buf) != 'a'))
    {
      continue;
    }
    count++;
    if (detail)
    {
      OvPrint("\nDisk sector %8.8X for MAC partition %u\n", sn, count);
      (void)qrnFdskMacDPM(buf);
    }
    else
    {
      if (count == 1)
      {
        OvPrint("\nnr Part-start   (hex)  Part-size    (hex)               Type:Name  \n%s", apmSeparator);
      }
      apmText(name, e->name);
      apmText(type, e->type);
      OvPrint("%2u %-10u %8.8X|%-10u", count, (ULONG)e->firstBlock, (ULONG)e->firstBlock, (ULONG)e->blockCount);
      qrnSizeBps(" ", e->blockCount, bps, "|");
      OvPrint("%-.32s:%s%-.32s%s\n", type, ansi[10], name, ansi[OV_ANSI_RESET]);
    }
    if (count >= e->mapEntries)
    {
      rc = rc_ok;                       // the map itself says it is complete
      break;
    }
  }
  if (!detail && (count != 0))
  {
    OvPrint("%s", apmSeparator);
  }
  OvPrint("\n#of MAC partitions: %u\n\n", count);
  OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnFdskMacDPM(const BYTE *sector)
{
  const S_MAC_DPM *e     = (const S_MAC_DPM *)sector;
  ULONG            store = qrntGetDefaultStore();
  ULONG            heads = qrntGeoHeads(store);
  ULONG            secs  = qrntGeoSectors(store);
  ULONG            first = e->firstBlock;
  ULONG            count = e->blockCount;
  char             name[33];
  char             type[33];

  ENTER();
  OvPrint("Nr of DPM sectors : %2u         Decimal start block :%10u  size %10u\n",
          (ULONG)e->mapEntries, first, count);
  qrnGeoDispTransPsn("First part sector :", heads, secs, first);
  qrnGeoDispTransPsn("Last  part sector :", heads, secs, (ULN64)first + count - ((count != 0) ? 1 : 0));
  qrnSizeBps("Part blocks, size : ", count, apmSectorSize(store), "\n");
  apmText(name, e->name);
  apmText(type, e->type);
  OvPrint("Part type & name  : %-32.32s %s%-32.32s%s\n", type, ansi[10], name, ansi[OV_ANSI_RESET]);
  RETURN(rc_ok);
}

ULONG qrnFdskMacDDM(const BYTE *sector)
{
  const S_MAC_DDM *d      = (const S_MAC_DDM *)sector;
  ULONG            store  = qrntGetDefaultStore();
  USHORT           bsize  = d->blockSize;
  USHORT           drivers = d->driverCount;
  ULONG            blocks = d->blockCount;

  ENTER();
  if (qrntGetLogicalSize(store) < (ULN64)blocks / 2)
  {
    blocks = (ULONG)sector[4] | ((ULONG)sector[5] << 8) | ((ULONG)sector[6] << 16) | ((ULONG)sector[7] << 24);
    OvPrint("Warning: size interpreted as little-endian, due to its value, may be incorrect ...\n");
  }
  qrnDec4("Block size, bytes : ", bsize, "\n");
  OvPrint("Disk blocks, size : %10u dec = ", blocks);
  qrnSizeBps("", blocks, bsize, "\n");
  if ((drivers > APM_DDM_DRIVERS) || (bsize > 2048))
  {
    OvPrint("DDM key values seem to be invalid, restrict display to 60 entries!\n");
    drivers = APM_DDM_DRIVERS;
  }
  for (USHORT i = 0; (i < drivers) && !OvAbort(); i++)
  {
    const S_MAC_DRIVER *dr = &d->driver[i];

    OvPrint("  Driver #%hu start : 0x%8.8X = %10u dec  Type : 0x%4.4hx\n", (USHORT)(i + 1),
            (ULONG)dr->start, (ULONG)dr->start, (USHORT)dr->osType);
    qrnSizeBps("  size in sectors : ", dr->size, bsize, "\n");
  }
  (void)qrnFdskMacPartMap(OvaOptionYes(OVA_SEL_CURRENT, 'v'));
  if ((d->pcSignature[0] == 0x55) && (d->pcSignature[1] == 0xAA))
  {
    (void)qrnPartitionRecord(sector, 'r', 0);
  }
  RETURN(rc_ok);
}

// The store's sector display shows the Apple partition-map sectors with these views.
static const bool fdskapmViewsRegistered = [] {
  qrntViews.macDDM = qrnFdskMacDDM;
  qrntViews.macDPM = qrnFdskMacDPM;
  return true;
}();
