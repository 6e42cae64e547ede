// FAT directories end to end on trees mtools writes at test time: the
// lookup table, the tree walk and the recovery against mdir and mcopy, the
// path search, the listing, the saved names and times, a deleted file's
// contiguous guess, damaged chains and a directory loop.  Every run only
// reads: the image's hash stays the same.
#include "tests/command/image_cases.h"
#include "tests/fs/fsimage.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
using fsimg::shellQuote;

// Long names, two of non-Latin letters, a 7-level tree, a fragmented file
// (f2.bin's gap), an empty file and deleted files.
const char kTree[] =
  " && export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8"
  " && printf 'hello\\n' > a.txt && : > empty.txt && head -c 50000 /dev/urandom > big.bin"
  " && head -c 3000 /dev/urandom > gone.bin && printf 'alpha\\n' > u1 && printf 'beta\\n' > u2"
  " && mmd -i v.img ::/d1 ::/d1/d2 ::/l1 ::/l1/l2 ::/l1/l2/l3 ::/l1/l2/l3/l4 ::/l1/l2/l3/l4/l5"
  " ::/l1/l2/l3/l4/l5/l6 ::/l1/l2/l3/l4/l5/l6/l7"
  " && mcopy -i v.img a.txt '::/d1/d2/A long file name.txt' && mcopy -i v.img a.txt ::/l1/l2/l3/l4/l5/l6/l7/deep.txt"
  " && mcopy -i v.img empty.txt ::/empty.txt && mcopy -i v.img a.txt ::/f1.txt && mcopy -i v.img gone.bin ::/f2.bin"
  " && mcopy -i v.img a.txt ::/f3.txt && mdel -i v.img ::/f2.bin && mcopy -i v.img big.bin ::/frag.bin"
  " && mcopy -i v.img u1 '::/Ωμέγα.txt' && mcopy -i v.img u2 '::/Привет.txt'"
  " && mcopy -i v.img a.txt ::/d1/d2/old.txt && mdel -i v.img ::/d1/d2/old.txt"
  " && mcopy -i v.img gone.bin '::/d1/Deleted contiguous file.bin' && mdel -i v.img '::/d1/Deleted contiguous file.bin'";

struct Tree
{
  qrntest::TempDir dir;
  std::string      img;
  std::string      hash;

  explicit Tree(const std::string &make)
  {
    img = dir.file("v.img");
    EXPECT_EQ(fsimg::run("cd " + shellQuote(dir.path()) + " && " + make + " >/dev/null" + kTree + " 2>&1").exitCode,
              0);
    hash = fsimg::sha256(img);
  }
  ~Tree() { EXPECT_EQ(hash, fsimg::sha256(img)) << "the image was written"; }

  qrntest::RunResult run(const std::string &commands, const char *input = nullptr)
  {
    return imgcase::runIn(dir, ("im -R- v.img -q#" + commands).c_str(), nullptr, input);
  }
  std::string sh(const std::string &cmd) { return fsimg::run("cd " + shellQuote(dir.path()) + " && " + cmd).output; }
};

// The byte offset of the 32-byte entry whose 11-byte name is given, after
// from; npos when none.
size_t entryOffset(const std::string &img, const std::string &name83, size_t from = 0)
{
  std::ifstream     f(img, std::ios::binary);
  std::stringstream s;

  s << f.rdbuf();
  std::string data = s.str();

  for (size_t at = from - from % 32; at + 32 <= data.size(); at += 32)
  {
    if (data.compare(at, 11, name83) == 0)
    {
      return at;
    }
  }
  return std::string::npos;
}

void patch(const std::string &img, size_t offset, const std::string &bytes)
{
  std::fstream f(img, std::ios::binary | std::ios::in | std::ios::out);

  f.seekp((std::streamoff)offset);
  f.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string le16(ULONG v)
{
  return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF)};
}

class FatTreeE2e : public ::testing::TestWithParam<const char *>
{
};

