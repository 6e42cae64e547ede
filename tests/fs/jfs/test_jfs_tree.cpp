// The JFS module on a populated volume: sector letters, inode places
// against jfs_debugfs, path search, names from the directory slots, browse
// lists against jfs_debugfs, renames in place, the quick inode search, and
// damaged trees that must neither crash nor walk forever.
#include "fs/jfs/jfs_bad.h"
#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_cache.h"
#include "fs/jfs/jfs_check.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_ident.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_save.h"
#include "fs/jfs/jfs_space.h"
#include "fs/jfs/jfs_mode.h"
#include "lib/memory.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsmode.h"
#include "tests/fs/jfs/jfstree.h"
#include "tests/support/capture.h"
#include "tests/store/preadfault.h"
#include "tests/support/stores.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <regex>
#include <set>

namespace
{
using qrntest::shellQuote;

// The commands pass through the shell's printf inside single quotes, so callers write a newline as
// a backslash and an n, and a quote or a percent sign in them would change the command. The
// closing quit ends the tool: "dir 2\\n" in a caller runs the listing and then leaves.
std::string debugfs(const std::string &img, const std::string &cmds)
{
  return jfsimg::tool("printf '" + cmds + "quit\\n' | jfs_debugfs " + shellQuote(img));
}

// Reads of the image counted, one sector failing, for one scope.
using PreadHook = qrntest::PreadFault;

// A file that cannot be opened gives an empty vector, not an error of its own, so a missing output
// shows up as a content mismatch in the caller.
std::vector<BYTE> fileBytes(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);

  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The volume is populated once for the suite, and tests that need it work on copies. The mode
// under test lives in the globals qrna and jfs, so one image is open at a time and helpers that
// use jfs work only between open and close.
class JfsTree : public ::testing::Test
{
protected:
  // tree_ is the writer's own record of what went into base_, and the tests take their expected
  // values from it. base_ must stay as written here, because the copies made later rely on it.
  static void SetUpTestSuite()
  {
    dir_  = new qrntest::TempDir;
    base_ = dir_->file("base.img");
    tree_ = jfstree::populate(base_);
  }

  static void TearDownTestSuite() { delete dir_; }

  // A copy of the populated volume set up as the current mode.
  void open(const std::string &name = "j.img", bool readOnly = false)
  {
    ULONG files = 0;

    img_ = dir_->file(name);
    // The copy replaces an earlier image of the same name, so a loop that opens again starts from
    // the unchanged volume. Keeping the holes makes a copy cost only the blocks in use.
    jfsimg::tool("cp --sparse=always " + shellQuote(base_) + " " + shellQuote(img_));
    // The patch goes in after the copy and before the mode is set up, so that whatever the mode
    // reads while opening already holds the changed bytes.
    if (patch_)
    {
      patch_(img_);
    }
    openAs(readOnly);
    (void)files;
  }

  // Opens img_ as it is, without copying. Tests use it to look again at an image they have just
  // changed or made themselves, where open() would replace it with a new copy.
  void openAs(bool readOnly)
  {
    qrntest::useFallbackSectorList();
    qrna->snListUpdate = 1;
    ASSERT_NO_FATAL_FAILURE(jfsimg::openMode(img_, readOnly));
  }

  void close()
  {
    // The file system's close runs while its stores are still there, and they go afterwards. The
    // null test matters because close() can run more than once: tests that look at the image file
    // call it themselves and TearDown calls it again.
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }

  void TearDown() override { close(); }

  // Works on the inode map of the open mode, so a place that is needed after close() has to be
  // fetched before. An inode in an unallocated extent gives 0 and a number beyond the map gives
  // all ones.
  static ULN64 lsnOf(ULONG ino) { return qrnJfsInode2Lsn(ino, &jfs->fs1Imap); }

  // Asks the generic identification and not the JFS function, so the tests using it also cover the
  // way the open mode is hooked into it.
  static BYTE typeAt(ULN64 lsn)
  {
    BYTE sec[512];

    EXPECT_EQ(qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec), rc_ok);
    return qrnIdentifySector(lsn, 0, sec);
  }

  // LSNs of the SN list, entry 1 on.
  static std::vector<ULN64> snList()
  {
    std::vector<ULN64> r;

    // Entry 0 holds the count, so a list of {2, a, b} yields a and b. Without a list the result is
    // empty.
    for (ULN64 i = 1; (qrna->snlist != nullptr) && (i <= qrna->snlist[0]); i++)
    {
      r.push_back(qrna->snlist[i]);
    }
    return r;
  }

  // Every linked inode but the root has in the name cache the name and
  // parent the writer gave it.
  static void expectNamesAsWritten()
  {
    for (auto &[n, node] : tree_.nodes)
    {
      if ((n == 2) || (node.nlink == 0))
      {
        continue;
      }
      // The gtest macros take their operands by reference, and a reference to a packed member may
      // be misaligned, so the comparisons below use these local copies.
      const char *name   = jfs->names[n].name;      // the cache record is packed: copied out first
      ULONG       parent = jfs->names[n].parent;

      // A null name would be undefined in the string comparison below, so the helper stops here.
      // The stop leaves just this function, which is why callers wrap it in
      // ASSERT_NO_FATAL_FAILURE to end the test too.
      ASSERT_NE(name, nullptr) << n;
      EXPECT_EQ(name, nameOf(node.parent, n)) << n;
      EXPECT_EQ(parent, node.parent) << n;
    }
  }

  // Searches the directory's entries by inode number and gives the first match in map order, which
  // for an inode linked twice in one directory is one of its names. An inode without an entry
  // gives an empty string, and a directory number the tree does not know throws from at().
  static std::string nameOf(ULONG dir, ULONG ino)
  {
    for (auto &[n, i] : tree_.nodes.at(dir).entries)
    {
      if (i == ino)
      {
        return jfsgen::narrow(n);
      }
    }
    return "";
  }

  // A pointer, so that the directory is made and removed in the suite's set-up and tear-down and
  // not during static initialisation.
  static qrntest::TempDir *dir_;
  static std::string       base_;
  // Describes base_, not the copy in use: what patch_ or a test changes in an image is not
  // reflected here.
  static jfstree::Tree     tree_;
  std::string              img_;
  // Stays set for each later open() of the same test until it is cleared. The patches capture
  // locals by reference, so a test clears it before it opens an image that should be plain or lets
  // those locals go.
  std::function<void(const std::string &)> patch_;
};

qrntest::TempDir *JfsTree::dir_ = nullptr;
std::string       JfsTree::base_;
jfstree::Tree     JfsTree::tree_;

TEST_F(JfsTree, SectorsGetTheirLetters)
{
  open();
  struct LetterCase
  {
    const char *what;
    ULN64       lsn;
    BYTE        type;
  };
  // Sectors are 512 bytes and blocks 4096, hence the factor 8 from block to LSN. Within an inode
  // map file the relative sector 0 is the control page and 8, the start of the second page, is IAG
  // 0. The inode after far-inode has to stay unused by the populator for its 'u' to hold.
  std::vector<LetterCase> cases = {
    {"root directory", lsnOf(2), 'D'},
    {"subdirectory", lsnOf(tree_.sub), 'D'},
    {"file", lsnOf(tree_.readme), 'f'},
    {"file in the second extent", lsnOf(tree_.far), 'f'},
    {"unlinked file", lsnOf(tree_.unlinked), 'z'},
    {"unused inode of the second extent", lsnOf(tree_.far + 1), 'u'},
    {"block map inode", JFS_LSN_AGGR_INO + 2, 'k'},
    {"fileset map inode", JFS_LSN_FILESET1, 'k'},
    {"superblock", JFS_LSN_SUPER1, 's'},
    {"IAG 0", qrnSspaceRsn2Lsn(jfs->fs1Imap.chunks, jfs->fs1Imap.space, 8), 'w'},
    {"fileset map control page", qrnSspaceRsn2Lsn(jfs->fs1Imap.chunks, jfs->fs1Imap.space, 0), 'F'},
    {"aggregate map IAG", qrnSspaceRsn2Lsn(jfs->aggrImap.chunks, jfs->aggrImap.space, 8), 'v'},
    {"xtree leaf page", tree_.nodes.at(tree_.fourteen).pageBlocks[0] * 8, 'a'},
  };
  for (ULN64 b : tree_.nodes.at(tree_.sub).pageBlocks)
  {
    cases.push_back({"dtree page", b * 8, 'd'});
  }
  for (const LetterCase &c : cases)
  {
    EXPECT_EQ(typeAt(c.lsn), c.type) << c.what << " at " << c.lsn;
  }
  // Other letters of the table keep their descriptions, the high-bit ones
  // also by their plain letter.
  char text[32];
  char t = 'D';
  EXPECT_EQ(qrnJfsStype(0, 0, &t, text), rc_ok);
  EXPECT_STREQ(text, "Directory   Inode");
  t = 'M';
  EXPECT_EQ(qrnJfsStype(0, 0, &t, text), rc_ok);
  EXPECT_STREQ(text, "Block Alloc.  Map");
  // 'M' is 0x4D, and with the high bit set it becomes 0xCD. Both must give the same text.
  t = (char)0xCD;
  EXPECT_EQ(qrnJfsStype(0, 0, &t, text), rc_ok);
  EXPECT_STREQ(text, "Block Alloc.  Map");
  // A letter without a JFS description is answered with rc_pending, which tells the caller that
  // the letter was not handled here.
  t = 'q';
  EXPECT_EQ(qrnJfsStype(0, 0, &t, text), (ULONG)rc_pending);
}

