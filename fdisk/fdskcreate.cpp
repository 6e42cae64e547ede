// CR: create a primary, logical or GPT partition, or the GPT guard of a new
// GPT disk.  The front end turns arguments and options into size, location
// and position texts, lets the position parsers pick an area and a range,
// then hands a GPT partition to the GPT writer or runs qrnFdskCreate over
// the table sector (the MBR, or a new EBR) with the boot-record iterator.
#include "fdisk/fdskcreate.h"
#include "fdisk/fdskedit.h"
#include "fdisk/fdisk.h"

#include "fs/ext/ext_mode.h"
#include "fs/hfs/hfs_mode.h"
#include "fs/hpfs/hpfs_mode.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/ntfs/ntfs_ident.h"
#include "fs/reiser/rsr_mode.h"
#include "fs/xfs/xfs_mode.h"

#include "lib/abort.h"
#include "lib/dump.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/gpt_write.h"
#include "partition/gpttypes.h"
#include "partition/identify.h"
#include "partition/iterate.h"
#include "partition/partarg.h"
#include "partition/partselect.h"
#include "partition/parttype.h"
#include "partition/position.h"
#include "partition/ptentry.h"
#include "partition/readchain.h"
#include "partition/selectdisk.h"
#include "partition/sellists.h"
#include "lib/window/listdlg.h"
#include "lib/window/selist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/find.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

// The image restore sits in a higher layer; its library is linked into
// this one by image/CMakeLists.txt.
[[nodiscard]] ULONG qrnRestoreImage(ULN64 first, ULN64 count, ULONG flags, const char *name, ULONG files);

// Help text for '-?', shown by crShowUsage through OvShowTxt. The closing nullptr ends the list,
// so new lines go above it. The option letters here have to stay in step with the crGiven and
// OvaMutualX letters in qrnFdskCmdCreate, since nothing ties the two together.
const char *cmd_create[] =
{
  "",
  " CR    [positional-params] [options] = Create a new partition",
  "",
  "    pos. params  : pri|log|gpt  [type  [size  [loc  [pos  [BMGR-name]]]]]]",
  "",
  "   -a:abs-pos    : Absolute position from start of disk  (mcs-number)",
  "   -A:pid|letter : create AS partition; using same type and size",
  "   -align-       : Allow UNALIGNED partition start, and size. No alignment",
  "   -attrib:'hex' : GPT style partition flags, in a 16 hex-digit STRING",
  "   -b:BMGR-name  : partition name for (IBM, non-LVM) Bootmanager menu",
  "   -c:[0|1|2|?]  : CHS dummy style: 1=PQmagic, 2=MS, default 0=IBM/Quarn",
  "   -C (any type) : Clear bootsector with 0xF6 pattern  (FDISK behaviour)",
  "   -C (guard EE) : On GPT 0xEE create: Clear existing PTA (no recovery!)",
  "   -d:disk-nr    : location, use first fitting area on specified Disk",
  "   -e:end-pos    : Relative pos from end   of freespace      (mcs-number)",
  "   -F            : Flag as bootable in partition-table status    (active)",
  "   -f:id         : location, as Freespace id     (1st column from 'part')",
  "   -G:n          : GAP value between table and bootsect, 1 .. tracksize",
  "   -guid:'36-ch' : Explicit partition GUID value for a new GPT partition",
  "   -i:i13-pos    : Relative pos before the Int-13 limit      (mcs-number)",
  "   -I[:image]    : Imagefile to be written to new partition",
  "   -L            : automatic 'lvm -V' on new partition",
  "   -L:'lvm opts' : automatic 'lvm' using specified options",
  "   -M            : Allow multiple visible primaries (no automatic HIDE)",
  "   -N            : When an MBR is created, leave code-area/NT-sig empty",
  "   -name:Pname   : Partition name string for a GPT partition    (max 36)",
  "   -o            : open the new partition after create",
  "   -p, -l or -g  : Make Primary, Logical or GPT part/guard.  (mandatory)",
  "   -r:rel-pos    : Relative pos from start of freespace      (mcs-number)",
  "   -s:size       : Size, will be rounded UP to next cylinder boundary",
  "   -S:0|1|2|3    : prefered table entry for the partition, default 0",
  "   -t:number /sym: MBR partition Type, numeric HEX, decimal or a symbol",
  "   -t:guidstr/sym: GPT partition Type, GUID-str without {}, or a symbol",
  "   -x:e13-pos    : Relative pos after  the Int-13 limit      (mcs-number)",
  "   -X:0|1|2|3    : prefered MBR entry extended container,  default 3 (last)",
  "   -Y:0|1|2|3    : prefered EBR entry extended containers, default 1 (2nd)",
  "",
  " mcs-number: [0x]nnnn[,g|m|k|c|t|s] = HEX/decimal, GiB, MiB, Cyls, Sectors",
  "",
  nullptr
};

// Type names for MBR tables. crShowUsage prints this list unless the style is GPT; like the help
// text it ends at the nullptr.
const char *mbr_symbol[] =
{
  "",
  " Some symbolic names + HEX value for MBR-style partitiong:",
  " FAT   = 01/04/06/0b/0c automatic FAT    BMGR = 0a  OS/2 Bootmanager",
  " FAT32 = 0b/0c 32-bit automatic FAT32    JFS  = 35  Journaled FS (LVM)",
  " HPFS  = 07  OS/2 native filesystem      SWAP = 82  Linux SWAP partition",
  " NTFS  = 07  Windows-NT filesystem       EXT2 = 83  Linux EXT2 filesystem",
  " GUARD = ee  GPT guard partition defined in the MBR for a GPT disk",
  "",
  nullptr
};

// Type names for GPT tables, printed for the GPT style, for the guard type and when no usable
// style was given.
const char *gpt_symbol[] =
{
  "",
  " Some symbolic names + HEX value for GPT-style partitiong:",
  " EFI                             = ef / ef00   UEFI System partition",
  " BIOS                            = bb / bb00   BIOS Boot partition",
  " WIN, FAT, FAT32, EFAT, NTFS     = 07 / 0700   Windows Basic Data",
  " REC                             = 27 / 2700   Windows Recovery",
  " SWAP                            = 82 / 8200   Linux Swap",
  " LIN, LINUX, EXT2, EXT3, EXT4    = 83 / 8300   Linux Data",
  " HOME                            =      8302   Linux Home",
  " ROOT32                          =      8303   Linux Root x86-32",
  " ROOT64                          =      8304   Linux Root x86-64",
  " SRV                             =      8306   Linux Server Data",
  " DMCR                            =      8308   Linux Plain DM-Crypt",
  " LUKS                            =      8309   Linux LUKS encrypted",
  " RAID                            = fd / fd00   Linux Raid",
  " APPLE                           = ab / ab00   Apple Boot",
  " HFS                             = af / af00   Apple MAC OSX HFS+",
  " APFS                            = 73 / af73   Apple APFS Container",
  "",
  nullptr
};

