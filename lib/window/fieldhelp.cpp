// Dialog field conversions, insert mode, output colour style and the
// status texts of list boxes.
#include "lib/window/fieldhelp.h"

#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

// Serves dialogs and list windows with small conversions and texts. The number writers format into
// the caller's buffer and then repaint the field; the readers go through ovwFieldWork and sscanf.
// The colour functions share ovwSbOutput, which finds the output window, and the footer and title
// functions share ovwListOf, which finds a list box's list. The sort and mark texts stay in the
// list's own records, and the window merely points at them.
static void ovwFieldPainted(OVWHANDLE field)
{
  if (field != 0)
  {
    (void)ovwInvalidateWindow(field, FALSE, FALSE);
  }
}

void ovwDlgUs2Field(OVWHANDLE field, USHORT value, char *text, ULONG width, BOOL hex)
{
  // width is a minimum: 255 in hexadecimal at width 4 gives "  FF", while a longer number overruns
  // the width. The buffer needs room for the larger of the two plus the terminator.
  sprintf(text, hex ? "%*hX" : "%*hu", (int)width, value);
  ovwFieldPainted(field);
}

void ovwDlgUl2Field(OVWHANDLE field, ULONG value, char *text, ULONG width, BOOL hex)
{
  sprintf(text, hex ? "%*X" : "%*u", (int)width, (unsigned)value);
  ovwFieldPainted(field);
}

void ovwDlgU642Field(OVWHANDLE field, ULN64 value, char *text, ULONG width, BOOL hex)
{
  // The largest decimal value has 20 digits, so that case takes 21 bytes whatever the width.
  sprintf(text, hex ? "%*llX" : "%*llu", (int)width, (unsigned long long)value);
  ovwFieldPainted(field);
}

// The field text without its blanks, at most OVW_FIELD_WORK - 1 characters.
static void ovwFieldWork(const char *text, char *work)
{
  // Leading blanks are skipped before the copy, so a right-aligned number does not lose digits to
  // the cut.
  while (*text == ' ')
  {
    text++;
  }
  OvCopy(work, text, OVW_FIELD_WORK);
  (void)OvStrip(work, work, 0, ' ');
}

void ovwDlgField2Us(USHORT *value, const char *text, BOOL hex)
{
  char           work[OVW_FIELD_WORK];
  unsigned short v;

  ovwFieldWork(text, work);
  // Text after the number is ignored: "12ab" read as decimal gives 12.
  if (sscanf(work, hex ? "%hX" : "%hu", &v) == 1)
  {
    *value = v;
  }
}

void ovwDlgField2Ul(ULONG *value, const char *text, BOOL hex)
{
  char     work[OVW_FIELD_WORK];
  unsigned v;

  ovwFieldWork(text, work);
  if (sscanf(work, hex ? "%X" : "%u", &v) == 1)
  {
    *value = v;
  }
}

void ovwDlgField2U64(ULN64 *value, const char *text, BOOL hex)
{
  char               work[OVW_FIELD_WORK];
  unsigned long long v;

  ovwFieldWork(text, work);
  if (sscanf(work, hex ? "%llX" : "%llu", &v) == 1)
  {
    *value = v;
  }
}

ULN64 ovwSetInsertMode(ULN64 mode)
{
  ULN64 previous = (ULN64)ovwa->insert;
  // Any nonzero mode is stored as TRUE, so the value returned next time may differ from the one
  // passed in.
  ovwa->insert = (mode != 0) ? TRUE : FALSE;
  return previous;
}

// The open output window's record, NULL when there is none.
static OVWINDOW *ovwSbOutput()
{
  OVWINDOW *data = NULL;

  if (ovwa == NULL || ovwa->sbview == 0 || ovwValidateHandle(ovwa->sbview, &data) == 0 ||
      data == NULL || data->wclass != OVW_SBVIEW)
  {
    return NULL;
  }
  return data;
}

BOOL ovwSbColorStyle(ULONG bits)
{
  OVWINDOW *data = ovwSbOutput();

  return (data != NULL && (data->sb.colorStyle & bits)) ? TRUE : FALSE;
}

