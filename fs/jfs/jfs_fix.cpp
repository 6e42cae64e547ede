// A new JFS boot record from one of two templates, its parameter block
// filled from the partition table and the superblock.  Both boot codes are
// our own: they print that this record cannot start a system and halt.
// The bootable template names the loader it stands for, so that the boot
// code verdict tells it from the standard one, and keeps the second copy
// of the boot drive letter code at 0x1FD.
#include "fs/jfs/jfs_fix.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/boottemplate.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cctype>
#include <cstring>

//   0x00 jump to 0x3E   0x03 OEM name     0x0B BPB        0x25 drive code
//   0x26 0x29           0x27 serial       0x2B label      0x36 "JFS     "
//   0x3E code and message (qrnBootHaltCode)               0x1FD drive code (bootable)
constexpr ULONG JFS_CODE_AT = 0x3E;

static const char jfsStdMessage[]  = "This JFS volume cannot start a system from here\r\n";
static const char jfsBootMessage[] = "This JFS boot record does not load OS2BOOT, no system started\r\n";
static_assert(JFS_CODE_AT + QRN_BOOT_HALT_CODE + sizeof(jfsBootMessage) < 0x1FD);

static BYTE  qrnJfsStdTemplate[512];
static BYTE  qrnJfsBootTemplate[512];
static BYTE *brt = qrnJfsBootTemplate;

static void jfsPut16(BYTE *p, ULONG v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }
static void jfsPut32(BYTE *p, ULONG v) { jfsPut16(p, v & 0xFFFF); jfsPut16(p + 2, v >> 16); }

static void jfsTemplate(BYTE *t, BOOL standard)
{
  const char *msg = standard ? jfsStdMessage : jfsBootMessage;

  memset(t, 0, 512);
  t[0] = 0xEB;
  t[1] = JFS_CODE_AT - 2;
  t[2] = 0x90;
  memcpy(t + 3, "QRN  JFS", 8);
  jfsPut16(t + 0x0B, 512);
  t[0x0D] = 8;
  t[0x15] = 0xF8;
  t[0x24] = 0x80;
  t[0x26] = 0x29;
  jfsPut32(t + 0x27, 0x4A465331);           // the template's own serial number
  memcpy(t + 0x2B, "NO NAME    ", 11);
  memcpy(t + 0x36, "JFS     ", 8);
  qrnBootHaltCode(t, JFS_CODE_AT, msg);
  t[510] = 0x55;
  t[511] = 0xAA;
}

static const QRNPARTINFO *jfsPartition()
{
  return (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;
}

// The letter a drive text names, 0 for none: '-' resets to a data
// partition, an empty text takes the partition's own letter when the boot
// manager knows it.
static char jfsBootLetter(const QRNPARTINFO *p, const char *drive)
{
  if ((drive != nullptr) && (drive[0] != 0))
  {
    return ((drive[0] != '-') && isalpha((unsigned char)drive[0])) ? drive[0] : 0;
  }
  if ((p != nullptr) && (p->bmname[0] != 0) && isalpha((unsigned char)p->drive[0]))
  {
    return p->drive[0];
  }
  return 0;
}

ULONG qrnJfsMkBootRec(const S_JFSUP *sup, BOOL standard, const char *drive)
{
  const QRNPARTINFO *p     = jfsPartition();
  ULONG              store = qrntGetDefaultStore();
  BOOL               super = (sup != nullptr) && (sup->physBlockSize != 0);
  ULN64              total = 0;
  ULONG              rc;

  ENTER();
  if ((p == nullptr) && !super)
  {
    OvPrint("No partition info and no superblock available, create not possible\n");
    RETURN(rc_cmd_failed);
  }
  brt = standard ? qrnJfsStdTemplate : qrnJfsBootTemplate;
  jfsTemplate(brt, standard);
  memcpy(brt + 3, "Quar15.x", 8);
  if (p != nullptr)
  {
    ULN64 track = (ULN64)p->geohead * p->geosect;

    jfsPut32(brt + 0x1C, (ULONG)(p->basePsn - p->partPsn));     // relative to its table sector
    jfsPut16(brt + 0x18, p->geosect);
    jfsPut16(brt + 0x1A, p->geohead);
    total = (p->sectors > track) ? p->sectors - track : 0;
  }
  else
  {
    qrnBootGeoFromStore(brt, ansi[12]);
  }
  if (super)
  {
    ULONG spb  = (sup->blockSize >= sup->physBlockSize) ? sup->blockSize / sup->physBlockSize : 1;
    ULN64 area = sup->aggrSize + (ULN64)spb * jfsPxdLen(sup->logPxd) + (ULN64)spb * jfsPxdLen(sup->fsckPxd);

    // The partition may exceed the JFS area by less than a block.
    if ((ULN64)(total - area) >= spb)
    {
      total = area;
    }
    brt[0x0D] = (BYTE)spb;
    memcpy(brt + 0x2B, sup->fpackName, 11);
  }
  else
  {
    OvPrint("\n%sNo JFS superblock%s is available, this will make the resulting bootsector\n"
            "less reliable when there are multiple partitions in this JFS volume\n\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  jfsPut32(brt + 0x20, (ULONG)total);
  if (total <= 0xFFFF)
  {
    jfsPut16(brt + 0x13, (ULONG)total);
    jfsPut32(brt + 0x20, 0);
  }
  char letter = jfsBootLetter(p, drive);

  if (letter != 0)
  {
    BYTE code = (BYTE)(toupper((unsigned char)letter) + 0x3D);

    brt[0x25] = code;
    if (!standard)
    {
      brt[0x1FD] = code;
    }
    OvPrint("Boot driveletter '%c:' has been set in the bootsector\n", toupper((unsigned char)letter));
  }
  else
  {
    brt[0x25] = 0;
    OvPrint("No boot driveletter has been set, data partition only\n");
  }
  const char *kind = standard ? "standard" : "bootable";

  OvPrint("\nThe following %s JFS bootsector has been prepared:\n\n", kind);
  (void)qrnDisplaySector(qrntLSN2Psn(store, 0), 'b', brt);
  if (!qrna->batch &&
      !OvConfirm(5132, "Do you want to replace the bootsector (sector 0) with the created %s one ? [Y/N] : ", kind))
  {
    OvPrint("\nCommand aborted, no changes made\n");
    RETURN(rc_no_change);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if ((rc = qrntWriteLsn(store, 0, 1, brt)) != rc_ok)
  {
    RETURN(rc);
  }
  OvPrint("\nJFS boot record successfully updated\n");
  if (!standard)
  {
    (void)OvNamedMessage(!qrna->batch, 5132, " INFO: Add JFS LDR recommended ",
                         "To make this partition really bootable, you may need to add/fix the JFS LDR code in the "
                         "boot-track as well. Use the menu:\n\n Mode=JFS -> Boot area fixes -> Restore JFS LDR "
                         "imagefile");
  }
  RETURN(rc_ok);
}
