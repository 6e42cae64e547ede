// EXT file data: inode locations and records, and the block maps and
// extent trees turned into sector spaces, with the saving of a file.
#include "fs/ext/ext_damage.h"
#include "fs/ext/ext_dir.h"

#include "fs/ext/ext_extent.h"

#include "lib/filetime.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/sectorruns.h"
#include "tools/spacebuild.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

ULN64 qrnExtBlockLsn(ULN64 block)
{
  return qrntAreaP2Disk(qrntGetDefaultStore(), block * ext->sectsPerBlock);
}

ULN64 qrnExtInode2LsnIndex(ULONG inode, USHORT *index)
{
  USHORT bps = qrnExtBps();
  ULONG  ipg = (ext->sup != nullptr) ? ext->sup->s_inodes_per_group : 0;

  if (index != nullptr)
  {
    *index = 0;
  }
  if (inode > ext->maxInode)
  {
    TRACES(70, "ERROR! ino out of range!\n");
  }
  if ((inode == 0) || (inode > ext->maxInode) || (ext->sup == nullptr) || (ext->gdTable == nullptr) || (ipg == 0) ||
      (ext->inodeSize == 0) || (ext->inodeSize > bps))
  {
    return QRN_NO_LSN;
  }
  ULONG                  e = (inode - 1) % ipg;
  ULONG                  k = bps / ext->inodeSize;
  const S_EXT_GROUPDESC *d = qrnExtGroupDesc((inode - 1) / ipg);

  if ((d == nullptr) || (qrnExtGdInodeTable(d) >= ext->blocks))
  {
    return QRN_NO_LSN;
  }
  if (index != nullptr)
  {
    *index = (USHORT)(e % k);
  }
  return qrnExtBlockLsn(qrnExtGdInodeTable(d)) + e / k;
}

namespace
{
// The inode tables by their first sector, so that a sector finds its group
// in a search instead of a pass over every descriptor.
struct TableRange
{
  ULN64 start;
  ULONG group;
};

QrnFirstUse<std::vector<TableRange>> tables;
BOOL                    tablesBuilt = FALSE;

const std::vector<TableRange> &inodeTables()
{
  if (!tablesBuilt)
  {
    tables->clear();
    for (ULONG g = 0; g < ext->groups; g++)
    {
      const S_EXT_GROUPDESC *d = qrnExtGroupDesc(g);

      if (d == nullptr)
      {
        break;
      }
      tables->push_back({qrnExtBlockLsn(qrnExtGdInodeTable(d)), g});
    }
    // Equal starts keep the later group last: it decides, as it would in a pass.
    std::stable_sort(tables->begin(), tables->end(),
                     [](const TableRange &a, const TableRange &b) { return a.start < b.start; });
    tablesBuilt = TRUE;
  }
  return *tables;
}

// The walks read the inode of every entry of a folder, one record a call,
// and the inodes of one folder mostly lie in a few blocks of its group's
// table: they come through kept runs, forgotten with the table index.
QrnFirstUse<QrnSectorRuns, 65536> runs;  // a walk of every inode reads the inode tables in runs this large
}  // namespace

void qrnExtForgetInodeTables()
{
  tables->clear();
  tables->shrink_to_fit();
  tablesBuilt = FALSE;
  runs->forget();
}

ULONG qrnExtLsnIndex2Inode(ULN64 lsn, ULN64 info)
{
  USHORT bps   = qrnExtBps();
  ULONG  ipg   = (ext->sup != nullptr) ? ext->sup->s_inodes_per_group : 0;

  if ((ext->inodeSize == 0) || (ext->inodeSize > bps) || (ipg == 0) || (ext->gdTable == nullptr))
  {
    return 0;
  }
  ULONG k = bps / ext->inodeSize;

  if (qrnExtInfoIndex(info) >= k)
  {
    return 0;
  }
  const std::vector<TableRange> &t    = inodeTables();
  ULN64                          size = (ULN64)ext->itBlocks * ext->sectsPerBlock;
  auto                           it   = std::upper_bound(t.begin(), t.end(), lsn,
                                                         [](ULN64 v, const TableRange &r) { return v < r.start; });

  // Only damaged descriptors make tables overlap; a short look back covers them.
  for (int steps = 0; (it != t.begin()) && (steps < 64); steps++)
  {
    --it;
    if (lsn - it->start < size)
    {
      ULONG g = it->group;
      ULN64 n = qrnExtInfoIndex(info) + (ULN64)g * ipg + (ULN64)k * (lsn - it->start) + 1;

      // Sectors of the table's last block can lie past the group's inodes.
      return ((n <= ext->maxInode) && ((n - 1) / ipg == g)) ? (ULONG)n : 0;
    }
  }
  return 0;
}