// The lookup table holds no error on a fresh tree, the walk finds what
// mdir lists (the empty file, which has no cluster, too), and the
// recovered tree equals mcopy's, times included.
TEST_P(FatTreeE2e, WalkAndRecoverAgreeWithMtools)
{
  Tree t(GetParam());

  ASSERT_EQ(fsimg::run("fsck.fat -n " + shellQuote(t.img) + " >/dev/null").exitCode, 0);
  std::string listed = t.sh("MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 mdir -/ -b -i v.img :: | wc -l");
  ULONG       items  = (ULONG)std::stoul(listed);
  std::string out    = t.dir.file("out");
  std::string ref    = t.dir.file("ref");

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out) + " " + shellQuote(ref) + " && cd " + shellQuote(ref) +
                       " && MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 mcopy -s -m -i ../v.img ::/ .").exitCode, 0);
  qrntest::RunResult r = t.run("slt#check#dirfind#recover " + out + " *");

  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {"Total errors/warnings detected:   0",
                                    ("Nr of items Found : " + std::to_string(items) + "\n").c_str(),
                                    "files recovered, 0 failed"}, {"Warning:"});
  EXPECT_EQ(fsimg::run("diff -r " + shellQuote(out) + " " + shellQuote(ref)).output, "");
  std::string times = "find . -type f -printf '%P %T@\\n' | sort";
  EXPECT_EQ(fsimg::run("cd " + shellQuote(out) + " && " + times).output,
            fsimg::run("cd " + shellQuote(ref) + " && " + times)
              .output);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FatTreeE2e,
                         ::testing::Values("mkfs.fat -C -F 12 v.img 1440", "mkfs.fat -C -F 16 v.img 32768",
                                           "mkfs.fat -C -F 32 v.img 80000", "mkfs.fat -C -F 16 -f 1 v.img 32768",
                                           "mkfs.fat -C -F 12 -s 64 v.img 65536",
                                           "mkfs.fat -C -F 12 v.img 16384"));

struct CmdCase
{
  const char               *name;
  const char               *commands;
  std::vector<const char *> expect;   // in this order
  std::vector<const char *> absent;
};

void PrintTo(const CmdCase &c, std::ostream *os)
{
  *os << c.name;
}

class FatCmdE2e : public ::testing::TestWithParam<CmdCase>
{
};

const CmdCase kCmdCases[] =
{
  {"findpath_long_name", "findpath /d1/d2/A long file name.txt",
   {"for 'd1'", "for 'A long file name.txt'", "Size  (DIR-entry) :        6 B bytes",
    "ALONGF~1 TXT             6", "A long file name.txt"}, {}},
  {"findpath_seven_levels", "findpath /l1/l2/l3/l4/l5/l6/l7/deep.txt",
   {"for 'l7'", "for 'deep.txt'", "Size  (DIR-entry) :        6 B bytes"}, {}},
  {"findpath_through_a_file", "findpath /f1.txt/x",
   {"is not a directory", "Msg: 3 "}, {"Size  (DIR-entry)"}},
  {"findpath_two_separators", "findpath /d1//d2", {"for 'd1'"}, {"for 'd2'", "Size  (DIR-entry)"}},
  // A typed trailing separator is not shown doubled, whichever it is.
  {"browse_trailing_separators", "browse d1\\d2/#browse /d1/d2\\\\#browse //",
   {" in /d1/d2/\n", " in /d1/d2/\n", " in ROOT\n"}, {"d2//", "d2/\\", " in ///"}},
  {"findpath_missing", "findpath /d1/nothing", {" - Search failed   for 'nothing'"}, {"Size  (DIR-entry)"}},
  {"name_before_the_table_path_after", "dirfind#list -f#slt#dirfind#list -f",
   {"0 A long file name.txt\n", "0 /d1/d2/A long file name.txt\n"}, {"0 /d1/d2/A long file name.txt\n0 A long"}},
  {"subdirectory_listing_dot_entries_and_deleted", "findpath /d1#d",
   {"Subdir cluster nr :", " Nr      Sector   Date (mod) Time", ".00000 0x", " D .  ", ".00001 0x", " D .. ",
    "4 entries are for deleted files, use 't -D' to display.."}, {"Deleted contiguous"}},
  // Its long-name slots are deleted entries too, shown as such.
  {"deleted_shown_with_D", "findpath /d1#d -D", {" D .. ", "ELETE~1 BIN         3.000", "4 entries are for deleted"},
   {}},
  // The root holds d1, l1, f1, f3, frag.bin, the empty file and the two
  // non-Latin files; the deleted ones are passed over.
  {"dirfind_depth_one", "dirfind 1", {"Nr of items Found : 8\n"}, {}},
  {"dirfind_directories_two_levels", "dirfind 2 -t:D", {"Nr of items Found : 4\n"}, {}},
  {"dirfind_files_of_a_subtree", "dirfind -t:f s l1", {"Nr of items Found : 1\n"}, {}},
  {"fi_entry_index_beyond_the_sector", "findpath /d1#fi -e:40", {"Msg: 246 "}, {"SectorNr 0"}},
  {"saveto_entry_index_beyond_the_sector", "findpath /d1#saveto . this -e:40", {"Msg: 246 "}, {"SaveTo"}},
};

