// IMGRAB: selected partitions of one disk into a raw image of a smaller
// whole disk.  A memory disk receives the recreated tables, the image is
// written from pieces of the memory disk and of the source disk in the
// order of the memory disk's layout, and the image is attached at the end
// to fix what the new positions change in the boot sectors.
#include "command/imgrab.h"
#include "command/partedit.h"

#include "command/command.h"
#include "command/gencmds.h"
#include "fdisk/fdisk.h"
#include "fdisk/fdskgenpart.h"
#include "image/imzformat.h"
#include "image/imzwrite.h"
#include "lib/args.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/parttype.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/rctext.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Dummies count towards this limit too. The test comes after an entry is added, so 1000 entries
// pass and the 1001st is refused.
constexpr size_t GR_MAX_ENTRIES = 1000;
// Bits of GrEntry::post. The copy loop sets them while source and copy can still be compared, and
// they are acted on once the image itself is attached.
constexpr ULONG  GR_FIXPBR      = 0x01;
constexpr ULONG  GR_BOOTINI     = 0x02;
// Bits of the checks mask used while the list is read. The default of 7 sets all three, -D- leaves
// 6 (same disk, ascending), and -A leaves 0.
constexpr ULONG  GR_DUMMIES     = 1;     // check options
constexpr ULONG  GR_SAMEDISK    = 2;
constexpr ULONG  GR_ASCENDING   = 4;

// One partition of the new disk, in list order. src is the number on the source side. virt stays 0
// until grBuild has created the copy and noted its number. A dummy keeps the number of the
// partition it stands for, but none of that partition's contents are copied.
struct GrEntry
{
  USHORT src;
  USHORT virt;
  BOOL   dummy;
  ULONG  post;
};

// The closing nullptr ends the loop in grUsage, so it must stay last. grUsage also searches these
// lines for the capitals IMGRAB and puts the command word there.
const char *grabUsage[] =
{
  "", "Grab one or more partitions from one disk to a (RAW) imagefile", "",
  " Usage: IMGRAB  [filename]  -g:'PID1 PID2 .. PIDn'  [-D-] [-v-] [-m-] [-t]", "",
  "   filename  = fully qualified filename for the image to be created,",
  "               with a default file extension of '.hdd' (RAW IMAGE).", "",
  "   -g:'PIDs' : String with absolute partition numbers to be grabbed",
  "               PIDs must be in ascending order, from the same disk.",
  "   -D-       : Do NOT insert dummy partitions for skipped partitions", "",
  "   -G-       : Do NOT force a 255 head, 63 sector geometry, keep original", "",
  "   -A        : Advanced, allow selecting partitions from multiple disks",
  "               and non-ascending partition order (implies -D-)", "",
  "   -v-       : No verbose progress reporting and no quarn-command echo",
  "               (visible in logfile only, if global '-q' switch used)", "",
  "   -m-       : Suppress progress message lines indicating 'prepare' and",
  "               'finishing' stages (to STDOUT if global  '-G' switch used)", "",
  "   -t        : test modus, simulated writing of the imagefile only", "",
  nullptr
};

