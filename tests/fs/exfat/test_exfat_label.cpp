// The exFAT root label against exfatlabel and fsck.exfat, the dirty flag
// in both boot regions, and the conversions and boot-sector test.
#include "fs/exfat/exfat_dirty.h"
#include "fs/exfat/exfat_label.h"
#include "fs/exfat/exfat_layout.h"
#include "tests/fs/exfat/efimage.h"
#include "tests/support/capture.h"

namespace
{
using fsimg::Image;
using fsimg::bytesAt;
using fsimg::shellQuote;

// Takes the text between "label: " and the end of its line, or an empty string when the tool
// prints no such line.
std::string exfatlabel(const std::string &path)
{
  std::string out = fsimg::tool("exfatlabel " + shellQuote(path));
  size_t      at  = out.find("label: ");

  return (at == std::string::npos) ? "" : out.substr(at + 7, out.find('\n', at) - at - 7);
}

// Read hook with the signature of pread. The counter runs on across calls, so a test zeroes it
// before installing the hook.
ULONG   countedReads = 0;
ssize_t countingRead(int fd, void *b, size_t n, off_t o)
{
  countedReads++;
  return ::pread(fd, b, n, o);
}

// Lends the program a private boot buffer of 128 sectors and puts the old pointer and the exFAT
// record back afterwards, so a record filled by one test can't reach the next.
class EfatLabel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    saved_     = qrna->boot;
    qrna->boot = boot_.data();
    record_    = efat_anchor;
  }
  void TearDown() override
  {
    qrna->boot  = saved_;
    efat_anchor = record_;
  }

  // The boot sector comes straight from the image file, not from the lent boot buffer. The preset
  // text shows up in a comparison if the search leaves the label untouched; 12 bytes hold 11
  // characters and the terminator.
  static std::string rootLabel(const std::string &path, BOOL *found)
  {
    char label[12] = "unchanged";

    *found = qrnEfatRootLabel(bytesAt(path, 0, 512).data(), 0, label);
    return label;
  }

  std::vector<BYTE> boot_ = std::vector<BYTE>(128 * 512);
  BYTE             *saved_ = nullptr;
  QRNEXINFO         record_;
};

TEST_F(EfatLabel, RootLabelIsWhatExfatlabelShows)
{
  qrntest::TempDir tmp;
  std::string      loop = tmp.file("loop4k.img");

  efimg::LoopVolume made(loop);
  for (const std::string &path : {fsimg::fixture("ex4K.img"), fsimg::fixture("ex32K.img"), fsimg::fixture("ex1M.img"), loop})
  {
    SCOPED_TRACE(path);
    Image img(path, efimg::sectorSize(path), true, true);
    BOOL  found;

    EXPECT_EQ(rootLabel(path, &found), exfatlabel(path));
    EXPECT_TRUE(found);
  }
}

TEST_F(EfatLabel, SetLabelAsExfatlabelAndFsckSeeIt)
{
  Image img("ex32K.img");

  efimg::fillEfatRecord(img.path());
  // The old label must be longer than the new one, or no old characters would remain behind it to
  // check below.
  fsimg::tool("exfatlabel " + shellQuote(img.path()) + " TENLETTERS");
  img.reopen();
  {
    qrntest::PrintCapture out;

    EXPECT_EQ(qrnEfatSetRootLabel("SEVENLB"), rc_ok);
    EXPECT_NE(out.text().find("New  Volume label : 'SEVENLB' written to ROOT directory\n"), std::string::npos);
  }
  // Closed first, since the tools that follow work on the image file by its path.
  img.close();
  EXPECT_EQ(exfatlabel(img.path()), "SEVENLB");
  EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(img.path())).exitCode, 0);

  // Characters behind the new ones keep their old values.
  std::vector<BYTE> root = bytesAt(img.path(), efat->Root * 512, 512);
  // Directory entries are 32 bytes, so stepping by 32 tests only type bytes. Just the first root
  // sector is searched.
  size_t            at   = 0;

  while ((at < 512) && (root[at] != EFAT_LABEL))
  {
    at += 32;
  }
  ASSERT_LT(at, 512u);
  // Byte 1 counts the characters and UTF-16 text starts at byte 2. SEVENLB fills characters 0 to
  // 6, so character 7, at byte 16, is still the second-last E of TENLETTERS... its index 7.
  EXPECT_EQ(root[at + 1], 7);
  EXPECT_EQ(root[at + 2 + 2 * 7], 'E');   // TENLETTERS

  // A label longer than 11 characters is cut.
  img.reopen();
  EXPECT_EQ(qrnEfatSetRootLabel("TWELVELETTER"), rc_ok);
  img.close();
  EXPECT_EQ(exfatlabel(img.path()), "TWELVELETTE");
}