namespace
{
// Size shared by the text buffers of the command. crNumberText writes up to this many bytes
// through a bare pointer, so a buffer passed to it must be at least this large.
constexpr size_t CR_TEXT = 128;
// Size in MiB for an EFI System partition when the user gives none.
constexpr ULONG  GPT_EFI_DEFAULT_MIB = 128;

// Code 0 is what qrnFdskLongOption returns for a long option that is not registered. Mapping it to
// nullptr here makes crGiven report such an option as absent instead of looking up option 0.
OVA_OPTION *crOpt(ULONG code)
{
  return (code != 0) ? OvaGetOption(OVA_SEL_CURRENT, code) : nullptr;
}

// Dialog mode: the user picks a freespace area and the create dialog of
// its kind builds the command, which runs like a typed one.
ULONG crDialog(const char *word)
{
  // The freespace selection list is shared program state, so the enable call below changes what
  // this list offers wherever else it is used.
  OVSELIST *list = qrna->selists[QRN_SL_FREE];

  ENTER();
  // Without a desktop (or with prompting off) there is nothing to show.
  if ((ovwa->desktop == 0) || (qrna->promptMode == 0))
  {
    OvPrint("\nThe create dialogs need the windowed application; specify the partition with\n"
            "the positional parameters and options of '%s' instead.\n", word);
    RETURN(rc_ok);
  }
  // A result of 0 means that no entry could be offered. That is reported to the user but is not a
  // command failure, hence rc_ok.
  if (qrnFreeSlEnable(list, QRN_SL_TRACK, TRUE, 0xFFFF, '*') == 0)
  {
    (void)OvNamedMessage(!OvBatchMode(), 5402, " ERROR: Not enough freespace ",
                         "There is no freespace area large enough to create a new partition!");
    RETURN(rc_ok);
  }
  OVRECT pos    = {10, 3, 0, 0};
  ULONG  chosen = ovwListBox(OVW_DESKTOP, OVW_DESKTOP, &pos, " Select freespace area for new partition ", nullptr,
                             5402, 0, 0, 0, list);
  // List results above QRN_SL_VALUE carry the freespace id as an offset: QRN_SL_VALUE + 3 selects
  // area 3. Anything at or below it means that no area was chosen.
  QRNPARTINFO *f = (chosen > QRN_SL_VALUE) ? qrnGetFreeInfo((USHORT)(chosen - QRN_SL_VALUE)) : nullptr;
  if (f == nullptr)
  {
    RETURN(rc_ok);
  }
  char cmd[512] = "";
  // The area's own type code decides which dialog fits: below 0xF0 gets the GPT dialog, 0xF0 and
  // up the MBR one. The dialog leaves a complete command line in cmd; a cancelled dialog or an
  // empty command ends quietly with rc_ok.
  BOOL ok       = (f->partent.PartitionType < 0xF0) ? qrntUi.createGptPartDialog(f, cmd) : qrntUi.createMbrPartDialog(f, cmd);
  if (!ok || (cmd[0] == 0))
  {
    RETURN(rc_ok);
  }
  // The built command goes back through the command interpreter, so a partition from the dialog
  // passes the same checks as a typed one.
  RETURN(qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE));
}

// Tells only whether the option is present, not whether it has a usable value; "-I-" counts as
// given too.
BOOL crGiven(ULONG code)
{
  return crOpt(code) != nullptr;
}

// A number option as "<lead><value>,<unit>", or FALSE for a string value.
BOOL crNumberText(ULONG code, const char *lead, char *out)
{
  OVA_OPTION *o = crOpt(code);

  if ((o == nullptr) || (o->type == OVA_STRING))
  {
    return FALSE;
  }
  // A blank unit becomes 'm', so a plain number means MiB. "-r:100" with lead "+" gives "+100,m",
  // and "-a:63,s" with lead "@" gives "@63,s".
  snprintf(out, CR_TEXT, "%s%llu,%c", lead, (unsigned long long)o->value.number, (o->unit != ' ') ? o->unit : 'm');
  return TRUE;
}

// Prints either the full help or a one-line hint, followed by the type names that suit the style.
// It only prints; the caller decides on the return code.
void crShowUsage(BOOL verbose, char style, const char *type, const char *word)
{
  OvPrint("\n");
  if (verbose)
  {
    OvShowTxt(const_cast<char **>(cmd_create));
  }
  else
  {
    OvPrint("\nTo get verbose usage information, use '%s  -?'\n", word);
  }
  if (style != 'G')
  {
    OvShowTxt(const_cast<char **>(mbr_symbol));
  }
  // A primary or logical style gets the GPT names only for type "guard". That covers 'cr gpt'
  // without a type, which the command has turned into a primary guard by then, although the user
  // was after GPT types. With any other style text both lists appear.
  if ((style == 'G') || (((style == 'P') || (style == 'L')) ? (strcasecmp(type, "guard") == 0) : TRUE))
  {
    OvShowTxt(const_cast<char **>(gpt_symbol));
  }
}

// Cuts trailing blanks in place and returns the same pointer, so the text must be a writable
// buffer and not a literal. An empty or all-blank text ends up empty.
const char *crTrim(char *text)
{
  size_t n = strlen(text);

  while ((n > 0) && (text[n - 1] == ' '))
  {
    text[--n] = 0;
  }
  return text;
}

// An unknown sector size of 0 is counted as 512 bytes. For example, 2048 sectors of 512 bytes give
// 1.0 MiB.
double crMiB(ULN64 sectors, USHORT bps)
{
  return (double)sectors * (double)((bps != 0) ? bps : 512) / 1048576.0;
}

// Prints a sector number with its cylinder, head and sector. The three start at 0 because the
// result of the conversion is not checked, so the line never shows uninitialised values.
void crChsLine(const char *lead, ULONG store, ULN64 psn)
{
  ULONG c = 0;
  ULONG h = 0;
  ULONG s = 0;

  (void)qrntPsn2Chs(store, psn, &c, &h, &s);
  OvPrint("%s 0x%10.10llx = Cyl:%7u H:%3u S:%2u\n", lead, (unsigned long long)psn, c, h, s);
}

// The PID a new partition gets: the area's id when that lies within the
// PIDs in use, else one past the last PID on the disks up to the area's.
// The FDISK way of clearing a new partition's boot sector.
ULONG crWipeFirstSector(USHORT disk, ULN64 psn)
{
  BYTE  fill[512];
  ULONG store;
  // The write goes to the default store, so the disk has to be selected first; otherwise the
  // sector number would be applied to whichever disk was current.
  ULONG rc = qrnSelectDisk(disk, FALSE, FALSE);

  if (rc != rc_ok)
  {
    return rc;
  }
  store = qrntGetDefaultStore();
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  memset(fill, 0xF6, sizeof(fill));
  return qrntPsnWriteCount(store, psn, 1, nullptr, fill);
}

// The image to initialise a new partition from: FALSE for none ("-I-",
// or no "-I" for a type other than a Boot Manager).
BOOL crImageName(BYTE type, char *name, size_t size, BOOL *bmgr)
{
  const OVA_OPTION *opt = crOpt('I');

  *bmgr = FALSE;
  // Without '-I' only type 0x0A gets an image, under its default name, and bmgr is set so that the
  // stricter image checks apply.
  if (opt == nullptr)
  {
    if (type != 0x0A)
    {
      return FALSE;
    }
    *bmgr = TRUE;
    snprintf(name, size, "qrnibmgr.img");
    return TRUE;
  }
  if ((opt->type == OVA_NUMBER) && (opt->value.number == 0))
  {
    return FALSE;
  }
  if ((opt->type == OVA_NO_VAL) || (opt->type == OVA_NOT_GIVEN))
  {
    // '-I' without a value derives the name from the type: type 0x07 gives "qrnnew07.img". Outside
    // batch mode the user may edit it, and clearing the name means no image.
    snprintf(name, size, "qrnnew%2.2hhx.img", type);
    if (!OvBatchMode())
    {
      (void)OvPrompt(5521, (ULONG)size, name, "Initialization Image filename");
    }
  }
  else
  {
    // The name starts out empty, so an option that yields no string ends in FALSE at the final
    // test.
    name[0] = 0;
    (void)OvaOptionAsString(OVA_SEL_CURRENT, 'I', (ULONG)size, name);
  }
  *bmgr = (type == 0x0A);
  return name[0] != 0;
}

