// Disk and partition warnings.  Reading the disks only sets flag bits; the
// texts, their grading (ERROR, WARNING, minor), the filtering by -w and by
// the warning level, and the hints that should not repeat within one
// listing all live here.
#include "partition/partwarn.h"

#include "lib/args.h"
#include "lib/firstuse.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/addpart.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

// The tips are indented by 20 blanks, the width of the usual line prefix, so they stand under the
// warning text. Each brings its own line ends, and the callers add none.
const char qrnFixPbrTip[] =
  "                    It may be harmless, but when it seems to cause problems,\n"
  "                    you can probably fix it by opening the partition and use\n"
  "                    the FIXPBR command or the corresponding menu item being:\n"
  "                    Mode=xxx -> Boot area fixes -> Fix HiddenSectors/Geo value\n";
const char qrnAlignExtTip[] =
  "                    Use the ALIGNEXT command to align its extended container, or\n"
  "                    Mode=FDISK->Part-table cleanup/repair->Align EXT container, Part\n";
const char qrnLvmCrcFixTip[] =
  "                    Use 'lvm -c' to fix the LVM CRC and sequence-nr values.\n";
const char qrnLvm20Warning[] =
  "                    This can cause some problems with 'LVM /query',\n"
  "                    eComStation installation and some other tools.\n";
const char qrnLvm20FixTip[] =
  "                    Use 'lvm -P- *' to automatically shorten them.\n";

// Hints shown at most once between two clearings (start of a listing, or
// a verbose display of one partition).
enum
{
  PW_HINT_ACTIVE,
  PW_HINT_CHS,
  PW_HINT_UNIXDEV,
  PW_HINT_LVMNAME,
  PW_HINT_LVMCRC,
  PW_HINT_FIXPBR,
  PW_HINT_LETTERS,
  PW_HINT_GPT,
  PW_HINT_DYNAMIC,
  PW_HINT_ALIGNEXT,
  // Must stay last: its value is the number of hints and sizes pwHint.
  PW_HINTS
};
// Shared by all partitions of a listing. qrnShowPartWarnings clears it when called with a NULL
// record.
static BOOL pwHint[PW_HINTS];

// TRUE the first time a hint is asked for since the last clearing.
static BOOL pwHintDue(int hint)
{
  // Asking uses the hint up, whether or not the caller then prints it. That is why callers test
  // the warning's flag first and ask behind the &&; in the other order a partition without the
  // warning would spend the hint.
  if (pwHint[hint])
  {
    return FALSE;
  }
  pwHint[hint] = TRUE;
  return TRUE;
}

// Bits of the low word that the warning level 0 does not even count, and
// the ones counted as hidden minor warnings under the default mask.
constexpr ULONG PW_TRIVIAL_L = 0x8A3E;
// The same for the high word. These bits are removed from the flags themselves at level 0, so they
// are neither counted nor shown there.
constexpr ULONG PW_TRIVIAL_H = 0x1053;
// The low-word bits that add to the counter when the default mask is in force.
constexpr ULONG PW_MINOR_L   = 0x7EAFF;
constexpr ULONG PW_MINOR_H   = 0x1093;
// The exact complement of PW_MINOR_ONLY_H: a high-word bit appears under either the default or the
// minor-only mask, not under both. A change to one constant needs the matching change in the
// other.
constexpr ULONG PW_DEFAULT_H = 0xFFFFEF4C;   // high word under the default mask
constexpr ULONG PW_MINOR_ONLY_H = 0x10B3;    // high word under the minor-only mask

// Turns the -w option into one mask for disk flags and one for the low word of partition flags.
// Without the option both defaults apply. Either pointer may be NULL when the caller needs just
// the other mask. FALSE means that both masks are empty and there is nothing to show.
BOOL qrnWarningMasks(ULONG *diskMask, ULONG *partMask)
{
  OVA_OPTION *w = OvaGetOption(OVA_SEL_CURRENT, 'w');
  ULONG       md = QRN_WMASK_DISK_DEFAULT;
  ULONG       mp = QRN_WMASK_PART_DEFAULT;

  ENTER();
  if (w != NULL)
  {
    // Giving -w at all opens both masks; the value then narrows them. A bare -w, or a string whose
    // first letter has no case below, therefore shows everything.
    md = QRN_WMASK_ALL;
    mp = QRN_WMASK_ALL;
    if (w->type == OVA_NUMBER)
    {
      // A number replaces the partition mask alone: -w:8 shows low-word bit 0x8 of the partitions
      // and still all disk warnings.
      mp = (ULONG)w->value.number;
    }
    else if ((w->type == OVA_STRING) && (w->value.string != NULL))
    {
      switch (w->value.string[0])           // only the first character counts
      {
        // Selects the default partition mask by name while the disk mask stays fully open. The
        // letters are case-sensitive, so 'm' is a different choice.
        case 'M': mp = QRN_WMASK_PART_DEFAULT;          break;
        case 'a': mp = 0xEC00;                          break;
        case 'b': mp = 0x70000;                         break;
        case 'c': mp = 0xF0;                            break;
        case 'f': mp = 0x8;                             break;
        case 'm': md = 0x100300; mp = QRN_WMASK_MINOR;  break;
        case 's': mp = 0x3F00000;                       break;
        case 't': md = 0x100000; mp = 0x760C1;          break;
        case 'x': mp = 0x4000000;                       break;
        default:                                        break;
      }
    }
  }
  // Zero is the one number that silences the disks as well. It needs this step because md was
  // opened above and a number does not otherwise touch it.
  if ((w != NULL) && (w->type == OVA_NUMBER) && (w->value.number == 0))
  {
    md = 0;
    mp = 0;
  }
  if (diskMask != NULL)
  {
    *diskMask = md;
  }
  if (partMask != NULL)
  {
    *partMask = mp;
  }
  BRETURN((md != 0) || (mp != 0));
}

