// Keyboard handling of list boxes.
#include "lib/window/keys_list.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/clipboard.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/paint.h"
#include "lib/window/selist.h"
#include "lib/window/menubar.h"
#include "lib/window/selsort.h"
#include "lib/window/hexedit.h"
#include "lib/window/keys_list.h"
#include "lib/window/keys_text.h"
#include "lib/window/sbview.h"
#include "lib/window/ovwindow.h"
#include "lib/window/listdlg.h"

// Turns one keystroke into a move, mark, sort, copy or choice in a list box and reports the
// outcome to the owner window. The entry point bundles window and list, then branches on the style
// into a one-line value, a menu heading or a multi-line list. In the multi-line kind the current
// item is top plus cpos, and selected is derived from that sum. Handlers end by announcing a
// change and repainting, by refreshing only the match status, or by posting the key on to the
// owner. The type-ahead text lives in the anchor and so outlasts the single key.
static constexpr ULONG OVW_KEY_MENU_LB = 494;

static inline void *ovwPv(uintptr_t value)
{
  return (void *)value;
}

// Borrowed pointers for the handling of one key. The record lives on the stack of ovwIkeyListBox
// and owns nothing, so no helper may keep its address.
struct OVWLB
{
  OVWINBASE *base;
  OVWINDOW  *w;
  OVSELIST  *l;
};

// Packs the code above the window id in mp1: code 5 for window 300 gives 5 * 65536 + 300 = 327980.
// The list pointer itself goes along as mp2, and the message is posted, so the owner sees it after
// this key has been handled.
static void ovwLbNotify(OVWLB *b, ULONG code)
{
  (void)ovwPostMsg(b->base->owner, WM_CONTROL, ovwPv((code << 16) | b->base->us[WINDOW_ID]), b->l);
}

// Shows the characters typed so far, for multi-line lists with OVSEL_OPT_MATCH only. An empty
// match text blanks the status, which removes the display after the text was cleared.
static void ovwLbMatchStatus(OVWLB *b)
{
  if ((b->w->style & (DROPVALUE | DROPMENU)) || !(b->l->options & OVSEL_OPT_MATCH))
  {
    return;
  }
  if (ovwa->typeAheadText[0] == 0)
  {
    ovwSetSbviewStatus("", 0);
    return;
  }
  char status[96];
  snprintf(status, sizeof(status), "             Match: %s ", ovwa->typeAheadText);
  ovwSetSbviewStatus(status, 0);
}

// Common end of every key that moved or altered something. Multi-line handlers must set top and
// cpos before calling, because selected is computed here: top 10 and cpos 3 give 13. One-line
// styles have no cursor row, so their handlers write selected themselves and it is left alone.
static ULONG ovwLbChanged(OVWLB *b)
{
  if (!(b->w->style & (DROPVALUE | DROPMENU)))
  {
    b->l->selected = b->l->top + (ULONG)b->w->lb.cpos;
  }
  ovwLbMatchStatus(b);
  ovwLbNotify(b, OVW_LN_CHANGED);
  return ovwInvalidateWindow(b->base->self, TRUE, TRUE);
}

// Used when the current item stayed put. The status is still refreshed, because a key such as
// Backspace alters the match text without moving the cursor.
static ULONG ovwLbUnchanged(OVWLB *b)
{
  ovwLbMatchStatus(b);
  return rc_ok;
}

static ULONG ovwLbToOwner(OVWLB *b, void *mp1, void *mp2)
{
  (void)ovwPostMsg(b->base->owner, WM_CHAR, mp1, mp2);
  return rc_ok;
}

// The format must hold exactly one %u, which receives the length of the text. The pause after a
// successful copy holds up the calling thread while the message is on view.
static void ovwLbCopied(const char *text, const char *fmt)
{
  if (OvCopyClipBoardText(text) == 0)
  {
    char status[96];
    snprintf(status, sizeof(status), fmt, (unsigned)strlen(text));
    ovwSetSbviewStatus(status, 0);
    (void)OvSleepMsec(900);
  }
}

