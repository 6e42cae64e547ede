// Mode selection: sector 0 of the default store decides which analysis
// module interprets the object.  A partition table at the start of a whole
// disk means FDISK mode, a boot record names its filesystem, and anything
// else is named from the partition type or by the Unix detection; a name
// that no module claims gets the auxiliary module.
#include "command/modeselect.h"

#include "command/command.h"
#include "command/modeinits.h"
#include "command/uihooks.h"
#include "fdisk/fdisk.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/addpart.h"              // qrnDetectUnixFileSystem
#include "partition/snlist.h"               // qrnInitList
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "tools/slt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

constexpr ULONG MS_AREA_BYTES = 65536;        // what is read of the start: brec holds it

static BOOL msStartRead = FALSE;              // brec has held a read of a start

typedef ULONG (*QRN_INIT_FUNC)(const char *name);

struct QRNMODEINIT
{
  const char    *prefix;
  QRN_INIT_FUNC  init;
};

// First prefix that matches (case ignored) selects the module.
static const QRNMODEINIT msModules[] =
{
  {"EXT",    qrnExtInit},
  {"FAT",    qrnFatInit},
  {"EFAT",   qrnEfatInit},
  {"HFS",    qrnHfsInit},
  {"APFS",   qrnApfsInit},
  {"HPFS",   qrnHpfsInit},
  {"JFS",    qrnJfsInit},
  {"NTFS",   qrnNtfsInit},
  {"REISER", qrnRsrInit},
  {"SWAP",   qrnSwapInit},
  {"DUMPFS", qrnDumpInit},
  {"VFAT",   qrnFatInit},
  {"XFS",    qrnXfsInit},
};

