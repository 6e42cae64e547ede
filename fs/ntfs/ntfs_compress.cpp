// Compressed data attributes: LZNT1 streams, and a file's compression
// units expanded into the bytes the file holds.
#include "fs/ntfs/ntfs_compress.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_int.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstring>

constexpr size_t NTFS_LZ_CHUNK = 4096;

// One compressed chunk of inLen bytes into at most NTFS_LZ_CHUNK bytes.
static BOOL ntLzChunk(const BYTE *in, size_t inLen, BYTE *out, size_t room)
{
  size_t i = 0;
  size_t o = 0;

  while (i < inLen)
  {
    BYTE flags = in[i++];

    for (ULONG bit = 0; (bit < 8) && (i < inLen); bit++, flags >>= 1)
    {
      if ((flags & 1) == 0)
      {
        if (o >= room)
        {
          return FALSE;
        }
        out[o++] = in[i++];
        continue;
      }
      if ((i + 2 > inLen) || (o == 0))
      {
        return FALSE;
      }
      ULONG  token = (ULONG)in[i] | ((ULONG)in[i + 1] << 8);
      ULONG  shift = 12;
      ULONG  mask  = 0xFFF;

      i += 2;
      // The split of the token between distance and length follows how
      // far into the chunk the output is.
      for (size_t at = o - 1; at >= 0x10; at >>= 1)
      {
        shift--;
        mask >>= 1;
      }
      size_t back   = (size_t)(token >> shift) + 1;
      size_t length = (size_t)(token & mask) + 3;

      if ((back > o) || (length > room - o))
      {
        return FALSE;
      }
      for (size_t n = 0; n < length; n++, o++)
      {
        out[o] = out[o - back];          // overlapping copies repeat bytes
      }
    }
  }
  return TRUE;
}

ULONG qrnNtfsLznt1Expand(const BYTE *in, size_t inLen, BYTE *out, size_t outLen)
{
  size_t i = 0;

  for (size_t o = 0; (o < outLen) && (i + 2 <= inLen); o += NTFS_LZ_CHUNK)
  {
    ULONG header = (ULONG)in[i] | ((ULONG)in[i + 1] << 8);

    if (header == 0)
    {
      break;                             // the stream ends before the unit
    }
    size_t size = (size_t)(header & 0x0FFF) + 1;
    size_t room = std::min(NTFS_LZ_CHUNK, outLen - o);

    i += 2;
    if (size > inLen - i)
    {
      return rc_invalid_data;
    }
    if ((header & 0x8000) == 0)
    {
      memcpy(out + o, in + i, std::min(size, room));
    }
    else if (!ntLzChunk(in + i, size, out + o, room))
    {
      return rc_invalid_data;
    }
    i += size;
  }
  return rc_ok;
}

ULONG qrnNtfsCompUnitClusters(BYTE *rec)
{
  S_MFTATTR *a  = nullptr;
  ULONG      rc = qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &a);

  if ((rc == rc_ok) && (a->NonResident != 0))
  {
    const S_NONRES *n = (const S_NONRES *)a;

    return (((a->Flags & 0x00FF) != 0) && (n->CompUnit != 0) && (n->CompUnit < 16)) ? (1U << n->CompUnit) : 0;
  }
  if ((rc == rc_pending) &&
      (qrnNtfsGetMftAttrRef(rec, NTFS_A_STDINFO, NTFS_ID_ANY, nullptr, &a) == rc_ok) && (a->NonResident == 0))
  {
    // The data lies in extension records: the file's compressed flag
    // stands for it, with the one unit size NTFS writes.
    const S_RESIDENT *r = (const S_RESIDENT *)a;

    if (((BYTE *)a - rec) + (ULN64)r->ValueOffset + r->ValueLength <= ntMftBytes() && (r->ValueLength >= 36) &&
        ((qrnLe32((const BYTE *)a + r->ValueOffset + 32) & 0x0800) != 0) && ((ULN64)ntfs->ClustSize * ntBps() <= 4096))
    {
      return 16;
    }
  }
  return 0;
}

ULONG qrnNtfsExpandSpace(QRNISPACE *s, ULONG unitClusters)
{
  ULONG bps = ntBps();
  ULONG cs  = ntfs->ClustSize;
  ULONG rc  = rc_ok;

  if ((unitClusters == 0) || (s->chunks == 0) || (cs == 0))
  {
    return rc_ok;
  }
  size_t unitBytes = (size_t)unitClusters * cs * bps;
  ULN64  sectors   = qrnSspaceSectors(FALSE, s->chunks, s->space);
  ULN64  units     = (s->bytesize + unitBytes - 1) / unitBytes;
  // A size beyond the clusters the runs describe is damage: the file ends
  // with its last unit, and the save says so.
  ULN64 unitSectors = (ULN64)unitClusters * cs;
  ULN64 described   = (sectors + unitSectors - 1) / unitSectors;
  BOOL  clipped     = (units > described);

  if (clipped)
  {
    OvPrint("The file's size of %llu bytes is past its %llu compression units: saved up to their end\n",
            (unsigned long long)s->bytesize, (unsigned long long)described);
    units       = described;
    s->bytesize = units * unitBytes;
  }
  BYTE *data = (BYTE *)OvAllocMemory((size_t)(units * unitBytes) + 1, 1);
  BYTE *raw  = (BYTE *)OvAllocMemory(unitBytes, 1);

  if ((data == nullptr) || (raw == nullptr))
  {
    OvFreeMemory(data);
    OvFreeMemory(raw);
    return rc_alloc_error;
  }
  for (ULN64 u = 0; u < units; u++)
  {
    ULN64 first = u * unitClusters * cs;
    ULONG held  = 0;                     // clusters on disk, from the unit's start
    BOOL  gap   = FALSE;

    for (ULONG c = 0; c < unitClusters; c++)
    {
      ULN64 at  = first + (ULN64)c * cs;
      ULN64 lsn = (at < sectors) ? qrnSspaceRsn2Lsn(s->chunks, s->space, at) : QRN_NO_LSN;

      if ((lsn == (ULN64)QRN_SPARSE_LSN) || (lsn == QRN_NO_LSN))
      {
        gap = TRUE;
      }
      else if (!gap)
      {
        held++;
      }
    }
    BYTE *out = data + u * unitBytes;
    ULONG urc = rc_ok;

    if (held != 0)
    {
      urc = qrnSspaceReadFilePart(s->chunks, s->space, first, held * cs, (held == unitClusters) ? out : raw);
      if ((urc == rc_ok) && (held < unitClusters))
      {
        urc = qrnNtfsLznt1Expand(raw, (size_t)held * cs * bps, out, unitBytes);
      }
    }
    if (urc != rc_ok)
    {
      memset(out, 0, unitBytes);
      OvPrint("Compression unit at VCN 0x%llX does not expand (rc %u), its %llu bytes are saved as zeros\n",
              (unsigned long long)(u * unitClusters), (unsigned)urc, (unsigned long long)unitBytes);
      rc = rc_invalid_data;
    }
  }
  OvFreeMemory(raw);
  if (clipped)
  {
    rc = rc_invalid_data;
  }
  qrnSspaceForget(s->space);
  OvFreeMemory(s->space);
  s->space  = (S_SPACE *)data;
  s->chunks = 0;
  return rc;
}
