// Damaged trees patched into generated HPFS volumes: each check keeps its
// result code and says once, in one line, what failed and where, however
// often the same command meets the place.
#include "fs/hpfs/hpfs_damage.h"

#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"
#include "tools/sspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using hpfsgen::Writer;

// The places a case patches and calls on.
struct Volume
{
  ULONG tree;          // a file whose runs hang below an allocation sector
  ULONG ea;            // a file without EAs
  ULONG sub;           // a directory fnode
  ULONG in;            // the file in it
  ULONG subBlock;      // its top directory block
};

// Makes the end entry of the directory block point down to another block.
void pointDown(Writer &w, ULONG block, ULONG to)
{
  BYTE *d   = w.at(block);
  ULONG off = 0x14;

  while (!(d[off + 2] & HPFS_DE_END))
  {
    off += d[off] | (d[off + 1] << 8);
  }
  BYTE *e   = d + off;
  ULONG len = e[0] | (e[1] << 8);

  if (!(e[2] & HPFS_DE_DOWN))
  {
    e[2] |= HPFS_DE_DOWN;
    len += 4;
    Writer::put16(e, len);
  }
  Writer::put32(e + len - 4, to);
}

// Makes the allocation sector a node whose one entry leads to another.
void nodeTo(Writer &w, ULONG sector, ULONG to)
{
  BYTE *a = w.at(sector);

  a[0x0C] = HPFS_BT_NODE;
  a[0x10] = 59;
  a[0x11] = 1;
  Writer::put32(a + 0x14, 0xFFFFFFFF);
  Writer::put32(a + 0x18, to);
}

struct DamageCase
{
  const char                                 *label;
  std::function<ULONG(Writer &, Volume &)>    patch;   // the damaged place's sector
  std::function<ULONG(const Volume &)>        call;
  ULONG                                       rc;
  const char                                 *line;    // %X: the damaged place's sector
};

