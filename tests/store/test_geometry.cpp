// Geometry: sector-number conversions and their limits, forcing a geometry,
// and the geometry a disk's first sectors suggest, on tables written by
// sfdisk and sgdisk.
#include "store/geometry.h"

#include "lib/print.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/sectorviews.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The analysis recognises an MBR through the disk model's identification,
// which the program links in; here it is put in the store's table by hand.
const bool identifyRegistered = (qrntViews.identify = qrnIdentifySector, true);
// All bits set serves both as the invalid sector number passed in and as the answer for a number
// that cannot be converted.
const ULN64 kOnes = ~0ULL;

// Each test starts from here because the tables are global. Forced geometry is kept per disk id
// outside the stores, so initialising the stores does not clear it and the loop has to. With ANSI
// mode off, captured text holds no colour codes.
void resetStores()
{
  OvSetAnsiMode(OV_ANSI_OFF);
  qrna->readOnly = 0;
  qrntInitStoreInfo();
  (void)qrntSetDefaultStore(1);
  for (ULONG id = 0; id < QRNT_GEOINFO_IDS; id++)
  {
    qrnResetForcedGeo(id);
  }
}

class Conversion : public ::testing::Test
{
protected:
  // Store 1 gets an area of 100000 sectors from PSN 2048 to 102047, in clusters of 8 sectors,
  // hence 12500 clusters. The type matters too: an image file would accept sectors past the end.
  void SetUp() override
  {
    resetStores();
    sti[1].Type = QRNST_PHYSDISK;
    (void)qrntLogicalLimits(1, 2048, 2048 + 100000 - 1);
    qrntSetClusterSize(1, 8);
  }
};

// An LSN counts from the start of the area: 10 is PSN 2058, and 100000 is the first one refused.
// Cluster 12500 would start at that same sector. For kOnes / 4 the product with 8 no longer fits
// in 64 bits, and the result must be a refusal rather than a small number that looks valid. PSN
// 2048 + 17 lies inside cluster 2, so the division rounds down.
TEST_F(Conversion, SectorNumbersWithinTheArea)
{
  struct
  {
    const char                    *what;
    // Stored as functions so that each conversion runs in the loop. The two area cases set their
    // limits just before converting: 2111 - 2048 = 63, so LSN 100 of the store is 37 in the area.
    std::function<ULN64()>         convert;
    ULN64                          expected;
  } cases[] = {
    {"PSN to LSN",               [] { return qrntPsn2LSN(1, 2058); },          10},
    {"LSN to PSN",               [] { return qrntLSN2Psn(1, 10); },            2058},
    {"last LSN",                 [] { return qrntLSN2Psn(1, 99999); },         102047},
    {"LSN beyond the area",      [] { return qrntLSN2Psn(1, 100000); },        kOnes},
    {"invalid LSN",              [] { return qrntLSN2Psn(1, kOnes); },         kOnes},
    {"LSN wrapping past 2^64",   [] { return qrntLSN2Psn(1, kOnes - 100); },   kOnes},
    {"cluster to PSN",           [] { return qrntLCN2Psn(1, 2); },             2048 + 16},
    {"cluster beyond the area",  [] { return qrntLCN2Psn(1, 12500); },         kOnes},
    {"cluster overflowing",      [] { return qrntLCN2Psn(1, kOnes / 4); },     kOnes},
    {"PSN to cluster",           [] { return qrntPsn2LCN(1, 2048 + 17); },     2},
    {"store to area LSN",        [] { (void)qrntSetAreaLimits(1, 2111, 3000); return qrntAreaD2Part(1, 100); }, 37},
    {"area to store LSN",        [] { (void)qrntSetAreaLimits(1, 2111, 3000); return qrntAreaP2Disk(1, 37); },  100},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(c.convert(), c.expected) << c.what;
  }
}

// The sector is refused, yet the store keeps the number it would have been: 2048 + 100005 =
// 102053, and for cluster 20000 it is 2048 + 20000 * 8.
TEST_F(Conversion, RefusedSectorIsRemembered)
{
  EXPECT_EQ(qrntLSN2Psn(1, 100005), kOnes);
  EXPECT_EQ(qrntLastPsn(1), 102053u);
  EXPECT_EQ(qrntLCN2Psn(1, 20000), kOnes);
  EXPECT_EQ(qrntLastPsn(1), 2048u + 160000);

  sti[1].Type = QRNST_RAWFILE;             // an image file may grow past its end
  EXPECT_EQ(qrntLSN2Psn(1, 100005), 102053u);
}

