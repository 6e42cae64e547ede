// Partition-information save and restore: the writer walks the table and
// LVM sectors, the GPT and the boot records of one disk into its file; the
// restore checks that a file is one of these before it writes any of its
// groups back at the PSNs the descriptors give.
#include "fdisk/fdsksave.h"
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/gpt_read.h"
#include "partition/identify.h"
#include "partition/iterate.h"
#include "partition/partselect.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{
// Each put helper calls the assignment of a QRN_LE type on raw bytes, because the file header is
// addressed by byte offsets and its numbers are little-endian whatever the host's order.
void psPut16(BYTE *at, USHORT v) { ((QRN_LE16 *)at)->operator=(v); }
void psPut32(BYTE *at, ULONG v)  { ((QRN_LE32 *)at)->operator=(v); }
void psPut64(BYTE *at, ULN64 v)  { ((QRN_LE64 *)at)->operator=(v); }

// The open file travels through the iterators in cbi->partInfo. During a save or restore that
// field is no partition record, so callbacks must reach it through this cast and never read it as
// a QRNPARTINFO.
FILE *psFile(const QRNCBINFO *cbi)
{
  return (FILE *)(void *)cbi->partInfo;
}

// Builds one 256-byte descriptor. With p null the part field stays zero; for an 'L' group the
// restore later reads the PID from its first two bytes.
void psDescriptor(QRNPSAVE *d, ULN64 psn, ULONG count, BYTE type, const QRNPARTINFO *p)
{
  char descr[32];
  char text[40];

  // Clears the fields that are not set below, so no stack contents reach the file.
  memset(d, 0, sizeof(*d));
  // Keeps the low 32 bits only: PSN 0x123456789 is stored here as 0x23456789, while psn64 holds it
  // whole and has64 tells the restore to use that one.
  d->psn32 = (ULONG)psn;
  d->count = count;
  d->type  = type;
  d->has64 = 1;
  d->mark  = QRN_PS_DESCR_MARK;
  qrnSectorTypeAsAscii(type, descr);
  // Exactly 32 characters: 16 for the padded or cut type name, 8 for "PSN = 0x" and 8 hex digits.
  // They fill typeText without a terminator, hence the larger buffer and the memcpy.
  snprintf(text, sizeof(text), "%16.16sPSN = 0x%8.8x", descr, (unsigned)psn);
  memcpy(d->typeText, text, sizeof(d->typeText));
  if (p != nullptr)
  {
    qrnPartPrefixWrite(p, d->part);
  }
  d->psn64 = psn;
  snprintf(text, sizeof(text), "PSN (64bit) = 0x%16.16llx", (unsigned long long)psn);
  memcpy(d->psnText, text, sizeof(d->psnText));
}

// One group: the descriptor and its sectors.
ULONG psWriteGroup(QRNCBINFO *cbi, const QRNPSAVE *d, const BYTE *sectors, ULONG count)
{
  // The sector size is that of the default store, so the disk being saved must be the selected
  // one.
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  // fwrite returns the whole items written, so even one sector too few counts as a failure.
  if ((fwrite(d, sizeof(*d), 1, psFile(cbi)) != 1) || (fwrite(sectors, bps, count, psFile(cbi)) != count))
  {
    OvPrint("\nWrite to the save file failed\n");
    return rc_write_fault;
  }
  return rc_ok;
}

// "<base>.f<pid>" as one argument of a composed command; FALSE (after the
// message of the check) when quoting cannot keep it one safe argument.
BOOL psFeatureImage(const char *base, USHORT pid, char *quoted, size_t size)
{
  char name[OV_PATH_SIZE];
  char quote;

  // snprintf returns the length it needed, so a name that would be cut is refused instead of
  // naming another file. Base "save" with PID 3 gives "save.f03".
  if ((snprintf(name, sizeof(name), "%s.f%2.2u", base, pid) >= (int)sizeof(name)) ||
      !qrnGenQuotableName(name, &quote))
  {
    OvPrint("LVM features of partition %u not handled\n", pid);
    return FALSE;
  }
  // Callers pass OV_PATH_SIZE + 4 bytes, which holds the longest name, two quotes and the
  // terminator.
  snprintf(quoted, size, "%c%s%c", quote, name, quote);
  return TRUE;
}

