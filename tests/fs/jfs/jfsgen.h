// A test-time writer that adds a tree to a fresh mkfs.jfs volume: no JFS
// can be mounted here and the formatter writes no files.  It writes the
// inodes, directory B+trees, xtrees and file data, the inode extents with
// their IAG entries and, for inode numbers beyond the first IAG, the growth
// of the fileset inode map: one xtree entry per added IAG page, which is
// how jfs_fsck finds them (mkfs.jfs's first entry covers the control page
// and IAG 0 only).  It keeps no allocation figures: the block map,
// the IAG counts and the control pages are left to one repair pass of
// jfs_fsck, after which the volume checks clean.
//
// Blocks are 4 KiB (mkfs.jfs's default); new blocks come from the free run
// behind mkfs.jfs's own metadata, read from the block map once.
#pragma once

#include "fs/jfs/jfs_ondisk.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace jfsgen
{
constexpr ULONG BLOCK = 4096;
// Inode mode bit of a file that may have holes; without it jfs_fsck calls
// an unbacked range of a live file a fault it cannot repair.
constexpr ULONG MODE_SPARSE = 0x00020000;

// One piece of a file: blocks at a logical block offset, optionally placed
// a gap of free blocks behind the previous piece.
struct Piece
{
  ULN64 offset;
  ULONG blocks;
};

struct Node
{
  ULONG                 ino = 0;
  ULONG                 parent = 0;
  bool                  dir = false;
  ULONG                 nlink = 1;
  ULN64                 size = 0;
  ULONG                 time = 0;
  std::vector<Piece>    pieces;                       // files
  bool                  internalRoot = false;         // xtree root points at a leaf page
  std::vector<std::pair<std::u16string, ULONG>> entries;   // directories: name, inode
  ULONG                 perPage = 0;                  // directories: 0 = as few pages as fit
  // Where things went, for the tests to compare with.
  std::vector<ULN64>    dataBlocks;                   // per piece
  std::vector<ULN64>    pageBlocks;                   // dtree or xtree pages
  std::map<std::u16string, std::pair<ULN64, int>> slotOf;   // entry -> node block (0 root), head slot
};

inline std::u16string u16(const std::string &s)
{
  return std::u16string(s.begin(), s.end());
}

inline std::string narrow(const std::u16string &s)
{
  std::string r;

  for (char16_t c : s)
  {
    r += (c < 256) ? (char)c : '*';
  }
  return r;
}

// The byte a file of the tree holds at a position: distinct per inode.
inline BYTE contentByte(ULONG ino, ULN64 pos)
{
  return (BYTE)((pos * 7 + ino * 13 + (pos >> 12)) & 0xFF);
}

class Volume
{
public:
  explicit Volume(const std::string &path) : path_(path)
  {
    if ((fd_ = open(path.c_str(), O_RDWR)) < 0)
    {
      throw std::runtime_error("cannot open " + path);
    }
    S_JFSUP sup;
    readAt(0x40 * 512, &sup, sizeof(sup));
    flags_  = sup.flags;
    agSize_ = sup.agSize;
    ait2_   = jfsPxdAddr(sup.ait2);
    readAt(0x68 * 512, &fsmap_, 512);
    if ((fsmap_.xtroot.flag & JFS_BT_LEAF) == 0 || fsmap_.xtroot.nextindex < 3 ||
        fsmap_.xtroot.nextindex > MAP_XADS + 2)
    {
      throw std::runtime_error("fileset inode map without a leaf xtree root");
    }
    mapXads_ = fsmap_.xtroot.nextindex - 2;
    for (ULONG k = 0; k < mapXads_; k++)
    {
      const S_XAD &x = fsmap_.xtroot.xad[k];

      if (jfsXadOffset(x) != mapPage_.size())
      {
        throw std::runtime_error("fileset inode map with a gap");
      }
      for (ULONG i = 0; i < jfsXadLen(x); i++)
      {
        mapPage_.push_back(jfsXadAddr(x) + i);
      }
    }
    mapPages_ = (ULONG)mapPage_.size();
    // Extents and inodes already there (a second pass after the repair).
    for (ULONG g = 0; g + 1 < mapPages_; g++)
    {
      S_IAG a;

      readAt(mapPageByte(g + 1), &a, BLOCK);
      for (ULONG x = 0; x < 128; x++)
      {
        if (a.extSmap[x / 32] & (0x80000000U >> (x % 32)))
        {
          extents_[g * 128 + x] = jfsPxdAddr(a.inoext[x]);
          for (ULONG i = 0; i < 32; i++)
          {
            if (a.pmap[x] & (0x80000000U >> i))
            {
              taken_.insert(g * JFS_IAG_INODES + x * 32 + i);
            }
          }
        }
      }
    }
    firstExtent_ = extents_.at(0);
    S_JINODE root;
    readAt(inodeByte(2), &root, 512);
    stamp_ = root.inoStamp;
    loadFree();
    Node &r = nodes_[2];
    r.ino = 2;
    r.parent = 2;
    r.dir = true;
    r.nlink = 2;
    r.time = root.otime.seconds;
  }

  ~Volume()
  {
    if (fd_ >= 0)
    {
      close(fd_);
    }
  }

  ULONG stamp() const { return stamp_; }
  bool dirIndex() const { return (flags_ & JFS_FL_DIR_INDEX) != 0; }
  Node &node(ULONG ino) { return nodes_.at(ino); }
  const std::map<ULONG, Node> &nodes() const { return nodes_; }

  // The next unused inode number from want on.
  ULONG number(ULONG want = 0)
  {
    ULONG n = std::max(want, next_);

    while (nodes_.count(n) != 0 || taken_.count(n) != 0)
    {
      n++;
    }
    if (want == 0)
    {
      next_ = n + 1;
    }
    return n;
  }

  ULONG addDir(ULONG parent, const std::u16string &name, ULONG want = 0)
  {
    ULONG n = number(want);
    Node &d = nodes_[n];

    d.ino = n;
    d.parent = parent;
    d.dir = true;
    d.nlink = 2;
    d.time = 0x60000000 + n;
    nodes_.at(parent).nlink++;
    link(parent, name, n);
    return n;
  }

  // A file of size bytes laid out in pieces (default: one piece covering it).
  ULONG addFile(ULONG parent, const std::u16string &name, ULN64 size, std::vector<Piece> pieces = {},
                bool internalRoot = false, ULONG want = 0)
  {
    ULONG n = number(want);
    Node &f = nodes_[n];

    f.ino = n;
    f.parent = parent;
    f.size = size;
    f.time = 0x60000000 + n;
    f.internalRoot = internalRoot;
    if (pieces.empty() && size != 0)
    {
      pieces.push_back({0, (ULONG)((size + BLOCK - 1) / BLOCK)});
    }
    f.pieces = pieces;
    if (parent != 0)
    {
      link(parent, name, n);
    }
    else
    {
      f.nlink = 0;                              // unlinked
    }
    return n;
  }

  void link(ULONG dir, const std::u16string &name, ULONG ino)
  {
    nodes_.at(dir).entries.push_back({name, ino});
  }

  // Writes everything; the volume then wants its repair pass.
  void write()
  {
    // IAG pages before any other block, so that the map file stays one run.
    ULONG lastIag = nodes_.rbegin()->first / JFS_IAG_INODES;
    for (ULONG g = 1; g <= lastIag; g++)
    {
      (void)iag(g);
    }
    for (auto &[n, node] : nodes_)
    {
      extentOf(n);
    }
    for (auto &[n, node] : nodes_)
    {
      S_JINODE ino;

      if ((n == 2) && node.entries.empty())
      {
        continue;                               // the root is left as it is
      }
      readAt(inodeByte(n), &ino, 512);
      if (node.dir)
      {
        writeDir(node, ino);
      }
      else
      {
        writeFile(node, ino);
      }
      writeAt(inodeByte(n), &ino, 512);
    }
    for (auto &[g, iag] : iags_)
    {
      writeAt(mapPageByte(g + 1), &iag, BLOCK);
    }
    writeMapInode();
  }

  // Byte position of a fileset inode (its extent must exist).
  ULN64 inodeByte(ULONG n)
  {
    if (n < 32)
    {
      return firstExtent_ * BLOCK + n * 512ULL;
    }
    return extents_.at(n / 32) * BLOCK + (n % 32) * 512ULL;
  }

  ULN64 alloc(ULONG count, ULONG gap = 0)
  {
    ULN64 b = cursor_ + gap;

    for (ULN64 i = 0; i < count; i++)
    {
      if (used_.at(b + i))
      {
        b += i + 1;
        i = (ULN64)-1;
      }
    }
    cursor_ = b + count;
    return b;
  }

  void readAt(ULN64 pos, void *buf, size_t len)
  {
    if (pread(fd_, buf, len, (off_t)pos) != (ssize_t)len)
    {
      throw std::runtime_error("read " + path_);
    }
  }

  void writeAt(ULN64 pos, const void *buf, size_t len)
  {
    if (pwrite(fd_, buf, len, (off_t)pos) != (ssize_t)len)
    {
      throw std::runtime_error("write " + path_);
    }
  }

private:
  static void setPxd(S_PXD &p, ULN64 addr, ULONG len)
  {
    p.len[0] = (BYTE)len;
    p.len[1] = (BYTE)(len >> 8);
    p.len[2] = (BYTE)(len >> 16);
    p.addr1  = (BYTE)(addr >> 32);
    p.addr2  = (ULONG)addr;
  }

  static void setXad(S_XAD &x, ULN64 off, ULN64 addr, ULONG len)
  {
    memset(&x, 0, sizeof(x));
    x.off1 = (BYTE)(off >> 32);
    x.off2 = (ULONG)off;
    x.len[0] = (BYTE)len;
    x.len[1] = (BYTE)(len >> 8);
    x.len[2] = (BYTE)(len >> 16);
    x.addr1 = (BYTE)(addr >> 32);
    x.addr2 = (ULONG)addr;
  }

  // The block map's persistent bits, as mkfs.jfs left them.
  void loadFree()
  {
    S_JINODE bm;
    BYTE     ctl[BLOCK];

    readAt(0x5A * 512, &bm, 512);
    ULN64 bmBlock = jfsXadAddr(bm.xtroot.xad[0]);
    readAt(bmBlock * BLOCK, ctl, BLOCK);
    ULN64 mapsize = ((const S_BMAP *)ctl)->mapSize;

    used_.assign(mapsize, true);
    for (ULN64 d = 0; d * JFS_DMAP_BLOCKS < mapsize; d++)
    {
      S_DMAP dm;

      readAt(bmBlock * BLOCK + jfsDmapRsn(d) * 512, &dm, BLOCK);
      for (ULN64 i = 0; i < JFS_DMAP_BLOCKS && d * JFS_DMAP_BLOCKS + i < mapsize; i++)
      {
        used_[d * JFS_DMAP_BLOCKS + i] = (dm.pmap[i / 32] & (0x80000000U >> (i % 32))) != 0;
      }
    }
    cursor_ = 0;
    while (used_.at(cursor_))
    {
      cursor_++;
    }
  }

  ULN64 mapPageByte(ULONG page)
  {
    return mapPage_.at(page) * BLOCK;
  }

  S_IAG &iag(ULONG g)
  {
    auto it = iags_.find(g);

    if (it != iags_.end())
    {
      return it->second;
    }
    S_IAG &a = iags_[g];

    if (g < mapPages_ - 1)
    {
      readAt(mapPageByte(g + 1), &a, BLOCK);
      return a;
    }
    // A new IAG page: the map grows by one page and one xtree entry.
    if (g != mapPages_ - 1)
    {
      throw std::runtime_error("IAGs are added in order");
    }
    if (mapXads_ >= MAP_XADS)
    {
      throw std::runtime_error("fileset inode map root is full");
    }
    mapPage_.push_back(alloc(1));
    mapPages_++;
    mapXads_++;
    memset(&a, 0, sizeof(a));
    a.iagNum = g;
    a.inoFreeFwd = a.inoFreeBack = a.extFreeFwd = a.extFreeBack = a.iagFree = 0xFFFFFFFF;
    for (ULONG i = 0; i < 4; i++)
    {
      a.inoSmap[i] = 0xFFFFFFFF;
    }
    a.nfreeexts = 128;
    return a;
  }

  // The inode extent of inode n, made when missing.
  void extentOf(ULONG n)
  {
    ULONG e = n / 32;
    ULONG g = n / JFS_IAG_INODES;
    ULONG x = e % 128;

    if ((e != 0) && (extents_.count(e) == 0))
    {
      ULN64 blk = alloc(4);
      S_IAG &a = iag(g);
      std::vector<BYTE> ext(4 * BLOCK, 0);

      extents_[e] = blk;
      if (a.nfreeexts == 128 && a.agStart == 0)
      {
        a.agStart = blk / agSize_ * agSize_;
      }
      if (blk / agSize_ * agSize_ != a.agStart || (blk + 3) / agSize_ * agSize_ != a.agStart)
      {
        throw std::runtime_error("the inode extents of an IAG lie in its allocation group");
      }
      for (ULONG i = 0; i < 32; i++)
      {
        S_JINODE *ino = (S_JINODE *)(ext.data() + i * 512);

        ino->inoStamp = stamp_;
        ino->fileset = 16;
        ino->number = e * 32 + i;
        setPxd(ino->ixpxd, blk, 4);
      }
      writeAt(blk * BLOCK, ext.data(), ext.size());
      setPxd(a.inoext[x], blk, 4);
      a.extSmap[x / 32] |= 0x80000000U >> (x % 32);
      a.inoSmap[x / 32] &= ~(0x80000000U >> (x % 32));
      a.nfreeexts -= 1;
      a.nfreeinos += 32;
    }
    S_IAG &a = iag(g);
    if (nodes_.at(n).nlink == 0)
    {
      return;                                   // a deleted inode is free in the map
    }
    if ((a.pmap[x] & (0x80000000U >> (n % 32))) == 0)
    {
      a.nfreeinos -= 1;
    }
    a.wmap[x] |= 0x80000000U >> (n % 32);
    a.pmap[x] |= 0x80000000U >> (n % 32);
    if (a.pmap[x] == 0xFFFFFFFF)
    {
      a.inoSmap[x / 32] |= 0x80000000U >> (x % 32);
    }
  }

  void writeMapInode()
  {
    if (mapPages_ * BLOCK <= fsmap_.size)
    {
      return;
    }
    // Both aggregate inode tables hold the fileset map inode, each with its own extent.
    for (ULN64 pos : {(ULN64)0x68 * 512, ait2_ * BLOCK + 16 * 512})
    {
      S_JINODE m;

      readAt(pos, &m, 512);
      ULONG k = m.xtroot.nextindex - 2;
      for (ULONG page = (ULONG)(m.size / BLOCK); page < mapPages_; page++)
      {
        setXad(m.xtroot.xad[k++], page, mapPage_[page], 1);
      }
      m.xtroot.nextindex = (USHORT)(2 + k);
      m.size = (ULN64)mapPages_ * BLOCK;
      m.nblocks = mapPages_;
      writeAt(pos, &m, 512);
    }
    BYTE ctl[BLOCK];
    readAt(mapPageByte(0), ctl, BLOCK);
    *(ULONG *)(ctl + 4) = mapPages_ - 1;          // next IAG number
    writeAt(mapPageByte(0), ctl, BLOCK);
  }

  void fillInode(const Node &nd, S_JINODE &ino)
  {
    S_PXD own = ino.ixpxd;

    if (nd.ino < 32)
    {
      setPxd(own, firstExtent_, 4);               // mkfs.jfs set it up in inodes 0..3 only
    }
    memset(&ino, 0, sizeof(ino));
    ino.inoStamp = stamp_;
    ino.fileset = 16;
    ino.number = nd.ino;
    ino.gen = 1;
    ino.ixpxd = own;
    ino.nlink = nd.nlink;
    ino.mode = nd.dir ? 0x141ED : 0x181A4;
    if (!nd.dir && holes(nd))
    {
      ino.mode |= MODE_SPARSE;
    }
    ino.atime.seconds = ino.ctime.seconds = ino.mtime.seconds = ino.otime.seconds = nd.time;
    ino.size = nd.size;
  }

  // Whether the pieces leave part of the file's size unbacked.
  static bool holes(const Node &nd)
  {
    ULN64 end = 0;

    for (const Piece &pc : nd.pieces)
    {
      if (pc.offset != end)
      {
        return true;
      }
      end += pc.blocks;
    }
    return end * BLOCK < nd.size;
  }

  void writeFile(Node &nd, S_JINODE &ino)
  {
    std::vector<S_XAD> xads;
    ULN64 nblocks = 0;

    fillInode(nd, ino);
    for (size_t p = 0; p < nd.pieces.size(); p++)
    {
      const Piece &pc = nd.pieces[p];
      ULN64 b = alloc(pc.blocks, (p == 0) ? 0 : 1);
      std::vector<BYTE> data((size_t)pc.blocks * BLOCK, 0);

      for (size_t i = 0; i < data.size(); i++)
      {
        ULN64 pos = pc.offset * BLOCK + i;

        data[i] = (pos < nd.size) ? contentByte(nd.ino, pos) : 0;
      }
      writeAt(b * BLOCK, data.data(), data.size());
      nd.dataBlocks.push_back(b);
      S_XAD x;
      setXad(x, pc.offset, b, pc.blocks);
      xads.push_back(x);
      nblocks += pc.blocks;
    }
    S_XTROOT &r = ino.xtroot;
    r.maxentry = 18;
    if (nd.internalRoot)
    {
      ULN64 pg = alloc(1);
      std::vector<BYTE> page(BLOCK, 0);
      S_XTPAGE *xp = (S_XTPAGE *)page.data();

      xp->flag = JFS_BT_LEAF;
      xp->nextindex = (USHORT)(2 + xads.size());
      xp->maxentry = 256;
      setPxd(xp->self, pg, 1);
      std::copy(xads.begin(), xads.end(), xp->xad);
      writeAt(pg * BLOCK, page.data(), BLOCK);
      nd.pageBlocks.push_back(pg);
      r.flag = 0x80 | JFS_BT_ROOT | JFS_BT_INTERNAL;
      r.nextindex = 3;
      setXad(r.xad[0], xads.empty() ? 0 : jfsXadOffset(xads[0]), pg, 1);
      nblocks++;
    }
    else
    {
      r.flag = 0x80 | JFS_BT_ROOT | JFS_BT_LEAF;
      r.nextindex = (USHORT)(2 + xads.size());
      std::copy(xads.begin(), xads.end(), r.xad);
    }
    ino.nblocks = nblocks;
  }

  // Slots a leaf name takes: the head and its continuations.
  ULONG leafSlots(const std::u16string &name) const
  {
    ULONG head = dirIndex() ? 11 : 13;

    return (name.size() <= head) ? 1 : 1 + (ULONG)((name.size() - head + 14) / 15);
  }

  static ULONG keySlots(const std::u16string &name)
  {
    return (name.size() <= 11) ? 1 : 1 + (ULONG)((name.size() - 11 + 14) / 15);
  }

  // Puts one entry into a node's slots from slot 'at' on; returns the
  // next free slot.  internal: a router entry to child.
  int putEntry(S_JDSLOT *slots, int at, const std::u16string &name, ULONG ino, ULONG index, bool internal,
               ULN64 child)
  {
    S_JDSLOT &h = slots[at];
    ULONG cap = internal ? 11 : (dirIndex() ? 11 : 13);
    ULONG n = std::min<ULONG>(cap, (ULONG)name.size());
    BYTE *hn;

    memset(&h, 0, sizeof(h));
    if (internal)
    {
      setPxd(h.internal.child, child, 1);
      h.internal.namlen = (BYTE)name.size();
      hn = h.raw + 10;
    }
    else
    {
      h.leaf.inode = ino;
      h.leaf.namlen = (BYTE)name.size();
      hn = h.raw + 6;
      if (dirIndex())
      {
        h.leaf.index = index;
      }
    }
    for (ULONG i = 0; i < n; i++)
    {
      memcpy(hn + 2 * i, &name[i], 2);              // 13 units in the OS/2 layout run into the index field
    }
    signed char *prevNext = internal ? &h.internal.next : &h.leaf.next;
    *prevNext = -1;
    int s = at + 1;
    for (ULONG done = n; done < name.size(); s++)
    {
      S_JDSLOT &c = slots[s];
      ULONG k = std::min<ULONG>(15, (ULONG)name.size() - done);

      memset(&c, 0, sizeof(c));
      *prevNext = (signed char)s;
      c.cont.next = -1;
      c.cont.cnt = (signed char)k;
      for (ULONG i = 0; i < k; i++)
      {
        c.cont.name[i] = name[done + i];
      }
      done += k;
      prevNext = &c.cont.next;
    }
    return s;
  }

  static void freeChain(S_JDSLOT *slots, int from, int last, signed char &freelist, signed char &freecnt)
  {
    freelist = (from <= last) ? (signed char)from : -1;
    freecnt  = (signed char)((from <= last) ? last - from + 1 : 0);
    for (int s = from; s <= last; s++)
    {
      memset(&slots[s], 0, 32);
      slots[s].cont.next = (s == last) ? -1 : (signed char)(s + 1);
      slots[s].cont.cnt = 1;
    }
  }

  void writeDir(Node &nd, S_JINODE &ino)
  {
    auto &ents = nd.entries;

    std::sort(ents.begin(), ents.end());
    fillInode(nd, ino);
    ino.size = 256;
    S_DTROOT &r = ino.dtroot;
    r.idotdot = nd.parent;
    ULONG slots = 0;

    for (auto &e : ents)
    {
      slots += leafSlots(e.first);
    }
    ULONG index = 2;
    // dtroot slots count from 1: &r.slot[0] is slot 1, so the header is "slot 0".
    S_JDSLOT *rs = r.slot - 1;

    if (slots <= 8 && nd.perPage == 0)
    {
      int s = 1;

      r.flag = 0x80 | JFS_BT_ROOT | JFS_BT_LEAF;
      for (auto &e : ents)
      {
        r.stbl[r.nextindex++] = (BYTE)s;
        nd.slotOf[e.first] = {0, s};
        tableEntry(ino, index, 0, s);
        s = putEntry(rs, s, e.first, e.second, index++, false, 0);
      }
      freeChain(rs, s, 8, r.freelist, r.freecnt);
      ino.nextIndex = index;
      return;
    }
    // Leaf pages in key order, each as full as perPage (or the page) lets it.
    std::vector<std::vector<size_t>> pages(1);
    ULONG used = 0;
    for (size_t i = 0; i < ents.size(); i++)
    {
      ULONG need = leafSlots(ents[i].first);

      if (!pages.back().empty() && ((nd.perPage != 0 && pages.back().size() >= nd.perPage) || used + need > 123))
      {
        pages.emplace_back();
        used = 0;
      }
      pages.back().push_back(i);
      used += need;
    }
    for (size_t p = 0; p < pages.size(); p++)
    {
      nd.pageBlocks.push_back(alloc(1));
    }
    r.flag = 0x80 | JFS_BT_ROOT | JFS_BT_INTERNAL;
    int rsNext = 1;
    for (size_t p = 0; p < pages.size(); p++)
    {
      std::vector<BYTE> buf(BLOCK, 0);
      S_DTPAGE *dp = (S_DTPAGE *)buf.data();
      S_JDSLOT *ps = (S_JDSLOT *)buf.data();
      int s = 5;

      dp->flag = JFS_BT_LEAF | ((p == 0) ? JFS_BT_LEFTMOST : 0) | ((p + 1 == pages.size()) ? JFS_BT_RIGHTMOST : 0);
      dp->next = (p + 1 < pages.size()) ? nd.pageBlocks[p + 1] : 0;
      dp->prev = (p > 0) ? nd.pageBlocks[p - 1] : 0;
      dp->maxslot = 128;
      dp->stblindex = 1;
      setPxd(dp->self, nd.pageBlocks[p], 1);
      for (size_t i : pages[p])
      {
        buf[32 + dp->nextindex++] = (BYTE)s;
        nd.slotOf[ents[i].first] = {nd.pageBlocks[p], s};
        tableEntry(ino, index, nd.pageBlocks[p], s);
        s = putEntry(ps, s, ents[i].first, ents[i].second, index++, false, 0);
      }
      freeChain(ps, s, 127, dp->freelist, dp->freecnt);
      writeAt(nd.pageBlocks[p] * BLOCK, buf.data(), BLOCK);
      // The router key: none for the leftmost page, else the page's first name.
      std::u16string key = (p == 0) ? u16("") : ents[pages[p][0]].first;
      if (rsNext + (int)keySlots(key) > 9)
      {
        throw std::runtime_error("too many dtree pages for one root");
      }
      r.stbl[r.nextindex++] = (BYTE)rsNext;
      rsNext = putEntry(rs, rsNext, key, 0, 0, true, nd.pageBlocks[p]);
    }
    freeChain(rs, rsNext, 8, r.freelist, r.freecnt);
    ino.nextIndex = index;
    // With directory indexes the size tells the index table's, which the
    // repair pass builds; jfs_fsck takes a paged root of another size for
    // damaged.  Without them it counts the dtree pages.
    ino.size = dirIndex() ? 256 : (ULN64)pages.size() * BLOCK;
    ino.nblocks = pages.size();
  }

  // The directory-index table entry, inline in the inode (12 of them).
  void tableEntry(S_JINODE &ino, ULONG index, ULN64 block, int slot)
  {
    if (!dirIndex() || index - 2 >= 12)
    {
      return;
    }
    BYTE *t = ino.extension + (index - 2) * 8;

    t[0] = 0;
    t[1] = 1;                                   // valid
    t[2] = (BYTE)slot;
    t[3] = (BYTE)(block >> 32);
    *(ULONG *)(t + 4) = (ULONG)block;
  }

  std::string           path_;
  int                   fd_ = -1;
  ULONG                 flags_ = 0, agSize_ = 0, stamp_ = 0;
  static constexpr ULONG MAP_XADS = 16;       // entries of an xtree root
  ULN64                 firstExtent_ = 0, ait2_ = 0, cursor_ = 0;
  ULONG                 mapPages_ = 2, mapXads_ = 1, next_ = 4;
  std::vector<ULN64>    mapPage_;                 // block of each page of the fileset inode map
  S_JINODE              fsmap_;
  std::vector<bool>     used_;
  std::map<ULONG, Node> nodes_;
  std::map<ULONG, ULN64> extents_;             // extent number -> block (beyond mkfs.jfs's first)
  std::map<ULONG, S_IAG> iags_;
  std::set<ULONG>       taken_;
};
}