TEST_F(Conversion, ChsParts)
{
  // Built to lie in cylinder 3, head 7. The 5 sectors left over give sector 6, because sectors
  // count from 1 while cylinders and heads count from 0.
  const ULN64 psn = 16065ULL * 3 + 63 * 7 + 5;
  struct
  {
    const char *what;
    ULONG       heads;
    ULONG       secs;
    ULN64       psn;
    ULONG       cyl, head, sector;
  } cases[] = {
    {"inside cylinder 3", 255, 63, psn,   3,           7,    6},
    {"first sector",      255, 63, 0,     0,           0,    1},
    {"last of track 0",   255, 63, 62,    0,           0,    63},
    {"invalid PSN",       255, 63, kOnes, 0xFFFFFFFFU, 254,  63},
    {"no geometry",       0,   0,  100,   0xFFFFFFFFU, 0xFFFFFFFFU, 0},
    {"1-MiB cylinders",   64,  32, 2048,  1,           0,    1},
  };
  for (const auto &c : cases)
  {
    // The geometry is put straight into the store. Zero heads and sectors must give the marker
    // values of the table instead of a division by zero.
    sti[1].GeoHeads = c.heads;
    sti[1].GeoSecs  = c.secs;
    EXPECT_EQ(qrntPsn2Cyl(1, c.psn), c.cyl) << c.what;
    EXPECT_EQ(qrntPsn2Head(1, c.psn), c.head) << c.what;
    EXPECT_EQ(qrntPsn2Sector(1, c.psn), c.sector) << c.what;
  }
}

TEST_F(Conversion, ChsRoundTrips)
{
  // Both sides of the borders: 62 ends the first track and 63 starts the next, 16064 ends the
  // first cylinder and 16065 starts the second.
  for (ULN64 psn : {0ULL, 62ULL, 63ULL, 16064ULL, 16065ULL, 123456789ULL})
  {
    ULONG c = 0, h = 0, s = 0;
    EXPECT_EQ(qrntPsn2Chs(1, psn, &c, &h, &s), rc_ok);
    EXPECT_EQ(qrntChs2Psn(1, c, h, s), psn) << c << "/" << h << "/" << s;
    // The larger numbers would lie outside the 100000 sectors of the area and be refused, so the
    // LSN trip is made for the small ones.
    if (psn < 100000)
    {
      ULN64 lsn = qrntPsn2LSN(1, psn + 2048);
      EXPECT_EQ(qrntLSN2Psn(1, lsn), psn + 2048);
    }
  }
  // Set to 9 beforehand, so that the 0, 0 and 1 expected after the refusal show that the call does
  // write its results when it fails.
  ULONG c = 9, h = 9, s = 9;
  EXPECT_EQ(qrntPsn2Chs(1, kOnes, &c, &h, &s), rc_psn_limit);
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(qrntChs2Psn(1, 1, 0, 1), 16065u);
  EXPECT_EQ(qrntChs2Psn(1, 1, 0, 0), 16065u);     // sector 0 adds nothing

  // The system geometry is separate from the store's own. With 16 heads a cylinder has 16 * 63 =
  // 1008 sectors, and the remaining 64 are one full track and one sector, which gives head 1,
  // sector 2.
  sti[1].SysHeads = 16;
  EXPECT_EQ(qrntPsn2Sys(1, 1008 + 64, &c, &h, &s), rc_ok);
  EXPECT_EQ(c, 1u);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(s, 2u);
}

// Sizes other than the four supported ones become 512, those too small and too large alike. A
// cluster size of 0 becomes 1, so that dividing a sector number by it stays possible.
TEST_F(Conversion, SizesAreNormalised)
{
  struct
  {
    USHORT asked;
    USHORT stored;
  } sizes[] = {{512, 512}, {1024, 1024}, {2048, 2048}, {4096, 4096}, {3000, 512}, {0, 512}, {8192, 512}};
  for (const auto &c : sizes)
  {
    qrntSetSectorSize(1, c.asked);
    EXPECT_EQ(qrntGetSectorSize(1), c.stored) << c.asked;
  }
  qrntSetClusterSize(1, 0);
  EXPECT_EQ(qrntGetClusterSize(1), 1);
  // Written past the setter, to show that the getter does not hand out a zero either.
  sti[1].Bpsector = 0;
  EXPECT_EQ(qrntGetSectorSize(1), 512);
}

