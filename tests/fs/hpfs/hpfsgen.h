// A test-time writer of HPFS volumes: no HPFS formatter exists here, so the
// tests lay volumes out themselves from the record layouts, and keep a
// manifest of what went where for the module's reading to be judged by.
//
// Layout of a generated volume (LSNs):
//   0 boot record, 1..15 micro filesystem (left zero), 16 superblock,
//   17 spareblock, 20 bitmap table, 24.. band 0's bitmap, then the
//   directory-band bitmap, hotfix table, bad-sector list, code-page
//   information and data, the root fnode; every other band keeps its bitmap
//   in its first 4 sectors; the directory band sits in the middle of band 0
//   and the root's top directory block is its first block.
#pragma once

#include "fs/hpfs/hpfs_ondisk.h"
#include "lib/checksum.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <array>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace hpfsgen
{
// One OS/2 extended attribute: its value inline in the list, or (run) in
// a sector run of its own that the list points to.
struct Ea
{
  std::string name, value;
  bool        run = false;
};

// One file or directory the writer put on the volume.
struct Entry
{
  std::string        path;        // from the root, "/" separated, no leading "/"
  std::string        name;
  bool               dir = false;
  ULONG              fnode = 0, parent = 0;
  ULONG              topBlock = 0;            // directories: the top directory block
  std::string        content;                 // files
  ULONG              modified = 0, accessed = 0, created = 0;
  std::vector<ULONG> runs;                    // files: first sector of each run
  bool               deleted = false;         // no longer in its directory
  std::vector<Ea>    eas;                     // in list order
  bool               eaExternal = false;      // the list in a run of its own, not in the fnode
  // EA runs as the lookup table lists them: first sector and sector count.
  std::vector<std::pair<ULONG, ULONG>> eaAreas;
};

struct Manifest
{
  ULONG                 sectors = 0;
  ULONG                 bitmapTable = 0, dirBandStart = 0, dirBandSize = 0, dirBandMap = 0;
  ULONG                 hotfix = 0, hotfixMax = 0, badList = 0, cpInfo = 0, cpData = 0, root = 0, rootDir = 0;
  std::vector<ULONG>    bandBitmaps;            // first sector of each band's bitmap
  std::map<ULONG, BYTE> types;                  // structure sector -> type letter
  std::vector<Entry>    entries;                // in the order they were added
  // Directory fnode -> its entries' fnodes in directory (sorted) order.
  std::map<ULONG, std::vector<ULONG>> order;

  const Entry *find(const std::string &path) const
  {
    for (const Entry &e : entries)
    {
      if (e.path == path)
      {
        return &e;
      }
    }
    return nullptr;
  }
};

class Writer
{
public:
  // The image lives in anonymous memory that is only backed where it is
  // written, so that volumes of millions of sectors cost what they hold.
  explicit Writer(ULONG sectors) : bytes_((size_t)sectors * HPFS_SECTOR)
  {
    void *p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);

    img_ = (p == MAP_FAILED) ? nullptr : (BYTE *)p;
    m_.sectors = sectors;
  }
  ~Writer()
  {
    if (img_ != nullptr)
    {
      munmap(img_, bytes_);
    }
  }
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;

  BYTE *at(ULONG lsn) { return img_ + (size_t)lsn * HPFS_SECTOR; }
  const Manifest &manifest() const { return m_; }

  // Marks sectors in use in the band bitmaps (they start all free).
  void use(ULONG lsn, ULONG count)
  {
    for (ULONG s = lsn; s < lsn + count; s++)
    {
      BYTE *bm = at(m_.bandBitmaps[s / HPFS_BAND]);
      ULONG in = s % HPFS_BAND;

      bm[in / 8] &= (BYTE)~(1 << (in % 8));
    }
  }

  // Marks sectors free again.
  void release(ULONG lsn, ULONG count)
  {
    for (ULONG s = lsn; s < lsn + count; s++)
    {
      at(m_.bandBitmaps[s / HPFS_BAND])[(s % HPFS_BAND) / 8] |= (BYTE)(1 << (s % 8));
    }
  }

  void build()
  {
    ULONG bands = (m_.sectors + HPFS_BAND - 1) / HPFS_BAND;
    ULONG next  = 24;

    m_.bitmapTable = 20;
    for (ULONG b = 0; b < bands; b++)
    {
      ULONG lsn = (b == 0) ? next : b * HPFS_BAND;
      ULONG covered = std::min<ULONG>(HPFS_BAND, m_.sectors - b * HPFS_BAND);

      m_.bandBitmaps.push_back(lsn);
      put32(at(m_.bitmapTable) + 4 * b, lsn);
      memset(at(lsn), 0xFF, covered / 8);       // every sector free to start with
      for (ULONG i = 0; i < 4; i++)
      {
        m_.types[lsn + i] = ST_BMDAT;
      }
    }
    next += 4;
    m_.types[m_.bitmapTable] = ST_BMTAB;
    m_.dirBandSize  = 256;
    m_.dirBandStart = (std::min<ULONG>(m_.sectors, HPFS_BAND) / 2) & ~3U;
    m_.dirBandMap   = next;
    next += 4;
    m_.hotfix    = next;
    m_.hotfixMax = 20;
    next += 4;
    m_.badList = next;
    next += 4;
    m_.cpInfo = next++;
    m_.cpData = next++;
    m_.root   = next++;
    m_.rootDir = m_.dirBandStart;

    bootRecord();
    superBlock();
    codePages();
    rootDirectory();
    // Directory-band bitmap: one bit per block, set = free; the root's
    // block is taken.
    memset(at(m_.dirBandMap), 0xFF, hpfsDirBandMapBytes(m_.dirBandSize));
    at(m_.dirBandMap)[0] &= 0xFE;
    m_.types[m_.dirBandMap] = ST_DBMAP;
    for (ULONG i = 0; i < 4; i++)
    {
      m_.types[m_.hotfix + i] = ST_HOTFT;
      m_.types[m_.badList + i] = ST_BADSL;
    }
    use(0, next);
    use(m_.dirBandStart, m_.dirBandSize);
    for (ULONG b = 1; b < bands; b++)
    {
      use(m_.bandBitmaps[b], 4);
    }
    spareBlock();                             // last: it sums the superblock
  }


  // Upper-case byte order: the order of a directory's B-tree.
  static std::string key(const std::string &name)
  {
    std::string k = name;

    for (char &c : k)
    {
      c = (char)toupper((unsigned char)c);
    }
    return k;
  }

  // Sectors in use from the data area: below the hotfix replacements, then
  // above the directory band, then in later bands behind their bitmaps.
  ULONG alloc(ULONG count)
  {
    if (next_ == 0)
    {
      next_ = m_.root + 1;
    }
    while (true)
    {
      ULONG bandEnd = (next_ / HPFS_BAND + 1) * HPFS_BAND;

      if ((next_ < m_.dirBandStart + m_.dirBandSize) && (next_ + count > m_.dirBandStart - m_.hotfixMax))
      {
        next_ = m_.dirBandStart + m_.dirBandSize;
        continue;
      }
      if ((next_ >= HPFS_BAND) && (next_ % HPFS_BAND < 4))
      {
        next_ = next_ / HPFS_BAND * HPFS_BAND + 4;
        continue;
      }
      if (next_ + count > bandEnd)
      {
        next_ = bandEnd;
        continue;
      }
      break;
    }
    ULONG at = next_;

    next_ += count;
    use(at, count);
    return at;
  }

  // Later allocations start at lsn (or the next usable sector after it),
  // so that data can be put in a far band of a large volume.
  void allocFrom(ULONG lsn) { next_ = lsn; }

  // A directory block, from the directory band while it has room.
  ULONG allocBlock()
  {
    if (dirNext_ == 0)
    {
      dirNext_ = m_.dirBandStart + HPFS_DIRBLOCK;   // the root's block is the first
    }
    if (dirNext_ + HPFS_DIRBLOCK <= m_.dirBandStart + m_.dirBandSize)
    {
      ULONG at    = dirNext_;
      ULONG block = (at - m_.dirBandStart) / HPFS_DIRBLOCK;

      dirNext_ += HPFS_DIRBLOCK;
      at_map(block);
      return at;
    }
    return alloc(HPFS_DIRBLOCK);
  }

  // Adds a directory below parent ("" the root); its fnode LSN.
  ULONG addDir(const std::string &parent, const std::string &name, ULONG time = 0x5F000000)
  {
    Entry e;

    e.dir = true;
    e.modified = e.accessed = e.created = time;
    return add(parent, name, e);
  }

  // Adds a chain of that many nested directories, "0", "0/1" and on, below
  // the root; the deepest one's path.
  std::string addDirChain(int levels)
  {
    std::string path;

    for (int i = 0; i < levels; i++)
    {
      addDir(path, std::to_string(i));
      path += std::string(path.empty() ? "" : "/") + std::to_string(i);
    }
    return path;
  }

  // Adds a file; fragments > 1 splits its data into that many runs, and
  // more than 8 runs go to an allocation sector below the fnode.
  ULONG addFile(const std::string &parent, const std::string &name, const std::string &content,
                ULONG modified = 0x5F5E1000, ULONG accessed = 0x5F5E2000, ULONG created = 0x5F5E0000,
                ULONG fragments = 1)
  {
    Entry e;

    e.content  = content;
    e.modified = modified;
    e.accessed = accessed;
    e.created  = created;
    frag_      = fragments;
    return add(parent, name, e);
  }

  // Deletes a file as the filesystem does: its entry leaves the directory,
  // its fnode gets the deleted signature and its sector is free; the data
  // stays where it was, free too unless keepData.
  void remove(ULONG fnode, bool keepData = false)
  {
    for (Entry &e : m_.entries)
    {
      if (e.fnode == fnode)
      {
        e.deleted = true;
        put32(at(fnode), sg_fndel);
        release(fnode, 1);
        m_.types[fnode] = e.dir ? ST_FNDDE : ST_FNDDF;
        for (size_t i = 0; !keepData && (i < e.runs.size()); i++)
        {
          ULONG rel   = get32(at(fnode) + 0x40 + 12 * (ULONG)i);
          ULONG count = get32(at(fnode) + 0x44 + 12 * (ULONG)i);

          (void)rel;
          if (e.runs.size() <= 8)
          {
            release(e.runs[i], count);
          }
        }
      }
    }
  }

  // Gives a file or directory its EAs: the list in the fnode's internal
  // area (at most 316 bytes), or with external in a sector run of its own.
  void setEas(ULONG fnode, const std::vector<Ea> &eas, bool external)
  {
    Entry *e = nullptr;

    for (Entry &x : m_.entries)
    {
      e = (x.fnode == fnode) ? &x : e;
    }
    std::string list;

    for (const Ea &ea : eas)
    {
      std::string one(4, 0);

      one[0] = ea.run ? 1 : 0;
      one[1] = (char)ea.name.size();
      one += ea.name;
      one += '\0';
      if (ea.run)
      {
        ULONG count = (ULONG)((ea.value.size() + HPFS_SECTOR - 1) / HPFS_SECTOR);
        ULONG lsn   = alloc(count);
        BYTE  ref[8];

        memcpy(at(lsn), ea.value.data(), ea.value.size());
        put32(ref, (ULONG)ea.value.size());
        put32(ref + 4, lsn);
        one.append((const char *)ref, 8);
        e->eaAreas.push_back({lsn, count});
      }
      else
      {
        one += ea.value;
      }
      ULONG v = (ULONG)(one.size() - 5 - ea.name.size());

      one[2] = (char)(v & 0xFF);
      one[3] = (char)(v >> 8);
      list += one;
    }
    BYTE *f = at(fnode);

    if (external)
    {
      ULONG count = (ULONG)((list.size() + HPFS_SECTOR - 1) / HPFS_SECTOR);
      ULONG lsn   = alloc(count);

      memcpy(at(lsn), list.data(), list.size());
      put32(f + 0x2C, (ULONG)list.size());
      put32(f + 0x30, lsn);
      e->eaAreas.insert(e->eaAreas.begin(), {lsn, count});
    }
    else
    {
      memcpy(f + 0xC4, list.data(), std::min<size_t>(list.size(), HPFS_INTERNAL));
      put16(f + 0x34, (ULONG)list.size());
    }
    e->eas        = eas;
    e->eaExternal = external;
  }

  // Writes every directory's B-tree; at most perBlock named entries go
  // into one directory block, so small values make deeper trees.
  void finish(size_t perBlock = 40)
  {
    std::map<ULONG, std::vector<const Entry *>> children;

    children[m_.root];
    for (const Entry &e : m_.entries)
    {
      if (e.deleted)
      {
        continue;
      }
      children[e.parent].push_back(&e);
      if (e.dir)
      {
        children[e.fnode];
      }
    }
    for (auto &[dir, list] : children)
    {
      std::sort(list.begin(), list.end(), [](const Entry *a, const Entry *b) { return key(a->name) < key(b->name); });
      std::vector<ULONG> fnodes;

      for (const Entry *e : list)
      {
        fnodes.push_back(e->fnode);
      }
      m_.order[dir] = fnodes;
      ULONG top = (dir == m_.root) ? m_.rootDir : topOf(dir);
      ULONG parentOfDir = get32(at(dir) + 0x1C);

      std::vector<Item> items;
      items.push_back(Item{std::string("\x01\x01", 2), nullptr, parentOfDir});
      for (const Entry *e : list)
      {
        items.push_back(Item{e->name, e, e->fnode});
      }
      tree(items, 0, items.size(), top, dir, true, perBlock);
    }
  }

  // Writes one directory entry at p; its length.
  static ULONG putEntry(BYTE *p, const std::string &name, BYTE flags, const Entry *e, ULONG fnode, ULONG down)
  {
    ULONG len = (ULONG)((0x1F + name.size() + 3) & ~3U);

    if (flags & HPFS_DE_DOWN)
    {
      len += 4;
    }
    memset(p, 0, len);
    put16(p, len);
    p[2] = flags;
    p[3] = (e != nullptr && e->dir) || (flags & HPFS_DE_SPECIAL) ? 0x10 : 0x20;
    put32(p + 4, fnode);
    if (e != nullptr)
    {
      put32(p + 0x08, e->modified);
      put32(p + 0x0C, e->dir ? 0 : (ULONG)e->content.size());
      put32(p + 0x10, e->accessed);
      put32(p + 0x14, e->created);
    }
    p[0x1E] = (BYTE)name.size();
    memcpy(p + 0x1F, name.data(), name.size());
    if (flags & HPFS_DE_DOWN)
    {
      put32(p + len - 4, down);
    }
    return len;
  }

  Manifest &edit() { return m_; }

  // A sparse file: only the 64 KiB pieces that hold data are written.
  bool write(const std::string &path) const
  {
    constexpr size_t piece = 65536;
    int              fd    = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool             ok    = (fd >= 0) && (img_ != nullptr) && (ftruncate(fd, (off_t)bytes_) == 0);

    for (size_t at = 0; ok && (at < bytes_); at += piece)
    {
      size_t      n = std::min(piece, bytes_ - at);
      const BYTE *p = img_ + at;

      if ((p[0] != 0) || (memcmp(p, p + 1, n - 1) != 0))
      {
        ok = pwrite(fd, p, n, (off_t)at) == (ssize_t)n;
      }
    }
    if (fd >= 0)
    {
      ok = (close(fd) == 0) && ok;
    }
    return ok;
  }

  static ULONG get(const BYTE *p) { return get32(p); }
  static void put16(BYTE *p, ULONG v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }
  static void put32(BYTE *p, ULONG v) { put16(p, v & 0xFFFF); put16(p + 2, v >> 16); }

private:
  void bootRecord()
  {
    BYTE *b = at(0);

    b[0] = 0xEB; b[1] = 0x3C; b[2] = 0x90;
    memcpy(b + 3, "IBM 10.2", 8);
    put16(b + 0x0B, HPFS_SECTOR);
    b[0x0D] = 1;                               // sectors per cluster
    b[0x15] = 0xF8;
    put16(b + 0x18, 63);
    put16(b + 0x1A, 255);
    put32(b + 0x20, m_.sectors);
    b[0x24] = 0x80;
    b[0x26] = 0x29;
    put32(b + 0x27, 0x12345678);
    memcpy(b + 0x2B, "HPFSGEN    ", 11);
    memcpy(b + 0x36, "HPFS    ", 8);
    b[510] = 0x55; b[511] = 0xAA;
  }

  void superBlock()
  {
    BYTE *s = at(HPFS_LSN_SUPER);

    put32(s + 0x00, sg_super[0]);
    put32(s + 0x04, sg_super[1]);
    s[0x08] = 2;
    s[0x09] = 2;
    put32(s + 0x0C, m_.root);
    put32(s + 0x10, m_.sectors);
    put32(s + 0x18, m_.bitmapTable);
    put32(s + 0x20, m_.badList);
    put32(s + 0x30, m_.dirBandSize);
    put32(s + 0x34, m_.dirBandStart);
    put32(s + 0x38, m_.dirBandStart + m_.dirBandSize - 1);
    put32(s + 0x3C, m_.dirBandMap);
    m_.types[HPFS_LSN_SUPER] = ST_SUPER;
  }

  void spareBlock()
  {
    BYTE *p = at(HPFS_LSN_SPARE);

    put32(p + 0x00, sg_spare[0]);
    put32(p + 0x04, sg_spare[1]);
    put32(p + 0x0C, m_.hotfix);
    put32(p + 0x14, m_.hotfixMax);
    put32(p + 0x20, m_.cpInfo);
    put32(p + 0x24, 1);
    // Hotfix replacements reserved at the end of band 0's used area.
    for (ULONG i = 0; i < m_.hotfixMax; i++)
    {
      put32(at(m_.hotfix) + 4 * (m_.hotfixMax + i), m_.dirBandStart - m_.hotfixMax + i);
    }
    use(m_.dirBandStart - m_.hotfixMax, m_.hotfixMax);
    put32(p + 0x28, OvHpfsCheckSum(at(HPFS_LSN_SUPER)));
    BYTE copy[HPFS_SECTOR];

    memcpy(copy, p, sizeof(copy));
    copy[0x08] &= 0xFE;
    put32(p + 0x2C, OvHpfsCheckSum(copy));
    m_.types[HPFS_LSN_SPARE] = ST_SPARE;
  }

  void codePages()
  {
    BYTE *i = at(m_.cpInfo);
    BYTE *d = at(m_.cpData);

    put32(i + 0x00, sg_cpinf);
    put32(i + 0x04, 1);
    put16(i + 0x10, 1);                        // country
    put16(i + 0x12, 850);                      // code page
    put32(i + 0x18, m_.cpData);
    put32(d + 0x00, sg_cpdat);
    put16(d + 0x04, 1);
    put16(d + 0x14, 0x20);
    put16(d + 0x20, 1);
    put16(d + 0x22, 850);
    for (ULONG c = 0; c < 128; c++)
    {
      d[0x26 + c] = (BYTE)(128 + c);
    }
    put32(d + 0x08, OvHpfsCheckSum(d + 0x20));   // over the block's sector-sized view
    put32(i + 0x14, get32(d + 0x08));
    m_.types[m_.cpInfo] = ST_CPINF;
    m_.types[m_.cpData] = ST_CPDAT;
  }

  void rootDirectory()
  {
    BYTE *f = at(m_.root);

    put32(f + 0x00, sg_fnode);
    put32(f + 0x1C, m_.root);                  // the root names itself
    f[0x37] = 1;
    f[0x38] = 0;                               // one leaf entry
    f[0x3C] = 7;
    f[0x3D] = 1;
    put16(f + 0x3E, 12);
    put32(f + 0x40, 0);
    put32(f + 0x44, 0);                        // a directory's leaf counts no sectors
    put32(f + 0x48, m_.rootDir);
    m_.types[m_.root] = ST_FNDIR;

    BYTE *d = at(m_.rootDir);
    put32(d + 0x00, sg_dirbl);
    put32(d + 0x08, 1);                        // top block
    put32(d + 0x0C, m_.root);
    put32(d + 0x10, m_.rootDir);
    BYTE *e = d + 0x14;                        // the ".." entry, then the end entry
    put16(e, 36);
    e[2] = HPFS_DE_SPECIAL;
    e[3] = 0x10;
    put32(e + 4, m_.root);
    e[0x1E] = 2;
    e[0x1F] = 1; e[0x20] = 1;
    e += 36;
    put16(e, 32);
    e[2] = HPFS_DE_END;
    e[0x1E] = 1;
    e[0x1F] = (BYTE)0xFF;
    m_.types[m_.rootDir] = ST_DIRBL;
  }

  static ULONG get32(const BYTE *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((ULONG)p[3] << 24); }


  struct Item
  {
    std::string  name;
    const Entry *entry;
    ULONG        fnode;
  };

  void at_map(ULONG block) { at(m_.dirBandMap)[block / 8] &= (BYTE)~(1 << (block % 8)); }

  ULONG topOf(ULONG dirFnode) { return get32(at(dirFnode) + 0x48); }

  ULONG add(const std::string &parent, const std::string &name, Entry e)
  {
    const Entry *p   = parent.empty() ? nullptr : m_.find(parent);
    ULONG        fn  = alloc(1);
    BYTE        *f   = at(fn);

    e.name   = name;
    e.path   = parent.empty() ? name : parent + "/" + name;
    e.parent = (p != nullptr) ? p->fnode : m_.root;
    e.fnode  = fn;
    put32(f + 0x00, sg_fnode);
    f[0x0C] = (BYTE)name.size();
    memcpy(f + 0x0D, name.data(), std::min<size_t>(15, name.size()));
    put32(f + 0x1C, e.parent);
    if (e.dir)
    {
      e.topBlock = allocBlock();
      f[0x37] = 1;
      f[0x3C] = 7;
      f[0x3D] = 1;
      put16(f + 0x3E, 12);
      put32(f + 0x48, e.topBlock);
      m_.types[fn] = ST_FNDIR;
    }
    else
    {
      fileData(fn, f, e);
      m_.types[fn] = ST_FNODE;
    }
    m_.entries.push_back(e);
    return fn;
  }

  void fileData(ULONG fn, BYTE *f, Entry &e)
  {
    ULONG total = (ULONG)((e.content.size() + HPFS_SECTOR - 1) / HPFS_SECTOR);
    ULONG runs  = std::max<ULONG>(1, std::min<ULONG>(frag_, std::max<ULONG>(total, 1)));
    std::vector<std::array<ULONG, 3>> leaves;      // relative sector, count, LSN
    ULONG rel = 0;

    put32(f + 0xA0, (ULONG)e.content.size());
    for (ULONG r = 0; (r < runs) && (total != 0); r++)
    {
      ULONG count = (r + 1 == runs) ? total - rel : total / runs;
      ULONG lsn   = alloc(count);

      if (runs > 1)
      {
        (void)alloc(1);                             // keeps the runs apart
      }
      memcpy(at(lsn), e.content.data() + (size_t)rel * HPFS_SECTOR,
             std::min<size_t>((size_t)count * HPFS_SECTOR, e.content.size() - (size_t)rel * HPFS_SECTOR));
      leaves.push_back({rel, count, lsn});
      e.runs.push_back(lsn);
      rel += count;
    }
    if (leaves.size() <= 8)
    {
      f[0x3C] = (BYTE)(8 - leaves.size());
      f[0x3D] = (BYTE)leaves.size();
      put16(f + 0x3E, (ULONG)(12 * leaves.size()));
      for (size_t i = 0; i < leaves.size(); i++)
      {
        put32(f + 0x40 + 12 * i, leaves[i][0]);
        put32(f + 0x44 + 12 * i, leaves[i][1]);
        put32(f + 0x48 + 12 * i, leaves[i][2]);
      }
      return;
    }
    ULONG as = alloc(1);                            // one allocation sector of leaves
    BYTE *a  = at(as);

    f[0x38] = HPFS_BT_NODE;
    f[0x3C] = 11;
    f[0x3D] = 1;
    put16(f + 0x3E, 8);
    put32(f + 0x40, 0xFFFFFFFF);
    put32(f + 0x44, as);
    put32(a + 0x00, sg_alloc);
    put32(a + 0x04, as);
    put32(a + 0x08, fn);
    a[0x0C] = HPFS_BT_FNODE;
    a[0x10] = (BYTE)(40 - leaves.size());
    a[0x11] = (BYTE)leaves.size();
    put16(a + 0x12, (ULONG)(12 * leaves.size()));
    for (size_t i = 0; i < leaves.size(); i++)
    {
      put32(a + 0x14 + 12 * i, leaves[i][0]);
      put32(a + 0x18 + 12 * i, leaves[i][1]);
      put32(a + 0x1C + 12 * i, leaves[i][2]);
    }
    m_.types[as] = ST_ALLOC;
  }

  // Items [from, to) into the block at lsn: directly when they fit, else
  // split around separators that point down to the lower blocks.
  void tree(const std::vector<Item> &items, size_t from, size_t to, ULONG lsn, ULONG parent, bool top, size_t per)
  {
    BYTE *d = at(lsn);

    memset(d, 0, 2048);
    put32(d + 0x00, sg_dirbl);
    put32(d + 0x08, top ? 1 : 0);
    put32(d + 0x0C, parent);
    put32(d + 0x10, lsn);
    m_.types[lsn] = ST_DIRBL;
    BYTE *p = d + 0x14;
    size_t n = to - from;
    size_t longest = 0;

    // A block holds 2048 bytes: long names get fewer entries in each, so
    // that neither a leaf nor the separators of a node run past its end.
    for (size_t i = from; i < to; i++)
    {
      longest = std::max(longest, items[i].name.size());
    }
    size_t entry = ((0x1F + longest + 3) & ~(size_t)3) + 4;

    per = std::max<size_t>(2, std::min(per, (2048 - 0x14 - 0x24) / entry - 1));
    if (n <= per)
    {
      for (size_t i = from; i < to; i++)
      {
        const Item &it = items[i];

        p += putEntry(p, it.name, (it.entry == nullptr) ? HPFS_DE_SPECIAL : 0, it.entry, it.fnode, 0);
      }
      p += putEntry(p, "\xFF", HPFS_DE_END, nullptr, 0, 0);
      return;
    }
    // Children of about per items each, separated by one item.
    size_t parts = std::min<size_t>(per + 1, (n + per) / (per + 1));
    parts = std::max<size_t>(parts, 2);
    size_t chunk = (n - (parts - 1)) / parts;
    size_t at_   = from;

    for (size_t c = 0; c + 1 < parts; c++)
    {
      ULONG child = allocBlock();

      tree(items, at_, at_ + chunk, child, lsn, false, per);
      const Item &sep = items[at_ + chunk];

      p += putEntry(p, sep.name, (BYTE)(HPFS_DE_DOWN | ((sep.entry == nullptr) ? HPFS_DE_SPECIAL : 0)), sep.entry,
                    sep.fnode, child);
      at_ += chunk + 1;
    }
    ULONG last = allocBlock();

    tree(items, at_, to, last, lsn, false, per);
    p += putEntry(p, "\xFF", HPFS_DE_END | HPFS_DE_DOWN, nullptr, 0, last);
  }

  ULONG next_ = 0, dirNext_ = 0, frag_ = 1;

  size_t   bytes_ = 0;
  BYTE    *img_   = nullptr;
  Manifest m_;
};

// A little-endian ULONG of a read-back image or sector.
inline ULONG u32(const std::vector<BYTE> &v, size_t at)
{
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | ((ULONG)v[at + 3] << 24);
}

// The checksum summed apart from the library's, to judge what the program
// wrote: add each byte, rotate left by 7.
inline ULONG sum(const BYTE *p)
{
  ULONG s = 0;

  for (int i = 0; i < 512; i++)
  {
    s += p[i];
    s = (s << 7) | (s >> 25);
  }
  return s;
}
} // namespace hpfsgen