TEST_F(JfsTree, InodesByTimesAndOwnExtent)
{
  open();
  BYTE sec[512];
  char type;
  ULN64 lsn = lsnOf(tree_.readme);

  ASSERT_EQ(qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec), rc_ok);
  S_JINODE *ino = (S_JINODE *)sec;

  // A stamp of another format: an inode only while every time is in range
  // and the recovery signature is the wildcard.
  ino->inoStamp = 0x5F000000;
  // An irs of 0 is the wildcard, so a stamp that differs from the volume's is accepted as long as
  // the times are plausible. The edits in this test stay in the buffer and the image is not
  // touched.
  jfs->irs = 0;
  EXPECT_EQ(qrnJfsIdent(lsn, 0, &type, sec), rc_ok);
  EXPECT_EQ(type, 'f');
  // 16 seconds after the start of 1970 is outside the accepted range, and one bad time is enough
  // to refuse the sector.
  ino->mtime.seconds = 0x10;
  EXPECT_EQ(qrnJfsIdent(lsn, 0, &type, sec), (ULONG)rc_pending);
  // The valid time goes back first, so that the next refusal can come only from irs, which no
  // longer is the wildcard and does not match the foreign stamp.
  ino->mtime.seconds = ino->atime.seconds;
  jfs->irs = jfs->inoStamp;
  EXPECT_EQ(qrnJfsIdent(lsn, 0, &type, sec), (ULONG)rc_pending);
  // An inode whose extent does not hold its own sector is none.
  ino->inoStamp = jfs->inoStamp;
  // An inode extent is 32 sectors, one for each inode, so 32 sectors on is a place outside the
  // extent this inode names. The same bytes are accepted again at their own LSN below, which shows
  // that the place alone caused the refusal.
  EXPECT_EQ(qrnJfsIdent(lsn + 32, 0, &type, sec), (ULONG)rc_pending);
  EXPECT_EQ(qrnJfsIdent(lsn, 0, &type, sec), rc_ok);
  // An owner number this large is refused even though stamp, times and place are right. It is the
  // last check because the buffer is not restored.
  ino->uid = 0x200000;
  EXPECT_EQ(qrnJfsIdent(lsn, 0, &type, sec), (ULONG)rc_pending);
}

TEST_F(JfsTree, InodePlacesAreWhereTheToolSaysTheyAre)
{
  open();
  std::string cmds;
  std::vector<ULONG> inos = {2};

  for (auto &[n, node] : tree_.nodes)
  {
    if (n != 2)
    {
      inos.push_back(n);
    }
  }
  for (ULONG n : inos)
  {
    // Each inode display is left with x before the next command can be read.
    cmds += "inode " + std::to_string(n) + "\\nx\\n";
  }
  std::string out = debugfs(img_, cmds);
  std::regex  at("Inode (\\d+) at block (\\d+), offset 0x([0-9a-f]+)");
  size_t      seen = 0;

  for (auto it = std::sregex_iterator(out.begin(), out.end(), at); it != std::sregex_iterator(); ++it, seen++)
  {
    ULONG n = (ULONG)std::stoul((*it)[1].str());
    // The tool gives a block and a byte offset in it. Block 100 with offset 0x600 is 100 * 8 +
    // 1536 / 512 = LSN 803.
    ULN64 lsn = std::stoull((*it)[2].str()) * 8 + std::stoull((*it)[3].str(), nullptr, 16) / 512;

    EXPECT_EQ(lsnOf(n), lsn) << "inode " << n;
    EXPECT_EQ(qrnJfsLsn2Inode(lsn, &jfs->fs1Imap), n);
  }
  // Without this count a change in the tool's wording would let the loop match nothing and the
  // test pass without a single comparison.
  EXPECT_EQ(seen, inos.size()) << out;
  // One extent further than far-inode, a number inside the map without an extent behind it. The
  // result 0 differs from the all ones below, which stands for a number the map cannot hold.
  EXPECT_EQ(lsnOf(tree_.far + 32), 0u) << "an extent not allocated";
  EXPECT_EQ(lsnOf(jfs->fs1Imap.maxInodes), ~0ULL);
}

TEST_F(JfsTree, PathsFindTheirInodes)
{
  open();
  struct PathCase
  {
    const char *path;
    ULONG       rc;
    ULONG       ino;
  };
  // Matching ignores case, and a closing separator is accepted after a directory. An empty part
  // between two separators is refused, and so is a file used as a folder, with the same code as a
  // missing name.
  const PathCase cases[] = {
    {"SubDir/far-inode", rc_ok, tree_.far},
    {"subdir/FAR-INODE", rc_ok, tree_.far},
    {"SubDir/entry-number-07", rc_ok, tree_.subFiles[7]},
    {"SubDir/", rc_ok, tree_.sub},
    {"FourteenChars1", rc_ok, tree_.fourteen},
    {"SubDir//far-inode", rc_path_not_found, 0},
    {"SubDir/none", rc_path_not_found, 0},
    {"readme.txt/x", rc_path_not_found, 0},
  };
  for (const PathCase &c : cases)
  {
    QRNFINDINFO fi = {};
    char        path[128];

    strcpy(path, c.path);
    qrntest::PrintCapture quiet;
    EXPECT_EQ(qrnJfsFindPath(0, 0, path, &fi), c.rc) << c.path;
    if (c.rc == rc_ok)
    {
      EXPECT_EQ(fi.sn, lsnOf(c.ino)) << c.path;
      EXPECT_EQ(fi.flag, 1u);
      // The size is compared for files alone, as the writer's record is not used as a reference
      // for directories.
      if (!tree_.nodes.at(c.ino).dir)
      {
        EXPECT_EQ(fi.size, tree_.nodes.at(c.ino).size) << c.path;
      }
    }
  }
}

TEST_F(JfsTree, BrowseListsAreTheToolsListings)
{
  open();
  for (ULONG d : {2U, tree_.sub})
  {
    std::string out = debugfs(img_, "dir " + std::to_string(d) + "\\n");
    // An entry line starts with the inode number followed by a tab, which keeps the tool's prompts
    // and headings out of the match.
    std::regex  line("(^|\\n)(\\d+)\\t");
    std::vector<ULN64> expect;

    // A subdirectory's list starts with its parent, and the first entry's info carries a flag for
    // that. The root has no parent to show, so its list starts with the first real entry and the
    // flag must be clear.
    if (d != 2)
    {
      expect.push_back(lsnOf(2));               // the parent first
    }
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    {
      expect.push_back(lsnOf((ULONG)std::stoul((*it)[2].str())));
    }
    ASSERT_EQ(qrnJfsMakeBrowseList(lsnOf(d), 0, nullptr, nullptr), rc_ok);
    EXPECT_EQ(snList(), expect) << "directory " << d << "\n" << out;
    EXPECT_EQ(qrna->sninfo[0] & QRN_SNF_1ST_PARENT, (d == 2) ? 0 : QRN_SNF_1ST_PARENT);
  }
  // The list of SubDir is still in place here. Asking for the list of a file has to fail before
  // that list is cleared or changed.
  std::vector<ULN64> before = snList();
  EXPECT_EQ(qrnJfsMakeBrowseList(lsnOf(tree_.readme), 0, nullptr, nullptr), (ULONG)rc_invalid_data);
  EXPECT_EQ(snList(), before);
}

TEST_F(JfsTree, NamesAndFullPathsOfInodes)
{
  open();
  struct NameCase
  {
    ULONG       ino;
    std::string path;
  };
  // A directory's path ends in a separator and a file's does not. The entries cover names in the
  // root node as well as names in SubDir.
  const NameCase cases[] = {
    {tree_.fourteen, "/FourteenChars1"},
    {tree_.thirteen, "/Thirteen13.ab"},
    {tree_.far, "/SubDir/far-inode"},
    {tree_.subFiles[10], "/SubDir/" + jfstree::subName(10)},
    {tree_.sub, "/SubDir/"},
  };
  for (const NameCase &c : cases)
  {
    char  path[QRN_MAXPATH];
    ULN64 root = 0;

    EXPECT_TRUE(qrnJfsFindRootInode(lsnOf(c.ino), path, &root)) << c.path;
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(root, lsnOf(2));
  }
  // An orphan has a made-up name.
  S_JINODE *ino = nullptr;
  BYTE      type;
  char      name[128] = "";
  ULONG     parent = 0;
  ULN64     lsn = lsnOf(tree_.unlinked);

  ASSERT_EQ(qrnJfsReadChkInode(lsn, &type, &ino), rc_ok);
  // The result is false although a name is filled in, so a caller can tell a made-up name from a
  // real one.
  EXPECT_FALSE(qrnJfsResolveInodeName(lsn, ino, type, &parent, name));
  char expect[64];
  // Inode 0x25 at LSN 0x1234 would read "-ino-00000025-at-000000001234-", so the name tells where
  // the inode is.
  snprintf(expect, sizeof(expect), "-ino-%8.8x-at-%12.12llx-", tree_.unlinked, (unsigned long long)lsn);
  EXPECT_STREQ(name, expect);
  EXPECT_EQ(parent, 0xFFFFFFFFu);
  // The inode buffer belongs to the caller after a successful read. On the refused read below the
  // pointer comes back null, so there is nothing to release, while the type is still filled in.
  OvFreeMemory(ino);
  EXPECT_EQ(qrnJfsReadChkInode(lsnOf(tree_.far + 1), &type, &ino), (ULONG)rc_st_mismatch);
  EXPECT_EQ(type, 'u');
  EXPECT_EQ(ino, nullptr);
}

TEST_F(JfsTree, HeadsHoldElevenCharactersWithDirectoryIndexes)
{
  open();
  S_JINODE *ino = nullptr;
  BYTE      type;

  ASSERT_EQ(qrnJfsReadChkInode(lsnOf(2), &type, &ino), rc_ok);
  // The root node lies inside the inode sector, so its slot and table pointers refer to the buffer
  // of ino. That buffer may be freed only after the last look at the slots.
  JFSDNODE root = qrnJfsRootNode(ino);
  std::set<std::string> names;

  for (ULONG i = 0; i < root.sCount; i++)
  {
    char text[300] = "";

    // The sorted table and the next links count slots from 1, while the slot array handed out here
    // starts at index 0. Hence the minus 1 wherever a slot number becomes an index.
    names.insert(qrnJfsFileNameAppend(root.slot, text, sizeof(text), root.sTable[i] - 1, root.maxslot));
  }
  EXPECT_EQ(names, (std::set<std::string>{"ElevenChars", "FourteenChars1", "SubDir", "Thirteen13.ab", "readme.txt"}));
  // The head of the 14-character name holds 11 of them.
  const S_JDSLOT *s = (const S_JDSLOT *)root.slot;
  // The loop checks just names of 14 characters. The flag makes the test fail if there is none,
  // where it would otherwise pass without looking.
  bool checked = false;
  for (ULONG i = 0; i < root.sCount; i++)
  {
    const S_JDSLOT &h = s[root.sTable[i] - 1];

    if (h.leaf.namlen == 14)
    {
      ASSERT_NE(h.leaf.next, -1);
      // 11 characters in the head leave 14 - 11 = 3 for the one continuation slot.
      EXPECT_EQ(s[h.leaf.next - 1].cont.cnt, 3);
      checked = true;
    }
  }
  EXPECT_TRUE(checked);
  OvFreeMemory(ino);
}

