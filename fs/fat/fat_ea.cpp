// The OS/2 extended attributes of FAT12/16 volumes: the index area of
// "EA DATA. SF" loaded once per mode, EA indexes to sectors of that file,
// EA sizes and lists, and the displays of its sectors.
#include "fs/fat/fat_ea.h"

#include "fs/fat/fat_damage.h"
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_layout.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/eainfo.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Loads the index of the OS/2 extended attribute file into a QRNFATEA record, then uses it to
// find, read and print attribute data. qrnFatEaInit empties the record, finds the file in the root
// directory and keeps its sector runs in Space and its index in Index. The lookups work from
// fat->EaData: an index becomes a relative sector, then an LSN through Space. The list reader and
// the sector display both fetch data with eaRead. Chunks of 0 stands for a volume without that
// file.
void qrnFatEaTerminate(QRNFATEA *ea)
{
  OvFreeMemory(ea->Space);
  OvFreeMemory(ea->Index);
  *ea = QRNFATEA{0, nullptr, 0, nullptr, nullptr, 0};
}

ULONG qrnFatEaInit(QRNFATEA *ea)
{
  ULONG    chunks = 0;
  S_SPACE *root   = nullptr;
  S_FATDIR e;
  ULONG    rc;
  ULONG    bps    = qrnFatBps();

  ENTER();
  qrnFatEaTerminate(ea);
  if ((rc = qrnDirLsn2Space((fat->Root != 0) ? fat->Root : fat->ClTwo, &chunks, &root)) != rc_ok)
  {
    RETURN(rc);
  }
  BOOL found = qrnFatDirSpace2Entry("EA DATA. SF", chunks, root, nullptr, nullptr, &e);

  OvFreeMemory(root);
  // A missing file or a FAT32 volume is no error: the record stays empty, and its Chunks of 0
  // tells the other methods.
  if (!found || (fat->FatBits == 32))
  {
    RETURN(rc_ok);
  }
  (void)qrnFatAllocChain(qrnFatDir2Clust(&e), (ULONG)e.Size, nullptr, &ea->Chunks, &ea->Space);
  if (ea->Chunks == 0)
  {
    RETURN(rc_ok);
  }
  BYTE *first = (BYTE *)OvAllocMemory(1, bps);

  if (first == nullptr)
  {
    qrnFatEaTerminate(ea);
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), (ULN64)ea->Space[0].start, 1, first)) != rc_ok)
  {
    OvFreeMemory(first);
    qrnFatEaTerminate(ea);
    RETURN(rc);
  }
  const S_EAINDEX *h      = reinterpret_cast<const S_EAINDEX *>(first);
  // The word is the bytes "ED" on disk. Without it IndexClusters is not used; one cluster is taken
  // instead, but at least 2 sectors: a cluster of 1 gives 2, one of 8 gives 8.
  BOOL             signed_ = (h->Signature == 0x4445);
  ULN64            sectors = signed_ ? (ULN64)fat->ClustSize * h->IndexClusters
                                     : (ULN64)((fat->ClustSize > 2) ? fat->ClustSize : 2);
  ULN64            space   = qrnSspaceSectors(TRUE, ea->Chunks, ea->Space);

  OvFreeMemory(first);
  // The index area is read through the file's space: never past its end,
  // and never less than the header and one map sector.
  if (sectors > space)
  {
    sectors = space;
  }
  // Sectors is a USHORT, and fewer than 2 leave no room for a map. The runs stay loaded with Index
  // null, so qrnFatEaIndex2Rsn answers 0.
  if ((sectors < 2) || (sectors > 0xFFFF))
  {
    RETURN(qrnFatDamage(FatDamage::EaIndexSize, (ULN64)ea->Space[0].start, "EA file, %llu index sectors,",
                        (unsigned long long)sectors));
  }
  ea->Sectors = (USHORT)sectors;
  // A map entry takes 2 bytes and one whole sector is left out for the header: 4 sectors of 512
  // bytes give 3 * 512 / 2 = 768 entries.
  ea->MapSize = (USHORT)std::min<ULN64>(((ULN64)sectors - 1) * bps / 2, 0xFFFF);
  ea->Index   = (BYTE *)OvAllocMemory(sectors, bps);
  if (ea->Index == nullptr)
  {
    qrnFatEaTerminate(ea);
    RETURN(rc_alloc_error);
  }
  rc      = qrnSspaceReadFilePart(ea->Chunks, ea->Space, 0, (ULONG)sectors, ea->Index);
  // Map points into Index behind the 512-byte header. It has no allocation of its own and dies
  // with Index.
  ea->Map = reinterpret_cast<QRN_LE16 *>(ea->Index + 512);
  RETURN(signed_ ? rc : qrnFatDamage(FatDamage::EaUnsigned, (ULN64)ea->Space[0].start, "EA file"));
}

