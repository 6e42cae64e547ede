// The parts of the dialog conventions that need no command layer: text
// checks and escapes, and the widget table builders.  The sector list's
// dialogs, which lower layers call, use only these.
#include "ui/dlgconv.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/window/ovwindow.h"
#include "store/anchor.h"
#include "ui/windowed.h"

// Here rather than with the desktop: lower layers reach the dialogs that
// ask it without pulling in the whole windowed application.
BOOL qrnDialogAppropriate()
{
  return ((ovwa->desktop != 0) && (qrna->promptMode != 0)) ? TRUE : FALSE;
}

BOOL qrnDlgNameIsFile(char *name)
{
  size_t len = strlen(name);

  for (char *p = name; *p != 0; p++)
  {
    if (*p == '\\')
    {
      *p = '/';
    }
  }
  // The slashes are converted first, so "dir\" is refused just like "dir/". The length taken
  // before the loop still holds, as characters are replaced one for one. An empty name is refused
  // too.
  return ((len != 0) && (name[len - 1] != '/') && (strpbrk(name, "*?") == nullptr)) ? TRUE : FALSE;
}

BOOL qrnDlgTextFits(const char *text, char quote, BOOL dollarOk)
{
  // A missing or empty separator becomes 0 and skips its test. Both tests for 0 below are needed:
  // strchr finds the terminator when asked for 0, and every text would be refused.
  char sep = (qrna->separator != nullptr) ? qrna->separator[0] : 0;

  if ((quote != 0) && (strchr(text, quote) != nullptr))
  {
    return FALSE;
  }
  if ((sep != 0) && (strchr(text, sep) != nullptr))
  {
    return FALSE;                              // the runner splits there whatever the quotes
  }
  // dollarOk lifts only the "$" test; "{{" is refused either way while variables are resolved.
  if (qrna->resolveVars && ((strstr(text, "{{") != nullptr) || (!dollarOk && (strchr(text, '$') != nullptr))))
  {
    return FALSE;
  }
  return TRUE;
}

void qrnDlgTextRefused(ULONG helpid, const char *what, const char *text)
{
  (void)OvNamedMessage(TRUE, helpid, " ERROR: Invalid text ",
                       "The %s '%s' can not be passed to the command: it holds a quote, the command "
                       "separator '%s' or a variable marker ('$' or '{{').\n\nPlease change it ...",
                       what, text, (qrna->separator != nullptr) ? qrna->separator : "");
}

// The size must be at least 1. A quote of 0 escapes no quotes, since the loop ends before it could
// meet that character.
BOOL qrnDlgEscape(const char *in, char quote, BOOL doubleDollar, char *out, size_t size)
{
  size_t o = 0;

  for (const char *p = in; *p != 0; p++)
  {
    size_t need = ((*p == quote) || (doubleDollar && (*p == '$'))) ? 2 : 1;

    // Room is checked for the whole pair and the terminator, so an escape is never cut in half.
    // With size 4, a'b stops before the b: out holds a\' and the result is FALSE.
    if (o + need >= size)
    {
      out[o] = 0;
      return FALSE;
    }
    if (*p == quote)
    {
      out[o++] = '\\';
    }
    else if (doubleDollar && (*p == '$'))
    {
      out[o++] = '$';
    }
    out[o++] = *p;
  }
  out[o] = 0;
  return TRUE;
}

void qrnDlgStrip(const char *in, char *out, size_t size)
{
  while (*in == ' ')
  {
    in++;
  }
  // The trailing blanks are cut from the copy, which leaves the input untouched; in and out must
  // not overlap. A text too long for out is shortened without notice, and one of blanks only
  // becomes empty.
  snprintf(out, size, "%s", in);
  for (size_t len = strlen(out); (len > 0) && (out[len - 1] == ' '); len--)
  {
    out[len - 1] = 0;
  }
}

