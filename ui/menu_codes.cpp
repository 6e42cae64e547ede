// The codes of the submenus filled at run time: code - base - 100 is the
// disk number, partition id, freespace area id, volume index or list
// number, 0 for an "All" entry.
#include "ui/menu_codes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "command/command.h"
#include "command/gencmds.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/filedlg.h"
#include "lib/window/msgbox.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "ui/crdlgs.h"
#include "ui/filedlgs.h"
#include "ui/stdproc.h"
#include "ui/windowed.h"


// Turns the code of a run-time menu entry into a command or an action. Each row gives a base, the
// number of entries, a command template and whether the action is bracketed as work.
// qrnMenuRunTimeCode finds the row, derives the entry number n and fills the template; rows with a
// null template go to mcSpecial, whose helpers look up the partition, disk or volume, ask the user
// where needed and build the command themselves. The ranges must not overlap, because the first
// matching row wins, and a new row without a template also needs a case in mcSpecial.
const QRNMENUBASE qrnMenuBases[] = {
  {5000, 24, "disk %u", FALSE},
  {5030, 24, "qrnfast %u -!", TRUE},
  {5060, 24, "qrndisk %u -!", TRUE},
  {5090, 24, "fixchs %u -c", FALSE},
  {5120, 24, "fixext %u 05", FALSE},
  {5150, 24, "fixext -all %u 0f", FALSE},
  {5180, 24, "newmbr %u -c", FALSE},
  {5210, 24, "newmbr %u", FALSE},
  {5240, 24, nullptr, TRUE},
  {5270, 24, nullptr, TRUE},
  {5300, 24, "ntsign %u", FALSE},
  {5330, 24, nullptr, TRUE},
  {5360, 24, "walk %u", FALSE},
  {5390, 24, "bmfix %u", FALSE},
  {5420, 24, "vcu %u", FALSE},
  {5450, 24, "lvmredo %u", FALSE},
  {5480, 24, "pclear %u ls", FALSE},
  {5510, 24, "lvm -d:%u -n", FALSE},
  {5540, 24, "lvm -d:%u -G", FALSE},
  {5570, 24, nullptr, FALSE},
  {5600, 24, "detach %u", FALSE},
  {5630, 30, nullptr, FALSE},
  {5660, 24, "cleanup %u -c", FALSE},
  {5690, 24, nullptr, TRUE},
  {5720, 24, nullptr, TRUE},
  {5750, 24, nullptr, TRUE},
  {5780, 24, nullptr, TRUE},
  {5810, 24, nullptr, TRUE},
  {5840, 24, nullptr, TRUE},
  {5870, 24, "alignext %u", FALSE},
  {5900, 24, nullptr, TRUE},
  {5930, 24, "lvm -d:%u -C", FALSE},
  {5960, 24, nullptr, TRUE},
  {5990, 24, nullptr, TRUE},
  {6020, 24, nullptr, TRUE},
  {6050, 24, nullptr, TRUE},
  {6080, 24, nullptr, TRUE},
  {7000, 257, nullptr, TRUE},
  {7300, 8, nullptr, TRUE},
  {10000, 30, nullptr, FALSE},
  {11000, 1000, "part -q -a %u", FALSE},
  {12000, 1000, "base -f:%u", FALSE},
  {13000, 1000, "base -f:%u -l", FALSE},
  {14000, 1000, "startable %u multi", FALSE},
  {15000, 1000, "startable %u clear", FALSE},
  {16000, 1000, "setacces %u hidden", FALSE},
  {17000, 1000, "setacces %u visible", FALSE},
  {18000, 1000, "setacces %u multi", FALSE},
  {19000, 1000, "delete %u", FALSE},
  {20000, 1000, nullptr, TRUE},
  {21000, 1000, nullptr, TRUE},
  {22000, 1000, nullptr, FALSE},
  {23000, 1000, nullptr, FALSE},
  {24000, 1000, "base -f:%u#wipe z", FALSE},
  {25000, 1000, "move -a -f:%u -P", FALSE},
  {26000, 1000, "move -c -a -f:%u -P", FALSE},
  {27000, 1000, nullptr, TRUE},
  {28000, 1000, "pt %u -r", FALSE},
  {29000, 1000, "pt %u", FALSE},
  {30000, 1000, "lvm %u -v- -l-", FALSE},
  {31000, 1000, "lvm %u -D", FALSE},
  {32000, 1000, nullptr, TRUE},
  {33000, 1000, nullptr, TRUE},
  {34000, 1000, "part -Q -2- %u#fs fat -2- -Q -q#0#format -!", FALSE},
  {35000, 30, nullptr, FALSE},
  {36000, 1000, "part -v -a %u", FALSE},
  {37000, 1000, "lvmshow %u", FALSE},
  {38000, 1000, nullptr, TRUE},
  {39000, 1000, nullptr, TRUE},
  {40000, 1000, "alignext -p:%u", FALSE},
  {41000, 24, "geo -! -d:%u", FALSE},
  {42000, 24, "gpt %u -fix", FALSE},
  {43000, 24, "gpt2mbr %u", FALSE},
  {44000, 24, "mbr2gpt %u", FALSE},
};
const ULONG qrnMenuBaseCount = sizeof(qrnMenuBases) / sizeof(qrnMenuBases[0]);