TEST_P(FatCmdE2e, Runs)
{
  const CmdCase &c = GetParam();
  Tree           t("mkfs.fat -C -F 16 v.img 32768");

  qrntest::RunResult r = t.run(c.commands);

  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  imgcase::expectInOrder(r.output, c.expect, c.absent);
}

INSTANTIATE_TEST_SUITE_P(Cases, FatCmdE2e, ::testing::ValuesIn(kCmdCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The two non-Latin names become two host files in UTF-8; the deleted
// contiguous file comes back from its entry under its whole long name,
// in its folder's place below the destination although no table was built.
TEST(FatSaveE2e, NamesAndTheContiguousGuess)
{
  Tree        t("mkfs.fat -C -F 16 v.img 32768");
  std::string out = t.dir.file("out");

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out)).exitCode, 0);
  size_t del = entryOffset(t.img, "\xE5" "ELETE~1BIN");

  ASSERT_NE(del, std::string::npos);
  char cmd[256];

  // mtools gives the two non-Latin names the short names _____ and ______.
  size_t omega = entryOffset(t.img, "_____   TXT");
  size_t privet = entryOffset(t.img, "______  TXT");

  ASSERT_NE(omega, std::string::npos);
  ASSERT_NE(privet, std::string::npos);
  snprintf(cmd, sizeof(cmd), "saveto %s 0x%zx -e:%zu#saveto %s 0x%zx -e:%zu#saveto %s 0x%zx -e:%zu", out.c_str(),
           omega / 512, (omega % 512) / 32, out.c_str(), privet / 512, (privet % 512) / 32, out.c_str(), del / 512,
           (del % 512) / 32);
  qrntest::RunResult r = t.run(cmd);

  SCOPED_TRACE(r.output);
  EXPECT_EQ(t.sh("cat out/Ωμέγα.txt out/Привет.txt"), "alpha\nbeta\n");

  // A deleted entry without a long name is named with '!' first.
  size_t gone = entryOffset(t.img, "\xE5" "LD     TXT");

  ASSERT_NE(gone, std::string::npos);
  snprintf(cmd, sizeof(cmd), "fi 0x%zx -e:%zu", gone / 512, (gone % 512) / 32);
  EXPECT_NE(t.run(cmd).output.find(" !ld.txt\n"), std::string::npos);
  EXPECT_EQ(fsimg::run("cmp " + shellQuote(out + "/d1/Deleted contiguous file.bin") + " " + shellQuote(t.dir.file("gone.bin"))).exitCode,
            0);
}

