// The information family of the generic set: the output-window searches,
// version and program information, the menu and its web pages, progress
// items for scripts and the log file.
#include "command/gencmds.h"

#include "command/command.h"
#include "command/generic.h"
#include "command/platforms.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/osversion.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/menubar.h"
#include "partition/snnumber.h"
#include "lib/window/menudoc.h"
#include "lib/window/ovwindow.h"
#include "lib/window/sbview.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/uicalls.h"

#include <distorm.h>

#include <cstdio>
#include <cstring>
#include <ctime>

// Navigation table of the static menu pages: the pulldowns of this menu,
// the other menu and the mode pages.
extern const char qrnMenu2HtmlNavFmt19[];
// The twenty %s are filled by icMenu2Html in this order: the page prefix seven times for the
// pulldowns, the other menu's prefix and its name, then the page prefix eleven times for the mode
// pages. A link added or moved here needs the same change in that argument list, since the two are
// matched by position. The text passes through snprintf, so the percent sign of the table width is
// written doubled.
const char qrnMenu2HtmlNavFmt19[] =
  "<TABLE WIDTH=\"100%%\" BORDER=\"1\" FRAME=\"hsides\" CELLPADDING=\"0\">\n"
  "<TR><TD ALIGN=\"center\" BGCOLOR=\"#a8b8ff\"><B>"
  "<A HREF=\"%s-file.htm\">File</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-edit.htm\">Edit</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-actions.htm\">Actions</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-image.htm\">Image</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-display.htm\">Display</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-scripts.htm\">Scripts</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-help.htm\">Help</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-file.htm\">To the %s menu</A></B></TD></TR>\n"
  "<TR><TD ALIGN=\"center\" BGCOLOR=\"#a8b8ff\"><B>"
  "<A HREF=\"%s-fdisk.htm\">Mode=FDISK</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-aux.htm\">AUX</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-extn.htm\">EXTn</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-fat.htm\">FAT</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-hfs.htm\">HFS+</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-hpfs.htm\">HPFS</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-jfs.htm\">JFS</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-ntfs.htm\">NTFS</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-reiser.htm\">REISER</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-xfs.htm\">XFS</A>&nbsp;&#124;&nbsp;"
  "<A HREF=\"%s-swap.htm\">SWAP</A></B></TD></TR>\n"
  "</TABLE>\n";

