// The test-side tree writer judged by the JFS tools: after its repair pass
// the volume checks clean and jfs_debugfs lists exactly what was written.
#include "tests/fs/jfs/jfstree.h"

#include <regex>
#include <set>
#include <tuple>

namespace
{
using qrntest::shellQuote;

// The command text goes through the shell's printf inside single quotes, so callers write newlines
// as a backslash and n for printf to expand, and must not pass a quote or a percent sign. The
// appended quit ends the session.
std::string debugfs(const std::string &img, const std::string &cmds)
{
  return jfsimg::tool("printf '" + cmds + "quit\\n' | jfs_debugfs " + shellQuote(img));
}

// "number<TAB>name" lines of one "dir N".
std::set<std::pair<ULONG, std::string>> listing(const std::string &img, ULONG dir)
{
  std::string out = debugfs(img, "dir " + std::to_string(dir) + "\\n");
  std::set<std::pair<ULONG, std::string>> r;
  // The match takes the newline before a line but not the one after it, so adjacent lines can each
  // match. Banner and prompt text without a number and a tab at the line start is skipped.
  std::regex line("(^|\\n)(\\d+)\\t([^\\n]+)");

  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
  {
    r.insert({(ULONG)std::stoul((*it)[2].str()), (*it)[3].str()});
  }
  return r;
}

// The image is built once for the suite and shared, so tests must only read it; a test that
// changed it would affect those run later.
class JfsTreeGen : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    dir_ = new qrntest::TempDir;
    img_ = dir_->file("t.img");
    tree_ = jfstree::populate(img_);
  }

  static void TearDownTestSuite()
  {
    delete dir_;
  }

  static qrntest::TempDir *dir_;
  static std::string       img_;
  static jfstree::Tree     tree_;
};

qrntest::TempDir *JfsTreeGen::dir_ = nullptr;
std::string       JfsTreeGen::img_;
jfstree::Tree     JfsTreeGen::tree_;

TEST_F(JfsTreeGen, TheRepairedVolumeChecksClean)
{
  qrntest::RunResult r = qrntest::run("jfs_fsck -n " + shellQuote(img_) + " 2>&1");

  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(JfsTreeGen, DirectoriesListWhatWasWritten)
{
  // Inode 2 is the JFS root directory. Comparing sets makes the on-disk entry order irrelevant.
  for (ULONG d : {2U, tree_.sub})
  {
    std::set<std::pair<ULONG, std::string>> expect;

    for (auto &[name, ino] : tree_.nodes.at(d).entries)
    {
      expect.insert({ino, jfsgen::narrow(name)});
    }
    EXPECT_EQ(listing(img_, d), expect) << "directory " << d;
  }
  // Three pages make the listing above cover a directory that has outgrown a single page.
  EXPECT_EQ(tree_.nodes.at(tree_.sub).pageBlocks.size(), 3U);
}

TEST_F(JfsTreeGen, FilesKeepTheirSizesAndExtents)
{
  struct FileCase
  {
    ULONG ino;
    // Written by hand rather than taken from the tree, so it also checks how the writer split the
    // data.
    ULONG extents;
  };
  for (FileCase c : {FileCase{tree_.readme, 1}, {tree_.thirteen, 3}, {tree_.fourteen, 2}, {tree_.far, 1},
                     {tree_.farIag, 1}, {tree_.sparse, 2}})
  {
    const jfsgen::Node &n = tree_.nodes.at(c.ino);
    std::string out = debugfs(img_, "inode " + std::to_string(c.ino) + "\\nx\\n");
    ULONG blocks = 0;

    for (const jfsgen::Piece &p : n.pieces)
    {
      blocks += p.blocks;
    }
    EXPECT_EQ(jfsimg::debugfsField(img_, "inode " + std::to_string(c.ino) + "\\nx", "di_size"), n.size) << out;
    // The block count covers the data and the tree pages, with each page counted as one block.
    EXPECT_EQ(jfsimg::debugfsField(img_, "inode " + std::to_string(c.ino) + "\\nx", "di_nblocks"),
              blocks + n.pageBlocks.size()) << out;
    EXPECT_EQ(n.dataBlocks.size(), c.extents);
  }
  const jfsgen::Node &sparse = tree_.nodes.at(tree_.sparse);
  // The size is rounded up to whole blocks: BLOCK + 1 bytes give 2. The last piece must end before
  // that, which leaves a hole at the tail.
  EXPECT_LT(sparse.pieces.back().offset + sparse.pieces.back().blocks, (sparse.size + jfsgen::BLOCK - 1) / jfsgen::BLOCK)
      << "a hole inside and one at the end";
  // The IAG the writer added counts the one extent and inode in it.
  EXPECT_EQ(jfsimg::debugfsField(img_, "iag 1\\nx", "nfreeexts"), 127U);
  // An inode extent holds 32 inodes and an IAG maps 128 extents, so one of each in use leaves 31
  // and 127 free.
  EXPECT_EQ(jfsimg::debugfsField(img_, "iag 1\\nx", "nfreeinos"), 31U);
  EXPECT_EQ(jfsimg::debugfsField(img_, "iag 1\\nx", "iagnum"), 1U);
  // The inode beyond the first extent got an extent of its own.
  std::string out = debugfs(img_, "inode " + std::to_string(tree_.far) + "\\nx\\n");
  EXPECT_EQ(out.find("at block 28,"), std::string::npos) << out;
  EXPECT_NE(debugfs(img_, "inode " + std::to_string(tree_.unlinked) + "\\nx\\n").find("di_nlink:\t\t0"),
            std::string::npos);
}
}