// Prints the warnings of one disk, or of every disk when disk is 0xFFFF: first the disk lines,
// then those of the partitions in PID order. It works from flags already stored in the records.
void qrnShowWarnings(USHORT disk)
{
  ULONG md;
  ULONG mp;
  ULONG counter = 0;

  ENTER();
  if (!qrnWarningMasks(&md, &mp))
  {
    VRETURN();
  }
  for (USHORT d = 1; d <= qrnDisks; d++)
  {
    QRNDISKINFO *di = qrnGetDiskInfo(d);

    if ((di != NULL) && ((disk == 0xFFFF) || (disk == d)))
    {
      qrnShowDiskWarnings(di, md);
    }
  }
  // A NULL record prints nothing; it clears the hints and the counter. It has to come before the
  // partition loop, or hints spent by an earlier listing would be missing from this one.
  qrnShowPartWarnings(NULL, 0, &counter);
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p == NULL) || ((disk != 0xFFFF) && (p->disknr != disk)))
    {
      continue;
    }
    // The extended container that holds a logical partition has a record of its own. Its warnings
    // come just before those of the partition and add to the same counter.
    if (p->ebrLink != NULL)
    {
      qrnShowPartWarnings(p->ebrLink, mp, &counter);
    }
    qrnShowPartWarnings(p, mp, &counter);
  }
  // Only calls with the default mask add to the counter, so other masks have no summary. At
  // warning level 2 and above nothing is counted either, since nothing was held back.
  if ((mp == QRN_WMASK_PART_DEFAULT) && (counter != 0))
  {
    OvPrint("\nAt least %u %s minor warning%s not shown. Use 'part -w%s -t-' for details.\n", counter,
            (qrna->warnLevel == 0) ? "non-trivial" : "trivial only", (counter > 1) ? "s were" : " was",
            (qrna->warnLevel == 0) ? ":t" : "");
  }
  VRETURN();
}

// While this is off, qrnTellOnce answers TRUE to everything and remembers nothing.
static BOOL           pwOnceOn = FALSE;
static QrnFirstUse<std::set<ULN64>> pwOnceTold;

// Starts or ends a stretch in which repeated messages are dropped. Both directions forget the keys
// told so far, so switching on again while already on also begins afresh.
void qrnTellOnceScope(BOOL on)
{
  pwOnceOn = on;
  if (pwOnceTold.made())
  {
    pwOnceTold->clear();
  }
}

BOOL qrnTellOnce(ULN64 key)
{
  // insert reports in second whether the key was new, so asking and remembering are one step. With
  // the scope off the || skips the insert.
  return !pwOnceOn || pwOnceTold->insert(key).second;
}

BOOL qrnToldOnce(ULN64 key)
{
  // Looks without recording: a later qrnTellOnce with the same key still gets its TRUE.
  return pwOnceOn && (pwOnceTold->count(key) != 0);
}

// Formats like printf, but within a once scope drops a text that was already printed. The finished
// text is compared, not the format, so the same message with another disk number is printed again.
void qrnPrintOnce(const char *fmt, ...)
{
  // A longer text is cut to 511 characters before it is hashed, so two texts that differ only
  // beyond that point count as the same one.
  char    text[512];
  va_list args;

  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  // Texts and flag keys share the set: a text's key has its top bit set,
  // which no disk number in a flag key reaches.
  if (qrnTellOnce((ULN64)std::hash<std::string>()(text) | (1ULL << 63)))
  {
    // Passed as an argument rather than as the format, because the finished text may itself
    // contain percent signs.
    OvPrint("%s", text);
  }
}

