// Sector spaces on images the test made: the RSN lookup and its cache,
// part reads, joins, cuts, the sector list as a space, copies compared with
// dd extracts, and saving as host files (sparse chunks, resident data,
// allocation errors, names off the disk, planted files and links, holes,
// damaged lengths and failed writes under a file-size limit).
#include "tests/tools/testmode.h"

#include "lib/memory.h"
#include "tools/arealist.h"
#include "tools/sspace.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using qrntest::PrintCapture;
using qrntest::run;
using qrntest::shellQuote;
using qrntest::TestMode;

// A chunk array from the library's allocator, as a module builds one.
S_SPACE *space(std::initializer_list<S_SPACE> chunks)
{
  S_SPACE *s = (S_SPACE *)OvAllocMemory(chunks.size() + 1, sizeof(S_SPACE));
  size_t   i = 0;
  for (const S_SPACE &c : chunks) s[i++] = c;
  return s;
}

std::vector<std::pair<LLONG, ULN64>> chunksOf(ULONG n, const S_SPACE *s)
{
  std::vector<std::pair<LLONG, ULN64>> out;
  for (ULONG i = 0; i < n; i++) out.push_back({s[i].start, s[i].size});
  return out;
}

class Sspace : public qrntest::ToolTest
{
protected:
  // dd's copy of count sectors from skip.
  std::string dd(ULN64 skip, ULN64 count)
  {
    return run("dd if=" + shellQuote(image_) + " bs=512 skip=" + std::to_string(skip) + " count=" +
               std::to_string(count) + " status=none | od -An -tx1 | sha256sum").output;
  }
  std::string sectorsSha(ULN64 skip, ULN64 count) { return dd(skip, count); }
};

TEST(AreaList, AddingGrowsOnlyTheLastArea)
{
  struct Row
  {
    std::vector<std::pair<ULN64, ULN64>> add;
    std::vector<std::pair<ULN64, ULN64>> areas;
  } rows[] = {
    {{{100, 10}, {110, 5}}, {{100, 15}}},
    {{{100, 10}, {200, 5}, {205, 5}}, {{100, 10}, {200, 10}}},
    {{{100, 10}, {90, 10}}, {{100, 10}, {90, 10}}},   // touching, but before
  };
  for (const Row &r : rows)
  {
    QRNAREALIST *list = qrnNewAreaList("Bad areas");
    ASSERT_NE(nullptr, list);
    for (const auto &a : r.add) ASSERT_NE(nullptr, qrnAddListArea(list, a.first, a.second));
    std::vector<std::pair<ULN64, ULN64>> got;
    for (QRNAREA *a = list->first; a != nullptr; a = a->next) got.push_back({a->start, a->size});
    EXPECT_EQ(r.areas, got);
    PrintCapture out;
    qrnDisplayAreaList(list);
    EXPECT_NE(std::string::npos, out.text().find("\nBad areas\nArea at sector nr : 0x")) << out.text();
    EXPECT_NE(std::string::npos, out.text().find("Area list size is : ")) << out.text();
    qrnFreeAreaList(&list);
    EXPECT_EQ(nullptr, list);
    qrnFreeAreaList(&list);                           // again: nothing happens
  }
  PrintCapture out;
  qrnDisplayAreaList(nullptr);
  EXPECT_NE(std::string::npos, out.text().find("Area list size is : 0x00000000")) << out.text();
}

