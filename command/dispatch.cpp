// The single-command dispatcher: per-command switches, the echo header,
// the passes through the handlers, the built-ins and the fallback to the
// operating system, then the result, its explanation and the status lines.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "command/command.h"
#include "command/gencmds.h"                 // hostvarhelp
#include "command/generic.h"                  // qrnGenericLookup
#include "fdisk/fdisk.h"                      // qrnFdskIsFdskCmd
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/script/runner.h"
#include "lib/extcmd.h"
#include "lib/window/stdcmd.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/helpdlg.h"
#include "lib/window/ovwindow.h"
#include "store/anchor.h"
#include "store/readdisplay.h"              // qrnNavDown
#include "store/rctext.h"
#include "store/sectorio.h"                // qrntIgnoreLockErr
#include "command/statusline.h"
#include "store/store.h"
#include "store/uicalls.h"

QRN_GENERIC_FUNC qrnGenericSet = qrnGenericCommand;

static ULONG cmdLevel = 0;                   // nesting of qrnSingleCommand
static ULONG internalLevel = 0;              // level running a command the program built

static BOOL dspInternal()
{
  return (internalLevel != 0) && (cmdLevel == internalLevel);
}

constexpr ULONG DSP_TRACE_DEFAULT = 100;
constexpr ULONG DSP_TRACE_NOTE    = 70;      // from this level switches are announced
constexpr ULONG DSP_SCRIPT_HELPID = 3180;
constexpr ULONG DSP_HELP_HITS     = 20;      // help hits printed for a word that is no command

// What a built-in may change beyond its own result.
struct DSPCONTEXT
{
  BOOL  notes;              // operating-system notes are shown
  BOOL  batchSet;           // "batch" set the mode: it outlives the command
  char *text;               // the command text as it stands after rewrites
};

static BOOL dspGiven(ULN64 set, ULONG code)
{
  return OvaGetOption(set, code) != nullptr;
}

// Given with NO, as in -x-.
static BOOL dspGivenNo(ULN64 set, ULONG code)
{
  return dspGiven(set, code) && !OvaOptionYes(set, code);
}

static BOOL dspWordIs(const char *word, const char *name)
{
  return strcasecmp(word, name) == 0;
}

static BOOL dspWordStarts(const char *word, const char *prefix)
{
  return strncasecmp(word, prefix, strlen(prefix)) == 0;
}

// Words that run without echo header, status line and separator line.
static BOOL dspQuietWord(const char *word)
{
  return (word[0] == '/') || dspWordIs(word, "screen") || dspWordIs(word, "say") ||
         dspWordIs(word, "ver") || dspWordIs(word, "chcp");
}

static const char *dspModeName()
{
  return (qrna->fsInfo != nullptr) ? qrna->fsInfo->mode : "";
}

static char *dspCwd(char *buf, size_t size)
{
  size_t len;

  if (OvGetCwd(buf, size) == nullptr)
  {
    buf[0] = 0;
  }
  len = strlen(buf);
  if ((len > 1) && (buf[len - 1] == '/'))
  {
    buf[len - 1] = 0;
  }
  return buf;
}

static ULONG dspBatch(DSPCONTEXT *ctx)
{
  const char *word  = OvaGetArgv(OVA_SEL_CURRENT, 0);
  const char *value = OvaGetArgv(OVA_SEL_CURRENT, 1);

  ENTER();
  if (dspGiven(OVA_SEL_CURRENT, '?') || dspGiven(OVA_SEL_CURRENT, 'h'))
  {
    if (value[0] != '?')
    {
      OvPrint("\n\n Usage: %s on | off\n\n        ON  = Batch mode, NO questions asked ...\n"
              "        OFF = Normal mode, with confirmations.\n\n", word);
    }
  }
  else if (value[0] != '?')
  {
    if ((value[0] == 0) || dspWordIs(value, "on"))
    {
      qrna->batch         = 1;
      qrna->ignoreLockErr = 1;
    }
    else
    {
      qrna->batch = 0;
      if (!dspGiven(OVA_SEL_FIRST, 'i'))
      {
        qrna->ignoreLockErr = 0;
      }
    }
    OvSetBatchMode(qrna->batch ? TRUE : FALSE);
    ctx->batchSet = TRUE;
  }
  OvPrint("BATCH mode is now : '%s'\n", qrna->batch ? "ON" : "OFF");
  RETURN(rc_ok);
}

