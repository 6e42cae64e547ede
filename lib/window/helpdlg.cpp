// Help dialog: shows the section that holds the requested item, pages
// through sections and offers section, item and search-result pick lists.
#include "lib/window/helpdlg.h"

#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"
#include "lib/window/listdlg.h"
#include "lib/window/paint.h"
#include "lib/window/selsort.h"
#include "lib/window/msgbox.h"
#include "lib/window/widgetdlg.h"

// Runs a modal help window over registered sections of text, with searching, a grep-style hit list
// and jumps by section or item. ovwHelpDialog picks the lines to show, builds a frame with a text
// viewer in it and hands control to ovwHelpDlgWinProc, which acts on keys. Larger actions are
// posted as further messages or key codes, so a search runs as prompt, then search or grep, then
// display. The settings here, the current section index and the last hit list are shared static
// state that survives closing the window, so a later window goes on with them.
OVHELPSEARCH ovwHelpSearch;

// Stays allocated after the help window closes, so F8 in a later window can reopen the same hits.
// A new grep releases it first, and ovwFreeHelpSearchResults may be called at other times because
// it accepts an empty pointer.
static OVSELIST *ovwHdResults     = nullptr;   // list of the last grep
static ULONG     ovwHdResultIndex = 0;         // hit preselected next time

// Each dialog keeps its title and not-found page on its own stack, so a
// help window opened from inside another leaves the outer one's alone.
static const ULONG OVW_HD_TITLESIZE = OVW_HELP_TITLE_SIZE + 16;
static const char *const ovwHdNotFoundText[] = {
  "", " The requested help item could not be found.", "",
  " Please report this to your support contact for this software",
  " and include the help-id number as specified below, as well as.",
  " information on how to reproduce this possible error", ""};
static const ULONG OVW_HD_NOTFOUNDLINES = sizeof(ovwHdNotFoundText) / sizeof(ovwHdNotFoundText[0]);

static const char *OVW_HD_FOOTER =
  "F1=Help F7=Search F8=Grep F9=Index F10=Items F12=Min Alt+C=Copy2Clip";

// The not-found page for an unknown id: the fixed lines, the id line and
// the terminating NULL in lines (OVW_HD_NOTFOUNDLINES + 2 entries).
static void ovwHdNotFoundPage(ULONG helpId, char *idLine, size_t size, char **lines)
{
  ENTER();
  for (ULONG i = 0; i < OVW_HD_NOTFOUNDLINES; i++)
  {
    // The cast only drops const to suit the viewer's line type. The entries point at string
    // literals, so nothing may write through this page.
    lines[i] = (char *)ovwHdNotFoundText[i];
  }
  // Gives the id in both bases: 902400 appears as 0x000dc500 = 902400. The line lives in the
  // caller's buffer, which must last as long as the page is shown.
  snprintf(idLine, size, " The requested help-id is: 0x%8.8x = %u", (unsigned)helpId,
           (unsigned)helpId);
  lines[OVW_HD_NOTFOUNDLINES]     = idLine;
  lines[OVW_HD_NOTFOUNDLINES + 1] = nullptr;
  VRETURN();
}

void ovwFreeHelpSearchResults()
{
  ENTER();
  if (ovwHdResults != nullptr)
  {
    (void)ovSelDestroy(&ovwHdResults);
  }
  // Pointer and index are reset together, since the index has a meaning only for the list it was
  // recorded with.
  ovwHdResults     = nullptr;
  ovwHdResultIndex = 0;
  VRETURN();
}

// An owned item with formatted text and description; NULL when short of memory.
static OVSELITEM *ovwHdAddItem(OVSELIST *list, ULONG value, BYTE flags, const char *text,
                            const char *desc)
{
  // The capacity is fixed when the list is created, so a full list refuses the item instead of
  // growing. Callers therefore size the list for their worst case, separators included.
  if (list->count >= list->asize)
  {
    return nullptr;
  }
  OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
  if (item == nullptr)
  {
    return nullptr;
  }
  item->value  = value;
  item->helpid = 2;                        // F1 on an item: the list's own help
  item->flags  = flags;
  item->text   = ovSelDupText(text);       // left without a text when short of memory
  item->desc   = ovSelDupText(desc);
  list->items[list->count++] = item;
  return item;
}

