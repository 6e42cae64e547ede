// Menu opening: the run-time lists are rebuilt and plugged into their
// submenus, every entry's enabled and marked state follows the rules
// below, and the bar in use opens on the requested pulldown.
#include "ui/stdproc.h"

#include <cstdint>
#include <cstring>

#include "lib/print.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/menubar.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "command/command.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/sellists.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "ui/menus.h"
#include "ui/windowed.h"
#include "ui/menu_codes.h"

// Purposes of the five freespace lists of the model.
constexpr ULONG MO_FREE_CREATE = 0;
constexpr ULONG MO_FREE_MOVE   = 1;
constexpr ULONG MO_FREE_PRI    = 2;
constexpr ULONG MO_FREE_LOG    = 3;
constexpr ULONG MO_FREE_WIPE   = 4;

static ULONG     slVolumes_count = 0;
static OVSELIST *moVolumes   = nullptr;
static OVSELIST *moRemovable = nullptr;
static OVSELIST *moSchemes   = nullptr;
static OVSELIST *moPalettes  = nullptr;

void qrnStdProcReset()
{
  (void)ovSelDestroy(&moVolumes);
  (void)ovSelDestroy(&moRemovable);
  (void)ovSelDestroy(&moSchemes);
  (void)ovSelDestroy(&moPalettes);
  moVolumes = moRemovable = moSchemes = moPalettes = nullptr;
  slVolumes_count = 0;
  if (qrnMenusBuilt())
  {
    const QRNMENUS &menus = qrnMenus();

    for (ULONG i = 0; i < menus.runTimeCount; i++)
    {
      menus.runTime[i].item->userdata = 0;
    }
  }
}

void qrnMenuVolumesStale()
{
  slVolumes_count = 0;
}

static BOOL moBmgrInstalled()
{
  for (USHORT d = 1; d <= qrnDisks; d++)
  {
    const QRNDISKINFO *di = qrnGetDiskInfo(d);
    if ((di != nullptr) && (di->bmgrPsn != ~0ULL) && (di->bmgrPsn != 0))
    {
      return TRUE;
    }
  }
  return FALSE;
}

void qrnMenuStateNow(QRNMENUSTATE *s)
{
  ULONG      store = qrntGetDefaultStore();
  QRNFSINFO *fsi   = nullptr;
  char       text[128];

  *s = QRNMENUSTATE{};
  s->objectOpen = (qrntQueryStoreType(store, &fsi, text) != 0) ? TRUE : FALSE;
  if (s->objectOpen)
  {
    s->storeSectors = qrntGetLogicalSize(store);
    s->part         = (fsi != nullptr) ? fsi->p : nullptr;
    if (rbuf != nullptr)
    {
      s->sectorType = qrnIdentifySector(nav.this_, nav.thisInfo, rbuf);
    }
  }
  if (s->part != nullptr)
  {
    s->partSize  = s->part->sectors;
    s->alignment = qrnAlignmentSectors((s->part->tablenr == QRN_TABLE_GPT) ? 'G' : 'P', s->part);
  }
  s->fsMode        = qrna->fsMode;
  s->hasAllocMap   = (qrna->FsAllocMap != nullptr);
  s->hasAlloc      = (qrna->FsAllocated != nullptr);
  s->hasResize     = (qrna->FsResizeFS != nullptr);
  s->hasModeHelp   = (qrna->modeHelp != nullptr);
  s->minSize       = qrna->minSize;
  s->maxSize       = qrna->maxSize;
  s->lvmFound      = (qrna->lvmPresent != 0);
  s->dirty         = (qrna->DirtyStatus == QRN_DIRTY_DIRTY);
  s->listEmpty     = (qrna->snlist == nullptr) || (qrna->snlist[0] == 0);
  s->listHasMode   = (qrna->snMode[0] != 0);
  s->bmgrBootables = (qrna->selists[QRN_SL_BMGR] != nullptr);
  s->bmgrInstalled = moBmgrInstalled();
  s->shellMode     = OvaOptionYes(OVA_SEL_FIRST, 'S');
}

