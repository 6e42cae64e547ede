// Calls into FDISK mode through the table it fills at start.
#include "partition/fdskcalls.h"

QRNFDSKCALLS qrnFdskCalls = {};

void qrnSingleAutoShow(USHORT disk)
{
  if (qrnFdskCalls.singleAutoShow != nullptr)
  {
    qrnFdskCalls.singleAutoShow(disk);
  }
}

ULONG qrnSetTypeEntry(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  return (qrnFdskCalls.setType != nullptr) ? qrnFdskCalls.setType(p, sector, phase, cbi) : rc_cmd_failed;
}
