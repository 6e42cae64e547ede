// The object chooser of the image, restore and clone dialogs: a list box
// over the disks, partitions or volumes, or a description line for an
// image file or the current object, and the option that names the choice.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"
#include "lib/window/widgetdlg.h"

struct OVSELIST;

constexpr size_t QRN_DLGOBJ_OPTION = 160;

struct QRNDLGOBJTEXTS
{
  const char *labels[5];      // current object, disk, partition, volume, image file
  const char *titles[3];      // list titles: disk, partition, volume
  char        letters[3];     // option letters: disk, partition, volume
};

struct QRNDLGOBJECT
{
  ULONG                 kind;
  const QRNDLGOBJTEXTS *texts;
  OVSELIST             *list;
  BOOL                  ownList;       // a private copy, or a volume list made for this call
  OVWIDGET             *desc;
  OVWIDGET             *label;
  OVWIDGET             *lbox;
  char                  descText[128];
};

extern const QRNDLGOBJTEXTS qrnImageObjTexts;
extern const QRNDLGOBJTEXTS qrnRestoreObjTexts;
extern const QRNDLGOBJTEXTS qrnCloneFromTexts;
extern const QRNDLGOBJTEXTS qrnCloneToTexts;

// Fills the three widgets (description line, label, list box) in a row.
void  qrnDlgObjectWidgets(QRNDLGOBJECT *o, OVWIDGET *desc, OVWIDGET *label, OVWIDGET *lbox, int16_t row,
                          int16_t labelCol, int16_t listCol, int16_t descCol, int16_t width);
// Sets the chooser up for kind from the store's mode information; copy
// makes the list a private copy.  0, or the error of copying the list.
ULONG qrnDlgObjectPrepare(QRNDLGOBJECT *o, ULONG kind, const QRNDLGOBJTEXTS *texts, ULONG store, BOOL copy);
// The object option (" -D:1", " -V:\"C:\"", nothing for the other kinds)
// in out; FALSE, after a message, when the chosen text can not be passed.
BOOL  qrnDlgObjectOption(const QRNDLGOBJECT *o, char *out, size_t size);
// The selected index of the list, -1 without one.
long  qrnDlgObjectIndex(const QRNDLGOBJECT *o);
// The selected item's text up to its first blank ("" without a list).
void  qrnDlgObjectValue(const QRNDLGOBJECT *o, char *out, size_t size);
void  qrnDlgObjectDone(QRNDLGOBJECT *o);
