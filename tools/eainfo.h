// OS/2 extended attributes (FEA lists on disk, gathered into FEA2 lists)
// and POSIX mode and owner texts, shared by the filesystem modules.
#pragma once

#include "lib/ovtypes.h"

// FEA entry on disk:
//   0  u8   flags: bit 7 needed; bits 0-1 storage 0 inline, 1 sectors, 2/3 allocation sector; 2-6 zero
//   1  u8   name length n (not 0)
//   2  u16  value length v (not 0; 8 for storage 1-3)
//   4  n+1  name, zero-terminated
//   5+n v   value: inline, or {u32 data size, u32 LSN}
// FEA2 list: u32 total length, then entries {u32 next, u8 flags, u8 n, u16 v, name + 0, value},
// each (n + v + 12) & ~3 bytes.
constexpr BYTE   QRN_FEA_NEEDED   = 0x80;
constexpr BYTE   QRN_FEA_STORAGE  = 0x03;
constexpr BYTE   QRN_FEA_RESERVED = 0x7C;

constexpr USHORT QRN_EAT_BINARY = 0xFFFE;
constexpr USHORT QRN_EAT_ASCII  = 0xFFFD;
constexpr USHORT QRN_EAT_BITMAP = 0xFFFB;
constexpr USHORT QRN_EAT_META   = 0xFFFA;
constexpr USHORT QRN_EAT_ICON   = 0xFFF9;
constexpr USHORT QRN_EAT_EANAME = 0xFFEE;
constexpr USHORT QRN_EAT_MVMT   = 0xFFDF;
constexpr USHORT QRN_EAT_MVST   = 0xFFDE;
constexpr USHORT QRN_EAT_ASN1   = 0xFFDD;

constexpr ULONG  QRN_EA_MAX_DEPTH = 16;     // levels of an HPFS allocation tree walked

// Size of the FEA2 entry for a name and value length.
inline ULONG qrnFea2EntrySize(ULONG n, ULONG v) { return (n + v + 12) & ~3U; }

void   qrnEaBlockDisplay(const char *lead, const BYTE *list, ULONG size);
ULONG  qrnEaBlockGetValue(const char *name, const BYTE *list, ULONG size, ULONG *length, BYTE **value);
ULONG  qrnEaAtomDisplay(USHORT type, const BYTE *atom);

// Gathering into a FEA2 list buffer of capacity bytes (its length field
// included); an entry that does not fit ends the gathering with 207.
ULONG  qrnOs2EaReadExtern(ULN64 lsn, ULONG offset, ULONG areaSize, BYTE *list, ULONG capacity);
ULONG  qrnOs2EaReadArea(const BYTE *fea, ULONG areaSize, BYTE *list, ULONG capacity);
ULONG  qrnOs2EaReadSingle(const BYTE *fea, ULONG room, ULONG *entryLength, BYTE *list, ULONG capacity);
ULONG  qrnOs2EaReadData(ULN64 lsn, ULONG bytes, BYTE *dest);
ULONG  qrnOs2EaReadAlloc(ULN64 lsn, ULONG *wanted, BYTE **dest);

char  *qrnPosixMode2String(ULONG mode, ULONG width, char *text);
void   qrnPosixUidGidPrint(ULONG uid, ULONG gid);