// True as soon as the option is present, whatever its value. Use grNo to tell a switched-off
// option from an absent one.
BOOL grGiven(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// False for an absent option as well, so !grNo(x) reads as "on by default": without any -v,
// verbose output is on, and only -v- turns it off.
BOOL grNo(ULONG code)
{
  return grGiven(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// The usage names the word it was asked for: svgrab and imgrab are one command.
void grUsage()
{
  char        upper[16];
  char        lower[16];
  const char *word = OvaGetArgv(OVA_SEL_CURRENT, 0);
  size_t      n    = 0;

  // The comparison ignores case, so "SvGrab" is shown as SVGRAB and svgrab. Any other word, or
  // none, is shown as imgrab.
  if ((word == nullptr) || (strcasecmp(word, "svgrab") != 0))
  {
    word = "imgrab";
  }
  for (; (word[n] != 0) && (n < sizeof(upper) - 1); n++)
  {
    upper[n] = (char)toupper((unsigned char)word[n]);
    lower[n] = (char)tolower((unsigned char)word[n]);
  }
  upper[n] = lower[n] = 0;
  for (const char **l = grabUsage; *l != nullptr; l++)
  {
    const char *at = strstr(*l, "IMGRAB");

    if (at != nullptr)
    {
      // Prints the text before the match, then the word, then what follows the six letters of
      // IMGRAB.
      OvPrint("%.*s%s%s\n", (int)(at - *l), *l, upper, at + 6);
    }
    else
    {
      OvPrint("%s\n", *l);
    }
  }
  OvPrint("\n Use the '-q -G' switches to suppress normal output, and enable\n error messages and a percentage progress "
          "on STDOUT, to drive\n a GUI frontend progress indicator.  Example invocation:\n\n %s -q -G %s "
          "x:\\grabfile -g:'1 3' -D-\n", (qrna->exeName != nullptr) ? qrna->exeName : "qrnlinx", lower);
}

ULONG grRun(const char *cmd, BOOL v, BOOL output)
{
  return qrnRunComposed(cmd, v, output);
}

// One refusal of the list: the message, the usage, 231.
ULONG grListError(const char *text)
{
  qrnGuiStdMessage(text);
  qrna->explainRc = 0;
  grUsage();
  return rc_value_error;
}

// qrnCreateImage is told sectors but no disk, so the disk must be selected before each piece. A
// count of zero still selects the disk but writes nothing and returns ok, which lets callers pass
// an empty range.
ULONG grWrite(USHORT disk, ULN64 first, ULN64 count, const char *file, ULONG flags)
{
  ULONG rc = qrnSelectDisk(disk, FALSE, FALSE);

  if ((rc == rc_ok) && (count != 0))
  {
    rc = qrnCreateImage(first, count, file, flags, 0);
  }
  return rc;
}

// The image file up to sector UPTO of the virtual disk, from that disk; a
// piece that would go before what was written already is a layout fault.
ULONG grPadTo(USHORT vdisk, ULN64 *pos, ULN64 upto, const char *file)
{
  ULONG rc = rc_ok;

  if (upto < *pos)
  {
    OvPrint("\nThe virtual disk's partitions overlap or are out of order at sector 0x%llx!\n", (unsigned long long)upto);
    return rc_cmd_failed;
  }
  // Equal positions mean there is no gap and nothing is written. With *pos at 63 and upto at
  // 16065, 16002 sectors are appended. *pos moves on even when the write failed, so a caller must
  // stop on a bad result.
  if (upto > *pos)
  {
    rc = grWrite(vdisk, *pos, upto - *pos, file, QRN_IMG_RAW | QRN_IMG_APPEND | QRN_IMG_NOPROG);
    *pos = upto;
  }
  return rc;
}

// The OS/2 LVM names of a partition, quoted for an lvm command.
BOOL grLvmNames(const QRNPARTINFO *p, char *vol, char *part)
{
  // Both names must be quotable. The texts come back with their quotes around them, which the lvm
  // commands in grBuild rely on.
  return qrnLvmQuotedName(p->lvmvolume, 20, FALSE, FALSE, vol) && qrnLvmQuotedName(p->lvmpart, 20, FALSE, FALSE, part);
}

// The run after the list was read; cleanup of what it made is the caller's.
ULONG grBuild(std::vector<GrEntry> &list, USHORT srcDisk, const std::string &file, BOOL v, USHORT *vdisk,
              USHORT *imgDisk)
{
  // Works in a fixed order: attach a memory disk, recreate the tables there, add the LVM data,
  // check that every partition fits, write the image front to back, then attach the image and
  // repair its boot sectors. *vdisk and *imgDisk are filled in as soon as each disk has its
  // number, because the caller uses them to detach after an early return.
  char   cmd[QRN_CMD_SIZE];
  ULONG  rc;
  USHORT active = 0;
  BOOL   test   = grGiven('t');

  (void)qrnSelectDisk(srcDisk, FALSE, FALSE);
  // Unless -G- is given, the memory disk gets 255 heads and 63 sectors, so a cylinder is 255 * 63
  // = 16065 sectors. The newly attached disk is taken to be the last one, which is why the disk
  // count, read again after the attach, serves as its number.
  snprintf(cmd, sizeof(cmd), "attach -m%s", grNo('G') ? "" : " ? 255 63");
  if ((rc = grRun(cmd, v, TRUE)) != rc_ok)
  {
    return rc;
  }
  (void)qrnReadDiskInfo(0);
  *vdisk = qrnPartitionableDisks();
  if (fdsk != nullptr)
  {
    strcpy(fdsk->autoShowCmd, "-");
  }
  snprintf(cmd, sizeof(cmd), "newmbr -B -Q -disk:%hu -from:%hu", *vdisk, srcDisk);
  if ((rc = grRun(cmd, v, TRUE)) != rc_ok)
  {
    return rc;
  }
  for (GrEntry &e : list)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(e.src);
    // 0x80 in the status byte is the active flag of a partition table entry. A dummy does not
    // inherit it.
    BOOL               act = (p != nullptr) && !e.dummy && ((p->partent.Status & 0x80) != 0);

    // A dummy is made one cylinder large. A grabbed partition that was active gets -F in addition.
    snprintf(cmd, sizeof(cmd), "cr -B -M -Q -I- -M -As:%hu%s", e.src, e.dummy ? " -s:1,c ;dummy" : (act ? " -F" : ""));
    active += act ? 1 : 0;
    if ((rc = grRun(cmd, v, TRUE)) != rc_ok)
    {
      return rc;
    }
    // Must be read straight after the create command, before the next one replaces it. All later
    // steps find the copy through this number.
    e.virt = qrna->autoPid;
    if (v)
    {
      OvPrint("Map Phys->Virtual : %2hu -> %2hu\n", e.src, e.virt);
    }
    (void)qrnReadDiskInfo(0);
  }
  const QRNDISKINFO *vd = qrnGetDiskInfo(*vdisk);
  // No grabbed partition was active, so the first partition of the virtual disk is made startable
  // instead.
  if ((active == 0) && (vd != nullptr) && (vd->firstpart != 0))
  {
    snprintf(cmd, sizeof(cmd), "startable -B %hu", vd->firstpart);
    if ((rc = qrnRunComposed(cmd, v, FALSE)) != rc_ok)
    {
      return rc;
    }
  }
  // OS/2 LVM information of the source's partitions, recreated on the copies
  BOOL lvm = FALSE;
  // One partition with LVM information is enough to enter the block below. Partitions without any
  // are passed over there one by one.
  for (const GrEntry &e : list)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(e.src);
    lvm = lvm || ((p != nullptr) && (p->lvminfo != 0));
  }
  if (lvm)
  {
    // This becomes the LVM disk name: the image's file name without folder and extension, or a
    // fixed text when no file was named. It is cut to 20 characters for each command below.
    std::string base = file.empty() ? std::string("Virtual GRAB test") : file;
    char        b[QRN_MAXPATH];

    snprintf(b, sizeof(b), "%s", base.c_str());
    if (!file.empty())
    {
      (void)OvStripExtension(b);
      const char *name = OvStripBaseName(b);

      base = (name != nullptr) ? name : b;         // a name without a folder is its own base name
    }
    for (const GrEntry &e : list)
    {
      const QRNPARTINFO *p  = qrnGetPartInfo(e.src);
      const QRNPARTINFO *q  = qrnGetPartInfo(e.virt);
      const QRNDISKINFO *sd = qrnGetDiskInfo(srcDisk);
      char               vol[QRN_LVM_NAME_TEXT];
      char               part[QRN_LVM_NAME_TEXT];
      std::string        bname = base.substr(0, 20);

      if ((p == nullptr) || (q == nullptr) || (sd == nullptr) || (p->lvminfo == 0))
      {
        continue;
      }
      for (char &c : bname)
      {
        // The name goes between single quotes into a command line, so quotes, the command
        // separator and control characters would break it. "bob's" becomes "bob_s".
        c = ((c == '\'') || (c == '"') || (c == qrna->separator[0]) || ((unsigned char)c < 0x20)) ? '_' : c;
      }
      (void)grLvmNames(p, vol, part);        // checked when the list was read
      if (e.dummy)
      {
        // vol carries its own quotes, so the first and last characters are cut off before the text
        // goes behind "Dummy:". Six characters plus at most 14 keep the result within 20:
        // WarpServer-System01 gives Dummy:WarpServer-Sys.
        snprintf(cmd, sizeof(cmd), "lvm -B -Q %hu -D -s -n:'%s' -v:'Dummy:%.14s' -p:%s -l- -m- -lvmsnv:0x%8.8x "
                 "-lvmsnp:0x%8.8x -lvmsnd:0x%8.8x -lvmsnb:0x%8.8x", e.virt, bname.c_str(),
                 std::string(vol + 1, strlen(vol) - 2).c_str(), part, p->lvmsnv, p->lvmsnp, sd->lvmsnd, sd->lvmsnb);
      }
      else
      {
        // The signature area sits at the very end of a partition, so source and target are each
        // counted back from their own last sector. With a last sector of 99999 and 63 reserved
        // sectors it starts at 99937. It is cloned before the lvm command for this copy runs.
        if (p->lvmReserved != 0)
        {
          char clone[QRN_CMD_SIZE];

          OvPrint("\nClone to virtual  : %hu, LVM-sig area\n", e.virt);
          (void)qrnSelectDisk(*vdisk, FALSE, FALSE);
          snprintf(clone, sizeof(clone), "clone -B -d:%hu -f:0x%llx,s -a:0x%llx,s -s:0x%x,s", srcDisk,
                   (unsigned long long)(p->lastPsn + 1 - p->lvmReserved),
                   (unsigned long long)(q->lastPsn + 1 - p->lvmReserved), p->lvmReserved);
          // an image without the signature area is not the one asked for
          if ((rc = qrnRunComposed(clone, v, FALSE)) != rc_ok)
          {
            return rc;
          }
          // Looked up again because a command has run since the pointers were fetched. vol and
          // part are local texts and stay valid.
          p = qrnGetPartInfo(e.src);
          sd = qrnGetDiskInfo(srcDisk);
          if ((p == nullptr) || (sd == nullptr))
          {
            return rc_cmd_failed;
          }
        }
        char letter = (char)toupper((unsigned char)p->lvmletter);

        // A letter other than A to Z or '*' is passed as '-'. The character after -m is a blank
        // when the volume is on the boot menu, and '-' to turn the option off.
        snprintf(cmd, sizeof(cmd), "lvm -B -Q %hu -D -s -J -n:'%s' -v:%s -p:%s -l:%c -m%c -lvmsnv:0x%8.8x "
                 "-lvmsnp:0x%8.8x -lvmsnd:0x%8.8x -lvmsnb:0x%8.8x", e.virt, bname.c_str(), vol, part,
                 (((letter >= 'A') && (letter <= 'Z')) || (letter == '*')) ? letter : '-', p->lvmonmenu ? ' ' : '-',
                 p->lvmsnv, p->lvmsnp, sd->lvmsnd, sd->lvmsnb);
      }
      if ((rc = grRun(cmd, v, TRUE)) != rc_ok)
      {
        return rc;
      }
    }
  }
  (void)qrnReadDiskInfo(0);
  if (v)
  {
    snprintf(cmd, sizeof(cmd), "part -w- -d");
    (void)qrnRunComposed(cmd, FALSE, TRUE);
  }
  // Without a file name the run ends with the tables built on the virtual disk. No image is
  // written, and the caller detaches the disk.
  if (file.empty())
  {
    return rc_ok;
  }
  // the image, piece by piece in the order of the virtual disk
  const char *f   = file.c_str();
  ULONG       spt = (qrnGetDiskInfo(srcDisk) != nullptr) ? qrnGetDiskInfo(srcDisk)->geosect : 63;
  ULONG       vspt = (qrnGetDiskInfo(*vdisk) != nullptr) ? qrnGetDiskInfo(*vdisk)->geosect : 63;
  // Starts behind track 0, because the three writes below add up to exactly one track: with 63
  // sectors per track, 1 + 61 + 1. If those writes change, this start value must change with them.
  ULN64       pos  = vspt;                    // the next sector of the image file

  // the copy's size comes from a MiB value rounded to cylinders: on a new
  // place it can be smaller than the partition, whose end would be cut off
  for (const GrEntry &e : list)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(e.src);
    const QRNPARTINFO *q = qrnGetPartInfo(e.virt);

    if ((p == nullptr) || (q == nullptr))
    {
      return rc_cmd_failed;
    }
    // Runs over the whole list before the first byte is written, so a misfit leaves no half-made
    // image. Both sides leave out the + 1, which does not affect the comparison. A partition of
    // 204800 sectors with a copy of 12 cylinders (192780 sectors) is refused. Dummies are meant to
    // be smaller and are exempt.
    if (!e.dummy && (p->lastPsn - p->basePsn > q->lastPsn - q->basePsn))
    {
      OvPrint("\nPartition %hu (%llu sectors) does not fit its copy %hu on the virtual disk (%llu sectors)!\n", e.src,
              (unsigned long long)(p->lastPsn - p->basePsn + 1), e.virt, (unsigned long long)(q->lastPsn - q->basePsn + 1));
      return rc_value_error;
    }
  }

  if (!test)
  {
    OvPrint("\nWrite MBR track-0 : first sector with partition table");
    // The only write without QRN_IMG_APPEND, so it begins the image. Every later piece is
    // appended, and its place in the file depends purely on the order of the calls.
    if ((rc = grWrite(*vdisk, 0, 1, f, QRN_IMG_RAW | QRN_IMG_NOPROG)) != rc_ok)
    {
      return rc;
    }
    OvPrint("\nWrite MBR track-0 : possible BMGR/overlay code");
    // These sectors come from the source disk, so that boot code kept behind the MBR is carried
    // over. The table in front of them and the last sector of the track come from the virtual
    // disk, which describes the new layout.
    if ((rc = grWrite(srcDisk, 1, (vspt > 2) ? vspt - 2 : 0, f, QRN_IMG_RAW | QRN_IMG_APPEND | QRN_IMG_NOPROG)) != rc_ok)
    {
      return rc;
    }
    OvPrint("\nWrite MBR track-0 : last sector, possible LVM info");
    if ((rc = grWrite(*vdisk, vspt - 1, 1, f, QRN_IMG_RAW | QRN_IMG_APPEND | QRN_IMG_NOPROG)) != rc_ok)
    {
      return rc;
    }
  }
  (void)spt;
  ULONG grabbed = 0;
  for (const GrEntry &e : list)
  {
    // Only the contents of a grabbed partition are written with progress shown. Dummies are left
    // out of the count so that it matches the number of progress runs.
    grabbed += e.dummy ? 0 : 1;
  }
  qrnProgressItemsTodo(grabbed, "partition");
  for (GrEntry &e : list)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(e.src);
    const QRNPARTINFO *q = qrnGetPartInfo(e.virt);

    if ((p == nullptr) || (q == nullptr))
    {
      return rc_cmd_failed;
    }
    if (!e.dummy)
    {
      BYTE t = p->partent.PartitionType;

      if (qrnPartTypeHidable(t))
      {
        // 0x10 is the bit that marks a hidden type. Clearing it turns 0x17 into 0x07, so the
        // checks below treat hidden and visible partitions alike.
        t &= (BYTE)~0x10;
      }
      if ((t == 0x35) || qrnPartTypeHidable(t))
      {
        e.post |= GR_FIXPBR;
        TRACES(70, "PID:%hu Set post-processing FIXPBR\n", e.src);
      }
      // The FAT types count by their number alone. Type 0x07 is shared by NTFS and HPFS, so there
      // the file system name decides.
      BOOL bootIniType = (t == 0x04) || (t == 0x06) || (t == 0x0B) || (t == 0x0C) || (t == 0x0E) ||
                         ((t == 0x07) && (strncasecmp(p->fsform, "NTFS", 4) == 0));
      // BOOT.INI refers to a partition by its index. It needs a fix only when the copy has another
      // place on its disk than the source, as can happen when -D- leaves out skipped partitions.
      if (p->primary && bootIniType && (p->diskpart != q->diskpart))
      {
        e.post |= GR_BOOTINI;
        TRACES(70, "PID:%hu Set post-processing FIXBOOT\n", e.src);
      }
    }
    if (test)
    {
      if (!e.dummy)
      {
        ULN64 size  = p->lastPsn - p->basePsn;
        // Rounds up to steps of a million sectors: a size of 2500000 takes 3 steps, and the last
        // one shows the size itself instead of 3000000.
        ULN64 steps = (size + 999999) / 1000000;

        OvPrint("\nSimulated write   : partition %hu to imagefile %s\n", e.src, f);
        qrnProgressInit(0, size, 0, "svgrab test", "Simulated", 0, 1);
        for (ULN64 s = 0; s < steps; s++)
        {
          qrnProgressShow((s + 1) * 1000000 > size ? size : (s + 1) * 1000000, 0, 0, nullptr);
          (void)OvSleepMsec(777);
        }
        qrnProgressTerm();
      }
      continue;
    }
    const char *style = p->primary ? "primary" : "logical";
    // A logical partition starts with its EBR track, which lies before the contents. With partPsn
    // 16065 and basePsn 16128, the piece begins at 16065, and 63 sectors precede the data.
    ULN64       qfrom = q->primary ? q->basePsn : q->partPsn;
    ULN64       qlast = q->lastPsn;

    // every piece lands where the virtual disk's table puts it: a gap or
    // the part of a copy larger than its partition comes from the virtual disk
    rc = grPadTo(*vdisk, &pos, qfrom, f);
    if ((rc == rc_ok) && e.dummy)
    {
      OvPrint("\nWrite partition   : %hu, 1-cylinder %s DUMMY", e.src, q->primary ? "primary" : "logical");
      rc = grWrite(*vdisk, qfrom, qlast - qfrom + 1, f, QRN_IMG_RAW | QRN_IMG_APPEND | QRN_IMG_NOPROG);
      pos = qlast + 1;
    }
    else if (rc == rc_ok)
    {
      // Copied out of p and q before the writes, since each grWrite switches the selected disk.
      // The source disk is taken from the partition, not from srcDisk, because -A allows several
      // source disks.
      ULN64 sig = p->lvmReserved;
      USHORT pdisk = p->disknr;
      ULN64 pbase = p->basePsn, plast = p->lastPsn, qbase = q->basePsn;
      BYTE  type = p->partent.PartitionType;

      if (!q->primary)
      {
        OvPrint("\nWrite partition   : %hu, logical EBR track", e.src);
        // The EBR must come from the virtual disk. The source's EBR describes the old layout.
        rc = grWrite(*vdisk, q->partPsn, qbase - q->partPsn, f, QRN_IMG_RAW | QRN_IMG_APPEND | QRN_IMG_NOPROG);
        pos = qbase;
      }
      if (rc == rc_ok)
      {
        OvPrint("\nWrite partition   : %hu, %s 0x%2.2hx partition contents", e.src, style, (USHORT)type);
        // The signature area is held back from the source data. For sectors 63 to 16127 with 63
        // reserved, 16065 - 63 = 16002 sectors are copied, and pos then stands 16002 sectors
        // behind the start of the copy.
        rc = grWrite(pdisk, pbase, plast - pbase + 1 - sig, f, QRN_IMG_RAW | QRN_IMG_APPEND);
        pos = qbase + (plast - pbase + 1 - sig);
      }
      if ((rc == rc_ok) && (sig != 0))
      {
        // A copy can be larger than its source, so the space up to its own signature area is
        // filled first. The area itself is read from the virtual disk, where the clone and lvm
        // commands prepared it.
        rc = grPadTo(*vdisk, &pos, qlast + 1 - sig, f);
        if (rc == rc_ok)
        {
          OvPrint("\nWrite partition   : %hu, %s 0x%2.2hx LVM signature area", e.src, style, (USHORT)type);
          rc = grWrite(*vdisk, qlast + 1 - sig, sig, f, QRN_IMG_RAW | QRN_IMG_APPEND | QRN_IMG_NOPROG);
          pos = qlast + 1;
        }
      }
      if (rc == rc_ok)
      {
        // Fills the rest of a larger copy. After a signature area pos is already at the end, and
        // this writes nothing.
        rc = grPadTo(*vdisk, &pos, qlast + 1, f);
      }
    }
    if (rc != rc_ok)
    {
      return rc;
    }
  }
  if (!grNo('m'))
  {
    qrnGuiStdMessage("Partitions copied, finishing image");
  }
  if (test)
  {
    return rc_ok;
  }
  // post-processing on the image itself
  {
    char q = '\'';

    // The check may change q to another quote character, so the command below uses q instead of a
    // fixed quote. A name that cannot be quoted stops the run here, with the image already
    // written.
    if (!qrnGenQuotableName(f, &q))
    {
      return rc_value_error;
    }
    snprintf(cmd, sizeof(cmd), "attach -i:%c%s%c", q, f, q);
  }
  if ((rc = grRun(cmd, v, TRUE)) != rc_ok)
  {
    return rc;
  }
  (void)qrnReadDiskInfo(0);
  *imgDisk = qrnPartitionableDisks();
  // The virtual disk goes before the fixes start, so that the image's partitions can take over its
  // partition numbers. The e.virt values noted earlier depend on this.
  snprintf(cmd, sizeof(cmd), "detach -B %hu", *vdisk);
  if ((rc = grRun(cmd, v, TRUE)) != rc_ok)
  {
    return rc;
  }
  (void)qrnReadDiskInfo(0);
  // Removing a disk moves the higher numbers down by one: with the virtual disk as 3 and the image
  // as 4, the image becomes 3.
  if (*imgDisk > *vdisk)
  {
    (*imgDisk)--;
  }
  *vdisk = 0;                                 // gone
  qrna->stdoutProgress = 0;
  for (const GrEntry &e : list)
  {
    if (e.post == 0)
    {
      continue;
    }
    snprintf(cmd, sizeof(cmd), "part -r -q %hu", e.virt);
    (void)grRun(cmd, v, TRUE);
    // The result of the part command is not used. What counts is that the wanted partition is now
    // the open one. If it is not, the fixes are skipped, because they would otherwise work on
    // whatever else is selected.
    if ((qrna->fsInfo != nullptr) && (qrna->fsInfo->partid == e.virt))
    {
      if ((e.post & GR_FIXPBR) && ((rc = grRun("fixpbr -B", v, TRUE)) != rc_ok))
      {
        return rc;
      }
      // a volume without a BOOT.INI has no index to fix
      if ((e.post & GR_BOOTINI) && ((rc = grRun("bootini -B fix -2", v, TRUE)) != rc_ok) && (rc != rc_not_found))
      {
        return rc;
      }
    }
  }
  snprintf(cmd, sizeof(cmd), "part -a -c -V -d:%hu", *imgDisk);
  // The result of this closing command on the image becomes the result of the whole run.
  return qrnRunComposed(cmd, v, FALSE);
}
}

