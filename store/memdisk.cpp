// Memory disks: the slot table, sector storage in a PSN-ordered index, the
// status display and the memory-disk command.
#include "store/memdisk.h"

#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/paths.h"
#include "lib/trace.h"
#include "store/diskcalls.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/modecalls.h"
#include "store/psavehdr.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Keeps each memory disk as a sparse set of sectors: an index of pointers in rising PSN order,
// with no PSN twice, where a missing sector reads as zeros. Reads and writes both find their place
// through one lookup that starts at a cursor, the position of the last sector found or added.
// Sector 0 is stored on creation, so a nonzero stored count marks a slot as used and the cursor
// always has an entry to point at. The create command picks size and geometry, makes the disk,
// maps it, and may then fill it from a template by running other commands.
QRNMDISK qrnmdisk[QRNM_MEMDISK_SLOTS + 1];

// Turns a slot number into its disk, or nullptr when the number is out of range or the slot is
// free; the routines that take a slot from outside rely on this check.
static QRNMDISK *mdSlot(USHORT slot)
{
  if ((slot < 1) || (slot > QRNM_MEMDISK_SLOTS) || (qrnmdisk[slot].stored == 0))
  {
    return nullptr;
  }
  return &qrnmdisk[slot];
}

static QRNMDSECT *mdNewSector(USHORT bps, ULN64 psn)
{
  // Header and sector data share one allocation sized for this disk's bps, so a single free
  // releases both.
  QRNMDSECT *e = (QRNMDSECT *)OvAllocMemory(1, offsetof(QRNMDSECT, data) + (size_t)bps);

  if (e != nullptr)
  {
    e->psn = psn;
  }
  return e;
}

// Position of psn in the index, or where it would go (the first entry with
// a higher PSN).  Sequential access is answered at the cursor or just after
// it; anything else by binary search.
static ULN64 mdLocate(QRNMDISK *md, ULN64 psn, BOOL *found)
{
  ULN64 lo;
  ULN64 hi;
  ULN64 c = md->cursor;

  // With PSNs 0, 10 and 15 stored and the cursor on 10, a request for 12 is answered as missing at
  // position 2, and 15 as found there. A request for 5 lies before the cursor and goes to the
  // binary search.
  if (c < md->stored)
  {
    if (md->index[c]->psn == psn)
    {
      *found = TRUE;
      return c;
    }
    if (md->index[c]->psn < psn)
    {
      if ((c + 1 == md->stored) || (md->index[c + 1]->psn > psn))
      {
        *found = FALSE;
        return c + 1;
      }
      if (md->index[c + 1]->psn == psn)
      {
        *found = TRUE;
        return c + 1;
      }
    }
  }
  lo = 0;
  hi = md->stored;
  // Entries before lo are below psn and entries from hi on are not. For PSN 12 among 0, 10 and 15,
  // mid 1 holds 10 and lo becomes 2, then mid 2 holds 15 and hi becomes 2, so the result is 2.
  while (lo < hi)
  {
    ULN64 mid = lo + (hi - lo) / 2;

    if (md->index[mid]->psn < psn)
    {
      lo = mid + 1;
    }
    else
    {
      hi = mid;
    }
  }
  *found = (lo < md->stored) && (md->index[lo]->psn == psn);
  return lo;
}