// A volume without directory indexes keeps 13 characters in a leaf head;
// a unit above 255 reads as "*".
TEST_F(JfsTree, HeadsHoldThirteenCharactersWithoutThem)
{
  img_ = dir_->file("os2.img");
  jfsimg::make(img_, 32);
  // The flag is cleared in both superblock copies, and before any name is written, since it
  // decides how many characters a leaf head takes.
  for (ULN64 lsn : {JFS_LSN_SUPER1, JFS_LSN_SUPER2})
  {
    jfsimg::patchSuper(img_, lsn, [](S_JFSUP &s) { s.flags &= ~JFS_FL_DIR_INDEX; });
  }
  {
    // The writer lives in its own block and is gone before the mode opens the same image.
    jfsgen::Volume v(img_);
    std::u16string odd = jfsgen::u16("smile-");

    odd += (char16_t)0x263A;
    v.addFile(2, jfsgen::u16("FourteenChars1"), 10);
    v.addFile(2, odd, 10);
    v.write();
  }
  openAs(false);
  S_JINODE *ino = nullptr;
  BYTE      type;

  ASSERT_EQ(qrnJfsReadChkInode(lsnOf(2), &type, &ino), rc_ok);
  JFSDNODE root = qrnJfsRootNode(ino);
  std::set<std::string> names;

  for (ULONG i = 0; i < root.sCount; i++)
  {
    char text[300] = "";
    const S_JDSLOT &h = ((const S_JDSLOT *)root.slot)[root.sTable[i] - 1];

    names.insert(qrnJfsFileNameAppend(root.slot, text, sizeof(text), root.sTable[i] - 1, root.maxslot));
    if (h.leaf.namlen == 14)
    {
      // With 13 characters in the head, 14 - 13 = 1 is left for the continuation slot.
      EXPECT_EQ(((const S_JDSLOT *)root.slot)[h.leaf.next - 1].cont.cnt, 1);
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"FourteenChars1", "smile-*"}));
  OvFreeMemory(ino);
}

