// EXT geometry: the checked superblock figures and the group-descriptor
// table with its sums, which set-up, the FDISK map's area set-up,
// identification and the superblock display share.
#include "fs/ext/ext_mode.h"

#include <algorithm>

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/diskcount.h"

// The sector size is used as a divisor throughout the EXT code, so an unset size of 0 is replaced
// by 512.
USHORT qrnExtBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

// Fills ext from the superblock in ext->sup, which must be loaded. FALSE means the layout cannot
// be used; bad inode figures alone still give TRUE, with inodeSize set to 0. The block and
// descriptor sizes are stored before the checks, so a caller can print them after a refusal.
BOOL qrnExtGeometry(USHORT bps)
{
  const S_EXT_SUPER *s     = ext->sup;
  ULONG              bsize = 1024U << s->s_log_block_size;
  ULN64              blocks = s->s_blocks_count_lo;

  ext->blockSize = bsize;
  ext->gdSize    = 32;
  if (s->s_feature_incompat & EXT_INCOMPAT_64BIT)
  {
    blocks |= (ULN64)s->s_blocks_count_hi << 32;
    ext->gdSize = s->s_desc_size;
  }
  // Revision 0 has a fixed inode size of 128 bytes, so the field is read only for later revisions.
  ext->inodeSize = (s->s_rev_level == 0) ? 128 : s->s_inode_size;
  ext->clusterRatio = 1;
  // With bigalloc a bitmap bit stands for a cluster: a group's blocks are
  // its clusters times the blocks per cluster, and groups start at block 0.
  if (s->s_feature_ro_compat & EXT_RO_BIGALLOC)
  {
    // The first test keeps the unsigned subtraction after it from wrapping, and the limit of 16
    // keeps the shift below within 32 bits.
    if ((s->s_log_cluster_size < s->s_log_block_size) || (s->s_log_cluster_size - s->s_log_block_size > 16) ||
        (s->s_first_data_block != 0))
    {
      return FALSE;
    }
    // With logs 6 and 2 the ratio is 1 << 4 = 16 blocks per cluster; 524288 blocks per group must
    // then go with 32768 clusters per group.
    ext->clusterRatio = 1U << (s->s_log_cluster_size - s->s_log_block_size);
    if ((s->s_blocks_per_group % ext->clusterRatio != 0) || (s->s_clusters_per_group == 0) ||
        (s->s_clusters_per_group != s->s_blocks_per_group / ext->clusterRatio))
    {
      ext->clusterRatio = 1;
      return FALSE;
    }
  }
  // Every divisor of the group and inode arithmetic checked once, here.
  if ((bps == 0) || (bsize < bps) || (ext->gdSize < 32) || (ext->gdSize > bps) || ((ext->gdSize & (ext->gdSize - 1)) != 0) ||
      (s->s_blocks_per_group == 0) || (s->s_blocks_per_group / ext->clusterRatio > bsize * 8) ||
      (s->s_first_data_block >= blocks) || (blocks == 0))
  {
    ext->clusterRatio = 1;
    return FALSE;
  }
  // At least 1, because a block smaller than a sector was refused above. With 4096-byte blocks on
  // 512-byte sectors it is 8.
  ext->sectsPerBlock = bsize / bps;
  // Every block walk and map is sized by this count: a damaged one may not
  // reach past the store.
  blocks = qrnClipDiskCount("EXT", "s_blocks_count", blocks,
                            std::max<ULN64>(qrntGetLogicalSize(qrntGetDefaultStore()) / ext->sectsPerBlock,
                                            (ULN64)s->s_first_data_block + 1), "blocks");
  ext->blocks        = blocks;
  ext->sectors       = blocks * ext->sectsPerBlock;
  ext->firstData     = s->s_first_data_block;
  ext->perGroup      = s->s_blocks_per_group;
  // Rounds up, so a short last group counts. With first block 1 and 8192 per group, 16385 blocks
  // give 2 groups and 16386 give 3. The limit passed to the clipping is never below first block +
  // 1, which keeps the subtraction from being aimed below 0.
  ext->groups        = (ULONG)((blocks - ext->firstData - 1) / ext->perGroup + 1);
  // Inodes are addressed as a sector plus an index, so a whole number of them has to fit in a
  // sector. One group's inodes must also fit in a single bitmap block of bsize * 8 bits.
  if ((s->s_inodes_per_group == 0) || (ext->inodeSize == 0) || (ext->inodeSize > bps) ||
      (bps % ext->inodeSize != 0) || (s->s_inodes_per_group > bsize * 8))
  {
    if (s->s_inodes_per_group > bsize * 8)
    {
      OvPrint("EXT s_inodes_per_group : %u, more than one bitmap block maps (%u): inodes not used\n",
              (ULONG)s->s_inodes_per_group, bsize * 8);
    }
    // Size 0 is the mark that inodes are unusable. Code that divides by inodeSize has to test for
    // it first; block functions go on working.
    ext->inodeSize = 0;
  }
  return TRUE;
}

