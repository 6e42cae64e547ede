// The scroll buffer behind the output window: connecting it to the print
// function, turning printed text with its colour and cursor sequences into
// cells, and saving or copying its lines.
//
// The per-character path (hook, write, scroll, sequences) carries no
// tracing on purpose: a trace routed to the screen would print from inside
// the print hook, and the path runs for every byte ever printed.
#include "lib/window/sbview.h"

#include <cstdio>
#include <cstring>

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/sbview_state.h"

OVWSBSTATE ovwsb = {};

BOOL      sbCheckCase = FALSE;
BOOL      sbCheckWord = FALSE;
BOOL      sbCheckBack = TRUE;
BOOL      sbCheckList = FALSE;
char      sbEntrySearchArgument[OVW_SB_ARGSIZE] = {};
OVSELIST *sbg_list  = NULL;
ULONG     sbg_index = 0;

// PC colour of each ANSI colour number 0..7.
static const BYTE ovwpAnsi2Pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// At most this many numbers in one sequence; the print function never
// writes more, so a longer one is taken for text.
constexpr int OVWP_MAXNUMS = 9;

OVCELL *ovwSbLineCells(ULONG line)
{
  OVSCROLLBUF *sb = ovwsb.sbuf;
  if (sb == NULL || line >= sb->length)
  {
    return NULL;
  }
  ULONG phys = ovwsb.ring + line;
  if (phys >= sb->length)
  {
    phys -= sb->length;
  }
  return (OVCELL *)sb->cells + (size_t)phys * sb->width;
}

ULONG ovwSbLineText(ULONG line, char *text)
{
  const OVCELL *cells = ovwSbLineCells(line);
  ULONG         n     = 0;

  if (cells != NULL)
  {
    ULONG width = ovwsb.sbuf->width;
    // A zero cell ends the line, even if a cursor jump left later cells written. Blanks at the end
    // are dropped as well. text needs width + 1 bytes; a line outside the buffer gives an empty
    // text and 0.
    while (n < width && cells[n].ch != 0)
    {
      text[n] = (char)cells[n].ch;
      n++;
    }
    while (n > 0 && text[n - 1] == ' ')
    {
      n--;
    }
  }
  text[n] = 0;
  return n;
}

ULONG ovwSbPage(const OVWINDOW *w)
{
  int rows = w->client.bottom - w->client.top;      // the last row is the status line
  return (rows > 0) ? (ULONG)rows : 0;
}

void ovwSbLimits(OVWINDOW *w)
{
  const OVSCROLLBUF *sb = w->sb.sbuf;
  if (sb == NULL)
  {
    return;
  }
  ULONG page  = ovwSbPage(w);
  int   cols  = w->client.right - w->client.left + 1;
  // The highest start positions that still fill the window. With length 1000 and a page of 24,
  // maxTop is 976; width 132 in 80 columns gives maxLeft 52. Whatever fits completely gets 0. The
  // present top and left are not adjusted here.
  w->sb.maxTop  = (page < sb->length) ? sb->length - page : 0;
  w->sb.maxLeft = (cols > 0 && (ULONG)cols < sb->width) ? (USHORT)(sb->width - (ULONG)cols) : 0;
}