TEST_F(JfsTree, RenamesChangeOnlyTheirSlots)
{
  struct RenameCase
  {
    const char *what;
    ULONG       dir;
    ULONG       ino;
    const char *oldName;
    const char *newName;
  };
  // The two entries live in different places, one in the root node inside the inode sector and one
  // in a dtree page. Both new names keep the length and the sort position of the old ones, so that
  // an update in place is possible.
  const RenameCase cases[] = {
    {"root entry", 2, tree_.fourteen, "FourteenChars1", "FourteenChars9"},
    {"page entry", tree_.sub, tree_.far, "far-inode", "far-Inode"},
  };
  for (const RenameCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    open(std::string("ren-") + c.oldName + ".img");
    // Read after the image is open, so that anything but the rename itself stays out of the
    // comparison.
    std::vector<BYTE> before = fileBytes(img_);
    char old[64];
    char neu[64];

    strcpy(old, c.oldName);
    strcpy(neu, c.newName);
    ASSERT_EQ(qrnJfsUpdateFileName(lsnOf(c.ino), 0, old, neu), rc_ok);
    // The file is read back only after the close, when nothing can be left waiting in the mode or
    // the store.
    close();
    std::vector<BYTE> after = fileBytes(img_);
    ASSERT_EQ(before.size(), after.size());
    // Only the changed characters' bytes differ, one unit each.
    size_t diffs = 0;
    for (size_t i = 0; i < before.size(); i++)
    {
      diffs += before[i] != after[i];
    }
    size_t changed = 0;
    for (size_t i = 0; c.oldName[i] != 0; i++)
    {
      // Both names are indexed up to the end of the old one, so they must have equal lengths. A
      // name character is a 16-bit unit whose high byte is 0 for these names, so going from '1' to
      // '9' changes exactly one byte of the image.
      changed += c.oldName[i] != c.newName[i];
    }
    EXPECT_EQ(diffs, changed);
    std::string out = debugfs(img_, "dir " + std::to_string(c.dir) + "\\n");
    // The tab before the name and the newline after it make sure the whole name is matched, not
    // the start of a longer one.
    EXPECT_NE(out.find(std::to_string(c.ino) + "\t" + c.newName + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(c.oldName), std::string::npos) << out;
  }
}

TEST_F(JfsTree, RenamesThatCannotBeDone)
{
  struct RefusedCase
  {
    const char *what;
    ULONG       ino;
    const char *oldName;
    const char *newName;
    bool        readOnly;
    ULONG       rc;
  };
  // The refusals keep the directory sorted. "entry-number-05" would pass its neighbour 04, and
  // "GlevenChars" would pass "FourteenChars1" in the root. Entry 06 is the first name of the
  // second page, so turning it into 00 puts it below the key that leads to that page. The last
  // case names an entry that the parent directory does not have.
  const RefusedCase cases[] = {
    {"read-only root entry", tree_.fourteen, "FourteenChars1", "FourteenChars9", true, RC_READ_ONLY_OBJECT},
    {"read-only page entry", tree_.far, "far-inode", "far-Inode", true, RC_READ_ONLY_OBJECT},
    {"past the next name", tree_.subFiles[3], "entry-number-03", "entry-number-05", false, rc_cmd_failed},
    {"past the next root name", tree_.eleven, "ElevenChars", "GlevenChars", false, rc_cmd_failed},
    {"below the page's key", tree_.subFiles[6], "entry-number-06", "entry-number-00", false, rc_cmd_failed},
    {"not in the directory", tree_.readme, "no-such.txt", "no-such.txX", false, rc_cmd_failed},
  };
  for (const RefusedCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    open("refused.img", c.readOnly);
    std::string sum = imgcase::sha256(img_);
    char old[64];
    char neu[64];

    strcpy(old, c.oldName);
    strcpy(neu, c.newName);
    EXPECT_EQ(qrnJfsUpdateFileName(lsnOf(c.ino), 0, old, neu), c.rc);
    close();
    // A refusal has to leave the image alone also when it was opened for writing, so the hash is
    // compared for all cases and not just the read-only ones.
    EXPECT_EQ(imgcase::sha256(img_), sum);
  }
}

TEST_F(JfsTree, QuickSearchListsMatchingInodes)
{
  open();
  struct SearchCase
  {
    const char        *types;
    const char        *name;
    std::set<ULONG>    expect;
  };
  std::set<ULONG> files = {3};                 // mkfs.jfs's own file inode
  for (auto &[n, node] : tree_.nodes)
  {
    if (!node.dir && node.nlink != 0)
    {
      files.insert(n);
    }
  }
  // The last two cases search by name: orphans are matched by their made-up names, which contain
  // "-ino-", while directories have real names and give an empty list.
  const SearchCase cases[] = {
    {"D", nullptr, {2, tree_.sub}},
    {"z", nullptr, {tree_.unlinked, tree_.holes}},
    {"f", nullptr, files},
    {"z", "-ino-", {tree_.unlinked, tree_.holes}},
    {"D", "-ino-", {}},
  };
  for (const SearchCase &c : cases)
  {
    qrntest::PrintCapture out;

    ASSERT_EQ(qrnJfsQuickFindInodes(FALSE, 2, c.types, c.name), rc_ok);
    std::set<ULONG> got;
    for (ULN64 lsn : snList())
    {
      got.insert(qrnJfsLsn2Inode(lsn, &jfs->fs1Imap));
    }
    EXPECT_EQ(got, c.expect) << c.types;
    // The message must report the same number as the list holds, also when that number is 0.
    EXPECT_NE(out.text().find(", found " + std::to_string(c.expect.size()) + " Inodes"), std::string::npos)
        << out.text();
  }
}

TEST_F(JfsTree, VerboseSearchShowsFileLines)
{
  open();
  qrntest::PrintCapture out;

  ASSERT_EQ(qrnJfsQuickFindInodes(TRUE, 4, "f", nullptr), rc_ok);
  char lead[64];
  snprintf(lead, sizeof(lead), " = %12.12llX : ", (unsigned long long)lsnOf(tree_.far));
  size_t at = out.text().find(lead);
  ASSERT_NE(at, std::string::npos) << out.text();
  size_t eol = out.text().find('\n', at);
  // Cut to this one line, so that the figures and the path checked below belong to far-inode and
  // not to the file printed after it.
  std::string line = out.text().substr(at, eol - at);
  EXPECT_NE(line.find("F 100%"), std::string::npos) << line;
  EXPECT_NE(line.find("/SubDir/far-inode"), std::string::npos) << line;
}

// An orphan with an inline ".LONGNAME" EA is known by it.
TEST_F(JfsTree, LongNameEaNamesAnOrphan)
{
  ULONG target = tree_.unlinked;

  patch_ = [&](const std::string &img)
  {
    jfsgen::Volume v(img);
    S_JINODE       ino;
    std::string    value = "Long name.txt";
    // The entry starts with a flag byte, the name length 9 and the value length as two bytes, low
    // byte first. The value is the 13 characters plus the four bytes placed ahead of them, so 4 +
    // 13 = 17.
    std::vector<BYTE> fea = {0, 9, (BYTE)(4 + value.size()), 0};

    v.readAt(v.inodeByte(target), &ino, 512);
    for (char c : std::string(".LONGNAME"))
    {
      fea.push_back((BYTE)c);
    }
    fea.push_back(0);
    fea.insert(fea.end(), {0xFD, 0xFF, (BYTE)value.size(), 0});
    fea.insert(fea.end(), value.begin(), value.end());
    // Comes to 4 + 9 + 1 + 4 + 13 = 31 bytes. With the size word in front it still fits in the
    // last 128 bytes of the 512-byte inode, which start at byte 384.
    ULONG list = (ULONG)fea.size();
    memcpy((BYTE *)&ino + 384, &list, 4);
    memcpy((BYTE *)&ino + 388, fea.data(), fea.size());
    // The descriptor has to announce the inline list and its size, as the bytes at 384 alone do
    // not say that they are an attribute list.
    ino.ea.flag = JFS_DXD_INLINE;
    ino.ea.size = list;
    v.writeAt(v.inodeByte(target), &ino, 512);
  };
  open("ea.img");
  patch_ = nullptr;
  S_JINODE *ino = nullptr;
  BYTE      type;
  char      name[300] = "";
  ULONG     parent = 0;

  ASSERT_EQ(qrnJfsReadChkInode(lsnOf(target), &type, &ino), rc_ok);
  // True this time, unlike for an orphan without the attribute: the name comes from the inode
  // itself and is not made up.
  EXPECT_TRUE(qrnJfsResolveInodeName(lsnOf(target), ino, type, &parent, name));
  EXPECT_STREQ(name, "Long name.txt");
  ULONG size = 0;
  BYTE *value = nullptr;
  EXPECT_EQ(qrnJfsEaGetValue(ino, ".NOSUCH", &size, &value), (ULONG)rc_not_found);
  OvFreeMemory(ino);
  QRNISPACE is = {};
  ASSERT_EQ(qrnJfsGetAllocSpace(lsnOf(target), 0, nullptr, &is), rc_ok);
  // Copied out of the packed record before the comparisons. The attribute data and the space are
  // two separate allocations, and both are released here.
  USHORT kind = is.eakind;
  BYTE  *ea   = is.eadata;
  EXPECT_EQ(kind, QRN_EA_OS2);
  EXPECT_NE(ea, nullptr);
  OvFreeMemory(ea);
  OvFreeMemory(is.space);
}

TEST_F(JfsTree, BadBlocksGoIntoTheBadBlockInodeAndBack)
{
  open("bad.img");
  // Lies 40 blocks past the start of the last extent the tree uses. The test relies on this block
  // and on the next 52 being free.
  ULN64 free0 = (tree_.nodes.at(tree_.holes).dataBlocks.back() + 40);   // free blocks past the tree

  // The import works from the sector list, so a bad block is entered as its 8 sectors. Block 100
  // becomes the sectors 800 to 807.
  auto listBlocks = [&](std::vector<ULN64> blocks)
  {
    (void)qrnInitList(0, "-w", "-f -P");
    for (ULN64 b : blocks)
    {
      for (ULONG s = 0; s < 8; s++)
      {
        (void)qrnAdd2List(b * 8 + s, 0);
      }
    }
  };
  listBlocks({free0, free0 + 5, free0 + 9});
  {
    qrntest::PrintCapture quiet;
    ASSERT_EQ(qrnJfsImportBadList(), rc_ok);
  }
  for (ULN64 b : {free0, free0 + 5, free0 + 9})
  {
    EXPECT_EQ(qrnJfsAllocated(b * 8, 0, nullptr, nullptr), 1u) << b;
  }
  // Reads the ranges back out of the inode. The result must be the same 24 sectors in ascending
  // order.
  ASSERT_EQ(qrnJfsExportBadList(qrna->snlist, 1000), rc_ok);
  std::vector<ULN64> expect;
  for (ULN64 b : {free0, free0 + 5, free0 + 9})
  {
    for (ULONG s = 0; s < 8; s++)
    {
      expect.push_back(b * 8 + s);
    }
  }
  EXPECT_EQ(snList(), expect);
  close();
  // The size counts the listed blocks alone, 3 * 4096 = 12288, and not the gaps between them. The
  // tool reads the file, so the mode is closed first.
  EXPECT_EQ(jfsimg::debugfsField(img_, "inode 4 a\nx", "di_size"), 3u * 4096);
  openAs(false);
  // 17 separate blocks keep 16 ranges.
  std::vector<ULN64> many;
  // Every second block is taken, so that no two touch and join into one range. The 17 ranges are
  // one more than the inode keeps, and the one dropped is the last, many[16].
  for (ULN64 i = 0; i < 17; i++)
  {
    many.push_back(free0 + 20 + 2 * i);
  }
  listBlocks(many);
  {
    qrntest::PrintCapture out;
    ASSERT_EQ(qrnJfsImportBadList(), rc_ok);
    EXPECT_NE(out.text().find("Warning: Some listed bad sectors ignored, badblocks limited to 16 ranges!"),
              std::string::npos);
  }
  // An import replaces the earlier ranges and does not add to them, so the blocks that are no
  // longer listed return to the free space.
  EXPECT_EQ(qrnJfsAllocated(free0 * 8, 0, nullptr, nullptr), 0u) << "the old ranges are freed";
  EXPECT_EQ(qrnJfsAllocated(many[15] * 8, 0, nullptr, nullptr), 1u);
  EXPECT_EQ(qrnJfsAllocated(many[16] * 8, 0, nullptr, nullptr), 0u);
  // An empty list clears the inode.
  (void)qrnInitList(0, "-w", "-f -P");
  ASSERT_EQ(qrnJfsImportBadList(), rc_ok);
  EXPECT_EQ(qrnJfsAllocated(many[0] * 8, 0, nullptr, nullptr), 0u);
  close();
  EXPECT_EQ(jfsimg::debugfsField(img_, "inode 4 a\nx", "di_size"), 0u);
}

TEST_F(JfsTree, NameCacheGivesEveryLinkedInodeItsName)
{
  open();
  {
    qrntest::PrintCapture quiet;
    ASSERT_EQ(qrnJfsNpBuild(0, 0, nullptr, nullptr), rc_ok);
  }
  QRNJFSINAME *cache = jfs->names;

  ASSERT_NE(cache, nullptr);
  ASSERT_NO_FATAL_FAILURE(expectNamesAsWritten());
  // Inode 3 comes from mkfs.jfs and has no directory entry, so the cache gives it a fixed label,
  // leading blanks included.
  const char *acl = jfs->names[3].name;
  EXPECT_STREQ(acl, "   Fs1 ACL file");
  // With the cache, the quick search finds files by name.
  qrntest::PrintCapture out;
  ASSERT_EQ(qrnJfsQuickFindInodes(FALSE, 4, "f", "entry-number"), rc_ok);
  EXPECT_EQ(snList().size(), tree_.subFiles.size());
}

// A walk in inode order reads each inode extent once; the sectors kept
// stand only until the next write to any store, and a sector that cannot be
// read fails its own reads, not those of the rest of its extent.
TEST_F(JfsTree, KeptInodeExtentsGoStaleWithAnyWrite)
{
  open();
  ULN64 readme = lsnOf(tree_.readme);
  ULN64 far    = lsnOf(tree_.far);
  ULONG store  = qrntGetDefaultStore();
  BYTE  a[512], b[512], disk[512];

  // The later write has to hit another extent than the one kept. Otherwise it would not show that
  // a write anywhere makes the kept sectors stale.
  ASSERT_NE(readme / JFS_INODE_EXTENT, far / JFS_INODE_EXTENT) << "two inode extents";
  // Drops what opening the volume may have left in memory, so that the first read below really
  // goes to the image and can be counted.
  qrnJfsForgetNodes();
  {
    PreadHook hook;

    ASSERT_EQ(qrnJfsReadInodeSector(readme, a, TRUE), rc_ok);
    ASSERT_EQ(PreadHook::reads, 1u);
    ASSERT_EQ(qrnJfsReadInodeSector(readme + 1, b, FALSE), rc_ok);
    EXPECT_EQ(PreadHook::reads, 1u) << "the neighbour comes from the extent read";
  }
  ASSERT_EQ(qrntReadLsn(store, readme, 1, disk), rc_ok);
  EXPECT_EQ(memcmp(a, disk, 512), 0);

  // The inode rewritten through the store is read again, new bytes and all.
  memcpy(b, a, 512);
  // Flipping one byte gives contents that differ from the kept ones. A read served from memory
  // would return the old byte and fail the comparison below.
  b[300] ^= 0xFF;
  ASSERT_EQ(qrntWriteLsn(store, readme, 1, b), rc_ok);
  {
    PreadHook hook;

    ASSERT_EQ(qrnJfsReadInodeSector(readme, a, TRUE), rc_ok);
    EXPECT_EQ(PreadHook::reads, 1u);
    EXPECT_EQ(memcmp(a, b, 512), 0);
  }
  // A write elsewhere makes the kept extent stale too: a change made behind
  // the store's back is seen once any write has gone out.
  int fd = ::open(img_.c_str(), O_WRONLY);

  ASSERT_GE(fd, 0);
  // The second flip restores the original byte. The file gets it directly, so the kept extent
  // still holds the flipped value and the store knows nothing of the change.
  b[300] ^= 0xFF;
  ASSERT_EQ(pwrite(fd, b, 512, (off_t)(readme * 512)), 512);
  ::close(fd);
  ASSERT_EQ(qrntReadLsn(store, far, 1, disk), rc_ok);
  // Writes back the bytes just read, so the content of this sector does not change. The fact that
  // a write took place is what must drop the kept extent.
  ASSERT_EQ(qrntWriteLsn(store, far, 1, disk), rc_ok);
  ASSERT_EQ(qrnJfsReadInodeSector(readme, a, TRUE), rc_ok);
  EXPECT_EQ(memcmp(a, b, 512), 0);

  // An unreadable sector in the extent fails only its own read.
  ASSERT_EQ(qrnJfsLsn2Inode(readme + 1, &jfs->fs1Imap) / JFS_INODE_EXTENT, tree_.readme / JFS_INODE_EXTENT);
  qrnJfsForgetNodes();
  {
    PreadHook hook;

    // The offset is in bytes, so an LSN is multiplied by 512. The read of the whole extent now
    // fails, and readme.txt has to be fetched by a smaller read that leaves the bad sector out.
    PreadHook::badByte = (long long)((readme + 1) * 512);
    EXPECT_EQ(qrnJfsReadInodeSector(readme, a, TRUE), rc_ok);
    EXPECT_EQ(memcmp(a, b, 512), 0);
    EXPECT_NE(qrnJfsReadInodeSector(readme + 1, a, TRUE), rc_ok);
    EXPECT_NE(qrnJfsReadInodeSector(readme + 1, a, FALSE), rc_ok);
  }

  // A run over the area's end is not kept: the sector past it still fails.
  ULN64 end = qrntGetLogicalSize(store);
  BYTE  two[1024];

  // The run of two sectors starting at end - 1 reaches past the end, while the single sector asked
  // for is the last valid one and must still be delivered.
  ASSERT_EQ(qrnJfsCachedRead(end - 1, 1, end - 1, 2, two), rc_ok);
  ULONG plain = qrntReadLsn(store, end, 1, disk);

  EXPECT_NE(plain, rc_ok);
  // The sector past the end has to give the same code as a plain read, so callers see no
  // difference between the two ways of reading.
  EXPECT_EQ(qrnJfsCachedRead(end, 1, end - 1, 2, two), plain);
}

// The name cache's scan names every inode as the writer linked it while it
// reads each inode extent once, though the entries of a directory point all
// over the inode map.
TEST_F(JfsTree, NameCacheReadsEachInodeExtentOnce)
{
  open();
  ULONG extents = 0;

  for (ULONG e = 0; e < jfs->fs1Imap.maxInodes / JFS_INODE_EXTENT; e++)
  {
    // An entry of the map is either the place of an extent or one of two marks, 0 and all ones,
    // for having none. Those two are not counted, as there is nothing to read for them.
    extents += ((jfs->fs1Imap.extLsn[e] != ~0ULL) && (jfs->fs1Imap.extLsn[e] != 0)) ? 1 : 0;
  }
  {
    PreadHook             hook;
    qrntest::PrintCapture quiet;

    // Both the kept sectors and the names go before the build. With either still there the count
    // would be too low to prove anything.
    qrnJfsForgetNodes();
    qrnJfsFreeNames();
    ASSERT_EQ(qrnJfsNpBuild(0, 0, nullptr, nullptr), rc_ok);
    // one read per extent, the dtree pages and the directories read again
    EXPECT_LE(PreadHook::reads, extents + 16) << extents << " extents";
  }
  ASSERT_NO_FATAL_FAILURE(expectNamesAsWritten());
}

// An unreadable sector among the inode extents: the run of extents
// holding it is read again an extent at a time, and every inode keeps the
// name and parent the writer gave it.  The sector is a free inode's, so
// that no directory walk meets the failure.
TEST_F(JfsTree, NameCacheReadsAroundAnUnreadableInodeSector)
{
  open();
  // Rounds down to the first inode of the extent. With 32 inodes in an extent, number 70 gives 70
  // - 6 = 64.
  ULONG first = tree_.far - tree_.far % JFS_INODE_EXTENT;
  ULONG free  = first;

  while ((free < first + JFS_INODE_EXTENT) && (tree_.nodes.count(free) != 0))
  {
    free++;
  }
  // If the populator ever fills this extent, the search runs off its end. The test then stops here
  // and does not damage an inode of the neighbouring extent.
  ASSERT_LT(free, first + JFS_INODE_EXTENT) << "a free inode beside far-inode";
  {
    PreadHook             hook;
    qrntest::PrintCapture quiet;

    PreadHook::badByte = (long long)(qrnJfsInode2Lsn(free, &jfs->fs1Imap) * 512);
    qrnJfsForgetNodes();
    qrnJfsFreeNames();
    ASSERT_EQ(qrnJfsNpBuild(0, 0, nullptr, nullptr), rc_ok);
  }
  ASSERT_NO_FATAL_FAILURE(expectNamesAsWritten());
}

// The file information of a listing reads each inode extent once: the
// entries of one folder, and the folders of their paths again and again.
TEST_F(JfsTree, FileInfoOfAFolderReadsEachInodeExtentOnce)
{
  open();
  std::vector<ULONG> entries = tree_.subFiles;
  // A set, so that entries sharing an extent count once. The root and SubDir are in it because the
  // path of each file leads through them.
  std::set<ULONG>    extents = {2 / JFS_INODE_EXTENT, tree_.sub / JFS_INODE_EXTENT};   // the root is inode 2

  entries.insert(entries.end(), {tree_.far, tree_.farIag, tree_.sparse});
  for (ULONG n : entries)
  {
    extents.insert(n / JFS_INODE_EXTENT);
  }
  {
    qrntest::PrintCapture quiet;

    ASSERT_EQ(qrnJfsNpBuild(0, 0, nullptr, nullptr), rc_ok);
    qrnJfsForgetNodes();
    // The hook starts after the names are built and the kept sectors are dropped, so the count
    // holds the reads of the file information alone.
    PreadHook hook;

    for (ULONG n : entries)
    {
      char lead[QRN_MAXPATH] = ".";
      char sel[8]            = "";

      EXPECT_EQ(qrnJfsFileInfo(qrnJfsInode2Lsn(n, &jfs->fs1Imap), 0, sel, lead), rc_ok) << n;
    }
    // the block map's pages of the allocation checks come on top
    EXPECT_LE(PreadHook::reads, extents.size() + 4) << extents.size() << " extents";
  }
}

TEST_F(JfsTree, ProgramFindsFilesByName)
{
  qrntest::TempDir dir;

  jfsimg::tool("cp --sparse=always " + shellQuote(base_) + " " + shellQuote(dir.file("j.img")));
  // The commands on the program's line are separated by '#'. It runs on a copy in a directory of
  // its own, without a mode open in this process.
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -a-#filefind entry-number");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(", found 11 Inodes"), std::string::npos) << r.output;
}

// Damaged trees: each walk ends, nothing is read outside a node.
TEST_F(JfsTree, DamagedTreesEndTheirWalks)
{
  struct DamageCase
  {
    const char *what;
    std::function<void(std::vector<BYTE> &page, ULN64 block)> patch;
  };
  // The patches take a 4096-byte dtree page as 128 slots of 32 bytes, with the sorted table at
  // byte 32. p[32 + i] is therefore the slot number of entry i, and 32 times that number is the
  // byte where the slot starts.
  const DamageCase cases[] = {
    {"page pointing back at itself",
     [](std::vector<BYTE> &p, ULN64 block)
     {
       S_DTPAGE *d = (S_DTPAGE *)p.data();
       // The leaf becomes an internal page, and each of its entries then names this same page as
       // its child. A walk that follows children without remembering where it was would not come
       // to an end.
       d->flag = JFS_BT_INTERNAL | JFS_BT_LEFTMOST;
       for (ULONG i = 0; i < d->nextindex; i++)
       {
         S_JDSLOT *s = (S_JDSLOT *)(p.data() + 32 * p[32 + i]);
         s->internal.child.addr2 = (ULONG)block;
         s->internal.child.addr1 = 0;
       }
     }},
    {"sorted table naming slots outside the node",
     [](std::vector<BYTE> &p, ULN64)
     {
       for (ULONG i = 0; i < 128; i++)
       {
         // The first 56 entries become 200 to 255, beyond the last slot, 127. From i = 56 on the
         // byte wraps to 0 and up, so the table also holds valid slot numbers in an order that
         // makes no sense.
         p[32 + i] = (BYTE)(200 + i);
       }
       ((S_DTPAGE *)p.data())->nextindex = 120;
     }},
    {"continuation chains that loop",
     [](std::vector<BYTE> &p, ULN64)
     {
       S_DTPAGE *d = (S_DTPAGE *)p.data();
       for (ULONG i = 0; i < d->nextindex; i++)
       {
         BYTE      h = p[32 + i];
         S_JDSLOT *s = (S_JDSLOT *)(p.data() + 32 * h);
         // The name claims far more characters than its slots hold, so a reader keeps following
         // the chain, whose first continuation slot is linked to itself below. Entries that fit
         // into their head have no chain to change.
         s->leaf.namlen = 250;
         if (s->leaf.next > 0)
         {
           ((S_JDSLOT *)(p.data() + 32 * s->leaf.next))->cont.next = s->leaf.next;
         }
       }
     }},
  };
  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    ULN64 block = tree_.nodes.at(tree_.sub).pageBlocks[0];

    patch_ = [&](const std::string &img)
    {
      jfsgen::Volume v(img);
      std::vector<BYTE> page(4096);

      v.readAt(block * 4096, page.data(), page.size());
      c.patch(page, block);
      v.writeAt(block * 4096, page.data(), page.size());
    };
    open("damaged.img");
    qrntest::PrintCapture quiet;
    QRNFINDINFO fi = {};
    char path[] = "SubDir/entry-number-00";
    char name[300] = "";
    ULN64 root;

    (void)qrnJfsMakeBrowseList(lsnOf(tree_.sub), 0, nullptr, nullptr);
    (void)qrnJfsFindPath(1, 0, path, &fi);
    (void)qrnJfsFindRootInode(lsnOf(tree_.subFiles[0]), name, &root);
    // The calls above may give any result as long as they return. The search, however, has to
    // succeed, as the inode map it runs over is not damaged.
    EXPECT_EQ(qrnJfsQuickFindInodes(FALSE, 4, "f", "entry"), rc_ok);
    close();
  }
  patch_ = nullptr;
}

