// The two-line directory-entry layout, the directory listing of the sector
// display, the name and path of an entry, and the per-entry information
// the list, browse and recover commands select with.
#include "fs/fat/fat_dir.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_ea.h"
#include "fs/fat/fat_layout.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/files.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/entryinfo.h"
#include "tools/filesel.h"
#include "tools/spacebuild.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>

namespace
{

// The background goes in the high four bits of the table index and the foreground in the low four:
// background 1 with foreground 15 gives 31. The mask keeps the index within 256 entries.
const char *colour(BYTE background, int foreground)
{
  return ansi[(background * 16 + foreground) & 0xFF];
}

const char *normal(BYTE background)
{
  return colour(background, (background != 0) ? 15 : 7);
}

// Appends with a bound: names off the disk can be as long as the buffer.
void append(char *out, size_t size, const char *text)
{
  // The bounded scan stops at size if no terminator is found; have is then equal to size and the
  // test below drops the text instead of writing past the end.
  size_t have = strnlen(out, size);

  if (have + 1 < size)
  {
    snprintf(out + have, size - have, "%s", text);
  }
}

// Three sectors from LSN - 2, so that the slots of a long name in the two
// sectors before the entry's sector are at hand; the entry's sector is the
// third.  Below LSN 2 the buffer starts at LSN 0.
struct ThreeSectors
{
  // Owned by the object and freed with it, so callers can return early; the pointers handed out by
  // sector(), entry() and first() end with the object too.
  BYTE *buf   = nullptr;
  ULONG third = 2;        // index of the entry's sector in buf

  ~ThreeSectors() { OvFreeMemory(buf); }

  // Call it once per object, before the accessors, and use them only after rc_ok; a failed read
  // leaves buf partly filled or null.
  ULONG read(ULN64 lsn)
  {
    ULONG  bps  = qrnFatBps();
    ULN64  from = (lsn >= 2) ? lsn - 2 : 0;

    // LSN 100 gives from 98 and third 2; LSN 1 gives from 0 and third 1; LSN 0 gives third 0. The
    // loop below reads third + 1 sectors, so nothing after the entry's sector is touched.
    third = (ULONG)(lsn - from);
    buf   = (BYTE *)OvAllocMemory(3, bps);
    if (buf == nullptr)
    {
      return rc_alloc_error;
    }
    // each sector through the kept runs: a listing reads the same
    // directory sectors for every entry
    for (ULONG i = 0; i <= third; i++)
    {
      ULONG rc = qrnFatRuns().read(qrntGetDefaultStore(), from + i, buf + (size_t)i * bps);

      if (rc != rc_ok)
      {
        return rc;
      }
    }
    return rc_ok;
  }
  const BYTE     *sector() const { return buf + (size_t)third * qrnFatBps(); }
  const S_FATDIR *entry(ULONG index) const { return reinterpret_cast<const S_FATDIR *>(sector()) + index; }
  const S_FATDIR *first() const { return reinterpret_cast<const S_FATDIR *>(buf); }
};

// Splits a packed date: 0x5A21 gives 45 + 1980 = 2025, month 1, day 1. Nothing is checked, so a
// zero date comes out as 1980-00-00.
void fatDate(USHORT d, ULONG *y, ULONG *m, ULONG *day)
{
  *y   = (d >> 9) + 1980;
  *m   = (d >> 5) & 0x0F;
  *day = d & 0x1F;
}

}  // namespace

// The ruler goes between titles and rows: below the titles at the top, above them at the bottom.
// The EA column stays blank on FAT32, where that entry field holds the high half of the cluster
// number. The lead should be 16 characters wide to stay aligned with the ruler.
void qrnFatDirHeader(const char *lead, BOOL footer)
{
  BOOL        f32 = (fat->FatBits == 32);
  const char *t   = " %s Date (mod) Time     Attr. Filename          Filesize %s Cluster\n";
  const char *s   = " ================ ========== ======== ===== ============ ============= %s =======\n";

  if (footer)
  {
    OvPrint(s, f32 ? "       " : "=======");
  }
  OvPrint(t, lead, f32 ? "       " : "EA-Clus");
  if (!footer)
  {
    OvPrint(s, f32 ? "       " : "=======");
  }
}

