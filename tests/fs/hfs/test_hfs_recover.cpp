// Recovering HFS+ trees: the browse list names every catalog record by its
// node and record index, so folders side by side in one node stay apart,
// and saves use the names as the catalog stores them (decomposed UTF-8),
// as tsk_recover writes them from the same volume.
#include "fs/hfs/hfs_mode.h"

#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tests/fs/hfs/hfsimage.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <cstdlib>
#include <map>
#include <set>

namespace
{
using namespace hfsimg;

class HfsRecover : public ::testing::Test
{
protected:
  qrntest::TempDir dir;
  Volume           v;

  void make(const std::string &script)
  {
    tool("mkdir -p " + shellQuote(dir.file("tree")) + " && cd " + shellQuote(dir.file("tree")) + " && " + script);
    // xorriso reads the tree's names in the locale's charset: UTF-8 here,
    // whatever the test run's own locale is.
    const char *was = getenv("LC_ALL");
    std::string kept = (was != nullptr) ? was : "";

    setenv("LC_ALL", "C.UTF-8", 1);
    v = build(dir.path());
    if (was != nullptr)
    {
      setenv("LC_ALL", kept.c_str(), 1);
    }
    else
    {
      unsetenv("LC_ALL");
    }
  }
  void TearDown() override
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }
  void open()
  {
    qrntest::useFallbackSectorList();
    ASSERT_EQ(qrntest::openImageStore(v.vol, TRUE), rc_ok);
    qrntest::PrintCapture out;
    (void)qrnHfsInit("HFS");
  }
  // The list entries after the parent entry, as (sn, info) with their path.
  std::map<std::pair<ULN64, ULN64>, std::string> listed()
  {
    std::map<std::pair<ULN64, ULN64>, std::string> entries;
    ULN64 first = (qrna->sninfo[0] & QRN_SNF_1ST_PARENT) ? 2 : 1;

    for (ULN64 i = first; i <= qrna->snlist[0]; i++)
    {
      char path[QRN_MAXPATH] = "";

      (void)qrnHfsLsnInfo2Path(qrna->snlist[i], (ULONG)(qrna->sninfo[i] & 0x7FFF), path);
      entries[{qrna->snlist[i], qrna->sninfo[i]}] = path;
    }
    return entries;
  }
};

// Three folders and their files fit in the root's one leaf node: each
// folder entry is its own (sn, info), and listing through it gives that
// folder's files only, as the recursion of a save walks them.
TEST_F(HfsRecover, FoldersInOneNodeAreEachTheirOwnEntry)
{
  make("for d in A B C; do mkdir $d; for i in 1 2; do echo $d$i > $d/f$i.txt; done; done");
  open();
  ASSERT_EQ(qrnHfsMakeBrowseList(qrnHfsNode2Lsn(v.firstLeaf), 0x8000, nullptr, nullptr), rc_ok);
  std::map<std::pair<ULN64, ULN64>, std::string> root = listed();
  std::set<ULN64>                                nodes;

  ASSERT_EQ(root.size(), 3u);
  for (const auto &[entry, path] : root)
  {
    nodes.insert(entry.first);
  }
  EXPECT_EQ(nodes.size(), 1u) << "the fixture is meant to hold the folders in one node";
  for (const auto &[entry, path] : root)
  {
    SCOPED_TRACE(path);
    ASSERT_EQ(qrnHfsMakeBrowseList(entry.first, entry.second, nullptr, nullptr), rc_ok);
    std::set<std::string> files;

    for (const auto &[e, p] : listed())
    {
      files.insert(p);
    }
    EXPECT_EQ(files, (std::set<std::string>{path + "f1.txt", path + "f2.txt"}));
  }
}

TEST_F(HfsRecover, SavedNamesAreTheStoredNamesInUtf8)
{
  make("echo latin > café.txt && echo cjk1 > 日本.txt && echo cjk2 > 中国.txt && echo cjk3 > 한국.txt && "
       "echo emoji > 'smile 😀.txt' && mkdir 'Ωμέγα dir' && echo greek > 'Ωμέγα dir/άλφα.txt'");
  tool("tsk_recover -e " + shellQuote(v.vol) + " " + shellQuote(dir.file("peer")) + " && rm -f " +
       shellQuote(dir.file("peer")) + "/'$'*");
  // xorriso's allocation file leaves the blocks of a tree this small free:
  // the save leaves that check out, the names are the matter here.
  qrntest::RunResult r    = run(dir, "im hfs.img#browse /#recover out * -r -A-");
  qrntest::RunResult diff = qrntest::run("cd " + shellQuote(dir.path()) + " && diff -r peer out");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(diff.exitCode, 0) << diff.output;
  EXPECT_EQ(diff.output, "");
  // Stored decomposed: e and the combining acute, not the composed é.
  EXPECT_EQ(qrntest::run("test -f " + shellQuote(dir.file("out/cafe\xcc\x81.txt"))).exitCode, 0)
      << qrntest::run("ls " + shellQuote(dir.file("out")) + " | od -c").output;
}
}
