// Damaged catalog records patched into a volume xorriso made: each check
// refuses with rc_invalid_data and says once what failed and where.
#include "fs/hfs/hfs_mode.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "tests/fs/hfs/hfsimage.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <cstdio>
#include <functional>

namespace
{
using namespace hfsimg;

// A catalog record found by walking the leaf chain: the node, its index
// and the offset of its data in the node.
struct LeafRecord
{
  uint32_t node = 0;
  unsigned index = 0;
  // Counted from the start of the node and already past the key, so callers add field offsets to
  // it directly.
  uint32_t data = 0;
};

// Follows the forward links from the first leaf and compares parent ID, name and kind of record. A
// thread record is keyed by the folder's own CnID and an empty name, so a thread is looked up with
// those two. Without a match the test is marked as failed and a record of zeros comes back.
LeafRecord findRecord(const Volume &v, uint32_t parent, const std::string &name, bool thread)
{
  for (uint32_t n = v.firstLeaf; n != 0;)
  {
    std::vector<unsigned char> b = v.node(n);

    for (unsigned i = 0; i < be16(&b[10]); i++)
    {
      uint16_t    o    = recordOffset(b, i);
      uint16_t    len  = be16(&b[o + 6]);
      std::string text;

      for (unsigned c = 0; c < len; c++)
      {
        // The key holds its length at o, the parent at o + 2, the name length at o + 6 and
        // big-endian UTF-16 from o + 8, so o + 9 is the low byte of the first character.
        text += (char)b[o + 9 + 2 * c];        // the tree's names are ASCII
      }
      // The key length does not count its own two bytes, hence the extra 2.
      uint32_t data = o + 2 + be16(&b[o]);
      uint16_t type = be16(&b[data]);

      // Types 1 and 2 are folder and file records, 3 and 4 their threads.
      if ((be32(&b[o + 2]) == parent) && (text == name) && ((type >= 3) == thread))
      {
        return {n, i, data};
      }
    }
    n = be32(&b[0]);
  }
  ADD_FAILURE() << "no record " << name << " under " << parent;
  return {};
}

uint32_t cnidOf(const Volume &v, uint32_t parent, const std::string &name)
{
  LeafRecord r = findRecord(v, parent, name, false);

  // Folder and file records both keep their own ID at byte 8 of the data, so one offset serves for
  // either.
  return be32(&v.node(r.node)[r.data + 8]);
}

class HfsDamageLines : public ::testing::Test
{
protected:
  qrntest::TempDir dir;
  Volume           v;

  void SetUp() override
  {
    makeTree(dir.path(), 400);              // index levels in the catalog
    v = build(dir.path());
    // Two of the damage cases patch the root as an index node, which it is not in a catalog of one
    // leaf.
    ASSERT_GE(v.depth, 2u);
  }
  void TearDown() override
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }
  ULN64 lsnOf(uint32_t node) const { return v.nodeOffset(node) / 512; }
  void  openVolume() const
  {
    qrntest::useFallbackSectorList();
    ASSERT_EQ(qrntest::openImageStore(v.vol, TRUE), rc_ok);
    {
      // What the set-up prints is swallowed here, so that a capture opened later holds the text of
      // the call under test alone.
      qrntest::PrintCapture quiet;

      (void)qrnHfsInit("HFS");
    }
    OvForgetWarnings();
  }
  // dir1's parent made sub: the walk up from Small.TXT runs in a circle.
  void makeLoop() const
  {
    uint32_t   dir1 = cnidOf(v, 2, "dir1");
    LeafRecord t    = findRecord(v, dir1, "", true);

    // Byte 4 of a thread's data is the parent ID. The thread of sub still names dir1, so the walk
    // goes sub, dir1, sub and does not reach the root.
    patch(t.node, t.data + 4, cnidOf(v, dir1, "sub"), 4);
  }
  // Patches 4 or 2 bytes (size) at offset at of the node.
  void patch(uint32_t node, uint32_t at, uint32_t value, int size) const
  {
    std::vector<unsigned char> b = v.node(node);

    if (size == 4)
    {
      put32(&b[at], value);
    }
    else
    {
      put16(&b[at], (uint16_t)value);
    }
    v.putNode(node, b);
  }
};

struct DamageCase
{
  const char                  *label;
  std::function<void()>        damage;
  std::function<ULONG()>       call;
  std::string                  line;
};