ULONG qrnExtGetInodeRecord(ULN64 lsn, ULONG index, S_EXT_INODE *inode)
{
  USHORT bps = qrnExtBps();
  ULONG  rc  = rc_ok;

  if ((ext->inodeSize == 0) || (ext->inodeSize > bps) || (index >= bps / ext->inodeSize) ||
      (qrntAreaD2Part(qrntGetDefaultStore(), lsn) >= ext->sectors))
  {
    memset(inode, 0, sizeof(*inode));
    return rc_invalid_data;
  }
  // a walk reads every inode of the volume: the record comes straight out
  // of the kept run, a sector that cannot be kept through the stack
  BYTE        local[4096];
  BYTE       *sec  = nullptr;
  const BYTE *from = runs->at(qrntGetDefaultStore(), lsn);

  if (from == nullptr)
  {
    sec = (bps <= sizeof(local)) ? local : (BYTE *)OvAllocMemory(1, bps);
    if (sec == nullptr)
    {
      memset(inode, 0, sizeof(*inode));
      return rc_alloc_error;
    }
    rc   = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec);
    from = sec;
  }
  if (rc != rc_ok)
  {
    memset(inode, 0, sizeof(*inode));
  }
  else if (ext->inodeSize >= sizeof(*inode))
  {
    memcpy(inode, from + index * ext->inodeSize, sizeof(*inode));
  }
  else
  {
    memcpy(inode, from + index * ext->inodeSize, ext->inodeSize);
    memset((BYTE *)inode + ext->inodeSize, 0, sizeof(*inode) - ext->inodeSize);
  }
  if ((sec != nullptr) && (sec != local))
  {
    OvFreeMemory(sec);
  }
  return rc;
}

BOOL qrnExtInodeInline(const S_EXT_INODE *inode)
{
  return (inode->i_flags & EXT_FL_INLINE) != 0;
}

// As the kernel tells one: a link whose only allocated block, if any, is
// its attribute block; its i_block holds the text, not a map.
BOOL qrnExtFastSymlink(const S_EXT_INODE *inode)
{
  ULN64 ea = ((inode->i_file_acl_lo != 0) || (inode->i_file_acl_high != 0))
             ? (ULN64)ext->blockSize * ext->clusterRatio / 512 : 0;

  return ((inode->i_mode & 0xF000) == 0xA000) && !qrnExtInodeInline(inode) &&
         (inode->i_blocks_high == 0) && (inode->i_blocks_lo == ea) && (qrnExtInodeSize(inode) < 60);
}

