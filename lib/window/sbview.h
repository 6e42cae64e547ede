// The scroll-buffer output window: everything printed in windowed mode
// lands in one buffer of character cells (colour sequences become cell
// attributes), shown by a window of class Scrollbuffer that scrolls over
// it, marks a block, copies it to the clipboard and searches it.
//
// The buffer is a ring: "moving every line up" after a line feed only
// advances the ring's first line, so a line feed costs one emptied line,
// not a copy of the whole buffer.  Line numbers in this interface are
// logical (0 is the oldest line) and never physical positions in cells.
#pragma once

#include "lib/ovtypes.h"
#include "lib/screen.h"
#include "lib/window/ovwindow.h"

// Scroll buffer of the output window, supplied by the application (static
// data); the library fills in the rest when it is connected.
struct OVSCROLLBUF
{
  ULONG      vsize;            // lines of the virtual screen at the end of the buffer
  ULONG      width;            // cells per line
  ULONG      length;           // lines in the buffer, at least vsize
  ULONG      firstline;        // first line in use
  ULONG      markRel;          // first marked line, counted from firstline
  USHORT     markCol;
  USHORT     markCols;         // 0 = no mark
  USHORT     markLines;
  BOOL       viewFixed;        // a scrolled-back view keeps its line position
  BOOL       wrapLines;        // a character beyond the last virtual column starts a line
  OVWHANDLE  view;             // window showing the buffer, 0 until the application sets it
  void      *cells;            // length * width cells of two bytes (OVCELL), a ring
};

// Length of the search argument buffer.
constexpr ULONG OVW_SB_ARGSIZE = 128;
// At most this many hits go into the hit list.
constexpr ULONG OVW_SB_MAXHITS = 1024;

// Search settings and the hit list; they live until the end of the run.
extern BOOL      sbCheckCase;
extern BOOL      sbCheckWord;
extern BOOL      sbCheckBack;
extern BOOL      sbCheckList;
extern char      sbEntrySearchArgument[OVW_SB_ARGSIZE];
extern OVSELIST *sbg_list;
extern ULONG     sbg_index;

// Connects a buffer: 217 when one is connected already or the record has
// cells, 207 when length < vsize (or a size is 0), 208 without memory.
[[nodiscard]] ULONG ovwInitPrintfSBHook(OVSCROLLBUF *sbuf);
// Disconnects and frees; nothing when no buffer is connected.
void  ovwTermPrintfSBHook();

// The RAW print hook and its steps.
void  ovwpHookScrollBuffer(char *text, void *userdata);
void  ovwpWriteCharacter(BYTE ch);
void  ovwpScrollUpOneLine();

// Cells of logical buffer line (0 .. length - 1); NULL when no buffer is
// connected or the line does not exist.
OVCELL *ovwSbLineCells(ULONG line);

// Paints the view; after every output and by client-area painting.
void  ovwPaintSbView(OVWHANDLE hwnd);
// The Scrollbuffer class behaviour: keys (key in mp2), WM_SETFOCUS,
// WM_PERFORM_SEARCH and WM_PERFORM_GREP; 206 for a window without data.
ULONG ovwSbViewWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Searches from line (counted from firstline); on a hit line and column
// are set and the found line's text is returned (a buffer of the library,
// valid until the next search), else NULL.
char *ovwSbSearch(BOOL caseSensitive, BOOL wholeWord, BOOL backward, ULONG *line, USHORT *column);

// Lines written to the file (errors printed here).
ULONG ovwSavePrintfSB(const char *fname, ULONG lines, BOOL fromEnd);
// Lines copied into new text (the caller frees it with OvFreeMemory): count
// lines ending distance lines before the end; 0 count = screen height, 0
// distance = 3.  *text NULL when memory runs out or nothing is connected.
ULONG ovwSaveToMemSB(ULONG lines, ULONG distance, char **text);
// Lines of the mark copied into new text (the caller frees it).
ULONG ovwSaveToMemMarkedSB(char **text);

// Starts a search from outside: 2 backward now, 3 dialog for a backward
// search, 4 dialog for a backward list search, 5 hit list now; 0.
ULONG ovwSbViewFindRequest(ULONG request, const char *text);
