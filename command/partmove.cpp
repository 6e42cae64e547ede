// Move and copy of the opened partition: the new place is computed here, the
// work is done by a composed clone, an FDISK delete and an FDISK create, in
// an order that keeps the source readable until the data has been copied
// unless the new place overlaps the front of the old one.
#include "command/partedit.h"

#include "command/command.h"
#include "command/gencmds.h"
#include "fdisk/fdskedit.h"
#include "fdisk/fdskgenpart.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/bootfix.h"
#include "partition/diskinfo.h"
#include "partition/freespace.h"
#include "partition/gpttypes.h"
#include "partition/lvmid.h"
#include "partition/position.h"
#include "partition/partselect.h"
#include "partition/ptentry.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char *moveUsage[] =
{
  "", "MOVE -b|-e | -f  = Move towards Begin or End, or Move/Copy to freespace area", "",
  " Usage: MOVE -b[:offset] | -e[:offset [-f:fsp-id [-c [-l:x]]] [-a | -align-]", "",
  "   -a           : Align resulting partition START to a cylinder boundary",
  "   -align-      : Do NOT align KiB/MiB SIZE values to track/cyl multiples",
  "   -b           : Move to exact begin of freespace area BEFORE partition",
  "   -b:mcs-nr    : Move towards begin freespace, offset from current pos.",
  "   -c           : Copy, not Move, do NOT delete original.   (requires -f)",
  "   -e           : Move to exact end of freespace area AFTER the partition",
  "   -e:*         : Move to exact end of freespace area specified with  -f",
  "   -e -f:[id]   : Move to exact begin of freespace area selected with -f",
  "   -e:mcs-nr    : Move towards end fsp, offset from current (or start -f)",
  "   -f:fsp-id    : Move/Copy to fsp-area on same/other disk  (implies  -e)",
  "   -l:letter    : Set preferred driveletter for new volume  (requires -c)",
  "   -P           : Prompt for offset value to be used, in Mib or Cylinders", "",
  " The mcs-number format is [0x]nnnn[,g|m|k|c|t|s] a HEX or decimal value,",
  " in GiB, MiB, KIb, Cylinders, Tracks or Sectors. Default is decimal MiB.", "",
  nullptr
};

const char *moveReboot =
  "The partition tables of the disks involved changed, a reboot of the operating "
  "system may be needed before the partition is recognised at its new place.";

constexpr ULN64 PM_LARGE = 0x3FFFFF;          // sectors from which the long-time note is shown

// The table ends with a nullptr, so lines can be added or removed in moveUsage without a count to
// adjust, but its last entry must stay nullptr.
void pmUsage()
{
  for (const char **l = moveUsage; *l != nullptr; l++)
  {
    OvPrint("%s\n", *l);
  }
}

