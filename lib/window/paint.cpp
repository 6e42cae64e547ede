// Window painting: saving and restoring the cells under a window, borders,
// shadows, whole windows, the output window's status line and progress
// field, the desktop's top-line field and the drawing operations in client
// coordinates.  Every operation holds the screen update for its duration so
// that nested painting reaches the terminal once.
#include "lib/window/paint.h"

#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/deskcalls.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/clientpaint.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "lib/window/sbview.h"

// Line strings of the built-in styles, sets 0 to 3 of twelve characters each.
static const char ovwLineStrings[6][OVW_LINESTRING + 1] = {
  // style 0, code page 437
  "\xB3\xDA\xC4\xBF\xB3\xC0\xC4\xD9\xB4\xC3\x20\x20"
  "\xBA\xC9\xCD\xBB\xBA\xC8\xCD\xBC\xB5\xC6\x5B\x5D"
  "\xBA\xD6\xC4\xB7\xBA\xD3\xC4\xBD\xB4\xC3\x20\x20"
  "\xB3\xDA\xC4\xB7\xBA\xD4\xCD\xBC\xB4\xC3\x20\x20",
  // style 0, other code pages
  "\xB3\xDA\xC4\xBF\xB3\xC0\xC4\xD9\xB4\xC3\x20\x20"
  "\xB3\xC9\xCD\xBB\xB3\xC8\xCD\xBC\x5B\x5D\x5B\x5D"
  "\xB3\xDA\xC4\xBF\xB3\xC0\xC4\xD9\xB4\xC3\x20\x20"
  "\xB3\xDA\xC4\xBF\xB3\xC0\xCD\xBC\xB4\xC3\x20\x20",
  // style 2, code page 437
  "\xDE\x20\xDC\x20\xDD\x20\xDF\x20\xDD\xDE\x20\x20"
  "\xDD\xDB\xDF\xDB\xDE\xDB\xDC\xDB\xDD\xDE\x5B\x5D"
  "\xDB\xDB\xDF\xDB\xDB\xDB\xDC\xDB\xDB\xDB\x20\x20"
  "\xDE\x20\xDC\x20\xDB\xDE\xDB\xDB\xDD\xDE\x20\x20",
  // style 2, other code pages
  "\x7C\x20\xDC\x20\x7C\x20\xDF\x20\x7C\x7C\x20\x20"
  "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\x5B\x5D\x5B\x5D"
  "\xDB\xDB\xDF\xDB\xDB\xDB\xDC\xDB\xDB\xDB\x20\x20"
  "\x7C\x20\xDC\x20\xDB\xDB\xDB\xDB\x7C\x7C\x20\x20",
  // style 3, code page 437
  "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDD\xDE\x20\x20"
  "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xDD\xDE\x5B\x5D"
  "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xDD\xDE\x20\x20"
  "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDD\xDE\x20\x20",
  // style 3, other code pages
  "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\x20\x20"
  "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\x5B\x5D\x5B\x5D"
  "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\x20\x20"
  "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\x20\x20",
};

// Saved cells: the rectangle they came from, then its cells row by row.
struct OVWSAVEDCELLS
{
  // Inclusive screen coordinates, already cut to the screen. The restore takes the column and row
  // counts from here, because the window's own border may have changed since.
  OVRECT area;
  // Declared with one element but allocated for the whole rectangle. Row r starts at r * cols,
  // without padding between rows.
  OVCELL cells[1];
};

// Output window's default status texts; the application's progress
// display switches them off while it owns the status line.
static ULN64 sbDefaultStatus = 0;

// Scratch text of ovwSetSbviewStatus, first for the blanks and then for the message. It is static,
// so it holds the text of one call at a time.
static char ovwProgressField[OVW_LINEBUF];
// Kept apart from ovwProgressField: tracing reaches ovwSetDesktopTopLine through ovWindowCalls,
// and with one shared buffer a traced call could overwrite a progress text that is still being
// painted.
static char ovwTopLineField[OVW_LINEBUF];

// Has to be paired with ovwRelease on every path. The painting functions here therefore do their
// early returns before the hold, or let an error fall through to the release. On Windows both are
// empty.
static inline void ovwHold()
{
#ifndef _WIN32
  (void)OvUnixUpdateScreen(0);
#endif
}

// Ends the hold taken by ovwHold. A path that left without it would leave the screen update held.
static inline void ovwRelease()
{
#ifndef _WIN32
  (void)OvUnixUpdateScreen(1);
#endif
}

const char *ovwLineString(ULONG style, BOOL cp437)
{
  // The strings lie in pairs, code page 437 first. Half blocks on another code page give 2 + 1 =
  // 3, full blocks on 437 give 4 + 0 = 4. A style that is neither of the two block styles falls
  // back to the first pair.
  int index = (style == OVW_LS_HALFBLOCK) ? 2 : (style == OVW_LS_FULLBLOCK) ? 4 : 0;
  return ovwLineStrings[index + (cp437 ? 0 : 1)];
}

// --- saved cells -------------------------------------------------------------

