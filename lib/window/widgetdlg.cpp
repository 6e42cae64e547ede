// Widget dialogs: sizing a widget group, creating its controls and running
// a dialog from it, placed anew or where the user left it last time.
#include "lib/window/widgetdlg.h"

#include <cstring>

#include "lib/anchor.h"
#include "lib/packedtexts.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"

const char ovwDialogFooter[] = "F1=Help F4=OK F12=Min Shift+F7=Move Shift+F10=Max Alt+C=Copy2Clip";

// Frame style of a widget dialog: bordered, titled, shadowed, closable,
// saving the cells below it.
static constexpr ULONG OVW_WD_FRAMESTYLE = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES |
                                           VISIBLE | DISABLED | SAVEBITS | CASTSHADOW | SYNCPAINT |
                                           CLOSEMARK;
static_assert(OVW_WD_FRAMESTYLE == 0x160070F);

#define OVW_MORE "", "Press <F1> again for more help; Some options may require switching to 'Expert mode'"

QRN_PACKED_TEXTS(ovwWidgetChars,
  "#000 OV Generic Widget help",
  "",
  " How a control behaves (moving, typing, selecting, scrolling) is defined",
  " by the widget code and is the same in every dialog. What the values of",
  " the controls mean is defined by the dialog that shows them; a dialog",
  " with a help text of its own explains them there.",
  OVW_MORE,
  "#002 Generic Widget Static text",
  "",
  " A static text only shows information; such output-only controls",
  " should not be able to show help of their own.",
  OVW_MORE,
  "#003 Generic Widget Static line",
  "",
  " A static line only shows information or separates parts of a dialog;",
  " such output-only controls should not be able to show help of their own.",
  OVW_MORE,
  "#005 Generic Widget Entryfield",
  "",
  " An entry field takes typed text. Left/Right, Home/End move the cursor,",
  " Insert toggles insert and overwrite, Backspace and Delete remove",
  " characters, Ctrl+X/C/V cut, copy and paste, F11 shows the history.",
  OVW_MORE,
  "#006 Generic Widget Textview",
  "",
  " A text viewer shows lines of text. The arrow keys, PgUp/PgDn and",
  " Ctrl+Home/End scroll it; a mark can be copied to the clipboard.",
  OVW_MORE,
  "#007 Generic Widget Button",
  "",
  " A button is pressed with Space or Enter; check boxes and radio buttons",
  " change their value with Space.",
  OVW_MORE,
  "#008 Generic Widget Listbox",
  "",
  " A list box offers items to choose from. Up/Down and PgUp/PgDn move the",
  " selection, typed letters jump to a matching item, Enter selects.",
  OVW_MORE,
  "#999 End of Generic Widget help",
  NULL,
);

BOOL ovwInitGenericWidgets()
{
  ENTER();
  (void)ovwRegisterHelpText(OVW_HELP_WIDGETS, "ovwidget", "OV Generic Widget help",
                            qrnTextList<ovwWidgetChars>());
  BRETURN(TRUE);
}

void ovwTermGenericWidgets()
{
  ENTER();
  VRETURN();
}

int16_t ovwWidgetSize(const OVWIDGETGROUP *group, int16_t extra, int16_t *cols)
{
  int rows = 0;
  int width = 0;

  ENTER();
  if (group == NULL || group->count == 0 || group->widgets == NULL)
  {
    RETURN(0);
  }
  for (USHORT i = 0; i < group->count; i++)
  {
    const OVWIDGET *w = &group->widgets[i];
    if (w->flags & OVW_WIDGET_SKIP)
    {
      continue;
    }
    if (w->vpos + w->vsize > rows)
    {
      rows = w->vpos + w->vsize;
    }
    if (w->hpos + w->hsize > width)
    {
      width = w->hpos + w->hsize;
    }
  }
  if (cols != NULL)
  {
    *cols = (int16_t)width;
  }
  RETURN((ULONG)(int16_t)(extra + rows));
}

