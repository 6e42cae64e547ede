// APFS object displays: the header lines, the container and volume
// superblocks, the space manager, and the other objects as hex.
#include "fs/apfs/apfs_mode.h"

#include "lib/dump.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

// Prints decoded APFS objects, taking fields at fixed byte offsets and block and sector sizes from
// the shared apfs geometry, which must be set up first. Control enters through
// qrnApfsBlockContents, which picks a display by type letter; qrnApfsBlockAtPsn first reads the
// block from disk into the shared buffer rbuf. The displays it picks start with these header lines
// and then add decoded fields, a hex dump or both. A caller must supply the whole block, because
// the header check runs over apfs->blockSize bytes.
void qrnApfsBlockHeader(const BYTE *block)
{
  const S_APFS_OBJHDR *h  = (const S_APFS_OBJHDR *)block;
  // The result only chooses the colour and the word: a block that fails the check is still shown
  // in full, marked BAD.
  BOOL                 ok = qrnApfsValidBlock(block, apfs->blockSize);

  OvPrint("Header   checksum : 0x%16.16llx %s%s%s    ", (unsigned long long)h->checksum, ansi[ok ? 10 : 12],
          ok ? "OK " : "BAD", ansi[OV_ANSI_RESET]);
  OvPrint("Hdr Type : 0x%4.4hx = %s%s%s\n", h->type, ansi[14], qrnApfsTypeName(h->type), ansi[OV_ANSI_RESET]);
  OvPrint("Header generation : 0x%16.16llx        Block ID : 0x%16.16llx\n", (unsigned long long)h->xid,
          (unsigned long long)h->oid);
}

static void apfsHexRest(const BYTE *block, ULONG bytes)
{
  OvPrint("\nBlock contents including header:\n");
  OvDisplayHex("", block, bytes, 0);
}

// Does not test the magic, so the caller decides that the block is a container superblock. Counts
// and block numbers are printed as stored, even when they lie outside the container.
static void apfsCsuper(const BYTE *b)
{
  qrnApfsBlockHeader(b);
  OvPrint("Csuper generation : 0x%16.16llx        NextFree : 0x%16.16llx\n", (unsigned long long)apfsU64(b, 96),
          (unsigned long long)apfsU64(b, 88));
  OvPrint("Unknown field 030 : 0x%16.16llx       field 038 : 0x%16.16llx\n", (unsigned long long)apfsU64(b, 48),
          (unsigned long long)apfsU64(b, 56));
  OvPrint("Unknown field 040 : 0x%16.16llx (usual value  2)\n", (unsigned long long)apfsU64(b, 64));
  // This size comes from the geometry, where the block count is clipped to the store or replaced
  // by a default. The count printed next to it is the raw field at offset 40, so the two can
  // disagree.
  qrnSz64Bps("FS Container size : ", apfs->sectors, 512, "");
  OvPrint("  # blocks : 0x%16.16llx = %llu\n", (unsigned long long)apfsU64(b, 40), (unsigned long long)apfsU64(b, 40));
  qrnSizeBps("Sect/Block   size : ", apfs->sectPerBlock, 512, "\n");
  OvPrint("Superblk area cnt : 0x%8.8x Next: 0x%8.8x BlockId: 0x%16.16llx\n", apfsU32(b, 104), apfsU32(b, 128),
          (unsigned long long)apfsU64(b, 112));
  OvPrint("Current C-sup blk : 0x%8.8x Len : 0x%8.8x\n", apfsU32(b, 136), apfsU32(b, 140));
  OvPrint("SpaceMan area cnt : 0x%8.8x Next: 0x%8.8x BlockId: 0x%16.16llx\n", apfsU32(b, 108), apfsU32(b, 132),
          (unsigned long long)apfsU64(b, 120));
  OvPrint("Current C-sup blk : 0x%8.8x Len : 0x%8.8x\n", apfsU32(b, 144), apfsU32(b, 148));
  OvPrint("FS Container UUID : %s\n", qrnFsUuidValueNoSwap(b + 72));
  qrnX10("Block-Map   block : ", apfsU64(b, 160), ansi[10], "\n");
  qrnX10("SpaceMgr block-ID : ", apfsU64(b, 152), "", "\n");
  qrnX10("Type x11 block-ID : ", apfsU64(b, 168), "", "\n");
  ULONG maxVolumes = apfsU32(b, 180);
  // The volume table runs from offset 184 to the end of the block: (4096 - 184) / 8 = 489 slots.
  // The stored maximum comes from disk, so the loop needs this second limit to stay inside the
  // block.
  ULONG slots      = (apfs->blockSize - 184) / 8;

  OvPrint("Maximum # Volumes : %-10u             Unknown 0B0 : 0x%16.16llx\n", maxVolumes,
          (unsigned long long)apfsU32(b, 176));
  for (ULONG i = 0; (i < maxVolumes) && (i < slots); i++)
  {
    ULN64 oid = apfsU64(b, 184 + i * 8);

    if (oid != 0)
    {
      OvPrint("Offset Volume %3x : 0x%16.16llx\n", i, (unsigned long long)oid);
    }
  }
}

