// The library's standard commands: logging and tracing, help, clipboard,
// directory listing and changing, date conversion, messages, screen-buffer
// saving, terminal tests and the set command.
#include "lib/window/stdcmd.h"
#include "lib/wincon.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/clipboard.h"
#include "lib/dirlist.h"
#include "lib/extcmd.h"
#include "lib/files.h"
#include "lib/kbd.h"
#include "lib/keys.h"
#include "lib/logfile.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/osversion.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/priority.h"
#include "lib/window/setprop.h"
#include "lib/strings.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/helpdlg.h"
#include "lib/window/helpmgr.h"
#include "lib/window/sbview.h"

// Runs the library's built-in commands: OvStdCommand compares the first word of the current parsed
// command with the known names and calls the handler that fits, or answers RC_CMD_UNKNOWN. The
// handlers fetch their words and options from that same parsed command through the small helpers
// below, so it must be parsed before the call and stay current while a handler runs. Commands that
// need free text also get the rest of the line as a string. Many handlers test for -? first and
// then print usage instead of acting. Trace, log and screen settings changed here live in the
// library and outlast the command.
static constexpr ULONG OV_STD_LINE = 512;
static constexpr ULONG OV_STD_HELPID_ALL = 0xFFFFFFF0;

// ------------------------------------------------------------- help table

static const char *const ovStdCmdHelpPairs[][2] = {
  {"CC [#lin [last]]", "Clipboard Copy, copy lines from output window to clipboard"},
  {"CP    or  PASTE", "Clipboard Paste, copy clipboard text to the output window"},
  {"CD        [path]", "Change current directory and current drive"},
  {"CWD      [drive]", "Show current working directory, for specified driveletter"},
  {"CMD    [command]", "Force execution of command by Operating System, not internal"},
  {"CONFIRM [-y] msg", "Show a notification, or a confirmation message [-y]"},
  {"DISPLAY", "Show current display size in rows and columns"},
  {"DTV    [dt-spec]", "Show converted date-time spec: days, years-, year-month-"},
  {"EXIST filename", "Show if the specified (path +) filename exists or not"},
  {"HELP [words|i|s]", "Search all Help for 'words', list Items or loaded Sections"},
  {"LOADHELP fn [ds]", "Load additiona help section from file, with description"},
  {"LOG   [file | .]", "Start, stop or resume logging, (appending) to a file"},
  {"MODE [c,r] [-w-]", "Set columns and rows for the window, -w- is non-windowed"},
  {"RC    returncode", "Set specified returncode, explain its meaning when known"},
  {"SAY   anything", "Display 'anything' on the output window AND the logfile!"},
  {"SCRFILE [fn] [l]", "Save screen buffer to file [fn], last [l] lines"},
  {"SCREEN  on | off", "Screen output on or off (deprecated, use 'set screen ...')"},
  {"SET [prop value]", "Set config property to a value, 'SET' lists all properties"},
  {"SLEEP  [seconds]", "Sleep for specified number of seconds, default is 1"},
  {"TRACE [lvl-opts]", "Set trace level/options for application functional tracing"},
  {"OVDIR fn [o] [a]", "List files for wildcard selection 'fn' and several options"},
  {"UICCUBE", "Test UI display, Color-Cube 88/256 colors (Linux, macOS)"},
  {"UICTEST", "Test UI display Colors, Character-set, drawing-Characters"},
  {"UIKEYS", "Test user-interface interpretation of keyboard and mouse"},
  {"UITIME", "Test user-interface real-date-time and CPU-clock timing"},
  {"WINHWND", "Show window handles for program (implemented for OS/2 only)"},
  {"WINLIST", "Show window list with details   (implemented for OS/2 only)"},
};
// Counted from the table, so a new row enlarges the line buffers and the pointer list along with
// it.
static constexpr int OV_STD_HELP_PAIRS = sizeof(ovStdCmdHelpPairs) / sizeof(ovStdCmdHelpPairs[0]);

// The leading blank, the 16-column name and " = " take 20 characters, which leaves 75 for a
// description before snprintf cuts it.
static char        ovStdHelpLines[OV_STD_HELP_PAIRS][96];
// The rows need seven entries more: four heading lines, two blank ones and the closing nullptr.
// Being static it starts out as null pointers, and OvGetStdCmdHelp uses that to see that nothing
// is built yet.
static const char *ovStdCmdHelp[OV_STD_HELP_PAIRS + 8];

// Builds the list on the first call and returns the same static array from then on, so the caller
// must not free it. A nullptr entry marks the end.
const char **OvGetStdCmdHelp()
{
  if (ovStdCmdHelp[0] == nullptr)
  {
    int n = 0;
    ovStdCmdHelp[n++] = "";
    ovStdCmdHelp[n++] = "OV library generic commands";
    ovStdCmdHelp[n++] = "===========================";
    ovStdCmdHelp[n++] = "";
    for (int i = 0; i < OV_STD_HELP_PAIRS; i++)
    {
      snprintf(ovStdHelpLines[i], sizeof(ovStdHelpLines[i]), " %-16s = %s",
               ovStdCmdHelpPairs[i][0], ovStdCmdHelpPairs[i][1]);
      ovStdCmdHelp[n++] = ovStdHelpLines[i];
    }
    ovStdCmdHelp[n++] = "";
    ovStdCmdHelp[n++] = "";
    ovStdCmdHelp[n] = nullptr;
  }
  return ovStdCmdHelp;
}

// The question marks are split over adjacent literals because two of them followed by a quote form
// a trigraph, which would turn into '^' where trigraphs are honoured. The loop in ovStdHelp stops
// at the nullptr.
static const char *const cmd_help[] = {
  "Give various help overviews, and search the builtin help system",
  "",
  "Usage: HELP  [search-phrase | f | i | s]",
  "",
  "search-phrase : Phrase of one or more words to search for in all",
  "                help-texts builtin or loaded from external files",
  "                and build a search-result list to select from.",
  "",
  "i             : Present list of help-items in (menu) help section",
  "",
  "s             : Present list of builtin and loaded help sections",
  "",
  "To show help on valid commands, use the '?', '?" "?' and '?" "?" "?' commands.",
  "",
  "To show help on command syntx and options, use 'command  -?'",
  nullptr};

