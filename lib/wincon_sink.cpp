// No console to draw into outside the Windows build: every call does
// nothing and the buffer query fails.
#include "lib/wincon.h"

static BOOL ovNoConInfo(OVWINCONINFO *)
{
  return FALSE;
}

static void ovNoConXY(int16_t, int16_t) {}
static void ovNoConAttr(USHORT) {}
static void ovNoConWrite(const char *, ULONG) {}
static void ovNoConWriteChars(int16_t, int16_t, const char *, ULONG) {}
static void ovNoConWriteCells(int16_t, int16_t, const OVCELL *, ULONG) {}
static void ovNoConReadCells(int16_t, int16_t, OVCELL *, ULONG) {}
static void ovNoConFillChar(int16_t, int16_t, ULONG, char) {}
static void ovNoConFillAttr(int16_t, int16_t, ULONG, USHORT) {}
static void ovNoConCursorInfo(BOOL, ULONG) {}

const OVWINCONSINK ovWinConPlatformSink = {
  ovNoConInfo,     ovNoConXY,        ovNoConAttr,       ovNoConWrite,
  ovNoConWriteChars, ovNoConWriteCells, ovNoConReadCells, ovNoConFillChar,
  ovNoConFillAttr, ovNoConCursorInfo,
};