ULONG ovwSbGetColorStyle()
{
  OVWINDOW *data = ovwSbOutput();

  return (data != NULL) ? (data->sb.colorStyle & 7) : 0;
}

BOOL ovwSbSetColorStyle(ULONG style)
{
  OVWINDOW *data = ovwSbOutput();

  if (data == NULL)
  {
    return FALSE;
  }
  // Bits above the lowest three are dropped: 12 is stored as 4.
  data->sb.colorStyle = style & 7;
  (void)ovwInvalidateWindow(ovwa->sbview, FALSE, FALSE);
  return TRUE;
}

// The selection list of a list-box window, NULL for any other window.
static OVSELIST *ovwListOf(OVWHANDLE hwnd, OVWINDOW **data)
{
  // On success the caller also gets the window record through data; the list itself can still be
  // NULL.
  if (ovwValidateHandle(hwnd, data) == 0 || *data == NULL || (*data)->wclass != OVW_LISTBOX)
  {
    return NULL;
  }
  return (*data)->lb.list;
}

void ovwListSort2frhText(OVWHANDLE hwnd)
{
  OVWINDOW *data = NULL;
  OVSELIST *list = ovwListOf(hwnd, &data);

  ENTER();
  if (list == NULL || list->sortinfo == NULL)
  {
    VRETURN();
  }
  OVSELSORT *sort = list->sortinfo;
  TRACES(70, "list:%8.8lx  sortinfo:%8.8lx\n", (unsigned long)(uintptr_t)list,
         (unsigned long)(uintptr_t)sort);
  ULONG  kind    = sort->sorting & OVSEL_SORT_KIND;
  USHORT spec    = ovSelKindSpec(sort, kind);
  BOOL   descend = (spec & OVSEL_SPEC_DESCEND) ? TRUE : FALSE;
  // A reversed sort flips the kind's own direction, so reversing a descending kind shows as
  // ascending.
  if (sort->sorting & OVSEL_SORT_REVERSED)
  {
    descend = !descend;
  }
  TRACES(70, "descend:%u = %s\n", (unsigned)descend, descend ? "TRUE" : "FALSE");
  // Copied first because the direction letter is written into it below; the text in kindText stays
  // as it is.
  OvCopy(sort->footer, (kind <= (ULONG)OVSEL_KINDS) ? sort->kindText[kind] : "", OVSEL_SORTTEXT);
  data->frhText = sort->footer;
  size_t len = strlen(sort->footer);
  if (len > 3 && sort->footer[len - 1] == '>')
  {
    // Overwrites the character before a closing '>': a text ending in "<?>" ends in "<D>" or
    // "<A>".
    sort->footer[len - 2] = descend ? 'D' : 'A';
  }
  TRACES(70, "sorting:0x%4.4hx sortspec:%4.4hx descend:%s  text:'%s'\n", sort->sorting, spec,
         descend ? "TRUE" : "FALSE", sort->footer);
  VRETURN();
}

void ovwListMark2trhText(OVWHANDLE hwnd)
{
  OVWINDOW *data = NULL;
  OVSELIST *list = ovwListOf(hwnd, &data);

  ENTER();
  if (list == NULL || list->markinfo == NULL)
  {
    VRETURN();
  }
  OVSELMARK *mi = list->markinfo;
  TRACES(70, "list:%8.8lx  markinfo:%8.8lx\n", (unsigned long)(uintptr_t)list,
         (unsigned long)(uintptr_t)mi);
  // The window keeps a pointer, so later changes to the text need no new assignment.
  data->trhText = mi->text;
  if (mi->count != 0)
  {
    // The count is padded to six places: 12 gives "Marked:    12".
    snprintf(mi->text, sizeof(mi->text), "Marked:%6u", (unsigned)mi->count);
  }
  else
  {
    mi->text[0] = 0;
  }
  TRACES(70, "TRH text:'%s'\n", mi->text);
  VRETURN();
}