TEST_F(Conversion, LimitsSetTheAreaAndByteSize)
{
  qrntSetSectorSize(1, 4096);
  // Both limit calls return the start that was in force before: 2048 from SetUp here, then 100.
  // Setting the area limits leaves BasePsn where it was.
  EXPECT_EQ(qrntLogicalLimits(1, 100, 199), 2048u);
  EXPECT_EQ(qrntGetLogicalSize(1), 100u);
  // 100 sectors of 4096 bytes. The sector size has to be set before the limits for the byte size
  // to come out like this.
  EXPECT_EQ(qrntGetByteSize(1), 409600u);
  EXPECT_EQ(qrntSetAreaLimits(1, 150, 160), 100u);
  EXPECT_EQ(sti[1].BasePsn, 100u);

  sti[1].Type = QRNST_RAWFILE;
  qrntSetByteSize(1, 12345);
  (void)qrntLogicalLimits(1, 0, 9);          // a RAW image file keeps its file size
  EXPECT_EQ(qrntGetByteSize(1), 12345u);
}

class ForcedGeometry : public ::testing::Test
{
protected:
  // DiskId selects the record in which forced values are kept, so a test that closes and reopens
  // the store must set the same id again.
  void SetUp() override
  {
    resetStores();
    sti[1].Type    = QRNST_PHYSDISK;
    sti[1].DiskId  = 1;
    sti[1].Sectors = 1000000;
  }
};

// With all bits set the cylinder count is worked out from the size. 1000000 / 16065 is 62.2 and is
// rounded up, so that no sector is left out; the 63 cylinders then span 1012095 sectors.
TEST_F(ForcedGeometry, CylindersDerivedFromTheSize)
{
  qrntest::PrintCapture cap;
  EXPECT_EQ(qrntDiskGeometry(1, 0, 0xFFFFFFFFU, 0, 0, 0, FALSE, TRUE), rc_ok);
  EXPECT_EQ(sti[1].GeoCyls, 63u);
  EXPECT_EQ(qrnGetDiskGeoInfo(1)->forcedCyls, 63u);
  EXPECT_EQ(cap.text().find("\nDisk  1  adjust : cylinders from      1024 to        63\n"), 0u) << cap.text();
  EXPECT_NE(cap.text().find("\n L-Geo Disk   Cyl :       63 H:255 S:63  Bps:512   Size:"), std::string::npos)
    << cap.text();
  EXPECT_EQ(qrntGetLogicalSize(1), 1012095u);   // 63 cylinders hold more than the medium
}

TEST_F(ForcedGeometry, ReportsOnlyWhatChanges)
{
  qrntest::PrintCapture cap;
  (void)qrntDiskGeometry(1, 0, 0, 64, 0, 0, FALSE, TRUE);
  EXPECT_EQ(cap.text().find("\nDisk  1 forcing : heads     from    255 to     64\n L-Geo"), 0u) << cap.text();
  cap.clear();
  (void)qrntDiskGeometry(1, 0, 0, 64, 0, 0, FALSE, TRUE);
  // Forcing the value already in force must not be reported again; the capture was cleared first,
  // so the earlier report cannot be mistaken for a new one.
  EXPECT_EQ(cap.text().find("forcing"), std::string::npos) << cap.text();

  // the forcing outlives the store and comes back on the next open of the disk
  qrntInitSingleStore(1);
  sti[1].Type   = QRNST_PHYSDISK;
  sti[1].DiskId = 1;
  // The fresh store has the default again. The call after this asks for no value at all, and the
  // 64 heads come back from the record kept for disk 1.
  EXPECT_EQ(sti[1].GeoHeads, 255u);
  (void)qrntDiskGeometry(1, 0, 0, 0, 0, 0, FALSE, FALSE);
  EXPECT_EQ(sti[1].GeoHeads, 64u);
  qrnResetForcedGeo(1);
  EXPECT_EQ(qrnGetDiskGeoInfo(1)->forcedHeads, 0u);
  // An id past the end of the table gets no record, so callers have to expect a null pointer.
  EXPECT_EQ(qrnGetDiskGeoInfo(25), nullptr);
}