namespace
{
// Every live file's xtree root lists the extents as written: offset, length
// and block of each piece, or the leaf page under an internal root.
TEST_F(JfsTreeGen, XtreeRootsHoldTheWrittenExtents)
{
  std::regex len("xad\\.len\\s+0x([0-9a-f]+)");
  std::regex at("xad\\.off\\s+(\\d+)\\s+xad\\.addr\\s+(\\d+)");

  for (auto &[n, node] : tree_.nodes)
  {
    if (node.dir || node.nlink == 0 || node.pieces.empty())
    {
      continue;
    }
    // (offset, length, block) of each root entry.
    std::vector<std::tuple<ULN64, ULN64, ULN64>> expect;
    if (node.internalRoot)
    {
      // An internal root has one entry of length 1 that points at the leaf page and starts at the
      // first piece's offset.
      expect.emplace_back(node.pieces[0].offset, 1, node.pageBlocks.at(0));
    }
    else
    {
      for (size_t p = 0; p < node.pieces.size(); p++)
      {
        expect.emplace_back(node.pieces[p].offset, node.pieces[p].blocks, node.dataBlocks[p]);
      }
    }
    std::string cmds = "xtree " + std::to_string(n) + "\\n";
    for (size_t i = 0; i < expect.size(); i++)
    {
      // One empty line per expected entry steps the display onward, so three entries send three
      // before x leaves it.
      cmds += "\\n";
    }
    std::string out = debugfs(img_, cmds + "x\\n");
    std::vector<std::tuple<ULN64, ULN64, ULN64>> got;
    const std::sregex_iterator end;
    auto l = std::sregex_iterator(out.begin(), out.end(), len);
    // Both iterators advance together, pairing each length with its offset and address. Lengths
    // are hexadecimal, so 0x10 is read as 16, while the other two are decimal.
    for (auto a = std::sregex_iterator(out.begin(), out.end(), at); a != end && l != end; ++a, ++l)
    {
      got.emplace_back(std::stoull((*a)[1].str()), std::stoull((*l)[1].str(), nullptr, 16), std::stoull((*a)[2].str()));
    }
    EXPECT_EQ(got, expect) << "inode " << n << "\n" << out;
  }
}
}