// The script runner reads -v, -s, -p and -E from runscript's own command,
// so run hands on the ones it was given.
static void dspPassRunOptions(char *text, size_t size)
{
  static const char codes[] = {'v', 's', 'p', 'E'};
  size_t used = strlen(text);

  for (char code : codes)
  {
    char value[64] = "";

    if (!dspGiven(OVA_SEL_CURRENT, (ULONG)code))
    {
      continue;
    }
    if (OvaOptionAsString(OVA_SEL_CURRENT, (ULONG)code, sizeof(value), value) == nullptr)
    {
      value[0] = 0;
    }
    if ((code == 'v') || (code == 's'))
    {
      snprintf(text + used, size - used, " -%c%s", code, OvaOptionYes(OVA_SEL_CURRENT, (ULONG)code) ? "" : "-");
    }
    else if (code == 'p')
    {
      snprintf(text + used, size - used, " -p:%llu",
               (unsigned long long)OvaOptionNum(OVA_SEL_CURRENT, 'p', nullptr, 3));
    }
    else if ((value[0] != 0) && (strcspn(value, " \"'#;") == strlen(value)))
    {
      snprintf(text + used, size - used, " -E:%s", value);
    }
    else
    {
      snprintf(text + used, size - used, " -E");
    }
    used = strlen(text);
  }
}

static ULONG dspRun()
{
  ULONG       rc    = rc_ok;
  const char *value = OvaGetArgv(OVA_SEL_CURRENT, 1);
  char        script[QRN_CMD_SIZE] = "";

  ENTER();
  if (dspGiven(OVA_SEL_CURRENT, '?') || (strcmp(value, "?") == 0))
  {
    RETURN(OvsNativeRun(nullptr, nullptr));
  }
  if (dspGiven(OVA_SEL_CURRENT, 'h'))
  {
    OvShowTxt((char **)hostvarhelp);
    RETURN(rc_ok);
  }
  if ((value[0] == 0) || dspGiven(OVA_SEL_CURRENT, 'P'))
  {
    if (ovwIsWindow(OVW_DESKTOP))
    {
      (void)qrntUi.runScriptDialog(value, script);
    }
    else
    {
      OvCopy(script, value, sizeof(script));
      if (!OvPrompt(DSP_SCRIPT_HELPID, 40, script, "Specify script to run plus parameters ..."))
      {
        script[0] = 0;
      }
    }
  }
  else if (OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(script), script) == nullptr)
  {
    script[0] = 0;
  }
  if (script[0] != 0)
  {
    char text[QRN_CMD_SIZE];
    BOOL quitAfter = OvaOptionYes(OVA_SEL_CURRENT, 'q');

    if (snprintf(text, sizeof(text), "runscript %s", script) >= (int)sizeof(text))
    {
      RETURN(qrnCommandTooLong());
    }
    dspPassRunOptions(text, sizeof(text));
    rc = qrnMultiCommand(text, 0, TRUE, FALSE, TRUE);
    if (quitAfter)
    {
      rc |= RC_QUIT_BIT;
    }
  }
  RETURN(rc);
}

static ULONG dspRunScript()
{
  ULONG rc;
  BOOL  rexx = FALSE;
  char  name[QRN_CMD_SIZE];
  char  full[OV_PATH_SIZE] = "";
  int   screen;

  ENTER();
  OvCopy(name, OvaGetArgv(OVA_SEL_CURRENT, 1), (int)sizeof(name) - 4);
  OvFnameExtension(name, "qrn");
  if ((name[0] == 0) || (strcmp(name, ".") == 0) || !OvsValidateScript(name, &rexx, nullptr, full))
  {
    OvPrint("Quarn script file : '%s' not found\n", name);
    RETURN(rc_no_script);
  }
  if (rexx)
  {
    OvPrint("\nREXX scripts are supported in the OS/2 version of Quarn only!\n");
    RETURN(rc_ok);
  }
  screen = OvScreenState(2);
  rc     = OvsNativeRun(full, qrnMultiCommand);
  OvScreenState(screen);
  if (ovsRunReturned)
  {
    qrna->explainRc = 0;                  // RETURN N gives a value, no failure to explain
  }
  RETURN(rc);
}