// A size of 0 takes the size from the geometry. *slot is written only on success, and on failure
// the slot is left free.
ULONG qrnMakeMemoryDisk(ULN64 size, ULONG cyls, ULONG heads, ULONG secs, USHORT bps, USHORT *slot)
{
  QRNMDISK *md = nullptr;
  USHORT    s;
  ULONG     product;

  ENTER();
  TRACES(30, "size 0x%llx C:%u H:%u S:%u bps %hu\n", (unsigned long long)size, cyls, heads, secs, bps);
  for (s = 1; s <= QRNM_MEMDISK_SLOTS; s++)
  {
    if (qrnmdisk[s].stored == 0)
    {
      md = &qrnmdisk[s];
      break;
    }
  }
  if (md == nullptr)
  {
    RETURN(rc_no_device);
  }
  memset(md, 0, sizeof(*md));
  md->cyls  = cyls;
  md->heads = heads;
  md->secs  = secs;
  md->bps   = bps;
  product   = cyls * heads * secs;           // 32-bit, as the size of the geometry
  md->size  = product;
  if (size != 0)
  {
    // A geometry larger than the given size loses cylinders: 20 x 16 x 63 is 20160 sectors, so a
    // size of 10000 leaves 10000 / 1008 = 9 cylinders. The zero tests guard the division.
    if (((ULN64)product > size) && (heads != 0) && (secs != 0))
    {
      md->cyls = (ULONG)(size / ((ULN64)heads * secs));
    }
    // The exact size is kept even when it is not a whole number of cylinders.
    md->size = size;
  }
  md->capacity = 64;
  md->index    = (QRNMDSECT **)OvAllocMemory(md->capacity, sizeof(QRNMDSECT *));
  if (md->index != nullptr)
  {
    // Storing sector 0 right away is what lets stored double as the in-use mark.
    md->index[0] = mdNewSector(bps, 0);
  }
  if ((md->index == nullptr) || (md->index[0] == nullptr))
  {
    OvFreeMemory(md->index);
    // Wipes the partly filled slot, so the next call finds it free and without stale pointers.
    memset(md, 0, sizeof(*md));
    RETURN(rc_alloc_error);
  }
  md->stored = 1;
  qrnMemDisks++;
  if (slot != nullptr)
  {
    *slot = s;
  }
  RETURN(rc_ok);
}

ULONG qrnRemoveMemoryDisk(USHORT slot)
{
  QRNMDISK *md = mdSlot(slot);
  ULN64     i;

  ENTER();
  if (md == nullptr)
  {
    RETURN(rc_no_device);
  }
  // The sectors are freed before the index, which holds the only pointers to them.
  for (i = 0; i < md->stored; i++)
  {
    OvFreeMemory(md->index[i]);
  }
  OvFreeMemory(md->index);
  // Zeroing the slot also clears stored, which makes it available again.
  memset(md, 0, sizeof(*md));
  if (qrnMemDisks > 0)
  {
    qrnMemDisks--;
  }
  RETURN(rc_ok);
}

USHORT qrnGetMemoryDisks()
{
  return qrnMemDisks;
}

ULONG qrnGetMdiskGeometry(USHORT slot, ULN64 *size, ULONG *cyls, ULONG *heads, ULONG *secs, USHORT *bps)
{
  QRNMDISK *md = mdSlot(slot);

  if (md == nullptr)
  {
    return rc_no_device;
  }
  *size  = md->size;
  *cyls  = md->cyls;
  *heads = md->heads;
  *secs  = md->secs;
  *bps   = md->bps;
  return rc_ok;
}

// A sector that was never stored is no error: it reads as zeros, counts as a read but not as a
// hit, and leaves the cursor alone.
ULONG qrnReadMdiskSector(USHORT slot, ULN64 psn, USHORT bps, BYTE *buf)
{
  QRNMDISK *md = mdSlot(slot);
  ULN64     pos;
  BOOL      found;
  size_t    n;

  if (md == nullptr)
  {
    return rc_no_device;
  }
  // The smaller of the two sector sizes is copied, which keeps the copy within both the stored
  // sector and the caller's buffer.
  n   = (md->bps < bps) ? md->bps : bps;
  pos = mdLocate(md, psn, &found);
  if (found)
  {
    memcpy(buf, md->index[pos]->data, n);
    md->cursor = pos;
    md->hits++;
  }
  else
  {
    memset(buf, 0, n);
  }
  md->reads++;
  return rc_ok;
}