TEST_F(EfatLabel, SetLabelTakesAFreeEntryWithoutALabelEntry)
{
  Image img("ex4K.img");

  efimg::fillEfatRecord(img.path());
  std::vector<BYTE> root = bytesAt(img.path(), efat->Root * 512, 512);
  size_t            at   = 0;

  while ((at < 512) && (root[at] != EFAT_LABEL))
  {
    at += 32;
  }
  ASSERT_LT(at, 512u);
  // Clearing the top bit marks the entry as not in use while its other bytes stay.
  fsimg::patch(img.path(), efat->Root * 512 + at, {EFAT_LABEL & 0x7F});   // a deleted label
  img.reopen();
  BOOL found;
  rootLabel(img.path(), &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(qrnEfatSetRootLabel("NEWLBL"), rc_ok);
  img.close();
  EXPECT_EQ(exfatlabel(img.path()), "NEWLBL");
  EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(img.path())).exitCode, 0);
}

// The shifts 9 and 25 claim a cluster of 2^34 bytes. The search has to stop after 32 MiB, the
// largest cluster exFAT allows: 65536 reads of one sector. The 100 MiB image is all zeros, so
// neither a label nor the end of the file stops it sooner.
TEST_F(EfatLabel, DamagedClusterShiftKeepsTheSearchWithinOneCluster)
{
  qrntest::TempDir tmp;
  std::string       path = tmp.file("shift25.img");
  std::vector<BYTE> bs(512, 0);

  ASSERT_EQ(fsimg::run("truncate -s 100M " + shellQuote(path)).exitCode, 0);
  memcpy(bs.data() + 3, "EXFAT   ", 8);
  bs[0x60] = 2;       // root at cluster 2, the heap at LSN 0
  bs[0x6C] = 9;
  bs[0x6D] = 25;
  Image img(path, 512, true, true);
  char label[12] = "";

  countedReads = 0;
  // Installed after the image is opened, so that only the reads of the search count.
  qrntIo = {countingRead, ::pwrite};
  EXPECT_FALSE(qrnEfatRootLabel(bs.data(), 0, label));
  qrntIo = {::pread, ::pwrite};
  EXPECT_EQ(countedReads, (32u << 20) / 512);
}

TEST_F(EfatLabel, OverlongCountGivesElevenCharacters)
{
  Image img("ex4K.img");

  efimg::fillEfatRecord(img.path());
  ASSERT_EQ(qrnEfatSetRootLabel("ELEVENCHARS"), rc_ok);
  img.close();
  std::vector<BYTE> root = bytesAt(img.path(), efat->Root * 512, 512);
  size_t            at   = 0;

  while (root[at] != EFAT_LABEL)
  {
    at += 32;
  }
  // The count claims 30 characters where the entry has room for 11, and the caller's buffer has 12
  // bytes.
  fsimg::patch(img.path(), efat->Root * 512 + at + 1, {30});
  img.reopen();
  BOOL found;
  EXPECT_EQ(rootLabel(img.path(), &found), "ELEVENCHARS");
}

TEST_F(EfatLabel, RootWithoutPlaceOrWritableStoreWritesNothing)
{
  Image img("ex4K.img");

  efimg::fillEfatRecord(img.path());
  // Every entry of the one root cluster in use, none of them a label.
  std::vector<BYTE> root = bytesAt(img.path(), efat->Root * 512, efat->Roots * 512);
  // Free entries and labels become an in-use type; the others stay as they are. That leaves
  // neither a label to overwrite nor a slot to take.
  for (size_t at = 0; at < root.size(); at += 32)
  {
    if ((root[at] & EFAT_INUSE) == 0 || (root[at] == EFAT_LABEL))
    {
      root[at] = EFAT_GUID;
    }
  }
  fsimg::patch(img.path(), efat->Root * 512, root);
  std::string sum = fsimg::sha256(img.path());

  img.reopen();
  EXPECT_EQ(qrnEfatSetRootLabel("NEW"), rc_cmd_failed);
  img.close();
  EXPECT_EQ(fsimg::sha256(img.path()), sum);

  Image ro("ex4K.img", 512, true);
  sum = fsimg::sha256(ro.path());
  // The exFAT record filled from the first image still fits, as both come from the same fixture.
  EXPECT_NE(qrnEfatSetRootLabel("NEW"), rc_ok);
  // Asked to set the flag, the call returns 0, so the result doesn't merely echo the request.
  EXPECT_EQ(qrnEfatDirtyStatusBootrec(TRUE, 1), 0u);
  ro.close();
  EXPECT_EQ(fsimg::sha256(ro.path()), sum);
}