TEST_F(JfsTree, BlocksOfTheTreeAreInUse)
{
  open();
  ULN64 last = 0;

  for (auto &[n, node] : tree_.nodes)
  {
    // Deleting a file gives its blocks back, so the data of an inode without links must show as
    // free in the block map.
    bool live = node.nlink != 0;

    for (size_t p = 0; p < node.dataBlocks.size(); p++)
    {
      for (ULONG b = 0; b < node.pieces[p].blocks; b++)
      {
        ULN64 blk = node.dataBlocks[p] + b;

        EXPECT_EQ(qrnJfsAllocated(blk * 8, 0, nullptr, nullptr), live ? 1u : 0u) << "inode " << n << " block " << blk;
        last = std::max(last, blk);
      }
    }
    for (ULN64 blk : node.pageBlocks)
    {
      // Expected in use without looking at the link count, so the tree must not hold an unlinked
      // inode with pages of its own.
      EXPECT_EQ(qrnJfsAllocated(blk * 8, 0, nullptr, nullptr), 1u) << "inode " << n << " page " << blk;
    }
    if (n >= 32)
    {
      EXPECT_EQ(qrnJfsAllocated(lsnOf(n), 0, nullptr, nullptr), 1u) << "inode extent of " << n;
    }
  }
  // Follows the highest data block of the whole tree. Page blocks do not enter into last, so the
  // populator must not place one directly behind the data.
  EXPECT_EQ(qrnJfsAllocated((last + 1) * 8, 0, nullptr, nullptr), 0u);
  // A block outside the volume reads as in use, so a search for free space will not pick it.
  EXPECT_EQ(qrnJfsBitmapCache(jfs->volBlocks + 3, nullptr), 1u) << "beyond the aggregate";
}

