// STAND-IN bodies for views_fs_standin.h, each with the contract its
// callers rely on, until the FAT filesystems, the NTFS and OS/2
// filesystems, partition editing and the disk model's lookups and entry
// view land.  All are weak except the exFAT label reader: the sector list's
// stand-ins (snlist_standin.cpp) carry a weak one that never finds a label,
// and a weak body here could lose to it depending on the link order.  The
// real exFAT module must remove this body when it defines its own.
#include "partition/views_fs_standin.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/parttype.h"
#include "partition/sdutil.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

static inline ULONG sqLe32(const BYTE *p)
{
  return (ULONG)p[0] | ((ULONG)p[1] << 8) | ((ULONG)p[2] << 16) | ((ULONG)p[3] << 24);
}

static inline ULONG sqBe32(const BYTE *p)
{
  return ((ULONG)p[0] << 24) | ((ULONG)p[1] << 16) | ((ULONG)p[2] << 8) | (ULONG)p[3];
}

static USHORT sqBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : 512;
}

// The label entry (type 0x83) in the first root cluster; deleted labels
// (0x03) do not count.  Characters above 255 become '*'.
BOOL qrnEfatRootLabel(const BYTE *bootRecord, ULN64 base, char *label)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = sqBps();
  ULONG  spcSh = bootRecord[0x6D];
  ULONG  heap  = sqLe32(bootRecord + 0x58);
  ULONG  root  = sqLe32(bootRecord + 0x60);
  ULN64  first;
  ULONG  sectors;
  BYTE  *buf;
  BOOL   found = FALSE;

  ENTER();
  if ((spcSh > 25) || (root < 2))
  {
    BRETURN(FALSE);
  }
  sectors = 1U << spcSh;
  first   = base + heap + ((ULN64)(root - 2) << spcSh);
  buf     = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);
  if (buf == NULL)
  {
    BRETURN(FALSE);
  }
  for (ULONG s = 0; (s < sectors) && !found; s++)
  {
    if (qrntReadLsn(store, first + s, 1, buf) != rc_ok)
    {
      break;
    }
    for (ULONG at = 0; (at + 32 <= bps) && !found; at += 32)
    {
      const BYTE *e = buf + at;

      if (e[0] == 0x83)
      {
        ULONG n = (e[1] < 11) ? e[1] : 11;
        ULONG i;

        for (i = 0; i < n; i++)
        {
          USHORT c = (USHORT)(e[2 + 2 * i] | (e[3 + 2 * i] << 8));

          if (c == 0)
          {
            break;
          }
          label[i] = (c > 255) ? '*' : (char)c;
        }
        label[i] = 0;
        found = TRUE;
      }
    }
  }
  OvFreeMemory(buf);
  BRETURN(found);
}

__attribute__((weak)) ULONG qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster)
{
  if (code < 239)
  {
    return code * sectorsPerCluster;
  }
  return (ULONG)((1ULL << ((256 - code) % 32)) / sqBps());
}

// No verdict until the JFS module classifies the boot code.
__attribute__((weak)) ULONG qrnJfsBootSectorDetails(const BYTE *)
{
  return rc_ok;
}

__attribute__((weak)) ULONG qrnFdskMacPartMap(BOOL detail)
{
  static const char *sep =
    "== ==========-======== ==========-==========---=========== ====================================\n";
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = sqBps();
  ULONG  spt   = qrntGeoSectors(store);
  ULONG  count = 0;
  BYTE  *buf   = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);

  ENTER();
  if (buf == NULL)
  {
    RETURN(0);
  }
  for (ULONG sn = 1; sn <= spt; sn++)
  {
    ULONG first, blocks, entries;
    char  name[33], type[33];

    if ((qrntPsnReadCount(store, sn, 1, NULL, buf) != rc_ok) || (buf[0] != 'P') || (buf[1] != 'M'))
    {
      continue;
    }
    count++;
    entries = sqBe32(buf + 4);
    first   = sqBe32(buf + 8);
    blocks  = sqBe32(buf + 12);
    if (detail)
    {
      OvPrint("\nDisk sector %8.8X for MAC partition %u\n", sn, count);
      (void)qrnFdskMacDPM(buf);
    }
    else
    {
      if (count == 1)
      {
        OvPrint("\nnr Part-start   (hex)  Part-size    (hex)               Type:Name  \n%s", sep);
      }
      memcpy(name, buf + 16, 32);
      memcpy(type, buf + 48, 32);
      name[32] = type[32] = 0;
      for (ULONG i = 0; i < 32; i++)
      {
        name[i] = OvPrintSafe(name[i]);
        type[i] = OvPrintSafe(type[i]);
      }
      OvPrint("%2u %-10u %8.8X|%-10u", count, first, first, blocks);
      qrnSizeBps(" ", blocks, bps, "|");
      OvPrint("%-.32s:%s%-.32s%s\n", type, ansi[10], name, ansi[OV_ANSI_RESET]);
    }
    if (count >= entries)
    {
      break;
    }
  }
  if (!detail && (count != 0))
  {
    OvPrint("%s", sep);
  }
  OvPrint("\n#of MAC partitions: %u\n\n", count);
  OvFreeMemory(buf);
  RETURN(count);
}