TEST_F(ForcedGeometry, SectorSizeConvertsTheSectorCount)
{
  qrntest::PrintCapture cap;
  (void)qrntDiskGeometry(1, 0, 0xFFFFFFFFU, 0, 0, 4096, FALSE, TRUE);
  // The medium stays the same size in bytes: 1000000 * 512 / 4096 = 125000, the 0x1e848 in the
  // message.
  EXPECT_EQ(sti[1].Sectors, 125000u);
  EXPECT_EQ(qrntGetSectorSize(1), 4096);
  EXPECT_EQ(qrnGetDiskGeoInfo(1)->forcedBps, 4096);
  EXPECT_NE(cap.text().find("\nDisk  1 forcing : bytes/sec from    512 to   4096"
                            "\nDisk  1 forcing : #sects from  0000000f4240 to 00000001e848"), std::string::npos)
    << cap.text();

  (void)qrntDiskGeometry(1, 0, 0xFFFFFFFFU, 0, 0, 512, FALSE, FALSE);
  EXPECT_EQ(sti[1].Sectors, 1000000u);        // and back when it shrinks
}

// Refusing the size still returns rc_ok, so the return value does not tell a caller that nothing
// was done.
TEST_F(ForcedGeometry, UnsupportedSectorSizeChangesNothing)
{
  // Whole records are copied and compared byte by byte, so a change in any member shows and not
  // just in those named by a test.
  QRNSTOREINFO before = sti[1];
  QRNGEOINFO   forced = *qrnGetDiskGeoInfo(1);
  qrntest::PrintCapture cap;
  EXPECT_EQ(qrntDiskGeometry(1, 0, 0, 0, 0, 3000, FALSE, FALSE), rc_ok);
  EXPECT_EQ(memcmp(&before, &sti[1], sizeof(before)), 0);
  EXPECT_EQ(memcmp(&forced, qrnGetDiskGeoInfo(1), sizeof(forced)), 0);
  EXPECT_EQ(cap.text(), "");
}

// 100 cylinders of 16 * 63 sectors make 100800. Without sync the last sector follows the larger of
// geometry and medium: 100799 for a medium of 50000 sectors, 199999 for one of 200000. With sync
// the geometry wins even when it cuts the medium short, and the system heads follow it.
TEST_F(ForcedGeometry, LastSectorFollowsTheMediumUnlessSynced)
{
  struct
  {
    ULN64 sectors;
    BOOL  sync;
    ULN64 final;
    ULN64 sectorsAfter;
  } cases[] = {
    {50000,  FALSE, 100799, 50000},     // geometry larger than the medium
    {200000, FALSE, 199999, 200000},    // never below the medium
    {200000, TRUE,  100799, 100800},    // synced: the geometry is the size
  };
  for (const auto &c : cases)
  {
    // Needed in each round: the geometry forced on disk 2 would otherwise still be on record for
    // the next case.
    resetStores();
    sti[1].Type    = QRNST_PHYSDISK;
    sti[1].DiskId  = 2;
    sti[1].Sectors = c.sectors;
    (void)qrntDiskGeometry(1, 0, 100, 16, 63, 0, c.sync, FALSE);
    EXPECT_EQ(sti[1].FinalPsn, c.final) << c.sectors << " " << c.sync;
    EXPECT_EQ(sti[1].Sectors, c.sectorsAfter);
    EXPECT_EQ(sti[1].SysHeads, c.sync ? 16u : 255u);
  }
}

std::string fixturePath(const std::string &name)
{
  // QRN_FIXTURES in the environment takes precedence over the folder set when the tests were
  // built.
  return std::string(getenv("QRN_FIXTURES") ? qrntest::fixtureDir() : QRN_STORE_FIXTURES) + "/" + name;
}

// The first 255 sectors of a fixture image, as the geometry read gives them.
std::vector<BYTE> firstSectors(const std::string &name)
{
  std::vector<BYTE> buf(QRNT_GEO_SCAN * 512, 0);
  std::string path = fixturePath(name);
  int fd = open(path.c_str(), O_RDONLY);
  // The fatal ASSERT macros need a function that returns nothing, so a failure is noted here and a
  // buffer of zeros goes back to the test.
  EXPECT_GE(fd, 0) << path;
  if (fd >= 0)
  {
    // The image has to be at least as long as the scan, or the short read is reported as a
    // failure.
    EXPECT_EQ(pread(fd, buf.data(), buf.size(), 0), (ssize_t)buf.size()) << path;
    close(fd);
  }
  return buf;
}

