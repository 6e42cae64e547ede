// HPFS boot records from a template: the parameter block filled from the
// partition and superblock, and one of two boot codes.  The code is our
// own: it prints that this record cannot start a system and halts; the
// I13X template carries the two-byte check at 0x81 that -I13X keeps and
// the default replaces by no-operations.
#include "fs/hpfs/hpfs_int.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/boottemplate.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cctype>
#include <cstring>

//   0x00 jump to 0x3E   0x03 OEM name   0x0B BPB   0x24 drive   0x26 0x29
//   0x27 serial         0x2B label      0x36 "HPFS    "          0x3E code
static const BYTE hpCode[] =
{
  0xFA,                   // 3E cli
  0x31, 0xC0,             // 3F xor ax,ax
  0x8E, 0xD8,             // 41 mov ds,ax
  0x8E, 0xD0,             // 43 mov ss,ax
  0xBC, 0x00, 0x7C,       // 45 mov sp,7C00
  0xFB,                   // 48 sti
  0xBE, 0x90, 0x7C,       // 49 mov si,7C90 (the message)
  0xEB, 0x32,             // 4C jmp 80
};
static const BYTE hpPrint[] =
{
  0xAC,                   // 83 lodsb
  0x84, 0xC0,             // 84 test al,al
  0x74, 0x09,             // 86 jz 91 -> hlt below the loop
  0xB4, 0x0E,             // 88 mov ah,0E
  0xBB, 0x07, 0x00,       // 8A mov bx,7
  0xCD, 0x10,             // 8D int 10
  0xEB, 0xF2,             // 8F jmp 83
};
static const char hpMessage[] = "This HPFS volume cannot start a system from here\r\n";

static BYTE  hpClassic[HPFS_SECTOR];
static BYTE  hpI13x[HPFS_SECTOR];
static BYTE *brt = hpI13x;

static void hpPut16(BYTE *p, ULONG v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }
static void hpPut32(BYTE *p, ULONG v) { hpPut16(p, v & 0xFFFF); hpPut16(p + 2, v >> 16); }

static void hpTemplate(BYTE *t, BOOL i13x)
{
  memset(t, 0, HPFS_SECTOR);
  t[0] = 0xEB; t[1] = 0x3C; t[2] = 0x90;
  memcpy(t + 3, i13x ? "QRN I13X" : "QRN HPFS", 8);
  hpPut16(t + 0x0B, HPFS_SECTOR);
  t[0x0D] = 1;
  t[0x15] = 0xF8;
  t[0x24] = 0x80;
  t[0x26] = 0x29;
  memcpy(t + 0x2B, "NO NAME    ", 11);
  memcpy(t + 0x36, "HPFS    ", 8);
  memcpy(t + 0x3E, hpCode, sizeof(hpCode));
  t[0x80] = 0x90;                         // 80 nop
  t[0x81] = 0x90;                         // 81 the I13X check, two bytes
  t[0x82] = 0x90;
  memcpy(t + 0x83, hpPrint, sizeof(hpPrint));
  t[0x91] = 0xF4;                         // 91 hlt
  t[0x92] = 0xEB; t[0x93] = 0xFD;         // 92 jmp 91
  memcpy(t + 0xA0, hpMessage, sizeof(hpMessage));
  t[510] = 0x55;
  t[511] = 0xAA;
}

ULONG qrnHpfsMkBootRec(const BYTE *super, const char *drive)
{
  const QRNPARTINFO *p     = hpPartition();
  const S_SUPER     *s     = (const S_SUPER *)super;
  ULONG              store = qrntGetDefaultStore();
  ULONG              size  = 0;
  ULONG              rc;

  ENTER();
  if ((p == nullptr) && ((s == nullptr) || (s->Sectors == 0)))
  {
    OvPrint("No partition info and no superblock available, create not possible\n");
    RETURN(rc_no_change);
  }
  if (OvaGetOption(OVA_SEL_CURRENT, 'c') != nullptr)
  {
    hpTemplate(hpClassic, FALSE);
    brt = hpClassic;
    OvPrint("Classic, non I13X-capable bootcode selected, may NOT booton partitions located beyond cylinder 1024.\n");
  }
  else
  {
    hpTemplate(hpI13x, TRUE);
    brt = hpI13x;
    ULONG i13x = OvaLongOptionCode("I13X");

    if ((i13x != 0) && (OvaGetOption(OVA_SEL_CURRENT, i13x) != nullptr))
    {
      OvPrint("I13X-capable bootcode selected, requires I13X capable MBR too!\n");
      hpPut16(brt + 0x81, 0x0575);
    }
    else
    {
      OvPrint("I13X-capable bootcode selected, no I13X check (allow GRUB etc).\n");
      hpPut16(brt + 0x81, 0x9090);
    }
  }
  char letter = 0;

  if ((drive != nullptr) && (drive[0] != 0))
  {
    letter = (drive[0] == '-') ? 0 : drive[0];
  }
  else if ((p != nullptr) && (p->bmname[0] != 0) && isalpha((unsigned char)p->drive[0]))
  {
    letter = p->drive[0];
  }
  if ((letter != 0) && isalpha((unsigned char)letter))
  {
    brt[0x25] = (BYTE)(toupper((unsigned char)letter) + 61);
    OvPrint("Boot driveletter '%c:' has been set in the bootsector\n", toupper((unsigned char)letter));
  }
  else
  {
    brt[0x25] = 0;
    OvPrint("No boot driveletter has been set, data partition only\n");
  }
  if (p != nullptr)
  {
    hpPut32(brt + 0x1C, (ULONG)(p->basePsn - p->partPsn));     // relative to its table sector
    hpPut16(brt + 0x18, p->geosect);
    hpPut16(brt + 0x1A, p->geohead);
    size = (ULONG)p->sectors;
  }
  else
  {
    qrnBootGeoFromStore(brt, ansi[14]);
  }
  if ((s != nullptr) && (s->Sectors != 0) && ((ULONG)(size - s->Sectors) > 3))
  {
    size = s->Sectors;
  }
  hpPut32(brt + 0x20, size);
  hpPut16(brt + 0x13, 0);
  if (size < 65536)
  {
    hpPut16(brt + 0x13, size);
    hpPut32(brt + 0x20, 0);
  }
  ULN64 psn = qrntLSN2Psn(store, 0);

  hpPut32(brt + 0x27, (ULONG)(psn + 0xEE000000ULL));
  OvPrint("\nThe following new HPFS bootsector has been prepared:\n\n");
  (void)qrnDisplaySector(psn, 'b', brt);
  if (!qrna->batch && !OvConfirm(5126, "Do you want to replace the bootsector (sector 0) with the created one ? [Y/N] : "))
  {
    OvPrint("\nCommand aborted, no changes made\n");
    RETURN(rc_no_change);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if ((rc = qrntWriteLsn(store, 0, 1, brt)) == rc_ok)
  {
    OvPrint("\nHPFS boot record successfully updated\n");
  }
  RETURN(rc);
}