static const char moNoObject[] =
  "There is no object to work with. You first need to select a disk, partition, volume or an image";
static const char moFatExpand[] =
  "Expanding a FAT filesystem will NOT change the clustersize!\nExpanding FAT16/32 is possible only when:\n"
  " - Size of FAT areas is not at the maximum yet (FAT32 always OK).\n"
  "   FAT16 size can at most be doubled, unless previously made smaller.\n"
  " - There is sufficient freespace directly AFTER this partition.";
static const char moFatAdjust[] =
  "Expanding a FAT filesystem will NOT change the clustersize!\nExpanding FAT16/32 is possible only when:\n"
  " - Size of FAT areas is not at the maximum yet (FAT32 always OK).\n"
  "   FAT16 size can at most be doubled, unless previously made smaller.";
static const char moJfsDirty[] =
  "The current selected JFS filesystem is marked 'Dirty',\nit should be 'Unmounted-Clean'.\n\n"
  "Unmount the filesystem first, or run a check that leaves it clean, before updating the recovery "
  "filenames";
static const char moListEmpty[] =
  "The Quarn sector list is empty, you need to perform a search operation, a directory display or IMPORT "
  "from a file first";

static void moRule(OVMENUBAR *bar, const ULONG *codes, size_t count, BOOL disable, const char *text)
{
  for (size_t i = 0; i < count; i++)
  {
    (void)OvSetMenuItemFlag(bar, codes[i], OVSEL_DISABLED, text, disable);
  }
}

template <size_t N> static void moDisable(OVMENUBAR *bar, const ULONG (&codes)[N], BOOL disable, const char *text)
{
  moRule(bar, codes, N, disable, text);
}

static void moMark(OVMENUBAR *bar, ULONG code, BOOL on)
{
  (void)OvSetMenuItemFlag(bar, code, OVSEL_MARKED, nullptr, on);
}