// Sorts a base id into one of four rising ranges, so that the section list can draw a line between
// them. For example 69999 gives 0, 70000 gives 1 and 850000 gives 2.
static int ovwHdGroupOf(ULONG baseId)
{
  return (baseId >= 900000) ? 3 : (baseId >= 800000) ? 2 : (baseId >= 70000) ? 1 : 0;
}

// Builds the F9 list, which the caller must destroy. A row's value is 100 plus the section index,
// not its row number, because separators and skipped rows shift the rows. With no sections
// registered the result is a placeholder list, and NULL means the list could not be created.
OVSELIST *ovwHelpSectionList()
{
  OVSELIST *list = nullptr;

  ENTER();
  ovwHelpSectionsReady();
  if (ovwh_sect_used == 0)
  {
    RETPTR(OvSelEmptyList("- No help sections available -",
                          "Application did not register any help sections!", FALSE));
  }
  // Three extra slots cover the separators: the group starts at 0, only rises and ends at 3 at
  // most, so it can change three times.
  ULONG slots = ovwh_sect_used + 3;
  if (OvSelCreate(slots, slots, slots, OVSEL_CREATE_ALL, FALSE, nullptr, &list) != rc_ok)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  char text[128];
  char desc[160];
  int  group = 0;                         // the application's own group has none
  for (ULONG s = 0; s < ovwh_sect_used; s++)
  {
    const OVHELPSECTION *sec = &ovwh_sections[s];
    int g = ovwHdGroupOf(sec->baseId);
    // Only a rise draws a separator. Base ids 100, 70500 and 900100 give groups 0, 1 and 3 and so
    // two separators; a list that begins with 70500 has one at its top.
    if (g > group)
    {
      (void)ovwHdAddItem(list, 0, OVSEL_SEPARATOR | OVSEL_DISABLED, "", "");
      group = g;
    }
    snprintf(text, sizeof(text), "%-16.16s #%-4u = %-35.35s", sec->name, (unsigned)sec->count,
             sec->descr);
    snprintf(desc, sizeof(desc), "%-16.16s Id:%6.6u-%6.6u #%-4u, %-35.35s", sec->name,
             (unsigned)sec->baseId, (unsigned)sec->lastId, (unsigned)sec->count, sec->descr);
    if (ovwHdAddItem(list, 100 + s, 0, text, desc) != nullptr)
    {
      if (s == ovwh_this_sect)
      {
        // The new row is the last one, so count - 1 is its position. Using s here would be off by
        // the number of separators above it.
        list->selected = list->count - 1;
      }
      (void)OvSelGetCharSelect(list, list->count - 1, 25);
    }
  }
  // Cuts the sizes down from the reserved slots to the rows really added, as there are often fewer
  // than three separators.
  list->vsize = list->tsize = list->count;
  RETPTR(list);
}

// Builds the F10 list, owned by the caller. A row's value is 100 plus the item's first line, so
// the choice can be used directly as a scroll position. An unknown or empty section gives NULL,
// and F10 then does nothing.
OVSELIST *ovwHelpItemList(ULONG section)
{
  OVSELIST *list = nullptr;

  ENTER();
  ovwHelpSectionsReady();
  if (section >= ovwh_sect_used || ovwh_sections[section].count == 0)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  const OVHELPSECTION *sec = &ovwh_sections[section];
  if (OvSelCreate(sec->count, sec->count, sec->count, OVSEL_CREATE_ALL, FALSE, nullptr, &list) !=
      rc_ok)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  char text[128];
  char desc[128];
  for (ULONG i = 0; i < sec->count; i++)
  {
    const OVHELPITEM *it = &sec->items[i];
    // Ids are shown relative to the section's base: id 902410 in a section based at 902400 appears
    // as #10.
    snprintf(text, sizeof(text), "#%-6u = line %-6u %-46.46s", (unsigned)(it->helpid - sec->baseId),
             (unsigned)it->line, it->title);
    snprintf(desc, sizeof(desc), "%-16.16s Item #%-6u = %-46.46s", sec->name,
             (unsigned)(it->helpid - sec->baseId), it->title);
    (void)ovwHdAddItem(list, 100 + it->line, 0, text, desc);
  }
  RETPTR(list);
}