// The file as named (relative to the current directory) and, for the
// Boot Manager default only, in the program's own directory. Never along
// PATH: a file planted there would become boot code, unasked in batch mode.
BOOL crFindImage(const char *name, BOOL programDir, char *full)
{
  // On success the path is left in full, which must hold OV_PATH_SIZE bytes. On FALSE its content
  // is not to be used.
  char dir[OV_PATH_SIZE];
  char tried[OV_PATH_SIZE * 2];

  if (access(name, R_OK) == 0)
  {
    if (realpath(name, full) == nullptr)
    {
      snprintf(full, OV_PATH_SIZE, "%s", name);
    }
    return TRUE;
  }
  // A name with a slash already states its directory, so it is not combined with the program's
  // own.
  if (programDir && (strchr(name, '/') == nullptr))
  {
    // The work buffer is twice the path size, so a long directory plus name is first built and
    // then measured. A result that would not fit in full is rejected instead of being cut to some
    // other path.
    snprintf(tried, sizeof(tried), "%s%s", ovExeDirectory(dir), name);
    size_t length = strlen(tried);

    if ((length < OV_PATH_SIZE) && (access(tried, R_OK) == 0))
    {
      memcpy(full, tried, length + 1);
      return TRUE;
    }
  }
  return FALSE;
}

// A Boot Manager image is written only when it is one: 30 sectors with
// its OEM name, so no other file lands in the boot area.
BOOL crIsBmgrImage(const char *full)
{
  BYTE  head[16] = {};
  FILE *f = fopen(full, "rb");
  long  len;
  BOOL  ok;

  if (f == nullptr)
  {
    return FALSE;
  }
  // The steps are chained through ok, so one failed read or seek settles the answer. The size must
  // be exactly 30 * 512 = 15360 bytes, and the name is compared from byte 3, behind the jump
  // instruction of a boot sector.
  ok  = fread(head, 1, sizeof(head), f) == sizeof(head);
  ok  = ok && (fseek(f, 0, SEEK_END) == 0);
  len = ftell(f);
  fclose(f);
  return ok && (len == 30L * 512) && (memcmp(head + 3, "APJ&WN", 6) == 0);
}

// A Boot Manager whose code checks for I13X (marker byte not a jump)
// refuses to boot beyond cylinder 1023 from an MBR without that support.
BOOL crBmgrNeedsI13xMbr(ULN64 bmgrPsn)
{
  // Two sectors side by side: the Boot Manager's first sector, then the MBR at offset bps. Sector
  // sizes above 4096 do not fit and give FALSE, as does a failed read, so the warning appears only
  // when both sectors were seen.
  BYTE   s[2 * 4096];
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);

  if ((bps > sizeof(s) / 2) || (qrntPsnReadCount(store, bmgrPsn, 1, nullptr, s) != rc_ok) ||
      (qrntPsnReadCount(store, 0, 1, nullptr, s + bps) != rc_ok))
  {
    return FALSE;
  }
  return (OvMemStr(s, "I13X", 500) != nullptr) && (s[224] != 0xEB) && (OvMemStr(s + bps, "I13X", 500) == nullptr);
}

// Fills the new partition from an image file. For a Boot Manager it also updates the program's
// record of where that lives and then fixes its boot sector. Declining the question returns rc_ok:
// the partition exists and is simply left uninitialised.
ULONG crInitFromImage(USHORT disk, const QRNCBINFO *cbi, const char *name, BOOL bmgr)
{
  char  full[OV_PATH_SIZE];
  ULONG rc;
  // A Boot Manager image is restored with its fixed 30 sectors; any other image may fill the
  // partition up to its full length.
  ULN64 count = bmgr ? 30 : cbi->nr;

  // The program directory is searched only when the Boot Manager name is the built-in default. A
  // name given with '-I' is taken as the user wrote it. A Boot Manager file that fails the content
  // check gets the same message as a missing one.
  if (!crFindImage(name, bmgr && !crGiven('I'), full) || (bmgr && !crIsBmgrImage(full)))
  {
    OvNamedMessage(!OvBatchMode(), 5521, " ERROR: IBM bootmanager missing ",
                   "Imagefile '%s' was not found, new partition not initialized!%s", name,
                   bmgr ? "\n\nBootmanager-code is not installed!  Related commands like setname\n"
                          "and setboot might give unpredictable results" : "");
    return rc_file_not_found;
  }
  if (!OvBatchMode() &&
      !OvConfirm(5041, "Initialize partition with the contents from imagefile '%s' ? [Y/N] : ", full))
  {
    return rc_ok;
  }
  rc = qrnSelectDisk(disk, FALSE, FALSE);
  if (rc != rc_ok)
  {
    return rc;
  }
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  // The image goes to the partition's first sector on the default store, which is why the disk
  // selection and the write check come first.
  rc = qrnRestoreImage(cbi->sn, count, 0, full, 1);
  if ((rc == rc_ok) && bmgr)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);

    if (d != nullptr)
    {
      // The disk information in memory predates the partition, so the new Boot Manager position is
      // entered by hand before the boot sector fix below.
      d->bmgrPsn = cbi->sn;
    }
    if (qrna->bmgrDisk == 0)                 // the disks were read before it existed
    {
      qrna->bmgrDisk = disk;
    }
    if (crBmgrNeedsI13xMbr(cbi->sn))
    {
      OvNamedMessage(!OvBatchMode(), 5521, " WARNING: MBR code mismatch ",
                     "IBM BMGR requires 'I13X' but MBR does not seem to set that!\n"
                     "Refresh MBR code using the command 'NEWMBR 1' or menu item");
    }
    rc = qrnFdskBmgrFixBootSec(disk, TRUE);
  }
  return rc;
}

// Works out the PID that the partition will have after the disks are read again. It has to run
// while the area record still exists.
USHORT crNewPid(const QRNPARTINFO *area, USHORT disk)
{
  USHORT parts = qrnPartitions();
  USHORT last  = 0;

  if (area->id <= parts)
  {
    return area->id;
  }
  // Keeps the highest PID found on this disk or an earlier one. If the disks up to this one end at
  // PID 3 and later disks hold 4 and 5, the answer is 4. With no partition on them it is 1.
  for (USHORT pid = 1; pid <= parts; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && (p->disknr <= disk))
    {
      last = pid;
    }
  }
  return (USHORT)(last + 1);
}
}