TEST_F(HfsDamageLines, EachCheckNamesItsPlaceOnce)
{
  char        text[200];
  // Each result is returned as a string of its own, because all the cases format into the same
  // buffer.
  auto        line = [&text](const char *fmt, auto... a) {
    snprintf(text, sizeof(text), fmt, a...);
    return std::string(text);
  };
  auto        label = [] { return qrnHfsNodeSetLabel(qrnHfsRootNode(), 9, "", "Q"); };
  auto        find  = [](const char *path) {
    QRNFINDINFO found = {};
    char        p[QRN_MAXPATH];

    snprintf(p, sizeof(p), "%s", path);
    return qrnHfsFindPath(0, 0, p, &found);
  };
  LeafRecord  readme = findRecord(v, 2, "readme.txt", false);
  uint32_t    dir1   = cnidOf(v, 2, "dir1");
  uint32_t    sub    = cnidOf(v, dir1, "sub");
  LeafRecord  small  = findRecord(v, sub, "Small.TXT", false);
  // The expected line names the loop by the lower of its two CnIDs. The patch changes four bytes
  // in place, so the position found now still holds afterwards.
  LeafRecord  loopAt = findRecord(v, std::min(dir1, sub), "", true);
  uint32_t    firstKey = recordOffset(v.node(v.root), 0);
  uint32_t    firstChild = firstKey + 2 + be16(&v.node(v.root)[firstKey]);
  uint16_t    records = be16(&v.node(v.root)[10]);
  // The offset table has one entry of two bytes per record plus one for the free space, growing
  // down from the node's end. With 4096 bytes and 3 records it starts at 4088. A first key at 14
  // given length 4088 - 14 - 4 = 4070 puts the child number at 4086, two bytes before the table,
  // where four are needed.
  uint32_t    table  = v.nodeSize - 2 * (records + 1);
  // The expected lines are built here from the undamaged volume; the damage waits in lambdas until
  // the loop runs them.
  const DamageCase cases[] = {
    {"the header's root node off the catalog", [&] { patch(0, 16, 0x00FFFFF0, 4); }, label,
     line("HFS+ catalog node 0x00FFFFF0, from node 0x00000000, at sector 0x%llX: the node lies outside the "
          "catalog file\n", (unsigned long long)lsnOf(0))},
    {"an index record's child off the catalog", [&] { patch(v.root, firstChild, 0x00FFFFF0, 4); }, label,
     line("HFS+ catalog node 0x00FFFFF0, from node 0x%8.8X, at sector 0x%llX: the node lies outside the catalog "
          "file\n", v.root, (unsigned long long)lsnOf(v.root))},
    // the key grown up to the offset table leaves no room for the number
    {"an index record without its child", [&] { patch(v.root, firstKey, table - firstKey - 4, 2); }, label,
     line("HFS+ catalog index node 0x%8.8X record 0 at sector 0x%llX: the index record holds no child node "
          "number\n", v.root, (unsigned long long)lsnOf(v.root))},
    {"a name that leads to a thread record", [&] { patch(readme.node, readme.data, 3, 2); },
     [&] { return find("readme.txt"); },
     line("HFS+ catalog leaf node 0x%8.8X record %u, type 3, at sector 0x%llX: the record found for the name is "
          "neither a file nor a folder\n", readme.node, readme.index, (unsigned long long)lsnOf(readme.node))},
    {"a chain of parents that loops", [&] { makeLoop(); },
     [&] {
       char path[QRN_MAXPATH];

       return qrnHfsLsnInfo2Path(lsnOf(small.node), small.index, path, TRUE);
     },
     line("HFS+ catalog thread of CnID 0x%8.8X, node 0x%8.8X record %u, at sector 0x%llX: the chain of parent "
          "folders leads back to this folder\n", std::min(dir1, sub), loopAt.node, loopAt.index,
          (unsigned long long)lsnOf(loopAt.node))},
  };

  OvSetAnsiMode(OV_ANSI_OFF);
  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    // A copy of the whole catalog file, put back after each case so that damage does not add up.
    std::vector<unsigned char> sound(v.nodeSize * (uint64_t)v.totalNodes);

    readAt(v.vol, v.nodeOffset(0), sound.data(), sound.size());
    // Patched before the volume is opened, so the module reads the damaged node from the start.
    c.damage();
    openVolume();
    {
      qrntest::PrintCapture out;

      EXPECT_EQ(c.call(), (ULONG)rc_invalid_data);
      EXPECT_EQ(out.text(), c.line);
    }
    {
      // The second call runs in the same session: it must refuse again, but the line about the
      // loop must not come twice.
      qrntest::PrintCapture again;

      EXPECT_EQ(c.call(), (ULONG)rc_invalid_data);
      EXPECT_EQ(again.text().find("HFS+ catalog thread"), std::string::npos) << "a loop is told once a command";
    }
    (void)qrna->FsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
    // Written back after the stores are closed, so the next case opens a restored file.
    writeAt(v.vol, v.nodeOffset(0), sound.data(), sound.size());
  }
}

// A caller that composes its own line around the path hears nothing.
TEST_F(HfsDamageLines, LoopIsQuietWhenNotToBeTold)
{
  LeafRecord small = findRecord(v, cnidOf(v, cnidOf(v, 2, "dir1"), "sub"), "Small.TXT", false);

  makeLoop();
  openVolume();
  qrntest::PrintCapture out;
  char                  path[QRN_MAXPATH];

  // The last argument is left to its default here, where the table above passes TRUE: the return
  // code still tells of the loop, the output does not.
  EXPECT_EQ(qrnHfsLsnInfo2Path(lsnOf(small.node), small.index, path), (ULONG)rc_invalid_data);
  EXPECT_EQ(out.text(), "");
}
}
