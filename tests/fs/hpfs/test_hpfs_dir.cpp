// HPFS directories in-process on generated volumes: the path search
// through B-trees with down pointers, the parent climb that builds full
// paths, the browse list and iterator in directory order, the in-place
// rename, and walks that end on loops.
#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace
{
using hpfsgen::Writer;

// Every positioned read of the store, counted by byte offset.
std::map<off_t, int> readsAt;
ssize_t countingRead(int fd, void *b, size_t n, off_t o)
{
  readsAt[o]++;
  return ::pread(fd, b, n, o);
}

const std::string kLong   = "A_TWENTY_CHAR_NAME.X";      // 20 characters
const std::string kTwinA  = "SHARED_FIFTEEN_A.DAT";      // the first 15 in common
const std::string kTwinB  = "SHARED_FIFTEEN_B.DAT";

// A volume with a small tree: per-block limits of 3 make the bigger
// directory a B-tree two levels deep.
void populate(Writer &w, size_t files = 12)
{
  w.build();
  w.addDir("", "OS2");
  w.addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n");
  w.addDir("OS2", "DLL");
  w.addFile("", kLong, std::string(1000, 'L'));
  w.addFile("", kTwinA, "a");
  w.addFile("", kTwinB, "b");
  w.addDir("", "MANY");
  for (size_t i = 0; i < files; i++)
  {
    char name[32];

    snprintf(name, sizeof(name), "F%02u.TXT", (unsigned)(i % 100));
    w.addFile("MANY", name, std::string(i * 100 + 1, (char)('a' + i % 26)));
  }
  w.finish(3);
}

class HpfsDir : public ::testing::Test
{
protected:
  void open(Writer &w)
  {
    ASSERT_TRUE(w.write(dir_.file("h.img")));

    ASSERT_EQ(qrntest::openImageStore(dir_.file("h.img"), FALSE), rc_ok);
    ASSERT_EQ(qrnHpfsInit(""), rc_ok);
    if (qrna->snlist == nullptr)
    {
      qrna->snSize = 4096;
      qrna->snlist = (ULN64 *)OvAllocMemory(qrna->snSize, sizeof(ULN64));
      qrna->sninfo = (USHORT *)OvAllocMemory(qrna->snSize, sizeof(USHORT));
    }
    qrna->snListUpdate = 1;
  }
  void TearDown() override
  {
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
  }
  std::vector<BYTE> image()
  {
    std::ifstream in(dir_.file("h.img"), std::ios::binary);

    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }
  std::string climb(ULONG fnode, BOOL *reached = nullptr)
  {
    char  path[512];
    ULONG root = 0;
    BOOL  ok   = qrnHpfsFindRootFnode(fnode, FALSE, FALSE, path, sizeof(path), &root);

    if (reached != nullptr)
    {
      *reached = ok;
    }
    return path;
  }
  std::vector<ULONG> list()
  {
    std::vector<ULONG> out;

    for (ULN64 i = 1; i <= qrna->snlist[0]; i++)
    {
      out.push_back((ULONG)qrna->snlist[i]);
    }
    return out;
  }

  qrntest::TempDir dir_;
};

TEST_F(HpfsDir, PathSearchFindsEveryEntry)
{
  Writer w(16384);

  populate(w);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();

  for (const hpfsgen::Entry &e : m.entries)
  {
    std::string lower = e.path;

    for (char &c : lower)
    {
      c = (char)tolower((unsigned char)c);
    }
    for (const std::string &p : {e.path, Writer::key(e.path), lower})
    {
      QRNFINDINFO fi = {};
      std::string path = p;

      SCOPED_TRACE(path);
      ASSERT_EQ(qrnHpfsFindPath(0, 0, path.data(), &fi), rc_ok);
      EXPECT_EQ(fi.sn, e.fnode);
      EXPECT_EQ(fi.flag, 1u);
      EXPECT_EQ(fi.size, e.dir ? 0 : e.content.size());
    }
  }
  // The root, and components that are missing or lead through a file.
  const hpfsgen::Entry *os2 = m.find("OS2");
  struct { const char *path; ULONG rc; ULN64 sn; ULONG down; } cases[] =
  {
    {"",                    rc_ok,             m.root, 0},
    {"OS2/NOPE/CONFIG.SYS", rc_path_not_found, m.root, os2->topBlock},
    {"NOPE",                rc_path_not_found, m.root, m.rootDir},
    {"OS2/CONFIG.SYS/X",    rc_path_not_found, m.root, 0},
    {"SHARED_FIFTEEN_C.DAT", rc_path_not_found, m.root, m.rootDir},
  };
  for (const auto &c : cases)
  {
    QRNFINDINFO fi = {};
    std::string path = c.path;

    nav.down = 0;
    EXPECT_EQ(qrnHpfsFindPath(0, 0, path.data(), &fi), c.rc) << c.path;
    EXPECT_EQ(fi.sn, c.sn) << c.path;
    if (c.down != 0)
    {
      EXPECT_EQ(nav.down, c.down) << c.path;
    }
  }
}

TEST_F(HpfsDir, ClimbBuildsFullPaths)
{
  Writer w(16384);

  populate(w);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();

  for (const hpfsgen::Entry &e : m.entries)
  {
    BOOL reached = FALSE;

    EXPECT_EQ(climb(e.fnode, &reached), "/" + e.path + (e.dir ? "/" : "")) << e.path;
    EXPECT_TRUE(reached) << e.path;
  }
  // The fnode name of a long name is its 15 characters and dashes.
  BYTE *f    = nullptr;
  char  type = 0;
  char  name[256];

  ASSERT_EQ(qrnHpfsReadChkFnode(m.find(kLong)->fnode, &type, &f), rc_ok);
  EXPECT_EQ(type, (char)ST_FNODE);
  qrnHpfsFnodeName(f, name);
  EXPECT_EQ(std::string(name), kLong.substr(0, 15) + "-----");
  OvFreeMemory(f);
  EXPECT_EQ(qrnHpfsReadChkFnode(m.rootDir, &type, &f), rc_st_mismatch);
  EXPECT_EQ(f, nullptr);
}

// Names whose first 15 characters are the same, the fnode's whole name
// for each, spread over a B-tree of several levels: every climb names its
// own file, in either order, and a rename shows in the next climb.
TEST_F(HpfsDir, ClimbNamesEveryNameOfAGroupSharingFifteen)
{
  Writer                   w(16384);
  std::vector<std::string> names;

  w.build();
  w.addDir("", "TWINS");
  w.addFile("", kLong, "l");
  for (int i = 0; i < 40; i++)
  {
    char name[32];

    snprintf(name, sizeof(name), "SHARED_FIFTEEN_%02d.DAT", i);
    names.push_back(name);
    w.addFile("TWINS", name, std::string((size_t)i + 1, 'x'));
  }
  w.finish(3);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();

  for (int pass = 0; pass < 2; pass++)
  {
    for (size_t k = 0; k < names.size(); k++)
    {
      const std::string &name = names[(pass == 0) ? k : names.size() - 1 - k];

      EXPECT_EQ(climb(m.find("TWINS/" + name)->fnode), "/TWINS/" + name);
      // another group between two of this one
      EXPECT_EQ(climb(m.find(kLong)->fnode), "/" + kLong);
    }
  }
  ULONG f      = m.find("TWINS/" + names[5])->fnode;
  char  from[] = "SHARED_FIFTEEN_05.DAT";
  char  to[]   = "SHARED_FIFTEEN_05.DAU";

  ASSERT_EQ(qrnHpfsUpdateFileName(f, 0, from, to), rc_ok);
  EXPECT_EQ(climb(f), std::string("/TWINS/") + to);
  EXPECT_EQ(climb(m.find("TWINS/" + names[6])->fnode), "/TWINS/" + names[6]);
}

TEST_F(HpfsDir, BrokenAndLoopingParentChains)
{
  Writer w(16384);

  populate(w);
  const hpfsgen::Manifest &m = w.manifest();
  ULONG a = m.find("OS2/DLL")->fnode;
  ULONG b = m.find("OS2")->fnode;
  ULONG file = m.find("OS2/CONFIG.SYS")->fnode;

  Writer::put32(w.at(b) + 0x1C, a);                 // OS2 and OS2/DLL name each other
  ULONG broken = m.find("MANY/F01.TXT")->fnode;
  ULONG many   = m.find("MANY")->fnode;

  memset(w.at(many), 0, HPFS_SECTOR);              // the directory's fnode is gone
  open(w);

  testing::internal::CaptureStdout();
  char  path[512];
  ULONG root = 0;

  EXPECT_FALSE(qrnHpfsFindRootFnode(file, FALSE, FALSE, path, sizeof(path), &root));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("aborted after 32 iterations Fnode links"), std::string::npos) << out;

  BOOL reached = TRUE;
  char mark[32];

  snprintf(mark, sizeof(mark), "/%8.8X.DIR/F01.TXT", (unsigned)many);
  EXPECT_EQ(climb(broken, &reached), mark);
  EXPECT_FALSE(reached);
}

