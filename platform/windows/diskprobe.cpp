// Windows disk probing for the media map: the physical disks the system
// numbers from 0, as "\\.\PHYSICALDRIVEn", real disk number n + 1.
#include "store/mediamap.h"

#include "lib/trace.h"
#include "platform/windows/winhost.h"

#include <cstdio>

void qrnUxProbeMedia(ULONG maxDisks)
{
  char   name[32];
  USHORT disks;

  ENTER();
  TRACES(30, "maxDisks: %u\n", maxDisks);
  disks = ovWinCountPhysicalDisks(maxDisks);
  for (USHORT n = 0; n < disks; n++)
  {
    snprintf(name, sizeof(name), "\\\\.\\PHYSICALDRIVE%hu", n);
    if (qrnAddMediaMapping(QRNM_PHYS, (USHORT)(n + 1), 0, name, NULL, FALSE) != rc_ok)
    {
      break;
    }
  }
  VRETURN();
}

const char *qrnProbeNoDisksReason()
{
  return nullptr;
}
