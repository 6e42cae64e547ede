// Library set properties: output colour and 7-bit mode, log pause, screen
// output and output-window colours, window scheme and line style, keyboard
// modes, history filtering, number radix, terminal reset, priority and the
// X selection of the clipboard.
#include "lib/window/setprop.h"

#include <cstring>
#include <strings.h>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/priority.h"
#include "lib/trace.h"
#include "lib/window/scheme.h"
#include "lib/window/ovwindow.h"
#include "lib/window/fieldhelp.h"

// Reads a property word and an optional value from the current parsed command and walks one
// if/else chain of name tests; the matching branch prints usage, applies the value, or both shows
// and sets. New values go into the shared anchor ovwa, into ovwcs or through setter functions, and
// many branches then read the state back and print it. The result is 0, a state number or
// rc_pending, which hands the property on to the caller.
static const char ovSetPropertyList[] =
  "OvWindows   SET properties :  (capital part required as keyword only)\n"
  "  ANSI-colors     : on     |   off\n"
  "  ASCii-7bit      : on     |   off\n"
#if defined(__linux__)
  "  CLIPselect      : on     |   off | clipboard | primary\n"
#endif
  "  HISTORY  mode   : plain  |   0   | filter    |    1   | unique | 2 | classic | 3\n"
  "  INSERT   mode   : on     |   off\n"
  "  PALET colors    : 1 | 2  |   8   | 16        |   88   | 256\n"
  "  LOGFILE         : on     |   off\n"
  "  PRIOrity        : Min    |   Low | Standard  | High   | maX    | Query\n"
  "  Radix           : H      |   0   | mask\n"
  "  RESET           : on     |   off\n"
  "  SCREEN          : on     |   off | invert    | bright | swapblue\n"
  "  SCHEME color    : quarn  |   3d  | nobl      | cmdr   | white  | black | grey\n"
  "  TYPEahead       : on     |   off\n"
  "  STYLE  lines    : numeric-value, range 0 .. 3\n"
  "  COLOR  output   : numeric-value, range 0 .. 8\n\n";

// "on" in whatever case, or a value starting with '1', means on. Everything else is off: "10"
// gives TRUE, while "yes", "off" and an empty value give FALSE.
static BOOL ovSetIsOn(const char *value)
{
  return (strcasecmp(value, "on") == 0 || value[0] == '1') ? TRUE : FALSE;
}

static const char *ovOnOff(BOOL on)
{
  return on ? "on" : "off";
}

// The property word begins with the first n characters of name.
static BOOL ovSetProp(const char *prop, const char *name, size_t n)
{
  // What follows the first n characters is not looked at: with "ansi" and 4, both "ANSI-colors"
  // and "ansi" match, but "ans" is too short.
  return (strlen(prop) >= n && strncasecmp(prop, name, n) == 0) ? TRUE : FALSE;
}

static void ovShowHistory()
{
  static const char *const modes[4] = {
    "PLAIN   (no duplicate removal, no completion filter)\n",
    "FILTER  (no duplicate removal, completion filtering)\n",
    "UNIQUE  (duplicate removal, no completion filtering)\n",
    "CLASSIC (duplicate removal and completion filtering)\n"};
  // The mode is two bits: 1 filters completion, 2 removes duplicates, so 3 (classic) does both.
  // The mask keeps the index inside the four texts whatever else the field holds.
  OvPrint("\nHISTORY behaviour is currently: %s", modes[ovwa->historyMode & 3]);
}

static void ovShowPriority()
{
  const char *name;
  // The 0 stands for "no new priority", as in the prio branch without a value. The letter that
  // comes back picks the name; M is the minimum and X the maximum.
  switch (OvSetPriority(0))
  {
    case 'H': name = "High\n";     break;
    case 'L': name = "Low\n";      break;
    case 'M': name = "Minimum\n";  break;
    case 'S': name = "Standard\n"; break;
    case 'X': name = "maXimum\n";  break;
    default:  name = "unknown!\n"; break;
  }
  OvPrint("\nRelative priority : %s\n", name);
}

static void ovRepaintDesktop()
{
  // Scheme and line style can also be set in line mode, where there is no desktop window to
  // repaint.
  if (ovwIsWindow(OVW_DESKTOP))
  {
    ovwInvalidateAll();
  }
}