namespace
{
constexpr ULONG IC_ABOUT_HELPID = 5003;
constexpr ULONG IC_LOG_HELPID   = 3110;
constexpr ULONG IC_FIND_HIGHLIGHT = 2;       // search now and highlight
constexpr ULONG IC_FIND_NEXT      = 3;
constexpr ULONG IC_FIND_LIST_NEXT = 4;
constexpr ULONG IC_FIND_LIST      = 5;       // list every line with the phrase
constexpr int   IC_BOX_WIDTH      = 83;

// Handed to qrnGenUsage when -? is given. QRNG_LOGFILE goes through the same dispatcher but has no
// row here.
const QRNGUSAGE infoUsage[] =
{
  {QRNG_SEARCH,    "Search for a string in output window, highlight search result",
                   " Usage:  %s [phrase]\n\n   phrase = One or more words to search for\n"},
  {QRNG_GREP,      "Search for a string in output window, show search result list",
                   " Usage:  %s  [phrase]\n\n   phrase = One or more words to search for\n"},
  {QRNG_VER,       "Display a line of version/builddate/packaging information",
                   " Usage:  %s  [options]\n\n  -update : Mark as 'Update' not 'Current', add packaging date/time\n"
                   "  -lines  : Embed version information in a partial box of  '*' lines\n"
                   " EXE-switch '-g' : Output line to STDOUT, even in -q quiet mode\n"},
  {QRNG_ABOUT,     "Show version information of the program",
                   " Usage:  %s  [-P-] [-c-]\n\n   -P-  : Compact form, printed without waiting\n"
                   "   -c-  : Leave out the line pointing to the further notices\n"},
  {QRNG_PRITEMS,   "Write the selection list of item x to a text file",
                   " Usage:  %s  x  [name]\n\n   x    = Item number\n   name = Item name\n"},
  {QRNG_MENU,      "Activate the menu with default or selected pulldown",
                   " Usage:  %s  [pulldown-select-letter]\n\n                f = File\n                e = Edit\n"
                   "                m = Mode=xxx\n                a = Actions\n                d = Display\n"
                   "                h = Help\n"},
  {QRNG_MENU2HTML, "Generate PHP or HTML documentation for specified pull-down menu (Ctrl-2)",
                   " Usage:  %s  [pulldown] [options]\n\n    pulldown      = First letter of pulldown menu name\n"
                   "    -h            : Generate static HTML instead of PHP\n"
                   "    -f:filename   : Explicit filename for generated HTML or PHP\n"},
};

// The build date is the date of the release text: "1.0 2026-12-27".
const char *icBuildDate()
{
  // For "1.0 2026-12-27" the result is "2026-12-27". It points into QrnVersionDate, so there is
  // nothing to free; a text without a blank is used whole.
  const char *blank = strchr(QrnVersionDate, ' ');

  return (blank != nullptr) ? blank + 1 : QrnVersionDate;
}

// A phrase starts a new search from the given words; an empty phrase continues the previous one.
// The command code picks between the list requests (grep) and the highlight requests (search).
ULONG icSearch(ULONG code, const char *word)
{
  char phrase[QRN_CMD_SIZE];

  // In the slash form the first word of the phrase is glued to the command itself, so it has to be
  // joined with the rest of the line again.
  if (word[0] == '/')
  {
    // "/boot" followed by "sector" gives "boot sector". The blank is added when both parts have
    // text, so "/" followed by "sector" gives "sector" and "/boot" alone gives "boot". A phrase
    // that does not fit is refused rather than searched for in cut form.
    if (snprintf(phrase, sizeof(phrase), "%s%s%s", word + 1, ((word[1] != 0) && (qrnRestOfLine[0] != 0)) ? " " : "",
                 qrnRestOfLine) >= (int)sizeof(phrase))
    {
      return qrnCommandTooLong();
    }
  }
  else
  {
    OvCopy(phrase, qrnRestOfLine, sizeof(phrase));
  }
  if (code == QRNG_GREP)
  {
    (void)ovwSbViewFindRequest((phrase[0] != 0) ? IC_FIND_LIST : IC_FIND_LIST_NEXT, phrase);
  }
  else
  {
    (void)ovwSbViewFindRequest((phrase[0] != 0) ? IC_FIND_HIGHLIGHT : IC_FIND_NEXT, phrase);
  }
  return rc_ok;
}

ULONG icVer()
{
  char box[IC_BOX_WIDTH + 1];
  char text[512];
  BOOL lines = qrnGenOption(OVA_OPT_LINES);

  memset(box, '*', IC_BOX_WIDTH);
  box[IC_BOX_WIDTH] = 0;
  if (qrnGenOption(OVA_OPT_UPDATE))
  {
    char      packaged[64];
    time_t    now = time(nullptr);
    struct tm local;

    if ((localtime_r(&now, &local) == nullptr) ||
        (strftime(packaged, sizeof(packaged), "(Packaged: %Y-%m-%d %H:%M:%S)", &local) == 0))
    {
      // The text below prints this buffer in any case, so a failed time conversion must leave an
      // empty string behind.
      packaged[0] = 0;
    }
    // With -lines the row of stars follows the text here, while the 'Current' form puts it in
    // front. Each form thus draws one side of a box, and the two printed one after the other,
    // Current first, make it complete.
    snprintf(text, sizeof(text), "Update  %s version: %s, build date: %s %s\n%s%s", QrnPlatformText, QrnVersion,
             icBuildDate(), packaged, lines ? box : "", lines ? "\n" : "");
  }
  else
  {
    // Without -lines the first %s is empty but its newline stays, so this form starts with a blank
    // line.
    snprintf(text, sizeof(text), "%s\nCurrent %s version: %s, build date: %s\n", lines ? box : "",
             QrnPlatformText, QrnVersion, icBuildDate());
  }
  OvPrint("%s", text);
  if (OvaGetOption(OVA_SEL_FIRST, 'g') != nullptr)
  {
    // Written directly besides OvPrint, so that the line reaches STDOUT in quiet mode too. The
    // flush makes it available at once to a script that reads the output.
    fputs(text, stdout);
    fflush(stdout);
  }
  return rc_ok;
}

void icDistormVersion(char *out, size_t size)
{
  // The library packs its version as one byte each for major, minor and revision: 0x030502 becomes
  // "3.5.2".
  unsigned int v = distorm_version();

  snprintf(out, size, "%u.%u.%u", (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

ULONG icAbout()
{
  BOOL windowed = ovwIsWindow(OVW_DESKTOP);
  // The option has to be present and negated: -P- selects the compact form, a plain -P does not.
  // Without a desktop the form is compact whatever the options say.
  BOOL compact  = !windowed || (qrnGenOption('P') && !OvaOptionYes(OVA_SEL_CURRENT, 'P'));
  // -P- drops the notice line as well. The compact form that merely results from a missing desktop
  // keeps it, unless -c- is given.
  BOOL noNotice = (qrnGenOption('c') && !OvaOptionYes(OVA_SEL_CURRENT, 'c')) ||
                  (qrnGenOption('P') && !OvaOptionYes(OVA_SEL_CURRENT, 'P'));
  const char *lead = compact ? (windowed ? "     " : " ") : "";
  char  text[2048];
  char  os[OV_OSDESC_SIZE];
  char  more[OV_OSDESC_SIZE + 128];
  size_t used;

  // The pointer size gives the width of the build: 8 bytes print as "64-bit". From here on used is
  // the offset at which the next part is appended.
  used = (size_t)snprintf(text, sizeof(text), "%s%s : %s (%2d-bit)\n%sOvWin UI Lib : %s\n", lead, QrnPlatformText,
                          QrnVersionDate, (int)(sizeof(void *) * 8), lead, ovVersionString());
  if (!compact)
  {
    char distorm[32];

    icDistormVersion(distorm, sizeof(distorm));
    used += (size_t)snprintf(text + used, sizeof(text) - used,
                             "diStorm  lib : version %s, x86 instruction decoding\n"
                             "Build  tools : %s compiler version %s\n"
                             "EXE compress : none, the executable is not compressed\n", distorm,
#if defined(__clang__)
                             "clang",
#else
                             "GNU C++",
#endif
                             __VERSION__);
  }
  // The result of OvOsVersion is ignored, so the emptied buffer is what shows that no description
  // was filled in.
  os[0] = 0;
  (void)OvOsVersion(os);
  if (os[0] == 0)
  {
    OvCopy(os, "unknown", sizeof(os));
  }
  used += (size_t)snprintf(text + used, sizeof(text) - used, "%sOS   version : %s\n", lead, os);
  // snprintf returns the length the complete text would have had, so used can pass the buffer size
  // once a part is cut. The test keeps the unsigned size minus used from wrapping to a huge count.
  if ((used < sizeof(text)) && (OvOsAdditionalInfo(lead, more) == rc_ok))
  {
    used += (size_t)snprintf(text + used, sizeof(text) - used, "%s", more);
  }
  if (!noNotice && (used < sizeof(text)))
  {
    snprintf(text + used, sizeof(text) - used, "%sFurther notices on the program are in the help (F1)\n", lead);
  }
  (void)OvNamedMessage(!compact && !qrna->batch, IC_ABOUT_HELPID, " About the Quarn program ", "%s", text);
  return rc_ok;
}

ULONG icMenu()
{
  // The menu is not opened here: target and letter are left in the anchor for the code that reads
  // them. Without an argument the letter is 0. The cast through unsigned char keeps a letter above
  // 127 from being sign-extended into a large number.
  qrna->menuTarget = OVW_DESKTOP;
  qrna->menuLetter = (ULONG)(unsigned char)qrnGenArg(1)[0];
  return rc_ok;
}

ULONG icMenu2Html()
{
  OVMENUBAR  *bar;
  const char *page;
  const char *other;
  const char *otherName;
  char        nav[4096];
  char        pulldown[129];
  char        fname[QRN_CMD_SIZE] = "";

  bar = qrntUi.getMainMenu();
  if ((bar == nullptr) || (bar->count == 0))
  {
    OvPrint("\nThere is no menu bar to document in this build\n");
    return rc_cmd_failed;
  }
  // The pages carry the name of the menu now in use, and the other prefix serves the link that
  // switches between the basic and the expert set.
  if (qrna->expertUi != 0)
  {
    page = "qrnmenu-expert", other = "qrnmenu-basic", otherName = "BASIC";
  }
  else
  {
    page = "qrnmenu-basic", other = "qrnmenu-expert", otherName = "EXPERT";
  }
  // The argument order follows the %s in the format: seven pulldowns, other menu and its name,
  // eleven mode pages.
  snprintf(nav, sizeof(nav), qrnMenu2HtmlNavFmt19, page, page, page, page, page, page, page, other, otherName,
           page, page, page, page, page, page, page, page, page, page, page);
  if (qrnGenArgc() > 1)
  {
    OvCopy(pulldown, qrnGenArg(1), sizeof(pulldown));
  }
  else
  {
    // The index is checked against the table size before it is used; an index out of range, an
    // empty slot or a missing title all end in an empty pulldown name.
    const OVPULLDOWN *pd = (bar->defaultPulldown < OVMENU_PULLDOWNS) ? bar->pulldown[bar->defaultPulldown] : nullptr;

    OvCopy(pulldown, ((pd != nullptr) && (pd->title != nullptr)) ? pd->title : "", sizeof(pulldown));
  }
  (void)OvStrip(pulldown, pulldown, ' ', ' ');
  if (qrnGenOption('f'))
  {
    (void)OvaOptionAsString(OVA_SEL_CURRENT, 'f', sizeof(fname), fname);
  }
  // The navigation table is passed on for static pages (-h) alone. Without -f the file name is
  // still the empty string it was set to at the top.
  return ovSelPdMenu2Html("Quarn", bar, pulldown, qrnGenOption('h') ? nav : nullptr, fname, page, 2);
}

ULONG icLogfile()
{
  char name[QRN_CMD_SIZE];
  char text[QRN_CMD_SIZE + 16];
  BOOL reuse = qrnGenOption('r');

  if (qrnGenArgc() > 1)
  {
    OvCopy(name, qrnGenArg(1), sizeof(name));
  }
  else
  {
    // No name was typed, so the default depends on whether automatic log naming is on.
    OvCopy(name, qrna->logAuto ? "quarn^" : "qrnwork", sizeof(name));
  }
  // With a desktop the name and -r are just the starting values of the dialog. Its result is
  // dropped, so the command reports success even when the dialog is cancelled.
  if (ovwIsWindow(OVW_DESKTOP))
  {
    char message[QRN_CMD_SIZE] = "";

    if (qrnGenOption('m'))
    {
      (void)OvaOptionAsString(OVA_SEL_CURRENT, 'm', sizeof(message), message);
    }
    (void)qrntUi.logDialog(name, IC_LOG_HELPID, reuse, (message[0] != 0) ? message : nullptr);
    return rc_ok;
  }
  // The 16 spare bytes take "log " and " -r" around the longest name, so the text is complete when
  // it is measured. The limit is that of a command line, QRN_CMD_SIZE with its terminator, not the
  // size of this buffer.
  if (snprintf(text, sizeof(text), "log %s%s", name, reuse ? " -r" : "") >= (int)QRN_CMD_SIZE)
  {
    return qrnCommandTooLong();
  }
  return qrnMultiCommand(text, 0, TRUE, FALSE, TRUE);
}
}

ULONG qrnGenInfoCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;

  ENTER();
  // When qrnGenUsage returns false the command is carried out despite the -?.
  if (qrnGenOption('?') && qrnGenUsage(infoUsage, sizeof(infoUsage) / sizeof(infoUsage[0]), code, word))
  {
    RETURN(rc_ok);
  }
  switch (code)
  {
    case QRNG_GREP:
    case QRNG_SEARCH:
      rc = icSearch(code, word);
      break;
    case QRNG_VER:
      rc = icVer();
      break;
    case QRNG_ABOUT:
      rc = icAbout();
      break;
    case QRNG_MENU:
      rc = icMenu();
      break;
    case QRNG_MENU2HTML:
      rc = icMenu2Html();
      break;
    case QRNG_PRITEMS:
      // This call yields no result to pass on, so rc stays rc_ok.
      qrnProgressItemsTodo((ULONG)qrnGetMcsNumber(qrnGenArg(1), 0), qrnGenArg(2));
      break;
    case QRNG_LOGFILE:
      rc = icLogfile();
      break;
    default:
      rc = qrnGenNotBuilt(word);
      break;
  }
  RETURN(rc);
}