// ------------------------------------------------------------ usage texts

static const char ovUsageLog[] =
  "\nStart or stop logging to a file\n\nUsage:  log  [filename] [-r] [-f:ff] [-m:mm]\n\n"
  "   -f[:ff]      retain ff numbered logfiles when cycling\n"
  "   -m[:mm]      cycle to next logfile after size mm Kb\n"
  "   -r           close and reopen log on each line (slow)\n"
  "   filename     filename with optional path for logfile\n"
  "                When not specified, logging is STOPPED\n\n";

static const char ovUsageTrace[] =
  "\nSet and check TRACE level, format and destinations\n\n"
  "Usage: trace [level | filename] [-r] [-s] [-t] [-d] [-f] [-m]\n\n"
  "   -d[:xx]      add xx ms delay for each trace line, slowdown\n"
  "   -f[:ff]      retain ff numbered logfiles when cycling\n"
  "   -m[:mm]      cycle to next logfile after size mm Kb\n"
  "   -r           close and reopen log on each line (slow, default)\n"
  "   -r-          open log just once (may be truncated on crash)\n"
  "   -s           trace to the scoll-buffer (screen) too\n"
  "   -s-          switch off trace to screen\n"
  "   -t           add timestamps and force thread-id display\n"
  "   -t-          switch off timestamp and thread-id\n"
  "   level        0 = off, 1 = window-title, 10..999 = detail\n"
  "   filename     filename with optional path for tracefile\n"
  "                (this is the same file used as normal LOG)\n\n"
  "   The (left) <Alt>+/ key cycles levels 0 -> 1 -> 100 -> 0\n\n";

// This text and the three usage texts below are passed to OvPrint as the format itself, with the
// command word for %s, so a literal percent sign in them must be doubled. The log and trace texts
// above are printed through "%s" and need no such care.
static const char ovUsageLoadhelp[] =
  "\n Usage:  %s  fname [descr]  [-H:section] [-S]\n\n"
  "   fname       = Filename for helpfile, path and extension optional\n"
  "   descr       = Optional description for this new help section\n\n"
  "   -S          = Filter help sections from SCRIPT source file\n"
  "   -H:section  = Help section base value, a unique value, range 70..199\n"
  "                 (70..99 reserved for system, 100..199 for user scripts)\n";

static const char ovUsageOvd[] =
  "\n Usage:  %s  fspec  select  'attrs' [includes] [-b]\n\n"
  "   fspec  = File or directory spec, including wildcards\n"
  "   search = display selection criteria: SFDP\n"
  "            S=subdirs, F=Files, D=Dirs, P=Parent ..\n"
  "   attrs  = file-attributes to match  : '+A+R+S+H-A-R-S-H'\n"
  "            +A  archive-bit  -A NO archive bit\n"
  "            +R  read-only    -R NOT read-only\n"
  "            +S  system-bit   -S NO system bit\n"
  "            +H  hidden       -H NOT hidden\n"
  "   inexcl = include/exclude wildcards\n";

static const char ovUsageCc[] =
  "\n Usage:  %s  [#lines  [first]]\n\n"
  "   #lines = Number of line to be copied to the clipboard, default screensize\n"
  "   first  = Number of lines (from END) to start the copy, default is 3 lines\n\n";

static const char ovUsageConfirm[] =
  "\n Usage:   %s  message [-y]  [-help:ssiii]\n\n"
  "   message   = The message text as a string or just a sequence of words\n"
  "   -y        = Use Yes/No/Cancel buttons instead of just OK\n"
  "   -n        = No acknowledge needed, just print to screen/log"
  "   -H:ssiii  = Help-ID, two-digit section, three digits item\n"
  "               'ss' should be same as value used on 'loadhelp'\n"
  "               'iii' is the itemnumber on the text like '#001'\n\n"
  " Example: confirm -y -H:11003 Really want to do this\n\n";

// ---------------------------------------------------------------- helpers

static BOOL ovStdHelpAsked()
{
  return (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr) ? TRUE : FALSE;
}

// Callers look at the first character without asking for the count, so they rely on an absent
// argument reading as an empty string.
static const char *ovStdArg(int index)
{
  return OvaGetArgv(OVA_SEL_CURRENT, index);
}

static ULONG ovStdArgc()
{
  return (ULONG)OvaGetArgc(OVA_SEL_CURRENT);
}

// Tells only that the option was given, not its sense: "-r-" counts as present too, which is why
// callers then ask OvaOptionYes.
static BOOL ovStdOpt(ULONG code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) ? TRUE : FALSE;
}

// Shared by log and trace. A limit is touched only when its option is present, so a plain "log
// name" keeps the limits set earlier.
static void ovStdLogOptions()
{
  if (ovStdOpt('m'))
  {
    OvSetLogMaxSize((ULONG)OvaOptionBkmg(OVA_SEL_CURRENT, 'm', 2047, 'k'));
  }
  if (ovStdOpt('f'))
  {
    OvSetLogRetain((ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'f', "log", 1));
  }
}

static void ovStdTraceState()
{
  const char *where;

  // Level 1 is tested first because it traces to the window title, whatever the log settings are.
  // After that, log-only without an open log file leaves trace lines no destination, hence
  // "nowhere!".
  if (OvTrLevel == 1)
  {
    where = "Window title-bar";
  }
  else if (OvTrLogOnly)
  {
    where = (OvQueryLogName() != nullptr) ? "logfile only" : "nowhere!";
  }
  else
  {
    where = (OvQueryLogName() != nullptr) ? "log and screen" : "screen only";
  }
  OvPrint("Funct trace level : %u  trace to %s\n", OvTrLevel, where);
}

