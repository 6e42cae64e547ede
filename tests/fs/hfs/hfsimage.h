// HFS+ volumes that xorriso writes into a hybrid image with an Apple
// partition map, built at test time from a tree made here, cut out of the
// map with dd, and decoded apart from the module (big-endian, as stored)
// so that patched copies can be made at known places.
#pragma once

#include "tests/fs/volumes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hfsimg
{
using fsvol::grab;
using fsvol::readAt;
using fsvol::shellQuote;
using fsvol::tool;
using fsvol::writeAt;

inline uint32_t be32(const unsigned char *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | p[2] << 8 | p[3]; }
inline uint16_t be16(const unsigned char *p) { return (uint16_t)(p[0] << 8 | p[1]); }
inline void     put32(unsigned char *p, uint32_t v) { p[0] = v >> 24; p[1] = v >> 16; p[2] = v >> 8; p[3] = v; }
inline void     put16(unsigned char *p, uint16_t v) { p[0] = v >> 8; p[1] = v; }

struct Volume
{
  std::string iso;          // the hybrid image with its map
  std::string vol;          // the HFS+ volume alone
  uint64_t    isoStart = 0; // sector of the volume in the image
  uint32_t    blockSize = 0, blocks = 0, freeBlocks = 0;
  uint32_t    catStart = 0; // first block of the catalog (one extent)
  uint32_t    nodeSize = 0, root = 0, firstLeaf = 0, totalNodes = 0, depth = 0;
  uint32_t    bmStart = 0;  // first block of the allocation file
  uint64_t    bmSize = 0;

  uint64_t nodeOffset(uint32_t node) const { return (uint64_t)catStart * blockSize + (uint64_t)node * nodeSize; }
  std::vector<unsigned char> node(uint32_t n) const
  {
    std::vector<unsigned char> b(nodeSize);
    readAt(vol, nodeOffset(n), b.data(), b.size());
    return b;
  }
  void putNode(uint32_t n, const std::vector<unsigned char> &b) const { writeAt(vol, nodeOffset(n), b.data(), b.size()); }
};

// Offset of record i in a node.
inline uint16_t recordOffset(const std::vector<unsigned char> &node, unsigned i)
{
  return be16(&node[node.size() - 2 * i - 2]);
}

// The small tree: a file in the root, a folder two levels deep, a larger
// file over several blocks, an empty file and a symbolic link; with many,
// a folder of that many empty files makes a catalog with index levels.
inline void makeTree(const std::string &dir, unsigned many = 0)
{
  std::string t = shellQuote(dir + "/tree");

  tool("mkdir -p " + t + "/dir1/sub && cd " + t + " && printf 'hello\\n' > readme.txt && printf 'small\\n' > "
       "dir1/sub/Small.TXT && head -c 300001 /dev/urandom > dir1/data.bin && : > empty.txt && "
       "ln -s readme.txt link && touch -m -d '2021-03-04 05:06:07' readme.txt dir1/data.bin && "
       "touch -a -d '2022-05-06 07:08:09' readme.txt dir1/data.bin");
  if (many != 0)
  {
    tool("mkdir -p " + t + "/many && cd " + t + "/many && seq 1 " + std::to_string(many) + " | xargs touch");
  }
}

inline Volume decode(const std::string &iso, const std::string &vol, uint64_t start)
{
  Volume        v;
  unsigned char h[512];

  v.iso = iso;
  v.vol = vol;
  v.isoStart = start;
  readAt(vol, 1024, h, sizeof(h));
  v.blockSize  = be32(h + 40);
  v.blocks     = be32(h + 44);
  v.freeBlocks = be32(h + 48);
  v.bmStart    = be32(h + 112 + 16);
  v.bmSize     = (uint64_t)be32(h + 112) << 32 | be32(h + 116);
  v.catStart   = be32(h + 272 + 16);
  EXPECT_EQ(be32(h + 272 + 16 + 12), 0u) << "the catalog is expected in one extent";
  unsigned char n0[64];

  readAt(vol, (uint64_t)v.catStart * v.blockSize, n0, sizeof(n0));
  v.depth      = be16(n0 + 14);
  v.root       = be32(n0 + 16);
  v.firstLeaf  = be32(n0 + 24);
  v.nodeSize   = be16(n0 + 32);
  v.totalNodes = be32(n0 + 36);
  return v;
}

// xorriso's image of the tree in dir, and the volume cut out of its map at
// the start the Apple_HFS entry gives.
inline Volume build(const std::string &dir, const char *name = "hfs")
{
  std::string iso = dir + "/" + name + ".iso";
  std::string vol = dir + "/" + name + ".img";

  tool("xorriso -as mkisofs -hfsplus -R -V QTEST -o " + shellQuote(iso) + " " + shellQuote(dir + "/tree"));
  uint64_t start = 0;

  for (unsigned e = 1; e < 16; e++)
  {
    unsigned char m[512];

    readAt(iso, (uint64_t)e * 512, m, sizeof(m));
    if ((m[0] == 'P') && (m[1] == 'M') && (std::string((const char *)m + 48, 9) == "Apple_HFS"))
    {
      start = be32(m + 8);
      break;
    }
  }
  EXPECT_NE(start, 0u) << "no Apple_HFS entry in the map";
  tool("dd if=" + shellQuote(iso) + " of=" + shellQuote(vol) + " bs=512 skip=" + std::to_string(start) +
       " status=none");
  return decode(iso, vol, start);
}

// The program in batch mode on the volume, from the folder that holds it;
// with goOn a failing command does not end the run.
inline qrntest::RunResult run(const qrntest::TempDir &dir, const std::string &commands, bool goOn = false)
{
  return imgcase::runIn(dir, commands.c_str(), goOn ? "-d- -b -w- -B- -Q -E:i" : nullptr);
}

inline std::string sha(const std::string &path)
{
  return tool("sha256sum " + shellQuote(path)).substr(0, 64);
}
}
