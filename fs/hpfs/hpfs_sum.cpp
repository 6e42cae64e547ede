// The checksums the spareblock keeps of itself and of the superblock, and
// the descriptions of the mode's sector types.
#include "fs/hpfs/hpfs_ondisk.h"

#include "lib/checksum.h"

#include <cstddef>
#include <cstring>

// Computes the checksums used with the HPFS superblock and spareblock, and maps a sector type byte
// to its display text. Both sums come from OvHpfsCheckSum; the superblock goes in as it is, the
// spareblock as an adjusted copy.
ULONG qrnHpfsSuperSum(const BYTE *super)
{
  return OvHpfsCheckSum(super);
}

ULONG qrnHpfsSpareSum(const BYTE *spare)
{
  BYTE copy[HPFS_SECTOR];

  memcpy(copy, spare, sizeof(copy));
  // The dirty bit and the stored sum are blanked in the copy, so the sum stays the same when only
  // those two change, and the caller's sector is left untouched.
  copy[offsetof(S_SPARE, Flags)] &= (BYTE)~HPFS_SP_DIRTY;
  memset(copy + offsetof(S_SPARE, SpareSum), 0, 4);
  return OvHpfsCheckSum(copy);
}

const char *qrnHpfsTypeText(BYTE type)
{
  static const struct
  {
    BYTE        type;
    const char *text;
  } types[] = {
    {ST_HPEA, "EA   data        "},  {ST_HPACL, "ACL  data        "},  {ST_MINIF, "HPFS Micro-FSD   "},
    {ST_SUPER, "HPFS superblock  "}, {ST_SPARE, "HPFS spareblock  "}, {ST_HOTFT, "Hotfix table     "},
    {ST_HOTFD, "Hotfix data      "}, {ST_SPDIR, "Spare dirblocks  "}, {ST_BADSL, "Bad-sector list  "},
    {ST_FNODE, "File        Fnode"}, {ST_FNDIR, "Directory   Fnode"}, {ST_FNDDE, "Deleted Dir Fnode"},
    {ST_FNDDF, "Deleted FileFnode"}, {ST_ALLOC, "Allocation  block"}, {ST_ALDEL, "Deleted All-block"},
    {ST_DIRBL, "Directory   block"}, {ST_DBAND, "Dir-band (free)  "}, {ST_DBMAP, "Dir-band bitmap  "},
    {ST_CPINF, "Codepage info    "}, {ST_CPDAT, "Codepage data    "}, {ST_USRID, "HPFS386 User-id  "},
    {ST_BMTAB, "Bitmap Tables    "}, {ST_BMDAT, "Bitmap data      "},
  };

  // A type that is not in the table gives nullptr, so a caller has to test the result before
  // printing it.
  for (const auto &t : types)
  {
    if (t.type == type)
    {
      return t.text;
    }
  }
  return nullptr;
}
