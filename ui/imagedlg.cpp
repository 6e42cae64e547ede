// The image and restore dialogs: file dialogs with an object chooser and
// the range and option widgets above their file lists.
#include "ui/imagedlg.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "lib/window/defproc.h"
#include "lib/window/filedlg.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "partition/sellists.h"
#include "store/anchor.h"
#include "store/store.h"
#include "image/imgcmd.h"
#include "ui/dlgconv.h"
#include "ui/imgobject.h"
#include "ui/windowed.h"

namespace
{
const char idNotAnImage[] = "You must specify an image filename, not a wildcard or directory ...";

// The unit radios Sectors, KiB, MiB, GiB.
enum : USHORT { ID_SECT, ID_KIB, ID_MIB, ID_GIB };

// Shared by both dialogs. The sectors cell is never looked at: 's' is the fallback, so a set with
// no cell on gives it too. {FALSE, FALSE, TRUE, FALSE} gives 'm'.
char idUnitLetter(const BOOL *units)
{
  return units[ID_KIB] ? 'k' : units[ID_MIB] ? 'm' : units[ID_GIB] ? 'g' : 's';
}

// Image dialog cells.
BOOL idIndex = TRUE, idIgnore = FALSE;
// One cell per radio button: idSetup hands their addresses to the widgets and idBuild reads them.
// They are static, so the last choices are still there at the next opening unless the caller's
// arguments replace them.
BOOL idFiles[3]  = {TRUE, FALSE, FALSE};     // single, multi, media change
BOOL idComp[3]   = {TRUE, FALSE, FALSE};     // smart, compressed, raw
BOOL idBuffer[3] = {TRUE, FALSE, FALSE};     // speed, small idx, track
BOOL idHex       = TRUE;
BOOL idUnits[4]  = {TRUE, FALSE, FALSE, FALSE};
// There is no sectors cell, so the indices are one lower than in idUnits and idUnitLetter cannot
// be used on this array.
BOOL idLimUnits[3] = {FALSE, TRUE, FALSE};   // KiB, MiB, GiB
// Each buffer has one byte more than the 32 given to qrnWgEntry, for the terminator. The dialog
// refills idFirst and idSize at each opening, but idLimit only when it is given a limit.
char idFirst[33], idSize[33], idLimit[33] = "2047";

QRNDLGOBJECT  idObject;
// Positions are a contract: the dialog shows only the first 12 without the expert UI and addresses
// entries 5, 8 and 26 by number. Moving a widget in idSetup means changing those too.
OVWIDGET      idWidgets[28];
OVWIDGETGROUP idGroup = {28, 3351, QRN_DLG_BASEID, nullptr, nullptr, idWidgets};

// Binds the widgets to the static cells and must run before the dialog hides or selects any of
// them. Entries 6 to 8, 9 to 11 and 13 to 15 are three parallel radio columns; the heading at 12
// belongs to the third, so both fall away together without the expert UI.
void idSetup()
{
  OVWIDGET *w = idWidgets;
  static const char *const files[3] = {"Single file, unlimited", "MultiFile on same disk", "MultiFile media change"};
  static const char *const comp[3]  = {"Smart compress", "Compressed", "RAW image"};
  static const char *const bufs[3]  = {"Speed + SMART efficiency", "Small IDX DOS compatible", "Disk geometry track size"};
  static const char *const units[4] = {"Sectors", "KiB", "MiB", "GiB"};
  static const int16_t     ucols[4] = {35, 48, 57, 66};

  qrnWgStatic(&w[0], 0, 0, 11, "Create FROM");
  qrnDlgObjectWidgets(&idObject, &w[1], &w[2], &w[3], 1, 0, 11, 12, 65);
  qrnWgCheck(&w[4], 3, 0, 25, "Generate browse INDEX", &idIndex, 6);
  qrnWgCheck(&w[5], 3, 28, 18, "Ignore errors", &idIgnore, 7);
  for (int16_t i = 0; i < 3; i++)
  {
    qrnWgRadio(&w[6 + i], (int16_t)(4 + i), 0, 28, files[i], &idFiles[i], 1);
    qrnWgRadio(&w[9 + i], (int16_t)(4 + i), 28, 18, comp[i], &idComp[i], 2);
    qrnWgRadio(&w[13 + i], (int16_t)(4 + i), 48, 30, bufs[i], &idBuffer[i], 3);
  }
  qrnWgStatic(&w[12], 3, 52, 25, "Set BUFFER size for:");
  qrnWgCheck(&w[16], 8, 35, 38, "Sector values are HEX, not decimal", &idHex);
  qrnWgEntry(&w[17], 8, 0, 16, "First sector", idFirst, 32);
  qrnWgEntry(&w[18], 8, 17, 16, "Image size", idSize, 32);
  for (int16_t i = 0; i < 4; i++)
  {
    qrnWgRadio(&w[19 + i], 9, ucols[i], (i == 0) ? 12 : 8, units[i], &idUnits[i], 4);
  }
  qrnWgStatic(&w[23], 10, 18, 16, "Filesize limit :");
  qrnWgEntry(&w[24], 10, 35, 12, nullptr, idLimit, 32);
  for (int16_t i = 0; i < 3; i++)
  {
    // The i + 1 skips "Sectors", which puts KiB, MiB and GiB at columns 48, 57 and 66, right below
    // the same units of the image size.
    qrnWgRadio(&w[25 + i], 10, ucols[i + 1], 8, units[i + 1], &idLimUnits[i], 5);
  }
}

// Turns the cells into one command line, working on stripped copies so that the entry fields keep
// their text. With first "3f", size "100" in sectors, HEX on and the other cells at their initial
// values, it gives: image "name" 0x3f 0x100,s, then the object option, then -z -x -S.
void idBuild(QRNDLGCMD *cmd, const char *name, const char *object)
{
  char first[33], size[33], limit[33];

  qrnDlgStrip(idFirst, first, sizeof(first));
  qrnDlgStrip(idSize, size, sizeof(size));
  qrnDlgStrip(idLimit, limit, sizeof(limit));
  qrnDlgCmdStart(cmd, "image \"%s\" %s%s", name, idHex ? "0x" : "", qrnDlgIsHex(first[0]) ? first : "0");
  // A size that does not start with a digit, such as the "Whole Area" filled in by the dialog, is
  // left out of the command altogether.
  if (qrnDlgIsHex(size[0]))
  {
    // Only a size in sectors can get the 0x prefix; with MiB chosen, "100" becomes "100,m"
    // whatever the HEX box says.
    qrnDlgCmdAdd(cmd, " %s%s,%c", (idHex && idUnits[ID_SECT]) ? "0x" : "", size, idUnitLetter(idUnits));
  }
  qrnDlgCmdAdd(cmd, "%s", object);
  if (!idFiles[0])
  {
    qrnDlgCmdAdd(cmd, " -m:");
    if (limit[0] != 0)
    {
      qrnDlgCmdAdd(cmd, "%s,%c", limit, idLimUnits[0] ? 'k' : idLimUnits[2] ? 'g' : 'm');
    }
  }
  // Exactly one of -R and -z is given. Smart compress gives -z and -S, Compressed gives -z alone,
  // RAW gives -R.
  qrnDlgCmdAdd(cmd, "%s%s%s%s%s%s", idIgnore ? " -E:i" : "", idComp[2] ? " -R" : "", !idComp[2] ? " -z" : "",
               idIndex ? " -x" : "", idComp[0] ? " -S" : "", idFiles[2] ? " -M" : "");
  if (idBuffer[1] || idBuffer[2])
  {
    ULONG        store = qrntGetDefaultStore();
    // A store with no sector size recorded counts as 512, which also keeps the division below from
    // dividing by zero. 262144 bytes make 512 sectors of 512 bytes, or 64 of 4096.
    const USHORT bps   = (sti[store].Bpsector != 0) ? sti[store].Bpsector : 512;

    qrnDlgCmdAdd(cmd, " -b:%u", idBuffer[1] ? (unsigned)(262144 / bps) : (unsigned)sti[store].GeoSecs);
  }
}

// A field the dialog takes into a command (the number fields when they
// start with a digit, the others when not empty) must stay one argument.
BOOL idFieldsFit(ULONG helpid, const char *const *fields, size_t numbers, size_t count)
{
  for (size_t i = 0; i < count; i++)
  {
    char text[64];

    qrnDlgStrip(fields[i], text, sizeof(text));
    // This mirrors the tests in idBuild and rdBuild and has to change with them. "Whole Area"
    // contains a space but is not used as a number, so it is not refused.
    BOOL used = (i < numbers) ? qrnDlgIsHex(text[0]) : (text[0] != 0);
    if (used && (!qrnDlgTextFits(text, ' ', FALSE) || (strchr(text, '"') != nullptr)))
    {
      qrnDlgTextRefused(helpid, "value", text);
      return FALSE;
    }
  }
  return TRUE;
}
}

