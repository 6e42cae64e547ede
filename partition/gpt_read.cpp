// GPT reading and validation, the disk's loaded copies and entry stepping.
#include "partition/gpt_read.h"

#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "partition/cbinfo.h"
#include "partition/selectdisk.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

// Reads GPT headers and entry arrays from the default store, judges them by range checks and
// CRC-32, and keeps the accepted copies in the disk's QRNDISKINFO. qrnGptReadAlternate is the
// loading path: for each location it tries, qrnGptReadValidateLba reads the sector,
// qrnGptValidateHdr judges it and qrnGptReadPta fetches the array. Entry access and stepping then
// work on gptHdr and gptArray in memory without reading tables again. Sector numbers refer to
// whichever store is the default, so the wanted disk must be selected before anything is loaded.
const ULONG (&qrnGptCrc32Table)[256] = crc32Table;

namespace
{
// Works on the raw running value: the caller starts with 0xFFFFFFFF and inverts at the end. That
// lets qrnGptHeaderCrc chain several pieces as if they were one run of bytes.
ULONG gptCrcUpdate(ULONG crc, const BYTE *data, ULONG length)
{
  for (ULONG i = 0; i < length; i++)
  {
    crc = qrnGptCrc32Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

const S_GPTHDR *gptHdr(const BYTE *hdr)
{
  return reinterpret_cast<const S_GPTHDR *>(hdr);
}

const S_GPTENTRY *gptEntry(const BYTE *entry)
{
  return reinterpret_cast<const S_GPTENTRY *>(entry);
}

// Entry count and size of the disk's loaded copies; FALSE without them.
BOOL gptLoaded(const QRNDISKINFO *d, ULONG *entries, ULONG *size)
{
  // The pointer tests must stay ahead of qrnGptArrayShape, which reads the header without testing
  // it. Copies with counts out of range are treated as not loaded.
  return (d != nullptr) && (d->gptHdr != nullptr) && (d->gptArray != nullptr) &&
         qrnGptArrayShape(d->gptHdr, entries, size);
}
}

// The entry array is checked on every read of the disks: the CRC-32 that
// runs by blocks (and by carry-less multiplication where it can) instead of
// a table step per byte.
ULONG qrnGptCrc32(const void *data, ULONG length)
{
  return OvCrc32(data, length);
}

// Feeds the header in up to three pieces, with zeros standing in for the CRC field. For length 92
// that is bytes 0 to 15, four zeros, then the 72 bytes from offset 20. A length of 18 ends inside
// the field, so only two zeros follow the first 16 bytes.
ULONG qrnGptHeaderCrc(const BYTE *hdr, ULONG length)
{
  static const BYTE zero[4] = {0, 0, 0, 0};
  const ULONG       field   = offsetof(S_GPTHDR, HeaderCRC32);
  ULONG             crc     = 0xFFFFFFFF;

  if (length == 0)
  {
    return 0;
  }
  if (length <= field)
  {
    return ~gptCrcUpdate(crc, hdr, length);
  }
  crc = gptCrcUpdate(crc, hdr, field);
  crc = gptCrcUpdate(crc, zero, (length < field + 4) ? length - field : 4);
  if (length > field + 4)
  {
    crc = gptCrcUpdate(crc, hdr + field + 4, length - field - 4);
  }
  return ~crc;
}

BOOL qrnGptHasSignature(const BYTE *hdr)
{
  return memcmp(hdr, "EFI PART", 8) == 0;
}

// The out values are stored even when the result is FALSE, so a caller must not use them as bounds
// without having seen TRUE for this header.
BOOL qrnGptArrayShape(const BYTE *hdr, ULONG *entries, ULONG *size)
{
  ULONG n = gptHdr(hdr)->NumberOfPartitionEntries;
  ULONG s = gptHdr(hdr)->SizeOfPartitionEntry;

  if (entries != nullptr)
  {
    *entries = n;
  }
  if (size != nullptr)
  {
    *size = s;
  }
  return (n >= QRN_GPT_MIN_ENTRIES) && (n <= QRN_GPT_MAX_ENTRIES) &&
         (s >= QRN_GPT_MIN_ENTRYSZ) && (s <= QRN_GPT_MAX_ENTRYSZ);
}

// Rounds up: 128 entries of 128 bytes are 16384 bytes, 32 sectors of 512 or 4 of 4096, while 132
// such entries take 33 sectors of 512.
ULONG qrnGptArraySectors(ULONG entries, ULONG size)
{
  ULONG bps = qrntGetSectorSize(qrntGetDefaultStore());

  // entries and size are at most 4096 each, so the product fits 32 bits
  return (entries * size + bps - 1) / bps;
}

// Looks beyond the type GUID: an entry with a zero type but a leftover name still counts as used.
// Bytes past 128 in larger entries have no say.
BOOL qrnGptEntryUsed(const BYTE *entry)
{
  for (ULONG i = 0; i < QRN_GPT_MIN_ENTRYSZ; i++)
  {
    if (entry[i] != 0)
    {
      return TRUE;
    }
  }
  return FALSE;
}

ULONG qrnGptReadPta(ULN64 psn, ULONG entries, ULONG size, BYTE **array)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = qrntGetSectorSize(store);
  ULONG count;
  BYTE *buf;
  ULONG rc;

  ENTER();
  TRACES(50, "psn 0x%llx entries %u size %u\n", (unsigned long long)psn, entries, size);
  *array = nullptr;
  // The limits are tested before the product is formed, which keeps the 32-bit arithmetic in
  // qrnGptArraySectors from overflowing.
  if ((entries < QRN_GPT_MIN_ENTRIES) || (entries > QRN_GPT_MAX_ENTRIES) ||
      (size < QRN_GPT_MIN_ENTRYSZ) || (size > QRN_GPT_MAX_ENTRYSZ))
  {
    RETURN(rc_invalid_data);
  }
  count = qrnGptArraySectors(entries, size);
  if ((buf = (BYTE *)OvAllocMemory(count, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, psn, count, nullptr, buf);
  if (rc != rc_ok)
  {
    OvFreeMemory(buf);
    RETURN(rc);
  }
  *array = buf;
  RETURN(rc_ok);
}

ULONG qrnGptValidateHdr(const BYTE *hdr, BYTE **array)
{
  const S_GPTHDR *h   = gptHdr(hdr);
  BYTE           *pta = nullptr;
  ULONG           hdrSize;
  ULONG           rc;
  BOOL            hdrOk;
  BOOL            ptaOk;

  ENTER();
  if (array != nullptr)
  {
    *array = nullptr;
  }
  if (!qrnGptHasSignature(hdr))
  {
    RETURN(rc_st_mismatch);
  }
  hdrSize = h->HeaderSize;
  // HeaderSize comes from the disk and sets how far the CRC runs; the buffer holds just one
  // sector.
  if (hdrSize > qrntGetSectorSize(qrntGetDefaultStore()))
  {
    RETURN(rc_st_mismatch);
  }
  // A usable area that ends before it starts is no header a tool wrote,
  // whatever its CRC says: the other copy is the one to go by.
  if (h->FirstUsableLBA > h->LastUsableLBA)
  {
    RETURN(rc_st_mismatch);
  }
  hdrOk = (qrnGptHeaderCrc(hdr, hdrSize) == h->HeaderCRC32);
  // The array is read even when the header CRC failed, so that a recovery can still work with a
  // damaged copy. A read error returned here takes precedence over the CRC verdict.
  rc = qrnGptReadPta(h->PartitionEntryLBA, h->NumberOfPartitionEntries, h->SizeOfPartitionEntry, &pta);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  ptaOk = (qrnGptCrc32(pta, h->NumberOfPartitionEntries * h->SizeOfPartitionEntry) ==
           h->PartitionEntryArrayCRC32);
  TRACES(50, "header crc %s, array crc %s\n", hdrOk ? "ok" : "bad", ptaOk ? "ok" : "bad");
  if (array != nullptr)
  {
    *array = pta;
  }
  else
  {
    OvFreeMemory(pta);
  }
  RETURN((hdrOk && ptaOk) ? rc_ok : rc_invalid_data);
}

ULONG qrnGptReadValidateLba(ULN64 lba, BYTE **hdr, BYTE **array)
{
  ULONG store = qrntGetDefaultStore();
  BYTE *sec;
  ULONG rc;

  ENTER();
  if (hdr != nullptr)
  {
    *hdr = nullptr;
  }
  if (array != nullptr)
  {
    *array = nullptr;
  }
  if ((sec = (BYTE *)OvAllocMemory(1, qrntGetSectorSize(store))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, lba, 1, nullptr, sec);
  if (rc == rc_ok)
  {
    rc = qrnGptValidateHdr(sec, array);
  }
  // A header with a CRC mismatch is handed over too, and the caller then owns it. With
  // rc_invalid_data the array may still be NULL, because counts out of range give the same code.
  if ((hdr != nullptr) && ((rc == rc_ok) || (rc == rc_invalid_data)))
  {
    *hdr = sec;
  }
  else
  {
    OvFreeMemory(sec);
  }
  RETURN(rc);
}

ULONG qrnGptReadAlternate(QRNDISKINFO *d, ULN64 altPsn, BOOL *primaryValid, BOOL *alternateValid)
{
  BYTE *altHdr = nullptr;
  BYTE *altPta = nullptr;
  BOOL  altOk;
  ULONG rc;

  ENTER();
  if (primaryValid != nullptr)
  {
    *primaryValid = FALSE;
  }
  if (alternateValid != nullptr)
  {
    *alternateValid = FALSE;
  }
  if (d == nullptr)
  {
    RETURN(rc_no_device);
  }
  // The old copies go first, so pointers from qrnGptDiskGetEntry are dead after this call,
  // whatever its result.
  OvFreeMemory(d->gptHdr);
  OvFreeMemory(d->gptArray);
  d->gptHdr   = nullptr;
  d->gptArray = nullptr;

  altOk = (qrnGptReadValidateLba(altPsn, &altHdr, &altPta) == rc_ok);
  // The primary goes straight into the disk's fields. If it merely fails its CRC and no valid
  // alternate turns up, it stays there for the caller.
  rc    = qrnGptReadValidateLba(1, &d->gptHdr, &d->gptArray);
  TRACES(30, "alternate at 0x%llx %s, primary rc %u\n", (unsigned long long)altPsn, altOk ? "valid" : "bad", rc);
  if (rc != rc_ok)
  {
    if (altOk)
    {
      OvFreeMemory(d->gptHdr);
      OvFreeMemory(d->gptArray);
      d->gptHdr   = altHdr;
      d->gptArray = altPta;
      // The disk owns these buffers now; clearing the locals keeps the frees at the end from
      // releasing them.
      altHdr = altPta = nullptr;
      rc = rc_ok;
    }
  }
  else
  {
    if (primaryValid != nullptr)
    {
      *primaryValid = TRUE;
    }
    if (!altOk)
    {
      // The caller's altPsn may not be where this header puts its alternate, so the location it
      // names gets a second try. Only the verdict is wanted, hence no out pointers.
      ULN64 named = gptHdr(d->gptHdr)->AlternateLBA;

      altOk = (qrnGptReadValidateLba(named, nullptr, nullptr) == rc_ok);
    }
  }
  if (alternateValid != nullptr)
  {
    *alternateValid = altOk;
  }
  OvFreeMemory(altHdr);
  OvFreeMemory(altPta);
  RETURN(rc);
}

// The result points into the disk's own array and must not be freed. The entry may be an unused
// one.
BYTE *qrnGptDiskGetEntry(QRNCBINFO *cbi, BYTE **hdr, BYTE **array)
{
  QRNDISKINFO *d = qrnGetDiskInfo(cbi->disknr);
  ULONG        entries;
  ULONG        size;

  ENTER();
  if ((d == nullptr) || (qrnSelectDisk(cbi->disknr, FALSE, FALSE) != rc_ok) ||
      !gptLoaded(d, &entries, &size) || (cbi->entry >= entries))
  {
    RETPTR((BYTE *)nullptr);
  }
  if (hdr != nullptr)
  {
    *hdr = d->gptHdr;
  }
  if (array != nullptr)
  {
    *array = d->gptArray;
  }
  RETPTR(d->gptArray + (size_t)cbi->entry * size);
}

namespace
{
BOOL gptStepEntry(QRNCBINFO *cbi, int direction)
{
  QRNDISKINFO *d = qrnGetDiskInfo(cbi->disknr);
  ULONG        entries;
  ULONG        size;
  LLONG        i;

  if (!gptLoaded(d, &entries, &size))
  {
    return FALSE;
  }
  // The signed 64-bit index lets a backward step from entry 0 reach -1 and end the loop; an
  // unsigned one would wrap.
  for (i = (LLONG)cbi->entry + direction; (i >= 0) && (i < (LLONG)entries); i += direction)
  {
    const BYTE *e = d->gptArray + (size_t)i * size;

    if (qrnGptEntryUsed(e))
    {
      cbi->entry = (USHORT)i;
      cbi->sn    = gptEntry(e)->StartingLBA;
      return TRUE;
    }
  }
  return FALSE;
}
}

BOOL qrnGptNextEntry(QRNCBINFO *cbi)
{
  ENTER();
  BRETURN(gptStepEntry(cbi, 1));
}

BOOL qrnGptPrevEntry(QRNCBINFO *cbi)
{
  ENTER();
  BRETURN(gptStepEntry(cbi, -1));
}

BOOL qrnGptLsnInTableArea(const QRNDISKINFO *d, ULN64 sn, ULN64 *first, ULN64 *last)
{
  ENTER();
  if ((d == nullptr) || (d->gptHdr == nullptr) || (d->gptArray == nullptr))
  {
    BRETURN(FALSE);
  }
  const S_GPTHDR *h = gptHdr(d->gptHdr);

  // With FirstUsableLBA 34 the front area is 0 to 33. A FirstUsableLBA of 0 cannot get here, so
  // the subtraction does not wrap.
  if (sn < h->FirstUsableLBA)
  {
    *first = 0;
    *last  = h->FirstUsableLBA - 1;
    BRETURN(TRUE);
  }
  // The tail area runs to the end of the disk: LastUsableLBA 1966 on 2000 sectors gives 1967 to
  // 1999. Both limits are themselves usable, and for a usable sector first and last stay
  // untouched.
  if (sn > h->LastUsableLBA)
  {
    *first = h->LastUsableLBA + 1;
    *last  = d->sectors - 1;
    BRETURN(TRUE);
  }
  BRETURN(FALSE);
}