// Yields NULL for lists that get their items through itemFn, and for an index at or past count.
// Callers therefore have to read NULL as "no item data here", not as the end of the list.
static OVSELITEM *ovwLbItem(OVSELIST *l, ULONG i)
{
  return (l->itemFn == NULL && l->items != NULL && i < l->count) ? l->items[i] : NULL;
}

// --- drop-down value ----------------------------------------------------------

static ULONG ovwLbSpin(OVWLB *b, BOOL up)
{
  OVSELIST *l     = b->l;
  ULONG     start = l->selected;
  ULONG     i     = start;
  BOOL      wrap  = (b->w->style & SPINWRAP) ? TRUE : FALSE;

  // Walks until it meets an entry that can be chosen, an end without SPINWRAP, or the starting
  // entry. With three entries, start 2 and wrapping, Down tries 0, then 1, and gives up on
  // reaching 2 again.
  for (;;)
  {
    if (up)
    {
      if (i == 0)
      {
        if (!wrap)
        {
          break;
        }
        i = l->count - 1;
      }
      else
      {
        i--;
      }
    }
    else
    {
      if (i + 1 >= l->count)
      {
        if (!wrap)
        {
          break;
        }
        i = 0;
      }
      else
      {
        i++;
      }
    }
    // Ends the loop when every other entry is disabled, and also in a list of one entry, where
    // wrapping leads straight back to the start.
    if (i == start)
    {
      break;
    }
    OVSELITEM *it = ovwLbItem(l, i);
    // An entry without item data counts as selectable, so stepping also works for lists filled
    // through itemFn.
    if (it == NULL || !(it->flags & OVSEL_DISABLED))
    {
      l->selected = i;
      break;
    }
  }
  return (l->selected != start) ? ovwLbChanged(b) : ovwLbUnchanged(b);
}

static ULONG ovwLbDropValue(OVWLB *b, ULONG key, void *mp1, void *mp2)
{
  OVSELIST *l = b->l;
  // Kept so that a key which lands on the same entry sends no change message and causes no
  // repaint.
  ULONG     old = l->selected;

  switch (key)
  {
    case c_C: case a_C: case c_INSERT:
    {
      OVSELITEM *it = ovwLbItem(l, l->selected);
      if (it != NULL && it->text != NULL)
      {
        ovwLbCopied(it->text, "Copied %u drop-down list bytes to the clipboard");
      }
      return rc_ok;
    }
    case k_ENTER:
      // Plain Enter confirms the value on display. With ENTERDROP it opens the list instead, just
      // as Alt+Enter does in either case.
      if (!(b->w->style & ENTERDROP))
      {
        ovwLbNotify(b, OVW_LN_CHOSEN);
        return rc_ok;
      }
      [[fallthrough]];
    case a_ENTER: case OVW_KEY_MENU_LB:
    {
      // Works on a copy, so shifting the popup up by one row does not move the window's own
      // border. A field already on row 0 keeps its position.
      OVRECT pos = b->w->border;
      if (pos.top > 0)
      {
        pos.top--;
      }
      // The popup shows the owner's help when the owner has window data, and the field's own help
      // otherwise.
      OVWINDOW *ow   = ovwWindowData(b->base->owner);
      ULONG     help = (ow != NULL) ? ow->helpid : b->w->helpid;
      ULONG     r    = ovwListBox(OVW_DESKTOP, b->base->self, &pos, b->w->title, "", help, 0x2000,
                                  b->w->clientColor, b->w->borderColor, l);
      // Result 2 holds back OVW_LN_CHOSEN only. The change message and the repaint below follow
      // for every result.
      if (r != 2)
      {
        ovwLbNotify(b, OVW_LN_CHOSEN);
      }
      return ovwLbChanged(b);
    }
    case k_HOME: case k_PGUP:
      l->selected = 0;
      return (old != 0) ? ovwLbChanged(b) : ovwLbUnchanged(b);
    case k_END: case k_PGDN:
      // Cannot wrap below zero, because ovwIkeyListBox hands empty lists to the owner before this
      // handler is reached.
      l->selected = l->count - 1;
      return (old != l->selected) ? ovwLbChanged(b) : ovwLbUnchanged(b);
    case k_UP:
      return ovwLbSpin(b, TRUE);
    case k_DOWN:
      return ovwLbSpin(b, FALSE);
    default:
      if (key >= 32 && key <= 255 && key != '`')
      {
        // Letters are folded to upper case for the search, 'b' (98) becoming 'B' (66). Whether
        // something was found is read from selected, not from the call's result.
        char ch = (char)((key >= 'a' && key <= 'z') ? key - 32 : key);
        (void)OvSelCharSelect(l, ch);
        return (l->selected != old) ? ovwLbChanged(b) : ovwLbUnchanged(b);
      }
      return ovwLbToOwner(b, mp1, mp2);
  }
}

