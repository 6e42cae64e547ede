// The texts of the HFS+ damage kinds and the one line that reports them.
#include "fs/hfs/hfs_damage.h"

#include "tools/damage.h"

#include <cstdarg>

const char *qrnHfsDamageText(HfsDamage why)
{
  switch (why)
  {
    case HfsDamage::NodeOffCatalog:  return "the node lies outside the catalog file";
    case HfsDamage::IndexNoChild:    return "the index record holds no child node number";
    case HfsDamage::NotFileOrFolder: return "the record found for the name is neither a file nor a folder";
    case HfsDamage::ParentLoop:      return "the chain of parent folders leads back to this folder";
  }
  return "damaged";
}

ULONG qrnHfsDamage(HfsDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  ULONG rc = qrnDamageLineV("HFS+", qrnHfsDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}