ULONG ovwSaveWindowContent(OVWHANDLE hwnd)
{
  OVWINBASE *base;
  OVRECT     area;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  // The old copy goes before anything can fail. After an empty intersection or a failed allocation
  // savedCells is then NULL, and ovwRestoreWindowContent draws nothing instead of stale cells.
  OvFreeMemory(base->savedCells);
  base->savedCells = NULL;
  // A moveable window can be dragged anywhere: it keeps the whole screen.
  area = (base->window->style & MOVEABLE) ? ovwa->screen : base->window->border;
  // A window wholly off the screen has nothing under it to save. That counts as success, and no
  // buffer is kept.
  if (!ovwIntersectRect(&area, &ovwa->screen, &area))
  {
    RETURN(rc_ok);
  }
  // Both edges belong to the rectangle, hence the + 1: left 10 and right 19 make 10 columns.
  size_t cols = (size_t)(area.right - area.left + 1);
  size_t rows = (size_t)(area.bottom - area.top + 1);
  OVWSAVEDCELLS *saved =
    (OVWSAVEDCELLS *)OvAllocMemory(1, sizeof(OVWSAVEDCELLS) + cols * rows * sizeof(OVCELL));
  if (saved == NULL)
  {
    RETURN(rc_alloc_error);
  }
  saved->area = area;
  for (size_t r = 0; r < rows; r++)
  {
    ovwScrReadCellString((int16_t)(area.top + r), area.left, saved->cells + r * cols,
                         (int16_t)cols);
  }
  // Attached to the window only once all rows have been read, so savedCells does not point to a
  // half-filled buffer.
  base->savedCells = saved;
  TRACES(70, "saved %zu x %zu cells at %hd,%hd\n", cols, rows, area.top, area.left);
  RETURN(rc_ok);
}

ULONG ovwRestoreWindowContent(OVWHANDLE hwnd, const OVRECT *clip1, const OVRECT *clip2)
{
  OVWINBASE *base;

  ENTER();
  base = ovwHandle2Base(hwnd);
  // No saved cells is a normal case, for example after a save that found the window off the
  // screen, and so it returns rc_ok.
  if (base == NULL || base->savedCells == NULL)
  {
    RETURN(rc_ok);
  }
  // The cells go back where they came from, even when the window has been
  // sized since: the buffer holds exactly that rectangle.
  const OVWSAVEDCELLS *saved = (const OVWSAVEDCELLS *)base->savedCells;
  int cols = saved->area.right - saved->area.left + 1;
  int rows = saved->area.bottom - saved->area.top + 1;
  ovwHold();
  for (int r = 0; r < rows; r++)
  {
    const OVCELL *line = saved->cells + (size_t)r * (size_t)cols;
    int16_t       row  = (int16_t)(saved->area.top + r);
    // Two clips draw each row twice, once per rectangle. With clip2 alone the first draw is
    // skipped, since a NULL clip1 would not limit it to clip2. With neither clip the row is drawn
    // once with a NULL clip.
    if (clip1 != NULL || clip2 == NULL)
    {
      ovwScrDrawCellString(row, saved->area.left, clip1, line, (int16_t)cols, 0);
    }
    if (clip2 != NULL)
    {
      ovwScrDrawCellString(row, saved->area.left, clip2, line, (int16_t)cols, 0);
    }
  }
  ovwRelease();
  RETURN(rc_ok);
}

// --- drawing in client coordinates -----------------------------------------

void ovwDrawCharString(OVWHANDLE hwnd, int16_t row, int16_t col, const char *text)
{
  OVWINDOW *w;
  OVRECT    clip;

  // The text is tested first, and w and clip are used only after ovwValidateAndClip has accepted
  // the window. A NULL text or a refused handle draws nothing. Row and column count from 0 at the
  // client's top left cell: with client.top 5, row 2 is screen row 7.
  if (text != NULL && ovwValidateAndClip(hwnd, &w, FALSE, &clip) != 0)
  {
    ovwScrDrawCharString((int16_t)(w->client.top + row), (int16_t)(w->client.left + col), &clip,
                         text);
  }
}

void ovwDrawCharStrCol(OVWHANDLE hwnd, int16_t row, int16_t col, const char *text, BYTE attr)
{
  OVWINDOW *w;
  OVRECT    clip;

  // Works as ovwDrawCharString does, but with a ready attribute. Callers that hold a colour role
  // convert it with ovwRoleAttr first.
  if (text != NULL && ovwValidateAndClip(hwnd, &w, FALSE, &clip) != 0)
  {
    ovwScrDrawCharStrCol((int16_t)(w->client.top + row), (int16_t)(w->client.left + col), &clip,
                         text, attr);
  }
}

void ovwDrawCellString(OVWHANDLE hwnd, int16_t row, int16_t col, const OVCELL *cells,
                       int16_t count)
{
  OVWINDOW *w;
  OVRECT    clip;

  // Takes finished cells, so characters and attributes come from the caller. count has to match
  // the array, because cells carry no terminator.
  if (cells != NULL && ovwValidateAndClip(hwnd, &w, FALSE, &clip) != 0)
  {
    ovwScrDrawCellString((int16_t)(w->client.top + row), (int16_t)(w->client.left + col), &clip,
                         cells, count, 0);
  }
}