const QRNMENUBASE *qrnMenuBaseOf(ULONG code, ULONG *n)
{
  for (const QRNMENUBASE &b : qrnMenuBases)
  {
    // The range starts 100 above the base: code 5102 falls in the row with base 5000 and gives n =
    // 2, so "disk 2". n is set just when a row is found.
    if ((code >= b.base + 100) && (code < b.base + 100 + b.count))
    {
      *n = code - b.base - 100;
      return &b;
    }
  }
  return nullptr;
}

// The device name of volume n: the first word of its list entry.
static BOOL mcVolumeName(ULONG n, char *name, size_t size)
{
  OVSELIST *list = qrnMenuVolumeList();

  if (list == nullptr)
  {
    return FALSE;
  }
  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *it = list->items[i];
    // Entries are matched by their value, 100 + n, so the position in the list does not matter.
    if ((it != nullptr) && (it->value == 100 + n) && (it->text != nullptr))
    {
      snprintf(name, size, "%s", it->text);
      char *end = strchr(name, ' ');
      if (end != nullptr)
      {
        *end = 0;
      }
      // An entry that starts with a blank yields an empty name and counts as not found.
      return name[0] != 0;
    }
  }
  return FALSE;
}

// "fmt" with a name read from a disk or the system, quoted, or FALSE
// after saying why the name cannot be used.
static BOOL mcWithName(char *cmd, size_t size, const char *head, const char *name, const char *tail)
{
  char q;

  // The quote character is picked to suit the name, and a name that cannot be quoted stops the
  // command here.
  if (!qrnGenQuotableName(name, &q))
  {
    return FALSE;
  }
  int len = snprintf(cmd, size, "%s%c%s%c%s", head, q, name, q, tail);
  // A command that did not fit is refused, since a cut-off one could name a different object.
  return (len > 0) && ((size_t)len < size);
}

static ULONG mcBootManager(OVWHANDLE hwnd, ULONG base, ULONG n)
{
  char cmd[QRN_CMD_SIZE];

  // Number 0 is the "All" entry, which needs no partition and clears or sets without a name.
  if (n == 0)
  {
    return qrnMenuRun(hwnd, 'R', (base == 22000) ? "setboot -B -b" : "setboot -0:");
  }
  const QRNPARTINFO *p = qrnGetPartInfo((USHORT)n);
  if ((p == nullptr) || (p->bmname[0] == 0))
  {
    return 0;
  }
  // The stored menu name may fill its field without a terminator, so the copy has one byte more
  // and the precision bounds the read.
  char name[sizeof(p->bmname) + 1];
  snprintf(name, sizeof(name), "%.*s", (int)sizeof(p->bmname), p->bmname);
  if (!mcWithName(cmd, sizeof(cmd), (base == 22000) ? "setboot -B -iba:" : "setboot -0:", name, ""))
  {
    return rc_invalid_data;
  }
  return qrnMenuRun(hwnd, 'R', cmd);
}

