// Searching the output window's scroll buffer: the search itself, the
// search dialog, a single search hit by hit, the list of all hits and
// searches asked for from outside the view.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/msgbox.h"
#include "lib/window/paint.h"
#include "lib/window/sbview.h"
#include "lib/window/sbview_state.h"
#include "lib/window/selist.h"
#include "lib/window/widgetdlg.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selsort.h"
#include "lib/window/listdlg.h"
#include "lib/window/filedlg.h"

// The longest argument a search uses.
constexpr size_t OVW_SB_PATTERN = 126;
constexpr ULONG  OVW_SB_HELP    = 902500;
constexpr ULONG  OVW_SB_HITHELP = 901020;

static const char ovwSbNotFound[] = " Search argument '%s' not found. ";

// Works byte by byte in place, so a column found in the lowered copy also holds for the original
// line. The cast is needed because tolower is undefined for negative char values other than EOF.
static void ovwSbLower(char *text)
{
  for (; *text != 0; text++)
  {
    *text = (char)tolower((unsigned char)*text);
  }
}

// Starts next to *line, not at it, so passing a hit's line back in finds the following one. The
// search does not wrap around at either end, and without a hit *line and *column keep their
// values.
char *ovwSbSearch(BOOL caseSensitive, BOOL wholeWord, BOOL backward, ULONG *line, USHORT *column)
{
  ENTER();
  OVSCROLLBUF *sb = ovwsb.sbuf;
  if (sb == NULL || line == NULL || column == NULL)
  {
    RETPTR((char *)NULL);
  }
  // Allocated at the first search and kept for later ones; the two extra bytes take the blank and
  // the zero appended to a full line. If one allocation fails both are dropped, so the next search
  // tries again.
  if (ovwsb.copyLine == NULL)
  {
    ovwsb.copyLine  = (char *)OvAllocMemory(1, (size_t)sb->width + 2);
    ovwsb.lowerLine = (char *)OvAllocMemory(1, (size_t)sb->width + 2);
    if (ovwsb.copyLine == NULL || ovwsb.lowerLine == NULL)
    {
      OvFreeMemory(ovwsb.copyLine);
      OvFreeMemory(ovwsb.lowerLine);
      ovwsb.copyLine  = NULL;
      ovwsb.lowerLine = NULL;
      RETPTR((char *)NULL);
    }
  }
  char   pattern[OVW_SB_PATTERN + 2];
  size_t plen = strnlen(sbEntrySearchArgument, OVW_SB_PATTERN);
  memcpy(pattern, sbEntrySearchArgument, plen);
  // The blank makes the word's end part of the pattern. Each line gets one too, so "cat" is found
  // at the end of "the cat"; only blanks end a word, so "cat," is no match.
  if (wholeWord)
  {
    pattern[plen++] = ' ';
  }
  pattern[plen] = 0;
  // An empty pattern would match every line, since strstr finds it at once.
  if (plen == 0 || (wholeWord && plen == 1))
  {
    RETPTR((char *)NULL);
  }
  if (!caseSensitive)
  {
    ovwSbLower(pattern);
  }

  ULONG inUse = sb->length - sb->firstline;
  ULONG start = *line;
  LLONG from;
  LLONG step = backward ? -1 : 1;
  if (backward)
  {
    if (start == 0)
    {
      RETPTR((char *)NULL);
    }
    from = (start < inUse) ? (LLONG)start - 1 : (LLONG)inUse - 1;
  }
  else
  {
    from = (start < inUse) ? (LLONG)start + 1 : 0;
  }
  for (LLONG l = from; l >= 0 && l < (LLONG)inUse; l += step)
  {
    ULONG len = ovwSbLineText(sb->firstline + (ULONG)l, ovwsb.copyLine);
    char *hay = ovwsb.copyLine;
    if (!caseSensitive)
    {
      memcpy(ovwsb.lowerLine, ovwsb.copyLine, len);
      ovwsb.lowerLine[len] = 0;
      ovwSbLower(ovwsb.lowerLine);
      hay = ovwsb.lowerLine;
    }
    hay[len]     = ' ';
    hay[len + 1] = 0;
    const char *hit = strstr(hay, pattern);
    // In a case-sensitive search hay is copyLine itself, so the blank has to be cut off again
    // here.
    ovwsb.copyLine[len] = 0;             // the result is the text without the added blank
    // Only the first occurrence counts, also when it is not a whole word.
    if (hit == NULL || (wholeWord && hit != hay && hit[-1] != ' '))
    {
      continue;
    }
    *line   = (ULONG)l;
    *column = (USHORT)(hit - hay);
    TRACES(70, "'%s' at line %u column %u\n", pattern, (unsigned)*line, (unsigned)*column);
    RETPTR(ovwsb.copyLine);
  }
  RETPTR((char *)NULL);
}

