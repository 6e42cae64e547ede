// Sizes, positions and locations of new partitions, and numeric options
// as sector counts.
#include "partition/position.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/withcommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Fixture that gives each test a known disk layout without touching a real disk. SetUp pins the
// default store to 512-byte sectors and 255/63 geometry, so a cylinder is 16065 sectors. Tests
// then build disks and freespace areas with disk() and area(), and call the parsers inside
// withCommand, because options such as "-align-" on the command line change the results. The store
// record, alignment and disk globals are shared with the rest of the program, so TearDown puts
// back the first two and empties the disk model.
class Specs : public testing::Test
{
protected:
  void SetUp() override
  {
    store_ = qrntGetDefaultStore();
    saved_ = sti[store_];
    sti[store_].Bpsector = 512;
    sti[store_].GeoHeads = 255;
    sti[store_].GeoSecs  = 63;
    // The location test depends on this 0: with it, disk "0" finds no current disk.
    sti[store_].Fsi.disknr = 0;
    alignment_ = qrna->alignment;
    qrna->alignment = 0;
    memset(disks_, 0, sizeof(disks_));
    // area() walks the next pointers to append, so they must start out null.
    memset(areas_, 0, sizeof(areas_));
    // The program registers "-align" at start-up; a test registers it itself.
    for (ULONG code = OVA_LONG_FIRST; code <= OVA_LONG_LAST; code++)
    {
      const char *name = OvaOptionLongName(code, nullptr);

      if ((name != nullptr) && (strcmp(name, "align") == 0))
      {
        // Leaves SetUp, not just the loop, since the name stays registered from one test to the
        // next. Any further set-up has to go above the loop, or it is skipped from the second test
        // on.
        return;
      }
    }
    (void)OvaOptionLongName(187, "align");
  }

  // The disk pointer must be cleared because disks_ is part of the fixture object, which is
  // destroyed after each test.
  void TearDown() override
  {
    sti[store_] = saved_;
    qrna->alignment = alignment_;
    qrnDiskInfo = nullptr;
    qrnDisks    = 0;
  }

  template <typename F>
  void withCommand(const char *cmd, F f)
  {
    qrntest::withCommand(cmd, f);
  }

  // Disk n of the model, 255/63 geometry, with the given size.
  QRNDISKINFO *disk(USHORT n, ULN64 sectors)
  {
    // The disk number is the index itself, so slot 0 stays unused and n may run from 1 to 3.
    QRNDISKINFO *d = &disks_[n];

    d->disknr   = n;
    d->sectors  = sectors;
    d->geohead  = 255;
    d->geosect  = 63;
    d->cylsize  = 16065;
    d->bpsector = 512;
    qrnDiskInfo = disks_;
    // Keeps the highest number seen, so disks can be added in any order.
    if (qrnDisks < n)
    {
      qrnDisks = n;
    }
    return d;
  }

  // Area i of the model on disk n, base to last, of the given freespace kind.
  QRNPARTINFO *area(int i, USHORT n, ULN64 base, ULN64 last, BYTE kind)
  {
    QRNPARTINFO *a = &areas_[i];

    // Ids run across all disks, not per disk: index 2 is id 3 even as the first area of disk 2,
    // and "@3" selects it.
    a->id       = (USHORT)(i + 1);
    a->disknr   = n;
    a->basePsn  = base;
    a->lastPsn  = last;
    // The last sector is inclusive: 2048 to 102047 makes 100000 sectors.
    a->sectors  = last - base + 1;
    a->geohead  = 255;
    a->geosect  = 63;
    a->cylsize  = 16065;
    a->bpsector = 512;
    a->partent.PartitionType = kind;
    strcpy(a->descr, "Test area kind   ");
    // Appends at the tail, so areas are listed in the order of the calls. Use each index once per
    // test: adding a record that already ends the list would link it to itself, and the next walk
    // would not end.
    QRNPARTINFO **link = &disks_[n].freeHead;
    while (*link != nullptr)
    {
      link = &(*link)->next;
    }
    *link = a;
    return a;
  }