// Builds the row in one bounded buffer and prints it without a newline; the caller ends the line.
// The parameter b is the background colour, which must match the one used for the rest of the row.
void qrnFatShowDirEntry(const S_FATDIR *e, BYTE b)
{
  char  line[256];
  ULONG y;
  ULONG m;
  ULONG d;
  ULONG cl = qrnFatDir2Clust(e);

  fatDate(e->ModDate, &y, &m, &d);
  // Seconds are stored in steps of two: time 0x6D4F gives hour 13, minute 42 and 15 * 2 = 30
  // seconds.
  snprintf(line, sizeof(line), " %4.4u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u", (unsigned)y, (unsigned)m, (unsigned)d,
           (unsigned)(e->ModTime >> 11), (unsigned)((e->ModTime >> 5) & 0x3F), (unsigned)((e->ModTime & 0x1F) * 2));
  (void)qrntrFatAttrib(line, e->Attr);
  char nm[64];

  qrnFatShortNameText(e, nm, sizeof(nm));
  append(line, sizeof(line), nm);
  // Labels and directories get blanks of the size column's width, which keeps the cluster column
  // in place.
  if (e->Attr & (FATTR_LABEL | FATTR_DIRECTORY))
  {
    append(line, sizeof(line), "              ");
  }
  else
  {
    (void)qrntrUlDot13(line, " ", (ULONG)e->Size, "");
  }
  if ((fat->FatBits == 32) || (e->ClusterHigh == 0))
  {
    append(line, sizeof(line), "        ");
  }
  else
  {
    char ea[48];

    // The EA cluster has its own colour, so normal(b) must follow it or the cluster number after
    // it would take that colour as well.
    snprintf(ea, sizeof(ea), "%s%8X%s", colour(b, 10), (unsigned)qrnFatEaCluster(qrnFatEaIndex2Lsn(e->ClusterHigh)),
             normal(b));
    append(line, sizeof(line), ea);
  }
  char c[16];

  if (cl != 0)
  {
    snprintf(c, sizeof(c), "%8X", (unsigned)cl);
  }
  else
  {
    // Cluster 0 has three readings: a volume label, a directory entry that refers to the root (as
    // '..' does in a first-level directory), or a file without data. The label test comes first.
    snprintf(c, sizeof(c), "%s", (e->Attr & FATTR_LABEL) ? " Label 0" : (e->Attr & FATTR_DIRECTORY) ? " Root  0"
                                                                                                      : " Empty 0");
  }
  append(line, sizeof(line), c);
  OvPrint("%s%s", normal(b), line);
}

// Prints the second line of an entry: access date, creation stamp and long name. When all of these
// are unset it returns without printing even a newline, so plain 8.3 entries take one line.
void qrnFatShowVfdEntry(const S_FATDIR *e, const char *lfn, BYTE b)
{
  ULONG y;
  ULONG m;
  ULONG d;
  // Tells whether anything follows the access date; if so, a missing date is replaced by blanks
  // instead of ending the line early.
  BOOL  more = (e->CrtDate != 0) || (e->CrtTime != 0) || ((lfn != nullptr) && (lfn[0] != 0));

  // 0x0021 decodes to 1980-01-01, the lowest valid date, and is treated as not set, here and for
  // the creation date.
  if ((e->AccDate == 0x0021) || ((e->AccDate == 0) && more))
  {
    OvPrint("             ");
  }
  else if (e->AccDate != 0)
  {
    fatDate(e->AccDate, &y, &m, &d);
    OvPrint("%sAcc:%4.4u-%2.2u-%2.2u ", colour(b, 8), (unsigned)y, (unsigned)m, (unsigned)d);
  }
  else
  {
    return;
  }
  if ((e->CrtDate == 0) || (e->CrtDate == 0x0021))
  {
    OvPrint("   %s          ", colour(b, 7));
  }
  else
  {
    fatDate(e->CrtDate, &y, &m, &d);
    OvPrint(" C:%s%4.4u-%2.2u-%2.2u", colour(b, 7), (unsigned)y, (unsigned)m, (unsigned)d);
  }
  if (e->CrtTime != 0)
  {
    // The hundredths field can hold more than a second: low time bits of 5 with 150 hundredths
    // give 10 + 1 = 11 seconds, and 50 is printed as the remainder.
    ULONG sec = (e->CrtTime & 0x1F) * 2 + e->CrtHundredths / 100;

    OvPrint(" %2.2u:%2.2u:%2.2u:%2.2u ", (unsigned)(e->CrtTime >> 11), (unsigned)((e->CrtTime >> 5) & 0x3F),
            (unsigned)sec, (unsigned)(e->CrtHundredths % 100));
  }
  else
  {
    OvPrint("             ");
  }
  if ((lfn != nullptr) && (lfn[0] != 0))
  {
    OvPrint("   %s%s%s", colour(b, 14), lfn, colour(b, 7));
  }
  OvPrint("%s\n", ansi[OV_ANSI_CLREOL]);
}