TEST(HpfsDamage, EachCheckNamesItsPlaceOnce)
{
  auto space = [](ULONG fnode) {
    QRNISPACE is = {};
    ULONG     rc = qrnHpfsGetAllocSpace(fnode, 0, nullptr, &is);

    OvFreeMemory(is.space);
    OvFreeMemory(is.eadata);
    return rc;
  };
  auto browse = [](const Volume &v) { return qrnHpfsMakeBrowseList(v.sub, 0, nullptr, nullptr); };
  const DamageCase cases[] = {
    {"an allocation sector naming itself",
     [](Writer &w, Volume &v) {
       ULONG a = Writer::get(w.at(v.tree) + 0x44);

       nodeTo(w, a, a);
       return a;
     },
     [&](const Volume &v) { return space(v.tree); }, rc_invalid_data,
     "HPFS allocation sector at sector 0x%X: the allocation tree leads back to a sector above it\n"},
    {"an allocation tree 65 sectors deep",
     [](Writer &w, Volume &v) {
       ULONG a     = Writer::get(w.at(v.tree) + 0x44);
       ULONG chain = w.alloc(65);

       for (ULONG i = 0; i < 65; i++)
       {
         memcpy(w.at(chain + i), w.at(a), HPFS_SECTOR);
         Writer::put32(w.at(chain + i) + 0x04, chain + i);
         nodeTo(w, chain + i, chain + i + 1);
       }
       Writer::put32(w.at(v.tree) + 0x44, chain);
       return chain + 64;
     },
     [&](const Volume &v) { return space(v.tree); }, rc_invalid_data,
     "HPFS allocation sector at sector 0x%X: the allocation tree is more than 64 levels deep\n"},
    {"a down pointer to a sector that is no allocation sector",
     [](Writer &w, Volume &v) {
       ULONG a = Writer::get(w.at(v.tree) + 0x44);

       Writer::put32(w.at(a), 0x12345678);
       return a;
     },
     [&](const Volume &v) { return space(v.tree); }, rc_invalid_data,
     "HPFS allocation sector at sector 0x%X: the sector holds no allocation sector\n"},
    {"an external EA list of 128 KiB",
     [](Writer &w, Volume &v) {
       Writer::put32(w.at(v.ea) + 0x2C, 0x20000);
       Writer::put32(w.at(v.ea) + 0x30, 100);
       return v.ea;
     },
     [&](const Volume &v) { return space(v.ea); }, rc_invalid_data,
     "HPFS fnode at sector 0x%X: the external EA size exceeds 64 KiB\n"},
    // The browse list goes on past a damaged block below the top one, and
    // its code is the walk's result.
    {"a directory block pointing down to itself, browsed",
     [](Writer &w, Volume &v) {
       pointDown(w, v.subBlock, v.subBlock);
       return v.subBlock;
     },
     browse, rc_invalid_data, "HPFS directory block at sector 0x%X: the directory tree leads back to a block above it\n"},
    {"a directory block pointing down to itself, iterated",
     [](Writer &w, Volume &v) {
       pointDown(w, v.subBlock, v.subBlock);
       return v.subBlock;
     },
     [](const Volume &v) {
       QRNFINDINFO fi{};

       return qrnHpfsIterateFnode(0, '*', v.sub, &fi);
     },
     rc_invalid_data, "HPFS directory block at sector 0x%X: the directory tree leads back to a block above it\n"},
    {"a directory 102 blocks deep",
     [](Writer &w, Volume &v) {
       ULONG chain = w.alloc(101 * HPFS_DIRBLOCK);

       pointDown(w, v.subBlock, chain);
       for (ULONG i = 0; i < 101; i++)
       {
         memcpy(w.at(chain + i * HPFS_DIRBLOCK), w.at(v.subBlock), HPFS_DIRBLOCK * HPFS_SECTOR);
         pointDown(w, chain + i * HPFS_DIRBLOCK, chain + (i + 1) * HPFS_DIRBLOCK);
       }
       return chain + 100 * HPFS_DIRBLOCK;
     },
     browse, rc_invalid_data, "HPFS directory block at sector 0x%X: the directory tree is more than 100 levels deep\n"},
    {"a directory fnode naming a file fnode as its block",
     [](Writer &w, Volume &v) {
       Writer::put32(w.at(v.sub) + 0x48, v.in);
       return v.in;
     },
     [](const Volume &v) { return qrnHpfsDirblock2List(0, v.in); }, rc_invalid_data,
     "HPFS directory block at sector 0x%X: the sector holds no directory block\n"},
    {"a rename under a directory fnode with no block",
     [](Writer &w, Volume &v) {
       Writer::put32(w.at(v.sub) + 0x44, 1);              // a leaf of one sector: no directory block
       return v.sub;
     },
     [](const Volume &v) {
       char from[] = "IN.TXT";
       char to[]   = "ON.TXT";

       return qrnHpfsUpdateFileName(v.in, 0, from, to);
     },
     rc_invalid_data, "HPFS directory fnode at sector 0x%X: the directory's fnode leads to no directory block\n"},
  };

  OvSetAnsiMode(OV_ANSI_OFF);
  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    qrntest::TempDir dir;
    Writer           w(40000);
    Volume           v;

    w.build();
    v.tree = w.addFile("", "TREE.BIN", std::string(512 * 20, 'T'), 1, 1, 1, 10);
    v.ea   = w.addFile("", "PLAIN.TXT", "p");
    v.sub  = w.addDir("", "SUB");
    v.in   = w.addFile("SUB", "IN.TXT", "i");
    w.finish();
    v.subBlock = w.manifest().find("SUB")->topBlock;
    ULONG place = c.patch(w, v);

    ASSERT_TRUE(w.write(dir.file("h.img")));
    ASSERT_EQ(qrntest::openImageStore(dir.file("h.img"), TRUE), rc_ok);
    ASSERT_EQ(qrnHpfsInit(""), rc_ok);
    qrntest::useFallbackSectorList();
    OvForgetWarnings();
    {
      qrntest::PrintCapture out;

      // Twice in one command: the second meets the place already told.
      EXPECT_EQ(c.call(v), c.rc);
      EXPECT_EQ(c.call(v), c.rc);
      char expect[200];

      snprintf(expect, sizeof(expect), c.line, (unsigned)place);
      EXPECT_EQ(out.text(), expect);
    }
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
  }
}