ULONG qrnExtInlineData(ULN64 lsn, ULONG index, const S_EXT_INODE *inode, std::vector<BYTE> *data)
{
  USHORT bps = qrnExtBps();
  ULONG  rc;

  data->assign(inode->i_block.raw, inode->i_block.raw + sizeof(inode->i_block.raw));
  if (!qrnExtInodeInline(inode) || (ext->inodeSize <= 128) || (ext->inodeSize > bps) ||
      (index >= bps / ext->inodeSize))
  {
    return rc_ok;
  }
  // The attribute area reaches to the record's end, which can lie past
  // what an S_EXT_INODE holds.
  std::vector<BYTE> sec(bps);

  if ((rc = runs->read(qrntGetDefaultStore(), lsn, sec.data())) != rc_ok)
  {
    return rc;
  }
  const BYTE *raw  = sec.data() + (size_t)index * ext->inodeSize;
  ULONG       size = ext->inodeSize;
  ULONG       base = 128 + qrnLe16(raw + 0x80);

  if ((base + 8 > size) || (qrnLe32(raw + base) != EXT_XATTR_MAGIC))
  {
    return rc_ok;
  }
  ULONG first = base + 4;

  for (ULONG off = first; (off + 16 <= size) && (qrnLe32(raw + off) != 0);)
  {
    ULONG nameLen = raw[off];
    ULONG valOff  = qrnLe16(raw + off + 2);
    ULONG valIno  = qrnLe32(raw + off + 4);
    ULONG valSize = qrnLe32(raw + off + 8);

    if (off + 16 + nameLen > size)
    {
      break;
    }
    if ((raw[off + 1] == EXT_XATTR_SYSTEM) && (nameLen == 4) && (memcmp(raw + off + 16, "data", 4) == 0) &&
        (valIno == 0))
    {
      // A value that would leave the record is damage: i_block is all there is.
      if ((valSize > size) || (first + valOff > size - valSize))
      {
        return rc_invalid_data;
      }
      data->insert(data->end(), raw + first + valOff, raw + first + valOff + valSize);
      break;
    }
    off += (16 + nameLen + 3) & ~3U;
  }
  return rc_ok;
}

ULONG qrnExtReadInode(ULONG inode, S_EXT_INODE *record)
{
  USHORT index;
  ULN64  lsn = qrnExtInode2LsnIndex(inode, &index);

  if (lsn == QRN_NO_LSN)
  {
    memset(record, 0, sizeof(*record));
    return rc_invalid_data;
  }
  return qrnExtGetInodeRecord(lsn, index, record);
}

ULN64 qrnExtInodeSize(const S_EXT_INODE *inode)
{
  return ((ULN64)inode->i_size_high << 32) | inode->i_size_lo;
}

BOOL qrnExtIsDir(const S_EXT_INODE *inode)
{
  return (inode->i_mode & 0xF000) == 0x4000;
}

ULONG qrnExtAllocReadBlk(ULN64 block, ULONG count, BYTE **buffer)
{
  ULONG rc;

  *buffer = nullptr;
  if ((block >= ext->blocks) || (count == 0) || (count > ext->blocks - block))
  {
    return rc_invalid_data;
  }
  if ((*buffer = (BYTE *)OvAllocMemory(count, ext->blockSize)) == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), qrnExtBlockLsn(block), count * ext->sectsPerBlock, *buffer)) != rc_ok)
  {
    OvFreeMemory(*buffer);
    *buffer = nullptr;
  }
  return rc;
}

namespace
{
constexpr ULONG KIND_DATA   = 0;
constexpr ULONG KIND_UNINIT = 1;       // allocated, reads as zeros

struct Mapper
{
  QrnSpaceBuilder data;
  QrnSpaceBuilder meta1;
  QrnSpaceBuilder meta2;
  BOOL     meta   = FALSE;
  ULN64    toMap  = 0;         // logical blocks still to map
  BOOL     unbounded = FALSE;  // the inode's size is 0: toMap sets no limit
  ULN64    logical = 0;        // next logical block of the data space
  ULN64    mapped = 0;         // blocks on disk, bounded by the volume
  ULONG    extentType = 0;
  ULN64    tripleBlock = 0;
  ULONG    inode = 0;          // its number, naming a damaged extent once
  ULN64    path[EXT_EXTENT_DEPTH + 1] = {};  // extent blocks above the node walked
  ULONG    pathLen = 0;
  ULN64    holder = 0;         // indirect block whose pointers are followed, 0: i_block

  // Tells a pointer of the block map that leads nowhere once, at the
  // sector that holds it; without the inode's number the place is unknown.
  ULONG badPointer(ExtDamage why, ULN64 b)
  {
    USHORT index;
    ULN64  lsn = QRN_NO_LSN;

    if (holder != 0)
    {
      lsn = qrnExtBlockLsn(holder);
    }
    else if (inode != 0)
    {
      lsn = qrnExtInode2LsnIndex(inode, &index);
    }
    if (lsn == QRN_NO_LSN)
    {
      return rc_invalid_data;
    }
    if (why == ExtDamage::MapPastVolume)
    {
      return qrnExtDamage(why, lsn, "inode %u, %llu blocks mapped of %llu,", (unsigned)inode, (unsigned long long)mapped,
                          (unsigned long long)ext->blocks);
    }
    if (holder != 0)
    {
      return qrnExtDamage(why, lsn, "inode %u, pointer to block %llu in indirect block %llu,", (unsigned)inode,
                          (unsigned long long)b, (unsigned long long)holder);
    }
    return qrnExtDamage(why, lsn, "inode %u, pointer to block %llu in i_block,", (unsigned)inode, (unsigned long long)b);
  }