ULONG ovStdSetProperty()
{
  const char *cmd   = OvaGetArgv(OVA_SEL_CURRENT, 0);
  const char *prop  = OvaGetArgv(OVA_SEL_CURRENT, 1);
  const char *value = OvaGetArgv(OVA_SEL_CURRENT, 2);
  // The word count, not the text of value, chooses between showing and setting.
  BOOL        given = (OvaGetArgc(OVA_SEL_CURRENT) > 2) ? TRUE : FALSE;
  ULONG       rc    = 0;

  ENTER();
  if (OvaGetArgc(OVA_SEL_CURRENT) < 2)
  {
    OvPrint("\nSet program property to specified value, or show current\n\n"
            "Usage:      %s   property     value\n\n", cmd);
    OvPrint("%s", ovSetPropertyList);
    // The list has been printed, yet rc_pending goes back, so the caller can still add the
    // application's own properties.
    RETURN(rc_pending);
  }
  TRACES(70, "property: '%s' value: '%s'\n", prop, value);

  if (strcasecmp(prop, "screen") == 0)
  {
    if (!given)
    {
      // The state counts the other way round from the words: 0 is on. It also becomes the return
      // code, so asking while output is off gives a nonzero result.
      int state = OvScreenState(2);
      OvPrint("\nSet screen text-output properties\n\n"
              " Usage: %s %s  on | off | invert | bright | swapblue  (toggle!)\n\n"
              "Screen output is switched %s\n", cmd, prop, ovOnOff(state == 0));
      rc = (ULONG)state;
    }
    else if (strchr("iIbBsS", value[0]) != nullptr && value[0] != 0)
    {
      // OR with 0x20 folds the letter to lower case. XOR toggles one style bit and keeps the
      // others: style 2 (bright) with "invert" becomes 3, and a second "invert" makes it 2 again.
      // The test for a nonzero value[0] above is needed because strchr also finds the terminating
      // zero, so an empty value would end up here.
      ULONG bit = ((value[0] | 0x20) == 'i') ? 1 : ((value[0] | 0x20) == 'b') ? 2 : 4;
      (void)ovwSbSetColorStyle(ovwSbGetColorStyle() ^ bit);   // nothing without an output window
    }
    else
    {
      OvScreenState(ovSetIsOn(value) ? 0 : 1);
    }
  }
#if defined(__linux__)
  // The settings menu names the property "selclip".
  else if (ovSetProp(prop, "clip", 4) || ovSetProp(prop, "selclip", 7))
  {
    if (!given)
    {
      OvPrint("\nSet xclip use X-selection-CLIPBOARD, not -PRIMARY\n\n Usage: %s %s on | off\n",
              cmd, prop);
    }
    else
    {
      // Not the ovSetIsOn rule: "on" or a word starting with c selects CLIPBOARD; "primary", "off"
      // and the rest select PRIMARY.
      ovwa->clipSelect = (strcasecmp(value, "on") == 0 || (value[0] | 0x20) == 'c') ? 1 : 0;
    }
    OvPrint("\nxclip use X-selection-CLIPBOARD currently set to: %s\n",
            ovwa->clipSelect ? "on (use CLIPBOARD)" : "off (use PRIMARY)");
  }
#endif
  else if (ovSetProp(prop, "logfile", 7))
  {
    if (!given)
    {
      int state = OvLogfileState(OV_LOG_QUERY);
      OvPrint("\nSet logfile output status\n\n Usage: %s %s on | off\n\nLOGFILE is currently %s\n",
              cmd, prop, ovOnOff(state == OV_LOG_ACTIVE));
      // A script can test the log state through the return code; the text only tells active from
      // not active.
      rc = (ULONG)state;
    }
    else
    {
      // Off asks for the paused state, so a later "on" can resume the log.
      OvLogfileState(ovSetIsOn(value) ? OV_LOG_ACTIVE : OV_LOG_PAUSED);
    }
  }
  else if (ovSetProp(prop, "ansi", 4))
  {
    if (!given)
    {
      OvPrint("\nSet usage of ANSI color for text output\n\n Usage: %s %s on | off\n\n"
              "ANSI is currently %s\n", cmd, prop, OvGetAnsiMode() ? "ON" : "OFF");
    }
    else
    {
      OvSetAnsiMode(ovSetIsOn(value) ? OV_ANSI_ON : OV_ANSI_OFF);
    }
  }
  else if (ovSetProp(prop, "hist", 4))
  {
    if (!given)
    {
      OvPrint("\nSet filter behaviour for the history buffer (commandline, <F11>)\n\n"
              " Usage: %s %s plain | 0 | filter | 1 | unique | 2 | classic | 3\n", cmd, prop);
    }
    else if (strcasecmp(value, "plain") == 0 || strcmp(value, "0") == 0)
    {
      ovwa->historyMode = 0;
    }
    else if (strcasecmp(value, "filter") == 0 || strcmp(value, "1") == 0)
    {
      ovwa->historyMode = 1;
    }
    else if (strcasecmp(value, "unique") == 0 || strcmp(value, "2") == 0)
    {
      ovwa->historyMode = 2;
    }
    else
    {
      // Takes "classic" and "3", but also every word not recognised above: abbreviations such as
      // "filt" end up here too.
      ovwa->historyMode = 3;
    }
    ovShowHistory();
  }
  else if (ovSetProp(prop, "scheme", 6))
  {
    // The buffer size is not passed to ovwColorScheme, so a scheme name must fit in 64 bytes with
    // its terminator. When setting, only the first character of the value is passed on, cast
    // through unsigned char so that one above 127 is not sign-extended.
    char name[64] = "";
    if (!given)
    {
      OvPrint("\nSet color-scheme used for Windowing\n\n"
              " Usage: %s %s  grey|m3d|nobl|cmdr|white|black|quarn\n", cmd, prop);
    }
    else
    {
      (void)ovwColorScheme((ULONG)(unsigned char)value[0], nullptr);
    }
    (void)ovwColorScheme(0, name);
    OvPrint("\nSCHEME is currently: '%s'\n", name);
    ovRepaintDesktop();
  }
  else if (ovSetProp(prop, "style", 5))
  {
    if (!given)
    {
      OvPrint("\nSet linestyle used for Windowing\n\n Usage: %s %s  0..3\n\n"
              "        0=double 1=3d 2=halfblock 3=fullblock\n", cmd, prop);
    }
    else
    {
      // The remainder folds larger numbers into the four styles: 3 stays 3, 6 becomes 2.
      ovwcs->style = (ULONG)(OvaParseNumber(value, 0, nullptr) % 4);
    }
    OvPrint("\nSTYLE is currently: %u\n", ovwcs->style);
    ovRepaintDesktop();
  }
  else if (ovSetProp(prop, "color", 5))
  {
    // These are the same bits that "set screen" toggles, but here the number replaces the whole
    // style: 5 is invert plus blue/brown background, with bright switched off.
    if (!given)
    {
      OvPrint("\nSet color-scheme used for Output\n\n Usage: %s %s  numeric-value 0 .. 7\n\n"
              "  0 = standard output colors\n  1 = invert all color values\n"
              "  2 = force bright foreground\n  4 = use Blue/Brown background\n\n"
              "  Values can be combined by adding them.\n", cmd, prop);
      OvPrint("\nCOLOR value is currently: '%u'\n", ovwSbGetColorStyle());
    }
    else if (ovwSbSetColorStyle((ULONG)OvaParseNumber(value, 0, nullptr)))
    {
      // Shows the style read back from the output window rather than the number typed.
      OvPrint("\nCOLOR value is currently: '%u'\n", ovwSbGetColorStyle());
    }
    else
    {
      OvPrint("\nSet color-scheme for output not supported.\n");
    }
  }
  else if (ovSetProp(prop, "palet", 5))
  {
    if (!given)
    {
      OvPrint("\nSet number of colors to be used\n\n Usage: %s %s  1 | 2 | 8 | 16 | 88 | 256\n\n"
              "    1 = no color, just standard set  1 FG +  1 BG\n"
              "    2 = no color, NORMAL + INTENSE   2 FG +  1 BG\n"
              "    8 = standard set of 'PC' colors 16 FG +  8 BG\n"
              "   16 = extended set of 'PC' colors 16 FG + 16 BG\n"
              "   88 = 16 FG/BG colors taken from palette of  88\n"
              "  256 = 16 FG/BG colors taken from palette of 256\n", cmd, prop);
    }
    else
    {
      OvSwitchAnsiPalette((int)OvaParseNumber(value, 0, nullptr));
      // What is on the screen was drawn with the old palette, so it is refreshed after the switch,
      // not before.
      ovwRefreshScreen();
    }
    OvPrint("\nPALETTE number of colors is currently: %d\n", (int)ovwa->colors);
  }
  else if (ovSetProp(prop, "asc", 3))
  {
    if (!given)
    {
      OvPrint("\nSet ASCII output to 7-bit only\n\n Usage: %s %s 7 | 8\n\nASCII is currently %s-bit\n",
              cmd, prop, OvGetAscii7Mode() ? "7" : "8");
    }
    else
    {
      // Here '7' or "on" selects 7-bit output; "8", "off" and other values go back to 8-bit.
      OvSetAscii7Mode((strcasecmp(value, "on") == 0 || value[0] == '7') ? TRUE : FALSE);
    }
  }
  else if (ovSetProp(prop, "insert", 6))
  {
    if (!given)
    {
      OvPrint("\nSet keyboard insert-mode\n Usage: %s %s on | off\n", cmd, prop);
    }
    else
    {
      ovwa->insert = ovSetIsOn(value);
    }
    OvPrint("\nINSERT mode currently set: %s\n", ovOnOff(ovwa->insert));
  }
  else if (ovSetProp(prop, "type", 4))
  {
    if (!given)
    {
      OvPrint("\nSet keyboard type-ahead\n\n Usage: %s %s on | off\n", cmd, prop);
    }
    else
    {
      ovwa->typeahead = ovSetIsOn(value);
    }
    OvPrint("\nTYPEahead is currently set: %s\n", ovOnOff(ovwa->typeahead));
  }
  else if (ovSetProp(prop, "radix", 5))
  {
    if (!given)
    {
      OvPrint("\nSet mcs-number Radix mask, default 0 = all decimal\n\n Usage: %s %s H | 0 | mask\n\n"
              "     H = all classes set to HEX\n     0 = all classes set to DECimal\n"
              "  mask = classes with bit SET will be HEX, others DECimal\n", cmd, prop);
      // Without a value the application's set command gets its turn as well, although the current
      // mask is still printed below.
      rc = rc_pending;
    }
    else if ((value[0] | 0x20) == 'h')
    {
      // All 32 bits set makes each number class hexadecimal. A mask of 5 in the branch below would
      // do so for the classes of bits 0 and 2 only.
      OvSetNumberRadix(0xFFFFFFFF);
    }
    else
    {
      OvSetNumberRadix((ULONG)OvaParseNumber(value, OVA_RCLASS_OPTION, nullptr));
    }
    OvPrint("\nNumber Radix class mask currently set to: 0x%8.8x = %u\n", OvGetNumberRadix(),
            OvGetNumberRadix());
  }
  else if (ovSetProp(prop, "reset", 5))
  {
    if (!given)
    {
      OvPrint("\nReset terminal on program exit\n\n Usage: %s %s on | off\n", cmd, prop);
    }
    else
    {
      ovwa->resetterm = ovSetIsOn(value);
    }
    OvPrint("\nRESET terminal is currently set: %s\n", ovOnOff(ovwa->resetterm));
  }
#ifdef _WIN32
  else if (ovSetProp(prop, "sysmouse", 8))
  {
    if (given)
    {
      // On is stored as 2, not 1; the text below treats any nonzero value as on.
      ovwa->sysmouse = ovSetIsOn(value) ? 2 : 0;
    }
    OvPrint("\nSYSMOUSE currently: %s", (ovwa->sysmouse != 0)
                                         ? "ON       ('Quick Edit Mode' under user control)\n"
                                         : "OFF      ('Quick Edit Mode' disabled during current session)\n");
  }
#endif
  else if (ovSetProp(prop, "prio", 4))
  {
    (void)OvSetPriority(given ? value[0] : 0);
    // Only the first character of the value was passed on. The priority is asked for again here,
    // so the text shows the one now in force and not the one requested.
    ovShowPriority();
  }
  else
  {
    rc = rc_pending;                              // the application's own property
  }
  RETURN(rc);
}