  ULONG        store_ = 0;
  QRNSTOREINFO saved_ = {};
  ULONG        alignment_ = 0;
  QRNDISKINFO  disks_[4];
  QRNPARTINFO  areas_[6];
};

TEST_F(Specs, NumberValueSplitsPrefixNumberFormatAndUnit)
{
  struct
  {
    const char *text;
    ULN64       value;
    const char *pre;
    char        fmt;
    char        unit;
  } cases[] = {
    {"100", 100, "", 'd', 'm'},        {"100,s", 100, "", 'd', 's'},    {"2,g", 2, "", 'd', 'g'},
    {"5,c", 5, "", 'd', 'c'},          {"1F,xs", 0x1F, "", 'x', 's'},   {"+300,k", 300, "+", 'd', 'k'},
    {"0x100", 0, "", 'd', 'm'},        {"0x100,x", 0x100, "", 'x', 'm'}, {"", 0, "", 'd', 'm'},
    {"100,", 100, "", 'd', 'm'},       {"-0", 0, "-", 'd', 'm'},        {"@2048,s", 2048, "@", 'd', 's'},
    {"{12,dh", 12, "{", 'd', 'h'},     {"}7,t", 7, "}", 'd', 't'},      {"abc", 7, "", 'd', 'm'},
    {"++5", 5, "++", 'd', 'm'},
  };

  for (const auto &c : cases)
  {
    QRNSIZESPEC s = qrnSizeSpecTemplate;

    // The preset separates a written 0 from an untouched value: "" yields 0, while "abc" leaves
    // the 7.
    s.value = 7;                         // what a text without digits keeps
    qrnParseNumValue(c.text, &s);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, s.value);
    EXPECT_STREQ(c.pre, s.pre);
    EXPECT_EQ(c.fmt, s.fmt[0]);
    EXPECT_EQ(0, s.fmt[1]);
    EXPECT_EQ(c.unit, s.type[0]);
  }

  std::string    longText = std::string(125, '1') + ",s";   // 127 characters: the unit stays
  QRNSIZESPEC    s        = qrnSizeSpecTemplate;
  qrnParseNumValue(longText.c_str(), &s);
  // Only the unit is checked here, as 125 digits fit no 64-bit value.
  EXPECT_EQ('s', s.type[0]);
  longText = std::string(127, '0') + "5,s";
  s = qrnSizeSpecTemplate;
  qrnParseNumValue(longText.c_str(), &s);                    // cut at 127: the comma is gone
  EXPECT_EQ(0U, s.value);
  EXPECT_EQ('m', s.type[0]);
}

TEST_F(Specs, NewSizeInSectorsWithAlignment)
{
  // 100 MiB is 204800 sectors, or 12.7 cylinders, which rounds up to 13 for 'P'. For 'G', 1 KiB is
  // 2 sectors and rounds up to 2048. A size given in sectors stays exact even with alignment on,
  // and 0 stays 0.
  struct
  {
    const char *cmd;
    const char *text;
    char        kind;
    ULN64       sectors;
  } cases[] = {
    {"cr", "100", 'P', 13 * 16065},      // cylinders for MBR kinds
    {"cr", "100", 'G', 204800},          // MiB for GPT
    {"cr", "100,s", 'P', 100},
    {"cr", "3,c", 'P', 3},               // without a record cylinders stay a count
    {"cr -align-", "100", 'P', 204800},
    {"cr", "1,k", 'G', 2048},
    {"cr -align-", "1,k", 'G', 2},
    {"cr", "0", 'P', 0},
  };

  for (const auto &c : cases)
  {
    withCommand(c.cmd, [&] {
      QRNSIZESPEC s = qrnSizeSpecTemplate;

      qrnParseNewSize(c.text, c.kind, nullptr, &s);
      EXPECT_EQ(c.sectors, s.value) << c.cmd << " " << c.text << " " << c.kind;
    });
  }
}

