// The file-based command dialogs.  Their options persist for the run.
#include "ui/filedlgs.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/script/runner.h"
#include "lib/trace.h"
#include "lib/window/filedlg.h"
#include "lib/window/msgbox.h"
#include "store/anchor.h"
#include "ui/dlgconv.h"
#include "ui/windowed.h"

namespace
{
// Turns one picked file plus a few options into one command line. Each dialog binds its widgets to
// file-level cells, describes the file box in a QRNDLGFILE, and asks for the name between
// qrnDlgBegin and qrnDlgEnd. Import, export and log leave the rest to fdPickAndRun; the others
// carry their own bracket because they check typed text or choose between commands. The commands
// go through qrnDlgRun, except for the script dialog, which hands its fragment back in the
// caller's buffer.
const char fdNotAFile[]    = "You must specify a filename, not a wildcard or directory ...";
const char fdNotAPdFile[]  = "You must specify a .PDx filename, not a wildcard or directory ...";

// One check box per group: import and export.
BOOL          fdImpData, fdExpData;
OVWIDGET      fdImpW[1], fdExpW[1];
OVWIDGETGROUP fdImpGroup = {1, 3882, QRN_DLG_BASEID, nullptr, nullptr, fdImpW};
OVWIDGETGROUP fdExpGroup = {1, 3881, QRN_DLG_BASEID, nullptr, nullptr, fdExpW};

// A file picked, its command built and run inside the work-level bracket.
ULONG fdPickAndRun(const QRNDLGFILE *f, void (*build)(QRNDLGCMD *, const char *))
{
  char      name[OVFD_RESULT_SIZE];
  QRNDLGCMD cmd;
  // Stays rc_ok when no file is picked, so a caller can't tell a cancel from a command that
  // succeeded.
  ULONG     rc = rc_ok;

  qrnDlgBegin();
  if (qrnDlgFileName(f, name))
  {
    // The builder is a plain function pointer, so the lambdas passed here can't capture anything.
    // That is why the options they read live at file level.
    build(&cmd, name);
    rc = qrnDlgRun(&cmd);
  }
  qrnDlgEnd();
  return rc;
}

// An option of the command that opened the dialog sets its check box.
void fdFromOption(char code, BOOL *cell)
{
  // Only an option that is present changes the cell; without it the last choice of the run stays
  // in force.
  if (OvaGetOption(OVA_SEL_CURRENT, (ULONG)code) != nullptr)
  {
    *cell = OvaOptionYes(OVA_SEL_CURRENT, (ULONG)code);
  }
}

// Copies of the qrnLogDialog arguments, kept here because its builder lambda can reach only static
// storage.
BOOL fdLogReopen;
BOOL fdLogTrace;
char fdLogLine3[80];
}

ULONG qrnImportDialog()
{
  ENTER();
  qrnWgCheck(&fdImpW[0], 0, 0, 58, "Import each DATA sector from .BIN/.BN? file too", &fdImpData);
  QRNDLGFILE f = {FALSE, "*.sn?;*.lsn;*.lst", nullptr, nullptr, 3882, &fdImpGroup,
                  " Select the sector-list file to be imported ", nullptr, fdNotAFile};
  RETURN(fdPickAndRun(&f, [](QRNDLGCMD *c, const char *n) {
    // Picking a.sn1 with the box ticked gives: import "a.sn1" -d. The quotes keep a name with
    // blanks in one argument.
    qrnDlgCmdStart(c, "import \"%s\"%s", n, fdImpData ? " -d" : "");
  }));
}

ULONG qrnExportDialog()
{
  ENTER();
  qrnWgCheck(&fdExpW[0], 0, 0, 58, "Export each DATA sector to a .BIN/.BN? file too", &fdExpData);
  QRNDLGFILE f = {TRUE, "*.sn?;*.lsn", nullptr, nullptr, 3881, &fdExpGroup,
                  " Specify file for exporting the sector-list to ", nullptr, fdNotAFile};
  RETURN(fdPickAndRun(&f, [](QRNDLGCMD *c, const char *n) {
    qrnDlgCmdStart(c, "export \"%s\"%s", n, fdExpData ? " -d" : "");
  }));
}