static ULONG ovStdLog()
{
  const char *name = ovStdArg(1);

  if (ovStdHelpAsked() || strcmp(name, "?") == 0)
  {
    OvPrint("%s", ovUsageLog);
    if (OvQueryLogName() != nullptr)
    {
      OvPrint("Logging to file   : %s\n", OvQueryLogName());
    }
    else
    {
      OvPrint("There is currently NO logfile active.\n");
    }
    return 0;
  }
  // The options are handled before the file is opened, so the new log starts with them in force.
  if (ovStdOpt('r'))
  {
    OvSetLogReOpen(OvaOptionYes(OVA_SEL_CURRENT, 'r'));
  }
  ovStdLogOptions();
  // Cleared so that OvRcFromErrno below sees an error of this open and not a leftover. If the open
  // fails without setting errno, rc_access_denied stands in, so a failure is not reported as 0.
  errno = 0;
  // Without a name nullptr is passed, which stops logging; a FALSE answer is then no error.
  if (!OvAppendToLogFile(name[0] ? name : nullptr, TRUE) && (name[0] != 0))
  {
    ULONG rc = OvRcFromErrno();            // the failure was reported where it was found

    return (rc != 0) ? rc : rc_access_denied;
  }
  return 0;
}

static ULONG ovStdTrace()
{
  const char *arg = ovStdArg(1);

  if (ovStdHelpAsked())
  {
    OvPrint("%s", ovUsageTrace);
  }
  else
  {
    if (ovStdOpt('d'))
    {
      OvTrSlowDown = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'd', "trace", 100);
    }
    if (ovStdOpt('r'))
    {
      OvSetLogReOpen(OvaOptionYes(OVA_SEL_CURRENT, 'r'));
    }
    if (ovStdOpt('t'))
    {
      OvTraceSetStamp(OvaOptionYes(OVA_SEL_CURRENT, 't'));
    }
    if (ovStdOpt('s'))
    {
      // The option and the flag have opposite senses: -s adds the screen and so clears log-only,
      // while -s- sets it.
      OvTrLogOnly = OvaOptionYes(OVA_SEL_CURRENT, 's') ? FALSE : TRUE;
    }
    ovStdLogOptions();
    // A first digit decides that the argument is a level, so a file name starting with a digit
    // cannot be given here as it stands; a path such as "./1.log" can.
    if (isdigit((unsigned char)arg[0]))
    {
      OvTrLevel = (ULONG)OvaParseNumber(arg, 0, nullptr);
    }
    else if (arg[0] != 0)
    {
      (void)OvAppendToLogFile(arg, TRUE);
      // Naming a file also switches tracing on, at a fixed level of 88.
      OvTrLevel = 88;
    }
  }
  // Also runs after the usage text, so "trace -?" ends with the present level and destination.
  ovStdTraceState();
  return 0;
}

// The argument rest is the command line as typed where the caller had it, so the shell sees its
// own quotes, options and spacing. The parsed command serves only to detect -? and to name the
// command in the usage.
static ULONG ovStdCmd(const char *rest)
{
  // Only a bare "cmd -?" asks for this usage: after a command word the
  // option belongs to that command.
  if (ovStdHelpAsked() && (ovStdArgc() < 2))
  {
    OvPrint("\nRun an operating-system command, without any confirmation\n\n"
            " Usage:  %s  [command]\n\n"
            "   command = command line run by the shell, its output is shown\n"
            "             without it, the command processor in COMSPEC is started\n\n", ovStdArg(0));
    return 0;
  }
  (void)OvaSetItem(OVA_SEL_CURRENT, "-B");        // asked for by name: no question
  if (rest[0] != 0)
  {
    char   line[512];
    size_t len = strlen(rest);

    // Trailing blanks are left out of len only to find the closing quote; a command that is not
    // fully quoted still goes on with them.
    while ((len > 0) && ((rest[len - 1] == ' ') || (rest[len - 1] == '\t')))
    {
      len--;
    }
    // One quoted text is the command line itself, as the prompt's own
    // quoting keeps it one argument: the shell gets it without the quotes.
    if ((len >= 2) && ((rest[0] == '\'') || (rest[0] == '"')) && (rest[len - 1] == rest[0]) &&
        (memchr(rest + 1, rest[0], len - 2) == nullptr) && (len - 2 < sizeof(line)))
    {
      // For 'ls -l' with its quotes len is 7: five characters are copied and line[5] ends the
      // string. A line such as 'a' 'b' does not get here, because a further quote of the same kind
      // lies between the first and the last.
      memcpy(line, rest + 1, len - 2);
      line[len - 2] = 0;
      return OvExternalCommand(line);
    }
    // Also the path for a quoted text too long for the buffer: it goes on whole, quotes included,
    // rather than cut.
    return OvExternalCommand(rest);
  }
  const char *comspec = getenv("COMSPEC");
  // An unset and an empty COMSPEC are treated alike: a message, and 0 as the result.
  if (comspec == nullptr || comspec[0] == 0)
  {
    OvPrint("No command processor defined in 'COMSPEC' environment variable\n");
    return 0;
  }
  return OvExternalCommand(comspec);
}

static ULONG ovStdHelp(const char *rest)
{
  if (ovStdHelpAsked())
  {
    for (int i = 0; cmd_help[i] != nullptr; i++)
    {
      OvPrint("%s\n", cmd_help[i]);
    }
    OvPrint("\nBased on OVlibrary: %s\n", ovVersionString());
    return 0;
  }
  // The number tells ovwHelpCommand what to present; 5 is the phrase search and the only request
  // for which rest is passed on.
  ULONG request = 5;
  if (ovStdArgc() < 2)
  {
    request = 4;
  }
  else if (ovStdArgc() == 2 && strlen(ovStdArg(1)) == 1)
  {
    // OR with 0x20 makes the letter lower case. Any single character other than i or f gives
    // request 2, the one meant for 's', so a phrase of one character is not searched for.
    char c = (char)(ovStdArg(1)[0] | 0x20);
    request = (c == 'i') ? 1 : (c == 'f') ? 3 : 2;
  }
  return ovwHelpCommand(OV_STD_HELPID_ALL, request, (request == 5) ? rest : nullptr);
}

