// The table of the windowed application's dialogs, holding its stand-ins
// until the windowed application fills it.
#include "store/uicalls.h"

namespace
{
constexpr ULONG UI_NO_WINDOW = 206;          // as a dialog answers without a desktop

ULONG uiFatFormat(QRNFATFMTINFO *) { return UI_NO_WINDOW; }
ULONG uiFatFixBoot(char) { return UI_NO_WINDOW; }
// Fills both the MBR and the GPT creation slot, whose signatures match. FALSE comes back with cmd
// unwritten, so a caller may use cmd only after TRUE.
BOOL  uiCreatePart(QRNPARTINFO *, char *) { return FALSE; }
ULONG uiPteEdit(QRNCBINFO *, BYTE *) { return UI_NO_WINDOW; }
ULONG uiLvmSet(QRNCBINFO *, BYTE *, S_LVPART *) { return UI_NO_WINDOW; }
ULONG uiGenPart(USHORT, const char *, BOOL, BOOL) { return UI_NO_WINDOW; }
ULONG uiHexEditor(ULN64, ULONG, int32_t, int32_t, QRNEDITFILE *, USHORT, USHORT, USHORT, USHORT)
{
  return UI_NO_WINDOW;
}
ULONG uiImage(ULONG, const char *, BOOL, ULONG, ULN64, ULN64) { return UI_NO_WINDOW; }
ULONG uiRestore(ULONG, const char *, BOOL, ULN64, ULN64) { return UI_NO_WINDOW; }
ULONG uiWindowed(char *) { return UI_NO_WINDOW; }
void  uiTitle(const char *) {}
// Serves the two slots that take and return nothing, the mode's pulldown and the dialogs' help
// texts.
void  uiNothing() {}
// Null stands for no menu bar, so a caller has to test the result before using it.
OVMENUBAR *uiNoMenu() { return nullptr; }
ULONG uiRunScript(const char *, char *) { return UI_NO_WINDOW; }
ULONG uiImageSelect(const char *, char, const char *) { return UI_NO_WINDOW; }
ULONG uiNoDialog() { return UI_NO_WINDOW; }
ULONG uiSltDisplay() { return 250; }      // as when cancelled
ULONG uiBrowse(const char *, ULONG, USHORT) { return UI_NO_WINDOW; }
// The path and the five flags stay as the caller set them; FALSE is the only sign that nothing was
// chosen.
BOOL  uiDirSelect(const char *, ULONG, char *, BOOL *, const char *, BOOL *, const char *, BOOL *, const char *,
                  BOOL *, const char *, BOOL *, const char *)
{
  return FALSE;
}
ULONG uiClone(BOOL, ULONG, ULN64, ULONG, ULN64, ULN64, ULN64) { return UI_NO_WINDOW; }
ULONG uiFileList(const char *, ULN64, ULONG, char *) { return UI_NO_WINDOW; }
ULONG uiPromptOpt(const char *, const char *, ULONG, ULONG, char *, const char *, BOOL *, const char *, BOOL *,
                  const char *, BOOL *, const char *, BOOL *, const char *, BOOL *)
{
  return UI_NO_WINDOW;
}
ULONG uiAnalysis(USHORT, const char *) { return UI_NO_WINDOW; }
ULONG uiLog(const char *, ULONG, BOOL, const char *) { return UI_NO_WINDOW; }
// Leaves *style unwritten, whatever reset says.
ULONG uiChsStyle(BOOL, ULONG *) { return 250; }       // as when cancelled
ULONG uiFind(BOOL, BOOL, BOOL, ULN64, ULONG) { return UI_NO_WINDOW; }
ULONG uiGuidEditor(const char *, const char *, USHORT, ULONG, const char *, BOOL, BYTE *) { return UI_NO_WINDOW; }
}

QRNUICALLS qrntUi =
{
  uiFatFormat, uiFatFixBoot,
  uiCreatePart, uiCreatePart, uiPteEdit, uiPteEdit, uiLvmSet, uiGenPart, uiHexEditor,
  uiImage, uiRestore,
  uiWindowed, uiTitle, uiNothing, uiNoMenu, uiNothing,
  uiRunScript, uiImageSelect, uiNoDialog, uiSltDisplay, uiBrowse, uiDirSelect, uiClone, uiFileList, uiPromptOpt,
  uiAnalysis, uiAnalysis, uiLog,
  uiChsStyle, uiFind, uiGuidEditor,
};