static ULONG mcBmgrDelete(ULONG n)
{
  char               cmd[QRN_CMD_SIZE];
  const QRNPARTINFO *p = qrnGetPartInfo((USHORT)n);

  if (p == nullptr)
  {
    return 0;
  }
  // For a partition with LVM information the lvm command runs first; its result is dropped, so the
  // menu name is removed even if that step fails.
  if (p->lvminfo != 0)
  {
    snprintf(cmd, sizeof(cmd), "lvm %u -P- -m-", n);
    (void)qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  snprintf(cmd, sizeof(cmd), "setname %u -B", n);
  return qrnMultiCommand(cmd, 0, TRUE, FALSE, FALSE);
}

static ULONG mcBmgrInstall(OVWHANDLE hwnd, ULONG n)
{
  char               cmd[QRN_CMD_SIZE];
  const QRNPARTINFO *f = qrnGetFreeInfo((USHORT)n);

  if (f == nullptr)
  {
    return 0;
  }
  // The length is kept so that the option for the end of the area can be appended.
  int len = snprintf(cmd, sizeof(cmd), "cr pri bmgr 1,c -L -F -f:%u", n);
  // Both sector numbers are inclusive, hence the + 1.
  ULN64 size = f->lastPsn - f->basePsn + 1;
  // The question is skipped in batch mode and when the area is no larger than a cylinder; the
  // start of the area is then used.
  if ((size > f->cylsize) && (qrna->batch == 0))
  {
    // 2048 sectors of 512 bytes make one MiB, so 409600 sectors are shown as 200.
    ULONG mib = (ULONG)(size / 2048);
    if (!OvConfirm(3240, "The selected freespace area (%u MiB) is larger than one disk cylinder, the default "
                         "Bootmanager size. It can be installed at the start or the end of that area.\n\nDo you "
                         "want to install Bootmanager at the start of the freespace area ? [Y/N]: ",
                   mib))
    {
      // Answering no does not cancel: it selects the end of the area.
      snprintf(cmd + len, sizeof(cmd) - (size_t)len, " -e");
    }
  }
  // An abort at the question would otherwise pass for a no and start the installation.
  if (OvAbort())
  {
    return rc_user_abort;
  }
  return qrnMenuRun(hwnd, 'R', cmd);
}

static ULONG mcWipeTrack(OVWHANDLE hwnd, ULONG n)
{
  char               cmd[QRN_CMD_SIZE];
  const QRNPARTINFO *p = qrnGetPartInfo((USHORT)n);

  if (p == nullptr)
  {
    return 0;
  }
  const QRNDISKINFO *d       = qrnGetDiskInfo(p->disknr);
  BOOL               logical = (p->primary == 0) && (p->ebrLink != nullptr);
  // Wiping starts one sector after the EBR of a logical partition, or at sector 1 behind the MBR,
  // so the table itself is kept.
  ULN64              start   = logical ? p->ebrLink->basePsn + 1 : 1;
  // The end is exclusive: the partition's first sector, or the track size for a primary. An
  // unknown disk gives 0 and so nothing to wipe.
  ULN64              end     = logical ? p->basePsn : ((d != nullptr) ? d->geosect : 0);
  ULN64              count   = (end > start) ? end - start : 0;
  ULN64              keep    = (p->lvminfo != 0) ? 1 : 0;    // the LVM sector stays

  // On a 63-sector track with LVM information the count goes from 62 to 61: sectors 1 to 61 are
  // wiped and 62 stays. The checks keep the unsigned values from wrapping.
  count = (count > keep) ? count - keep : 0;
  if (count == 0)
  {
    (void)OvNamedMessage(TRUE, 3426, " ERROR: No sectors to wipe ",
                         "There are no reserved sectors before partition %hu", p->id);
    return 0;
  }
  OvPrint("\nWipe %u reserved sectors in %sBR track for %s partition %hu\n", (ULONG)count, logical ? "E" : "M",
          logical ? "LOGICAL" : "PRIMARY", p->id);
  // The # separates two commands, so the disk is opened before the wipe runs on it.
  snprintf(cmd, sizeof(cmd), "disk %hu -q#wipe z %llu %llu", p->disknr, (unsigned long long)start,
           (unsigned long long)count);
  return qrnMenuRun(hwnd, 'R', cmd);
}

static ULONG mcVolume(OVWHANDLE hwnd, ULONG base, ULONG n)
{
  char cmd[QRN_CMD_SIZE];
  char name[128];

  // A volume that is no longer in the list makes the entry do nothing.
  if (!mcVolumeName(n, name, sizeof(name)))
  {
    return 0;
  }
  if (!mcWithName(cmd, sizeof(cmd), "dev ", name, (base == 35000) ? " -v" : ""))
  {
    return rc_invalid_data;
  }
  return qrnMenuRun(hwnd, 'R', cmd);
}

BOOL qrnMenuScriptPath(const char *name, char *path, size_t size)
{
  const char *dirs[2];
  int         count = 0;

  // The -dir directory is searched first, and just when that option was given; a script there
  // hides one of the same name beside the program.
  if (OvaGetOption(OVA_SEL_FIRST, OVA_OPT_DIR) != nullptr)
  {
    dirs[count++] = qrna->dirPath;
  }
  if (QrnExecutableDir[0] != 0)
  {
    dirs[count++] = QrnExecutableDir;
  }
  for (int i = 0; i < count; i++)
  {
    int len = snprintf(path, size, "%s/%s.qrn", dirs[i], name);
    // A path that was cut off or that qrnTrustedScript rejects is passed over and the next
    // directory is tried. The path buffer is meaningful just when TRUE is returned.
    if ((len > 0) && ((size_t)len < size) && qrnTrustedScript(path))
    {
      return TRUE;
    }
  }
  OvPrint("\nThe script '%s.qrn' is not installed beside the program or in the -dir directory, nothing is run\n",
          name);
  return FALSE;
}

// runscript with an installed script by its full path, the disk and the tail.
static ULONG mcScript(OVWHANDLE hwnd, const char *name, ULONG n, const char *tail)
{
  char path[QRN_CMD_SIZE];
  char head[32];
  char cmd[QRN_CMD_SIZE];

  if (!qrnMenuScriptPath(name, path, sizeof(path)))
  {
    return rc_not_found;
  }
  // Despite its name, head goes behind the quoted path: disk 2 with an image tail gives " 2
  // qrnpuppy.imz 29600".
  snprintf(head, sizeof(head), " %u%s", n, tail);
  if (!mcWithName(cmd, sizeof(cmd), "runscript -Q ", path, head))
  {
    return rc_invalid_data;
  }
  return qrnMenuRun(hwnd, 'R', cmd);
}

// A new type for partition n, chosen from the list of its table's kind.
static ULONG mcSetType(OVWHANDLE hwnd, ULONG n)
{
  char               cmd[QRN_CMD_SIZE];
  char               title[64];
  const QRNPARTINFO *p = qrnGetPartInfo((USHORT)n);

  if (p == nullptr)
  {
    return 0;
  }
  if (p->tablenr == QRN_TABLE_GPT)
  {
    char guid[40] = "";
    snprintf(title, sizeof(title), "New type for GPT partition %2.2hu", p->id);
    if (!qrnPromptGptPartitionType(title, 5902, guid))
    {
      return 0;
    }
    // An opening brace is skipped and the precision of 36 drops the closing one, leaving the bare
    // GUID inside the quotes.
    snprintf(cmd, sizeof(cmd), "settype %hu %hu -t:'%36.36s'", p->id, p->disknr, (guid[0] == '{') ? guid + 1 : guid);
  }
  else
  {
    ULONG type = 0;
    snprintf(title, sizeof(title), "New type for MBR partition %2.2hu", p->id);
    if (!qrnPromptMbrPartitionType(title, 5901, &type))
    {
      return 0;
    }
    // This value does not fit the one-byte hexadecimal form used below, so it is passed as the
    // word FAT.
    if (type == 0x106)
    {
      snprintf(cmd, sizeof(cmd), "settype %hu %hu FAT", p->id, p->disknr);
    }
    else
    {
      snprintf(cmd, sizeof(cmd), "settype %hu %hu 0x%x", p->id, p->disknr, type);
    }
  }
  return qrnMenuRun(hwnd, 'R', cmd);
}

// A new partition in freespace area n, GPT or MBR by the area's kind.
static ULONG mcCreate(OVWHANDLE hwnd, ULONG n)
{
  char         cmd[QRN_CMD_SIZE] = "";
  QRNPARTINFO *f = qrnGetFreeInfo((USHORT)n);

  if (f == nullptr)
  {
    return 0;
  }
  // The type value of the freespace area decides the dialog: below 0xF0 is GPT, the rest is MBR.
  BOOL ok = (f->partent.PartitionType < 0xF0) ? ovwCreateGptPartDialog(f, cmd) : ovwCreateMbrPartDialog(f, cmd);
  // A dialog that was cancelled or left the command empty runs nothing.
  return (ok && (cmd[0] != 0)) ? qrnMenuRun(hwnd, 'R', cmd) : 0;
}

// A file name from a dialog for a command: no wildcard, not a directory,
// and quotable as one argument.
static BOOL mcFileName(const char *name)
{
  size_t len = strlen(name);

  // The empty name is tested first, because the last test reads the character at len - 1.
  if ((len == 0) || (strpbrk(name, "*?") != nullptr) || (name[len - 1] == '/'))
  {
    (void)OvNamedMessage(TRUE, 0, " ERROR: Invalid filename ", "The name '%s' is not a valid file name here", name);
    return FALSE;
  }
  return TRUE;
}

static ULONG mcMbrImage(OVWHANDLE hwnd, ULONG n, BOOL save)
{
  char file[OVFD_RESULT_SIZE] = "";
  char head[64];
  char cmd[QRN_CMD_SIZE];
  char name[32];
  BOOL ok;

  if (save)
  {
    // Disk 1 is offered as "disk1mbr".
    snprintf(name, sizeof(name), "disk%umbr", n);
    ok = ovwSaveAsFileDialog("*.img", nullptr, name, 3422, nullptr, " Specify file for saving the MBR code to ", file);
  }
  else
  {
    ok = ovwOpenFileDialog("*.img", nullptr, "", 3421, nullptr, " Select the MBR code imagefile to be restored ", file);
  }
  if (!ok)
  {
    return 0;
  }
  if (!mcFileName(file))
  {
    return rc_invalid_data;
  }
  if (save)
  {
    snprintf(head, sizeof(head), "disk %u#image ", n);
  }
  else
  {
    snprintf(head, sizeof(head), "newmbr %u -I:", n);
  }
  // Saving gives a command such as disk 1#image "file" 0 1, while restoring puts the quoted name
  // straight after -I: and has no tail.
  if (!mcWithName(cmd, sizeof(cmd), head, file, save ? " 0 1" : ""))
  {
    return rc_invalid_data;
  }
  return qrnMenuRun(hwnd, 'N', cmd);
}

// The check of partition n, run in a directory chosen for its files.
static ULONG mcCheck(OVWHANDLE hwnd, ULONG n)
{
  char dir[OVFD_RESULT_SIZE] = "";
  char cmd[QRN_CMD_SIZE];

  if (!ovwSelDirFileDialog(nullptr, 3337, nullptr, " Select writable directory for QRNC*.P* files ", dir))
  {
    return 0;
  }
  size_t len = strlen(dir);
  // Trailing slashes go, but a lone "/" stays: "/tmp//" becomes "/tmp".
  while ((len > 1) && (dir[len - 1] == '/'))
  {
    dir[--len] = 0;
  }
  if (!mcWithName(cmd, sizeof(cmd), "cd ", dir, ""))
  {
    return rc_invalid_data;
  }
  ULONG rc = qrnMenuRun(hwnd, 'R', cmd);
  // If the directory change fails the check must not run, or its files would land in the current
  // directory.
  if (rc != rc_ok)
  {
    return rc;
  }
  snprintf(cmd, sizeof(cmd), "qrncheck %u", n);
  return qrnMenuRun(hwnd, 'R', cmd);
}

// Partition n onto the Boot Manager menu under a name the user gives.
static ULONG mcBmgrAdd(ULONG n)
{
  char               cmd[QRN_CMD_SIZE];
  char               text[256];
  char               name[32];
  char               head[64];
  const QRNPARTINFO *p   = qrnGetPartInfo((USHORT)n);
  // The pointer is tested here as well, because this runs before the null check below.
  BOOL               lvm = (p != nullptr) && (p->lvminfo != 0);

  if (p == nullptr)
  {
    return 0;
  }
  // GPT partitions are turned away before the user is asked for a name.
  if (p->tablenr == QRN_TABLE_GPT)
  {
    (void)OvNamedMessage(TRUE, 0, " ERROR: Invalid partition style ", "GPT style partitions can not be added to Bootmanager");
    return 0;
  }
  snprintf(text, sizeof(text), "Specify the name to be used on the Bootmanager menu for this partition.\n\n%s",
           lvm ? "This will become the LVM volume name too." : "");
  // The current menu name is the starting value of the prompt.
  snprintf(name, sizeof(name), "%.*s", (int)sizeof(p->bmname), p->bmname);
  // A name that also becomes the LVM volume name may be longer, 21 against 10; both fit in the
  // 32-byte buffer.
  ULONG answer = ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr, text, " Partition name on the menu ", 3828, 0,
                              lvm ? 21 : 10, name);
  if ((answer == 2) || (answer == OVW_RC_BADHANDLE))
  {
    return 0;
  }
  // The volume name is set before the menu name. A name that cannot be quoted ends the call before
  // either command has run.
  if (lvm)
  {
    snprintf(head, sizeof(head), "lvm %u -P- -m -v:", n);
    if (!mcWithName(cmd, sizeof(cmd), head, name, ""))
    {
      return rc_invalid_data;
    }
    (void)qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  snprintf(head, sizeof(head), "setname %u -B ", n);
  if (!mcWithName(cmd, sizeof(cmd), head, name, ""))
  {
    return rc_invalid_data;
  }
  return qrnMultiCommand(cmd, 0, TRUE, FALSE, FALSE);
}

// A base without a plain template.
static ULONG mcSpecial(OVWHANDLE hwnd, const QRNMENUBASE *b, ULONG n)
{
  char               cmd[QRN_CMD_SIZE];
  const QRNDISKINFO *d;

  switch (b->base)
  {
    case 5330:
      snprintf(cmd, sizeof(cmd), "disk %u#wipe z 0 -s:32,m", n);
      {
        // The result is kept over the message, so the caller gets the outcome of the wipe and not
        // that of the message box.
        ULONG rc = qrnMenuRun(hwnd, 'R', cmd);
        (void)OvNamedMessage(TRUE, 3424, " INFO: Reboot recommended ",
                             "It is strongly advised to REBOOT the system now to allow it to determine the correct "
                             "disk geometry and size. This may be required to 'see' the full capacity of the disk. "
                             "For removable media like memory sticks an eject/reinsert should be enough.");
        return rc;
      }
    case 5630:
      // Number 0 is drive A, so 2 gives "eject C:".
      snprintf(cmd, sizeof(cmd), "eject %c:", (char)('A' + n));
      // Ejecting changes the set of volumes, so the cached list is marked stale first.
      qrnMenuVolumesStale();
      return qrnMenuRun(hwnd, 'R', cmd);
    case 5690:
      if ((d = qrnGetDiskInfo((USHORT)n)) == nullptr)
      {
        return 0;
      }
      // Sector 0 is kept, and with LVM information the last sector of the track too: a track of 63
      // wipes 62 sectors or 61.
      snprintf(cmd, sizeof(cmd), "disk %u#wipe z 1 %u", n, d->geosect - ((d->lvmsnd != 0) ? 2 : 1));
      return qrnMenuRun(hwnd, 'R', cmd);
    case 5900:
      if (qrnGetDiskInfo((USHORT)n) == nullptr)
      {
        return 0;
      }
      snprintf(cmd, sizeof(cmd), "lvmclean %u", n);
      return qrnMenuRun(hwnd, 'R', cmd);
    case 5960:
      // Number 0 stands for all disks and leaves out the -d option.
      if (n == 0)
      {
        return qrnMenuRun(hwnd, 'R', "lvm -c");
      }
      snprintf(cmd, sizeof(cmd), "lvm -c -d:%u", n);
      return qrnMenuRun(hwnd, 'R', cmd);
    case 5720: return mcScript(hwnd, "qrnusb32", n, "");
    case 5750: return mcScript(hwnd, "qrnf32st", n, "");
    case 5780: return mcScript(hwnd, "qrnf16st", n, "");
    case 5810: return mcScript(hwnd, "qrnifstd", n, "");
    case 5840: return mcScript(hwnd, "qrnjfs35", n, "");
    case 5990: return mcScript(hwnd, "qrnpuppy", n, " qrnpup64.imz 60000");
    case 6020: return mcScript(hwnd, "qrnpuppy", n, " qrnpuppy.imz 29600");
#if !defined(_WIN32)
    // On Windows these two cases do not exist, and their codes end in the default branch as
    // unknown commands.
    case 6050: return qrnMenuUnmountDisk(hwnd, n, FALSE);
    case 6080: return qrnMenuUnmountDisk(hwnd, n, TRUE);
#endif
    case 5240:
    case 5270:
      // The two bases share one helper: 5270 saves the MBR code and 5240 restores it.
      return mcMbrImage(hwnd, n, b->base == 5270);
    case 27000:
      return mcCheck(hwnd, n);
    case 32000:
      return mcBmgrAdd(n);
    case 5570:
      (void)qrnPsaveDialog(n);
      return 0;
    case 20000:
      return mcSetType(hwnd, n);
    case 21000:
      return mcCreate(hwnd, n);
    case 7000:
      OvSwitchAnsiPalette((int)n);
      // Palette and colour scheme changes act at once, without a command, so the screen has to be
      // redrawn here.
      ovwRefreshScreen();
      return 0;
    case 7300:
      (void)ovwColorScheme(n, nullptr);
      ovwInvalidateAll();
      return 0;
    case 10000:
    case 35000:
      return mcVolume(hwnd, b->base, n);
    case 22000:
    case 23000:
      return mcBootManager(hwnd, b->base, n);
    case 33000:
      return mcBmgrDelete(n);
    case 38000:
      return mcBmgrInstall(hwnd, n);
    case 39000:
      return mcWipeTrack(hwnd, n);
    default:
      return RC_CMD_UNKNOWN;
  }
}

ULONG qrnMenuRunTimeCode(OVWHANDLE hwnd, ULONG code)
{
  ULONG              n;
  const QRNMENUBASE *b = qrnMenuBaseOf(code, &n);
  ULONG              rc;

  ENTER();
  // This check must come before n is used, since n has no value when no row matched.
  if (b == nullptr)
  {
    RETURN(RC_CMD_UNKNOWN);
  }
  // The special cases return at many points, but they all come back to this function, so start and
  // done stay paired.
  if (b->work)
  {
    qrnWorkLevelStart();
  }
  if (b->format != nullptr)
  {
    char cmd[QRN_CMD_SIZE];
    // The template is used as a format string with n as its one argument, so each template must
    // hold exactly one %u.
    snprintf(cmd, sizeof(cmd), b->format, n);
    rc = qrnMenuRun(hwnd, 'R', cmd);
  }
  else
  {
    rc = mcSpecial(hwnd, b, n);
  }
  if (b->work)
  {
    qrnWorkLevelDone();
  }
  RETURN(rc);
}