void ovwSbShowHit(OVWINDOW *w, ULONG line, USHORT col, USHORT cols, ULONG v)
{
  OVSCROLLBUF *sb   = w->sb.sbuf;
  ULONG        page = ovwSbPage(w);
  ULONG        abs  = sb->firstline + line;

  sb->markRel   = line;
  sb->markCol   = col;
  sb->markCols  = cols;
  sb->markLines = 1;
  if (abs < w->sb.top || abs >= w->sb.top + page)
  {
    ULONG top = (line < v) ? sb->firstline : abs - v;
    w->sb.top = (top > w->sb.maxTop) ? w->sb.maxTop : top;
  }
}

static void ovwSbStatusNotFound()
{
  char text[OVW_SB_PATTERN + 64];
  snprintf(text, sizeof(text), ovwSbNotFound, sbEntrySearchArgument);
  ovwSetSbviewStatus(text, 0);
}

void ovwSbPerformSearch(OVWHANDLE hwnd, OVWINDOW *w)
{
  ENTER();
  OVSCROLLBUF *sb   = w->sb.sbuf;
  ULONG        page = ovwSbPage(w);
  // A mark takes precedence over the view, so a repeated search moves on from the last hit.
  ULONG        line = (sb->markCols != 0) ? sb->markRel
                    : ((w->sb.top > sb->firstline) ? w->sb.top - sb->firstline : 0);
  USHORT       col  = 0;

  // Backward without a mark starts below the page; from a mark it starts at
  // the mark, or searching again would find the marked hit once more.
  if (sbCheckBack && sb->markCols == 0)
  {
    line += page;
  }
  if (ovwSbSearch(sbCheckCase, sbCheckWord, sbCheckBack, &line, &col) != NULL)
  {
    // A backward hit is placed low on the page, below the lines leading up to it: a page of 25
    // asks for 21 lines above. The test keeps a page under 4 from wrapping.
    ULONG v = sbCheckBack ? ((page > 4) ? page - 4 : 0) : 3;
    ovwSbShowHit(w, line, col, (USHORT)strnlen(sbEntrySearchArgument, OVW_SB_PATTERN), v);
  }
  else
  {
    ovwSbStatusNotFound();
  }
  (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
  VRETURN();
}

// Searches forward whatever sbCheckBack says, takes at most one hit per line and replaces the
// previous list. It does not open the list itself but posts F8, which leads through ovwSbKey to
// ovwSbShowHits.
void ovwSbPerformGrep(OVWHANDLE hwnd)
{
  ENTER();
  OVSCROLLBUF *sb   = ovwsb.sbuf;
  OVSELIST    *list = NULL;

  (void)ovSelDestroy(&sbg_list);
  if (sb == NULL || OvSelCreate(OVW_SB_MAXHITS, OVW_SB_MAXHITS, OVW_SB_MAXHITS, OVSEL_CREATE_ALL,
                                FALSE, NULL, &list) != rc_ok)
  {
    VRETURN();
  }
  ULONG  line = sb->length - sb->firstline;        // not below the lines in use: from line 0
  USHORT col  = 0;
  char  *text;
  while (list->count < OVW_SB_MAXHITS &&
         (text = ovwSbSearch(sbCheckCase, sbCheckWord, FALSE, &line, &col)) != NULL)
  {
    OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
    char      *itxt = (char *)OvAllocMemory(1, 128);
    char      *desc = (char *)OvAllocMemory(1, 80);
    if (item == NULL || itxt == NULL || desc == NULL)
    {
      // Only the incomplete hit is dropped; those gathered so far are still listed.
      OvFreeMemory(item);
      OvFreeMemory(itxt);
      OvFreeMemory(desc);
      break;
    }
    // A hit far to the right would be cut off: for column 60 the excerpt starts at 35, which
    // leaves 25 characters of context before the hit.
    if (col > 39)
    {
      snprintf(itxt, 128, "%-6u: ...%-47.47s", (unsigned)line, text + col - 25);
    }
    else
    {
      snprintf(itxt, 128, "%-6u: %-50.50s", (unsigned)line, text);
    }
    snprintf(desc, 80, "%-8.8u %-3.3d %-50.50s", (unsigned)line, (int)col, text);
    // Values start at 100, so the list box result minus 100 is the index into items.
    item->value  = list->count + 100;
    item->helpid = 2;
    item->text   = itxt;
    item->desc   = desc;
    list->items[list->count++] = item;
  }
  if (list->count == 0)
  {
    (void)ovSelDestroy(&list);
    ovwSbStatusNotFound();
    VRETURN();
  }
  list->tsize = list->count;
  list->vsize = list->count;
  sbg_list    = list;
  sbg_index   = 0;
  (void)ovwPostMsg(hwnd, WM_CHAR, NULL, (void *)(uintptr_t)k_F8);
  VRETURN();
}

void ovwSbShowHits(OVWHANDLE hwnd)
{
  ENTER();
  OVWINDOW *w    = ovwWindowData(hwnd);
  OVSELIST *list = sbg_list;
  if (w == NULL || list == NULL || list->count == 0)
  {
    VRETURN();
  }
  if (sbg_index >= list->count)
  {
    sbg_index = 0;
  }
  list->selected = sbg_index;
  char title[96];
  snprintf(title, sizeof(title), " %u search hits, select with <F8> to view in context ",
           (unsigned)list->count);
  OVRECT pos = {18, 0, 0, 0};
  ULONG  rc  = ovwListBox(OVW_DESKTOP, hwnd, &pos, title, NULL, OVW_SB_HITHELP, 0x2000, 141, 157,
                          list);
  if (rc >= 100 && rc - 100 < list->count && list->items[rc - 100] != NULL &&
      list->items[rc - 100]->desc != NULL)
  {
    unsigned line = 0;
    short    col  = 0;
    if (sscanf(list->items[rc - 100]->desc, "%u %hd", &line, &col) == 2 && col >= 0)
    {
      ovwSbLimits(w);
      ovwSbShowHit(w, line, (USHORT)col,
                   (USHORT)strnlen(sbEntrySearchArgument, OVW_SB_PATTERN), 3);
      // Preselects the following hit, and after the last one the first, so that repeated use of F8
      // walks through the list.
      sbg_index = (rc - 100 + 1 < list->count) ? rc - 100 + 1 : 0;
      (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
    }
  }
  VRETURN();
}

// The check boxes below the search argument.
static OVWIDGET ovwSbSearchWidgets[4];
static OVWIDGETGROUP ovwSbSearchGroup = {4, OVW_SB_HELP, 0, NULL, NULL, ovwSbSearchWidgets};

// Fills the widgets anew for each dialog. Every box gets the address of its setting, so texts and
// values must stay in the same order.
static void ovwSbSetupWidgets()
{
  static const char *const texts[4] = {
    "Case-sensitive searching", "Match on whole-word only", "Reverse searching, backward",
    "Show search results in list, toggle between them (aka GREP)"};
  BOOL *values[4] = {&sbCheckCase, &sbCheckWord, &sbCheckBack, &sbCheckList};

  for (int i = 0; i < 4; i++)
  {
    OVWIDGET &wd = ovwSbSearchWidgets[i];
    wd          = OVWIDGET{};
    wd.vpos     = (int16_t)i;
    wd.hpos     = 0;
    wd.vsize    = 1;
    wd.hsize    = (int16_t)(strlen(texts[i]) + 4);
    wd.style    = VISIBLE | (OVW_BK_AUTOCHECK << OVWS_BTNSHIFT);
    wd.helpid   = OVW_SB_HELP;
    wd.wclass   = OVW_BUTTON;
    wd.bt.value = values[i];
    wd.bt.text  = (char *)texts[i];
  }
}

// Asks until there is an argument or the user cancels, then posts the search rather than running
// it inside the caller's key handling.
void ovwSbSearchDialog(OVWHANDLE hwnd)
{
  ENTER();
  ovwSbSetupWidgets();
  for (;;)
  {
    ULONG rc = ovwPromptBox(OVW_DESKTOP, hwnd, &ovwSbSearchGroup,
                            "Search in the Output-window (scrollbuffer) for:",
                            " Specify OUTPUT search string and options ", OVW_SB_HELP, 0xE000,
                            61, sbEntrySearchArgument);
    TRACES(70, "prompt rc:%u arg:'%s'\n", (unsigned)rc, sbEntrySearchArgument);
    // A bad handle must end the loop too, or an empty argument would bring the prompt back again
    // and again.
    if (rc == OVW_MB_CANCEL || rc == OVW_RC_BADHANDLE)
    {
      break;
    }
    if (sbEntrySearchArgument[0] == 0)
    {
      (void)ovwMessageBoxWidgets(OVW_DESKTOP, hwnd, NULL, "You must specify a search argument ...",
                                 " SEARCH: missing argument ", OVW_SB_HELP, OVW_MB_OK);
      continue;
    }
    (void)ovwPostMsg(hwnd, sbCheckList ? WM_PERFORM_GREP : WM_PERFORM_SEARCH, NULL, NULL);
    break;
  }
  VRETURN();
}

ULONG ovwSbViewFindRequest(ULONG request, const char *text)
{
  ENTER();
  OVSCROLLBUF *sb = ovwsb.sbuf;
  if (sb == NULL)
  {
    RETURN(0);
  }
  // Without a mark the search starts from the visible page rather than from an old hit.
  sb->markCols  = 0;
  sb->markLines = 1;
  if (text != NULL)
  {
    // Cut to 126 characters, the most a search uses; a NULL text keeps the previous argument.
    snprintf(sbEntrySearchArgument, OVW_SB_PATTERN + 1, "%s", text);
  }
  OVWHANDLE view = ovwa->sbview;
  switch (request)
  {
    case 2:
      sbCheckBack = TRUE;
      (void)ovwPostMsg(view, WM_PERFORM_SEARCH, NULL, NULL);
      break;
    case 3:
    case 4:
      // The settings come before the posted F7, because the dialog it opens shows them in its
      // check boxes.
      sbCheckBack = TRUE;
      sbCheckList = (request == 4) ? TRUE : FALSE;
      (void)ovwPostMsg(view, WM_CHAR, NULL, (void *)(uintptr_t)k_F7);
      break;
    case 5:
      (void)ovwPostMsg(view, WM_PERFORM_GREP, NULL, NULL);
      break;
    default:
      break;
  }
  RETURN(0);
}
