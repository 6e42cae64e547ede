// The extended container, read from the MBR of the default store.
#include "partition/extcontainer.h"

#include "lib/memory.h"
#include "lib/trace.h"
#include "partition/sectorbuf_int.h"
#include "store/sectorio.h"
#include "store/store.h"

namespace
{
// MBR partition table: four 16-byte entries at 0x1BE, signature 55 AA at 0x1FE.
constexpr ULONG QRN_MBR_TABLE  = 0x1BE;
constexpr ULONG QRN_MBR_ENTRY  = 16;
constexpr ULONG QRN_MBR_SIG    = 0x1FE;
constexpr ULONG QRN_ENTRY_TYPE = 4;
constexpr ULONG QRN_ENTRY_REL  = 8;
}

ULONG qrnEbrBase()
{
  ULONG base = 0;
  BYTE *sec  = qrnSectorBuffer(1);

  ENTER();
  if (sec == NULL)
  {
    RETURN(0);
  }
  // The signature is looked at only after a successful read. base stays 0 for a failed read and
  // for a sector without 55 AA, and both cases still reach the release of the buffer below.
  if ((qrntPsnReadCount(qrntGetDefaultStore(), 0, 1, NULL, sec) == rc_ok) &&
      (sec[QRN_MBR_SIG] == 0x55) && (sec[QRN_MBR_SIG + 1] == 0xAA))
  {
    for (ULONG e = 0; e < 4; e++)
    {
      const BYTE *entry = sec + QRN_MBR_TABLE + e * QRN_MBR_ENTRY;

      if (qrnIsExtendedType(entry[QRN_ENTRY_TYPE]))
      {
        // The start sector is stored little-endian and does not lie on a four-byte boundary, so it
        // is put together bytewise: 00 08 00 00 gives 2048. The break keeps the first extended
        // entry when there are several.
        base = (ULONG)entry[QRN_ENTRY_REL] | ((ULONG)entry[QRN_ENTRY_REL + 1] << 8) |
               ((ULONG)entry[QRN_ENTRY_REL + 2] << 16) | ((ULONG)entry[QRN_ENTRY_REL + 3] << 24);
        break;
      }
    }
  }
  OvFreeMemory(sec);
  RETURN(base);
}

BOOL qrnIsExtendedType(BYTE type)
{
  return (type == 0x05) || (type == 0x0F) || (type == 0x15) || (type == 0x85) || (type == 0x8F);
}
