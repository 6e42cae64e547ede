// The sector lookup table: every area of the current filesystem with the
// sector that owns it, an info word, a sector-type letter and error flags.
// Built on demand for the current mode; one table for the program.
#pragma once

#include "lib/ovtypes.h"

struct S_SPACE;

constexpr ULONG QRN_SLT_LINK_NO_ALLOC = 0x00000001;  // administered, allocation not set
constexpr ULONG QRN_SLT_ALLOC_NO_LINK = 0x00000002;  // allocated, nothing links to it
constexpr ULONG QRN_SLT_DIRTY         = 0x80000000;  // built on a dirty or mounted filesystem

constexpr BYTE  QRN_SLT_FREE    = '@';
constexpr BYTE  QRN_SLT_LOST    = 'H';
constexpr BYTE  QRN_SLT_BOOT    = 'b';
constexpr BYTE  QRN_SLT_BEYOND  = 0xAE;
constexpr BYTE  QRN_SLT_OWNTYPE = 0xFF;              // space add: each chunk's info is its type

// Status
enum : ULONG
{
  QRN_SLT_READY    = 0,
  QRN_SLT_BUILDING = 1,
  QRN_SLT_OVERFLOW = 2,
  QRN_SLT_ABORTING = 3,
  QRN_SLT_NONE     = 217,
};

constexpr ULONG QRN_SLT_MIN_SIZE = 4096;

#pragma pack(push, 1)
struct LSNI
{
  ULN64  start;            // all ones: end marker
  ULN64  size;             // all ones: up to the end of the object
  ULN64  ref;              // owning metadata sector, all ones for none
  ULONG  flags;
  BYTE   type;
  USHORT info;             // bit 15: ref is a directory sector, low bits the entry
};
#pragma pack(pop)

void  qrnSlTableCreate(void *modeRecord);
void  qrnSlTableReset();
ULONG qrnSlTableStatus(ULONG *areas);
ULONG qrnSlTableFsInit(ULN64 sectors);
void  qrnSlTableAdd(ULN64 start, ULN64 size, BYTE type, ULN64 ref, USHORT info, ULONG flags);
ULONG qrnSlTableSpaceAdd(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags);
void  qrnSlTableListSn32(const ULONG *list, ULONG count, ULONG unit, BYTE type, ULONG ref, USHORT info, ULONG flags);
BOOL  qrnSlTableFind(ULN64 lsn, ULN64 *reference, USHORT *info, BYTE *type, ULONG *index);
BOOL  qrnSlTableSearchFree(ULN64 wanted, ULONG cluster, ULONG maxChunks, ULONG *used, S_SPACE *chunks);
void  qrnSlTableAllocate(ULN64 wanted, ULONG cluster, ULONG count, BYTE type, ULN64 ref, USHORT info, S_SPACE *chunks);
ULONG qrnSltRange2List(ULONG perArea, ULN64 first, ULN64 size, ULONG mask, BOOL useRef, char selector);
ULONG qrnSlTableDisplay(ULONG first, ULONG lines, char selector, ULONG mask, BOOL verbose, BOOL path, ULONG *listed);
void  qrnSlTableStatusString(char *text);
void  qrnGetSltStatusString(char *text, const char *label);
ULONG qrnSltPrepareNameLookup();

// Read access for the display of other layers and the tests: entry i of
// the table (NULL past the end) and the capacity.
const LSNI *qrnSlTableEntry(ULONG index);
ULONG       qrnSlTableCapacity();