TEST_F(EfatLabel, DirtyFlagInBothRegions)
{
  Image img("ex4K.img");

  // With FALSE the status is only queried; the second argument is the state to write when the
  // first is TRUE.
  EXPECT_EQ(qrnEfatDirtyStatusBootrec(FALSE, 0), 0u);
  {
    qrntest::PrintCapture out;

    EXPECT_EQ(qrnEfatDirtyStatusBootrec(TRUE, 1), 1u);
    EXPECT_NE(out.text().find("\nEFAT boot record successfully updated with new DIRTY status\n"), std::string::npos);
  }
  img.close();
  for (ULN64 lsn : {0u, QRNEX_SPARE})
  {
    // Byte 106 is the low byte of the volume flags, and bit 0x02 marks the volume dirty.
    EXPECT_EQ(bytesAt(img.path(), lsn * 512 + 106, 1)[0] & 0x02, 0x02) << lsn;
  }
  // The exFAT boot checksum leaves out the volume flags, so a changed flag doesn't invalidate it.
  EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(img.path())).exitCode, 0);
  img.reopen();
  EXPECT_EQ(qrnEfatDirtyStatusBootrec(TRUE, 0), 0u);
  img.close();
  for (ULN64 lsn : {0u, QRNEX_SPARE})
  {
    EXPECT_EQ(bytesAt(img.path(), lsn * 512 + 106, 1)[0] & 0x02, 0) << lsn;
  }
  // Setting and clearing the flag must leave the whole image byte for byte as it was.
  EXPECT_EQ(fsimg::run("cmp " + shellQuote(img.path()) + " " + shellQuote(fsimg::fixture("ex4K.img"))).exitCode, 0);
}

TEST(EfatLayout, ConversionsAndBootSectorValidity)
{
  // No fixture restores the record here, so the test saves it and puts it back itself.
  QRNEXINFO saved = efat_anchor;

  efat->FatOffset = 2048;
  efat->ClHeap    = 4096;
  efat->ClustSize = 8;
  efat->Root      = 4096 + 2 * 8;
  efat->RawClust  = 1000;
  // Sectors before the FAT give 0, those from the FAT up to the heap give 1, and heap sectors give
  // 2 + (lsn - 4096) / 8, so 4104 gives 3. A sector far past the end is held to the last cluster,
  // RawClust - 1.
  struct
  {
    ULN64 lsn;
    ULONG cluster;
  } toCluster[] = {{5, 0}, {2047, 0}, {2048, 1}, {4095, 1}, {4096, 2}, {4104, 3}, {~0ULL, 999}};
  for (const auto &c : toCluster)
  {
    EXPECT_EQ(qrnEfatLsn2Cl(c.lsn, 0, nullptr, nullptr), c.cluster) << c.lsn;
  }
  // Clusters 0 and 1 hold no data and lead to the root directory, at sector 4112.
  for (ULN64 cl : {0u, 1u})
  {
    EXPECT_EQ(qrnEfatCl2Lsn(cl, 0, nullptr, nullptr), 4096u + 16) << cl;
  }
  EXPECT_EQ(qrnEfatCl2Lsn(2, 0, nullptr, nullptr), 4096u);
  EXPECT_EQ(qrnEfatCl2Lsn(5, 0, nullptr, nullptr), 4096u + 24);

  S_EFATDIR e = {};
  qrnEfatClust2Dir(0x12345678, &e);
  EXPECT_EQ(qrnEfatDir2Clust(&e), 0x12345678u);
  // The cluster number is stored low byte first from byte 20 of the entry.
  EXPECT_EQ(e.Raw[20], 0x78);
  efat_anchor = saved;

  // Each row after the first changes one field of the usual one, mostly to either side of a limit.
  // Cluster shift 25 passes even with 512-byte sectors, so the label search needs its own bound.
  struct
  {
    const char *name;
    BYTE        bps;
    BYTE        spc;
    BYTE        fats;
    ULONG       fatLength;
    USHORT      sig;
    BOOL        valid;
  } cases[] = {
    {"usual", 9, 3, 1, 64, 0xAA55, TRUE},          {"sector_shift_8", 8, 3, 1, 64, 0xAA55, FALSE},
    {"sector_shift_12", 12, 3, 1, 64, 0xAA55, TRUE}, {"sector_shift_13", 13, 3, 1, 64, 0xAA55, FALSE},
    {"cluster_shift_25", 9, 25, 1, 64, 0xAA55, TRUE}, {"cluster_shift_26", 9, 26, 1, 64, 0xAA55, FALSE},
    {"no_fat", 9, 3, 0, 64, 0xAA55, TRUE},          {"two_fats", 9, 3, 2, 64, 0xAA55, TRUE},
    {"three_fats", 9, 3, 3, 64, 0xAA55, FALSE},     {"fat_length_0", 9, 3, 1, 0, 0xAA55, FALSE},
    {"no_signature", 9, 3, 1, 64, 0, FALSE},
  };
  for (const auto &c : cases)
  {
    // Fields not set below stay zero, the file system name among them, so validity can't depend on
    // it. The signature is stored low byte first: 0x55 at 510, 0xAA at 511.
    S_EFAT bs = {};

    bs.BpsShift     = c.bps;
    bs.SpcShift     = c.spc;
    bs.NumberOfFats = c.fats;
    bs.FatLength    = c.fatLength;
    ((BYTE *)&bs)[510] = (BYTE)c.sig;
    ((BYTE *)&bs)[511] = (BYTE)(c.sig >> 8);
    EXPECT_EQ(qrnEfatValidBootSector(&bs), c.valid) << c.name;
  }
}
}