// Prints the lines for the flag bits of one disk that pass the mask and, within a once scope, were
// not told before. A NULL record is ignored.
void qrnShowDiskWarnings(QRNDISKINFO *d, ULONG mask)
{
  ULONG f;
  char  name[16];
  char  pre[64];

  ENTER();
  if (d == NULL)
  {
    VRETURN();
  }
  // From warning level 2 on the mask no longer counts. Below that, the added 3 keeps the entry
  // number in the two lowest bits, whatever the mask.
  f = (qrna->warnLevel < 2) ? (d->flags & (mask | 3)) : d->flags;
  // Starts above the six entry bits, which are numbers and not warnings, and ends when the shift
  // pushes the bit out of the word. Only higher bits are cleared inside, so the entry part of the
  // key stays the same throughout.
  for (ULONG bit = 0x40; bit != 0; bit <<= 1)
  {
    // the low six bits are entry numbers the texts name: part of the key
    if ((f & bit) && !qrnTellOnce(((ULN64)d->disknr << 40) | ((ULN64)(f & 0x3F) << 32) | bit))
    {
      f &= ~bit;
    }
  }
  snprintf(name, sizeof(name), "Disk %2hu ", d->disknr);
  // For a one- or two-digit disk number this prefix is 20 columns wide: " Disk  1  WARNING : ".
  // The "%20.20s" with an empty string in the lines below prints 20 blanks to match it.
  snprintf(pre, sizeof(pre), " %s WARNING : ", name);
  // Rests on the Boot Manager and MBR state instead of a flag bit, so the mask does not filter it.
  // Its key uses bit 38, free between the entry bits (32 to 37) and the disk number (from 40), and
  // so cannot meet a flag's key.
  if ((d->disknr == 1) && (qrna->i13xStatus == 2) && (qrna->mbrI13x == 0) &&
      qrnTellOnce(((ULN64)d->disknr << 40) | (1ULL << 38)))
  {
    OvPrint("%sIBM BMGR requires 'I13X' but MBR does not seem to set that!\n", pre);
    OvPrint("%20.20sHPFS partitions beyond cyl 1023 may not boot/be seen!\n", "");
    OvPrint("%20.20sUse the 'NEWMBR 1' command to refresh the MBR code\n", "");
  }
  if (f & QRN_DF_LVM_NAME_FULL)
  {
    OvPrint("%sDisk-name used with LVM is too long!\n", pre);
    OvPrint("%s", qrnLvm20Warning);
    OvPrint("%20.20sUse 'lvm -P- -n' to automatically shorten them\n", "");
  }
  if (f & QRN_DF_LVM_BIGCYL)
  {
    OvPrint("%sLVM geometry cylinder count exceeds OS/2 kernel limit of 65535\n", pre);
    OvPrint("%20.20sThe end of the disk will NOT be accessible from OS/2 or eCS!\n", "");
    OvPrint("%20.20sWhen possible, adjust Head/Sectors values for larger cylinders.\n", "");
  }
  if (f & QRN_DF_DELETED_ENTRY)
  {
    OvPrint("%sMBR partition table has systemtype DELETED (0x00) for entry: %hu!\n", pre,
            (USHORT)(d->flags & 3));
  }
  if (f & QRN_DF_NO_START_SIZE)
  {
    // The entry numbers are packed two bits each: bits 0 and 1 for the deleted entry, 2 and 3 for
    // this one, 4 and 5 for a double container or guard. A low part of 0x24 thus names entry 1
    // here and entry 2 there.
    OvPrint("%sMBR sector has invalid partition table entry nr: %hu\n", pre, (USHORT)((f >> 2) & 3));
    OvPrint("%20.20sThe size in sectors is ZERO\n", "");
  }
  if (f & QRN_DF_MULTI_EXT)
  {
    OvPrint("%sMBR contains multiple EXTENDED containers, entry:%hu\n", pre, (USHORT)((f >> 4) & 3));
  }
  if (f & QRN_DF_MULTI_GUARD)
  {
    OvPrint("%sMBR contains multiple GPT guards (0xEE), entry:%hu\n", pre, (USHORT)((f >> 4) & 3));
  }
  if (f & QRN_DF_GPT_512_ON_BIG)
  {
    OvPrint("%sUnexpected GPT header at byte offset 512, for sectorsize 4K.\n", pre);
    OvPrint("%20.20sYou may need to configure the disk/controller for 512\n"
            "%20.20sbytes per sector (often called 'compatibility mode').\n", "", "");
    OvPrint("%20.20sAs an image: 'geo ? -b:512 -S -d:%hu' reads it that way\n", "",
            d->disknr);
  }
  if (f & QRN_DF_GPT_4K_ON_512)
  {
    OvPrint("%sUnexpected GPT header at byte offset 4K, for sectorsize 512.\n", pre);
    OvPrint("%20.20sYou may need to configure the disk/controller for 4096\n"
            "%20.20sbytes per sector (disabling the 'compatibility mode').\n", "", "");
    OvPrint("%20.20sAs an image: 'geo ? -b:4096 -S -d:%hu' reads it that way\n", "",
            d->disknr);
  }
  if (f & QRN_DF_GPT_NO_HDR)
  {
    OvPrint("%sGPT guard partition present, but GPT Header/Array is invalid.\n", pre);
    OvPrint("%20.20sYou may delete the guard partition and recreate to recover.\n", "");
  }
  if (f & QRN_DF_GPT_CRC)
  {
    OvPrint("%sGPT header holds incorrect CRC values for header or Array.\n", pre);
    OvPrint("%20.20sYou can rewrite the GPT from known info to fix this ('gpt -fix')\n", "");
  }
  if (f & QRN_DF_GPT_ALTERNATE)
  {
    OvPrint("%sGPT primary header info at disk start is missing or invalid.\n", pre);
    OvPrint("%20.20sYou can rewrite the GPT from known info to fix this ('gpt -fix')\n", "");
  }
  if (f & QRN_DF_GPT_ALT_BAD)
  {
    OvPrint("%sGPT alternate header info at disk end is missing or invalid.\n", pre);
    OvPrint("%20.20sYou can rewrite the GPT from known info to fix this ('gpt -fix')\n", "");
  }
  if (f & QRN_DF_GPT_GUARD_SMALL)
  {
    OvPrint("%sGPT guard partition (0xEE) is smaller than the whole disk.\n", pre);
    OvPrint("%20.20sThis is non-standard, when not using an MBR/GPT 'hybrid'.\n"
            "%20.20sYou may delete it, and recreate it properly to recover.\n", "", "");
  }
  // One flag, two texts: pstyle tells whether the listing shows the GPT partitions or the MBR
  // ones, and the text explains the table that is not shown.
  if ((f & QRN_DF_GPT_HYBRID) && (strcmp(d->pstyle, "GPT") == 0))
  {
    OvPrint("%sHybrid MBR: its entries copy some of the shown GPT partitions!\n", pre);
    OvPrint("%20.20sTools reading only the MBR see those entries alone.\n", "");
  }
  else if (f & QRN_DF_GPT_HYBRID)
  {
    OvPrint("%sGPT partition table is present together with the shown MBR partitions!\n", pre);
    // Left without a line end, because the advice on 'set gpt on' may follow. The full stop and
    // newline come last in both cases.
    OvPrint("%20.20sUse the 'gpt' command to show the GPT table contents in detail", "");
    if (qrna->gptAuto == 0)
    {
      OvPrint(", or\n%20.20senable Automatic GPT partition handling with 'set gpt on'", "");
    }
    OvPrint(".\n");
  }
  if (f & QRN_DF_GPT_NO_GUARD)
  {
    OvPrint("%sGPT tables found and shown, but no GPT guard partition in the MBR!\n", pre);
    OvPrint("%20.20sEither remove the GPT tables ('gpt2mbr'), to keep the MBR style,\n"
            "%20.20sor remove any MBR partitions ('mbr2gpt'), to make it valid GPT.\n"
            "%20.20s(Expert: Mode=Fdisk-> Partition table operations-> Convert ...)\n", "", "", "");
  }
  if (f & QRN_DF_APPLE_BEHIND)
  {
    OvPrint("%sApple Partition Map present together with the shown MBR partitions (hybrid)!\n", pre);
    OvPrint("%20.20sUse the command 'disk %hu' to show the APM table contents in detail.\n", "", d->disknr);
    OvPrint("%20.20sDelete MBR partitions and remove '55 AA' sig to make it a APM only.\n", "");
  }
  if (f & QRN_DF_LARGEFLOP)
  {
    OvPrint("%sNo partitions detected, FileSystem Only (large floppy format)\n", pre);
  }
  if (f & QRN_DF_CRYPTDISK)
  {
    OvPrint("%sStart sectors suggest this is a fully encrypted disk (LUKS)\n", pre);
  }
  if (f & QRN_DF_UNKNOWN_DATA)
  {
    OvPrint("%sNo partition table, the first sectors hold unknown contents, no free space\n", pre);
  }
  // The flag alone is not enough: the limit concerns OS/2, so the line also needs a disk without a
  // GPT header and qrnOs2FsSeen set.
  if ((f & 0x100000) && (d->gptHdr == NULL) && qrnOs2FsSeen)
  {
    ULONG limit = qrn16bitCylLimitGiB(d->geohead, d->geosect);

    OvPrint("%sLogical geometry (see L-Geo) for disk exceeds 65535 cylinders,\n", pre);
    OvPrint("%20.20sthe OS/2 or eCS kernel can only use up to %u GiB reliably!\n"
            "%20.20sUse 255 heads and 127 or 255 sectors/track and repartition to\n"
            "%20.20suse maximum disk size, or limit OS/2 usage to first %u GiB.\n",
            "", limit, "", "", limit);
  }
  if (f & QRN_DF_MBR_NO_SIG)
  {
    OvPrint("%sMBR contains valid table entries but no 0x55AA signature!\n", pre);
  }
  if (f & QRN_DF_EBR_NO_SIG)
  {
    OvPrint("%sAt least one EBR contains valid table but no 0x55AA signature!\n", pre);
  }
  VRETURN();
}