// The pointer leads into ext->gdTable and is valid only until that table is freed or read again. A
// null result stands for no table or a group out of range. The step is gdSize, not the size of the
// struct, as descriptors vary in length.
const S_EXT_GROUPDESC *qrnExtGroupDesc(ULONG group)
{
  if ((ext->gdTable == nullptr) || (group >= ext->groups))
  {
    return nullptr;
  }
  return (const S_EXT_GROUPDESC *)(ext->gdTable + (size_t)group * ext->gdSize);
}

// The high halves exist only in descriptors of 64 bytes and more.
static BOOL extWide()
{
  // In a 32-byte descriptor the high fields would already lie in the next group's entry, so the
  // getters below must ask here before reading them.
  return ext->gdSize >= 64;
}

ULN64 qrnExtGdBlockBitmap(const S_EXT_GROUPDESC *d)
{
  // The high half is widened before the shift, or its bits would be lost: low 0x10 with high 1
  // gives block 0x100000010.
  return d->bg_block_bitmap_lo | (extWide() ? (ULN64)d->bg_block_bitmap_hi << 32 : 0);
}

ULN64 qrnExtGdInodeBitmap(const S_EXT_GROUPDESC *d)
{
  return d->bg_inode_bitmap_lo | (extWide() ? (ULN64)d->bg_inode_bitmap_hi << 32 : 0);
}

ULN64 qrnExtGdInodeTable(const S_EXT_GROUPDESC *d)
{
  return d->bg_inode_table_lo | (extWide() ? (ULN64)d->bg_inode_table_hi << 32 : 0);
}

// Two 16-bit halves: low 5 with high 1 gives 65541. With bigalloc the count is in clusters, and
// the caller has to multiply by clusterRatio.
ULONG qrnExtGdFreeBlocks(const S_EXT_GROUPDESC *d)
{
  return d->bg_free_blocks_count_lo | (extWide() ? (ULONG)d->bg_free_blocks_count_hi << 16 : 0);
}

ULONG qrnExtGdFreeInodes(const S_EXT_GROUPDESC *d)
{
  return d->bg_free_inodes_count_lo | (extWide() ? (ULONG)d->bg_free_inodes_count_hi << 16 : 0);
}

ULONG qrnExtGdUsedDirs(const S_EXT_GROUPDESC *d)
{
  return d->bg_used_dirs_count_lo | (extWide() ? (ULONG)d->bg_used_dirs_count_hi << 16 : 0);
}

// Decides whether a descriptor enters the sums. The limit on free inodes also keeps the used
// count, inodes per group minus free, from wrapping below 0.
static BOOL extGdValid(const S_EXT_GROUPDESC *d)
{
  return (qrnExtGdBlockBitmap(d) != 0) && (qrnExtGdInodeBitmap(d) != 0) && (qrnExtGdInodeTable(d) != 0) &&
         (qrnExtGdFreeBlocks(d) <= ext->perGroup) && (qrnExtGdFreeInodes(d) <= ext->sup->s_inodes_per_group);
}