// --- menu heading -------------------------------------------------------------

static ULONG ovwLbDropMenu(OVWLB *b, ULONG key, void *mp1, void *mp2)
{
  OVSELIST *l = b->l;

  switch (key)
  {
    case c_C: case a_C: case c_INSERT: case a_U:
    {
      OVWINDOW *sb = (ovwa->sbview > OVW_DESKTOP4) ? ovwWindowData(ovwa->sbview) : NULL;
      // A marked area in the scroll-buffer view takes precedence: the key then goes to the owner,
      // and the heading is not copied.
      if (sb != NULL && sb->sb.sbuf != NULL && sb->sb.sbuf->markCols != 0)
      {
        return ovwLbToOwner(b, mp1, mp2);
      }
      // Alt+U shares this case only for the test above. Without a marked area it is consumed and
      // has no effect.
      if (key != a_U && b->w->title != NULL)
      {
        ovwLbCopied(b->w->title, "Copied %u menu-heading bytes to the clipboard");
      }
      return rc_ok;
    }
    case k_ENTER: case a_ENTER: case k_UP: case k_DOWN:
    {
      ULONG r = ovwListBox(OVW_DESKTOP, b->base->self, &b->w->border, "", "", b->w->helpid, 0xA000,
                           141, 157, l);
      if (r != 2)
      {
        (void)ovwPostMsg(b->base->owner, WM_MENUSELECT, ovwPv(r), ovwPv(b->base->us[WINDOW_ID]));
      }
      // miscInfo is read as a menu bar only while OVSEL_MISC_DESC is clear, so that bit must be
      // set whenever the pointer refers to something else.
      if (l->miscInfo != NULL && !(l->astatus & OVSEL_MISC_DESC))
      {
        OVMENUBAR *bar = (OVMENUBAR *)(void *)l->miscInfo;
        for (ULONG i = 0; i < bar->count && i < OVMENU_PULLDOWNS; i++)
        {
          // Finds the heading by comparing list pointers and records it as the default pulldown,
          // whatever the popup returned.
          if (bar->pulldown[i] != NULL && bar->pulldown[i]->items == l)
          {
            bar->defaultPulldown = i;
          }
        }
      }
      return rc_ok;
    }
    case k_F10: case s_F10: case OVW_KEY_MENU_LB:
      (void)ovwPostMsg(b->base->owner, WM_MENUEND, ovwPv(2), NULL);
      return rc_ok;
    case k_LEFT:
      (void)ovwSetFocus(ovwFindPrevFocus(b->base->self, FALSE));
      return rc_ok;
    case k_RIGHT:
      (void)ovwSetFocus(ovwFindNextFocus(b->base->self, FALSE));
      return rc_ok;
    default:
      return ovwLbToOwner(b, mp1, mp2);
  }
}

