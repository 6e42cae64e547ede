// The per-file allocation check and the attribute-space display on volumes
// made by mkntfs and filled by ntfs-3g.
#include "tests/fs/ntfs/ntimage.h"

#include "fs/ntfs/ntfs_slt.h"
#include "store/readdisplay.h"

#include <cstring>

namespace
{

using ntimg::Volume;
using ntimg::mftOf;
using ntimg::record;



// Tests the check that compares a file's runs with the volume's $Bitmap, and the space display
// that prints its verdict. Each test opens a private copy of n.img as a Volume, which fills the
// global ntfs state, then reads MFT records into memory and hands them to the module. Counts and
// positions are in sectors, so cluster numbers are multiplied by ntfs->ClustSize, which is 8 on
// this volume. Expected run positions come from ntfsinfo, not from the module under test. The
// records belong to the test, which frees them.
struct Check
{
  ULONG rc;
  ULN64 total, errors, first;
};

Check check(BYTE *rec, const char *opts)
{
  // Zeroed first, so a count the call does not set reads as 0 and not as a stray value.
  Check c{};

  c.rc = qrnNtfsMftRecCheckAlloc(rec, opts, &c.total, &c.errors, &c.first);
  return c;
}

TEST(NtfsCheck, FilesInUseMatchTheBitmap)
{
  Volume v("n.img");
  ULONG  cs = ntfs->ClustSize;

  struct Case
  {
    const char *path;
    ULN64       total;       // sectors
    bool        firstIsLcn;  // first LSN is the first run's cluster
  };
  // Totals in sectors: 300 / 512 + 1 = 1 for the resident file, 3 MiB / 512 = 6144, and 3000
  // clusters of 4096 bytes = 24000, holes included.
  const Case cases[] = {
    {"small.txt", 300 / 512 + 1, false},          // resident: no clusters to test
    {"d1/big.bin", 3 * 1024 * 1024 / 512, true},
    {"frag.bin", 3000ULL * 4096 / 512, true},      // holes count, never fail
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.path);
    ULN64 n   = mftOf(v.path(), k.path);
    BYTE *rec = record(n);
    ASSERT_NE(rec, nullptr);
    Check c = check(rec, "");
    EXPECT_EQ(c.rc, rc_ok);
    EXPECT_EQ(c.total, k.total);
    EXPECT_EQ(c.errors, 0u);
    if (k.firstIsLcn)
    {
      std::vector<std::vector<ntimg::Run>> runs = ntimg::ntfsinfoRuns(v.path(), n, "$DATA");
      ASSERT_FALSE(runs.empty());
      EXPECT_EQ(c.first, (ULN64)runs[0][0].lcn * cs);
      // Option s must change neither the verdict nor the total.
      Check s = check(rec, "s");
      EXPECT_EQ(s.rc, rc_ok);
      EXPECT_EQ(s.total, k.total);
    }
    OvFreeMemory(rec);
  }
}

TEST(NtfsCheck, ClearedBitsAndDeletedStateFail)
{
  Volume v("n.img");
  ULONG  cs  = ntfs->ClustSize;
  BYTE  *rec = record(mftOf(v.path(), "d1/big.bin"));
  ASSERT_NE(rec, nullptr);
  Check  ok  = check(rec, "");
  ASSERT_EQ(ok.rc, rc_ok);

  // Two clusters of the file given up in the bitmap.
  ULN64 cl = ok.first / cs;
  // Two clusters that do not touch, so the errors have to be summed over the file: 2 * 8 = 16 of
  // its 6144 sectors.
  ASSERT_EQ(qrnNtfsSetCluster(cl, FALSE), rc_ok);
  ASSERT_EQ(qrnNtfsSetCluster(cl + 5, FALSE), rc_ok);
  {
    qrntest::PrintCapture cap;
    Check c = check(rec, "v");
    EXPECT_EQ(c.rc, rc_invalid_data);
    EXPECT_EQ(c.errors, 2ULL * cs);
    EXPECT_EQ(c.total, ok.total);
    EXPECT_NE(cap.text().find("Allocation error detected on 16 out of 6144 sectors, save/undelete unreliable!"),
              std::string::npos) << cap.text();
  }
  // The same record read as deleted: now the still allocated clusters fail.
  ((S_MFTFILE *)rec)->Flags = ((S_MFTFILE *)rec)->Flags & ~NTFS_FILE_INUSE;
  // The flag was changed in the memory copy alone. For a deleted file a cluster still allocated is
  // the error, so the two freed ones now pass and 6144 - 16 = 6128 sectors fail.
  Check d = check(rec, "");
  EXPECT_EQ(d.rc, rc_invalid_data);
  EXPECT_EQ(d.errors, ok.total - 2ULL * cs);
  OvFreeMemory(rec);
}

