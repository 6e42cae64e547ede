// LVM serial mangling.
#include "partition/lvmid.h"

#include "lib/trace.h"

#include <cstdlib>

// ORs text, parsed as hexadecimal, into the serial's upper bits; null counts as zero.
ULONG qrnLvmIdMangle(ULONG serial, const char *text)
{
  ULONG value = 0;

  ENTER();
  if (text != NULL)
  {
    value = (ULONG)strtoul(text, NULL, 16);
  }
  RETURN((serial & ~0xFFFUL) | value);
}