TEST(SspaceLookup, RsnToLsnAndBack)
{
  S_SPACE *s = space({{100, 8, 0, 0}, {QRN_SPARSE_LSN, 4, 0, 0}, {300, 4, 0, 0}});
  struct
  {
    ULN64 rsn;
    ULN64 lsn;
  } cases[] = {{0, 100}, {7, 107}, {8, (ULN64)QRN_SPARSE_LSN}, {11, (ULN64)QRN_SPARSE_LSN}, {12, 300}, {15, 303}, {16, QRN_NO_LSN}};

  for (const auto &c : cases) EXPECT_EQ(c.lsn, qrnSspaceRsn2Lsn(3, s, c.rsn)) << c.rsn;
  for (int i = 15; i >= 0; i--) (void)qrnSspaceRsn2Lsn(3, s, i);   // lower RSNs restart the walk
  EXPECT_EQ(100u, qrnSspaceRsn2Lsn(3, s, 0));
  EXPECT_EQ(13u, qrnSspaceLsn2Rsn(3, s, 301));
  EXPECT_EQ(QRN_NO_LSN, qrnSspaceLsn2Rsn(3, s, 200));
  EXPECT_EQ(16u, qrnSspaceSectors(FALSE, 3, s));
  EXPECT_EQ(12u, qrnSspaceSectors(TRUE, 3, s));
  EXPECT_EQ(QRN_NO_LSN, qrnSspaceRsn2Lsn(3, nullptr, 0));
  EXPECT_STREQ("OS/2 EA data", qrnXattrDescription(QRN_EA_OS2));
  EXPECT_STREQ("Not present!", qrnXattrDescription(0));
  qrnSspaceForget(s);
  OvFreeMemory(s);
}

TEST(SspaceLookup, CacheRestartsForANewSpaceWhereAFreedOneWas)
{
  S_SPACE *a = space({{100, 8, 0, 0}, {500, 8, 0, 0}});
  EXPECT_EQ(505u, qrnSspaceRsn2Lsn(2, a, 13));          // cache: chunk 1, starting at RSN 8
  OvFreeMemory(a);                                        // no forget: the builder did not say
  S_SPACE *b = (S_SPACE *)OvAllocMemory(3, sizeof(S_SPACE));
  b[0] = {100, 2, 0, 0};
  b[1] = {600, 20, 0, 0};
  // b may or may not reuse a's memory; either way the answer is b's own
  EXPECT_EQ(611u, qrnSspaceRsn2Lsn(2, b, 13));
  b[0].size = 12;                                          // changed in place
  b[1].start = 700;
  EXPECT_EQ(701u, qrnSspaceRsn2Lsn(2, b, 13));
  OvFreeMemory(b);
}

TEST(SspaceJoin, MergesOnlyTouchingNonSparseChunks)
{
  struct Row
  {
    std::initializer_list<S_SPACE>        first;
    std::initializer_list<S_SPACE>        second;
    std::vector<std::pair<LLONG, ULN64>> joined;
  } rows[] = {
    {{{100, 8, 0, 0}}, {{108, 4, 0, 0}}, {{100, 12}}},
    {{{100, 8, 0, 0}}, {{200, 4, 0, 0}}, {{100, 8}, {200, 4}}},
    {{{100, 8, 0, 0}, {QRN_SPARSE_LSN, 10, 0, 0}}, {{4, 8, 0, 0}}, {{100, 8}, {QRN_SPARSE_LSN, 10}, {4, 8}}},
  };
  for (const Row &r : rows)
  {
    ULONG    n = 0;
    S_SPACE *j = nullptr;

    ASSERT_EQ(rc_ok, qrnSspaceJoin((ULONG)r.first.size(), space(r.first), (ULONG)r.second.size(), space(r.second), &n, &j));
    EXPECT_EQ(r.joined, chunksOf(n, j));
    OvFreeMemory(j);
  }
  S_SPACE *second = space({{7, 3, 0, 0}});
  ULONG    n = 0;
  S_SPACE *j = nullptr;
  ASSERT_EQ(rc_ok, qrnSspaceJoin(0, nullptr, 1, second, &n, &j));
  EXPECT_EQ(second, j);                                    // the second space itself
  EXPECT_EQ(1u, n);
  OvFreeMemory(j);
}