static ULONG ovStdLoadHelp(const char *cmd)
{
  if (ovStdArgc() < 2 || ovStdHelpAsked())
  {
    OvPrint("\nLoad additional (text/script) file with help items from a file\n");
    OvPrint(ovUsageLoadhelp, cmd);
    return 0;
  }
  ULONG base = 0;
  if (ovStdOpt('H'))
  {
    // Sections are a thousand apart: -H:11 gives base 11000, and item 3 of that section is then
    // 11003, the form in which confirm takes its -H. Without the option the base stays 0.
    base = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'H', "loadhelp", 10) * 1000;
  }
  ULONG rc = ovwLoadRegisterHelpFile(ovStdArg(1), ovStdArg(2), base, ovStdOpt('S'));
  if (rc == 0)
  {
    // Only success is announced here; on failure the code just goes back to the caller.
    OvPrint("\nNew help section successfully loaded from '%s'.\n", ovStdArg(1));
  }
  return rc;
}

static ULONG ovStdDir(const char *cmd)
{
  if (ovStdHelpAsked())
  {
    OvPrint("\nShow files and/or directories in selectable format\n");
    OvPrint(ovUsageOvd, cmd);
    OvPrint("\n   -b     = show basename only\n\n");
    return 0;
  }
  const char *spec  = ovStdArg(1);
  const char *opts  = ovStdArg(2);
  const char *attrs = ovStdArg(3);
  // Room for the four arguments 4 to 7 and the closing nullptr; widening the loop below means
  // enlarging this too.
  char       *filter[5];
  int         n = 0;

  OvPrint("\nOvDir for: %s, options: %s, attributes: %s\n\n", spec[0] ? spec : "current dir",
          opts[0] ? opts : "file+dirs", attrs[0] ? attrs : "all files");
  for (int i = 4; i <= 7; i++)
  {
    // Empty arguments are skipped, not stored, so the filters stay contiguous before the nullptr.
    if (ovStdArg(i)[0] != 0)
    {
      filter[n++] = (char *)ovStdArg(i);
    }
  }
  filter[n] = nullptr;
  // With no filter given nullptr is passed instead of an empty list. The option -b only swaps the
  // callback that handles each file.
  return OvFileTree(spec, opts, attrs, n ? filter : nullptr,
                    ovStdOpt('b') ? ovFileTreeNoPath : ovFileTreeOneFile, nullptr);
}

static ULONG ovStdColorCube(const char *cmd)
{
  ULONG fg   = (ovStdArgc() > 1) ? (ULONG)OvaParseNumber(ovStdArg(1), 0, nullptr) : 8;
  ULONG edge = ovStdOpt('c') ? (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'c', "uicc", 6) : 6;
  ULONG grey = ovStdOpt('f') ? (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'f', "uicc", 178) : 178;
  // Must be worked out before edge is corrected below: exactly 4 selects the 88-colour palette,
  // ending at 87; any other number ends at 255 and is then turned into 6.
  ULONG last = (edge == 4) ? 87 : 255;
  const char *reset = ansi[OV_ANSI_RESET];

  if (edge != 4)
  {
    edge = 6;
  }
  OvPrint("\nUsage: %s  [foreground-color]    [-c:6 | -c:4]\n", cmd);
  OvPrint("In non-windowed mode ('mode -w-') shows all available BG colors in %d-color palette\n"
          "In the windowed mode ('mode -w' ) shows the ones mapped to std 16 background colors\n\n",
          (edge == 4) ? 88 : 256);
  if (OvGetAnsiMode() == OV_ANSI_OFF)
  {
    // The cells are colour sequences and nothing else: with colour off
    // (output no terminal, or -a) they would be raw bytes to a reader.
    OvPrint("Colour output is off, there are no colours to show ('set ANSI-colors on' or -a- forces it)\n");
    return 0;
  }
  // Shows one background three times, with text in colour 0, in the chosen foreground and in
  // colour 15, so that readability can be compared.
  auto cell = [&](ULONG c) {
    OvPrint("\33[48;5;%d;38;5;0m  %3d  \33[48;5;%d;38;5;%dm  %3d  \33[48;5;%d;38;5;15m  %3d  %s  ",
            (int)c, (int)c, (int)c, (int)fg, (int)c, (int)c, (int)c, reset);
  };
  // The first 16 palette entries are the standard colours and not part of the cube, so they get
  // their own four by four block.
  for (ULONG row = 0; row < 4; row++)
  {
    for (ULONG i = 0; i < 4; i++)
    {
      cell(row * 4 + i);
    }
    OvPrint("%s\n", reset);
  }
  OvPrint("\n");
  for (ULONG plane = 0; plane < edge; plane++)
  {
    for (ULONG row = 0; row < edge; row++)
    {
      for (ULONG i = 0; i < edge; i++)
      {
        // The cube starts at 16 and its colours are numbered by plane, row and position: with edge
        // 6, plane 1, row 2, position 3 is 16 + 36 + 12 + 3 = 67.
        cell(16 + plane * edge * edge + row * edge + i);
      }
      OvPrint("%s\n", reset);
    }
    OvPrint("\n");
  }
  // The greys follow directly after the cube: 216 + 16 = 232 up to 255 with edge 6, or 64 + 16 =
  // 80 up to 87 with edge 4.
  for (ULONG c = edge * edge * edge + 16; c <= last; c++)
  {
    OvPrint("\33[48;5;%d;38;5;%dm  %3d ", (int)c, (int)grey, (int)c);
  }
  OvPrint("%s\n", reset);
  return 0;
}

