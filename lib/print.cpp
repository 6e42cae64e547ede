// Minimal print routine until hooks, colours and the log land.
#include "lib/print.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char ansi[OV_ANSI_ENTRIES][OV_ANSI_SIZE];

static int  screen_act = 0;
static BOOL ovc_ascii7 = FALSE;
static BYTE ovc_ansi   = OV_ANSI_ON;

void OvPrint(const char *fmt, ...)
{
  static char buf[4096];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  if (screen_act == 0)
  {
    fputs(buf, stdout);
    fflush(stdout);
  }
}
BOOL OvPrintHook(int, int, OVH_INFO *) { return FALSE; }
int  OvScreenState(int state) { if (state != 2) screen_act = state; return screen_act; }
void OvSetAscii7Mode(BOOL flag) { ovc_ascii7 = flag; }
BOOL OvGetAscii7Mode() { return ovc_ascii7; }
void OvSetAnsiMode(BYTE mode) { ovc_ansi = mode; for (auto &e : ansi) e[0] = (char)mode; }
BYTE OvGetAnsiMode() { return ovc_ansi; }
void OvSwitchAnsiPalette(int) {}
BOOL OvReverseLookupAnsi(const char *, BYTE *, BYTE *) { return FALSE; }
ULONG OvStripAnsiCodes(char *text) { return (ULONG)strlen(text); }