void ovwFillClientWindow(OVWHANDLE hwnd, USHORT cell)
{
  OVWINDOW *w;
  OVRECT    clip;

  // The cell value holds the attribute in its high byte and the character in its low byte, the
  // same packing ovwFillPart builds.
  if (ovwValidateAndClip(hwnd, &w, FALSE, &clip) != 0 && ovwNormalRect(FALSE, &clip))
  {
    ovwScrFillRectangle(&clip, cell);
  }
}

void ovwSetCursorPos(OVWHANDLE hwnd, int16_t row, int16_t col)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (base == NULL || base->window == NULL)
  {
    return;
  }
  // The client position is stored before ovwSetCursorStyle runs, because that function reads
  // cursorRow and cursorCol to decide whether the cursor may show.
  base->cursorRow = row;
  base->cursorCol = col;
  OvSetCursorPos((int16_t)(base->window->client.top + row),
                 (int16_t)(base->window->client.left + col));
  ovwSetCursorStyle(base->self, ovwa->insert);
}

void ovwSetCursorStyle(OVWHANDLE hwnd, BOOL insert)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  OVWINDOW  *w;
  OVRECT     clip;

  // The terminal has one cursor shape here; insert and overwrite look alike.
  (void)insert;
  if (base == NULL || ovwValidateAndClip(base->self, &w, FALSE, &clip) == 0)
  {
    return;
  }
  // The cursor shows only when the window wants it and its cell lies inside the clip. Without the
  // second test it would blink on cells outside the window's client area.
  BOOL inside = ovwInRectangle((int16_t)(w->client.top + base->cursorRow),
                               (int16_t)(w->client.left + base->cursorCol), &clip);
  OvSetCursorStyle((base->cursorVisible && inside) ? TRUE : FALSE);
}

// --- borders ---------------------------------------------------------------

// First of the 15 border roles of a window.
static BYTE ovwBorderBase(OVWHANDLE hwnd, const OVWINDOW *w)
{
  if (w->borderColor != 0)
  {
    return (BYTE)(w->borderColor - 3);
  }
  switch (w->wclass)
  {
    // The frame that the query returns as the desktop's first gets its own group of roles from 66,
    // other frames start at 0.
    case OVW_FRAME:    return (hwnd == ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST)) ? 66 : 0;
    case OVW_CANVAS:
    case OVW_STATIC:   return 0;
    case OVW_SBVIEW:   return 48;
    case OVW_TEXTVIEW: return 36;
    case OVW_BUTTON:   return (ovwButtonKind(w->style) == OVW_BK_PUSH) ? 24 : 12;
    case OVW_LISTBOX:  return (w->style & DROPVALUE) ? 12 : 0;
    default:           return 12;
  }
}

static BOOL ovwOneRow(const OVWINDOW *w)
{
  // Border edges are inclusive, so equal top and bottom mean one row, not none.
  return (w->border.bottom == w->border.top) ? TRUE : FALSE;
}

// The twelve line characters a border uses; fill is the caller's buffer
// for the fill set.
static const char *ovwBorderChars(const OVWINBASE *base, BOOL focus, char *fill)
{
  const OVWINDOW *w      = base->window;
  USHORT          flags  = base->us[WINDOW_FLAGS];
  ULONG           style  = ovwcs->style;
  const char     *string = NULL;
  int             set;

  // All four sets start as the window's own border character. The caller's buffer needs
  // OVW_LINESTRING + 1 bytes and must outlive the returned pointer, which may point into it.
  memset(fill, w->borderChar, OVW_LINESTRING);
  fill[OVW_LINESTRING] = 0;
  if (w->style & BRACKETSIDE)
  {
    // Brackets go into the focus and active sets only, at 22 and 23 and at 34 and 35 of the
    // string. A window in the normal or selected set keeps its border character at the sides.
    for (int s = OVW_SET_FOCUS; s <= OVW_SET_ACTIVE; s++)
    {
      fill[s * OVW_LC_SETSIZE + OVW_LC_LSIDE] = '[';
      fill[s * OVW_LC_SETSIZE + OVW_LC_RSIDE] = ']';
    }
  }
  if (w->style & BORDERLINES)
  {
    if (style == OVW_LS_CUSTOM)
    {
      string = ovws_custom;
    }
    else
    {
      string = ovwLineString(style, (ovwa->codepage == 437) ? TRUE : FALSE);
    }
  }
  // Reached without BORDERLINES, and also with the custom style while ovws_custom is NULL. Both
  // then use the fill characters.
  if (string == NULL)
  {
    string = fill;
  }
  // The 3d look comes from the colours alone, except where a focus frame
  // is the only sign of the focus.
  if (style == OVW_LS_3D && !(w->style & BRACKETSIDE) && !ovwOneRow(w) && w->wclass != OVW_BUTTON)
  {
    set = OVW_SET_NORMAL;
  }
  else if (focus)
  {
    set = OVW_SET_FOCUS;
  }
  else if (flags & WF_ACTIVE)
  {
    set = OVW_SET_ACTIVE;
  }
  else if (flags & WF_SELECTED)
  {
    set = OVW_SET_SELECTED;
  }
  else
  {
    set = OVW_SET_NORMAL;
  }
  // The result points at the chosen set, so callers index it with the OVW_LC_ positions directly.
  // With focus the footer character is at 12 + 6 = 18 of the whole string.
  return string + set * OVW_LC_SETSIZE;
}