static ULONG dspRepeat()
{
  ULONG       rc      = rc_ok;
  ULN64       count   = OvaOptionNum(OVA_SEL_CURRENT, 'r', nullptr, 0xFFFFFFFFULL);
  BOOL        verbose = OvaOptionYes(OVA_SEL_CURRENT, 'v');
  BOOL        each    = !dspGivenNo(OVA_SEL_CURRENT, 'v');
  const char  sep     = qrna->separator[0];
  char        command[QRN_CMD_SIZE];
  char        text[QRN_CMD_SIZE];
  char        number[16];
  char       *params[1] = {number};

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 2) || dspGiven(OVA_SEL_CURRENT, '?'))
  {
    OvPrint("\n Usage:  %s  [options] command\n\n"
            "   command = String with multiple commands (%% separators)\n"
            "   -E:i    = Ignore, do not quit on command errors\n"
            "   -r:nr   = Repetition count, FOREVER when not specified\n"
            "   -v      = Verbose, announce each iteration\n"
            "   -v-     = No command echo, no promptline\n", OvaGetArgv(OVA_SEL_CURRENT, 0));
    OvPrint("\n   Command string can use substitution for:\n   $0      = iteration count 1..n\n\n"
            "   Abort repeating using the <Esc> key ...\n");
    RETURN(rc_ok);
  }
  if (OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(command), command) == nullptr)
  {
    RETURN(rc_ok);
  }
  OvRepl(command, '%', sep);
  for (ULN64 i = 1; i <= count; i++)
  {
    if (OvAbort())
    {
      break;
    }
    if ((i > 1) && ((rc & RC_QUIT_BIT) || ((rc != rc_ok) && (qrna->eStrategy != 'i'))))
    {
      break;
    }
    snprintf(number, sizeof(number), "%llu", (unsigned long long)i);
    (void)ovsSubstituteParams(command, params, 1, sizeof(text), text);
    if (verbose)
    {
      OvPrint("Repeat iteration : %llu\n", (unsigned long long)i);
    }
    rc = qrnMultiCommand(text, 0, each, each, TRUE);
  }
  RETURN(rc);
}

// Command words of the filesystem modes that the generic set does not
// have; in another mode they are refused, never handed to the system.
static const char *const dspModeWords[] = {
  "abg", "autobase", "bg", "bitmap", "bl", "bootini", "bootsync", "bsclear", "bsexport", "bsimport",
  "bsl", "ca", "cats", "cl", "delfind", "dirmap", "dirty", "dump", "fatselect", "fatset", "fatshow",
  "fatsim", "fatwrim", "filefind", "findbase", "findcp", "findmft", "findroot", "fino", "firstfree",
  "fixboot", "fixbs", "fixcp", "fixcs", "fixhpldr", "fixjfldr", "fixntldr", "fixroot", "fixspare",
  "fixsuper", "folder", "fragfiles", "getbs", "hpfsmap", "iag", "inag", "ino", "irs", "mft", "mftext",
  "mftused", "mir", "nobads", "node", "path", "qrnhpldr", "qrnjfldr", "qrnntldr", "sbsig", "sbver",
  "serial", "setroot", "space", "subfind", "super", "sync", "uuid",
};

// The dispatcher's own words, taken before the system is asked.
static const char *const dspOwnWords[] = {"exit", "quit", "batch", "run", "runscript", "repeat", "set", "rem", "win"};