// Reads the table into ext->gdTable and sums it; qrnExtGeometry must have succeeded before. Bit 2
// of flags prints a line per group, any non-zero flags print the totals, and 0 is silent. After a
// failure gdTable is null, so qrnExtGroupDesc returns nullptr.
ULONG qrnExtGroupDescriptors(ULONG flags)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnExtBps();
  ULONG  perSector = bps / ext->gdSize;
  ULONG  ipg   = ext->sup->s_inodes_per_group;
  // The table starts in the block after the superblock's own: superblock in block 0 with 8 sectors
  // per block gives sector 8, block 1 with 2 sectors per block gives sector 4.
  ULN64  start = (qrnExtSuperBlockBlock() + 1) * ext->sectsPerBlock;
  // Rounded up to sectors: 100 groups at 16 descriptors per sector take 99 / 16 + 1 = 7. The block
  // count below rounds the same way and gives 1 at 8 sectors per block.
  ULONG  tableSectors = (ext->groups - 1) / perSector + 1;
  ULN64  freeBlocks = 0;
  ULN64  usedInodes = 0;
  ULN64  freeInodes = 0;
  ULN64  dirs       = 0;
  ULONG  rc;

  ENTER();
  ext->gdtBlocks = (ext->groups - 1) / perSector / ext->sectsPerBlock + 1;
  // Frees the table of an earlier call, so the function can be run again on an open volume.
  OvFreeMemory(ext->gdTable);
  if ((ext->gdTable = (BYTE *)OvAllocMemory(tableSectors, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, start), tableSectors, ext->gdTable)) != rc_ok)
  {
    OvPrint("\nError reading the Group Descriptor Tables from sector 0x%8.8llx\n", (unsigned long long)start);
    OvFreeMemory(ext->gdTable);
    ext->gdTable = nullptr;
    RETURN(rc);
  }
  if (flags & 2)
  {
    OvPrint(" Group FreeInodes Bbm Blk# Ibm Blk# Itb Blk# 1stInode FreeBlocks    #Dirs Flag\n"
            " ===== ========== ======== ======== ======== ======== ========== ======== ====\n");
  }
  for (ULONG g = 0; g < ext->groups; g++)
  {
    const S_EXT_GROUPDESC *d = qrnExtGroupDesc(g);

    // A descriptor that fails is left out of all four sums but is still listed below, so the
    // printed lines may add up to more than the totals.
    if (extGdValid(d))
    {
      // Free clusters with bigalloc: counted here in blocks.
      freeBlocks += (ULN64)qrnExtGdFreeBlocks(d) * ext->clusterRatio;
      usedInodes += ipg - qrnExtGdFreeInodes(d);
      dirs       += qrnExtGdUsedDirs(d);
      freeInodes += qrnExtGdFreeInodes(d);
    }
    if (flags & 2)
    {
      BOOL backup = qrnExtIsBackupSuperBG(g);

      OvPrint("%s%c%s%5u %10u %8.8llx %8.8llx %8.8llx %8.8llx %10u %8u 0x%2.2hx\n", ansi[backup ? 10 : 7],
              backup ? 'S' : ' ', ansi[OV_ANSI_RESET], g, qrnExtGdFreeInodes(d),
              (unsigned long long)qrnExtGdBlockBitmap(d), (unsigned long long)qrnExtGdInodeBitmap(d),
              (unsigned long long)qrnExtGdInodeTable(d), (unsigned long long)g * ipg, qrnExtGdFreeBlocks(d),
              qrnExtGdUsedDirs(d), (USHORT)d->bg_flags);
    }
  }
  // After the per-group lines the totals sit under the same columns; without them a heading of
  // their own is needed.
  if (flags != 0)
  {
    if (flags & 2)
    {
      OvPrint(" ----- ==========+    used:                           ==========+ =======+\n");
    }
    else
    {
      OvPrint("Groups FreeInodes UsedInodes   Range of valid Inode#  FreeBlocks    #Dirs\n"
              "====== ========== ==========   =====================  ========== ========\n");
    }
    OvPrint("%6u %10llu %10llu   Inodes 0 - 0x%8.8x  %10llu %8llu\n\n", ext->groups,
            (unsigned long long)freeInodes, (unsigned long long)usedInodes, ext->sup->s_inodes_count - 1,
            (unsigned long long)freeBlocks, (unsigned long long)dirs);
    qrnSz64Bps("Free #sectors  FS : ", freeBlocks * ext->sectsPerBlock, bps, "   ");
    qrnSz64Bps("total : ", ext->sectors, bps, "\n");
    qrnSz64Bps("Used #sectors  FS : ", ext->sectors - freeBlocks * ext->sectsPerBlock, bps, "   ");
    OvPrint("equals % 3.1lf%%\n", (double)(ext->blocks - freeBlocks) * 100.0 / (double)ext->blocks);
  }
  ext->freeSectors = freeBlocks * ext->sectsPerBlock;
  // Inode-table blocks per group, rounded up: 8192 inodes at 16 per block give 8191 / 16 + 1 =
  // 512. With unusable inodes the value is 1, which also avoids dividing by 0.
  ext->itBlocks    = (ext->inodeSize != 0) ? (ipg - 1) / (ext->blockSize / ext->inodeSize) + 1 : 1;
  // The superblock field, not a guess from where group 0's bitmap lies:
  // with flex_bg that bitmap may sit anywhere.
  ext->gdtReserved = (ext->sup->s_feature_compat & EXT_COMPAT_RESIZE) ? ext->sup->s_reserved_gdt_blocks : 0;
  ext->usedInodes  = (ULONG)usedInodes;
  qrna->sltSizeHint = (ULONG)(usedInodes * 8 + 1000);
  qrna->freeSectors = ext->freeSectors;
  RETURN(rc_ok);
}