// The ERROR lines, shown for every partition type.
static void pwErrorLines(const QRNPARTINFO *p, const char *pre, ULN64 f)
{
  if (f & QRN_PF_MULTI_ACTIVE)
  {
    OvPrint("%sMultiple partitions are marked ACTIVE on this disk\n", pre);
  }
  if (f & QRN_PH_BAD_STATUS)
  {
    OvPrint("%sPartition table has FLAG byte other than 0x00/0x80\n", pre);
  }
  // Both flags have the same remedy, so they share one hint. It is printed behind the first
  // partition that has either of them.
  if ((f & (QRN_PF_MULTI_ACTIVE | QRN_PH_BAD_STATUS)) && pwHintDue(PW_HINT_ACTIVE))
  {
    // Sector 0 holds the MBR, so this sentence is for entries of the MBR itself and is left out
    // for those of an EBR.
    if (p->partPsn == 0)
    {
      OvPrint("%20.20sThis might cause MBR bootcode to fail booting the system!\n", "");
    }
    OvPrint("%20.20sTo fix, use the 'cleanup' command or corresponding menu:\n"
            "%20.20sMode=FDISK -> Cleanup partition tables -> ... disk(s)\n", "", "");
  }
  if (f & QRN_PH_EBR_BACKWARD)
  {
    OvPrint("%sNext extented container at lower PSN, BACKWARD link!\n", pre);
    OvPrint("%20.20sData loss possible when updating partition tables.\n", "");
  }
  if (f & QRN_PH_EBR_BACK_TGT)
  {
    OvPrint("%sExtended is linked from a higher PSN, BACKWARD link!\n", pre);
  }
  if (f & QRN_PH_EBR_LOOP)
  {
    OvPrint("%sNext extented container already linked, illegal LOOP!\n", pre);
    OvPrint("%20.20sData loss possible when updating partition tables.\n", "");
  }
  if (f & QRN_PH_EBR_LOOP_TGT)
  {
    OvPrint("%sExtented is linked in a circular way, illegal LOOP!\n", pre);
  }
  if (f & QRN_PF_OVERLAP)
  {
    OvPrint("%sStart of partition OVERLAPS previous one (data corruption)!\n", pre);
  }
}