// Fills the part of a rectangle inside the clip, when it shows.
static void ovwFillPart(OVWHANDLE hwnd, const OVRECT *part, const OVRECT *clip, char ch, BYTE role)
{
  OVRECT cut;

  if (ovwIsRectShowing(hwnd, part) && ovwIntersectRect(part, clip, &cut))
  {
    // The cast to BYTE keeps the attribute intact. Where char is signed, a line character such as
    // 0xC4 would otherwise extend to 0xFFC4 and overwrite the high byte.
    ovwScrFillRectangle(&cut, (USHORT)((ovwRoleAttr(role) << 8) | (BYTE)ch));
  }
}

static void ovwPutChar(int16_t row, int16_t col, const OVRECT *clip, char ch, BYTE role)
{
  char text[2] = {ch, 0};
  // A zero character means no character at this place, as with a window whose borderChar is 0, and
  // the cell keeps what it shows.
  if (ch != 0)
  {
    ovwScrDrawCharStrCol(row, col, clip, text, ovwRoleAttr(role));
  }
}

// A title or footer line: fill, text and right-hand text with brackets.
static void ovwPaintTextLine(OVWHANDLE hwnd, const OVWINDOW *w, int16_t row, const OVRECT *clip,
                             const char *lc, int lineChar, BYTE lineRole, const char *text,
                             const char *rhText, BYTE textRole)
{
  OVRECT line = {w->border.left, row, w->border.right, row};
  BOOL   brackets = ((w->style & BORDERLINES) && !(w->style & BORDERTEXTONLY)) ? TRUE : FALSE;
  int    width = w->border.right - w->border.left + 1;

  // With BORDERTEXTONLY the cells between the texts keep what is already there; just the texts are
  // drawn.
  if (!(w->style & BORDERTEXTONLY))
  {
    ovwFillPart(hwnd, &line, clip, lc[lineChar], lineRole);
  }
  if (!ovwIsRectShowing(hwnd, &line))
  {
    return;
  }
  // The texts stay on the line between the corners: a footer longer than
  // its window ran on into the shadow and the screen beside it.
  OVRECT inside = line;
  // Takes one cell off either end, so that even a text longer than the line cannot overwrite the
  // corners.
  if (w->style & SIDEBORDERS)
  {
    inside.left++;
    inside.right--;
  }
  OVRECT textClip;
  if (!ovwIntersectRect(&inside, clip, &textClip))
  {
    return;
  }
  clip = &textClip;
  BOOL hasRh = (rhText != NULL && rhText[0] != 0) ? TRUE : FALSE;
  if (text != NULL && text[0] != 0)
  {
    int length = (int)strlen(text);
    int offset;
    // Centring needs a free cell at both ends and no right-hand text: length 10 in width 40 starts
    // at offset 15. Otherwise the text starts at the left, at offset 1 when a side border occupies
    // the first cell.
    if (!(w->style & LEFTJUSTIFY) && length <= width - 2 && !hasRh)
    {
      offset = (width - length) / 2;
    }
    else
    {
      offset = (w->style & SIDEBORDERS) ? 1 : 0;
    }
    int16_t col = (int16_t)(w->border.left + offset);
    // The left bracket stands one cell before the text. At offset 1 that cell is the corner and at
    // offset 0 it lies outside the border, so such texts get no brackets.
    if (brackets && offset > 1)
    {
      ovwPutChar(row, (int16_t)(col - 1), clip, lc[OVW_LC_LBRACKET], lineRole);
      ovwPutChar(row, (int16_t)(col + length), clip, lc[OVW_LC_RBRACKET], lineRole);
    }
    ovwScrDrawCharStrCol(row, col, clip, text, ovwRoleAttr(textRole));
  }
  if (hasRh)
  {
    int     length = (int)strlen(rhText);
    // Leaves room for the right bracket and the corner. With border.right 79 and 5 characters the
    // text covers columns 73 to 77, the bracket takes 78 and the corner 79. Drawn after the left
    // text, it wins where the two overlap.
    int16_t col    = (int16_t)(w->border.right - length - 1);
    if (brackets && col - w->border.left > 1)
    {
      ovwPutChar(row, (int16_t)(col - 1), clip, lc[OVW_LC_LBRACKET], lineRole);
      ovwPutChar(row, (int16_t)(w->border.right - 1), clip, lc[OVW_LC_RBRACKET], lineRole);
    }
    ovwScrDrawCharStrCol(row, col, clip, rhText, ovwRoleAttr(textRole));
  }
}

