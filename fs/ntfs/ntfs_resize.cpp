// Resizing an NTFS volume in place: only the structures whose contents
// follow the volume size change (the boot record's size, the sparse $Bad
// stream, $Bitmap and the spare boot record); no file data moves.
//
// Everything is prepared and checked in memory first, so that a resize that
// cannot be done leaves the volume untouched; then $BadClus, $Bitmap, the
// spare and last the boot record are written, each only after the one before
// succeeded.
#include "fs/ntfs/ntfs_resize.h"
#include "fs/ntfs/ntfs_int.h"

#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocrange.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tools/spacebuild.h"

#include <cstring>

constexpr ULONG NTFS_BITMAP_EXTENTS = 3;
constexpr ULONG NTFS_RS_MAX_BPS     = 4096;

namespace
{
// One MFT record prepared for writing: its buffer and the attribute changed.
struct RsRecord
{
  ULN64      lsn = 0;
  BYTE      *rec = nullptr;
  S_MFTATTR *a   = nullptr;
};

struct RsBitmap
{
  RsRecord  r;
  QRNISPACE s        = {};      // the bitmap data as it will be
  S_SPACE   add[NTFS_BITMAP_EXTENTS] = {};
  ULONG     addCount = 0;
  BOOL      fromSlt  = FALSE;
  BOOL      grow     = FALSE;
  ULN64     oldSectors = 0;     // sectors of the current bitmap data
  ULN64     newSectors = 0;
  ULN64     bytes      = 0;     // bitmap bytes for the new size
};

void rsRelease(RsRecord *r)
{
  OvFreeMemory(r->rec);
  r->rec = nullptr;
}

// The runlist of a space copied into a non-resident attribute, whose length
// follows it (what comes behind moves); 252 when the record has no room.
ULONG rsSetRunlist(BYTE *rec, S_MFTATTR *a, ULONG chunks, const S_SPACE *space)
{
  S_NONRES *nr     = (S_NONRES *)a;
  ULONG     length = 0;
  BYTE     *runs   = nullptr;
  ULONG     rc;

  if ((rc = qrnNtfsMkRunList(chunks, space, &length, &runs)) != rc_ok)
  {
    return rc;
  }
  if ((nr->RunOffset < sizeof(S_NONRES)) ||
      (ntResizeAttr(rec, a, ((ULONG)nr->RunOffset + length + 7) & ~7U) != rc_ok))
  {
    OvFreeMemory(runs);
    return rc_cmd_failed;
  }
  memset((BYTE *)a + nr->RunOffset, 0, a->Length - nr->RunOffset);
  memcpy((BYTE *)a + nr->RunOffset, runs, length);
  OvFreeMemory(runs);
  return rc_ok;
}

// Record 8 with $Bad cut or extended to the new cluster count.
ULONG rsPrepareBadClus(ULN64 clusters, RsRecord *r)
{
  BYTE      st = 0;
  QRNISPACE s  = {};
  ULONG     rc;

  r->lsn = qrnNtfsMft2Lsn(8);
  if ((rc = qrnNtfsReadFixMft(r->lsn, &st, &r->rec)) != rc_ok)
  {
    return rc;
  }
  if ((qrnNtfsGetMftAttrRef(r->rec, NTFS_A_DATA, NTFS_ID_ANY, "$Bad", &r->a) != rc_ok) || (r->a->NonResident == 0) ||
      (r->a->Type != NTFS_A_DATA) || (qrnNtfsSpNonRes(r->rec, NTFS_A_DATA, r->a->Ident, "$Bad", &s) != rc_ok))
  {
    ntFreeSpace(&s);
    OvPrint("The $BadClus MFT record has no usable $Bad data stream\n");
    return rc_invalid_data;
  }
  if (s.chunks == 0)
  {
    return rc_ok;                            // written back as it is
  }
  ULN64 want = clusters * ntfs->ClustSize;
  ULN64 have = qrnSspaceSectors(FALSE, s.chunks, s.space);

  if ((want > have) && (s.space[s.chunks - 1].start != QRN_SPARSE_LSN))
  {
    // Lengthening a real last chunk would list good clusters as bad: the
    // volume's new part is a sparse chunk of its own.
    QrnSpaceBuilder more;
    ULONG           chunks = 0;
    S_SPACE        *space  = nullptr;

    for (ULONG i = 0; i < s.chunks; i++)
    {
      more.append(s.space[i]);
    }
    more.append(S_SPACE{QRN_SPARSE_LSN, want - have, 0, 0});
    if (more.store(&chunks, &space) != rc_ok)
    {
      ntFreeSpace(&s);
      return rc_alloc_error;
    }
    qrnSspaceForget(s.space);
    OvFreeMemory(s.space);
    s.space     = space;
    s.chunks    = chunks;
    s.maxchunks = chunks;
  }
  else
  {
    (void)qrnSspaceUpdateSize(&s, want, TRUE);
  }
  rc = rsSetRunlist(r->rec, r->a, s.chunks, s.space);
  ntFreeSpace(&s);
  if (rc != rc_ok)
  {
    OvPrint("The new $Bad runlist does not fit in the $BadClus MFT record\n");
    return rc;
  }
  S_NONRES *nr = (S_NONRES *)r->a;

  nr->FirstVcn  = 0;
  nr->LastVcn   = clusters - 1;
  nr->AllocSize = clusters * ntfs->ClustSize * ntBps();
  nr->DataSize  = clusters * ntfs->ClustSize * ntBps();
  return rc_ok;
}

// Where the grown bitmap gets its sectors: directly behind its data when
// those clusters are free, else from at most three free areas of the
// lookup table.
ULONG rsFindBitmapRoom(RsBitmap *b, ULN64 clusters)
{
  ULN64 missing = b->newSectors - b->oldSectors;
  ULN64 last    = qrnSspaceRsn2Lsn(b->s.chunks, b->s.space, b->oldSectors - 1);

  if ((last != QRN_NO_LSN) && ((LLONG)last >= 0) && (last + 1 + missing <= clusters * ntfs->ClustSize))
  {
    S_SPACE   behind = {(LLONG)(last + 1), missing, 0, 0};
    QRNISPACE is     = {};

    is.chunks = 1;
    is.space  = &behind;
    if (qrnCheckAllocForSpace(&is, 0, FALSE, nullptr) == rc_ok)
    {
      b->add[0]   = behind;
      b->addCount = 1;
      return rc_ok;
    }
  }
  OvPrint("needs expanding ...\n");
  ULONG areas = 0;

  ULN64 report = qrna->sltCheck;

  if (qrnSlTableStatus(&areas) != QRN_SLT_READY)
  {
    OvPrint("Building SLT to find free disk-space");
    qrna->sltCheck = 1;
    qrnSlTableCreate(qrna->modeRecord);
    qrna->sltCheck = report;
    OvPrint("\n");
    if (qrnSlTableStatus(&areas) != QRN_SLT_READY)
    {
      return rc_cmd_failed;
    }
  }
  OvPrint("Expanding the $Bitmap system file for larger FS now  : ");
  qrna->sltCheck = 0;
  BOOL found = qrnSlTableSearchFree(missing, ntfs->ClustSize, NTFS_BITMAP_EXTENTS, &b->addCount, b->add);
  qrna->sltCheck = report;
  if (!found)
  {
    OvPrint("no free space found\n");
    return rc_cmd_failed;
  }
  OvPrint("\n");
  b->fromSlt = TRUE;
  return rc_ok;
}

// Record 6 and the bitmap space for the new cluster count; the bitmap bits
// themselves are not touched yet.
ULONG rsPrepareBitmap(ULN64 clusters, RsBitmap *b)
{
  ULONG      spc  = ntfs->ClustSize;
  ULONG      bps  = ntBps();
  BYTE       st   = 0;
  S_MFTATTR *name = nullptr;
  ULONG      rc;

  b->bytes      = (((clusters + 7) / 8) + 7) & ~7ULL;
  b->newSectors = (((b->bytes + bps - 1) / bps + spc - 1) / spc) * spc;
  b->r.lsn      = qrnNtfsMft2Lsn(6);
  if ((rc = qrnNtfsReadFixMft(b->r.lsn, &st, &b->r.rec)) != rc_ok)
  {
    return rc;
  }
  if ((qrnNtfsGetMftAttrRef(b->r.rec, NTFS_A_NAME, NTFS_ID_ANY, nullptr, &name) != rc_ok) || (name->NonResident != 0) ||
      (qrnNtfsGetMftAttrRef(b->r.rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &b->r.a) != rc_ok) ||
      (b->r.a->NonResident == 0) ||
      (qrnNtfsSpNonRes(b->r.rec, NTFS_A_DATA, b->r.a->Ident, nullptr, &b->s) != rc_ok) || (b->s.chunks == 0))
  {
    OvPrint("The $Bitmap MFT record has no usable file name or data attribute\n");
    return rc_invalid_data;
  }
  b->oldSectors = qrnSspaceSectors(FALSE, b->s.chunks, b->s.space);
  b->grow       = (b->newSectors > b->oldSectors);
  if (b->grow)
  {
    if ((rc = rsFindBitmapRoom(b, clusters)) != rc_ok)
    {
      return rc;
    }
    QrnSpaceBuilder room;
    ULONG           count  = 0;
    S_SPACE        *extra  = nullptr;
    ULONG           chunks = 0;
    S_SPACE        *joined = nullptr;

    for (ULONG i = 0; i < b->addCount; i++)
    {
      room.append(S_SPACE{b->add[i].start, b->add[i].size, 0, b->add[i].info});
    }
    if (room.store(&count, &extra) != rc_ok)
    {
      return rc_alloc_error;
    }
    qrnSspaceForget(b->s.space);
    if ((rc = qrnSspaceJoin(b->s.chunks, b->s.space, count, extra, &chunks, &joined)) != rc_ok)
    {
      b->s.chunks = 0;
      b->s.space  = nullptr;
      return rc;
    }
    b->s.chunks    = chunks;
    b->s.space     = joined;
    b->s.maxchunks = chunks;
    b->s.bytesize  = b->bytes;
  }
  else
  {
    // The clusters behind the new size are freed when the bitmap is written.
    b->s.clsize = spc;
  }
  QRNISPACE cut = b->s;

  if (!b->grow)
  {
    QrnSpaceBuilder copy;
    ULONG           chunks = 0;
    S_SPACE        *space  = nullptr;

    for (ULONG i = 0; i < b->s.chunks; i++)
    {
      copy.append(b->s.space[i]);
    }
    if (copy.store(&chunks, &space) != rc_ok)
    {
      return rc_alloc_error;
    }
    cut.space = space;
    (void)qrnSspaceUpdateSize(&cut, b->newSectors, FALSE);
  }
  rc = rsSetRunlist(b->r.rec, b->r.a, cut.chunks, cut.space);
  if (!b->grow)
  {
    OvFreeMemory(cut.space);
  }
  if (rc != rc_ok)
  {
    OvPrint("The new $Bitmap runlist does not fit in its MFT record\n");
    return rc;
  }
  // The data attribute may have moved the file name behind it.
  (void)qrnNtfsGetMftAttrRef(b->r.rec, NTFS_A_NAME, NTFS_ID_ANY, nullptr, &name);
  (void)qrnNtfsGetMftAttrRef(b->r.rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &b->r.a);
  S_RESIDENT *rn    = (S_RESIDENT *)name;
  ULN64       alloc = b->newSectors * bps;

  if ((rn->ValueOffset + sizeof(S_FILENAME) > rn->Length) || (rn->ValueLength < 56))
  {
    OvPrint("The $Bitmap file name attribute is too short\n");
    return rc_invalid_data;
  }
  S_FILENAME *fn = (S_FILENAME *)((BYTE *)rn + rn->ValueOffset);
  S_NONRES   *nr = (S_NONRES *)b->r.a;

  fn->AllocSize = alloc;
  fn->DataSize  = b->bytes;
  nr->FirstVcn  = 0;
  nr->LastVcn   = b->newSectors / spc - 1;
  nr->AllocSize = alloc;
  nr->DataSize  = b->bytes;
  nr->InitSize  = b->bytes;
  return rc_ok;
}

// The bitmap bits and data for the new size, then record 6.
ULONG rsWriteBitmap(ULN64 clusters, RsBitmap *b)
{
  ULONG rc;

  qrnNtfsBitmapSetSlack(ntfs->Clusters, FALSE);
  if (b->grow)
  {
    QRNISPACE added = {};

    added.chunks = b->addCount;
    added.space  = b->add;
    added.clsize = ntfs->ClustSize;
    if (b->fromSlt)
    {
      ULN64 report = qrna->sltCheck;

      qrna->sltCheck = 0;
      qrnSlTableAllocate(b->newSectors - b->oldSectors, ntfs->ClustSize, b->addCount, 0xC9, b->r.lsn, 0, b->add);
      qrna->sltCheck = report;
    }
    else
    {
      (void)qrnSetAllocForSpace(&added, 0, TRUE);
    }
    static const BYTE zero[1] = {0};

    if ((rc = qrnWipeTailForSpace(&b->s, b->oldSectors, zero, 1)) != rc_ok)
    {
      return rc;
    }
    if ((rc = qrnNtfsBitmapFlush(FALSE)) != rc_ok)
    {
      return rc;
    }
    ntFreeSpace(&ntfs->Bm.Space);
    ntfs->Bm.Space = b->s;
    b->s           = {};
    ntfs->Bm.Limit = qrnSspaceSectors(FALSE, ntfs->Bm.Space.chunks, ntfs->Bm.Space.space) * ntBps() *
                     ntfs->ClustSize * 8;
    qrnNtfsBitmapSetSlack(clusters, TRUE);
  }
  else
  {
    qrnNtfsBitmapSetSlack(clusters, TRUE);
    (void)qrnSetAllocForSpace(&b->s, b->newSectors, FALSE);
  }
  if ((rc = qrnNtfsBitmapFlush(FALSE)) != rc_ok)
  {
    return rc;
  }
  return qrnNtfsFixWriteMft(b->r.lsn, b->r.rec);
}

void rsStep(const char *what, ULONG rc)
{
  OvPrint("%s%s\n", what, (rc == rc_ok) ? "OK" : "incomplete");
}
}

