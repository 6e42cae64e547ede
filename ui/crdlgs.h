// The create-partition dialogs, the partition-type pop-ups and the GPT
// attribute dialog.  The create dialogs build the FDISK create command for
// one freespace area; they never write anything themselves.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"
#include "fdisk/fdisk.h"
#include "lib/window/widgetdlg.h"
#include "ui/dlgconv.h"

struct QRNPARTINFO;
struct OVSELIST;

// Special values of the MBR type list.
constexpr ULONG QRN_PCT_FATX   = 0x106;   // FAT type chosen by size
constexpr ULONG QRN_PCT_CUSTOM = 0x100;   // typed in hexadecimal

// The MBR dialog record; the first six fields are shared with the GPT one.
struct QRNMBRCREATE
{
  QRNPARTINFO *f;
  char         maxText[64];
  char         sizeText[64];
  double       sizeMiB;
  double       maxMiB;
  char         offsetText[64];
  char         slotText[64];
  char         mbrSlotText[64];
  char         ebrSlotText[64];
  ULONG        customType;
  BOOL         logical;
  BOOL         primary;
  BOOL         fromStart;
  BOOL         fromEnd;
  BOOL         includeLvm;
  BOOL         useMax;
  BOOL         noAlign;
  BOOL         createNew;
  BOOL         setActive;
  BOOL         multiPrimary;
};

struct QRNGPTCREATE
{
  QRNPARTINFO *f;
  char         maxText[64];
  char         sizeText[64];
  double       sizeMiB;
  double       maxMiB;
  char         offsetText[64];
  char         name[64];
  char         attrText[64];
  char         typeText[64];
  BOOL         fromStart;
  BOOL         fromEnd;
  BOOL         createNew;
  BOOL         useMax;
  BOOL         noAlign;
  OVSELIST    *typeList;
};

// The create dialogs, which FDISK opens through store/uicalls.h: TRUE with
// the create command in cmd (512 characters) when confirmed; cmd may be
// NULL; FALSE when cancelled or without a desktop (cmd untouched).
BOOL  ovwCreateMbrPartDialog(QRNPARTINFO *f, char *cmd);
BOOL  ovwCreateGptPartDialog(QRNPARTINFO *f, char *cmd);

// Help texts of the create dialogs, registered at start-up.
void  qrnCreateMbrInitHelp();
void  qrnCreateGptInitHelp();

void  qrnMbrCpGetMaxSize(QRNMBRCREATE *mc);
void  qrnGptCpGetMaxSize(QRNGPTCREATE *gc);
void  qrnGptSetDefaultName(QRNGPTCREATE *gc);
ULONG qrnMbrCreateWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnMbrCrPartDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnGptCreateWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnGptCrPartDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// TRUE with the chosen type (262: FAT by size) in *type.
BOOL  qrnPromptMbrPartitionType(const char *title, ULONG helpid, ULONG *type);
// TRUE with the chosen type GUID in braces in guid (39 characters).
BOOL  qrnPromptGptPartitionType(const char *title, ULONG helpid, char *guid);

// Edits the attribute bits in place; the bits without a check box stay.
void  qrnGptAttributeDialog(ULN64 *attrs);

// The static MBR type list the dialog and the pop-up share.
OVSELIST *qrnMbrTypeList();

// Shared by the two create dialogs (ui/crcommon.cpp).  The sectors an
// offset or size text gives on the default store, with its unit letter
// ('m' when none).
ULN64 qrnCrTextSectors(const char *text, char *unit);
// TRUE when the offset and size texts can be pasted into the command;
// otherwise says so.
BOOL  qrnCrTextsFit(const char *offset, const char *size, ULONG helpid);
// Whole MiB of a size in MiB, rounded down: the size and offset options
// never depend on how the C runtime rounds a half.
unsigned long long qrnCrWholeMiB(double mib);
// Replaces a size text that does not fit the maximum M (alignment A) by
// the maximum: exact in sectors (hexDigits wide) when asked so or not
// aligned, "*" with use-maximum, else whole MiB of sizeMiB.
void  qrnCrNormaliseSize(char *sizeText, size_t size, ULN64 M, ULN64 A, BOOL noAlign, BOOL useMax, double sizeMiB,
                         int hexDigits);
// Appends the size option of the size text (sizeMiB updated when the text
// gives a size within the maximum) and the offset option.
void  qrnCrSizeOption(QRNDLGCMD *cmd, const char *sizeText, double *sizeMiB, double maxMiB);
void  qrnCrOffsetOption(QRNDLGCMD *cmd, const char *offsetText, BOOL fromEnd);
// Widget helpers: id, help and procedure after a builder; a radio button
// whose switching the dialog procedure does.
void  qrnCrFinish(OVWIDGET *w, USHORT id, ULONG helpid, OVWINPROC proc);
void  qrnCrRadio(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, BOOL *value, USHORT group);
int16_t qrnCrDialogWidth();
// Runs the dialog until cancelled (FALSE) or build accepts the fields
// (TRUE, the command copied to cmd when not NULL).
BOOL  qrnCrRunDialog(void *record, const char *title, OVWIDGETGROUP *group, USHORT focusId,
                     BOOL (*build)(void *record, QRNDLGCMD *cmd), char *cmd);