// TRUE when the window lies in the modal area (or is the modal window).
static BOOL ovwInsideModality(OVWHANDLE hwnd)
{
  // Without a modal window, or with a handle that no longer resolves, every window counts as
  // inside, so a stale modality does not take the close marks away.
  if (ovwa->modality == OVW_NONE || ovwHandle2Base(ovwa->modality) == NULL)
  {
    return TRUE;
  }
  return ovwIsDescendant(hwnd, ovwa->modality);
}

// The two shadow rectangles right of and below a border, cut to the clip.
static void ovwShadowRects(const OVWINDOW *w, const OVRECT *clip)
{
  const OVRECT &b = w->border;
  // The shadow is shifted down one row and right two columns. For a border over rows 5 to 10 and
  // columns 10 to 40 the right strip covers columns 41 and 42 in rows 6 to 11, and the lower one
  // row 11 from column 12 to 42.
  OVRECT right  = {(int16_t)(b.right + 1), (int16_t)(b.top + 1), (int16_t)(b.right + 2),
                   (int16_t)(b.bottom + 1)};
  OVRECT bottom = {(int16_t)(b.left + 2), (int16_t)(b.bottom + 1), (int16_t)(b.right + 2),
                   (int16_t)(b.bottom + 1)};
  OVRECT cut;

  if (ovwIntersectRect(&right, clip, &cut))
  {
    ovwScrShadowRectangle(&cut);
  }
  if (ovwIntersectRect(&bottom, clip, &cut))
  {
    ovwScrShadowRectangle(&cut);
  }
}

void ovwPaintBorder(OVWHANDLE hwnd, BOOL focus)
{
  OVWINBASE *base;
  OVWINDOW  *w;
  OVRECT     clip;
  char       fill[OVW_LINESTRING + 1];

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL || ovwValidateAndClip(base->self, &w, TRUE, &clip) == 0)
  {
    VRETURN();
  }
  hwnd = base->self;
  ovwHold();
  // Wider than the focus parameter: an active window shows its texts in the focus roles too. The
  // line characters are chosen from focus and the flags separately, in ovwBorderChars.
  BOOL        textFocus = (focus || (base->us[WINDOW_FLAGS] & WF_ACTIVE)) ? TRUE : FALSE;
  BYTE        rb   = ovwBorderBase(hwnd, w);
  const char *lc   = ovwBorderChars(base, focus, fill);
  const OVRECT &b  = w->border;
  int         rows = b.bottom - b.top + 1;

  // The parts are painted from the back forwards: footer, title, mark, sides with corners, shadow.
  // On a one-row border footer and title share the row, and the title painted later stays.
  if (w->style & FOOTRBORDER)
  {
    // A colour of the window's own wins when it is not 0; otherwise the role comes from the
    // window's group, 14 with focus and 13 without.
    BYTE role = textFocus ? (w->footerFocusColor ? w->footerFocusColor : (BYTE)(rb + 14))
                          : (w->footerColor ? w->footerColor : (BYTE)(rb + 13));
    ovwPaintTextLine(hwnd, w, b.bottom, &clip, lc, OVW_LC_FOOTER, (BYTE)(rb + 7), w->footer,
                     w->frhText, role);
  }
  if (w->style & TITLEBORDER)
  {
    BYTE role = textFocus ? (w->titleFocusColor ? w->titleFocusColor : (BYTE)(rb + 12))
                          : (w->titleColor ? w->titleColor : (BYTE)(rb + 11));
    ovwPaintTextLine(hwnd, w, b.top, &clip, lc, OVW_LC_TITLE, (BYTE)(rb + 3), w->title,
                     w->trhText, role);
    OVRECT line = {b.left, b.top, b.right, b.top};
    if (ovwIsRectShowing(hwnd, &line))
    {
      const char *mark = NULL;
      // The minimized mark takes precedence over the close mark. The close mark also needs one of
      // three classes, the CLOSEMARK style and a place inside the modal area, so windows outside a
      // modal dialog do not offer it.
      if (base->us[WINDOW_FLAGS] & WF_MINIMIZED)
      {
        mark = "F12";
      }
      else if ((w->wclass == OVW_FRAME || w->wclass == OVW_CANVAS || w->wclass == OVW_TEXTVIEW) &&
               (w->style & CLOSEMARK) && ovwInsideModality(hwnd))
      {
        mark = "[X]";
      }
      if (mark != NULL)
      {
        BYTE role = w->footerFocusColor ? w->footerFocusColor : (BYTE)(rb + 14);
        // Both marks are three characters long. Starting at right - 3 they end at right - 1 and
        // leave the corner alone. They are drawn after the title, which may reach into these
        // cells.
        ovwScrDrawCharStrCol(b.top, (int16_t)(b.right - 3), &clip, mark, ovwRoleAttr(role));
      }
    }
  }
  if (w->style & SIDEBORDERS)
  {
    OVRECT left  = {b.left, b.top, b.left, b.bottom};
    OVRECT right = {b.right, b.top, b.right, b.bottom};
    if (!(w->style & BRACKETSIDE) && rows > 1)
    {
      if (ovwIsRectShowing(hwnd, &left))
      {
        // The side is filled over its full height, corners included, and the corner characters go
        // on top. In the other order the fill would erase them.
        ovwFillPart(hwnd, &left, &clip, lc[OVW_LC_LEFT], (BYTE)(rb + 9));
        ovwPutChar(b.top, b.left, &clip, lc[OVW_LC_TOPLEFT], (BYTE)(rb + 10));
        ovwPutChar(b.bottom, b.left, &clip, lc[OVW_LC_BOTLEFT], (BYTE)(rb + 8));
      }
      if (ovwIsRectShowing(hwnd, &right))
      {
        ovwFillPart(hwnd, &right, &clip, lc[OVW_LC_RIGHT], (BYTE)(rb + 5));
        ovwPutChar(b.top, b.right, &clip, lc[OVW_LC_TOPRIGHT], (BYTE)(rb + 4));
        ovwPutChar(b.bottom, b.right, &clip, lc[OVW_LC_BOTRIGHT], (BYTE)(rb + 6));

        // Scroll marks: more above, more below.
        BOOL up = FALSE;
        BOOL down = FALSE;
        if (w->wclass == OVW_LISTBOX && w->lb.list != NULL)
        {
          up   = (w->lb.list->top != 0) ? TRUE : FALSE;
          // Items remain below when the end of the visible part lies before the end of the list:
          // top 10 with 5 visible rows shows items 10 to 14, so a count of 15 gives no mark and 16
          // gives one.
          down = (w->lb.list->top + w->lb.list->vsize < w->lb.list->count) ? TRUE : FALSE;
        }
        else if (w->wclass == OVW_TEXTVIEW)
        {
          up   = (w->tv.topLine != 0) ? TRUE : FALSE;
          down = (w->tv.topLine < w->tv.maxTop) ? TRUE : FALSE;
        }
        if (up)
        {
          ovwPutChar((int16_t)(b.top + 1), b.right, &clip, '-', (BYTE)(rb + 5));
          // The letter beside the sign needs more than four border rows; smaller windows get the
          // sign alone.
          if (rows > 4)
          {
            ovwPutChar((int16_t)(b.top + 2), b.right, &clip, 'U', (BYTE)(rb + 5));
          }
        }
        if (down)
        {
          ovwPutChar((int16_t)(b.bottom - 1), b.right, &clip, '+', (BYTE)(rb + 5));
          if (rows > 4)
          {
            ovwPutChar((int16_t)(b.bottom - 2), b.right, &clip, 'D', (BYTE)(rb + 5));
          }
        }
      }
    }
    else
    {
      // Bracketed and one-row windows have no corners. The side characters are limited to the
      // client rows, so title and footer rows keep their ends.
      left.top   = right.top    = w->client.top;
      left.bottom = right.bottom = w->client.bottom;
      ovwFillPart(hwnd, &left, &clip, lc[OVW_LC_LSIDE], (BYTE)(rb + 5));
      ovwFillPart(hwnd, &right, &clip, lc[OVW_LC_RSIDE], (BYTE)(rb + 5));
    }
  }
  // A one-row window casts a shadow only when it has a title line.
  if ((w->style & CASTSHADOW) && ((w->style & TITLEBORDER) || rows > 1))
  {
    ovwShadowRects(w, &clip);
  }
  ovwRelease();
  VRETURN();
}