// Shows the allocation for a start cluster and, where no space list results, still sets a sector
// to go down to.
void qrnFatShowAlloc(ULONG cluster)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    flags  = 0;
  // True only when option 'X' is given and switched off; without the option, navigation stays on.
  BOOL     noNav  = (OvaGetOption(OVA_SEL_CURRENT, 'X') != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'X');

  OvPrint("Space for cluster : %s%8.8X%s\n", ansi[13], (unsigned)cluster, ansi[OV_ANSI_RESET]);
  // A fixed root area has no cluster chain, so cluster 0 takes its space from the root's sector.
  // This branch leaves flags at 0, so the warning at the end can come only from the chain walk.
  if ((cluster == 0) && (fat->Root != 0))
  {
    (void)qrnDirLsn2Space(fat->Root, &chunks, &space);
  }
  else
  {
    (void)qrnFatAllocChain(cluster, 0, &flags, &chunks, &space);
  }
  if (space != nullptr)
  {
    (void)qrnSspaceDisplay(noNav ? (QRN_SSD_HEADER | QRN_SSD_TOTAL) : (QRN_SSD_HEADER | QRN_SSD_DOWN | QRN_SSD_TOTAL),
                           chunks, space);
    OvFreeMemory(space);
  }
  else if (!noNav)
  {
    // Clusters 0 and 1 have no data area, so they lead to the root if its sector is known; others
    // lead to their own first sector.
    nav.down = (cluster < 2) && (fat->Root != 0) ? fat->Root : qrnFatClusterLsn(cluster);
  }
  if (flags != 0)
  {
    (void)qrnFatDispError(flags, 0, (char *)"\nWarning: ", nullptr);
  }
}

// Shows one entry in full: both lines, its allocation and its extended attributes. A bad index
// gives rc_st_mismatch, and a sector that isn't recognised as a directory gives rc_pending.
ULONG qrnFatShowDirectoryEntry(ULN64 lsn, ULONG index)
{
  ThreeSectors t;
  ULONG        rc;
  char         lfn[QRN_MAXPATH];

  ENTER();
  if (index >= qrnFatEntriesPerSector())
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = t.read(lsn)) != rc_ok)
  {
    // A sector beyond the volume fails without a message; the return code still reports it.
    if (lsn < fat->Sectors)
    {
      qrnX10("\nError reading sector : ", lsn, ansi[12], "\n");
    }
    RETURN(rc);
  }
  if (!qrnFatIsDirType(qrnIdentifySector(lsn, 0, t.sector())))
  {
    RETURN(rc_pending);
  }
  const S_FATDIR *e = t.entry(index);

  (void)qrnFatLfnText(t.first(), e, lfn, sizeof(lfn));
  OvPrint("\n");
  qrnFatDirHeader("DirSector  entry", FALSE);
  qrnX10("   ", lsn, ansi[11], " ");
  OvPrint("%s%2x%s ", ansi[3], (unsigned)index, ansi[OV_ANSI_RESET]);
  qrnFatShowDirEntry(e, 0);
  OvPrint("\n");
  qrnFatShowVfdEntry(e, lfn, 0);
  OvPrint("\n");
  // An empty file has no allocation to show, while a directory always has size 0 by the FAT
  // standard and must be let through by its attribute.
  if ((e->Size != 0) || (e->Attr & FATTR_DIRECTORY))
  {
    qrnFatShowAlloc(qrnFatDir2Clust(e));
  }
  if ((fat->FatBits != 32) && (e->ClusterHigh != 0))
  {
    ULN64 ea = qrnFatEaIndex2Lsn(e->ClusterHigh);

    if (ea != 0)
    {
      nav.xtra = ea;
      OvPrint("\n");
      RETURN(qrnFatEAdataDisplay(ea));
    }
  }
  RETURN(rc_ok);
}