// A loop below a directory's top block: each walk still reaches the file in
// that directory and the file after it in the root, and reports the damage
// as its result instead of success.
TEST(HpfsDamage, WalksGoOnPastADamagedLowerBlockAndFail)
{
  static std::vector<ULONG> seen;
  struct WalkCase
  {
    const char *label;
    ULONG (*walk)(ULONG root, ULONG sub);         // fills seen with the fnodes reached
    bool        fromRoot;                         // else the walk covers SUB alone
  };
  const WalkCase cases[] = {
    {"browse",
     [](ULONG, ULONG sub) {
       ULONG rc = qrnHpfsMakeBrowseList(sub, 0, nullptr, nullptr);

       seen.assign(qrna->snlist + 1, qrna->snlist + 1 + qrna->snlist[0]);
       return rc;
     },
     false},
    {"iterator",
     [](ULONG root, ULONG) {
       QRNFINDINFO fi{};

       fi.sn       = root;
       fi.callback = [](ULN64 sn, ULN64, char *, void *) -> ULONG {
         seen.push_back((ULONG)sn);
         return rc_ok;
       };
       return qrnHpfsIterator(0, 'x', nullptr, &fi);
     },
     true},
    {"count of the referenced fnodes",
     [](ULONG, ULONG) {
       ULONG    chunks = 0;
       S_SPACE *space  = nullptr;
       ULONG    rc     = qrnHpfsRefFnodes2Space(0, &chunks, &space);

       for (ULONG c = 0; c < chunks; c++)
       {
         for (ULN64 i = 0; i < space[c].size; i++)
         {
           seen.push_back((ULONG)(space[c].start + i));
         }
       }
       OvFreeMemory(space);
       return rc;
     },
     true},
  };

  OvSetAnsiMode(OV_ANSI_OFF);
  for (const WalkCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    qrntest::TempDir dir;
    Writer           w(40000);

    w.build();
    ULONG sub   = w.addDir("", "SUB");
    ULONG in    = w.addFile("SUB", "IN.TXT", "i");
    ULONG after = w.addFile("", "ZZZ.TXT", "z");
    w.finish();
    ULONG block = w.manifest().find("SUB")->topBlock;
    ULONG root  = w.manifest().root;

    pointDown(w, block, block);
    ASSERT_TRUE(w.write(dir.file("h.img")));
    ASSERT_EQ(qrntest::openImageStore(dir.file("h.img"), TRUE), rc_ok);
    ASSERT_EQ(qrnHpfsInit(""), rc_ok);
    qrntest::useFallbackSectorList();
    OvForgetWarnings();
    seen.clear();
    {
      qrntest::PrintCapture out;

      EXPECT_EQ(c.walk(root, sub), rc_invalid_data);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), in), seen.end());
    if (c.fromRoot)
    {
      EXPECT_NE(std::find(seen.begin(), seen.end(), after), seen.end());
    }
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
  }
}
// A callback that fails (a full list) ends the walk at a directory as it
// does at a file: the directory's entries are not walked and the failure
// is the walk's answer, where the walk into the directory used to replace it.
TEST(HpfsDamage, AFailingCallbackEndsTheWalkAtADirectory)
{
  static std::vector<ULONG> seen;
  static ULONG              refuse;
  qrntest::TempDir          dir;
  Writer                    w(40000);

  w.build();
  ULONG sub = w.addDir("", "SUB");
  ULONG in  = w.addFile("SUB", "IN.TXT", "i");
  w.finish();
  ASSERT_TRUE(w.write(dir.file("h.img")));
  ASSERT_EQ(qrntest::openImageStore(dir.file("h.img"), TRUE), rc_ok);
  ASSERT_EQ(qrnHpfsInit(""), rc_ok);
  qrntest::useFallbackSectorList();
  seen.clear();
  refuse = sub;
  QRNFINDINFO fi{};

  fi.sn       = w.manifest().root;
  fi.callback = [](ULN64 sn, ULN64, char *, void *) -> ULONG {
    seen.push_back((ULONG)sn);
    return (sn == refuse) ? (ULONG)rc_cmd_failed : (ULONG)rc_ok;
  };
  EXPECT_EQ(qrnHpfsIterator(0, 'x', nullptr, &fi), (ULONG)rc_cmd_failed);
  EXPECT_NE(std::find(seen.begin(), seen.end(), sub), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), in), seen.end());
  (void)qrnHpfsClose(0, 0, nullptr, nullptr);
  qrntest::closeStoresAndMappings();
}
} // namespace
