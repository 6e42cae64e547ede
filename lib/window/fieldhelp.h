// Small services for dialogs and list windows: numbers to and from entry
// field texts, the global insert mode, the output window's colour style,
// and the sort and mark texts of a list box's footer and title line.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Field texts are read through a work buffer of this size: a longer text
// is read from its first non-blank character, cut to 31 characters.
constexpr ULONG OVW_FIELD_WORK = 32;

// Colour-style bits of the output window.
constexpr ULONG OVW_CS_INVERT   = 0x1;     // invert all color values
constexpr ULONG OVW_CS_BRIGHT   = 0x2;     // force bright foreground
constexpr ULONG OVW_CS_BLUEBROWN = 0x4;    // use Blue/Brown background

// Write the value right-aligned in width (hexadecimal in capitals, no
// prefix) and repaint the field when one is given.
void   ovwDlgUs2Field(OVWHANDLE field, USHORT value, char *text, ULONG width, BOOL hex);
void   ovwDlgUl2Field(OVWHANDLE field, ULONG value, char *text, ULONG width, BOOL hex);
void   ovwDlgU642Field(OVWHANDLE field, ULN64 value, char *text, ULONG width, BOOL hex);

// Read a value; a text that does not start with a number leaves it unchanged.
void   ovwDlgField2Us(USHORT *value, const char *text, BOOL hex);
void   ovwDlgField2Ul(ULONG *value, const char *text, BOOL hex);
void   ovwDlgField2U64(ULN64 *value, const char *text, BOOL hex);

// Sets the insert mode of entry fields; returns the one before.
ULN64  ovwSetInsertMode(ULN64 mode);

// TRUE when an output window exists and its colour style has any of bits.
BOOL   ovwSbColorStyle(ULONG bits);
// The open output window's colour style (bits 1 invert, 2 bright, 4
// blue/brown background), 0 without one.
ULONG  ovwSbGetColorStyle();
// Gives the open output window the colour style and repaints it; FALSE
// when no output window is open.
BOOL   ovwSbSetColorStyle(ULONG style);

void   ovwListSort2frhText(OVWHANDLE hwnd);
void   ovwListMark2trhText(OVWHANDLE hwnd);