ULONG qrnWriteMdiskSector(USHORT slot, ULN64 psn, USHORT bps, const BYTE *buf)
{
  QRNMDISK  *md = mdSlot(slot);
  QRNMDSECT *e;
  ULN64      pos;
  BOOL       found;
  size_t     n;
  size_t     i;

  if (md == nullptr)
  {
    return rc_no_device;
  }
  n   = (md->bps < bps) ? md->bps : bps;
  pos = mdLocate(md, psn, &found);
  // A stored sector is overwritten in place, even with zeros; it is not taken out of the index
  // again.
  if (found)
  {
    memcpy(md->index[pos]->data, buf, n);
    md->cursor = pos;
    md->hits++;
    md->writes++;
    return rc_ok;
  }
  for (i = 0; i < bps; i++)
  {
    if (buf[i] != 0)
    {
      break;
    }
  }
  if (i < bps)                              // never-written zero sectors cost nothing
  {
    // A full index doubles, from 64 to 128 entries and so on. The old one is freed only after the
    // copy, so a failed allocation leaves the disk as it was. Positions do not change, and pos
    // stays valid.
    if (md->stored == md->capacity)
    {
      QRNMDSECT **bigger = (QRNMDSECT **)OvAllocMemory(md->capacity * 2, sizeof(QRNMDSECT *));

      if (bigger == nullptr)
      {
        return rc_alloc_error;
      }
      memcpy(bigger, md->index, md->stored * sizeof(QRNMDSECT *));
      OvFreeMemory(md->index);
      md->index     = bigger;
      md->capacity *= 2;
    }
    e = mdNewSector(md->bps, psn);
    if (e == nullptr)
    {
      return rc_alloc_error;
    }
    memcpy(e->data, buf, n);
    // Opens a gap at pos to keep the PSN order. Inserting 12 into 0, 10 and 15 at position 2 moves
    // one entry. The new sector is allocated beforehand, so a failure cannot leave a hole in the
    // index.
    memmove(&md->index[pos + 1], &md->index[pos], (md->stored - pos) * sizeof(QRNMDSECT *));
    md->index[pos] = e;
    md->stored++;
    md->cursor = pos;
  }
  // Reached for a newly stored sector and for a skipped zero sector alike, so both count as
  // writes.
  md->writes++;
  return rc_ok;
}

static void mdShowOne(USHORT s)
{
  QRNMDISK *md  = &qrnmdisk[s];
  USHORT    bps = qrntGetSectorSize(qrntGetDefaultStore());
  double    cylMiB;
  char      text[128] = "";         // the formatters append
  ULONG     total = md->reads + md->writes;

  // MiB per cylinder: 16 heads, 63 sectors and 512 bytes give 516096 bytes, shown as 0.49.
  cylMiB = (double)md->heads * md->secs * md->bps / 1048576.0;
  OvPrint("Geo Mdisk %sM%-2hu%s Cyl :%9u H:%3u S:%-3u= %4.2lf MiB %s\n", ansi[13], s, ansi[OV_ANSI_RESET],
          md->cyls, md->heads, md->secs, cylMiB, qrntrSz64Bps(text, "Size: ", md->size, bps, ""));
  qrnSz64Bps("Non-zero  sectors : ", md->stored, bps, "  ");
  // The cursor can be used without a test because callers pass only slots in use, which hold at
  // least one sector.
  OvPrint("Last PSN : 0x%12.12llx\n", (unsigned long long)md->index[md->cursor]->psn);
  // SecFound is the share of accesses that met a stored sector: 3 hits in 4 accesses show 75.0%. A
  // disk not accessed yet shows 100%, which also avoids dividing by zero.
  OvPrint("Total nr of Reads : %-11u    Writes : %-11u  SecFound : %5.1lf%%\n", md->reads, md->writes,
          (total != 0) ? (double)md->hits * 100.0 / (double)total : 100.0);
}

// Slot 0 prints the total and then each disk in use; a free or invalid slot number prints nothing.
void qrnShowMdiskStatus(USHORT slot)
{
  USHORT s;

  ENTER();
  if (slot == 0)
  {
    OvPrint("\nNumber of Mdisks  : %s%hu%s\n", ansi[13], qrnMemDisks, ansi[OV_ANSI_RESET]);
    for (s = 1; s <= QRNM_MEMDISK_SLOTS; s++)
    {
      if (qrnmdisk[s].stored != 0)
      {
        OvPrint("\n");
        mdShowOne(s);
      }
    }
    OvPrint("\n");
  }
  else if (mdSlot(slot) != nullptr)
  {
    mdShowOne(slot);
  }
  VRETURN();
}