// The excerpt of a hit line: from 35 before a hit beyond column 49 with
// "...", blanks trimmed, cut to 60 characters in all.
static void ovwHdExcerpt(const char *line, int col, char *out, size_t size)
{
  const char *from = line;
  const char *lead = "";
  size_t      keep = 60;
  // A hit at column 80 starts the excerpt at column 45, which leaves 35 characters of context
  // before it. As col is at least 50 here, the start is never before the line's beginning.
  if (col > 49)
  {
    from = line + col - 35;
    lead = "...";
    // Three characters fewer, so that the dots and the text together still make 60.
    keep = 57;
  }
  while (*from == ' ')
  {
    from++;
  }
  size_t len = strlen(from);
  while (len > 0 && from[len - 1] == ' ')
  {
    len--;
  }
  if (len > keep)
  {
    len = keep;
  }
  snprintf(out, size, "%s%.*s", lead, (int)len, from);
}

// Collects the hits for the current settings, up to OVW_HD_MAXHITS, with values of 100 plus the
// row index. The place of each hit travels in the item's description, from which ovwHdShowHit
// reads it back. NULL covers no argument, no sections, no memory and no hits alike.
OVSELIST *ovwHelpGrepList()
{
  OVSELIST *list = nullptr;

  ENTER();
  ovwHelpSectionsReady();
  if (ovwHelpSearch.argument[0] == 0 || ovwh_sect_used == 0)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  if (OvSelCreate(OVW_HD_MAXHITS, OVW_HD_MAXHITS, OVW_HD_MAXHITS, OVSEL_CREATE_ALL, FALSE, nullptr,
                  &list) != rc_ok)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  ULONG first = ovwHelpSearch.thisSection ? ovwh_this_sect : 0;
  // The subtraction cannot wrap below zero, because an empty section table has already been turned
  // away above.
  ULONG last  = ovwHelpSearch.thisSection ? ovwh_this_sect : ovwh_sect_used - 1;
  char  excerpt[72];
  char  text[128];
  char  desc[128];
  for (ULONG s = first; s <= last && list->count < OVW_HD_MAXHITS; s++)
  {
    char **lines = ovwh_sections[s].text;
    // Starts one before the first line. The search moves line and col on to each hit, so repeated
    // calls with the same variables walk through the section.
    int    line  = -1;
    int    col   = 0;
    while (list->count < OVW_HD_MAXHITS &&
           ovTextSearch(lines, ovwHelpSearch.argument, ovwHelpSearch.caseSens,
                        ovwHelpSearch.wholeWord, FALSE, ovwHelpSearch.titles, &line, &col))
    {
      ovwHdExcerpt(lines[line], col, excerpt, sizeof(excerpt));
      snprintf(text, sizeof(text), "%-16.16s %-6u: %s", ovwh_sections[s].name, (unsigned)line,
               excerpt);
      snprintf(desc, sizeof(desc), "%-4.4u %-8.8u %-3.3d %s", (unsigned)s, (unsigned)line, col,
               excerpt);
      if (ovwHdAddItem(list, 100 + list->count, 0, text, desc) == nullptr)
      {
        break;
      }
    }
  }
  if (list->count == 0)
  {
    (void)ovSelDestroy(&list);
    RETPTR((OVSELIST *)nullptr);
  }
  list->vsize = list->tsize = list->count;
  RETPTR(list);
}

// Shows a section from its first line with the section title.
static void ovwHdShowSection(OVWHANDLE viewer, ULONG section)
{
  ENTER();
  OVWINDOW *w = ovwWindowData(viewer);
  if (w == nullptr || section >= ovwh_sect_used)
  {
    VRETURN();
  }
  // The section index and the viewer's lines are changed together, since searching, paging and the
  // item list all work from the index.
  ovwh_this_sect = section;
  w->tv.lines    = ovwh_sections[section].text;
  w->tv.topLine  = 0;
  // Dropping the mark makes the next search start from the visible rows rather than from a line
  // number of the previous section. It also means that a hit must be marked after its section is
  // shown, not before.
  w->tv.markSize = 0;
  // The viewer's title is the dialog's own buffer of OVW_HD_TITLESIZE.
  snprintf(w->title, OVW_HD_TITLESIZE, "Help Section: %6.6u %-30.112s",
           (unsigned)ovwh_sections[section].baseId, ovwh_sections[section].descr);
  w->title[127] = 0;
  (void)ovwInvalidateWindow(viewer, TRUE, FALSE);
  VRETURN();
}

