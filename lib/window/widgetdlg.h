// Widget dialogs: dialogs described by data.  A widget group lists the
// controls of a dialog (position, size, style, help id, texts and the
// address of the program variable each shows and changes); this module
// sizes the group, creates its windows inside a frame and runs a whole
// dialog from it.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Flags of ovwWidgetDialog.
constexpr ULONG WD_MOVEABLE = 0x2000;      // the frame gets MOVEABLE
constexpr ULONG WD_HCENTER  = 0x4000;      // new placement centred (else flush right)
constexpr ULONG WD_VCENTER  = 0x8000;      // new placement two fifths down (else row 1)

// Widget flags.
constexpr USHORT OVW_WIDGET_SKIP = 0x0001; // neither sized nor created

// Base help id of the generic widget help and of the standard controls.
constexpr ULONG OVW_HELP_WIDGETS = 900000;

// The standard dialog footer.
extern const char ovwDialogFooter[];

// One control of a widget group.  The class data areas have the layout of
// the class data of OVWINDOW; only the area of the widget's class is used.
struct OVWIDGET
{
  int16_t    vpos;                 // row, relative to the widget area
  int16_t    hpos;                 // column, relative to the widget area
  int16_t    vsize;                // rows
  int16_t    hsize;                // columns
  USHORT     flags;                // OVW_WIDGET_SKIP
  USHORT     group;                // stored in GROUP_ID
  USHORT     id;                   // window id; 0: the group's baseid + index
  ULONG      style;
  ULONG      helpid;               // 0: the group's, else 900000 + class
  char      *title;                // NULL: ""
  ULONG      wclass;               // 2, 3, 5, 6, 7 or 8
  OVWHANDLE  hwnd;                 // the created window while the dialog runs
  OVWINPROC  winproc;              // NULL: ovwDefWindowProc
  decltype(OVWINDOW::ef)     ef;   // entry field
  decltype(OVWINDOW::tv)     tv;   // text viewer
  decltype(OVWINDOW::canvas) st;   // static text
  decltype(OVWINDOW::stline) sl;   // static line
  decltype(OVWINDOW::bt)     bt;   // button
  decltype(OVWINDOW::lb)     lb;   // list box
};

// A dialog description, usually static data of its user.
struct OVWIDGETGROUP
{
  USHORT     count;                // number of widgets
  ULONG      helpid;               // the frame's help id and the widgets' default
  USHORT     baseid;               // window id base for widgets without an id
  OVWINPROC  winproc;              // dialog procedure, NULL: ovwDefDlgProc
  OVRECT    *pos;                  // left, top, columns, rows; NULL: placed anew each time
  OVWIDGET  *widgets;
};

// Registers the generic widget help; TRUE.
BOOL  ovwInitGenericWidgets();
void  ovwTermGenericWidgets();

// Rows the widgets need plus extra (0 for a NULL or empty group); the
// columns they need through cols when given.
int16_t ovwWidgetSize(const OVWIDGETGROUP *group, int16_t extra, int16_t *cols);

// Creates the group's controls inside the frame, offset by row and column
// from its client area; 0.
ULONG ovwCreateWidgets(OVWHANDLE frame, OVWIDGETGROUP *group, int16_t row, int16_t col);

// Runs a dialog made from the group; its result, 206 for a NULL group or
// without a desktop.
ULONG ovwWidgetDialog(OVWHANDLE parent, OVWHANDLE owner, void *data, const char *title,
                      ULONG flags, USHORT focus, OVWIDGETGROUP *group);