// Tells only that the option is present. An option switched off with a trailing '-' counts as
// given too, which is why 'P', 'C' and align are also asked through OvaOptionYes.
BOOL pmGiven(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// A sector size of 0 counts as 512, so the result stays meaningful for a disk whose size was not
// filled in: 204800 sectors give 100.0 either way.
double pmMiB(ULN64 sectors, USHORT bps)
{
  return (double)sectors * (bps ? bps : 512) / 1048576.0;
}

// MiB text of the messages: rounded down, 0 below 977 sectors.
double pmShownMiB(ULN64 sectors, USHORT bps)
{
  // The callers print with "%.0lf", which rounds to nearest; taking off a half first turns 10.8
  // MiB into 10.3 and so into "10".
  return (sectors < 977) ? 0.0 : pmMiB(sectors, bps) - 0.5;
}

// A unit of 0 or 1 returns the value as it is, which also keeps the division from seeing a zero.
// With unit 2048 a value of 2049 becomes 4096, while 4096 stays 4096.
ULN64 pmRoundUp(ULN64 value, ULONG unit)
{
  return (unit > 1) ? ((value + unit - 1) / unit) * unit : value;
}

// A name the command makes up: control characters become '.', quotes and
// the separator '_', so that it stays one quoted argument.
std::string pmGeneratedName(const char *text, size_t max)
{
  // Each replacement is one character for one, so the result is never longer than max and keeps
  // the positions of the input.
  std::string out;

  for (size_t i = 0; (i < max) && (text[i] != 0); i++)
  {
    char c = text[i];

    if ((unsigned char)c < 0x20 || c == 0x7F)
    {
      c = '.';
    }
    else if ((c == '\'') || (c == '"') || (c == qrna->separator[0]))
    {
      c = '_';
    }
    out += c;
  }
  return out;
}

std::string pmTrim(const char *text)
{
  std::string s(text);

  while (!s.empty() && (s.back() == ' '))
  {
    s.pop_back();
  }
  return s;
}

// All the values of one run, taken from the model before any command runs
// (a command may rebuild the model, and every record pointer with it).
struct PmPlan
{
  USHORT pid;
  USHORT srcDisk;
  USHORT tgtDisk;
  // Also the source of the "Cnn" tag that marks the LVM names and ids of a copy.
  USHORT areaId;                 // the -f area, 0 without -f
  BYTE   type;
  BOOL   active;
  // TRUE for a GPT-style source as well, so !primary means a logical partition with an EBR in
  // front of it.
  BOOL   primary;
  BOOL   gptStyle;
  BOOL   copy;
  // TRUE with -f too, because -f without -e or -b adds -e to the options.
  BOOL   forward;
  // The kind the partition gets at the target, chosen from the type of the destination area; it
  // can differ from the source's when moving between GPT and MBR disks.
  char   kind;
  // First sector of the area that moves. For a logical this is partPsn, where the EBR lies, and
  // not the start of the filesystem.
  ULN64  oldStart;
  // First sector of the data; the clone reads from here, so a logical's EBR is not copied as data.
  ULN64  base;
  ULN64  sectors;
  // Length from oldStart to the last sector inclusive, so for a logical it holds the EBR and its
  // gap while sectors counts the data. The fit, the limits and the overlap are all worked out with
  // this size.
  ULN64  psize;
  // Lowest and highest sector at which the partition may start; newStart is tested against both
  // before anything is written.
  ULN64  minStart;
  ULN64  maxStart;
  ULN64  maxOffset;
  // Counted in sectors from oldStart for an adjacent move, in the direction of -b or -e, but from
  // minStart when -f names an area.
  ULN64  offset;
  ULN64  newStart;
  ULONG  align;
  ULONG  srcSpt;
  ULONG  tgtSpt;
  ULN64  ebrGap;         // a logical's data after its EBR, kept as the disk had it
  ULONG  tgtHeads;
  ULONG  srcHeads;
  // Sectors per cylinder of the source, at least 1 because the offset text divides by it.
  ULONG  cylsize;
  USHORT bps;
};

ULONG pmRun(const char *cmd)
{
  return qrnRunComposed(cmd, TRUE, TRUE);
}

// The volume at its new place names its start in its boot record
// (HiddenSectors, exFAT's PartitionOffset under its checksum): left at the
// old value, the peer's checker and the system's driver no longer take it
// for the partition it is.  Only the fields that name the start change;
// a copy without a boot record is left as copied.
void pmFixMovedBoot(USHORT disk, ULN64 dataStart)
{
  // The id is looked up by the data start, since the delete and create before this have rebuilt
  // the partition list and the old id may now belong to another partition.
  USHORT pid = qrnDiskPsn2PartId(disk, dataStart);
  char   cmd[64];

  if (pid == 0)
  {
    return;
  }
  snprintf(cmd, sizeof(cmd), "part %hu", pid);
  // Selecting the partition is what brings its boot record and filesystem mode into qrna, so the
  // select must succeed before the other tests mean anything. The 55 AA signature and the list of
  // modes keep the fix away from contents that have no such start field.
  if ((pmRun(cmd) != rc_ok) || (qrna->boot == nullptr) || (qrna->boot[510] != 0x55) || (qrna->boot[511] != 0xAA) ||
      ((qrna->fsMode != QRNFS_FAT) && (qrna->fsMode != QRNFS_HPFS) && (qrna->fsMode != QRNFS_JFS) &&
       (qrna->fsMode != QRNFS_NTFS) && (qrna->fsMode != QRNFS_EFAT)))
  {
    return;
  }
  (void)qrnFixPbrHsGeoFields(FALSE, TRUE, TRUE, FALSE);
}

void pmDiskSelect(USHORT disk)
{
  char cmd[64];

  snprintf(cmd, sizeof(cmd), "disk -q -r- %hu", disk);
  (void)pmRun(cmd);
}

// The LVM part of the create command, FALSE when a name cannot be passed.
BOOL pmLvmPart(const QRNPARTINFO *p, const PmPlan &m, const QRNDISKINFO *td, char *out, size_t size)
{
  char  pname[QRN_LVM_NAME_TEXT];
  char  vname[QRN_LVM_NAME_TEXT];
  char  raw[32];
  // A move keeps these two ids so that the volume stays the same one; the copy branch below
  // replaces both.
  ULONG snp    = p->lvmsnp;
  ULONG snv    = p->lvmsnv;
  char  letter = (char)toupper((unsigned char)p->lvmletter);

  if (!(((letter >= 'A') && (letter <= 'Z')) || (letter == '*')))
  {
    letter = 0;                                  // anything else counts as no letter
  }
  if (m.copy)
  {
    char tag[4];

    // The remainder keeps the tag at three characters plus the NUL: area 7 gives "C07", area 123
    // gives "C23".
    snprintf(tag, sizeof(tag), "C%2.2u", (unsigned)(m.areaId % 100U));
    // 16 characters of the name, a dash and the three of the tag make 20, the length at which the
    // name fields are read. The strnlen is needed because a name that fills its field may have no
    // NUL behind it.
    snprintf(raw, sizeof(raw), "%.16s-%s", std::string(p->lvmpart, strnlen(p->lvmpart, 20)).c_str(), tag);
    if (!qrnLvmQuotedName(raw, strlen(raw), TRUE, FALSE, pname))
    {
      return FALSE;
    }
    snprintf(raw, sizeof(raw), "%.16s-%s", std::string(p->lvmvolume, strnlen(p->lvmvolume, 20)).c_str(), tag);
    if (!qrnLvmQuotedName(raw, strlen(raw), TRUE, FALSE, vname))
    {
      return FALSE;
    }
    // The ids go through the same tag as the names, so the copy is not entered with the ids of the
    // volume it was made from.
    snp = qrnLvmIdMangle(snp, tag);
    snv = qrnLvmIdMangle(snv, tag);
    // The source's letter is dropped for a copy, as the original still uses it; only a valid -l
    // letter sets a new one.
    letter = 0;
    if (pmGiven('l'))
    {
      letter = (char)toupper((unsigned char)OvaOptionStr(OVA_SEL_CURRENT, 'l', nullptr, "")[0]);
      if (!((letter >= 'A') && (letter <= 'Z')))
      {
        letter = 0;
      }
    }
    if (letter == 0)
    {
      OvPrint("Copied volume will be HIDDEN (no driveletter), use LVM cmd/menu to assign one.\n");
    }
  }
  else if (!qrnLvmQuotedName(p->lvmpart, 20, TRUE, FALSE, pname) || !qrnLvmQuotedName(p->lvmvolume, 20, TRUE, FALSE, vname))
  {
    return FALSE;
  }
  // The partition and volume ids come from the source, but the disk and boot-disk values from the
  // target disk, where the new entry will live. A missing letter is passed as the digit '0'.
  int n = snprintf(out, size, " -Lvm:\"-D -s%s -p:%s -v:%s%s -l:%c -lvmsnp:0x%x -lvmsnv:0x%x -lvmsnd:0x%x -lvmsnb:0x%x\"",
                   (m.type == 0x35) ? " -J" : "", pname, vname, p->lvmonmenu ? " -m" : "", letter ? letter : '0', snp,
                   snv, td->lvmsnd, td->lvmsnb);
  // snprintf returns the length the full text needs, so a result of size or more means it was cut
  // off. Such a command must not run, as it would create the partition with part of its properties
  // missing.
  return (n > 0) && ((size_t)n < size);
}

// The create command that recreates the partition at the new place.
BOOL pmCreateCommand(const QRNPARTINFO *p, const QRNPARTINFO *area, const PmPlan &m, BOOL doNotAlign, char *out,
                     size_t size)
{
  const QRNDISKINFO *td = qrnGetDiskInfo(m.tgtDisk);
  char               pos[96];
  char               lvm[256] = "";
  int                n;

  if (doNotAlign)
  {
    snprintf(pos, sizeof(pos), "-a:0x%llX,s -s:%.0lf", (unsigned long long)m.newStart,
             pmMiB(pmRoundUp(m.psize, m.align), m.bps) + 0.5);
  }
  else
  {
    // a logical's size holds its EBR and gap, both kept as the disk had them
    snprintf(pos, sizeof(pos), "-a:0x%llX,s -s:0x%llX,s", (unsigned long long)m.newStart, (unsigned long long)m.psize);
  }
  if ((p->lvminfo != 0) && (td != nullptr) && !pmLvmPart(p, m, td, lvm, sizeof(lvm)))
  {
    OvPrint("\n* The LVM names of partition %hu cannot be passed on to the new partition,\n"
            "  they hold a quote character or the command separator!\n", m.pid);
    return FALSE;
  }
  // The free area decides the form of the command: types from QRN_FSP_WASTED up take an MBR
  // create, those below it a GPT create. The choice of m.kind in qrnMovePartition uses the same
  // border, and the two must stay in step.
  if (area->partent.PartitionType >= QRN_FSP_WASTED)
  {
    BOOL logical = !m.primary || (m.gptStyle && (area->partent.PartitionType == QRN_FSP_LOGICAL));

    char gap[32] = "";

    if (logical)
    {
      // the clone puts the data the source's gap after the EBR: the entry must say so too;
      // a container recreated for it goes back into the MBR slot it had
      snprintf(gap, sizeof(gap), " -G:%llu", (unsigned long long)m.ebrGap);
      if ((td != nullptr) && (td->ebrHead != nullptr) && (td->ebrHead->partnr < QRN_PT_ENTRIES))
      {
        snprintf(gap + strlen(gap), sizeof(gap) - strlen(gap), " -X:%hu", td->ebrHead->partnr);
      }
    }
    n = snprintf(out, size, "cr -B -M -I- %s 0x%hhx %s -d:%hu%s%s -o%s", logical ? "log" : "pri", m.type, pos,
                 m.tgtDisk, gap, m.active ? " -F" : "", lvm);
  }
  else
  {
    char        guid[QRN_UID_TEXTLEN + 1];
    char        attrib[32] = "";
    char        gguid[64]  = "";
    std::string name;
    const char *verb = m.copy ? "Copy" : "Move";

    if (m.gptStyle)
    {
      std::string gname(p->lvmvolume, strnlen(p->lvmvolume, 36));

      snprintf(guid, sizeof(guid), "%s", qrnFsUuidValueString(p->typeGuid));
      // Attributes are passed only when some are set; the text is hex with at least 12 digits.
      if (p->gptAttrs != 0)
      {
        snprintf(attrib, sizeof(attrib), " -attrib:'%12.12llX'", (unsigned long long)p->gptAttrs);
      }
      // Only a move carries the partition GUID along. A copy leaves it out, because the original
      // stays and two partitions would then share one GUID. The + 1 skips the character in front
      // of the 36 of the GUID text.
      if (!m.copy)
      {
        snprintf(gguid, sizeof(gguid), " -guid:'%36.36s'", qrnFsUuidValueString(p->partGuid) + 1);
      }
      // The prefix adds two characters, so it is used only up to 33: a name of 33 becomes "M:" and
      // 33, which is 35. A name of 34 or 35 stays without prefix, and one of 36 is cut to 35.
      name = (gname.size() > 33) ? gname.substr(0, 35) : std::string(m.copy ? "C" : "M") + ":" + gname;
      name = pmGeneratedName(name.c_str(), 36);
    }
    else
    {
      // An MBR source has no type GUID or GPT name, so the GUID is derived from its type byte and
      // the name from its label, such as "Move of DATA".
      snprintf(guid, sizeof(guid), "%s", qrnFsUuidValueString(qrnMbrType2GptGuid(m.type)));
      name = pmGeneratedName((std::string(verb) + " of " + pmTrim(p->label)).c_str(), 36);
    }
    n = snprintf(out, size, "cr -B -I- gpt -t:'%36.36s' -name:'%s'%s%s %s -d:%hu -o", guid + 1, name.c_str(), attrib,
                 gguid, pos, m.tgtDisk);
  }
  return (n > 0) && ((size_t)n < size);
}

// The end shown is the last sector that belongs to the partition, hence the - 1: start 2048 with
// size 2048 ends at 4095.
void pmPositions(const char *which, USHORT disk, ULONG heads, ULONG spt, ULN64 start, ULN64 size)
{
  char lead[40];

  OvPrint("%s partition disk: %hu\n", which, disk);
  snprintf(lead, sizeof(lead), "%s start position:", which);
  qrnGeoDispTransPsn(lead, heads, spt, start);
  snprintf(lead, sizeof(lead), "%s  end  position:", which);
  qrnGeoDispTransPsn(lead, heads, spt, start + size - 1);
}
}

