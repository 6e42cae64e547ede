// The damage line every module prints where it stops at damage.
#include "tools/damage.h"

#include "lib/print.h"

#include <cstdio>

ULONG qrnDamageLineV(const char *fs, const char *reason, ULN64 lsn, const char *fmt, va_list args)
{
  char what[96];

  // A place text longer than 95 characters is cut, never written past the buffer.
  vsnprintf(what, sizeof(what), fmt, args);
  OvPrint("%s %s at sector 0x%llX: %s\n", fs, what, (unsigned long long)lsn, reason);
  return rc_invalid_data;
}

ULONG qrnDamageOnceV(const char *fs, const char *reason, ULN64 lsn, const char *fmt, va_list args)
{
  return OvWarnFirst(reason, lsn) ? qrnDamageLineV(fs, reason, lsn, fmt, args) : (ULONG)rc_invalid_data;
}

ULONG qrnDamageLine(const char *fs, const char *reason, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  // args is used up by this call and must still be ended, so the result waits in rc until va_end
  // has run.
  ULONG rc = qrnDamageLineV(fs, reason, lsn, fmt, args);
  va_end(args);
  return rc;
}