// --- multi-line list ----------------------------------------------------------

static ULONG ovwLbCurrent(OVWLB *b)
{
  return b->l->top + (ULONG)b->w->lb.cpos;
}

// Row of the last item on the first page: 9 for 25 items in 10 rows, 3 for 4 items in 10 rows, and
// 0 for an empty list.
static ULONG ovwLbLastRow(OVWLB *b)
{
  ULONG rows = (b->l->vsize < b->l->count) ? b->l->vsize : b->l->count;
  return (rows > 0) ? rows - 1 : 0;
}

// Passes a position far beyond any real item and leaves it to OvSelSetPosition to settle top. The
// cursor row is then set on its own, since it is not part of the list.
static void ovwLbGoEnd(OVWLB *b)
{
  (void)OvSelSetPosition(b->l, 0x7FFFFFFF);
  b->w->lb.cpos = (int16_t)ovwLbLastRow(b);
}

// Matches only disabled items that also carry the separator bit or 0x40. Ordinary disabled items
// can still be landed on, which is what lets Enter explain why they are disabled.
static BOOL ovwLbSkip(OVWLB *b)
{
  OVSELITEM *it = ovwLbItem(b->l, ovwLbCurrent(b));
  return (it != NULL && (it->flags & OVSEL_DISABLED) && (it->flags & (OVSEL_SEPARATOR | 0x40))) ? TRUE
                                                                                                : FALSE;
}

static void ovwLbStep(OVWLB *b, BOOL up)
{
  // The guard limits the walk to count + 1 steps, so a list made up of nothing but skipped lines
  // cannot loop forever.
  for (ULONG guard = 0; guard <= b->l->count; guard++)
  {
    if (up)
    {
      if (b->w->lb.cpos > 0)
      {
        b->w->lb.cpos--;
      }
      else if (b->l->top == 0 || OvSelScrollUp(b->l) != rc_ok)
      {
        ovwLbGoEnd(b);
        return;
      }
    }
    else
    {
      // The cursor moves down only while there is both another row in the window and another item
      // below. Otherwise the list scrolls, and at its very end it starts over at the first item.
      if ((ULONG)b->w->lb.cpos + 1 < b->l->vsize && ovwLbCurrent(b) + 1 < b->l->count)
      {
        b->w->lb.cpos++;
      }
      else if (b->l->top + b->l->vsize >= b->l->count || OvSelScrollDown(b->l) != rc_ok)
      {
        b->l->top     = 0;
        b->w->lb.cpos = 0;
        return;
      }
    }
    if (ovwLbCurrent(b) >= b->l->count || !ovwLbSkip(b))
    {
      return;
    }
  }
}

// Places item i so that top + cpos equals i. With 10 rows, item 4 gives top 0 and row 4, while
// item 23 goes to the bottom row: row 9 and top 14.
static void ovwLbMakeCurrent(OVWLB *b, ULONG i)
{
  if (i < b->l->vsize)
  {
    b->l->top     = 0;
    b->w->lb.cpos = (int16_t)i;
  }
  else
  {
    b->w->lb.cpos = (int16_t)(b->l->vsize - 1);
    (void)OvSelSetPosition(b->l, i - (b->l->vsize - 1));
    // Set again after the call, so the sum holds whatever OvSelSetPosition made of the request.
    b->l->top = i - (b->l->vsize - 1);
  }
}

static ULONG ovwLbMarks(OVWLB *b, ULONG mode)
{
  OVSELIST *l = b->l;
  if (l->markinfo == NULL)
  {
    return ovwLbUnchanged(b);
  }
  ULONG keep = l->selected;
  for (ULONG i = 0; i < l->count; i++)
  {
    (void)OvSelSetSelected(l, i, mode, OVSEL_MARKED);
  }
  // Put back so that nothing the marking calls did to selected survives the loop when
  // ovwListMark2trhText runs.
  l->selected = keep;
  ovwListMark2trhText(b->base->self);
  return ovwLbChanged(b);
}