BOOL psKnownType(BYTE type)
{
  // strchr also finds the terminator of its string, so type 0 must be ruled out first.
  return (type != 0) && (strchr("relLVGgb", type) != nullptr);
}
}

// Writes the header, then the groups in a fixed order: table and LVM sectors, GPT, boot records.
// Each stage runs only when the one before it succeeded, and all of them append to the same open
// file through one cbi.
ULONG qrnSavePartInfo(USHORT disk, const char *base, const char *descr)
{
  char         fname[OV_PATH_SIZE];
  FILE        *fp;
  QRNDISKINFO *d;
  QRNCBINFO    cbi;
  ULONG        rc;

  ENTER();
  snprintf(fname, sizeof(fname), "%s.pd%u", base, disk);
  if ((fp = fopen(fname, "wb")) == nullptr)
  {
    OvPrint("Destination file '%s' cannot be created\n", fname);
    RETURN(rc_file_not_found);
  }
  if ((d = qrnGetDiskInfo(disk)) == nullptr)
  {
    fclose(fp);
    RETURN(rc_ok);
  }
  OvPrint("\nSaving for disk%2u : ", disk);
  {
    BYTE      header[1024] = {};
    char      stamp[32];
    char      size[80] = "";           // the formatter appends to it
    time_t    now = time(nullptr);
    struct tm tmNow;
    // A disk record without a sector size counts as having 512-byte sectors.
    USHORT    bps = (d->bpsector != 0) ? d->bpsector : 512;
    BYTE     *g   = header + QRN_PS_GEO_AT;

    strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", localtime_r(&now, &tmNow));
    (void)qrntrSizeBps(size, "", (ULONG)d->sectors, bps, "");
    // The limit lets the text run up to offset QRN_PS_TEXT_END, where its terminator falls at the
    // latest; a long descr is cut there. The binary fields are stored after this call, so the text
    // cannot overwrite them.
    snprintf((char *)header, QRN_PS_TEXT_END + 1,
             "Saved disk sectors (MBR/EBR, BOOTREC%s LVM)\r\n%s; version %s\r\n"
             "Psave %s disk:%u on %s with %u partitions, %u Pri/gpt\r\n"
             "Geo CHS:%7u %3u %-3u = %4.2lf Mb size : %s\r\n%s\r\n\r\n",
             (d->lvmparts != 0) ? " and" : ", no", QrnPlatformText, QrnVersionDate, d->pstyle, disk, stamp,
             d->parts, d->primaries, d->geocyls, d->geohead, d->geosect,
             (double)d->cylsize * bps / 1048576.0, size, (descr != nullptr) ? descr : "");
    // 0x1A is the DOS end-of-file character, so a text viewer that honours it stops before the
    // binary part. The restore replaces it with a terminator.
    header[QRN_PS_TEXT_END] = 0x1A;
    psPut64(header + QRN_PS_MAGIC1_AT, QRN_PS_MAGIC1);
    psPut64(header + QRN_PS_MAGIC2_AT, QRN_PS_MAGIC2);
    psPut16(g + QRN_PSG_PRIMARIES, d->primaries);
    psPut16(g + QRN_PSG_PARTS, d->parts);
    psPut16(g + QRN_PSG_FIRST, d->firstpart);
    psPut16(g + QRN_PSG_LAST, d->lastpart);
    psPut32(g + QRN_PSG_CYLS, d->geocyls);
    psPut32(g + QRN_PSG_HEADS, d->geohead);
    psPut32(g + QRN_PSG_SECTS, d->geosect);
    psPut32(g + QRN_PSG_CYLSIZE, d->cylsize);
    psPut64(g + QRN_PSG_SIZE, d->sectors);
    psPut32(g + QRN_PSG_FLAGS, d->flags);
    psPut32(g + QRN_PSG_NTSIG, d->ntsig);
    memcpy(g + QRN_PSG_NAME, d->lvmname, 20);
    psPut16(g + QRN_PSG_BPS, bps);
    if (fwrite(header, QRN_PS_HEADER, 1, fp) != 1)
    {
      OvPrint("\nWrite to the save file failed\n");
      fclose(fp);
      RETURN(rc_write_fault);
    }
  }
  qrnPrepareCbInfo(&cbi);
  cbi.disknr   = disk;
  cbi.partInfo = (QRNPARTINFO *)(void *)fp;
  cbi.Flag     = 1;
  cbi.Option   = qrna->lvmPresent;
  cbi.Related  = qrna->lvmPresent;
  // The base name goes along without ".pd", because qrnFdskPsaveSect derives the names of the LVM
  // feature images from it.
  snprintf(cbi.string, sizeof(cbi.string), "%s", base);
  rc = qrnIteratePlvm(qrnFdskPsaveSect, &cbi);
  if ((rc == rc_ok) && (d->gptHdr != nullptr))
  {
    rc = qrnFdskPsaveGptInfo(&cbi);
  }
  if (rc == rc_ok)
  {
    // The GPT step leaves its last group letter in typeSel, so the selection is reset before the
    // partitions are walked. The count of sectors already saved stays in cbi.
    cbi.disknr  = disk;
    cbi.typeSel = 0;
    cbi.Related = 0;
    cbi.bootRec = 1;
    cbi.anyType = 1;
    cbi.noWrite = 1;
    rc = qrnIteratePart(qrnFdskPsaveBoot, &cbi);
  }
  // GPT groups are in neither number: only qrnFdskPsaveSect raises count and only qrnFdskPsaveBoot
  // raises prefEntry.
  OvPrint("  done saving.\nSectors saved are : %u MBR/EBR or LVM and %llu boot sectors in '%s'\n", cbi.count,
          (unsigned long long)cbi.prefEntry, fname);
  // Buffered data may fail to reach the file only at the close, so its result matters; an earlier
  // error is kept.
  if (fclose(fp) != 0)
  {
    OvPrint("Closing the save file '%s' failed\n", fname);
    rc = (rc == rc_ok) ? rc_write_fault : rc;
  }
  RETURN(rc);
}