ULONG qrnLogDialog(const char *start, ULONG helpid, BOOL reopen, const char *line3)
{
  static OVWIDGET      w[4];
  static OVWIDGETGROUP g = {4, 0, QRN_DLG_BASEID, nullptr, nullptr, w};

  ENTER();
  // Set from the caller on each call, so unlike the import and export boxes this one doesn't
  // remember the last choice.
  fdLogReopen = reopen;
  fdLogTrace  = (helpid != 3110) ? TRUE : FALSE;
  // A null or empty line3 falls back to the standard hint; a text of more than 79 characters is
  // cut.
  snprintf(fdLogLine3, sizeof(fdLogLine3), "%s",
           ((line3 != nullptr) && (line3[0] != 0)) ? line3
                                                   : "Start logfile for the session, or use Cancel/Esc for no logging");
  // The group is static and initialised once with help 0, so the help id has to be stored again on
  // each call.
  g.helpid = helpid;
  qrnWgStatic(&w[0], 0, 2, 65, "Specify a filename on a WRITABLE volume/driveletter for logging");
  qrnWgStatic(&w[1], 1, 2, 65, "All new screen output will be APPENDED to the specified file.");
  qrnWgStatic(&w[2], 3, 2, 65, fdLogLine3);
  qrnWgCheck(&w[3], 5, 0, 65, "Close and reopen file after writing each line (slow!)", &fdLogReopen);
  QRNDLGFILE f = {TRUE, "*.log", nullptr, start, helpid, &g,
                  " Specify filename for logging this session to ", nullptr, fdNotAFile};
  RETURN(fdPickAndRun(&f, [](QRNDLGCMD *c, const char *n) {
    // Both formats take exactly one string, so either can be used with the same argument. With
    // help 3110, reopen ticked and s.log picked, the result is: log "s.log" -r.
    qrnDlgCmdStart(c, fdLogTrace ? "trace \"%s\" -m:999,k -f:9 -t" : "log \"%s\"", n);
    qrnDlgCmdAdd(c, "%s", fdLogReopen ? " -r" : "");
  }));
}

namespace
{
char fdHelpDesc[129];
}

