// HFS+ mode through the program, on volumes xorriso wrote and sleuthkit
// reads: set-up and volume header against fsstat and the header node, the
// catalog search and paths, listings against fls, saved files against icat
// and istat, and the label rewrite checked by fsstat and fls.
#include "tests/fs/hfs/hfsimage.h"

#include <sstream>
#include <sys/stat.h>

namespace
{
using namespace hfsimg;

// A scratch folder with the tree, the hybrid image and the volume cut from it. Each test makes its
// own, so patches do not reach other tests. Without many the catalog is a single leaf, node 1, on
// which several tests rely; with 10000 files it gets index levels.
struct Small
{
  qrntest::TempDir dir;
  Volume           v;

  explicit Small(unsigned many = 0)
  {
    makeTree(dir.path(), many);
    v = build(dir.path());
  }
  // A failing command ends this run; tests that must get past one call hfsimg::run with goOn
  // instead.
  qrntest::RunResult run(const std::string &cmds) const { return hfsimg::run(dir, cmds); }
};

TEST(HfsSetUp, SummaryMatchesFsstatAndTheHeaderNode)
{
  Small       s(10000);
  std::string fs  = tool("fsstat -f hfs " + shellQuote(s.v.vol));
  auto        r   = s.run("im hfs.img");
  char        files[96];
  char        cat[128];
  char        depth[64];

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The expected lines come from two sources apart from the program: the counts from fsstat, the
  // node size, root and depth from the header node as decode() read it. The field widths are part
  // of the comparison.
  snprintf(files, sizeof(files), "Number of files   : %10s   Directories: %10s",
           grab(fs, "Number of files: ([0-9]+)").c_str(), grab(fs, "Number of folders: ([0-9]+)").c_str());
  snprintf(cat, sizeof(cat), "Catalog node size : %4u bytes   Root Node : 0x%8.8x  CompareCase: insensitive",
           s.v.nodeSize, s.v.root);
  snprintf(depth, sizeof(depth), "      Btree depth :%4u levels", s.v.depth);
  EXPECT_GT(s.v.depth, 1u) << "the large catalog has index nodes";
  imgcase::expectInOrder(r.output, {files, "Size each  block  :       2048   Bytes, 4 sectors/block", cat, depth,
                                    "Allocated sectors : "}, {"defaults used"});
}

struct CodeCase
{
  const char *name;
  const char *code;            // nullptr: as xorriso wrote it
  std::vector<const char *> expect;
};

// GoogleTest finds this overload by the parameter's type and shows the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.name; }

class HfsWriterCode : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(HfsWriterCode, ShownWithItsText)
{
  const CodeCase &c = GetParam();
  Small           s;

  if (c.code != nullptr)
  {
    // Both headers carry the code: the primary and the alternate one.
    writeAt(s.v.vol, 1024 + 8, c.code, 4);
    // The alternate header starts 1024 bytes before the end of the volume. With 1000 blocks of
    // 2048 bytes that is 2048000 - 1024 = 2046976, and the code is written 8 bytes further on.
    writeAt(s.v.vol, (uint64_t)s.v.blocks * s.v.blockSize - 1024 + 8, c.code, 4);
  }
  // A header the mode selection does not take is set up on request.
  auto r = hfsimg::run(s.dir, "im hfs.img -a-#fs HFS#super", TRUE);