TEST(SspaceUpdateSize, CutsOrLengthens)
{
  struct Row
  {
    ULN64                                sectors;
    BOOL                                 extend;
    std::vector<std::pair<LLONG, ULN64>> result;
  } rows[] = {
    {10, FALSE, {{10, 8}, {50, 2}}},
    {20, TRUE, {{10, 8}, {50, 12}}},
    {20, FALSE, {{10, 8}, {50, 8}}},
    {8, FALSE, {{10, 8}}},
  };
  for (const Row &r : rows)
  {
    QRNISPACE is = {};
    is.space  = space({{10, 8, 0, 0}, {50, 8, 0, 0}});
    is.chunks = 2;
    EXPECT_EQ(rc_ok, qrnSspaceUpdateSize(&is, r.sectors, r.extend));
    EXPECT_EQ(r.result, chunksOf(is.chunks, is.space)) << r.sectors;
    OvFreeMemory(is.space);
  }
}

TEST_F(Sspace, PartReadGivesZerosForSparseSectors)
{
  openImage(64);
  S_SPACE *s = space({{5, 1, 0, 0}, {QRN_SPARSE_LSN, 1, 0, 0}});
  std::vector<BYTE> buf(1024, 0x55);

  ASSERT_EQ(rc_ok, qrnSspaceReadFilePart(2, s, 0, 2, buf.data()));
  EXPECT_EQ(bytes(5 * 512, 512), std::string(buf.begin(), buf.begin() + 512));
  EXPECT_EQ(std::string(512, '\0'), std::string(buf.begin() + 512, buf.end()));
  EXPECT_EQ(rc_write_fault, qrnSspaceWriteFilePart(2, s, 1, 1, buf.data()));
  EXPECT_EQ(rc_psn_limit, qrnSspaceWriteFilePart(2, s, 2, 1, buf.data()));   // beyond the space
  OvFreeMemory(s);
}

TEST_F(Sspace, SectorListBecomesRuns)
{
  openImage(300, false);
  qrna->FsLsn2Cl = nullptr;
  qrna->FsCl2Lsn = nullptr;
  ULN64 entries[] = {100, 101, 102, 200};
  qrna->snlist[0] = 4;
  memcpy(qrna->snlist + 1, entries, sizeof(entries));
  QRNISPACE is;

  ASSERT_EQ(rc_ok, qrnSectorList2Space(0, &is));
  EXPECT_EQ((std::vector<std::pair<LLONG, ULN64>>{{100, 3}, {200, 1}}), chunksOf(is.chunks, is.space));
  OvFreeMemory(is.space);
  ASSERT_EQ(rc_cmd_warning, qrnSectorList2Space(1, &is));  // more runs than chunks
  EXPECT_EQ(1u, is.chunks);
  OvFreeMemory(is.space);
}

TEST_F(Sspace, CopyLeavesTheDestinationEqualToTheSourceRanges)
{
  openImage(4096);
  S_SPACE *src = space({{10, 300, 0, 0}, {1000, 77, 0, 0}, {2000, 1200, 0, 0}});
  S_SPACE *dst = space({{3300, 500, 0, 0}, {3850, 246, 0, 0}, {100, 900, 0, 0}});
  std::string want = run("for r in '10 300' '1000 77' '2000 1200'; do set -- $r; dd if=" + shellQuote(image_) +
                         " bs=512 skip=$1 count=$2 status=none; done | sha256sum").output;

  qrntest::withCommand("copy -b:64", [&] { EXPECT_EQ(rc_ok, qrnSspaceCopyData(3, src, 3, dst)); });
  std::string got = run("for r in '3300 500' '3850 246' '100 831'; do set -- $r; dd if=" + shellQuote(image_) +
                        " bs=512 skip=$1 count=$2 status=none; done | sha256sum").output;
  EXPECT_EQ(want, got);
  EXPECT_EQ(300u, src[1].info);                            // the RSN each chunk starts at
  EXPECT_EQ(746u, dst[2].info);
  EXPECT_EQ(rc_invalid_data, qrnSspaceCopyData(3, dst, 1, src));   // a smaller destination
  OvFreeMemory(src);
  OvFreeMemory(dst);
}

