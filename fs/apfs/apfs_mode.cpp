// APFS container mode: set-up, close, identification and the handlers that
// need no display.
#include "fs/apfs/apfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/sbmode.h"
#include "tools/slt.h"

#include <cstring>

// Runs the APFS container mode on the shared apfs anchor and supplies the handlers that identify,
// name and locate its blocks. qrnApfsInit installs the mode, derives the geometry from sector 0
// and only then loads the first block into apfs->blockBuf; qrnApfsClose releases that buffer.
// Block and sector conversions depend on apfs->sectPerBlock, so the geometry must be valid before
// they run. Single letters carry the block type from identification to its text and display.
static const char qrnApfsSectorTypes[] = "sNMABxD13";

static const char *apfs_txt[] =
{
  "",
  "Active filesystem : APFS container, specific commands are:",
  "",
  " DUMP   [params] = Dump recognized and valid APFS blocks to display",
  " SUPER           = Display the container SUPERBLOCK sector",
  "",
  nullptr
};

// The sector asked about plays no part: the answer depends only on whether blockBuf exists.
static ULONG qrnApfsAllocated(ULN64, ULN64, char *, void *)
{
  return (apfs->blockBuf != nullptr) ? 1U : (ULONG)rc_psn_limit;
}

// The division drops the offset within the block: at 8 sectors per block, partition sector 19
// gives block 2, which qrnApfsCl2Lsn maps back to partition sector 16.
static ULONG qrnApfsLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  return (ULONG)(qrntAreaD2Part(qrntGetDefaultStore(), lsn) / apfs->sectPerBlock);
}

static ULONG qrnApfsSltBuild(ULN64, ULN64, char *, void *)
{
  if (apfs->blockBuf != nullptr)
  {
    qrnSlTableAdd(0, 1, 's', ~0ULL, 0, 0);
  }
  return rc_invalid_data;               // the rest is left to the generic handling
}

static ULONG qrnApfsDispError(ULN64 flags, ULN64, char *lead, void *)
{
  if (flags & 0x100)
  {
    OvPrint("%sIncorrect checksum value in container superblock header\n", (lead != nullptr) ? lead : "");
  }
  return rc_ok;
}

// The superblock's type, display and probe are the mode's own: APFS
// types every block it can check, not only the superblock.
static const QRNSBMODE apfsMode =
{
  .fsMode   = QRNFS_APFS,
  .help     = apfs_txt,
  .types    = qrnApfsSectorTypes,
  .typeText = nullptr,
  .superCmd = "0x%llx",
  .superLsn = nullptr,
  .isSuper  = nullptr,
  .display  = nullptr,
  .sltEnd   = nullptr,
  .command  = qrnApfsWords,
};

// C++ requires designated initializers to follow the declaration order of the struct, so a new
// handler must be inserted at its matching place.
static const QRNFSHANDLERS apfsHandlers =
{
  .FsCommand   = qrnSbModeCommand,
  .FsClose     = qrnApfsClose,
  .FsIdent     = qrnApfsIdent,
  .FsStype     = qrnApfsStype,
  .FsDisplay   = qrnApfsBlockAtPsn,
  .FsAllocated = qrnApfsAllocated,
  .FsSltBuild  = qrnApfsSltBuild,
  .FsDispError = qrnApfsDispError,
  .FsCl2Lsn    = qrnApfsCl2Lsn,
  .FsLsn2Cl    = qrnApfsLsn2Cl,
};

// Makes no range check; the block and dump commands compare against apfs->blocks themselves.
ULONG qrnApfsCl2Lsn(ULN64 block, ULN64, char *, void *)
{
  return (ULONG)qrntAreaP2Disk(qrntGetDefaultStore(), block * apfs->sectPerBlock);
}

ULONG qrnApfsInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  BYTE  *sec;
  ULONG  rc;

  ENTER();
  qrnSbModeInstall(&apfsMode, &apfsHandlers, apfs, 0);
  if ((sec = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // One sector is enough here, as the block size at offset 36 and the block count at 40 both lie
  // within it. A failed read does not end the set-up: the geometry falls back to its defaults.
  rc = qrntReadLsn(store, 0, 1, sec);
  qrnApfsGeometry(sec, (rc == rc_ok) && qrnApfsIsSuperBlock(sec));
  OvFreeMemory(sec);
  // The area set-up may have left a one-sector buffer here; it is replaced by one that holds a
  // whole block.
  OvFreeMemory(apfs->blockBuf);
  if ((apfs->blockBuf = (BYTE *)OvAllocMemory(1, apfs->blockSize)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  RETURN(qrntReadLsn(store, 0, apfs->sectPerBlock, apfs->blockBuf));
}

ULONG qrnApfsClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrnSlTableReset();
  OvFreeMemory(apfs->blockBuf);
  // Must be cleared, since qrnApfsAllocated and qrnApfsSltBuild take a non-null pointer to mean
  // the buffer is there.
  apfs->blockBuf = nullptr;
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

ULONG qrnApfsIdent(ULN64 lsn, ULN64, char *type, void *sector)
{
  const BYTE          *s = (const BYTE *)sector;
  const S_APFS_OBJHDR *h = (const S_APFS_OBJHDR *)sector;

  // The two superblock magics decide at once, with no checksum test and no further read.
  if (memcmp(s + APFS_MAGIC_OFS, "APSB", 4) == 0)
  {
    *type = 'D';
    return rc_ok;
  }
  if (qrnApfsIsSuperBlock(s))
  {
    *type = 's';
    return rc_ok;
  }
  // Taken before the read below, which overwrites rbuf with the whole block when the sector was
  // passed in that buffer.
  char letter = qrnApfsBlock2SecType(h->type);

  // The whole block is needed for the checksum: only a sector handed in
  // the shared read buffer has room to be completed there.
  if ((h->checksum != 0) && (h->checksum != ~0ULL) && (h->xid != 0) && (letter != 'H') && (s == rbuf) &&
      (apfs->blockSize <= QRN_READ_SECTORS * 512) &&
      (qrntReadLsn(qrntGetDefaultStore(), lsn, apfs->sectPerBlock, rbuf) == rc_ok) &&
      qrnApfsValidBlock(rbuf, apfs->blockSize))
  {
    *type = letter;
    return rc_ok;
  }
  *type = 'H';
  return rc_pending;
}

// Each text is 17 characters, some padded with spaces, so the caller's buffer needs at least 18
// bytes. An unlisted letter leaves it untouched and returns rc_pending.
ULONG qrnApfsStype(ULN64, ULN64, char *type, void *text)
{
  static const struct { char letter; const char *text; } names[] =
  {
    {'1', "APFS BlockTypeX11"}, {'3', "APFS BlockTypeX03"}, {'A', "APFS AllocationIF"},
    {'B', "APFS Btree (root)"}, {'D', "APFS V-superblock"}, {'M', "APFS SpaceManager"},
    {'N', "APFS generic node"}, {'s', "APFS C-superblock"}, {'x', "APFS Checkpoint  "},
  };

  for (const auto &n : names)
  {
    if (n.letter == *type)
    {
      strcpy((char *)text, n.text);
      return rc_ok;
    }
  }
  return rc_pending;
}