  BOOL block(ULN64 b, ULONG kind)
  {
    if (b >= ext->blocks)
    {
      return FALSE;
    }
    data.add((LLONG)qrnExtBlockLsn(b), ext->sectsPerBlock, kind);
    logical++;
    mapped++;
    return mapped <= ext->blocks;
  }

  void hole(ULN64 blocks)
  {
    data.add(QRN_SPARSE_LSN, blocks * ext->sectsPerBlock, KIND_DATA);
    logical += blocks;
  }

  // Logical blocks covered by one pointer of an indirect level.
  static ULN64 span(int level)
  {
    ULN64 per = ext->blockSize / 4;
    ULN64 s   = 1;

    for (int i = 0; i < level; i++)
    {
      s *= per;
    }
    return s;
  }

  ULONG pointer(ULONG b, int level)
  {
    ULN64 cover = span(level);

    if (toMap == 0)
    {
      return rc_ok;
    }
    if (b == 0)
    {
      ULN64 n = (cover < toMap) ? cover : toMap;

      hole(n);
      toMap -= n;
      return rc_ok;
    }
    if (level == 0)
    {
      toMap--;
      if (block(b, KIND_DATA))
      {
        return rc_ok;
      }
      return badPointer((b >= ext->blocks) ? ExtDamage::PointerPastVolume : ExtDamage::MapPastVolume, b);
    }
    if (b >= ext->blocks)
    {
      return badPointer(ExtDamage::PointerPastVolume, b);
    }
    BYTE *buf;
    ULONG rc = qrnExtAllocReadBlk(b, 1, &buf);

    if (rc != rc_ok)
    {
      return rc;
    }
    if (meta && (level == 1))
    {
      TRACES(70, "Add %llu sectors at 0x%llx to META-1 = L1 space\n", (unsigned long long)ext->sectsPerBlock,
              (unsigned long long)qrnExtBlockLsn(b));
      meta1.add((LLONG)qrnExtBlockLsn(b), ext->sectsPerBlock, 0);
    }
    else if (meta && (level == 2))
    {
      TRACES(70, "Add %llu sectors at 0x%llx to META-2 = L2 space\n", (unsigned long long)ext->sectsPerBlock,
              (unsigned long long)qrnExtBlockLsn(b));
      meta2.add((LLONG)qrnExtBlockLsn(b), ext->sectsPerBlock, 0);
    }
    else if (level == 3)
    {
      tripleBlock = b;
    }
    const QRN_LE32 *p     = (const QRN_LE32 *)buf;
    ULN64           above = holder;

    holder = b;
    for (ULONG i = 0; (i < ext->blockSize / 4) && (toMap > 0) && (rc == rc_ok); i++)
    {
      rc = pointer(p[i], level - 1);
    }
    holder = above;
    OvFreeMemory(buf);
    return rc;
  }