// A chain cut in both FAT copies is saved up to the cut with a warning, and
// the table check names the file as fsck.fat does; an entry whose size is
// far below its chain gets the too-long warning.
TEST(FatDamageE2e, CutChainAndShortSize)
{
  Tree               t("mkfs.fat -C -F 16 v.img 32768");
  std::vector<ULONG> chain = fsimg::showfatChain(t.img, "::/frag.bin");

  ASSERT_GT(chain.size(), 4u);
  std::string v    = fsimg::tool("fsck.fat -n -v " + shellQuote(t.img));
  ULONG       fat1 = fsimg::num(v, "First FAT starts at byte \\d+ \\(sector (\\d+)\\)");
  ULONG       per  = fsimg::num(v, "bytes per FAT \\(= (\\d+) sectors\\)");

  for (ULONG copy = 0; copy < 2; copy++)
  {
    patch(t.img, (size_t)(fat1 + copy * per) * 512 + chain[2] * 2, le16(0));
  }
  size_t f1 = entryOffset(t.img, "F1      TXT");

  ASSERT_NE(f1, std::string::npos);
  size_t big = entryOffset(t.img, "FRAG    BIN");

  ASSERT_NE(big, std::string::npos);
  t.hash = fsimg::sha256(t.img);
  std::string fsck = fsimg::run("fsck.fat -n " + shellQuote(t.img) + " 2>&1").output;

  EXPECT_NE(fsck.find("/FRAG.BIN\n  Contains a free cluster"), std::string::npos) << fsck;
  std::string out = t.dir.file("out");

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out)).exitCode, 0);
  char save[64];

  snprintf(save, sizeof(save), " 0x%zx -e:%zu", big / 512, (big % 512) / 32);
  qrntest::RunResult r = t.run(std::string("saveto ") + out + save);

  EXPECT_NE(r.output.find("Warning: Allocation chain ends in a free cluster\nSaveTo"), std::string::npos) << r.output;
  r = t.run("slt#check");
  imgcase::expectInOrder(r.output, {"/frag.bin", "- Allocation chain ends in a free cluster",
                                    "Total errors/warnings detected:   2"}, {});

  // The file of 6 bytes pointed at the fragmented chain.
  patch(t.img, f1 + 26, le16(chain[0]));
  t.hash = fsimg::sha256(t.img);
  r      = t.run("slt#check");
  EXPECT_NE(r.output.find("Cluster chain is too long for specified item"), std::string::npos) << r.output;
}

// An entry whose size says 4 GiB over a chain of 35 clusters of 2 KiB: the
// save writes what the chain holds, as mcopy does, and says that the file
// is not whole; fsck.fat names the same chain length.
TEST(FatDamageE2e, SizeBeyondTheChain)
{
  Tree   t("mkfs.fat -C -F 16 -s 4 v.img 32768 && head -c 70000 /dev/urandom > h.bin && mcopy -i v.img h.bin ::/huge.bin");
  size_t e = entryOffset(t.img, "HUGE    BIN");

  ASSERT_NE(e, std::string::npos);
  patch(t.img, e + 28, std::string(4, '\xff'));
  t.hash = fsimg::sha256(t.img);
  EXPECT_NE(fsimg::run("fsck.fat -n " + shellQuote(t.img) + " 2>&1").output.find("cluster chain length is 71680 bytes"),
            std::string::npos);
  std::string out = t.dir.file("out");

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out)).exitCode, 0);
  for (const char *cmd : {"saveto out 0x%zx -e:%zu", "browse /#recover out *"})
  {
    char line[128];

    ASSERT_EQ(fsimg::run("rm -f " + shellQuote(out + "/huge.bin")).exitCode, 0);
    snprintf(line, sizeof(line), cmd, e / 512, (e % 512) / 32);
    qrntest::RunResult r = t.run(line);

    SCOPED_TRACE(std::string(line) + "\n" + r.output);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("size 4294967295 in the entry, 71680 in its clusters: saved 71680\n"), std::string::npos);
    EXPECT_EQ(t.sh("stat -c %s out/huge.bin"), "71680\n");
    EXPECT_EQ(t.sh("head -c 70000 out/huge.bin | cmp - h.bin && echo same"), "same\n");
  }
}

