#include "tools/superprobe.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "partition/bootsec_display.h"
#include "partition/diskinfo.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>
#include <string>

BYTE *qrnProbeSuperBlock(const QRNPARTINFO *p, std::initializer_list<ULN64> offsets,
                         BOOL (*isSuper)(const BYTE *sector))
{
  ULONG  store = qrntGetDefaultStore();
  // The read fills sectors of the store's size, whatever the record says.
  USHORT bps   = (qrntGetSectorSize(store) != 0) ? qrntGetSectorSize(store) : 512;
  BYTE  *sec   = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);

  if (sec == nullptr)
  {
    return nullptr;
  }
  for (ULN64 at : offsets)
  {
    if ((at % bps == 0) && (qrntPsnReadCount(store, p->basePsn + at / bps, 1, nullptr, sec) == rc_ok) &&
        isSuper(sec))
    {
      return sec;
    }
  }
  OvFreeMemory(sec);
  return nullptr;
}

void qrnProbeSetIdentity(QRNPARTINFO *p, const char *form, const char *label, size_t length, const BYTE *uuid)
{
  std::string text(label, strnlen(label, length));

  strcpy(p->fsform, form);
  (void)OvCopy(p->label, text.c_str(), sizeof(p->label));
  qrnUuidTextOrderToGuid(p->uuid, uuid);
  p->uuidPresent = 1;
}

void qrnShowLabelAndUuid(const char *label, ULONG length, const BYTE *uuid)
{
  std::string text(length + 1, '\0');

  (void)qrnDiskText(text.data(), label, length);
  OvPrint("Volume label      : %s%s%s\n", ansi[10], (text[0] != 0) ? text.c_str() : "-none-", ansi[OV_ANSI_RESET]);
  OvPrint("Volume UUID       : %s\n", qrnFsUuidValueNoSwap(uuid));
}