// Lists all sectors of the space list, passing each entry to the two line printers. The result
// counts deleted entries whether or not they are shown.
ULONG qrnFatDirectory(ULONG chunks, const S_SPACE *space)
{
  ULONG  shown   = 0;
  ULONG  deleted = 0;
  ULONG  zeros   = 0;
  BOOL   withDel = OvaOptionYes(OVA_SEL_CURRENT, 'D');
  // Filling the sector list is the default; option 'l' has to be given and switched off to prevent
  // it.
  BOOL   list    = (OvaGetOption(OVA_SEL_CURRENT, 'l') == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'l');
  ULONG  per     = qrnFatEntriesPerSector();
  // Kept outside the sector loops, so that slots at the end of one sector still name an entry at
  // the start of the next.
  char   lfn[QRN_MAXPATH] = "";
  BYTE  *sec     = nullptr;

  ENTER();
  if ((sec = qrnDirListingStart(qrnFatBps(), qrnFatDirHeader, "Nr      Sector  ", list)) == nullptr)
  {
    RETURN(0);
  }
  BOOL stop = FALSE;

  for (ULONG c = 0; (c < chunks) && !stop; c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && !stop; s++)
    {
      ULN64 sn = (ULN64)space[c].start + s;

      if (OvAbort())
      {
        stop = TRUE;
        break;
      }
      // An unreadable sector is skipped without ending the listing.
      if (qrntReadLsn(qrntGetDefaultStore(), sn, 1, sec) != rc_ok)
      {
        continue;
      }
      const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(sec);

      for (ULONG i = 0; i < per; i++)
      {
        const S_FATDIR *e = d + i;
        BYTE            b = (BYTE)e->Name[0];

        if (b == FATDIR_DELETED)
        {
          deleted++;
          if (!withDel)
          {
            // The collected long name is dropped here, or it would be attached to the next live
            // entry.
            lfn[0] = 0;
            continue;
          }
        }
        else if (b == 0)
        {
          // A zero entry normally ends a directory, but the scan goes on and counts it, so that
          // entries behind the end mark are found too.
          lfn[0] = 0;
          zeros++;
          continue;
        }
        else if ((e->Attr == FATTR_VFSLOT) && (e->Cluster == 0))
        {
          qrnFatAddLfnSlotText(reinterpret_cast<const S_VFSLOT *>(e), lfn, sizeof(lfn));
          continue;
        }
        // Reached with a nonzero count only when an entry to be shown follows zero entries; the
        // unused tail of a normal directory gives no warning.
        if (zeros != 0)
        {
          OvPrint("\n%sWARNING: %u Invalid ZERO entries, regular 'dir' will not see rest of directory!\n\n",
                  ansi[12], (unsigned)zeros);
        }
        BYTE  bg  = (BYTE)((shown & 1) ? 1 : 0);
        ULN64 lsn = (ULN64)qrnFatCl2Lsn(qrnFatDir2Clust(e), 0, nullptr, nullptr);

        OvPrint("%s.%5.5u", colour(bg, (bg != 0) ? 15 : 7), (unsigned)shown);
        qrnX10(" ", lsn, nullptr, "");
        qrnFatShowDirEntry(e, bg);
        OvPrint("%s\n", ansi[OV_ANSI_CLREOL]);
        qrnFatShowVfdEntry(e, lfn, bg);
        OvPrint("%s", ansi[OV_ANSI_RESET]);
        // The first two shown entries become the down and extra navigation targets.
        if (shown == 0)
        {
          nav.down = lsn;
        }
        else if (shown == 1)
        {
          nav.xtra = lsn;
        }
        // The index is stored with bit 0x8000 set, which marks it as entry information: entry 5
        // becomes 0x8005. The name and selection functions refuse values without that bit and mask
        // it off again.
        if (list)
        {
          (void)qrnAdd2List(sn, 0x8000 | i);
        }
        shown++;
        lfn[0] = 0;
        zeros  = 0;
      }
    }
  }
  OvFreeMemory(sec);
  if (shown > 12)
  {
    char lead[32];

    // Padded to 16 characters, the width of the first ruler column.
    snprintf(lead, sizeof(lead), "%-16u", (unsigned)shown);
    qrnFatDirHeader(lead, TRUE);
  }
  if (deleted != 0)
  {
    OvPrint("\n%u entries are for deleted files, use 't -D' to display..\n", (unsigned)deleted);
  }
  // With 'D' the deleted entries are already in shown; adding them again would count them twice.
  // Ten live and three deleted entries give 13 either way.
  RETURN(shown + (withDel ? 0 : deleted));
}