// The lines with the "warning" prefix in small letters. f is the filtered flag word; p only
// supplies the numbers for the suggested commands.
static void pwMinorLines(const QRNPARTINFO *p, const char *pre, ULN64 f)
{
  if (f & QRN_PF_BCHS_GEO)
  {
    OvPrint("%sMismatch Geometry + CHS-Begin with LBA offset\n", pre);
  }
  if (f & QRN_PF_ECHS_GEO)
  {
    OvPrint("%sMismatch Geometry + CHS-End with LBA offset+size\n", pre);
  }
  if (f & QRN_PF_BCHS_DUMMY)
  {
    OvPrint("%sMismatch Geometry + CHS-Begin int13-dummy value\n", pre);
  }
  if (f & QRN_PF_ECHS_DUMMY)
  {
    OvPrint("%sMismatch Geometry + CHS-End   int13-dummy value\n", pre);
  }
  // One explanation serves the whole group of four bits, the same group that -w:c selects. It
  // follows the group's last line, so a partition with several mismatches gets it once, below
  // them.
  if ((f & 0xF0) && pwHintDue(PW_HINT_CHS))
  {
    OvPrint(" possible causes: - change in BIOS level or BIOS settings for LBA\n");
    OvPrint("                  - changed disk adapter, firmware or device driver)\n");
    OvPrint("                  - bad CHS (dummy) values by buggy partitioning tool\n");
  }
  if (f & QRN_PF_LOG_ACTIVE)
  {
    OvPrint("%sLogical partition is marked as startable! (active)\n", pre);
  }
  if (f & QRN_PF_ACT_NOT_DISK1)
  {
    OvPrint("%sActive (startable), but not on 1st disk\n", pre);
    OvPrint("%20.20sRequires modern BIOS or smart MBR code to boot\n", "");
  }
  if (f & QRN_PF_EBR_WINEXT)
  {
    OvPrint("%sA windows-compatible extended-partition type 0x0f is used,\n"
            "%20.20sOld operating systems might not see all logical partitions.\n", pre, "");
  }
  if (f & QRN_PH_GPT_DUP_GUID)
  {
    OvPrint("%sThe GPT partition GUID for this partition is NOT unique!\n"
            "%20.20sYou can use the Partition Table Editor to fix this.\n", pre, "");
  }
  if (f & QRN_PH_UNIX_ABOVE_63)
  {
    OvPrint("%sPartition device-nr too large, might be invissible to Linux!\n", pre);
    if (pwHintDue(PW_HINT_UNIXDEV))
    {
      OvPrint("%20.20sIt may be vissible using device-mapper or similar ...\n", "");
    }
  }
  if (f & QRN_PH_LVM35_NOSIG)
  {
    OvPrint("%sPartition is of LVM type 0x35, has LVM-information  (DLAT),\n"
            "%20.20sbut lacks the LVM-signature sector with LVM-features (BBR).\n"
            "%20.20sEither delete/recreate it with Quarn (CR in recovery mode),\n"
            "%20.20sor when it is NOT a multi-partition spanned volume, change"
            "%20.20sthe type to 0x07 (bootable JFS) not needing any BBR info.\n"
            "%20.20s(Requires non-IBM JFS.IFS from ArcaOS or eComStation 2.x)\n",
            pre, "", "", "", "", "");
  }
  if (f & QRN_PH_LVM_DLAT_SIG)
  {
    OvPrint("%sPartition is NOT of LVM type 0x35, it is a COMPATIBILTY type,\n"
            "%20.20sbut DOES have an LVM-signature sector with LVM-features (BBR).\n"
            "%20.20sThis may lead to 'Disk corrupt' messages from the LVM program!\n"
            "%20.20sFix it using the command 'lvm -C %hu' to clear the BBR sector.\n",
            pre, "", "", "", p->id);
  }
  if (f & QRN_PH_BMGR_UNSAFE)
  {
    OvPrint("%sBMGR NOT (fully) protected against Windows-2000 chkdsk\n"
            "%20.20sUse the 'BMFIX %hu' command to protect it\n", pre, "", p->disknr);
  }
  if (f & QRN_PH_BMGR_CHS)
  {
    OvPrint("%sBMGR CHS values for boot or data sector location incorrect\n"
            "%20.20sUse the 'BMFIX %hu' command to update them\n", pre, "", p->disknr);
  }
  if (f & QRN_PH_LVM_SIZE)
  {
    OvPrint("%sLVM DLAT size or position mismatch with partition tables\n"
            "%20.20sUse the 'LVM %hu' command to synchronize them\n", pre, "", p->id);
  }
  if (f & QRN_PH_LVM_BOOTSER)
  {
    OvPrint("%sLVM boot-disk-id differs from first partition\n", pre);
  }
  if (f & QRN_PH_HIDDEN_SECS)
  {
    OvPrint("%sBootsector HiddenSectors field does NOT match part-table!\n", pre);
    // Shares its hint with the geometry check below, as FIXPBR is the advice for both. With both
    // flags set, the tip stands under this line only.
    if (pwHintDue(PW_HINT_FIXPBR))
    {
      OvPrint("%s", qrnFixPbrTip);
    }
  }
  if (f & QRN_PH_BOOT_GEO)
  {
    OvPrint("%sBootsector GEO Heads/Sectors fields do NOT match geometry!\n", pre);
    if (pwHintDue(PW_HINT_FIXPBR))
    {
      OvPrint("%s", qrnFixPbrTip);
    }
  }
  if (f & QRN_PF_PRI_NOT_H0S1)
  {
    // The line end is inside the last argument, here and in the similar lines that follow, so the
    // format must not add another.
    OvPrint("%sPrimary does not start on   Head-0/Sector-1%s", pre, " (cyl boundary)\n");
  }
  if (f & QRN_PF_NOT_H1S1)
  {
    OvPrint("%sPartition does not start on Head-1/Sector-1%s", pre, " (cyl boundary)\n");
  }
  if (f & QRN_PF_END_CYL)
  {
    OvPrint("%sPartition doesn't end on last Head & Sector%s", pre, " (cyl boundary)\n");
  }
  if (f & QRN_PF_EBR_END)
  {
    OvPrint("%sExtended does not end on last Head & Sector%s", pre, " (cyl boundary)\n");
  }
}