static void apfsVsuper(const BYTE *b)
{
  char text[64];
  char name[321];

  qrnApfsBlockHeader(b);
  OvPrint("Volume featureFlg : 0x%16.16llx\n", (unsigned long long)apfsU64(b, 56));
  OvPrint("Root Directory ID : 0x%16.16llx\n", (unsigned long long)apfsU64(b, 136));
  qrnX10("Node-Map    block : ", apfsU64(b, 128), "", "\n");
  qrnX10("Block-Map   block : ", apfsU64(b, 144), ansi[10], "\n");
  qrnX10("4xBx10-Map  block : ", apfsU64(b, 152), "", "\n");
  OvPrint("Volume - FS  UUID : %s\n", qrnFsUuidValueNoSwap(b + 240));
  OvPrint("Last mounted   on : %s Flg: 0x%16.16llx (0x01 = Unencrypted)\n", qrnApfsTime2str(apfsU64(b, 256), 3, text),
          (unsigned long long)apfsU64(b, 264));
  // Nine records of 48 bytes start at offset 272 and end at 272 + 9 * 48 = 704, where the volume
  // name begins. Each holds 32 bytes of text, a time at 32 and a generation at 40; a zero time
  // marks a record to skip.
  for (int i = 0; i < 9; i++)
  {
    const BYTE *a = b + 272 + i * 48;
    ULN64       t = apfsU64(a, 32);
    char        by[33];

    if (t != 0)
    {
      // The text may fill all 32 bytes without a terminator, so it is copied and closed before
      // printing.
      memcpy(by, a, 32);
      by[32] = 0;
      OvPrint("FS access  info %d : %s Gen: 0x%16.16llx By: %s\n", i, qrnApfsTime2str(t, 3, text),
              (unsigned long long)apfsU64(a, 40), by);
    }
  }
  // Limits the name copy to what the block holds after offset 704. A 4096-byte block leaves 3392
  // bytes, so the cap of 320 applies and the terminator goes into name[320], the last element.
  ULONG room = (apfs->blockSize > 704) ? apfs->blockSize - 704 : 0;

  memcpy(name, b + 704, (room < 320) ? room : 320);
  name[(room < 320) ? room : 320] = 0;
  OvPrint("Volume name       : %s%s%s\n", ansi[10], name, ansi[OV_ANSI_RESET]);
  apfsHexRest(b, 240);
}

