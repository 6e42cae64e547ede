// Start-up, the line-mode loop and shut-down of the program.
//
// main turns the command line into the settings of the mode anchor,
// allocates the buffers that live for the whole run, installs FDISK mode,
// runs the chosen main loop until it stops asking for a mode switch and
// then takes everything down again in a fixed order.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include "command/command.h"
#include "command/layercalls.h"
#include "command/gencmds.h"                 // qrnGetVariable
#include "command/generic.h"
#include "fdisk/fdisk.h"
#include "image/imgcmd.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/fileowner.h"
#include "lib/kbd.h"
#include "lib/libinit.h"
#include "lib/logfile.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/osversion.h"
#include "lib/paths.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/script/runner.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/helpmgr.h"
#include "lib/window/history.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "partition/diskinfo.h"              // qrnFreeDiskInfo
#include "partition/snlist.h"                // qrnListInfoFresh
#include "partition/snnumber.h"              // qrnGetChsStyle
#include "store/anchor.h"
#include "store/imgdisk.h"                   // qrnmDetachMedium
#include "store/mediamap.h"
#include "store/sectorio.h"                 // QRNT_OPT_FORCE
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/scan.h"

const char QrnDefaultStartup[] = "map -M -m#fdisk -r- -w-#part -t-";
static const char QrnWebText[] = "[ quarn.example ]";     // 17 characters
static const char QrnAfterMode[] = "map#display";

char  QrnStartupCmdLine[1024];
char  QrnExecutableDir[512];
char  QrnExecutableName[512];

