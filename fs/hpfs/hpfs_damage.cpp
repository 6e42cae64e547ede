// The texts of the HPFS damage kinds and the one line that reports them.
#include "fs/hpfs/hpfs_damage.h"

#include "tools/damage.h"

#include <cstdarg>

// Turns each kind of HPFS damage into its fixed text and reports it through the shared damage
// reporter. qrnHpfsDamage looks up the text, passes the caller's format arguments on as a va_list
// and returns the reporter's code.
const char *qrnHpfsDamageText(HpfsDamage why)
{
  switch (why)
  {
    case HpfsDamage::AllocTooDeep:   return "the allocation tree is more than 64 levels deep";
    case HpfsDamage::AllocLoop:      return "the allocation tree leads back to a sector above it";
    case HpfsDamage::NotAllocSector: return "the sector holds no allocation sector";
    case HpfsDamage::EaTooLarge:     return "the external EA size exceeds 64 KiB";
    case HpfsDamage::DirNoBlock:     return "the directory's fnode leads to no directory block";
    case HpfsDamage::DirTooDeep:     return "the directory tree is more than 100 levels deep";
    case HpfsDamage::DirLoop:        return "the directory tree leads back to a block above it";
    case HpfsDamage::NotDirBlock:    return "the sector holds no directory block";
  }
  // Reached only by a value outside the enumerators, so the caller gets a printable text and never
  // a null pointer.
  return "damaged";
}

ULONG qrnHpfsDamage(HpfsDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  ULONG rc = qrnDamageOnceV("HPFS", qrnHpfsDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}