// A subdirectory entry pointing at an ancestor's cluster ends the table
// build and the tree walk with a message instead of recursing for ever.
TEST(FatDamageE2e, DirectoryLoopEndsTheWalks)
{
  Tree               t("mkfs.fat -C -F 32 v.img 80000");
  std::vector<ULONG> l1 = fsimg::showfatChain(t.img, "::/l1");
  size_t             l3 = entryOffset(t.img, "L3         ");

  ASSERT_FALSE(l1.empty());
  ASSERT_NE(l3, std::string::npos);
  patch(t.img, l3 + 20, le16(l1[0] >> 16));
  patch(t.img, l3 + 26, le16(l1[0] & 0xFFFF));
  t.hash = fsimg::sha256(t.img);

  qrntest::RunResult r = t.run("slt#dirfind");

  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {"a directory already in the tree; not walked again", "Executing: dirfind",
                                    "a directory already in the tree; not walked again", "Nr of items Found :"}, {});

  // The saves find their paths up the ".." entries, which the loop leaves
  // sound: the walk's entries land where mcopy has them.
  std::string out = t.dir.file("out");

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out)).exitCode, 0);
  r = t.run("dirfind#recover " + out + " *");
  EXPECT_NE(r.output.find(" files recovered, 0 failed"), std::string::npos) << r.output;
  EXPECT_EQ(t.sh("cat out/d1/d2/'A long file name.txt' out/f1.txt"), "hello\nhello\n");
}

// An imported list entry whose index lies beyond the sector's entries is
// refused by the list display (one of 16 in a 512-byte sector).
TEST(FatDamageE2e, ImportedEntryBeyondTheSector)
{
  Tree t("mkfs.fat -C -F 16 v.img 32768");

  ASSERT_EQ(fsimg::run("printf '0x44 8028\\n' > " + shellQuote(t.dir.file("l.lsn"))).exitCode, 0);
  qrntest::RunResult r = t.run("import l.lsn#list -f");

  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {"SN list contains  : 1 entries", "SN list contains  : 1 entries"},
                         {"000000000044 8028 "});
}
// A free entry before used ones is reported before the first used entry
// after it.
TEST(FatDamageE2e, FreeEntryBeforeUsedOnes)
{
  Tree   t("mkfs.fat -C -F 16 v.img 32768");
  size_t f1 = entryOffset(t.img, "F1      TXT");

  ASSERT_NE(f1, std::string::npos);
  patch(t.img, f1, std::string(1, '\0'));
  t.hash = fsimg::sha256(t.img);
  char cmd[32];

  snprintf(cmd, sizeof(cmd), "0x%zx", f1 / 512);
  qrntest::RunResult r = t.run(cmd);

  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {" D L1 ", "WARNING: 1 Invalid ZERO entries, regular 'dir' will not see rest of directory!",
                                    " F3       TXT"}, {});
}

