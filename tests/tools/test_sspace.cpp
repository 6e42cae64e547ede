// Sector spaces on images the test made: the RSN lookup and its cache,
// part reads, joins, cuts, the sector list as a space, copies compared with
// dd extracts, and saving as host files (sparse chunks, resident data,
// allocation errors, names off the disk, planted files and links).
#include "tests/tools/testmode.h"

#include "lib/memory.h"
#include "tools/arealist.h"
#include "tools/sspace.h"

#include <sys/stat.h>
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

TEST_F(Sspace, SaveNeverWritesThroughAnExistingNameOrLink)
{
  openImage(16);
  std::string dest   = dir_.file("dest");
  std::string victim = dir_.file("victim");
  ASSERT_EQ(0, mkdir(dest.c_str(), 0755));
  qrntest::writeFile(victim, "precious");
  qrntest::writeFile(dest + "/exists", "old");
  ASSERT_EQ(0, symlink(victim.c_str(), (dest + "/link").c_str()));
  std::string data = "new data";
  QRNISPACE is = {};
  is.space    = (S_SPACE *)data.data();
  is.bytesize = data.size();

  for (const char *name : {"exists", "link"})
  {
    PrintCapture out;

    EXPECT_NE(rc_ok, qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, dest.c_str(), name, nullptr)) << name;
    EXPECT_NE(std::string::npos, out.text().find("Create failure, rc:")) << out.text();
  }
  EXPECT_EQ("precious", qrntest::readFile(victim));
  EXPECT_EQ("old", qrntest::readFile(dest + "/exists"));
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