// The boot-record buffer is mapped on its own: a 64 KiB heap block is cleared
// by calloc, which costs sixteen page faults at every start even when
// nothing is ever opened; a fresh mapping is zero and untouched until used.
// The sanitizer build keeps the heap block, whose overruns it reports.
static BYTE *stuBootBuffer()
{
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
  return (BYTE *)OvAllocMemory(QRN_BREC_SECTORS, QRN_SECTOR_BYTES);
#else
  void *p = mmap(nullptr, (size_t)QRN_BREC_SECTORS * QRN_SECTOR_BYTES, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

  return (p == MAP_FAILED) ? nullptr : (BYTE *)p;
#endif
}

static void stuFreeBootBuffer(BYTE *b)
{
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
  OvFreeMemory(b);
#else
  if (b != nullptr)
  {
    (void)munmap(b, (size_t)QRN_BREC_SECTORS * QRN_SECTOR_BYTES);
  }
#endif
}

// The read buffer, the sector list and its info share one fresh mapping: as
// three large heap blocks each was mapped on its own and had its first page
// written by the allocator at every start, also in runs that never read a
// sector. The sanitizer build keeps the heap blocks, whose overruns it reports.
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
static size_t stuBulkMapped = 0;         // the length given back, whatever snSize says by then
#endif

static BOOL stuBulkBuffers(ULONG entries)
{
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
  rbuf         = (BYTE *)OvAllocMemory(QRN_READ_SECTORS, QRN_SECTOR_BYTES);
  qrna->snlist = (ULN64 *)OvAllocMemory(entries, sizeof(ULN64));
  qrna->sninfo = (USHORT *)OvAllocMemory(entries, sizeof(USHORT));
  if ((rbuf != nullptr) && (qrna->snlist != nullptr) && (qrna->sninfo != nullptr))
  {
    return TRUE;
  }
  OvFreeMemory(rbuf);                      // each of them may be NULL
  OvFreeMemory(qrna->snlist);
  OvFreeMemory(qrna->sninfo);
#else
  size_t bytes = (size_t)QRN_READ_SECTORS * QRN_SECTOR_BYTES + (size_t)entries * (sizeof(ULN64) + sizeof(USHORT));
  void  *p     = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

  if (p != MAP_FAILED)
  {
    stuBulkMapped = bytes;
    rbuf         = (BYTE *)p;
    qrna->snlist = (ULN64 *)(rbuf + (size_t)QRN_READ_SECTORS * QRN_SECTOR_BYTES);
    qrna->sninfo = (USHORT *)(qrna->snlist + entries);
    return TRUE;
  }
#endif
  rbuf         = nullptr;
  qrna->snlist = nullptr;
  qrna->sninfo = nullptr;
  return FALSE;
}

static void stuFreeBulkBuffers()
{
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
  OvFreeMemory(rbuf);
  OvFreeMemory(qrna->snlist);
  OvFreeMemory(qrna->sninfo);
#else
  if (rbuf != nullptr)
  {
    (void)munmap(rbuf, stuBulkMapped);
  }
  stuBulkMapped = 0;
#endif
  rbuf         = nullptr;
  qrna->snlist = nullptr;
  qrna->sninfo = nullptr;
}

constexpr ULONG QRN_MAX_DISKS = 24;

// Option codes of the program's long switch names.
enum : ULONG
{
  QRN_OPT_LVMSIZE = 171, QRN_OPT_LVMSNP, QRN_OPT_LVMSNV, QRN_OPT_LVMSND, QRN_OPT_LVMSNB,
  QRN_OPT_SKIPFS  = 177, QRN_OPT_SKIPBADS, QRN_OPT_GEOCALC, QRN_OPT_I13X, QRN_OPT_FS,
  QRN_OPT_GPTAUTO, QRN_OPT_LOGAUTO, QRN_OPT_LFN, QRN_OPT_EXPERT, QRN_OPT_ATTRIB,
  QRN_OPT_ALIGN, QRN_OPT_GUID, QRN_OPT_FLOPPY, QRN_OPT_STD, QRN_OPT_TREE,      // 191
};
static_assert(QRNT_OPT_FORCE == QRN_OPT_TREE + 1);
static_assert(QRN_OPT_SKIPBADS == QRN_SCAN_OPT_SKIPBADS);

const char *usagehelp[] =
{
  "  [global-quarn-switches]  [Quarn multi-command]",
  "",
  "  Switch character for quarn switches is '-' or '/'. All single letter",
  "  switches are case-sensitive, long switchnames like 'query' are not.",
  "",
  nullptr
};

const char *QuarnSwitchhelp[] =
{
  "",
  "Quarn program specific switches:",
  "================================",
  "",
  " -?            = help on Quarn commandline switches (this text)",
  " -A:nr         = number of sector read attempts, default 1 (no retries)",
  " -align:#sect  = partition alignment on CR, default 0=auto-Cyl/MiB, 1=MiB",
  " -b            = batch option, automatic 'batch on' command at startup",
  " -b-           = interactive option, 'batch off' command at startup (default)",
  " -B            = Show the version/copyright banner on Quarn startup (default)",
  " -B-           = Suppress the version/copyright banner on Quarn startup",
  " -c:[1|2]      = CHS dummy style: 1=PQmagic, 2=MS, default 0=IBM/Quarn",
  " -d            = Add the physical disks to devicemap at startup     (default)",
  " -d-           = do NOT add any physical disks to the devicemap at startup",
  " -d:[max]      = Add at most 'max' physical disks to devicemap at startup",
  " -D:letter     = linux device letter, default SCSI/SATA, use 'h' for IDE",
  " -echo         = Echo each command to output-window and logfile     (default)",
  " -echo-        = Suppress command echo before each command being executed",
  " -expert       = Set UI menus and dialogs to EXPERT mode on startup",
  " -expert-      = Set UI menus and dialogs to BASIC  mode on startup (default)",
  " -floppy       = Include floppies A: and B: in volume lists (menus/dialogs)",
  " -force        = Write to disks with mounted filesystems also in batch mode",
  " -g            = Display specific information to STDOUT only (Engine mode)",
  " -G[:1..20]    = Progress percentage to STDOUT only (> 10 is single line)",
  " -G:0          = Display progress BAR to STDOUT, no percentage, no texts",
  " -geocalc      = Calculate disk geometry from the MBR/LVM contents  (default)",
  " -geocalc-     = Do NOT calculate disk geometry from contents, use OS geo",
  " -gptauto      = Interpret GPT info when present show GPT tables    (default)",
  " -gptauto-     = Do NOT interpret GPT info, but show protective MBR instead",
  " -h:[0|1|2|3]  = PTE use hex SN+Size fields (1), CHS fields (2) or both (3)",
  " -H            = Set default input radix for SECTOR and TYPE values to HEX",
  " -H:mask       = Set HEX input radix for selected classes (see qrncmds.txt)",
  " -m[:autoshow] = use 'map' or user defined cmd for 'autoshow' in FDISK mode",
  " -p:[0|1|2]    = warning level, 0 = minimal (default), 2 = maximum  (pedantic)",
  " -P            = Use prompting and input dialog windows where needed (default)",
  " -P-           = Don't use prompting and input dialog windows (aka batch mode)",
  " -Q            = quit Quarn automatically after last command has been executed",
  " -Q-           = do NOT quit automatically after last command        (default)",
  " -q            = quiet option, automatic 'screen off' command at startup",
  " -query        = execute a query command with logfile, quit automatically",
  " -raw-         = Use block devices 'diskN', not the RAW 'rdiskN' (slower!)",
  " -R            = start in Read-only operation, no write back to disk/volumes",
  " -S            = shell mode, do not allow quit from Quarn (use as OS shell)",
  " -s:separator  = specify a command separator character, default is '#'",
  " -simulate:nnn = simulate a BAD-SECTOR error on every modulo 'nnn' PSN read",
  " -skipfs:name  = skip filesystems of type 'name' when matching driveletters",
  " -t            = include timestamp line with date/time infor before each command",
  " -t-           = do not include timestamping lines beore each command (default)",
  " -V            = Refresh the volumes list when starting a file-dialog (default)",
  " -V-           = Do NOT refresh volume list for each file-dialog, to save time",
  " -w            = Use windowing user-interface, with menus and dialogs (default)",
  " -w-           = Use a command-line drive user-interface, no menus or dialogs",
  " For help use the '?' and '?" "?' commands, use the <F1> key or read QRNCMDS.TXT",
  "",
  nullptr
};

static BOOL stuGiven(ULONG code)
{
  return OvaGetOption(OVA_SEL_FIRST, code) != nullptr;
}

static BOOL stuGivenNo(ULONG code)
{
  return stuGiven(code) && !OvaOptionYes(OVA_SEL_FIRST, code);
}

static void stuShowLines(const char **lines)
{
  for (; *lines != nullptr; lines++)
  {
    OvPrint("%s\n", *lines);
  }
}

void qrnSetLongSwitchNames()
{
  static const struct { ULONG code; const char *name; } names[] =
  {
    {QRN_OPT_LVMSIZE, "lvmsize"}, {QRN_OPT_LVMSNP, "lvmsnp"}, {QRN_OPT_LVMSNV, "lvmsnv"},
    {QRN_OPT_LVMSND, "lvmsnd"},   {QRN_OPT_LVMSNB, "lvmsnb"}, {QRN_OPT_SKIPFS, "skipfs"},
    {QRN_OPT_SKIPBADS, "skipbads"}, {QRN_OPT_GEOCALC, "geocalc"}, {QRN_OPT_I13X, "I13X"},
    {QRN_OPT_FS, "fs"},           {QRN_OPT_GPTAUTO, "gptauto"}, {QRN_OPT_LOGAUTO, "logauto"},
    {QRN_OPT_LFN, "lfn"},         {QRN_OPT_EXPERT, "expert"}, {QRN_OPT_ATTRIB, "attrib"},
    {QRN_OPT_ALIGN, "align"},     {QRN_OPT_GUID, "guid"},     {QRN_OPT_FLOPPY, "floppy"},
    {QRN_OPT_STD, "std"},         {QRN_OPT_TREE, "tree"},       {QRNT_OPT_FORCE, "force"},
  };

  ENTER();
  for (const auto &n : names)
  {
    (void)OvaOptionLongName(n.code, n.name);
  }
  VRETURN();
}

// argv[0] into the invocation line and the executable's directory and name.
static void stuNoteInvocation(int argc, char **argv)
{
  char        dir[OV_PATH_SIZE];
  const char *name = argv[0];
  size_t      len;

  OvCopy(QrnStartupCmdLine, argv[0], sizeof(QrnStartupCmdLine));
  for (int i = 1; i < argc; i++)
  {
    size_t used = strlen(QrnStartupCmdLine);

    snprintf(QrnStartupCmdLine + used, sizeof(QrnStartupCmdLine) - used, " %s", argv[i]);
  }
  // The folder of the program's own file: argument 0 names none when the
  // program was found along PATH, and on Windows it ends at a '\'.
  for (const char *c = argv[0]; *c != 0; c++)
  {
    if ((*c == '/') || (*c == '\\'))
    {
      name = c + 1;
    }
  }
  OvCopy(QrnExecutableName, name, sizeof(QrnExecutableName));
  (void)ovExeDirectory(dir);
  len = strlen(dir);
  if ((len > 0) && (dir[len - 1] == '/'))
  {
    dir[len - 1] = 0;
  }
  OvCopy(QrnExecutableDir, dir, sizeof(QrnExecutableDir));
  qrna->exeDir  = QrnExecutableDir;
  qrna->exeName = QrnExecutableName;
}

// The start-up command from the arguments after the switches.  A single
// argument is the whole command line as the user quoted it for the shell,
// and an argument holding the separator is taken as it stands: quoting
// either would turn a command line into one word, or glue the commands on
// both sides of the separator into one.  FALSE when the command does not
// fit a command line: a cut command must not run in part.
static BOOL stuArgsCommand(char *command)
{
  const char sep  = qrna->separator[0];
  int        argc = OvaGetArgc(OVA_SEL_FIRST);
  size_t     used = 0;

  command[0] = 0;
  if (argc == 2)
  {
    const char *arg = OvaGetArgv(OVA_SEL_FIRST, 1);

    if (strlen(arg) >= QRN_CMD_SIZE)
    {
      return FALSE;
    }
    OvCopy(command, arg, QRN_CMD_SIZE);
    return TRUE;
  }
  for (int i = 1; i < argc; i++)
  {
    const char *arg   = OvaGetArgv(OVA_SEL_FIRST, i);
    BOOL        quote = (strchr(arg, ' ') != nullptr) && (strchr(arg, sep) == nullptr);
    char        q     = (strchr(arg, '"') != nullptr) ? '\'' : '"';
    int         n;

    if (quote)
    {
      n = snprintf(command + used, QRN_CMD_SIZE - used, "%s%c%s%c", (i > 1) ? " " : "", q, arg, q);
    }
    else
    {
      n = snprintf(command + used, QRN_CMD_SIZE - used, "%s%s", (i > 1) ? " " : "", arg);
    }
    if ((n < 0) || (used + (size_t)n >= QRN_CMD_SIZE))
    {
      command[0] = 0;
      return FALSE;
    }
    used += (size_t)n;
  }
  return TRUE;
}

static void stuLineTooLong()
{
  qrna->retc = qrnCommandTooLong();
}

// Whether the first argument of the start-up command makes the program
// run in line mode and quit after it.
static BOOL stuForcesLineMode()
{
  const char *first = OvaGetArgv(OVA_SEL_FIRST, 1);

  if (strncasecmp(first, "qrndisk", 7) == 0)
  {
    return (OvaGetArgc(OVA_SEL_FIRST) > 2) || stuGivenNo('w');
  }
  return (strncasecmp(first, "fdisk", 5) == 0) || (strncasecmp(first, "qrncheck", 8) == 0) ||
         (strncasecmp(first, "query", 5) == 0) || qrnFdskIsFdskCmd(first, TRUE);
}

// A script the program runs on its own (profile, menu scripts) has the
// rights of the program, so only one that nobody else could have put in
// place is taken.
BOOL qrnTrustedScript(const char *path)
{
  struct stat st;
  int         fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  BOOL        trusted;

  if (fd < 0)
  {
    return FALSE;
  }
  trusted = (fstat(fd, &st) == 0) && S_ISREG(st.st_mode) && !OvWritableByOthers(fd, &st) &&
            ((st.st_uid == 0) || (st.st_uid == geteuid()));
  close(fd);
  return trusted;
}

static void stuRunProfile()
{
  static const char *names[] = {"profile.qrn", "proftemp.qrn"};
  const char *dirs[2];
  int         ndirs = 0;

  ENTER();
  if (stuGiven(OVA_OPT_DIR))
  {
    dirs[ndirs++] = qrna->dirPath;
  }
  if (QrnExecutableDir[0] != 0)
  {
    dirs[ndirs++] = QrnExecutableDir;
  }
  for (const char *name : names)
  {
    for (int d = 0; d < ndirs; d++)
    {
      char path[2 * OV_PATH_SIZE];
      char text[2 * OV_PATH_SIZE + 8];

      if ((snprintf(path, sizeof(path), "%s/%s", dirs[d], name) >= (int)(QRN_CMD_SIZE - 8)) ||
          !qrnTrustedScript(path))
      {
        continue;
      }
      if ((strchr(path, '\'') != nullptr) || (strchr(path, qrna->separator[0]) != nullptr))
      {
        OvPrint("\nProfile script '%s' not run: its path holds a quote or the command separator\n", path);
        VRETURN();
      }
      snprintf(text, sizeof(text), "run '%s'", path);
      text[QRN_CMD_SIZE - 1] = 0;          // the path was checked to fit, so this cuts nothing
      (void)qrnMultiCommand(text, 0, FALSE, FALSE, TRUE);
      VRETURN();
    }
  }
  VRETURN();
}

static void stuBanner()
{
  char lead[8];
  char line[128];
  BOOL extra = FALSE;

  snprintf(lead, sizeof(lead), "%s", ovwIsWindow(OVW_DESKTOP) ? "     " : " ");
  OvPrint("\n%s     Quarn version %s  %s\n", lead, QrnVersionDate, QrnNotice);
  memset(line, 0xCD, 25);
  memcpy(line + 25, QrnWebText, 17);
  memset(line + 42, 0xCD, 26);
  line[68] = 0;
  OvPrint("%s%s\n", lead, line);
  if (qrna->readOnly)
  {
    OvPrint("%sRun read-only %s-R%s, normal writing is disabled\n", lead, ansi[12], ansi[OV_ANSI_RESET]);
    extra = TRUE;
  }
  if (OvaOptionYes(OVA_SEL_FIRST, 'S'))
  {
    OvPrint("%sRun as SHELL  %s-S%s, quit and <F3> are disabled\n", lead, ansi[11], ansi[OV_ANSI_RESET]);
    extra = TRUE;
  }
  if (extra)
  {
    OvPrint("\n");
  }
}

ULONG qrnStartupLogo(char *command)
{
  static BOOL logDialogOffered = FALSE;
  ULONG       rc          = rc_ok;
  BOOL        noBanner    = stuGivenNo('B');
  char        mismatch[512] = "";
  char        cwd[OV_PATH_SIZE] = "";   // no drive asked of OvGetCwd

  ENTER();
  if (!noBanner)
  {
    stuBanner();
  }
#if defined(_WIN32)
  {
    char os[512] = "";

    (void)OvOsVersion(os);
    if (strstr(os, "Windows-9") != nullptr)
    {
      OvCopy(mismatch, "Windows-9x is not supported by this version of Quarn!  Use DEDEVI.EXE after "
             "'Restart in MS-DOS mode' or use a DOS bootdisk.", sizeof(mismatch));
    }
  }
#endif
  qrna->worklevel++;
  if (mismatch[0] != 0)
  {
    size_t used = strlen(mismatch);

    if (qrna->batch)
    {
      snprintf(mismatch + used, sizeof(mismatch) - used, "\n\n");
      (void)OvNamedMessage(FALSE, 5004, " WARNING: OS versus Quarn mismatch ", "%s", mismatch);
    }
    else
    {
      snprintf(mismatch + used, sizeof(mismatch) - used,
               "\n\nDo you want to take the risk and continue with the program ? [Y/N]: ");
      if (!OvConfirm(5004, "%s", mismatch))
      {
        rc = RC_QUIT_BIT;
      }
    }
  }
  if (rc == rc_ok)
  {
    stuRunProfile();
    if (command[0] != 0)
    {
      if (!logDialogOffered)
      {
        logDialogOffered = TRUE;
        if ((OvQueryLogFile(nullptr, nullptr) == nullptr) && !stuGiven('b') && stuGiven('l') &&
            (OvaGetOption(OVA_SEL_FIRST, 'l')->type != OVA_STRING))
        {
          char text[] = "logfile";

          (void)qrnMultiCommand(text, 0, FALSE, FALSE, TRUE);
          OvCancelAbort();
        }
      }
      OvPrint("\nQuarn  invocation : %s%s%s\n", ansi[11], OvShown(QrnStartupCmdLine), ansi[OV_ANSI_RESET]);
      if (OvGetCwd(cwd, sizeof(cwd)) == nullptr)
      {
        cwd[0] = 0;
      }
      else if ((strlen(cwd) > 1) && (cwd[strlen(cwd) - 1] == '/'))
      {
        cwd[strlen(cwd) - 1] = 0;
      }
      OvPrint("Working directory : %s%s%s\n", ansi[10], cwd, ansi[OV_ANSI_RESET]);
      if (!noBanner && (strstr(command, "about") == nullptr))
      {
        char text[] = "about -c- -P-";

        (void)qrnMultiCommand(text, 0, FALSE, FALSE, TRUE);
      }
      (void)ovwAdd2History(qrna->entryWindow, command);
      rc = qrnMultiCommand(command, 0, TRUE, strcmp(command, QrnDefaultStartup) != 0, TRUE);
    }
    else
    {
      OvPrint("\nQuarn  invocation : %s%s%s\n", ansi[11], OvShown(QrnStartupCmdLine), ansi[OV_ANSI_RESET]);
    }
  }
  ovwInvalidateAll();
  qrnWorkLevelDone();
  RETURN(rc);
}

void qrnInteractive(char *command)
{
  ULONG rc;
  char  line[QRN_CMD_SIZE];

  ENTER();
  OvSetAscii7Mode(TRUE);
  qrna->displayWidth = (USHORT)(OvScreenCols() - 1);
  qrna->displayLines = (USHORT)OvScreenRows();

  rc = qrnStartupLogo(command);
  if (!qrna->autoQuit && (qrna->warnLevel >= 2))
  {
    OvPrint("For the windowed user-interface use the 'mode -w' command.\n\n");
  }
  if (!(rc & RC_QUIT_BIT))
  {
    while (!qrna->autoQuit)
    {
      int got;

      OvPrint("%s;  Cmd : ", QrnPlatformText);
      fflush(stdout);
      memset(line, 0, sizeof(line));
      got = ovKbdReadLine(line, sizeof(line));
      if (got < 0)
      {
        break;                          // end of input: the last result stays the exit code
      }
      if (got == 2)
      {
        OvPrint("\n");                   // Ctrl-C: the line is dropped, a new prompt
        OvCancelAbort();
        continue;
      }
      if (got > 0)
      {
        // The rest of an over-long line was dropped: the part read must not run either.
        stuLineTooLong();
        continue;
      }
      OvCancelAbort();
      rc = qrnMultiCommand(line, 0, TRUE, TRUE, TRUE);
      if (rc & RC_QUIT_BIT)
      {
        break;
      }
    }
  }
  VRETURN();
}

// The log named by -l: backslashes become slashes, a relative name lies below -dir.
static void stuOpenLog()
{
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_FIRST, 'l');
  char        name[OV_LOGNAME_SIZE];
  char        full[OV_LOGNAME_SIZE];

  if ((opt == nullptr) || (opt->type != OVA_STRING) || (opt->value.string == nullptr))
  {
    return;
  }
  OvCopy(name, opt->value.string, sizeof(name));
  OvRepl(name, '\\', '/');
  if ((name[0] == '/') || ((name[0] != 0) && (name[1] == ':') && (name[2] == '/')))
  {
    OvCopy(full, name, sizeof(full));
  }
  else if (snprintf(full, sizeof(full), "%s/%s", qrna->dirPath, name) >= (int)sizeof(full))
  {
    OvPrint("\nLog file name too long: '%s'\n", name);
    return;
  }
  (void)OvAppendToLogFile(full, TRUE);
}