ULONG qrnNtfsResizeFS(ULN64 newSize, ULN64, char *, void *partition)
{
  const QRNPARTINFO *p     = (const QRNPARTINFO *)partition;
  ULONG              store = qrntGetDefaultStore();
  USHORT             bps   = (p != nullptr) && (p->bpsector != 0) ? p->bpsector : (USHORT)ntBps();
  char               text[128] = "";
  BYTE               boot[NTFS_RS_MAX_BPS];
  RsRecord           bad;
  RsBitmap           bm;
  ULONG              rc;

  ENTER();
  (void)qrntrSz64Bps(text, "to a new size of: ", newSize, bps, "");
  if ((newSize < 2) || (ntfs->ClustSize == 0) || (ntBps() > NTFS_RS_MAX_BPS))
  {
    OvPrint("Invalid new size for this NTFS filesystem\n");
    RETURN(rc_value_error);
  }
  // Clusters in use behind the new end would be cut off with their data.
  if ((qrna->minSize != 0) && (newSize < qrna->minSize))
  {
    qrnSz64Bps("New size is below the minimum size of ", qrna->minSize, bps, ", the NTFS filesystem is not resized\n");
    RETURN(rc_cmd_failed);
  }
  if (!qrna->batch && !OvConfirm(5138, "Resize this NTFS filesystem %s ? [Y/N] : ", text))
  {
    RETURN(rc_no_change);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // The sector behind the last whole cluster keeps the spare boot record.
  ULN64 clusters = (newSize - 1) / ntfs->ClustSize;

  if ((rc = qrntReadLsn(store, 0, 1, boot)) != rc_ok)
  {
    RETURN(rc);
  }
  ((S_BOOTNT *)boot)->VolSectors = newSize - 1;
  if (((rc = rsPrepareBadClus(clusters, &bad)) != rc_ok) || ((rc = rsPrepareBitmap(clusters, &bm)) != rc_ok))
  {
    OvPrint("NTFS filesystem can not be resized %s, no changes made\n", text);
    rsRelease(&bad);
    rsRelease(&bm.r);
    ntFreeSpace(&bm.s);
    RETURN((rc == rc_alloc_error) ? rc : rc_cmd_failed);
  }
  rc = qrnNtfsFixWriteMft(bad.lsn, bad.rec);
  rsStep("Updating sparse data stream in $Badclus for new size : ", rc);
  if (rc == rc_ok)
  {
    OvPrint("Updating allocation in the $Bitmap file for new size : ");
    rc = rsWriteBitmap(clusters, &bm);
    rsStep("", rc);
  }
  if (rc == rc_ok)
  {
    OvPrint("Updating the spare bootsector at end of the volume   : ");
    if ((rc = qrntWriteLsn(store, newSize - 1, 1, boot)) == rc_ok)
    {
      (void)qrnSetAllocForRange(newSize - 1, 1, 1, TRUE);
      rc = qrnNtfsBitmapFlush(FALSE);
    }
    OvPrint("%s\n", (rc == rc_ok) ? "OK" : "failed");
  }
  if (rc == rc_ok)
  {
    OvPrint("Updating size-information fields in the bootsector ...\n");
    if ((rc = qrntWriteLsn(store, 0, 1, boot)) == rc_ok)
    {
      ((S_BOOTNT *)qrna->boot)->VolSectors = newSize - 1;
      OvPrint("\nNTFS filesystem resized %s ...\n", text);
    }
  }
  rsRelease(&bad);
  rsRelease(&bm.r);
  ntFreeSpace(&bm.s);
  RETURN(rc);
}
