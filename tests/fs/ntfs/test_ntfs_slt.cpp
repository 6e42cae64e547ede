// The lookup table of NTFS volumes made by mkntfs and filled by ntfs-3g:
// the owner of a cluster is the inode that ntfscluster names.
#include "tests/fs/ntfs/ntimage.h"

#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_slt.h"
#include "tests/support/withcommand.h"
#include "tools/slt.h"

#include <regex>

namespace
{

using ntimg::Volume;
using ntimg::mftOf;
using ntimg::record;

void build()
{
  qrntest::PrintCapture cap;

  qrntest::withCommand("slt", [] { qrnSlTableCreate(qrna->modeRecord); });
  // A failing ASSERT leaves just this function, not the test that called it; the captured output
  // is added to the message.
  ASSERT_EQ(qrnSlTableStatus(nullptr), QRN_SLT_READY) << cap.text();
}

// The inode ntfscluster names for a cluster; -1 for none.
LLONG ownerOf(const std::string &img, ULN64 cluster)
{
  std::istringstream in(ntimg::tool("ntfscluster -c " + std::to_string(cluster) + " " + qrntest::shellQuote(img)));
  std::string        line;
  // Matches a row such as "Inode 70 /d1/big.bin/$DATA" and captures the inode number. The first
  // matching row decides.
  std::regex         row("^Inode (\\d+) /.*$");

  while (std::getline(in, line))
  {
    std::smatch m;

    if (std::regex_match(line, m, row))
    {
      return std::stoll(m[1].str());
    }
  }
  return -1;
}


TEST(NtfsSlt, OwnersAreTheInodesNtfsclusterNames)
{
  Volume v("n.img");
  ULONG  cs = ntfs->ClustSize;
  build();

  struct Case
  {
    const char *path;         // nullptr: record number below
    ULN64       mft;
    const char *attr;
    BYTE        type;
  };
  // The expected type is the attribute type divided by 16, so 0x80 gives 8. For the index
  // allocation of a directory 20 is added: 0xA0 / 16 + 20 = 30.
  const Case cases[] = {
    {nullptr, 0, "$DATA", 0x80 / 16},
    {nullptr, 2, "$DATA", 0x80 / 16},
    {"d1/big.bin", 0, "$DATA", 0x80 / 16},
    {"frag.bin", 0, "$DATA", 0x80 / 16},
    {"many", 0, "$INDEX_ALLOCATION", 0xA0 / 16 + 20},
  };
  for (const Case &k : cases)
  {
    ULN64 n = (k.path != nullptr) ? mftOf(v.path(), k.path) : k.mft;
    SCOPED_TRACE("record " + std::to_string(n));
    std::vector<std::vector<ntimg::Run>> runs = ntimg::ntfsinfoRuns(v.path(), n, k.attr);
    ASSERT_FALSE(runs.empty());
    // First and last cluster of the first real run, and one of the last run.
    std::vector<ULN64> sample;
    for (const std::vector<ntimg::Run> &a : runs)
    {
      for (const ntimg::Run &r : a)
      {
        // A negative LCN stands for a hole, which has no cluster to look up.
        if (r.lcn >= 0)
        {
          // Each real run adds two entries: a run of 4 clusters at LCN 100 gives 100 and 103. So
          // sample[1] exists whenever the list is not empty, and it is the last cluster of the
          // first run.
          sample.push_back((ULN64)r.lcn);
          sample.push_back((ULN64)r.lcn + r.length - 1);
        }
      }
    }
    ASSERT_FALSE(sample.empty());
    for (ULN64 cl : {sample.front(), sample[1], sample.back()})
    {
      ULN64  ref  = 0;
      USHORT info = 0;
      BYTE   type = 0;
      ULONG  idx  = 0;
      // The table is searched by sector, so the cluster number is multiplied by the sectors per
      // cluster.
      ASSERT_TRUE(qrnSlTableFind(cl * cs, &ref, &info, &type, &idx)) << "cluster " << cl;
      EXPECT_EQ(ref, qrnNtfsMft2Lsn((ULN64)ownerOf(v.path(), cl))) << "cluster " << cl;
      EXPECT_EQ(type, k.type) << "cluster " << cl;
    }
  }
}

TEST(NtfsSlt, AreasAroundTheVolume)
{
  struct Case
  {
    const char *image;
    bool        past;          // a gap between the last cluster and the spare
  };
  for (const Case &k : {Case{"n.img", true}, Case{"n512.img", false}})
  {
    SCOPED_TRACE(k.image);
    Volume v(k.image);
    build();
    bool  past = false, spare = false, beyond = false;
    // The first sector behind the last cluster. A gap entry has to start here and end right before
    // LastSector, where the spare boot sector lies; in n512.img the two meet and there is no gap
    // entry.
    ULN64 end  = ntCl2Lsn(ntfs->Clusters);
    for (ULONG i = 0; qrnSlTableEntry(i) != nullptr; i++)
    {
      const LSNI *e = qrnSlTableEntry(i);
      if (e->type == ST_NTPAST)
      {
        past = true;
        EXPECT_EQ((ULN64)e->start, end);
        EXPECT_EQ(e->start + e->size, ntfs->LastSector);
      }
      if ((e->type == QRN_SLT_BOOT) && (e->start == ntfs->LastSector))
      {
        spare = true;
      }
      beyond = beyond || ((e->type == QRN_SLT_BEYOND) && (e->start == ntfs->LastSector + 1));
    }
    EXPECT_EQ(past, k.past);
    EXPECT_TRUE(spare);
    EXPECT_TRUE(beyond);
  }
}

TEST(NtfsSlt, DamagedRecordsAreFlagged)
{
  Volume v("n.img");
  ULN64  n   = mftOf(v.path(), "d1/big.bin");
  ULN64  lsn = qrnNtfsMft2Lsn(n);

  // The second unit's end no longer carries the sequence number.
  ntimg::patch(v.path(), lsn * 512 + 1022, {0x00, 0x00});
  // The volume is set up again and the table built after the patch, so both work from the damaged
  // image. Byte 1022 is where the last two bytes of a 1024-byte record begin.
  v.setup();
  build();
  ULN64  ref  = 0;
  USHORT info = 0;
  BYTE   type = 0;
  ULONG  idx  = 0;
  ASSERT_TRUE(qrnSlTableFind(lsn, &ref, &info, &type, &idx));
  const LSNI *e = qrnSlTableEntry(idx);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ((ULN64)e->start, lsn);
  // Damage is reported in the flags alone; the record keeps its type and its own entry.
  EXPECT_EQ(e->type, ST_MFTFILE);
  EXPECT_EQ(e->flags & NTFS_SLT_DAMAGED, NTFS_SLT_DAMAGED);
  qrntest::PrintCapture cap;
  char lead[] = "  ";
  EXPECT_EQ(qrnNtfsDispError(e->flags, 0, lead, nullptr), rc_ok);
  EXPECT_EQ(cap.text(), "  MFT record is damaged, bad fixup value in last 2 bytes\n");
}

TEST(NtfsSlt, RecordWalksVisitEveryRecordOnce)
{
  Volume v("n.img");
  // Static, so that the lambda can use it without a capture: with one it could not be passed as a
  // plain function pointer. It outlives the test, hence the clear.
  static std::vector<ULN64> seen;
  seen.clear();
  auto collect = [](ULN64 lsn, ULN64, char *, void *nr) -> ULONG {
    EXPECT_EQ(lsn, qrnNtfsMft2Lsn(*(ULN64 *)nr));
    seen.push_back(*(ULN64 *)nr);
    return (*(ULN64 *)nr == 20) ? 7 : 0;
  };
  EXPECT_EQ(qrnNtfsMftIterator(collect, 10, (ULN64)-1), 7u);  // the first non-zero result ends it
  // Records 10 to 20 are eleven: the record whose callback returns 7 is still visited, and none
  // after it.
  EXPECT_EQ(seen.size(), 11u);
  seen.clear();
  EXPECT_EQ(qrnNtfsMftIterator(collect, 0, 5), rc_ok);
  EXPECT_EQ(seen, (std::vector<ULN64>{0, 1, 2, 3, 4, 5}));

  // Step by step from the start to the end, then the restart commands.
  ULN64 nr = 0, steps = 0;
  // (ULN64)-1 asks for the first record, and each later call passes the sector returned before. nr
  // carries the record number between calls, and (ULONG)-1 marks the end.
  ULONG lsn = qrnNtfsLsnIterator((ULN64)-1, 0, nullptr, &nr);
  while (lsn != (ULONG)-1)
  {
    EXPECT_EQ(lsn, (ULONG)qrnNtfsMft2Lsn(nr));
    EXPECT_EQ(nr, steps++);
    lsn = qrnNtfsLsnIterator(lsn, 0, nullptr, &nr);
  }
  EXPECT_EQ(steps, ntfs->MftRecords);
  nr = 8;
  // From record 8 the command (ULN64)-2 gives record 7, and the call with 0 after it gives record
  // 8. At record 0, (ULN64)-3 finds no record and returns the end mark.
  EXPECT_EQ(qrnNtfsLsnIterator((ULN64)-2, 0, nullptr, &nr), (ULONG)qrnNtfsMft2Lsn(7));
  EXPECT_EQ(qrnNtfsLsnIterator(0, 0, nullptr, &nr), (ULONG)qrnNtfsMft2Lsn(8));
  EXPECT_EQ(nr, 8u);
  nr = 0;
  EXPECT_EQ(qrnNtfsLsnIterator((ULN64)-3, 0, nullptr, &nr), (ULONG)-1);
}

} // namespace