TEST_F(Sspace, SaveWritesChunksWithZerosForSparseAndCutsToTheByteSize)
{
  openImage(256);
  QRNISPACE is = {};
  is.space    = space({{10, 3, 0, 0}, {QRN_SPARSE_LSN, 2, 0, 0}, {50, 4, 0, 0}});
  is.chunks   = 3;
  is.bytesize = 8 * 512 + 100;                            // ends inside the last sector
  TestMode::get().use(0, 256);
  char full[QRN_MAXPATH] = "";
  PrintCapture out;

  ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, FALSE, FALSE, dir_.path().c_str(), "saved.bin", full));
  EXPECT_EQ(dir_.file("saved.bin"), full);
  EXPECT_EQ(0, run("{ dd if=" + shellQuote(image_) + " bs=512 skip=10 count=3 status=none; head -c 1024 /dev/zero; dd if=" +
                   shellQuote(image_) + " bs=512 skip=50 count=4 status=none; } | head -c " + std::to_string(is.bytesize) +
                   " | cmp - " + shellQuote(full)).exitCode);
  OvFreeMemory(is.space);
}

// Saves one after another share the run buffer and the folders made: a
// file ending in a hole still gets its whole size, a short file nothing of
// the one before, and a folder removed between two saves is made again.
TEST_F(Sspace, SavesInTurnShareNoDataAndRemakeARemovedFolder)
{
  openImage(64);
  TestMode::get().use(0, 64);
  const std::string sub = dir_.file("sub");
  const std::string hole(1024, '\0');
  const struct { const char *name; std::vector<S_SPACE> runs; ULN64 bytes; bool removeFirst; std::string want; } rows[] = {
    {"big",   {{8, 6, 0, 0}},                             6 * 512, false, bytes(8 * 512, 6 * 512)},
    {"hole",  {{20, 1, 0, 0}, {QRN_SPARSE_LSN, 2, 0, 0}}, 3 * 512, false, bytes(20 * 512, 512) + hole},
    {"short", {{30, 1, 0, 0}},                            100,     false, bytes(30 * 512, 100)},
    {"again", {{40, 2, 0, 0}},                            2 * 512, true,  bytes(40 * 512, 2 * 512)},
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.name);
    if (row.removeFirst)
    {
      ASSERT_EQ(0, run("rm -rf " + shellQuote(sub)).exitCode);
    }
    QRNISPACE is = {};
    is.space    = (S_SPACE *)OvAllocMemory(row.runs.size() + 1, sizeof(S_SPACE));
    std::copy(row.runs.begin(), row.runs.end(), is.space);
    is.chunks   = (ULONG)row.runs.size();
    is.bytesize = row.bytes;
    char full[QRN_MAXPATH] = "";
    PrintCapture out;

    ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, FALSE, FALSE, sub.c_str(), row.name, full)) << out.text();
    EXPECT_EQ(row.want, qrntest::readFile(full));
    OvFreeMemory(is.space);
  }
}

TEST_F(Sspace, SaveOfResidentData)
{
  openImage(16);
  std::string data(700, 'r');
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)('a' + i % 26);
  QRNISPACE is = {};
  is.space    = (S_SPACE *)data.data();
  is.bytesize = 700;
  char full[QRN_MAXPATH] = "";

  ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, FALSE, FALSE, dir_.path().c_str(), "res.txt", full));
  EXPECT_EQ(data, qrntest::readFile(full));
}

TEST_F(Sspace, SaveOfADeletedFileWhoseSectorsAreInUseAgain)
{
  openImage(64);
  TestMode::get().use(20, 3);                             // 3 of its 5 sectors belong to another file now
  QRNISPACE is = {};
  is.space    = space({{18, 5, 0, 0}});
  is.chunks   = 1;
  is.bytesize = 5 * 512;
  char full[QRN_MAXPATH] = "";
  PrintCapture out;

  EXPECT_EQ(rc_invalid_data, qrnSspaceFileSaveAs(&is, FALSE, TRUE, FALSE, FALSE, dir_.path().c_str(), "gone", full));
  EXPECT_NE(std::string::npos, out.text().find("Allocation error detected on 3 sectors, saved data is unreliable!"));
  EXPECT_EQ(bytes(18 * 512, 5 * 512), qrntest::readFile(full));   // saved all the same

  // without an allocation handler every sector counts as allocated
  qrna->FsAllocated = nullptr;
  out.clear();
  EXPECT_EQ(rc_invalid_data, qrnSspaceFileSaveAs(&is, FALSE, TRUE, FALSE, FALSE, dir_.path().c_str(), "gone2", full));
  EXPECT_NE(std::string::npos, out.text().find("Allocation error detected on 5 sectors")) << out.text();
  EXPECT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, FALSE, FALSE, dir_.path().c_str(), "kept", full));
  OvFreeMemory(is.space);
}