// Fills the cells, then runs the file dialog until it is cancelled or a command can be built.
// Cancelling returns rc_ok, otherwise the result is that of the command; OVW_RC_BADHANDLE means
// that no dialog was opened.
ULONG qrnImageDialog(ULONG kind, const char *start, BOOL mediaChange, ULONG limitMiB, ULN64 first, ULN64 size)
{
  char  name[OVFD_RESULT_SIZE];
  char  object[QRN_DLGOBJ_OPTION];
  ULONG rc = rc_ok;

  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  qrnDlgBegin();
  idSetup();
  // Widgets that are not shown still count: idBuild reads their cells, so the caller's first
  // sector and size reach the command without the expert UI as well. Entry 5 lies within the first
  // 12 and therefore has to be hidden on its own.
  idGroup.count = qrna->expertUi ? 28 : 12;
  qrnWgShow(&idWidgets[5], qrna->expertUi ? TRUE : FALSE);
  if (mediaChange)
  {
    qrnWgSelect(idWidgets, 28, 8);
  }
  if (limitMiB != 0)
  {
    snprintf(idLimit, sizeof(idLimit), "%u", (unsigned)limitMiB);
    // Entry 26 is the MiB radio, since the limit arrives in MiB; a unit left over from an earlier
    // dialog would change its meaning.
    qrnWgSelect(idWidgets, 28, 26);
  }
  snprintf(idFirst, sizeof(idFirst), "%llx", (unsigned long long)first);
  if (size != 0)
  {
    snprintf(idSize, sizeof(idSize), "%llx", (unsigned long long)size);
  }
  else
  {
    snprintf(idSize, sizeof(idSize), "Whole Area");
  }
  (void)qrnDlgObjectPrepare(&idObject, kind, &qrnImageObjTexts, qrntGetDefaultStore(), FALSE);
  QRNDLGFILE f = {TRUE, "*.i??", nullptr, start, 3351, &idGroup,
                  " Specify options and name for (1st) imagefile to CREATE ", nullptr, idNotAnImage};
  f.helpid = 3351;
  for (;;)
  {
    const char *fields[3] = {idFirst, idSize, idLimit};

    if (!qrnDlgFileName(&f, name))
    {
      break;
    }
    // The limit is checked only for multiple files, as idBuild ignores it for a single one. A
    // refusal goes back to the file dialog with the cells as they were.
    if (!idFieldsFit(3350, fields, 2, idFiles[0] ? 2 : 3) || !qrnDlgObjectOption(&idObject, object, sizeof(object)))
    {
      continue;
    }
    QRNDLGCMD cmd;
    idBuild(&cmd, name, object);
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgObjectDone(&idObject);
  qrnDlgEnd();
  RETURN(rc);
}

namespace
{
BOOL rdFromImage = TRUE, rdExclLvm = FALSE;
BOOL rdAction[3] = {TRUE, FALSE, FALSE};      // restore, compare, verify
BOOL rdHex       = TRUE;
BOOL rdUnits[4]  = {TRUE, FALSE, FALSE, FALSE};
char rdFirst[33], rdSize[33];
// The first widget is built on this buffer, so the heading is changed by rewriting it in place.
char rdLabel[16];

QRNDLGOBJECT  rdObject;
OVWIDGET      rdWidgets[16];
OVWIDGETGROUP rdGroup = {16, 3364, QRN_DLG_BASEID, nullptr, nullptr, rdWidgets};

void rdSetLabel()
{
  snprintf(rdLabel, sizeof(rdLabel), "%s", rdAction[2] ? "Verify  TO" : rdAction[1] ? "Compare TO" : "Restore TO");
}

void rdSetup()
{
  static const char *const units[4] = {"Sectors", "KiB", "MiB", "GiB"};
  static const int16_t     ucols[4] = {36, 49, 58, 67};
  static const char *const acts[3]  = {"Restore, write to object", "Compare imagefile to object",
                                       "Verify image file integrity"};
  OVWIDGET *w = rdWidgets;

  qrnWgStatic(&w[0], 0, 0, 11, rdLabel);
  qrnDlgObjectWidgets(&rdObject, &w[1], &w[2], &w[3], 1, 0, 11, 12, 65);
  qrnWgCheck(&w[4], 3, 0, 34, "Get size/start from image file", &rdFromImage, 7);
  qrnWgCheck(&w[5], 5, 0, 34, "Exclude LVM area", &rdExclLvm, 7);
  for (int16_t i = 0; i < 3; i++)
  {
    qrnWgRadio(&w[6 + i], (int16_t)(3 + i), 40, 32, acts[i], &rdAction[i], 2);
    // The action radios need their own window procedure so that the heading follows the chosen
    // action.
    w[6 + i].winproc = qrnRcvWinProc;
  }
  qrnWgCheck(&w[9], 7, 36, 38, "Sector values are HEX, not decimal", &rdHex);
  qrnWgEntry(&w[10], 7, 0, 16, "First sector", rdFirst, 32);
  qrnWgEntry(&w[11], 7, 17, 16, "Image size", rdSize, 32);
  for (int16_t i = 0; i < 4; i++)
  {
    qrnWgRadio(&w[12 + i], 8, ucols[i], (i == 0) ? 12 : 8, units[i], &rdUnits[i], 4);
  }
}

// Builds the restore command from the cells. "Start of Area" and "Whole Area" do not start with a
// digit, so they yield start 0 and no size: restore "name" 0, the object option, and -S while
// rdFromImage is on.
void rdBuild(QRNDLGCMD *cmd, const char *name, const char *object, BOOL verify)
{
  char first[33], size[33];

  qrnDlgStrip(rdFirst, first, sizeof(first));
  qrnDlgStrip(rdSize, size, sizeof(size));
  qrnDlgCmdStart(cmd, "restore \"%s\" ", name);
  if (qrnDlgIsHex(first[0]))
  {
    qrnDlgCmdAdd(cmd, "%s%s", rdHex ? "0x" : "", first);
  }
  else
  {
    qrnDlgCmdAdd(cmd, "0");
  }
  if (qrnDlgIsHex(size[0]))
  {
    qrnDlgCmdAdd(cmd, " %s%s,%c", (rdHex && rdUnits[ID_SECT]) ? "0x" : "", size, idUnitLetter(rdUnits));
    // This has to come before the -S decision at the end. The cell is static, so the box also
    // stays off for later dialogs until it is turned on again.
    rdFromImage = FALSE;                       // an explicit size wins over the image's
  }
  qrnDlgCmdAdd(cmd, "%s", object);
  if (verify || rdAction[2])
  {
    qrnDlgCmdAdd(cmd, " -test");
  }
  else if (rdAction[1])
  {
    qrnDlgCmdAdd(cmd, " -test -c");
  }
  qrnDlgCmdAdd(cmd, "%s%s", rdExclLvm ? " -L" : "", rdFromImage ? " -S" : "");
}
}

ULONG qrnRcvWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  // The default handling comes first, so that the label is made from the radio cells as the key
  // has left them. The owner is then repainted because the label is a different widget.
  ULONG rc = ovwDefWindowProc(hwnd, msg, mp1, mp2);

  if (msg == WM_CHAR)
  {
    rdSetLabel();
    (void)ovwInvalidateWindow(ovwQueryWindow(hwnd, OVW_QW_OWNER), TRUE, TRUE);
  }
  return rc;
}