void qrnMenuApplyRules(OVMENUBAR *bar, const QRNMENUSTATE *s)
{
  const QRNPARTINFO *p     = s->part;
  BOOL               multi = (p != nullptr) && (p->lvmLinks > 1);
  BOOL               fat   = (s->fsMode == QRNFS_FAT);
  BOOL               before = FALSE;

  ENTER();
  if ((p != nullptr) && (p->next != nullptr) && (p->next->pitype == QRN_PI_FREESPACE) &&
      (p->next->lastPsn + 1 == p->basePsn))
  {
    before = TRUE;
  }
  moDisable(bar, {3848}, s->storeSectors > 0x3FFEC1, "Object is too large for a FAT16 filesystem (limit is 2GB)");
  moDisable(bar, {22000, 23000, 33000}, !s->bmgrBootables,
            "There are no partitions marked as 'bootable' for the IBM bootmanager");
  moDisable(bar, {3199}, s->shellMode, "Startup switch '-S' for Shell-mode was specified");
  moDisable(bar, {3510}, !s->hasAllocMap,
            "The active 'Mode=xxx' has no capability provide an allocation overview");
  moDisable(bar, {37000}, !s->lvmFound, "No LVM information sectors (DLAT) where found on any disk");
  moDisable(bar, {3867}, s->dirty, moJfsDirty);
  moDisable(bar, {3881, 3883, 3884, 4433, 3885, 3889, 3888, 3887}, s->listEmpty, moListEmpty);
  moDisable(bar, {3891, 3892}, s->listEmpty || !s->listHasMode,
            "No filesystem (Mode=xxx) was recorded with the list, or\nthe Quarn sector list is empty, and you need "
            "to perform a search operation, a directory display or IMPORT from a file first");
  moDisable(bar, {3895}, (s->sectorType != 'f') && (s->sectorType != 'z'),
            "The current sector is not of a type that allows file-recovery,\nyou would need a type 'f' or 'z', which "
            "are:\n\n - for HPFS: an FNODE for a regular or deleted file\n - for JFS:  an INODE for a regular or "
            "deleted file\n - for EXTn: an INODE for a regular (not deleted) file\n - for NTFS: an MFT record for a "
            "regular or deleted file\n\nOther filesystems do not support recovering files this way at all.");
  moDisable(bar, {3430, 3408, 3270}, p == nullptr, "The currently selected object is NOT a partition");
  moDisable(bar, {3411}, (p == nullptr) || (p->primary == 0),
            "The currently selected object is NOT a PRIMARY partition");
  moDisable(bar, {3272, 4432, 3847, 3359, 3223, 3224, 3225, 3226, 3228, 3248, 3249, 3246, 3247, 3227, 3331, 3332,
                  3364, 3381, 3382, 3383},
            !s->objectOpen, moNoObject);
  moDisable(bar, {3384, 3386}, (s->fsMode == QRNFS_FDISK) || !s->hasAlloc,
            "The currently selected object does NOT contain a filesystem with allocation information");
  moDisable(bar, {3312}, p == nullptr, "The currently selected object is NOT a partition, Copy/Move not supported");
  moDisable(bar, {3320}, !s->hasResize,
            "The current filesystem (Mode=xxx) does NOT support resizing with Quarn.\nYou need to select an HPFS, "
            "NTFS or FAT partition first, or force the\nMode=AUX to allow expanding the partition only, not the "
            "filesystem.");
  moDisable(bar, {3322}, !((p != nullptr) && (s->partSize + s->alignment <= s->maxSize)),
            fat ? moFatExpand
                : "The maximum calculated size for this partition is too close to the current size to allow making "
                  "it larger. ");
  BOOL shrink = (p != nullptr) && (s->minSize != 0) && (s->partSize >= s->alignment) &&
                (s->minSize <= s->partSize - s->alignment);
  moDisable(bar, {3321}, !shrink,
            "The minimum calculated size for this partition is too close to the current size to allow making it "
            "smaller. Rearanging data inside the filesystem, using tools like defragmenters may help");
  moDisable(bar, {3323}, !(shrink && (s->partSize < s->maxSize)),
            fat ? moFatAdjust
                : "The resizing limits are not set yet (use 'part PID -a') or the current size for the FS already "
                  "is too close to the partition size.");
  moDisable(bar, {3325}, !((p != nullptr) && !multi && (p->freeAfter != nullptr)),
            "The current object is NOT a partition, or it is part of a multi-partition volume (LVM/JFS), or there "
            "is no freespace directly AFTER this partition");
  moDisable(bar, {3326}, !((p != nullptr) && !multi && before),
            "The current object is NOT a partition, or it is part of a multi-partition volume (LVM/JFS), or there "
            "is no freespace directly BEFORE this partition");
  moDisable(bar, {21000}, (p != nullptr) || (s->createAreas == 0),
            "The current object is NOT a partitionable disk, or there is no freespace available on any disk large "
            "enough for a new partition");
  moDisable(bar, {38000}, (p != nullptr) || (s->moveAreas == 0),
            "There is no PRIMARY freespace available on any partitionable disk large enough for the Bootmanager");
  moDisable(bar, {25000}, (p == nullptr) || multi || (s->moveAreas == 0),
            "The current object is NOT a partition, or it is part of a multi-partition volume (LVM/JFS), or there "
            "is no suitable (PRI/LOG) freespace available on this SAME DISK large enough to move it to");
  moDisable(bar, {26000}, (p == nullptr) || multi || (s->createAreas == 0),
            "The current object is NOT a partition, or it is part of a multi-partition volume (LVM/JFS), or there "
            "is no suitable (PRI/LOG) freespace available large enough to hold a copy");
  moDisable(bar, {5390, 3242, 32000, 33000, 23000, 3245}, !s->bmgrInstalled,
            "The IBM bootmanager is NOT installed on any disk");
  moDisable(bar, {3560, 3565, 3582, 3584, 3570, 3551, 3597, 3598, 3599}, !s->objectOpen, moNoObject);
  moDisable(bar, {3982}, !s->hasModeHelp, "The active 'Mode=xxx' has no specific commands defined");

  moMark(bar, 3103, qrna->geoCalc != 0);
  moMark(bar, 3109, qrna->pt0Show != 0);
  moMark(bar, 3104, qrna->gptAuto != 0);
  moMark(bar, 3107, qrna->floppy != 0);
  moMark(bar, 3108, qrna->logAuto != 0);
  moMark(bar, 3106, qrna->eStrategy == 'i');
  moMark(bar, 3102, qrna->readOnly != 0);
  moMark(bar, 3101, qrna->batch != 0);
  moMark(bar, 3281, ovwSbColorStyle(1));
  moMark(bar, 3282, ovwSbColorStyle(2) != ovwSbColorStyle(1));
  moMark(bar, 3283, ovwSbColorStyle(4));
  moMark(bar, 3284, OvGetAscii7Mode());
  moMark(bar, 3285, ovc_ansi != 0);
  moMark(bar, 3286, qrna->uiStatusLine != 0);
  moMark(bar, 3287, qrna->autodrop != 0);
  moMark(bar, 3288, qrna->delaydrop != 0);
  moMark(bar, 3289, qrna->rightmove != 0);
  VRETURN();
}

