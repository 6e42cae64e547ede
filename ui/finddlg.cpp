// The find dialog.  Its fields are the last search: find-again repeats
// them without showing the dialog.
#include "ui/finddlg.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/msgbox.h"
#include "tools/find.h"
#include "ui/dlgconv.h"
#include "ui/windowed.h"

namespace
{
// Builds and runs a find command from a form whose cells and texts stay in memory between calls.
// The enumerators index the widgets, and those before FD_START also index the option cells and the
// table in fdSetup, so the three must keep the same order. qrnFindDialog sets up the form, prompts
// unless it repeats a search, has fdFieldsFit check the texts, and then lets fdBuild put the
// command together.
enum : USHORT
{
  FD_ASCII, FD_UNICODE, FD_HEX, FD_MIXED, FD_VERBOSE, FD_SHOWARGS, FD_REPEAT1, FD_REPEATM, FD_ONCE,
  FD_CASE, FD_BACK, FD_NOT, FD_EVERY, FD_CYL, FD_FREE, FD_ALLOC, FD_NEXT, FD_NOSPAN, FD_START,
  FD_POS, FD_TYPES, FD_STEP, FD_SECOND, FD_COUNT
};

// Starts with Ascii, Show arguments, Repeat 1 hit/sector, Search in every sector and No sector
// span switched on; cells without an initialiser are FALSE.
BOOL fdCell[FD_SECOND] = {TRUE, FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE,
                          TRUE, FALSE, FALSE, FALSE, FALSE, TRUE};
char fdPrimary[512];
char fdStart[33] = "Current";
char fdPos[33];
char fdTypes[33];
char fdStep[33];
char fdSecond[129];

OVWIDGET      fdWidgets[FD_COUNT];
OVWIDGETGROUP fdGroup = {FD_COUNT, QRN_FIND_HELP, QRN_DLG_BASEID, nullptr, nullptr, fdWidgets};

void fdSetup()
{
  // Position in this table is what links a label to its cell: row i drives fdWidgets[i] and
  // fdCell[i]. Swapping two rows without the enumerators would make a box switch another option.
  struct { int16_t row, col, width; const char *text; USHORT group; BOOL radio; } boxes[FD_START] = {
    {0, 0, 18, "Ascii or UTF-8", 1, TRUE},           {1, 0, 18, "Unicode  16bit", 1, TRUE},
    {2, 0, 18, "Hex pairs", 1, TRUE},                {3, 0, 18, "Mixed string", 1, TRUE},
    {4, 0, 18, "Verbose output", 5, FALSE},          {5, 0, 18, "Show arguments", 5, FALSE},
    {0, 19, 25, "Repeat, 1 hit/sector", 2, TRUE},    {1, 19, 25, "Repeat multiple hits", 2, TRUE},
    {2, 19, 25, "Search once, display", 2, TRUE},    {3, 19, 25, "Case-sensitive match", 6, FALSE},
    {4, 19, 25, "Search backwards", 6, FALSE},       {5, 19, 25, "NOT containing ...", 6, FALSE},
    {0, 45, 28, "Search in every sector", 3, TRUE},  {1, 45, 28, "On Cylinder boundaries", 3, TRUE},
    {2, 45, 28, "In freespace (undelete)", 3, TRUE}, {3, 45, 28, "In allocated (filegrep)", 3, TRUE},
    {4, 45, 28, "Start at NEXT/PREV sect", 7, FALSE}, {5, 45, 28, "No sector span (faster)", 7, FALSE},
  };
  for (USHORT i = 0; i < FD_START; i++)
  {
    if (boxes[i].radio)
    {
      qrnWgRadio(&fdWidgets[i], boxes[i].row, boxes[i].col, boxes[i].width, boxes[i].text, &fdCell[i], boxes[i].group);
    }
    else
    {
      qrnWgCheck(&fdWidgets[i], boxes[i].row, boxes[i].col, boxes[i].width, boxes[i].text, &fdCell[i], boxes[i].group);
    }
  }
  qrnWgEntry(&fdWidgets[FD_START], 7, 0, 13, "StartOffset", fdStart, 32);
  qrnWgEntry(&fdWidgets[FD_POS], 7, 13, 11, "@Position", fdPos, 32);
  qrnWgEntry(&fdWidgets[FD_TYPES], 7, 24, 7, "Types", fdTypes, 32);
  qrnWgEntry(&fdWidgets[FD_STEP], 7, 31, 10, "  Step", fdStep, 32);
  qrnWgEntry(&fdWidgets[FD_SECOND], 7, 41, 31, "2ndary string, case-sensitive", fdSecond, 128);
}

// The format option letter of the search-string format radios.
char fdFormat()
{
  return fdCell[FD_UNICODE] ? 'u' : fdCell[FD_HEX] ? 'h' : fdCell[FD_MIXED] ? 'm' : 'a';
}

// FALSE (with a message) when a field can not be passed to the command.
BOOL fdFieldsFit()
{
  // The quote character follows from how fdBuild places each field. Types go between single
  // quotes; step and position stand bare, so a blank would split them. The two search strings need
  // no such test because fdAddString escapes them, and the start offset may hold blanks because
  // fdBuild removes them.
  struct { const char *text; char quote; BOOL dollar; const char *what; } fields[] = {
    {fdPrimary, 0, TRUE, "search string"}, {fdSecond, 0, TRUE, "secondary search string"},
    {fdTypes, '\'', FALSE, "sector type list"}, {fdStep, ' ', FALSE, "step"},
    {fdStart, 0, FALSE, "start offset"}, {fdPos, ' ', FALSE, "position"},
  };
  for (const auto &f : fields)
  {
    if (!qrnDlgTextFits(f.text, f.quote, f.dollar))
    {
      // Stops at the first field that fails, so the user gets one message at a time.
      qrnDlgTextRefused(QRN_FIND_HELP, f.what, f.text);
      return FALSE;
    }
  }
  return TRUE;
}

// Adds one search string as an option named after the format: lower case for the primary, upper
// case for the secondary. In hex format a primary 4d 5a becomes -h:"4d 5a", while a secondary gets
// -H. Both strings share the one format setting, and an empty string adds nothing.
void fdAddString(QRNDLGCMD *cmd, const char *text, BOOL second)
{
  // Twice the size of the longest source field, which leaves room for every character to gain an
  // escape.
  char escaped[2 * sizeof(fdPrimary)];
  char letter = fdFormat();

  if (text[0] == 0)
  {
    return;
  }
  if (!qrnDlgEscape(text, '"', TRUE, escaped, sizeof(escaped)))
  {
    // Marks the command as full instead of going on silently without the string, which would be a
    // different search.
    cmd->full = TRUE;
    return;
  }
  qrnDlgCmdAdd(cmd, " -%c:\"%s\"", second ? (char)(letter - 'a' + 'A') : letter, escaped);
}

// The first part builds the -o: value as one unbroken word, so the pieces up to the position must
// not contain blanks. Separate options start with the first piece that begins with a blank, and
// anything new has to go on the right side of that border.
void fdBuild(QRNDLGCMD *cmd, BOOL single, BOOL quiet, BOOL skipped, ULONG offset)
{
  char field[64];

  qrnDlgCmdStart(cmd, "find -o:");
  // Hex pairs have no upper or lower case, so the case box matters only for the other formats.
  if (!fdCell[FD_HEX] && !fdCell[FD_CASE])
  {
    qrnDlgCmdAdd(cmd, "$$");
  }
  // The percent sign is passed as an argument and not written in the format, where it would start
  // a conversion.
  qrnDlgCmdAdd(cmd, "%s%s%s", fdCell[FD_NOSPAN] ? "%" : "", fdCell[FD_BACK] ? "-" : "", fdCell[FD_NOT] ? "^" : "");
  // Quiet takes precedence: the "+" of Search once or Verbose is then left out.
  if (quiet)
  {
    qrnDlgCmdAdd(cmd, "Q");
  }
  else if (fdCell[FD_ONCE] || fdCell[FD_VERBOSE])
  {
    qrnDlgCmdAdd(cmd, "+");
  }
  // A single search gets no repeat flag at all; otherwise one hit per sector gives "*" and
  // multiple hits give "*!M".
  if (!single)
  {
    qrnDlgCmdAdd(cmd, "%s", fdCell[FD_REPEAT1] ? "*" : fdCell[FD_REPEATM] ? "*!M" : "");
  }
  qrnDlgCmdAdd(cmd, "%s%s%s%s", fdCell[FD_CYL] ? "~" : "", fdCell[FD_SHOWARGS] ? "" : "!",
               fdCell[FD_FREE] ? "[" : "", fdCell[FD_ALLOC] ? "]" : "");
  // A position that doesn't begin with a digit is left out without a message.
  if (qrnDlgIsDigit(fdPos[0]))
  {
    qrnDlgCmdAdd(cmd, "@%s", fdPos);
  }
  if (fdCell[FD_NEXT])
  {
    qrnDlgCmdAdd(cmd, " -n");
  }
  if (fdTypes[0] != 0)
  {
    qrnDlgCmdAdd(cmd, " -t:'%s'", fdTypes);
  }
  if (fdStep[0] != 0)
  {
    qrnDlgCmdAdd(cmd, " -i:%s", fdStep);
  }
  fdAddString(cmd, fdSecond, TRUE);
  fdAddString(cmd, fdPrimary, FALSE);
  if (qrnDlgIsHex(fdStart[0]))
  {
    size_t o = 0;

    // Drops the blanks so that the offset stays one argument: "0x1f 00" becomes 0x1f00. The 64
    // bytes are ample, as fdStart holds 32 characters at most.
    for (const char *p = fdStart; (*p != 0) && (o < sizeof(field) - 1); p++)
    {
      if (*p != ' ')
      {
        field[o++] = *p;
      }
    }
    field[o] = 0;
    qrnDlgCmdAdd(cmd, " -f:%s", field);
  }
  if (skipped)
  {
    qrnDlgCmdAdd(cmd, " -n");
  }
  else if (offset != 0)
  {
    // Moves one byte past the given offset in the search direction: 0x20 gives -n:0x21 forward and
    // -n:0x1f backward. An offset of 0 adds nothing.
    qrnDlgCmdAdd(cmd, " -n:0x%x", fdCell[FD_BACK] ? offset - 1 : offset + 1);
  }
}
}

