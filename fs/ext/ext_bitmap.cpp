// EXT block groups: the block-bitmap cache and the group display that
// compares a group's bitmap with its descriptor.
#include "fs/ext/ext_mode.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <bit>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace
{
// Checks one block group at a time: the units its block bitmap marks in use are counted and set
// against the used count its descriptor implies, with an optional drawing of the bitmap. The
// public function finds the descriptor, works out how many units the group really has, loads the
// bitmap, counts, prints and adds to the caller's sums. The bitmap buffer and its group tag in ext
// are shared with the allocation lookup, so a load here replaces what the lookup had cached, and
// both must keep the tag true. The buffer has to be allocated beforehand.
const char map[] = " 123456789abcdef#";

// Blocks of the group: the last one may be partial.
ULONG extGroupBlocks(ULN64 first)
{
  // A group that starts at or past the end has no blocks, without wrapping below zero. With 100000
  // blocks, 32768 per group and first block 0, group 3 starts at 98304 and gets 1696.
  ULN64 rest = (first < ext->blocks) ? ext->blocks - first : 0;

  return (rest < ext->perGroup) ? (ULONG)rest : ext->perGroup;
}

// Reads the group's block bitmap into the cache.
ULONG extReadBlockBitmap(ULONG group, const S_EXT_GROUPDESC *d)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 block = qrnExtGdBlockBitmap(d);
  ULONG rc;

  if (ext->blkBitmap == nullptr)
  {
    return rc_alloc_error;
  }
  // The tag alone decides a hit, so it may name a group only while the buffer holds that group's
  // bitmap.
  if (ext->blkGroup == group)
  {
    return rc_ok;
  }
  // Cleared before the read, because a failed read can leave the buffer partly overwritten and the
  // old group must not be answered from it.
  ext->blkGroup = 0xFFFFFFFF;
  // A damaged descriptor can point past the volume; that block is refused before it is turned into
  // a sector.
  if (block >= ext->blocks)
  {
    return rc_st_mismatch;
  }
  rc = qrntReadLsn(store, qrntAreaP2Disk(store, block * ext->sectsPerBlock), ext->sectsPerBlock, ext->blkBitmap);
  if (rc == rc_ok)
  {
    ext->blkGroup = group;
  }
  return rc;
}

// Counts the set bits among the first count bits, lowest bit of each byte first. Bits past count
// in the last byte are masked off: for 13 bits, byte 0 counts whole and byte 1 is masked with
// 0x1F. A count that is a multiple of 8 touches no further byte.
ULONG extBitsSet(const BYTE *bits, ULONG count)
{
  ULONG n = 0;

  for (ULONG i = 0; i < count / 8; i++)
  {
    n += (ULONG)std::popcount((unsigned)bits[i]);
  }
  if (count % 8)
  {
    n += (ULONG)std::popcount((unsigned)(bits[count / 8] & ((1U << (count % 8)) - 1)));
  }
  return n;
}

const char *extLine()
{
  return "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
         "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
         "\304\304\304\304\304\304\304\304\304\304\304\304";
}

// Draws 16 units per character and 64 characters, so 1024 units, per row. The argument first is a
// unit number, not a block number, and labels the rows. The bottom border is left to the caller.
void extDrawBitmap(const BYTE *bits, ULONG count, ULN64 first)
{
  ULONG chars = (count + 15) / 16;
  ULONG pos   = 0;

  for (ULONG c = 0; c < chars; c++)
  {
    ULONG at    = c * 16;
    ULONG width = (count - at < 16) ? count - at : 16;
    // The second byte is fetched only when the character covers more than 8 units, so a short tail
    // does not read beyond the group's bits. For 40 units the third character covers 8 and uses
    // byte 4 alone.
    BYTE  part[2] = {bits[at / 8], (width > 8) ? bits[at / 8 + 1] : (BYTE)0};

    pos = c % 64;
    if (pos == 0)
    {
      OvPrint("%8.8llX%s\263%s", (unsigned long long)(first + (ULN64)c * 16), ansi[14], ansi[OV_ANSI_RESET]);
    }
    // The count, 0 to 16, is the index into the map: blank for all free, '#' for all 16 in use.
    OvPrint("%c", map[extBitsSet(part, width)]);
    if (pos == 63)
    {
      OvPrint("%s\263%s\n", ansi[14], ansi[OV_ANSI_RESET]);
    }
  }
  // Closes a partial last row by stepping the frame up. With 10 characters drawn pos is 9, so a
  // corner and 53 line characters fill the row to 64 before the right-hand corner.
  if ((chars % 64) != 0)
  {
    OvPrint("%s\332%.*s\331%s\n", ansi[14], (int)(62 - pos), extLine(), ansi[OV_ANSI_RESET]);
  }
}

}