TEST_F(JfsTree, InodeDataAgainstTheBlockMap)
{
  open();
  struct CheckCase
  {
    const char *what;
    ULONG       ino;
    ULONG       rc;
  };
  // What counts as correct depends on the inode: the blocks of a linked file must be in use, those
  // of an unlinked one free. That is why the unlinked files also give rc_ok.
  const CheckCase cases[] = {
    {"small file", tree_.readme, rc_ok},
    {"three extents", tree_.thirteen, rc_ok},
    {"internal root", tree_.fourteen, rc_ok},
    {"unlinked file on free blocks", tree_.unlinked, rc_ok},
    {"unlinked file with a hole", tree_.holes, rc_ok},
    {"linked file with holes", tree_.sparse, rc_ok},
    {"file in an added IAG", tree_.farIag, rc_ok},
  };
  for (const CheckCase &c : cases)
  {
    S_JINODE *ino = nullptr;
    BYTE      type;
    ULN64     sectors = 0, failing = 0, first = 0;
    const jfsgen::Node &n = tree_.nodes.at(c.ino);

    ASSERT_EQ(qrnJfsReadChkInode(lsnOf(c.ino), &type, &ino), rc_ok) << c.what;
    EXPECT_EQ(qrnJfsInodeCheckAlloc(ino, type, "", &sectors, &failing, &first), c.rc) << c.what;
    ULN64 blocks = 0;
    for (auto &p : n.pieces)
    {
      blocks += p.blocks;
    }
    // Holes have no sectors and are not counted. A file with pieces of 2 and 3 blocks gives 5 * 8
    // = 40, whatever gap lies between them.
    EXPECT_EQ(sectors, blocks * 8) << c.what;
    EXPECT_EQ(failing, 0u) << c.what;
    EXPECT_EQ(first, n.dataBlocks[0] * 8) << c.what;
    OvFreeMemory(ino);
  }
  // One block of a live file freed, one of the unlinked file taken.
  ASSERT_EQ(qrnJfsSetBlock(tree_.nodes.at(tree_.thirteen).dataBlocks[1], FALSE), rc_ok);
  ASSERT_EQ(qrnJfsSetBlock(tree_.nodes.at(tree_.unlinked).dataBlocks[0], TRUE), rc_ok);
  for (ULONG i : {tree_.thirteen, tree_.unlinked})
  {
    S_JINODE *ino = nullptr;
    BYTE      type;
    ULN64     sectors = 0, failing = 0;
    qrntest::PrintCapture out;

    ASSERT_EQ(qrnJfsReadChkInode(lsnOf(i), &type, &ino), rc_ok);
    EXPECT_EQ(qrnJfsInodeCheckAlloc(ino, type, "v", &sectors, &failing, nullptr), (ULONG)rc_invalid_data);
    EXPECT_EQ(failing, 8u);
    EXPECT_NE(out.text().find("Allocation error detected on 8 out of"), std::string::npos) << out.text();
    OvFreeMemory(ino);
  }
  // A chunk beyond the block map.
  S_SPACE far = {(LLONG)jfs->bmSectors, 8, 0, 0};
  ULN64   sectors = 0, failing = 0;
  EXPECT_EQ(qrnJfsSpaceCheckAlloc(1, &far, FALSE, "", 8, &sectors, &failing), (ULONG)rc_psn_limit);
  // Sectors 800 to 863 are the blocks 100 to 107, well inside the map, so this result comes from
  // the allocation bits and not from the limit.
  S_SPACE big = {800, 64, 0, 0};
  EXPECT_EQ(qrnJfsSpaceCheckAlloc(1, &big, FALSE, "", 8, &sectors, &failing), (ULONG)rc_invalid_data);
  (void)qrnJfsBitmapFlush(TRUE);
}

TEST_F(JfsTree, IagSummariesAreRecomputed)
{
  open();
  S_IAG iag;
  ULONG ext[4], ino[4], extents = 0, inodes = 0;

  ASSERT_EQ(qrnSspaceReadFilePart(jfs->fs1Imap.chunks, jfs->fs1Imap.space, 8, 8, (BYTE *)&iag), rc_ok);
  EXPECT_EQ(qrnJfsIagMkSummary(&iag, ext, ino, &extents, &inodes), rc_ok);
  // An IAG describes 128 extents, and the tool reports the free ones. Each extent in use has 32
  // inodes, so with 2 extents and 20 free inodes the expected count is 64 - 20 = 44.
  EXPECT_EQ(extents, 128 - jfsimg::debugfsField(img_, "iag 0\nx", "nfreeexts"));
  EXPECT_EQ(inodes, 32 * extents - jfsimg::debugfsField(img_, "iag 0\nx", "nfreeinos"));
  for (ULONG w = 0; w < 4; w++)
  {
    EXPECT_EQ(ext[w], iag.extSmap[w]) << w;
    EXPECT_EQ(ino[w], iag.inoSmap[w]) << w;
  }
}

TEST_F(JfsTree, ProgramFindsPathsAndListsTheTree)
{
  qrntest::TempDir dir;

  jfsimg::tool("cp --sparse=always " + shellQuote(base_) + " " + shellQuote(dir.file("j.img")));
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img#\\SubDir\\FAR-INODE#findpath SubDir//far-inode");

  imgcase::expectInOrder(r.output, {"Boot code version : Linux      = Linux JFS without a bootsector, not bootable",
                                    " - Inode ", "for 'FAR-INODE'"},
                         {});
  // The last command is the path with the empty part, which is not found, so the program ends with
  // an error code although the first path was.
  EXPECT_EQ(r.exitCode, 3) << r.output;
  // The IAG summary counts the IAG the writer added as jfs_debugfs does.
  unsigned long long inodes = 0, used = 0;
  for (const char *iag : {"iag 0\nx", "iag 1\nx"})
  {
    // 128 extents of 32 inodes make 4096 for each IAG. With 126 free extents 4096 - 32 * 126 = 64
    // inodes have a place on disk, and those of them that are not free are in use.
    unsigned long long backed = 4096 - 32 * jfsimg::debugfsField(dir.file("j.img"), iag, "nfreeexts");

    inodes += backed;
    used += backed - jfsimg::debugfsField(dir.file("j.img"), iag, "nfreeinos");
  }
  char iags[96];
  snprintf(iags, sizeof(iags), "Fileset1 IAGs   2 :%8llu Inodes, used :%8llu", inodes, used);
  EXPECT_NE(r.output.find(iags), std::string::npos) << iags << "\n" << r.output;
  // The allocation figures of the populated volume are the block map's.
  unsigned long long size = jfsimg::debugfsField(dir.file("j.img"), "dmap\nx", "dn_mapsize");
  unsigned long long nfree = jfsimg::debugfsField(dir.file("j.img"), "dmap\nx", "dn_nfree");
  char allocated[64];

  r = imgcase::runIn(dir, "im j.img#alloc");
  snprintf(allocated, sizeof(allocated), "Allocated sectors : 0x%8.8llX", (size - nfree) * 8);
  EXPECT_NE(r.output.find(allocated), std::string::npos) << allocated << "\n" << r.output;
}
}

namespace
{
TEST_F(JfsTree, ProgramShowsInodesDirectoriesAndIags)
{
  // Opened just to look up the places of the inodes. The program then runs on another copy of the
  // same volume, where they are identical.
  open();
  std::vector<ULONG> files = {tree_.readme, tree_.eleven, tree_.thirteen, tree_.fourteen, tree_.far};
  std::string        cmds = "im j.img -a-";
  char               hex[32];
  ULN64              iag0 = qrnSspaceRsn2Lsn(jfs->fs1Imap.chunks, jfs->fs1Imap.space, 8);

  for (ULONG n : {2U, tree_.sub})
  {
    snprintf(hex, sizeof(hex), "#0x%llX", (unsigned long long)lsnOf(n));
    cmds += hex;
  }
  for (ULONG n : files)
  {
    snprintf(hex, sizeof(hex), "#0x%llX", (unsigned long long)lsnOf(n));
    cmds += hex;
  }
  snprintf(hex, sizeof(hex), "#0x%llX", (unsigned long long)iag0);
  cmds += hex;
  ULN64 xpage = tree_.nodes.at(tree_.fourteen).pageBlocks[0];
  ULN64 dpage = tree_.nodes.at(tree_.sub).pageBlocks[1];
  snprintf(hex, sizeof(hex), "#0x%llX#0x%llX", (unsigned long long)xpage * 8, (unsigned long long)dpage * 8);
  cmds += hex;
  close();
  qrntest::TempDir dir;

  jfsimg::tool("cp --sparse=always " + shellQuote(base_) + " " + shellQuote(dir.file("j.img")));
  std::string out = imgcase::runIn(dir, cmds.c_str()).output;
  std::string img = dir.file("j.img");
  char        line[160];

  snprintf(line, sizeof(line), "Inode Links : %llu", jfsimg::debugfsField(img, "inode 2\nx", "di_nlink"));
  imgcase::expectInOrder(out, {"Inode self number : 0x00000002 = 2   (root)", "File Mode   (755) : ", line,
                               " Nr     Inode-Lsn Creation/LastAccess Attr Modified / Filename             Filesize    Inode  EA's",
                               "SubDir", "Thirteen13.ab", "readme.txt", "Inode self number : 0x00000004 = 4 ",
                               "1st link Filename : SubDir", "Filename fullpath : /SubDir/",
                               " Nr    BtrPageLsn  Block-nr  Split-point name (abbreviation)", "entry-number-06"},
                         {});
  if (HasFailure())
  {
    ADD_FAILURE() << out;
  }
  for (ULONG n : files)
  {
    snprintf(line, sizeof(line), "Inode self number : 0x%8.8x = %-10u", n, n);
    SCOPED_TRACE(line);
    // The searches that follow start from this position, so that they do not pick up the size or
    // the check line of a file displayed earlier.
    size_t at = out.find(line);

    ASSERT_NE(at, std::string::npos) << out;
    snprintf(line, sizeof(line), "File size (exact) : 0x%12.12llx", (unsigned long long)tree_.nodes.at(n).size);
    EXPECT_NE(out.find(line, at), std::string::npos);
    EXPECT_NE(out.find(" Allocation Check : OK         Saveto/Recover/Undelete of filedata is possible", at),
              std::string::npos);
  }
  unsigned long long fe = jfsimg::debugfsField(img, "iag 0\nx", "nfreeexts");
  unsigned long long fi = jfsimg::debugfsField(img, "iag 0\nx", "nfreeinos");
  // The used inodes are those with an extent behind them less the free ones: with 126 free extents
  // and 20 free inodes, 4096 - 4032 - 20 = 44.
  snprintf(line, sizeof(line), "IAG  free Extents : 0x%4.4llx = %3llu, used %llu    Inodes : 0x%4.4llx = %4llu, used %llu", fe,
           fe, 128 - fe, fi, fi, 4096 - 32 * fe - fi);
  EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The pages: the xtree leaf's extents, the second dtree page's entries.
  snprintf(line, sizeof(line), "Xtree Pg Self @Bl : 0x%8.8llX", (unsigned long long)xpage);
  imgcase::expectInOrder(out, {line, "entries: 4", "Dtree Pg Self @Bl : ", "entry-number-06", "far-inode"}, {});
  // The name does occur earlier, in the display of SubDir. The search starts at the page display
  // because the second page begins with entry 06 and must not show entries of the page before it.
  EXPECT_EQ(out.find("entry-number-05", out.find("Dtree Pg Self")), std::string::npos);
}
}