TEST_F(Specs, NewSizeOnARecordUsesItsGeometry)
{
  QRNPARTINFO *a = area(0, 1, 63, 100000, 0xF1);
  qrntest::PrintCapture out;

  withCommand("cr", [&] {
    QRNSIZESPEC s = qrnSizeSpecTemplate;

    qrnParseNewSize("2,c", 'P', a, &s);
    EXPECT_EQ(2U * 16065, s.value);
    a->bpsector = 4096;
    s = qrnSizeSpecTemplate;
    // The unit factor is divided first, in whole numbers, so the 8 multiplies a 0.
    qrnParseNewSize("8,k", 'G', a, &s);                 // 1024 / 4096 is 0: the maximum
    EXPECT_EQ(0U, s.value);
  });
  EXPECT_NE(std::string::npos, out.text().find("Aligned PART size : "));
  EXPECT_NE(std::string::npos, out.text().find("none, use maximum"));
}

TEST_F(Specs, CylinderSizeRoundsUp)
{
  // 3 GiB is 6291456 sectors, or 391.6 cylinders, hence 392. 255 tracks of 63 sectors fill exactly
  // one cylinder, and a single sector more takes a second.
  struct
  {
    const char *text;
    ULN64       cyls;
  } cases[] = {{"3,g", 392}, {"5,c", 5}, {"0", 0}, {"16065,s", 1}, {"16066,s", 2}, {"255,h", 1}, {"1", 1}};

  for (const auto &c : cases)
  {
    QRNSIZESPEC s = qrnSizeSpecTemplate;

    qrnParseCylinderSize(c.text, 255, 63, 512, &s);
    EXPECT_EQ(c.cyls, s.value) << c.text;
  }
}

// Unaligned GPT positions in an area of 100000 sectors from 2048 on a
// disk that ends with it (the Int13 limit is the end of the disk).
TEST_F(Specs, PositionsInsideTheArea)
{
  const ULN64  B = 2048, F = 100000, E = B + F - 1;
  QRNPARTINFO *a = area(0, 1, B, E, 0xE8);

  disk(1, E + 1);
  // The resulting position counts from the start of the area, so "@3000" gives 3000 - 2048 = 952.
  // Size 0 asks for all the space that is left, and the call fills it in: "+10" gives F - 10. With
  // "-" and "{" the distance is from the end and the size comes off too: 100000 - 50 - 100 =
  // 99850. A rejected position leaves value 0 and the size as passed in.
  struct
  {
    const char *text;
    ULN64       size;
    ULONG       rc;
    ULN64       pos;
    ULN64       sizeAfter;
  } cases[] = {
    {"-0,s", 0, rc_ok, 0, F},
    {"-50,s", 100, rc_ok, F - 150, 100},
    {"-100001,s", 0, rc_value_error, 0, 0},
    {"-99999999999999999,s", 100, rc_value_error, 0, 100},   // no wrap-around
    {"@2048,s", 0, rc_ok, 0, F},
    {"@3000,s", 1000, rc_ok, 952, 1000},
    {"@2047,s", 0, rc_value_error, 0, 0},
    {"@102048,s", 0, rc_value_error, 0, 0},
    {"@3000,s", F, rc_value_error, 0, F},                    // runs past the end
    {"+10,s", 0, rc_ok, 10, F - 10},
    {"10,s", 100, rc_ok, 10, 100},
    {"+10,s", F, rc_value_error, 0, F},
    {"{0,s", 0, rc_ok, 0, F},
    {"{10,s", 100, rc_ok, F - 110, 100},
    {"{0,s", F + 1, rc_value_error, 0, F + 1},
    {"{99999999999,s", 0, rc_value_error, 0, 0},
  };

  for (const auto &c : cases)
  {
    QRNSIZESPEC s    = qrnPositionSpecTemplate;
    ULN64       size = c.size;

    SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
    withCommand("cr", [&] { EXPECT_EQ(c.rc, qrnParsePosition(c.text, 'G', 0, a, &size, &s)); });
    EXPECT_EQ(c.pos, s.value);
    EXPECT_EQ(c.sizeAfter, size);
  }
}