// Marks a hit of the search argument and, when it lies outside the visible
// rows, scrolls it to the 4th row (forward) or the 4th from the bottom.
static void ovwHdMarkHit(OVWHANDLE viewer, ULONG line, int col, BOOL back)
{
  ENTER();
  OVWINDOW *w = ovwWindowData(viewer);
  if (w == nullptr)
  {
    VRETURN();
  }
  w->tv.markLine  = line;
  w->tv.markCol   = (int16_t)col;
  w->tv.markSize  = (int16_t)strlen(ovwHelpSearch.argument);
  w->tv.markLines = 1;
  ULONG rows = (ULONG)(w->client.bottom - w->client.top + 1);
  if (line < w->tv.topLine || line >= w->tv.topLine + rows)
  {
    w->tv.topLine = back ? ((line + 4 > rows) ? line + 4 - rows : 0) : ((line > 3) ? line - 3 : 0);
  }
  (void)ovwInvalidateWindow(viewer, TRUE, FALSE);
  VRETURN();
}

// Lines of a section's text.
static ULONG ovwHdLineCount(ULONG section)
{
  char **text = ovwh_sections[section].text;
  ULONG  n    = 0;
  while (text != nullptr && text[n] != nullptr)
  {
    n++;
  }
  return n;
}

// Shows a hit from the result list in context and marks it; a hit whose
// place no longer exists (help loaded since the grep) is left alone.
static void ovwHdShowHit(OVWHANDLE viewer, const OVSELITEM *item)
{
  ENTER();
  unsigned s = 0, line = 0;
  int      col = 0;
  // The numbers come from text and may be older than the loaded help, so both indexes are checked
  // before use. The section test must come first, because counting lines reads the section table
  // at s.
  if (item == nullptr || item->desc == nullptr ||
      sscanf(item->desc, "%u %u %d", &s, &line, &col) != 3 || s >= ovwh_sect_used ||
      line >= ovwHdLineCount(s))
  {
    VRETURN();
  }
  if (s != ovwh_this_sect)
  {
    ovwHdShowSection(viewer, s);
  }
  ovwHdMarkHit(viewer, line, col, ovwHelpSearch.backward);
  VRETURN();
}

// The search dialog's option boxes, bound to the settings in place.
static OVWIDGET ovwHdWidgets[6];
static OVWIDGETGROUP ovwHdGroup;

// Fills one slot from scratch, as the static array is used again each time the search dialog
// opens. The box receives a pointer to the setting, so that variable must outlive the dialog.
static void ovwHdCheck(int i, int16_t row, int16_t col, int16_t width, const char *label, BOOL *value)
{
  OVWIDGET *w = &ovwHdWidgets[i];
  *w          = OVWIDGET{};
  w->vpos     = row;
  w->hpos     = col;
  w->vsize    = 1;
  w->hsize    = width;
  w->style    = VISIBLE | (OVW_BK_AUTOCHECK << OVWS_BTNSHIFT);
  w->bt.text  = (char *)label;         // a check box draws its button text, not a title
  w->wclass   = OVW_BUTTON;
  w->bt.value = value;
}

// Prompts for the argument until one is given; TRUE when confirmed.
static BOOL ovwHdSearchDialog(OVWHANDLE hwnd)
{
  ENTER();
  ovwHdCheck(0, 0, 1, 32, "Case-sensitive searching", &ovwHelpSearch.caseSens);
  ovwHdCheck(1, 0, 35, 32, "Current help section only", &ovwHelpSearch.thisSection);
  ovwHdCheck(2, 1, 1, 32, "Match on whole-word only", &ovwHelpSearch.wholeWord);
  ovwHdCheck(3, 1, 35, 32, "Reverse searching, backward", &ovwHelpSearch.backward);
  ovwHdCheck(4, 2, 1, 32, "Search in Item titles only", &ovwHelpSearch.titles);
  ovwHdCheck(5, 4, 1, 65, "Show search results in list, toggle between them (aka GREP)",
          &ovwHelpSearch.grepList);
  ovwHdGroup         = OVWIDGETGROUP{};
  ovwHdGroup.count   = 6;
  ovwHdGroup.helpid  = 902400;
  ovwHdGroup.baseid  = 810;
  ovwHdGroup.widgets = ovwHdWidgets;
  for (;;)
  {
    ULONG rc = ovwPromptBox(1, hwnd, &ovwHdGroup, "Search in current or all HELP sections, for:",
                            " Specify HELP search string and options ", 902400, 0xE000,
                            61, ovwHelpSearch.argument);   // 60 characters and the end
    // A prompt that could not be opened has to end the loop like a cancel does. Otherwise an empty
    // argument would ask again without end, and one left from an earlier search would count as
    // confirmed.
    if (rc == OVW_DLG_CANCEL || rc == OVW_RC_BADHANDLE)
    {
      BRETURN(FALSE);
    }
    if (ovwHelpSearch.argument[0] != 0)
    {
      BRETURN(TRUE);
    }
    (void)ovwMessageBoxWidgets(1, hwnd, nullptr, "You must specify a search argument ...",
                               " FIND: missing argument ", 902400, 0);
  }
}