static ULONG ovStdColorTest()
{
  const char *reset = ansi[OV_ANSI_RESET];

  OvPrint("\n");
  for (int bg = 0; bg < 16; bg++)
  {
    for (int fg = 0; fg < 16; fg++)
    {
      // The table index is background * 16 + foreground, so the two hex digits in a cell are the
      // index itself: 4F is foreground 15 on background 4.
      OvPrint("%s %1X%1X %s", ansi[bg * 16 + fg], bg, fg, reset);
    }
    OvPrint("\n");
  }
  // The frame uses the line-drawing bytes of code page 437. It is 16 * 3 wide to match the rows
  // below, where each character takes three columns.
  OvPrint("\n%s\xDA", ansi[0x0B]);
  for (int i = 0; i < 16 * 3; i++)
  {
    OvPrint("\xC4");
  }
  OvPrint("\xBF%s\n", reset);
  // Starts at 32 because control characters would act on the terminal instead of being shown.
  for (int row = 32; row < 256; row += 16)
  {
    char line[16 * 3 + 1];
    for (int i = 0; i < 16; i++)
    {
      int c = row + i;
      line[i * 3]     = ' ';
      // DEL is a control character as well and is replaced by a blank. The number after each row
      // is its first code: in row 40, the second cell is 0x41, 'A'.
      line[i * 3 + 1] = (char)((c == 0x7F) ? ' ' : c);
      line[i * 3 + 2] = ' ';
    }
    line[16 * 3] = 0;
    OvPrint("%s\xB3%s%s\xB3%s %02X\n", ansi[0x0B], reset, line, ansi[0x0B], row);
  }
  OvPrint("\xC0");
  for (int i = 0; i < 16 * 3; i++)
  {
    OvPrint("\xC4");
  }
  OvPrint("\xD9%s\n\n", reset);
  // Two small boxes side by side, one with double and one with single lines, to check corners and
  // joints in different colours.
  OvPrint("%s\xC9\xCD\xCD\xCD\xBB%s  %s\xDA\xC4\xC4\xC4\xBF%s\n", ansi[0x1E], reset, ansi[0x4F], reset);
  OvPrint("%s\xBA   \xBA%s  %s\xB3   \xB3%s\n", ansi[0x1E], reset, ansi[0x4F], reset);
  OvPrint("%s\xC8\xCD\xCD\xCD\xBC%s  %s\xC0\xC4\xC4\xC4\xD9%s\n\n", ansi[0x1E], reset, ansi[0x4F], reset);
  return 0;
}

static double ovStdSeconds(ULN64 stamp, ULN64 start)
{
  // The stamps are unsigned nanoseconds, so start must not be later than stamp; the difference
  // would wrap to a huge value.
  return (double)(stamp - start) / 1e9;
}

static ULONG ovStdKeyTest()
{
  OVWINPUTEVENT ev;
  ULN64         start = OvTmrGetNanoSecStamp();
  ULN64         lastMouse = 0;
  BOOL          up = ovStdOpt('u');
  BOOL          own = (ovwa->desktop == 0);   // a desktop has set the terminal up itself

  if (own)
  {
    // Set only when there is no desktop, and undone after the loop under the same test. The loop
    // must therefore be left by break: a return from inside would leave echo off and mouse
    // reporting on.
    ovKbdEcho(FALSE);
    OvMouseReporting(TRUE);
  }
  OvPrint("\nNote: use startup switch '-K' for extra debug info (shows table while comparing)\n"
          "Also note that'^' can be another Escape, check hex value!        "
          "Type <Esc> to abort the test ...\n\n");
  for (;;)
  {
    // Cleared on each round, so fields that an event does not fill read as 0 and not as those of
    // the event before.
    memset(&ev, 0, sizeof(ev));
    ULONG key = ovwGetInputEvent(FALSE, &ev);
    ULN64 now = OvTmrGetNanoSecStamp();
    // Checked before the key is used: with closed input no Esc can arrive, and the loop would
    // never end.
    if (ovKbdEndOfInput())
    {
      break;                                      // nobody left to press Esc
    }
    if (key == OV_KEY_MOUSE)
    {
      // A double click is an event with a button down less than 250 ms (in nanoseconds here) after
      // the previous mouse event. The value 0 in lastMouse means there was none yet.
      BOOL dbl = (ev.buttons != 0 && lastMouse != 0 && now - lastMouse < 250000000ULL);
      OvPrint("Mouse @: %3hu %3hu button:%4.4hx Kstate:%4.4hx seconds:%12.6lf %s\n",
              (unsigned short)ev.col, (unsigned short)ev.row, (unsigned short)ev.buttons,
              (unsigned short)ev.kstate, ovStdSeconds(now, start), dbl ? "(DBLCLK)" : "");
      // Set for every mouse event, with or without a button, so the interval runs from the last
      // event of whatever kind.
      lastMouse = now;
    }
    else
    {
      OvPrint("Keyvalue: %3.3lX = %-*.*s seconds:%12.6lf        \n", (unsigned long)key, 24, 24,
              ovwKeyDescription(key), ovStdSeconds(now, start));
    }
    if (up)
    {
      // With -u the cursor goes back up, so each event overwrites the line of the one before
      // instead of scrolling.
      OvPrint("%s", ansi[OV_ANSI_UP1]);
    }
    // Tested after the printing, so the Esc that ends the test is itself shown.
    if (key == k_ESCAPE)
    {
      break;
    }
  }
  if (own)
  {
    OvMouseReporting(FALSE);
    ovKbdEcho(TRUE);
  }
  return 0;
}