// Overwrites one sector with an LVM geometry record: the signature at its start, then cylinders,
// heads and sectors at bytes 24, 28 and 32, each four bytes with the lowest first. 128 heads are
// stored as 80 00 00 00.
void putDlat(std::vector<BYTE> &buf, ULONG sector, ULONG cyls, ULONG heads, ULONG secs)
{
  BYTE *s = buf.data() + sector * 512;
  memset(s, 0, 512);
  memcpy(s, sg_lvinf, sizeof(sg_lvinf));
  for (int i = 0; i < 4; i++)
  {
    s[24 + i] = (BYTE)(cyls >> (8 * i));
    s[28 + i] = (BYTE)(heads >> (8 * i));
    s[32 + i] = (BYTE)(secs >> (8 * i));
  }
}

// A sector 0 with the boot signature in its last two bytes and an empty partition table. The first
// byte decides whether it can pass for a boot sector with code, as 0xEB does.
std::vector<BYTE> craftedSector0(BYTE first)
{
  std::vector<BYTE> buf(QRNT_GEO_SCAN * 512, 0);
  buf[0]   = first;
  buf[510] = 0x55;
  buf[511] = 0xAA;
  return buf;
}

// Opens each reason printed. Where the analysis rejects one sign and goes on to the next, the
// expected text has it twice.
const std::string kLead = "\n Disk 0 L-Geo from: ";

// One analysis: how the scanned sectors are made, what the store claims about the medium, and the
// whole text and geometry that must come out.
struct AnalysisCase
{
  const char                          *name;
  std::function<std::vector<BYTE>()>   sectors;
  ULN64                                storeSectors;
  ULONG                                storeSecs;
  std::string                          reasons;
  ULONG                                cyls, heads, secs;
};