// The CHS a table entry stores for one end, and the verdict on it.
static void sqChsLine(const char *lead, ULONG psn, const char *color, BYTE head, USHORT secCyl,
                      ULONG heads, ULONG secs, BOOL showPid, const char **verdict, BOOL isBegin)
{
  ULONG cyl = 0, hd = 0, sec = 1;
  ULONG eCyl = (ULONG)(secCyl >> 8) | ((ULONG)(secCyl & 0xC0) << 2);
  ULONG eSec = secCyl & 0x3F;

  qrnX10(lead, psn, color, " = ");
  (void)qrnGeoPsn2Chs(psn, heads, secs, &cyl, &hd, &sec);
  OvPrint("LBAchs:%s%8u %3u %3u%s", ansi[6], cyl, hd, sec, ansi[OV_ANSI_RESET]);
  if ((eCyl != cyl) || (head != hd) || (eSec != sec))
  {
    const char *v;

    OvPrint(" CHS:%s%7u %3u %3u %s", ansi[3], eCyl, (ULONG)head, eSec, ansi[2]);
    if ((head == 255) && (eSec == 63))
    {
      v = "MS";
    }
    else if ((head == hd) && (eSec == sec))
    {
      v = "PQ";
    }
    else if (isBegin && (head == heads - 1) && (eSec == secs))
    {
      v = "IBM";
    }
    else if (!isBegin && (**verdict != 0) && (head == heads - 1) && (eSec == secs))
    {
      v = *verdict;
    }
    else
    {
      v = showPid ? "" : "BAD";
    }
    if (isBegin)
    {
      *verdict = ((head == hd) && (eSec == sec)) ? "PQ" : "IBM";
    }
    OvPrint("%s%s", (strcmp(v, "BAD") == 0) ? ansi[12] : "", v);
  }
  OvPrint("%s\n", ansi[OV_ANSI_RESET]);
}

__attribute__((weak)) void qrnShowPartEntry(const char *lead, BYTE kind, BOOL showPid, ULONG heads, ULONG secs,
                                            ULN64 tablePsn, const S_PARTENTRY *entry)
{
  BYTE        type  = entry->PartitionType;
  ULONG       rel   = entry->BootSectorOffset;
  ULONG       count = entry->NumberOfSectors;
  BOOL        ext   = qrnIsExtendedType(type);
  ULONG       ebrBase = 0;
  ULONG       begin;
  ULONG       end;
  USHORT      disk  = sti[qrntGetDefaultStore()].Fsi.disknr;
  const char *verdict = "";
  char        desc[16];

  ENTER();
  if (ext && (kind != 'r'))
  {
    ebrBase = qrnEbrBase();
  }
  begin = ext ? ((kind == 'r') ? rel : ebrBase + rel) : rel + (ULONG)tablePsn;
  end   = begin + count - 1;
  if (kind != 0)
  {
    if (ext)
    {
      nav.down = begin;
    }
    else
    {
      nav.up   = begin;
      nav.xtra = begin;
      if (qrna->lvmPresent != 0)
      {
        nav.xtra = (tablePsn != 0) ? (ULN64)begin - 1 : ((secs != 0) ? secs - 1 : 62);
      }
    }
  }
  (void)qrnPartTypeDescription(type, desc);
  OvPrint("%sType 0x%2.2x  = %s%s%s %s %s%s", lead, type, ansi[11], desc, ansi[3],
          (entry->Status != 0) ? "<---------" : "          ", ansi[OV_ANSI_RESET],
          (entry->Status != 0) ? "Active/Startable" : "                ");
  if (showPid && (disk != 0))
  {
    OvPrint(" PID : %2.2hu\n", qrnDiskPsn2PartId(disk, begin));
  }
  else
  {
    OvPrint("\n");
  }
  qrnX10(" LBA offset value : ", rel, (kind == 'r') ? ansi[14] : ansi[10], "");
  if (count == 0xFFFFFFFF)
  {
    OvPrint("   Sectors: Maximum (whole disk)\n");
  }
  else
  {
    qrnSizeBps("   Sectors: ", count, sqBps(), "\n");
  }
  if (tablePsn != 0)
  {
    qrnX10(" Offs relative to : ", ext ? ebrBase : tablePsn, "", ext ? " = EBRbase\n" : " = thisEBR\n");
  }
  sqChsLine(" Begin sector PSN : ", begin, (kind == 'r') ? ansi[2] : ansi[14], entry->FirstHead,
            entry->FirstSecCyl, heads, secs, showPid, &verdict, TRUE);
  sqChsLine(" End sector   PSN : ", end, ansi[6], entry->LastHead, entry->LastSecCyl, heads, secs, showPid,
            &verdict, FALSE);
  VRETURN();
}

__attribute__((weak)) USHORT qrnLvmSnP2PartId(USHORT disk, ULONG serial)
{
  for (USHORT i = 0; (qrnPartInfo != NULL) && (i < qrnNrPart); i++)
  {
    const QRNPARTINFO *p = &qrnPartInfo[i];

    if ((p->disknr == disk) && (p->lvminfo != 0) && (p->lvmsnp == serial))
    {
      return p->id;
    }
  }
  return 0;
}

__attribute__((weak)) USHORT qrnDevNr2PartId(USHORT disk, USHORT devnr)
{
  for (USHORT i = 0; (qrnPartInfo != NULL) && (i < qrnNrPart); i++)
  {
    const QRNPARTINFO *p = &qrnPartInfo[i];

    if ((p->disknr == disk) && (p->unixnr == devnr))
    {
      return p->id;
    }
  }
  return 0;
}

__attribute__((weak)) USHORT qrnDiskPsn2PartId(USHORT disk, ULN64 psn)
{
  for (USHORT i = 0; (qrnPartInfo != NULL) && (i < qrnNrPart); i++)
  {
    const QRNPARTINFO *p     = &qrnPartInfo[i];
    ULN64              start = (p->primary != 0) ? p->basePsn : p->partPsn;

    if ((p->disknr == disk) && (start <= psn) && (psn <= p->lastPsn))
    {
      return p->id;
    }
  }
  return 0;
}