// Serves restore, compare and verify. Verifying shows no option widgets and prepares no object, so
// the object option stays empty in the command.
ULONG qrnRestoreDialog(ULONG kind, const char *start, BOOL verify, ULN64 first, ULN64 size)
{
  char        name[OVFD_RESULT_SIZE];
  char        object[QRN_DLGOBJ_OPTION] = "";
  char        title[80];
  ULONG       rc = rc_ok;
  const char *wildcard;

  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  qrnDlgBegin();
  snprintf(rdFirst, sizeof(rdFirst), "%llx", (unsigned long long)first);
  if (first == 0)
  {
    snprintf(rdFirst, sizeof(rdFirst), "Start of Area");
  }
  if (size != 0)
  {
    snprintf(rdSize, sizeof(rdSize), "%llx", (unsigned long long)size);
  }
  else
  {
    snprintf(rdSize, sizeof(rdSize), "Whole Area");
  }
  // The option can only turn the box on; without it the last choice stands.
  if (OvaGetOption(OVA_SEL_CURRENT, 'S') != nullptr)
  {
    rdFromImage = TRUE;
  }
  rdSetup();
  OVWIDGETGROUP *group = &rdGroup;
  if (verify)
  {
    rdAction[0] = rdAction[1] = FALSE;
    rdAction[2] = TRUE;
    group       = nullptr;
    snprintf(title, sizeof(title), " Select an imagefile to be checked for file damage ");
    wildcard = "*.imz";
  }
  else
  {
    // The cells outlive a verify call, so without this a restore dialog would open with Verify
    // chosen. An earlier Compare is kept.
    if (rdAction[2])
    {
      rdAction[0] = TRUE;
      rdAction[2] = FALSE;
    }
    (void)qrnDlgObjectPrepare(&rdObject, kind, &qrnRestoreObjTexts, qrntGetDefaultStore(), FALSE);
    snprintf(title, sizeof(title), " Select a file and options for the image RESTORE %s",
             qrna->expertUi ? "/ COMPARE " : "");
    wildcard      = "*.i??";
    rdGroup.count = qrna->expertUi ? 16 : 6;
    qrnWgShow(&rdWidgets[5], qrna->expertUi ? TRUE : FALSE);
  }
  // Runs once the action is settled in either branch; before that the heading could name the
  // previous action.
  rdSetLabel();
  QRNDLGFILE f = {FALSE, wildcard, nullptr, start, 3364, group, title, " ERROR: Invalid filename", idNotAnImage};
  for (;;)
  {
    const char *fields[2] = {rdFirst, rdSize};

    if (!qrnDlgFileName(&f, name))
    {
      break;
    }
    if (!verify && (!idFieldsFit(3364, fields, 2, 2) || !qrnDlgObjectOption(&rdObject, object, sizeof(object))))
    {
      continue;
    }
    QRNDLGCMD cmd;
    rdBuild(&cmd, name, object, verify);
    rc = qrnDlgRun(&cmd);
    break;
  }
  // Matches qrnDlgObjectPrepare, which is called only when not verifying.
  if (!verify)
  {
    qrnDlgObjectDone(&rdObject);
  }
  qrnDlgEnd();
  RETURN(rc);
}
