// GPT writer and editors.  Every GPT change of the system ends in
// qrnGptFixupWriteAll, which refuses anything that would put one copy of
// the tables over the other or outside the entry array it was given.
#include "partition/gpt_write.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/fdskcalls.h"
#include "partition/gpt_display.h"
#include "partition/gpt_read.h"
#include "partition/gpttypes.h"
#include "partition/identify.h"
#include "partition/cbinfo.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/modecalls.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Changes GPT tables by editing the header and entry array held in QRNDISKINFO and then writing
// both copies to disk. The entry editors check write access, save the array, alter it in memory
// and call gptWriteEdit, which restores the array if the write fails. The writer sorts the array
// in place, so slot numbers and entry pointers taken before a write may mean another partition
// afterwards; gptMapSlot finds a partition again by its start sector. Writes go to the default
// store, which qrnSelectDisk sets for a disk.
const char *gptWrittenText = "GPT info written successfully to primary and alternate location on disk %hu.\n";
const char *gptFailedText  = "\nWriting the GPT info structures to disk %hu failed!\n";

S_GPTHDR *gptHdr(BYTE *hdr)
{
  return reinterpret_cast<S_GPTHDR *>(hdr);
}

S_GPTENTRY *gptEntry(BYTE *entry)
{
  return reinterpret_cast<S_GPTENTRY *>(entry);
}

// An unused entry has StartingLBA 0, and 0 - 1 wraps to the largest 64-bit value, so empty entries
// sort behind the used ones. A start of 2048 gives 2047, which leaves the order of real starts
// unchanged. The cast comes before the subtraction to make it an unsigned 64-bit one.
ULN64 gptSortKey(const BYTE *entry)
{
  return (ULN64)reinterpret_cast<const S_GPTENTRY *>(entry)->StartingLBA - 1;
}

// The array slot that holds the partition: its recorded slot while that
// entry still starts where the partition does, else the entry that starts
// (and ends) there.  The writer sorts the array, so a slot recorded before
// a create may name another partition's entry now.
ULONG gptMapSlot(const QRNDISKINFO *d, const QRNPARTINFO *p, ULONG preferred)
{
  ULONG entries;
  ULONG size;
  ULONG startOnly = QRN_GPT_NO_ENTRY;

  if (!qrnGptArrayShape(d->gptHdr, &entries, &size))
  {
    return QRN_GPT_NO_ENTRY;
  }
  // Without partition data there is nothing to compare with, so the given slot is taken as it is,
  // provided it lies inside the array.
  if (p == nullptr)
  {
    return (preferred < entries) ? preferred : QRN_GPT_NO_ENTRY;
  }
  // The range test has to come first, since preferred is used as an index right after it.
  if ((preferred < entries) && (gptEntry(d->gptArray + (size_t)preferred * size)->StartingLBA == p->basePsn) &&
      qrnGptEntryUsed(d->gptArray + (size_t)preferred * size))
  {
    return preferred;
  }
  for (ULONG i = 0; i < entries; i++)
  {
    S_GPTENTRY *e = gptEntry(d->gptArray + (size_t)i * size);

    if (!qrnGptEntryUsed(d->gptArray + (size_t)i * size) || (e->StartingLBA != p->basePsn))
    {
      continue;
    }
    // Start and end both agree, so this is the partition and the search can stop.
    if (e->EndingLBA == p->lastPsn)
    {
      return i;
    }
    // An entry with the right start but another end is kept as second best. The first of these
    // wins, and it is used only if the rest of the array has no exact match.
    if (startOnly == QRN_GPT_NO_ENTRY)
    {
      startOnly = i;
    }
  }
  return startOnly;
}

BOOL gptGuidIsZero(const BYTE *guid)
{
  for (int i = 0; i < 16; i++)
  {
    if (guid[i] != 0)
    {
      return FALSE;
    }
  }
  return TRUE;
}

// The answer concerns the store that is the default at the time of the call, so it says something
// about a given disk only once that disk is selected.
BOOL gptWriteAllowed()
{
  return qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE);
}

// The disk's entry array as it is before an edit.  A write that fails puts
// it back, so the refused edit never rides along with a later one.
struct GptSaved
{
  std::vector<BYTE> array;
};

// Copies the whole array, entries x size bytes. With no array or with counts out of range the
// vector stays empty, and gptWriteEdit takes that as nothing to restore. A loaded array must come
// with a loaded header, because the shape is read from it.
void gptSave(const QRNDISKINFO *d, GptSaved *saved)
{
  ULONG entries = 0;
  ULONG size    = 0;

  if ((d->gptArray != nullptr) && qrnGptArrayShape(d->gptHdr, &entries, &size))
  {
    saved->array.assign(d->gptArray, d->gptArray + (size_t)entries * size);
  }
}