ULONG ovwInitPrintfSBHook(OVSCROLLBUF *sbuf)
{
  ENTER();
  // The caller sets length, vsize and width and leaves cells NULL. The structure is kept by
  // pointer, so it must live until ovwTermPrintfSBHook.
  if (sbuf == NULL || ovwsb.sbuf != NULL || sbuf->cells != NULL)
  {
    RETURN(rc_pending);
  }
  if (sbuf->length < sbuf->vsize || sbuf->vsize == 0 || sbuf->width == 0)
  {
    RETURN(rc_invalid_data);
  }
  // A cell count past size_t would make a short buffer that writes overrun.
  if ((size_t)sbuf->length > SIZE_MAX / sizeof(OVCELL) / sbuf->width)
  {
    RETURN(rc_alloc_error);
  }
  sbuf->cells       = OvAllocMemory(1, (size_t)sbuf->length * sbuf->width * sizeof(OVCELL));
  ovwsb.markLine    = (OVCELL *)OvAllocMemory(1, (size_t)sbuf->width * sizeof(OVCELL));
  ovwsb.hookText    = (char *)OvAllocMemory(1, OV_PRINT_BUFSIZE);
  // All three buffers or none: a partial success is undone and the pointers are cleared, so that a
  // later attempt passes the checks above.
  if (sbuf->cells == NULL || ovwsb.markLine == NULL || ovwsb.hookText == NULL)
  {
    OvFreeMemory(sbuf->cells);
    OvFreeMemory(ovwsb.markLine);
    OvFreeMemory(ovwsb.hookText);
    sbuf->cells    = NULL;
    ovwsb.markLine = NULL;
    ovwsb.hookText = NULL;
    RETURN(rc_alloc_error);
  }
  // The virtual screen is the last vsize lines, and it counts as in use from the start: length
  // 1000 and vsize 25 give 975.
  sbuf->firstline = sbuf->length - sbuf->vsize;
  sbuf->markRel   = 0;
  sbuf->markCol   = 0;
  sbuf->markCols  = 0;
  sbuf->markLines = 1;
  ovwsb.sbuf      = sbuf;
  ovwsb.ring      = 0;
  ovwsb.col       = 0;
  ovwsb.row       = 0;
  ovwsb.savedCol  = 0;
  ovwsb.savedRow  = 0;
  ovwsb.fg        = 7;
  ovwsb.bg        = 0;

  // The hook is registered after buffer, position and colours are set, because printing may call
  // ovwpHookScrollBuffer from then on.
  ovwsb.hook            = OVH_INFO{};
  ovwsb.hook.buffer     = ovwsb.hookText;
  ovwsb.hook.size       = OV_PRINT_BUFSIZE;
  ovwsb.hook.callback   = ovwpHookScrollBuffer;
  ovwsb.hook.active     = TRUE;
  ovwsb.hook.screenhook = TRUE;
  (void)OvPrintHook(OVH_RAW, OVH_REGISTER, &ovwsb.hook);

  // The mode is remembered for ovwTermPrintfSBHook. ANSI is switched on unless the option 'a' was
  // given, which leaves the mode as it is.
  ovwsb.ansiMode = OvGetAnsiMode();
  if (OvaGetOption(OVA_SEL_FIRST, 'a') == NULL)
  {
    OvSetAnsiMode(OV_ANSI_ON);
  }
  TRACES(70, "scroll buffer %u x %u, virtual %u lines\n", (unsigned)sbuf->length,
         (unsigned)sbuf->width, (unsigned)sbuf->vsize);
  RETURN(rc_ok);
}

void ovwTermPrintfSBHook()
{
  ENTER();
  OVSCROLLBUF *sb = ovwsb.sbuf;
  if (sb != NULL)
  {
    // The saved mode is read before the state is cleared, and the hook is removed before its text
    // buffer and the cells are freed, as a print in between would write to freed memory.
    OvSetAnsiMode(ovwsb.ansiMode);
    (void)OvPrintHook(OVH_RAW, OVH_DEREGISTER, &ovwsb.hook);
    OvFreeMemory(ovwsb.copyLine);
    OvFreeMemory(ovwsb.lowerLine);
    OvFreeMemory(ovwsb.hookText);
    OvFreeMemory(ovwsb.markLine);
    OvFreeMemory(sb->cells);
    sb->cells = NULL;
    // Clears sbuf too, so a second call does nothing and a new buffer can be connected.
    ovwsb     = OVWSBSTATE{};
  }
  VRETURN();
}

// Logical line of a virtual-screen row.
static inline OVCELL *ovwpRowCells(ULONG row)
{
  return ovwSbLineCells(ovwsb.sbuf->length - ovwsb.sbuf->vsize + row);
}

void ovwpScrollUpOneLine()
{
  OVSCROLLBUF *sb = ovwsb.sbuf;

  ovwsb.col = 0;
  // Moving the ring start scrolls without copying cells: the oldest line becomes the newest. It
  // still holds its old text and has to be cleared below.
  if (++ovwsb.ring == sb->length)
  {
    ovwsb.ring = 0;
  }
  memset(ovwSbLineCells(sb->length - 1), 0, (size_t)sb->width * sizeof(OVCELL));
  if (sb->firstline > 0)
  {
    sb->firstline--;
  }
  if (!sb->viewFixed && sb->view != 0)
  {
    OVWINDOW *w = ovwWindowData(sb->view);
    // Text moves up one logical line per scroll, so a view that was scrolled back follows it and
    // keeps showing the same lines. With length 1000 and vsize 25, top 900 becomes 899, while top
    // 975 stays and shows the new output.
    if (w != NULL && w->wclass == OVW_SBVIEW && w->sb.top > 0 &&
        w->sb.top < sb->length - sb->vsize)
    {
      w->sb.top--;
    }
  }
}

