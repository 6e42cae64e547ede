// The one print routine, its hooks, the ansi colour table and output modes.
#pragma once

#include "lib/ovtypes.h"

typedef void (*OVH_CALLBACK)(char *text, void *userdata);

// Print-hook record, owned by whoever registers it; the library only links it.
struct OVH_INFO
{
  char         *buffer;      // caller's text buffer
  ULONG         size;        // a text is delivered only when shorter than this
  OVH_CALLBACK  callback;    // called after the text was copied into buffer
  void         *userdata;
  BOOL          active;
  BOOL          screenhook;  // stands for the screen: gets nothing while screen output is off
  OVH_INFO     *next;
  OVH_INFO     *prev;
};

constexpr int OVH_RAW   = 1;
constexpr int OVH_CLEAN = 2;
constexpr int OVH_REGISTER   = 0;
constexpr int OVH_DEREGISTER = 1;

constexpr int OV_ANSI_ENTRIES = 283;
constexpr int OV_ANSI_SIZE    = 24;
constexpr int OV_ANSI_RESET   = 256;
constexpr int OV_ANSI_BOLD    = 257;
constexpr BYTE OV_ANSI_ON     = 27;
constexpr BYTE OV_ANSI_OFF    = 0;

extern char ansi[OV_ANSI_ENTRIES][OV_ANSI_SIZE];

void  OvPrint(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
BOOL  OvPrintHook(int listtype, int operation, OVH_INFO *hook);
int   OvScreenState(int state);            // 0 on, 1 off, 2 query
void  OvSetAscii7Mode(BOOL flag);
BOOL  OvGetAscii7Mode();
void  OvSetAnsiMode(BYTE mode);
BYTE  OvGetAnsiMode();
void  OvSwitchAnsiPalette(int palette);
BOOL  OvReverseLookupAnsi(const char *color, BYTE *bg, BYTE *fg);
ULONG OvStripAnsiCodes(char *text);