// The edit must already be in d->gptArray and saved must hold the array from before it.
ULONG gptWriteEdit(QRNDISKINFO *d, const GptSaved &saved)
{
  ULONG rc = qrnGptFixupWriteAll(d->gptHdr, d->gptArray);

  if ((rc != rc_ok) && !saved.array.empty())
  {
    // This takes back the edit and also the sort, which the writer may have done in place before
    // the write failed. Slot numbers from before the edit are then valid again.
    memcpy(d->gptArray, saved.array.data(), saved.array.size());
  }
  return rc;
}
}

// Compares instead of subtracting, because the difference of two 64-bit keys does not fit the int
// result.
int qrnComparePtaEntry(const BYTE *a, const BYTE *b)
{
  ULN64 ka = gptSortKey(a);
  ULN64 kb = gptSortKey(b);

  return (ka < kb) ? -1 : (ka > kb) ? 1 : 0;
}

// Entry size is known only at run time, so the sort moves index numbers and then copies the
// entries into a second buffer in that order. Starts of 4096, 0 and 2048 give the order 2, 0, 1:
// the entry at 2048, the one at 4096, then the empty one. If memory runs out the array is left as
// it was.
ULONG qrnGptSortPta(BYTE *array, ULONG entries, ULONG size)
{
  ULONG *order;
  BYTE  *sorted;

  ENTER();
  order  = (ULONG *)OvAllocMemory(entries, sizeof(ULONG));
  sorted = (BYTE *)OvAllocMemory(entries, size);
  if ((order == nullptr) || (sorted == nullptr))
  {
    OvFreeMemory(order);
    OvFreeMemory(sorted);
    RETURN(rc_alloc_error);
  }
  for (ULONG i = 0; i < entries; i++)
  {
    order[i] = i;
  }
  // The stable sort keeps entries with equal keys, such as several that start at 0, in their
  // present order.
  std::stable_sort(order, order + entries, [array, size](ULONG x, ULONG y) {
    return qrnComparePtaEntry(array + (size_t)x * size, array + (size_t)y * size) < 0;
  });
  for (ULONG i = 0; i < entries; i++)
  {
    memcpy(sorted + (size_t)i * size, array + (size_t)order[i] * size, size);
  }
  memcpy(array, sorted, (size_t)entries * size);
  OvFreeMemory(order);
  OvFreeMemory(sorted);
  RETURN(rc_ok);
}