ULONG ovwCreateWidgets(OVWHANDLE frame, OVWIDGETGROUP *group, int16_t row, int16_t col)
{
  OVWINDOW setup;

  ENTER();
  if (group == NULL || group->widgets == NULL || ovwHandle2Base(OVW_DESKTOP) == NULL)
  {
    RETURN(rc_ok);
  }
  for (USHORT i = 0; i < group->count; i++)
  {
    OVWIDGET *w = &group->widgets[i];
    if (w->flags & OVW_WIDGET_SKIP)
    {
      continue;
    }
    ULONG helpid = (w->helpid != 0) ? w->helpid
                 : (group->helpid != 0) ? group->helpid : OVW_HELP_WIDGETS + w->wclass;
    ovwSetupWindowData((int16_t)(w->vpos + row), (int16_t)(w->hpos + col), w->vsize, w->hsize,
                       w->style, helpid, ' ', ' ', 0, 0, 0, 0, 0, 0,
                       (w->title != NULL) ? w->title : "", "", &setup);
    switch (w->wclass)
    {
      case OVW_STATIC:     setup.canvas = w->st; break;
      case OVW_STLINE:     setup.stline = w->sl; break;
      case OVW_ENTRYFIELD: setup.ef     = w->ef; break;
      case OVW_TEXTVIEW:   setup.tv     = w->tv; break;
      case OVW_BUTTON:     setup.bt     = w->bt; break;
      case OVW_LISTBOX:    setup.lb     = w->lb; break;
      default:             break;
    }
    w->hwnd = ovwCreateWindow(frame, w->wclass, frame, OVW_TOPWINDOW, &setup, w->winproc);
    if (w->hwnd == 0)
    {
      TRACES(70, "widget %u could not be created\n", (unsigned)i);
      continue;
    }
    (void)ovwSetWindowPtr(w->hwnd, 0, group);
    (void)ovwSetWindowUShort(w->hwnd, GROUP_ID, w->group);
    (void)ovwSetWindowUShort(w->hwnd, WINDOW_ID, (w->id != 0) ? w->id : (USHORT)(group->baseid + i));
  }
  RETURN(rc_ok);
}

ULONG ovwWidgetDialog(OVWHANDLE parent, OVWHANDLE owner, void *data, const char *title,
                      ULONG flags, USHORT focus, OVWIDGETGROUP *group)
{
  OVWINDOW   setup;
  OVRECT     local = {};
  int16_t    cols  = 0;
  OVWINBASE *par   = ovwHandle2Base(parent);

  ENTER();
  if (group == NULL || ovwHandle2Base(OVW_DESKTOP) == NULL || par == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  int16_t rows = ovwWidgetSize(group, 0, &cols);
  int     pw   = par->window->client.right - par->window->client.left + 1;
  int     ph   = par->window->client.bottom - par->window->client.top + 1;
  OVRECT *pos  = (group->pos != NULL) ? group->pos : &local;

  if (pos->right != 0)
  {
    pos->right  = (int16_t)(cols + 4);
    pos->bottom = (int16_t)(rows + 4);
  }
  else
  {
    *pos = {0, 0, (int16_t)pw, (int16_t)ph};
    if (cols + 6 < pw)
    {
      pos->right = (int16_t)(cols + 4);
      pos->left  = (int16_t)(pw - cols - 4);
      if (flags & WD_HCENTER)
      {
        pos->left = (int16_t)(pos->left / 2);
      }
    }
    if (rows + 6 < ph)
    {
      pos->bottom = (int16_t)(rows + 4);
      pos->top    = (flags & WD_VCENTER) ? (int16_t)(1 + (2 * (ph - (rows + 4))) / 5) : 1;
    }
  }
  TRACES(70, "widget dialog at %d,%d size %d x %d\n", pos->left, pos->top, pos->right, pos->bottom);
  ovwSetupWindowData(pos->top, pos->left, pos->bottom, pos->right,
                     OVW_WD_FRAMESTYLE | ((flags & WD_MOVEABLE) ? MOVEABLE : 0), group->helpid,
                     ' ', ' ', 0, 0, 0, 0, 0, 0, (title != NULL) ? title : "", ovwDialogFooter,
                     &setup);
  setup.focusId = (focus < group->count && group->widgets[focus].id != 0)
                ? group->widgets[focus].id : (USHORT)(focus + group->baseid);
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    RETURN(rc_alloc_error);
  }
  (void)ovwSetWindowPtr(frame, OVW_DLG_POS, pos);
  (void)ovwCreateWidgets(frame, group, 1, 1);
  ULONG result = ovwDlgBox(parent, owner, (group->winproc != NULL) ? group->winproc : ovwDefDlgProc,
                           frame, data);
  RETURN(result);
}