// Acts in the work phase only. An LVM sector additionally gets its feature sectors imaged to a
// separate file, since the save file holds just the sector itself.
ULONG qrnFdskPsaveSect(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  QRNPSAVE     d;
  BYTE         type;
  QRNPARTINFO *p  = nullptr;
  ULONG        rc = rc_ok;

  ENTER();
  if ((phase != QRN_PHASE_WORK) || (sector == nullptr))
  {
    RETURN(rc_ok);
  }
  type = qrnIdentifySector(cbi->thisSn, 0, sector);
  if (type == 'L')
  {
    USHORT pid = qrnDiskPsn2PartId(cbi->disknr, cbi->thisSn);
    ULONG  end = *(const QRN_LE32 *)(sector + 0x14);
    ULONG  res = *(const QRN_LE32 *)(sector + 0x1C);
    char   image[OV_PATH_SIZE + 4];

    // PID 0 is taken as no partition: p stays null, no image is made and the descriptor gets no
    // record prefix.
    p = (pid != 0) ? qrnGetPartInfo(pid) : nullptr;
    // The image covers the res sectors that finish at end: end 999 and res 10 give start 990. The
    // test against end + 1 keeps the start from dropping below 0, and an end of 0xFFFFFFFF wraps
    // that sum to 0, which rules the image out.
    if ((p != nullptr) && (res != 0) && (res <= end + 1) && psFeatureImage(cbi->string, pid, image, sizeof(image)))
    {
      char cmd[QRN_CMD_SIZE];

      // A command that would be cut is not run, as its last numbers could be wrong.
      rc = (snprintf(cmd, sizeof(cmd), "image -B %s 0x%x 0x%x -z", image, end - res + 1, res) < (int)sizeof(cmd))
             ? qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE) : rc_invalid_path;
      OvPrint((rc == rc_ok) ? "F" : "!");
    }
  }
  psDescriptor(&d, cbi->thisSn, 1, type, p);
  // The sector is saved even when its feature image failed; the image's result is then returned at
  // the end, unless this write fails too.
  if (psWriteGroup(cbi, &d, sector, 1) != rc_ok)
  {
    RETURN(rc_write_fault);
  }
  cbi->count++;
  // PSN 0 shows as 'r' on the progress line only; the descriptor keeps the identified type.
  OvPrint("%c", (cbi->thisSn == 0) ? 'r' : type);
  RETURN(rc);
}

