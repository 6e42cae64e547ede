// Fixed-column texts for sector numbers, counts and sizes.
//
// Each format exists twice: the qrntr form appends lead, value text and
// trailer to the caller's string and returns that string; the qrn form of the
// same name prints the same text.  Units are binary (1 KiB = 1024 bytes).
// A colour argument is an ansi string (or NULL for none); a coloured value is
// always followed by the ansi reset string.
#pragma once

#include "lib/ovtypes.h"

// "0x" and 8 hex digits up to 0xFFFFFFFF, else at least 10 hex digits
char *qrntrX10(char *str, const char *lead, ULN64 value, const char *color, const char *trailer);
void  qrnX10(const char *lead, ULN64 value, const char *color, const char *trailer);

// signed form of the above: blank or minus, then the magnitude; all ones stays positive
char *qrntrSX11(char *str, const char *lead, LLONG value, const char *color, const char *trailer);
void  qrnSX11(const char *lead, LLONG value, const char *color, const char *trailer);

char *qrntrLX8(char *str, const char *lead, ULONG value, const char *color, const char *trailer);
void  qrnLX8(const char *lead, ULONG value, const char *color, const char *trailer);

char *qrntrDec8(char *str, const char *lead, ULONG value, const char *trailer);
void  qrnDec8(const char *lead, ULONG value, const char *trailer);
char *qrntrDecX(char *str, const char *lead, ULONG value, const char *trailer);
char *qrntrDec4(char *str, const char *lead, USHORT value, const char *trailer);
void  qrnDec4(const char *lead, USHORT value, const char *trailer);

// 7-place size of a 32-bit sector count
char *qrntrSizeXiB(char *str, const char *lead, ULONG sectors, USHORT bps, const char *trailer);
void  qrnSizeXiB(const char *lead, ULONG sectors, USHORT bps, const char *trailer);
char *qrntrSizeBps(char *str, const char *lead, ULONG sectors, USHORT bps, const char *trailer);
void  qrnSizeBps(const char *lead, ULONG sectors, USHORT bps, const char *trailer);

// 7-place size of a 64-bit sector count
char *qrntrSz64XiB(char *str, const char *lead, ULN64 sectors, USHORT bps, const char *trailer);
void  qrnSz64XiB(const char *lead, ULN64 sectors, USHORT bps, const char *trailer);
char *qrntrSz64Bps(char *str, const char *lead, ULN64 sectors, USHORT bps, const char *trailer);
void  qrnSz64Bps(const char *lead, ULN64 sectors, USHORT bps, const char *trailer);
char *qrntrSz64Byte(char *str, const char *lead, ULN64 bytes, const char *trailer);
void  qrnSz64Byte(const char *lead, ULN64 bytes, const char *trailer);

// 4-place compact size of count units of 'unit' bytes (0 means 512)
char *qrntrS4XiB(char *str, const char *lead, ULONG count, ULONG unit, const char *trailer);
void  qrnSize(const char *lead, ULONG sectors, const char *trailer);   // default store's sector size
char *qrntrUlSiz4(char *str, const char *lead, ULONG sectors, const char *trailer);
void  qrnUlSiz4(const char *lead, ULONG sectors, const char *trailer);
char *qrntr64XiB(char *str, const char *lead, ULN64 bytes, const char *trailer);

// numbers with '.' between groups of three digits
char *qrntrUllDot20(char *str, const char *lead, ULN64 value, const char *trailer);
void  qrnUllDot20(const char *lead, ULN64 value, const char *trailer);
char *qrntrUlDot13(char *str, const char *lead, ULONG value, const char *trailer);
void  qrnUlDot13(const char *lead, ULONG value, const char *trailer);

// short MiB text for a disk-map box of 'width' characters; empty when it does not fit
char *qrnSizeMB(int width, ULONG sectors, USHORT bps, char *result);
