// The $Bitmap window and the allocation map.
//
// Only a window of 8 sectors (or one cluster when clusters are larger) of
// the $Bitmap data is held; a sequential scan reads each bitmap sector once.
#include "fs/ntfs/ntfs_alloc.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>
#include <vector>

// Window sectors from First on that lie inside the $Bitmap data: a small
// volume's bitmap can be shorter than one window.
static ULONG ntWindowSectors(const NTFSBITMAP &bm)
{
  ULN64 total = qrnSspaceSectors(FALSE, bm.Space.chunks, bm.Space.space);

  // A window that starts past the end of the bitmap data has no sectors to read or write. The test
  // also keeps the unsigned total - bm.First below from wrapping. With 10 bitmap sectors, a window
  // of 8 at First 8 yields 2.
  if (bm.First >= total)
  {
    return 0;
  }
  return (ULONG)((total - bm.First < bm.Size) ? total - bm.First : bm.Size);
}

ULONG qrnNtfsBitmapFlush(BOOL freeIt)
{
  NTFSBITMAP &bm = ntfs->Bm;
  ULONG       rc = rc_ok;

  ENTER();
  if (bm.Dirty && (bm.Buffer != nullptr))
  {
    // Without write access nothing is written and the window stays dirty, so its changes remain
    // visible to lookups until it is freed.
    rc = qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE)
           ? qrnSspaceWriteFilePart(bm.Space.chunks, bm.Space.space, bm.First, ntWindowSectors(bm), bm.Buffer)
           : RC_READ_ONLY_OBJECT;
    if (rc == rc_ok)
    {
      bm.Dirty = 0;
    }
    else
    {
      OvPrint("Writing the $Bitmap window at bitmap sector 0x%llx failed, rc: %u\n",
              (unsigned long long)bm.First, rc);
    }
  }
  if (freeIt)
  {
    // A change that could not be written is reported above; the window
    // goes with the mode or area it belonged to.
    ntFreeSpace(&bm.Space);
    OvFreeMemory(bm.Buffer);
    bm.Buffer = nullptr;
    bm.Size   = 0;
    bm.Limit  = 0;
    bm.Dirty  = 0;
  }
  RETURN(rc);
}

// Lookups and updates both go through here, since this is what moves the window. With 512-byte
// sectors a bitmap sector covers 4096 clusters. Cluster 10000 is then in bitmap sector 2, and with
// First 0 its byte is 226 + 2 * 512 = 1250, bit 0.
ULONG qrnNtfsBitmapCache(ULN64 cluster, ULN64 *pos)
{
  NTFSBITMAP &bm      = ntfs->Bm;
  ULN64       bits    = (ULN64)ntBps() * 8;
  ULN64       s       = cluster / bits;

  if (pos != nullptr)
  {
    *pos = (ULN64)-1;
  }
  if ((ntfs->ClustSize == 0) || (bm.Buffer == nullptr) || (bm.Size == 0))
  {
    return 1;
  }
  if ((s < bm.First) || (s >= bm.First + bm.Size))
  {
    // Pending changes must reach the disk before the buffer is reused, or they would be lost. If
    // that write fails the window stays where it is and the caller sees *pos as -1.
    if (bm.Dirty && (qrnNtfsBitmapFlush(FALSE) != rc_ok))
    {
      return 1;
    }
    // The start is rounded down to a multiple of the cluster size, so sector 21 with 8 sectors a
    // cluster gives First 16. The window is at least one cluster long, so it still covers s.
    bm.First = s - (s % ntfs->ClustSize);
    // Bytes that the read does not reach, such as those past the end of a short bitmap, then count
    // as allocated rather than free.
    memset(bm.Buffer, 0xFF, (size_t)bm.Size * ntBps());
    (void)qrnSspaceReadFilePart(bm.Space.chunks, bm.Space.space, bm.First, ntWindowSectors(bm), bm.Buffer);
  }
  ULN64 byte = (cluster % bits) / 8 + (s - bm.First) * ntBps();

  if (byte >= bm.Size * ntBps())
  {
    return 1;
  }
  if (pos != nullptr)
  {
    *pos = byte;
  }
  return (bm.Buffer[byte] >> (cluster % 8)) & 1;
}

