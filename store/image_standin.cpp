// STAND-IN bodies of the disk-image calls; see image_standin.h.  No image
// format is recognised yet, so nothing reaches the readers; they answer
// 244 (no device) should a caller get there.  All weak.
#include "store/image_standin.h"

__attribute__((weak)) BOOL qrnGetImzImageInfo(const char *, ULONG, ULONG, ULN64 *, ULONG *, ULN64 *,
                                              ULN64 *, ULONG *, ULONG *, BOOL *)
{
  return FALSE;
}

__attribute__((weak)) BOOL qrnGetVdiImageInfo(const char *, ULONG, BYTE *, BYTE *, ULONG *, ULONG *,
                                              ULONG *, ULN64 *, ULONG *, ULONG *)
{
  return FALSE;
}

__attribute__((weak)) ULONG qrnImzInitCacheIndex(ULONG, const char *, BOOL, void **access)
{
  *access = nullptr;
  return rc_pending;                      // use the file as RAW
}

__attribute__((weak)) ULONG qrnImzFreeCacheIndex(void **access)
{
  *access = nullptr;
  return rc_ok;
}

__attribute__((weak)) ULONG qrnImzReadSector(ULN64, USHORT, void *, BYTE *)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnVdiReadSector(ULN64, USHORT, void *, BYTE *)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnVdiWriteSector(ULN64, USHORT, void *, const BYTE *)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnVdiFreeCacheIndex(void **access)
{
  *access = nullptr;
  return rc_ok;
}