ULONG qrnFatEaIndex2Rsn(USHORT index)
{
  const QRNFATEA *ea = &fat->EaData;

  if ((ea->Index == nullptr) || (index >= ea->MapSize))
  {
    return 0;
  }
  const S_EAINDEX *h = reinterpret_cast<const S_EAINDEX *>(ea->Index);

  // Map entries count clusters from the end of the index area: entry 5 with 2 index clusters and 4
  // sectors per cluster gives (5 + 2) * 4 = 28.
  return ((ULONG)ea->Map[index] + h->IndexClusters) * fat->ClustSize;
}

ULN64 qrnFatEaIndex2Lsn(USHORT index)
{
  const QRNFATEA *ea = &fat->EaData;

  if ((ea->Chunks == 0) || (index == 0))
  {
    return 0;
  }
  ULN64 lsn = qrnSspaceRsn2Lsn(ea->Chunks, ea->Space, qrnFatEaIndex2Rsn(index));

  return (lsn == QRN_NO_LSN) ? 0 : lsn;
}

ULONG qrnFatEaCluster(ULN64 lsn)
{
  if (lsn == ~0ULL)
  {
    return fat->RawClust - 1;
  }
  if (lsn < fat->ClTwo)
  {
    return 2;
  }
  return (ULONG)((lsn - fat->ClTwo) / fat->ClustSize + 2);
}

ULONG qrnFatEAByteSize(ULN64 lsn)
{
  BYTE *sec = (BYTE *)OvAllocMemory(1, qrnFatBps());
  // The size stays 0 when the read fails, so a caller cannot tell that from an empty cluster.
  ULONG size = 0;

  if (sec == nullptr)
  {
    return 0;
  }
  if (qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec) == rc_ok)
  {
    size = reinterpret_cast<const S_EACLUST *>(sec)->DataSize;
  }
  OvFreeMemory(sec);
  return size;
}

namespace
{

// The EA cluster at the relative sector: its header and data, read through
// the EA file's space.  NULL when it does not fit the file.
BYTE *eaRead(ULN64 rsn, ULONG *size, ULONG *sectors, ULONG *rc)
{
  const QRNFATEA *ea    = &fat->EaData;
  ULONG           bps   = qrnFatBps();
  ULN64           total = qrnSspaceSectors(TRUE, ea->Chunks, ea->Space);
  ULN64           lsn   = qrnSspaceRsn2Lsn(ea->Chunks, ea->Space, rsn);

  *rc = rc_invalid_data;
  if ((lsn == QRN_NO_LSN) || (rsn >= total))
  {
    return nullptr;
  }
  *size    = qrnFatEAByteSize(lsn);
  *sectors = (*size + 30) / bps + 1;
  // The count includes the 30-byte header: with 512-byte sectors, 481 bytes of data need 1 sector,
  // while 482 give 512 / 512 + 1 = 2, one spare at an exact fit.
  if (rsn + *sectors > total)
  {
    return nullptr;     // a size off the disk larger than the file
  }
  BYTE *buf = (BYTE *)OvAllocMemory(*sectors, bps);

  if (buf == nullptr)
  {
    *rc = rc_alloc_error;
    return nullptr;
  }
  if ((*rc = qrnSspaceReadFilePart(ea->Chunks, ea->Space, rsn, *sectors, buf)) != rc_ok)
  {
    OvFreeMemory(buf);
    return nullptr;
  }
  return buf;
}

}  // namespace

