// Finding a superblock at one of its places, the partition record filled
// from it, and the label and UUID lines of its display.
#include "tools/superprobe.h"
#include "lib/memory.h"
#include "partition/diskinfo.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace
{
// Sector n of the image starts with its number; sectors 3 and 5 carry the
// mark the test superblock wants.
BOOL marked(const BYTE *s) { return s[1] == 0xAB; }

class SuperProbe : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string image = dir.file("probe.img");
    std::string data(16 * 512, '\0');

    for (int n = 0; n < 16; n++)
    {
      data[n * 512] = (char)n;
    }
    data[3 * 512 + 1] = (char)0xAB;
    data[5 * 512 + 1] = (char)0xAB;
    std::ofstream(image, std::ios::binary) << data;
    ASSERT_EQ(rc_ok, qrntest::openImageStore(image, TRUE));
  }
  void TearDown() override { qrntest::closeStoresAndMappings(); }

  // The number of the sector found, -1 for none.
  int probe(ULN64 base, std::initializer_list<ULN64> offsets)
  {
    QRNPARTINFO p = {};

    p.basePsn = base;
    BYTE *sec = qrnProbeSuperBlock(&p, offsets, marked);
    int   n   = (sec != nullptr) ? sec[0] : -1;
    OvFreeMemory(sec);
    return n;
  }

  qrntest::TempDir dir;
};

TEST_F(SuperProbe, FirstAlignedPlaceWithTheSuperblockWins)
{
  EXPECT_EQ(3, probe(0, {512, 3 * 512, 5 * 512}));
  EXPECT_EQ(5, probe(0, {5 * 512, 3 * 512}));
  EXPECT_EQ(5, probe(2, {3 * 512, 512}));          // offsets count from the partition
  EXPECT_EQ(5, probe(0, {3 * 512 + 1, 5 * 512}));  // off a sector boundary: never read
  EXPECT_EQ(-1, probe(0, {0, 512, 4 * 512}));
  EXPECT_EQ(-1, probe(0, {64 * 512}));             // past the image
}

TEST(SuperProbeIdentity, LabelMayFillItsFieldWithoutTerminator)
{
  const BYTE uuid[16] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8};
  const struct
  {
    const char *field;
    size_t      length;
    const char *label;
  } cases[] = {
    {"DATA\0\0\0\0", 8, "DATA"},
    {"FULLNAMEtail", 8, "FULLNAME"},
    {"", 8, ""},
  };
  for (const auto &c : cases)
  {
    QRNPARTINFO p = {};

    qrnProbeSetIdentity(&p, "XFS", c.field, c.length, uuid);
    EXPECT_STREQ("XFS", p.fsform);
    EXPECT_STREQ(c.label, p.label) << c.field;
    EXPECT_EQ(1U, p.uuidPresent);
  }
}

TEST(SuperProbeDisplay, LabelOrNoneThenUuidInTextOrder)
{
  const BYTE uuid[16] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8};
  const struct
  {
    const char *field;
    ULONG       length;
    const char *line;
  } cases[] = {
    {"home\0\0\0\0", 8, "Volume label      : home\n"},
    {"FULLNAMEtail", 8, "Volume label      : FULLNAME\n"},
    {"\0\0\0\0", 4, "Volume label      : -none-\n"},
  };
  OvSetAnsiMode(OV_ANSI_OFF);
  for (const auto &c : cases)
  {
    qrntest::PrintCapture cap;

    qrnShowLabelAndUuid(c.field, c.length, uuid);
    EXPECT_EQ(std::string(c.line) + "Volume UUID       : {12345678-9abc-def0-0102-030405060708}\n", cap.text())
      << c.field;
  }
}
}