TEST_F(Specs, PositionAfterCylinder1024)
{
  // L is sector 16450560, which lies 450560 sectors into the area and leaves 549440 up to its end.
  // The 2000000 asked for below therefore cannot fit.
  const ULN64  L = 1024ULL * 16065;
  QRNPARTINFO *a = area(0, 1, 16000000, 17000000 - 1, 0xE8);
  QRNSIZESPEC  s = qrnPositionSpecTemplate;
  ULN64        size = 0;
  qrntest::PrintCapture out;

  disk(1, 20000000);
  withCommand("cr", [&] { EXPECT_EQ(rc_ok, qrnParsePosition("}0,s", 'G', 0, a, &size, &s)); });
  EXPECT_EQ(L - 16000000, s.value);
  EXPECT_EQ(17000000 - L, size);
  EXPECT_NE(std::string::npos, out.text().find("after Cylinder-1024"));

  size = 2000000;
  withCommand("cr", [&] { EXPECT_EQ(rc_value_error, qrnParsePosition("}0,s", 'G', 0, a, &size, &s)); });
  EXPECT_NE(std::string::npos, out.text().find("Cylinder-1024 + position is not inside selected freespace area"));
}

TEST_F(Specs, GapsBeforePrimaryAndLogicalPartitions)
{
  QRNPARTINFO *p = area(0, 1, 0, 10 * 16065 - 1, 0xF3);
  QRNSIZESPEC  s = qrnPositionSpecTemplate;
  ULN64        size = 0;

  disk(1, 10 * 16065);
  withCommand("cr", [&] { EXPECT_EQ(rc_ok, qrnParsePosition("0", 'P', 8, p, &size, &s)); });
  EXPECT_EQ(8U, s.value);                              // the table gap inside the first track
  EXPECT_EQ(10U * 16065 - 8, size);

  s = qrnPositionSpecTemplate;
  size = 0;
  withCommand("cr", [&] { EXPECT_EQ(rc_ok, qrnParsePosition("0,s", 'P', 8, p, &size, &s)); });
  EXPECT_EQ(1U, s.value);                              // unaligned: one sector for the MBR

  QRNPARTINFO *l = area(1, 2, 63, 10 * 16065 - 1, 0xF2);
  disk(2, 10 * 16065);
  s = qrnPositionSpecTemplate;
  size = 2 * 16065;
  withCommand("cr", [&] { EXPECT_EQ(rc_ok, qrnParsePosition("0", 'L', 63, l, &size, &s)); });
  // The call stores the EBR sector in the area record as an absolute number, while s.value counts
  // from the area's start at 63. The EBR moves from 63 up to the next cylinder, 16065.
  EXPECT_EQ(16065U, l->partPsn);                       // the EBR on the cylinder boundary
  EXPECT_EQ(16065U - 63 + 63, s.value);                // the partition ptGap after it
  // Moved up by 16002 sectors, grown by a cylinder again, less the gap.
  EXPECT_EQ(2U * 16065 - 16002 + 16065 - 63, size);
}

TEST_F(Specs, OptionSizesInSectors)
{
  // Each call below passes a different default, so a value left in v by the call before cannot
  // satisfy the check.
  ULN64                 v = 0;
  qrntest::PrintCapture out;

  withCommand("wipe -s:100,m", [&] { EXPECT_TRUE(qrnOptionSizeSectors('s', store_, 's', 5, &v)); });
  EXPECT_EQ(204800U, v);
  // Without a unit the number takes the one passed as third argument, here sectors.
  withCommand("wipe -s:100", [&] { EXPECT_TRUE(qrnOptionSizeSectors('s', store_, 's', 5, &v)); });
  EXPECT_EQ(100U, v);
  // A missing option counts as success with the default. An option without a usable number also
  // yields the default, but returns false.
  withCommand("wipe", [&] { EXPECT_TRUE(qrnOptionSizeSectors('s', store_, 's', 5, &v)); });
  EXPECT_EQ(5U, v);
  withCommand("wipe -s", [&] { EXPECT_FALSE(qrnOptionSizeSectors('s', store_, 's', 6, &v)); });
  EXPECT_EQ(6U, v);
  withCommand("wipe -f:Current", [&] { EXPECT_FALSE(qrnOptionSizeSectors('f', store_, 's', 7, &v)); });
  EXPECT_EQ(7U, v);
  // Covers all the calls above: "-s" and "-f:Current" fall back silently, and only "abc" prints
  // the message.
  EXPECT_EQ("", out.text());
  withCommand("wipe -s:abc", [&] { EXPECT_FALSE(qrnOptionSizeSectors('s', store_, 's', 8, &v)); });
  EXPECT_EQ(8U, v);
  EXPECT_NE(std::string::npos, out.text().find("* Need a NUMBER value for the '-s' option, using default!"));
}