// The lines with the "WARNING" prefix. Several flags with the same remedy share a hint, so the
// order of the tests decides under which line the tip appears.
static void pwWarningLines(const QRNPARTINFO *p, const char *pre, ULN64 f)
{
  if (f & QRN_PH_AT_PSN0)
  {
    OvPrint("%sStart partition overlaps MBR/GPT tables! Possible ISOHybrid\n", pre);
  }
  if (f & QRN_PF_NO_BOOTREC)
  {
    // Both formats take exactly one string, the prefix. A new wording has to keep that, as the
    // arguments are common to both.
    OvPrint((p->partent.PartitionType == 0x35) ? "%sNot formatted or LVM/JFS multiple partition\n"
                                               : "%sNot formatted or invalid boot record\n", pre);
  }
  if (f & QRN_PF_EBR_ACTIVE)
  {
    // A table number other than 0 means the container was found in an EBR. In the MBR, an active
    // container may be intended for a boot loader, so that text is milder.
    if (p->tablenr != 0)
    {
      OvPrint("%sLogical container is marked as startable! (active)\n", pre);
    }
    else
    {
      OvPrint("%sExtended container is marked as startable! (active)\n"
              "%20.20sCould be needed for some bootloaders (GRUB2), but\n"
              "%20.20smay cause boot-problems with some older BIOS'es.\n", pre, "", "");
    }
  }
  if (f & QRN_PH_IN_DLAT_TRACK)
  {
    OvPrint("%sStart partition overlaps DLAT, incompatible with OS/2 LVM!\n", pre);
    // The tip is about the extended container around a partition, so a primary does not get it and
    // does not use up the hint, which the wasted-freespace warning also draws on.
    if ((p->primary == 0) && pwHintDue(PW_HINT_ALIGNEXT))
    {
      OvPrint("%s", qrnAlignExtTip);
    }
  }
  if (f & QRN_PH_BOOT_NO_LETTER)
  {
    OvPrint("%sBootable JFS or HPFS but no driveletter assigned in LVM!\n", pre);
  }
  if (f & QRN_PH_BOOT_LETTER)
  {
    OvPrint("%sBootable JFS or HPFS driveletter mismatch BPB versus LVM!\n", pre);
  }
  if (f & QRN_PH_PRI_IN_EXT)
  {
    OvPrint("%sExtended partition contains a PRIMARY partition!\n", pre);
  }
  if (f & QRN_PH_FAT32_IN_16)
  {
    OvPrint("%sFAT32 FS found in FAT16 systemtype (06/0e) expected 0b/0c!\n", pre);
  }
  if (f & QRN_PH_FAT16_IN_32)
  {
    OvPrint("%sFAT16 FS found in FAT32 systemtype (0b/0c) expected 06/0e!\n", pre);
  }
  if (f & QRN_PH_MULTI_LETTER)
  {
    // The line stays open because the explanation continues it with " This". The newline after the
    // hint block closes it with or without the explanation.
    OvPrint("%sPartition bootsector is a match to MULTIPLE driveletters!", pre);
    if (pwHintDue(PW_HINT_LETTERS))
    {
      OvPrint(" This\n%20.20scould be caused by imaging or cloning. You can make it unique\n"
              "%20.20sby opening the partition and updating the volume serial-number:\n"
              "%20.20sMode=xxx ->Boot area fixes/updates ->Set Volume Serial Number\n"
              "%20.20swhere 'xxx' is the filesystem on the partition (FAT, HPFS etc).", "", "", "", "");
    }
    OvPrint("\n");
  }
  if (f & QRN_PH_WASTED_EBR)
  {
    OvPrint("%sWasted freespace inside extended container, not shown by Quarn!\n", pre);
    if (pwHintDue(PW_HINT_ALIGNEXT))
    {
      OvPrint("%s", qrnAlignExtTip);
    }
  }
  if (f & QRN_PH_EMPTY_EBR)
  {
    OvPrint("%sLeading freespace contains an EMPTY extended container!\n"
            "%20.20sUse the CLEANUP command to remove it from the EBR chain.\n", pre, "");
  }
  if (f & QRN_PH_DLAT_CRC)
  {
    OvPrint("%sCRC value for the LVM-info sector (DLAT) is BAD!\n", pre);
    // The DLAT, the signature sector and the zero sequence number are all put right by 'lvm -c',
    // so the three warnings have one hint between them.
    if (pwHintDue(PW_HINT_LVMCRC))
    {
      OvPrint("%s", qrnLvmCrcFixTip);
    }
  }
  if (f & QRN_PH_LVMSIG_CRC)
  {
    OvPrint("%sCRC value for the LVM-signature sector is BAD!\n", pre);
    if (pwHintDue(PW_HINT_LVMCRC))
    {
      OvPrint("%s", qrnLvmCrcFixTip);
    }
  }
  if (f & QRN_PH_LVM_LINK_SEQ0)
  {
    OvPrint("%sDrivelink sequence-nr in LVM BBR area is ZERO!\n", pre);
    if (pwHintDue(PW_HINT_LVMCRC))
    {
      OvPrint("%s", qrnLvmCrcFixTip);
    }
  }
  if (f & QRN_PH_LVM_NAME_FULL)
  {
    OvPrint("%sPartition or Volume-name for LVM is too long!\n", pre);
    if (pwHintDue(PW_HINT_LVMNAME))
    {
      OvPrint("%s%s", qrnLvm20Warning, qrnLvm20FixTip);
    }
  }
  if (f & QRN_PH_LVM_DISKNAME)
  {
    OvPrint("%sLVM disk-name used differs from first partition\n", pre);
  }
  if (f & QRN_PH_LVM_DISKSER)
  {
    OvPrint("%sLVM disk-id used differs from first partition\n", pre);
  }
  if (f & QRN_PF_GPT_GUARD)
  {
    OvPrint("%sThe disk appears to be partitioned using the GPT Partition style.\n", pre);
    // Background on the partition style rather than on this partition, hence once per listing,
    // while the line above it is repeated for each flagged partition.
    if (pwHintDue(PW_HINT_GPT))
    {
      OvPrint("%20.20sThis is part of the Intel Itanium EFI specification as used\n"
              "%20.20s(optional) with some Windows versions and (Intel) MAC systems.\n"
              "%20.20sDo NOT use MBR-style only partitioning tools like OS/2 LVM or\n"
              "%20.20sFDISK. In Quarn use 'set gpt on' for automatic GPT handling.\n", "", "", "", "");
    }
  }
  if (f & QRN_PF_DYNAMIC_DISK)
  {
    OvPrint("%sThe disk appears to be partitioned as a Windows 'Dynamic Disk'.\n", pre);
    if (pwHintDue(PW_HINT_DYNAMIC))
    {
      OvPrint("%20.20sThis relies on a proprietary LDM database in unpartitioned\n"
              "%20.20sspace which is NOT accounted for in the MBR partition table.\n"
              "%20.20sDo NOT use MBR style partition-tools like Quarn to modify,\n"
              "%20.20sunless you want to clear it completely (newmbr -c, wipe).\n", "", "", "", "");
    }
  }
  if (f & QRN_PF_ACT_HIDDEN)
  {
    OvPrint("%sActive (startable), but also hidden\n", pre);
  }
  if (f & QRN_PF_EBR_BEGIN)
  {
    OvPrint("%sExtended does not start on  Head-0/Sector-1%s", pre, " (cyl boundary)\n");
  }
  if (f & QRN_PF_LOG_BEFORE_EBR)
  {
    OvPrint("%sLogical partition starts before EBR%s", pre, " ext-container\n");
  }
  if (f & QRN_PF_LOG_BEYOND_EBR)
  {
    OvPrint("%sLogical partition extends beyond EBR%s", pre, " ext-container\n");
  }
  if (f & QRN_PF_EBR_BEFORE_EXT)
  {
    OvPrint("%sExtended partition starts before MBR%s", pre, " ext-container\n");
  }
  if (f & QRN_PF_EBR_BEYOND_EXT)
  {
    OvPrint("%sExtended partition extends beyond MBR%s", pre, " ext-container\n");
  }
  if (f & QRN_PF_BEYOND_DISK)
  {
    OvPrint("%sPartition extends beyond%s (for S-Geo)\n", pre, " end of disk");
  }
  if (f & QRN_PF_EBR_BEYOND_DSK)
  {
    OvPrint("%sExtended partition extends beyond%s (for S-Geo)\n", pre, " end of disk");
  }
  if (f & QRN_PF_BMGR_DISK)
  {
    OvPrint("%sThe %s found is NOT on either disk 1 or 2,\n", pre, "IBM BootManager");
    OvPrint("%20.20sto use it you either need it on disk 1 or 2, or your\n", "");
    OvPrint("%20.20sBIOS must support booting from that other disk\n", "");
  }
  if (f & QRN_PF_BMGR_EXTRA)
  {
    OvPrint("%s%s found on disk other than 1 or 2\n", pre, "IBM BootManager");
  }
  if (f & QRN_PF_BMGR_INACTIVE)
  {
    OvPrint("%s%s on disk 1 is not startable (active)\n", pre, "IBM BootManager");
  }
  if (f & QRN_PF_ACT_LATER_DISK)
  {
    OvPrint("%sNO partition is marked active on the first disk\n", pre);
    OvPrint("%20.20sBooting requires modern BIOS or smart MBR code!\n", "");
  }
  if (f & QRN_PF_NO_ACTIVE)
  {
    OvPrint("%sNO partition is marked active on any disk\n", pre);
    OvPrint("%20.20sBooting with a standard BIOS and MBR will fail!\n", "");
  }
}

