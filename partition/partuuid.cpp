/*
 * Formats a partition record's id by its uuidPresent kind, serials here and other ids through
 * qrntrFsUuidValue.
 */
#include "partition/partuuid.h"

#include "store/guidtext.h"

#include <cstdio>

char *qrnPartUuidText(char *str, const QRNPARTINFO *p)
{
  str[0] = 0;
  if (p->uuidPresent == QRN_UUID_SERIAL4)
  {
    // The lowest byte is stored first: bytes 78 56 34 12 give 0x12345678 and print as "1234-5678".
    ULONG serial = (ULONG)p->uuid[0] | ((ULONG)p->uuid[1] << 8) | ((ULONG)p->uuid[2] << 16) |
                   ((ULONG)p->uuid[3] << 24);

    snprintf(str, QRN_UID_TEXTLEN + 1, "%4.4X-%4.4X", (unsigned)(serial >> 16), (unsigned)(serial & 0xFFFF));
  }
  else if (p->uuidPresent == QRN_UUID_SERIAL8)
  {
    ULN64 serial = 0;

    // Starts at the last byte, the most significant one.
    for (int i = 7; i >= 0; i--)
    {
      serial = (serial << 8) | p->uuid[i];
    }
    snprintf(str, QRN_UID_TEXTLEN + 1, "%16.16llX", (unsigned long long)serial);
  }
  else if (p->uuidPresent != 0)
  {
    (void)qrntrFsUuidValue(str, p->uuid, TRUE);
  }
  return str;
}