// Loads the first window and must run after ntfs->ClustSize is set. It can be called again, as it
// releases the earlier buffer and runs first. On failure Size is 0, which the allocation handlers
// and the map test for as "no bitmap".
ULONG qrnNtfsBitMapInit()
{
  NTFSBITMAP &bm = ntfs->Bm;
  ULONG       rc;

  ENTER();
  bm.Size = (ntfs->ClustSize > 8) ? ntfs->ClustSize : 8;
  OvFreeMemory(bm.Buffer);
  if ((bm.Buffer = (BYTE *)OvAllocMemory((size_t)bm.Size, ntBps())) == nullptr)
  {
    bm.Size = 0;
    RETURN(rc_alloc_error);
  }
  ntFreeSpace(&bm.Space);
  rc = qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(6), NTFS_A_DATA, NTFS_ID_ANY, nullptr, &bm.Space);
  if ((rc == rc_ok) && (bm.Space.chunks == 0))
  {
    OvFreeMemory(bm.Space.space);      // a resident $Bitmap: nothing to window
    bm.Space.space = nullptr;
    rc = rc_invalid_data;
  }
  if (rc != rc_ok)
  {
    OvPrint("\nError interpreting $Bitmap allocation, no Bitmap info available!\n");
    bm.Size = 0;
    RETURN(rc);
  }
  // Limit is the number of partition sectors the bitmap can describe, one bit a cluster. 16 bitmap
  // sectors of 512 bytes hold 65536 bits, which at 8 sectors a cluster is a Limit of 524288.
  bm.Limit = qrnSspaceSectors(FALSE, bm.Space.chunks, bm.Space.space) * ntBps() * 8 * ntfs->ClustSize;
  bm.Dirty = 0;
  bm.First = 0;
  memset(bm.Buffer, 0xFF, (size_t)bm.Size * ntBps());
  rc = qrnSspaceReadFilePart(bm.Space.chunks, bm.Space.space, 0, ntWindowSectors(bm), bm.Buffer);
  RETURN(rc);
}

ULONG qrnNtfsAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULN64 sn = qrntAreaD2Part(qrntGetDefaultStore(), lsn);

  if ((ntfs->Bm.Size == 0) || (sn >= ntfs->Bm.Limit) || (ntfs->ClustSize == 0))
  {
    return rc_psn_limit;
  }
  // Sectors behind the last whole cluster have no bit of their own and are reported as allocated.
  // With 1001 sectors and 8 a cluster there are 125 clusters, so sector 1000 ends here.
  if (sn >= ntfs->Clusters * ntfs->ClustSize)
  {
    return 1;
  }
  return qrnNtfsBitmapCache(sn / ntfs->ClustSize, nullptr);
}

// Changes one bit in the window only. The disk sees it when the window moves or qrnNtfsBitmapFlush
// runs, so a caller must flush after its last change.
ULONG qrnNtfsSetCluster(ULN64 cluster, BOOL set)
{
  ULN64 pos;

  (void)qrnNtfsBitmapCache(cluster, &pos);
  if (pos == (ULN64)-1)
  {
    return rc_psn_limit;
  }
  if (set)
  {
    ntfs->Bm.Buffer[pos] |= (BYTE)(1 << (cluster % 8));
  }
  else
  {
    ntfs->Bm.Buffer[pos] &= (BYTE)~(1 << (cluster % 8));
  }
  ntfs->Bm.Dirty = 1;
  return rc_ok;
}

// The pointer serves as a flag: nullptr frees, anything else allocates. The bit belongs to the
// whole cluster, so its other sectors change state too.
ULONG qrnNtfsSetAlloc(ULN64 lsn, ULN64, char *set, void *)
{
  ULN64 sn = qrntAreaD2Part(qrntGetDefaultStore(), lsn);

  if ((ntfs->Bm.Size == 0) || (sn >= ntfs->Bm.Limit) || (ntfs->ClustSize == 0))
  {
    return rc_psn_limit;
  }
  return qrnNtfsSetCluster(sn / ntfs->ClustSize, set != nullptr);
}

