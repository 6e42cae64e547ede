// The texts of the JFS damage kinds and the one line that reports them.
#include "fs/jfs/jfs_damage.h"

#include "tools/damage.h"

#include <cstdarg>

const char *qrnJfsDamageText(JfsDamage why)
{
  switch (why)
  {
    case JfsDamage::XtreeLoop:    return "the xtree leads back to this page from below it";
    case JfsDamage::XtreeTooDeep: return "the page lies more than 32 levels below the xtree root";
    case JfsDamage::NotXtreePage: return "not an xtree page";
    case JfsDamage::NotDirectory: return "not a directory";
  }
  return "damaged";
}

ULONG qrnJfsDamage(JfsDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  ULONG rc = qrnDamageOnceV("JFS", qrnJfsDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}