static void ovwHdNotFoundStatus()
{
  char line[200];
  snprintf(line, sizeof(line), " Search argument '%s' not found. ", ovwHelpSearch.argument);
  ovwSetSbviewStatus(line, 0);
}

// Searches on from the mark (or the visible rows), section after section.
static void ovwHdPerformSearch(OVWHANDLE viewer)
{
  ENTER();
  OVWINDOW *w = ovwWindowData(viewer);
  if (w == nullptr || ovwh_sect_used == 0 || ovwh_this_sect >= ovwh_sect_used)
  {
    VRETURN();
  }
  const BOOL back  = ovwHelpSearch.backward;
  ULONG      rows  = (ULONG)(w->client.bottom - w->client.top + 1);
  ULONG      start = ovwh_this_sect;
  ULONG      sect  = start;
  int        line;
  if (w->tv.markSize != 0)
  {
    line = (int)w->tv.markLine;
  }
  else
  {
    line = back ? (int)(w->tv.topLine + rows) : (int)w->tv.topLine - 1;
  }
  BOOL wrapped = FALSE;
  // The hop limit ends the loop even if stepping through the sections never returns to the start.
  // It leaves room for every section plus the second pass over the first one.
  for (ULONG hops = 0; hops <= ovwh_sect_used + 1; hops++)
  {
    char **text = ovwh_sections[sect].text;
    int    col  = 0;
    if (ovTextSearch(text, ovwHelpSearch.argument, ovwHelpSearch.caseSens,
                     ovwHelpSearch.wholeWord, back, ovwHelpSearch.titles, &line, &col))
    {
      if (sect != ovwh_this_sect)
      {
        ovwHdShowSection(viewer, sect);
      }
      ovwHdMarkHit(viewer, (ULONG)line, col, back);
      VRETURN();
    }
    // A search limited to this section stops after one pass, and a full one stops once the start
    // section has had its second pass.
    if (ovwHelpSearch.thisSection || wrapped)
    {
      break;
    }
    ULONG next = sect;
    if (back ? ovwPrevSection(&next) == nullptr : ovwNextSection(&next) == nullptr)
    {
      break;
    }
    sect = next;
    if (sect == start)
    {
      wrapped = TRUE;                        // once more over the start section's other part
    }
    line = back ? (int)ovwHdLineCount(sect) : -1;
  }
  ovwHdNotFoundStatus();
  VRETURN();
}

// Column 18 of the top row: the lists open on the row below it.
static const OVRECT OVW_HD_LISTPOS = {18, 0, 0, 0};

