// Reading the GPT partitions of a disk: which header copy to use, the
// disk's GPT warning flags, and the walk over the entry array.
#include "partition/gptparts.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/addpart.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/partwarn.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

// A header failing its CRC is still used unless its shape cannot be right.
static BOOL gpUsable(const S_GPTHDR *h, USHORT bps)
{
  ULONG entries = h->NumberOfPartitionEntries;
  ULONG size    = h->SizeOfPartitionEntry;

  // LBA 0 holds the MBR, LBA 1 the header, and the array needs at least one sector from LBA 2 on,
  // so 3 is the lowest possible first usable sector. HeaderSize may not exceed bps because the
  // header buffer is one sector long.
  return (size >= QRN_GPT_MIN_ENTRYSZ) && (size <= QRN_GPT_MAX_ENTRYSZ) && (entries >= QRN_GPT_MIN_ENTRIES) &&
         (entries <= 65536) && (h->FirstUsableLBA >= 3) && (h->PartitionEntryLBA >= 2) &&
         (h->HeaderSize >= QRN_GPT_HDRSIZE) && (h->HeaderSize <= bps);
}

ULONG qrnReadGptPartitionInfo(USHORT disk)
{
  QRNDISKINFO    *d     = qrnGetDiskInfo(disk);
  ULONG           store = qrntGetDefaultStore();
  USHORT          bps   = qrntGetSectorSize(store);
  BOOL            priOk = FALSE;
  BOOL            altOk = FALSE;
  const S_GPTHDR *h;
  ULONG           entries;
  ULONG           size;
  ULONG           i;
  ULONG           rc;

  ENTER();
  if (d == nullptr)
  {
    RETURN(rc_no_device);
  }
  // rc_invalid_data counts as a header that was found but failed its check, so it skips the
  // fallback. Any other failure leads to a direct try at sector 1.
  rc = qrnGptReadAlternate(d, d->sectors - 1, &priOk, &altOk);
  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    BYTE *first = (BYTE *)OvAllocMemory(10, bps);
    ULONG done;
    ULONG r;

    OvFreeMemory(d->gptHdr);
    OvFreeMemory(d->gptArray);
    // Cleared before the allocation is checked, so that no early return below leaves the record
    // pointing at freed memory.
    d->gptArray = nullptr;
    d->gptHdr   = (BYTE *)OvAllocMemory(1, bps);
    if ((d->gptHdr == nullptr) || (first == nullptr))
    {
      OvFreeMemory(first);
      RETURN(rc_alloc_error);
    }
    // Ten sectors are enough to reach a header laid out for the other sector size: with 512-byte
    // sectors they span 5120 bytes, and the signature test at offset 4096 needs 4104.
    r = qrntPsnReadCount(store, 0, 10, &done, first);
    if (r != rc_ok)
    {
      OvFreeMemory(first);
      RETURN(r);
    }
    memcpy(d->gptHdr, first + bps, QRN_GPT_HDRSIZE);
    rc = qrnGptValidateHdr(d->gptHdr, &d->gptArray);
    if ((rc != rc_ok) && (rc != rc_invalid_data))
    {
      ULONG other = (bps != 512) ? 512 : 4096;

      if (((ULONG)other + 8 <= 10UL * bps) && (memcmp(first + other, "EFI PART", 8) == 0))
      {
        d->flags |= (bps != 512) ? QRN_DF_GPT_512_ON_BIG : QRN_DF_GPT_4K_ON_512;
      }
      else
      {
        d->flags |= QRN_DF_GPT_NO_HDR;
      }
    }
    OvFreeMemory(first);
  }
  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    RETURN(rc);
  }
  h = (const S_GPTHDR *)d->gptHdr;
  if (rc == rc_invalid_data)
  {
    d->flags |= QRN_DF_GPT_CRC;
    if (!gpUsable(h, bps) || (d->gptArray == nullptr))
    {
      qrnPrintOnce("WARNING disk nr %hu : GPT header structure not usable, GPT partitions NOT shown!\n", disk);
      RETURN(rc_invalid_data);
    }
  }
  // The alternate is tested first, so the two flags exclude each other: with both copies bad just
  // QRN_DF_GPT_ALT_BAD is set.
  if (!altOk)
  {
    d->flags |= QRN_DF_GPT_ALT_BAD;
  }
  else if (!priOk)
  {
    d->flags |= QRN_DF_GPT_ALTERNATE;
  }
  if (d->gptArray == nullptr)
  {
    RETURN(rc_ok);
  }
  entries = h->NumberOfPartitionEntries;
  size    = h->SizeOfPartitionEntry;
  rc      = rc_ok;
  for (i = 0; i < entries; i++)
  {
    // Steps by the entry size the header gives, which may be larger than S_GPTENTRY.
    const BYTE       *raw = d->gptArray + (size_t)i * size;
    const S_GPTENTRY *e   = (const S_GPTENTRY *)raw;

    if (!qrnGptEntryUsed(raw))
    {
      continue;
    }
    if ((e->EndingLBA > h->LastUsableLBA) || (e->StartingLBA > e->EndingLBA))
    {
      qrnPrintOnce("WARNING disk nr %hu : GPT partition array, ignored invalid entry: %hu\n", disk, (USHORT)i);
      continue;
    }
    // Rejected entries take no number, but the slot index is kept: counting from 0, used slots 0
    // and 5 become partitions 1 and 2.
    d->gptParts++;
    rc = qrnAddPartInfo(disk, QRN_TABLE_GPT, (USHORT)i, (USHORT)d->gptParts, h->PartitionEntryLBA, nullptr, raw);
    if (rc != rc_ok)
    {
      // Leaves just the walk, so that the entries added so far still go through the
      // protective-entry step below before the error is returned.
      break;
    }
  }
  // A protective entry listed beside the GPT partitions (the primary header
  // was lost) is no device of the system: slot + 1 would name it like GPT
  // partition 1.
  for (USHORT pid = 1; (d->gptParts != 0) && (pid <= qrnNrPart); pid++)
  {
    QRNPARTINFO *p = &qrnPartInfo[pid - 1];

    if ((p->disknr == disk) && (p->tablenr == 0) && (p->partent.PartitionType == 0xEE))
    {
      p->unixnr     = 0;
      p->unixdev[0] = 0;
    }
  }
  RETURN(rc);
}