// Boot code that cannot reach beyond cylinder 1023 (no I13X support) for a
// bootable partition that starts there; the unmasked flag decides.
static void pwI13xLines(const QRNPARTINFO *p, const char *pre)
{
  // A Boot Manager label counts for any partition. The active flag counts for a primary only,
  // since an active logical is not what standard MBR code starts.
  BOOL  bootable = (p->blabel[0] != 0) || ((p->primary != 0) && (p->partent.Status != 0));
  // Starting from zero, a conversion that set nothing would end at the test for cylinder 1024
  // without a line.
  ULONG cyl = 0, head = 0, sector = 0;

  if (((p->flags & QRN_PH_I13X_CODE) == 0) || !bootable)
  {
    return;
  }
  (void)qrnGeoPsn2Chs(p->basePsn, p->geohead, p->geosect, &cyl, &head, &sector);
  // With 255 heads and 63 sectors a cylinder has 16065 sectors, so cylinder 1024 begins at sector
  // 16450560. A partition starting below that prints nothing, even when it ends beyond it.
  if (cyl < 1024)
  {
    return;
  }
  // These two checks are for partitions started from the Boot Manager menu. They are independent:
  // an old Boot Manager and an old MBR give both messages.
  if ((qrna->bmgrDisk != 0) && (p->blabel[0] != 0))
  {
    if (qrna->i13xStatus == 0)
    {
      OvPrint("%sPartition might not show up on the BMGR menu!\n", pre);
      OvPrint("%20.20sCylinder > 1023 but no known I13X capable BMGR present!\n"
              "%20.20sReinstall BMGR on disk %hu using LVM, Quarn or recent FDISK\n", "", "", qrna->bmgrDisk);
    }
    if (qrna->mbrI13x == 0)
    {
      OvPrint("%sPartition may not boot correctly without 'I13X' support!\n", pre);
      OvPrint("%20.20sCylinder > 1023 but no known I13X capable MBR-code!\n"
              "%20.20sRefresh MBR-code on disk %hu using LVM or Quarn 'newmbr'\n"
              "%20.20sor update the bootcode in the partition using 'fixboot'\n", "", "", qrna->bmgrDisk, "");
    }
  }
  // The direct way of booting, through the MBR to an active primary of type 0x07. It is tested
  // separately, so a partition that also has a Boot Manager label can get this line in addition.
  if ((qrna->mbrI13x == 0) && (p->primary != 0) && (p->partent.Status != 0) && (p->partent.PartitionType == 0x07))
  {
    // Without a Boot Manager the MBR to refresh is the one of the
    // partition's own disk.
    USHORT disk = (qrna->bmgrDisk != 0) ? qrna->bmgrDisk : p->disknr;

    OvPrint("%sCylinder > 1023 but MBR does not have I13X support!\n", pre);
    OvPrint("%20.20sRefresh MBR-code on disk %hu using LVM or Quarn 'newmbr'\n"
            "%20.20sor update the bootcode in the partition using 'fixboot'\n", "", disk, "");
  }
}

