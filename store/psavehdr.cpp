// Recognising the header of a partition-information save file.
#include "store/psavehdr.h"

#include "lib/dump.h"

namespace
{
// Starts at the highest byte, so 34 12 yields 0x1234; bytes may be at most 8.
ULN64 phGet(const BYTE *at, int bytes)
{
  ULN64 v = 0;

  for (int i = bytes - 1; i >= 0; i--)
  {
    v = (v << 8) | at[i];
  }
  return v;
}
}

BOOL qrnPsaveHeaderValid(const BYTE *h, ULONG *geoAt, BOOL *wide)
{
  *geoAt = QRN_PS_GEO_AT - 8;
  *wide  = FALSE;
  if (h[QRN_PS_TEXT_END] == 0x1A)
  {
    if ((phGet(h + QRN_PS_MAGIC1_AT, 8) == QRN_PS_MAGIC1) && (phGet(h + QRN_PS_MAGIC2_AT, 8) == QRN_PS_MAGIC2))
    {
      *geoAt = QRN_PS_GEO_AT;
      *wide  = TRUE;
      return TRUE;
    }
    // The 32-bit layout packs both magics into 384..391, which puts the geometry copy at 392, the
    // default set above.
    if ((phGet(h + QRN_PS_MAGIC1_AT, 4) == QRN_PS_MAGIC1) && (phGet(h + QRN_PS_MAGIC1_AT + 4, 4) == QRN_PS_MAGIC2))
    {
      *wide = TRUE;
      return TRUE;
    }
  }
  // Older files keep that default offset and a narrow size field.
  return OvMemStr(h, "Psave ", QRN_PS_TEXT_END) != nullptr;
}

ULN64 qrnPsaveGeoValue(const BYTE *header, ULONG geoAt, ULONG field, int bytes)
{
  return phGet(header + geoAt + field, bytes);
}
