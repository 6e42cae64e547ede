// The actions of the fixed menu codes: most run one command, the others
// open a prompt, a viewer or a message first.
#include "ui/stdproc.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "command/command.h"
#include "command/gencmds.h"
#include "command/generic.h"
#include "lib/abort.h"
#include "lib/libinit.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/script/runner.h"
#include "lib/window/stdcmd.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/textview_dlg.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectortype.h"
#include "store/store.h"
#include "store/readdisplay.h"
#include "ui/diskdlgs.h"
#include "ui/dlgconv.h"
#include "ui/finddlg.h"
#include "ui/imagedlg.h"
#include "lib/logfile.h"
#include "lib/keys.h"
#include "lib/paths.h"
#include "lib/window/defproc.h"
#include "lib/window/sbview.h"
#include "lib/window/filedlg.h"
#include <unistd.h>
#include "ui/filedlgs.h"
#include "lib/window/msgbox.h"
#include "lib/window/history.h"
#include "lib/window/dialog.h"
#include "lib/window/listdlg.h"
#include "lib/window/selist.h"
#include "partition/sellists.h"
#include "ui/menu_fixed.h"
#include "ui/optdlg.h"
#include "ui/parttypehelp.h"
#include <cctype>
#include "ui/windowed.h"

const QRNFIXEDCMD qrnFixedCommands[] = {
  // Display
  {3505, 'R', "map -r"},
  {3510, 'R', "alloc"},
  {3515, 'R', "geo"},
  {3520, 'R', "dev"},
  {3530, 'R', "part -r"},
  {3541, 'R', "part -r -e"},
  {3535, 'R', "part -b-"},
  {3542, 'R', "part -r -n"},
  {3543, 'R', "part -r -n -e"},
  {3549, 'R', "part -r -s"},
  {3538, 'R', "part -w -t-"},
  {3539, 'R', "part -w:t -t-"},
  {3544, 'R', "part -r -v"},
  {3545, 'R', "part -r -V -a"},
  {3547, 'R', "pt * -r"},
  {3546, 'R', "part -r -c"},
  {3551, 'R', "base"},
  {3552, 'R', "store"},
  {3570, 'R', "d"},
  {3572, 'R', "u"},
  {3574, 'R', "x"},
  {3580, 'R', "t"},
  {3590, 'R', "t Hex"},
  {3595, 'R', "t text"},
  {3597, 'R', "speed"},
  {3598, 'R', "speed -w"},
  // File
  {3582, 'R', "gf"},
  {3584, 'R', "gb"},
  {3507, 'R', "media"},
  {3159, 'R', "media -update -v"},
  {3171, 'R', "dev"},
  {3172, 'R', "lsblk -i -o NAME,LABEL,LOG-SEC,RM,MODEL,SIZE,MOUNTPOINT"},
  // Edit
  {3210, 'N', "pte -P"},
  {3220, 'N', "lvm -P"},
  {3222, 'R', "edit   -dir"},
  {3223, 'R', "edit . -v:9"},
  {3224, 'R', "edit . -v:0"},
  {3227, 'R', "edit . -v:0 -r:32 -c:16"},
  {3225, 'R', "edit . -v:1"},
  {3226, 'R', "edit . -v:2"},
  {3230, 'R', "t#edit -P -h#t"},
  {3231, 'R', "t#edit -P -a#t"},
  {3232, 'R', "t#edit -P -u#t"},
  {3246, 'R', "find -t:0 -o:%*"},
  {3247, 'R', "find -t:5 -o:%*"},
  {3296, 'R', "uictest"},
  {3298, 'R', "uikeys"},
  // Actions
  {4431, 'R', "fs -echo- fdisk#browse"},
  {4432, 'R', "browse -P"},
  {3331, 'R', "scan -E:i"},
  {3332, 'R', "scan -E:i -w"},
  {3382, 'R', "wipe -z"},
  {3383, 'R', "wipesecure"},
  {3384, 'R', "wipefree"},
  {3386, 'R', "wipesecure -f"},
  {3847, 'R', "fs fat -2- -Q -q#0#format -!"},
  {3321, 'R', "resize"},
  {3322, 'R', "expand"},
  {3323, 'R', "resize -m"},
  {3325, 'R', "move  -e -P"},
  {3326, 'R', "move  -b -P"},
  {3883, 'R', "list -w"},
  {4433, 'R', "browse . -f"},
  {3887, 'R', "list -f -c id"},
  {3889, 'R', "recover -P"},
  {3893, 'R', "slt2list"},
  // Filesystem modes: each mode's own handler does the work
  {3270, 'R', "wipe z 0 1"},
  {3431, 'R', "super"},
  {3432, 'R', "super"},
  {3429, 'R', "serial -!"},
  {3430, 'R', "fixpbr -!"},
  {3476, 'R', "bsclear"},
  {3499, 'R', "uuid  -u"},
  {3895, 'R', "saveto  -P"},
  {4434, 'R', "undelete"},
  {4435, 'R', "check"},
  {4436, 'Q', "slt -P"},
  {4438, 'R', "id -L"},
  {4439, 'R', "fdisk -r- -Q"},
  {3439, 'R', "label"},
  {3459, 'R', "label"},
  {3479, 'R', "label"},
  {3492, 'R', "label"},
  {4479, 'R', "label"},
  {4536, 'R', "label"},
  {4542, 'R', "label"},
  {4562, 'R', "label"},
  {4602, 'R', "label"},
  {3452, 'R', "dirty clean"},
  {3468, 'R', "dirty clean"},
  {3488, 'R', "dirty clean"},
  {3495, 'R', "dirty clean"},
  {4488, 'R', "dirty clean"},
  {3453, 'R', "dirty dirty"},
  {3469, 'R', "dirty dirty"},
  {3489, 'R', "dirty dirty"},
  {3496, 'R', "dirty dirty"},
  {4489, 'R', "dirty dirty"},
  {3445, 'R', "findroot"},
  {3464, 'R', "findroot"},
  {3486, 'R', "findroot"},
  {4486, 'R', "findroot"},
  {3446, 'R', "findcp"},
  {3450, 'R', "fixsuper"},
  {3451, 'R', "fixspare"},
  {3447, 'R', "image hpfsdump 0 768 -z -!"},
  {3473, 'R', "fixboot -s"},
  {3475, 'R', "findmft"},
  {3465, 'R', "fixboot -s- -V"},
  {3474, 'R', "fixboot -s- -V-"},
  {3466, 'R', "fixntldr -V-"},
  {3467, 'R', "fixntldr -V"},
  {3433, 'N', "bootini"},
  {3900, 'R', "mft 0x0"},
  {3901, 'R', "mft 0x1"},
  {3902, 'R', "mft 0x2"},
  {3903, 'R', "mft 0x3"},
  {3904, 'R', "mft 0x4"},
  {3905, 'R', "mft 0x5"},
  {3906, 'R', "mft 0x6"},
  {3907, 'R', "mft 0x7"},
  {3908, 'R', "mft 0x8"},
  {3909, 'R', "mft 0x9"},
  {3910, 'R', "mft 0xA"},
  {3911, 'R', "mft 0xB"},
  {3920, 'R', "mft 0#image mftdump . 768 -z -!"},
  {3481, 'R', "subfind"},
  {3482, 'R', "subfind s"},
  {3483, 'R', "subfind d"},
  {3487, 'Q', "fixboot -!"},
  {4487, 'R', "bootsync -s"},
  {4497, 'R', "bootsync"},
  {3493, 'R', "label -l"},
  {3497, 'R', "dirty mount"},
  {3850, 'R', "fixboot -s"},
  {3865, 'R', "irs -!#find -t:f -o:*$%!Q"},
  {3866, 'R', "irs -!"},
  {3867, 'R', "check -r -M"},
  {3871, 'R', "ino 1"},
  {3872, 'R', "ino 2"},
  {3873, 'R', "ino 3"},
  {3874, 'R', "0x59"},
  {3876, 'R', "0x5a"},
  {3877, 'R', "0x5c"},
  {3878, 'R', "0x68"},
  {3869, 'R', "image jfsdump 0 768 -z -!"},
  {4510, 'R', "abg"},
  {4520, 'R', "bg *"},
  {4531, 'R', "ino 2"},
  {4532, 'R', "ino 7"},
  {4533, 'R', "ino 8"},
  {4515, 'R', "bsl"},
  {4610, 'R', "folder 0 -r:5"},
  {4611, 'R', "folder 1"},
  {4612, 'R', "folder 2"},
  {4616, 'R', "node 0"},
  {4617, 'R', "folder 0 -r:6"},
  {4618, 'R', "folder 0 -r:0 -trace"},
  {4619, 'R', "folder 0 -r:0 -trace -v"},
  // FDISK
  {3401, 'R', "map * + -m -M"},
  {3801, 'R', "bsfind"},
  {3272, 'R', "wipe z 0 1"},
  {3242, 'R', "setboot -list -q"},
  // Help
  {3961, 'Q', "help keyboard usage"},
  {3962, 'Q', "help mouse usage"},
  {3963, 'Q', "help clipboard"},
  {3964, 'Q', "help pull-down"},
  {3997, 'Q', "help s"},
  {3998, 'Q', "help"},
  {3999, 'Q', "about -r"},
};
const ULONG qrnFixedCommandCount = sizeof(qrnFixedCommands) / sizeof(qrnFixedCommands[0]);