TEST_F(Sspace, SaveKeepsNamesOffTheDiskInsideTheDestination)
{
  openImage(16);
  std::string dest = dir_.file("dest");
  ASSERT_EQ(0, mkdir(dest.c_str(), 0755));
  std::string data = "x";
  QRNISPACE is = {};
  is.space    = (S_SPACE *)data.data();
  is.bytesize = 1;
  struct Row
  {
    const char *name;
    const char *saved;
  } rows[] = {{"..", "_.."}, {"a/b", "a_b"}, {"bad\x01\x1b" "name", "bad__name"}, {"", "_"}};

  for (const Row &r : rows)
  {
    char full[QRN_MAXPATH] = "";

    ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dest.c_str(), r.name, full)) << r.saved;
    EXPECT_EQ(dest + "/" + r.saved, full);
    EXPECT_EQ("x", qrntest::readFile(full));
  }
  EXPECT_EQ("", run("ls -A " + shellQuote(dir_.path()) + " | grep -v -e '^dest$' -e '^disk.img$'").output);
}

// A taken name, file or planted link, is never replaced or written
// through: the file goes beside it under a free name, and says so.
TEST_F(Sspace, SaveBesideAnExistingNameOrLink)
{
  openImage(16);
  std::string dest   = dir_.file("dest");
  std::string victim = dir_.file("victim");
  ASSERT_EQ(0, mkdir(dest.c_str(), 0755));
  qrntest::writeFile(victim, "precious");
  qrntest::writeFile(dest + "/exists.txt", "old");
  qrntest::writeFile(dest + "/exists (2).txt", "old too");
  ASSERT_EQ(0, symlink(victim.c_str(), (dest + "/link").c_str()));
  std::string data = "new data";
  QRNISPACE is = {};
  is.space    = (S_SPACE *)data.data();
  is.bytesize = data.size();
  struct Row
  {
    const char *name;
    const char *saved;
  } rows[] = {{"exists.txt", "exists (3).txt"}, {"link", "link (2)"}, {".hidden", ".hidden"}, {".hidden", ".hidden (2)"}};

  for (const Row &r : rows)
  {
    PrintCapture out;
    char         full[QRN_MAXPATH] = "";

    EXPECT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dest.c_str(), r.name, full)) << out.text();
    EXPECT_EQ(dest + "/" + r.saved, full);
    EXPECT_EQ(data, qrntest::readFile(dest + "/" + r.saved)) << r.saved;
  }
  EXPECT_EQ("precious", qrntest::readFile(victim));
  EXPECT_EQ("old", qrntest::readFile(dest + "/exists.txt"));
  EXPECT_EQ("old too", qrntest::readFile(dest + "/exists (2).txt"));
}