ULONG qrnFdskPsaveBoot(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  QRNPSAVE d;

  ENTER();
  if ((phase != QRN_PHASE_WORK) || (p == nullptr) || (sector == nullptr))
  {
    RETURN(rc_ok);
  }
  psDescriptor(&d, cbi->thisSn, 1, 'b', p);
  if (psWriteGroup(cbi, &d, sector, 1) == rc_ok)
  {
    // Counts only the boot sectors whose group was written.
    cbi->prefEntry++;
    OvPrint("b");
  }
  RETURN(rc_ok);
}

// Saves four groups: primary header, primary array, backup header and backup array. All values
// come from the header in memory, so they are checked before any sector is read.
ULONG qrnFdskPsaveGptInfo(QRNCBINFO *cbi)
{
  QRNDISKINFO    *d = qrnGetDiskInfo(cbi->disknr);
  const S_GPTHDR *h;
  ULONG           rc;

  ENTER();
  if ((d == nullptr) || (d->gptHdr == nullptr) || ((rc = qrnSelectDisk(cbi->disknr, FALSE, FALSE)) != rc_ok))
  {
    RETURN((d == nullptr) ? rc_not_found : rc_ok);
  }
  h = (const S_GPTHDR *)d->gptHdr;

  USHORT bps     = qrntGetSectorSize(qrntGetDefaultStore());
  ULONG  esize   = h->SizeOfPartitionEntry;
  // With 512-byte sectors and 128-byte entries this is 4. An entry size of 0, or one above the
  // sector size, gives 0 and is refused below, before it is used as a divisor.
  ULONG  perSect = (esize != 0) ? bps / esize : 0;
  ULN64  my      = h->MyLBA;
  ULN64  alt     = h->AlternateLBA;
  // Whichever header was loaded, the larger of its two addresses is the backup header's.
  ULN64  high    = (my > alt) ? my : alt;
  ULN64  arrays;

  if (perSect == 0)
  {
    OvPrint("\nGPT header has an invalid entry size %u, GPT not saved\n", esize);
    RETURN(rc_invalid_data);
  }
  // Rounds up to whole sectors: 128 entries at 4 per sector give 32, 130 entries give 33.
  arrays = (h->NumberOfPartitionEntries + perSect - 1) / perSect;
  // The last test keeps high - arrays, the start of the backup array, above 0. With high 1000 and
  // 32 sectors the array runs from 968 to 999, directly below its header.
  if ((arrays == 0) || (arrays * bps > QRN_PSAVED_MAXDATA) || (high <= arrays))
  {
    OvPrint("\nGPT header has an invalid entry array (%llu sectors), GPT not saved\n", (unsigned long long)arrays);
    RETURN(rc_invalid_data);
  }
  // The whole arrays: the headers' array CRC covers every entry slot.  The
  // primary array is read where the header in use says only when that is
  // the primary header; from the backup header the GPT writer puts it at 2.
  const struct { BYTE type; ULN64 psn; ULN64 count; } groups[] = {
    {'G', 1, 1},
    {'g', (my == 1) ? (ULN64)h->PartitionEntryLBA : 2, arrays},
    {'G', high, 1},
    {'g', high - arrays, arrays},
  };

  rc = rc_ok;
  for (const auto &g : groups)
  {
    if (rc != rc_ok)
    {
      break;
    }
    // These three fields are the arguments of qrnFdskPsaveGptSect: letter, first PSN and number of
    // sectors.
    cbi->typeSel = g.type;
    cbi->thisSn  = g.psn;
    cbi->nr      = g.count;
    rc = qrnFdskPsaveGptSect(cbi);
  }
  RETURN(rc);
}