// The cylinder count follows the medium: 64260 sectors are exactly 4 * 255 * 63, a medium of 1000
// still gets one cylinder, and 32768 sectors at 64 * 32 make 16. Where no sign is found, the
// store's 1024 cylinders stay.
TEST(GeometryAnalysis, TablesOfRealImages)
{
  const std::string h1s3 = "MBR table, matches for H:1 S:3";
  const AnalysisCase cases[] = {
    {"partition_at_63_ends_on_cylinder", [] { return firstSectors("geo_mbr63.img"); }, 64260, 63,
     kLead + h1s3, 4, 255, 63},
    {"medium_smaller_than_partitions_keeps_its_size", [] { return firstSectors("geo_mbr63.img"); }, 1000, 63,
     kLead + h1s3, 1, 255, 63},
    {"mib_aligned_partitions", [] { return firstSectors("geo_mib.img"); }, 32768, 63,
     kLead + "MBR table, likely 1-MiB cylinders (like SSD or 4Kb sectors)", 16, 64, 32},
    {"gpt_protective_mbr", [] { return firstSectors("geo_gpt.img"); }, 16384, 63,
     kLead + "GPT table, likely 1-MiB cylinders (GPT guard present in MBR)", 8, 64, 32},
    {"gpt_with_long_tracks_keeps_defaults", [] { return firstSectors("geo_gpt.img"); }, 16384, 127,
     kLead + "Device info and sanity", 1024, 255, 127},
    {"dlat_at_62_covering_partitions", [] {
       // 8 * 128 * 63 = 64512 sectors reach past the end of the last partition at 64260, so the
       // record is believed.
       auto b = firstSectors("geo_mbr63.img"); putDlat(b, 62, 8, 128, 63); return b; }, 64260, 63,
     kLead + "LVM info at PSN 0x0000003e ACCEPTED as matching DLAT sector", 8, 128, 63},
    {"dlat_at_62_ends_before_partition", [] {
       // One cylinder less gives 56448 sectors, which end before the last partition. The record is
       // dropped and the MBR decides.
       auto b = firstSectors("geo_mbr63.img"); putDlat(b, 62, 7, 128, 63); return b; }, 64260, 63,
     kLead + "LVM DLAT at 0x0000003e IGNORED, end of last partition is beyond LVM disk size" + kLead + h1s3,
     4, 255, 63},
    {"two_dlats_start_decides", [] {
       // The record at 254 describes 8 * 255 * 32 = 65280 sectors and would cover the partitions
       // as well, so it is not its size that makes it lose to the one at 62.
       auto b = firstSectors("geo_mbr63.img"); putDlat(b, 254, 8, 255, 32); putDlat(b, 62, 8, 128, 63);
       return b; }, 64260, 63,
     kLead + "2nd DLAT at PSN 0x000000fe IGNORED, multiple DLAT sectors!" + kLead +
       "LVM info at PSN 0x0000003e ACCEPTED as matching DLAT sector", 8, 128, 63},
    {"dlat_off_place_with_primaries", [] {
       // The same record that is accepted at sector 62 is ignored at 30 as long as primary
       // partitions are listed. The next case shows that an empty table lets sector 30 through.
       auto b = firstSectors("geo_mbr63.img"); putDlat(b, 30, 8, 128, 63); return b; }, 64260, 63,
     kLead + "LVM DLAT at 0x0000001e IGNORED, sect# invalid, or no primaries listed" + kLead + h1s3,
     4, 255, 63},
    {"dlat_off_place_empty_table", [] { auto b = craftedSector0(0); putDlat(b, 30, 10, 64, 32); return b; },
     64260, 63, kLead + "LVM info at PSN 0x0000001e ACCEPTED as matching DLAT sector", 10, 64, 32},
    {"dlat_after_lead_bytes_and_near_misses", [] {
       auto b = craftedSector0(0);
       // A whole sector of the signature's first byte, and below it a signature that breaks off
       // where the real one starts. A search that skips too far after a partial match would miss
       // the record in sector 30.
       memset(b.data() + 10 * 512, sg_lvinf[0], 512);
       memcpy(b.data() + 30 * 512 - 7, sg_lvinf, 7);      // cut short by the DLAT sector itself
       putDlat(b, 30, 10, 64, 32);
       return b; },
     64260, 63, kLead + "LVM info at PSN 0x0000001e ACCEPTED as matching DLAT sector", 10, 64, 32},
    {"signature_too_near_the_scan_end_is_not_a_dlat", [] {
       auto b = craftedSector0(0);
       // The signature itself fits, but the geometry fields start 24 bytes into the record and
       // would lie past the end of the buffer, so the match must not be used.
       memcpy(b.data() + b.size() - 20, sg_lvinf, sizeof(sg_lvinf));
       return b; },
     64260, 63, kLead + "Device info and sanity", 1024, 255, 63},
    {"empty_table", [] { return craftedSector0(0); }, 64260, 63, kLead + "Device info and sanity", 1024, 255, 63},
    {"boot_sector_floppy", [] { return craftedSector0(0xEB); }, 2880, 63,
     kLead + "Device info, large floppy format!", 1024, 255, 63},
    {"zero_sectors", [] { return std::vector<BYTE>(QRNT_GEO_SCAN * 512, 0); }, 2880, 63,
     kLead + "Device info, empty or garbage sectors!", 1024, 255, 63},
  };
  for (const AnalysisCase &c : cases)
  {
    resetStores();
    sti[1].Type    = QRNST_RAWFILE;
    sti[1].Sectors = c.storeSectors;
    // Set after the reset, which puts the default back. One GPT case passes 127 sectors per track,
    // and for that the 1-MiB cylinders are not chosen.
    sti[1].GeoSecs = c.storeSecs;
    std::vector<BYTE> buf = c.sectors();
    QRNGEOINFO geo = {};
    qrntest::PrintCapture cap;
    qrntGeoAnalyseSectors(1, buf.data(), TRUE, &geo);
    EXPECT_EQ(cap.text(), c.reasons) << c.name;
    EXPECT_EQ(geo.calcCyls, c.cyls) << c.name;
    EXPECT_EQ(geo.calcHeads, c.heads) << c.name;
    EXPECT_EQ(geo.calcSecs, c.secs) << c.name;
    EXPECT_EQ(geo.calcBps, 512) << c.name;
  }
}

// The end of the last partition sizes only a medium that does not know its
// size; a file or a device that does stays as large as it is.
TEST(GeometryAnalysis, PartitionEndSizesOnlyAnUnknownMedium)
{
  const struct
  {
    ULONG type;
    ULN64 sectors;
    ULN64 after;
  } cases[] = {
    {QRNST_PHYSDISK, 0, 64260},
    {QRNST_PHYSDISK, 1000, 1000},
    {QRNST_RAWDISK, 1000, 1000},
    {QRNST_RAWFILE, 1000, 1000},
  };
  // In this image the last partition ends at 64260, far above the 1000 sectors most cases claim,
  // so a size that was wrongly replaced shows clearly.
  std::vector<BYTE> buf = firstSectors("geo_mbr63.img");

  for (const auto &c : cases)
  {
    resetStores();
    sti[1].Type    = c.type;
    sti[1].Sectors = c.sectors;
    QRNGEOINFO geo = {};
    qrntGeoAnalyseSectors(1, buf.data(), FALSE, &geo);
    EXPECT_EQ(sti[1].Sectors, c.after) << "type " << c.type << " of " << c.sectors;
  }
}