  imgcase::expectInOrder(r.output, c.expect, {});
}

// The code is four characters shown as one big-endian number: "10.0" is 31 30 2e 30 and so
// 0x31302e30. In "li\x01o" the hex escape ends before the o, which is no hex digit, so this string
// has four characters as well, one of them unprintable.
INSTANTIATE_TEST_SUITE_P(
  Codes, HfsWriterCode,
  ::testing::Values(
    CodeCase{"as_written", nullptr,
             {"HFS version value : 0x0004,      Sig: 0x482b = HFS+, case insensitive",
              "Last mounted   by : 0x6c69736f = liso        = Unknown, or not supported!"}},
    CodeCase{"mac_os_x", "10.0", {"Last mounted   by : 0x31302e30 = 10.0        = HFS+ Mac OS X, non journaled"}},
    CodeCase{"linux_mount", "H+Lx", {"Last mounted   by : 0x482b4c78 = H+Lx        = Unknown, or not supported!"}},
    CodeCase{"control_byte", "li\x01o", {"Error reading HFS+ volume header at byte offset 1024, defaults used!"}}),
  [](const ::testing::TestParamInfo<CodeCase> &i) { return std::string(i.param.name); });

TEST(HfsSetUp, PartitionListingNamesTheVolume)
{
  Small s;
  auto  r = s.run("attach -i:hfs.iso");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The bars are escaped because they are the column borders of the listing, not alternatives of
  // the expression.
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\\|Apple_HFS +\\|HFS +\\|macOS +\\|QTEST +\\|"))) << r.output;
}

TEST(HfsSetUp, VolumeInsideItsMapIsAnalysed)
{
  Small s;
  auto  r = s.run("attach -i:hfs.iso#part 3#cats 2 readme.txt");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Here the volume does not begin at the first sector of the store, yet the record is in node 1
  // as in the volume cut out: node numbers count within the catalog.
  imgcase::expectInOrder(r.output, {"Partition Label  : QTEST", "Number of files   : ",
                                    "Folder/File record found in node 0x00000001 for CnID 2 name 'readme.txt'",
                                    "Found path to root: '/readme.txt'"}, {});
}

TEST(HfsCatalog, RootFolderListsWhatFlsLists)
{
  Small       s;
  std::string fl = tool("fls -f hfs " + shellQuote(s.v.vol));
  auto        r  = s.run("im hfs.img -a-#folder 2");
  std::istringstream in(fl);
  std::string        line;
  unsigned           n = 0;

  EXPECT_EQ(r.exitCode, 0) << r.output;
  while (std::getline(in, line))
  {
    // fls puts a tab between the ID and the name. On a line without one, npos + 1 wraps to 0 and
    // the whole line is taken as the name.
    std::string name = line.substr(line.find('\t') + 1);

    // Names with a leading dollar sign are those fls gives to the volume's own metadata files;
    // they are not entries of the tree.
    if (name[0] != '$')
    {
      n++;
      EXPECT_TRUE(std::regex_search(r.output, std::regex(" [0-7]{3} " + name + "( |$|\n)"))) << name << "\n" << r.output;
    }
  }
  // readme.txt, dir1, empty.txt and link. The count also keeps the loop from passing on an empty
  // fls listing.
  EXPECT_EQ(n, 4u);
  EXPECT_NE(r.output.find(" link                -> readme.txt"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(" Small.TXT"), std::string::npos) << "only the root's own entries";
}

// A name that the catalog search does not find is a normal answer with exit code 0, the default
// here; a path that cannot be followed ends with 3.
struct SearchCase
{
  const char *name;
  bool        hfsx;
  const char *command;
  const char *expect;
  int         exitCode = 0;
};

void PrintTo(const SearchCase &c, std::ostream *os) { *os << c.name; }

class HfsSearch : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(HfsSearch, KeyOrderOfTheVolume)
{
  const SearchCase &c = GetParam();
  Small             s;

  if (c.hfsx)
  {
    // Three changes turn the volume into HFSX with binary compare: the signature, version 5 and
    // the key compare type in the header node. That byte is at 51, 14 for the node descriptor plus
    // 37 in the header record; 0xBC stands for binary compare. The records stay where xorriso put
    // them.
    std::vector<unsigned char> h = s.v.node(0);

    writeAt(s.v.vol, 1024, "HX", 2);
    // The first byte is zero, so the length has to be given; as a C string this would be empty.
    writeAt(s.v.vol, 1024 + 2, "\x00\x05", 2);
    h[51] = 0xBC;
    s.v.putNode(0, h);
  }
  auto r = s.run(std::string("im hfs.img -a-#") + c.command);

  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
}

// The same command can stand with and without hfsx: README.TXT is found where case is folded and
// not found in the binary compare. Paths carry doubled backslashes for C++, so the case with two
// separators reaches the program as \dir1\\sub. Node 99 is reported in hex, 0x63.
INSTANTIATE_TEST_SUITE_P(
  Names, HfsSearch,
  ::testing::Values(
    SearchCase{"exact", false, "cats 2 readme.txt",
               "Folder/File record found in node 0x00000001 for CnID 2 name 'readme.txt'"},
    SearchCase{"folded", false, "cats 2 README.TXT",
               "Folder/File record found in node 0x00000001 for CnID 2 name 'README.TXT'"},
    SearchCase{"binary_compare", true, "cats 2 README.TXT",
               "File/Folder  name : 'README.TXT' not found in folder CnID 2"},
    SearchCase{"binary_exact", true, "cats 2 readme.txt", "Folder/File record found in node 0x00000001"},
    SearchCase{"thread", false, "cats 2", "D-thrd id        2 Fldr        1 QTEST"},
    SearchCase{"missing", false, "cats 2 nothere", "File/Folder  name : 'nothere' not found in folder CnID 2"},
    SearchCase{"path", false, "\\dir1\\sub\\Small.TXT", "Found path to root: '/dir1/sub/Small.TXT'"},
    SearchCase{"path_folder", false, "\\dir1\\sub", "Found path to root: '/dir1/sub/'"},
    SearchCase{"path_missing", false, "\\dir1\\nosub\\Small.TXT", " - Search failed  for 'nosub'", 3},
    SearchCase{"path_double_separator", false, "\\dir1\\\\sub", "Path not found", 3},
    SearchCase{"header_node", false, "node 0", "Catalog node size : 4096 bytes   Root Node : 0x00000001"},
    SearchCase{"label_record", false, "node 1 -p:1", "Showing records for parent-folderID: 0x00000001  = LABEL"},
    SearchCase{"node_beyond", false, "node 99", "Invalid  NODE  nr : 0x00000063"},
    SearchCase{"block_beyond", false, "bl 0x9999", "Invalid block   nr: 0x00009999"},
    SearchCase{"help", false, "?", " CATS Fid [name] = Catalog search for folder-CnID, [containing filename]"}),
  [](const ::testing::TestParamInfo<SearchCase> &i) { return std::string(i.param.name); });

// Where the path command finds a record: its node LSN and record index.
std::pair<std::string, std::string> position(const Small &s, const std::string &path)
{
  // The path goes in without a leading separator, which is added here. Both results stay text, the
  // LSN in hex and the index in decimal, ready to be put into a saveto command. If the line is
  // missing the test is marked as failed and both strings are empty.
  auto        r = s.run("im hfs.img -a-#\\" + path);
  std::smatch m;

  EXPECT_TRUE(std::regex_search(r.output, m, std::regex("\n   (0x[0-9A-F]+) +([0-9]+) "))) << r.output;
  return {m[1].str(), m[2].str()};
}

// Every file record of the leaf chain, and with the root selected only the
// root's own entries, across all leaf nodes.
TEST(HfsCatalog, LeafWalksCoverTheLargeCatalog)
{
  Small       s(10000);
  std::string fs    = tool("fsstat -f hfs " + shellQuote(s.v.vol));
  auto        all   = s.run("im hfs.img -a-#folder 0");
  char        leaf[32];

  // The walk starts at the first leaf because the root is an index node in a catalog of this size.
  snprintf(leaf, sizeof(leaf), "node 0x%x -p:2 -auto", s.v.firstLeaf);
  auto root = s.run(std::string("im hfs.img -a-#") + leaf);

  EXPECT_EQ(all.exitCode, 0);
  EXPECT_EQ(qrne2e::occurrences(all.output, " File    "), std::stoi(grab(fs, "Number of files: ([0-9]+)")));
  // The header does not count the root folder; the catalog holds its record.
  EXPECT_EQ(qrne2e::occurrences(all.output, " Folder  "), std::stoi(grab(fs, "Number of folders: ([0-9]+)")) + 1);
  EXPECT_EQ(root.exitCode, 0);
  EXPECT_NE(root.output.find("Showing records for parent-folderID: 0x00000002  = ROOT"), std::string::npos);
  // The four root entries of the small tree and the folder many, which the 10000 files add.
  EXPECT_EQ(qrne2e::occurrences(root.output, "\n.0"), 5) << root.output;
}

TEST(HfsFiles, SavedFilesEqualIcatWithIstatTimes)
{
  Small s;
  // A small text file, one over several blocks, one two folders deep and an empty one. makeTree
  // gives the first two different modification and access times, so that mixing up the two stamps
  // would show.
  struct { const char *path; unsigned id; } files[] =
  {
    {"readme.txt", 0}, {"dir1/data.bin", 0}, {"dir1/sub/Small.TXT", 0}, {"empty.txt", 0},
  };
  std::string fl = tool("fls -f hfs -r -p " + shellQuote(s.v.vol));

  for (auto &f : files)
  {
    SCOPED_TRACE(f.path);
    // The newline at the end ties the match to the full path, so a longer name with the same
    // beginning is not taken.
    std::string id  = grab(fl, std::string("r/r ([0-9]+):\t") + f.path + "\n");
    auto        pos = position(s, f.path);
    auto        r   = s.run("im hfs.img -a-#saveto out " + pos.first + " -e:" + pos.second);

    // Without an ID the icat command below would lack its file argument, so the test stops here.
    ASSERT_FALSE(id.empty()) << fl;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    tool("icat -f hfs " + shellQuote(s.v.vol) + " " + id + " > " + shellQuote(s.dir.file("expect")));
    std::string saved = s.dir.file(std::string("out/") + f.path);

    // istat prints local time; UTC makes it comparable with the gmtime results below.
    std::string is = tool("TZ=UTC istat -f hfs " + shellQuote(s.v.vol) + " " + id);
    struct stat st = {};

    // Taken straight after the save, before anything reads the file.
    ASSERT_EQ(stat(saved.c_str(), &st), 0);
    char mod[32];
    char acc[32];

    strftime(mod, sizeof(mod), "%Y-%m-%d %H:%M:%S", gmtime(&st.st_mtime));
    strftime(acc, sizeof(acc), "%Y-%m-%d %H:%M:%S", gmtime(&st.st_atime));
    EXPECT_EQ(grab(is, "Content Modified:\t([0-9: -]+) "), mod);
    EXPECT_EQ(grab(is, "Accessed:\t([0-9: -]+) "), acc);
    // Reading it moves the access time: compared only after the times.
    EXPECT_EQ(qrntest::run("cmp " + shellQuote(saved) + " " + shellQuote(s.dir.file("expect"))).exitCode, 0);
  }
}

TEST(HfsFiles, SymbolicLinkSavesItsTarget)
{
  Small s;
  auto  pos = position(s, "link");
  auto  r   = s.run("im hfs.img -a-#saveto out " + pos.first + " -e:" + pos.second);

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The link is saved as a file whose content is the target path, without a newline. A real link
  // would be followed by cat and could not give this text.
  EXPECT_EQ(tool("cat " + shellQuote(s.dir.file("out/link"))), "readme.txt");
}

TEST(HfsFiles, ForkBeyondItsExtentsIsSavedAsIncomplete)
{
  Small s;
  auto  pos  = position(s, "dir1/data.bin");
  auto  leaf = s.v.node(1);
  // position() gives the index as text; the record's offset then comes from the table at the end
  // of the node.
  uint16_t ofs = recordOffset(leaf, (unsigned)std::stoul(pos.second));
  uint16_t key = be16(&leaf[ofs]);
  // The data fork is at byte 88 of a file record. Within it the 64-bit logical size comes first,
  // the total block count is at 12 and the extents follow from 16.
  unsigned char *fork = &leaf[ofs + 2 + key + 88];
  uint32_t blocks = be32(fork + 12);

  ASSERT_EQ(std::stoull(pos.first, nullptr, 16), s.v.nodeOffset(1) / 512) << "the small catalog is one leaf";
  // Size and block count grow by the same 5 blocks while the extents stay as they are, so the fork
  // agrees with itself but claims blocks that no extent maps. In blocks of 2048 bytes the size
  // goes from 300001 to 310241.
  put32(fork + 12, blocks + 5);                      // total blocks
  uint64_t size = ((uint64_t)be32(fork) << 32 | be32(fork + 4)) + 5ULL * s.v.blockSize;

  // The size was read from these bytes just before, so both halves are replaced after it is
  // computed.
  put32(fork, (uint32_t)(size >> 32));
  put32(fork + 4, (uint32_t)size);
  s.v.putNode(1, leaf);
  auto r = s.run("im hfs.img -a-#saveto out " + pos.first + " -e:" + pos.second);

  EXPECT_EQ(r.exitCode, 207) << r.output;
  EXPECT_NE(r.output.find("is incomplete"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" 99% "), std::string::npos) << r.output;
  // The saved file ends with the last block the extents map, not at the size claimed.
  EXPECT_EQ(std::stoull(tool("stat -c %s " + shellQuote(s.dir.file("out/dir1/data.bin")))),
            (uint64_t)blocks * s.v.blockSize);
}

// Only the logical size patched: the fork's block count says its extents
// hold it all, and HFS+ has no holes, so the size is the damaged field:
// the save writes the blocks, says so and fails.
TEST(HfsFiles, LogicalSizeBeyondTheBlocksSavesTheBlocks)
{
  Small s;
  auto  pos  = position(s, "dir1/data.bin");
  auto  leaf = s.v.node(1);
  uint16_t ofs = recordOffset(leaf, (unsigned)std::stoul(pos.second));
  uint16_t key = be16(&leaf[ofs]);
  unsigned char *fork = &leaf[ofs + 2 + key + 88];
  // The bytes in the fork's blocks, the last one counted whole. For example, 147 blocks of 2048
  // bytes hold 301056, more than the 300001 of the file.
  uint64_t held = (uint64_t)be32(fork + 12) * s.v.blockSize;

  ASSERT_EQ(std::stoull(pos.first, nullptr, 16), s.v.nodeOffset(1) / 512) << "the small catalog is one leaf";
  // Sets the high half of the size, which was 0; the low half still says 300001. The block count
  // is left alone, unlike in the test before.
  put32(fork, 1);                                    // 4 GiB more than the file
  s.v.putNode(1, leaf);
  auto r = s.run("im hfs.img -a-#saveto out " + pos.first + " -e:" + pos.second);
  std::string said = "size " + std::to_string((1ULL << 32) + 300001) + " in the entry, " + std::to_string(held) +
                     " in its clusters: saved " + std::to_string(held) + "\n";

  EXPECT_EQ(r.exitCode, 207) << r.output;
  EXPECT_NE(r.output.find(said), std::string::npos) << r.output;
  // The two kinds of damage have different messages: "is incomplete" belongs to missing extents,
  // and here none are missing.
  EXPECT_EQ(r.output.find("is incomplete"), std::string::npos) << r.output;
  EXPECT_EQ(std::stoull(tool("stat -c %s " + shellQuote(s.dir.file("out/dir1/data.bin")))), held);
  // Only the real length is compared, as the saved file goes on to the end of the last block.
  EXPECT_EQ(qrntest::run("head -c 300001 " + shellQuote(s.dir.file("out/dir1/data.bin")) + " | cmp - " +
                         shellQuote(s.dir.file("tree/dir1/data.bin"))).exitCode, 0);
}

TEST(HfsFiles, BrowseOfAFolderStartsWithTheRoot)
{
  Small s;
  auto  r = s.run("im hfs.img -a-#browse /dir1#list -f");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The order is the point: the root's line comes before the entries of the folder, though the
  // browse was asked for /dir1.
  imgcase::expectInOrder(r.output, {"D 100%", " /\n", "/dir1/data.bin", "D 100%", "/dir1/sub/"}, {"Small.TXT"});
}

std::string fileList(const Volume &v)
{
  // Lines with a dollar sign are dropped, which leaves the files and folders of the tree with
  // their IDs and full paths for a comparison before and after a label change.
  return tool("fls -f hfs -r -p " + shellQuote(v.vol) + " | grep -v '\\$'");
}

TEST(HfsLabel, RewriteSeenByFsstatAndFls)
{
  Small       s;
  std::string before = fileList(s.v);
  // The option -R- lets the run write; the read_only case further down shows the same command
  // refused without it.
  auto        r      = s.run("im hfs.img -R- -a-#label NEWNAME");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Catalog Leaf  node 0x00000001 updated to use label 'NEWNAME'"), std::string::npos)
      << r.output;
  EXPECT_NE(tool("fsstat -f hfs " + shellQuote(s.v.vol)).find("Volume Name: NEWNAME\n"), std::string::npos);
  // The IDs and paths must be the same as before: the label is the name of the root folder and
  // must not touch the entries below it.
  EXPECT_EQ(fileList(s.v), before);
}

// Catalog nodes read before a write are not shown again after it.
TEST(HfsLabel, SameRunSeesTheRewrittenThread)
{
  Small s;
  auto  r = s.run("im hfs.img -R- -a-#cats 2#label NEWNAME#cats 2");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  size_t first = r.output.find("D-thrd id        2 Fldr        1 QTEST");
  size_t after = r.output.find("D-thrd id        2 Fldr        1 NEWNAME");

  // Both must be found before they are compared, since npos is the largest value and would spoil
  // the order check.
  ASSERT_NE(first, std::string::npos) << r.output;
  ASSERT_NE(after, std::string::npos) << r.output;
  EXPECT_LT(first, after);
}

TEST(HfsLabel, ShorterNameZeroesWhatItFrees)
{
  Small    s;
  auto     leaf = s.v.node(1);
  uint16_t n    = be16(&leaf[10]);
  // Entry n, one past the last record, gives the start of the free space, so this is the end of
  // the used part before the change.
  uint16_t used = recordOffset(leaf, n);
  auto     r    = s.run("im hfs.img -R- -a-#label Q");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  auto after = s.v.node(1);

  // Four characters less in the key and in the root's thread: 16 bytes.
  EXPECT_EQ(recordOffset(after, n), used - 16);
  // From the new end to the old one: nothing of the records that stood there may remain.
  for (unsigned i = used - 16; i < used; i++)
  {
    EXPECT_EQ(after[i], 0) << "byte " << i;
  }
  EXPECT_NE(tool("fsstat -f hfs " + shellQuote(s.v.vol)).find("Volume Name: Q\n"), std::string::npos);
}

TEST(HfsLabel, EveryNodeOnTheWayIsRewritten)
{
  Small       s(10000);
  std::string before = fileList(s.v);
  auto        r      = s.run("im hfs.img -R- -a-#label NEW");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(qrne2e::occurrences(r.output, "Catalog Leaf  node "), 1);
  // The root folder's record has parent 1 and sorts first, so the first key in each index node on
  // the way down repeats the label. One node per level above the leaf has to follow: depth 3 gives
  // 2 index lines.
  EXPECT_EQ(qrne2e::occurrences(r.output, "Catalog Index node "), (int)s.v.depth - 1) << r.output;
  EXPECT_NE(tool("fsstat -f hfs " + shellQuote(s.v.vol)).find("Volume Name: NEW\n"), std::string::npos);
  EXPECT_EQ(fileList(s.v), before);
}

struct RefusedCase
{
  const char *name;
  const char *commands;
  int         exitCode;
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class HfsLabelRefused : public ::testing::TestWithParam<RefusedCase>
{
};

// xorriso packs the index nodes full: a longer name fits the leaf but not
// the index above it, and nothing may change then.
TEST_P(HfsLabelRefused, ImageUnchanged)
{
  const RefusedCase &c = GetParam();
  Small              s(10000);
  // A hash of the whole volume, so a write anywhere would show, not just one in the catalog.
  std::string        sum = sha(s.v.vol);
  auto               r   = s.run(c.commands);

  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  EXPECT_EQ(r.output.find("updated to use label"), std::string::npos) << r.output;
  EXPECT_EQ(sha(s.v.vol), sum);
}

// NEWNAME has two characters more than QTEST, 4 bytes in each key. The read-only case takes a
// shorter name, so lack of room cannot be what stops it.
INSTANTIATE_TEST_SUITE_P(
  Cases, HfsLabelRefused,
  ::testing::Values(RefusedCase{"no_room_in_an_index_node", "im hfs.img -R- -a-#label NEWNAME", 252},
                    RefusedCase{"read_only", "im hfs.img -a-#label NEW", 219}),
  [](const ::testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.name); });

TEST(HfsAllocation, FreeFigureIsTheHeadersFreeBlocks)
{
  Small s;
  char  line[64];
  auto  r = s.run("im hfs.img -a-#alloc");

  // The header counts blocks and the program prints sectors. With 2048-byte blocks the factor is
  // 4, so 10 free blocks would be shown as 0x00000028.
  snprintf(line, sizeof(line), "Unallocated sects : 0x%8.8X", s.v.freeBlocks * (s.v.blockSize / 512));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
}

TEST(HfsAllocation, WithoutBitmapEveryBlockIsInUse)
{
  Small         s;
  unsigned char zero[8] = {};

  // Clears the 64-bit logical size of the allocation file in the volume header; its extents stay
  // in place.
  writeAt(s.v.vol, 1024 + 112, zero, sizeof(zero));
  auto r = hfsimg::run(s.dir, "im hfs.img#alloc", TRUE);

  imgcase::expectInOrder(r.output, {"Bitmap allocation file has ZERO length!",
                                    "No usable allocation bitmap: every block counts as allocated"},
                         {"Unallocated sects"});
}

struct DamageCase
{
  const char *name;
  bool        large;
  // Gets the decoded volume and writes its damage straight to the volume file, before the program
  // runs.
  void (*patch)(const Volume &v);
  const char *commands;
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

class HfsDamage : public ::testing::TestWithParam<DamageCase>
{
};

// Each walk ends, without a crash, whatever the damaged node claims.
TEST_P(HfsDamage, WalksEnd)
{
  const DamageCase &c = GetParam();
  Small             s(c.large ? 10000 : 0);

  c.patch(s.v);
  // The last command prints a word of its own. Finding it on a new line proves that each walk
  // before it came to an end and the program was still running.
  auto r = hfsimg::run(s.dir, std::string("im hfs.img -R- -a-#") + c.commands + "#say done", TRUE);

  EXPECT_NE(r.output.find("\ndone"), std::string::npos) << r.output.substr(0, 4000);
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
  // 40 MiB. A walk that went round many times before stopping would pass the other checks but not
  // this one.
  EXPECT_LT(r.output.size(), 40u << 20);
}

void leafLinkBack(const Volume &v)
{
  auto n = v.node(v.firstLeaf + 1);

  // The forward link of the second leaf leads back to the first. This relies on the leaves lying
  // next to each other, and on the large catalog, as the small one has no second leaf.
  put32(&n[0], v.firstLeaf);
  v.putNode(v.firstLeaf + 1, n);
}

void indexToItself(const Volume &v)
{
  auto     n = v.node(v.root);
  uint16_t count = be16(&n[10]);

  for (unsigned i = 0; i < count; i++)
  {
    uint16_t o = recordOffset(n, i);

    // The child number follows the key. With all of them set to the root, a descent comes back to
    // the same node whichever key it picks and does not reach a leaf.
    put32(&n[o + 2 + be16(&n[o])], v.root);
  }
  v.putNode(v.root, n);
}

void offsetsOutside(const Volume &v)
{
  auto     n = v.node(v.firstLeaf);
  uint16_t count = be16(&n[10]);

  // The count is included, so the entry for the free space is damaged as well.
  for (unsigned i = 0; i <= count; i++)
  {
    // In a node of 4096 bytes the offsets become 4092, 4091, 4090 and so on. They run downwards
    // instead of up and point into the last bytes, where a key's fields would cross the end: the
    // name length of record 0 would be at 4098.
    put16(&n[n.size() - 2 * i - 2], (uint16_t)(v.nodeSize - 4 - i));
  }
  v.putNode(v.firstLeaf, n);
}

void lengthsOutside(const Volume &v)
{
  auto     n = v.node(v.firstLeaf);
  uint16_t count = be16(&n[10]);

  for (unsigned i = 0; i < count; i++)
  {
    uint16_t o = recordOffset(n, i);

    // 0xFFF0 is 65520, far beyond the node. Odd records get it as key length, so their data would
    // start outside; even ones keep a proper key length but claim a name that long.
    put16(&n[o + ((i % 2) ? 0 : 6)], 0xFFF0);          // key length, or name length
  }
  v.putNode(v.firstLeaf, n);
}

void recordCountHuge(const Volume &v)
{
  auto n = v.node(v.firstLeaf);

  // 65535 records would need an offset table of about 128 KiB, while the whole node is 4096 bytes.
  put16(&n[10], 0xFFFF);
  v.putNode(v.firstLeaf, n);
}

// The threads of dir1 and sub name each other as parent.
void parentsLoop(const Volume &v)
{
  auto     n = v.node(v.firstLeaf);
  uint16_t count = be16(&n[10]);

  for (unsigned i = 0; i < count; i++)
  {
    uint16_t o    = recordOffset(n, i);
    uint32_t self = be32(&n[o + 2]);
    unsigned char *d = &n[o + 2 + be16(&n[o])];

    // Type 3 is a folder's thread, and the ID in its key is the folder's own. CnID 16 gets 17 as
    // its parent, while the thread of 17 already names 16.
    if ((be16(d) == 3) && (self == 16))
    {
      put32(d + 4, 17);
    }
  }
  v.putNode(v.firstLeaf, n);
}

// Damage to index nodes or to the second leaf needs the large catalog; the other cases use the
// single leaf. Each case sends several commands at the same damage, because listing, searching,
// browsing, saving and label changes read the nodes in different ways.
INSTANTIATE_TEST_SUITE_P(
  Cases, HfsDamage,
  ::testing::Values(
    DamageCase{"leaf_chain_points_back", true, leafLinkBack, "folder 0#folder 10#browse /many#node 6 -p:0 -auto"},
    DamageCase{"index_points_to_itself", true, indexToItself,
               "cats 2 readme.txt#\\many\\5000#folder 2#label NEW#browse /many"},
    DamageCase{"record_offsets_outside", false, offsetsOutside,
               "folder 0#folder 2#cats 2 readme.txt#\\dir1\\sub\\Small.TXT#browse /dir1#label NEWNAME#node 1 -v"},
    DamageCase{"key_and_name_lengths_outside", false, lengthsOutside,
               "folder 0#folder 2 -v#cats 2 readme.txt#\\dir1\\sub#browse /dir1#label NEWNAME#node 1 -r:0"},
    DamageCase{"record_count_huge", false, recordCountHuge, "folder 0#cats 2 zzz#label NEWNAME#browse /dir1"},
    DamageCase{"parent_chain_loops", false, parentsLoop,
               "\\dir1\\sub\\Small.TXT#browse /dir1/sub#saveto out 0xC -e:8"}),
  [](const ::testing::TestParamInfo<DamageCase> &i) { return std::string(i.param.name); });
}