namespace
{
// The bytes a file of the tree was written with; holes read as zeros.
std::vector<BYTE> expectedContent(const jfsgen::Node &n)
{
  std::vector<BYTE> data(n.size, 0);

  for (const jfsgen::Piece &p : n.pieces)
  {
    // Pieces are whole blocks and the last one can reach past the end of the file. For a size of
    // 5000 and a piece of 2 blocks at offset 0 the loop stops at byte 4999 and not at 8191.
    for (ULN64 i = p.offset * jfsgen::BLOCK; (i < (p.offset + p.blocks) * jfsgen::BLOCK) && (i < n.size); i++)
    {
      data[i] = jfsgen::contentByte(n.ino, i);
    }
  }
  return data;
}

TEST_F(JfsTree, FilesSaveWithTheirContentAndTimes)
{
  open();
  qrntest::TempDir out;
  struct SaveCase
  {
    const char *what;
    ULONG       ino;
  };
  const SaveCase cases[] = {
    {"small file", tree_.readme},       {"three extents", tree_.thirteen}, {"internal root", tree_.fourteen},
    {"second extent", tree_.far},        {"unlinked", tree_.unlinked},      {"hole", tree_.holes},
  };
  for (const SaveCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    char         saved[QRN_MAXPATH] = "";
    char         dest[QRN_MAXPATH];
    QRNRECOVOPTS opts = {};
    qrntest::PrintCapture quiet;

    // Receives the path that was really written. The test needs it because the unlinked files are
    // saved under names it does not predict.
    opts.savedPath = saved;
    snprintf(dest, sizeof(dest), "%s", out.path().c_str());
    ASSERT_EQ(qrnJfsFileSaveAs(lsnOf(c.ino), 0, dest, &opts), rc_ok) << quiet.text();
    EXPECT_EQ(fileBytes(saved), expectedContent(tree_.nodes.at(c.ino))) << saved;
    struct stat st;
    ASSERT_EQ(stat(saved, &st), 0);
    EXPECT_EQ((ULONG)st.st_mtime, tree_.nodes.at(c.ino).time);
  }
  // A directory comes back as a directory, under its own name.
  char         saved[QRN_MAXPATH] = "";
  char         dest[QRN_MAXPATH];
  QRNRECOVOPTS opts = {};
  qrntest::PrintCapture quiet;

  opts.savedPath = saved;
  snprintf(dest, sizeof(dest), "%s", out.path().c_str());
  ASSERT_EQ(qrnJfsFileSaveAs(lsnOf(tree_.sub), 0, dest, &opts), rc_ok);
  struct stat st;
  ASSERT_EQ(stat((out.path() + "/SubDir").c_str(), &st), 0) << saved;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // A superblock is no inode, so the save is refused by the sector's type before anything is taken
  // from it as a file.
  EXPECT_EQ(qrnJfsFileSaveAs(JFS_LSN_SUPER1, 0, dest, &opts), (ULONG)rc_st_mismatch);
}

// A file reads back what was written: the recovery space puts every
// extent at its place and keeps holes inside and at the end as sparse
// chunks that read as zeros; the allocation space holds the extents back
// to back.
TEST_F(JfsTree, FileDataReadsThroughItsSpaces)
{
  open();
  struct ReadCase
  {
    const char *what;
    ULONG       ino;
  };
  const ReadCase cases[] = {
    {"small file", tree_.readme},         {"three extents", tree_.thirteen}, {"internal root", tree_.fourteen},
    {"added IAG", tree_.farIag},          {"linked with holes", tree_.sparse},
    {"unlinked with a hole", tree_.holes},
  };
  for (const ReadCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    const jfsgen::Node &n = tree_.nodes.at(c.ino);
    S_JINODE *ino = nullptr;
    BYTE      type;
    QRNISPACE is = {};

    ASSERT_EQ(qrnJfsReadChkInode(lsnOf(c.ino), &type, &ino), rc_ok);
    ASSERT_EQ(qrnJfsRecoverySpace(ino, &is), rc_ok);
    OvFreeMemory(ino);
    ULN64 bytes = is.bytesize;                     // the record is packed
    EXPECT_EQ(bytes, n.size);
    // Rounded up to whole sectors: 5000 bytes need (5000 + 511) / 512 = 10.
    ULONG sectors = (ULONG)((n.size + 511) / 512);
    // Filled with a value other than 0, so that a hole left untouched by the read does not pass
    // for one that was read as zeros.
    std::vector<BYTE> data((size_t)sectors * 512, 0xEE);
    EXPECT_EQ(qrnSspaceReadFilePart(is.chunks, is.space, 0, sectors, data.data()), rc_ok);
    data.resize(n.size);
    EXPECT_EQ(data, expectedContent(n));
    ULN64 block = 0;
    ULN64 blocks = 0;
    ULN64 inFile = 0;                              // sectors of the extents within the file size
    for (size_t p = 0; p < n.pieces.size(); p++)
    {
      // The last piece is cut at the end of the file. With 10 sectors in the file, a piece of 2
      // blocks at offset 0 counts min(16, 10) = 10.
      inFile += std::min<ULN64>(n.pieces[p].blocks * 8ULL, sectors - n.pieces[p].offset * 8);
      // block runs on through all the pieces, so this loop covers just the gap before the current
      // one, and the loop after the pieces covers a hole at the end.
      for (; block < n.pieces[p].offset; block++)
      {
        EXPECT_EQ(qrnSspaceRsn2Lsn(is.chunks, is.space, block * 8), (ULN64)QRN_SPARSE_LSN) << "block " << block;
      }
      for (ULONG b = 0; b < n.pieces[p].blocks; b++, block++)
      {
        EXPECT_EQ(qrnSspaceRsn2Lsn(is.chunks, is.space, block * 8), (n.dataBlocks[p] + b) * 8) << "block " << block;
      }
      blocks += n.pieces[p].blocks;
    }
    for (; block * 8 < sectors; block++)
    {
      EXPECT_EQ(qrnSspaceRsn2Lsn(is.chunks, is.space, block * 8), (ULN64)QRN_SPARSE_LSN) << "block " << block;
    }
    EXPECT_EQ(qrnSspaceSectors(TRUE, is.chunks, is.space), inFile);
    // The same record is filled again for the allocation space, so the first space has to be
    // released before its pointers are overwritten.
    qrnJfsFreeSpace(&is);
    ASSERT_EQ(qrnJfsGetAllocSpace(lsnOf(c.ino), 0, nullptr, &is), rc_ok);
    EXPECT_EQ(qrnSspaceSectors(FALSE, is.chunks, is.space), blocks * 8);
    ULN64 rsn = 0;
    for (size_t p = 0; p < n.pieces.size(); p++)
    {
      // rsn advances by 8 for each block and is not reset between pieces, so a file with a gap
      // still gives consecutive relative sectors here.
      for (ULONG b = 0; b < n.pieces[p].blocks; b++, rsn += 8)
      {
        EXPECT_EQ(qrnSspaceRsn2Lsn(is.chunks, is.space, rsn), (n.dataBlocks[p] + b) * 8) << "piece " << p;
      }
    }
    qrnJfsFreeSpace(&is);
  }
}
}

// The lookup table: every area of the written tree with its owner.
TEST_F(JfsTree, LookupTableNamesTheTreeAndItsOwners)
{
  open();
  // The table is not part of the mode that open() sets up, so entries from an earlier test have to
  // go first, and this test clears its own at the end.
  qrnSlTableReset();
  {
    qrntest::PrintCapture quiet;
    qrnSlTableCreate(qrna->modeRecord);
  }
  struct Area
  {
    BYTE  type;
    ULN64 ref;
    ULONG flags;
  };
  std::map<ULN64, Area> at;

  for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
  {
    ULN64 start = e->start;                   // the table entry is packed: copied out first

    at[start] = {e->type, e->ref, e->flags};
  }
  struct Want
  {
    ULN64       lsn;
    BYTE        type;
    ULN64       ref;
    std::string what;
  };
  // Areas without an owner carry all ones as their reference. The root refers to the fileset's
  // inode, as it has no parent directory.
  std::vector<Want> want = {{0x40, 's', ~0ULL, "superblock"}, {0x78, 's', ~0ULL, "superblock copy"},
                            {1, 0xC2, ~0ULL, "boot area"}, {lsnOf(2), 'D', JFS_LSN_FILESET1, "root"}};
  ULONG spb = jfs->sectsPerBlock;

  for (auto &[n, node] : tree_.nodes)
  {
    if ((n == 2) || (node.nlink == 0))
    {
      continue;
    }
    // An inode refers to its parent directory, while the data and page areas below refer to the
    // inode they belong to. Following the references therefore leads from any block up to the
    // root.
    want.push_back({lsnOf(n), (BYTE)(node.dir ? 'D' : 'f'), lsnOf(node.parent), "inode " + std::to_string(n)});
    for (ULN64 b : node.dataBlocks)
    {
      want.push_back({b * spb, 0xC9, lsnOf(n), "data of " + std::to_string(n)});
    }
    for (ULN64 b : node.pageBlocks)
    {
      want.push_back({b * spb, (BYTE)(node.dir ? 'd' : 'a'), lsnOf(n), "page of " + std::to_string(n)});
    }
  }
  for (const Want &w : want)
  {
    auto it = at.find(w.lsn);

    // The lookup is by exact start, so an area that is present but begins at another sector fails
    // here as well.
    ASSERT_NE(it, at.end()) << w.what;
    EXPECT_EQ(it->second.type, w.type) << w.what;
    EXPECT_EQ(it->second.ref, w.ref) << w.what;
    EXPECT_EQ(it->second.flags, 0U) << w.what;
  }
  // The walk leaves every linked inode's parent in the name cache.
  QRNJFSINAME *cache = jfs->names;            // the anchor is packed: copied out first

  ASSERT_NE(cache, nullptr);
  ULONG parent = cache[tree_.far].parent;
  EXPECT_EQ(parent, tree_.sub);
  qrnSlTableReset();
}