ULONG qrnLoadHelpDialog()
{
  static OVWIDGET      w[2];
  static OVWIDGETGROUP g = {2, 3996, QRN_DLG_BASEID, nullptr, nullptr, w};

  ENTER();
  qrnWgStatic(&w[0], 0, 1, 76, "Description for selected additional help file (defaults to path+filename)");
  qrnWgEntry(&w[1], 2, 0, 74, nullptr, fdHelpDesc, 128);
  QRNDLGFILE f = {FALSE, "*.txt", nullptr, nullptr, 3996, &g,
                  " Specify filename to load additional help from ", nullptr, fdNotAFile};
  char  desc[sizeof(fdHelpDesc)];
  char  name[OVFD_RESULT_SIZE];
  ULONG rc = rc_ok;

  qrnDlgBegin();
  // Goes round again only after a refused description; a cancelled file box or a command that was
  // run ends the loop.
  while (qrnDlgFileName(&f, name))
  {
    QRNDLGCMD cmd;

    // Works into a copy, so the typed text is still in the field when the dialog has to be shown
    // again.
    qrnDlgStrip(fdHelpDesc, desc, sizeof(desc));
    // The description is placed between double quotes below, hence that character is the one to
    // test for.
    if (!qrnDlgTextFits(desc, '"', FALSE))
    {
      qrnDlgTextRefused(3996, "description", desc);
      continue;
    }
    // An empty description is replaced by the file name, for example: loadhelp "x.txt" "x.txt".
    qrnDlgCmdStart(&cmd, "loadhelp \"%s\" \"%s\"", name, (desc[0] != 0) ? desc : name);
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgEnd();
  RETURN(rc);
}

namespace
{
BOOL fdImgReadOnly = TRUE, fdImgAppend = FALSE, fdImgSwitch = TRUE;
char fdImgKind;
}

ULONG qrnImageSelectDialog(const char *start, char kind, const char *ext)
{
  static OVWIDGET      w[3];
  static OVWIDGETGROUP g = {3, 3145, QRN_DLG_BASEID, nullptr, nullptr, w};
  char                 wildcard[64];
  char                 path[OVFD_PATH_SIZE] = "";
  const char          *fname;
  // A null start counts as length 0, which also guards the start[len - 1] read below.
  size_t               len = (start != nullptr) ? strlen(start) : 0;

  ENTER();
  // The cells must be updated before the dialog opens, since the check boxes show and change these
  // same cells.
  fdFromOption('R', &fdImgReadOnly);
  fdFromOption('A', &fdImgAppend);
  fdFromOption('f', &fdImgSwitch);
  qrnWgCheck(&w[0], 0, 0, 58, "Open the image in Read-Only mode, no changes allowed  ", &fdImgReadOnly);
  qrnWgCheck(&w[1], 1, 0, 58, "Allow appending to RAW image if R/W, changing the size", &fdImgAppend);
  qrnWgCheck(&w[2], 2, 0, 58, "Switch to found filesystem (Mode=xxx), when recognised", &fdImgSwitch);
  // With ext "vdi" this is "*.vdi"; with a null ext it is "*.*".
  snprintf(wildcard, sizeof(wildcard), "*.%s", (ext != nullptr) ? ext : "*");
  fname = wildcard;
  // A trailing slash makes start a directory, searched with the wildcard: "/img/" sets path and
  // keeps "*.vdi". Anything else that isn't empty, such as "/img/a.raw", replaces the wildcard and
  // leaves path empty.
  if ((len != 0) && (start[len - 1] == '/'))
  {
    snprintf(path, sizeof(path), "%s", start);
  }
  else if (len != 0)
  {
    fname = start;
  }
  fdImgKind = kind;
  // Kinds 'Z' and 'B' get no check boxes, because their commands below are built from the name
  // alone.
  QRNDLGFILE f = {FALSE, fname, (path[0] != 0) ? path : nullptr, nullptr, 3145,
                  ((kind != 'Z') && (kind != 'B')) ? &g : nullptr,
                  " Specify image filename to be opened for analysis or BROWSE ", nullptr, fdNotAFile};
  char  name[OVFD_RESULT_SIZE];
  ULONG rc = rc_ok;

  qrnDlgBegin();
  if (qrnDlgFileName(&f, name))
  {
    QRNDLGCMD cmd;

    if (fdImgKind == 'Z')
    {
      qrnDlgCmdStart(&cmd, "imz \"%s\"", name);
    }
    else if (fdImgKind == 'B')
    {
      qrnDlgCmdStart(&cmd, "vdi \"%s\"", name);
    }
    else
    {
      qrnDlgCmdStart(&cmd, "im \"%s\"", name);
      // Only departures from read-only are written out. With read-only off and append off the
      // command becomes: im "a.raw" -R- -A-. With read-only on, the append box has no effect.
      if (!fdImgReadOnly)
      {
        qrnDlgCmdAdd(&cmd, " -R-%s", fdImgAppend ? "" : " -A-");
      }
      qrnDlgCmdAdd(&cmd, "%s", fdImgSwitch ? "" : " -f-");
    }
    rc = qrnDlgRun(&cmd);
  }
  qrnDlgEnd();
  RETURN(rc);
}

namespace
{
// Initial text only; what the user types replaces it and is offered again by the next save in this
// run.
char fdPsaDesc[129] = "Partition info backup selected from Quarn menu";
ULONG fdPsaDisk;
}

ULONG qrnPsaveDialog(ULONG disk)
{
  static OVWIDGET      w[1];
  static OVWIDGETGROUP g = {1, 3405, QRN_DLG_BASEID, nullptr, nullptr, w};

  ENTER();
  fdPsaDisk = disk;
  qrnWgEntry(&w[0], 0, 0, 50, "Description to be added to the .PDx BACKUP files", fdPsaDesc, 128);
  QRNDLGFILE f = {TRUE, "*.pd?", nullptr, "quarn", 3405, &g,
                  " Specify filename and description for partition info BACKUP ", nullptr, fdNotAPdFile};
  char  name[OVFD_RESULT_SIZE];
  ULONG rc = rc_ok;

  qrnDlgBegin();
  while (qrnDlgFileName(&f, name))
  {
    QRNDLGCMD cmd;

    // The description is the rest of the command line: nothing in it may
    // start another command.
    if (!qrnDlgTextFits(fdPsaDesc, 0, FALSE))
    {
      qrnDlgTextRefused(3405, "description", fdPsaDesc);
      // Shows the file dialog again with the refused text still in its field, so it can be
      // corrected or cancelled.
      continue;
    }
    // The name is quoted but the description is not, for example: psave 2 "quarn" before resize.
    qrnDlgCmdStart(&cmd, "psave %hu \"%s\" %s", (USHORT)fdPsaDisk, name, fdPsaDesc);
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgEnd();
  RETURN(rc);
}

namespace
{
char fdPreDisk[33];
// The default names all seven letters of the legend that the dialog shows, so every listed type is
// restored unless the user removes some.
char fdPreTypes[33] = "reGglLb";
BOOL fdPrePrompt, fdPreList, fdPreFull;
}

ULONG qrnPrestoreDialog(ULONG disk)
{
  static OVWIDGET      w[13];
  static OVWIDGETGROUP g = {13, 3406, QRN_DLG_BASEID, nullptr, nullptr, w};

  ENTER();
  // The disk field is filled anew on each call, so a number typed last time can't be carried over
  // to another disk. The type list and the check boxes do persist.
  if (disk != 0)
  {
    snprintf(fdPreDisk, sizeof(fdPreDisk), "%hu", (USHORT)disk);
  }
  else
  {
    snprintf(fdPreDisk, sizeof(fdPreDisk), "SAME");
  }
  qrnWgEntry(&w[0], 0, 0, 6, nullptr, fdPreDisk, 32);
  qrnWgStatic(&w[1], 0, 7, 26, "Disknr to restore .PDx to");
  qrnWgStatic(&w[2], 1, 0, 33, "'SAME' gets disknr from filename");
  qrnWgEntry(&w[3], 0, 34, 9, nullptr, fdPreTypes, 32);
  qrnWgStatic(&w[4], 0, 45, 28, "Restrict to specified types");
  qrnWgStatic(&w[5], 1, 45, 28, "Empty to restore *ANY* type");
  qrnWgStatic(&w[6], 3, 35, 38, "r = MBR sectors      e = EBR sectors");
  qrnWgStatic(&w[7], 4, 35, 38, "G = GPT headers      g = GPT entries");
  qrnWgStatic(&w[8], 5, 35, 38, "l = LVM info, DLAT   L = LVM sig, BBR");
  qrnWgStatic(&w[9], 6, 35, 38, "b = Boot sectors         (+ features)");
  qrnWgCheck(&w[10], 4, 0, 32, "Prompt for each sector to do", &fdPrePrompt);
  qrnWgCheck(&w[11], 5, 0, 32, "List only, no sector restore", &fdPreList);
  qrnWgCheck(&w[12], 6, 0, 32, "Display full sector contents", &fdPreFull);
  QRNDLGFILE f = {FALSE, "*.pd?", nullptr, nullptr, 3406, &g,
                  " Select .PDx file to be restored, and set options ", nullptr, fdNotAPdFile};
  char  name[OVFD_RESULT_SIZE];
  ULONG rc = rc_ok;

  qrnDlgBegin();
  while (qrnDlgFileName(&f, name))
  {
    QRNDLGCMD cmd;

    char diskNr[sizeof(fdPreDisk)], types[sizeof(fdPreTypes)];

    // Each field must stay one argument of the command.
    qrnDlgStrip(fdPreDisk, diskNr, sizeof(diskNr));
    qrnDlgStrip(fdPreTypes, types, sizeof(types));
    if (!qrnDlgTextFits(diskNr, ' ', FALSE) || !qrnDlgTextFits(types, ' ', FALSE))
    {
      // Tests the types again to find out which field to show: the types if they fail, otherwise
      // the disk number. When both fail, only the types are reported.
      qrnDlgTextRefused(3406, "disk number or sector type list", qrnDlgTextFits(types, ' ', FALSE) ? diskNr : types);
      continue;
    }
    // Anything that doesn't begin with a digit, so "SAME" or an empty field too, is passed as "*".
    // With a.pd1, types "re" and no box ticked, the whole command is: prestore * "a.pd1" re -c-.
    qrnDlgCmdStart(&cmd, "prestore %s \"%s\" %s", qrnDlgIsDigit(diskNr[0]) ? diskNr : "*", name, types);
    // The prompt option is inverted: -c- is added when the box is not ticked, while -l and -v are
    // added when theirs are.
    qrnDlgCmdAdd(&cmd, "%s%s%s", fdPrePrompt ? "" : " -c-", fdPreList ? " -l" : "", fdPreFull ? " -v" : "");
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgEnd();
  RETURN(rc);
}

namespace
{
BOOL fdRsVerbose, fdRsSingle;
}

// Leaves the result in buffer, not in the return value, so callers must look at buffer to see
// whether there is something to run.
ULONG qrnRunScriptDialog(const char *start, char *buffer)
{
  static OVWIDGET      w[2];
  static OVWIDGETGROUP g = {2, 3180, QRN_DLG_BASEID, nullptr, nullptr, w};
  char                 fname[128];
  char                 name[OVFD_RESULT_SIZE];

  ENTER();
  fdFromOption('s', &fdRsSingle);
  fdFromOption('v', &fdRsVerbose);
  qrnWgCheck(&w[0], 0, 0, 58, "Verbose, display each script line when executed", &fdRsVerbose);
  qrnWgCheck(&w[1], 1, 0, 58, "Single step, confirm before executing each line", &fdRsSingle);
  // Holds back five bytes for the "*" and ".qrn" that may follow: 122 characters + 1 + 4 + the
  // terminator fill the 128 exactly.
  snprintf(fname, sizeof(fname) - 5, "%s", (start != nullptr) ? start : "");
  // A start without a dot is taken as the beginning of a name: "fix" becomes "fix*", and a null
  // start becomes "*".
  if (strchr(fname, '.') == nullptr)
  {
    strcat(fname, "*");
  }
  (void)OvFnameExtension(fname, "qrn");
  // Without expertUi the check boxes are hidden, but their cells still count below, so -v or -s on
  // the opening command keeps working.
  QRNDLGFILE f = {FALSE, fname, nullptr, nullptr, 3180, qrna->expertUi ? &g : nullptr,
                  " Select Quarn script file to RUN ", nullptr,
                  "You must specify a script filename, not a wildcard or directory ..."};

  qrnDlgBegin();
  while (qrnDlgFileName(&f, name))
  {
    char description[512] = "";
    char params[51]       = "";
    char message[2200];

    // The name goes between single quotes, and one inside it would end the argument early.
    if (strchr(name, '\'') != nullptr)
    {
      qrnDlgTextRefused(3180, "script filename", name);
      continue;
    }
    // snprintf returns the length it needed, so a result of QRN_CMD_SIZE or more means the text
    // was cut. The buffer is then emptied, not left with half a command. With both boxes ticked a
    // full result is: -v -s 'fix.qrn'.
    if (snprintf(buffer, QRN_CMD_SIZE, "%s%s'%s'", fdRsVerbose ? "-v " : "", fdRsSingle ? "-s " : "", name) >=
        (int)QRN_CMD_SIZE)
    {
      buffer[0] = 0;
      break;
    }
    // A script that fails validation isn't refused; it only loses its description and gets the
    // general prompt text.
    if (!OvsValidateScript(name, nullptr, description, nullptr))
    {
      description[0] = 0;
    }
    // The fragment in buffer is already complete at this point, so the parameter prompt can simply
    // be skipped.
    if (strstr(description, "no-parameters") != nullptr)
    {
      break;
    }
    if (description[0] != 0)
    {
      snprintf(message, sizeof(message), "%s\n\nParameters enclosed in [] are optional, others are mandatory.\n%s",
               name, description);
    }
    else
    {
      snprintf(message, sizeof(message), "%s\n\nSpecify additional parameters for the script or just leave as is ...",
               name);
    }
    (void)OvaGetArgString(OVA_SEL_CURRENT, 2, 0, sizeof(params), params);
    // Parameters are typed as on the command line, not pasted from elsewhere.
    for (;;)
    {
      ULONG r = ovwPromptBox(OVW_DESKTOP, ovwa->desktop, nullptr, message, " Specify parameter(s) for the script ", 3180,
                             OVW_MB_HCENTER | OVW_MB_VCENTER | OVW_MB_MOVEABLE, sizeof(params), params);
      if ((r == OVW_MB_CANCEL) || (r == OVW_RC_BADHANDLE))
      {
        buffer[0] = 0;
        break;
      }
      size_t used = strlen(buffer);
      // Counts the fragment, one blank and the parameters; the sum must stay below the size to
      // leave room for the terminator. If it doesn't fit, the whole command is dropped.
      if (used + 1 + strlen(params) >= QRN_CMD_SIZE)
      {
        buffer[0] = 0;
        break;
      }
      snprintf(buffer + used, QRN_CMD_SIZE - used, " %s", params);
      break;
    }
    break;
  }
  qrnDlgEnd();
  RETURN(rc_ok);
}