  // An extent node: its header is checked against what holds it and its
  // parent, each entry before it is followed; depth bounds the recursion
  // and the path of blocks above it catches a child that loops back.
  ULONG node(const BYTE *n, ULN64 at, ULONG room, ULONG parentDepth)
  {
    const S_EXT_EXTENT_HEADER *h    = (const S_EXT_EXTENT_HEADER *)n;
    EXT_EXTENT_NODE            here = {inode, at, room, parentDepth, path, pathLen};
    EXT_EXTENT_FAULT           f    = qrnExtHeaderCheck(h, &here);

    if (f != EXT_EXTENT_SOUND)
    {
      qrnExtExtentFaultShow(f, &here, h, ext->blocks, logical);
      return rc_invalid_data;
    }
    for (ULONG i = 0; i < h->eh_entries; i++)
    {
      if (h->eh_depth == 0)
      {
        const S_EXT_EXTENT *e     = (const S_EXT_EXTENT *)(n + sizeof(*h)) + i;
        ULONG               first = e->ee_block;
        ULONG               len   = qrnExtExtentLength(e);
        ULN64               start = qrnExtExtentStart(e);
        ULONG               kind  = (e->ee_len > EXT_EXTENT_UNINIT) ? KIND_UNINIT : KIND_DATA;

        if ((f = qrnExtExtentCheck(e, ext->blocks, logical)) != EXT_EXTENT_SOUND)
        {
          qrnExtExtentFaultShow(f, &here, e, ext->blocks, logical);
          return rc_invalid_data;
        }
        // A gap past the file's end that is larger than the volume is no
        // hole anything wrote: mapped, every walk over the space would
        // step through billions of blocks of nothing.
        if ((first - logical > ext->blocks) && (unbounded || (first - logical >= toMap)))
        {
          static const char site = 0;

          if (OvWarnFirst(&site, ((ULN64)inode << 32) | first))
          {
            OvPrint("EXT extent logical block : %u, past the file's end by more than the volume holds; "
                    "extent ignored\n", (unsigned)first);
          }
          toMap = 0;
          return rc_ok;
        }
        hole(first - logical);
        for (ULONG b = 0; b < len; b++)
        {
          if (!block(start + b, kind))
          {
            return rc_invalid_data;
          }
        }
        toMap = (toMap > len) ? toMap - len : 0;
      }
      else
      {
        const S_EXT_EXTENT_IDX *x     = (const S_EXT_EXTENT_IDX *)(n + sizeof(*h)) + i;
        ULN64                   child = qrnExtIndexChild(x);

        if ((f = qrnExtIndexCheck(x, &here, ext->blocks)) != EXT_EXTENT_SOUND)
        {
          qrnExtExtentFaultShow(f, &here, x, ext->blocks, logical);
          return rc_invalid_data;
        }
        BYTE *buf;
        ULONG rc = qrnExtAllocReadBlk(child, 1, &buf);

        if (rc != rc_ok)
        {
          return rc;
        }
        if (meta)
        {
          BOOL index = (((const S_EXT_EXTENT_HEADER *)buf)->eh_depth != 0);

          TRACES(70, "Add %llu sectors at 0x%llx to META-%c = %s space\n", (unsigned long long)ext->sectsPerBlock,
                  (unsigned long long)qrnExtBlockLsn(child), index ? '2' : '1', index ? "INDEX" : "LEAF");
          (index ? meta2 : meta1).add((LLONG)qrnExtBlockLsn(child), ext->sectsPerBlock, 0);
        }
        path[pathLen++] = child;
        rc = node(buf, child, (ext->blockSize - sizeof(*h)) / sizeof(*x), h->eh_depth);
        pathLen--;
        OvFreeMemory(buf);
        if (rc != rc_ok)
        {
          return rc;
        }
      }
    }
    return rc_ok;
  }
};
}  // namespace