ULONG qrnFindDialog(BOOL single, BOOL quiet, BOOL again, ULN64 start, ULONG offset)
{
  QRNDLGCMD cmd;
  ULONG     rc   = rc_ok;
  // Find-again skips the form only if a string or type is left from before; with nothing to
  // repeat, the form is shown after all.
  BOOL      skip = again && ((fdPrimary[0] != 0) || (fdSecond[0] != 0) || (fdTypes[0] != 0));

  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  fdSetup();
  if (single)
  {
    // Radio cells exclude each other, so the two repeat cells are cleared along with setting this
    // one. The change persists: a later search that isn't single also opens with Search once.
    fdCell[FD_ONCE]    = TRUE;
    fdCell[FD_REPEAT1] = FALSE;
    fdCell[FD_REPEATM] = FALSE;
  }
  // Shown or hidden on every call, since the widgets are static and would otherwise keep the state
  // of the previous one.
  qrnWgShow(&fdWidgets[FD_VERBOSE], !single);
  qrnWgShow(&fdWidgets[FD_REPEAT1], !single);
  qrnWgShow(&fdWidgets[FD_REPEATM], !single);
  if (start != QRN_FIND_NOSTART)
  {
    // Overwrites the remembered start offset, and later searches keep it: 4096 is stored as
    // 0x1000.
    snprintf(fdStart, sizeof(fdStart), "0x%llx", (unsigned long long)start);
  }
  qrnDlgBegin();
  for (;;)
  {
    if (!skip)
    {
      ULONG r = ovwPromptBox(OVW_DESKTOP, ovwa->desktop, &fdGroup,
                             "Specify the primary ASCII, UNICODE, HEX or Mixed string to search the sectors for. "
                             "Adjust the search options to your liking, for usage consult online-help with <F1> "
                             "or the 'FIND' command documentation\n\n Primary search string, format and "
                             "case-sensitivity set by the options",
                             " Specify search string(s) and options ", QRN_FIND_HELP,
                             OVW_MB_HCENTER | OVW_MB_VCENTER | OVW_MB_MOVEABLE, 73, fdPrimary);
      // Leaves rc at rc_ok, so cancelling the form isn't reported as a failure.
      if ((r == OVW_MB_CANCEL) || (r == OVW_RC_BADHANDLE))
      {
        break;
      }
      // A sector type alone is enough to search for; this is the same condition that find-again
      // uses above.
      if ((fdPrimary[0] == 0) && (fdSecond[0] == 0) && (fdTypes[0] == 0))
      {
        (void)OvNamedMessage(TRUE, QRN_FIND_HELP, " ERROR: No search argument ",
                             "You must specify at least one search argument or a sector Type ...");
        continue;
      }
      if (!fdFieldsFit())
      {
        continue;
      }
    }
    else if (!fdFieldsFit())
    {
      // When repeating there is no form to go back to, so a field that doesn't fit ends the search
      // after its message; continuing here would loop forever.
      break;
    }
    fdBuild(&cmd, single, quiet, skip, offset);
    rc = qrnDlgRun(&cmd, quiet);
    break;
  }
  qrnDlgEnd();
  RETURN(rc);
}
