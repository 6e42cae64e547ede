// The tree the JFS tests read: a fresh mkfs.jfs volume populated by the
// test-side writer, one repair pass of jfs_fsck that rebuilds the maps,
// then the unlinked file patched in.
#pragma once

#include "tests/fs/jfs/jfsgen.h"
#include "tests/fs/jfs/jfsimage.h"

namespace jfstree
{
struct Tree
{
  ULONG sub = 0;                        // "SubDir": three dtree pages
  ULONG readme = 0;                     // "readme.txt", 100 bytes
  ULONG eleven = 0;                     // "ElevenChars"
  ULONG thirteen = 0;                   // "Thirteen13.ab", 3 extents
  ULONG fourteen = 0;                   // "FourteenChars1", xtree root pointing at a leaf page
  ULONG far = 0;                        // "SubDir/far-inode", in the second inode extent
  ULONG farIag = 0;                     // "SubDir/second-iag", in an IAG the writer added
  ULONG sparse = 0;                     // "SubDir/sparse-file": blocks 0, 1 and 5, 6 of 8; the rest holes
  ULONG unlinked = 0;                   // no directory entry, link count 0
  ULONG holes = 0;                      // unlinked too: 7 blocks of which blocks 2..4 are a hole
  std::vector<ULONG> subFiles;          // "SubDir/entry-number-NN"
  std::map<ULONG, jfsgen::Node> nodes;  // as written
};

inline std::string subName(int i)
{
  char n[32];

  snprintf(n, sizeof(n), "entry-number-%02d", i);
  return n;
}

inline Tree populate(const std::string &img, unsigned mib = 32)
{
  using jfsgen::u16;
  Tree t;

  jfsimg::make(img, mib);
  {
    jfsgen::Volume v(img);

    t.sub      = v.addDir(2, u16("SubDir"));
    t.readme   = v.addFile(2, u16("readme.txt"), 100);
    t.eleven   = v.addFile(2, u16("ElevenChars"), 5000);
    t.thirteen = v.addFile(2, u16("Thirteen13.ab"), 3 * 4096 - 100, {{0, 1}, {1, 1}, {2, 1}});
    t.fourteen = v.addFile(2, u16("FourteenChars1"), 2 * 4096 + 7, {{0, 2}, {2, 1}}, true);
    v.node(t.sub).perPage = 6;
    for (int i = 0; i < 11; i++)
    {
      t.subFiles.push_back(v.addFile(t.sub, u16(subName(i)), 10 + i));
    }
    t.far = v.addFile(t.sub, u16("far-inode"), 333, {}, false, 40);
    t.farIag = v.addFile(t.sub, u16("second-iag"), 4097, {}, false, JFS_IAG_INODES + 40);
    t.sparse = v.addFile(t.sub, u16("sparse-file"), 8 * 4096 - 10, {{0, 2}, {5, 2}});
    v.write();
    t.nodes = v.nodes();
  }
  qrntest::RunResult r = qrntest::run("jfs_fsck -f " + qrntest::shellQuote(img) + " 2>&1");
  EXPECT_LE(r.exitCode, 1) << r.output;         // 1: the maps were rebuilt
  {
    jfsgen::Volume v(img);

    // The unlinked files go in after the repair, which could clear them;
    // their blocks stay free in the map, as a deleted file's are.
    t.unlinked = v.addFile(0, u16(""), 6000);
    t.holes    = v.addFile(0, u16(""), 7 * 4096, {{0, 2}, {5, 2}});
    v.write();
    t.nodes[t.unlinked] = v.node(t.unlinked);
    t.nodes[t.holes]    = v.node(t.holes);
  }
  return t;
}
}