const QRNFIXEDCMD *qrnFixedCommandOf(ULONG code)
{
  for (ULONG i = 0; i < qrnFixedCommandCount; i++)
  {
    if (qrnFixedCommands[i].code == code)
    {
      return &qrnFixedCommands[i];
    }
  }
  return nullptr;
}

// The viewer is modal; the work level keeps the automatic menu closed
// until it is left.
static ULONG mfViewText(const char *title, const char **lines)
{
  qrnWorkLevelStart();
  (void)ovwViewText(desktop, 0, 0, title, (char **)lines);
  qrnWorkLevelDone();
  return 0;
}

static ULONG mfGotoSector(OVWHANDLE hwnd)
{
  ULN64 sn = 0;
  ULONG rc;

  qrnWorkLevelStart();
  rc = qrnGetGotoLsnValue("Goto new LSN, default display", &sn);
  if (rc == 0)
  {
    char cmd[32];
    snprintf(cmd, sizeof(cmd), "0x%llx", (unsigned long long)sn);
    rc = qrnMenuRun(hwnd, 'R', cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

// A 2 MiB buffer, whatever the sector size of the object.
static ULONG mfSpeedLarger(OVWHANDLE hwnd)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  char   cmd[32];

  snprintf(cmd, sizeof(cmd), "speed -b:%u", 2097152u / ((bps != 0) ? bps : 512u));
  return qrnMenuRun(hwnd, 'R', cmd);
}

// A script is a sequence of commands of its own: the "run" that starts it
// is no command worth recalling.
// F6: the partitions as the File menu lists them under "Open single
// partition", the chosen one opened by that item's own code.
static ULONG mfPartitionList(OVWHANDLE hwnd)
{
  constexpr ULONG MF_OPEN_PART = 11000;   // the menu base of that submenu
  OVRECT          pos  = {4, 2, 0, 0};
  OVSELIST       *list = qrna->selists[QRN_SL_PART];

  ENTER();
  if ((list == nullptr) || (list->count == 0))
  {
    (void)OvNamedMessage(TRUE, 0, " INFO: No partitions ", "There are no partitions to open");
    RETURN(rc_ok);
  }
  ULONG chosen = ovwListBox(OVW_DESKTOP, hwnd, &pos, " Open single partition ", nullptr, 0, OVW_LB_MOVEABLE, 0, 0,
                            list);
  if ((chosen >= 100) && (chosen < 1100))
  {
    (void)ovwPostMsg(hwnd, WM_COMMAND, (void *)(uintptr_t)(MF_OPEN_PART + chosen), nullptr);
  }
  RETURN(rc_ok);
}

static ULONG mfRunScript()
{
  char  cmd[] = "run";
  ULONG rc;

  qrnWorkLevelStart();
  OvCancelAbort();
  rc = qrnMultiCommand(cmd, 0, TRUE, (BOOL)qrna->uiStatusLine, TRUE);
  qrnWorkLevelDone();
  return rc;
}

// The update scripts would fetch program code or a disk image and install
// or write it with no check of where it came from.
static ULONG mfProgramUpdates(ULONG code)
{
  qrnWorkLevelStart();
  (void)OvNamedMessage(TRUE, code, " INFO: Program updates ",
                       "This program does not download or install program code\n"
                       "or bootable images by itself.\n\n"
                       "Updates come from the packages of the operating system.");
  qrnWorkLevelDone();
  return 0;
}

// Runs one command of a sequence the way the entry field would, recalled
// from the history afterwards.
static ULONG mfHistoryRun(const char *command, ULONG flags)
{
  char cmd[QRN_CMD_SIZE];

  snprintf(cmd, sizeof(cmd), "%s", command);
  (void)ovwAdd2History(entrwin, cmd);
  return qrnMultiCommand(cmd, 0, (flags & 4) != 0, (flags & 2) != 0, (flags & 1) != 0);
}

// A superblock search under the searched filesystem's recognition, back
// in the former mode afterwards.  The pairs: superblocks only, then with
// the partition tables.
static ULONG mfSuperblockSearch(ULONG code)
{
  static const struct { const char *mode; const char *search; } fs[] = {
    {"HPFS", "HPFS"}, {"JFS", "JFS"}, {"EXT2", "EXTn"}, {"REISER", "Reiser"},
    {"NTFS", "NTFS"}, {"HFS", "HFS"}, {"XFS", "XFS"}, {nullptr, "FDISK (any)"},
  };
  ULONG idx   = (code - 3802) / 2;
  BOOL  only  = ((code - 3802) % 2) == 0;
  char  back[64] = "";
  char  cmd[QRN_CMD_SIZE];
  ULONG rc;

  qrnWorkLevelStart();
  if (fs[idx].mode != nullptr)
  {
    snprintf(back, sizeof(back), "fs %s", sti[qrntGetDefaultStore()].Fsi.mode);
    snprintf(cmd, sizeof(cmd), "fs %s", fs[idx].mode);
    (void)mfHistoryRun(cmd, 0);
  }
  snprintf(cmd, sizeof(cmd), "bsfind %s ;mode=%s", only ? "s" : "", fs[idx].search);
  rc = mfHistoryRun(cmd, 4 | 1);
  OvCancelAbort();
  if (only)
  {
    snprintf(qrna->snVerbose, sizeof(qrna->snVerbose), "-d");
  }
  if (back[0] != 0)
  {
    (void)mfHistoryRun(back, 2);
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfBmgrTimeout(OVWHANDLE hwnd)
{
  char  answer[16];
  char  cmd[32];
  ULONG rc = 0;

  qrnWorkLevelStart();
  snprintf(answer, sizeof(answer), "%hu", qrna->bmgrTimeout);
  if (ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr,
                   "Specify the time in seconds before the IBM Bootmanager menu will activate the default "
                   "selection.\n\nUse 0 for no timeout (menu stays up)",
                   " Timeout in seconds ", 3245, 0xE000, 9, answer) != OVW_DLG_CANCEL)
  {
    int seconds = 0;
    for (const char *p = answer; (*p >= '0') && (*p <= '9') && (seconds < 100000); p++)
    {
      seconds = seconds * 10 + (*p - '0');
    }
    snprintf(cmd, sizeof(cmd), "setboot -t:%d", seconds);
    rc = qrnMenuRun(hwnd, 'R', cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

// The settings toggles: the command switches the flag to its other state.
static ULONG mfToggle(OVWHANDLE hwnd, const char *fmt, BOOL on)
{
  char cmd[64];

  snprintf(cmd, sizeof(cmd), fmt, on ? "off" : "on");
  return qrnMenuRun(hwnd, 'R', cmd);
}

static ULONG mfReadOnly()
{
  ULONG store = qrntGetDefaultStore();

  qrnWorkLevelStart();
  if (qrntGetReadOnly(store, nullptr))
  {
    (void)qrntSwitch2ReadOnly(nullptr, TRUE, FALSE);
  }
  else
  {
    (void)qrntSwitch2ReadOnly("Requested by user.", TRUE, TRUE);
  }
  qrnWorkLevelDone();
  return 0;
}

// The partition open in the current mode; nothing runs without one.
static ULONG mfThisPartition(OVWHANDLE hwnd, const char *fmt)
{
  const QRNFSINFO *fsi = &sti[qrntGetDefaultStore()].Fsi;
  ULONG            rc  = 0;

  qrnWorkLevelStart();
  if (fsi->p != nullptr)
  {
    char cmd[64];
    snprintf(cmd, sizeof(cmd), fmt, fsi->partid, fsi->partid);
    rc = qrnMenuRun(hwnd, 'R', cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

// Forcing a mode overrides what the recognition found; only an informed
// user should do that, so it asks unless batch mode rules out questions.
static ULONG mfForceMode(OVWHANDLE hwnd, ULONG code)
{
  static const char *const forced[] = {
    "fs fdisk", "fs hpfs", "fs ntfs", "fs fat", "fs jfs", "fs ext", "fs reiser",
    "fs xfs", "fs hfs", "fs swap", "fs aux -P-", "fs dumpfs", "fs e-fat", "fs apfs",
  };
  ULONG rc = 0;

  if ((qrna->batch != 0) ||
      OvConfirm(5057, "You should only FORCE a specific analysis mode if you know what you are doing, "
                      "or are instructed to do so!\n\nAre you sure you want to FORCE a specific mode ? [Y/N]: "))
  {
    rc = qrnMenuRun(hwnd, 'R', forced[code - 3251]);
  }
  return rc;
}

// The screen colours change what every window draws.
static ULONG mfScreenColours(OVWHANDLE hwnd, const char *command)
{
  ULONG rc = qrnMenuRun(hwnd, 'Q', command);

  ovwInvalidateAll();
  return rc;
}

static ULONG mfInvert(ULN64 *flag)
{
  qrnWorkLevelStart();
  *flag = (*flag == 0) ? 1 : 0;
  qrnWorkLevelDone();
  return 0;
}

// The windows are built for the screen they started on: the "mode" result
// makes the program entry build windowed mode anew, or leave it, once the
// message loop ends.
static ULONG mfRebuildUi(OVWHANDLE hwnd, const char *command)
{
  ULONG rc = qrnMenuRun(hwnd, 'N', command);

  (void)ovwPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
  return rc;
}

// A prompt box until its value can be pasted into a command; FALSE when
// cancelled.  answer holds the default on entry.
static BOOL mfPrompt(ULONG helpid, const char *title, const char *text, ULONG length, char *answer)
{
  for (;;)
  {
    if (ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr, text, title, helpid, 0xE000, length, answer) == OVW_DLG_CANCEL)
    {
      return FALSE;
    }
    if (qrnDlgTextFits(answer, 0, FALSE))
    {
      return TRUE;
    }
    qrnDlgTextRefused(helpid, "value", answer);
  }
}

static ULONG mfPromptCommand(OVWHANDLE hwnd, char form, ULONG helpid, const char *title, const char *text,
                             const char *fdefault, const char *fmt, ULONG length = 50)
{
  char  answer[64];
  ULONG rc = 0;

  qrnWorkLevelStart();
  snprintf(answer, sizeof(answer), "%s", fdefault);
  if (mfPrompt(helpid, title, text, length, answer))
  {
    char cmd[QRN_CMD_SIZE];
    snprintf(cmd, sizeof(cmd), fmt, answer);
    rc = qrnMenuRun(hwnd, form, cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfWipeThis(OVWHANDLE hwnd)
{
  char text[400];

  snprintf(text, sizeof(text),
           "Specify the number of sectors to erase using a ZERO pattern,\n"
           "starting at the current 'this' sectornumber: 0x0%llx\n\n"
           "This is an mcs-number, defaulting to a single sector,\n"
           "add the ,m unit for megabytes or ,c for cylinders ...",
           (unsigned long long)nav.this_);
  return mfPromptCommand(hwnd, 'R', 3381, " Number of sectors to ERASE ", text, "1", "wipe z . %s");
}

struct MFFILECMD
{
  ULONG       code;
  char        form;
  BOOL        save;
  const char *wildcard;
  const char *fdefault;
  const char *title;
  const char *command;         // %s: the file name
};

static const MFFILECMD mfFileCommands[] = {
  {3185, 'N', TRUE, "*.log", "qrncreen", " Specify file for saving the screen to ", "scrfile \"%s\""},
  {3162, 'N', FALSE, "*.pd?", "", " Select .PDx file to base the virtual disk on ", "virt \"%s\""},
  {3164, 'N', FALSE, "*.*", "", " Select RAW imagefile to be attached ", "attach -i:\"%s\""},
  {3165, 'N', FALSE, "*.imz", "", " Select COMPRESSED imagefile to be attached ", "attach -i:\"%s\""},
  {3166, 'N', FALSE, "*.vdi", "", " Select VirtualBox diskimage file to be attached ", "attach -i:\"%s\""},
  {3361, 'R', FALSE, "*.img;*.hdd;*.fdd", "", " Select a RAW image file to create a compressed .IMZ from ",
   "raw2imz \"%s\" -!"},
  {3371, 'R', FALSE, "*.i*", "", " Select an image file to show information for ", "imzinfo \"%s\""},
};

static ULONG mfFileCommand(OVWHANDLE hwnd, const MFFILECMD *f)
{
  QRNDLGFILE dlg = {f->save, f->wildcard, nullptr, f->fdefault, f->code, nullptr, f->title, nullptr,
                    "Specify the name of a single file, not a directory or a wildcard"};
  char       name[OVFD_RESULT_SIZE];
  ULONG      rc = 0;

  qrnWorkLevelStart();
  if (qrnDlgFileName(&dlg, name))
  {
    char cmd[QRN_CMD_SIZE];
    snprintf(cmd, sizeof(cmd), f->command, name);
    rc = qrnMenuRun(hwnd, f->form, cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfChangeDir(OVWHANDLE hwnd)
{
  char  cwd[512] = "";
  char  dir[OVFD_RESULT_SIZE];
  ULONG rc = 0;

  qrnWorkLevelStart();
  if (getcwd(cwd, sizeof(cwd)) == nullptr)
  {
    cwd[0] = 0;
  }
  while (ovwSelDirFileDialog(cwd, 3183, nullptr, " Select new working directory ", dir))
  {
    const char *d   = dir;
    size_t      len = strlen(dir);
    while (*d == '-')
    {
      d++;
    }
    while ((len > (size_t)(d - dir)) && (dir[len - 1] == '\\'))
    {
      dir[--len] = 0;
    }
    if (!qrnDlgTextFits(d, '"', FALSE))
    {
      qrnDlgTextRefused(3183, "directory", d);
      continue;
    }
    char cmd[QRN_CMD_SIZE];
    const int room = (int)sizeof(cmd) - 6;  // cd, blank, two quotes, end
    if (strlen(d) > (size_t)room)
    {
      // A cut path would change to another directory.
      (void)OvNamedMessage(TRUE, 3183, " ERROR: Invalid text ",
                           "The directory '%s' is too long to be passed to the command.", d);
      continue;
    }
    snprintf(cmd, sizeof(cmd), "cd \"%.*s\"", room, d);
    rc = qrnMenuRun(hwnd, 'R', cmd);
    break;
  }
  qrnWorkLevelDone();
  return rc;
}

// The report goes into a file of its own; a log that was running goes on
// in its own file afterwards, else logging stops again.
static ULONG mfQueryReport(OVWHANDLE hwnd)
{
  QRNDLGFILE dlg = {TRUE, "*.log", nullptr, "qrnquery", 3115, nullptr,
                    " Specify filename for QUERY result (append) ", nullptr,
                    "Specify the name of a single file, not a directory or a wildcard"};
  char       name[OVFD_RESULT_SIZE];
  char       kept[OV_LOGNAME_SIZE] = "";
  ULONG      rc = 0;

  qrnWorkLevelStart();
  if (qrnDlgFileName(&dlg, name))
  {
    const char *active = OvQueryLogName();
    if (active != nullptr)
    {
      snprintf(kept, sizeof(kept), "%s", active);
      OvPrint("Switch to logfile : '%s' for QUERY ...\n", name);
    }
    (void)OvAppendToLogFile(name, TRUE);
    rc = qrnMenuRun(hwnd, 'R', "about -P-#query");
    (void)OvAppendToLogFile(kept, TRUE);
  }
  qrnWorkLevelDone();
  return rc;
}

// The label says what the boot disk was made from.
static ULONG mfFormatBootable(OVWHANDLE hwnd)
{
  const QRNFSINFO *fsi = &sti[qrntGetDefaultStore()].Fsi;
  char             label[32];
  char             cmd[QRN_CMD_SIZE];
  ULONG            rc;

  qrnWorkLevelStart();
  if (fsi->p != nullptr)
  {
    snprintf(label, sizeof(label), "BootableP%2.2hu", fsi->partid);
  }
  else if (fsi->object == QRNOBJ_DISK)
  {
    snprintf(label, sizeof(label), "LargeFlopD%hu", fsi->disknr);
  }
  else
  {
    snprintf(label, sizeof(label), "BootableOn%c", fsi->drive[0]);
  }
  snprintf(cmd, sizeof(cmd), "fs fat -2- -Q -q#0#format -o:V -v:%s", label);
  rc = qrnMenuRun(hwnd, 'R', cmd);
  qrnWorkLevelDone();
  return rc;
}

// A list made in another mode is listed under that mode's recognition and
// the former mode comes back afterwards.
static ULONG mfModeAwareList(OVWHANDLE hwnd, const char *option)
{
  const char *mode = sti[qrntGetDefaultStore()].Fsi.mode;
  char        cmd[QRN_CMD_SIZE];
  char        back[64];
  ULONG       rc;

  if ((qrna->snMode[0] == 0) || (strcasecmp(qrna->snMode, mode) == 0))
  {
    snprintf(cmd, sizeof(cmd), "list %s", option);
    return qrnMenuRun(hwnd, 'R', cmd);
  }
  qrnWorkLevelStart();
  snprintf(back, sizeof(back), "fs %s", mode);
  snprintf(cmd, sizeof(cmd), "fs %s", qrna->snMode);
  (void)mfHistoryRun(cmd, 0);
  snprintf(cmd, sizeof(cmd), "list %s ;Mode=%s", option, qrna->snMode);
  rc = mfHistoryRun(cmd, 4 | 1);
  (void)mfHistoryRun(back, 2);
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfListOption(OVWHANDLE hwnd, const char *option)
{
  char cmd[64];

  snprintf(cmd, sizeof(cmd), "list %s", option);
  return qrnMenuRun(hwnd, 'R', cmd);
}

// The output search takes the keys from here on: no menu over it.
static ULONG mfOutputSearch(ULONG request, const char *phrase)
{
  (void)ovwSbViewFindRequest(request, phrase);
  qrna->menuTarget = 0;
  return 0;
}

static ULONG mfReboot(OVWHANDLE hwnd)
{
  ULONG rc = 0;

  qrnWorkLevelStart();
  if ((qrna->batch != 0) ||
      OvConfirm(5053, "Are you sure you want to reboot now, without closing applications or explicitly "
                      "saving any data ? [Y/N]: "))
  {
    rc = qrnMenuRun(hwnd, 'R', "setboot -B -b");
  }
  qrnWorkLevelDone();
  return rc;
}

// The path separator of the system's own paths, and the other one, which
// the prompts turn into it.
#if defined(_WIN32)
static const char mfSep   = '\\';
static const char mfOther = '/';
static const char mfSepText[] = "\\";
#else
static const char mfSep   = '/';
static const char mfOther = '\\';
static const char mfSepText[] = "/";
#endif

// The last path asked for, offered again by every path prompt.
static char filedirpath[128] = "";

// A path in this filesystem, from its root, found by the quoted path
// command; what follows opens the editor on it.  3428 recovers the file
// when it is found.
static ULONG mfPathPrompt(OVWHANDLE hwnd, ULONG code)
{
  static const char *const what[] = {
    "find information for, starting from the ROOT of THIS filesystem",
    "be HEX edited, starting from the ROOT directory of THIS filesystem",
  };
  const char *title = (code == 3428) ? " Specify file path+filename " : " Specify file/directory path ";
  char        text[400];
  ULONG       rc = 0;

  if (code == 3428)
  {
    snprintf(text, sizeof(text), "Specify the full path and filename for the file you want to find\n"
                                 "and recover, starting from the ROOT directory of THIS filesystem\n"
                                 "(but WITHOUT the leading / or \\)\n\nThe path may contain spaces.");
  }
  else
  {
    snprintf(text, sizeof(text), "Specify the full path and filename for the %s you want\n"
                                 "to %s\n(but WITHOUT the leading / or \\)\n\nThe path may contain spaces.",
             (code == 3932) ? "file or directory" : "file/directory", what[(code == 3930) ? 0 : 1]);
  }
  qrnWorkLevelStart();
  for (;;)
  {
    if (ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr, text, title, code, 0xE000, 120, filedirpath) ==
        OVW_DLG_CANCEL)
    {
      qrnWorkLevelDone();
      return 0;
    }
    if (qrnDlgTextFits(filedirpath, '"', FALSE))
    {
      break;
    }
    qrnDlgTextRefused(code, "path", filedirpath);
  }
  (void)OvRepl(filedirpath, mfOther, mfSep);
  const char *path = filedirpath;
  if (path[0] != 0 && path[1] == ':')
  {
    path += (path[2] != 0) ? 3 : 2;              // drive letter, colon and separator
  }
  char quoted[160];
  snprintf(quoted, sizeof(quoted), "\"%s%s\"", (path[0] == mfSep) ? "" : mfSepText, path);
  char cmd[QRN_CMD_SIZE];
  snprintf(cmd, sizeof(cmd), "%s%s", quoted, (code == 3931) ? "#edit" : (code == 3932) ? "#d#edit" : "");
  rc = qrnMenuRun(hwnd, 'R', cmd);
  if (code == 3428)
  {
    OvCancelAbort();
    if (mfHistoryRun(quoted, 7) != 0)
    {
      (void)OvNamedMessage(TRUE, 3428, " ERROR: File not found ",
                           "The specified file was not found\nrecovery is not possible");
    }
    else
    {
      snprintf(cmd, sizeof(cmd), "saveto -P . . \"%s", OvGetBaseName(quoted + 1));
      (void)qrnMultiCommand(cmd, 0, TRUE, TRUE, TRUE);
    }
  }
  qrnWorkLevelDone();
  return rc;
}

// The answers of the file-find prompt, offered again at its next opening;
// the IAG prompt shares the first two options.
static char filefindStr[16] = "";
static BOOL ffVerbose = FALSE;
static BOOL ffOption1 = FALSE;
static BOOL ffOption2 = FALSE;
static BOOL ffOption3 = FALSE;
static BOOL ffOption4 = FALSE;

static BOOL mfNameHasWildcard(const char *name)
{
  return (strpbrk(name, "*?") != nullptr) || (strchr(name, mfSep) != nullptr);
}

// Part of a file name, searched for in the filesystem's own way; where
// each mode looks for it is what the hint tells.
static ULONG mfFileFind(OVWHANDLE hwnd, ULONG code)
{
  static const char noWild[] = "\n\nNo '*' or '?' wildcard characters allowed";
  char              hint[400];
  char              message[600];
  ULONG             rc = 0;

  switch (code)
  {
    case 3441: case 3442: case 3443:
      snprintf(hint, sizeof(hint), "The (partial) name should be from the first 15 positions.%s", noWild);
      break;
    case 3461: case 3462: case 3463:
      snprintf(hint, sizeof(hint), "The (partial) name should be from the LONG filename.%s", noWild);
      break;
    case 3484: case 3485:
      snprintf(hint, sizeof(hint), "The (partial) name should be from the 8.3 (short) name.%s%s", noWild,
               (code == 3485) ? "\n(use '.xxx' to select a file extension 'xxx')" : "");
      break;
    case 3859: case 3860: case 3861:
      snprintf(hint, sizeof(hint), "The (partial) name is only useful if the Quarn recovery\n"
                                   "filenames have been added, .LONGNAME EA's are present,\n"
                                   "or the Sector Lookup Table has been built (SLT/CHECK),%s", noWild);
      break;
    case 4484: case 4485:
      snprintf(hint, sizeof(hint), "The (partial) name should be 15 characters at most, and not span any 15 "
                                   "character boundary in the full name%s", noWild);
      break;
    default:
      snprintf(hint, sizeof(hint), "The (partial) name is only useful if the Quarn\n"
                                   "Sector Lookup Table has been built (SLT/CHECK)%s", noWild);
      break;
  }
  snprintf(message, sizeof(message), "Specify part of the filenames to be found (not path!)\n%s.\n\n"
                                     "Leave blank to find ALL files", hint);
  qrnWorkLevelStart();
  ffOption4 = TRUE;                        // no question at every bad sector
  for (;;)
  {
    if (qrnPromptOptDialog(" Partial filename to find ", message, code, 15, filefindStr,
                           "Verbose path/filename display while searching, will be MUCH slower!", &ffVerbose,
                           "Start from the CURRENT sector, not the filesystem default location", &ffOption1,
                           "Search OUTSIDE the known DIR/MFT/INODE/FNODE areas too (SLOW!)", &ffOption2,
                           "Search for DIRECTORIES only, instead of files and directories", &ffOption3,
                           "Ignore errors while searching, avoids prompt at each bad sector", &ffOption4) != rc_ok)
    {
      if (mfNameHasWildcard(filefindStr) && qrnDialogAppropriate())
      {
        continue;                          // the field must be mended or emptied first
      }
      break;
    }
    (void)OvRepl(filefindStr, mfOther, mfSep);
    if (mfNameHasWildcard(filefindStr))
    {
      (void)OvNamedMessage(TRUE, 5933, " ERROR: Invalid filename character ",
                           "The (partial) name for pre-selection should NOT contain any\n"
                           "wildcard ('*', '?') or path-separator ('%c') characters!\n\n"
                           "Remove these characters, or leave the field EMPTY ...", mfSep);
      continue;
    }
    if (!qrnDlgTextFits(filefindStr, '"', FALSE))
    {
      qrnDlgTextRefused(code, "name", filefindStr);
      continue;
    }
    const char *fmt;
    switch (code)
    {
      case 3441: case 3461: case 3484: case 3859: case 4484: fmt = "delfind  \"%s\"";    break;
      case 3443: case 3463: case 3861:                       fmt = "filefind -a \"%s\""; break;
      default:                                               fmt = "filefind \"%s\"";    break;
    }
    char cmd[QRN_CMD_SIZE];
    int  used = snprintf(cmd, sizeof(cmd), fmt, filefindStr);
    snprintf(cmd + used, sizeof(cmd) - (size_t)used, "%s%s%s%s%s", ffVerbose ? " -v" : "",
             ffOption1 ? " -c" : "", ffOption2 ? " -d-" : "", ffOption3 ? " -D" : "", ffOption4 ? " -E:i" : "");
    rc = qrnMenuRun(hwnd, 'R', cmd);
    break;
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfNumberPrompt(OVWHANDLE hwnd, ULONG code)
{
  static const struct
  {
    ULONG       code;
    const char *title;
    const char *text;
    ULONG       length;
    const char *fdefault;
    const char *command;
  } prompts[] = {
    {3870, " Hexadecimal Inode-number ",
     "Specify the Inode-number for the file you want to display the Inode-sector for.", 9, "0", "ino %s"},
    {3899, " Hexadecimal MFT-number ",
     "Specify the MFT-number for the file you want to display the MFT-record for.", 9, "0", "mft %s"},
    {4609, " Hexadecimal folder-number ",
     "Specify the folder-number (CnID) for the folder you want to display the directory contents for.", 9, "2",
     "folder %s"},
    {4615, " Hexadecimal node-number ",
     "Specify the node-number for the Catalog-file node you want to display the contents for.", 9, "0",
     "node %s -r:0"},
    {4437, " Specify sectornumber ", "Specify the sector-number for the sector you want to be identified.", 13,
     nullptr, "id %s"},
  };
  for (const auto &p : prompts)
  {
    if (p.code == code)
    {
      char fdefault[32];
      if (p.fdefault != nullptr)
      {
        snprintf(fdefault, sizeof(fdefault), "%s", p.fdefault);
      }
      else
      {
        snprintf(fdefault, sizeof(fdefault), "0x0%llx", (unsigned long long)nav.this_);
      }
      return mfPromptCommand(hwnd, 'R', code, p.title, p.text, fdefault, p.command, p.length);
    }
  }
  return 0;
}

static ULONG mfIagPrompt(OVWHANDLE hwnd)
{
  char  answer[16] = "";
  ULONG rc = 0;

  qrnWorkLevelStart();
  while (qrnPromptOptDialog(" Inode Allocation Group number ",
                            " Leave empty for summary information,\n or specify '*' to show all groups", 3879, 15,
                            answer, "Verbose display, verify header", &ffVerbose,
                            "Show aggregate IAG, not Fileset", &ffOption1, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == rc_ok)
  {
    if (!qrnDlgTextFits(answer, 0, FALSE))
    {
      qrnDlgTextRefused(3879, "value", answer);
      continue;
    }
    char cmd[64];
    snprintf(cmd, sizeof(cmd), "iag %s%s%s", answer, ffOption1 ? " -a" : "", ffVerbose ? " -v" : "");
    rc = qrnMenuRun(hwnd, 'R', cmd);
    break;
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfBootLetter(OVWHANDLE hwnd, ULONG code)
{
  char  answer[8] = "";
  ULONG rc = 0;

  qrnWorkLevelStart();
  if (mfPrompt(code, " Boot driveletter ",
               "Specify the boot driveletter for the partition if it is a bootable one, leave empty otherwise", 5,
               answer))
  {
    char cmd[32];
    snprintf(cmd, sizeof(cmd), "fixboot %c", (char)toupper((unsigned char)answer[0]));
    if (answer[0] == 0)
    {
      snprintf(cmd, sizeof(cmd), "fixboot ");
    }
    if (code == 3449)
    {
      strcat(cmd, " -I13X");
    }
    rc = qrnMenuRun(hwnd, 'R', cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

struct MFLOADER
{
  ULONG       save;
  ULONG       restore;
  const char *image;
  const char *what;            // in the dialog titles
  const char *restoreCmd;      // %s: the image file
};

static const MFLOADER mfLoaders[] = {
  {3455, 3456, "qrnhpldr", "HPFS LDR", "fixhpldr \"%s\""},
  {3471, 3472, "qrnntldr", "NTLDR", "fixntldr -I:\"%s\""},
  {3853, 3854, "qrnjfldr", "JFS LDR", "fixjfldr \"%s\""},
};

// The directory the last loader image went to, offered again.
static char mfLoaderDir[OVFD_RESULT_SIZE] = "";

static ULONG mfLoaderSave(OVWHANDLE hwnd, const MFLOADER *l)
{
  char  title[80];
  char  dir[OVFD_RESULT_SIZE];
  ULONG rc = 0;

  snprintf(title, sizeof(title), " Select writable directory for %s image file ",
           (l->save == 3455) ? "HPLDR" : l->what);
  qrnWorkLevelStart();
  while (ovwSelDirFileDialog(mfLoaderDir, l->save, nullptr, title, dir))
  {
    if (!qrnDlgTextFits(dir, '"', FALSE))
    {
      qrnDlgTextRefused(l->save, "directory", dir);
      continue;
    }
    snprintf(mfLoaderDir, sizeof(mfLoaderDir), "%s", dir);
    char cmd[QRN_CMD_SIZE];
    if (snprintf(cmd, sizeof(cmd), "%s \"%s%s\"", l->image, dir, l->image) >= (int)sizeof(cmd))
    {
      // A cut path would write the image somewhere else.
      (void)OvNamedMessage(TRUE, l->save, " ERROR: Invalid text ",
                           "The directory '%s' is too long to be passed to the command.", dir);
      continue;
    }
    rc = qrnMenuRun(hwnd, 'R', cmd);
    break;
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfLoaderRestore(OVWHANDLE hwnd, const MFLOADER *l)
{
  char       wildcard[32];
  char       title[80];
  snprintf(wildcard, sizeof(wildcard), "%s.im?", l->image);
  snprintf(title, sizeof(title), " Select the %s imagefile to be restored ", l->what);
  QRNDLGFILE dlg = {FALSE, wildcard, nullptr, "", l->restore, nullptr, title, nullptr,
                    "Specify the name of a single file, not a directory or a wildcard"};
  char       name[OVFD_RESULT_SIZE];
  ULONG      rc = 0;

  qrnWorkLevelStart();
  if (qrnDlgFileName(&dlg, name))
  {
    char cmd[QRN_CMD_SIZE];
    snprintf(cmd, sizeof(cmd), l->restoreCmd, name);
    rc = qrnMenuRun(hwnd, 'N', cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

static ULONG mfLoaderImage(OVWHANDLE hwnd, ULONG code)
{
  for (const MFLOADER &l : mfLoaders)
  {
    if (l.save == code)
    {
      return mfLoaderSave(hwnd, &l);
    }
    if (l.restore == code)
    {
      return mfLoaderRestore(hwnd, &l);
    }
  }
  return 0;
}

// In shell mode the program is the user's shell: it may not end.
static ULONG mfExit(OVWHANDLE hwnd)
{
  qrnWorkLevelStart();
  if (OvaOptionYes(OVA_SEL_FIRST, 'S'))
  {
    (void)OvNamedMessage(TRUE, 5014, " ERROR: Quit not allowed ", "Quarn is running in SHELL mode,\nquit is not allowed ...");
  }
  else
  {
    (void)ovwPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
  }
  qrnWorkLevelDone();
  return 0;
}

static ULONG mfSectorTypes()
{
  char **text = qrnSectorTypes2Text();

  if (text == nullptr)
  {
    return 0;
  }
  (void)mfViewText("Quarn recognized sector types", (const char **)text);
  ovFreeText(text);
  return 0;
}

ULONG qrnMenuFixedCode(OVWHANDLE hwnd, ULONG code)
{
  const QRNFIXEDCMD *c = qrnFixedCommandOf(code);
  ULONG              rc;

  ENTER();
  if (c != nullptr)
  {
    RETURN(qrnMenuRun(hwnd, c->form, c->command));
  }
  for (const MFFILECMD &f : mfFileCommands)
  {
    if (f.code == code)
    {
      RETURN(mfFileCommand(hwnd, &f));
    }
  }
  switch (code)
  {
    case 3560: rc = mfGotoSector(hwnd);            break;
    case 3802: case 3803: case 3804: case 3805: case 3806: case 3807: case 3808: case 3809:
    case 3810: case 3811: case 3812: case 3813: case 3814: case 3815: case 3816: case 3817:
      rc = mfSuperblockSearch(code);
      break;
    case 3599: rc = mfSpeedLarger(hwnd);           break;
    case 3180: rc = mfRunScript();                 break;
    case 3130: rc = mfPartitionList(hwnd);         break;
    case 3950: case 3951: case 3955: case 3957: case 3958:
      rc = mfProgramUpdates(code);
      break;
    case 3985:
      qrnWorkLevelStart();
      (void)ovwSendMsg(entrwin, WM_HELP, nullptr, nullptr);
      qrnWorkLevelDone();
      rc = 0;
      break;
    case 3981: rc = mfViewText("Quarn generic command summary", qrnGenericHelp);                      break;
    case 3993: rc = mfViewText("OV library standard command summary", OvGetStdCmdHelp());            break;
    case 3982:
      rc = (qrna->modeHelp != nullptr)
         ? mfViewText("Quarn Mode=FS specific command summary", qrna->modeHelp) : 0;
      break;
    case 3984: rc = mfViewText("Quarn application startup switches summary", QuarnSwitchhelp);       break;
    case 3994:
      rc = mfViewText("OV library user-interface startup switches summary", (const char **)OvGetSwitchhelp());
      break;
    case 3983: rc = mfSectorTypes();                                                                 break;
    case 3972: rc = mfViewText("Quarn OVScript RUN command usage", ovScriptRunHelp);                 break;
    case 3973: rc = mfViewText("Quarn OVScript syntax and layout", ovScriptSyntaxHelp);              break;
    case 3975: rc = mfViewText("Quarn OVScript host-variable definitions", hostvarhelp);             break;
    case 3996: (void)qrnLoadHelpDialog(); rc = 0;                                                    break;
    case 3406: (void)qrnPrestoreDialog(0); rc = 0;                                                   break;
    case 3407: (void)qrnGenPartDialog(0, nullptr, FALSE, FALSE); rc = 0;                             break;
    case 3245: rc = mfBmgrTimeout(hwnd);                                                             break;
    case 3101: rc = mfToggle(hwnd, "batch %s", qrna->batch != 0);                                   break;
    case 3103: rc = mfToggle(hwnd, "set geocalc %s", qrna->geoCalc != 0);                           break;
    case 3104: rc = mfToggle(hwnd, "set gptauto %s", qrna->gptAuto != 0);                           break;
    case 3107: rc = mfToggle(hwnd, "set floppy %s", qrna->floppy != 0);                             break;
    case 3108: rc = mfToggle(hwnd, "set logauto %s", qrna->logAuto != 0);                           break;
    case 3109: rc = mfToggle(hwnd, "set pt0 %s", qrna->pt0Show != 0);                               break;
#if defined(__linux__)
    case 3295: rc = mfToggle(hwnd, "set selclip %s", ovwa->clipSelect != 0);                         break;
#endif
    case 3106:
      rc = qrnMenuRun(hwnd, 'R', (qrna->eStrategy == 'i') ? "set error confirm" : "set error ignore");
      break;
    case 3251: case 3252: case 3253: case 3254: case 3255: case 3256: case 3257:
    case 3258: case 3259: case 3260: case 3261: case 3262: case 3263: case 3264:
      rc = mfForceMode(hwnd, code);
      break;
    case 3281: rc = mfScreenColours(hwnd, "set screen i#set screen b");                           break;
    case 3282: rc = mfScreenColours(hwnd, "set screen b");                                         break;
    case 3283: rc = mfScreenColours(hwnd, "set screen s");                                         break;
    case 3284:
      qrnWorkLevelStart();
      OvSetAscii7Mode(!OvGetAscii7Mode());
      qrnWorkLevelDone();
      rc = 0;
      break;
    case 3285:
      qrnWorkLevelStart();
      OvSetAnsiMode((OvGetAnsiMode() == 27) ? 0 : 27);
      qrnWorkLevelDone();
      rc = 0;
      break;
    case 3286: rc = mfInvert(&qrna->uiStatusLine);                                                  break;
    case 3287: rc = mfInvert(&qrna->autodrop);                                                      break;
    case 3288: rc = mfInvert(&qrna->delaydrop);                                                     break;
    case 3289: rc = mfInvert(&qrna->rightmove);                                                     break;
    case 3290: rc = mfRebuildUi(hwnd, "mode -w");                                                   break;
    case 3291: rc = mfRebuildUi(hwnd, "mode -w-");                                                  break;
    case 3183: rc = mfChangeDir(hwnd);                                                               break;
    case 3381: rc = mfWipeThis(hwnd);                                                                break;
    case 3888:
      rc = mfPromptCommand(hwnd, 'R', 3888, " Sector or File-selection wildcard%percentage ",
                           "Specify file-selection wildcard if the list contains file\n"
                           "references (default: *%-100 = ALL except 100% recoverable)\n\n"
                           "Format:  wildcard%threshold\n"
                           " wildcard   =  wildcard selection for files to be wiped\n"
                           " threshold  =  +nn = Minimum allocation-OK percentage\n"
                           "           or  -nn = Maximum allocation-OK percentage\n\n"
                           "    To wipe ALL sectors, of any type, specify '!'",
                           "", "wipelist %s");
      break;
    case 3161:
      rc = mfPromptCommand(hwnd, 'N', 3161, " New virtual disk properties ",
                           "Specify:  size[,m|g|c]   [Heads]   [Sects]\n\n"
                           " size     = size in MiB, GiB or cylinders\n"
                           " Heads    = nr of heads,  default 255\n"
                           " Sects    = nr of sectors, default 63\n\n"
                           "or leave blank to mimic the default disk",
                           "", "virt %s");
      break;
    case 3163:
      rc = mfPromptCommand(hwnd, 'N', 3163, " Specify physical disk devicename ",
                           "Specify a devicename (disk) or filename (RAW image) to be attached as another "
                           "partitionable medium.\nAttaching the same disk multiple times is possible but not "
                           "recommended.",
                           "", "attach -p:%s", 20);
      break;
    case 3110: (void)qrnLogDialog((qrna->logAuto != 0) ? "quarn^" : "quarn", 3110, FALSE, nullptr); rc = 0; break;
    case 3113: (void)qrnLogDialog((qrna->logAuto != 0) ? "qrntr^" : "qrntrace", 3113, FALSE, nullptr); rc = 0; break;
    case 3115: rc = mfQueryReport(hwnd);                                                             break;
    case 3145: (void)qrnImageSelectDialog(nullptr, 'I', "i*"); rc = 0;                              break;
    case 3151: (void)qrnImageSelectDialog("*.imz", 'Z', "imz"); rc = 0;                             break;
    case 3150: (void)qrnImageSelectDialog("*.vdi", 'B', "vdi"); rc = 0;                             break;
    case 3248: case 3249:
      qrnWorkLevelStart();
      (void)qrnFindDialog(FALSE, FALSE, code == 3249, (ULN64)-1, 0);
      qrnWorkLevelDone();
      rc = 0;
      break;
    case 3236: rc = mfOutputSearch(3, "");                                                           break;
    case 3237: rc = mfOutputSearch(4, "");                                                           break;
    case 3238: rc = mfOutputSearch(4, "Executing:");                                                 break;
    case 3339: (void)qrnCloneDialog(TRUE, 1, 0, 1, 0, 0, 0x8000); rc = 0;                           break;
    case 3340: (void)qrnCloneDialog(TRUE, 1, 0, 1, 0, 0, 0); rc = 0;                                break;
    case 3341: (void)qrnCloneDialog(TRUE, 2, 0, 2, 0, 0, 0); rc = 0;                                break;
    case 3342: (void)qrnCloneDialog(TRUE, 3, 0, 3, 0, 0, 0); rc = 0;                                break;
    case 3345: (void)qrnCloneDialog(TRUE, 1, 0, 0, 0, 0, 0); rc = 0;                                break;
    case 3346: (void)qrnCloneDialog(TRUE, 2, 0, 0, 0, 0, 0); rc = 0;                                break;
    case 3347: (void)qrnCloneDialog(TRUE, 3, 0, 0, 0, 0, 0); rc = 0;                                break;
    case 3881: (void)qrnExportDialog(); rc = 0;                                                     break;
    case 3882: (void)qrnImportDialog(); rc = 0;                                                     break;
    case 3357: (void)qrnImageDialog(1, nullptr, FALSE, 0, 0, 0); rc = 0;                            break;
    case 3356: (void)qrnImageDialog(2, nullptr, FALSE, 0, 0, 0); rc = 0;                            break;
    case 3358: (void)qrnImageDialog(3, nullptr, FALSE, 0, 0, 0); rc = 0;                            break;
    case 3359: (void)qrnImageDialog(0, nullptr, FALSE, 0, 0, 0); rc = 0;                            break;
    case 3367: (void)qrnRestoreDialog(1, nullptr, FALSE, 0, 0); rc = 0;                             break;
    case 3366: (void)qrnRestoreDialog(2, nullptr, FALSE, 0, 0); rc = 0;                             break;
    case 3368: (void)qrnRestoreDialog(3, nullptr, FALSE, 0, 0); rc = 0;                             break;
    case 3369: (void)qrnRestoreDialog(0, nullptr, FALSE, 0, 0); rc = 0;                             break;
    case 3372: (void)qrnRestoreDialog(2, nullptr, TRUE, 0, 0); rc = 0;                              break;
    case 3848: rc = mfFormatBootable(hwnd);                                                          break;
    case 3884: rc = mfListOption(hwnd, qrna->snCompact);                                             break;
    case 3885: rc = mfListOption(hwnd, qrna->snVerbose);                                             break;
    case 3891: rc = mfModeAwareList(hwnd, qrna->snCompact);                                          break;
    case 3892: rc = mfModeAwareList(hwnd, qrna->snVerbose);                                          break;
    case 3192: rc = mfReboot(hwnd);                                                                  break;
    case 3278: rc = qrnStdWindowProc(hwnd, WM_COMMAND, (void *)(uintptr_t)MENU_CYCLE, nullptr);     break;
    case 3297:
      (void)ovwPostMsg(qrna->sbufWindow, WM_CHAR, nullptr, (void *)(uintptr_t)s_F12);
      rc = 0;
      break;
    case 3428: case 3930: case 3931: case 3932: rc = mfPathPrompt(hwnd, code);                    break;
    case 3199: rc = mfExit(hwnd);                                                                    break;
    case 3102: rc = mfReadOnly();                                                                    break;
    case 3408: rc = mfThisPartition(hwnd, "fdisk delete %2.2u");                                     break;
    case 3411: rc = mfThisPartition(hwnd, "fdisk startable %2.2u #part -q %2.2u");                  break;
    case 3441: case 3442: case 3443: case 3461: case 3462: case 3463: case 3484: case 3485:
    case 3859: case 3860: case 3861: case 4484: case 4485: case 4507:
      rc = mfFileFind(hwnd, code);
      break;
    case 3870: case 3899: case 4609: case 4615: case 4437: rc = mfNumberPrompt(hwnd, code);        break;
    case 3879: rc = mfIagPrompt(hwnd);                                                               break;
    case 3448: case 3449: case 3851: rc = mfBootLetter(hwnd, code);                                 break;
    case 3455: case 3456: case 3471: case 3472: case 3853: case 3854: rc = mfLoaderImage(hwnd, code); break;
    case 3498:
      rc = mfPromptCommand(hwnd, 'R', 3498, " JFS version number ",
                           "Specify JFS version as 'IBM'/'eCS', as\n'Linux' for the Open Source version,\n"
                           "or as an explicit numeric value",
                           "IBM (1)", "sbver %s", 9);
      break;
    case 3494:
      rc = mfPromptCommand(hwnd, 'R', 3494, " JFS signature digit ",
                           "Specify JFS numeric part of Signature string\nShould be '1' for IBM OS/2 or eCs or Linux,\n"
                           "but may change for future implementations.",
                           "1", "sbsig %s", 5);
      break;
    case 3434:
      rc = mfPromptCommand(hwnd, 'N', 3434, " BOOT.INI partition-index fix value ",
                           "Specify '*' or 'fix' to use the Quarn calculated value or a numeric value for other "
                           "values.\n\nAdd a ' -2' after this value to force BOTH occurences in BOOT.INI to be "
                           "updated.\n\n",
                           "", "bootini %s", 50);
      break;
    case 3980: rc = mfViewText("Quarn generic command options", qrnGenericOpts);                      break;
    case 3992: rc = mfViewText("Quarn numeric and symbolic partition-types", qrnPartTypeHelp());      break;
    case 3156: qrnMenuVolumesStale(); rc = 0;                                                        break;
    case 3173: rc = qrnMenuSipStatus(hwnd);                                                          break;
    default:   rc = RC_CMD_UNKNOWN;                                                                  break;
  }
  RETURN(rc);
}