ULONG qrnFatReadEaIndex(USHORT index, ULONG *size, BYTE **list)
{
  ULONG rc;
  ULONG sectors = 0;

  *size = 0;
  *list = nullptr;
  // The map range is tested here because qrnFatEaIndex2Rsn answers 0 beyond it, which would read
  // the index area as data. These cases return rc_ok with a null list, so callers must test the
  // list too.
  if ((fat->EaData.Chunks == 0) || (index == 0) || (index >= fat->EaData.MapSize))
  {
    return rc_ok;
  }
  BYTE *buf = eaRead(qrnFatEaIndex2Rsn(index), size, &sectors, &rc);

  if (buf == nullptr)
  {
    *size = 0;
    return rc;
  }
  BYTE *out = (BYTE *)OvAllocMemory(1, QRNFAT_EA_LIST);

  if (out == nullptr)
  {
    OvFreeMemory(buf);
    *size = 0;
    return rc_alloc_error;
  }
  rc = qrnOs2EaReadArea(buf + 30, *size, out, QRNFAT_EA_LIST);
  OvFreeMemory(buf);
  if (rc != rc_ok)
  {
    OvFreeMemory(out);
    *size = 0;
    return rc;
  }
  *list = out;
  return rc_ok;
}

ULONG qrnFatDisplayEA(const BYTE *cluster, ULONG size)
{
  const S_EACLUST *c = reinterpret_cast<const S_EACLUST *>(cluster);
  char             owner[19];

  memcpy(owner, c->Owner, 18);
  owner[18] = 0;
  for (char *p = owner; *p; p++)
  {
    // Control characters from a damaged header would otherwise reach the terminal. The cast keeps
    // bytes from 0x80 up from counting as negative.
    if ((BYTE)*p < 0x20)
    {
      *p = '?';
    }
  }
  OvPrint("Size of EA data   : %-5u ", (unsigned)c->DataSize);
  OvPrint("for filename: %s%s%s", ansi[14], owner, ansi[OV_ANSI_RESET]);
  OvPrint(", EA data index : %u\n", (unsigned)c->Index);
  qrnEaBlockDisplay("EA data. sf area  : ", cluster + 30, (c->DataSize < size) ? c->DataSize : size);
  return rc_ok;
}

ULONG qrnFatEAdataDisplay(ULN64 lsn)
{
  const QRNFATEA *ea = &fat->EaData;
  ULONG           rc;
  ULONG           size    = 0;
  ULONG           sectors = 0;

  if (ea->Chunks == 0)
  {
    return rc_pending;      // no EA file: the sector is shown as it is
  }
  // Going through the relative sector lets eaRead follow the file's runs, so data split across
  // fragments is read in file order.
  BYTE *buf = eaRead(qrnSspaceLsn2Rsn(ea->Chunks, ea->Space, lsn), &size, &sectors, &rc);

  if (buf == nullptr)
  {
    return rc;
  }
  rc = qrnFatDisplayEA(buf, size);
  OvFreeMemory(buf);
  return rc;
}

ULONG qrnFatDispEAindex(const BYTE *sector)
{
  const S_EAINDEX *h = reinterpret_cast<const S_EAINDEX *>(sector);

  OvPrint("Nr index clusters : %u\n", (unsigned)h->IndexClusters);
  OvPrint("Max used EA index : %u\n", (unsigned)h->HighestIndex);
  return rc_ok;
}