// Handles opening requests, searches and keys; what it does not finish goes on to the default
// dialog procedure. Actions are chained by posting key codes to itself, so a request at opening
// and the user's own key take the same path.
ULONG ovwHelpDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  OVWHANDLE viewer = ovwWindowFromID(hwnd, OVW_HD_VIEWER);
  switch (msg)
  {
    case WM_INITDLG:
    {
      // The request arrives as the data pointer given to ovwDlgBox. 1 opens the item list, 2 the
      // section list, 3 the search prompt, 4 the same prompt with the list option set, and 5 greps
      // at once for the argument already stored; 0 just shows the text.
      ULONG req = (ULONG)(uintptr_t)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);
      if (req == 1)
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F10);
      }
      else if (req == 2)
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F9);
      }
      else if (req == 3 || req == 4)
      {
        ovwHelpSearch.grepList = (req == 4);
        (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F7);
      }
      else if (req == 5)
      {
        (void)ovwPostMsg(hwnd, WM_PERFORM_GREP, nullptr, nullptr);
      }
      break;
    }
    case WM_PERFORM_SEARCH:
      ovwHdPerformSearch(viewer);
      RETURN(0);
    case WM_PERFORM_GREP:
    {
      // Old hits go first, so a grep without results leaves no list behind and the next F8 prompts
      // for a new search.
      ovwFreeHelpSearchResults();
      ovwHdResults = ovwHelpGrepList();
      if (ovwHdResults == nullptr)
      {
        char text[300];
        snprintf(text, sizeof(text),
                 "There are no HELP lines or titles that match the specified search "
                 "argument:\n\n%s", ovwHelpSearch.argument);
        (void)ovwMessageBoxWidgets(1, hwnd, nullptr, text, " GREP: No results ", 902400, 0);
        ovwHdNotFoundStatus();
        RETURN(0);
      }
      (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F8);
      RETURN(0);
    }
    case WM_CHAR:
    {
      ULONG key = (ULONG)(uintptr_t)mp2;
      OVWINDOW *w = ovwWindowData(viewer);
      if (w == nullptr)
      {
        break;
      }
      int again = 0;                         // 1 forward, 2 backward
      switch (key)
      {
        case c_F: case c_N: case 'f': case 'n': case a_2: again = 1; break;
        // This key widens the scope to all sections, while the L key below narrows it to the
        // current one and searches backward. Both change the shared settings, so the choice is
        // still in force for later searches and in the search dialog.
        case c_G: case 'g': ovwHelpSearch.thisSection = FALSE; again = 1; break;
        case c_L: case 'l': ovwHelpSearch.thisSection = TRUE; again = 2; break;
        case c_R: case 'b': case 'p': case 'r': case a_1: again = 2; break;
        default: break;
      }
      if (again != 0)
      {
        ovwHelpSearch.backward = (again == 2);
        // A repeat needs both an argument and a marked hit to go on from. After paging to another
        // section the mark is gone, so the same key opens the search prompt instead.
        if (ovwHelpSearch.argument[0] != 0 && w->tv.markSize != 0)
        {
          (void)ovwPostMsg(hwnd, WM_PERFORM_SEARCH, nullptr, nullptr);
        }
        else
        {
          (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F7);
        }
        RETURN(0);
      }
      if (key == k_F7 || key == '/')
      {
        if (ovwHdSearchDialog(hwnd))
        {
          (void)ovwPostMsg(hwnd, ovwHelpSearch.grepList ? WM_PERFORM_GREP : WM_PERFORM_SEARCH,
                           nullptr, nullptr);
        }
        RETURN(0);
      }
      // Without hits F8 becomes a search prompt with the list option already set; once there are
      // hits, the later F8 branch shows them.
      if (key == k_F8 && ovwHdResults == nullptr)
      {
        ovwHelpSearch.grepList = TRUE;
        (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_F7);
        RETURN(0);
      }
      if (key == k_F5 || key == k_F6)
      {
        ULONG s = ovwh_this_sect;
        if (((key == k_F5) ? ovwPrevSection(&s) : ovwNextSection(&s)) != nullptr)
        {
          ovwHdShowSection(viewer, s);
        }
        RETURN(0);
      }
      if (key == k_F8 && ovwHdResults != nullptr)
      {
        char title[96];
        snprintf(title, sizeof(title), " %u search hits, select with <F8> to view in context ",
                 (unsigned)ovwHdResults->count);
        // The remembered index is checked against the count, and an index out of range falls back
        // to the first hit.
        ovwHdResults->selected = (ovwHdResultIndex < ovwHdResults->count) ? ovwHdResultIndex : 0;
        ULONG rc = ovwListBox(1, hwnd, &OVW_HD_LISTPOS, title, " <Enter> or <F8> = Select/Toggle ",
                              902830, 0x2000, 141, 157, ovwHdResults);
        if (rc >= 100 && rc - 100 < ovwHdResults->count)
        {
          ovwHdShowHit(viewer, ovwHdResults->items[rc - 100]);
          // Moves the preselection one on, so that F8 and Enter step through the hits. Of 12 hits,
          // choosing the fifth returns 104 and preselects index 5; choosing the last goes back to
          // index 0. The list itself is kept, unlike the section and item lists.
          ovwHdResultIndex = (rc - 100 + 1 < ovwHdResults->count) ? rc - 100 + 1 : 0;
        }
        RETURN(0);
      }
      if (key == k_F9)
      {
        OVSELIST *list = ovwHelpSectionList();
        if (list != nullptr)
        {
          ULONG rc = ovwListBox(1, hwnd, &OVW_HD_LISTPOS, " Select a HELP section to view ", nullptr,
                                902810, 0x2000, 141, 157, list);
          (void)ovSelDestroy(&list);
          // Results below 100 are not section choices, for instance a cancelled list, and leave
          // the view as it is. The test for 100 must come first, as the unsigned subtraction would
          // wrap.
          if (rc >= 100 && rc - 100 < ovwh_sect_used)
          {
            ovwHdShowSection(viewer, rc - 100);
          }
        }
        RETURN(0);
      }
      if (key == k_F10)
      {
        OVSELIST *list = ovwHelpItemList(ovwh_this_sect);
        if (list != nullptr)
        {
          for (ULONG i = 0; i < list->count; i++)
          {
            if (list->items[i]->value - 100 <= w->tv.topLine)
            {
              list->selected = i;
            }
          }
          ULONG rc = ovwListBox(1, hwnd, &OVW_HD_LISTPOS, " Select a HELP item to view ", nullptr,
                                902820, 0x2000, 141, 157, list);
          (void)ovSelDestroy(&list);
          if (rc >= 100)
          {
            // The not-found page is no section: show the one the items belong to.
            if (w->tv.lines != ovwh_sections[ovwh_this_sect].text)
            {
              ovwHdShowSection(viewer, ovwh_this_sect);
            }
            w->tv.topLine = rc - 100;
            (void)ovwInvalidateWindow(viewer, TRUE, FALSE);
          }
        }
        RETURN(0);
      }
      break;
    }
    default:
      break;
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