void ovwPaintShadow(OVWHANDLE hwnd)
{
  OVWINDOW *w;
  OVRECT    clip;

  ENTER();
  // Clips with TRUE, as ovwPaintBorder does, because the shadow lies outside the client area that
  // the drawing operations ask for with FALSE.
  if (ovwValidateAndClip(hwnd, &w, TRUE, &clip) != 0 && (w->style & CASTSHADOW) &&
      ((w->style & TITLEBORDER) || w->client.bottom > w->client.top))
  {
    ovwHold();
    ovwShadowRects(w, &clip);
    ovwRelease();
  }
  VRETURN();
}

// --- whole windows ---------------------------------------------------------

ULONG ovwPaintWindow(OVWHANDLE hwnd, BOOL border)
{
  OVWINDOW *w;
  ULONG     rc;

  ENTER();
  hwnd = ovwValidateHandle(hwnd, &w);
  if (hwnd == 0 || w == NULL)
  {
    RETURN(rc_ok);
  }
  int width  = w->client.right - w->client.left + 1;
  int height = w->client.bottom - w->client.top + 1;
  // An empty client area is accepted, down to width 0 and height -1, so a window that is all
  // border can still have that border painted.
  if (width < 0 || height < -1)
  {
    RETURN(rc_ok);
  }
  ovwHold();
  BOOL wantBorder = FALSE;
  // The client painter may ask for the border through wantBorder even if the caller did not. An
  // error skips border and status but still passes the release below.
  rc = ovwPaintClientArea(hwnd, &wantBorder);
  if (rc == rc_ok)
  {
    if (border || wantBorder)
    {
      ovwPaintBorder(hwnd, (hwnd == ovwa->focus) ? TRUE : FALSE);
    }
    // NULL leaves the stored status text as it is. For other classes than OVW_SBVIEW this call
    // returns at once.
    rc = ovwPaintWinStatus(hwnd, NULL, 0);
  }
  ovwRelease();
  RETURN(rc);
}