// A saved link's file becomes the link, never followed: a target outside
// the destination stays untouched, and a folder of the link's name (a tree
// holding both, a deleted one beside a live one) is not made through it:
// its file fails instead of landing where the link points.  A target that
// holds a NUL is no link and the file stays.
TEST_F(Sspace, SavedLinkIsALinkAndNoFolderGoesThroughIt)
{
  openImage(16);
  std::string dest    = dir_.file("dest");
  std::string outside = dir_.file("outside");
  ASSERT_EQ(0, mkdir(dest.c_str(), 0755));
  ASSERT_EQ(0, mkdir(outside.c_str(), 0755));
  std::string target = outside;
  QRNISPACE   is     = {};
  is.space    = (S_SPACE *)target.data();
  is.bytesize = target.size();
  char         full[QRN_MAXPATH] = "";
  PrintCapture out;

  ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dest.c_str(), "away", full));
  ASSERT_EQ(rc_ok, qrnSspaceFileToLink(full, 315532801, 315532800)) << out.text();
  struct stat st;
  char        text[QRN_MAXPATH] = "";

  ASSERT_EQ(0, lstat(full, &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(315532800, st.st_mtime);
  EXPECT_EQ(315532801, st.st_atime);
  ASSERT_GT(readlink(full, text, sizeof(text) - 1), 0);
  EXPECT_EQ(outside, text);

  std::string data = "would land outside";
  is.space    = (S_SPACE *)data.data();
  is.bytesize = data.size();
  EXPECT_NE(rc_ok, qrnSspaceFileSaveAs(&is, TRUE, FALSE, TRUE, FALSE, dest.c_str(), "away", full));
  EXPECT_NE(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, (dest + "/away").c_str(), "f.txt", full));
  EXPECT_NE(rc_ok, qrnSspaceFileSaveAs(&is, TRUE, FALSE, TRUE, FALSE, (dest + "/away/sub").c_str(), "x", full));
  EXPECT_EQ("", qrntest::run("ls -A " + qrntest::shellQuote(outside)).output);

  std::string nul("a\0b", 3);
  is.space    = (S_SPACE *)nul.data();
  is.bytesize = nul.size();
  ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dest.c_str(), "odd", full));
  EXPECT_EQ(rc_invalid_data, qrnSspaceFileToLink(full, 0, 0));
  ASSERT_EQ(0, lstat(full, &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(nul, qrntest::readFile(full));
}

// Unallocated runs stay holes in the saved file (a seek, no zeros written),
// also at its end, and the bytes read back as zeros there.
TEST_F(Sspace, SaveSeeksOverSparseChunks)
{
  openImage(64);
  QRNISPACE is = {};
  is.space    = space({{QRN_SPARSE_LSN, 4096, 0, 0}, {8, 8, 0, 0}, {QRN_SPARSE_LSN, 8192, 0, 0}, {20, 8, 0, 0},
                       {QRN_SPARSE_LSN, 4096, 0, 0}});
  is.chunks   = 5;
  is.bytesize = (4096 + 8 + 8192 + 8 + 4096) * 512ULL;
  char full[QRN_MAXPATH] = "";

  ASSERT_EQ(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dir_.path().c_str(), "sparse.bin", full));
  struct stat st;
  ASSERT_EQ(0, stat(full, &st));
  EXPECT_EQ((off_t)is.bytesize, st.st_size);
  EXPECT_LT((ULN64)st.st_blocks * 512, 256 * 1024ULL) << "holes were written as data";
  std::string want = std::string(4096 * 512, '\0') + bytes(8 * 512, 8 * 512) + std::string(8192 * 512, '\0') +
                     bytes(20 * 512, 8 * 512) + std::string(4096 * 512, '\0');
  EXPECT_TRUE(want == qrntest::readFile(full));
  OvFreeMemory(is.space);
}