void ovwpWriteCharacter(BYTE ch)
{
  OVSCROLLBUF *sb = ovwsb.sbuf;

  if (ch == '\n')
  {
    if (ovwsb.row >= sb->vsize - 1)
    {
      ovwpScrollUpOneLine();
    }
    else
    {
      ovwsb.row++;
      ovwsb.col = 0;
    }
    return;
  }
  // Wrapping happens on the last row. The scroll sets the column to 0, so the character then
  // starts the new line. On higher rows characters past the width are counted but not stored.
  if (sb->wrapLines && ovwsb.row >= sb->vsize - 1 && ovwsb.col >= sb->width)
  {
    ovwpScrollUpOneLine();
  }
  if (ovwsb.col < sb->width)
  {
    OVCELL *cell = ovwpRowCells(ovwsb.row) + ovwsb.col;
    cell->ch   = ch;
    cell->attr = (BYTE)(ovwsb.bg | ovwsb.fg);
  }
  // Stops at the largest value. Wrapping to 0 would let an overlong line start again over its own
  // beginning.
  if (ovwsb.col < 0xFFFFFFFFu)
  {
    ovwsb.col++;
  }
}

static inline ULONG ovwpLimitRow(LLONG row)
{
  ULONG last = ovwsb.sbuf->vsize - 1;
  // Gives a row that ovwpRowCells can address: with vsize 25, row 40 becomes 24.
  return (row < 0 || row > (LLONG)last) ? last : (ULONG)row;
}

// Colours of ESC[...m; FALSE rejects the sequence.
static BOOL ovwpSetColours(const ULONG *num, int count)
{
  // A lone 0 or 1 sets both colours, to 7 or 15 on 0. Inside a longer list the same numbers just
  // change the modifiers below.
  if (count == 1 && num[0] <= 1)
  {
    ovwsb.fg = (num[0] == 0) ? 7 : 15;
    ovwsb.bg = 0;
    return TRUE;
  }
  if (count == 6 && num[0] == 48 && num[1] == 5 && num[3] == 38 && num[4] == 5)
  {
    char  pair[OV_ANSI_SIZE * 2];
    BYTE  bg;
    BYTE  fg;
    // The pair is rebuilt in one fixed spelling, since the lookup takes text, and turned back into
    // PC colours. A pair it does not find rejects the sequence.
    snprintf(pair, sizeof(pair), "\x1b[48;5;%d;38;5;%dm", (int)num[2], (int)num[5]);
    if (!OvReverseLookupAnsi(pair, &bg, &fg))
    {
      return FALSE;
    }
    ovwsb.bg = (BYTE)(bg & 0xF0);
    ovwsb.fg = (BYTE)(fg & 0x0F);
    return TRUE;
  }
  // Modifiers act on colour numbers that follow them in the same sequence: 1;31 gives 8 + 4 = 12,
  // but 31;1 leaves 4. Likewise 5;44 gives 0x80 + 0x10 = 0x90.
  BYTE fgMod = 0;
  BYTE bgMod = 0;
  for (int i = 0; i < count; i++)
  {
    ULONG n = num[i];
    if (n == 0)
    {
      fgMod = 0;
      bgMod = 0;
    }
    else if (n == 1)
    {
      fgMod = 8;
    }
    else if (n == 5)
    {
      bgMod = 0x80;
    }
    else if (n >= 30 && n <= 37)
    {
      ovwsb.fg = (BYTE)(fgMod + ovwpAnsi2Pc[n - 30]);
    }
    else if (n >= 40 && n <= 47)
    {
      // Backgrounds are kept shifted into the high half, so that an attribute is simply bg | fg.
      ovwsb.bg = (BYTE)(bgMod + (ovwpAnsi2Pc[n - 40] << 4));
    }
    else if (n != 2 && n != 4 && n != 6 && n != 7 && n != 8)
    {
      return FALSE;
    }
  }
  return TRUE;
}

