// Resize and expand of the opened partition.  Resize shrinks the
// filesystem through the mode before it touches the table; expand enlarges
// the table entry first and then lets the mode grow the filesystem.
#include "command/partedit.h"

#include "command/gencmds.h"
#include "fdisk/fdskedit.h"
#include "fdisk/fdskptable.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/parttype.h"
#include "partition/position.h"
#include "partition/ptentry.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Room for the longest text built here: a 64-bit decimal of 20 digits, a comma, a unit letter and
// the closing zero make 23 bytes.
constexpr size_t PS_SIZE_TEXT = 32;

// Passed to psShow, which stops at the nullptr; an empty string becomes a blank line.
const char *resizeUsage[] =
{
  "", "", "Resize a filesystem inside a partition, update partition table to new size", "",
  " Usage: RESIZE  size | -s:remain | -s | -f:size | -f", "",
  "   size         : new size as mcs-number (see QRNTERMS.TXT)", "",
  "   -c:[0|1|2]   : CHS dummy style: 1=PQmagic, 2=MS, default 0=IBM/Quarn",
  "   -f:size      : size to free-up as mcs-number",
  "   -f           : free-up half the available size",
  "   -m           : maximum size, resize FS to current partition size",
  "   -s:remain    : remaining size as mcs-number (see QRNTERMS.TXT)",
  "   -s           : split partition in half", "",
  " A partition MUST be selected using 'part' before using this command!", "",
  " The mcs-number format is [0x]nnnn[,g|m|k|c|t|s] a HEX or decimal value,",
  " in GiB, MiB, KIb, Cylinders, Tracks or Sectors. Default is decimal MiB.", "",
  " Note: The new size must be equal or smaller than the partition size, this",
  "       means you must delete+recreate the partition first to the new size,",
  "       or use the 'EXPAND' command if you want to make it larger (expand).",
  nullptr
};

const char *expandUsage[] =
{
  "", "Expand a partition and filesystem, using freespace AFTER the partition", "",
  " Usage: EXPAND  [size] [options]", "",
  "   size         : new size as mcs-number (see QRNTERMS.TXT)", "",
  "   -F           : Force resize even if larger than indicated",
  "                  maximum size. Can be useful if allocation",
  "                  information is not correct.",
  "   -s           : maximum size, use ALL freespace",
  "   -size:new    : new size as mcs-number (see QRNTERMS.TXT)", "",
  " A partition MUST be selected using 'part' before using this command!", "",
  " The mcs-number format is [0x]nnnn[,g|m|k|c|t|s] a HEX or decimal value,",
  " in GiB, MiB, KIb, Cylinders, Tracks or Sectors. Default is decimal MiB.", "",
  " Examples: 'EXPAND 1500'     Expand to new size of 1500 MiB",
  "           'EXPAND -s:5000'  Expand to 5000 MiB",
  "           'EXPAND -s'       Expand to maximum size, using ALL freespace",
  "           'EXPAND'          Prompt for new size, then expand ...", "",
  nullptr
};

const char *cleanResize =
  "A filesystem should only be resized when it is CLEAN: not in use, and checked "
  "without errors. Resizing a damaged filesystem can make the damage worse.";
const char *ntfsResize =
  "After an NTFS resize the volume is marked for a CHKDSK, let it run at the next "
  "Windows start before using the volume.";
// The leading space and the trailing comma matter: psDone puts the verb before this text and one
// of the two check texts after it, as in "RESIZE completed. The disk information has been
// refreshed, it is recommended to check the filesystem now."
const char *doneResize =
  " completed. The disk information has been refreshed, ";
const char *wantChkdsk =
  "it is recommended to check the filesystem now.";
const char *needChkdsk =
  "run CHKDSK on the volume before it is used again.";

// Lines go through "%s\n", so a percent sign in a usage text is printed literally. The array must
// end with nullptr, as that is the one stop condition.
void psShow(const char **lines)
{
  for (; *lines != nullptr; lines++)
  {
    OvPrint("%s\n", *lines);
  }
}

// A sector size of 0 counts as 512, so 2048 sectors then give 1.0 MiB.
double psMiB(ULN64 sectors, USHORT bps)
{
  return (double)sectors * (bps ? bps : 512) / 1048576.0;
}

