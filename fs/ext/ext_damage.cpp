// The texts of the EXT block-map damage kinds and the one line that reports them.
#include "fs/ext/ext_damage.h"

#include "lib/print.h"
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
  static const char site = 0;
  ULONG             rc   = rc_invalid_data;

  // An indirect block full of garbage points past the volume many times.
  if (OvWarnFirst(&site, (lsn << 8) | (ULN64)why))
  {
    va_list args;

    va_start(args, fmt);
    rc = qrnDamageLineV("EXT", qrnExtDamageText(why), lsn, fmt, args);
    va_end(args);
  }
  return rc;
}