// One control sequence, seq pointing after "ESC[".  The bytes it takes
// (final letter included) go to used; FALSE rejects it before any effect
// except colours already set by an ESC[...m that fails on a later number.
static BOOL ovwpSequence(const char *seq, int *used)
{
  OVSCROLLBUF *sb = ovwsb.sbuf;
  ULONG        num[OVWP_MAXNUMS];
  int          count  = 0;
  int          digits = 0;
  ULONG        value  = 0;
  int          i      = 0;

  for (;; i++)
  {
    char c = seq[i];
    if (c >= '0' && c <= '9')
    {
      // Five digits limit a number to 99999, which keeps value far from overflowing.
      if (++digits > 5)
      {
        return FALSE;
      }
      value = value * 10 + (ULONG)(c - '0');
    }
    else if (c == ';')
    {
      if (digits == 0 || count == OVWP_MAXNUMS)
      {
        return FALSE;
      }
      num[count++] = value;
      digits = 0;
      value  = 0;
    }
    else
    {
      break;
    }
  }
  // The last number has no ';' behind it and is stored here, under the same limit of nine.
  if (digits != 0)
  {
    if (count == OVWP_MAXNUMS)
    {
      return FALSE;
    }
    num[count++] = value;
  }
  else if (count != 0)
  {
    return FALSE;                       // a trailing ';' leaves an empty number
  }
  // May be the terminating zero of a text that ends inside a sequence. The default case then
  // rejects it, and the caller ignores used.
  char final = seq[i];
  *used = i + 1;
  switch (final)
  {
    case 'J':
      if (count != 1 || num[0] != 2)
      {
        return FALSE;
      }
      // Clears the whole buffer, scrolled-off lines included, not just the virtual screen. Other J
      // forms are rejected.
      memset(sb->cells, 0, (size_t)sb->length * sb->width * sizeof(OVCELL));
      ovwsb.row = 0;
      ovwsb.col = 0;
      return TRUE;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    {
      if (count > 1)
      {
        return FALSE;
      }
      // A missing number means 1, so ESC[C moves one column.
      LLONG n = (count == 1) ? (LLONG)num[0] : 1;
      if (final == 'A')
      {
        ovwsb.row = ovwpLimitRow((LLONG)ovwsb.row - n);
      }
      else if (final == 'B')
      {
        ovwsb.row = ovwpLimitRow((LLONG)ovwsb.row + n);
      }
      else if (final == 'C')
      {
        // Added in 64 bits and capped, for the same reason as the column count in
        // ovwpWriteCharacter.
        ULN64 col = (ULN64)ovwsb.col + (ULN64)n;
        ovwsb.col = (col > 0xFFFFFFFFu) ? 0xFFFFFFFFu : (ULONG)col;
      }
      else
      {
        // A column left of the line has no cell to write to.
        ovwsb.col = ((LLONG)ovwsb.col > n) ? ovwsb.col - (ULONG)n : 0;
      }
      return TRUE;
    }
    case 'H':
      if (count == 0)
      {
        ovwsb.row = 0;
        ovwsb.col = 0;
        return TRUE;
      }
      if (count != 2)
      {
        return FALSE;
      }
      ovwsb.row = ovwpLimitRow((LLONG)num[0]);
      // The column is not limited: ovwpWriteCharacter and the K case both compare it with the
      // width before touching a cell.
      ovwsb.col = num[1];
      return TRUE;
    case 'K':
      if (count != 0)
      {
        return FALSE;
      }
      if (ovwsb.col < sb->width)
      {
        OVCELL *cells = ovwpRowCells(ovwsb.row);
        // Writes blanks in the current colours rather than zero cells, so the background shows up
        // to the end of the line. The cursor stays.
        for (ULONG c = ovwsb.col; c < sb->width; c++)
        {
          cells[c].ch   = ' ';
          cells[c].attr = (BYTE)(ovwsb.bg | ovwsb.fg);
        }
      }
      return TRUE;
    case 's':
    case 'u':
      if (count != 0)
      {
        return FALSE;
      }
      if (final == 's')
      {
        ovwsb.savedCol = ovwsb.col;
        ovwsb.savedRow = ovwsb.row;
      }
      else
      {
        ovwsb.col = ovwsb.savedCol;
        ovwsb.row = ovwpLimitRow((LLONG)ovwsb.savedRow);
      }
      return TRUE;
    case 'm':
      return (count != 0) ? ovwpSetColours(num, count) : FALSE;
    default:
      return FALSE;
  }
}

void ovwpHookScrollBuffer(char *text, void *)
{
  if (ovwsb.sbuf == NULL || text == NULL)
  {
    return;
  }
  const char *p = text;
  while (*p != 0)
  {
    BYTE c = (BYTE)*p;
    if (c == '\r')
    {
      p++;
      continue;
    }
    if (c == 27 && p[1] == '[')
    {
      int used = 0;
      if (ovwpSequence(p + 2, &used))
      {
        // Skips "ESC[" and what the sequence took: for ESC[1;31m used is 5 and p moves on by 7. A
        // rejected sequence is written as ordinary text from its ESC on.
        p += 2 + used;
        continue;
      }
    }
    ovwpWriteCharacter(c);
    p++;
  }
  // The view is painted once per printed text, after its last character, not once per character.
  if (ovwsb.sbuf->view != 0)
  {
    ovwPaintSbView(ovwsb.sbuf->view);
  }
}

// --- saving and copying -----------------------------------------------------