// A geometry value given on the command line: below 2 counts as 1.
static ULONG mdGeoValue(const char *text, ULONG def)
{
  ULN64 v;

  // A missing or empty argument keeps the default, while a value beyond 32 bits is capped at the
  // largest ULONG.
  if ((text == nullptr) || (text[0] == 0))
  {
    return def;
  }
  v = OvaParseNumber(text, 0x10, nullptr);
  return (v < 2) ? 1 : (v > 0xFFFFFFFFULL) ? 0xFFFFFFFF : (ULONG)v;
}

// A size with unit in sectors of the memory disk itself; no unit is MiB.
static ULN64 mdSizeSectors(const char *text, ULONG heads, ULONG secs, USHORT bps)
{
  char  unit = ' ';
  ULN64 v    = OvaParseNumber(text, 0x10, &unit);
  // Sectors in one MiB, 2048 at 512 bytes. The larger units shift this up, so 2g is 2 * 2048 *
  // 1024 = 4194304 sectors. bps must not be 0.
  ULN64 mib  = (1ULL << 20) / bps;

  switch (tolower((unsigned char)unit))
  {
    // Multiplied before dividing, since one KiB can be less than a sector: 64k at 512 bytes gives
    // 128.
    case 'k': return v * 1024 / bps;
    case 'g': return v * (mib << 10);
    case 't': return v * (mib << 20);
    case 'p': return v * (mib << 30);
    case 'e': return v * (mib << 40);
    case 'h': return v * secs;
    // Cylinders depend on the geometry passed in, so 10c with 16 heads and 63 sectors is 10080
    // sectors.
    case 'c': return v * (ULN64)secs * heads;
    case 's': return v;
    default:  return v * mib;
  }
}

// The template file for a name: as given, else with ".pd1" to ".pd8";
// its geometry copy gives the memory disk's size and geometry.
static ULONG mdTemplate(const char *name, char *found, size_t size, ULN64 *sects, ULONG *cyls, ULONG *h,
                        ULONG *s, USHORT *b)
{
  BYTE  header[QRN_PS_HEADER];
  FILE *fp = nullptr;
  ULONG at;
  BOOL  wide;

  // For "boot" this tries boot, boot.pd1 and so on up to boot.pd8, and the first file that opens
  // wins. A name too long for the buffer is skipped rather than opened in cut form.
  for (int n = 0; (n <= 8) && (fp == nullptr); n++)
  {
    if (snprintf(found, size, (n == 0) ? "%s" : "%s.pd%d", name, n) < (int)size)
    {
      fp = fopen(found, "rb");
    }
  }
  if (fp == nullptr)
  {
    found[0] = 0;
    OvPrint("Memdisk template file *.PDx for '%s' not found\n", name);
    return rc_not_found;
  }
  BOOL ok = (fread(header, sizeof(header), 1, fp) == 1) && qrnPsaveHeaderValid(header, &at, &wide);

  fclose(fp);
  ULONG c   = ok ? (ULONG)qrnPsaveGeoValue(header, at, QRN_PSG_CYLS, 4) : 0;
  ULONG hd  = ok ? (ULONG)qrnPsaveGeoValue(header, at, QRN_PSG_HEADS, 4) : 0;
  ULONG sc  = ok ? (ULONG)qrnPsaveGeoValue(header, at, QRN_PSG_SECTS, 4) : 0;
  ULONG cs  = ok ? (ULONG)qrnPsaveGeoValue(header, at, QRN_PSG_CYLSIZE, 4) : 0;
  // The size field is 8 bytes in a wide header and 4 otherwise.
  ULN64 sz  = ok ? qrnPsaveGeoValue(header, at, QRN_PSG_SIZE, wide ? 8 : 4) : 0;
  ULONG bps = ok ? (ULONG)qrnPsaveGeoValue(header, at, QRN_PSG_BPS, 2) : 0;

  // Heads times sectors must equal the stored cylinder size. The product is taken in 64 bits so
  // that a wrapped value cannot match by chance. An unreadable header leaves all values 0 and ends
  // here too.
  if (!ok || (c == 0) || ((ULN64)hd * sc != cs) || (cs == 0) || (sz == 0))
  {
    OvPrint("Invalid GEO '%u %u * %u = %u 'in template '%s'\n", c, hd, sc, cs, found);
    OvPrint("File may be damaged in transport (CR/LF translation ?)\n");
    found[0] = 0;
    return rc_invalid_data;
  }
  *sects = sz;
  *cyls  = c;
  *h     = hd;
  *s     = sc;
  *b     = ((bps >= 512) && (bps <= 0xFFFF)) ? (USHORT)bps : 512;
  return rc_ok;
}