static void stuInitDialogHelp()
{
  qrntUi.initDialogHelp();
}

// Steps 9 to 33 of the start-up: switches into the anchor, the buffers, the
// media map and FDISK mode.  Fills the start-up command; 208 when the
// minimum buffers cannot be had.
static ULONG stuSettings(char *command)
{
  ULONG rc = rc_ok;

  ENTER();
  (void)ovsInitVariablePool(qrnGetVariable);

  if (stuGiven(QRN_OPT_SKIPFS))
  {
    snprintf(qrna->skipFs, sizeof(qrna->skipFs), "%s ",
             OvaOptionStr(OVA_SEL_FIRST, QRN_OPT_SKIPFS, nullptr, ""));
  }
  else
  {
    strcpy(qrna->skipFs, " ");
  }
  OvStrToUpper(qrna->skipFs);

  if (stuGiven(QRN_OPT_FLOPPY))  qrna->floppy      = OvaOptionYes(OVA_SEL_FIRST, QRN_OPT_FLOPPY) ? 1 : 0;
  if (stuGiven(QRN_OPT_GEOCALC)) qrna->geoCalc     = OvaOptionYes(OVA_SEL_FIRST, QRN_OPT_GEOCALC) ? 1 : 0;
  if (stuGiven(QRN_OPT_GPTAUTO)) qrna->gptAuto     = OvaOptionYes(OVA_SEL_FIRST, QRN_OPT_GPTAUTO) ? 1 : 0;
  if (stuGiven(QRN_OPT_LOGAUTO)) qrna->logAuto     = OvaOptionYes(OVA_SEL_FIRST, QRN_OPT_LOGAUTO) ? 1 : 0;
  if (stuGiven(QRN_OPT_EXPERT))  qrna->expertUi    = OvaOptionYes(OVA_SEL_FIRST, QRN_OPT_EXPERT) ? 1 : 0;
  if (stuGiven('$'))             qrna->resolveVars = OvaOptionYes(OVA_SEL_FIRST, '$') ? 1 : 0;
  if (stuGiven(QRN_OPT_ALIGN))
  {
    qrna->alignment = (ULONG)OvaOptionNum(OVA_SEL_FIRST, QRN_OPT_ALIGN, nullptr, 0);
    if (qrna->alignment == 1)
    {
      qrna->alignment = 2048;            // the switch's 1 is MiB, as its help line says
    }
  }

  if (stuGiven(OVA_OPT_QUERY))
  {
    if (!stuGiven('l'))
    {
      (void)OvAppendToLogFile("qrnquery", TRUE);
    }
    if (!stuGivenNo('Q'))
    {
      qrna->lineMode = 1;
      qrna->autoQuit = 1;
    }
    strcpy(command, "query");
  }
  else
  {
    strcpy(command, QrnDefaultStartup);
  }
  if (stuGiven('G'))
  {
    qrna->stdoutProgress = (ULONG)OvaOptionNum(OVA_SEL_FIRST, 'G', nullptr, 1);
    qrna->stdoutBar      = (qrna->stdoutProgress == 0) ? 1 : 0;
  }

  // Read-only before the stores are reset, so that every store starts protected.
  if (OvaOptionYes(OVA_SEL_FIRST, 'R'))
  {
    qrna->readOnly = 1;
  }
  qrntInitStoreInfo();
  if (OvaOptionYes(OVA_SEL_FIRST, 'Q'))
  {
    qrna->autoQuit = 1;
    qrna->lineMode = 1;
  }
  qrna->warnLevel = (ULONG)OvaOptionNum(OVA_SEL_FIRST, 'p', nullptr, 0);
  if (stuGiven('h'))
  {
    ULN64 n = OvaOptionNum(OVA_SEL_FIRST, 'h', nullptr, 1);

    qrna->pteHex = n & 1;
    qrna->pteChs = (n >> 1) & 1;
  }
  OvSetNumberRadix(stuGiven('H') ? (ULONG)OvaOptionNum(OVA_SEL_FIRST, 'H', nullptr, 42) : 0);
  qrna->ignoreLockErr = stuGivenNo('i') ? 0 : 1;
  if (OvaOptionYes(OVA_SEL_FIRST, 'b'))
  {
    qrna->batch         = 1;
    qrna->ignoreLockErr = 1;
  }
  OvSetBatchMode(qrna->batch ? TRUE : FALSE);
  qrna->dumpBytes = (OvScreenRows() < 40) ? 256 : (sti[sti_default].Bpsector ? sti[sti_default].Bpsector : 512);

  if (stuGiven('s'))
  {
    const char *sep = OvaOptionStr(OVA_SEL_FIRST, 's', nullptr, "#");

    OvCopy(qrnSeparatorText, (sep[0] != 0) ? sep : "#", sizeof(qrnSeparatorText));
  }
  qrna->separator    = qrnSeparatorText;
  qrna->eStrategy    = (ULONG)OvaErrorStrategy('E', qrna->batch ? TRUE : FALSE);
  qrna->Verbosity    = OvaOutputVerbosity('O');
  qrna->readAttempts = (ULONG)OvaOptionNum(OVA_SEL_FIRST, 'A', nullptr, 1);
  qrna->chsStyle     = qrnGetChsStyle('c', OVA_SEL_FIRST, TRUE);
  if (qrna->maxPath > QRN_MAXPATH)
  {
    qrna->maxPath = QRN_MAXPATH;
  }

  brec = stuBootBuffer();
  qrna->boot   = brec;
  qrna->snSize = QRN_SN_ENTRIES;
  if (!stuBulkBuffers(qrna->snSize))
  {
    qrna->snSize = QRN_SN_FALLBACK;
    (void)stuBulkBuffers(qrna->snSize);
  }
  qrnListInfoFresh();
  if ((rbuf == nullptr) || (brec == nullptr) || (qrna->snlist == nullptr) || (qrna->sninfo == nullptr))
  {
    OvPrint("\nError allocating minimum buffer memory\n");
    RETURN(rc_alloc_error);
  }

  (void)qrnInitMediaMap(stuGivenNo('d') ? 0 : (ULONG)OvaOptionNum(OVA_SEL_FIRST, 'd', nullptr, QRN_MAX_DISKS));
  qrnImageInit();
  (void)qrnFdskInit();

  if (OvaGetArgc(OVA_SEL_FIRST) > 1)
  {
    char qsep[3] = {qrna->separator[0], 'q', 0};

    if (!stuArgsCommand(command))
    {
      stuLineTooLong();
    }
    else if (strstr(command, qsep) != nullptr)
    {
      qrna->lineMode = 1;
    }
    else if (stuForcesLineMode() && !stuGivenNo('Q'))
    {
      qrna->lineMode = 1;
      qrna->autoQuit = 1;
    }
  }
  (void)ovwAddHelpSetup(stuInitDialogHelp);
  if (stuGiven('w'))
  {
    qrna->lineMode = OvaOptionYes(OVA_SEL_FIRST, 'w') ? 0 : 1;
  }
  if (!ovwInputReaderSet() && (!ovPrintToTerminal() || !ovInputFromTerminal()))
  {
    // Windows drawn into a file or a pipe are unreadable bytes, and keys
    // from one cannot answer their dialogs: such input is read as lines.
    qrna->lineMode = 1;
  }
  RETURN(rc);
}