// The pid must come from the current partition list. The disk is selected only after a successful
// delete, so that the next composed command works on the target disk.
ULONG qrnDeleteAndSelectDisk(USHORT pid, USHORT disk)
{
  char  cmd[64];
  ULONG rc;

  ENTER();
  OvPrint("\nDELETE the partition to be MOVEd from the original location ...");
  snprintf(cmd, sizeof(cmd), "delete -B %hu", pid);
  rc = pmRun(cmd);
  if (rc == rc_ok)
  {
    snprintf(cmd, sizeof(cmd), "disk -q %hu", disk);
    rc = pmRun(cmd);
  }
  RETURN(rc);
}

// Works in stages: the options and the model fill the plan, the commands are composed from it, the
// limits are checked and the user confirms; only after that do the delete, clone and create run.
// rc_no_change is returned when there is nothing to move or the user declines.
ULONG qrnMovePartition(const char *arg)
{
  static BOOL  smartClone = TRUE;              // kept between runs, as the dialog shows it
  // Set again from -align on each run that has a partition, then changed by the dialog if it is
  // shown, so unlike smartClone no value carries over.
  static BOOL  doNotAlign = FALSE;
  QRNPARTINFO *p = (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;
  QRNPARTINFO *fa = nullptr;
  PmPlan       m{};
  BOOL         bad = FALSE;
  char         clone[QRN_CMD_SIZE];
  char         create[QRN_CMD_SIZE];
  char         partLine[160];
  char         actionLine[160];
  char         offsetText[96] = "";
  ULONG        rc;

  ENTER();
  if (((arg != nullptr) && (strcmp(arg, "?") == 0)) || pmGiven('?'))
  {
    pmUsage();
    RETURN(rc_ok);
  }
  if ((p == nullptr) || (qrna->fsInfo->partid == 0))
  {
    OvPrint("\n* Moving requires a harddisk partition to be selected.\n  Use the 'part' command or menu to select a "
            "partition first!\n");
    pmUsage();
    RETURN(rc_value_error);
  }
  // A code of 0 means there is no such option and skips the test; only the form -align- turns the
  // alignment off.
  ULONG alignCode = qrnFdskLongOption("align");

  doNotAlign = (alignCode != 0) && pmGiven(alignCode) && !OvaOptionYes(OVA_SEL_CURRENT, alignCode);
  // The option itself is added, not just a flag, so that the later tests and the offset lookup see
  // -e as if it had been typed.
  if (pmGiven('f') && !pmGiven('e') && !pmGiven('b'))
  {
    (void)OvaSetItem(OVA_SEL_CURRENT, "-e");
  }
  if (!pmGiven('e') && !pmGiven('f') && !pmGiven('b'))
  {
    OvPrint("\n* You MUST specify one of the '-f', '-e' or '-b' options!\n");
    bad = TRUE;
  }
  else if ((pmGiven('b') && !OvaMutualX(OVA_SEL_CURRENT, TRUE, "ef", "if '-b' is specified!", nullptr)) ||
           (!pmGiven('f') && !OvaMutualX(OVA_SEL_CURRENT, TRUE, "c", "if no '-f' freespace-area is specified", nullptr)))
  {
    bad = TRUE;
  }
  m.copy    = pmGiven('c');
  m.forward = pmGiven('e');
  if (!bad && pmGiven('f'))
  {
    OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, 'f');

    if (o->type != OVA_NUMBER)
    {
      OvPrint("\n* Need a NUMBER value for '-f' freespace option!\n");
      pmUsage();
      RETURN(rc_value_error);
    }
    m.areaId = (USHORT)o->value.number;
    fa       = qrnGetFreeInfo(m.areaId);
    if (fa == nullptr)
    {
      OvPrint("\n* Invalid freespace specification\n");
      RETURN(rc_value_error);
    }
    OvPrint("\n%s to freespace area %hu on disk %hu\n", m.copy ? "Copy" : "Move", m.areaId, fa->disknr);
  }
  // Either neighbour may be missing. Without -f at least one has to exist, or there is nowhere to
  // go and the usage is shown.
  QRNPARTINFO *before = (p->next != nullptr) && (p->next->pitype == QRN_PI_FREESPACE) ? p->next : nullptr;
  QRNPARTINFO *after  = p->freeAfter;

  if (bad || ((fa == nullptr) && (before == nullptr) && (after == nullptr)))
  {
    pmUsage();
    RETURN(rc_value_error);
  }
  // For an adjacent move dest supplies only the disk, the area type and the alignment; the limits
  // come from begin and lastMax, so it does no harm that the area after is preferred even with -b.
  QRNPARTINFO *dest  = (fa != nullptr) ? fa : ((after != nullptr) ? after : before);
  QRNPARTINFO *begin = (fa != nullptr) ? fa : before;
  m.pid      = p->id;
  m.srcDisk  = p->disknr;
  m.tgtDisk  = dest->disknr;
  m.type     = p->partent.PartitionType;
  m.active   = (p->partent.Status & 0x80) != 0;
  m.gptStyle = (p->tablenr == QRN_TABLE_GPT);
  m.primary  = m.gptStyle || (p->primary != 0);
  m.base     = p->basePsn;
  m.sectors  = p->sectors;
  m.oldStart = m.primary ? p->basePsn : p->partPsn;
  // For a logical with its EBR at 2048, data from 4096 and last sector 206847, oldStart is 2048
  // and psize is 204800.
  m.psize    = p->lastPsn - m.oldStart + 1;
  m.kind     = (dest->partent.PartitionType < QRN_FSP_WASTED) ? QRN_KIND_GPT
                                                               : (m.primary ? QRN_KIND_PRIMARY : QRN_KIND_LOGICAL);
  m.align    = qrnAlignmentSectors(m.kind, dest);
  m.bps      = p->bpsector ? p->bpsector : 512;
  m.cylsize  = p->cylsize ? p->cylsize : 1;
  m.srcSpt   = p->geosect;
  m.srcHeads = p->geohead;

  const QRNDISKINFO *td = qrnGetDiskInfo(m.tgtDisk);
  if (td == nullptr)
  {
    OvPrint("\n* Invalid freespace specification\n");
    RETURN(rc_value_error);
  }
  m.tgtSpt   = td->geosect;
  m.tgtHeads = td->geohead;
  // When a logical's data lies behind its EBR that distance is kept; otherwise one track of the
  // target disk is used.
  m.ebrGap   = (!m.primary && (p->basePsn > p->partPsn)) ? p->basePsn - p->partPsn : m.tgtSpt;
  {
    // Keeps the front of an MBR disk free: a primary may not start in the first track, a logical
    // not in the first cylinder. With 63 sectors per track an area that begins at 0 gives a
    // minStart of 63.
    ULN64 floor = (m.kind == QRN_KIND_GPT) ? 0 : (m.primary ? td->geosect : td->cylsize);
    ULN64 from  = (begin != nullptr) ? begin->basePsn : m.oldStart;

    m.minStart = (from > floor) ? from : floor;
  }
  // With no free space behind it the partition's own last sector is the limit, which makes
  // maxStart equal to oldStart and leaves no room to move forward.
  ULN64 lastMax = (fa != nullptr) ? fa->lastPsn : ((after != nullptr) ? after->lastPsn : p->lastPsn);
  // An area ending at sector 999999 and a psize of 200000 give 1000000 - 200000 = 800000. The test
  // comes first because the values are unsigned and a partition larger than that would wrap to a
  // huge start.
  m.maxStart = (lastMax + 1 >= m.psize) ? lastMax + 1 - m.psize : 0;

  ULN64 defOffset;
  if (fa == nullptr)
  {
    if (m.forward)
    {
      m.maxOffset = (m.maxStart > m.oldStart) ? m.maxStart - m.oldStart : 0;
    }
    else
    {
      m.maxOffset = (m.oldStart > m.minStart) ? m.oldStart - m.minStart : 0;
    }
    // Plain -b or -e moves as far as the free space allows, whereas with -f the default of 0 below
    // means the begin of the area.
    defOffset = m.maxOffset;
  }
  else
  {
    // The first half guards the unsigned subtraction in the second: an area that ends below
    // minStart has no usable sector at all.
    if ((lastMax < m.minStart) || (lastMax - m.minStart + 1 < m.psize))
    {
      OvPrint("\n* Selected freespace area is too small to hold the partition!\n");
      RETURN(rc_value_error);
    }
    // The second argument is TRUE only for a move within one disk, the case in which the source
    // entry disappears from the same table.
    if (!qrnFreeSpaceTypeMatch(fa->partent.PartitionType, (m.tgtDisk == m.srcDisk) && !m.copy, m.primary))
    {
      OvPrint("\n* Selected freespace area is not suited for a %s partition!\n", m.primary ? "PRIMARY" : "LOGICAL");
      RETURN(rc_value_error);
    }
    m.maxOffset = (m.maxStart > fa->basePsn) ? m.maxStart - fa->basePsn : 0;
    defOffset   = 0;
  }
  snprintf(partLine, sizeof(partLine), "Part-id: %2.2hu on %s-disk %hu, type 0x%2.2hhx %2.2s %s %-6.6s %.1lf MiB", m.pid,
           ((qrnGetDiskInfo(m.srcDisk) != nullptr) && (qrnGetDiskInfo(m.srcDisk)->gptHdr != nullptr)) ? "GPT" : "MBR", m.srcDisk, m.type, p->drive,
           m.gptStyle ? "GPT-style" : (m.primary ? "Primary" : "Logical"), qrna->fsInfo->mode, pmMiB(m.psize, m.bps));
  if (fa != nullptr)
  {
    snprintf(actionLine, sizeof(actionLine), "%s to freespace %hu (%s), on disk %hu", m.copy ? "Copy" : "Move",
             m.areaId, pmTrim(fa->descr).c_str(), fa->disknr);
  }
  else
  {
    snprintf(actionLine, sizeof(actionLine), "Move towards %s of adjacent freespace", m.forward ? "END" : "BEGIN");
  }
  ULONG       optCode = m.forward ? 'e' : 'b';
  OVA_OPTION *oo      = OvaGetOption(OVA_SEL_CURRENT, optCode);
  char        answer[32] = "";
  BOOL        prompted   = FALSE;

  // Batch mode never prompts, so the offset then comes from the option or the default alone.
  if (pmGiven('P') && OvaOptionYes(OVA_SEL_CURRENT, 'P') && !qrna->batch)
  {
    char maxText[64];
    char message[768];

    snprintf(maxText, sizeof(maxText), "0x%llx sectors = %.0lf MiB", (unsigned long long)m.maxOffset,
             pmShownMiB(m.maxOffset, m.bps));
    // A number given with the option is offered again as the preset, in hex with its unit, so that
    // accepting the dialog unchanged gives the same offset.
    if ((oo != nullptr) && (oo->type == OVA_NUMBER))
    {
      snprintf(answer, sizeof(answer), "0x%llX,%c", (unsigned long long)oo->value.number,
               ((oo->unit == ' ') || (oo->unit == 0)) ? 'm' : oo->unit);
    }
    else if (defOffset > 976)
    {
      snprintf(answer, sizeof(answer), "%.0lf", pmMiB(defOffset, m.bps) - 0.5);
    }
    else
    {
      strcpy(answer, "0");
    }
    if (fa == nullptr)
    {
      // Proposes the smart clone only if the longest possible move reaches the partition's own
      // size; with less room the areas overlap whatever offset is chosen, and smart cloning would
      // be dropped later.
      smartClone = (m.maxOffset >= m.psize);
    }
    snprintf(message, sizeof(message), "%s\n%s\n\n%s, use '*' for maximum\nValue in mcs-number format, default MiB\n",
             partLine, actionLine,
             (std::string((fa != nullptr) ? "MAX offset from start: " : "MAX move offset: ") + maxText +
              ((fa != nullptr) ? "\n\nSpecify offset from start freespace" : " (rounded down)\n\nSpecify offset to move partition"))
               .c_str());
    if (qrntUi.promptOptDialog(" Specify offset and options for MOVE/COPY ", message, 5537, 15, answer,
                           "Skip unused areas in moving (smart), can be MUCH faster!", &smartClone,
                           "Do NOT align target partition to cylinder/Mib boundaries'", &doNotAlign, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr) != rc_ok)
    {
      RETURN(rc_no_change);
    }
    prompted = TRUE;
  }
  // the offset, from the option or the answer
  {
    BYTE  vtype = (oo != nullptr) ? oo->type : OVA_NO_VAL;
    ULN64 value = (oo != nullptr) ? oo->value.number : 0;
    char  unit  = ((oo != nullptr) && (oo->unit != ' ') && (oo->unit != 0)) ? oo->unit : 'm';

    // An answer from the dialog replaces the option's value completely. An empty answer takes the
    // default offset and '*' the maximum, which are the same for an adjacent move but differ with
    // -f.
    if (prompted)
    {
      if ((answer[0] == 0) || (answer[0] == '*'))
      {
        vtype = (answer[0] == 0) ? OVA_NO_VAL : OVA_STRING;
      }
      else
      {
        char u = ' ';

        value = OvaParseNumber(answer, 0, &u);
        unit  = ((u == ' ') || (u == 0)) ? 'm' : (char)tolower((unsigned char)u);
        vtype = OVA_NUMBER;
      }
    }
    if (vtype == OVA_NO_VAL)
    {
      m.offset = defOffset;
    }
    else if (vtype == OVA_STRING)
    {
      m.offset = m.maxOffset;
      qrnX10("\nUsing MAXIMUM offset value: ", m.offset, nullptr, " = ");
      OvPrint("%.0lf MiB\n", pmShownMiB(m.offset, m.bps));
    }
    else
    {
      // Sectors per MiB: 2048 with 512-byte sectors, 256 with 4096-byte ones.
      ULN64 mib = 1048576 / m.bps;

      switch (unit)
      {
        case 'c': m.offset = value * m.cylsize; break;
        case 'h':
        case 't': m.offset = value * m.srcSpt; break;
        case 's': m.offset = value; break;
        case 'k':
          m.offset = value * (1024 / m.bps);
          // KiB values are rounded up to whole tracks of the source disk: 64 KiB is 128 sectors of
          // 512 bytes, which becomes 189 at 63 sectors per track.
          if (!doNotAlign)
          {
            m.offset = pmRoundUp(m.offset, m.srcSpt);
          }
          break;
        default:
          m.offset = value * mib * ((unit == 'g') ? 1024 : 1);
          // What is rounded is the distance, not the new start: 100 MiB is 204800 sectors, and
          // with an align of 16065 it becomes 208845. Sector, track and cylinder values are taken
          // exactly as given.
          if (!doNotAlign && (m.offset != 0))
          {
            m.offset = pmRoundUp(m.offset, m.align);
          }
          break;
      }
    }
  }
  OvPrint("\n%s, ", actionLine);
  if (fa != nullptr)
  {
    m.newStart = m.minStart + m.offset;
  }
  else if (m.forward)
  {
    m.newStart = m.oldStart + m.offset;
  }
  else
  {
    // An offset beyond oldStart would wrap around in unsigned arithmetic and look like a very high
    // start; 0 is used in its place and left to the minimum test.
    m.newStart = (m.offset <= m.oldStart) ? m.oldStart - m.offset : 0;
  }
  if (pmGiven('a') && (m.newStart > m.tgtSpt) && (m.align > 1))
  {
    ULN64 raised = pmRoundUp(m.newStart, m.align);
    // Rounding raises the start, which lengthens a forward move but shortens a backward one. From
    // 10000 back by 3000 is 7000; an align of 2048 raises that to 8192, a difference of 1192, so
    // the offset drops to 1808.
    ULN64 diff   = raised - m.newStart;

    if (m.forward || (fa != nullptr))
    {
      m.offset += diff;
    }
    else
    {
      m.offset = (m.offset > diff) ? m.offset - diff : 0;
    }
    m.newStart = raised;
    if (m.newStart > m.maxStart)
    {
      OvPrint("alignment (-a) invalidates move!\n");
      RETURN(rc_no_change);
    }
  }
  // Only an adjacent move can be a no-op here; with -f an offset of 0 is the begin of the other
  // area and a real move.
  if ((m.offset == 0) && (fa == nullptr))
  {
    OvPrint("offset 0, no move required!\n");
    RETURN(rc_no_change);
  }
  snprintf(offsetText, sizeof(offsetText), "0x%llX Sectors = %.3lf Cyl = %.0lf MiB", (unsigned long long)m.offset,
           (double)m.offset / m.cylsize, pmShownMiB(m.offset, m.bps));
  OvPrint("offset %s\n", offsetText);

  // composed commands, before anything runs: a name that cannot be passed refuses the move here
  if (!pmCreateCommand(p, dest, m, doNotAlign, create, sizeof(create)))
  {
    RETURN(rc_value_error);
  }
  // An offset equal to psize, where the areas just touch, already counts as overlap. A -f area is
  // free space and so cannot share sectors with the source.
  BOOL overlap = (fa == nullptr) && (m.offset <= m.psize);
  {
    // For a logical on an MBR disk the data goes behind the new EBR: newStart 2048 with a gap of
    // 63 puts it at 2111. The boot record fix at the end must use the same sum, or it would not
    // find the partition.
    ULN64 at = m.newStart + ((!m.primary && (m.kind != QRN_KIND_GPT)) ? m.ebrGap : 0);

    // The 4 bytes held back are room for one suffix of three characters and the NUL. One is
    // enough: " -S" needs areas that do not overlap, " -o" is added only when they do. A further
    // suffix needs a larger reserve.
    snprintf(clone, sizeof(clone) - 4, "clone -!- -X -C- -a:0x%llX,s -f:0x%llX,s -s:0x%llX,s -d:%hu -trace-",
             (unsigned long long)at, (unsigned long long)m.base, (unsigned long long)m.sectors, m.srcDisk);
    if (smartClone && !overlap)
    {
      strcat(clone, " -S");
    }
    else if (smartClone)
    {
      OvPrint("'SMART' clone option is ignored since areas are overlapping!\n");
    }
  }
  // every record pointer dies from here on
  {
    char cmd[64];

    pmDiskSelect(m.srcDisk);
    snprintf(cmd, sizeof(cmd), "part -d:%hu", m.srcDisk);
    (void)pmRun(cmd);
    pmPositions("Old", m.srcDisk, m.srcHeads, m.srcSpt, m.base, m.sectors);
    pmDiskSelect(m.tgtDisk);
    OvPrint("\n");
    pmPositions("New", m.tgtDisk, m.tgtHeads, m.tgtSpt, m.newStart, m.psize);
  }
  // Up to here only selecting and listing commands have run, so both limit tests can still refuse
  // without anything to undo.
  if (m.newStart < m.minStart)
  {
    OvPrint("\n* New start position is BEFORE allowed minimum,\n  partition would start before begin freespace!\n");
    RETURN(rc_value_error);
  }
  if (m.newStart > m.maxStart)
  {
    OvPrint("\n* New start position is AFTER allowed maximum,\n  partition-end would extend beyond freespace!\n");
    RETURN(rc_value_error);
  }
  // A backward move over less than or exactly its own size writes into the front of the source, so
  // the old entry has to go before the clone runs. With psize 204800, going from 206848 back by
  // 100000 fills 106848 to 311647, which covers the first 104800 old sectors.
  BOOL deleteFirst = !m.forward && (fa == nullptr) && !m.copy && (m.offset <= m.psize);
  // The capital -C- leaves out the data: the partition entry is moved, but neither the clone nor
  // the boot record fix runs.
  BOOL skipCopy    = pmGiven('C') && !OvaOptionYes(OVA_SEL_CURRENT, 'C');

  if (!qrna->batch &&
      !OvConfirm(5539, "Estimated time to complete will be shown on the status/progress\nline near the bottom of the "
                 "screen after a few seconds (ETA) ...\n%s%s\n\n%s%s%s ? [Y/N] : ",
                 (m.psize >= PM_LARGE) ? "Note: COPY/MOVE of a partition this large may take a long time,\n(minutes, "
                                         "perhaps hours) depending on exact size and system speed ...\n\n" : "\n",
                 partLine, actionLine, (m.offset != 0) ? " using offset " : "", (m.offset != 0) ? offsetText : ""))
  {
    RETURN(rc_no_change);
  }
  QrnTableSnapshot snap;

  // The tables must be saved before the first delete. The target disk is added when it is another
  // one, since the create writes there. A copy deletes nothing and takes no snapshot.
  if (!m.copy && (!snap.save(m.srcDisk) || ((m.tgtDisk != m.srcDisk) && !snap.save(m.tgtDisk))))
  {
    OvPrint("\nThe partition tables involved cannot be read, nothing changed.\n");
    RETURN(rc_cmd_failed);
  }
  BOOL deleted = FALSE;

  rc = rc_ok;
  if (deleteFirst)
  {
    rc = qrnDeleteAndSelectDisk(m.pid, m.tgtDisk);
    if (rc == rc_ok)
    {
      strcat(clone, " -o");
      deleted = TRUE;
    }
    else if (rc == rc_no_change)
    {
      RETURN(rc_no_change);
    }
    else
    {
      OvPrint("\nDelete old partition failed!\n");
      RETURN(rc);
    }
  }
  if (!skipCopy)
  {
    OvPrint("\nCLONE the partition data to the new location, may take a long time ...");
    rc = pmRun(clone);
  }
  // The usual order: the source entry is removed only after the clone has succeeded, so a failed
  // clone leaves the partition in place.
  if ((rc == rc_ok) && !m.copy && !deleteFirst)
  {
    rc = qrnDeleteAndSelectDisk(m.pid, m.tgtDisk);
    deleted = (rc == rc_ok);
  }
  if (rc != rc_ok)
  {
    OvPrint("\nCLONE partition failed!\n");
    // With an error at this point deleted can be TRUE only from the delete-first path. The
    // snapshot brings back the table sectors, not data the clone has already overwritten, and the
    // message says so.
    if (deleted)
    {
      ULONG rrc = snap.restore();

      OvPrint("%s%s", (rrc == rc_ok) ? "The original partition table has been restored"
                                     : "Restoring the original partition table FAILED too",
              (!skipCopy && deleteFirst) ? ", the data was partly moved towards the new location!\n" : ".\n");
    }
    RETURN(rc);
  }
  OvPrint("\nRECREATE the partition with same properties in the new location ...");
  rc = pmRun(create);
  if (rc != rc_ok)
  {
    OvPrint("\nCREATE of partition in new location failed!\n");
    // For a copy deleted is still FALSE: the source entry was never touched and nothing is
    // restored. The result returned is that of the create, not of the restore.
    if (deleted)
    {
      ULONG rrc = snap.restore();

      OvPrint("%s%s", (rrc == rc_ok) ? "The original partition table has been restored"
                                     : "Restoring the original partition table FAILED too",
              (!skipCopy && deleteFirst) ? ", the data was moved to the new location!\n" : ".\n");
    }
    RETURN(rc);
  }
  // Must come after the create, because the fix finds the partition by its new start in the model.
  if (!skipCopy)
  {
    pmFixMovedBoot(m.tgtDisk, m.newStart + ((!m.primary && (m.kind != QRN_KIND_GPT)) ? m.ebrGap : 0));
  }
  {
    char done[64];

    snprintf(done, sizeof(done), "%s completed successfully.\n", m.copy ? "COPY" : "MOVE");
    OvPrint("\n%s", done);
    qrnGenMessageTitle(" INFO: copy/move completed ");
    (void)OvNamedMessage(!qrna->batch, 5533, " INFO: copy/move completed ", "%s\n%s", done, moveReboot);
  }
  {
    char cmd[64];

    snprintf(cmd, sizeof(cmd), "part -d:%hu", m.tgtDisk);
    // The result of this last command is what the caller gets, so an error here is returned even
    // though the move itself is complete.
    rc = pmRun(cmd);
  }
  RETURN(rc);
}