static ULONG ovStdTimeTest()
{
  // Time is counted from the library's timer base if that is set, otherwise from the start of this
  // test.
  ULN64   startNs   = ovtmr_base ? ovtmr_base : OvTmrGetNanoSecStamp();
  clock_t lastClock = clock();
  time_t  lastSec   = time(nullptr);

  OvPrint("\nType <Esc> to abort the test ...\n");
  // Drops an abort still pending from before, which would end the loop at once. The call after the
  // loop keeps the one used here from reaching the next command.
  OvCancelAbort();
  while (!OvAbort())
  {
    time_t now = time(nullptr);
    // The loop polls every 50 ms but prints only when the second changes, so the first line
    // appears at the next full second.
    if (now != lastSec)
    {
      char      stamp[32];
      struct tm tm;
      // On POSIX systems clock() counts processor time, so the difference shows how much the test
      // used since the last line; it stays small because the loop mostly sleeps.
      clock_t   c = clock();

      localtime_r(&now, &tm);
      strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &tm);
      OvPrint("Now: %s ClockNow: %14llu Clocks-per-sec:%7llu  Seconds-UP: %15.9lf\n", stamp,
              (unsigned long long)c, (unsigned long long)(c - lastClock),
              ovStdSeconds(OvTmrGetNanoSecStamp(), startNs));
      lastClock = c;
      lastSec = now;
    }
    // The keyboard itself, in batch mode too, where the abort poll looks at nothing.
    if (kbhit())
    {
      // Read only once kbhit has reported input, so that waiting for a key does not hold up the
      // clock.
      ULONG key = ovwGetInputEvent(FALSE, nullptr);

      if (ovKbdEndOfInput() || (key == k_ESCAPE))
      {
        break;                                    // Esc, or input closed: Esc can never come
      }
    }
    OvSleepMsec(50);
  }
  OvCancelAbort();
  return 0;
}

static ULONG ovStdClipCopy(const char *cmd)
{
  if (ovStdHelpAsked())
  {
    OvPrint("\nCopy a number of lines from the Output-window to the clipboard\n");
    OvPrint(ovUsageCc, cmd);
    return 0;
  }
  // Starts as nullptr because the test below and the release at the end look at it even if no text
  // was delivered. The buffer is this function's to free, on success and on failure.
  char *text  = nullptr;
  ULONG lines = ovwSaveToMemSB((ULONG)OvaParseNumber(ovStdArg(1), 0, nullptr),
                               (ULONG)OvaParseNumber(ovStdArg(2), 0, nullptr), &text);
  ULONG rc = 0;
  if (lines != 0 && text != nullptr)
  {
    rc = OvCopyClipBoardText(text);
    // When the clipboard refuses the text nothing is printed here; the code goes back to the
    // caller.
    if (rc == 0)
    {
      OvPrint("\nCopied %d lines to the clipboard ...\n", (int)lines);
    }
  }
  else
  {
    OvPrint("\nFailed to get Output-window text lines!\n\n");
  }
  OvFreeMemory(text);
  return rc;
}

static ULONG ovStdConfirm(const char *cmd, const char *rest)
{
  char  message[OV_QUESTION_SIZE];
  ULONG helpid;

  if (ovStdHelpAsked())
  {
    OvPrint("\nPresent a popup message with either an OK, or Yes/No/Cancel buttons\n");
    OvPrint(ovUsageConfirm, cmd);
    return 0;
  }
  helpid = ovStdOpt('H') ? (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'H', "confirm", 0) : 0;
  BOOL isDefault = (rest[0] == 0);
  // The 16 bytes held back leave room for the endings appended below without a further check; the
  // longer one, " ? [Y/N] : ", takes 11 characters.
  snprintf(message, sizeof(message) - 16, "%s", isDefault ? "Continue" : rest);
  // A tilde is the way to ask for a line break: "Disk full~Retry" is shown on two lines.
  OvRepl(message, '~', '\n');
  // Tested first, so -n has no effect together with -y. The message is passed through "%s" in both
  // calls, so a percent sign in the user's text stays plain text.
  if (ovStdOpt('y'))
  {
    strcat(message, " ? [Y/N] : ");
    return OvConfirm(helpid, "%s", message) ? (ULONG)0 : rc_aborted;
  }
  // Only the built-in word "Continue" is made into a question; the user's own text is shown as
  // typed.
  if (isDefault)
  {
    strcat(message, " ?");
  }
  // Without -n the message waits to be acknowledged. A FALSE answer becomes rc_aborted, which a
  // script can test.
  return OvNamedMessage(!ovStdOpt('n'), helpid, " Confirmation message ", "%s", message)
           ? (ULONG)0 : rc_aborted;
}

static ULONG ovStdChangeDir(const char *word, const char *rest)
{
  char  path[OV_PATH_SIZE];
  char  cwd[OV_PATH_SIZE];
  ULONG rc = 0;

  if (strcasecmp(word, "cd") == 0)
  {
    // With HOME set to /home/u, "cd ~/src" gives /home/u/src and "cd ~" gives /home/u; without
    // HOME the current directory takes its place.
    if (rest[0] == '~')
    {
      const char *home = getenv("HOME");
      snprintf(path, sizeof(path), "%s%s", home ? home : ".", rest + 1);
    }
    else
    {
      snprintf(path, sizeof(path), "%s", rest);
    }
  }
  else
  {
    // Reached for a drive word such as "d:", which is itself the path to change to.
    snprintf(path, sizeof(path), "%s", word);
  }
  OvStrip(path, path, ' ', ' ');
  // An empty path changes nothing, so a bare "cd" just shows the working directory.
  if (path[0] != 0)
  {
    OvRepl(path, '\\', '/');
    size_t len = strlen(path);
    // A trailing slash is dropped, but a path that is only "/" has length 1 and is kept, as it
    // would become empty otherwise.
    if (len > 1 && path[len - 1] == '/')
    {
      path[len - 1] = 0;
    }
    if (chdir(path) != 0)
    {
      // Taken before OvPrint runs, which could itself change errno.
      rc = ovRcFromErrnoValue(errno);      // a script must see that it did not get there
      OvPrint("\nError changing to : '%s'\n", path);
    }
  }
  if (getcwd(cwd, sizeof(cwd)) == nullptr)
  {
    strcpy(cwd, "?");
  }
  // Printed after a failed change too, so the user sees where they still are. The closing slash is
  // left out for paths of up to three characters, such as "/" or "c:\", which may already end in
  // one.
  OvPrint("\nWorking directory : %s%s%s%s\n", ansi[11], cwd, (strlen(cwd) > 3) ? "/" : "",
          ansi[OV_ANSI_RESET]);
  return rc;
}