static void stuShutDown()
{
  char title[64];

  ENTER();
  snprintf(title, sizeof(title), "%s %s%s", QrnPlatformText, QrnVersion, " - terminated");
  qrntUi.setAppWindowTitle(title);
  for (OVSELIST *&list : qrna->selists)
  {
    if (list != nullptr)
    {
      (void)ovSelDestroy(&list);
    }
  }
  ovsTermVariablePool();
  qrnFreeDiskInfo();
  stuFreeBulkBuffers();
  stuFreeBootBuffer(brec);
  brec       = nullptr;
  qrna->boot = nullptr;
  VRETURN();
}

// A process status keeps only the low byte of a result: a failure whose
// low byte is 0 (an external command's 256, 512 ...) must not read as
// success.
int qrnExitStatus(ULONG rc)
{
  if ((rc != 0) && ((rc & 0xFF) == 0))
  {
    return 255;
  }
  return (int)(rc & 0xFF);
}

int qrnMain(int argc, char **argv)
{
  ULONG rc;
  char  command[QRN_CMD_SIZE] = "";

  OvPrintBufferOutput();
  stuNoteInvocation(argc, argv);
  qrnRegisterLayerCalls();
  OvTraceInitMain(&argc, &argv, "QUARNTRACE", "QRN");
  qrnSetLongSwitchNames();
  rc = OvaParseArgcArgv(argc, argv, nullptr, FALSE, nullptr);
  if (OvTrLevel >= 200)
  {
    OvaShowParsedCommand(FALSE);
  }
  (void)OvScreenInitialize();
  OvLibraryInit(stuGiven('q'));
  // The script language sits above the library, which cannot register its help.
  OvsScriptInit();
  if (rc != rc_ok)
  {
    // The switches could not be taken whole: run nothing on a partial set.
    OvPrint("\nError %u parsing the Quarn switches\n", rc);
    qrna->retc = rc;
  }
  else
  {
    OvCopy(qrna->dirPath, OvaOptionStr(OVA_SEL_FIRST, OVA_OPT_DIR, nullptr, "."), sizeof(qrna->dirPath));
    stuOpenLog();
    if (stuGiven('?'))
    {
      OvPrint("\nUsage: %s ", argv[0]);
      stuShowLines(usagehelp);
      OvShowTxt(OvGetSwitchhelp());
      stuShowLines(QuarnSwitchhelp);
      qrna->retc = rc_ok;
    }
    else if ((rc = stuSettings(command)) != rc_ok)
    {
      qrna->retc = rc;
      stuShutDown();
      OvaDropParsedCommand(TRUE);
      (void)OvLibraryExit();
      return qrnExitStatus(qrna->retc);
    }
    else
    {
      do
      {
        if (qrna->lineMode)
        {
          qrna->promptMode = 0;
          qrnInteractive(command);
        }
        else
        {
          qrna->promptMode = stuGivenNo('P') ? 0 : 1;
          (void)qrntUi.windowed(command);
        }
        strcpy(command, QrnAfterMode);
      } while (qrna->retc == rc_display_change);

      if (qrna->FsClose != nullptr)
      {
        (void)qrna->FsClose(0, 0, nullptr, nullptr);
      }
      qrntInitStoreInfo();
      (void)qrnmDetachMedium(0, 0);
      stuShutDown();
    }
  }
  rc = qrna->retc;
  OvaDropParsedCommand(TRUE);
  (void)OvLibraryExit();
  return qrnExitStatus(rc);
}