static ULONG ovwLbMarkChar(OVWLB *b, BOOL reverse)
{
  OVSELIST *l = b->l;
  ULONG     keep = l->selected;
  for (ULONG i = 0; i < l->count; i++)
  {
    OVSELITEM *it = ovwLbItem(l, i);
    // Items without text count as a miss. The comparison below turns hit and miss around when
    // reverse is set: with '*' as mark character, "*abc" gets 1 for Alt+[ and 0 for Alt+].
    BOOL       hit = (it != NULL && it->text != NULL && (BYTE)it->text[0] == (BYTE)l->markChar);
    (void)OvSelSetSelected(l, i, (hit != reverse) ? 1 : 0, OVSEL_MARKED);
  }
  l->selected = keep;
  ovwListMark2trhText(b->base->self);
  return ovwLbChanged(b);
}

static void ovwLbCopy(OVWLB *b)
{
  OVSELIST *l = b->l;
  if (l->markinfo != NULL && l->markinfo->count != 0 && l->markinfo->marks != NULL)
  {
    // Starts at 1 for the terminator, and each text adds its length plus a newline: "ab" and "cde"
    // need 1 + 3 + 4 = 8 bytes.
    size_t size = 1;
    int    n    = 0;
    for (ULONG i = 1; i < l->count && i < l->tsize; i++)
    {
      OVSELITEM *it = ovwLbItem(l, i);
      if (l->markinfo->marks[i] != 0 && it != NULL && it->text != NULL)
      {
        size += strlen(it->text) + 1;
      }
    }
    char *text = (char *)OvAllocMemory(1, size);
    if (text == NULL)
    {
      return;
    }
    // Must pick exactly the items the sizing loop picked, as strcat does not check the size of the
    // block.
    for (ULONG i = 1; i < l->count && i < l->tsize; i++)
    {
      OVSELITEM *it = ovwLbItem(l, i);
      if (l->markinfo->marks[i] != 0 && it != NULL && it->text != NULL)
      {
        strcat(text, it->text);
        strcat(text, "\n");
        n++;
      }
    }
    if (OvCopyClipBoardText(text) == 0)
    {
      char status[96];
      if (n < 2)
      {
        snprintf(status, sizeof(status), "Copied one listitem of %u bytes to the clipboard",
                 (unsigned)strlen(text));
      }
      else
      {
        snprintf(status, sizeof(status), "Copied %d listitems in %u bytes to the clipboard", n,
                 (unsigned)strlen(text));
      }
      ovwSetSbviewStatus(status, 0);
      (void)OvSleepMsec(900);
    }
    OvFreeMemory(text);
    return;
  }
  // Reached only when nothing is marked: the item under the cursor is copied instead.
  OVSELITEM *it = ovwLbItem(l, ovwLbCurrent(b));
  if (it != NULL && it->text != NULL)
  {
    ovwLbCopied(it->text, "Copied one listitem of %u bytes to the clipboard");
  }
}

