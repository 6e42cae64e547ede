// The texts of the EXT block-map damage kinds and the one line that reports them.
#include "fs/ext/ext_damage.h"

#include "tools/damage.h"

#include <cstdarg>

const char *qrnExtDamageText(ExtDamage why)
{
  switch (why)
  {
    case ExtDamage::PointerPastVolume: return "the block lies past the volume's end";
    case ExtDamage::MapPastVolume:     return "the block map holds more blocks than the volume";
  }
  return "damaged";
}

ULONG qrnExtDamage(ExtDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  ULONG rc = qrnDamageOnceV("EXT", qrnExtDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}
