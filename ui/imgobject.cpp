// The object chooser shared by the image, restore and clone dialogs.
#include "ui/imgobject.h"

#include <cstdio>
#include <cstring>

#include "lib/volume.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "partition/sellists.h"
#include "store/anchor.h"
#include "store/store.h"
#include "ui/dlgconv.h"

// Lets a dialog offer one source or target object and turns the choice into a command option. The
// widgets are placed first, then filled for one kind of object with either a list or a description
// line; the selection is read back while that list still exists, and the last call releases it.
// All steps share one QRNDLGOBJECT, so they must run in that order. The clone source uses
// lower-case option letters, the other tables upper case.
const QRNDLGOBJTEXTS qrnImageObjTexts = {
  {"Current   :", "Whole disk:", "Partition :", "Dev/Volume:", "(img) File:"},
  {" Create image from disk ", " Create image from partition ", " Create image from volume "},
  {'D', 'P', 'V'}};
const QRNDLGOBJTEXTS qrnRestoreObjTexts = {
  {"Current   :", "Whole disk:", "Partition :", "Dev/Volume:", "(img) File:"},
  {" Restore image to disk ", " Restore image to partition ", " Restore image to volume "},
  {'D', 'P', 'V'}};
const QRNDLGOBJTEXTS qrnCloneFromTexts = {
  {"From Curr:", "From disk:", "From part:", "From vol.:", "From file:"},
  {" Clone from disk ", " Clone from partition ", " Clone from volume "},
  {'d', 'p', 'v'}};
const QRNDLGOBJTEXTS qrnCloneToTexts = {
  {"To   Curr:", "To   disk:", "To   part:", "To   vol.:", "To   file:"},
  {" Clone to disk ", " Clone to partition ", " Clone to volume "},
  {'D', 'P', 'V'}};

void qrnDlgObjectWidgets(QRNDLGOBJECT *o, OVWIDGET *desc, OVWIDGET *label, OVWIDGET *lbox, int16_t row,
                         int16_t labelCol, int16_t listCol, int16_t descCol, int16_t width)
{
  o->desc  = desc;
  o->label = label;
  o->lbox  = lbox;
  // The description line is tied to the object's own buffer, which qrnDlgObjectPrepare fills
  // later.
  qrnWgStatic(desc, row, descCol, width, o->descText);
  qrnWgStatic(label, row, labelCol, 11, "");
  qrnWgList(lbox, row, listCol, width, 1, "", nullptr);
  qrnWgShow(desc, FALSE);
}

ULONG qrnDlgObjectPrepare(QRNDLGOBJECT *o, ULONG kind, const QRNDLGOBJTEXTS *texts, ULONG store, BOOL copy)
{
  const QRNFSINFO *fsi = (store < QRNT_STORES) ? &sti[store].Fsi : nullptr;
  char             text[512];
  char             match[16] = "";

  // An unknown kind becomes 0, which keeps the index into the five labels in range.
  o->kind    = ((kind >= 1) && (kind <= 4)) ? kind : 0;
  o->texts   = texts;
  o->list    = nullptr;
  o->ownList = FALSE;
  o->label->sl.text = (char *)texts->labels[o->kind];
  switch (o->kind)
  {
    case 1:
      o->list = qrna->selists[QRN_SL_DISK_ACC];
      // The match text has the width of the list's first column: disk 1 gives " 1", while
      // partition 3 below gives "03".
      snprintf(match, sizeof(match), "%2hu", (USHORT)((fsi != nullptr) ? fsi->disknr : 0));
      break;
    case 2:
      o->list = qrna->selists[QRN_SL_PART];
      snprintf(match, sizeof(match), "%2.2hu", (USHORT)((fsi != nullptr) ? fsi->partid : 0));
      break;
    case 3:
      o->list    = OvFsDriveSelist((qrna->floppy != 0) ? 5 : 4, 0);
      // This list is made for the call, unlike the two taken from the anchor, so qrnDlgObjectDone
      // has to destroy it.
      o->ownList = (o->list != nullptr) ? TRUE : FALSE;
      snprintf(match, sizeof(match), "%.2s", (fsi != nullptr) ? fsi->drive : "");
      break;
    default:
      break;
  }
  if ((o->kind >= 1) && (o->kind <= 3))
  {
    // A volume list is private already and is not copied a second time.
    if (copy && (o->list != nullptr) && !o->ownList)
    {
      OVSELIST *dup = nullptr;
      ULONG     rc  = OvSelistDuplicate(o->list, FALSE, TRUE, &dup);

      if (rc != 0)
      {
        // Without this the object would still point at the shared list after a failed copy.
        o->list = nullptr;
        return rc;
      }
      o->list    = dup;
      o->ownList = TRUE;
    }
    if ((o->list != nullptr) && (match[0] != 0))
    {
      (void)OvSelStringSelect(o->list, match, 2);
    }
    o->lbox->lb.list = o->list;
    o->lbox->title   = (char *)texts->titles[o->kind - 1];
    qrnWgShow(o->lbox, TRUE);
    qrnWgShow(o->desc, FALSE);
  }
  else
  {
    char *d = (o->kind == 4) ? qrntStoreDescription2(store, text) : qrntStoreDescription1(store, text);

    // The first ten characters of the description are dropped; a text of ten or fewer shows as
    // empty.
    snprintf(o->descText, sizeof(o->descText), "%s", ((d != nullptr) && (strlen(d) > 10)) ? d + 10 : "");
    qrnWgShow(o->lbox, FALSE);
    qrnWgShow(o->desc, TRUE);
  }
  return 0;
}

long qrnDlgObjectIndex(const QRNDLGOBJECT *o)
{
  return ((o->kind >= 1) && (o->kind <= 3) && (o->list != nullptr)) ? (long)o->list->selected : -1;
}

void qrnDlgObjectValue(const QRNDLGOBJECT *o, char *out, size_t size)
{
  out[0] = 0;
  if ((qrnDlgObjectIndex(o) >= 0) && (o->list->selected < o->list->count) &&
      (o->list->items[o->list->selected] != nullptr) && (o->list->items[o->list->selected]->text != nullptr))
  {
    qrnDlgStrip(o->list->items[o->list->selected]->text, out, size);
    out[strcspn(out, " ")] = 0;
  }
}

BOOL qrnDlgObjectOption(const QRNDLGOBJECT *o, char *out, size_t size)
{
  char value[128];

  out[0] = 0;
  if ((o->kind < 1) || (o->kind > 3))
  {
    return TRUE;
  }
  qrnDlgObjectValue(o, value, sizeof(value));
  // No selection also counts as success, with an empty option.
  if (value[0] == 0)
  {
    return TRUE;
  }
  if (!qrnDlgTextFits(value, '"', FALSE))
  {
    qrnDlgTextRefused(0, "object", value);
    return FALSE;
  }
  // With the clone source letters, partition text "03" becomes " -p:03"; volume names are quoted
  // as well.
  snprintf(out, size, (o->kind == 3) ? " -%c:\"%s\"" : " -%c:%s", o->texts->letters[o->kind - 1], value);
  return TRUE;
}

void qrnDlgObjectDone(QRNDLGOBJECT *o)
{
  // Lists borrowed from the anchor stay alive for their other users.
  if (o->ownList)
  {
    (void)ovSelDestroy(&o->list);
  }
  o->list    = nullptr;
  o->ownList = FALSE;
  if (o->lbox != nullptr)
  {
    // The list box must not keep a pointer to a destroyed list.
    o->lbox->lb.list = nullptr;
  }
}