// Mode 0 prints nothing and only adds to the sums, 1 prints one line, 2 adds the descriptor
// details and the drawing. The sums are added to, never reset, so the caller zeroes them first;
// each may be null. A group without a descriptor adds nothing and still returns rc_ok.
ULONG qrnExtShowBgBitmap(ULONG group, int mode, ULN64 *bmUsed, ULN64 *gdUsed, ULN64 *diff)
{
  const S_EXT_GROUPDESC *d = qrnExtGroupDesc(group);
  ULONG                  rc = rc_ok;
  ULONG                  used = 0;
  ULONG                  gdu;
  ULONG                  count;
  ULN64                  first;
  BOOL                   backup;
  LLONG                  delta;

  if ((d == nullptr) || (ext->perGroup == 0))
  {
    if (mode != 0)
    {
      OvPrint("\nBlock group #%5u exceeds FS size of %u groups.\n", group, ext->groups);
    }
    return rc_ok;
  }
  first  = (ULN64)ext->firstData + (ULN64)group * ext->perGroup;
  // The bitmap and the descriptor count units: clusters with bigalloc.
  count  = (ULONG)qrnExtBlock2Unit(extGroupBlocks(first) + ext->clusterRatio - 1);
  backup = qrnExtIsBackupSuperBG(group);
  // A free count above the group's size can only be damage; it gives 0 used instead of an unsigned
  // wrap.
  gdu    = (qrnExtGdFreeBlocks(d) <= count) ? count - qrnExtGdFreeBlocks(d) : 0;
  if (mode == 2)
  {
    // The superblock copy takes the group's first block and the descriptors the next gdtBlocks:
    // from 32768 with 3 descriptor blocks, the reserved area starts at 32772.
    ULN64 gdtRes = first + ext->gdtBlocks + 1;

    OvPrint("\n%s%c%s  Block group %s%6u%s Free Blocks:%10u   Used:%7u   Directories:%6u\n", ansi[10],
            backup ? 'S' : ' ', ansi[OV_ANSI_RESET], ansi[14], group, ansi[OV_ANSI_RESET], qrnExtGdFreeBlocks(d), gdu,
            qrnExtGdUsedDirs(d));
    OvPrint("BlockGroupDescriptor  Free Inodes:%10u   Used:%5u   BGroupFlags:0x%4.4hx\n", qrnExtGdFreeInodes(d),
            ext->sup->s_inodes_per_group - qrnExtGdFreeInodes(d), (USHORT)d->bg_flags);
    OvPrint("GdtReserved Size:%4u blocks  @Bl:0x%8.8llx = %10llu = Sector: 0x%8.8llx\n", ext->gdtReserved,
            (unsigned long long)gdtRes, (unsigned long long)gdtRes, (unsigned long long)(gdtRes * ext->sectsPerBlock));
    for (ULN64 b : {qrnExtGdBlockBitmap(d), qrnExtGdInodeBitmap(d)})
    {
      OvPrint("%s Size:   1 block   @Bl:0x%8.8llx = %10llu = Sector: 0x%8.8llx\n",
              (b == qrnExtGdBlockBitmap(d)) ? "BlockBitmap" : "InodeBitmap", (unsigned long long)b,
              (unsigned long long)b, (unsigned long long)(b * ext->sectsPerBlock));
    }
    OvPrint("Inode Table Size:%4u blocks  @Bl:0x%8.8llx = %10llu = Sector: 0x%8.8llx\n", ext->itBlocks,
            (unsigned long long)qrnExtGdInodeTable(d), (unsigned long long)qrnExtGdInodeTable(d),
            (unsigned long long)(qrnExtGdInodeTable(d) * ext->sectsPerBlock));
    OvPrint("        %s\332%s\277%s\n", ansi[14], extLine(), ansi[OV_ANSI_RESET]);
  }
  if (d->bg_flags & EXT_BG_BLOCK_UNINIT)
  {
    // Only the superblock copy, the descriptor copy and the reserved GDT
    // blocks are in use in such a group; nothing else was ever allocated.
    used = backup ? (ULONG)qrnExtBlock2Unit(ext->gdtBlocks + ext->gdtReserved + ext->clusterRatio) : 0;
    // A short last group can have fewer units than the calculated copies; the limit keeps count -
    // used from wrapping below.
    if (used > count)
    {
      used = count;
    }
    if (mode == 2)
    {
      char text[80];

      snprintf(text, sizeof(text), "# Bitmap marked BLOCK_UNINIT. Reserved blocks calculated: %u", used);
      OvPrint("%8.8llX%s\263%s%-64s%s\263%s\n", (unsigned long long)first, ansi[14], ansi[OV_ANSI_RESET], text,
              ansi[14], ansi[OV_ANSI_RESET]);
      OvPrint("        %s\300%.*s\331%s\n", ansi[14], 64, extLine(), ansi[OV_ANSI_RESET]);
    }
  }
  else if ((rc = extReadBlockBitmap(group, d)) == rc_ok)
  {
    used = extBitsSet(ext->blkBitmap, count);
    if (mode == 2)
    {
      ULONG chars = (count + 15) / 16;
      // The bottom border spans only the last row's characters, since extDrawBitmap has already
      // closed the rest. A remainder of 0 means a full row of 64.
      ULONG last  = (chars % 64 != 0) ? chars % 64 : 64;

      extDrawBitmap(ext->blkBitmap, count, first / ext->clusterRatio);
      OvPrint("        %s\300%.*s\331%s\n", ansi[14], (int)last, extLine(), ansi[OV_ANSI_RESET]);
    }
  }
  if (mode == 2)
  {
    OvPrint("   Block group %s%6u%s Free Blocks in Bitmap:%6u Used:%5u ", ansi[14], group, ansi[OV_ANSI_RESET],
            count - used, used);
  }
  else if (mode == 1)
  {
    OvPrint("BlockGroup %5u Flg: %s%c %s%c %s%c%c  Used Bitmap:%6u Descriptor:%6u ", group, ansi[10],
            backup ? 'S' : ' ', ansi[12], (d->bg_flags & EXT_BG_BLOCK_UNINIT) ? 'B' : ' ', ansi[OV_ANSI_RESET],
            (d->bg_flags & EXT_BG_INODE_UNINIT) ? 'I' : ' ', (d->bg_flags & EXT_BG_ITABLE_ZEROED) ? 'z' : ' ', used,
            gdu);
  }
  // Signed: positive when the bitmap has more in use than the descriptor says.
  delta = (LLONG)used - (LLONG)gdu;
  if (mode != 0)
  {
    if (delta != 0)
    {
      OvPrint("Difference %s%+6lld%s\n", ansi[12], (long long)delta, ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("%sOK%s\n", ansi[10], ansi[OV_ANSI_RESET]);
    }
  }
  // The sums are blocks, whatever the bitmap's unit.
  if (bmUsed != nullptr)
  {
    *bmUsed += (ULN64)used * ext->clusterRatio;
  }
  if (gdUsed != nullptr)
  {
    *gdUsed += (ULN64)gdu * ext->clusterRatio;
  }
  // Absolute values are summed so that groups do not cancel out: +5 in one and -5 in another make
  // 10.
  if (diff != nullptr)
  {
    *diff += (ULN64)std::llabs(delta) * ext->clusterRatio;
  }
  return rc;
}