TEST_F(HpfsDir, BrowseListAndIteratorFollowDirectoryOrder)
{
  Writer w(16384);

  populate(w);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();
  ULONG many = m.find("MANY")->fnode;

  ASSERT_EQ(qrnHpfsMakeBrowseList(m.root, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(list(), m.order.at(m.root));
  EXPECT_EQ(qrna->sninfo[0] & QRN_SNF_1ST_PARENT, 0);

  ASSERT_EQ(qrnHpfsMakeBrowseList(many, 0, nullptr, nullptr), rc_ok);
  std::vector<ULONG> expect = {m.root};

  expect.insert(expect.end(), m.order.at(many).begin(), m.order.at(many).end());
  EXPECT_EQ(list(), expect);
  EXPECT_NE(qrna->sninfo[0] & QRN_SNF_1ST_PARENT, 0);

  // A file fnode leaves the list alone.
  ASSERT_EQ(qrnHpfsMakeBrowseList(m.find("OS2/CONFIG.SYS")->fnode, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(list(), expect);

  static std::vector<ULONG> seen;
  QRNFINDINFO fi = {};

  fi.sn       = m.root;
  fi.callback = [](ULN64 sn, ULN64, char *, void *) -> ULONG { seen.push_back((ULONG)sn); return rc_ok; };
  struct { ULN64 depth; char filter; std::vector<ULONG> expect; } cases[] =
  {
    {1, 'D', {m.root, m.find("MANY")->fnode, m.find("OS2")->fnode}},
    {0, 'd', {m.root, m.find("MANY")->fnode, m.find("OS2")->fnode, m.find("OS2/DLL")->fnode}},
    {2, 'f', {m.find(kLong)->fnode, m.find(kTwinA)->fnode, m.find(kTwinB)->fnode}},
  };
  for (auto &c : cases)
  {
    seen.clear();
    EXPECT_EQ(qrnHpfsIterator(c.depth, c.filter, nullptr, &fi), rc_ok);
    if (c.filter == 'f')
    {
      // Depth 2 also reaches the files one level down, each directory's
      // where the directory sorts.
      c.expect.insert(c.expect.begin() + 1, m.order.at(many).begin(), m.order.at(many).end());
      c.expect.insert(c.expect.end() - 2, m.find("OS2/CONFIG.SYS")->fnode);
    }
    EXPECT_EQ(seen, c.expect) << c.depth << c.filter;
  }
  // Unlimited: every entry once.
  seen.clear();
  EXPECT_EQ(qrnHpfsIterator(0, 'x', nullptr, &fi), rc_ok);
  EXPECT_EQ(seen.size(), m.entries.size() + 1);
}

TEST_F(HpfsDir, RenameChangesOnlyTheNameBytes)
{
  Writer w(16384);

  populate(w);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();
  ULONG              f      = m.find("OS2/CONFIG.SYS")->fnode;
  std::vector<BYTE>  before = image();
  char               name[] = "CONFIG.SYS";
  char               to[]   = "CONFIG.SYT";

  ASSERT_EQ(qrnHpfsUpdateFileName(f, 0, name, to), rc_ok);
  std::vector<BYTE> after = image();
  std::vector<size_t> changed;

  for (size_t i = 0; i < before.size(); i++)
  {
    if (before[i] != after[i])
    {
      changed.push_back(i);
    }
  }
  // One byte in the entry's name and one in the fnode's.
  ASSERT_EQ(changed.size(), 2u);
  size_t inFnode = (size_t)f * HPFS_SECTOR + 0x0D + 9;
  size_t other   = (changed[0] == inFnode) ? changed[1] : changed[0];

  EXPECT_TRUE((changed[0] == inFnode) || (changed[1] == inFnode));
  EXPECT_EQ(other / HPFS_SECTOR / HPFS_DIRBLOCK * HPFS_DIRBLOCK, m.find("OS2")->topBlock);
  QRNFINDINFO fi = {};
  std::string p  = "os2/config.syt";

  EXPECT_EQ(qrnHpfsFindPath(0, 0, p.data(), &fi), rc_ok);
  EXPECT_EQ(fi.sn, f);

  // Names that would leave their place in the B-tree, or that change
  // length, are refused and nothing is written.
  struct { const char *path; const char *from; const char *to; ULONG rc; } cases[] =
  {
    {"MANY/F05.TXT", "F05.TXT", "F99.TXT", rc_cmd_failed},
    {"MANY/F05.TXT", "F05.TXT", "A05.TXT", rc_cmd_failed},
    {"MANY/F05.TXT", "F05.TXT", "F5.TXT",  rc_cmd_failed},
    {"MANY/F05.TXT", "F06.TXT", "F07.TXT", rc_cmd_failed},
  };
  testing::internal::CaptureStdout();
  for (const auto &c : cases)
  {
    std::string from = c.from, target = c.to;

    EXPECT_EQ(qrnHpfsUpdateFileName(m.find(c.path)->fnode, 0, from.data(), target.data()), c.rc) << c.to;
  }
  (void)testing::internal::GetCapturedStdout();
  EXPECT_EQ(image(), after);
  // The root has no parent to rename it in.
  std::string r = "X", s = "Y";
  EXPECT_EQ(qrnHpfsUpdateFileName(m.root, 0, r.data(), s.data()), rc_st_mismatch);
}

TEST_F(HpfsDir, WalksReadEachNodeOnceUntilAWrite)
{
  Writer w(16384);

  populate(w, 40);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();
  ULONG                    f = m.find("MANY/F07.TXT")->fnode;

  readsAt.clear();
  qrntIo = {countingRead, ::pwrite};
  for (int pass = 0; pass < 2; pass++)
  {
    for (const hpfsgen::Entry &e : m.entries)
    {
      EXPECT_EQ(climb(e.fnode), "/" + e.path + (e.dir ? "/" : "")) << e.path;
    }
  }
  qrntIo = {::pread, ::pwrite};
  ASSERT_FALSE(readsAt.empty());
  for (const auto &[at, n] : readsAt)
  {
    EXPECT_EQ(n, 1) << "offset " << at;
  }
  // A rename writes the fnode and its parent's block: the next climb has
  // to read both again and see the new name, also after a reopen.
  char from[] = "F07.TXT";
  char to[]   = "F07.TXU";

  ASSERT_EQ(qrnHpfsUpdateFileName(f, 0, from, to), rc_ok);
  readsAt.clear();
  qrntIo = {countingRead, ::pwrite};
  EXPECT_EQ(climb(f), "/MANY/F07.TXU");
  qrntIo = {::pread, ::pwrite};
  EXPECT_EQ(readsAt.count((off_t)f * 512), 1u);

  (void)qrnHpfsClose(0, 0, nullptr, nullptr);
  qrntest::closeStoresAndMappings();
  std::vector<BYTE> img = image();
  S_FNODE          *fn  = (S_FNODE *)(img.data() + (size_t)f * 512);

  fn->Name[6] = 'V';                      // behind the store's back
  {
    std::ofstream out(dir_.file("h.img"), std::ios::binary | std::ios::trunc);

    out.write((const char *)img.data(), (std::streamsize)img.size());
  }
  ULONG files = 0;

  ASSERT_EQ(qrntOpenImageFile(1, dir_.file("h.img").c_str(), FALSE, FALSE, FALSE, &files), rc_ok);
  ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
  ASSERT_EQ(qrnHpfsInit(""), rc_ok);
  BYTE *node = nullptr;
  char  type = 0;

  ASSERT_EQ(qrnHpfsReadChkFnode(f, &type, &node), rc_ok);
  EXPECT_EQ(std::string((const char *)((S_FNODE *)node)->Name, 7), "F07.TXV");
  OvFreeMemory(node);
}

TEST_F(HpfsDir, CyclicDownPointersEndEveryWalk)
{
  Writer w(16384);

  populate(w, 30);
  const hpfsgen::Manifest &m = w.manifest();
  const hpfsgen::Entry *many = m.find("MANY");
  // The top block's last down pointer leads back to the top block.
  BYTE *top = w.at(many->topBlock);
  ULONG off = 0x14;

  while (!(top[off + 2] & HPFS_DE_END))
  {
    off += top[off] | (top[off + 1] << 8);
  }
  ULONG len = top[off] | (top[off + 1] << 8);

  ASSERT_TRUE(top[off + 2] & HPFS_DE_DOWN);
  Writer::put32(top + off + len - 4, many->topBlock);
  open(w);

  QRNFINDINFO fi = {};
  std::string p  = "MANY/ZZZ";

  EXPECT_EQ(qrnHpfsFindPath(0, 0, p.data(), &fi), rc_path_not_found);
  // Each walk ends and fails: the loop left entries out.
  EXPECT_EQ(qrnHpfsMakeBrowseList(many->fnode, 0, nullptr, nullptr), rc_invalid_data);
  EXPECT_LT(qrna->snlist[0], 31u);
  fi.sn       = many->fnode;
  fi.callback = [](ULN64, ULN64, char *, void *) -> ULONG { return rc_ok; };
  EXPECT_EQ(qrnHpfsIterator(0, 'x', nullptr, &fi), rc_invalid_data);
}
} // namespace

namespace
{
// Damaged volumes: every structure display and every walk finishes.
TEST_F(HpfsDir, DamagedVolumesNeverHangOrCrash)
{
  struct Damage
  {
    const char                           *what;
    std::function<void(Writer &)>         apply;
  };
  auto entryOf = [](Writer &w, ULONG block, int index) -> BYTE *
  {
    BYTE *p = w.at(block) + 0x14;

    for (int i = 0; i < index; i++)
    {
      p += p[0] | (p[1] << 8);
    }
    return p;
  };
  const Damage damages[] =
  {
    {"entry of length 0", [&](Writer &w) { Writer::put16(entryOf(w, w.manifest().find("MANY")->topBlock, 1), 0); }},
    {"entry longer than a block", [&](Writer &w) { Writer::put16(entryOf(w, w.manifest().rootDir, 1), 0xFFF0); }},
    {"name longer than its entry", [&](Writer &w) { entryOf(w, w.manifest().rootDir, 1)[0x1E] = 0xFF; }},
    {"down pointer out of range",
     [&](Writer &w)
     {
       BYTE *e = entryOf(w, w.manifest().find("MANY")->topBlock, 1);
       Writer::put32(e + (e[0] | (e[1] << 8)) - 4, 0xFFFFFFF0);
     }},
    {"directory fnode naming a file block",
     [&](Writer &w) { Writer::put32(w.at(w.manifest().find("OS2")->fnode) + 0x48, w.manifest().find("OS2/CONFIG.SYS")->fnode); }},
    {"parents in a loop",
     [&](Writer &w) { Writer::put32(w.at(w.manifest().find("OS2")->fnode) + 0x1C, w.manifest().find("OS2/DLL")->fnode); }},
    {"a directory that contains itself",
     [&](Writer &w) { Writer::put32(entryOf(w, w.manifest().find("OS2")->topBlock, 2) + 4, w.manifest().find("OS2")->fnode); }},
    {"root fnode zeroed", [&](Writer &w) { memset(w.at(w.manifest().root), 0, HPFS_SECTOR); }},
    {"bad-sector list in a loop",
     [&](Writer &w)
     {
       Writer::put32(w.at(w.manifest().badList), w.manifest().badList);
       Writer::put32(w.at(HPFS_LSN_SUPER) + 0x14, 5000);
     }},
  };
  for (const Damage &d : damages)
  {
    SCOPED_TRACE(d.what);
    Writer w(16384);

    populate(w, 30);
    d.apply(w);
    open(w);
    const hpfsgen::Manifest &m = w.manifest();
    testing::internal::CaptureStdout();
    for (const auto &[lsn, type] : m.types)
    {
      std::vector<BYTE> sec(w.at(lsn), w.at(lsn) + HPFS_SECTOR);
      char              t = 0;

      (void)qrnHpfsIdent(lsn, 0, &t, sec.data());
      (void)qrnHpfsDispl(lsn, 0, &t, sec.data());
      std::string ignored = climb(lsn);
    }
    for (const hpfsgen::Entry &e : m.entries)
    {
      QRNFINDINFO fi = {};
      std::string path = e.path;

      (void)qrnHpfsFindPath(1, 0, path.data(), &fi);
      (void)qrnHpfsMakeBrowseList(e.fnode, 0, nullptr, nullptr);
    }
    QRNFINDINFO fi = {};

    fi.sn       = m.root;
    fi.callback = [](ULN64, ULN64, char *, void *) -> ULONG { return rc_ok; };
    (void)qrnHpfsIterator(0, 'x', nullptr, &fi);
    std::vector<ULN64> bad(600);
    (void)qrnHpfsExportBadList(bad.data(), 599);
    (void)testing::internal::GetCapturedStdout();
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
  }
}
} // namespace

namespace
{
// A chain of 110 nested directories with a file at the bottom: deeper than
// any walk follows.  The search resolves it component by component; the
// iterator and the climb stop at their limits instead of running on.
TEST_F(HpfsDir, TreeDeeperThanTheWalksFollow)
{
  constexpr int kLevels = 110;
  Writer        w(16384);

  w.build();
  std::string path = w.addDirChain(kLevels);
  ULONG deep = w.addFile(path, "DEEP.TXT", "bottom");
  w.finish();
  open(w);
  const hpfsgen::Manifest &m = w.manifest();

  QRNFINDINFO fi   = {};
  std::string full = path + "/DEEP.TXT";

  testing::internal::CaptureStdout();
  EXPECT_EQ(qrnHpfsFindPath(0, 0, full.data(), &fi), rc_ok);
  EXPECT_EQ(fi.sn, deep);

  // From the root, with no depth limit: the levels it reaches, in order.
  static std::vector<ULONG> seen;
  seen.clear();
  fi          = {};
  fi.sn       = m.root;
  fi.callback = [](ULN64 sn, ULN64, char *, void *) -> ULONG { seen.push_back((ULONG)sn); return rc_ok; };
  (void)qrnHpfsIterator(0, 'x', nullptr, &fi);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_LE(seen.size(), (size_t)HPFS_DEPTH_MAX + 2);
  EXPECT_EQ(std::find(seen.begin(), seen.end(), deep), seen.end());
  for (size_t i = 1; i < seen.size(); i++)
  {
    EXPECT_EQ(seen[i], m.find(m.entries[i - 1].path)->fnode) << i;
  }

  // The climb from the bottom ends, with a path no longer than its buffer.
  BOOL        reached = TRUE;
  std::string up      = climb(deep, &reached);

  EXPECT_LT(up.size(), 512u);
  EXPECT_EQ(qrnHpfsMakeBrowseList(m.find(path)->fnode, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(list().size(), 2u);                      // the parent and DEEP.TXT
  (void)testing::internal::GetCapturedStdout();
}
} // namespace