ULONG qrnExtInodeData2Space(const S_EXT_INODE *inode, QRNISPACE *data, QRNISPACE *meta1, QRNISPACE *meta2,
                            ULN64 *triple, ULONG number)
{
  Mapper m;
  ULN64  size = qrnExtInodeSize(inode);
  ULONG  rc   = rc_ok;

  m.inode = number;

  memset(data, 0, sizeof(*data));
  data->clsize = ext->sectsPerBlock;
  if ((meta1 != nullptr) && (meta2 != nullptr))
  {
    memset(meta1, 0, sizeof(*meta1));
    memset(meta2, 0, sizeof(*meta2));
    m.meta = TRUE;
  }
  // Inline data and a fast link's text are no map, whatever i_blocks says
  // (an attribute block counts there).
  if (((inode->i_blocks_lo == 0) && (inode->i_blocks_high == 0)) || qrnExtInodeInline(inode) ||
      qrnExtFastSymlink(inode) || (ext->blockSize == 0) || (ext->sectsPerBlock == 0))
  {
    return rc_ok;
  }
  // A size of 0 sets no limit: preallocated blocks are all mapped.
  m.toMap = (size - 1) / ext->blockSize + 1;
  m.unbounded = (size == 0);
  const QRN_LE32 *p = inode->i_block.blocks;

  if (inode->i_flags & EXT_FL_EXTENTS)
  {
    rc = m.node(inode->i_block.raw, EXT_EXTENT_IN_INODE, 4, EXT_EXTENT_DEPTH + 1);
  }
  else if ((number == 7) && (p[12] == 0) && (p[13] != 0) && (p[14] == 0))
  {
    // The resize inode: its double-indirect block is what it holds.  A
    // sparse file can have the same shape, so the number decides.
    m.block(p[13], KIND_DATA);
  }
  else
  {
    for (int i = 0; (i < 15) && (rc == rc_ok) && (m.toMap > 0); i++)
    {
      rc = m.pointer(p[i], (i < 12) ? 0 : i - 11);
    }
  }
  ULONG src = m.data.store(data, TRUE);

  data->clsize = ext->sectsPerBlock;
  if (m.meta)
  {
    if (src == rc_ok)
    {
      src = m.meta1.store(meta1, FALSE);
    }
    if (src == rc_ok)
    {
      src = m.meta2.store(meta2, FALSE);
    }
  }
  if (triple != nullptr)
  {
    *triple = m.tripleBlock;
  }
  return (rc != rc_ok) ? rc : src;
}

ULONG qrnExtGetAllocSpace(ULN64 lsn, ULN64 info, char *, void *out)
{
  QRNISPACE  *is = static_cast<QRNISPACE *>(out);
  S_EXT_INODE inode;
  ULONG       rc;

  memset(is, 0, sizeof(*is));
  if ((rc = qrnExtGetInodeRecord(lsn, qrnExtInfoIndex(info), &inode)) != rc_ok)
  {
    return rc;
  }
  if ((rc = qrnExtInodeData2Space(&inode, is, nullptr, nullptr, nullptr, qrnExtLsnIndex2Inode(lsn, info))) == rc_ok)
  {
    is->bytesize = qrnExtInodeSize(&inode);
  }
  return rc;
}