static ULONG ovwLbChoose(OVWLB *b, ULONG key, void *mp1, void *mp2)
{
  OVSELITEM *it = ovwLbItem(b->l, ovwLbCurrent(b));
  ovwa->typeAheadText[0] = 0;
  // Right Arrow acts here only on an enabled submenu item while ovwMenuRightArrow is off. In all
  // other cases the owner gets the key. Enter and F8 pass this test.
  if (key == k_RIGHT &&
      (it == NULL || !(it->flags & OVSEL_SUBMENU) || (it->flags & OVSEL_DISABLED) || ovwMenuRightArrow))
  {
    return ovwLbToOwner(b, mp1, mp2);
  }
  // This path does not go through ovwLbChanged, so selected has to be brought up to date here,
  // before the owner is told of the choice.
  b->l->selected = ovwLbCurrent(b);
  if (it != NULL && (it->flags & OVSEL_SEPARATOR))
  {
    return rc_ok;                      // a line, not an item: nothing to choose or explain
  }
  if (it != NULL && (it->flags & OVSEL_DISABLED))
  {
    // Only Enter brings up the explanation. Other keys on a disabled item end quietly, without
    // notifying the owner.
    if (key == k_ENTER)
    {
      BOOL why = (it->info != NULL && it->info[0] != 0);
      (void)OvNamedMessage(TRUE, 900930, " MENU: Disabled menu-item ",
                           "Menu item '%s' is currently DISABLED!\n\nYou may need to perform other "
                           "actions or use different menu items first to enable the functionality "
                           "behind the one now selected.%s%s\n",
                           (it->text != NULL) ? it->text : "",
                           why ? "\n\nLikely reason(s) to disable this menu item:\n\n" : "",
                           why ? it->info : "");
    }
    return rc_ok;
  }
  ovwLbNotify(b, OVW_LN_CHOSEN);
  return rc_ok;
}

static ULONG ovwLbLower(ULONG ch)
{
  return (ch >= 'A' && ch <= 'Z') ? ch + 32 : ch;
}

static ULONG ovwLbCharKey(OVWLB *b, ULONG key, void *mp1, void *mp2)
{
  OVSELIST *l = b->l;
  if (l->itemFn != NULL)
  {
    return ovwLbToOwner(b, mp1, mp2);
  }
  char *match = ovwa->typeAheadText;
  if (l->options & OVSEL_OPT_MATCH)
  {
    size_t len = strlen(match);
    // Needs room for the new character and the terminator. When the buffer is full the key is
    // dropped and the text stays as it is.
    if (len + 1 >= sizeof(ovwa->typeAheadText))
    {
      return ovwLbUnchanged(b);
    }
    match[len]     = (char)key;
    match[len + 1] = 0;
    // Searches from the first item each time, not from the cursor, so each further character
    // narrows the search over the whole list.
    for (ULONG i = 0; i < l->count; i++)
    {
      OVSELITEM *it = l->items[i];
      // The length test keeps text + matchCol inside the string for items shorter than the match
      // column.
      if (it != NULL && it->text != NULL && strlen(it->text) >= l->matchCol &&
          strncasecmp(it->text + l->matchCol, match, len + 1) == 0)
      {
        ovwLbMakeCurrent(b, i);
        return ovwLbChanged(b);
      }
    }
    // Takes the character back, so a mistyped key does not spoil the text matched so far.
    match[len] = 0;
    return ovwLbUnchanged(b);
  }
  for (ULONG i = 0; i < l->count; i++)
  {
    OVSELITEM *it = l->items[i];
    // Index 0 means the item has no hot key. In "Save" an index of 3 makes 'v' the key, in either
    // case.
    if (it == NULL || it->index == 0 || it->text == NULL || strlen(it->text) < it->index)
    {
      continue;
    }
    BYTE c = (BYTE)it->text[it->index - 1];    // index counts from 1
    if (ovwLbLower(c) == ovwLbLower(key))
    {
      ovwLbMakeCurrent(b, i);
      if ((b->w->style & HOTSELECT) && !(it->flags & OVSEL_DISABLED))
      {
        ovwLbNotify(b, OVW_LN_CHOSEN);
      }
      return ovwLbChanged(b);
    }
  }
  return ovwLbUnchanged(b);
}