TEST_F(JfsTree, LookupTableFlagsDamagedEntries)
{
  struct DamageCase
  {
    const char *what;
    ULONG       flag;
    std::function<void(jfstree::Tree &, const std::string &, ULN64 &)> damage;   // sets the LSN to look at
  };
  const ULN64 inodeBytes = 512;
  DamageCase  cases[] = {
    {"entry pointing at a wiped inode", 0x004,
     [&](jfstree::Tree &t, const std::string &img, ULN64 &lsn) {
       // The place comes from the mode that is still open, so the damage has to run before the
       // close in the loop below.
       lsn = lsnOf(t.readme);
       std::fstream f(img, std::ios::in | std::ios::out | std::ios::binary);
       std::vector<char> zero(inodeBytes, 0);
       f.seekp((std::streamoff)(lsn * 512));
       f.write(zero.data(), (std::streamsize)zero.size());
     }},
    {"superblock signature JFS2", 0x100,
     [&](jfstree::Tree &, const std::string &img, ULN64 &lsn) {
       lsn = 0x40;
       std::fstream f(img, std::ios::in | std::ios::out | std::ios::binary);
       // Byte 3 of the sector is the last character of the signature, so "JFS1" becomes "JFS2" and
       // the rest of the superblock keeps its values.
       f.seekp(0x40 * 512 + 3);
       f.put('2');
     }},
  };

  for (const DamageCase &c : cases)
  {
    ULN64 lsn = 0;

    open();
    c.damage(tree_, img_, lsn);
    // The damage goes to the file directly, past the open store. Closing and opening again makes
    // the mode read the changed bytes and not what it kept from before.
    close();
    openAs(false);
    qrnSlTableReset();
    {
      qrntest::PrintCapture quiet;
      qrnSlTableCreate(qrna->modeRecord);
    }
    bool seen = false;

    for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
    {
      if (e->start == lsn)
      {
        seen = true;
        // Tests the one bit, as the same damage may set other flags too.
        EXPECT_TRUE(e->flags & c.flag) << c.what << " flags " << e->flags;
      }
    }
    EXPECT_TRUE(seen) << c.what;
    qrnSlTableReset();
    close();
  }
}

TEST(JfsDispError, EachFlagHasItsLineInOrder)
{
  struct FlagCase
  {
    ULONG       flags;
    std::string out;
  };
  // 0x840 is 0x040 and 0x800, and 0x300 is 0x100 and 0x200. The lines come in the order of the
  // bits, lowest first. A bit without a JFS text, such as 0x001, prints nothing and is no error.
  const FlagCase cases[] = {
    {0, ""},
    {0x004, "> Sector does not contain a valid File or Directory Inode\n"},
    {0x840, "> Invalid Inode number, larger than maximum for filesystem\n"
            "> Inode directory points back to itself (recursion, loop)\n"},
    {0x300, "> Superblock 'JFS1' signature has incorrect numeric value\n"
            "> Invalid Inode extent LSN, error in Inode allocation map\n"},
    {0x001, ""},
  };
  char lead[] = "> ";

  for (const FlagCase &c : cases)
  {
    qrntest::PrintCapture out;

    EXPECT_EQ(qrnJfsDispError(c.flags, 0, lead, nullptr), 0U);
    EXPECT_EQ(out.text(), c.out) << std::hex << c.flags;
  }
}

// With recovery names on (-M), each cached name goes into its file inode
// with the parent; never on a volume marked dirty.
TEST_F(JfsTree, RecoveryNamesGoIntoFileInodes)
{
  struct MagicCase
  {
    const char *what;
    ULONG       dirty;
    bool        written;
  };
  const MagicCase cases[] = {{"clean volume", QRN_DIRTY_CLEAN, true}, {"dirty volume", QRN_DIRTY_DIRTY, false}};

  for (const MagicCase &c : cases)
  {
    open();
    // Set in memory after the open, so the volume on disk is clean in both cases and this status
    // alone decides whether names are written.
    qrna->DirtyStatus     = c.dirty;
    qrnJfsWriteMagicNames = 3;
    qrnSlTableReset();
    {
      qrntest::PrintCapture quiet;
      qrnSlTableCreate(qrna->modeRecord);
    }
    // A global that outlives the mode. Left on, it would make table builds in later tests write
    // into their images.
    qrnJfsWriteMagicNames = 0;
    qrnSlTableReset();
    for (ULONG n : {tree_.readme, tree_.far, tree_.sub})
    {
      BYTE  ino[512];
      ULONG sig, parent;

      ASSERT_EQ(qrntReadLsn(qrntGetDefaultStore(), lsnOf(n), 1, ino), rc_ok);
      // The recovery data lies in the inode as the signature at byte 128, the parent at 132 and
      // the name from 136 on with room for 88 bytes. A name that fills the room may have no
      // closing zero, hence the bounded length.
      memcpy(&sig, ino + 128, 4);
      memcpy(&parent, ino + 132, 4);
      std::string name((const char *)ino + 136, strnlen((const char *)ino + 136, 88));
      // Directories keep their tree root there while directory indexes are in use.
      bool written = c.written && !tree_.nodes.at(n).dir;

      EXPECT_EQ(sig == JFS_RECOVERY_SIG, written) << c.what << " " << n;
      if (written)
      {
        EXPECT_EQ(parent, tree_.nodes.at(n).parent) << c.what << " " << n;
        EXPECT_EQ(name, nameOf(tree_.nodes.at(n).parent, n)) << c.what << " " << n;
      }
    }
    close();
  }
}

namespace
{
// Recovery names through the program: written on a clean volume also when
// the table was built before, never on a dirty or read-only one; afterwards
// a file whose directory entry is gone still shows its name.
TEST_F(JfsTree, ProgramWritesRecoveryNamesForLostEntries)
{
  struct MagicCase
  {
    const char *open;
    const char *commands;
    bool        dirty;
    bool        named;
    const char *says;
  };
  const MagicCase cases[] = {
    {"im m.img -R- -a-", "slt -M", false, true, nullptr},
    {"im m.img -R- -a-", "slt#slt -M", false, true, nullptr},          // the table is ready already
    {"im m.img -R- -a-", "check -M", false, true, nullptr},
    {"im m.img -R- -a-", "slt", false, false, nullptr},
    {"im m.img -R- -a-", "slt -M", true, false, "is in a MOUNTED state"},
    {"im m.img -a-", "slt -M", false, false, "No write access, no filenames added to the Inodes"},
  };
  for (const MagicCase &c : cases)
  {
    SCOPED_TRACE(std::string(c.open) + "#" + c.commands + (c.dirty ? " dirty" : " clean"));
    open("m.img");
    // Both places are needed after the close, when the inode map is gone.
    ULN64 readme = lsnOf(tree_.readme);
    ULN64 root   = lsnOf(2);

    close();
    if (c.dirty)
    {
      for (ULN64 at : {JFS_LSN_SUPER1, JFS_LSN_SUPER2})
      {
        jfsimg::patchSuper(img_, at, [](S_JFSUP &s) { s.state = JFS_STATE_DIRTY; });
      }
    }
    // Taken after the dirty state is patched in, so the comparison shows just what the program
    // itself writes.
    std::string        sum = imgcase::sha256(img_);
    qrntest::RunResult r   = imgcase::runIn(*dir_, (std::string(c.open) + "#" + c.commands).c_str());

    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (c.says != nullptr)
    {
      EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
      EXPECT_EQ(imgcase::sha256(img_), sum);
    }
    // The root's entry of readme.txt goes: its slot leaves the sorted table.
    BYTE ino[512];
    int  slot = tree_.nodes.at(2).slotOf.at(jfsgen::u16("readme.txt")).second;

    jfsimg::readSector(img_, root, ino);
    S_DTROOT &dt = ((S_JINODE *)ino)->dtroot;
    // The numbers behind the removed one move up and keep their order, as the table must stay
    // sorted by name: {4, 1, 7, 2} without 7 becomes {4, 1, 2}. The check below makes sure that
    // exactly one number went, because the count is lowered by one.
    BYTE     *end = std::remove(dt.stbl, dt.stbl + dt.nextindex, (BYTE)slot);

    ASSERT_EQ(end, dt.stbl + dt.nextindex - 1);
    dt.nextindex--;
    jfsimg::writeSector(img_, root, ino);

    char cmd[64];

    snprintf(cmd, sizeof(cmd), "im m.img -a-#0x%llX", (unsigned long long)readme);
    r = imgcase::runIn(*dir_, cmd);
    // A new run of the program has no names in memory and the directory no longer has the entry,
    // so the name can come only from the inode. In the cases where nothing was written it must be
    // missing.
    EXPECT_EQ(r.output.find("1st link Filename : readme.txt") != std::string::npos, c.named) << r.output;
  }
}
} // namespace

namespace
{
// The searches hand the generic find the text it runs over the sectors;
// its hits are the inodes the populator made.  In the slow search a name is
// found in the inode only once a recovery name is there.
TEST_F(JfsTree, SearchesComposeTheFindCommand)
{
  struct SlowCase
  {
    const char        *commands;
    const char        *composed;
    std::vector<ULONG> inodes;
  };
  // The second case first writes recovery names into the image, and the cases after it run on that
  // changed image. Their hits depend on link counts and tree shape, which the names do not affect.
  const SlowCase cases[] = {
    {"delfind -d-", "Find deleted files files: JFS specific, using: find -t:zy -o:*$%!Q  \n",
     {tree_.unlinked, tree_.holes}},
    {"slt -M#filefind -d- -f *readme*", "Find normal files  files: JFS specific, using: find -t:f -o:*$%!Q] readme\n",
     {tree_.readme}},
    {"fragfiles", "JFS specific find : Fragmented files (internal tree nodes)\n", {tree_.fourteen}},
    {"fino zy", "JFS specific find : Inode sectors\n", {tree_.unlinked, tree_.holes}},
  };
  // The mode stays open during the runs because lsnOf needs its inode map for the expected hits.
  open("s.img");
  for (const SlowCase &c : cases)
  {
    SCOPED_TRACE(c.commands);
    qrntest::RunResult r = imgcase::runIn(*dir_, (std::string("im s.img -R- -a-#") + c.commands + "#list").c_str());

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.composed), std::string::npos) << r.output;
    char count[64];

    // The count and the single hits below belong together: the count rules out extra entries, and
    // the LSNs show that the right inodes were found.
    snprintf(count, sizeof(count), "SN list contains  : %zu entries", c.inodes.size());
    EXPECT_NE(r.output.find(count), std::string::npos) << r.output;
    for (ULONG n : c.inodes)
    {
      char hex[32];

      snprintf(hex, sizeof(hex), "0x%8.8llX = ", (unsigned long long)lsnOf(n));
      EXPECT_NE(r.output.find(hex), std::string::npos) << n << "\n" << r.output;
    }
  }
}
} // namespace
