// Pieces the filesystem modules' boot-record templates share.
#include "partition/boottemplate.h"

#include "lib/print.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstring>

static const BYTE haltCode[QRN_BOOT_HALT_CODE] =
{
  0xFA,                   // +00 cli
  0x31, 0xC0,             // +01 xor ax,ax
  0x8E, 0xD8,             // +03 mov ds,ax
  0x8E, 0xD0,             // +05 mov ss,ax
  0xBC, 0x00, 0x7C,       // +07 mov sp,7C00
  0xFB,                   // +0A sti
  0xBE, 0x00, 0x00,       // +0B mov si,message (set below)
  0xAC,                   // +0E lodsb
  0x84, 0xC0,             // +0F test al,al
  0x74, 0x09,             // +11 jz +1C
  0xB4, 0x0E,             // +13 mov ah,0E
  0xBB, 0x07, 0x00,       // +15 mov bx,7
  0xCD, 0x10,             // +18 int 10
  0xEB, 0xF2,             // +1A jmp +0E
  0xF4,                   // +1C hlt
  0xEB, 0xFD,             // +1D jmp +1C
};

void qrnBootHaltCode(BYTE *sector, ULONG at, const char *message)
{
  ULONG text = 0x7C00 + at + QRN_BOOT_HALT_CODE;

  memcpy(sector + at, haltCode, sizeof(haltCode));
  sector[at + 0x0C] = (BYTE)text;
  sector[at + 0x0D] = (BYTE)(text >> 8);
  memcpy(sector + at + QRN_BOOT_HALT_CODE, message, strlen(message) + 1);
}

static void put16(BYTE *p, ULONG v)
{
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

void qrnBootGeoFromStore(BYTE *sector, const char *colour)
{
  ULONG store = qrntGetDefaultStore();
  ULONG spt   = qrntGeoSectors(store);

  OvPrint("\n%sNo partition-table info%s is available, this will make the 'HiddenSectors'\n"
          "field incorrect when this is a primary partition.\n", colour, ansi[OV_ANSI_RESET]);
  OvPrint("The logical geometry used now is %s%hu%s Heads with %s%hu%s Sectors\n", ansi[14],
          (USHORT)qrntGeoHeads(store), ansi[OV_ANSI_RESET], ansi[14], (USHORT)spt, ansi[OV_ANSI_RESET]);
  OvPrint("Use the 'diskgeo' command to change this when incorrect\n");
  put16(sector + 0x18, spt);
  put16(sector + 0x1A, qrntGeoHeads(store));
  put16(sector + 0x1C, spt & 0xFFFF);
  put16(sector + 0x1E, spt >> 16);
}