static BOOL dspListed(const char *word, const char *const *list, size_t count)
{
  for (size_t i = 0; i < count; i++)
  {
    if (dspWordIs(word, list[i]))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// A word of some mode of the program, the FDISK mode or the generic set.
static BOOL dspModeOrGenericWord(const char *word)
{
  return dspListed(word, dspModeWords, sizeof(dspModeWords) / sizeof(dspModeWords[0])) ||
         qrnFdskIsFdskCmd(word, FALSE) || (qrnGenericLookup(word) != nullptr);
}

// Words no handler knew: the built-ins, then the operating system.
static ULONG dspBuiltIn(DSPCONTEXT *ctx)
{
  static const char *fdiskOnly[] = {"seta", "setn", "sett", "dele", "cr", "sta", "newm", "fixb"};
  const char *word = OvaGetArgv(OVA_SEL_CURRENT, 0);

  ENTER();
  for (const char *prefix : fdiskOnly)
  {
    if (dspWordStarts(word, prefix))
    {
      OvPrint("'%s' is not a valid command ", word);
      if (strncmp(dspModeName(), "--", 2) == 0)
      {
        OvPrint("at this moment, use the 'disk', 'part',\n'vol', 'fs' or 'fdisk' command to activate a specific mode.\n");
      }
      else
      {
        OvPrint("for filesystem %s%s%s\n", ansi[13], dspModeName(), ansi[OV_ANSI_RESET]);
      }
      RETURN(rc_ok);
    }
  }
  if (dspWordIs(word, "exit") || dspWordIs(word, "quit"))
  {
    RETURN(RC_QUIT_BIT);
  }
  if (dspWordIs(word, "batch"))
  {
    RETURN(dspBatch(ctx));
  }
  if (dspWordIs(word, "run"))
  {
    RETURN(dspRun());
  }
  if (dspWordIs(word, "runscript"))
  {
    RETURN(dspRunScript());
  }
  if (dspWordIs(word, "repeat"))
  {
    RETURN(dspRepeat());
  }
  if (dspWordIs(word, "set"))
  {
    RETURN(qrnSetProperties());
  }
  if (dspWordIs(word, "rem") || dspWordIs(word, "win"))
  {
    RETURN(rc_ok);
  }
  if (dspWordStarts(word, "qrn"))
  {
    if (strcasestr(word, ".qrn") != nullptr)
    {
      OvPrint("\nA native Quarn script like '%s' should be executed using the 'run' command\n"
              "from the Quarn commandline, or the 'Scripts -> Run Quarn script' menu item.\n\n", word);
    }
    else
    {
      OvPrint("\nThe '%s' script/program should be called from the operating\n"
              "system command line, not from Quarn itself!\n\nQuit Quarn and re-issue the command.\n", word);
    }
    RETURN(rc_ok);
  }
  // Rows of the help lists that no handler takes: typed, they name an entry
  // of the help, not an outside program.
  static const char *listedOnly[] = {"albit", "vstatus"};
  for (const char *listed : listedOnly)
  {
    if (dspWordIs(word, listed))
    {
      OvPrint("'%s' is listed in the help, but is not a command of its own\n", word);
      RETURN(RC_CMD_UNKNOWN);
    }
  }
  // A word in a command the program built itself is never the user's
  // request to run an outside program of that name.
  if (dspInternal())
  {
    RETURN(RC_CMD_UNKNOWN);
  }
  // A command of another mode is no request for an outside program either.
  if (dspModeOrGenericWord(word))
  {
    OvPrint("'%s' is not supported in mode %s\n", word, (dspModeName()[0] != 0) ? dspModeName() : "--");
    RETURN(rc_cmd_failed);
  }
  if (OvaOptionYes(OVA_SEL_FIRST, 'S'))
  {
    if (ctx->notes)
    {
      OvPrint("\n'%s' is not a Quarn command, ignored ...\n", word);
    }
    RETURN(rc_no_change);
  }
  // The question first: nothing may be said to run before the user agreed.
  ULONG rc = OvExternalConfirm(ctx->text);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (ctx->notes)
  {
    OvPrint("(executed by operating system)\n\n");
  }
  RETURN(OvExternalRun(ctx->text));
}

// A library standard command, by the first word of its help line.
static BOOL dspLibraryWord(const char *word)
{
  for (const char **line = OvGetStdCmdHelp(); (line != nullptr) && (*line != nullptr); line++)
  {
    const char *at  = *line + strspn(*line, " ");
    size_t      len = strcspn(at, " ");

    if ((len != 0) && (len == strlen(word)) && (strncasecmp(at, word, len) == 0))
    {
      return TRUE;
    }
  }
  return dspWordIs(word, "paste") || dspWordIs(word, "uikeys") || dspWordIs(word, "uitime") ||
         dspWordStarts(word, "ovd") || dspWordStarts(word, "uicc") || dspWordStarts(word, "uict");
}

// Help hits for a word that is no command: the help texts' lines holding it.
static void dspHelpSearch(const char *topic)
{
  OVHELPSEARCH saved = ovwHelpSearch;

  OvCopy(ovwHelpSearch.argument, topic, sizeof(ovwHelpSearch.argument));
  ovwHelpSearch.caseSens    = FALSE;
  ovwHelpSearch.wholeWord   = TRUE;
  ovwHelpSearch.thisSection = FALSE;
  ovwHelpSearch.titles      = FALSE;
  ovwHelpSearch.grepList    = TRUE;
  OVSELIST *hits = ovwHelpGrepList();
  ovwHelpSearch = saved;
  if (hits == nullptr)
  {
    OvPrint("No help text holds '%s'\n", topic);
    return;
  }
  OvPrint("Help texts holding '%s':\n\n", topic);
  for (ULONG i = 0; (i < hits->count) && (i < DSP_HELP_HITS); i++)
  {
    OvPrint("  %s\n", (hits->items[i] != nullptr) ? hits->items[i]->text : "");
  }
  if (hits->count > DSP_HELP_HITS)
  {
    OvPrint("  ... and %u more, 'help' in the windowed mode lists them all\n", (unsigned)(hits->count - DSP_HELP_HITS));
  }
  (void)ovSelDestroy(&hits);
}

// The help dialog needs the windowed mode: in line mode "help" shows what
// "?" shows and "help word" what "word -?" shows.  A word that is no
// command of the program is never run to show its usage: it is searched
// in the help texts instead.  In the windows the one word that names a
// command shows its usage too, as in line mode (a search of the help texts
// finds the places that mention it, not how to use it); anything else
// there opens the help dialog.  TRUE when that decided the result.
static BOOL dspLineModeHelp(DSPCONTEXT *ctx, ULONG *rc)
{
  char text[QRN_CMD_SIZE];

  if (!dspWordIs(OvaGetArgv(OVA_SEL_CURRENT, 0), "help") || dspGiven(OVA_SEL_CURRENT, '?'))
  {
    return FALSE;
  }
  const char *topic = OvaGetArgv(OVA_SEL_CURRENT, 1);

  if (ovwIsWindow(OVW_DESKTOP) &&
      ((OvaGetArgc(OVA_SEL_CURRENT) != 2) || (strlen(topic) < 2) ||
       !(dspModeOrGenericWord(topic) || dspLibraryWord(topic) ||
         dspListed(topic, dspOwnWords, sizeof(dspOwnWords) / sizeof(dspOwnWords[0])))))
  {
    return FALSE;
  }

  if (topic[0] == 0)
  {
    strcpy(text, "?");
  }
  else if (!dspModeOrGenericWord(topic) && !dspLibraryWord(topic) &&
           !dspListed(topic, dspOwnWords, sizeof(dspOwnWords) / sizeof(dspOwnWords[0])))
  {
    OvPrint("\n'%s' is not a Quarn command\n", topic);
    dspHelpSearch(topic);
    *rc = rc_not_a_cmd;
    return TRUE;
  }
  else if (snprintf(text, sizeof(text), "%s -?", topic) >= (int)sizeof(text))
  {
    return FALSE;
  }
  if (OvaReParseCommand(text) == rc_ok)
  {
    OvCopy(ctx->text, text, QRN_CMD_SIZE);
  }
  return FALSE;
}

// The passes: mode, library, generic set; a rewrite by the generic set
// starts the next pass.  222 after the generic set leaves the word to the
// built-ins.
static ULONG dspPasses(DSPCONTEXT *ctx, const char *callerText)
{
  ULONG rc;
  ULONG pass = 0;

  ENTER();
  if (dspLineModeHelp(ctx, &rc))
  {
    RETURN(rc);
  }
  for (;;)
  {
    char word[QRN_CMD_SIZE];

    // A copy: a handler that rewrites the command frees the parsed words.
    OvCopy(word, OvaGetArgv(OVA_SEL_CURRENT, 0), sizeof(word));

    if ((strcmp(word, "/?") == 0) || (strcmp(word, "?") == 0))
    {
      OvPrint("\nFor help on other (generic) commands, also use '?" "?', ?" "?" "?' and 'help'\n\n");
    }
    if (qrna->sbufWindow != 0)
    {
      char status[QRN_CMD_SIZE + 16];

      snprintf(status, sizeof(status), "%-5.5s executing: %s", dspModeName(), callerText);
      (void)ovwSendMsg(qrna->sbufWindow, WM_STATUS, status, nullptr);
    }
    rc = RC_CMD_UNKNOWN;
    if (qrna->FsCommand != nullptr)
    {
      // a filesystem's writes stay in its volume; FDISK's reach the disk's partitions
      QrntWritesInside inside(qrna->FsCommand != qrnFdskCommand);

      rc = qrna->FsCommand(0, 0, ctx->text, nullptr);
    }
    if ((rc == RC_CMD_UNKNOWN) || (rc == rc_pending))
    {
      rc = OvStdCommand(ctx->text);
      if (dspWordIs(word, "log"))
      {
        char cwd[OV_PATH_SIZE] = "";

        OvPrint("Working directory : %s%s%s\n", ansi[10], dspCwd(cwd, sizeof(cwd)), ansi[OV_ANSI_RESET]);
      }
    }
    if ((rc != RC_CMD_UNKNOWN) && (rc != rc_pending))
    {
      break;                                 // handled by the mode or the library
    }
    if (pass >= QRN_MAX_PASSES)
    {
      OvPrint("\nCommand interpretation loop! Aborted after %u attempts ...\n", QRN_MAX_PASSES);
      rc = rc_cmd_failed;
      break;
    }
    pass++;
    {
      QrntWritesInside outside(FALSE);     // image, clone and restore make and grow files

      rc = qrnGenericSet();
    }
    if (rc == rc_pending)
    {
      if (OvAbort())
      {
        break;
      }
      // The handlers of the next pass see the rewritten command.
      if (OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, QRN_CMD_SIZE, ctx->text) == nullptr)
      {
        ctx->text[0] = 0;
      }
      continue;
    }
    if (rc == RC_CMD_UNKNOWN)
    {
      rc = dspBuiltIn(ctx);
    }
    break;
  }
  RETURN(rc);
}

static void dspSeparatorLine(BOOL prompt)
{
  OV_STARTUP_DATA static char underscores[QRN_CMD_SIZE + 1];
  int         width = qrna->displayWidth;

  if (underscores[0] == 0)
  {
    memset(underscores, '_', QRN_CMD_SIZE);
  }
  if (width > (int)QRN_CMD_SIZE)
  {
    width = QRN_CMD_SIZE;
  }
  if (prompt)
  {
    OvPrint("%s%s%-*.*s%s %u\n", ansi[8], "", width, width, underscores, ansi[OV_ANSI_RESET], cmdLevel);
  }
  else
  {
    int screen = OvScreenState(2);

    OvScreenState(1);
    OvPrint("\n%s%s%-*.*s%s %u\n", ansi[8], "", width, width, underscores, ansi[OV_ANSI_RESET], cmdLevel);
    OvScreenState(screen);
  }
}

// An external command's status is its own, not a Quarn code: explained as
// a Quarn code it would name a sector and a size that have nothing to do
// with it.
static void dspExplainResult(ULONG code)
{
  OVC_ENDED ended;

  if ((code != 0) && ovcLastEnded(&ended) && (code == (ended.bySignal ? 128 + ended.number : ended.number)))
  {
    OvPrint("\nMsg: external command ended %s %u\n\n", ended.bySignal ? "by signal" : "with exit status",
            (unsigned)ended.number);
    return;
  }
  qrnExplainRC(code);
}

ULONG qrnInternalCommand(char *cmd, BOOL echo, BOOL prompt, BOOL output)
{
  ULONG outer = internalLevel;
  ULONG rc;

  internalLevel = cmdLevel + 1;
  rc            = qrnSingleCommand(cmd, echo, prompt, output);
  internalLevel = outer;
  return rc;
}

ULONG qrnSingleCommand(char *cmd, BOOL echo, BOOL prompt, BOOL output)
{
  ULONG       rc;
  int         screenState = OvScreenState(2);
  int         logState    = OvLogfileState(2);
  char        text[QRN_CMD_SIZE];
  DSPCONTEXT  ctx         = {FALSE, FALSE, text};
  const char *word;
  BOOL        quiet;
  BOOL        screenOff   = !output;
  BOOL        keepBatch   = FALSE;
  BOOL        keepLock    = FALSE;
  BOOL        lockToAnchor = FALSE;
  BOOL        keepPrompt  = FALSE;
  BOOL        keepStrat   = FALSE;
  BOOL        keepVerb    = FALSE;
  BOOL        keepLog     = FALSE;
  BOOL        keepTrace   = FALSE;
  ULN64       oldBatch    = qrna->batch;
  ULN64       oldLock     = 0;
  ULN64       oldPrompt   = qrna->promptMode;
  ULONG       oldStrat    = qrna->eStrategy;
  ULONG       oldVerb     = qrna->Verbosity;
  ULONG       oldTrace    = OvTrLevel;

  ENTER();
  TRACES(30, "cmd: '%s' echo: %d prompt: %d output: %d", cmd, echo, prompt, output);
  if (cmdLevel++ == 0)
  {
    OvForgetWarnings();                        // damage met again is told again
  }

  OvCopy(text, cmd, sizeof(text));
  if (((text[0] == 0) || (text[0] == ' ') || (strcmp(text, "d") == 0)) && (qrnNavDown() == ~0ULL))
  {
    strcpy(text, "slt");
  }
  rc = OvaParseCommandString(text, TRUE, nullptr);
  if (rc != rc_ok)
  {
    // A command the parser could not take whole is not run in part.
    qrna->retc = rc;
    if (qrna->explainRc)
    {
      qrnExplainRC(rc);
      qrna->explainRc = 0;
    }
    OvaDropParsedCommand(FALSE);
    cmdLevel--;
    RETURN(rc);
  }
  word = OvaGetArgv(OVA_SEL_CURRENT, 0);

  // Per-command switches, undone before returning
  if (dspGiven(OVA_SEL_CURRENT, '-'))
  {
    OvPrint("Command  : '%s'\n", text);
    OvaShowParsedCommand(FALSE);
  }
  if (OvaOptionYes(OVA_SEL_CURRENT, 'Q'))
  {
    ULN64 flags = OvaOptionNum(OVA_SEL_CURRENT, 'Q', nullptr, 1);

    if (flags & 2)
    {
      keepLog = TRUE;
      OvLogfileState(OV_LOG_PAUSED);
    }
    if (flags & 1)
    {
      screenOff = TRUE;
    }
  }
  if (dspGiven(OVA_SEL_CURRENT, 'B'))
  {
    keepBatch = TRUE;
    keepLock  = TRUE;
    if (OvaOptionYes(OVA_SEL_CURRENT, 'B'))
    {
      oldLock     = qrntIgnoreLockErr(qrntGetDefaultStore(), 1);
      qrna->batch = 1;
    }
    else
    {
      lockToAnchor = TRUE;
      qrna->batch  = 0;
    }
  }
  if (dspGiven(OVA_SEL_CURRENT, 'P') || qrna->batch)
  {
    keepPrompt       = TRUE;
    qrna->promptMode = OvaOptionYes(OVA_SEL_CURRENT, 'P') ? 1 : 0;
  }
  if (dspGiven(OVA_SEL_CURRENT, 'E'))
  {
    keepStrat       = TRUE;
    qrna->eStrategy = (ULONG)OvaErrorStrategy('E', qrna->batch ? TRUE : FALSE);
  }
  if (dspGiven(OVA_SEL_CURRENT, 'O'))
  {
    keepVerb        = TRUE;
    qrna->Verbosity = OvaOutputVerbosity('O');
  }
  if (dspGiven(OVA_SEL_CURRENT, OVA_OPT_TRACE))
  {
    keepTrace = TRUE;
    if (OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_TRACE))
    {
      OvTrLevel = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, OVA_OPT_TRACE, nullptr, DSP_TRACE_DEFAULT);
      if (OvTrLevel >= DSP_TRACE_NOTE)
      {
        OvPrint("Trace %3lu for '%s'\n", (unsigned long)OvTrLevel, text);
      }
    }
    else
    {
      if (OvTrLevel >= DSP_TRACE_NOTE)
      {
        OvPrint("Trace OFF for '%s'\n", text);
      }
      OvTrLevel = 0;
    }
  }
  OvSetBatchMode(qrna->batch ? TRUE : FALSE);
  qrna->qrn_number = 0;

  // Echo header
  quiet = dspQuietWord(word);
  if (echo && !quiet)
  {
    ctx.notes = TRUE;
    if (!dspGivenNo(OVA_SEL_FIRST, OVA_OPT_ECHO) && !dspGivenNo(OVA_SEL_CURRENT, OVA_OPT_ECHO))
    {
      char shown[2 * QRN_CMD_SIZE];

      // A name typed in the command shows as the listings show it.
      (void)OvShownText(shown, sizeof(shown), (OvaGetArgc(OVA_SEL_CURRENT) == 0) ? "<Enter>" : cmd);
      OvPrint("\n%s  %-5.5s: %sxecuting: %s%s%s\n", QrnPlatformText, QrnVersion, "E", ansi[10], shown,
              ansi[OV_ANSI_RESET]);
      if ((OvaOptionYes(OVA_SEL_FIRST, 't') || dspGiven(OVA_SEL_FIRST, 'q') ||
           (OvQueryLogFile(nullptr, nullptr) != nullptr)) &&
          !dspGivenNo(OVA_SEL_FIRST, 't') && !dspGivenNo(OVA_SEL_CURRENT, 't'))
      {
        char      stamp[64] = "";
        time_t    now       = time(nullptr);
        struct tm local;

        if (localtime_r(&now, &local) != nullptr)
        {
          strftime(stamp, sizeof(stamp), "%A %Y-%m-%d %H:%M:%S", &local);
        }
        OvPrint("Command timestamp : %s\n", stamp);
      }
    }
  }
  if (screenOff)
  {
    OvScreenState(1);
  }

  ovcForgetEnded();
  rc = dspPasses(&ctx, cmd);

  // Result
  qrna->retc = rc & ~RC_QUIT_BIT;
  if ((rc == rc_display_change) && !dspGivenNo(OVA_SEL_CURRENT, 'w') &&
      (!ovPrintToTerminal() || !ovInputFromTerminal()))
  {
    // Windows drawn into a pipe or file would be unreadable bytes, and
    // nobody could answer their dialogs.
    OvPrint("\nThe windowed mode needs a terminal for input and output: line mode stays\n");
    qrna->retc = rc_ok;
    rc         = rc_ok;
  }
  if (rc == rc_display_change)
  {
    qrna->lineMode = dspGivenNo(OVA_SEL_CURRENT, 'w') ? 1 : 0;
    rc             = RC_QUIT_BIT;
  }
  // A word the program tried itself and no handler knew is for the caller
  // to report, in its own terms.
  if (qrna->explainRc && !((qrna->retc == RC_CMD_UNKNOWN) && dspInternal()))
  {
    dspExplainResult(qrna->retc);
    if (qrna->retc != 0)
    {
      qrna->explainRc = 0;
    }
  }
  OvaDropParsedCommand(FALSE);

  if (keepLock)
  {
    (void)qrntIgnoreLockErr(qrntGetDefaultStore(), lockToAnchor ? qrna->ignoreLockErr : oldLock);
  }
  if (keepBatch && !ctx.batchSet)
  {
    qrna->batch = oldBatch;
  }
  OvSetBatchMode(qrna->batch ? TRUE : FALSE);
  if (keepPrompt)
  {
    qrna->promptMode = oldPrompt;
  }
  if (keepStrat)
  {
    qrna->eStrategy = oldStrat;
  }
  if (keepVerb)
  {
    qrna->Verbosity = oldVerb;
  }
  if (keepLog)
  {
    OvLogfileState(logState);
  }
  if (keepTrace)
  {
    OvTrLevel = oldTrace;
  }

  if (prompt && !quiet)
  {
    qrnOvPrintStatusLine(ovRcCode(rc));
  }
  if (!quiet)
  {
    dspSeparatorLine(prompt);
  }
  if (screenOff)
  {
    OvScreenState(screenState);
  }
  if (qrna->sbufWindow != 0)
  {
    char status[QRN_CMD_SIZE + 16];

    snprintf(status, sizeof(status), "Done : %s", cmd);
    (void)ovwSendMsg(qrna->sbufWindow, WM_STATUS, status, nullptr);
  }
  cmdLevel--;
  RETURN(rc);
}