// A save run in a child process with a file-size limit on it (and SIGXFSZ
// ignored, so a write past the limit fails instead of killing), optionally
// into a small private tmpfs of its own mount namespace (gone with the
// child, so nothing stays mounted when a case fails).  The exit code is the
// save's result; what it printed lands in the file out.
int saveInChild(const std::function<ULONG()> &save, rlim_t limit, const std::string &out,
                const std::string &tmpfs = "")
{
  pid_t pid = fork();

  if (pid == 0)
  {
    if (!tmpfs.empty())
    {
      if ((unshare(CLONE_NEWNS) != 0) || (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ||
          (mount("tmpfs", tmpfs.c_str(), "tmpfs", 0, "size=64k") != 0))
      {
        _exit(200);
      }
    }
    struct rlimit rl = {limit, limit};
    signal(SIGXFSZ, SIG_IGN);
    if ((limit != RLIM_INFINITY) && (setrlimit(RLIMIT_FSIZE, &rl) != 0))
    {
      _exit(201);
    }
    ULONG rc;
    std::string text;
    {
      PrintCapture cap;

      rc = save();
      text = cap.text();
    }
    rl = {RLIM_INFINITY, RLIM_INFINITY};
    (void)setrlimit(RLIMIT_FSIZE, &rl);
    qrntest::writeFile(out, text);
    _exit((int)(rc & 0xFF));
  }
  int status = 0;

  (void)waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A damaged extent length (far more sectors than the volume holds) never
// makes the save larger than the file, nor, with a damaged size too,
// larger than the volume: it is clipped there, reported, and not a success.
// Run under a file-size limit, so a fault fails here instead of filling the
// machine's disk.
TEST_F(Sspace, DamagedLengthsAreClippedToTheFileAndTheVolume)
{
  openImage(256);
  struct Case
  {
    const char                   *name;
    std::vector<S_SPACE>          runs;
    ULN64                         bytesize;
    ULONG                         rc;
    ULN64                         saved;        // bytes the saved file holds
    const char                   *message;
  } cases[] = {
    {"six bytes", {{10, 1ULL << 32, 0, 0}}, 6, rc_ok, 6, nullptr},
    {"size damaged too", {{10, 1ULL << 32, 0, 0}}, 1ULL << 40, rc_invalid_data, 246 * 512,
     "runs past the end of the volume (256 sectors)"},
    // each run inside the volume, together more than it holds
    {"runs repeated", {{10, 200, 0, 0}, {10, 200, 0, 0}}, 400 * 512, rc_invalid_data, 256 * 512,
     "The runs add up to more than the volume holds (256 sectors)"},
  };
  for (const Case &c : cases)
  {
    QRNISPACE is = {};
    is.space    = (S_SPACE *)OvAllocMemory(c.runs.size() + 1, sizeof(S_SPACE));
    std::copy(c.runs.begin(), c.runs.end(), is.space);
    is.chunks   = (ULONG)c.runs.size();
    is.bytesize = c.bytesize;
    std::string out  = dir_.file("out.txt");
    std::string file = dir_.file(std::string(c.name) + ".bin");
    int         rc   = saveInChild([&] {
      return qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dir_.path().c_str(), (std::string(c.name) + ".bin").c_str(), nullptr);
    }, 4 * 1024 * 1024, out);
    std::string text = qrntest::readFile(out);

    EXPECT_EQ((int)c.rc, rc) << c.name << "\n" << text;
    std::string data = qrntest::readFile(file);
    EXPECT_EQ(c.saved, data.size()) << c.name;
    EXPECT_TRUE(data.substr(0, std::min<ULN64>(c.saved, 200 * 512)) == bytes(10 * 512, std::min<ULN64>(c.saved, 200 * 512)))
        << c.name;
    if (c.message != nullptr)
    {
      EXPECT_NE(std::string::npos, text.find(c.message)) << text;
    }
    OvFreeMemory(is.space);
  }
}

// The first failed write ends the file with its code and message: a
// destination that is full says so, and a file-size limit is a failure
// too; nothing written after the failure turns it into a success.
TEST_F(Sspace, AFailedWriteEndsTheFileWithItsCode)
{
  openImage(512);
  std::string full = dir_.file("full");
  ASSERT_EQ(0, mkdir(full.c_str(), 0755));
  struct Case
  {
    const char *name;
    rlim_t      limit;
    std::string into;
    const char *message;
  } cases[] = {
    {"destination full", RLIM_INFINITY, full, "disk full"},
    {"file-size limit", 16 * 1024, dir_.path(), "file too large for the destination"},
  };
  for (const Case &c : cases)
  {
    QRNISPACE is = {};
    // many short runs: each one is a write after the first failure
    is.space    = space({{10, 100, 0, 0}, {200, 100, 0, 0}, {300, 1, 0, 0}, {310, 1, 0, 0}});
    is.chunks   = 4;
    is.bytesize = 202 * 512;
    std::string out = dir_.file("out.txt");
    int         rc  = saveInChild([&] {
      return qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, c.into.c_str(), "big.bin", nullptr);
    }, c.limit, out, c.limit == RLIM_INFINITY ? full : "");
    if (rc == 200)
    {
      GTEST_SKIP() << "no private tmpfs here (needs root): " << c.name;
    }
    std::string text = qrntest::readFile(out);

    EXPECT_NE(0, rc) << c.name << "\n" << text;
    EXPECT_NE(std::string::npos, text.find("Write failed, rc: ")) << text;
    EXPECT_NE(std::string::npos, text.find(c.message)) << text;
    EXPECT_EQ(text.find("Write failed"), text.rfind("Write failed")) << "one failure, then the file ends: " << text;
    EXPECT_EQ(std::string::npos, text.find("No errors detected")) << text;
    OvFreeMemory(is.space);
  }
}