static void apfsSpaceMgr(const BYTE *b)
{
  // The space counts on disk are in blocks and are multiplied by this to get sectors: 100 blocks
  // at 8 sectors each show as 800.
  ULONG spb = apfs->sectPerBlock;

  qrnApfsBlockHeader(b);
  OvPrint("SpaceMg blocksize : 0x%8.8x = %u bytes\n", apfsU32(b, 32), apfsU32(b, 32));
  OvPrint("Unknown value 024 : 0x%8.8x  028 : 0x%8.8x  02C : 0x%8.8x\n", apfsU32(b, 36), apfsU32(b, 40), apfsU32(b, 44));
  OvPrint("Unknown value 038 : 0x%8.8x  03C : 0x%8.8x  044 : 0x%8.8x\n", apfsU32(b, 56), apfsU32(b, 60), apfsU32(b, 68));
  qrnSz64Bps("Total space, sect : ", apfsU64(b, 48) * spb, 512, "      ");
  OvPrint("   = 0x%10.10llX blocks\n", (unsigned long long)apfsU64(b, 48));
  qrnSz64Bps("Free  space, sect : ", apfsU64(b, 72) * spb, 512, "      ");
  OvPrint("   = 0x%10.10llX blocks\n", (unsigned long long)apfsU64(b, 72));
  qrnX10("Cntr bitmap block : ", apfsU64(b, 176), "", "    ");
  OvPrint("Block count: %u\n", apfsU32(b, 148));
  qrnX10("Mgr  bitmap block : ", apfsU64(b, 168), "", "    ");
  OvPrint("Block count: %u\n", apfsU32(b, 164));
  qrnX10("AIF prev ?? block : ", apfsU64(b, 160), "", "\n");
  for (int i = 0; i < 16; i++)
  {
    if (i % 8 == 0)
    {
      OvPrint("Walking USHORT %2d : ", i);
    }
    OvPrint("%4.4hx  ", apfsU16(b, 352 + i * 2));
    if (i % 8 == 7)
    {
      OvPrint("\n");
    }
  }
  ULONG count = apfsU32(b, 64);
  // Bounds the list by the block's end, (4096 - 384) / 8 = 464 entries, whatever count the disk
  // gives.
  ULONG room  = (apfs->blockSize - 384) / 8;

  OvPrint("AIF block count   : 0x%8.8x = %u\n", count, count);
  for (ULONG i = 0; (i < count) && (i < room); i++)
  {
    if (i % 4 == 0)
    {
      OvPrint(" block numbers %2u : 0x", i);
    }
    OvPrint("%16.16llx  ", (unsigned long long)apfsU64(b, 384 + i * 8));
    // Ends a row after four numbers, at the last entry, or where the block cuts the list short.
    // With a count of 6 the breaks come after entries 3 and 5.
    if ((i % 4 == 3) || (i + 1 == count) || (i + 1 == room))
    {
      OvPrint("\n");
    }
  }
}

// Returns rc_pending, with nothing printed, for a letter that has no display here; the dump
// command then shows the header and a hex extract itself.
ULONG qrnApfsBlockContents(char type, const BYTE *block)
{
  switch (type)
  {
    case 's': apfsCsuper(block);   break;
    case 'D': apfsVsuper(block);   break;
    case 'M': apfsSpaceMgr(block); break;
    case 'A': qrnApfsBlockHeader(block); apfsHexRest(block, 512); break;
    case '1': case '3': case 'B': case 'N': case 'x':
      qrnApfsBlockHeader(block);
      apfsHexRest(block, 256);
      break;
    default:
      return rc_pending;
  }
  return rc_ok;
}

ULONG qrnApfsDisplaySuperBlock(const BYTE *block)
{
  apfsCsuper(block);
  return rc_ok;
}

ULONG qrnApfsBlockAtPsn(ULN64 psn, ULN64, char *type, void *)
{
  ULONG rc;

  // A block larger than rbuf would overrun it, so it is declined before the read.
  if (apfs->blockSize > QRN_READ_SECTORS * 512)
  {
    return rc_pending;
  }
  if ((rc = qrntPsnReadCount(qrntGetDefaultStore(), psn, apfs->sectPerBlock, nullptr, rbuf)) != rc_ok)
  {
    return rc;
  }
  return qrnApfsBlockContents(*type, rbuf);
}
