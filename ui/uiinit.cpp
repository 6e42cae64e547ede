// The windowed application's registration with the layers below it.
#include "ui/uiinit.h"

#include "store/uicalls.h"
#include "ui/browse.h"
#include "ui/crdlgs.h"
#include "ui/diskdlgs.h"
#include "ui/fatfmtdlg.h"
#include "ui/filedlgs.h"
#include "ui/finddlg.h"
#include "ui/guiddlg.h"
#include "ui/hexobjedit.h"
#include "ui/imagedlg.h"
#include "ui/lvmdlg.h"
#include "ui/menus.h"
#include "ui/optdlg.h"
#include "ui/ptedlg.h"
#include "ui/windowed.h"

void qrnUiInitDialogHelp()
{
  qrnFdskLvmInitHelp();
  qrnCreateMbrInitHelp();
  qrnCreateGptInitHelp();
  qrnFdskPteMbrInitHelp();
  qrnFdskPteGptInitHelp();
  qrnBrowseInitHelp();
}

void qrnUiInit()
{
  qrntUi.fatFormatDialog     = qrnFatFormatDialog;
  qrntUi.fatFixBootDialog    = qrnFatFixBootDialog;
  qrntUi.createMbrPartDialog = ovwCreateMbrPartDialog;
  qrntUi.createGptPartDialog = ovwCreateGptPartDialog;
  qrntUi.pteMbrDialog        = qrnFdskPteMbrDialog;
  qrntUi.pteGptDialog        = qrnFdskPteGptDialog;
  qrntUi.lvmSetDialog        = qrnFdskLvmSetDialog;
  qrntUi.genPartDialog       = qrnGenPartDialog;
  qrntUi.hexObjectEditor     = qrnHexObjectEditor;
  qrntUi.imageDialog         = qrnImageDialog;
  qrntUi.restoreDialog       = qrnRestoreDialog;
  qrntUi.windowed            = qrnWindowed;
  qrntUi.setAppWindowTitle   = qrnSetAppWindowTitle;
  qrntUi.attachFsPulldown    = qrnAttachFsPulldown;
  qrntUi.getMainMenu         = qrnGetMainMenu;
  qrntUi.initDialogHelp      = qrnUiInitDialogHelp;
  qrntUi.runScriptDialog     = qrnRunScriptDialog;
  qrntUi.imageSelectDialog   = qrnImageSelectDialog;
  qrntUi.geoDialog           = qrnGeoDialog;
  qrntUi.sltDisplayDialog    = qrnSltDisplayDialog;
  qrntUi.browseSectorList    = qrnBrowseSectorList;
  qrntUi.dirSelectDialog     = qrnDirSelectDialog;
  qrntUi.cloneDialog         = qrnCloneDialog;
  qrntUi.fileListDialog      = qrnFileListDialog;
  qrntUi.promptOptDialog     = qrnPromptOptDialog;
  qrntUi.qrnDiskDialog       = qrnQrnDiskDialog;
  qrntUi.qrnFastDialog       = qrnQrnFastDialog;
  qrntUi.logDialog           = qrnLogDialog;
  qrntUi.chsStyleDialog      = qrnChsStyleDialog;
  qrntUi.findDialog          = qrnFindDialog;
  qrntUi.guidUuidEditor      = qrnGuidUuidEditor;
}