// Tests presence alone: "-x-" also counts as given, so a switch that can be turned off needs
// psOptionNo as well.
BOOL psOption(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// Given as "-x-".
BOOL psOptionNo(ULONG code)
{
  // A zero option code reads as "not given", which leaves the default behaviour on; psNewSize then
  // still aligns.
  return (code != 0) && psOption(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// The GPT test comes first because the primary flag decides between the two MBR-style kinds only.
// The result picks the alignment rule, the way the table is edited and the wording of the
// messages.
char psKind(const QRNPARTINFO *p)
{
  return (p->tablenr == QRN_TABLE_GPT) ? QRN_KIND_GPT : (p->primary ? QRN_KIND_PRIMARY : QRN_KIND_LOGICAL);
}

// Sectors of one unit letter of a size option, on the partition's geometry.
ULN64 psUnitSectors(char unit, const QRNPARTINFO *p)
{
  // With 512-byte sectors a MiB is 2048 sectors and a GiB 2097152. Tracks and cylinders come from
  // the partition's own geometry instead, so their length differs between disks.
  ULN64 mib = 1048576 / (p->bpsector ? p->bpsector : 512);

  switch (unit)
  {
    case 'c': return p->cylsize;
    case 'h':
    case 't': return p->geosect;
    case 'k': return 1024 / (p->bpsector ? p->bpsector : 512);
    case 's': return 1;
    case 'g': return mib * 1024;
    default:  return mib;
  }
}

// A number without a unit means MiB, the same default that psUnitSectors falls back to.
char psUnit(const OVA_OPTION *o)
{
  return ((o->unit == ' ') || (o->unit == 0)) ? 'm' : o->unit;
}

// The parsed new size, aligned unless "-align-": a GPT size up to a multiple
// of the alignment when the start is aligned, an MBR-style one down to the
// end of the last whole cylinder.
ULN64 psNewSize(const char *text, char kind, QRNPARTINFO *p)
{
  QRNSIZESPEC spec = qrnSizeSpecTemplate;
  ULN64       size;

  // Works on a copy of the template, so nothing from an earlier parse can leak into this one.
  qrnParseNewSize(text, kind, p, &spec);
  size = spec.value;
  // Zero must leave here: the CHS step below computes basePsn + size - 1, which would name the
  // sector before the partition.
  if (psOptionNo(qrnFdskLongOption("align")) || (size == 0))
  {
    return size;
  }
  if (kind == QRN_KIND_GPT)
  {
    ULONG align = qrnAlignmentSectors('G', p);

    // Rounding up keeps the end on the same grid as the start: start 2048, alignment 2048 and size
    // 100000 give 49 * 2048 = 100352. The result can exceed what was asked for, which is why
    // callers compare it with their limits after this call. The zero test also guards the modulo.
    if ((align != 0) && ((p->basePsn % align) == 0))
    {
      size = ((size + align - 1) / align) * align;
    }
  }
  else
  {
    ULONG cyl = 0, head = 0, sector = 0;
    // Zero heads or sectors are replaced, so the translation always gets a usable geometry.
    ULONG heads = p->geohead ? p->geohead : 255;
    ULONG secs  = p->geosect ? p->geosect : 63;

    (void)qrnGeoPsn2Chs(p->basePsn + size - 1, heads, secs, &cyl, &head, &sector);
    // Example for 255 heads and 63 sectors: start 63 and size 160965 end at head 5, sector 63.
    // Taking off 6 * 63 = 378 leaves 160587, whose last sector closes the cylinder before. The
    // size comparison keeps the unsigned subtraction from wrapping when the partition is smaller
    // than the part to cut.
    if ((head != heads - 1) && (size > (ULN64)(head + 1) * secs))
    {
      size -= (ULN64)(head + 1) * secs;
    }
    if ((sector != secs) && (size > sector))
    {
      size -= sector;
    }
  }
  return size;
}

// Describes the edit for the fdisk routines. The old sector count is not stored: nr already holds
// the new one. The block also keeps the address of the caller's size, so that variable must live
// until the edit has returned.
void psFillBlock(const QRNPARTINFO *p, ULN64 *size, QRNCBINFO *cbi)
{
  qrnPrepareCbInfo(cbi);
  cbi->disknr  = p->disknr;
  cbi->entry   = p->partnr;
  cbi->Flag    = p->primary ? 1 : 0;
  cbi->sn      = p->basePsn;
  cbi->nr      = *size;
  cbi->ntype   = p->partent.PartitionType;
  // Distance from the table sector to the first data sector, the same gap that expand calls by
  // that name.
  cbi->count   = (ULONG)(p->basePsn - p->partPsn);
  cbi->newSize = size;
}

void psChsLine(const char *lead, const QRNPARTINFO *p, ULN64 psn)
{
  qrnGeoDispTransPsn(lead, p->geohead, p->geosect, psn);
}

// The lines that show the table change, resize or expand.
void psShowUpdate(const char *verb, const QRNPARTINFO *p, ULN64 size, BOOL slot)
{
  char descr[QRN_PTYPE_TEXT_LEN + 8] = "";

  (void)qrnPartTypeDescription(p->partent.PartitionType, descr);
  // For GPT the type text is p->descr, as the type byte does not identify a GPT type. The MBR
  // branch shows the byte with its description, plus the table sector.
  if (psKind(p) == QRN_KIND_GPT)
  {
    OvPrint("\n%s GPT style  : new size = %8.1lf MiB, type '%s'  on disk %u", verb, psMiB(size, p->bpsector), p->descr,
            p->disknr);
    // Set by expand alone; resize prints the same line without the entry number.
    if (slot)
    {
      OvPrint(" PTA entry:%hu", p->partnr);
    }
    OvPrint("\n");
  }
  else
  {
    OvPrint("\n%s : %s  : new size = %8.1lf MiB, type %2.2X = %s  on disk %u\n", verb,
            p->primary ? "Primary" : "Logical", psMiB(size, p->bpsector), p->partent.PartitionType, descr, p->disknr);
    psChsLine("Part-table offset :", p, p->partPsn);
  }
  psChsLine("First part sector :", p, p->basePsn);
  // The last sector is inclusive: start 2048 with size 100352 ends at 102399.
  psChsLine("Last  part sector :", p, p->basePsn + size - 1);
  qrnSz64Bps("Size after update : ", size, p->bpsector, "\n\n");
}

void psHints(const char *mode, BOOL resizeTitle)
{
  // The CHKDSK hint depends on the mode; the clean hint below is given for every filesystem,
  // together with the status found when it was opened.
  if (qrna->fsMode == QRNFS_NTFS)
  {
    qrnGenMessageTitle(resizeTitle ? " INFO: NTFS resize hint " : " INGFO: NTFS resize hint ");
    (void)OvNamedMessage(!qrna->batch, 5139, resizeTitle ? " INFO: NTFS resize hint " : " INGFO: NTFS resize hint ",
                         "%s", ntfsResize);
  }
  qrnGenMessageTitle(" INFO: FS clean resize ");
  (void)OvNamedMessage(!qrna->batch, 5019, " INFO: FS clean resize ", "%s\n\nThe %s filesystem is now: %s", cleanResize,
                       mode, (qrna->DirtyStatus != 0) ? "DIRTY/IN-USE" : "CLEAN");
}

// Shows the partition as it is before the edit, so it has to run while p still holds the old size.
void qrnSizePartLead(const QRNPARTINFO *p)
{
  char descr[QRN_PTYPE_TEXT_LEN + 8] = "";

  (void)qrnPartTypeDescription(p->partent.PartitionType, descr);
  OvPrint("\nSize partition %s%2u%s : ", "", p->id, "");
  qrnSz64Bps("", p->sectors, p->bpsector, ", ");
  OvPrint("type %s%s%s\n", "", (p->tablenr == QRN_TABLE_GPT) ? p->descr : descr, "");
}

void psDone(const char *verb)
{
  // HPFS gets the firm instruction to run CHKDSK, other modes a recommendation.
  const char *check = (qrna->fsMode == QRNFS_HPFS) ? needChkdsk : wantChkdsk;

  qrnGenMessageTitle(" INFO: Resize completed ");
  (void)OvNamedMessage(!qrna->batch, 5141, " INFO: Resize completed ", "%s%s%s", verb, doneResize, check);
}
}

// Works in this order: choose a size text, turn it into aligned sectors, check the limits, shrink
// the filesystem, then update the table. Everything before the FsResizeFS call can return without
// a change to the disk. Filesystem before table is essential: a table entry cut first would leave
// filesystem data outside the partition if the second step failed.
ULONG qrnResizePartition(const char *sizeArg)
{
  QRNPARTINFO *p    = (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;
  const char  *mode = (qrna->fsInfo != nullptr) ? qrna->fsInfo->mode : "";
  char         text[PS_SIZE_TEXT] = "";
  BOOL         given = (sizeArg != nullptr) && (sizeArg[0] != 0);
  BOOL         accepted = TRUE;
  BOOL         quiet = psOption('X');
  BOOL         exclusive;
  ULN64        current;
  ULN64        size;
  USHORT       bps;
  ULONG        rc;

  ENTER();
  if ((given && (strcmp(sizeArg, "?") == 0)) || psOption('?'))
  {
    psShow(resizeUsage);
    RETURN(rc_ok);
  }
  // The first test also protects the second: p is non-null only when fsInfo is.
  if ((p == nullptr) || (qrna->fsInfo->partid == 0))
  {
    OvPrint("\n* Resizing is only supported on harddisk partitions.\n  Use the 'part' command to select the partition "
            "first!");
    psShow(resizeUsage);
    RETURN(rc_cmd_failed);
  }
  // The verdict is kept and tested after the size has been chosen. A conflict implies that some
  // size source was given, so the prompt is not reached in that case.
  exclusive = OvaMutualX(OVA_SEL_CURRENT, given, "fsm", "if 'size' is specified!", nullptr);
  // A minimum of 0 is taken as not determined yet, so the allocation is analysed first. The
  // free-half option, the prompt and the too-small check below all depend on the figure. If it
  // stays 0, that check refuses nothing but size 0.
  if ((qrna->minSize == 0) && (qrna->FsAllocMap != nullptr))
  {
    char at[] = "@";

    (void)qrna->FsAllocMap(0, 0, at, nullptr);
  }
  current = p->sectors;
  bps     = p->bpsector ? p->bpsector : 512;

  OVA_OPTION *s = OvaGetOption(OVA_SEL_CURRENT, 's');
  OVA_OPTION *f = OvaGetOption(OVA_SEL_CURRENT, 'f');
  // The first source that matches wins: the argument, then -m, -s and -f, and last the prompt.
  // Each one leaves a text for psNewSize, so all sizes pass the same parsing and alignment.
  if (given)
  {
    snprintf(text, sizeof(text), "%s", sizeArg);
    OvPrint("\nRESIZE to a remaining size of %s\n", text);
  }
  else if (psOption('m'))
  {
    // Taking off half a MiB before "%.0lf" rounds makes it a round down: 1000.7 MiB becomes 1000.2
    // and prints as 1000, so the text does not exceed the partition.
    snprintf(text, sizeof(text), "%.0lf", psMiB(current, bps) - 0.5);
    OvPrint("\nRESIZE to the maximum (partition) size = %s MiB\n", text);
  }
  else if (s != nullptr)
  {
    // The option type tells three cases apart: text is refused, a number is the remaining size,
    // and a bare -s means half the current size.
    if (s->type == OVA_STRING)
    {
      OvPrint("\n* Need a NUMBER value for '-s' size option!");
      accepted = FALSE;
    }
    else if (s->type == OVA_NUMBER)
    {
      snprintf(text, sizeof(text), "%llu,%c", (unsigned long long)s->value.number, psUnit(s));
      OvPrint("\nRESIZE to a remaining size %s\n", text);
    }
    else
    {
      snprintf(text, sizeof(text), "%.0lf", psMiB(current, bps) / 2);
      OvPrint("\nRESIZE to half the current size = %s MiB\n", text);
    }
  }
  else if (f != nullptr)
  {
    if (f->type == OVA_STRING)
    {
      OvPrint("\n* Need a NUMBER value for '-f' freespace option!");
      accepted = FALSE;
    }
    else if (f->type == OVA_NUMBER)
    {
      // One cylinder less a sector is added, so at least the requested space is freed even when
      // the remaining size is rounded up a little later. With 2048 sectors per MiB and 16065 per
      // cylinder, -f:100 frees 204800 + 16064 = 220864 sectors; a partition of 1024000 keeps
      // 803136.
      ULN64 freed = f->value.number * psUnitSectors(psUnit(f), p) + p->cylsize - 1;

      // Equal is refused too, as nothing would remain; the test also keeps the unsigned difference
      // from wrapping.
      if (freed >= current)
      {
        OvPrint("\n* Specified freespace too large for partition!");
        accepted = FALSE;
      }
      else
      {
        snprintf(text, sizeof(text), "%llu,s", (unsigned long long)(current - freed));
        OvPrint("\nRESIZE to get a freespace of almost  %.0lf MiB, remaining: %.0lf MiB\n", psMiB(freed, bps),
                psMiB(current - freed, bps));
      }
    }
    else
    {
      // A minimum above the partition size is clamped, or current - min would wrap. With 1000000
      // sectors and a minimum of 300000 the result is 300000 + 350000 = 650000, passed on in
      // sectors to avoid MiB rounding.
      ULN64 min    = (qrna->minSize < current) ? qrna->minSize : current;
      ULN64 remain = min + (current - min) / 2;

      snprintf(text, sizeof(text), "%llu,s", (unsigned long long)remain);
      OvPrint("\nRESIZE to free-up half the available space, remaining = %.0lf MiB\n", psMiB(remain, bps));
    }
  }
  else if (psOptionNo('P') || qrna->batch)
  {
    accepted = FALSE;
  }
  else
  {
    ULN64 max = (qrna->maxSize != 0) ? qrna->maxSize : current;
    // Halfway between the minimum and the full size, offered as the default and used again when
    // the user answers "*".
    ULN64 mid = (p->lastPsn - p->basePsn + qrna->minSize) / 2;

    snprintf(text, sizeof(text), "%.0lf", psMiB(mid, bps));
    // A cancelled prompt ends with rc_no_change, before anything was written.
    if (!OvPrompt(5541, 15, text, "Partition id: %2.2hu, type %2.2hu %2.2s %-6.6s\nNew partition size in megabytes "
                  "(MiB)\n\nMinimum: %.0lf MiB, maximum: %.0lf MiB", p->id, (USHORT)p->partent.PartitionType, p->drive,
                  mode, psMiB(qrna->minSize, bps) + 1, psMiB(max, bps) - 0.5))
    {
      RETURN(rc_no_change);
    }
    if (text[0] == '*')
    {
      snprintf(text, sizeof(text), "%.0lf", psMiB(mid, bps));
      OvPrint("\nRESIZE to half the current size = %s MiB\n", text);
    }
    else
    {
      // Squeezes out blanks within the same buffer; w never gets ahead of r, so no character is
      // overwritten before it is read.
      char  *w = text;

      for (char *r = text; *r != 0; r++)
      {
        if (*r != ' ')
        {
          *w++ = *r;
        }
      }
      *w = 0;
    }
  }
  if (!accepted || !exclusive)
  {
    OvPrint("\n");
    psShow(resizeUsage);
    RETURN(rc_value_error);
  }
  // Quiet suppresses messages and nothing else: all size checks still apply. Expand uses it when
  // it runs resize as its second step.
  if (!quiet)
  {
    psHints(mode, TRUE);
    qrnSizePartLead(p);
  }
  char kind = psKind(p);

  size = psNewSize(text, kind, p);
  if (!quiet)
  {
    psShowUpdate("Resize", p, size, FALSE);
  }
  // An equal size is allowed: it lets the filesystem grow into a partition that is already larger,
  // and the table update below is then skipped.
  if (size > current)
  {
    OvPrint("\n* Remaining size bigger than the current partition size!");
    RETURN(rc_value_error);
  }
  // The exact minimum is refused as well. -F overrides this check but not the one above it.
  if ((size <= qrna->minSize) && !psOption('F'))
  {
    OvPrint("\nThe specified new size is too small to contain the existing data!\n");
    RETURN(rc_value_error);
  }
  // A mode without a resize function and one that answers rc_pending end in the same "not
  // supported" message.
  rc = (qrna->FsResizeFS != nullptr) ? qrna->FsResizeFS(size, 0, nullptr, p) : rc_pending;
  if (rc == rc_pending)
  {
    OvPrint("\nResizing not yet supported in mode %s%s%s\n", "", mode, "");
    RETURN(rc_cmd_failed);
  }
  // The table has not been touched at this point, so the partition keeps its size.
  if (rc != rc_ok)
  {
    OvPrint("\nFilesystem is NOT resized!\n");
    RETURN(rc);
  }
  // Copied because the disk information is read again below, after which p is no longer used.
  USHORT pid  = p->id;
  USHORT disk = p->disknr;

  if (size != current)
  {
    QRNCBINFO cbi;

    psFillBlock(p, &size, &cbi);
    // GPT changes one entry in place. An MBR-style size is changed by qrnFdskTruncateMbr, run on
    // the boot record through qrnExecOnBootRec with the same block.
    if (kind == QRN_KIND_GPT)
    {
      rc = qrnFdskResizeGptEntry(&cbi);
      if (rc == rc_ok)
      {
        (void)qrnReadDiskInfo(0);
      }
    }
    else
    {
      rc = qrnExecOnBootRec(p, 0, qrnFdskTruncateMbr, &cbi);
      // A logical partition also needs its chain of extended records brought in line, and that
      // works on freshly read disk information. The result of the cleanup becomes the result of
      // the command.
      if ((rc == rc_ok) && (kind == QRN_KIND_LOGICAL))
      {
        (void)qrnReadDiskInfo(0);
        rc = qrnCleanupExtChain(disk, TRUE);
      }
      // The LVM data holds a size of its own that has to follow the table. A failed
      // synchronization does not turn the resize into a failure.
      if ((rc == rc_ok) && qrna->lvmPresent)
      {
        char cmd[64];

        snprintf(cmd, sizeof(cmd), "lvm -B -q %hu -sync", pid);
        OvPrint("Updating LVM info : synchronize to partition size\n");
        (void)qrnRunComposed(cmd, TRUE, TRUE);
      }
    }
  }
  {
    // Runs after a failed table update too, so that the partition is reopened by its number with
    // what is now on the disk.
    char cmd[64];

    OvPrint("\nResulting partition after the update:\n");
    snprintf(cmd, sizeof(cmd), "part -r -q -a %hu", pid);
    (void)qrnRunComposed(cmd, TRUE, TRUE);
  }
  if (!quiet)
  {
    // Here rc tells how the table update went, as a failed filesystem resize has already returned
    // above.
    OvPrint("\nResize filesystem : %s\n", (rc == rc_ok) ? "successful" : "not completed");
    if (rc == rc_ok)
    {
      psDone("RESIZE");
    }
  }
  RETURN(rc);
}

// The reverse order of resize: the partition must be larger before the filesystem can grow into
// it. GPT entries are changed in place; MBR-style ones are deleted and created again at the same
// start, with a snapshot to undo a failed create. The filesystem then grows through a nested
// resize command.
ULONG qrnExpandPartition(const char *sizeArg)
{
  QRNPARTINFO *p    = (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;
  const char  *mode = (qrna->fsInfo != nullptr) ? qrna->fsInfo->mode : "";
  char         text[PS_SIZE_TEXT] = "";
  char         maxText[PS_SIZE_TEXT];
  BOOL         given = (sizeArg != nullptr) && (sizeArg[0] != 0);
  BOOL         accepted = TRUE;
  ULN64        current;
  ULN64        maximum;
  ULN64        size;
  USHORT       bps;
  ULONG        rc;

  ENTER();
  if ((given && (strcmp(sizeArg, "?") == 0)) || psOption('?'))
  {
    psShow(expandUsage);
    RETURN(rc_ok);
  }
  if ((p == nullptr) || (qrna->fsInfo->partid == 0))
  {
    OvPrint("\nExpanding is only supported on harddisk partitions.\nUse the 'part' command to select the partition "
            "first!\n");
    psShow(expandUsage);
    RETURN(rc_cmd_failed);
  }
  char  kind  = psKind(p);
  ULONG align = qrnAlignmentSectors((kind == QRN_KIND_GPT) ? 'G' : 'P', p);

  current = p->sectors;
  bps     = p->bpsector ? p->bpsector : 512;
  // Rounded down to the alignment, so that a later rounding up stays within reach: 1000000 sectors
  // with alignment 2048 become 488 * 2048 = 999424.
  maximum = (align != 0) ? (qrna->maxSize / align) * align : qrna->maxSize;
  // No maximum gives "0" instead of a negative text; otherwise half a MiB is taken off, as in the
  // resize command.
  snprintf(maxText, sizeof(maxText), "%.0lf", (maximum != 0) ? psMiB(maximum, bps) - 0.5 : 0.0);

  OVA_OPTION *s = OvaGetOption(OVA_SEL_CURRENT, 's');
  if (given)
  {
    snprintf(text, sizeof(text), "%s", sizeArg);
    OvPrint("\nEXPAND to a size of %s\n", text);
  }
  else if (s != nullptr)
  {
    if (s->type == OVA_STRING)
    {
      OvPrint("\n* Need a NUMBER value for '-s' size option!");
      accepted = FALSE;
    }
    else if (s->type == OVA_NUMBER)
    {
      snprintf(text, sizeof(text), "%llu,%c", (unsigned long long)s->value.number, psUnit(s));
      OvPrint("\nEXPAND to a size of %s\n", text);
    }
    else
    {
      snprintf(text, sizeof(text), "%s", maxText);
      OvPrint("\nEXPAND to maximum size %s MiB, using ALL freespace when possible\n", text);
    }
  }
  else if (psOptionNo('P') || qrna->batch)
  {
    accepted = FALSE;
  }
  else if (current < maximum)
  {
    snprintf(text, sizeof(text), "%s", maxText);
    if (!OvPrompt(5541, 15, text, "Partition id: %2.2hu, type '%s' %2.2s %-6.6s\nNew partition size in megabytes "
                  "(MiB)\n\nMinimum: %.0lf MiB, maximum: %s MiB", p->id, p->descr, p->drive, mode,
                  psMiB(current, bps) - 0.5, maxText))
    {
      RETURN(rc_no_change);
    }
    // An emptied field counts as "*", the maximum.
    if ((text[0] == '*') || (text[0] == 0))
    {
      snprintf(text, sizeof(text), "%s", maxText);
      OvPrint("\nEXPAND to maximum size %s MiB, using ALL freespace when possible\n", text);
    }
  }
  else
  {
    OvPrint("\nPartition cannot be expanded at the moment!\nReported max-size does not allow increase in size.\n");
    RETURN(rc_no_change);
  }
  if (!accepted)
  {
    OvPrint("\n");
    psShow(expandUsage);
    RETURN(rc_value_error);
  }
  // A text without a leading number reads as 0, and like a number above the maximum it is replaced
  // by the maximum.
  double lead = atof(text);

  if ((lead == 0) || (lead > atof(maxText)))
  {
    snprintf(text, sizeof(text), "%s", maxText);
    OvPrint("\nLIMIT the new size to the maximum size of %s MiB for this filesystem\n", text);
  }
  psHints(mode, FALSE);
  qrnSizePartLead(p);
  size = psNewSize(text, kind, p);
  psShowUpdate("Expand", p, size, TRUE);
  // An equal size passes, so the filesystem can still be grown inside an unchanged partition.
  if (size < current)
  {
    OvPrint("\n* Expanded size smaller than the current partition size!");
    RETURN(rc_value_error);
  }
  // Tested on the aligned size, since rounding up may have pushed it past the free area behind the
  // partition.
  if (size > p->expandSize)
  {
    OvPrint("\n* Expanded (cylinder aligned) size larger than available space!");
    RETURN(rc_value_error);
  }
  // Last exit without a change; batch mode goes straight on.
  if (!qrna->batch && !OvConfirm(5543, "Expand this %5.5s filesystem %s%s ? [Y/N] : ", mode, "to a new size of: ", text))
  {
    RETURN(rc_no_change);
  }
  // Everything the create command needs is copied now, because the delete and the reread below
  // make p unusable.
  USHORT pid    = p->id;
  USHORT disk   = p->disknr;
  BOOL   active = (p->partent.Status & 0x80) != 0;
  BYTE   type   = p->partent.PartitionType;
  // A logical partition is recreated from its EBR sector, a primary one from its first data
  // sector.
  ULN64  start  = p->primary ? p->basePsn : p->partPsn;
  ULN64  gap    = (kind == QRN_KIND_LOGICAL) ? p->basePsn - p->partPsn : 0;
  const QRNDISKINFO *dinfo = qrnGetDiskInfo(p->disknr);
  // QRN_PT_ENTRIES stands for "no slot known" and leaves -X out of the create command.
  ULONG  extSlot = ((dinfo != nullptr) && (dinfo->ebrHead != nullptr)) ? dinfo->ebrHead->partnr : QRN_PT_ENTRIES;
  char   cmd[QRN_CMD_SIZE];

  if (kind == QRN_KIND_GPT)
  {
    QRNCBINFO cbi;

    psFillBlock(p, &size, &cbi);
    rc = qrnFdskResizeGptEntry(&cbi);
    if (rc == rc_ok)
    {
      (void)qrnReadDiskInfo(0);
      snprintf(cmd, sizeof(cmd), "part -r -q -a- %hu", pid);
      (void)qrnRunComposed(cmd, TRUE, TRUE);
    }
  }
  else
  {
    QrnTableSnapshot snap;

    // Must come before the delete. Without a complete snapshot there is no way back, so the
    // command stops here.
    if (!snap.save(disk))
    {
      OvPrint("\nThe partition tables of disk %hu cannot be read, nothing changed.\n", disk);
      RETURN(rc_cmd_failed);
    }
    snprintf(cmd, sizeof(cmd), "fdisk -B delete %hu %hu -L-", pid, disk);
    rc = qrnRunComposed(cmd, TRUE, TRUE);
    if (rc == rc_ok)
    {
      // the exact sector count: a size in whole MiB could end before the filesystem does
      // and a logical keeps its gap after the EBR: the data must not move
      // and the extended container, recreated when this was its only
      // logical, goes back into the MBR slot it had
      char gapText[48] = "";

      if (kind == QRN_KIND_LOGICAL)
      {
        snprintf(gapText, sizeof(gapText), " -G:%llu", (unsigned long long)gap);
        if (extSlot < QRN_PT_ENTRIES)
        {
          snprintf(gapText + strlen(gapText), sizeof(gapText) - strlen(gapText), " -X:%u", (unsigned)extSlot);
        }
      }
      // The length of a logical includes the gap because its start is the EBR: 2000000 data
      // sectors with a gap of 63 are created as 2000063, and the data again begins at start + 63.
      // The type byte and the active flag are carried over, as the delete removed them with the
      // entry.
      snprintf(cmd, sizeof(cmd), "cr -B -M %s 0x%2.2hhx %llu,s -a:0x%llX,s -d:%hu%s%s -o",
               (kind == QRN_KIND_PRIMARY) ? "pri" : "log", type, (unsigned long long)(size + gap),
               (unsigned long long)start, disk, gapText, active ? " -F" : "");
      rc = qrnRunComposed(cmd, TRUE, TRUE);
      if (rc != rc_ok)
      {
        // Puts the saved table sectors back. The message tells whether that worked, while rc keeps
        // the error of the create.
        ULONG rrc = snap.restore();

        OvPrint("\nCREATE of the expanded partition failed, %s\n",
                (rrc == rc_ok) ? "the original partition table has been restored."
                               : "restoring the original partition table FAILED too!");
      }
    }
  }
  if (rc != rc_ok)
  {
    OvPrint("\nExpand filesystem : %s\n", "not completed");
    RETURN(rc);
  }
  // Without both functions the mode cannot grow its filesystem; the larger partition stays and a
  // warning explains what is left to do.
  if ((qrna->FsResizeFS != nullptr) && (qrna->FsAllocMap != nullptr))
  {
    // Acts on the partition selected by then, with -X to avoid a second set of hints and a second
    // completion message.
    snprintf(cmd, sizeof(cmd), "resize -B -max -X");
    rc = qrnRunComposed(cmd, TRUE, TRUE);
    OvPrint("\nExpand filesystem : %s\n", (rc == rc_ok) ? "successful" : "not completed");
    // The snapshot is gone by now: if the filesystem cannot grow, the larger partition remains
    // with the filesystem at its old size.
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  else
  {
    qrnGenMessageTitle(" WARNING: filesystem not resized ");
    (void)OvNamedMessage(!qrna->batch, 0, " WARNING: filesystem not resized ",
                         "The partition has been expanded in size, but the contained filesystem has not been touched "
                         "(RESIZE not supported inside Quarn). You need to use some other filesystem tool to complete "
                         "the expand, or FORMAT the partition to use its full size.");
    OvPrint("\nExpand filesystem : %s\n", "successful");
  }
  psDone("EXPAND");
  RETURN(rc_ok);
}