ULONG ovwSavePrintfSB(const char *fname, ULONG lines, BOOL fromEnd)
{
  ENTER();
  OVSCROLLBUF *sb = ovwsb.sbuf;
  if (sb == NULL)
  {
    OvPrint("Screen-buffer is not active, nothing to save!\n");
    RETURN(0);
  }
  char *line = (char *)OvAllocMemory(1, (size_t)sb->width + 2);
  if (line == NULL)
  {
    RETURN(0);
  }
  FILE *f = fopen(fname, "wb");
  if (f == NULL)
  {
    OvFreeMemory(line);
    OvPrint("Destination file '%s' cannot be created\n", fname);
    RETURN(0);
  }
  ULONG inUse = sb->length - sb->firstline;
  // 0 asks for every line in use (the save command without a count).
  ULONG n     = (lines == 0 || lines > inUse) ? inUse : lines;
  // With length 1000 and firstline 900, ten lines start at 990 from the end and at 900 otherwise.
  ULONG start = (n < inUse && fromEnd) ? sb->length - n : sb->firstline;
  ULONG done  = 0;
  for (; done < n; done++)
  {
    ULONG len = ovwSbLineText(start + done, line);
    // The newline replaces the terminator, and the length passed to fwrite makes up for it.
    line[len++] = '\n';
    if (fwrite(line, 1, len, f) != len)
    {
      OvPrint("Error writing to '%s', disk might be full\n", fname);
      break;
    }
  }
  // Buffered data may reach the disk only when the file is closed, so a full disk can show up here
  // first. Lowering the count tells the caller that not all lines were saved.
  if (fclose(f) != 0 && done == n)
  {
    OvPrint("Error writing to '%s', disk might be full\n", fname);
    done = (n > 0) ? n - 1 : 0;         // the last lines did not reach the disk
  }
  OvFreeMemory(line);
  TRACES(70, "saved %u of %u lines to '%s'\n", (unsigned)done, (unsigned)n, fname);
  RETURN(done);
}

// Copies lines first .. first + n - 1, each cut at from and at most cols
// characters, into new text.
static ULONG ovwpCopyLines(ULONG first, ULONG n, ULONG from, ULONG cols, char **text)
{
  OVSCROLLBUF *sb   = ovwsb.sbuf;
  char        *line = (char *)OvAllocMemory(1, (size_t)sb->width + 2);
  // Room for the worst case, n full lines with a newline each and one terminator. On success the
  // buffer passes to the caller.
  char        *out  = (char *)OvAllocMemory(1, (size_t)n * (sb->width + 1) + 1);

  *text = NULL;
  if (line == NULL || out == NULL)
  {
    OvFreeMemory(line);
    OvFreeMemory(out);
    return 0;
  }
  size_t pos = 0;
  ULONG  i   = 0;
  for (; i < n && first + i < sb->length; i++)
  {
    ULONG len = ovwSbLineText(first + i, line);
    // A line that ends before column from still gives its newline, so rows keep their places. With
    // from 5, cols 10 and a line of 8 characters, 3 are copied.
    if (from < len)
    {
      ULONG take = len - from;
      if (take > cols)
      {
        take = cols;
      }
      memcpy(out + pos, line + from, take);
      pos += take;
    }
    out[pos++] = '\n';
  }
  out[pos] = 0;
  OvFreeMemory(line);
  *text = out;
  return i;
}

ULONG ovwSaveToMemSB(ULONG lines, ULONG distance, char **text)
{
  ENTER();
  OVSCROLLBUF *sb = ovwsb.sbuf;
  *text = NULL;
  if (sb == NULL)
  {
    RETURN(0);
  }
  if (lines == 0)
  {
    int16_t rows = OvScreenRows();
    lines = (rows > 0) ? (ULONG)rows : 25;
  }
  if (distance == 0)
  {
    distance = 3;
  }
  ULONG inUse = sb->length - sb->firstline;
  ULONG first = sb->firstline;
  ULONG n     = inUse;
  if ((ULN64)lines + distance < inUse)
  {
    first = sb->length - distance - lines;
    n     = lines;
  }
  ULONG done = ovwpCopyLines(first, n, 0, sb->width, text);
  RETURN(done);
}

ULONG ovwSaveToMemMarkedSB(char **text)
{
  ENTER();
  OVSCROLLBUF *sb = ovwsb.sbuf;
  *text = NULL;
  if (sb == NULL || sb->markCols == 0)
  {
    RETURN(0);
  }
  // markRel counts from firstline, which drops by one per scrolled line until it reaches 0; up to
  // then the mark stays on the same text.
  ULONG done = ovwpCopyLines(sb->firstline + sb->markRel, sb->markLines, sb->markCol,
                             sb->markCols, text);
  RETURN(done);
}