ULONG qrnNtfsSetSpaceAlloc(const QRNISPACE *space, BOOL set)
{
  for (ULONG i = 0; (space->space != nullptr) && (i < space->chunks) && (ntfs->ClustSize != 0); i++)
  {
    const S_SPACE &c = space->space[i];

    // A sparse chunk has no clusters on disk, so there is no bit to change.
    if ((c.start == QRN_SPARSE_LSN) || (c.size == 0))
    {
      continue;
    }
    // One step a cluster, with a partial last cluster included: a chunk of 20 sectors at 8 a
    // cluster touches offsets 0, 8 and 16.
    for (ULN64 off = 0; off < c.size; off += ntfs->ClustSize)
    {
      (void)qrnNtfsSetCluster((c.start + off) / ntfs->ClustSize, set);
    }
  }
  return rc_ok;
}

// Handles the bits behind the last cluster up to the next multiple of 64, as $Bitmap is sized in
// units of 8 bytes. For 1000 clusters that is bits 1000 to 1023; for 1024 it does nothing.
void qrnNtfsBitmapSetSlack(ULN64 clusters, BOOL set)
{
  for (ULN64 cl = clusters; (cl % 64) != 0; cl++)
  {
    (void)qrnNtfsSetCluster(cl, set);
  }
}

// Checks a candidate $MFT record and, only when every test has passed, replaces the MFT
// allocation, record count and LSN in ntfs. A rejected record leaves the earlier values in place.
ULONG qrnNtfsMftAlloc(ULN64 lsn, BYTE *rec)
{
  ULONG rc = qrnNtfsFixupStructure(rec, ntfs->MftRecSize);

  ENTER();
  if (rc == rc_invalid_data)
  {
    qrnX10("Base MFT at LSN ", lsn, nullptr, " has bad fixup structures.\n");
    RETURN(rc_invalid_data);
  }
  // Other non-zero results are the number of the failing sector plus 1, hence the rc - 1 in the
  // message.
  if (rc != rc_ok)
  {
    qrnX10("Base MFT at LSN ", lsn, nullptr, " has a fixup error for sector: ");
    OvPrint("%u\n", rc - 1);
    RETURN(rc_invalid_data);
  }
  const S_MFTFILE *f     = (const S_MFTFILE *)rec;
  const S_NONRES  *data  = nullptr;
  ULONG            off   = f->FirstAttr;
  ULONG            bytes = ntMftBytes();

  for (ULONG n = 0; n < NTFS_ATTR_WALK; n++)
  {
    const S_MFTATTR *a = ntNextAttr(rec, bytes, &off);

    if (a == nullptr)
    {
      break;
    }
    if ((a->Type == NTFS_A_DATA) && (a->NonResident != 0))
    {
      data = (const S_NONRES *)a;
      break;
    }
  }
  if (data == nullptr)
  {
    qrnX10("MFT at sector ", lsn, nullptr, " has no DATA attribute!\n");
    RETURN(rc_invalid_data);
  }
  // A record whose allocated size is not the record size is no $MFT
  // record to count with: it would also be a divisor of 0.
  if (f->Allocated != bytes)
  {
    qrnX10("MFT at sector ", lsn, nullptr, " has a wrong record size!\n");
    RETURN(rc_invalid_data);
  }
  ULN64     records = data->DataSize / f->Allocated;
  QRNISPACE space   = {};

  rc = qrnNtfsSpAlloc(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &space);
  if ((rc != rc_ok) || (space.chunks == 0))
  {
    ntFreeSpace(&space);
    qrnX10("MFT at sector ", lsn, nullptr, " has bad allocation!\n");
    RETURN(rc_invalid_data);
  }
  // This has to be asked before ntFreeSpace, which clears qrna->dirAreas when it points to the
  // space being freed. The borrowed pointer is then moved to the new chunks.
  BOOL shared = (qrna->dirAreas != nullptr) && (qrna->dirAreas == ntfs->MftSpace.space);

  ntFreeSpace(&ntfs->MftSpace);
  ntfs->MftSpace   = space;
  ntfs->MftRecords = records;
  ntfs->MftLsn     = lsn;
  if (shared)
  {
    qrna->dirChunks = space.chunks;
    qrna->dirAreas  = space.space;
  }
  OvPrint("Total MFT records : 0x%08llX = %llu decimal   MFT Fragments: %u\n", (unsigned long long)records,
          (unsigned long long)records, space.chunks);
  RETURN(rc_ok);
}

// The map reads $Bitmap in pieces this large, past the small window the
// single lookups use; the window's own pending changes still count.
static const ULONG NT_MAP_PIECE = 2048;