ULONG qrnExtFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *param)
{
  QRNRECOVOPTS *opt   = static_cast<QRNRECOVOPTS *>(param);
  ULONG         index = qrnExtInfoIndex(info);
  S_EXT_INODE   inode;
  QRNISPACE     is = {};
  BYTE         *resident = nullptr;
  ULONG         rc;

  ENTER();
  if ((rc = qrnExtGetInodeRecord(lsn, index, &inode)) != rc_ok)
  {
    RETURN(rc);
  }
  ULN64 size = qrnExtInodeSize(&inode);
  BOOL  dir  = qrnExtIsDir(&inode);

  if (!dir && ((rc = qrnExtInodeData2Space(&inode, &is, nullptr, nullptr, nullptr, qrnExtLsnIndex2Inode(lsn, index))) != rc_ok))
  {
    OvFreeMemory(is.space);
    RETURN(rc);
  }
  BOOL  shortData = FALSE;
  BOOL  inInode   = qrnExtInodeInline(&inode) || qrnExtFastSymlink(&inode);

  // No block number reaches past 2^32 blocks: a size beyond is damage, not
  // a hole, and the save ends where the blocks do.
  if (!dir && !inInode && (size > ((ULN64)1 << 32) * ext->blockSize))
  {
    ULN64 have = std::min(size, qrnSspaceSectors(FALSE, is.chunks, is.space) * qrnExtBps());

    OvPrint("EXT i_size : %llu bytes, more than a file of %u-byte blocks can hold: saved the %llu its blocks hold\n",
            (unsigned long long)size, (unsigned)ext->blockSize, (unsigned long long)have);
    size      = have;
    shortData = TRUE;
  }
  if (!dir && (size > 0) && inInode)
  {
    // Held in the inode itself.  Any other file without blocks is a hole:
    // its i_block may hold an empty extent header, which is no data.
    std::vector<BYTE> held;

    if ((rc = qrnExtInlineData(lsn, index, &inode, &held)) == rc_invalid_data)
    {
      OvPrint("The system.data attribute of inode at 0x%llX^%u lies outside its record: its first 60 bytes saved\n",
              (unsigned long long)lsn, index);
      shortData = TRUE;
    }
    else if (rc != rc_ok)
    {
      RETURN(rc);
    }
    // Past the inline bytes the file reads as zeros, as the kernel gives
    // it (mke2fs -d stores a 61-byte file of zeros as 60 bytes so); no
    // inline file is larger than a block, a size beyond is damage.
    if ((held.size() < size) && (size > ext->blockSize))
    {
      OvPrint("Inline data of %llu bytes for a file size of %llu: saved %llu\n", (unsigned long long)held.size(),
              (unsigned long long)size, (unsigned long long)held.size());
      size      = held.size();
      shortData = TRUE;
    }
    held.resize((size_t)size, 0);
    if ((size > 0) && ((resident = (BYTE *)OvAllocMemory(1, (ULONG)size)) == nullptr))
    {
      RETURN(rc_alloc_error);
    }
    if (size > 0)
    {
      memcpy(resident, held.data(), (size_t)size);
    }
    is.space = (S_SPACE *)resident;
  }
  else if (is.chunks != 0)
  {
    // Extents read as zeros where they are not initialised, and a hole at
    // the end still belongs to the file.
    QrnSpaceBuilder c;
    ULN64           have = qrnSspaceSectors(FALSE, is.chunks, is.space) * qrnExtBps();

    for (ULONG i = 0; i < is.chunks; i++)
    {
      c.add((is.space[i].index == 1) ? QRN_SPARSE_LSN : is.space[i].start, is.space[i].size);
    }
    if (have < size)
    {
      c.add(QRN_SPARSE_LSN, (size - have + qrnExtBps() - 1) / qrnExtBps());
    }
    OvFreeMemory(is.space);
    // the record is packed: its fields are set from aligned locals
    ULONG    n  = 0;
    S_SPACE *sp = nullptr;

    rc        = c.store(&n, &sp);
    is.chunks = n;
    is.space  = sp;
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  char name[QRN_MAXPATH] = "";

  if ((opt != nullptr) && (opt->newName != nullptr) && (opt->newName[0] != 0))
  {
    OvCopy(name, opt->newName, sizeof(name));
  }
  else
  {
    if (ext->names == nullptr)
    {
      // Saved under its own name rather than a made-up one.
      (void)qrnExtNpBuild(0, 0, nullptr, nullptr);
    }
    ULONG from;

    if (!qrnExtLinkName(qrnExtLsnIndex2Inode(lsn, index), qrnExtInfoLink(info), &from, name))
    {
      (void)qrnExtResolveInodeName(lsn, index, &inode, nullptr, name);
    }
  }
  if ((opt != nullptr) && opt->unique)
  {
    char prefixed[QRN_MAXPATH + 40];

    snprintf(prefixed, sizeof(prefixed), "%12.12llX_%llX_%s", (unsigned long long)lsn, (unsigned long long)info, name);
    OvCopy(name, prefixed, sizeof(name));
  }
  if ((opt != nullptr) && (opt->savedPath != nullptr))
  {
    OvCopy(opt->savedPath, name, QRN_MAXPATH);
  }
  char full[QRN_MAXPATH] = "";

  is.bytesize = dir ? 0 : size;
  rc = qrnSspaceFileSaveAs(&is, dir, inode.i_links_count == 0, (opt != nullptr) && opt->noAllocCheck,
                           (opt != nullptr) && opt->name83, path, name, full);
  if (rc == rc_ok)
  {
    time_t crt = (ext->inodeSize > 128) ? inode.i_crtime : inode.i_ctime;
    time_t acc = inode.i_atime;
    time_t mod = inode.i_mtime;

    (void)OvSetFileTime(full, &crt, &acc, &mod);
    if (((inode.i_mode & 0xF000) == 0xA000) && !shortData)
    {
      rc = qrnSspaceFileToLink(full, acc, mod);
    }
    if ((opt != nullptr) && (opt->savedPath != nullptr))
    {
      OvCopy(opt->savedPath, full, QRN_MAXPATH);
    }
    if (shortData)
    {
      rc = rc_invalid_data;
    }
  }
  OvFreeMemory(is.space);
  RETURN(rc);
}