BOOL qrnDlgIsHex(char c)
{
  return (((c >= '0') && (c <= '9')) || ((c >= 'a') && (c <= 'f')) || ((c >= 'A') && (c <= 'F'))) ? TRUE : FALSE;
}

BOOL qrnDlgIsDigit(char c)
{
  return ((c >= '0') && (c <= '9')) ? TRUE : FALSE;
}

// Everything in the widget is reset, including the skip flag of qrnWgShow. The other builders
// therefore call this first, and ids, lists or visibility must be set after building.
void qrnWgBase(OVWIDGET *w, int16_t row, int16_t col, int16_t width, int16_t rows, ULONG wclass, ULONG style)
{
  *w        = OVWIDGET{};
  w->vpos   = row;
  w->hpos   = col;
  w->vsize  = rows;
  w->hsize  = width;
  w->wclass = wclass;
  w->style  = VISIBLE | style;
}

void qrnWgCheck(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, BOOL *value, USHORT group)
{
  qrnWgBase(w, row, col, width, 1, OVW_BUTTON, OVW_BK_AUTOCHECK << OVWS_BTNSHIFT);
  w->group    = group;
  // The caller's BOOL is attached, not copied, so it must live as long as the dialog.
  w->bt.value = value;
  w->bt.text  = (char *)text;
}

void qrnWgRadio(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, BOOL *value, USHORT group)
{
  qrnWgBase(w, row, col, width, 1, OVW_BUTTON, OVW_BK_AUTORADIO << OVWS_BTNSHIFT);
  w->group    = group;
  w->bt.value = value;
  w->bt.text  = (char *)text;
}

void qrnWgEntry(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *title, char *buf, int16_t length)
{
  // NULL and an empty title both mean untitled: one row instead of two, and no title border.
  BOOL titled = (title != nullptr) && (title[0] != 0);

  qrnWgBase(w, titled ? row : row, col, width, titled ? 2 : 1, OVW_ENTRYFIELD, DLGFIELD | (titled ? TITLEBORDER : 0));
  w->title        = (char *)title;
  w->ef.buf       = buf;
  // Counts characters without the terminator, so buf needs at least one byte more; the description
  // entry passes 128 for a buffer of 129.
  w->ef.maxLength = length;
}

void qrnWgStatic(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text)
{
  qrnWgBase(w, row, col, width, 1, OVW_STLINE, 0);
  w->sl.text = (char *)text;
}

void qrnWgList(OVWIDGET *w, int16_t row, int16_t col, int16_t width, int16_t rows, const char *title, OVSELIST *list)
{
  qrnWgBase(w, row, col, width, rows, OVW_LISTBOX, DROPMENU | DROPVALUE);
  w->title   = (char *)title;
  w->lb.list = list;
}

void qrnWgButton(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, USHORT id)
{
  qrnWgBase(w, row, col, width, 3, OVW_BUTTON, (OVW_BK_PUSH << OVWS_BTNSHIFT) | DISMISS);
  w->id      = id;
  w->bt.text = (char *)text;
}

void qrnWgShow(OVWIDGET *w, BOOL show)
{
  // The flag counts when the widgets are created, so a change made while a dialog is open needs
  // the dialog shown again.
  w->flags = (USHORT)(show ? (w->flags & ~OVW_WIDGET_SKIP) : (w->flags | OVW_WIDGET_SKIP));
}

void qrnWgSelect(OVWIDGET *widgets, USHORT count, USHORT index)
{
  // The index must be below count, as it supplies the group. Check boxes with the same group
  // number and radios without a value keep their state.
  for (USHORT i = 0; i < count; i++)
  {
    if ((widgets[i].group == widgets[index].group) && (widgets[i].bt.value != nullptr) &&
        (ovwButtonKind(widgets[i].style) == OVW_BK_AUTORADIO))
    {
      *widgets[i].bt.value = (i == index) ? TRUE : FALSE;
    }
  }
}
