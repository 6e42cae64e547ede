// EXT files through the program, on volumes mke2fs made from a tree with
// nested and multi-block directories, names that differ in case, hard,
// fast and slow links, a sparse file and an uninitialised extent: paths,
// inode locations, saving, the displays, the lookup table and the quick
// search, each against what debugfs reports; and damaged directories,
// inodes and extent headers, which must not crash or hang a walk.
#include "tests/fs/volumes.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace
{
using fsvol::grab;
using fsvol::shellQuote;
using fsvol::tool;

const unsigned kLinks = 330;     // names enough to fill three 4 KiB directory blocks

// The target is 80 + 7 = 87 characters, more than the 60 bytes an inode has room for, so it needs
// a block of its own. The target of fastlink fits inside the inode.
std::string slowTarget()
{
  std::string t(80, 'x');

  t.append("/target");
  return t;
}

void makeTree(const std::string &root)
{
  // Gives the shell-quoted path of a name below root, as each command here needs it.
  auto q = [&](const std::string &p) { return shellQuote(root + "/" + p); };

  tool("mkdir -p " + q("home/user/deep") + " " + q("dir1") + " " + q("big3"));
  tool("printf 'upper\\n' > " + q("README"));
  tool("printf 'lower\\n' > " + q("readme"));
  tool("printf 'nested\\n' > " + q("home/user/deep/note.txt"));
  // Random data lets cmp notice a block taken from the wrong place. With 1 KiB blocks, 12 direct
  // and 256 single-indirect pointers reach 268 * 1024 = 274432 bytes, so the 600000 of the
  // finished file need the double-indirect block.
  tool("head -c 300000 /dev/urandom > " + q("dir1/big.bin"));
  tool("head -c 300000 /dev/urandom >> " + q("dir1/big.bin"));   // past the single-indirect range of 1 KiB blocks
  tool("head -c 70000 /dev/urandom > " + q("home/user/photo.raw"));
  tool("ln " + q("README") + " " + q("home/hardlink"));
  tool("ln -s readme.txt " + q("fastlink"));
  tool("ln -s " + slowTarget() + " " + q("slowlink"));
  std::string names;

  // A name of 25 characters takes a directory record of 36 bytes (8 + 25, rounded up to 4). All
  // 330 names together need about 11500 bytes, more than two blocks of 4096 and less than three.
  for (unsigned i = 0; i < kLinks; i++)
  {
    names.append(" ").append(q("big3/file_with_a_long_name_" + std::to_string(i)));
  }
  tool("touch" + names);
  // Holes at the start, in the middle and at the end.
  tool("truncate -s 1000000 " + q("sparse"));
  // The notrunc option keeps the length of 1000000 set above; without it the file would end after
  // the text and have no hole at its end.
  tool("printf 'first' | dd of=" + q("sparse") + " bs=1 seek=300000 conv=notrunc status=none");
  tool("printf 'second' | dd of=" + q("sparse") + " bs=1 seek=700000 conv=notrunc status=none");
  // Left empty here; makeVolume gives it its blocks and size once the volume exists.
  tool("touch " + q("prealloc"));
  // The octal escape takes three digits at most, so the name is "ctl", byte 1, "name".
  tool("printf 'odd' > " + shellQuote(root + "/ctl\001name"));
}

// An image with the two sizes that turn debugfs's block numbers and offsets into byte and sector
// positions.
struct Volume
{
  std::string img;
  unsigned    blockSize;
  unsigned    inodeSize;
};

// Declared ahead of its definition because makeVolume already needs it.
std::string debugfs(const Volume &v, const std::string &request);

// The volume, with /prealloc given five uninitialised blocks full of 0xAA
// and a size inside them.
Volume makeVolume(const qrntest::TempDir &dir, const std::string &options, const char *size = "64M")
{
  Volume      v;
  std::string tree = dir.file("tree");

  v.img = dir.file("x.img");
  makeTree(tree);
  tool("truncate -s " + std::string(size) + " " + shellQuote(v.img));
  tool("mke2fs -q -F " + options + " -d " + shellQuote(tree) + " " + shellQuote(v.img));
  std::string head = qrntest::run("dumpe2fs -h " + shellQuote(v.img) + " 2>/dev/null").output;

  // Read back from the volume instead of assumed, since several callers leave the block size to
  // mke2fs.
  v.blockSize = std::stoul(grab(head, "Block size:\\s+([0-9]+)"));
  std::string inodes = grab(head, "Inode size:\\s+([0-9]+)");

  v.inodeSize = inodes.empty() ? 128 : std::stoul(inodes);    // revision 0 names none
  // Logical blocks 0 to 4 are allocated without data, after mke2fs has copied the empty file in.
  tool("debugfs -w -R \"fallocate /prealloc 0 4\" " + shellQuote(v.img));
  // With 4 KiB blocks, 18000 falls in the fifth block (16384 to 20479). With 1 KiB blocks the five
  // end at 5120 and the rest of the size is a hole.
  tool("debugfs -w -R \"sif /prealloc size 18000\" " + shellQuote(v.img));
  std::string blocks = grab(debugfs(v, "blocks /prealloc"), "^([0-9]+)");
  std::string aa(v.blockSize, '\xAA');

  // The bytes go straight into the image, past the file system, so an uninitialised extent stays
  // marked as such. A reader that returned the raw blocks would show 0xAA where zeros belong. The
  // five blocks are taken to be consecutive.
  for (unsigned b = 0; b < 5; b++)
  {
    fsvol::writeAt(v.img, (std::stoull(blocks) + b) * v.blockSize, aa.data(), aa.size());
  }
  return v;
}

// Without debugfs's banner, which goes to stderr.
std::string debugfs(const Volume &v, const std::string &request)
{
  qrntest::RunResult r = qrntest::run("debugfs -R " + shellQuote(request) + " " + shellQuote(v.img) + " 2>/dev/null");

  EXPECT_EQ(r.exitCode, 0) << request;
  return r.output;
}

// The blocks request lists all block numbers of the file in order; the pattern takes the first.
unsigned long long firstBlock(const Volume &v, const std::string &path)
{
  return std::stoull(grab(debugfs(v, "blocks " + path), "^([0-9]+)"));
}

// A path debugfs does not know leaves nothing to convert, and stoul then throws, so the test fails
// here and not later with a wrong inode.
unsigned inodeOf(const Volume &v, const std::string &path)
{
  return std::stoul(grab(debugfs(v, "stat " + path), "Inode: ([0-9]+)"));
}

// Sector and index of an inode from debugfs's imap, on 512-byte sectors.
std::pair<unsigned long long, unsigned> where(const Volume &v, unsigned inode)
{
  std::string        map    = debugfs(v, "imap <" + std::to_string(inode) + ">");
  unsigned long long block  = std::stoull(grab(map, "located at block ([0-9]+)"));
  unsigned           offset = std::stoul(grab(map, "offset (0x[0-9a-f]+)"), nullptr, 16);

  // Example for 4 KiB blocks and 256-byte inodes: offset 0xb00 is 2816 = 5 * 512 + 256, which
  // gives sector block * 8 + 5 and index 1.
  return {block * (v.blockSize / 512) + offset / 512, (offset % 512) / v.inodeSize};
}

std::string hex(unsigned long long v)
{
  char text[32];

  snprintf(text, sizeof(text), "0x0%llX", v);
  return text;
}

// commands may start with options of the open command, "-R-#...".
std::string run(const qrntest::TempDir &dir, const std::string &commands)
{
  // A leading space continues the open command, otherwise "#" starts the next one: "ino 12"
  // becomes "im x.img#ino 12", and " -R-#bps 4096" becomes "im x.img -R-#bps 4096".
  qrntest::RunResult r = imgcase::runIn(dir, ("im x.img" + std::string((commands[0] == ' ') ? "" : "#") + commands).c_str());

  // Tests that expect a refusal with a code of 128 or more, such as 231, call imgcase::runIn
  // themselves because this check would fail them.
  EXPECT_LT(r.exitCode, 128) << commands << "\n" << r.output;
  // Terminal control sequences are removed, as they could stand in the middle of a text the tests
  // search for.
  return std::regex_replace(r.output, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

// The number appears twice, as eight hex digits and as a decimal ten wide; both have to match the
// display's layout exactly.
std::string inodeLine(unsigned inode)
{
  char text[64];

  snprintf(text, sizeof(text), "Calculated Inode# : 0x%8.8x = %10u", inode, inode);
  return text;
}

TEST(ExtFiles, PathsFindTheInodesDebugfsNames)
{
  struct Case
  {
    const char *typed;
    const char *real;
  } cases[] =
  {
    {"\\dir1\\big.bin", "/dir1/big.bin"},
    {"\\README", "/README"},
    {"\\readme", "/readme"},
    {"\\HOME", "/home"},                           // no exact match: the name that differs in case
    {"\\Home\\USER\\deep\\note.txt", "/home/user/deep/note.txt"},
    {"\\big3\\file_with_a_long_name_329", "/big3/file_with_a_long_name_329"},   // in the third block
  };
  qrntest::TempDir dir;
  Volume           v = makeVolume(dir, "-t ext4 -b 4096");

  // The row for name 329 proves something only if the directory really reaches a third block.
  ASSERT_EQ(std::stoul(grab(debugfs(v, "stat /big3"), "Size: ([0-9]+)")), 3u * 4096) << "big3 must span three blocks";
  for (const Case &c : cases)
  {
    std::string out = run(dir, c.typed);

    EXPECT_NE(out.find(inodeLine(inodeOf(v, c.real))), std::string::npos) << c.typed << "\n" << out;
  }
  // If both names led to one inode, the rows for README and readme could not tell an exact match
  // from one that ignores case.
  EXPECT_NE(inodeOf(v, "/README"), inodeOf(v, "/readme"));
  // The parent exists and only the last part does not, so the message must name that part alone.
  std::string missing = run(dir, "\\dir1\\nothing.bin");

  EXPECT_NE(missing.find(" - Search failed  for 'nothing.bin'"), std::string::npos) << missing;
}

TEST(ExtFiles, InodesLieWhereDebugfsMapsThem)
{
  struct Format
  {
    const char *options;
    const char *size;
  } formats[] = {{"-t ext4 -b 4096", "64M"}, {"-t ext4", "16M"}, {"-t ext2 -b 1024", "32M"}, {"-t ext2 -r 0", "32M"}};

  for (const Format &f : formats)
  {
    qrntest::TempDir dir;
    Volume           v   = makeVolume(dir, f.options, f.size);
    // Inode 12 is the twelfth of the table, at index 11. With 128-byte inodes that is byte 1408 =
    // 2 * 512 + 384, index 3 of its sector; with 256-byte inodes it is index 1, so both sizes test
    // the index.
    auto             at  = where(v, 12);
    std::string      out = run(dir, "ino 12");
    char             expect[128];

    snprintf(expect, sizeof(expect), "for sect : 0x%12.12llx index: %u\n", at.first, at.second);
    EXPECT_NE(out.find(inodeLine(12) + " " + expect), std::string::npos) << f.options << "\n" << expect << out;
    // Run directly and not through run(), since the refusal's code 231 is above the limit checked
    // there.
    qrntest::RunResult past = imgcase::runIn(dir, "im x.img#ino 999999");
    EXPECT_EQ(past.exitCode, 231) << f.options << "\n" << past.output;
    EXPECT_NE(past.output.find("Invalid INODE  nr : "), std::string::npos) << f.options << "\n" << past.output;
  }
}

// Goes through the files and links of the source tree, saves each by the sector and index of its
// inode, and compares kind, content, times and name with debugfs and the tree.
TEST(ExtFiles, EveryFileSavesAsDebugfsDumpsIt)
{
  struct Format
  {
    const char *options;
    const char *size;
  } formats[] = {{"-t ext4 -b 4096", "64M"}, {"-t ext4", "16M"}, {"-t ext2 -b 1024", "32M"}, {"-t ext3", "32M"}};

  for (const Format &f : formats)
  {
    qrntest::TempDir dir;
    Volume           v = makeVolume(dir, f.options, f.size);
    // The directory big3 is left out, as its files are all empty. Links are listed besides regular
    // files; directories are not.
    std::istringstream files(tool("cd " + shellQuote(dir.file("tree")) + " && find . -path ./big3 -prune -o \\( -type f -o -type l \\) -print"));

    unsigned           count = 0;

    for (std::string line; std::getline(files, line);)
    {
      // Drops the leading dot: "./dir1/big.bin" becomes "/dir1/big.bin", the path debugfs takes.
      std::string path = line.substr(1);
      std::string slot = std::to_string(count++);      // hard links share an inode, not a folder
      unsigned    ino  = inodeOf(v, path);
      auto        at   = where(v, ino);
      std::string out  = dir.file("out" + slot);

      tool("mkdir -p " + shellQuote(out));
      // The sector alone is not enough: with 256-byte inodes two of them share it, so the index is
      // passed as well.
      std::string said = run(dir, "saveto out" + slot + " " + hex(at.first) + " -e:" +
                                  std::to_string(at.second));
      // Saved under the path the name cache gives the inode.
      std::string saved = grab(tool("cd " + shellQuote(out) + " && find . ! -type d"), "^\\.([^\n]+)");

      // The slot's folder was new, so the first file found in it is the one just saved; nothing
      // found means that the save failed.
      ASSERT_FALSE(saved.empty()) << f.options << " " << path << "\n" << said;
      std::string file = out + saved;
      struct stat st   = {};

      // Uses lstat because stat would follow a saved link, and neither target exists beside it.
      ASSERT_EQ(lstat(file.c_str(), &st), 0) << file;
      if (path == "/fastlink" || path == "/slowlink")
      {
        // a link, as debugfs rdump makes it, never the file it names
        char    text[4096] = "";
        // readlink writes no terminator and returns -1 on failure, so the string below is built
        // from the returned length and is empty on failure.
        ssize_t got        = readlink(file.c_str(), text, sizeof(text) - 1);

        EXPECT_TRUE(S_ISLNK(st.st_mode)) << f.options << " " << path;
        EXPECT_EQ(std::string(text, got > 0 ? (size_t)got : 0),
                  (path == "/fastlink") ? std::string("readme.txt") : slowTarget())
          << f.options << " " << path;
      }
      else
      {
        std::string want = dir.file("want");

        // debugfs writes its own copy of the file's data, which serves as the reference for cmp.
        debugfs(v, "dump " + path + " " + want);
        EXPECT_EQ(qrntest::run("cmp " + shellQuote(file) + " " + shellQuote(want)).exitCode, 0)
          << f.options << " " << path << "\n" << said;
        // Removed after each comparison, so a dump that fails later cannot be mistaken for success
        // by means of the previous file.
        unlink(want.c_str());
      }
      // The pattern stops at the colon before the extra-precision part, so whole seconds are
      // compared.
      std::string mtime = grab(debugfs(v, "stat " + path), "mtime: (0x[0-9a-f]+)");

      std::string atime = grab(debugfs(v, "stat " + path), "atime: (0x[0-9a-f]+)");

      EXPECT_EQ((unsigned long long)st.st_mtime, std::stoull(mtime, nullptr, 16)) << f.options << " " << path;
      // The times in st were read before cmp opened the saved file, so that reading cannot have
      // altered the access time compared here.
      EXPECT_EQ((unsigned long long)st.st_atime, std::stoull(atime, nullptr, 16)) << f.options << " " << path;
      if (path.find('\001') != std::string::npos)
      {
        EXPECT_EQ(saved.find('\001'), std::string::npos) << "control characters are cleaned from " << saved;
      }
      else if (path.find("hardlink") == std::string::npos)
      {
        // A hard link is excluded because its inode has two names and may be saved under the other
        // one: /home/hardlink shares its inode with /README.
        EXPECT_EQ(saved, path) << "saved under its own name and folder";
      }
      if (path == "/prealloc")
      {
        EXPECT_EQ(st.st_size, 18000) << "the uninitialised extent reads as zeros, to the file's size";
      }
    }
  }
}

// Saves the same inode twice into one folder and puts other content under the saved name in
// between.
TEST(ExtFiles, SavingNeverReplacesAFile)
{
  qrntest::TempDir dir;
  Volume           v  = makeVolume(dir, "-t ext4 -b 4096");
  auto             at = where(v, inodeOf(v, "/README"));
  std::string      cmd = "saveto out " + hex(at.first) + " -e:" + std::to_string(at.second);

  tool("mkdir -p " + shellQuote(dir.file("out")));
  (void)run(dir, cmd);
  // The name is read from the folder, so the test does not depend on how the program builds it.
  std::string saved = grab(tool("ls -A " + shellQuote(dir.file("out"))), "([^\n]+)");

  ASSERT_FALSE(saved.empty());
  // The text differs from the inode's own content, "upper", so a replaced file would show at the
  // end.
  tool("printf 'mine' > " + shellQuote(dir.file("out/" + saved)));
  std::string said = run(dir, cmd);

  // The file is saved beside the taken name, which keeps what it held.
  EXPECT_NE(said.find("exists already, saved beside it as"), std::string::npos) << said;
  EXPECT_EQ(tool("cat " + shellQuote(dir.file("out/" + saved))), "mine");
}

TEST(ExtFiles, DirectoryBlocksListWhatDebugfsLists)
{
  qrntest::TempDir dir;
  Volume           v     = makeVolume(dir, "-t ext4 -b 4096");
  unsigned         big3  = inodeOf(v, "/big3");
  auto             at    = where(v, big3);
  // Eight sectors of 512 bytes make one 4 KiB block.
  std::string      block = hex(firstBlock(v, "/big3") * 8);
  // Only that block, then the whole directory once its inode was shown.
  std::string      alone = run(dir, block);
  std::string      whole = run(dir, "ino " + std::to_string(big3) + "#" + block);
  std::istringstream list(debugfs(v, "ls -l /big3"));
  std::smatch      m;
  unsigned         names = 0;
  unsigned         inAlone = 0;

  EXPECT_NE(alone.find(" Nr    InoLsn+index Creation/LastAccess Attr Modified / Filename             Filesize    Inode EA"),
            std::string::npos) << alone;
  for (std::string line; std::getline(list, line);)
  {
    // Takes the inode number from the start of the line and the name from its end. The entries "."
    // and ".." are skipped because only the 330 made names are counted.
    if (!std::regex_search(line, m, std::regex("^ *([0-9]+) +[0-9]+ .* ([^ ]+)$")) || (m[2] == ".") || (m[2] == ".."))
    {
      continue;
    }
    char inode[16];

    // Eight characters wide with leading spaces, as the listing prints the inode at the end of an
    // entry's first line.
    snprintf(inode, sizeof(inode), "%8x", (unsigned)std::stoul(m[1]));
    // An entry covers two lines, the inode closing the first and the name closing the second. The
    // names hold only letters, digits and underscores, so they can go into the pattern unescaped.
    std::regex entry(std::string(inode) + "[^\n]*\n[^\n]* " + m[2].str() + "\n");

    EXPECT_TRUE(std::regex_search(whole, entry)) << m[2] << "\n" << whole.substr(0, 4000);
    // Only counted here, not required: the block shown alone may hold some of the names but not
    // all.
    inAlone += std::regex_search(alone, entry);
    names++;
  }
  // Guards the loop: if debugfs's lines were not recognised, nothing would have been compared.
  EXPECT_EQ(names, kLinks);
  EXPECT_GT(inAlone, 0u);
  EXPECT_LT(inAlone, kLinks) << "one block holds only part of the directory";
  (void)at;
}

TEST(ExtFiles, IndexedDirectoriesAndLinksAreShown)
{
  qrntest::TempDir dir;
  Volume           v = makeVolume(dir, "-t ext4 -b 4096");

  // mke2fs writes linear directories; e2fsck -D indexes the large one.
  (void)qrntest::run("e2fsck -fyD " + shellQuote(v.img) + " >/dev/null 2>&1");
  // The directory's block is looked up after e2fsck has rebuilt the directory, so it is the block
  // in use now.
  std::string out   = run(dir, hex(firstBlock(v, "/big3") * 8) + "#ino " + std::to_string(inodeOf(v, "/fastlink")));

  EXPECT_NE(out.find(" INDEX ROOT with "), std::string::npos) << out;
  EXPECT_NE(out.find("SYMLINK  : 'readme.txt'"), std::string::npos) << out;
}

TEST(ExtFiles, InodeDisplayAgreesWithDebugfsStat)
{
  qrntest::TempDir dir;
  Volume           v = makeVolume(dir, "-t ext4 -b 4096");

  for (const char *path : {"/dir1/big.bin", "/README", "/big3", "/sparse"})
  {
    std::string stat  = debugfs(v, std::string("stat ") + path);
    std::string out   = run(dir, "ino " + std::to_string(inodeOf(v, path)));
    std::string links = grab(stat, "Links: ([0-9]+)");
    std::string size  = grab(stat, "Size: ([0-9]+)");
    // The leading zero is left out of the capture, since the display prints the mode without it:
    // 0644 is looked for as (644).
    std::string mode  = grab(stat, "Mode: +0([0-7]+)");
    std::string mtime = grab(stat, "mtime: 0x[0-9a-f]+:[0-9a-f]+ -- ([^\n]+)");
    char        expect[96];

    snprintf(expect, sizeof(expect), "Hard Links Count  : %10s", links.c_str());
    EXPECT_NE(out.find(expect), std::string::npos) << path << "\n" << out;
    EXPECT_NE(out.find("File Mode   (" + mode + ") : "), std::string::npos) << path << "\n" << out;
    std::string dotted;

    for (size_t i = 0; i < size.size(); i++)
    {
      dotted += size[i];
      // Puts a dot wherever a multiple of three digits remains: 1000000 gets one after its first
      // digit (six left) and one after its fourth (three left). The second condition stops a dot
      // at the very end.
      if (((size.size() - i - 1) % 3 == 0) && (i + 1 < size.size()))
      {
        dotted += '.';
      }
    }
    EXPECT_TRUE(std::regex_search(out, std::regex("File size \\(exact\\) : [^\n]* " + dotted + " bytes\n")))
      << path << " " << dotted << "\n" << out;
    // debugfs shows local time; the display UTC: compare the epoch seconds.
    std::string secs = grab(stat, "mtime: (0x[0-9a-f]+)");
    time_t      t    = (time_t)std::stoull(secs, nullptr, 16);
    struct tm   tm;
    char        text[64];

    gmtime_r(&t, &tm);
    strftime(text, sizeof(text), "Last Modify  time : %Y-%m-%d %H:%M:%S", &tm);
    EXPECT_NE(out.find(text), std::string::npos) << path << "\n" << out;
    (void)mtime;
  }
}

TEST(ExtFiles, LookupTableOwnersAndQuickFindAgreeWithDebugfs)
{
  qrntest::TempDir dir;
  Volume           v = makeVolume(dir, "-t ext4 -b 4096");
  // The table is built by slt first, so the search that follows in the same run can use it.
  std::string      out = run(dir, "slt 0 99999#filefind big");

  for (const char *path : {"/dir1/big.bin", "/home/user/photo.raw", "/big3", "/home/user/deep"})
  {
    std::string        block = std::to_string(firstBlock(v, path));
    // The table lists 512-byte sectors, debugfs 4 KiB blocks, hence the factor of 8.
    unsigned long long lsn   = std::stoull(block) * 8;
    // icheck prints a heading and then the block with its inode; the pattern starts at the line
    // break to pass over the heading.
    std::string        owner = grab(debugfs(v, "icheck " + block), "\n[0-9]+\t+([0-9]+)");
    auto               at    = where(v, std::stoul(owner));
    char               expect[64];

    ASSERT_FALSE(owner.empty()) << path;
    // A row starts with the sector of the data, followed by the sector and the index of the owning
    // inode, the index as four hex digits.
    snprintf(expect, sizeof(expect), "\n *%llX +%llX %04x ", lsn, at.first, at.second);
    EXPECT_TRUE(std::regex_search(out, std::regex(expect))) << path << " " << expect << "\n" << out.substr(0, 3000);
  }
  // File system structures have no owning inode, so their rows read "none" where a file's row
  // shows the inode's place. The first match in the dump gives the position for each type.
  struct Area
  {
    const char *type;
    const char *text;
  } areas[] = {{"Group Descr-Table", "Group descriptors at ([0-9]+)"}, {"BlockAlloc Bitmap", "Block bitmap at ([0-9]+)"},
               {"InodeAlloc Bitmap", "Inode bitmap at ([0-9]+)"}, {"Inode Table", "Inode table at ([0-9]+)"}};
  std::string groups = tool("dumpe2fs " + shellQuote(v.img) + " 2>/dev/null");

  for (const Area &a : areas)
  {
    char expect[96];

    snprintf(expect, sizeof(expect), "\n *%llX none .* %s", std::stoull(grab(groups, a.text)) * 8, a.type);
    EXPECT_TRUE(std::regex_search(out, std::regex(expect))) << a.type << "\n" << out.substr(0, 3000);
  }
  // The quick search matches names, not paths.
  std::istringstream names(debugfs(v, "ncheck " + [&] {
    std::string list;

    // The tree makes 345 inodes after lost+found, which is 11, so they end well below 400.
    for (unsigned i = 11; i < 400; i++)
    {
      list.append(" ").append(std::to_string(i));
    }
    return list;
  }()));
  std::set<std::string> found;

  for (std::string line; std::getline(names, line);)
  {
    std::smatch m;

    // The last path component is compared alone: big3 and big.bin match, while
    // /big3/file_with_a_long_name_0 has "big" only in its folder and does not.
    if (std::regex_search(line, m, std::regex("^([0-9]+)\t.*/([^/]*)$")) && (m[2].str().find("big") != std::string::npos))
    {
      found.insert(m[1]);
    }
  }
  ASSERT_FALSE(found.empty());
  EXPECT_NE(out.find("Quick find 'fD' Inodes matching big"), std::string::npos) << out;
  EXPECT_NE(out.find(", found " + std::to_string(found.size()) + " Inodes\n"), std::string::npos) << out;

  // Without a lookup table the search builds one first, once, and finds the same names.
  const std::string building = "Building SLT for filename lookup, please wait ...";
  // The same search runs twice in one session; the message about building the table may appear for
  // the first only.
  std::string       alone    = run(dir, "filefind big#filefind big");
  size_t            first    = alone.find(building);

  ASSERT_NE(first, std::string::npos) << alone;
  EXPECT_EQ(alone.find(building, first + 1), std::string::npos) << alone;
  EXPECT_NE(alone.find(", found " + std::to_string(found.size()) + " Inodes\n"), std::string::npos) << alone;
  // In the run that began with slt the table existed already, so the search had nothing to build.
  EXPECT_EQ(out.find(building), std::string::npos) << out;
}

TEST(ExtFiles, BrowseListsEveryBlockWithTheParentFirst)
{
  qrntest::TempDir dir;
  Volume           v   = makeVolume(dir, "-t ext4 -b 4096");
  std::string      out = run(dir, "browse /big3#list -f");

  // The 330 files and the parent entry make 331, right-aligned in ten columns, so seven spaces
  // stand before it.
  EXPECT_NE(out.find("Listed files/dirs : " + std::string(10 - std::to_string(kLinks + 1).size(), ' ') +
                     std::to_string(kLinks + 1)), std::string::npos) << out;
  // The first row has to be the parent, a directory shown as "/", since /big3 lies directly below
  // the root.
  EXPECT_TRUE(std::regex_search(out, std::regex("\n\\.00001 [0-9A-F]+ [0-9A-F]+ D [^\n]* /\n"))) << out;
  // This name lies in the directory's third block, so finding it shows that the listing went past
  // the first.
  EXPECT_NE(out.find("/big3/file_with_a_long_name_329\n"), std::string::npos) << out;
  (void)v;
}

TEST(ExtFiles, DamagedStructuresEndEveryWalk)
{
  enum Where { DIRBLOCK, INODE, SUPER };
  // Each case changes one field. In a directory block "." takes bytes 0 to 11 and ".." 12 to 23,
  // so 12 + 4 is the record length of ".." and 24 starts the first real entry. In the inode, 0x28
  // starts i_block, where the extent header lies.
  struct Case
  {
    const char *name;
    Where       where;
    unsigned    offset;        // in the first block of /dir1, in the inode of /dir1, or in the superblock
    unsigned    size;
    unsigned    value;
  } cases[] =
  {
    {"reclen_zero_after_entry", DIRBLOCK, 12 + 4, 2, 0},
    {"reclen_below_8", DIRBLOCK, 12 + 4, 2, 6},
    {"reclen_not_multiple_of_4", DIRBLOCK, 12 + 4, 2, 4094 - 12 - 2},
    {"reclen_past_block", DIRBLOCK, 12 + 4, 2, 0xFFF0},
    {"name_length_past_record", DIRBLOCK, 24 + 6, 1, 0xFF},
    {"directory_contains_itself", DIRBLOCK, 24, 4, 0},     // entry after ".." made the directory's own inode
    {"extent_depth_wrong", INODE, 0x28 + 6, 2, 9},
    {"extent_count_wrong", INODE, 0x28 + 2, 2, 200},
    {"extent_magic_wrong", INODE, 0x28, 2, 0x1234},
    {"inode_size_zero", SUPER, 0x58, 2, 0},
    {"blocks_per_group_zero", SUPER, 0x20, 4, 0},
    {"desc_size_zero", SUPER, 0xFE, 2, 0},
  };
  for (const Case &c : cases)
  {
    qrntest::TempDir   dir;
    // Without metadata_csum no checksum contradicts the patched bytes, so the walks meet the
    // damaged value itself.
    Volume             v     = makeVolume(dir, "-t ext4 -b 4096 -O ^metadata_csum");
    unsigned           dir1  = inodeOf(v, "/dir1");
    auto               at    = where(v, dir1);
    unsigned long long block = firstBlock(v, "/dir1");
    // The directory's own inode number is known only once the volume is made, so the table holds 0
    // for it.
    unsigned           value = (c.name == std::string("directory_contains_itself")) ? dir1 : c.value;
    unsigned char      bytes[4] = {(unsigned char)value, (unsigned char)(value >> 8), (unsigned char)(value >> 16),
                                   (unsigned char)(value >> 24)};
    // An inode is addressed by its sector times 512 plus its index times the inode size; the
    // superblock's fields count from byte 1024.
    unsigned long long offset = (c.where == DIRBLOCK) ? block * 4096 + c.offset
                              : (c.where == INODE)    ? at.first * 512 + at.second * v.inodeSize + c.offset
                                                      : 1024 + c.offset;

    if (c.name == std::string("directory_contains_itself"))
    {
      // the first real entry of /dir1 (big.bin) then names /dir1 itself, a directory
      unsigned char type = 2;

      // Byte 7 of an entry is its file type. Set to directory, it gives a tree walk reason to go
      // down into the entry and so round the loop.
      fsvol::writeAt(v.img, block * 4096 + 24 + 7, &type, 1);
    }
    fsvol::writeAt(v.img, offset, bytes, c.size);
    // One run per command: a batch stops at the first failing one.
    for (const std::string &cmd : {std::string("\\dir1\\big.bin"), std::string("browse /dir1"),
                                   "ino " + std::to_string(dir1), hex(block * 8), std::string("slt 0 50"),
                                   std::string("filefind big -v"), std::string("alloc"),
                                   "saveto out " + hex(at.first) + " -e:" + std::to_string(at.second)})
    {
      qrntest::RunResult r = imgcase::runIn(dir, ("im x.img#" + cmd).c_str());

      // A refusal has its own code; a crash ends in a signal.
      EXPECT_TRUE((r.exitCode != 128 + 6) && (r.exitCode != 128 + 8) && (r.exitCode != 128 + 11))
        << c.name << " " << cmd << "\n" << r.output;
      // A build with sanitizers writes its findings to the output, which can happen without one of
      // the exit codes above.
      EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << c.name << " " << cmd << "\n" << r.output;
      // Shows that the command was really started, so that a run which ended earlier does not pass
      // as survived. The first eight characters are enough to tell.
      EXPECT_NE(r.output.find("Executing: " + cmd.substr(0, 8)), std::string::npos) << c.name << "\n" << r.output;
    }
  }
}
}

namespace
{
TEST(ExtFiles, BlocksAndFreeSpaceAsDumpe2fsCounts)
{
  struct Format
  {
    const char *options;
    const char *size;
    const char *open;          // after "im x.img"
    unsigned    bps;
  } formats[] = {{"-t ext4 -b 4096", "64M", "", 512}, {"-t ext4", "16M", "", 512},
                 {"-t ext4 -b 4096", "64M", " -R-#bps 4096#fs ext", 4096}};

  for (const Format &f : formats)
  {
    qrntest::TempDir   dir;
    Volume             v     = makeVolume(dir, f.options, f.size);
    std::string        head  = qrntest::run("dumpe2fs -h " + shellQuote(v.img) + " 2>/dev/null").output;
    unsigned long long free  = std::stoull(grab(head, "Free blocks:\\s+([0-9]+)"));
    // Sectors per block: 8 for 4 KiB blocks on 512-byte sectors, 2 for 1 KiB blocks, and 1 when
    // the sector size is set to 4096.
    unsigned long long spb   = v.blockSize / f.bps;
    unsigned           ino   = inodeOf(v, "/dir1/big.bin");
    // A non-empty open text continues the open command and needs a "#" before the first of the
    // three commands; an empty one leaves that to run().
    std::string        out   = run(dir, std::string(f.open) + (f.open[0] ? "#" : "") + "alloc#bl 0x100#\\dir1\\big.bin");
    char               expect[64];

    // Sizes print through the program's own units: compare the sector count.
    snprintf(expect, sizeof(expect), "Unallocated sects : 0x%8.8llX", free * spb);
    EXPECT_NE(out.find(expect), std::string::npos) << f.options << f.open << "\n" << expect << "\n" << out;
    // A block alone becomes the display of its first sector.
    snprintf(expect, sizeof(expect), "LSN : 0x%8.8llX", 0x100 * spb);
    // Block 0x100 becomes sector 0x800 with 8 sectors per block and stays 0x100 with 4096-byte
    // sectors.
    EXPECT_NE(out.find(expect), std::string::npos) << f.options << f.open << "\n" << out;
    EXPECT_NE(out.find(inodeLine(ino)), std::string::npos) << f.options << f.open << "\n" << out;
  }
}
}

namespace
{
TEST(ExtFiles, AHardLinkKeepsItsFirstName)
{
  qrntest::TempDir dir;
  Volume           v   = makeVolume(dir, "-t ext4 -b 4096");
  // The browse comes first so that names are known when the inode is shown, although it lists only
  // the folder holding the second name.
  std::string      out = run(dir, "browse /home#ino " + std::to_string(inodeOf(v, "/home/hardlink")));

  // The root is walked first, so its entry names the inode.
  EXPECT_NE(out.find("1st link Filename : README\n"), std::string::npos) << out;
}
}

namespace
{
TEST(ExtFiles, LookupTableTypesTheMappingBlocks)
{
  // The 600000 bytes of big.bin exceed what the single-indirect block maps on 1 KiB blocks, so
  // both block kinds exist. Each row picks one from debugfs's output and names the type expected
  // for it.
  struct Format
  {
    const char *options;
    const char *size;
    const char *request;       // debugfs block of the big file's mapping
    const char *type;
  } formats[] = {{"-t ext2 -b 1024", "32M", "\\(IND\\):([0-9]+)", "BlockIndirectLvl1"},
                 {"-t ext3", "32M", "\\(DIND\\):([0-9]+)", "BlockIndirectLvl2"}};

  for (const Format &f : formats)
  {
    qrntest::TempDir   dir;
    Volume             v     = makeVolume(dir, f.options, f.size);
    std::string        stat  = debugfs(v, "stat /dir1/big.bin");
    std::string        block = grab(stat, f.request);
    auto               at    = where(v, inodeOf(v, "/dir1/big.bin"));
    std::string        out   = run(dir, "slt 0 99999");
    char               expect[128];

    ASSERT_FALSE(block.empty()) << f.options << "\n" << stat;
    // The mapping block is listed under the inode of the file it serves, like a data block, and
    // only the type at the row's end tells it apart.
    snprintf(expect, sizeof(expect), "\n *%llX +%llX %04x [^\n]* %s", std::stoull(block) * (v.blockSize / 512), at.first,
             at.second, f.type);
    EXPECT_TRUE(std::regex_search(out, std::regex(expect))) << f.options << " " << expect << "\n" << out.substr(0, 4000);
  }
}
}

namespace
{
TEST(ExtFiles, OneMapLinePerGroupNamesTheGroup)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("x.img");

  tool("truncate -s 300M " + shellQuote(img));
  tool("mke2fs -q -F -t ext4 -b 1024 " + shellQuote(img));
  // grep also counts the header line that starts "Group descriptor size" where dumpe2fs prints
  // one, and the g + 1 in the loop's bound leaves room for it. In groups of 8192 blocks of 1 KiB,
  // 300M makes 38 groups, numbered 0 to 37.
  std::string groups = tool("dumpe2fs " + shellQuote(img) + " 2>/dev/null | grep -c '^Group '");
  std::string out    = run(dir, "abg");

  for (unsigned g = 0; g + 1 < std::stoul(groups); g++)
  {
    char line[32];

    snprintf(line, sizeof(line), "%% BG#%4u\n", g);
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}
}

namespace
{
// A file punched into single blocks needs an extent tree two levels below
// the inode: index blocks above leaf blocks.
Volume makeDeepExtents(const qrntest::TempDir &dir)
{
  // The block and inode sizes are set by hand and have to agree with -b 1024 and -I 256 in the
  // mke2fs call below.
  Volume      v{dir.file("x.img"), 1024, 256};
  std::string data   = dir.file("data");
  std::string script = dir.file("punch.txt");
  std::string lines  = "write " + data + " f\n";

  tool("truncate -s 16M " + shellQuote(v.img));
  tool("mke2fs -q -F -t ext4 -b 1024 -I 256 " + shellQuote(v.img));
  tool("head -c 1000000 /dev/urandom > " + shellQuote(data));
  // Freeing each odd block up to 959 leaves 480 single blocks and a last run, 481 extents. A 1 KiB
  // block holds 84, so at least six leaves are needed; the inode has room for four entries, which
  // forces an index block between.
  for (unsigned b = 1; b < 960; b += 2)
  {
    lines.append("punch /f ").append(std::to_string(b)).append(" ").append(std::to_string(b)).append("\n");
  }
  // The stream is a temporary that closes at the end of the statement, so the script is complete
  // on disk before debugfs reads it.
  std::ofstream(script) << lines;
  tool("debugfs -w -f " + shellQuote(script) + " " + shellQuote(v.img) + " >/dev/null 2>&1");
  return v;
}

TEST(ExtFiles, DeepExtentTreesTypeTheirNodesAndSaveTheData)
{
  qrntest::TempDir   dir;
  Volume             v      = makeDeepExtents(dir);
  std::string        layout = debugfs(v, "dump_extents /f");
  std::istringstream lines(layout);
  std::string        out    = run(dir, "slt 0 99999");
  auto               at     = where(v, inodeOf(v, "/f"));
  unsigned           nodes[2] = {};       // index, leaf

  // A line above the leaves names the block of the next level down.
  for (std::string line; std::getline(lines, line);)
  {
    std::smatch m;

    // Matches index lines only: they give one physical block, while a line for a data extent gives
    // a range with a dash and fails the pattern.
    if (!std::regex_search(line, m, std::regex("^ *([0-9]+)/ *([0-9]+) +[0-9]+/ *[0-9]+ +[0-9]+ - +[0-9]+ +([0-9]+) +[0-9]+ *$")))
    {
      continue;
    }
    // In a tree of depth 2, a line marked 0/2 names an index block, since 0 + 1 is not 2, and a
    // line marked 1/2 names a leaf.
    unsigned    below = std::stoul(m[1]) + 1;
    bool        leaf  = (below == std::stoul(m[2]));
    char        expect[128];

    // Two 512-byte sectors make one 1 KiB block, hence the factor of 2.
    snprintf(expect, sizeof(expect), "\n *%llX +%llX %04x [^\n]* %s", std::stoull(m[3]) * 2, at.first, at.second,
             leaf ? "AllocExtent Leaf " : "AllocExtent Index");
    EXPECT_TRUE(std::regex_search(out, std::regex(expect))) << expect << "\n" << layout << out.substr(0, 4000);
    nodes[leaf ? 1 : 0]++;
  }
  // Without these counts the loop could have matched no line and still passed. One index block and
  // two leaves show that the tree has the shape the test is about.
  ASSERT_GE(nodes[0], 1u) << layout;
  ASSERT_GE(nodes[1], 2u) << layout;

  std::string want = dir.file("want");
  std::string said;

  tool("mkdir -p " + shellQuote(dir.file("out")));
  said = run(dir, "saveto out " + hex(at.first) + " -e:" + std::to_string(at.second));
  debugfs(v, "dump /f " + want);
  EXPECT_EQ(qrntest::run("cmp " + shellQuote(dir.file("out/f")) + " " + shellQuote(want)).exitCode, 0) << said;
}

namespace
{
// Saves the inode at (sector, index) of x.img and expects told, its marks
// filled in, exactly once, with the inconsistent-structure result.
void expectSaveToldOnce(const qrntest::TempDir &dir, std::pair<unsigned long long, unsigned> at, const char *name,
                        std::string told, const std::vector<std::pair<std::string, std::string>> &marks)
{
  for (const auto &[mark, text] : marks)
  {
    // Repeats until the mark is gone, as a text may hold one twice. It ends because the texts put
    // in are plain numbers. The closing brace keeps {I} from matching inside {IS}.
    for (size_t p; (p = told.find(mark)) != std::string::npos;)
      told.replace(p, mark.size(), text);
  }
  // The folder starts empty for each case, so a file left by an earlier save cannot change what
  // this one reports.
  tool("rm -rf " + shellQuote(dir.file("out")) + " && mkdir " + shellQuote(dir.file("out")));
  qrntest::RunResult r =
      imgcase::runIn(dir, ("im x.img#saveto out " + hex(at.first) + " -e:" + std::to_string(at.second)).c_str());
  size_t first = r.output.find(told);

  EXPECT_NE(first, std::string::npos) << name << ": " << told << "\n" << r.output;
  // If the first search found nothing, first + 1 wraps to 0; this search then covers the whole
  // output and finds nothing either.
  EXPECT_EQ(r.output.find(told, first + 1), std::string::npos) << name << ": told twice\n" << r.output;
  EXPECT_EQ(r.exitCode, 207) << name << ": an inconsistent structure, as before\n" << r.output;
}
}  // namespace

// A damaged node of the two-level tree is named once, with its place and
// the value that failed, and the save still fails as it did.  {I} is the
// index block, {L} the first leaf, {N} the file's inode, {E} the entries
// of the first leaf.
TEST(ExtFiles, DamagedExtentNodesTellWhatFailedOnce)
{
  enum Where { ROOT, INDEX, LEAF };
  // A node starts with a 12-byte header (magic, entries, max, depth, two bytes each), followed by
  // 12-byte entries. So 12 + 8 is the start block of a leaf's first extent, and 24 the logical
  // block of its second. An index entry has its child block at 12 + 4.
  struct Case
  {
    const char *name;
    Where       where;
    unsigned    offset;        // in the node (the root: in i_block)
    unsigned    size;
    long long   value;         // -1: the index block's own number
    const char *told;
  } cases[] = {
    {"leaf_magic_wrong", LEAF, 0, 2, 0x1234, "EXT extent header at block {L}: magic 0x1234, not 0xf30a"},
    {"leaf_entries_past_the_block", LEAF, 2, 2, 85, "EXT extent header at block {L}: entries 85 exceed the block's 84"},
    {"leaf_entries_past_its_max", LEAF, 4, 2, 1, "EXT extent header at block {L}: entries {E} exceed its max 1"},
    {"leaf_depth_not_below_its_parent", LEAF, 6, 2, 1,
     "EXT extent header at block {L}: depth 1 not below its parent's 1"},
    {"leaf_extent_past_the_volume", LEAF, 12 + 8, 4, 16384,
     "EXT extent at block {L}: blocks 16384 up to 16385 past the volume's 16384"},
    {"leaf_extent_behind_the_one_before", LEAF, 24, 4, 0,
     "EXT extent at block {L}: logical block 0 before the 1 already mapped"},
    {"index_child_outside_the_volume", INDEX, 12 + 4, 4, 0xFFFFFF00,
     "EXT extent index at block {I}: child block 4294967040 outside the volume's 16384 blocks"},
    {"index_child_is_its_own_block", INDEX, 12 + 4, 4, -1,
     "EXT extent index at block {I}: child block {I} is an ancestor on its path"},
    {"root_depth_too_deep", ROOT, 6, 2, 9, "EXT extent header in inode {N}: depth 9 exceeds 8"},
  };
  qrntest::TempDir dir;
  Volume           made   = makeDeepExtents(dir);
  std::string      layout = debugfs(made, "dump_extents /f");
  std::smatch      m;
  unsigned         inode  = inodeOf(made, "/f");
  auto             at     = where(made, inode);

  // The root's line names the index block, the first line of level 1 the first leaf.
  ASSERT_TRUE(std::regex_search(layout, m, std::regex("\n *0/ *2 +[0-9]+/ *[0-9]+ +[0-9]+ - +[0-9]+ +([0-9]+) ")))
    << layout;
  // The block named by the root is the index block, and the first block named by that one is the
  // leaf to damage.
  unsigned long long index = std::stoull(m[1]);
  ASSERT_TRUE(std::regex_search(layout, m, std::regex("\n *1/ *2 +1/ *[0-9]+ +[0-9]+ - +[0-9]+ +([0-9]+) "))) << layout;
  unsigned long long leaf = std::stoull(m[1]);
  unsigned char      entries[2];

  // Bytes 2 and 3 of the leaf's header hold its entry count, which one of the expected messages
  // quotes.
  fsvol::readAt(made.img, leaf * 1024 + 2, entries, 2);
  // An undamaged copy is kept, and each case starts from it, so damage does not add up and the
  // tree is built only once.
  tool("cp " + shellQuote(made.img) + " " + shellQuote(dir.file("made.img")));
  for (const Case &c : cases)
  {
    // The value -1 stands for the index block's own number, so its first child pointer leads back
    // to itself.
    unsigned long long value  = (c.value < 0) ? index : (unsigned long long)c.value;
    unsigned char      bytes[4] = {(unsigned char)value, (unsigned char)(value >> 8), (unsigned char)(value >> 16),
                                   (unsigned char)(value >> 24)};
    // The root node lies in the inode itself, at i_block (0x28); the other two nodes are whole 1
    // KiB blocks.
    unsigned long long offset = (c.where == ROOT)  ? at.first * 512 + at.second * made.inodeSize + 0x28 + c.offset
                              : (c.where == INDEX) ? index * 1024 + c.offset
                                                   : leaf * 1024 + c.offset;

    tool("cp " + shellQuote(dir.file("made.img")) + " " + shellQuote(made.img));
    fsvol::writeAt(made.img, offset, bytes, c.size);
    expectSaveToldOnce(dir, at, c.name, c.told,
                       {{"{I}", std::to_string(index)},
                        {"{L}", std::to_string(leaf)},
                        {"{N}", std::to_string(inode)},
                        {"{E}", std::to_string(entries[0] | entries[1] << 8)}});
  }
}

// A block map (no extents) that points where no block can be is named once,
// at the sector holding the pointer, and the save fails as it did.  {N} is
// the file's inode, {S} its sector, {I} the first indirect block and {IS}
// its sector.
TEST(ExtFiles, DamagedBlockMapsTellWhatFailedOnce)
{
  enum Where { IBLOCK, INDIRECT, EVERY_DOUBLE };
  // The volume has 16384 blocks, so 99999 is past its end in the first three cases. In the last,
  // each pointer is valid by itself, and only the number of mapped blocks gives the damage away.
  struct Case
  {
    const char *name;
    Where       where;
    const char *slot;          // debugfs's name of the i_block pointer, or the pointer number in the block
    const char *told;
  } cases[] = {
    {"direct_pointer_past_the_volume", IBLOCK, "0",
     "EXT inode {N}, pointer to block 99999 in i_block, at sector 0x{S}: the block lies past the volume's end"},
    {"indirect_pointer_past_the_volume", IBLOCK, "IND",
     "EXT inode {N}, pointer to block 99999 in i_block, at sector 0x{S}: the block lies past the volume's end"},
    {"pointer_in_the_indirect_block", INDIRECT, "5",
     "EXT inode {N}, pointer to block 99999 in indirect block {I}, at sector 0x{IS}: the block lies past the "
     "volume's end"},
    {"every_double_pointer_to_one_indirect_block", EVERY_DOUBLE, "",
     "EXT inode {N}, 16385 blocks mapped of 16384, at sector 0x{IS}: the block map holds more blocks than the "
     "volume"},
  };
  qrntest::TempDir dir;
  Volume           made{dir.file("x.img"), 1024, 128};
  std::string      data = dir.file("data");

  tool("truncate -s 16M " + shellQuote(made.img));
  tool("mke2fs -q -F -t ext2 -b 1024 -I 128 " + shellQuote(made.img));
  // 400000 bytes take 391 blocks of 1 KiB. The 12 direct and 256 single-indirect ones cover 268,
  // so the double-indirect block is in use too and can be damaged below.
  tool("head -c 400000 /dev/urandom > " + shellQuote(data));
  tool("debugfs -w -R " + shellQuote("write " + data + " f") + " " + shellQuote(made.img) + " >/dev/null 2>&1");
  std::string        stat     = debugfs(made, "stat /f");
  unsigned long long indirect = std::stoull(grab(stat, "\\(IND\\):([0-9]+)"));
  unsigned long long dindir   = std::stoull(grab(stat, "\\(DIND\\):([0-9]+)"));
  unsigned           inode    = inodeOf(made, "/f");
  auto               at       = where(made, inode);
  // Upper-case hex without leading zeros, as the messages print sectors.
  auto               sector   = [](unsigned long long lsn) {
    char text[32];

    snprintf(text, sizeof(text), "%llX", lsn);
    return std::string(text);
  };

  tool("cp " + shellQuote(made.img) + " " + shellQuote(dir.file("made.img")));
  for (const Case &c : cases)
  {
    tool("cp " + shellQuote(dir.file("made.img")) + " " + shellQuote(made.img));
    if (c.where == IBLOCK)
    {
      tool("debugfs -w -R " + shellQuote("sif /f block[" + std::string(c.slot) + "] 99999") + " " +
           shellQuote(made.img) + " >/dev/null 2>&1");
    }
    else if (c.where == INDIRECT)
    {
      unsigned char far[4] = {0x9F, 0x86, 0x01, 0x00};   // 99999

      // Pointers are four bytes each, so slot 5 is byte 20 of the indirect block.
      fsvol::writeAt(made.img, indirect * 1024 + 4 * std::stoul(c.slot), far, 4);
    }
    else
    {
      unsigned char to[4] = {(unsigned char)indirect, (unsigned char)(indirect >> 8), (unsigned char)(indirect >> 16),
                             (unsigned char)(indirect >> 24)};

      // All 256 pointers lead to the same indirect block of 256 pointers, so the map claims 65536
      // blocks through it, four times what the volume holds.
      for (unsigned k = 0; k < 256; k++)
      {
        fsvol::writeAt(made.img, dindir * 1024 + 4 * k, to, 4);
      }
      // 0x4000000 is 64 MiB or 65536 blocks. With the old size of 391 blocks a walk could end at
      // the file's end before the count passed 16384.
      tool("debugfs -w -R " + shellQuote("sif /f size 0x4000000") + " " + shellQuote(made.img) + " >/dev/null 2>&1");
    }
    // The marks differ by case: {S} is the sector of the inode, for pointers in i_block, and {IS}
    // that of the indirect block, at twice its block number.
    expectSaveToldOnce(dir, at, c.name, c.told,
                       {{"{IS}", sector(indirect * 2)},
                        {"{I}", std::to_string(indirect)},
                        {"{N}", std::to_string(inode)},
                        {"{S}", sector(at.first)}});
  }
}

// A file whose block map cannot be walked is no sound file in a listing:
// its sectors count as failing and no place is shown, where it once read
// as a fully recoverable inline file.
TEST(ExtFiles, AnUnwalkableBlockMapListsAsFailing)
{
  // The two patterns differ in the percentage and the place: the sound file shows a hex sector,
  // the damaged one thirteen spaces. The size stays 391 KiB, 400000 bytes rounded, because the
  // inode still gives it.
  struct Case
  {
    const char *name;
    const char *patch;   // debugfs request on the copy, "" for none
    const char *listed;  // the file's listing line from its type on, a pattern
  } cases[] = {
    {"sound", "", "f 100% +[0-9A-F]+  391 KiB      0 B /f\n"},
    {"indirect_pointer_past_the_volume", "sif /f block[IND] 99999", "f   0% {13}391 KiB      0 B /f\n"},
  };
  qrntest::TempDir dir;
  std::string      img  = dir.file("x.img");
  std::string      data = dir.file("data");

  tool("truncate -s 16M " + shellQuote(img));
  tool("mke2fs -q -F -t ext2 -b 1024 -I 128 " + shellQuote(img));
  tool("head -c 400000 /dev/urandom > " + shellQuote(data));
  tool("debugfs -w -R " + shellQuote("write " + data + " f") + " " + shellQuote(img) + " >/dev/null 2>&1");
  tool("cp " + shellQuote(img) + " " + shellQuote(dir.file("made.img")));
  for (const Case &c : cases)
  {
    // Each case starts from the undamaged copy, so the order of the rows does not matter.
    tool("cp " + shellQuote(dir.file("made.img")) + " " + shellQuote(img));
    if (*c.patch != 0)
    {
      tool("debugfs -w -R " + shellQuote(c.patch) + " " + shellQuote(img) + " >/dev/null 2>&1");
    }
    // The search comes first and supplies the files that list then shows.
    qrntest::RunResult r = imgcase::runIn(dir, "im x.img#filefind#list -f");

    EXPECT_TRUE(std::regex_search(r.output, std::regex(c.listed))) << c.name << ": " << c.listed << "\n" << r.output;
  }
}

// A directory unlinked from its parent stays in use: the inode-order walk
// still names its entries, the tree walk from the root never reaches them.
TEST(ExtFiles, NameCacheWalksInodesOrTheTree)
{
  qrntest::TempDir dir;
  Volume           v = makeVolume(dir, "-t ext4 -b 4096");

  // Only the entry in /home goes. The inode of user stays allocated and its blocks still name
  // photo.raw and deep, which in turn holds note.txt.
  tool("debugfs -w -R \"unlink /home/user\" " + shellQuote(v.img));
  struct Walk
  {
    const char *options;
    bool        orphanNamed;
  } walks[] = {{"", true}, {" -tree", false}};

  for (const Walk &w : walks)
  {
    std::string out = run(dir, std::string("browse /dir1 -debug") + w.options);

    // The folder dir1 is still linked from the root, so both walks have to name its file; this
    // shows that the tree walk ran at all.
    EXPECT_NE(out.find("Name:'big.bin'"), std::string::npos) << w.options << "\n" << out;
    // The comparison of two truth values checks both directions: the name must appear in the
    // inode-order walk and must be absent from the tree walk.
    EXPECT_EQ(out.find("Name:'photo.raw'") != std::string::npos, w.orphanNamed) << w.options << "\n" << out;
    EXPECT_EQ(out.find("Name:'note.txt'") != std::string::npos, w.orphanNamed) << w.options << "\n" << out;
  }
}
}