// Writes the array as given, in whole sectors; sorting and the CRC are the caller's business. The
// counts are tested first, so that entries * size fits 32 bits.
ULONG qrnGptWritePta(ULN64 psn, ULONG entries, ULONG size, const BYTE *array)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = qrntGetSectorSize(store);
  ULONG count;
  ULONG bytes;
  BYTE *whole;
  ULONG rc;

  ENTER();
  TRACES(50, "psn 0x%llx entries %u size %u\n", (unsigned long long)psn, entries, size);
  if ((entries < QRN_GPT_MIN_ENTRIES) || (entries > QRN_GPT_MAX_ENTRIES) ||
      (size < QRN_GPT_MIN_ENTRYSZ) || (size > QRN_GPT_MAX_ENTRYSZ))
  {
    RETURN(rc_invalid_data);
  }
  count = qrnGptArraySectors(entries, size);
  bytes = entries * size;
  // 128 entries of 128 bytes fill whole sectors of 512 or 4096 and go out directly. 132 entries
  // make 16896 bytes, which on 4096-byte sectors need 5 sectors with 3584 bytes left over, so they
  // take the padded way.
  if (bytes % bps == 0)
  {
    RETURN(qrntPsnWriteCount(store, psn, count, nullptr, array));
  }
  // the last sector is only partly array: pad it with zeros rather than
  // write whatever follows the caller's entries
  if ((whole = (BYTE *)OvAllocMemory(count, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Only the entries are copied; the zero padding behind them relies on OvAllocMemory handing out
  // cleared memory.
  memcpy(whole, array, bytes);
  rc = qrntPsnWriteCount(store, psn, count, nullptr, whole);
  OvFreeMemory(whole);
  RETURN(rc);
}

// Gives the lowest free slot. QRN_GPT_NO_ENTRY stands both for a full array and for a header whose
// counts are out of range. The result holds only until the next write, which sorts the array.
ULONG qrnGptFindEmptyEntry(const BYTE *hdr, const BYTE *array)
{
  ULONG entries;
  ULONG size;

  ENTER();
  if (qrnGptArrayShape(hdr, &entries, &size))
  {
    for (ULONG i = 0; i < entries; i++)
    {
      if (!qrnGptEntryUsed(array + (size_t)i * size))
      {
        RETURN(i);
      }
    }
  }
  RETURN(QRN_GPT_NO_ENTRY);
}

// One copy of the table: the header where it says it lies, with its CRC
// made afresh, then the entry array it points to.
static ULONG gptWriteCopy(ULONG store, BYTE *copy, ULONG entries, ULONG size, const BYTE *array)
{
  S_GPTHDR *c = gptHdr(copy);
  ULONG     rc;

  // The CRC is defined over a header whose own CRC field is zero, so the field is cleared before
  // the sum is taken. MyLBA, AlternateLBA and PartitionEntryLBA must be final by now, as they are
  // part of that sum. HeaderSize must not exceed the sector held in copy, which
  // qrnGptFixupWriteAll has checked.
  c->HeaderCRC32 = 0;
  c->HeaderCRC32 = qrnGptCrc32(copy, c->HeaderSize);
  rc = qrntPsnWriteCount(store, c->MyLBA, 1, nullptr, copy);
  if (rc == rc_ok)
  {
    rc = qrnGptWritePta(c->PartitionEntryLBA, entries, size, array);
  }
  return rc;
}

// Takes either copy as its source: the one hdr describes is written first, and the other is
// derived from it. The location and CRC fields are changed in a working copy, so hdr stays as it
// is, but array comes back sorted. The checks up to the write access test run before anything is
// altered or written.
ULONG qrnGptFixupWriteAll(const BYTE *hdr, BYTE *array)
{
  ULONG     store = qrntGetDefaultStore();
  ULONG     bps   = qrntGetSectorSize(store);
  ULONG     entries;
  ULONG     size;
  ULONG     n;
  ULN64     alt;
  ULN64     disk;
  ULN64     top;
  BYTE     *copy;
  S_GPTHDR *c;
  ULONG     rc;
  const S_GPTHDR *src = reinterpret_cast<const S_GPTHDR *>(hdr);

  ENTER();
  if (!qrnGptHasSignature(hdr))
  {
    RETURN(rc_st_mismatch);
  }
  if ((array == nullptr) || !qrnGptArrayShape(hdr, &entries, &size))
  {
    RETURN(rc_invalid_data);
  }
  n = qrnGptArraySectors(entries, size);
  if (src->HeaderSize > bps)
  {
    RETURN(rc_invalid_data);
  }
  // the alternate header and array at the end must lie beyond the primary
  // ones (LBA 1 to n + 1), or one copy would be written over the other
  alt = (src->MyLBA == 1) ? (ULN64)src->AlternateLBA : (ULN64)src->MyLBA;
  // The alternate array takes the n sectors just ahead of alt, and the primary array ends at n +
  // 1, so alt must be at least 2n + 2. With n = 32 that is 66: an alt of 65 would put the
  // alternate array at 33 to 64, over the last primary sector at 33.
  if (alt <= 2 * (ULN64)n + 1)
  {
    RETURN(rc_invalid_data);
  }
  // both copies must fit on the disk before either is written: a primary
  // alone leaves two tables that differ, and a write past an image's end
  // would grow the file
  disk = qrntGetLogicalSize(store);
  top  = alt;
  // Turned away here, before the sums below add n to this value from the header.
  if ((ULN64)src->PartitionEntryLBA > QRNT_NO_LIMIT - n)
  {
    RETURN(rc_psn_limit);
  }
  if ((ULN64)src->MyLBA > top)
  {
    top = src->MyLBA;
  }
  // The array named by the header may lie anywhere, so its last sector counts towards the highest
  // sector written as well.
  if ((ULN64)src->PartitionEntryLBA + n - 1 > top)
  {
    top = (ULN64)src->PartitionEntryLBA + n - 1;
  }
  // Sector numbers start at 0: on a disk of 2000 sectors a top of 1999 passes and 2000 is refused.
  // A store that reports no size is refused too.
  if ((disk == 0) || (top >= disk))
  {
    sti[store].LastPsn = top;            // the message shows where the copy would go
    RETURN(rc_psn_limit);
  }
  if (!gptWriteAllowed())
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if ((copy = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Takes over just the 92 defined bytes, not whatever follows them in the caller's sector.
  memcpy(copy, hdr, QRN_GPT_HDRSIZE);
  c = gptHdr(copy);
  // Sorting has to come before the array CRC, which depends on the order of the entries.
  if ((rc = qrnGptSortPta(array, entries, size)) != rc_ok)
  {
    OvFreeMemory(copy);
    RETURN(rc);
  }
  // Both copies hold the same array, so this one value serves both. The header CRC differs between
  // them and is made in gptWriteCopy.
  c->PartitionEntryArrayCRC32 = qrnGptCrc32(array, entries * size);
  TRACES(30, "first copy at 0x%llx, array at 0x%llx\n", (unsigned long long)(ULN64)c->MyLBA,
         (unsigned long long)(ULN64)c->PartitionEntryLBA);
  rc = gptWriteCopy(store, copy, entries, size, array);
  // If the first copy fails, the second is not touched, so a table there remains as it was.
  if (rc == rc_ok)
  {
    if (c->MyLBA == 1)
    {
      // Turns the primary header into the alternate. With n = 32 and AlternateLBA 1999 the array
      // goes to 1967 to 1998 and the header to 1999. AlternateLBA is overwritten last because the
      // two lines before it still need the old value.
      c->PartitionEntryLBA = c->AlternateLBA - n;
      c->MyLBA             = (ULN64)c->AlternateLBA;
      c->AlternateLBA      = 1;
    }
    else
    {
      // The source was the alternate, so the second copy is the primary with its array at sector
      // 2. The old MyLBA is saved into AlternateLBA before it becomes 1.
      c->PartitionEntryLBA = 2;
      c->AlternateLBA      = (ULN64)c->MyLBA;
      c->MyLBA             = 1;
    }
    TRACES(30, "second copy at 0x%llx, array at 0x%llx\n", (unsigned long long)(ULN64)c->MyLBA,
           (unsigned long long)(ULN64)c->PartitionEntryLBA);
    rc = gptWriteCopy(store, copy, entries, size, array);
  }
  OvFreeMemory(copy);
  RETURN(rc);
}

// guard supplies the disk and, by its last sector, the place of the alternate header. With recover
// the disk's tables are loaded from whichever copy can be used; without it, or when neither can,
// an empty table is built. Both ways end in qrnGptFixupWriteAll, which writes the two copies anew
// with fresh CRCs.
ULONG qrnGptCreateFromMbr(BOOL recover, const QRNPARTINFO *guard)
{
  QRNDISKINFO *d;
  ULONG        bps;
  ULONG        rc;
  BOOL         empty = !recover;

  ENTER();
  if (guard == nullptr)
  {
    RETURN(rc_value_error);
  }
  if ((rc = qrnSelectDisk(guard->disknr, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  // Tested after the disk is selected and before the loaded tables are replaced, so a refusal
  // leaves those in memory alone.
  if (!gptWriteAllowed())
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if ((d = qrnGetDiskInfo(guard->disknr)) == nullptr)
  {
    RETURN(rc_no_device);
  }
  OvPrint("Create GPT tables : HDR/PTA on disk %hu, recover existing: %s\n", guard->disknr, recover ? "YES" : "NO");
  if (recover)
  {
    BOOL pv = FALSE;
    BOOL av = FALSE;

    rc = qrnGptReadAlternate(d, guard->lastPsn, &pv, &av);
    // a header whose array could not be read leaves nothing to recover
    if (((rc == rc_ok) || (rc == rc_invalid_data)) && (d->gptHdr != nullptr) && (d->gptArray != nullptr))
    {
      if (rc == rc_invalid_data)
      {
        OvPrint("\nGPT area recovered successfully but CRC values are not consistent!\n");
      }
      if (pv && av)
      {
        OvPrint("\nPrimary GPT area recovered successfully, alternate area at end was OK too.\n");
      }
      else if (av)
      {
        OvPrint("\nPrimary GPT area was bad, GPT header and PTA recovered from alternate at end!\n");
      }
      else
      {
        OvPrint("\nPrimary GPT area recovered successfully, alternate area at end was bad!\n");
      }
    }
    else
    {
      OvPrint("\nRecovery of primary or alternate GPT areas not possible, creating EMPTY GPT.\n");
      // Sends a failed recovery on to the block below, the same way as a call without recover.
      empty = TRUE;
    }
  }
  if (empty)
  {
    BYTE     *hdr;
    BYTE     *pta;
    S_GPTHDR *h;
    ULONG     n;

    bps = qrntGetSectorSize(qrntGetDefaultStore());
    // Sectors for 128 entries of 128 bytes, rounded up: (512 + 16383) / 512 is 32, and (4096 +
    // 16383) / 4096 is 4.
    n   = (bps + 16383) / bps;
    hdr = (BYTE *)OvAllocMemory(1, bps);
    pta = (BYTE *)OvAllocMemory(n, bps);
    if ((hdr == nullptr) || (pta == nullptr))
    {
      OvFreeMemory(hdr);
      OvFreeMemory(pta);
      RETURN(rc_alloc_error);
    }
    h = gptHdr(hdr);
    memcpy(h->Signature, "EFI PART", 8);
    h->Revision                 = 0x00010000;
    h->HeaderSize               = QRN_GPT_HDRSIZE;
    h->MyLBA                    = 1;
    h->AlternateLBA             = guard->lastPsn;
    h->PartitionEntryLBA        = 2;
    h->NumberOfPartitionEntries = 128;
    h->SizeOfPartitionEntry     = 128;
    // Sector 0 holds the MBR, sector 1 the header and the next n sectors the array, so with n = 32
    // the first usable sector is 34.
    h->FirstUsableLBA           = (ULN64)n + 2;
    // Leaves room at the end for the alternate array and header: with lastPsn 1999 and n = 32 the
    // last usable sector is 1966, the array takes 1967 to 1998 and the header 1999.
    h->LastUsableLBA            = guard->lastPsn - n - 1;
    qrnGptMkGuid(guard->disknr, h->DiskGUID);
    h->PartitionEntryArrayCRC32 = qrnGptCrc32(pta, 128 * 128);
    // Comes last, since it covers the fields set above, including the GUID and the array CRC.
    h->HeaderCRC32              = qrnGptCrc32(hdr, QRN_GPT_HDRSIZE);
    // From here the disk owns the new buffers. The old ones are released only now, so a failed
    // allocation above leaves the disk's tables as they were.
    OvFreeMemory(d->gptHdr);
    OvFreeMemory(d->gptArray);
    d->gptHdr   = hdr;
    d->gptArray = pta;
  }
  // After a recovery from the alternate, the loaded header's MyLBA is not 1, and the writer
  // rebuilds the primary from it.
  rc = qrnGptFixupWriteAll(d->gptHdr, d->gptArray);
  if (rc == rc_ok)
  {
    OvPrint("\n");
    (void)qrnGptHdr(d->gptHdr);
  }
  RETURN(rc);
}

// Without fix the loaded header is only displayed; with fix both copies are written again from
// what is in memory. A disk without loaded tables is not written in either case: the user is told
// what was found on it instead.
ULONG qrnGptExcecute(USHORT disk, BOOL fix)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  S_GPTHDR    *h;
  ULONG        rc;

  ENTER();
  if (d == nullptr)
  {
    RETURN(rc_ok);
  }
  OvPrint("\n");
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  if ((d->gptHdr == nullptr) || (d->gptArray == nullptr))
  {
    const QRNPARTINFO *first = qrnGetPartInfo(d->firstpart);
    ULONG              store = qrntGetDefaultStore();
    BYTE              *sec;

    // 0xEE is the MBR partition type that marks a disk as GPT. A guard without loaded tables gets
    // its own hint, and sector 1 is not looked at.
    if ((first != nullptr) && (first->disknr == disk) && (first->partent.PartitionType == 0xEE))
    {
      OvPrint("\nThere IS a GPT guard partition, but no GPT tables are detected.\n"
              "Check if 'Auto GPT partition handling' is ON in the Edit menu,\n"
              "or force it to ON with 'set gpt on'\n\n");
      RETURN(rc_ok);
    }
    // Uses the shared boot sector buffer if there is one. Only a buffer allocated here may be
    // freed, hence the comparison before the free below.
    sec = (qrna->boot != nullptr) ? qrna->boot : (BYTE *)OvAllocMemory(1, qrntGetSectorSize(store));
    if (sec == nullptr)
    {
      RETURN(rc_alloc_error);
    }
    rc = qrntPsnReadCount(store, 1, 1, nullptr, sec);
    if ((rc == rc_ok) && (qrnIdentifySector(1, 0, sec) == 'G'))
    {
      OvPrint("\nSpecified disk %hu does not have a GPT-guard partition in the MBR\n"
              "but there IS a at least a GPT header sector after the MBR sector itself,\n"
              "any GPT partitions defined there are currently NOT visible in Quarn.\n"
              "You can either keep the currently shown MBR-style with 'gpt2mbr -m-'\n"
              "or recover the GPT partitions using the command 'mbr2gpt'\n\n", disk);
      rc = qrnGptHdr(sec);
    }
    else
    {
      OvPrint("\nSpecified disk %hu does not seem to be a GPT partitioned disk!\n", disk);
    }
    if (sec != qrna->boot)
    {
      OvFreeMemory(sec);
    }
    RETURN(rc);
  }
  h = gptHdr(d->gptHdr);
  if (!fix)
  {
    char command[32];

    OvPrint("Currently loaded GPT header and partition table array for disk %hu:\n\n", disk);
    // The display runs as a command holding the header's sector number in hex, 0x1 when the
    // primary is loaded.
    snprintf(command, sizeof(command), "0x%llx", (unsigned long long)(ULN64)h->MyLBA);
    RETURN(qrntMultiCommand(command, 0, FALSE, FALSE, TRUE));
  }
  // Applies when the primary is loaded but its alternate is not in the disk's last sector, for
  // instance after the disk has grown.
  if ((h->MyLBA == 1) && (h->AlternateLBA != d->sectors - 1))
  {
    // The distance from the last usable sector to the alternate header is kept. With AlternateLBA
    // 999 and LastUsableLBA 966 it is 33; on a disk that now has 2000 sectors they become 1999 and
    // 1966.
    ULN64 gap = h->AlternateLBA - h->LastUsableLBA;

    // The last used sector must not lie beyond the new LastUsableLBA. With a gap of 33 and 2000
    // sectors, 1966 still passes and 1967 does not.
    if (d->lastUsed + gap < d->sectors)
    {
      h->AlternateLBA  = d->sectors - 1;
      h->LastUsableLBA = d->sectors - gap - 1;
      OvPrint("\nRelocating alternate GPT hdr/PTA to currently defined end of disk (size)\n");
    }
    else
    {
      OvPrint("\n Disk %2hu  WARNING : Location of alternate GPT Header/PTA can NOT be fixed\n"
              "                     because the last defined partition ends BEYOND that\n"
              "                     position, with the currently reported disk size!\n", disk);
    }
  }
  if (!gptWriteAllowed())
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!qrna->batch && !OvConfirm(5028, "Fix up and write back retrieved GPT structures for disk %hu ? [Y/N] : ", disk))
  {
    RETURN(rc_no_change);
  }
  OvPrint("Writing currently loaded GPT header and partition table array for disk %hu,\n"
          "fixing missing primary or alternate headers, and fixup CRC errors.\n\n", disk);
  rc = qrnGptFixupWriteAll(d->gptHdr, d->gptArray);
  if (rc == rc_ok)
  {
    OvPrint(gptWrittenText, disk);
  }
  RETURN(rc);
}

// Replaces one whole slot and writes the tables. entry must supply SizeOfPartitionEntry bytes,
// which can be more than the 128 defined ones. The slot number is good for this call only, as the
// write may move the entry.
ULONG qrnGptWriteEntry(USHORT disk, ULONG slot, const BYTE *entry)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  ULONG        entries;
  ULONG        size;
  ULONG        rc;
  GptSaved     saved;

  ENTER();
  if ((d == nullptr) || (d->gptHdr == nullptr) || (d->gptArray == nullptr) ||
      !qrnGptArrayShape(d->gptHdr, &entries, &size) || (slot >= entries))
  {
    RETURN(rc_invalid_data);
  }
  if (!gptWriteAllowed())
  {
    OvPrint(gptFailedText, disk);
    RETURN(RC_READ_ONLY_OBJECT);
  }
  gptSave(d, &saved);
  memcpy(d->gptArray + (size_t)slot * size, entry, size);
  rc = gptWriteEdit(d, saved);
  OvPrint((rc == rc_ok) ? gptWrittenText : gptFailedText, disk);
  RETURN(rc);
}

// Changes only the type GUID, taken from cbi->typeGuid. p may be NULL; the slot is then cbi->entry
// as it stands and the question shows empty or zero values.
ULONG qrnGptSetType(const QRNPARTINFO *p, QRNCBINFO *cbi)
{
  QRNDISKINFO *d;
  BYTE        *entry;
  ULONG        slot;
  ULONG        rc;
  char         text[1024];
  char         name[QRN_GPT_NAMETEXT];
  char         desc[QRN_GPT_DESCLEN + 1];
  GptSaved     saved;

  ENTER();
  // The first call is made for its effects and its verdict: it selects the disk and proves that
  // the tables are loaded, which gptMapSlot relies on.
  if ((qrnGptDiskGetEntry(cbi, nullptr, nullptr) == nullptr) || ((d = qrnGetDiskInfo(cbi->disknr)) == nullptr) ||
      ((slot = gptMapSlot(d, p, cbi->entry)) == QRN_GPT_NO_ENTRY))
  {
    RETURN(rc_invalid_data);
  }
  cbi->entry = (USHORT)slot;
  // Fetched again because the mapped slot may differ from the one first asked for. The pointer is
  // good only until gptWriteEdit sorts the array.
  entry = qrnGptDiskGetEntry(cbi, nullptr, nullptr);
  snprintf(text, sizeof(text), "Partition %hu disk %hu, %s %s\nLabel '%s' by %s\nPartition name: %s\nPartition size: ",
           (p != nullptr) ? p->id : (USHORT)0, cbi->disknr, "GPT-style", (p != nullptr) ? p->fsform : "",
           (p != nullptr) ? p->label : "", (p != nullptr) ? p->creatr : "", qrnGptEntryName(entry, name));
  (void)qrntrSz64Bps(text, "", (p != nullptr) ? p->sectors : 0, qrntGetSectorSize(qrntGetDefaultStore()), "\n\n");
  (void)OvStrip(desc, qrnGptGuidDescription(cbi->typeGuid), ' ', ' ');
  if (!gptWriteAllowed())
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!qrna->batch && !OvConfirm(5083, "%sChange the type for this partition to '%s' ? [Y/N] : ", text, desc))
  {
    RETURN(rc_no_change);
  }
  gptSave(d, &saved);
  memcpy(gptEntry(entry)->PartitionTypeGUID, cbi->typeGuid, 16);
  rc = gptWriteEdit(d, saved);
  if (rc == rc_ok)
  {
    OvPrint(gptWrittenText, cbi->disknr);
  }
  RETURN(rc);
}

// Takes start, length, type, GUID, name and attributes from cbi and puts them into the first free
// slot. Nothing here compares the range with existing partitions or the usable area, so cbi must
// already hold a valid one.
ULONG qrnGptCreatePartition(QRNCBINFO *cbi)
{
  QRNDISKINFO *d = qrnGetDiskInfo(cbi->disknr);
  S_GPTENTRY  *e;
  ULONG        slot;
  ULONG        size;
  ULONG        rc;
  GptSaved     saved;

  ENTER();
  // A length of 0 is refused because the inclusive end, sn + nr - 1, would fall before the start.
  if ((d == nullptr) || (d->gptHdr == nullptr) || (d->gptArray == nullptr) ||
      !qrnGptArrayShape(d->gptHdr, nullptr, &size) || (cbi->nr == 0))
  {
    RETURN(rc_invalid_data);
  }
  if ((rc = qrnSelectDisk(cbi->disknr, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  if (!gptWriteAllowed())
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!qrna->batch && !OvConfirm(5036, "%sCreate the partition as shown ? [Y/N] : ", cbi->string))
  {
    RETURN(rc_no_change);
  }
  // A full array ends the command before anything in it has changed, so there is nothing to save
  // or restore yet.
  if ((slot = qrnGptFindEmptyEntry(d->gptHdr, d->gptArray)) == QRN_GPT_NO_ENTRY)
  {
    OvPrint("\nPartition Table Array (PTA) is full. Create partition failed!\n");
    RETURN(rc_cmd_failed);
  }
  OvPrint("\nUsing PTA entry # : %lu for new GPT partition %s\n", (unsigned long)slot, cbi->pname);
  gptSave(d, &saved);
  e = gptEntry(d->gptArray + (size_t)slot * size);
  e->StartingLBA = cbi->sn;
  // EndingLBA is inclusive: a start of 2048 and a length of 2048 give 4095.
  e->EndingLBA   = cbi->sn + cbi->nr - 1;
  memcpy(e->PartitionTypeGUID, cbi->typeGuid, 16);
  memcpy(e->UniquePartitionGUID, cbi->partGuid, 16);
  // An all-zero GUID from the caller means none was given, so a new one is made in its place.
  if (gptGuidIsZero(cbi->partGuid))
  {
    qrnGptMkGuid((cbi->partInfo != nullptr) ? cbi->partInfo->id : (USHORT)0, e->UniquePartitionGUID);
  }
  memset(e->PartitionName, 0, sizeof(e->PartitionName));
  (void)OvAscii2Unic(cbi->pname, e->PartitionName, QRN_GPT_NAMELEN);
  // Read as hexadecimal, with or without 0x: "8000000000000000" sets bit 63, and text without a
  // leading hex number gives 0.
  e->Attributes = (ULN64)strtoull(cbi->attrib, nullptr, 16);
  OvPrint("Writing the modified GPT header and partition table array for disk %hu.\n", cbi->disknr);
  rc = gptWriteEdit(d, saved);
  if (rc == rc_ok)
  {
    OvPrint(gptWrittenText, cbi->disknr);
    (void)qrnSingleAutoShow(cbi->disknr);
  }
  RETURN(rc);
}

// A disk of 0 or 0xFFFF accepts the partition wherever it is; another number must match the
// partition's own disk. Having no partition counts as success with nothing to do.
ULONG qrnGptDeletePartition(const QRNPARTINFO *p, USHORT disk)
{
  QRNDISKINFO *d;
  USHORT       pdisk;
  ULONG        slot;
  ULONG        size;
  ULONG        rc;
  char         text[1024];
  char         name[QRN_GPT_NAMETEXT] = "";
  GptSaved     saved;

  ENTER();
  if (p == nullptr)
  {
    RETURN(rc_ok);
  }
  // Copied out because p no longer exists once the disks are read again, while the number is still
  // needed for the final display.
  pdisk = p->disknr;
  if ((disk != 0) && (disk != 0xFFFF) && (disk != pdisk))
  {
    OvPrint("Partition %hu is not located on disk %hu\n", p->id, disk);
    RETURN(rc_not_found);
  }
  d    = qrnGetDiskInfo(pdisk);
  // Looked up before the question so that the entry's name can be shown in it. A partition without
  // a slot is refused further down, before any change.
  slot = ((d != nullptr) && (d->gptHdr != nullptr) && (d->gptArray != nullptr)) ? gptMapSlot(d, p, p->partnr)
                                                                                 : QRN_GPT_NO_ENTRY;
  if (slot != QRN_GPT_NO_ENTRY)
  {
    (void)qrnGptArrayShape(d->gptHdr, nullptr, &size);
    (void)qrnGptEntryName(d->gptArray + (size_t)slot * size, name);
  }
  snprintf(text, sizeof(text), "Partition %hu disk %hu, %s\nLabel %s by %s\nGPT type: %s named '%s'\nPartition size: ",
           p->id, pdisk, p->fsform, p->label, p->creatr, qrnGptGuidDescription(p->typeGuid), name);
  (void)qrntrSz64Bps(text, "", p->sectors, (p->bpsector != 0) ? p->bpsector : 512, "\n\n");
  // check, ask, then change the table in memory and write it
  if ((rc = qrnSelectDisk(pdisk, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  if (!gptWriteAllowed())
  {
    OvPrint(gptFailedText, pdisk);
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!qrna->batch && !OvConfirm(5071, "%sDelete this partition ? [Y/N] : ", text))
  {
    RETURN(rc_no_change);
  }
  if (slot == QRN_GPT_NO_ENTRY)
  {
    RETURN(rc_invalid_data);
  }
  gptSave(d, &saved);
  // Clears the full entry size, including bytes past the defined 128. The zero start then makes
  // the writer's sort move the slot behind the used ones.
  memset(d->gptArray + (size_t)slot * size, 0, size);
  rc = gptWriteEdit(d, saved);
  if (rc != rc_ok)
  {
    OvPrint(gptFailedText, pdisk);
    RETURN(rc);
  }
  OvPrint(gptWrittenText, pdisk);
  (void)qrnReadDiskInfo(0);            // p and d are gone from here on
  OvPrint("\nPartition deleted, GPT partition-table entry set to all zero's\n");
  (void)qrnSingleAutoShow(pdisk);
  RETURN(rc_ok);
}

// Clears the entry array and writes both copies. The header's disk GUID, usable range and counts
// are kept, so the disk remains a GPT disk with no partitions.
ULONG qrnGptDeleteAll(QRNDISKINFO *d)
{
  USHORT disk;
  ULONG  entries;
  ULONG  size;
  ULONG  rc;
  char   text[1024];
  GptSaved saved;

  ENTER();
  if (d == nullptr)
  {
    RETURN(rc_ok);
  }
  // Kept apart from d, which must not be used after the disks are read again at the end.
  disk = d->disknr;
  if ((d->gptHdr == nullptr) || (d->gptArray == nullptr) || !qrnGptArrayShape(d->gptHdr, &entries, &size))
  {
    RETURN(rc_invalid_data);
  }
  // The size shown comes from the header: the alternate lies in the last sector, so an
  // AlternateLBA of 1999 stands for 2000 sectors.
  snprintf(text, sizeof(text), "Disk %hu, GUID: %s\nDisk size from GPT header: ", disk,
           qrnFsUuidValueString(gptHdr(d->gptHdr)->DiskGUID));
  (void)qrntrSz64Bps(text, "", gptHdr(d->gptHdr)->AlternateLBA + 1, (d->bpsector != 0) ? d->bpsector : 512, "\n\n");
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  if (!gptWriteAllowed())
  {
    OvPrint(gptFailedText, disk);
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!qrna->batch && !OvConfirm(5072, "%sDelete ALL partitions on this disk ? [Y/N] : ", text))
  {
    RETURN(rc_no_change);
  }
  gptSave(d, &saved);
  memset(d->gptArray, 0, (size_t)entries * size);
  rc = gptWriteEdit(d, saved);
  // On failure gptWriteEdit has put the old entries back in memory, and the disks are not read
  // again, so d stays valid for the caller.
  if (rc != rc_ok)
  {
    OvPrint(gptFailedText, disk);
    RETURN(rc);
  }
  OvPrint(gptWrittenText, disk);
  (void)qrnReadDiskInfo(0);
  OvPrint("\nAll partitions deleted from disk, GPT partition-table set to all zero's\n");
  (void)qrnSingleAutoShow(disk);
  RETURN(rc_ok);
}