// Kinds 1 to 7 go to OvSelSortString, 8 reverses the order and 9 sorts by user data. Kind 0 is
// recognised as a sort key, but the caller leaves the order alone for it.
static BOOL ovwLbSortKey(ULONG key, ULONG *kind)
{
  switch (key)
  {
    case c_X: case c_F2: *kind = 1; return TRUE;
    case c_D: case c_F1: *kind = 2; return TRUE;
    case c_Y: case c_F9: *kind = 3; return TRUE;
    case c_T: case c_F5: *kind = 4; return TRUE;
    case c_B: case c_F6: *kind = 5; return TRUE;
    case c_N: case c_F3: *kind = 6; return TRUE;
    case c_E: case c_F4: *kind = 7; return TRUE;
    case c_R: case c_F8: *kind = 8; return TRUE;
    case c_U: case c_F7: *kind = 9; return TRUE;
    case c_S:            *kind = 0; return TRUE;
    default: return FALSE;
  }
}

// Lower-case letter of an Alt letter key, 0 for other keys.
static ULONG ovwLbAltLetter(ULONG key)
{
  // The subtraction relies on the Alt codes of a row being consecutive in keyboard order: a_Q + 2
  // yields 'e'. The bottom row is mapped key by key instead.
  static const char row1[] = "qwertyuiop";
  static const char row2[] = "asdfghjkl";
  if (key >= a_Q && key <= a_P)  return (ULONG)row1[key - a_Q];
  if (key >= a_A && key <= a_L)  return (ULONG)row2[key - a_A];
  switch (key)
  {
    case a_Z: return 'z';
    case a_X: return 'x';
    case a_B: return 'b';
    case a_N: return 'n';
    case a_M: return 'm';
    default:  return 0;
  }
}