// What lies in the sector a new EBR would replace that belongs to a volume
// or chain in use: a boot sector, an EBR of the disk's chain, a filesystem
// superblock, or the start of an EXT volume (its superblock 1 KiB further);
// nullptr when it holds none of them.  An EBR outside the chain read is the
// old one of a table being rebuilt, replaced by its own new copy.
const char *crInUseAt(USHORT disk, ULN64 psn)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrntGetSectorSize(store);
  // Reads at least 2 KiB, because an EXT superblock lies 1 KiB into its volume: 4 sectors of 512
  // bytes, or a single sector of 4096.
  ULONG  count = (bps < 2048) ? 2048 / bps : 1;
  BYTE  *buf;
  ULONG  done  = 0;
  const char *what = nullptr;

  if ((bps < 512) || ((buf = (BYTE *)OvAllocMemory(count, bps)) == nullptr))
  {
    return nullptr;
  }
  const QRNDISKINFO *d = qrnGetDiskInfo(disk);
  ULONG hops = 0;

  // The head record is left out of the comparison, so this loop does not object to a new EBR on
  // the chain's first sector. The limit of 4096 hops ends the walk even if the links form a loop.
  for (const QRNPARTINFO *e = (d != nullptr) ? d->ebrHead : nullptr; (e != nullptr) && (hops < 4096);
       e = e->ebrLink, hops++)
  {
    if ((e != d->ebrHead) && (e->basePsn == psn))
    {
      what = "an EBR of the partition chain";
    }
  }
  // The chain result takes precedence, and the sector content is examined only when that found
  // nothing. A failed read leaves what at nullptr.
  if ((what == nullptr) && (qrntPsnReadCount(store, psn, count, &done, buf) == rc_ok) && (done >= 1))
  {
    BYTE type = qrnIdentifySector(qrntPsn2LSN(store, psn), 0, buf);

    if (type == 'b')
    {
      what = "a filesystem boot sector";
    }
    else if (qrnHpfsIsSuperBlock(buf) || qrnNtfsIsSuperBlock(buf) || qrnJfsIsSuperBlock(buf) ||
             qrnExtIsSuperBlock(buf) || qrnRsrIsSuperBlock(buf) || qrnXfsIsSuperBlock(buf) || qrnHfsIsSuperBlock(buf))
    {
      what = "a filesystem superblock";
    }
    else if ((done * bps >= 2048) && qrnExtIsSuperBlock(buf + 1024))
    {
      // This test needs the whole 2 KiB, so it checks how much was really read; a short read near
      // the end of the disk must not lead to testing stale buffer bytes.
      what = "the start of an EXT volume";
    }
  }
  OvFreeMemory(buf);
  return what;
}

// Finds the code of a long option by its name, ignoring case. It returns 0 when the name is not
// registered, which crOpt treats as not given.
ULONG qrnFdskLongOption(const char *name)
{
  for (ULONG code = OVA_LONG_FIRST; code <= OVA_LONG_LAST; code++)
  {
    const char *n = OvaOptionLongName(code, nullptr);

    if ((n != nullptr) && (strcasecmp(n, name) == 0))
    {
      return code;
    }
  }
  return 0;
}

// What "-A" takes over from an existing partition: style, type, size
// and, for an MBR entry, the table slot it occupies.
struct CrAs
{
  char   style[8];
  char   type[CR_TEXT];
  char   size[CR_TEXT];
  // Serves as the default for '-S'. It stays 0 for a GPT source, since only the MBR branch of
  // crAsExisting sets it.
  USHORT entry;
};

// Fills in the style, type and size from the partition named by '-A', which may be a PID or a
// drive letter. The caller must have checked that '-A' is present, because its option record is
// used without a test.
BOOL crAsExisting(const char *word, CrAs *as)
{
  const OVA_OPTION  *o   = crOpt('A');
  USHORT             pid = 0;
  const QRNPARTINFO *p;

  if (o->type == OVA_NUMBER)
  {
    // A value-less '-A' matches neither case, leaves pid at 0 and ends in the message below.
    pid = (USHORT)o->value.number;
  }
  else if (o->type == OVA_STRING)
  {
    pid = qrnDrive2PartId(o->value.string);
  }
  p = (pid != 0) ? qrnGetPartInfo(pid) : nullptr;
  // The record must be a real partition; an id that belongs to another kind of record is refused
  // too.
  if ((p == nullptr) || (p->pitype != QRN_PI_PARTITION))
  {
    OvPrint("\nThe partition for '%s -A' does not exist, specify a PID or a drive letter\n", word);
    return FALSE;
  }
  snprintf(as->size, sizeof(as->size), "%.0lf", crMiB(p->sectors, p->bpsector) - 0.5);
  if (p->tablenr == QRN_TABLE_GPT)
  {
    strcpy(as->style, "gpt");
    as->type[0] = 0;
    (void)qrntrFsUuidValue(as->type, p->typeGuid, TRUE);
  }
  else
  {
    BYTE type = p->partent.PartitionType;

    if (crGiven('M') && qrnPartTypeHidable(type))
    {
      // Bit 0x10 marks a hidden type. With '-M' several visible primaries are wanted, so a hidden
      // source type is copied as its visible form: 0x17 becomes 0x07.
      type &= (BYTE)~0x10;
    }
    // Table 0 is the MBR, so its entries are primaries; entries of later tables are logicals in an
    // EBR.
    strcpy(as->style, (p->tablenr == 0) ? "pri" : "log");
    snprintf(as->type, sizeof(as->type), "0x%2.2hhX", type);
    as->entry = p->partnr;
  }
  return TRUE;
}

