// The SET built-in: run-time settings of the mode anchor.  The library's
// standard commands saw "set" first and kept their own properties; every
// other keyword comes here.  Each property prints its new or current state
// and the result is always 0.
#include "command/gencmds.h"

#include "command/command.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The host-variable provider replaces a weak stand-in of the same name.  A
// static archive member joins the program only for a symbol that is still
// missing, and a stand-in met first already satisfies qrnGetVariable, so
// this names a symbol that only the provider's file defines.  The SET
// built-in, which the dispatcher always links, holds it.
extern const void *const qrnHostVarsLinked;
// Declared extern first, this const pointer has external linkage, and the used attribute keeps it
// in the object file although no code here reads it. Its initialiser is the reference that makes
// the linker look for the file defining qrnHostConstant.
__attribute__((used)) const void *const qrnHostVarsLinked = (const void *)qrnHostConstant;

namespace
{
// Keyword prefixes in the order they are tried; the first that the keyword
// begins with selects the property.
enum SetProp
{
  // Each value is also the index of its keyword in spPrefixes, so both lists must keep the same
  // order. SP_UNKNOWN stays last because it doubles as the number of prefixes that spLookup tries.
  SP_SEP, SP_WARN, SP_PT0, SP_FLOPPY, SP_ALIGN, SP_ERROR, SP_EXP, SP_VAR, SP_GEO, SP_LOG, SP_GPT,
  SP_MARGIN, SP_MENU, SP_SYNCLVM, SP_SKIPFS, SP_RADIX, SP_UNKNOWN
};

// An entry holds the least that must be typed, so a shorter form such as "ali" is not found. No
// entry is the beginning of another, so a keyword can match one at most; a new entry that breaks
// this makes the order matter.
const char *const spPrefixes[] = {
  "sep", "warn", "pt0", "floppy", "align", "error", "exp", "var", "geo", "log", "gpt",
  "margin", "menu", "synclvm", "skipfs", "radix",
};

// Shown by a plain SET without a keyword. This is display text only: spLookup works from
// spPrefixes, so a property whose required letters change needs the change in both tables.
const char *const spList[] = {
  "  ALIGNment on CR : auto   |   cyl     |  mib    | #sectors\n",
  "  EXPert UI mode  : on     |   off\n",
  "  ERROR strategy  : quit   |   ignore  |  confirm\n",
  "  GEOcalc  mode   : on     |   off\n",
  "  FLOPPY usable   : on     |   off\n",
  "  GPT auto mode   : on     |   off\n",
  "  LOG numbering   : on     |   off\n",
  "  MENU drop down  : auto   |   right   |  nodrop | delayed   | numeric 0 .. 5\n",
  "  PT0show PT 0x00 : on     |   off\n",
  "  VARiable subst  : on     |   off\n",
  "  WARNing level   : 0      |   1       |  2\n",
  "  MARGIN display  : numeric-value, range 80 .. screen-width  | 0  (no margin)\n",
  "  SEParator       : character\n",
  "  SKIPFSystems    : space separated string\n",
};

// A negative number after the keyword reaches the parser as an option
// whose letter is its first digit.
BOOL spNegativeNumber()
{
  for (char d = '0'; d <= '9'; d++)
  {
    // Only the presence of a digit option counts, not its value, so "-1" and "-7" give the same
    // answer. This lets "set warn -1" be told from "set warn", since both arrive with an empty
    // value.
    if (qrnGenOption((ULONG)d))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// Compares without regard to case and only over the length of the prefix, so letters after it are
// ignored: "ALIGNMENT" and "align" both give SP_ALIGN. A keyword shorter than the prefix fails at
// its terminating zero.
SetProp spLookup(const char *keyword)
{
  for (int i = 0; i < SP_UNKNOWN; i++)
  {
    if (strncasecmp(keyword, spPrefixes[i], strlen(spPrefixes[i])) == 0)
    {
      return (SetProp)i;
    }
  }
  return SP_UNKNOWN;
}

// Only the whole word "on" or a first character '1' switches on. Everything else, such as "yes" or
// "off", reads as off, so callers must deal with an empty value first if it is to mean "no
// change".
BOOL spIsOn(const char *value)
{
  return (strcasecmp(value, "on") == 0) || (value[0] == '1');
}

const char *spOnOff(ULN64 value)
{
  return value ? "ON" : "OFF";
}

// An on/off property: the value when given, else its usage; then its state.
void spOnOffProperty(ULN64 *field, const char *word, const char *keyword, const char *value,
                     const char *usage, const char *state)
{
  // An empty value leaves the field untouched, so the call then only reports. Any other text
  // changes it, with unrecognised words storing 0.
  if (value[0] != 0)
  {
    *field = spIsOn(value) ? 1 : 0;
  }
  else
  {
    // The texts serve as format strings: usage must take exactly two strings, the command word and
    // then the keyword, and state takes one. A literal percent sign in them has to be doubled.
    OvPrint(usage, word, keyword);
  }
  OvPrint(state, spOnOff(*field));
}

// Stores the alignment as one number: 0 for automatic, 1 for cylinder, anything else a count of
// sectors. Only the first letter of a word is looked at, so "c" and "cyl" are the same, and an
// empty value prints the usage without changing the setting.
void spAlignment(const char *word, const char *keyword, const char *value)
{
  const char *kind;

  switch (value[0])
  {
    case 0:
      OvPrint("\nSet partition alignment on CREATE\n\n Usage: %s %s Auto | Cyl | MiB | #sectors\n\n"
              "    AUTO     = Cyl. alignment on MBR-type, MiB on GPT ones (default)\n"
              "    CYL      = Align on Cylinder boundaries using disk geometry\n"
              "    MIB      = Align on 1 MiB (0x800 512 byte sectors) boundaries\n"
              "    #sectors = Align on multiples of the specified number of sectors\n\n"
              "    To disable alignment for a new partition, use '-align-' on the CR\n"
              "    command, or check the 'Do NOT align' checkbox in the create dialog.\n\n",
              word, keyword);
      break;

    case 'A': case 'a': qrna->alignment = 0;    break;
    case 'C': case 'c': qrna->alignment = 1;    break;
    // 2048 sectors of 512 bytes are 1 MiB, the 0x800 named in the usage text.
    case 'M': case 'm': qrna->alignment = 2048; break;

    default:
    {
      char  unit = ' ';
      // The unit starts as a blank and is still blank afterwards when the number carried none; it
      // is then taken as sectors.
      ULN64 n    = OvaParseNumber(value, QRN_RCLASS_MCS, &unit);

      n = qrnApplyNumberUnit(n, (unit == ' ') ? 's' : unit, qrntGetDefaultStore());
      // The field has 32 bits, so larger results are held at its maximum. A bare cast would turn
      // 0x100000000 into 0, which means automatic alignment.
      qrna->alignment = (n > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)n;
      break;
    }
  }
  // The label comes from the stored number, not from the word typed, so a sector count that works
  // out at 2048 is also shown as (MIB), and 0 or 1 as (AUTO) or (CYL).
  switch (qrna->alignment)
  {
    case 0:    kind = "  (AUTO)";     break;
    case 1:    kind = "  (CYL)";      break;
    case 2048: kind = "  (MIB)";      break;
    default:   kind = "  (#sectors)"; break;
  }
  OvPrint("Align setting now : %u = 0x%x %s\n", qrna->alignment, qrna->alignment, kind);
}

// Keeps the strategy as one lower-case letter: 'c', 'i' or 'q'. Any word that does not begin with
// c or i selects quit, and an empty value shows the usage and leaves the strategy alone.
void spErrorStrategy(const char *word, const char *keyword, const char *value)
{
  const char *name;

  if (value[0] != 0)
  {
    switch (value[0])
    {
      case 'C': case 'c': qrna->eStrategy = 'c'; break;
      case 'I': case 'i': qrna->eStrategy = 'i'; break;
      default:            qrna->eStrategy = 'q'; break;
    }
  }
  else
  {
    OvPrint("\nSet error handling to specified strategy\n\n Usage: %s %s confirm | ignore | quit\n\n"
            "    CONFIRM = Ask user confirmation to quit, or ignore the error\n"
            "    IGNORE  = Ignore the error, set returncode ($_rc) to zero (0)\n"
            "    QUIT    = Quit current operation, keep non-zero returncode\n\n", word, keyword);
  }
  switch (qrna->eStrategy)
  {
    case 'c': name = "CONFIRM"; break;
    case 'i': name = "IGNORE";  break;
    default:  name = "QUIT";    break;
  }
  OvPrint("Error Strategy now: '%s'\n", name);
}

void spExpert(const char *word, const char *keyword, const char *value)
{
  if (value[0] != 0)
  {
    // Any word starting with t flips the current mode, so "true" toggles as well and does not mean
    // on. This has to be tested before spIsOn, which would read "toggle" as off.
    if ((strcasecmp(value, "toggle") == 0) || (toupper((unsigned char)value[0]) == 'T'))
    {
      qrna->expertUi = !qrna->expertUi;
    }
    else
    {
      qrna->expertUi = spIsOn(value) ? 1 : 0;
    }
  }
  else
  {
    OvPrint("\nSet EXPERT UI-mode (versus BASIC mode)\n\n Usage: %s %s on | off | toggle\n\n",
            word, keyword);
  }
  OvPrint("Expert UImode now : '%s'\n", qrna->expertUi ? "ON   (expert)" : "OFF (basic)");
}

void spGeoCalc(const char *word, const char *keyword, const char *value)
{
  if (value[0] == 0)
  {
    OvPrint("\nSet GEOcalc mode, and RESET any force geometries\n\n Usage: %s %s on | off\n\n"
            "        ON  = based on disk contents, partition tables and LVM\n"
            "        OFF = based on operating system info only\n\n", word, keyword);
    OvPrint("GEO-calc mode now : '%s'\n", spOnOff(qrna->geoCalc));
    // Leaving here keeps a plain query free of side effects: the forced geometries are reset only
    // when a value was given.
    return;
  }
  qrna->geoCalc = spIsOn(value) ? 1 : 0;
  OvPrint("GEO-calc mode now : '%s'\n", spOnOff(qrna->geoCalc));
  // Disks are numbered from 1. The reset runs for every value given, even one equal to the present
  // mode, so repeating "set geo on" is a way to drop forced geometries.
  for (USHORT disk = 1; disk <= qrnPartitionableDisks(); disk++)
  {
    qrnResetForcedGeo(disk);
  }
  OvPrint("Resulting geometry for all disks:\n");

  // The new geometries are shown by running the part command as a nested command line. It comes
  // after the resets, so that the listing shows their effect.
  char cmd[QRN_CMD_SIZE] = "part -g -t-";

  (void)qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
}

void spMargin(const char *word, const char *keyword, const char *value)
{
  if (value[0] != 0)
  {
    // Text without leading digits converts to 0 and so selects the automatic margin instead of
    // being refused.
    long v = strtol(value, nullptr, 10);

    // The upper bound is exclusive: with 120 screen columns, 79 to 119 are accepted. On a screen
    // of 79 columns or fewer only 0 passes. The bound also applies before the value is narrowed to
    // USHORT.
    if ((v == 0) || ((v >= 79) && (v < OvScreenCols())))
    {
      qrna->margin = (USHORT)v;
    }
    else
    {
      // A refused value leaves the former margin in force, and the state printed below shows it.
      OvPrint("\nMargin value %d is out of the valid range 79 .. screenwidth\n", (int)v);
    }
  }
  else
  {
    OvPrint("\nSet display margin to limit number of characters per line\n\n"
            " Usage: %s %s  0 | 79 .. screenwidth\n\n"
            "    0      = automatic, using width of the output window\n"
            "    79 ... = desired maximum number of characters per line\n\n"
            " Note: works for many, but not all Quarn commands\n", word, keyword);
  }
  OvPrint("\nMARGIN, number of characters per line: ");
  if (qrna->margin != 0)
  {
    OvPrint("SET MANUAL (%d)\n", qrna->margin);
  }
  else
  {
    OvPrint("AUTOMATIC  (%d)\n", qrna->displayWidth);
  }
}

// Three flags make up the style: autodrop, delaydrop and rightmove. Letters change either the
// dropdown pair or rightmove, while a digit sets both, so after "right" the word "auto" leaves
// rightmove on and only an even number clears it.
void spMenuStyle(const char *word, const char *keyword, const char *value)
{
  char c = value[0];

  if (c != 0)
  {
    switch (c)
    {
      case '2': case '3': case 'N': case 'n':
        qrna->autodrop  = 0;
        qrna->delaydrop = 0;
        break;

      case '4': case '5': case 'D': case 'd':
        qrna->autodrop  = 1;
        qrna->delaydrop = 1;
        break;

      case 'R': case 'r':
        qrna->rightmove = 1;
        break;

      default:
        qrna->autodrop  = 1;
        qrna->delaydrop = 0;
        break;
    }
    if (isdigit((unsigned char)c))
    {
      // The lowest bit of the number is the right-move choice. "3" gives no dropdown plus
      // right-move, "4" gives delayed dropdown without it, and "5" delayed dropdown with it.
      qrna->rightmove = (ULN64)(atoi(value) & 1);
    }
  }
  else
  {
    OvPrint("\nSet main-MENU behaviour style\n\n"
            " Usage: %s %s Auto | RightMove | NoDrop | Delayed | 0 .. 5\n\n"
            "  0 | Auto      = Automatic dropdown, on moving left/right and activation (<F10>)\n"
            "  1 | RightMove = Right-arrow moves right to next dropdown, doesn't open submenu\n"
            "  2 | NoDrop    = No automatic dropdown, requires <Enter> to open pull-down\n"
            "  4 | Delayed   = Delayed dropdown, on moving left/right only, not on activation\n\n",
            word, keyword);
  }
  // autodrop is tested first because delaydrop has a meaning only while automatic dropdown is on.
  OvPrint("Menu style is now : %s\n",
          (qrna->autodrop == 0)  ? "2 = No auto dropdown, requires <Enter>"
          : (qrna->delaydrop)    ? "4 = Delayed dropdown, on moving left/right only"
                                 : "0 = Auto dropdown on moving and activation");
  if (qrna->rightmove)
  {
    OvPrint("             plus : %s\n", "1 = Move right to next dropdown, don't open submenu");
  }
}

void spSkipFs(const char *word, const char *keyword, const char *value)
{
  if (value[0] != 0)
  {
    char list[sizeof(qrna->skipFs)];

    // Up to four names are taken from separate arguments, and each is followed by a blank, the
    // last one included. Missing arguments add just their blank, so "fat32" alone is stored as
    // FAT32 with four blanks. The text is cut to the size of the field.
    snprintf(list, sizeof(list), "%s %s %s %s ", qrnGenArg(2), qrnGenArg(3), qrnGenArg(4),
             qrnGenArg(5));
    for (char *p = list; *p != 0; p++)
    {
      *p = (char)toupper((unsigned char)*p);
    }
    // The list is finished and in upper case before it replaces the old one; both arrays have the
    // same size, so the terminating zero fits too.
    memcpy(qrna->skipFs, list, sizeof(qrna->skipFs));
  }
  else
  {
    OvPrint("\nSet filesystems to SKIP on auto-correlate driveletters\n\n"
            " Usage: %s %s space-separated-string\n\n"
            "        'FAT32'    : Avoids sporadic program exit on OS/2 (FAT32.IFS bug)\n\n",
            word, keyword);
  }
  OvPrint("SKIPFS filesystems now : '%s'\n", qrna->skipFs);
}
}

ULONG qrnSetProperties()
{
  // A missing argument is expected to arrive as an empty string: the code below and the property
  // functions test the first character without a null check.
  const char *word    = qrnGenArg(0);
  const char *keyword = qrnGenArg(1);
  const char *value   = qrnGenArg(2);

  ENTER();
  if (keyword[0] == 0)
  {
    OvPrint("%s SET properties :  (capital part required as keyword only)\n", QrnPlatformText);
    for (const char *line : spList)
    {
      OvPrint("%s", line);
    }
    RETURN(rc_ok);
  }
  switch (spLookup(keyword))
  {
    case SP_SEP:
      if (value[0] != 0)
      {
        // Only the first character of the value is kept, and the zero after it keeps the field
        // usable as a string for the print below.
        qrna->separator[0] = value[0];
        qrna->separator[1] = 0;
      }
      OvPrint("Set command separactor character to be used\n\n Usage: %s %s  character\n\n"
              "Current separator : '%s'\n", word, keyword, qrna->separator);
      break;

    case SP_WARN:
      // The option test must come before the plain number, because a negative level leaves the
      // value empty and would otherwise only bring up the usage text.
      if ((value[0] == 0) && spNegativeNumber())
      {
        qrna->warnLevel = 2;                // "-1" and the like
      }
      else if (value[0] != 0)
      {
        long n = strtol(value, nullptr, 10);

        // Levels outside 0 to 2 become 2, so "7" gives the pedantic level. Text that is no number
        // converts to 0.
        qrna->warnLevel = ((n < 0) || (n > 2)) ? 2 : (ULONG)n;
      }
      else
      {
        OvPrint("\nSet WARNING level\n\n Usage: %s %s  0 | 1 | 2\n\n"
                "    0 = default, significant warnings only\n"
                "    1 = include more trivial or harmless warnings\n"
                "    2 = pedantic, any warning and extra details\n\n", word, keyword);
      }
      OvPrint("Warning level now : %u\n", qrna->warnLevel);
      break;

    case SP_PT0:
      spOnOffProperty(&qrna->pt0Show, word, keyword, value,
                      "\nSet Partition-Type 0x00 SHOW (deleted)\n\n Usage: %s %s on | off\n\n",
                      "PT0 Show mode now : '%s'\n");
      break;

    case SP_FLOPPY:
      spOnOffProperty(&qrna->floppy, word, keyword, value,
                      "\nSet use FLOPPY (A:/B:)\n\n Usage: %s %s on | off\n\n",
                      "Use Floppy (A:/B:) now : '%s'\n");
      break;

    case SP_ALIGN:  spAlignment(word, keyword, value);     break;
    case SP_ERROR:  spErrorStrategy(word, keyword, value); break;
    case SP_EXP:    spExpert(word, keyword, value);        break;

    case SP_VAR:
      spOnOffProperty(&qrna->resolveVars, word, keyword, value,
                      "\nSet cmd variable/expression resolving\n\n Usage: %s %s on | off\n\n"
                      "        ON  = Resolve $var and {expr} in all commands\n"
                      "        OFF = Do not resolve variables and expressions\n\n",
                      "$var resolve  now : '%s'\n");
      break;

    case SP_GEO:    spGeoCalc(word, keyword, value);       break;

    case SP_LOG:
      spOnOffProperty(&qrna->logAuto, word, keyword, value,
                      "\nSet LOG auto numbering\n\n Usage: %s %s on | off\n\n"
                      "        ON  = Use automatic log numbering 001..999 from dialog\n"
                      "        OFF = Use logfilename 'as is', append if existing\n\n",
                      "LOG auto numbering now : '%s'\n");
      break;

    case SP_GPT:
      spOnOffProperty(&qrna->gptAuto, word, keyword, value,
                      "\nSet GPT automatic mode\n\n Usage: %s %s on | off\n\n"
                      "        ON  = Automatically interpret GPT partition tables\n"
                      "        OFF = Ignore GPT partitions, show protective 0xEE MBR\n\n",
                      "GPT auto mode now : '%s'\n");
      break;

    case SP_MARGIN: spMargin(word, keyword, value);        break;
    case SP_MENU:   spMenuStyle(word, keyword, value);     break;

    case SP_SYNCLVM:
      OvPrint("Synclvm  mode     : OFF\n");
      break;

    case SP_SKIPFS: spSkipFs(word, keyword, value);        break;

    case SP_RADIX:
      if (value[0] == 0)
      {
        OvPrint("\nQuarn number classes for %s %s (HEX when set):\n\n"
                "     1 = standard / many other numbers\n"
                "     2 = postfixed ,s values (sectors, like 123,s)\n"
                "     4 = postfixed, other units       (like 456,m)\n"
                "     8 = Quarn sector values like start and end location\n"
                "    16 = Quarn size   values like a wipe or image size\n"
                "    32 = Quarn partition type values\n", word, keyword);
      }
      break;

    default:
      OvPrint("SET property name : '%s' unknown\n", keyword);
      break;
  }
  RETURN(rc_ok);
}