// --- the output window's status line ----------------------------------------

// Fill character of the status row: the footer-line character of the line style.
static char ovwStatusFill(OVWHANDLE hwnd, const OVWINDOW *w)
{
  if (!(w->style & BORDERLINES))
  {
    return ' ';
  }
  ULONG       style = ovwcs->style;
  // The focus set applies except in the 3d style, which keeps the normal line here just as
  // ovwBorderChars does for most borders.
  int         set   = (hwnd == ovwa->focus && style != OVW_LS_3D) ? OVW_SET_FOCUS : OVW_SET_NORMAL;
  const char *string;
  if (style == OVW_LS_CUSTOM)
  {
    string = ovws_custom;
  }
  else
  {
    string = ovwLineString(style, (ovwa->codepage == 437) ? TRUE : FALSE);
  }
  return (string != NULL) ? string[set * OVW_LC_SETSIZE + OVW_LC_FOOTER] : ' ';
}

// Draws a piece of the status row when its cells show.
static void ovwStatusPiece(OVWHANDLE hwnd, const OVWINDOW *w, int16_t row, int16_t col,
                           const char *text, BYTE role)
{
  int16_t top = (int16_t)(w->client.top + row);
  // The right edge is inclusive: ten characters from column 1 cover columns 1 to 10.
  OVRECT  cells = {(int16_t)(w->client.left + col), top,
                   (int16_t)(w->client.left + col + (int16_t)strlen(text) - 1), top};
  if (text[0] != 0 && ovwIsRectShowing(hwnd, &cells))
  {
    ovwDrawCharStrCol(hwnd, row, col, text, ovwRoleAttr(role));
  }
}