TEST_F(Specs, LocationChoosesDiskAndArea)
{
  QRNSIZESPEC size = qrnSizeSpecTemplate;
  qrntest::PrintCapture out;

  disk(1, 200000);
  disk(2, 200000);
  area(0, 1, 100000, 101000, 0xF2);            // logical only, small
  QRNPARTINFO *big = area(1, 1, 120000, 199999, 0xF3);
  QRNPARTINFO *gpt = area(2, 2, 2048, 150000, 0xE8);
  // 5000 sectors fit the second and third areas but not the first, which holds 1001.
  size.value = 5000;
  size.type[0] = 's';

  withCommand("cr", [&] {
    EXPECT_EQ(big, qrnParseLocation("", "", 'P', &size));
    EXPECT_EQ(big, qrnParseLocation("1", "", 'P', &size));
    EXPECT_EQ(gpt, qrnParseLocation("", "", 'G', &size));
    // "-1" searches all disks, just as the empty text does.
    EXPECT_EQ(gpt, qrnParseLocation("-1", "", 'G', &size));
    // Disk 2 has only the GPT area, which a primary cannot use.
    EXPECT_EQ(nullptr, qrnParseLocation("2", "", 'P', &size));
  });
  EXPECT_NE(std::string::npos,
            out.text().find("Primary partition cannot be created on specified disk(s), there\nis insufficient"));

  out.clear();
  withCommand("cr", [&] { EXPECT_EQ(nullptr, qrnParseLocation("9", "", 'P', &size)); });
  EXPECT_NE(std::string::npos, out.text().find("Disk number 9 is not valid"));

  out.clear();
  withCommand("cr", [&] { EXPECT_EQ(nullptr, qrnParseLocation("0", "", 'P', &size)); });
  EXPECT_EQ("", out.text());                     // no current disk, no message

  out.clear();
  // An area named by id is not swapped for a better one: big would fit, yet the result is null.
  // Both the message about the area and the general one appear.
  withCommand("cr", [&] { EXPECT_EQ(nullptr, qrnParseLocation("@1", "", 'P', &size)); });
  EXPECT_NE(std::string::npos, out.text().find("Primary partition cannot be created in freespace area 1 type Test area kind"));
  EXPECT_NE(std::string::npos, out.text().find("cannot be created on specified disk(s)"));

  withCommand("cr", [&] { EXPECT_EQ(gpt, qrnParseLocation("@3", "", 'G', &size)); });
}

TEST_F(Specs, PositionNamesTheAreaThatHoldsIt)
{
  QRNDISKINFO *d = disk(1, 20000000);
  area(0, 1, 100, 5000, 0xF3);
  area(1, 1, 6000, 17000000, 0xF3);
  USHORT id = 77;

  withCommand("cr", [&] {
    qrnPosition2Fspid("@200,s", 'P', d, &id);
    EXPECT_EQ(1, id);
    // 5500 falls between the two areas, which end at 5000 and start again at 6000, so the id
    // becomes 0.
    qrnPosition2Fspid("@5500,s", 'P', d, &id);
    EXPECT_EQ(0, id);
    // Cylinder 1024 starts at sector 16450560, inside the second area.
    qrnPosition2Fspid("}0,s", 'P', d, &id);
    EXPECT_EQ(2, id);
    // 77 is no area's id, so it shows whether the call wrote anything: a relative position writes
    // 0, a null disk leaves the id alone.
    id = 77;
    qrnPosition2Fspid("+10,s", 'P', d, &id);
    EXPECT_EQ(0, id);
    id = 77;
    qrnPosition2Fspid("@200,s", 'P', nullptr, &id);
    EXPECT_EQ(77, id);
  });
}
}