// Picks the display by sector type: EA index, EA data or directory. Any other type returns
// rc_pending.
ULONG qrnFatSectorContents(ULN64 psn, ULN64, char *type, void *data)
{
  BYTE     t      = (type != nullptr) ? (BYTE)*type : 0;
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULN64    lsn;

  ENTER();
  lsn = qrnDispPsn2Lsn(psn);
  if ((t == ST_FAT_EADAT) && (data != nullptr))
  {
    RETURN(qrnFatDispEAindex(static_cast<const BYTE *>(data)));
  }
  if (t == ST_FAT_EACLU)
  {
    RETURN(qrnFatEAdataDisplay(lsn));
  }
  if (!qrnFatIsDirType(t))
  {
    RETURN(rc_pending);
  }
  if ((t == ST_FAT_SUBDR) || (t == ST_FAT_SUBDN))
  {
    // The chain is followed from the cluster that holds this sector, so starting in the middle of
    // a directory lists from there on.
    ULONG cl    = qrnFatLsn2Cl(lsn, 0, nullptr, nullptr);
    ULONG flags = 0;

    if (cl < 2)
    {
      OvPrint("Invalid cluster   : %s0x%8.8X%s for directory at LSN 0x%8.8X\n", ansi[12], (unsigned)cl,
              ansi[OV_ANSI_RESET], (unsigned)lsn);
      OvPrint("This could be caused by wrong bootsector values or an\nincorrect starting sector set for the "
              "partition.\n\n");
      RETURN(rc_invalid_data);
    }
    OvPrint("Subdir cluster nr : %s%8.8X%s\n", ansi[13], (unsigned)cl, ansi[OV_ANSI_RESET]);
    (void)qrnFatAllocChain(cl, 0, &flags, &chunks, &space);
    // Without any chain but with error flags, the warning is printed and the listing falls back to
    // one cluster's worth of sectors from this LSN, so the entries at hand can still be seen. No
    // flags either is taken as an allocation failure.
    if (chunks == 0)
    {
      if (flags == 0)
      {
        RETURN(rc_alloc_error);
      }
      (void)qrnFatDispError(flags, 0, (char *)"\nWarning: ", nullptr);
      if (QrnSpaceBuilder::one((LLONG)lsn, fat->ClustSize, &chunks, &space) != rc_ok)
      {
        RETURN(rc_alloc_error);
      }
    }
  }
  else if (qrnDirLsn2Space(lsn, &chunks, &space) != rc_ok)
  {
    RETURN(rc_alloc_error);
  }
  (void)qrnFatDirectory(chunks, space);
  OvFreeMemory(space);
  RETURN(rc_ok);
}

// The name buffer needs room for QRN_MAXPATH characters. It is emptied first, so a failed call
// leaves an empty string.
ULONG qrnFatLsnInfo2Name(ULN64 lsn, ULN64 info, char *name)
{
  ThreeSectors t;
  ULONG        index = (ULONG)(info & 0x7FFF);
  ULONG        rc;

  name[0] = 0;
  if (((info & 0x8000) == 0) || (index >= qrnFatEntriesPerSector()))
  {
    return rc_st_mismatch;
  }
  if ((rc = t.read(lsn)) != rc_ok)
  {
    return rc;
  }
  // A directory sector may not be recognisable by its contents; being part of a known directory
  // chain is accepted as well.
  if (!qrnFatIsDirType(qrnIdentifySector(lsn, 0, t.sector())) && !qrnFatInDirChain(lsn))
  {
    return rc_st_mismatch;
  }
  const S_FATDIR *e = t.entry(index);

  // The short name serves when long names aren't wanted or no long name was extracted.
  if (!qrnFatLfnWanted() || (qrnFatExtractLfn(t.first(), e, name, QRN_MAXPATH) == 0))
  {
    qrnFatEntry2Name(e, name);
  }
  return rc_ok;
}