static ULONG ovStdCwd(const char *cmd)
{
  char cwd[OV_PATH_SIZE];

  if (ovStdHelpAsked())
  {
    OvPrint("Show current working directory on specified dive\n\n Usage: %s [drive]\n\n"
            "        drive = drive letter, A .. Z\n", cmd);
    return 0;
  }
  // The buffer works both ways: it carries the drive letter into OvGetCwd, or 0 if none was given,
  // and comes back with the directory.
  cwd[0] = (ovStdArgc() > 1) ? ovStdArg(1)[0] : 0;     // the drive asked for, if any
  cwd[1] = 0;
  if (OvGetCwd(cwd, sizeof(cwd)) == nullptr)
  {
    cwd[0] = 0;
  }
  OvPrint("Current directory on drive %c: is '%s'\n", cwd[0] ? cwd[0] : '?', cwd);
  return 0;
}

static ULONG ovStdScrFile()
{
  char  name[OV_PATH_SIZE];
  ULONG lines = 0;

  // The 8 bytes held back leave room for the extension added next. Without a name the result is
  // screen.log.
  snprintf(name, sizeof(name) - 8, "%s", (ovStdArgc() > 1) ? ovStdArg(1) : "screen");
  OvFnameExtension(name, "log");
  if (ovStdArgc() > 2)
  {
    lines = (ULONG)OvaParseNumber(ovStdArg(2), 0, nullptr);
  }
  ULONG saved = ovwSavePrintfSB(name, lines, (ovStdArgc() > 3) ? FALSE : TRUE);
  if (saved != 0)
  {
    OvPrint("Saved %u lines from screen-buffer to %s\n", saved, name);
  }
  return 0;
}

// Whole words compared without case; these three also as prefixes.
static BOOL ovStdPrefix(const char *word, const char *prefix)
{
  // Only the length of prefix is compared, so "ovd", "OVDIR" and longer words starting that way
  // all match.
  return (strncasecmp(word, prefix, strlen(prefix)) == 0) ? TRUE : FALSE;
}

// The text after the command word, as typed.
static const char *ovStdLineRest(const char *line)
{
  // Skips leading blanks, the command word and the blanks after it. The result points into the
  // caller's line and is no copy: "  cmd ls -l" gives "ls -l", and a line with only the word gives
  // the empty string at its end.
  while ((*line == ' ') || (*line == '\t'))
  {
    line++;
  }
  while ((*line != 0) && (*line != ' ') && (*line != '\t'))
  {
    line++;
  }
  while ((*line == ' ') || (*line == '\t'))
  {
    line++;
  }
  return line;
}

// Commands that act, wait or show a state even when asked for their usage:
// a bare "word -?" gets the word's line of the help table instead.
static BOOL ovStdShortUsage(const char *word)
{
  static const char *const acting[] = {"cd", "display", "dtv", "exist", "scrfile", "sleep", "uictest",
                                       "uikeys", "uitime", "winhwnd", "winlist"};

  // Any further word means the command has real arguments, so it runs as usual.
  if (!ovStdHelpAsked() || (ovStdArgc() > 1))
  {
    return FALSE;
  }
  for (const char *name : acting)
  {
    if (strcasecmp(word, name) != 0)
    {
      continue;
    }
    for (const auto &pair : ovStdCmdHelpPairs)
    {
      // The name in a table row ends at the first blank: "SCRFILE [fn] [l]" gives 7. Comparing
      // lengths as well keeps a name from matching a row that merely begins with it.
      size_t len = strcspn(pair[0], " ");

      if ((len == strlen(name)) && (strncasecmp(pair[0], name, len) == 0))
      {
        OvPrint("\n%s\n\n Usage:  %s\n\n", pair[1], pair[0]);
        return TRUE;
      }
    }
  }
  // A name in the list above without a row in the help table would also end here, and the command
  // would then run despite -?, so each name needs its row.
  return FALSE;
}

// The parsed command supplies the word and arguments; line is used only by cmd, for the untouched
// text, and may be null. The tests run in order, so a branch that handles -? must stand before the
// branch that acts on the same word.
ULONG OvStdCommand(const char *line)
{
  char        rest[OV_STD_LINE];
  const char *word = OvaGetArgv(OVA_SEL_CURRENT, 0);
  ULONG       rc   = 0;

  ENTER();
  if (ovwa->sbview != 0)
  {
    char whole[OV_STD_LINE];
    // The 32 extra bytes hold the fixed text in front, so even a full command line is not cut.
    char status[OV_STD_LINE + 32];
    if (OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, sizeof(whole), whole) != nullptr)
    {
      snprintf(status, sizeof(status), "OvWin executing: %s", whole);
      (void)ovwSendMsg(ovwa->sbview, WM_STATUS, status, nullptr);
    }
  }
  if (OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(rest), rest) == nullptr)
  {
    // Handlers test rest[0] and print rest without a null check, so a failed fetch must leave an
    // empty string.
    rest[0] = 0;
  }
  TRACES(70, "word: '%s' rest: '%s'\n", word, rest);

  // Comes before the dispatch because the commands it covers would act without looking at -?.
  if (ovStdShortUsage(word))
  {
    RETURN(0);
  }
  if (strcasecmp(word, "log") == 0)
  {
    rc = ovStdLog();
  }
  else if (strcasecmp(word, "trace") == 0)
  {
    rc = ovStdTrace();
  }
  else if (strcasecmp(word, "cmd") == 0)
  {
    // The raw line is preferred because the shell needs the quoting as typed; the rebuilt argument
    // text serves only when no line was passed.
    rc = ovStdCmd((line != nullptr) ? ovStdLineRest(line) : rest);
  }
#ifdef _WIN32
  else if (strcasecmp(word, "cinfo") == 0)
  {
    OvWinConShowBufferInfo();
  }