TEST(NtfsCheck, NoBitmapOrSectorsPastIt)
{
  Volume v("n.img");
  ULONG  cs  = ntfs->ClustSize;
  BYTE  *rec = record(mftOf(v.path(), "d1/big.bin"));
  ASSERT_NE(rec, nullptr);

  ULN64 limit = ntfs->Bm.Limit;
  ntfs->Bm.Limit = cs;                   // the bitmap ends before the file
  // With the limit at 8 the check stops at the file's first cluster: total and errors are both 8,
  // not 6144.
  Check past = check(rec, "");
  EXPECT_EQ(past.rc, rc_psn_limit);
  EXPECT_EQ(past.total, cs);
  EXPECT_EQ(past.errors, cs);
  {
    qrntest::PrintCapture cap;
    EXPECT_EQ(qrnNtfsSpDisplay(rec, NTFS_A_DATA, NTFS_ID_ANY), rc_psn_limit);
    EXPECT_NE(cap.text().find("ERROR"), std::string::npos);
    EXPECT_NE(cap.text().find(", sector nrs are too large!"), std::string::npos) << cap.text();
  }
  // The bitmap state is shared through ntfs, so the real limit comes back before the missing
  // bitmap is tried by itself.
  ntfs->Bm.Limit = limit;

  ULN64 size = ntfs->Bm.Size;
  ntfs->Bm.Size = 0;
  EXPECT_EQ(check(rec, "").rc, rc_invalid_data);
  {
    qrntest::PrintCapture cap;
    EXPECT_EQ(qrnNtfsSpDisplay(rec, NTFS_A_DATA, NTFS_ID_ANY), rc_invalid_data);
    EXPECT_NE(cap.text().find("FAIL"), std::string::npos);
    EXPECT_NE(cap.text().find("$Bitmap info not available!"), std::string::npos) << cap.text();
  }
  ntfs->Bm.Size = size;

  BYTE st  = 0;
  ULN64 t  = 0, e = 0, f = 0;
  EXPECT_EQ(qrnNtfsMftLsnCheckAlloc(1, "", &st, &t, &e, &f), rc_pending);   // not an MFT sector
  OvFreeMemory(rec);
}

TEST(NtfsCheck, SpaceDisplayShowsRunsAndTheVerdict)
{
  Volume v("n.img");
  ULONG  cs = ntfs->ClustSize;
  ULN64  n  = mftOf(v.path(), "d1/big.bin");
  BYTE  *rec = record(n);
  ASSERT_NE(rec, nullptr);
  std::vector<std::vector<ntimg::Run>> runs = ntimg::ntfsinfoRuns(v.path(), n, "$DATA");
  ASSERT_FALSE(runs.empty());

  // Cleared first, so the value compared after the call must have been set by the display.
  nav.down = 0;
  {
    qrntest::PrintCapture cap;
    EXPECT_EQ(qrnNtfsSpDisplay(rec, NTFS_A_DATA, NTFS_ID_ANY), rc_ok);
    std::string out = cap.text();
    EXPECT_NE(out.find(" Allocation Check : OK         Saveto/Recover/Undelete of filedata is possible\n"),
              std::string::npos) << out;
    char lsn[32];
    // Upper-case hex, right-aligned in 10 places: cluster 0x100 is sector 0x800 and shows as 800
    // behind seven spaces.
    snprintf(lsn, sizeof(lsn), "%10llX", (unsigned long long)runs[0][0].lcn * cs);
    EXPECT_NE(out.find(lsn), std::string::npos) << out;
  }
  EXPECT_EQ(nav.down, (ULN64)runs[0][0].lcn * cs);

  // Another attribute type: the verdict without the recovery note, no 'down'.
  nav.down = 0;
  BYTE *root = record(5);
  ASSERT_NE(root, nullptr);
  {
    qrntest::PrintCapture cap;
    EXPECT_EQ(qrnNtfsSpDisplay(root, NTFS_A_INDXALLOC, NTFS_ID_ANY), rc_ok);
    std::string out = cap.text();
    EXPECT_NE(out.find(" Allocation Check : OK\n"), std::string::npos) << out;
  }
  EXPECT_EQ(nav.down, 0u);

  // A resident value has no space to show.
  BYTE *small = record(mftOf(v.path(), "small.txt"));
  ASSERT_NE(small, nullptr);
  {
    qrntest::PrintCapture cap;
    EXPECT_EQ(qrnNtfsSpDisplay(small, NTFS_A_DATA, NTFS_ID_ANY), rc_ok);
    EXPECT_EQ(cap.text(), "");
  }
  OvFreeMemory(small);
  OvFreeMemory(root);
  OvFreeMemory(rec);
}

} // namespace
