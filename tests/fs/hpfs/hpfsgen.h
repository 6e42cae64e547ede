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

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace hpfsgen
{
struct Manifest
{
  ULONG                 sectors = 0;
  ULONG                 bitmapTable = 0, dirBandStart = 0, dirBandSize = 0, dirBandMap = 0;
  ULONG                 hotfix = 0, hotfixMax = 0, badList = 0, cpInfo = 0, cpData = 0, root = 0, rootDir = 0;
  std::vector<ULONG>    bandBitmaps;            // first sector of each band's bitmap
  std::map<ULONG, BYTE> types;                  // structure sector -> type letter
};

class Writer
{
public:
  explicit Writer(ULONG sectors) : img_((size_t)sectors * HPFS_SECTOR, 0) { m_.sectors = sectors; }

  BYTE *at(ULONG lsn) { return img_.data() + (size_t)lsn * HPFS_SECTOR; }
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

  bool write(const std::string &path) const
  {
    int  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = (fd >= 0) && (::write(fd, img_.data(), img_.size()) == (ssize_t)img_.size());

    if (fd >= 0)
    {
      close(fd);
    }
    return ok;
  }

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
    put32(f + 0x44, HPFS_DIRBLOCK);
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

  std::vector<BYTE> img_;
  Manifest          m_;
};
} // namespace hpfsgen