ULONG ovwPaintWinStatus(OVWHANDLE hwnd, const char *text, ULONG color)
{
  OVWINDOW *w;
  char      line[OVW_LINEBUF];

  ENTER();
  hwnd = ovwValidateHandle(hwnd, &w);
  if (hwnd == 0 || w == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  if (w->wclass != OVW_SBVIEW || w->sb.sbuf == NULL)
  {
    RETURN(rc_ok);
  }
  const OVSCROLLBUF *sbuf = w->sb.sbuf;
  BOOL    focus  = (hwnd == ovwa->focus) ? TRUE : FALSE;
  char    fc     = ovwStatusFill(hwnd, w);
  int     width  = w->client.right - w->client.left + 1;
  int16_t row    = (int16_t)(w->client.bottom - w->client.top);

  // A given text is stored and stays for later repaints, cut to OVW_STATUS_SIZE - 1 characters. An
  // empty one brings the built-in help back, and colour 0 returns to the default role.
  if (text != NULL && w->sb.statusText != NULL)
  {
    snprintf(w->sb.statusText, OVW_STATUS_SIZE, "%s", text);
    w->sb.statusColor = (BYTE)color;
  }
  BYTE lineRole = w->borderColor ? w->borderColor : (focus ? OVW_ROLE_SBLINE + 1 : OVW_ROLE_SBLINE);
  BYTE textRole = w->sb.statusColor ? w->sb.statusColor
                                    : (focus ? OVW_ROLE_SBTEXT + 1 : OVW_ROLE_SBTEXT);
  ovwHold();
  if (sbDefaultStatus && width > 0)
  {
    // One byte of the buffer is for the terminator, so a window wider than 1023 columns gets a
    // line of 1023 cells.
    int n = (width < (int)OVW_LINEBUF - 1) ? width : (int)OVW_LINEBUF - 1;
    memset(line, fc, (size_t)n);
    line[n] = 0;
    ovwStatusPiece(hwnd, w, row, 0, line, lineRole);
  }

  ULONG n = sbuf->vsize + w->sb.top;
  ULONG f = sbuf->firstline;
  ULONG t = sbuf->length;
  int   len;
  if (n <= f)
  {
    len = snprintf(line, sizeof(line), "Empty %4u of %4u", (unsigned)w->sb.top, (unsigned)t);
  }
  else if (n < t)
  {
    len = snprintf(line, sizeof(line), "%cLine %4u of %4u", fc, (unsigned)(n - f), (unsigned)(t - f));
  }
  else
  {
    len = snprintf(line, sizeof(line), "Lines %4u", (unsigned)(t - f));
    if (w->sb.left != 0)
    {
      snprintf(line + len, sizeof(line) - (size_t)len, "%c%cCol %3d", fc, fc, (int)w->sb.left);
    }
  }
  ovwStatusPiece(hwnd, w, row, 1, line, lineRole);

  if (sbDefaultStatus)
  {
    const char *status = (w->sb.statusText != NULL) ? w->sb.statusText : "";
    if (status[0] == 0)
    {
      status = focus ? " TAB to switch back to commandline or the menu "
                     : " Ctrl+arrows/PgUp/PgDn=Scroll  F10=menu on/off F11=History ";
    }
    ovwStatusPiece(hwnd, w, row, 20, status, textRole);
    // Leaves room for the 13 characters of page hints. At width 80 they start at column 65, while
    // a status of at most 43 characters from column 20 ends at 62. The cast to int matters: in a
    // narrow window width - 36 is negative and would turn into a huge unsigned number.
    if ((int)strlen(status) < width - 36)
    {
      len = snprintf(line, sizeof(line), "%6.6s%c%6.6s", (w->sb.top == 0) ? "At-Top" : "<PgUp>", fc,
                     (w->sb.top < w->sb.maxTop) ? "<PgDn>" : "Bottom");
      ovwStatusPiece(hwnd, w, row, (int16_t)(width - 2 - len), line, lineRole);
    }
  }
  ovwRelease();
  RETURN(rc_ok);
}

void ovwSetSbviewStatus(const char *text, ULONG color)
{
  OVWINDOW *w;

  ENTER();
  OVWHANDLE hwnd = ovwValidateHandle(ovwa->sbview, &w);
  if (ovwa->sbview == 0 || hwnd == 0 || w == NULL || w->wclass != OVW_SBVIEW)
  {
    VRETURN();
  }
  int width  = w->client.right - w->client.left + 1;
  int length = width;
  if (width >= 34)
  {
    // The field starts at column 12. At width 80 it is 53 cells long with the default status and
    // ends at 64, just before the page hints; without it the field is 66 long and ends at 77.
    length = sbDefaultStatus ? width - 27 : width - 14;
  }
  if (length < 0)
  {
    length = 0;
  }
  if (length > (int)OVW_LINEBUF - 1)
  {
    length = (int)OVW_LINEBUF - 1;
  }
  int16_t row   = (int16_t)(w->client.bottom - w->client.top);
  BYTE    blank = w->borderColor ? w->borderColor : OVW_ROLE_PROGRESS;
  // Only the low byte of color names a role, and 0 there selects the default one.
  BYTE    role  = (color & 0xFF) ? (BYTE)(color & 0xFF) : OVW_ROLE_PROGRESS;
  ovwHold();
  // The whole field is blanked first, otherwise the end of a longer earlier message would remain
  // behind a shorter one.
  memset(ovwProgressField, ' ', (size_t)length);
  ovwProgressField[length] = 0;
  ovwDrawCharStrCol(hwnd, row, 12, ovwProgressField, ovwRoleAttr(blank));
  snprintf(ovwProgressField, sizeof(ovwProgressField), "%s", (text != NULL) ? text : "");
  ovwDrawCharStrCol(hwnd, row, 12, ovwProgressField, ovwRoleAttr(role));
  ovwRelease();
  OVA_OPTION *refresh = OvaGetOption(OVA_SEL_FIRST, OVA_OPT_REFRESH);
  if (refresh != NULL && refresh->type != OVA_NOT_GIVEN)
  {
    // Comes after the release, so the field has been handed on before the refresh is asked for.
    ovwRefreshScreen();
  }
  VRETURN();
}

void ovwDefaultStatusShow(BOOL on)
{
  if (ovwa->sbview != 0 && ovwIsWindow(ovwa->sbview))
  {
    // Changes the flag without painting; the next ovwPaintWinStatus follows it. Without an output
    // window the call has no effect, and the flag starts as off.
    sbDefaultStatus = on ? 1 : 0;
  }
}

// --- the desktop's top line --------------------------------------------------

void ovwSetDesktopTopLine(const char *text, int color)
{
  OVWINDOW *d;
  OVRECT    clip;

  // Has no ENTER or VRETURN, unlike its neighbours: tracing calls this function, and a traced
  // entry here could lead straight back into it.
  if (ovwa->desktop == 0 || ovwValidateAndClip(ovwa->desktop, &d, TRUE, &clip) == 0)
  {
    return;
  }
  int     width = d->border.right - d->border.left + 1;
  // Centres 34 columns: width 80 puts the 32 blanks at offsets 23 to 54 and the text from 24. On a
  // desktop narrower than 34 the offset is negative, and the clip cuts what falls outside.
  int16_t col   = (int16_t)(d->border.left + (width - 34) / 2);
  BYTE    field = d->borderColor ? d->borderColor : OVW_ROLE_DESKTOPTOP;
  BYTE    role  = (color & 0xFF) ? (BYTE)(color & 0xFF) : OVW_ROLE_DESKTOPTOP;
  ovwHold();
  memset(ovwTopLineField, ' ', 32);
  ovwTopLineField[32] = 0;
  ovwScrDrawCharStrCol(d->border.top, col, &clip, ovwTopLineField, ovwRoleAttr(field));
  snprintf(ovwTopLineField, sizeof(ovwTopLineField), "%s", (text != NULL) ? text : "");
  ovwScrDrawCharStrCol(d->border.top, (int16_t)(col + 1), &clip, ovwTopLineField, ovwRoleAttr(role));
  ovwRelease();
}

// The library's tracing shows the function it enters on the desktop's top line.
static const bool ovwPaintCallsRegistered = [] {
  // Runs during static initialization, without a call from elsewhere. The returned value merely
  // gives the constant something to be initialized with.
  ovWindowCalls.desktopTopLine = ovwSetDesktopTopLine;
  return true;
}();