static BOOL msPrefix(const char *text, const char *prefix)
{
  return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

static inline USHORT msLe16(const BYTE *p)
{
  return (USHORT)(p[0] | (p[1] << 8));
}

static inline ULONG msLe32(const BYTE *p)
{
  return (ULONG)p[0] | ((ULONG)p[1] << 8) | ((ULONG)p[2] << 16) | ((ULONG)p[3] << 24);
}

// A name that says nothing: empty, not starting with a letter, or one of
// the placeholders.
static BOOL msNameIsUsable(const char *mode)
{
  return isalpha((unsigned char)mode[0]) && !msPrefix(mode, "none") &&
         !msPrefix(mode, "unknown") && !msPrefix(mode, "--none--");
}

// Copies bytes from the sector as a name: up to a zero, trailing blanks
// dropped, control characters (which a terminal would act on) shown as '.'.
static void msNameFromSector(char *name, size_t size, const BYTE *from, size_t length)
{
  size_t n = 0;

  for (; (n < length) && (n + 1 < size) && (from[n] != 0); n++)
  {
    name[n] = ((from[n] < 0x20) || (from[n] == 0x7F)) ? '.' : (char)from[n];
  }
  while ((n != 0) && (name[n - 1] == ' '))
  {
    n--;
  }
  name[n] = 0;
}

// The filesystem name that a boot record gives itself, at most 8 characters.
static void msBootRecordFs(const BYTE *b, char *fs, size_t size)
{
  static const BYTE oldFatCode[6] = {0x33, 0xC0, 0x8E, 0xD0, 0xBC, 0x00};

  if (strncasecmp((const char *)b + 3, "MSWIN4", 6) == 0)
  {
    snprintf(fs, size, "FAT");
  }
  else if (strncasecmp((const char *)b + 2, "LILO", 4) == 0)
  {
    snprintf(fs, size, "EXT2");
  }
  else if (memcmp(b + 82, "FAT32", 5) == 0)
  {
    snprintf(fs, size, "FAT32");
  }
  else if (b[54] != 0)
  {
    if (memcmp(b + 55, oldFatCode, sizeof(oldFatCode)) == 0)
    {
      snprintf(fs, size, "FAT");        // boot code where the type would be: an old FAT
    }
    else
    {
      msNameFromSector(fs, size, b + 54, 8);
    }
  }
  else
  {
    msNameFromSector(fs, size, b + 3, 8);
  }
}

// Code of the long switch "fs" (its value forces the mode name), 0 when
// no such name is registered.
static ULONG msFsSwitchCode()
{
  for (int i = 0; i < OVA_LONG_COUNT; i++)
  {
    if (strcmp(ovalongopt[i], "fs") == 0)
    {
      return OVA_LONG_FIRST + (ULONG)i;
    }
  }
  return 0;
}

// Boot record (t 'b' or non-standard): the filesystem names the mode.
static void msBootRecord(ULONG store, QRNFSINFO *fsi, BYTE t, const BYTE *b)
{
  char        fs[16];
  ULONG       fsCode = msFsSwitchCode();
  const char *forced = NULL;

  if (t == 0x80 + 'n')
  {
    OvPrint("Non-standard boot sector detected ...\n");
  }
  if (fsi->p == NULL)
  {
    qrntSetSectorSize(store, msLe16(b + 11));
    qrntSetClusterSize(store, b[13]);
  }
  msBootRecordFs(b, fs, 9);
  if (OvaGetOption(OVA_SEL_CURRENT, 'q') == NULL)
  {
    OvPrint("Bootsec. checksum : 0x%8.8lX\n", (unsigned long)OvHpfsCheckSum(b));
  }
  if (fsCode != 0)
  {
    forced = OvaOptionStr(OVA_SEL_CURRENT, fsCode, NULL, NULL);
  }
  if ((forced != NULL) && (forced[0] != 0))
  {
    snprintf(fsi->mode, sizeof(fsi->mode), "%s", forced);
  }
  if (msPrefix(fs, "EXFA"))
  {
    snprintf(fs, sizeof(fs), "EFAT");
  }
  if (msNameIsUsable(fsi->mode))
  {
    if ((qrna->warnLevel >= 2) && !msPrefix(fs, fsi->mode))
    {
      OvPrint("Warning: FS-type '%s' does not match bootrecord info: '%s'\n", fsi->mode, fs);
    }
  }
  else
  {
    snprintf(fsi->mode, sizeof(fsi->mode), "%s", fs);
  }
}

// Any other first sector: named from the partition type or by the Unix
// detection, else "Binary".
static void msOtherSector(ULONG store, QRNFSINFO *fsi, BYTE t, BYTE *b)
{
  static const BYTE noBootTypes[] = {0x73, 0x82, 0x83, 0x8E, 0xAF, 0xB8, 0xDA, 0xFC, 0xFD};
  QRNPARTINFO *p = fsi->p;
  BYTE         tt = (p != NULL) ? p->partent.PartitionType : 0;
  BYTE         y  = 0;
  BOOL         final = FALSE;
  char         label[64] = "";
  USHORT       bps = qrntGetSectorSize(store);

  if (p != NULL)
  {
    y = (memchr(noBootTypes, tt, sizeof(noBootTypes)) != NULL) ? tt : 0;
  }
  if ((y == 0) && !qrnBootsecIsDumpFS(b, label))
  {
    OvPrint("\nFirst sector (0) is not a valid filesystem BOOT record!\n");
    switch (t)
    {
      case '0': OvPrint("The first sector seems to be cleared to 0x00, it is EMPTY!\n"); break;
      case '5': OvPrint("The first sector seems to be marked with 0xFE, BAD-sector!\n"); break;
      case '6': OvPrint("The first sector seems to be cleared to 0xF6 by FDISK or LVM!\n"); break;
      default:  break;
    }
  }
  ULONG       fsCode = msFsSwitchCode();
  const char *forced = (fsCode != 0) ? OvaOptionStr(OVA_SEL_CURRENT, fsCode, NULL, NULL) : NULL;

  // -fs: names the mode whatever the first sector holds.
  if ((forced != NULL) && (forced[0] != 0))
  {
    snprintf(fsi->mode, sizeof(fsi->mode), "%s", forced);
  }
  if (!msNameIsUsable(fsi->mode))
  {
    if (p != NULL)
    {
      const char *name = NULL;

      if (qrnBootsecIsDumpFS(b, label))
      {
        snprintf(fsi->mode, sizeof(fsi->mode), "DUMPFS");
        final = (tt != 0);
      }
      else if (qrnBootAreaIsJFS(b, MS_AREA_BYTES / ((bps != 0) ? bps : 512), label))
      {
        snprintf(fsi->mode, sizeof(fsi->mode), "JFS");
        final = (tt != 0);
      }
      else
      {
        switch (tt)
        {
          case 0x01: case 0x04: case 0x06: case 0x0E: name = "FAT";   break;
          case 0x07: case 0x27:                       name = "NTFS";  break;
          case 0x0B: case 0x0C: case 0xBC:            name = "FAT32"; break;
          case 0x35:                                  name = "JFS";   break;
          case 0x82: case 0xB8: case 0xFC:            name = "SWAP";  break;
          case 0x83: case 0x8E: case 0xDA: case 0xFD: name = "EXT2";  break;
          default:                                                    break;
        }
        if (name != NULL)
        {
          snprintf(fsi->mode, sizeof(fsi->mode), "%s", name);
        }
      }
    }
    // A swap area has no boot record: its signature ends its first 4 KiB.
    if (!final && ((p == NULL) || (tt == 0)) &&
        ((memcmp(b + 4086, "SWAPSPACE2", 10) == 0) || (memcmp(b + 4086, "SWAP-SPACE", 10) == 0)))
    {
      snprintf(fsi->mode, sizeof(fsi->mode), "SWAP");
      final = TRUE;
    }
    if (!final && ((p == NULL) || (tt == 0)))
    {
      if (!qrnDetectUnixFileSystem(0, b, NULL, NULL, fsi->mode))
      {
        snprintf(fsi->mode, sizeof(fsi->mode), "Binary");
        OvPrint("\nNo filesystem known, using %s mode.\n", fsi->mode);
      }
    }
  }
  memset(b, 0, 512);                    // the sector is no boot record
}

// Checks after a successful Init on an opened partition.
static void msPartitionChecks(ULONG store, QRNPARTINFO *p, BYTE t, const BYTE *b)
{
  ULONG a;
  BOOL  warned = FALSE;

  if (qrna->maxSize == 0)
  {
    a = qrnAlignmentSectors((p->tablenr == QRN_TABLE_GPT) ? 'G' : 'P', p);
    if ((p->expandSize != 0) && (p->expandSize >= p->sectors + a))
    {
      qrna->maxSize = p->expandSize;
      qrnSz64Bps("Maximum vol. size : ", p->expandSize, qrntGetSectorSize(store), " (for Expanding)\n");
    }
  }
  if (((t == 'b') || (t == 0x80 + 'n')) &&
      ((qrna->fsMode == QRNFS_FAT) || (qrna->fsMode == QRNFS_HPFS) || (qrna->fsMode == QRNFS_NTFS)))
  {
    ULONG  hidden = msLe32(b + 28);
    ULONG  offset = p->partent.BootSectorOffset;
    USHORT heads  = msLe16(b + 26);
    USHORT secs   = msLe16(b + 24);

    if (hidden != offset)
    {
      OvPrint("\nWarning: The HiddenSectors field 0x%s%8.8x%s in the bootsector does\n"
              "         NOT match the offset in the partition-table 0x%s%8.8x%s!",
              ansi[12], hidden, ansi[OV_ANSI_RESET], ansi[10], offset, ansi[OV_ANSI_RESET]);
      warned = TRUE;
    }
    if ((heads != p->geohead) || (secs != p->geosect))
    {
      OvPrint("\nWarning: The GEO Head/Sectors fields %s%hu/%hu%s in the bootsector\n"
              "         do NOT match the current disk geometry values %s%u/%u%s!",
              ansi[12], heads, secs, ansi[OV_ANSI_RESET], ansi[10], p->geohead, p->geosect,
              ansi[OV_ANSI_RESET]);
      warned = TRUE;
    }
    if (warned)
    {
      OvPrint("\nThis may prevent using the partition from some operating systems like\n"
              "OS/2, eCS or windows that check this for consistency. The most likely\n"
              "cause for this is MOVING or CLONING the partition between different\n"
              "primary locations, or between a primary and logical location. Use the\n"
              "FIXPBR command or 'Fix HiddenSectors/Geo value' menu to correct this.\n");
    }
  }
}

// Reads the start of the store into brec: 64 KiB, else one track (never
// more than brec holds).
static ULONG msReadStart(ULONG store, BYTE *b)
{
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  count = MS_AREA_BYTES / ((bps != 0) ? bps : 512);
  ULONG  track = qrntGeoSectors(store);
  ULONG  rc;

  msStartRead = TRUE;
  rc = qrntReadLsn(store, 0, count, b);
  if (rc != rc_ok)
  {
    rc = qrntReadLsn(store, 0, (track < count) ? ((track != 0) ? track : 1) : count, b);
  }
  return rc;
}

ULONG qrnInitFileSystem()
{
  ULONG         store = qrntGetDefaultStore();
  QRNFSINFO    *fsi   = &sti[store].Fsi;
  BYTE          t     = 0;
  ULONG         rc;
  char          name[128];
  QRN_INIT_FUNC init  = NULL;

  ENTER();
  qrna->baseTypes = qrnBaseSectorTypes;
  qrna->boot      = brec;
  if ((brec != NULL) && (sti[store].Type == QRNST_UNUSED) && !msStartRead)
  {
    // Nothing is open and nothing ever was: the read could only fail, and
    // would touch every page of a buffer no start needs (its fill still
    // replaces what a store closed since left).
    sti[store].LastPsn = sti[store].BasePsn;
  }
  else if ((brec != NULL) && (msReadStart(store, brec) == rc_ok))
  {
    ULN64 size = qrntGetLogicalSize(store);

    nav.xtra     = (size != 0) ? size - 1 : 0;
    nav.down     = 0;
    nav.this_    = 0;
    nav.thisInfo = 0;
    t = qrnIdentifySector(0, 0, brec);
    if (((t == 'r') || (t == 'e') || (t == 'A')) && (qrntLSN2Psn(store, 0) == 0))
    {
      if (!isalpha((unsigned char)fsi->mode[0]) || (strcasecmp(fsi->mode, "unknown") == 0))
      {
        if (t == 'A')
        {
          OvPrint("WARNING: MAC driver description record ...\n");
        }
        else if (t == 'e')
        {
          OvPrint("WARNING: EBR unexpected at this position ...\n");
        }
        OvPrint("Enabling FS /mode : FDISK ...\n");
        snprintf(fsi->mode, sizeof(fsi->mode), "FDISK");
      }
    }
    else if ((t == 'b') || (t == 0x80 + 'n'))
    {
      msBootRecord(store, fsi, t, brec);
    }
    else if ((t == 0x80 + 'T') || (t == 0x80 + 'U'))
    {
      OvPrint("First sector (0) identified as Quarn %s compressed data\n",
              (t == 0x80 + 'T') ? "small-buffer (16-bit)" : "large-buffer (32-bit)");
      if (!isalpha((unsigned char)fsi->mode[0]))
      {
        snprintf(fsi->mode, sizeof(fsi->mode), "%s", (t == 0x80 + 'T') ? "QRNI16" : "QRNI32");
      }
    }
    else
    {
      msOtherSector(store, fsi, t, brec);
    }
  }

  snprintf(name, sizeof(name), "%s", fsi->mode);
  if (msPrefix(name, "FDISK") || msPrefix(name, "BMGR"))
  {
    rc = qrnFdskInit();
    snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "Unknown");
    qrnAttachFsPulldown();
    RETURN(rc);
  }
  snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "%s directory contents", name);
  for (const auto &module : msModules)
  {
    if (msPrefix(name, module.prefix))
    {
      init = module.init;
      break;
    }
  }
  if (init == NULL)
  {
    if (strcmp(name, "AUX") != 0)
    {
      OvPrint("No dedicated analysis module for filesystem: %s%s%s\n", ansi[13], name,
              ansi[OV_ANSI_RESET]);
      snprintf(fsi->mode, sizeof(fsi->mode), "AUX");
    }
    init = qrnAuxInit;
  }
  rc = init(name);

  if ((fsi->p != NULL) && (rc == rc_ok))
  {
    msPartitionChecks(store, fsi->p, t, brec);
  }
  if ((qrna->snModeCmd[0] != 0) && (strcasecmp(qrna->snMode, fsi->mode) == 0))
  {
    char command[QRN_CMD_SIZE];

    OvPrint("\nList FS init  cmd : %s%s%s    (auto executed now)\n", ansi[10], qrna->snModeCmd,
            ansi[OV_ANSI_RESET]);
    snprintf(command, sizeof(command), "%s", qrna->snModeCmd);
    (void)qrnMultiCommand(command, 0, FALSE, FALSE, FALSE);
  }
  qrnAttachFsPulldown();
  RETURN(rc);
}

ULONG qrnCloseFileSystem()
{
  ENTER();
  // the table belongs to the mode that built it
  qrnSlTableReset();
  qrnEmptyHandlerTable();
  qrna->sltSizeHint   = 0;
  qrna->rootSn        = 0;
  qrna->minSize       = 0;
  qrna->lastAllocated = 0;
  qrna->maxSize       = 0;
  qrna->freeSectors   = 0;
  qrna->smartUse      = 0;
  qrna->DirtyStatus   = QRN_DIRTY_UNKNOWN;
  qrna->fsMode        = QRNFS_AUX;
  qrna->modeHelp      = nullptr;
  qrna->modeRecord    = nullptr;
  qrna->modeTypes     = nullptr;
  if (qrna->listDirSn != 0)
  {
    (void)qrnInitList(0, "-f -P", "-d");
    qrna->listDirSn   = 0;
    qrna->listDirInfo = 0;
  }
  RETURN(rc_ok);
}

// The store selects the mode again when its default store changes.
static const bool qrnModeSelectRegistered = [] {
  qrntMode.initFileSystem = qrnInitFileSystem;
  return true;
}();