// The store is put together by hand instead of being opened: the read needs the descriptor, the
// sizes and the limits, and the limits need the sector count set before them.
TEST(GeometryAnalysis, ReadsTheImageItself)
{
  resetStores();
  std::string path = fixturePath("geo_mib.img");
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0) << path;
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  sti[1].Type       = QRNST_RAWFILE;
  sti[1].FileHandle = (ULONG)fd;
  sti[1].ByteSize   = (ULN64)st.st_size;
  sti[1].Sectors    = (ULN64)st.st_size / 512;
  (void)qrntLogicalLimits(1, 0, sti[1].Sectors - 1);

  QRNGEOINFO geo = {};
  EXPECT_EQ(qrntCalculateGeometry(1, FALSE, &geo), rc_ok);
  EXPECT_EQ(geo.calcHeads, 64u);
  EXPECT_EQ(geo.calcSecs, 32u);
  EXPECT_EQ(geo.calcCyls, 16u);
  close(fd);
  // The descriptor is closed and its number may be given to the next file opened, so the store
  // must not keep it.
  sti[1].FileHandle = 0;

  // nothing to read: the store's own geometry stays in the record
  resetStores();
  geo = {};
  // The call fails, yet it fills the record with the defaults. A caller may use the geometry but
  // has to check the return value to know that nothing was read.
  EXPECT_NE(qrntCalculateGeometry(1, FALSE, &geo), rc_ok);
  EXPECT_EQ(geo.calcHeads, 255u);
  EXPECT_EQ(geo.calcSecs, 63u);
  EXPECT_EQ(geo.calcCyls, 1024u);
}

// Each open scans into one buffer kept for the run: a disk shorter than the
// scan must not find what a longer one left past its end (here an LVM
// geometry record of 128 heads), in either order.
TEST(GeometryAnalysis, ShortDiskAfterALongOneSeesOnlyItsOwnSectors)
{
  qrntest::TempDir  dir;
  std::vector<BYTE> lvm = firstSectors("geo_mbr63.img");
  std::vector<BYTE> mib = firstSectors("geo_mib.img");

  putDlat(lvm, 62, 8, 128, 63);
  // 40 sectors are less than the scan length and end before sector 62, where the other image has
  // its record. Finding 128 heads here could only come from bytes left in the buffer.
  mib.resize(40 * 512);                         // ends before the record's sector
  // Writes the bytes to a file, opens it as store 1 and returns the heads and sectors found. The
  // file is closed after writing, so that buffered data is on disk before it is read back.
  auto scan = [&](const std::vector<BYTE> &bytes, const char *name) {
    std::string path = dir.path() + "/" + name;
    FILE       *fp   = fopen(path.c_str(), "wb");

    EXPECT_NE(fp, nullptr) << path;
    if (fp != nullptr)
    {
      EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
      fclose(fp);
    }
    resetStores();
    int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    sti[1].Type       = QRNST_RAWFILE;
    sti[1].FileHandle = (ULONG)fd;
    sti[1].ByteSize   = bytes.size();
    sti[1].Sectors    = bytes.size() / 512;
    (void)qrntLogicalLimits(1, 0, sti[1].Sectors - 1);
    QRNGEOINFO geo = {};
    EXPECT_EQ(qrntCalculateGeometry(1, FALSE, &geo), rc_ok) << name;
    close(fd);
    sti[1].FileHandle = 0;
    return std::make_pair(geo.calcHeads, geo.calcSecs);
  };
  // The short image is scanned before and after the long one, and the two results have to agree.
  auto shortAlone = scan(mib, "short.img");
  auto longOne    = scan(lvm, "long.img");
  auto shortAfter = scan(mib, "short.img");

  // Without this check the comparison below would also pass if the record were not recognised in
  // the long image, and would then prove nothing.
  EXPECT_EQ(longOne, std::make_pair(128u, 63u)) << "the record is not seen at all";
  EXPECT_EQ(shortAfter, shortAlone);
  // Covers the case where both short scans found the same leftover record and so agreed with each
  // other.
  EXPECT_NE(shortAfter.first, 128u);
}
}
