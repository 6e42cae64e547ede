// Help dialog: the window every help request ends in; section and item
// pick lists and the collected search results ("grep").
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"

constexpr USHORT OVW_HD_VIEWER   = 0xFF01;   // the dialog's text viewer
constexpr ULONG  OVW_HD_MAXHITS  = 8192;     // grep results kept at most
constexpr ULONG  OVW_HD_ARGSIZE  = 128;

// Search settings, kept for the whole run.
struct OVHELPSEARCH
{
  char  argument[OVW_HD_ARGSIZE];
  BOOL  caseSens;
  BOOL  wholeWord;
  BOOL  thisSection;
  BOOL  backward;
  BOOL  titles;
  BOOL  grepList;
};
extern OVHELPSEARCH ovwHelpSearch;

// Modal help window for the id; 0 for id 0 / -3 or without a desktop.
// Ids -2 and -16 show the help system's own help; -16 also takes the
// request (1 items, 2 sections, 3 search, 4 search to list, 5 grep arg).
ULONG ovwHelpDialog(ULONG helpId, ULONG requestCode, const char *argument);
// The help window as a command: closing it, with Esc too, is how it ends,
// no failure of the command (0); other results as the dialog gives them.
ULONG ovwHelpCommand(ULONG helpId, ULONG requestCode, const char *argument);

// The request code of the last call, kept for the callers' tests.
extern ULONG ovwHelpLastRequest;
ULONG ovwHelpDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// The pick lists as the dialog shows them (the caller destroys them).
OVSELIST *ovwHelpSectionList();
OVSELIST *ovwHelpItemList(ULONG section);
// Collects the hits of the current search settings; NULL without a hit.
OVSELIST *ovwHelpGrepList();
// Frees the saved result list of the last grep.
void      ovwFreeHelpSearchResults();