static OVSELIST *moListOf(ULONG kind)
{
  switch (kind)
  {
    case QRN_MK_DISKS:          return qrna->selists[QRN_SL_DISK_ACC];
    case QRN_MK_DISKS_ALL:      return qrna->selists[QRN_SL_DISK_ALL];
    case QRN_MK_DISKS_ATTACHED: return qrna->selists[QRN_SL_DISK];
    case QRN_MK_PARTS:          return qrna->selists[QRN_SL_PART];
    case QRN_MK_PARTS_ALL:      return qrna->selists[QRN_SL_PART_ALL];
    case QRN_MK_PARTS_LOG:      return qrna->selists[QRN_SL_PART_LOG];
    case QRN_MK_FREE_CREATE:    return qrna->selists[QRN_SL_FREE + MO_FREE_CREATE];
    case QRN_MK_FREE_MOVE:      return qrna->selists[QRN_SL_FREE + MO_FREE_MOVE];
    case QRN_MK_FREE_PRI:       return qrna->selists[QRN_SL_FREE + MO_FREE_PRI];
    case QRN_MK_FREE_LOG:       return qrna->selists[QRN_SL_FREE + MO_FREE_LOG];
    case QRN_MK_FREE_WIPE:      return qrna->selists[QRN_SL_FREE + MO_FREE_WIPE];
    case QRN_MK_BMGR:           return qrna->selists[QRN_SL_BMGR];
    case QRN_MK_VOLUMES:        return moVolumes;
    case QRN_MK_REMOVABLE:      return moRemovable;
    case QRN_MK_SCHEMES:        return moSchemes;
    case QRN_MK_PALETTES:       return moPalettes;
    default:                    return nullptr;
  }
}

// A submenu without a list cannot open; it shows why instead.
static void moPlugLists()
{
  const QRNMENUS &menus = qrnMenus();

  for (ULONG i = 0; i < menus.runTimeCount; i++)
  {
    OVSELITEM *item = menus.runTime[i].item;
    OVSELIST  *list = moListOf(menus.runTime[i].kind);

    item->userdata = (ULN64)(uintptr_t)list;
    if ((list == nullptr) || (list->count == 0))
    {
      item->flags |= OVSEL_DISABLED;
    }
    else
    {
      item->flags &= (BYTE)~OVSEL_DISABLED;
    }
  }
}

