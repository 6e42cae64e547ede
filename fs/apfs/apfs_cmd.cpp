// The APFS command words: block numbers, the scan for valid objects and
// the container superblock.
#include "fs/apfs/apfs_mode.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/cmdusage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <algorithm>
#include <memory>

static const char *apArg(int n) { return OvaGetArgv(OVA_SEL_CURRENT, n); }
static int         apArgc()     { return OvaGetArgc(OVA_SEL_CURRENT); }

static ULONG apfsBlockCommand()
{
  if (apArgc() < 2)
  {
    qrnX10("Current block   nr: ", qrntAreaD2Part(qrntGetDefaultStore(), nav.this_) / apfs->sectPerBlock, "", "\n");
    return rc_ok;
  }
  ULN64 block = qrnGetSymbolicSN(apArg(1), 0);

  if (block > apfs->blocks)
  {
    qrnX10("Invalid block   nr: ", block, "", "\n");
    return rc_ok;
  }
  char cmd[QRN_CMD_SIZE];

  snprintf(cmd, sizeof(cmd), "%s%s0x0%llX", (apArgc() > 2) ? apArg(2) : "", (apArgc() > 2) ? " " : "",
           (unsigned long long)qrnApfsCl2Lsn(block, 0, nullptr, nullptr));
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

static ULONG apfsDump(const char *word)
{
  ULONG store = qrntGetDefaultStore();

  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nDump recognized and valid APFS blocks to display\n");
    OvPrint("\n Usage:  %s  [* | blocks  [startblock  [types]]]\n\n", word);
    OvPrint("   *           = dump until end of partition, or <Esc> key\n"
            "   blocks      = # recognized blocks to dump,  default 512\n"
            "   startblock  = blocknumber to start dumping, default 0\n"
            "   types       = sector-types to be included,  default all\n"
            "                 ('?\?\?' command shows types)\n\n");
    return rc_ok;
  }
  if (apfs->blockSize > QRN_READ_SECTORS * 512)
  {
    return rc_cmd_failed;
  }
  ULN64       limit = 512;
  ULN64       start = (apArgc() > 2) ? qrnGetMcsNumber(apArg(2), 0) : 0;
  const char *types = (apArgc() > 3) ? apArg(3) : nullptr;
  ULONG       shown = 0;
  ULONG       rc    = rc_ok;
  ULN64       block;

  if (apArgc() > 1)
  {
    limit = (apArg(1)[0] == '*') ? apfs->blocks : strtoull(apArg(1), nullptr, 10);
    if (limit == 0)
    {
      limit = 512;
    }
  }
  // The blocks are read a piece at a time inside the container; a piece
  // that cannot be read whole, or one past its end, goes block by block,
  // so the scan stops at the very block it always stopped at.
  const ULN64       PIECE = 256;
  ULN64             pieceFirst = 0, pieceBlocks = 0, singleUntil = 0;
  size_t            bytes      = (size_t)apfs->sectPerBlock * qrntGetSectorSize(store);
  // Page-aligned: the host copies a read into a heap block, which starts
  // just past a page, several times slower.
  std::unique_ptr<BYTE, void (*)(void *)> piece((BYTE *)OvAllocAligned(PIECE, bytes), OvFreeAligned);
  const BYTE       *last       = nullptr;   // the block in the piece not yet in rbuf

  qrnProgressInit(start, (apfs->blocks > start) ? apfs->blocks - start : 0, 0, "Block:", "analysed", 0, 1);
  // The scan ends with the container: the store may go on past it, and a
  // read there failing would make a sound container's scan look damaged.
  for (block = start; (block < apfs->blocks) && (shown < limit) && !OvAbort(); block++)
  {
    ULN64 lsn = qrnApfsCl2Lsn(block, 0, nullptr, nullptr);

    if ((block < pieceFirst) || (block >= pieceFirst + pieceBlocks))
    {
      pieceBlocks = 0;
      if (block >= singleUntil)
      {
        ULN64 n = (block < apfs->blocks) ? std::min(PIECE, apfs->blocks - block) : 0;

        pieceFirst = block;
        if ((n > 1) && (piece != nullptr) &&
            (qrnApfsCl2Lsn(block + n - 1, 0, nullptr, nullptr) == lsn + (n - 1) * apfs->sectPerBlock))
        {
          if (qrntReadLsn(store, lsn, (ULONG)(n * apfs->sectPerBlock), piece.get()) == rc_ok)
          {
            pieceBlocks = n;
          }
        }
        if (pieceBlocks == 0)
        {
          singleUntil = block + ((n != 0) ? n : 1);
        }
      }
    }
    // Most blocks are not objects: a block is copied to the sector buffer
    // only to be shown, and the last one analysed at the end.
    if (pieceBlocks != 0)
    {
      last = piece.get() + (size_t)(block - pieceFirst) * bytes;
    }
    else
    {
      last = nullptr;
      if ((rc = qrntReadLsn(store, lsn, apfs->sectPerBlock, rbuf)) != rc_ok)
      {
        break;
      }
    }
    if (qrnApfsValidBlock((last != nullptr) ? last : rbuf, apfs->blockSize))
    {
      if (last != nullptr)
      {
        memcpy(rbuf, last, bytes);
        last = nullptr;
      }
      char letter = qrnApfsBlock2SecType(((const S_APFS_OBJHDR *)rbuf)->type);

      if ((types == nullptr) || (strchr(types, letter) != nullptr))
      {
        char desc[64] = "";

        qrnSectorTypeAsAscii((BYTE)letter, desc);
        OvPrint("\nRecognized Block  : 0x%8.8llx = sector-LSN: 0x%16.16llx = %s%s%s\n", (unsigned long long)block,
                (unsigned long long)lsn, ansi[14], desc, ansi[OV_ANSI_RESET]);
        if (qrnApfsBlockContents(letter, rbuf) == rc_pending)
        {
          qrnApfsBlockHeader(rbuf);
          OvPrint("\nStart of unrecognized block contents:\n");
          OvDisplayHex("", rbuf, 384, 0);
        }
        shown++;
      }
    }
    if ((block % 64) == 0)
    {
      qrnProgressShow(block, 0, shown, "Displayed:");
    }
  }
  if (last != nullptr)
  {
    memcpy(rbuf, last, bytes);
  }
  OvPrint("\nRecognized blocks dumped: %u, last block analysed: 0x0%llx of 0x0%llx\n", shown,
          (unsigned long long)block, (unsigned long long)apfs->blocks);
  qrnProgressTerm();
  return rc;
}

ULONG qrnApfsWords(const char *w)
{
  if (((strcasecmp(w, "cl") == 0) || (strcasecmp(w, "bl") == 0)) && (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    qrnBlockCmdUsage(w);
    return rc_ok;
  }
  if ((strcasecmp(w, "cl") == 0) || (strcasecmp(w, "bl") == 0))
  {
    return apfsBlockCommand();
  }
  if (strcasecmp(w, "dump") == 0)
  {
    return apfsDump(w);
  }
  return rc_cmd_unknown;
}