struct NtMapPiece
{
  std::vector<BYTE> buffer;
  ULN64             first = 0;
  ULONG             held  = 0;           // sectors loaded, 0 = none
};

// Counts the used clusters from first to last, both included, in stretches that each come from one
// buffer: the changed window or the large piece kept in g->ctx between calls.
static ULN64 ntMapCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  NTFSBITMAP &bm     = ntfs->Bm;
  NtMapPiece *piece  = static_cast<NtMapPiece *>(g->ctx);
  ULN64       used   = 0;
  ULN64       mapped = (bm.Size != 0) ? bm.Limit / ntfs->ClustSize : 0;
  // With no bitmap, mapped is 0 and this wraps, but the loop condition first < mapped then keeps
  // the body from running.
  ULN64       upto   = (last < mapped) ? last : mapped - 1;
  ULN64       bits   = (ULN64)ntBps() * 8;
  ULN64       total  = (bm.Size != 0) ? qrnSspaceSectors(FALSE, bm.Space.chunks, bm.Space.space) : 0;

  for (ULN64 cl = first; (first < mapped) && (cl <= upto);)
  {
    ULN64       s = cl / bits;
    const BYTE *map;
    ULN64       from, held;

    // While the window is dirty the disk holds older bits for its sectors, so the window takes
    // precedence over the piece.
    if (bm.Dirty && (bm.Buffer != nullptr) && (s >= bm.First) && (s < bm.First + bm.Size))
    {
      map  = bm.Buffer;
      from = bm.First;
      held = bm.Size;
    }
    else
    {
      if ((piece->held == 0) || (s < piece->first) || (s >= piece->first + piece->held))
      {
        piece->first = s;
        piece->held  = (ULONG)((total - s < NT_MAP_PIECE) ? total - s : NT_MAP_PIECE);
        piece->buffer.assign((size_t)piece->held * ntBps(), 0xFF);   // what a failed read leaves: in use
        (void)qrnSspaceReadFilePart(bm.Space.chunks, bm.Space.space, s, piece->held, piece->buffer.data());
      }
      map  = piece->buffer.data();
      from = piece->first;
      held = piece->held;
    }
    ULN64 end   = (from + held) * bits;   // first cluster past what map holds

    // A piece may overlap the dirty window. With First 100 and 4096 bits a sector, the stretch
    // stops before cluster 409600 and the next turn of the loop reads from the window.
    if ((map != bm.Buffer) && bm.Dirty && (bm.First * bits > cl) && (bm.First * bits < end))
    {
      end = bm.First * bits;               // the changed window takes over there
    }
    ULN64 count = ((upto + 1 < end) ? upto + 1 : end) - cl;

    used += qrnMapGridBitmap(g, map, cl - from * bits, count, cl);
    cl   += count;
  }
  // Clusters the bitmap does not describe (a damaged sector count can make
  // them almost all) are in use as a whole, not asked one by one.
  if (last >= mapped)
  {
    ULN64 from = (first > mapped) ? first : mapped;

    used += last - from + 1;
    qrnMapGridUsed(g, last);
  }
  return used;
}

static ULN64 ntMapLsn(QRNMAPGRID *, ULN64 cl)
{
  return ntCl2Lsn(cl);
}

static void ntMapFooter(QRNMAPGRID *g, USHORT bps)
{
  // The position handed over is that of the cluster after the last one in use, or cluster 2 when
  // none is in use.
  qrnMapGridClose(g, bps, ntCl2Lsn((g->anyUsed ? g->lastUsed : 1) + 1));
  qrnSz64Bps("Minimum vol. size : ", qrna->minSize, bps, " (for  Resizing)\n");
}

ULONG qrnNtfsAllocMap(ULN64, ULN64, char *param, void *)
{
  NtMapPiece piece;
  QRNMAPGRID g = {.count = ntMapCount, .lsnOf = ntMapLsn, .ctx = &piece};
  QRNMAPRUN  r = {.param = param, .items = ntfs->Clusters, .itemSectors = ntfs->ClustSize, .bps = (USHORT)ntBps(),
                  .brief = QRN_MAPRUN_BRIEF_LINE, .footer = ntMapFooter};

  ENTER();
  qrnMapGridRun(&g, &r);
  RETURN(rc_ok);
}