// Runs in a fixed order: collect the texts, validate them, find the area, compute the range,
// create, then re-read the disks. Nothing is written before the create step. Explicit arguments
// and options win over what '-A' supplies. Syntax errors collect in bad and end in the usage text
// with rc_ok, while unusable values return an error at once.
ULONG qrnFdskCmdCreate()
{
  QRNCBINFO    cbi;
  QRNSIZESPEC  sizeSpec = qrnSizeSpecTemplate;
  QRNSIZESPEC  posSpec  = qrnPositionSpecTemplate;
  QRNPARTINFO *area;
  const char  *word = OvaGetArgv(OVA_SEL_CURRENT, 0);
  int          argc = OvaGetArgc(OVA_SEL_CURRENT);
  char         styleText[CR_TEXT] = "";
  char         type[CR_TEXT]      = "";
  char         size[CR_TEXT]      = "";
  char         location[CR_TEXT]  = "";
  char         position[CR_TEXT]  = "";
  char         bmName[CR_TEXT]    = "";
  char         descr[QRN_PTYPE_TEXT_LEN + 8];
  char         style;
  BOOL         bad   = FALSE;
  ULONG        guidCode  = qrnFdskLongOption("guid");
  ULONG        attrCode  = qrnFdskLongOption("attrib");
  ULONG        rc;
  USHORT       disk;
  USHORT       areaId;
  ULN64        sectors;
  CrAs         as{};

  ENTER();
  // Sets up the control block before anything is filled in; the later steps assign only the fields
  // they need.
  qrnPrepareCbInfo(&cbi);
  if (crGiven('P') || crGiven('!'))
  {
    RETURN(crDialog(word));
  }
  if (crGiven('A') && !crAsExisting(word, &as))
  {
    RETURN(rc_value_error);
  }
  // Each call allows one way of giving a value: the positional argument or one of the listed
  // options. The chain stops at the first conflict, so only that one is reported. bad does not
  // return here, so the usage text can still match the style worked out below.
  bad = !OvaMutualX(OVA_SEL_CURRENT, argc > 1, "lpg", "if any argument is specified!", nullptr) ||
        !OvaMutualX(OVA_SEL_CURRENT, argc > 2, "t", "if 'type' is specified!", nullptr) ||
        !OvaMutualX(OVA_SEL_CURRENT, argc > 3, "s", "if 'size' is specified!", nullptr) ||
        !OvaMutualX(OVA_SEL_CURRENT, argc > 4, "df", "if 'location' is specified!", nullptr) ||
        !OvaMutualX(OVA_SEL_CURRENT, argc > 5, "areix", "if 'position' is specified!", nullptr) ||
        !OvaMutualX(OVA_SEL_CURRENT, argc > 6, "b", "if 'BMGR name' is specified!", nullptr);
  cbi.activate  = crGiven('F');
  cbi.multi     = crGiven('M');
  // '-S' wins; without it the slot copied by '-A' is preferred, and 0 when there is neither.
  cbi.prefEntry = OvaOptionNum(OVA_SEL_CURRENT, 'S', word, as.entry);

  if (argc > 1)
  {
    snprintf(styleText, sizeof(styleText), "%s", OvaGetArgv(OVA_SEL_CURRENT, 1));
  }
  else if (crGiven('p'))
  {
    strcpy(styleText, "pri");
  }
  else if (crGiven('l'))
  {
    strcpy(styleText, "log");
  }
  else if (crGiven('g'))
  {
    strcpy(styleText, "gpt");
  }
  else if (as.style[0] != 0)
  {
    strcpy(styleText, as.style);
  }
  else if (!bad && !crGiven('?'))
  {
    OvPrint("\n* Specify '-p' primary, '-l' logical or '-g' gpt option!");
    bad = TRUE;
  }
  // Only the first letter counts, so "pri", "Primary" and "p" are the same. Without a style the
  // letter is 0, which fits none of the three.
  style = (char)toupper((unsigned char)styleText[0]);

  if (argc > 2)
  {
    const char *t = OvaGetArgv(OVA_SEL_CURRENT, 2);

    // A GUID of 36 characters is typed without braces, but the GUID parser expects them. Shorter
    // texts are symbols or short codes and pass unchanged.
    snprintf(type, sizeof(type), ((style == 'G') && (strlen(t) > 35)) ? "{%.36s}" : "%s", t);
  }
  else if (crGiven('t'))
  {
    OVA_OPTION *o = crOpt('t');

    if (o->type == OVA_STRING)
    {
      snprintf(type, sizeof(type), ((style == 'G') && (strlen(o->value.string) >= 36)) ? "{%.36s}" : "%s",
               o->value.string);
    }
    else
    {
      // The number is turned back into the text form of its style: 0x83 becomes "0x83" for MBR,
      // while 0x8300 becomes "8300" for GPT.
      snprintf(type, sizeof(type), (style == 'G') ? "%4.4llX" : "0x%2.2llX", (unsigned long long)o->value.number);
    }
  }
  else if (as.type[0] != 0)
  {
    strcpy(type, as.type);
  }
  else if (strncasecmp(styleText, "gpt", 3) == 0)
  {
    strcpy(styleText, "pri");
    strcpy(type, "guard");
    style = 'P';
  }
  else if (!bad && !crGiven('?'))
  {
    OvPrint("\n* A system Type must be specified!");
    bad = TRUE;
  }

  snprintf(size, sizeof(size), "%s", OvaGetArgv(OVA_SEL_CURRENT, 3));
  snprintf(location, sizeof(location), "%s", OvaGetArgv(OVA_SEL_CURRENT, 4));
  snprintf(position, sizeof(position), "%s", OvaGetArgv(OVA_SEL_CURRENT, 5));
  snprintf(bmName, sizeof(bmName), "%s", OvaGetArgv(OVA_SEL_CURRENT, 6));
  // The '-A' size is only a fallback for a missing positional size; '-s' below still replaces it.
  if ((size[0] == 0) && (as.size[0] != 0))
  {
    strcpy(size, as.size);
  }
  if (crGiven('s'))
  {
    OVA_OPTION *o = crOpt('s');

    if (o->type == OVA_STRING)
    {
      snprintf(size, sizeof(size), "%s", o->value.string);
    }
    else
    {
      (void)crNumberText('s', "", size);
    }
  }
  // A leading minus makes the value an option, so it never reaches the size text and the check
  // below could not see it. The ten digits are therefore tested as option letters.
  for (char digit = '0'; digit <= '9'; digit++)
  {
    if (crGiven((BYTE)digit))              // "-5" reads as an option: a negative size
    {
      OvPrint("\n* Partition size '-%c...' is negative, nothing changed\n", digit);
      RETURN(rc_value_error);
    }
  }
  // The text is checked before it is parsed, so a typing error cannot turn into some other size
  // and create a partition nobody asked for.
  if (!qrnNumValueValid(size, &qrnSizeSpecTemplate))
  {
    OvPrint("\n* Partition size '%s' is not a number with an optional unit, nothing changed\n", size);
    RETURN(rc_value_error);
  }
  // A positional location comes first, then the disk from '-d', and "0" when neither is given.
  if (location[0] == 0)
  {
    OVA_OPTION *d = crOpt('d');

    if (d == nullptr)
    {
      strcpy(location, "0");
    }
    else if (d->type == OVA_NUMBER)
    {
      snprintf(location, sizeof(location), "%llu", (unsigned long long)d->value.number);
    }
    else if (d->type == OVA_STRING)
    {
      snprintf(location, sizeof(location), "%s", d->value.string);
    }
  }
  if (crGiven('f'))
  {
    // The '@' marks a freespace id, as opposed to the plain disk number that '-d' leaves: '-f:12'
    // gives "@12".
    snprintf(location, sizeof(location), "@%hu", (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'f', word, 0));
  }
  {
    // One row for each position option. The lead character tells the position parser what the
    // number is relative to, so "-e:10" becomes "-10,m". The mbrOnly rows deal with the Int-13
    // limit and are skipped for GPT.
    static const struct { char opt; const char *lead; const char *error; BOOL mbrOnly; } positions[] = {
      {'a', "@", "\n Absolute position '-a' must be a number!", FALSE},
      {'r', "+", "\n Relative position '-r' must be a number!", FALSE},
      {'e', "-", "\n from-End position '-e' must be a number!", FALSE},
      {'i', "{", "\n before-Int13 pos  '-i' must be a number!", TRUE},
      {'x', "}", "\n after-Int13  pos  '-x' must be a number!", TRUE},
    };

    for (const auto &p : positions)
    {
      if (!crGiven(p.opt) || (p.mbrOnly && (style == 'G')))
      {
        continue;
      }
      if (!crNumberText(p.opt, p.lead, position))
      {
        OvPrint("%s", p.error);
        bad = TRUE;
      }
    }
  }
  if (crGiven('b') && (style != 'G'))
  {
    snprintf(bmName, sizeof(bmName), "%s", OvaOptionStr(OVA_SEL_CURRENT, 'b', word, ""));
  }
  if ((style == 'G') && !bad)
  {
    char guid[CR_TEXT];

    // qrnParseGptType turns its argument into GUID text in place, so it works on a copy and the
    // message can still show what the user typed. The same conversion is repeated further down,
    // once the input is accepted.
    snprintf(guid, sizeof(guid), "%s", type);
    if (!qrnParseGptType(guid))
    {
      OvPrint("\n GPT partition type '%s' is unknown/invalid!", type);
      bad = TRUE;
    }
    if (crGiven(guidCode))
    {
      const char *g = OvaOptionStr(OVA_SEL_CURRENT, guidCode, word, "");
      char        text[64];

      snprintf(text, sizeof(text), "{%.36s}", g);
      // The length is tested on the original text, because the "%.36s" above would cut a longer
      // one to a valid-looking GUID.
      if ((strlen(g) != 36) || !qrnUidStringIsValid(text) || (qrnUidStringToBinary(text, cbi.partGuid, TRUE) != rc_ok))
      {
        OvPrint("\n Partition GUID '-guid' must be a 36 character string");
        bad = TRUE;
      }
    }
  }
  // Last point where a syntax error or '-?' stops the command. Printing the usage counts as
  // handled, hence rc_ok.
  if (bad || crGiven('?'))
  {
    crShowUsage(crGiven('?'), style, type, word);
    RETURN(rc_ok);
  }

  cbi.wipeBr = crGiven('C');
  // Flag tells qrnFdskCreate that the entry belongs in the MBR. Clear means a logical, with an EBR
  // and a chain to maintain.
  cbi.Flag   = (style == 'P');
  if (style == 'G')
  {
    char guid[CR_TEXT];
    char name[64];

    snprintf(guid, sizeof(guid), "%s", type);
    (void)qrnParseGptType(guid);
    (void)qrnUidStringToBinary(guid, cbi.typeGuid, TRUE);
    snprintf(name, sizeof(name), "%s", qrnGptGuidDescription(cbi.typeGuid));
    // Default partition name built from the type description; '-name' can replace it further down.
    snprintf(cbi.pname, sizeof(cbi.pname), "New: %s", crTrim(name));
    // An empty size text converts to 0, so an EFI System partition without a size gets 128 MiB.
    if ((strtoull(size, nullptr, 10) == 0) && (memcmp(cbi.typeGuid, qrnGuid_EFI_SYSTEM, 16) == 0))
    {
      snprintf(size, sizeof(size), "%u", GPT_EFI_DEFAULT_MIB);
    }
    // cbi.string grows step by step: first this summary of the command, then the freespace area,
    // then the new partition. It becomes the text of the confirmation question, so the user sees
    // what will be created.
    snprintf(cbi.string, sizeof(cbi.string), "CREATE %.60s '%.60s' %.60s %.60s %.60s\n\n", styleText,
             crTrim(name), size, location, position);
  }
  else if ((style == 'P') || (style == 'L'))
  {
    // An unknown name is refused here, before qrnParsePartType has to turn it into a type byte.
    if (!qrnPartTypeKnown(type))
    {
      OvPrint("\n* Partition type '%s' is not a number or a known type name, nothing changed\n", type);
      RETURN(rc_value_error);
    }
    cbi.ntype = qrnParsePartType(type, nullptr);
    // The option is set as if typed, ahead of the size, location and position parsing that
    // follows.
    if (cbi.ntype == 0xEE)
    {
      OvPrint("Forcing CR option : '-align-' to ensure full disksize is used for the GPT guard.\n");
      (void)OvaSetItem(OVA_SEL_CURRENT, "-align-");
    }
    else if (cbi.ntype == 0x0A)
    {
      if (strtoull(size, nullptr, 10) == 0)
      {
        // A Boot Manager without a size gets one cylinder.
        strcpy(size, "1,c");
      }
      if (style == 'L')
      {
        OvPrint("WARNING: Bootmanager needs a PRIMARY partition to work!\n");
      }
    }
    snprintf(cbi.string, sizeof(cbi.string), "CREATE %.60s %.60s %.60s %.60s %.60s %.60s\n\n", styleText, type,
             size, location, position, bmName);
  }
  else
  {
    OvPrint("Partition style '%s' is invalid, specify primary, logical or gpt\n", styleText);
    RETURN(rc_value_error);
  }

  // This first pass has no area yet; it gives the location search a size to look for. The size is
  // parsed again once the area is known.
  qrnParseNewSize(size, style, nullptr, &sizeSpec);
  area = qrnParseLocation(location, position, style, &sizeSpec);
  if (area == nullptr)
  {
    RETURN(rc_not_found);
  }
  // Disk and id are copied out for use further on. Selecting the disk makes it the default store
  // that the CHS lines and the EBR check read from.
  disk   = area->disknr;
  areaId = area->id;
  (void)qrnSelectDisk(disk, FALSE, FALSE);
  {
    char line[128];
    char typeText[QRN_PTYPE_TEXT_LEN + 8];

    snprintf(line, sizeof(line), "Freespace ID %2.2u   : %8.1lf MiB disk %hu\n", areaId,
             crMiB(area->sectors, area->bpsector), disk);
    strncat(cbi.string, line, sizeof(cbi.string) - strlen(cbi.string) - 1);
    (void)qrnPartTypeDescription(area->partent.PartitionType, typeText);
    OvPrint("Found fsp-area %s%2u%s : %8.1lf MiB   ", "", areaId, "", crMiB(area->sectors, area->bpsector));
    OvPrint("type: %s\n", crTrim(typeText));
  }
  cbi.disknr = disk;
  // Gap between the table and the partition: '-G' when given, 1 sector for the guard, otherwise
  // the default for the style and area.
  cbi.count  = (ULONG)(crGiven('G') ? OvaOptionNum(OVA_SEL_CURRENT, 'G', word, 1)
                                    : ((cbi.ntype == 0xEE) ? 1 : qrnDefaultGapSectors(style, area)));
  // The specification is reset to the template first, so nothing from the pass without an area
  // carries over.
  sizeSpec = qrnSizeSpecTemplate;
  qrnParseNewSize(size, style, area, &sizeSpec);
  sectors = sizeSpec.value;
  // The size goes in by address, so cbi.nr below must be taken from sectors after this call and
  // not from sizeSpec.
  rc      = qrnParsePosition(position, style, cbi.count, area, &sectors, &posSpec);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  cbi.partInfo = area;
  cbi.nr       = sectors;
  // The parsed position is relative to the area: an area starting at sector 2048 with position 63
  // puts the partition at sector 2111.
  cbi.sn       = area->basePsn + posSpec.value;

  if (style == 'G')
  {
    char typeDescr[64];

    // A copy of the default name is needed because the next snprintf writes to cbi.pname. Passing
    // that same buffer as its own source would be an overlapping copy, which is undefined.
    char defName[sizeof(cbi.pname)];

    memcpy(defName, cbi.pname, sizeof(defName));
    snprintf(cbi.pname, sizeof(cbi.pname), "%.36s", OvaOptionStr(OVA_SEL_CURRENT, OVA_OPT_NAME, word, defName));
    snprintf(cbi.attrib, sizeof(cbi.attrib), "%.16s", OvaOptionStr(OVA_SEL_CURRENT, attrCode, word, "0"));
    snprintf(typeDescr, sizeof(typeDescr), "%s", qrnGptGuidDescription(cbi.typeGuid));
    {
      char line[160];

      snprintf(line, sizeof(line), "%-18.18s: %8.1lf MiB named '%s'\n\n", typeDescr,
               crMiB(cbi.nr, area->bpsector), cbi.pname);
      strncat(cbi.string, line, sizeof(cbi.string) - strlen(cbi.string) - 1);
    }
    // The GPT path ends here and does not use qrnFdskCreate with its phases, so it does not reach
    // that question, image or wipe step.
    rc = qrnGptCreatePartition(&cbi);
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  else
  {
    ULONG store = qrntGetDefaultStore();
    char  line[160];

    // An MBR entry stores start and length in 32 bits. Testing those two first keeps the sum for
    // the last sector from wrapping. Start 0xFFFFF800 with 0x800 sectors ends at 0xFFFFFFFF and
    // passes; one sector more is refused.
    if ((cbi.sn > 0xFFFFFFFFULL) || (cbi.nr > 0xFFFFFFFFULL) || (cbi.sn + cbi.nr - 1 > 0xFFFFFFFFULL))
    {
      OvPrint("\nAn MBR-style partition must start and end below 2 TiB (32-bit sector numbers),\n"
              "create a GPT partition for this area instead.\n");
      RETURN(rc_value_error);
    }
    cbi.mbrCode = crGiven('N') ? 2 : 1;
    cbi.newEbr  = 1;
    // Parsed a second time, now with the control block, because an automatic type can depend on
    // the partition itself. cbi.nr and cbi.sn must therefore be set before this line.
    cbi.ntype   = qrnParsePartType(type, &cbi);
    (void)qrnPartTypeDescription(cbi.ntype, descr);
    snprintf(line, sizeof(line), "%s  = %2.2x : %8.1lf MiB %s\n\n", descr, cbi.ntype, crMiB(cbi.nr, area->bpsector),
             (style == 'P') ? "Primary" : "Logical");
    strncat(cbi.string, line, sizeof(cbi.string) - strlen(cbi.string) - 1);
    if (bmName[0] != 0)
    {
      // Padded with blanks or cut to exactly 8 characters, since the EBR code copies 8 bytes
      // without looking at the length.
      snprintf(cbi.name, sizeof(cbi.name), "%-8.8s", bmName);
      OvPrint(" as %s%s%s", "", cbi.name, "");
    }
    OvPrint("In freespace area : %2.2u  at rel pos: 0x%llx\n", areaId, (unsigned long long)posSpec.value);
    crChsLine("Part-table offset :", store, area->partPsn);
    crChsLine("First part sector :", store, cbi.sn);
    crChsLine("Last  part sector :", store, cbi.sn + cbi.nr - 1);
    // Type 0 marks an unused table entry, so a partition of that type would count as free space.
    if (cbi.ntype == 0)
    {
      OvPrint("\n ERROR: Invalid partition type \n\n"
              "You can NOT create a new partition with partition type 00 = FREESPACE!\n");
      RETURN(rc_cmd_failed);
    }
    // Sector 0 is the existing MBR, which is updated and not replaced. Any other table sector is a
    // new EBR written over whatever is there, so its content is checked first.
    const char *inUse = (area->partPsn != 0) ? crInUseAt(disk, area->partPsn) : nullptr;

    if (inUse != nullptr)
    {
      OvPrint("\nThe new EBR at sector 0x0%llx would overwrite %s there, partition not created.\n"
              "To keep that volume, place the EBR one gap (0x%x sectors) before it.\n",
              (unsigned long long)area->partPsn, inUse, (unsigned)(cbi.sn - area->partPsn));
      RETURN(rc_st_mismatch);
    }
    nav.down = area->partPsn;
    // Calls qrnFdskCreate for the check, work and after phases on the table sector of this area. A
    // refusal at the question also comes back as an error.
    rc = qrnExecOnBootRec(area, 0, qrnFdskCreate, &cbi);
    if (rc != rc_ok)
    {
      (void)qrnReadDiskInfo(0);              // the refused create left an EBR record in the chain
      RETURN(rc);
    }
  }
  qrna->autoPid = crNewPid(area, disk);      // area is gone after the re-read below
  (void)qrnReadDiskInfo(0);
  const char *outcome = "successful";
  if (crGiven('L') && (style != 'G'))
  {
    char lvm[160];
    ULONG lrc;

    // The option's own text is used when it has one, else "-V": PID 3 gives "lvm 03 -V". This
    // relies on the PID computed before the re-read.
    snprintf(lvm, sizeof(lvm), "lvm %2.2hu %s", qrna->autoPid, OvaOptionStr(OVA_SEL_CURRENT, 'L', word, "-V"));
    if (cbi.wipeBr)
    {
      strncat(lvm, " -D", sizeof(lvm) - strlen(lvm) - 1);
      if (cbi.ntype != 0x35)
      {
        strncat(lvm, " -C", sizeof(lvm) - strlen(lvm) - 1);
      }
    }
    OvPrint("Add default LVM   : %s%s%s\n\n", "", lvm, "");
    lrc = qrntMultiCommand(lvm, 0, TRUE, FALSE, TRUE);
    // rc_no_change is accepted as success. A real LVM failure changes only the outcome text,
    // because the partition itself has been created by then.
    if ((lrc != rc_ok) && (lrc != rc_no_change))
    {
      outcome = "not completed";
    }
  }
  OvPrint("\nCreate partition  : %s\n", outcome);
  if (crGiven('o'))
  {
    char cmd[64];

    // The new partition is opened by loading a 'part' command with its PID. rc_pending is returned
    // in place of rc_ok because that command is still to be carried out.
    snprintf(cmd, sizeof(cmd), "part -r -q -2- %2.2hu", qrna->autoPid);
    OvPrint("Automatic open as : %s%s%s\n", "", cmd, "");
    (void)OvaReParseCommand(cmd);
    RETURN(rc_pending);
  }
  if (cbi.ntype == 0xEE)
  {
    OvPrint("An empty GPT-guard partition has been created, you may want to create an\n"
            "EFI-System partition next, either using the menu or the command 'cr gpt efi'\n");
  }
  else
  {
    OvPrint("New selectable as : %2.2hu and set as default for 'part .'\n\n", qrna->autoPid);
  }
  RETURN(rc_ok);
}

// Callback for one table sector, called once per phase. CHECK asks the user, WORK edits the sector
// buffer and the EBR chain in memory, AFTER updates the rest of the disk and fills the new
// partition. WORK does not write the sector itself; rc_pending hands the changed buffer back to
// the iterator.
ULONG qrnFdskCreate(QRNPARTINFO *area, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ULONG        index = (ULONG)cbi->prefEntry;
  // Points into the sector buffer, so each change to an entry is a change to the sector.
  S_PARTENTRY *table = (S_PARTENTRY *)(sector + QRN_PT_TABLE);
  S_PARTENTRY *e;

  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      strncat(cbi->string, "Create the partition as shown ? [Y/N] : ", sizeof(cbi->string) - strlen(cbi->string) - 1);
      // The text is passed as an argument to "%s" and not as the format, because it contains user
      // input that may hold percent signs. Batch mode or an earlier confirmation skips the
      // question.
      if (!qrna->batch && !cbi->Confirmed && !OvConfirm(5036, "%s", cbi->string))
      {
        RETURN(rc_cmd_failed);
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
    {
      QRNPARTINFO *next = area->ebrLink;     // the EBR following the area, if any
      ULONG        rc   = rc_pending;

      // index goes in as the preferred slot and comes back as the free one actually found.
      if (!qrnFindPtableEntry(sector, 0, &index))
      {
        OvPrint("No free entry in the partition table at 0x%llx, partition not created\n",
                (unsigned long long)cbi->thisSn);
        RETURN(rc_cmd_failed);
      }
      e = &table[index];
      (void)qrnFillPtableEntry(nullptr, cbi, e);
      if (cbi->activate)
      {
        e->Status = 0x80;
      }
      // The new entry is already in the table, so the count includes it and anything above 1 means
      // that another visible primary exists. Type 0x07 then becomes 0x17, unless '-M' was given.
      if (cbi->Flag && qrnPartTypeHidable(e->PartitionType) && !cbi->multi && (qrnVisPrimaries(sector) > 1))
      {
        e->PartitionType |= 0x10;
        OvPrint("The created partition will be invisible because another primary is active.\n"
                "To make it active (visible) use the 'SETACCESS' command.\n");
      }
      // Copied after the hide decision, so the area record handed on in the AFTER phase carries
      // the final type.
      area->partent = *e;
      qrnX10("Add to Ptable  at :", cbi->thisSn, nullptr, "");
      OvPrint("   Using entry %u for a type 0x%2.2X partition\n", index, e->PartitionType);
      // A primary needs only its MBR entry; the rest of this phase deals with EBR fields and the
      // chain.
      if (cbi->Flag)
      {
        RETURN(rc_pending);
      }
      // Menu name in the EBR: a flag at byte 394, 8 characters at 395 to 402 and a zero at 403.
      // The entry is also marked 0x80.
      if (cbi->name[0] != 0)
      {
        e->Status       = 0x80;
        sector[394]     = 1;
        memcpy(sector + 395, cbi->name, 8);
        sector[403]     = 0;
      }
      else
      {
        char text[16];

        // Without a name the same field holds the start sector as 8 hex digits, so 0x3F800 gives
        // "0003f800". The 9 bytes copied include the closing zero and fill 395 to 403. The 32-bit
        // check in the command keeps it at 8 digits.
        snprintf(text, sizeof(text), "%8.8x", (unsigned)cbi->sn);
        memcpy(sector + 395, text, 9);
      }
      if (next != nullptr)
      {
        char  text[16];
        ULONG link = 0;

        snprintf(text, sizeof(text), "%8.8x", (unsigned)next->basePsn);
        // The following EBR's sector goes in the same hex form directly behind it, in bytes 404 to
        // 412.
        memcpy(sector + 404, text, 9);
        // Looks for a second free slot, so it must come after the new partition's entry has been
        // filled. If there is none, rc records the error while the chain in memory is still
        // brought up to date.
        if (qrnFindPtableEntry(sector, 0, &link))
        {
          table[link] = next->partent;
          if (next->partPsn == 0)            // an MBR link is absolute, an EBR link relative
          {
            // When the next EBR was linked from the MBR, the new one now comes before it as the
            // first of the chain. The offset therefore becomes the distance between the two.
            table[link].BootSectorOffset = (ULONG)(next->basePsn - cbi->thisSn);
          }
          qrnX10("Link next EBR  in :", cbi->thisSn, nullptr, "");
          OvPrint("   using entry %u for a type 0x%2.2X partition\n", link, table[link].PartitionType);
        }
        else
        {
          rc = rc_invalid_data;
        }
      }
      {
        QRNDISKINFO *d    = qrnGetDiskInfo(area->disknr);
        QRNPARTINFO *head = (d != nullptr) ? d->ebrHead : nullptr;

        // An extended container that holds no logical yet (as sfdisk
        // leaves one) stays the container, in its own MBR slot and to its
        // own end, beginning at the new logical's EBR: the chain update
        // drops a record without a partition, and a new container would
        // take another slot.
        if ((head != nullptr) && (head->id == 0) && (head->partPsn == 0) && (head->ebrLink == nullptr) &&
            (cbi->thisSn >= head->basePsn) && (cbi->thisSn <= head->lastPsn))
        {
          // The id 0xFFFF marks the container as occupied, which keeps the chain update from
          // dropping it. The end stays put and only the start moves: a container up to sector
          // 1050623 with its EBR at 4096 gets 1046528 sectors.
          head->id      = 0xFFFF;
          head->basePsn = cbi->thisSn;
          head->sectors = head->lastPsn - head->basePsn + 1;
          RETURN((qrnFdskUpdateExtChain(area->disknr) != rc_ok) ? (ULONG)rc_invalid_data : rc);
        }
        QRNPARTINFO *ebr = qrnNewEbrInfo(nullptr);
        QRNPARTINFO *replaced = nullptr;

        if (ebr == nullptr)
        {
          RETURN(rc_alloc_error);
        }
        ebr->pitype  = QRN_PI_EBR;
        ebr->disknr  = area->disknr;
        ebr->basePsn = cbi->thisSn;
        // The record covers the EBR, the gap and the partition: an EBR at 0x800 and a partition of
        // 0x1000 sectors at 0x83F give 0x103F sectors.
        ebr->lastPsn = cbi->sn + cbi->nr - 1;
        ebr->sectors = ebr->lastPsn - ebr->basePsn + 1;
        ebr->geohead = area->geohead;
        ebr->geosect = area->geosect;
        ebr->cylsize = area->cylsize;
        ebr->bpsector = area->bpsector;
        ebr->partent.PartitionType = 0x05;
        ebr->id      = 0xFFFF;               // a partition lives in it: kept by the chain update
        ebr->ebrLink = next;
        // The record goes into the chain in front of next. Its sector range, link and id have to
        // be complete by now, because the chain update that follows works from the records in
        // memory.
        if (!qrnInsertInMemEbrChain(area->disknr, next, ebr, &replaced))
        {
          OvPrint("Error inserting into internal ebrChain\n");
          RETURN(rc_invalid_data);
        }
        if (qrnFdskUpdateExtChain(area->disknr) != rc_ok)
        {
          RETURN(rc_invalid_data);
        }
      }
      RETURN(rc);
    }

    case QRN_PHASE_AFTER:
    {
      USHORT disk = area->disknr;
      ULONG  rc   = rc_ok;
      char   image[OV_PATH_SIZE];
      BOOL   bmgr = FALSE;

      // A primary needs only its menu name handled. A logical changes links in other tables as
      // well, so the whole chain of containers is written.
      if (cbi->Flag)
      {
        rc = qrnFdskSetPriBm(area, cbi->name, TRUE);
      }
      else
      {
        QRNCBINFO chain;

        qrnPrepareCbInfo(&chain);
        chain.disknr    = disk;
        // The user has already agreed in the CHECK phase, so the chain writer is told not to ask
        // again.
        chain.Confirmed = 1;
        chain.mbrCode   = cbi->mbrCode;
        if (qrnIterateExtContainers(qrnFdskWriteExtChain, &chain) != rc_ok)
        {
          OvPrint("Error updating on-disk ebrChain\n");
          rc = rc_invalid_data;
        }
      }
      // Exactly one of three follow-ups runs, and only if the table update succeeded: GPT
      // structures for a guard, an image, or the wiped boot sector. An image therefore takes
      // precedence over '-C'.
      if ((rc == rc_ok) && (cbi->ntype == 0xEE))
      {
        QRNPARTINFO guard{};

        guard.disknr  = disk;
        guard.basePsn = cbi->sn;
        guard.lastPsn = cbi->sn + cbi->nr - 1;
        // The first argument is the reverse of '-C': without that option an existing GPT may be
        // recovered, with it the partition array is cleared.
        rc = qrnGptCreateFromMbr(!cbi->wipeBr, &guard);
      }
      else if ((rc == rc_ok) && crImageName(cbi->ntype, image, sizeof(image), &bmgr))
      {
        rc = crInitFromImage(disk, cbi, image, bmgr);
      }
      else if ((rc == rc_ok) && cbi->wipeBr)
      {
        rc = crWipeFirstSector(disk, cbi->sn);
      }
      // Runs on failure too, because the tables on the disk may have changed before a later step
      // went wrong.
      qrnFdskSingleAutoShow(disk);
      RETURN(rc);
    }
  }
  // Reached only for a phase this callback does not know, which is reported as a failure.
  RETURN(rc_cmd_failed);
}
