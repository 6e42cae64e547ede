// The CHS repair in process, run through the LVM-sector iterator over the
// MBR and every EBR as the FIXCHS command does, on a sparse 20 GiB image
// that sfdisk wrote with 255 heads and 63 sectors; its CHS bytes are
// scrambled after the disk was read, and sfdisk's own bytes are the truth.
#include "fdisk/fdskfix.h"
#include "partition/iterate.h"
#include "tests/fdisk/attached_image.h"
#include "tests/store/capture.h"

#include <cstring>
#include <vector>

namespace
{
// The MBR, the first EBR (at the container's start) and the second EBR.
constexpr uint64_t kTables[] = {0, 1028160, 20980952};

class FixChs : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    qrntest::writeFile(dir_.file("t"), "label: dos\nstart=63, size=1028097, type=83\n"
                                       "start=1028160, size=30000000, type=5\n"
                                       "start=1028223, size=1028097, type=83\n"
                                       "start=20980953, size=1028097, type=83\n");
    attach("20G", "sfdisk -q", dir_.file("t"));
    for (uint64_t psn : kTables)
    {
      tables_ += sector(psn);
    }
    ASSERT_EQ(255u, qrnGetDiskInfo(1)->geohead);
  }

  std::string tables()
  {
    std::string all;

    for (uint64_t psn : kTables)
    {
      all += sector(psn);
    }
    return all;
  }

  // Begin and end CHS of every used entry overwritten.
  void scramble()
  {
    for (uint64_t psn : kTables)
    {
      for (int e = 0; e < 2; e++)
      {
        uint64_t at = psn * 512 + 446 + 16 * (uint64_t)e;

        if (sector(psn)[446 + 16 * e + 4] != 0)
        {
          poke(at + 1, "\x11\x22\x33");
          poke(at + 5, "\x44\x55\x66");
        }
      }
    }
  }

  // FIXCHS with the command text given, through the iterator.
  std::string fix(const char *command)
  {
    QRNCBINFO             cbi;
    qrntest::PrintCapture out;
    char                  text[256];

    snprintf(text, sizeof(text), "%s", command);
    EXPECT_EQ(rc_ok, OvaParseCommandString(text, TRUE, nullptr));
    qrnPrepareCbInfo(&cbi);
    cbi.disknr = 1;
    cbi.Flag   = 1;
    EXPECT_EQ(rc_ok, qrnIteratePlvm(qrnFdskFixChs, &cbi));
    return out.text();
  }

  // The stored CHS of an entry: cylinder, head, sector.
  std::vector<unsigned> chs(uint64_t psn, int entry, bool end)
  {
    std::string s  = sector(psn);
    size_t      at = 446 + 16 * (size_t)entry + (end ? 5 : 1);
    unsigned    h  = (uint8_t)s[at];
    unsigned    sc = (uint8_t)s[at + 1] & 0x3F;
    unsigned    c  = (uint8_t)s[at + 2] | (((uint8_t)s[at + 1] & 0xC0u) << 2);

    return {c, h, sc};
  }

  std::string tables_;                     // sfdisk's bytes
};
}

TEST_F(FixChs, DefaultStyleRestoresWhatSfdiskWrote)
{
  scramble();
  poke(446 + 48 + 1, "\x77\x77\x77");             // an empty entry: never touched
  std::string text = fix("fixchs");

  EXPECT_NE(std::string::npos, text.find("CHS for BEGIN PSN : ")) << text;
  EXPECT_NE(std::string::npos, text.find("had incorrect CHS values, and is updated")) << text;
  std::string now      = tables();
  std::string expected = tables_;
  expected.replace(446 + 48 + 1, 3, "\x77\x77\x77");
  EXPECT_TRUE(now == expected);
}

TEST_F(FixChs, CorrectTablesAreLeftAlone)
{
  std::string text = fix("fixchs");

  EXPECT_EQ(std::string::npos, text.find("CHS for BEGIN PSN : ")) << text;
  EXPECT_NE(std::string::npos, text.find("was correct, no update needed")) << text;
  EXPECT_TRUE(tables() == tables_);
}

// The second logical starts at cylinder 1306: beyond what CHS can hold.
TEST_F(FixChs, StylesBeyondCylinder1023)
{
  const struct { const char *command; std::vector<unsigned> begin; } cases[] = {
    {"fixchs -c:2", {1023, 255, 63}},
    {"fixchs -c:1", {1023, 1, 1}},
    {"fixchs -c:0", {1023, 254, 63}},
  };

  for (const auto &c : cases)
  {
    (void)fix(c.command);
    EXPECT_EQ(c.begin, chs(20980952, 0, false)) << c.command;
    OvaDropParsedCommand(FALSE);
  }
}