// Reads the run described by cbi into a temporary buffer and writes it as one group with a single
// descriptor; the buffer is freed whether or not the read worked.
ULONG qrnFdskPsaveGptSect(QRNCBINFO *cbi)
{
  ULONG    store = qrntGetDefaultStore();
  USHORT   bps   = qrntGetSectorSize(store);
  BYTE    *buf   = (BYTE *)OvAllocMemory((ULONG)cbi->nr, bps);
  QRNPSAVE d;
  ULONG    rc;

  ENTER();
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, cbi->thisSn, (ULONG)cbi->nr, nullptr, buf);
  if (rc == rc_ok)
  {
    psDescriptor(&d, cbi->thisSn, (ULONG)cbi->nr, cbi->typeSel, nullptr);
    rc = psWriteGroup(cbi, &d, buf, (ULONG)cbi->nr);
    OvPrint("%c", cbi->typeSel);
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

namespace
{
// Every descriptor of the file plausible before anything is written: a
// wrong file would otherwise put its bytes at PSNs taken from it.
BOOL psFileValid(FILE *fp, const char *fname, USHORT bps)
{
  off_t    size;
  off_t    at = QRN_PS_HEADER;
  QRNPSAVE d;

  if ((fseeko(fp, 0, SEEK_END) != 0) || ((size = ftello(fp)) < 0))
  {
    return FALSE;
  }
  // Steps from descriptor to descriptor: with 512-byte sectors, a one-sector group at 512 takes
  // 256 + 512 bytes, so the next is at 1280. A file with only the header passes.
  while (at < size)
  {
    if ((fseeko(fp, at, SEEK_SET) != 0) || (fread(&d, sizeof(d), 1, fp) != 1))
    {
      OvPrint("File '%s' ends inside a sector group at offset 0x%llx, nothing restored\n", fname,
              (unsigned long long)at);
      return FALSE;
    }
    ULONG count = d.count;

    // The product is taken in off_t, so a huge count cannot wrap in 32 bits. Since a group must
    // fit in what is left, the walk ends exactly at the file size.
    if ((d.mark != QRN_PS_DESCR_MARK) || !psKnownType(d.type) || (count == 0) ||
        ((off_t)count * bps > size - at - (off_t)sizeof(d)))
    {
      OvPrint("File '%s' has an invalid sector group at offset 0x%llx (type 0x%2.2x, %u sectors),"
              " nothing restored\n", fname, (unsigned long long)at, d.type, count);
      return FALSE;
    }
    at += (off_t)sizeof(d) + (off_t)count * bps;
  }
  // Puts the file back at the first descriptor, where the caller's header read had left it.
  return fseeko(fp, QRN_PS_HEADER, SEEK_SET) == 0;
}
}

// The order matters: the disk is selected, then the header and every group are checked, then the
// user is asked, and only then does the iterator hand the groups to qrnRestorePsaveD.
ULONG qrnRestorePartInfo(USHORT disk, const char *file, const char *types)
{
  char         fname[OV_PATH_SIZE];
  BYTE         header[QRN_PS_HEADER + 1] = {};
  FILE        *fp;
  QRNDISKINFO *d;
  QRNCBINFO    cbi;
  ULONG        geoAt;
  BOOL         wide;
  ULONG        rc;
  const char  *mode;
  const char  *psave;

  ENTER();
  // "mydisk" for disk 2 becomes "mydisk.pd2". A dot anywhere in the path counts, so "./mydisk" is
  // used as it stands.
  snprintf(fname, sizeof(fname), (strchr(file, '.') != nullptr) ? "%s" : "%s.pd%u", file, disk);
  if ((fp = fopen(fname, "rb")) == nullptr)
  {
    OvPrint("Source file '%s' cannot be read\n", fname);
    RETURN(rc_file_not_found);
  }
  if ((d = qrnGetDiskInfo(disk)) == nullptr)
  {
    OvPrint("Disk %hu cannot be accessed, nothing restored\n", disk);
    fclose(fp);
    RETURN(rc_ok);
  }
  // Must precede the group check, which measures the groups with the sector size of the selected
  // store.
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    OvPrint("Disk %hu cannot be accessed, nothing restored\n", disk);
    fclose(fp);
    RETURN(rc);
  }
  if ((fread(header, QRN_PS_HEADER, 1, fp) != 1) || !qrnPsaveHeaderValid(header, &geoAt, &wide))
  {
    OvPrint("File '%s' is not a partition-information save file, nothing restored\n", fname);
    fclose(fp);
    RETURN(rc_st_mismatch);
  }
  if (!psFileValid(fp, fname, qrntGetSectorSize(qrntGetDefaultStore())))
  {
    fclose(fp);
    RETURN(rc_st_mismatch);
  }
  qrnPrepareCbInfo(&cbi);
  cbi.disknr   = disk;
  cbi.noWrite  = (OvaGetOption(OVA_SEL_CURRENT, 'l') != nullptr);
  cbi.verbose  = (OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr);
  cbi.partInfo = (QRNPARTINFO *)(void *)fp;
  snprintf(cbi.string, sizeof(cbi.string), "%s", fname);
  snprintf(cbi.attrib, sizeof(cbi.attrib), "%s", (types != nullptr) ? types : "");
  mode = cbi.noWrite ? "Display" : "Restore";

  // Carriage returns become blanks so that the text prints cleanly; the terminator set after the
  // loop also keeps the strstr below inside the text.
  for (ULONG i = 0; i < QRN_PS_TEXT_END; i++)
  {
    header[i] = (header[i] == '\r') ? ' ' : header[i];
  }
  header[QRN_PS_TEXT_END] = 0;
  psave = strstr((const char *)header, "Psave ");
  OvPrint("\n====== Saved disk info description ====== (%s%s%s)\n\n%s", ansi[11], fname, ansi[OV_ANSI_RESET],
          (const char *)header);
  OvPrint("------ To be restored on current disk %hu with geometry:\n", disk);
  (void)qrntDiskGeometry(qrntGetDefaultStore(), 0, 0, 0, 0, 0, FALSE, TRUE);
  OvPrint("====== %s    : %s", mode, (cbi.noWrite || qrna->batch) ? "above file\n" : "");
  // Asked once for the whole file, but not when listing or in batch mode. Declining returns 0 with
  // nothing written.
  if (!cbi.noWrite && !qrna->batch &&
      !OvConfirm(5114, "Was %s\n\n%s sectors from %s to %s disk %hu ?  [Y/N] : ",
                 (psave != nullptr) ? psave + 6 : (const char *)header + 118, mode, fname,
                 qrnMediaTypeDescr(qrnDid2DiskType(disk)), disk))
  {
    OvPrint("Skipped %s of partition info from %s\n", mode, fname);
    fclose(fp);
    RETURN(rc_ok);
  }
  OvPrint("\n");
  rc = qrnIteratePsaved(qrnRestorePsaveD, &cbi);
  fclose(fp);
  RETURN(rc);
}