TEST_F(Sspace, DisplayShowsChunksAndTotals)
{
  openImage(16);
  S_SPACE *s = space({{0x100, 8, 3, 'd'}, {QRN_SPARSE_LSN, 4, 0, 0}, {0x300, 4, 5, 'f'}});
  PrintCapture out;

  EXPECT_EQ(16u, qrnSspaceDisplay(QRN_SSD_HEADER | QRN_SSD_TOTAL | QRN_SSD_INDEXED, 3, s));
  EXPECT_NE(std::string::npos, out.text().find("RelSector  Size of allocated Extent   Data-LSN  Index     Info hex  ch"));
  EXPECT_NE(std::string::npos, out.text().find("-sparse-"));
  EXPECT_NE(std::string::npos, out.text().find("  00000005  00000066  f"));
  EXPECT_NE(std::string::npos, out.text().find(" Total allocation : 0x0000000C")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("in 3 extents"));
  out.clear();
  EXPECT_EQ(0u, qrnSspaceDisplay(0, 40, nullptr));
  EXPECT_NE(std::string::npos, out.text().find("  00000000 Resident, at byte: 40"));
  OvFreeMemory(s);
}

TEST_F(Sspace, SpaceTailAllocationAndWipe)
{
  openImage(64, true, 4);
  QRNISPACE is = {};
  is.space  = space({{8, 8, 0, 0}, {40, 8, 0, 0}});
  is.chunks = 2;
  static const BYTE zero[16] = {};
  ULN64 wrong = 9;

  EXPECT_EQ(rc_ok, qrnSetAllocForSpace(&is, 4, TRUE));
  EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false, false, false, false, false, true, true, false, false, false, false}),
            TestMode::get().bitmap);
  EXPECT_EQ(rc_value_error, qrnCheckAllocForSpace(&is, 0, TRUE, &wrong));
  EXPECT_EQ(4u, wrong);                                    // the first cluster is still free
  EXPECT_EQ(rc_ok, qrnWipeTailForSpace(&is, 6, zero, 16));
  EXPECT_NE(std::string(512, '\0'), bytes(13 * 512, 512));
  EXPECT_EQ(std::string(2 * 512, '\0'), bytes(14 * 512, 2 * 512));
  EXPECT_EQ(std::string(8 * 512, '\0'), bytes(40 * 512, 8 * 512));
  OvFreeMemory(is.space);

  // part wipes: "abc" does not divide a sector, so each one starts afresh
  static const BYTE abc[3] = {'a', 'b', 'c'};
  S_SPACE *s = space({{20, 2, 0, 0}, {QRN_SPARSE_LSN, 1, 0, 0}});
  EXPECT_EQ(rc_ok, qrnSspaceWipeFilePart(2, s, 0, 2, abc, 3));
  EXPECT_EQ("abc", bytes(21 * 512, 3));
  EXPECT_EQ(rc_write_fault, qrnSspaceWipeFilePart(2, s, 1, 2, abc, 3));
  OvFreeMemory(s);
}
}
