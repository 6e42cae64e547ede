// The JFS probes that run without switching mode: superblock recognition,
// the boot-code verdict and the partition record of the disk model.
#include "store/guidtext.h"
#include "fs/jfs/jfs_mode.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/superprobe.h"

#include <cctype>
#include <initializer_list>
#include <cstring>
#include <strings.h>

// Byte positions of the two superblocks; the same for any sector size.
constexpr ULONG JFS_SUPER1_BYTE = JFS_LSN_SUPER1 * 512;
constexpr ULONG JFS_SUPER2_BYTE = JFS_LSN_SUPER2 * 512;

// Compares three bytes with case and ignores the digit after them, so it is a weaker test than the
// 's' verdict of qrnJfsSuperBlockKind.
BOOL qrnJfsIsSuperBlock(const BYTE *sector)
{
  return memcmp(sector, "JFS", 3) == 0;
}

// Gives 0 without a signature, 's' for a plausible superblock and 'U' for a signature whose other
// fields do not fit. The first test ignores case, so "jfs1" ends as 'U' while "JFS1" with version
// 2 and state 0 gives 's'.
BYTE qrnJfsSuperBlockKind(const BYTE *sector)
{
  const S_JFSUP *sup = (const S_JFSUP *)sector;

  if (strncasecmp((const char *)sector, "JFS", 3) != 0)
  {
    return 0;
  }
  if (qrnJfsIsSuperBlock(sector) && isdigit(sector[3]) && (sup->version <= 10) && (sup->state < 256))
  {
    return 's';
  }
  return 'U';
}

BOOL qrnJfsUsableBlockSize(const S_JFSUP *sup)
{
  // A power of two has a single bit set: 4096 & 4095 is 0 and passes, while 3072 & 3071 leaves
  // 2048 and is refused.
  ULONG bs = sup->blockSize;
  ULONG pbs = sup->physBlockSize;

  // A zero or odd size would divide by zero or give a fractional block.
  return (pbs == 512) && (bs >= pbs) && ((bs & (bs - 1)) == 0);
}

BOOL qrnJfsSuperSound(const S_JFSUP *sup, ULN64 storeSectors)
{
  // A superblock of kind 'U' is accepted here too, as long as its block size is usable and its
  // size is not zero and fits the store.
  return qrnJfsSuperBlockKind((const BYTE *)sup) != 0 && qrnJfsUsableBlockSize(sup) && (sup->aggrSize != 0) &&
         (sup->aggrSize <= storeSectors);
}

// The filesystem size from a boot record that carries it, else the store's.
ULN64 qrnJfsBootSectors(const BYTE *boot, BOOL needType)
{
  if ((boot != nullptr) && (boot[510] == 0x55) && (boot[511] == 0xAA) &&
      (!needType || (memcmp(boot + 0x36, "JFS", 3) == 0)))
  {
    // The size is held in a 16-bit and a 32-bit little-endian field, and the larger value wins, so
    // a field left at zero does no harm. Bytes 00 00 10 00 at 0x20 give 1048576 sectors.
    ULN64 small = (ULN64)boot[0x13] | ((ULN64)boot[0x14] << 8);
    ULN64 large = (ULN64)boot[0x20] | ((ULN64)boot[0x21] << 8) | ((ULN64)boot[0x22] << 16) |
                  ((ULN64)boot[0x23] << 24);

    return (small > large) ? small : large;
  }
  return qrntGetLogicalSize(qrntGetDefaultStore());
}

BOOL qrnBootAreaIsJFS(const BYTE *sectors, ULONG count, char *label)
{
  const BYTE *sb = sectors + JFS_SUPER1_BYTE;

  // The superblock is the sector at index 64, so at least 65 sectors are needed to reach it.
  if (count < 64 + 1)
  {
    // The caller's buffer ends before the superblock; nothing to read.
    if (label != nullptr)
    {
      label[0] = 0;
    }
    return FALSE;
  }
  if (label != nullptr)
  {
    char name[12];

    // The name field may fill all 11 bytes without a terminator, hence the extra byte. The label
    // is set even when the signature test then fails.
    memcpy(name, sb + offsetof(S_JFSUP, fpackName), 11);
    name[11] = 0;
    (void)OvCopy(label, name, 11);
  }
  return qrnJfsIsSuperBlock(sb);
}

// The first match decides, so the order matters: a sector with both "GRUB" and the "JFS" text at
// 0x36 is reported as GRUB. All 512 bytes must be present.
ULONG qrnJfsBootSectorDetails(const BYTE *sector)
{
  const char *hi = ansi[14];
  const char *no = ansi[OV_ANSI_RESET];

  OvPrint("Boot code version : ");
  if ((sector[510] != 0x55) || (sector[511] != 0xAA))
  {
    OvPrint("%sLinux%s      = Linux JFS without a bootsector, not bootable\n", hi, no);
  }
  else if (OvMemStr(sector, "GRUB", 512) != nullptr)
  {
    OvPrint("%sLinux-GRUB%s = Linux JFS with a 'GRUB' bootsector, may be bootable\n", hi, no);
  }
  else if (OvMemStr(sector, "OS2BOOT", 512) != nullptr)
  {
    // The byte is a drive number from 0x80 up: 0x80 - 0x3D is 0x43, the letter C, and 0x81 gives
    // D.
    OvPrint("%sArcaOS/eCS%s = Modern JFS, Alternate boot drive-letter = %s%c:%s\n", hi, no, hi,
            (char)(sector[0x1FD] - 0x3D), no);
  }
  else if (memcmp(sector + 0x36, "JFS", 3) == 0)
  {
    OvPrint("%sStandard%s   = IBM classic JFS, usually not bootable\n", hi, no);
  }
  else
  {
    OvPrint("%sUnknown%s    = Unknown bootsector code, check superblock for details\n", hi, no);
  }
  return rc_ok;
}

// The result is inverted: FALSE means JFS was recognised and its identity stored in p, TRUE that
// no superblock was found. The boot sector argument is ignored, since the verdict rests on the
// superblocks alone.
BOOL qrnJfsFsIdentify(const BYTE *, QRNPARTINFO *p)
{
  ENTER();
  BYTE *sec = qrnProbeSuperBlock(p, {JFS_SUPER1_BYTE, JFS_SUPER2_BYTE},
                                 [](const BYTE *s) -> BOOL { return qrnJfsSuperBlockKind(s) != 0; });

  if (sec == nullptr)
  {
    BRETURN(TRUE);
  }
  const S_JFSUP *sup = (const S_JFSUP *)sec;

  qrnProbeSetIdentity(p, "JFS", (const char *)sup->fpackName, 11, sup->uuid);
  // The label and UUID passed above point into this buffer, so it can be freed only after that
  // call.
  OvFreeMemory(sec);
  BRETURN(FALSE);
}