// Handles one group: filter by type, show, ask, write, and for an LVM sector restore its feature
// image afterwards.
ULONG qrnRestorePsaveD(BYTE *sectors, BYTE *descriptor, QRNCBINFO *cbi)
{
  const QRNPSAVE *d     = (const QRNPSAVE *)descriptor;
  ULN64           psn   = d->has64 ? (ULN64)d->psn64 : (ULN64)d->psn32;
  ULONG           count = d->count;
  ULONG           store = qrntGetDefaultStore();
  // The question per group is dropped in batch mode, when listing, and when -c is given with a
  // negative value.
  BOOL            ask   = !qrna->batch && !cbi->noWrite &&
                        !((OvaGetOption(OVA_SEL_CURRENT, 'c') != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'c'));
  char            image[OV_PATH_SIZE + 4] = "";
  const char     *features = "";
  ULONG           rc = rc_ok;

  ENTER();
  // With types "rL" only groups of type r or L go on; a filtered group counts as success.
  if ((cbi->attrib[0] != 0) && (strcmp(cbi->attrib, "*") != 0) && (strchr(cbi->attrib, d->type) == nullptr))
  {
    RETURN(rc_ok);
  }
  if (d->type == 'L')
  {
    char base[OV_PATH_SIZE];
    char name[OV_PATH_SIZE];
    // The PID as it was at the time of the save, since the image file was named with it.
    USHORT pid = *(const QRN_LE16 *)d->part;

    // The save file's name without its extension gives back the base: "save.pd1" leads to
    // "save.f03" for PID 3.
    snprintf(base, sizeof(base), "%s", cbi->string);
    (void)OvStripExtension(base);
    // image stays empty unless the file is readable and its name can be quoted; that emptiness
    // later decides whether features are restored.
    if ((snprintf(name, sizeof(name), "%s.f%2.2u", base, pid) < (int)sizeof(name)) && (access(name, R_OK) == 0) &&
        psFeatureImage(base, pid, image, sizeof(image)))
    {
      features = " (+ features)";
    }
  }
  if (cbi->verbose)
  {
    OvPrint("\n");
    rc = qrnDisplaySector(psn, d->type, sectors);
    OvPrint("\n");
  }
  // The precision of 16 prints just the type name and keeps the read inside typeText, which has no
  // terminator.
  OvPrint("Sector to restore : %s%16.16s%s at PSN: 0x%s%12.12llx%s size: %u sect.%s", ansi[10], d->typeText,
          ansi[OV_ANSI_RESET], ansi[10], (unsigned long long)psn, ansi[OV_ANSI_RESET], count, features);
  // Listing ends here, before the question and the write check.
  if (cbi->noWrite)
  {
    OvPrint("\n");
    RETURN(rc);
  }
  // Declining skips this group only and returns 0.
  if (ask && !OvConfirm(5116, "%16.16s at PSN: 0x%12.12llx%s\n\nRestore this sector ? [Y/N] : ", d->typeText,
                        (unsigned long long)psn, features))
  {
    OvPrint("\n");
    RETURN(rc_ok);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    OvPrint("\n");
    RETURN(RC_READ_ONLY_OBJECT);
  }
  rc = qrntPsnWriteCount(store, psn, count, nullptr, sectors);
  if (rc != rc_ok)
  {
    OvPrint("\nWrite failed, PSN : 0x%12.12llX", (unsigned long long)psn);
  }
  else
  {
    if (ask)
    {
      OvPrint("\nSector contents written to 0x%12.12llX", (unsigned long long)psn);
    }
    // The features follow only after the LVM sector itself was written; the command's result then
    // becomes the group's result.
    if (image[0] != 0)
    {
      char cmd[QRN_CMD_SIZE];

      rc = (snprintf(cmd, sizeof(cmd), "restore -B %s -S", image) < (int)sizeof(cmd))
             ? qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE) : rc_invalid_path;
      if (rc == rc_ok)
      {
        OvPrint("\nLVM features from : %s restored.", image);
      }
    }
  }
  OvPrint("\n");
  RETURN(rc);
}