ULONG qrnvGrabPartitions()
{
  BOOL                 v       = !grNo('v');
  // -A wins over -D-, since it is looked at first.
  ULONG                checks  = grGiven('A') ? 0 : (grNo('D') ? GR_SAMEDISK | GR_ASCENDING : 7);
  BOOL                 ownLog  = FALSE;
  std::string          file;
  std::vector<GrEntry> list;
  USHORT               srcDisk = 0;
  USHORT               vdisk   = 0;
  USHORT               imgDisk = 0;
  ULONG                rc;

  ENTER();
  if (grGiven('?') || (strcmp(OvaGetArgv(OVA_SEL_CURRENT, 1), "?") == 0))
  {
    grUsage();
    RETURN(rc_ok);
  }
  if (!grGiven('g'))
  {
    RETURN(grListError("List of partitions in -g: option is mandatory!"));
  }
  if (!grNo('m'))
  {
    qrnGuiStdMessage("Analysing disks, prepare to create image");
  }
  {
    char name[QRN_MAXPATH];

    snprintf(name, sizeof(name), "%s", OvaGetArgv(OVA_SEL_CURRENT, 1));
    if (name[0] != 0)
    {
      // A log is started only when none is open. It is named after the image without its
      // extension, while the image name itself gets the default extension afterwards.
      if (log_handle == nullptr)
      {
        char logName[QRN_MAXPATH];

        snprintf(logName, sizeof(logName), "%s", name);
        (void)OvStripExtension(logName);
        ownLog = OvAppendToCheckedLogFile(logName, TRUE);
      }
      (void)OvFnameExtension(name, "hdd");
      file = name;
    }
  }
  // Returns after this point go through here, so that a log begun by this command is ended, while
  // one that was already open stays as it was.
  auto finish = [&](ULONG result) {
    if (ownLog)
    {
      (void)OvAppendToLogFile("", TRUE);
    }
    return result;
  };
  // the partition list
  (void)qrnReadDiskInfo(0);
  {
    char        text[QRN_CMD_SIZE];
    char        msg[128];
    OVA_OPTION *g = OvaGetOption(OVA_SEL_CURRENT, 'g');
    USHORT      next = 0;

    // A single number after -g: can arrive as a number instead of a string. Both forms are turned
    // into text so that one loop reads them.
    if (g->type == OVA_NUMBER)
    {
      snprintf(text, sizeof(text), "%llu", (unsigned long long)g->value.number);
    }
    else
    {
      snprintf(text, sizeof(text), "%s", OvaOptionStr(OVA_SEL_CURRENT, 'g', nullptr, ""));
    }
    for (const char *s = text; *s != 0;)
    {
      if (*s == ' ')
      {
        s++;
        continue;
      }
      if (!isdigit((unsigned char)*s))
      {
        snprintf(msg, sizeof(msg), "Invalid character in partition number string: '%c'!", *s);
        RETURN(finish(grListError(msg)));
      }
      ULONG n = 0;
      for (; isdigit((unsigned char)*s); s++)
      {
        // Stops growing once above 100000, so a long string of digits cannot wrap round to an
        // existing partition number. The error text then shows the shortened number: 123456789 is
        // reported as 123456.
        n = (n > 100000) ? n : n * 10 + (ULONG)(*s - '0');
      }
      // The range is checked before the cast to USHORT. Otherwise 65537 would turn into 1.
      const QRNPARTINFO *p = ((n >= 1) && (n <= qrnNrPart)) ? qrnGetPartInfo((USHORT)n) : nullptr;
      char               vol[QRN_LVM_NAME_TEXT];
      char               part[QRN_LVM_NAME_TEXT];

      if (p == nullptr)
      {
        snprintf(msg, sizeof(msg), "Partition number %lu does not exist!", (unsigned long)n);
        RETURN(finish(grListError(msg)));
      }
      if (list.empty())
      {
        const QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);

        srcDisk = p->disknr;
        // Counting starts at the disk's first partition, so partitions skipped before the first
        // grabbed one get dummies too. If the disk information is missing, it starts at the
        // grabbed partition and no leading dummies arise.
        next    = (d != nullptr) ? d->firstpart : p->id;
      }
      else if ((checks & GR_SAMEDISK) && (p->disknr != srcDisk))
      {
        snprintf(msg, sizeof(msg), "Partition number %hu is not on the SAME disk!", p->id);
        RETURN(finish(grListError(msg)));
      }
      else if ((checks & GR_ASCENDING) && (p->id < next))
      {
        snprintf(msg, sizeof(msg), "Partition number %hu is not in ascending order!", p->id);
        RETURN(finish(grListError(msg)));
      }
      // Only the verdict matters here, as grBuild quotes the names again. Refusing at this point
      // comes before any disk is attached.
      if ((p->lvminfo != 0) && !grLvmNames(p, vol, part))
      {
        snprintf(msg, sizeof(msg), "The LVM names of partition %hu hold a quote character or the separator!", p->id);
        RETURN(finish(grListError(msg)));
      }
      // For -g:'1 3' on a disk whose first partition is 1, entry 1 sets next to 2. Reading 3 then
      // adds a dummy for 2 ahead of 3 itself. Partitions behind the last grabbed one get no dummy.
      for (USHORT d = next; (checks & GR_DUMMIES) && (d < p->id); d++)
      {
        list.push_back({d, 0, TRUE, 0});
        if (v)
        {
          OvPrint("1cyl dummy for nr : %hu\n", d);
        }
      }
      list.push_back({p->id, 0, FALSE, 0});
      if (list.size() > GR_MAX_ENTRIES)
      {
        RETURN(finish(grListError("The partition list needs more than 1000 entries, dummies included!")));
      }
      next = (USHORT)(p->id + 1);
      if (v)
      {
        OvPrint("Grab partition nr : %hu\n", p->id);
      }
    }
    if (list.empty())
    {
      RETURN(finish(grListError("List of partitions in -g: option is mandatory!")));
    }
  }
  if (!file.empty())
  {
    // lstat, not a library path: on Windows that would read the UTF-8 name
    // in the code page, and throw for bytes it cannot convert.
    struct stat st;

    // lstat does not follow links, so a link is refused even when it points to a regular file. A
    // name that does not exist yet makes lstat fail and passes.
    if ((lstat(file.c_str(), &st) == 0) && !S_ISREG(st.st_mode))
    {
      OvPrint("\nThe image name '%s' is a symbolic link or names something other than a file!\n", file.c_str());
      RETURN(finish(rc_value_error));
    }
  }
  rc = grBuild(list, srcDisk, file, v, &vdisk, &imgDisk);
  // detach what this command attached, by number
  {
    char   cmd[64];
    // After a complete run this is the image, as vdisk was set to 0. When the run stopped before
    // the image was attached, it is the virtual disk. Zero means that nothing was attached.
    USHORT last = (imgDisk != 0) ? imgDisk : vdisk;

    if (last != 0)
    {
      snprintf(cmd, sizeof(cmd), "detach -B %hu", last);
      (void)grRun(cmd, v, TRUE);
      (void)qrnReadDiskInfo(0);
    }
  }
  // The result is that of the build. The detach above does not change it.
  RETURN(finish(rc));
}