// One command with a file name in double quotes; a name that quoting
// cannot keep one argument is refused rather than run as something else.
static ULONG mdRun(const char *fmt, const char *file, USHORT disk)
{
  char cmd[512];

  if ((strpbrk(file, "\"$") != nullptr) || (strchr(file, qrna->separator[0]) != nullptr))
  {
    OvPrint("File name '%s' can not be used in a command\n", file);
    return rc_invalid_path;
  }
  // A disk of 0 means that fmt takes only the file name; otherwise the disk number comes first. A
  // command that would be cut off is refused, not run in part.
  if (((disk != 0) ? snprintf(cmd, sizeof(cmd), fmt, disk, file) : snprintf(cmd, sizeof(cmd), fmt, file)) >=
      (int)sizeof(cmd))
  {
    return rc_invalid_path;
  }
  return qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
}

// The template's sectors onto the new disk, then its sector list and
// image when they lie next to it.
static ULONG mdFromTemplate(const char *file, USHORT slot, USHORT disk)
{
  char  other[OV_PATH_SIZE];
  char  geo[8] = "geo";
  ULONG rc;

  OvPrint("Run PRESTORE from : %s%s%s to new inMemory disk %sM%hu%s (disk %hu)\n", ansi[11], file,
          ansi[OV_ANSI_RESET], ansi[13], slot, ansi[OV_ANSI_RESET], disk);
  rc = mdRun("prestore -c- %hu \"%s\"", file, disk);
  if (rc == rc_ok)
  {
    const char *dot = strrchr(file, '.');

    OvPrint("\nNew inMemory disk : %sV%hu%s (disk %hu) partitions initialized using %s%s%s\n", ansi[13], slot,
            ansi[OV_ANSI_RESET], disk, ansi[11], file, ansi[OV_ANSI_RESET]);
    // The name needs a dot and at least two more characters, because exactly those two are
    // replaced below.
    if ((dot != nullptr) && (strlen(dot) >= 3))
    {
      // the sector list x.sn1 and the image x.im1 beside the template x.pd1
      static const struct { char ext[3]; const char *run; const char *command; const char *what; char kind; } next[] = {
        {"sn", "IMPORT ", "import \"%s\" -data", "imported sectors from list", 'V'},
        {"im", "RESTORE", "restore \"%s\" 0 -S", "restored sectors from image", 'M'},
      };

      for (const auto &n : next)
      {
        // Only the two letters after the dot change and the digit stays, so boot.pd1 leads to
        // boot.sn1 and boot.im1.
        snprintf(other, sizeof(other), "%s", file);
        other[dot - file + 1] = n.ext[0];
        other[dot - file + 2] = n.ext[1];
        // Both companion files are optional; one that cannot be read is passed over without a
        // message.
        if (access(other, R_OK) != 0)
        {
          continue;
        }
        OvPrint("Run  %s from : %s%s%s to new inMemory disk %sM%hu%s (disk %hu)\n", n.run, ansi[11], other,
                ansi[OV_ANSI_RESET], ansi[13], slot, ansi[OV_ANSI_RESET], disk);
        if ((rc = mdRun(n.command, other, 0)) == rc_ok)
        {
          OvPrint("\nNew inMemory disk : %s%c%hu%s (disk %hu) %s %s%s%s\n", ansi[13], n.kind, slot,
                  ansi[OV_ANSI_RESET], disk, n.what, ansi[11], other, ansi[OV_ANSI_RESET]);
        }
      }
    }
  }
  if (qrna->geoCalc)
  {
    if ((rc = qrntMultiCommand(geo, 0, FALSE, FALSE, TRUE)) == rc_ok)
    {
      OvPrint("\nLogical geometry updated for possibly changed memory disk contents\n");
    }
  }
  OvPrint("\n");
  return rc;
}