#endif
  else if (strcasecmp(word, "display") == 0)
  {
    OvPrint("\nCurrent display is: %hu columns x %hu rows = %u cells\n",
            (unsigned short)OvScreenCols(), (unsigned short)OvScreenRows(),
            (unsigned)(OvScreenCols() * OvScreenRows()));
  }
  else if (strcasecmp(word, "help") == 0)
  {
    rc = ovStdHelp(rest);
  }
  else if (strcasecmp(word, "loadhelp") == 0)
  {
    rc = ovStdLoadHelp(word);
  }
  else if (ovStdPrefix(word, "ovd"))
  {
    rc = ovStdDir(word);
  }
  else if (ovStdPrefix(word, "uicc"))
  {
    rc = ovStdColorCube(word);
  }
  else if (ovStdPrefix(word, "uict"))
  {
    rc = ovStdColorTest();
  }
  else if (strcasecmp(word, "uikeys") == 0)
  {
    rc = ovStdKeyTest();
  }
  else if (strcasecmp(word, "uitime") == 0)
  {
    rc = ovStdTimeTest();
  }
  else if (strcasecmp(word, "cc") == 0)
  {
    rc = ovStdClipCopy(word);
  }
  else if (strcasecmp(word, "cp") == 0 || strcasecmp(word, "paste") == 0)
  {
    if (ovStdHelpAsked())
    {
      OvPrint("\nPaste text-contents of the clipboard into the (end of the ) Output-window\n");
      OvPrint("\n Usage:  %s\n\n", word);
    }
    else
    {
      (void)OvPasteClipBoardText();
    }
  }
  else if ((strcasecmp(word, "mode") == 0) && ovStdHelpAsked())
  {
    OvPrint("\nSwitch between the windowed and the line (non-windowed) mode\n\n"
            " Usage:  %s  [-w-]\n\n"
            "   -w-    = line mode, plain output, no windows\n"
            "   -w     = windowed mode with menus and dialogs (default)\n\n", word);
  }
  else if (strcasecmp(word, "mode") == 0)
  {
    (void)OvScreenTerminate();
    (void)OvScreenInitialize();
    // The screen has been closed and opened again, and this code tells the caller so. The
    // command's own arguments are not read in this branch.
    rc = rc_display_change;
  }
  else if (strcasecmp(word, "confirm") == 0)
  {
    rc = ovStdConfirm(word, rest);
  }
  else if (strcasecmp(word, "cd") == 0 || (strlen(word) == 2 && word[1] == ':'))
  {
    // A two-character word ending in a colon counts as a drive and goes the same way as cd.
    rc = ovStdChangeDir(word, rest);
  }
  else if (strcasecmp(word, "cwd") == 0)
  {
    rc = ovStdCwd(word);
  }
  else if (strcasecmp(word, "dtv") == 0)
  {
    char      shown[32] = "";
    time_t    t = OvaParseDateTime(rest);
    struct tm tm;
    localtime_r(&t, &tm);
    strftime(shown, sizeof(shown), "%Y-%m-%d %H:%M:%S", &tm);
    OvPrint("Converted date/time string: '%s' to '%s'\n", rest, shown);
  }
  else if (strcasecmp(word, "exist") == 0)
  {
    if (ovStdArgc() > 1)
    {
      BOOL exists = OvFileExists(ovStdArg(1));
      OvPrint("File '%s' does%s exist\n", ovStdArg(1), exists ? "" : " NOT");
      if (!exists)
      {
        // The missing file is reported with the code that a system call failing with ENOENT would
        // give, so scripts can test for both alike.
        rc = ovRcFromErrnoValue(ENOENT);
      }
    }
  }
  else if ((strcasecmp(word, "rc") == 0) && ovStdHelpAsked())
  {
    OvPrint("\nSet specified returncode, explain its meaning when known\n\n"
            " Usage:  %s  returncode\n\n   returncode = the result to give, 0 .. n\n\n", word);
  }
  else if (strcasecmp(word, "rc") == 0)
  {
    rc = (ULONG)OvaParseNumber(ovStdArg(1), OVA_RCLASS_RC, nullptr);
  }
  else if (strcasecmp(word, "scrfile") == 0)
  {
    rc = ovStdScrFile();
  }
  else if (strcasecmp(word, "screen") == 0)
  {
    const char *value = ovStdArg(1);
    if (value[0] == 0 || ovStdHelpAsked())
    {
      int state = OvScreenState(2);
      OvPrint("Screen output is switched %s.\n", (state == 0) ? "on" : "off");
      // As with "set screen", the state is the result: 0 while output is on, nonzero while it is
      // off.
      rc = (ULONG)state;
    }
    else
    {
      OvScreenState((strcasecmp(value, "on") == 0 || value[0] == '1') ? 0 : 1);
    }
  }
  else if (strcasecmp(word, "set") == 0)
  {
    rc = ovStdSetProperty();
  }
  else if ((strcasecmp(word, "say") == 0) && ovStdHelpAsked())
  {
    OvPrint("\nDisplay 'anything' on the output window AND the logfile!\n\n Usage:  %s  anything\n\n", word);
  }
  else if (strcasecmp(word, "say") == 0)
  {
    // Passed through "%s" so that percent signs in the text are printed as they are.
    OvPrint("%s\n", rest);
  }
  else if (strcasecmp(word, "sleep") == 0)
  {
    ULONG seconds = (ULONG)OvaParseNumber(ovStdArg(1), 0, nullptr);
    // A plain "sleep" and "sleep 0" both wait one second.
    if (seconds == 0)
    {
      seconds = 1;
    }
    if (!ovStdOpt('q'))
    {
      OvPrint("\nSleeping for %d seconds ...\n", (int)seconds);
    }
    OvSleepMsec(seconds * 1000);
  }
  else if (strcasecmp(word, "winhwnd") == 0 || strcasecmp(word, "winlist") == 0)
  {
    OvPrint("\n%s not implemented for this platform (yet)\n\n", word);
  }
  else
  {
    // Tells the caller that the word is not a library command, so it can be tried elsewhere.
    rc = RC_CMD_UNKNOWN;
  }
  // Only the low 16 bits are returned: "rc 65537" gives 1.
  RETURN(rc & 0xFFFF);
}