static ULONG ovwLbMulti(OVWLB *b, ULONG key, void *mp1, void *mp2)
{
  OVSELIST *l    = b->l;
  ULONG     kind = 0;
  char     *match = ovwa->typeAheadText;

  // Tested before the switch, so none of these control keys reaches the cases below, not even when
  // the list has no sort data.
  if (ovwLbSortKey(key, &kind))
  {
    if (l->sortinfo == NULL)
    {
      return ovwLbToOwner(b, mp1, mp2);
    }
    l->selected = ovwLbCurrent(b);
    BOOL sorted = (kind == 0) ? FALSE : (kind == 8) ? OvSelReverseOrder(l)
                : (kind == 9) ? OvSelSortUserData(l) : OvSelSortString(l, kind);
    if (!sorted)
    {
      return ovwLbUnchanged(b);
    }
    ovwListSort2frhText(b->base->self);
    ovwPositionListBox(b->base->self);
    // Worked out after ovwPositionListBox, so it uses the top that applies by then: selected 17
    // with top 12 gives row 5. An item above the window puts the cursor on row 0.
    b->w->lb.cpos = (int16_t)((l->selected >= l->top) ? l->selected - l->top : 0);
    return ovwLbChanged(b);
  }
  switch (key)
  {
    // The characters listed as cases here and below are commands, so they can never become part of
    // the type-ahead text.
    case c_A: case '*': case '=':
      return ovwLbMarks(b, 1);
    case c_Z:
      return ovwLbMarks(b, 0);
    case k_TAB: case '-':
      return ovwLbMarks(b, 2);
    case a_LBRACKET: case a_RBRACKET:
      if (l->markinfo == NULL)
      {
        return ovwLbToOwner(b, mp1, mp2);
      }
      return ovwLbMarkChar(b, (key == a_RBRACKET) ? TRUE : FALSE);
    case ' ': case '+': case k_INSERT:
      if (l->markinfo == NULL)
      {
        return ovwLbUnchanged(b);
      }
      {
        ULONG cur = ovwLbCurrent(b);
        (void)OvSelSetSelected(l, cur, 2, OVSEL_MARKED);
        ovwListMark2trhText(b->base->self);
        match[0] = 0;
        // Moves on after marking, so pressing the key repeatedly marks one item after another.
        ovwLbStep(b, FALSE);
        return ovwLbChanged(b);
      }
    case c_C: case a_C: case c_INSERT:
      ovwLbCopy(b);
      return ovwLbUnchanged(b);
    case k_BACKSP:
      if (match[0] != 0)
      {
        match[strlen(match) - 1] = 0;
      }
      return ovwLbUnchanged(b);
    case c_BACKSP:
      match[0] = 0;
      return ovwLbUnchanged(b);
    case k_ENTER: case k_F8: case k_RIGHT:
      return ovwLbChoose(b, key, mp1, mp2);
    case k_HOME:
      (void)OvSelSetPosition(l, 0);
      l->top = 0;
      b->w->lb.cpos = 0;
      match[0] = 0;
      return ovwLbChanged(b);
    case k_END:
      ovwLbGoEnd(b);
      match[0] = 0;
      return ovwLbChanged(b);
    case k_UP: case k_DOWN:
      ovwLbStep(b, (key == k_UP) ? TRUE : FALSE);
      match[0] = 0;
      return ovwLbChanged(b);
    case k_PGUP:
    {
      ULONG top = l->top;
      int   cpos = b->w->lb.cpos;
      match[0] = 0;
      // The first press goes to the top row, and later ones turn pages. With 10 rows, top 15 and
      // row 4 it leads to row 0, then top 5, then top 0.
      if (cpos != 0)
      {
        b->w->lb.cpos = 0;
      }
      else if (top != 0)
      {
        l->top = (top <= l->vsize) ? 0 : top - l->vsize;
      }
      return (top != l->top || cpos != b->w->lb.cpos) ? ovwLbChanged(b) : ovwLbUnchanged(b);
    }
    case k_PGDN:
    {
      ULONG top = l->top;
      int   cpos = b->w->lb.cpos;
      match[0] = 0;
      if ((ULONG)cpos + 1 < l->vsize)
      {
        b->w->lb.cpos = (int16_t)ovwLbLastRow(b);
      }
      else if (top + l->vsize < l->count)
      {
        l->top = top + l->vsize;
        // The last page may be shorter than the window. With 25 items in 10 rows, row 9 and top 10
        // lead to top 20; item 29 does not exist, so the cursor falls back to row 4, item 24.
        if (ovwLbCurrent(b) >= l->count)
        {
          b->w->lb.cpos = (int16_t)(l->count - 1 - l->top);
        }
      }
      return (top != l->top || cpos != b->w->lb.cpos) ? ovwLbChanged(b) : ovwLbUnchanged(b);
    }
    default:
    {
      ULONG letter = ovwLbAltLetter(key);
      // Alt letters stand for plain letters only in sortable lists and begin a fresh match. In
      // other lists they are passed to the owner.
      if (letter != 0)
      {
        if (l->sortinfo == NULL)
        {
          return ovwLbToOwner(b, mp1, mp2);
        }
        match[0] = 0;
        return ovwLbCharKey(b, letter, mp1, mp2);
      }
      if (key >= 32 && key <= 255 && key != '<' && key != '>' && key != '`')
      {
        return ovwLbCharKey(b, key, mp1, mp2);
      }
      return ovwLbToOwner(b, mp1, mp2);
    }
  }
}

ULONG ovwIkeyListBox(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  OVWINBASE *base = (hwnd != 0) ? ovwHandle2Base(hwnd) : NULL;
  ULONG      key  = (ULONG)(uintptr_t)mp2;

  ENTER();
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  OVWLB b = {base, base->window, base->window->lb.list};
  // The handlers below rely on count being at least 1, for example when they compute count - 1, so
  // an empty list passes every key to its owner.
  if (b.l == NULL || b.l->count == 0 || (b.l->items == NULL && b.l->itemFn == NULL))
  {
    RETURN(ovwLbToOwner(&b, mp1, mp2));
  }
  if (b.w->style & DROPVALUE)
  {
    RETURN(ovwLbDropValue(&b, key, mp1, mp2));
  }
  if (b.w->style & DROPMENU)
  {
    RETURN(ovwLbDropMenu(&b, key, mp1, mp2));
  }
  RETURN(ovwLbMulti(&b, key, mp1, mp2));
}