// Filters the flags of one record and prints its ERROR, warning and WARNING lines in that order.
// With the default mask it also adds the number of minor warnings to counter, which may be NULL.
// The caller sets counter to zero, by a call with a NULL record, before the first partition.
void qrnShowPartWarnings(QRNPARTINFO *p, ULONG mask, ULONG *counter)
{
  ULONG l;
  ULONG h;
  ULN64 f;
  char  label[32];
  char  pre[96];

  ENTER();
  if (p == NULL)
  {
    // mask has no meaning in this call. Hints and counter restart together, so both cover the same
    // listing.
    memset(pwHint, 0, sizeof(pwHint));
    if (counter != NULL)
    {
      *counter = 0;
    }
    VRETURN();
  }
  // The mask covers only the low word, so the two halves are filtered separately and joined again
  // below.
  l = (ULONG)p->flags;
  h = (ULONG)(p->flags >> 32);
  // From level 2 on the flags pass untouched, whatever the mask, and nothing is counted as hidden.
  if (qrna->warnLevel < 2)
  {
    // Counting must come before the masks are applied, since they remove the very bits to be
    // counted.
    if ((mask == QRN_WMASK_PART_DEFAULT) && (counter != NULL))
    {
      if (qrna->warnLevel == 0)
      {
        // Example with low word 0xF0: at level 0 the bits 0x30 go and two remain to be counted; at
        // level 1 all four are counted.
        l &= ~PW_TRIVIAL_L;
        h &= ~PW_TRIVIAL_H;
      }
      *counter += (ULONG)(OvUlBitCount(l & PW_MINOR_L) + OvUlBitCount(h & PW_MINOR_H));
    }
    l &= mask;
    // The high word has a filter for the default and the minor-only mask alone. Under any other
    // mask its warnings all remain, so -w:8 narrows the low word but not these.
    if (mask == QRN_WMASK_PART_DEFAULT)
    {
      h &= PW_DEFAULT_H;
    }
    else if (mask == QRN_WMASK_MINOR)
    {
      h &= PW_MINOR_ONLY_H;
    }
  }
  f = ((ULN64)h << 32) | l;
  TRACES(70, "PID %hu flags %16.16llx shown %16.16llx\n", p->id, (unsigned long long)p->flags,
         (unsigned long long)f);
  // The cylinder check goes by the unfiltered flag, so a record with that flag has to continue
  // even when the mask left nothing else.
  if ((f == 0) && ((p->flags & QRN_PH_I13X_CODE) == 0))
  {
    VRETURN();                              // no line to show: no prefixes to format
  }

  if (p->id != 0)
  {
    const char *kind = (p->pitype == QRN_PI_EBR) ? "EBR" : "Pid";

    // Both forms are eight columns wide, such as "Pid05=C:" and "Pid105=C". The third digit takes
    // the place of the second drive character, which keeps the prefix at 20 columns.
    if (p->id < 100)
    {
      snprintf(label, sizeof(label), "%s%2.2d=%2.2s", kind, p->id, p->drive);
    }
    else
    {
      snprintf(label, sizeof(label), "%s%3.3d=%1.1s", kind, p->id, p->drive);
    }
  }
  else
  {
    // A record without a PID is named by its disk and partition number instead.
    snprintf(label, sizeof(label), "PD %d @:%d", p->disknr, p->partnr);
  }

  // pre is formatted anew for each group, so it must be set just before the function that uses it.
  // The colour codes take no columns, and the blanks behind ERROR make it as wide as WARNING.
  snprintf(pre, sizeof(pre), " %s %sERROR%s   : ", label, ansi[12], ansi[OV_ANSI_RESET]);
  pwErrorLines(p, pre, f);
  // Setting bit 8 folds 0xD7 onto 0xDF, so one comparison catches both types. They get the ERROR
  // lines above and nothing further.
  if ((p->partent.PartitionType | 8) == 0xDF)
  {
    VRETURN();                              // our own types: their own checks apply
  }
  snprintf(pre, sizeof(pre), " %s warning : ", label);
  pwMinorLines(p, pre, f);
  snprintf(pre, sizeof(pre), " %s %sWARNING%s : ", label, ansi[14], ansi[OV_ANSI_RESET]);
  pwWarningLines(p, pre, f);
  // Uses the WARNING prefix that is still in pre, so it has to follow that group.
  pwI13xLines(p, pre);
  VRETURN();
}
