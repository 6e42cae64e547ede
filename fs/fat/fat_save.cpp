// The host copy of one FAT entry: its data, its times and its OS/2 EAs.
#include "fs/fat/fat_dir.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_ea.h"
#include "fs/fat/fat_layout.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/alldirs.h"
#include "tools/slt.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"
#include "tools/treeguard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{

void setTimes(const char *name, const S_FATDIR *e)
{
  USHORT d = e->ModDate;
  USHORT t = e->ModTime;
  time_t mod = ovOS2FileTime2t(&d, &t);
  time_t crt = mod;
  time_t acc = mod;

  if ((e->CrtDate != 0) && (e->CrtDate != 0x0021))
  {
    d   = e->CrtDate;
    t   = e->CrtTime;
    crt = ovOS2FileTime2t(&d, &t);
  }
  if ((e->AccDate != 0) && (e->AccDate != 0x0021))
  {
    d   = e->AccDate;
    t   = 0;
    acc = ovOS2FileTime2t(&d, &t);
  }
  (void)OvSetFileTime(name, &crt, &acc, &mod);
}

}  // namespace

ULONG qrnFatFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data)
{
  QRNRECOVOPTS *opt   = static_cast<QRNRECOVOPTS *>(data);
  ULONG         index = (ULONG)(info & 0x7FFF);
  ULONG         bps   = qrnFatBps();
  ULONG         rc;

  ENTER();
  if (((info & 0x8000) == 0) && (lsn == fat->Root) && (fat->Root != 0))
  {
    // The root as a path search gives it: no entry, the tree follows.
    RETURN(qrnSspaceSaveRoot(path, (opt != nullptr) ? opt->savedPath : nullptr));
  }
  if (((info & 0x8000) == 0) || (index >= qrnFatEntriesPerSector()))
  {
    RETURN(rc_st_mismatch);
  }
  BYTE *buf = (BYTE *)OvAllocMemory(1, bps);

  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, buf)) != rc_ok)
  {
    OvFreeMemory(buf);
    RETURN(rc);
  }
  const S_FATDIR *e = reinterpret_cast<const S_FATDIR *>(buf) + index;
  if ((e->Name[0] == 0) || ((e->Attr == FATTR_VFSLOT) && (e->Cluster == 0)))
  {
    OvFreeMemory(buf);
    RETURN(rc_st_mismatch);     // a free entry or a long-name slot names no file
  }
  ULONG           cl    = qrnFatDir2Clust(e);
  BOOL            dir   = (e->Attr & FATTR_DIRECTORY) != 0;
  ULONG           flags = 0;
  QRNISPACE       is    = {};
  BOOL            noCheck = (opt != nullptr) && (opt->noAllocCheck != 0);

  is.clsize   = fat->ClustSize;
  is.bytesize = e->Size;
  ULONG           chunks  = 0;
  S_SPACE        *space   = nullptr;
  BOOL            empty   = (cl == 0) && (e->Size == 0) && !dir;   // no cluster to follow
  BOOL            gone    = ((BYTE)e->Name[0] == FATDIR_DELETED) && !dir && (e->Size != 0);
  ULN64           lost    = 0;
  ULONG           links   = 0;

  // A deleted file's chain is cleared, and what the FAT holds at its first
  // cluster now is a live file's chain: never follow it.
  if (gone)
  {
    (void)qrnFatDeletedRun(cl, e->Size, &chunks, &space, &lost);
  }
  else if (!empty)
  {
    links = qrnFatAllocChain(cl, (ULONG)e->Size, &flags, &chunks, &space);
  }
  is.chunks = chunks;
  is.space  = space;
  if (gone && (chunks == 0))
  {
    OvFreeMemory(buf);
    RETURN(rc_invalid_data);   // no first cluster on the volume to start from
  }
  if (!gone && (links == 0) && ((e->Size != 0) || dir))
  {
    if ((cl < 2) || (e->Size == 0) || (cl >= fat->MapClust))
    {
      if (flags != 0)
      {
        (void)qrnFatDispError(flags, 0, (char *)"\nWarning: ", nullptr);
      }
      OvFreeMemory(is.space);
      OvFreeMemory(buf);
      RETURN((flags != 0) ? rc_invalid_data : rc_alloc_error);
    }
    // A deleted file's FAT entries are gone: take its data as contiguous.
    OvFreeMemory(is.space);
    // the record is packed: its fields are set from aligned locals
    ULONG    n  = 0;
    S_SPACE *sp = nullptr;
    ULONG    made = QrnSpaceBuilder::one((LLONG)qrnFatClusterLsn(cl), ((ULN64)e->Size + bps - 1) / bps, &n, &sp);

    is.chunks = n;
    is.space  = sp;
    if (made != rc_ok)
    {
      OvFreeMemory(buf);
      RETURN(rc_alloc_error);
    }
    noCheck   = TRUE;
    if (opt != nullptr)
    {
      opt->noAllocCheck = 1;
    }
  }
  else if (flags != 0)
  {
    (void)qrnFatDispError(flags, 0, (char *)"\nWarning: ", nullptr);
  }
  char name[QRN_MAXPATH] = "";

  if ((opt != nullptr) && (opt->newName != nullptr) && (opt->newName[0] != 0))
  {
    snprintf(name, sizeof(name), "%s", opt->newName);
  }
  else
  {
    (void)qrnFatEntryName(lsn, index, name, sizeof(name));
  }
  if ((opt != nullptr) && opt->unique)
  {
    char prefixed[QRN_MAXPATH + 20];

    snprintf(prefixed, sizeof(prefixed), "%8.8llX_%s", (unsigned long long)lsn, name);
    OvCopy(name, prefixed, sizeof(name));
  }
  if ((opt != nullptr) && (opt->savedPath != nullptr))
  {
    snprintf(opt->savedPath, QRN_MAXPATH, "%s", name);
  }
  char full[QRN_MAXPATH] = "";
  // a live chain is all the file has: its size field may say more
  ULN64 entrySize = (!gone && !dir && (links != 0)) ? qrnSspaceFitAllocation(&is, bps) : 0;

  rc = qrnSspaceFileSaveAs(&is, dir, (BYTE)e->Name[0] == FATDIR_DELETED, noCheck,
                           (opt != nullptr) && (opt->name83 != 0), path, name, full);
  if ((rc == rc_ok) && (entrySize != 0))
  {
    rc = qrnSspaceReportFitted(entrySize, is.bytesize);
  }
  if ((rc == rc_ok) && (lost != 0))
  {
    OvPrint("%llu sectors of the file are lost (a live file owns them now, or they lie past the volume's end): "
            "saved as zeros, the file is incomplete\n", (unsigned long long)lost);
    rc = rc_invalid_data;
  }
  if ((rc == rc_ok) || (rc == rc_invalid_data))
  {
    setTimes(full, e);
    if ((opt != nullptr) && (opt->savedPath != nullptr))
    {
      snprintf(opt->savedPath, QRN_MAXPATH, "%s", full);
    }
  }
  OvFreeMemory(is.space);
  OvFreeMemory(buf);
  RETURN(rc);
}