// Holds the request code of the latest ovwHelpDialog call, including calls that return without
// opening a window.
ULONG ovwHelpLastRequest = 0;

// Shows the item for helpId in a modal window and returns the dialog's result, or 0 when there is
// nothing to show or the frame cannot be created. The title, the not-found page and its id line
// are locals that the viewer uses, so this function must not return before the dialog has ended.
ULONG ovwHelpDialog(ULONG helpId, ULONG requestCode, const char *argument)
{
  ENTER();
  ovwHelpLastRequest = requestCode;
  if (helpId == 0 || helpId == OVW_HELP_NONE || ovwa->desktop == 0)
  {
    RETURN(0);
  }
  (void)ovwInitHelpDialogs();
  ULONG request = 0;
  // The request code and argument count for this id alone; with other ids the window opens on the
  // text without a follow-up action. An empty argument leaves the previous search text in place.
  if (helpId == (ULONG)-16)
  {
    request = requestCode;
    if (argument != nullptr && argument[0] != 0)
    {
      snprintf(ovwHelpSearch.argument, sizeof(ovwHelpSearch.argument), "%s", argument);
    }
  }
  BOOL    system = (helpId == OVW_HELP_SYSTEM || helpId == (ULONG)-16);
  OVHELPITEM *item = ovwFindItemId(system ? OVW_HELP_HELPSYS : helpId);
  char    title[OVW_HD_TITLESIZE];
  char    idLine[64];
  char   *notFound[OVW_HD_NOTFOUNDLINES + 2];
  char  **lines;
  ULONG   top = 0;
  if (item != nullptr)
  {
    snprintf(title, sizeof(title), " Help item: %s ", item->title);
    lines = item->text;
    top   = item->line;
  }
  else
  {
    snprintf(title, sizeof(title), " Help item: not found ");
    ovwHdNotFoundPage(helpId, idLine, sizeof(idLine), notFound);
    lines = notFound;
  }

  // F1 inside the help window shows the next more general help.
  ULONG     context = OVW_HELP_SYSTEM;
  OVWHANDLE focus   = ovwa->focus;
  OVWHANDLE owner   = (focus != 0) ? ovwQueryWindow(focus, OVW_QW_OWNER) : 0;
  OVWINDOW *fw = ovwWindowData(focus);
  OVWINDOW *ow = ovwWindowData(owner);
  if (fw != nullptr && ow != nullptr)
  {
    // The viewer takes the help id of the focus window's owner. When both windows already carry
    // the system help id, it gets OVW_HELP_NONE, which the check at the top of this function turns
    // away, so the chain of help on help comes to an end.
    context = (fw->helpid == OVW_HELP_SYSTEM && ow->helpid == OVW_HELP_SYSTEM) ? OVW_HELP_NONE
                                                                             : ow->helpid;
  }

  OVRECT desk;
  (void)ovwQueryWindowRect(1, FALSE, &desk);
  int16_t R = ovwa->screen.right, B = ovwa->screen.bottom;
  // The edges are inclusive, hence the + 1: a desktop 80 columns wide gives a width of 76, one of
  // 85 or more gives 82.
  int16_t w = (desk.right - desk.left + 1 < 85) ? 76 : 82;
  int16_t left = desk.left, topRow = desk.top;
  if (ow != nullptr)
  {
    int16_t ol = ow->client.left, ot = ow->client.top;
    // The window opens at its owner's corner if that is near the top left or leaves enough room.
    // With w = 76 and R = 119, an owner at column 30 passes the width test, since 108 is below
    // 119. Otherwise the desktop corner is kept.
    if ((ol <= 9 && ot < 5) || (ol + w + 2 < R && ot + 22 < B))
    {
      left = ol;
      topRow = ot;
    }
  }
  int16_t col = left + 2, row = topRow + 1;
  // Cuts the width at the right screen edge: with left = 9, w = 76 and R = 79, col is 11 and the
  // width becomes 68.
  int16_t width = (col + w >= R) ? (int16_t)(R - col) : w;
  int16_t height = (int16_t)(B - row);
  // Only tall windows give up four rows: a height of 25 stays, 38 becomes 34.
  if (height > 25)
  {
    height -= 4;
  }

  OVWINDOW setup;
  ovwSetupWindowData(row, col, height, width,
                     VISIBLE | DISABLED | SAVEBITS | MOVEABLE | CASTSHADOW | SYNCPAINT,
                     OVW_HELP_SYSTEM, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  // Names the viewer as the focus window before it exists; the id is given to it further down,
  // ahead of ovwDlgBox. The dialog procedure finds the viewer by that same id.
  setup.focusId = OVW_HD_VIEWER;
  OVWHANDLE frame = ovwCreateWindow(1, OVW_FRAME, 1, 0, &setup, nullptr);
  if (frame == 0)
  {
    RETURN(0);
  }
  OVWINDOW tv;
  ovwSetupWindowData(0, 0, height, width,
                     TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | DISABLED | HFOLLOW |
                       VFOLLOW | SYNCPAINT | CLOSEMARK | VISIBLE,
                     context, ' ', ' ', 0, 0, 0, 0, 0, 0, title, OVW_HD_FOOTER, &tv);
  // The viewer gets the pointer to the lines, not a copy made here. They belong to the help
  // section or to the local not-found page.
  tv.tv.lines    = lines;
  tv.tv.topLine  = top;
  tv.tv.leftCol  = 0;
  tv.tv.markSize = 0;
  OVWHANDLE viewer = ovwCreateWindow(frame, OVW_TEXTVIEW, frame, 0, &tv, nullptr);
  if (viewer != 0)
  {
    (void)ovwSetWindowUShort(viewer, WINDOW_ID, OVW_HD_VIEWER);
  }
  ULONG rc = ovwDlgBox(1, 0, ovwHelpDlgWinProc, frame, (void *)(uintptr_t)request);

  // Enter in the text closes the dialog with the viewer's id: a normal close.
  RETURN((rc == OVW_HD_VIEWER) ? OVW_DLG_OK : rc);
}

// Folds both normal ways of closing, OK and cancel, into 0, so a caller sees a nonzero value only
// for other results.
ULONG ovwHelpCommand(ULONG helpId, ULONG requestCode, const char *argument)
{
  ULONG rc = ovwHelpDialog(helpId, requestCode, argument);

  return ((rc == OVW_DLG_OK) || (rc == OVW_DLG_CANCEL)) ? 0 : rc;
}