// Past 20 owner levels the path is the innermost names, without the
// leading separator.
TEST(FatPathE2e, DeeperThanTwentyLevels)
{
  std::string make = "mkfs.fat -C -F 16 v.img 32768 >/dev/null && export MTOOLS_SKIP_CHECK=1 && printf x > x";
  std::string dir;
  std::string tail;

  for (int i = 1; i <= 22; i++)
  {
    std::string n = std::to_string(i);

    dir.append("/n").append(n);
    make.append(" && mmd -i v.img ::").append(dir);
    if (i >= 3)
    {
      tail.append("n").append(n).append("/");
    }
  }
  make += " && mcopy -i v.img x ::" + dir + "/deep.txt && true";
  Tree t(make);

  qrntest::RunResult r = t.run("slt#dirfind#list -f");

  SCOPED_TRACE(r.output);
  EXPECT_NE(r.output.find("0 " + tail + "deep.txt\n"), std::string::npos);
  EXPECT_NE(r.output.find("0 /n1/n2/n3/\n"), std::string::npos);
}
// An EA file as OS/2 lays it out (no Debian tool writes one): an index
// cluster whose map sends EA index 1 to the second cluster, which holds one
// FEA for f1.txt.  Init reports it, the sectors are identified and shown,
// the listing and the entry display give the EA; a header without its
// signature is reported as corrupted.
TEST(FatEaE2e, IndexAndClusterOfATestMadeFile)
{
  Tree        t("mkfs.fat -C -F 16 v.img 32768");
  std::string ea(4096, '\0');   // two clusters of 4 sectors
  std::string fea = std::string("\0\x08\x09\0.SUBJECT\0\xFD\xFF\x05\0hello", 22);

  ea.replace(0, 2, "ED");
  ea.replace(32, 2, le16(1));                 // one index cluster
  ea.replace(508, 2, le16(1));
  ea.replace(510, 2, le16(1));                // highest index in use
  ea.replace(512 + 2, 2, le16(0));            // map[1]: the first cluster after the index
  ea.replace(2048, 2, "EA");
  ea.replace(2048 + 2, 2, le16(1));
  ea.replace(2048 + 8, 6, "F1.TXT");
  ea.replace(2048 + 26, 2, le16((ULONG)fea.size()));
  ea.replace(2048 + 30, fea.size(), fea);
  {
    std::ofstream f(t.dir.file("ea.bin"), std::ios::binary);
    f << ea;
  }
  ASSERT_EQ(fsimg::run("cd " + shellQuote(t.dir.path()) + " && export MTOOLS_SKIP_CHECK=1 && mcopy -i v.img ea.bin "
                       "::/eadata.sf && mattrib -i v.img +h +s ::/eadata.sf").exitCode, 0);
  std::vector<ULONG> chain = fsimg::showfatChain(t.img, "::/eadata.sf");
  std::string        v     = fsimg::tool("fsck.fat -n -v " + shellQuote(t.img));
  ULONG              data  = fsimg::num(v, "Data area starts at byte \\d+ \\(sector (\\d+)\\)");
  size_t             entry = entryOffset(t.img, "EADATA  SF ");
  size_t             f1    = entryOffset(t.img, "F1      TXT");

  ASSERT_EQ(chain.size(), 2u);
  ASSERT_NE(entry, std::string::npos);
  ASSERT_NE(f1, std::string::npos);
  patch(t.img, entry, "EA DATA  SF");
  patch(t.img, f1 + 20, le16(1));
  t.hash = fsimg::sha256(t.img);
  ULONG index = data + (chain[0] - 2) * 4;
  char  cmd[160];

  snprintf(cmd, sizeof(cmd), "0x%X#0x%X#findpath /f1.txt#0x%zx", (unsigned)index, (unsigned)index + 4, f1 / 512);
  qrntest::RunResult r = imgcase::runIn(t.dir, (std::string("im -R- v.img#") + cmd).c_str());
  char               column[16];

  snprintf(column, sizeof(column), "%8X", (unsigned)chain[1]);
  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {"EA data fragments : 1  ", "EA header sectors : ", "FAT1x EA data. sf",
                                    "Nr index clusters : 1\nMax used EA index : 1\n", "FAT1x, EA cluster",
                                    "Size of EA data   : 22    for filename: F1.TXT, EA data index : 1\n",
                                    "Name .SUBJECT", "hello", "for 'f1.txt'", "Size of EA data   : 22", "Name .SUBJECT",
                                    (std::string(" F1       TXT             6") + column).c_str()},
                         {"seems corrupted"});

  // A data size off the disk beyond the EA file is refused, not read.
  patch(t.img, (size_t)(index + 4) * 512 + 26, le16(0xFFFF));
  t.hash = fsimg::sha256(t.img);
  r = imgcase::runIn(t.dir, "im -R- v.img -q#findpath /f1.txt");
  imgcase::expectInOrder(r.output, {"for 'f1.txt'", "Msg: 207 "}, {"Size of EA data   : 65535"});

  patch(t.img, (size_t)index * 512, "XX");
  t.hash = fsimg::sha256(t.img);
  r      = imgcase::runIn(t.dir, "im -R- v.img");
  EXPECT_NE(r.output.find("OS/2 EA data file : EA DATA. SF seems corrupted!"), std::string::npos) << r.output;
}
}  // namespace