// Chooses between three sources: without a size the disk copies the size and geometry of the
// default store, a number or "?" sets them from the arguments, and other text names a template
// file. argc is one more than the number of values given, so heads counts from argc 3.
ULONG qrnmCreateMemoryDisk(ULONG argc, const char *size, const char *heads, const char *secs,
                           const char *bps)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  cyls  = qrntGeoCylinders(store);
  ULONG  h     = qrntGeoHeads(store);
  ULONG  s     = qrntGeoSectors(store);
  USHORT b     = qrntGetSectorSize(store);
  ULN64  sects;
  ULN64  c;
  USHORT slot = 0;
  USHORT disk;
  char   descr[512];
  char   line[256];
  char   template_[OV_PATH_SIZE] = "";
  ULONG  rc;

  ENTER();
  TRACES(30, "argc %u size '%s'\n", argc, (size != nullptr) ? size : "");
  // Stores on a disk or image give the size of the whole medium, other stores their logical size.
  sects = ((sti[store].Type >= QRNST_PHYSDISK) && (sti[store].Type <= QRNST_VDIDISK))
          ? qrntRawDiskSize(store) : qrntGetLogicalSize(store);
  if (b == 0)
  {
    b = 512;
  }
  if (argc < 2)
  {
    snprintf(descr, sizeof(descr), "Like : %s", qrntStoreDescription2(store, line));
  }
  else if ((size != nullptr) && ((strcmp(size, "?") == 0) || isdigit((unsigned char)size[0])))
  {
    if (argc > 2)
    {
      h = mdGeoValue(heads, h);
    }
    if (argc > 3)
    {
      s = mdGeoValue(secs, s);
    }
    if (argc > 4)
    {
      ULONG v = mdGeoValue(bps, b);

      b = (v > 0xFFFF) ? 0xFFFF : (USHORT)v;
    }
    // The store's own geometry may be 0, and the division below needs at least 1 for both.
    h = (h < 2) ? 1 : h;
    s = (s < 2) ? 1 : s;
    // Converted only now, because the units depend on the final heads, sectors and sector size.
    // "?" keeps the store's size.
    if (size[0] != '?')
    {
      sects = mdSizeSectors(size, h, s, b);
    }
    // A size of 100 (MiB) at 512 bytes is 204800 sectors; with 16 heads and 63 sectors that gives
    // 203 whole cylinders. The 176 sectors left over still belong to the disk's size.
    c    = sects / ((ULN64)h * s);
    cyls = (c > 0xFFFFFFFFULL) ? 0xFFFFFFFF : (ULONG)c;
    snprintf(descr, sizeof(descr), "Using size/geo : 0x0%llx C:%u %s %s %s", (unsigned long long)sects, cyls,
             (heads != nullptr) ? heads : "", (secs != nullptr) ? secs : "", (bps != nullptr) ? bps : "");
  }
  else
  {
    rc = mdTemplate(size, template_, sizeof(template_), &sects, &cyls, &h, &s, &b);
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
    snprintf(descr, sizeof(descr), "%s", template_);
  }
  rc = qrnMakeMemoryDisk(sects, cyls, h, s, b, &slot);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // The new disk is already in the count, so with every disk mapped this is the id that the
  // mapping below hands out.
  disk = qrnGetDiskCount(FALSE);
  OvPrint("\nNew inMemory disk : %sM%hu%s created as disknr: %hu with Geo CHS:%7lu %3lu %-3lu\n", ansi[13], slot,
          ansi[OV_ANSI_RESET], disk, (unsigned long)qrnmdisk[slot].cyls, (unsigned long)h, (unsigned long)s);
  rc = qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, descr, TRUE);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  (void)qrntReadDiskInfo((USHORT)0);
  // template_ is filled only on the template path. Its restore runs last, because the commands
  // address the disk by its id and need it mapped.
  RETURN((template_[0] != 0) ? mdFromTemplate(template_, slot, disk) : rc_ok);
}