ULONG qrnFatLsnInfo2Path(ULN64 lsn, ULN64 info, char *path)
{
  return qrnEntryPathFromTable(lsn, info, path, {qrnFatLsnInfo2Name, FALSE, TRUE});
}

// Tests one entry against the selection, then gathers its path, space, dates and sizes for the
// shared tail that finishes the work. Cheap tests come first, so rejected entries cost no path
// search or chain walk.
ULONG qrnFatFileInfo(ULN64 lsn, ULN64 info, char *select, void *leadArg)
{
  QrnInfoLead how(leadArg);
  ULONG       index  = (ULONG)(info & 0x7FFF);
  ULONG       bps    = qrnFatBps();
  QrnFileSelection sel;
  char        text[QRN_MAXPATH] = "";
  char        kind;
  ULONG       rc;

  ENTER();
  if (((info & 0x8000) == 0) && (lsn == fat->Root) && (fat->Root != 0))
  {
    // The root has no entry of its own: a path search gives its first
    // sector without entry info, and that is the folder of the whole tree.
    (void)sel.parse(select);
    if (!sel.entry(TRUE))
    {
      RETURN(rc_st_mismatch);
    }
    qrnInfoRootLine(how, fat->Root, fat->Roots, select, nullptr);
    RETURN(rc_ok);
  }
  if (((info & 0x8000) == 0) || (index >= qrnFatEntriesPerSector()))
  {
    RETURN(rc_st_mismatch);
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, bps);

  if (sec == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrnFatRuns().read(qrntGetDefaultStore(), lsn, sec)) != rc_ok)
  {
    if (lsn < fat->Sectors)
    {
      qrnX10("\nError reading sector : ", lsn, nullptr, "\n");
    }
    OvFreeMemory(sec);
    RETURN(rc);
  }
  if (!qrnFatIsDirType(qrnIdentifySector(lsn, 0, sec)) && !qrnFatInDirChain(lsn))
  {
    OvFreeMemory(sec);
    RETURN(rc_pending);
  }
  // Copied by value, because the sector buffer is freed right after and the entry is used down to
  // the end.
  S_FATDIR e = reinterpret_cast<const S_FATDIR *>(sec)[index];

  OvFreeMemory(sec);
  // Never-used entries and long-name slots aren't files; deleted entries do pass and are handled
  // below.
  if ((e.Name[0] == 0) || ((e.Attr == FATTR_VFSLOT) && (e.Cluster == 0)))
  {
    RETURN(rc_st_mismatch);
  }
  (void)sel.parse(select);
  BOOL isDir = (e.Attr & FATTR_DIRECTORY) != 0;

  if (!sel.entry(isDir))
  {
    RETURN(rc_st_mismatch);
  }
  // The slot attribute contains the label bit, so it has to be excluded explicitly.
  if ((e.Attr & FATTR_LABEL) && (e.Attr != FATTR_VFSLOT))
  {
    char n[16];

    qrnFatEntry2Name(&e, n);
    snprintf(text, sizeof(text), "%s%s", how.give ? "" : "Label: ", n);
    kind = 'L';
  }
  else
  {
    ULONG prc = qrnFatLsnInfo2Path(lsn, info, text);

    // a deleted folder owns no table area: its files' path comes off the disk
    if ((prc == rc_not_found) && ((BYTE)e.Name[0] == FATDIR_DELETED) &&
        (qrnFatEntryPath(lsn, (ULONG)(info & 0x7FFF), text, sizeof(text)) == rc_ok))
    {
      prc = rc_ok;
    }
    // A path error is tolerated if some text was produced; rc_not_found is tolerated even without
    // it, and the entry goes on with an empty path.
    if ((prc != rc_ok) && (prc != rc_cmd_warning) && (prc != rc_not_found) && (text[0] == 0))
    {
      RETURN(prc);
    }
    kind = isDir ? 'D' : 'f';
  }
  // Handed over before the name test, so the caller gets the path even when the entry is then
  // rejected.
  if (how.lead != nullptr)
  {
    snprintf(how.lead, QRN_MAXPATH, "%s", text);
  }
  if (!sel.name(text))
  {
    RETURN(rc_st_mismatch);
  }
  ULONG        cl = qrnFatDir2Clust(&e);
  QrnInfoEntry one;

  one.kind  = kind;
  one.isDir = isDir;
  if (isDir)
  {
    one.sectors = fat->ClustSize;
    // A directory entry with cluster 0 refers to the root, so its path becomes '/' and the check
    // is switched off.
    if (cl == 0)
    {
      snprintf(text, sizeof(text), "/");
      one.pct   = 100;
      how.check = FALSE;
    }
    else if ((text[0] != 0) && (text[strlen(text) - 1] != '.'))
    {
      append(text, sizeof(text), "/");
    }
  }
  else
  {
    // Rounds up without overflowing 32 bits: with 512-byte sectors, 1024 bytes give 1023 / 512 + 1
    // = 2 sectors and 1025 bytes give 3. Size 0 is split off because the subtraction would wrap.
    one.sectors = (e.Size != 0) ? ((ULN64)e.Size - 1) / bps + 1 : 0;
    one.pct     = ((cl == 0) && (e.Size == 0)) ? 100 : 0;   // an empty file has nothing to lose
  }
  // The space is looked up only when the output calls for it and the start is a data cluster, as
  // those begin at 2.
  if (!how.terse && !how.quiet && (cl >= 2))
  {
    // a deleted file: the run its save writes
    if (((BYTE)e.Name[0] == FATDIR_DELETED) && ((e.Attr & FATTR_DIRECTORY) == 0) && (e.Size != 0))
    {
      (void)qrnFatDeletedRun(cl, e.Size, &one.chunks, &one.space, &one.lost);
    }
    else
    {
      (void)qrnFatAllocChain(cl, 0, nullptr, &one.chunks, &one.space);
    }
  }
  USHORT   d = e.ModDate;
  USHORT   t = e.ModTime;
  ULONG    y;
  ULONG    m;
  ULONG    day;
  unsigned secs = (unsigned)(e.ModTime & 0x1F) * 2;

  fatDate(e.ModDate, &y, &m, &day);
  one.pathless   = (kind == 'L') || ((BYTE)e.Name[0] == '.');
  one.inUse      = (BYTE)e.Name[0] != FATDIR_DELETED;
  one.dropPct    = cl >= 2;
  one.refused    = OvaOptionYes(OVA_SEL_CURRENT, 'X') && (e.ClusterHigh == 0);
  one.bytes      = e.Size;
  one.modified   = (LLONG)ovOS2FileTime2t(&d, &t);
  one.clsize     = fat->ClustSize;
  // Shows the cluster number with 'C', otherwise a sector. Cluster 1 stands for the fixed root
  // area here, and a result of 0 hides the column.
  one.column     = OvaOptionYes(OVA_SEL_CURRENT, 'C') ? cl
                   : ((cl == 1) && (fat->Root != 0)) ? (ULONG)fat->Root
                   : (cl != 0)                         ? qrnFatCl2Lsn(cl, 0, nullptr, nullptr)
                                                       : 0;
  one.showColumn = one.column != 0;
  one.eaLsn      = ((fat->FatBits != 32) && (e.ClusterHigh != 0)) ? qrnFatEaIndex2Lsn(e.ClusterHigh) : 0;
  one.stamp[0]   = (unsigned)y;
  one.stamp[1]   = (unsigned)m;
  one.stamp[2]   = (unsigned)day;
  one.stamp[3]   = (unsigned)(e.ModTime >> 11);
  one.stamp[4]   = (unsigned)((e.ModTime >> 5) & 0x3F);
  one.stamp[5]   = secs;
  RETURN(qrnFileInfoTail(how, sel, one, {FALSE, qrnFatEAByteSize, qrnFatEntryPath}, lsn, index, text, select));
}

ULONG qrnFatDisplayLsnInfo(ULN64 lsn, ULN64 info, char *, void *)
{
  // the path's long names keep their characters below 256
  return qrnDisplayEntryInfo(lsn, info, {qrnFatEntriesPerSector(), qrnFatLsnInfo2Path, qrnFatShowDirectoryEntry, TRUE});
}