static void moVolumeLists()
{
  char  text[512];
  ULONG kind = (qrna->floppy != 0) ? 5 : 4;

  (void)ovwSendMsg(sbufwin, WM_STATUS, (void *)"Updating volume info and dynamic menus ...", nullptr);
  slVolumes_count = OvFsVolumes(kind, text);
  (void)ovSelDestroy(&moVolumes);
  (void)ovSelDestroy(&moRemovable);
  moVolumes   = OvFsDriveSelist(kind, 0);
  moRemovable = OvFsDriveSelist(kind + 0x100, 0);
  (void)ovwSendMsg(sbufwin, WM_STATUS, (void *)"", nullptr);
}

OVMENUBAR *qrnMenuPrepare()
{
  QRNMENUSTATE state;

  ENTER();
  qrnMenuStateNow(&state);
  if (slVolumes_count == 0)
  {
    moVolumeLists();
  }
  (void)ovSelDestroy(&moSchemes);
  (void)ovSelDestroy(&moPalettes);
  (void)OvSelistColorSchemes(&moSchemes);
  (void)OvSelistColorPalettes(&moPalettes);

  OVSELIST *move   = qrna->selists[QRN_SL_FREE + MO_FREE_MOVE];
  OVSELIST *create = qrna->selists[QRN_SL_FREE + MO_FREE_CREATE];
  if (state.part == nullptr)
  {
    state.moveAreas   = qrnFreeSlEnable(move, QRN_SL_TRACK, FALSE, 0, 'P');
    state.createAreas = qrnFreeSlEnable(create, QRN_SL_TRACK, TRUE, 0, '*');
  }
  else
  {
    char kind = (state.part->tablenr == QRN_TABLE_GPT) ? 'G' : (state.part->primary != 0) ? 'P' : 'L';
    state.moveAreas   = qrnFreeSlEnable(move, state.partSize, FALSE, state.part->disknr, kind);
    state.createAreas = qrnFreeSlEnable(create, state.partSize, FALSE, 0, kind);
  }
  (void)qrnFreeSlEnable(qrna->selists[QRN_SL_FREE + MO_FREE_PRI], 1, FALSE, 0xFFFF, 'P');
  (void)qrnFreeSlEnable(qrna->selists[QRN_SL_FREE + MO_FREE_LOG], 1, FALSE, 0, 'L');

  qrnAttachFsPulldown();
  moPlugLists();
  OVMENUBAR *bar = qrnGetMainMenu();
  qrnMenuApplyRules(bar, &state);
  TRACES(70, "bar %p prepared\n", (void *)bar);
  return bar;
}

ULONG qrnMenuOpen(OVWHANDLE hwnd, ULONG code)
{
  ULONG letter;
  ULONG flags;

  ENTER();
  OVMENUBAR *bar = qrnMenuPrepare();
  switch (code)
  {
    case 3100: letter = 'f'; break;
    case 3200: letter = 'e'; break;
    case 3300: letter = 'a'; break;
    case 3400: letter = 'm'; break;
    case 3500: letter = 'd'; break;
    case 3940: letter = 'h'; break;
    default:
      letter           = qrna->menuLetter;
      qrna->menuLetter = 0;
      break;
  }
  qrna->autoMenu   = 1;
  qrna->menuTarget = entrwin;
  flags = OVW_MB_MAINMENU | ((qrna->rightmove != 0) ? OVW_MB_RIGHTARROW : 0) |
          (((code == QRN_MENU_OPEN_DEFAULT) || (qrna->delaydrop != 0)) ? OVW_MB_DROPDELAY : 0) |
          ((qrna->autodrop == 0) ? OVW_MB_NOAUTODROP : 0);
  if (ovwMenuBar(OVW_DESKTOP, hwnd, nullptr, letter, QRN_HELP_DESK, flags, bar) == 2)
  {
    qrna->menuTarget = 0;
  }
  RETURN(0);
}

OVSELIST *qrnMenuVolumeList()
{
  return moVolumes;
}
