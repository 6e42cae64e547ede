// The CHS repair in process, run through the LVM-sector iterator over the
// MBR and every EBR as the FIXCHS command does, on a sparse 20 GiB image
// that sfdisk wrote with 255 heads and 63 sectors; its CHS bytes are
// scrambled after the disk was read, and sfdisk's own bytes are the truth.
#include "command/modeselect.h"
#include "fdisk/fdisk.h"
#include "fdisk/fdskfix.h"
#include "lib/args.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/sdutil.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/store/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <fstream>
#include <string>

namespace
{
// The MBR, the first EBR (at the container's start) and the second EBR.
constexpr uint64_t kTables[] = {0, 1028160, 20980952};

class FixChs : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->readOnly = 0;
    qrna->batch    = 1;
    qrna->geoCalc  = 0;
    qrntInitStoreInfo();
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
    img_ = dir_.file("disk.img");
    qrntest::writeFile(dir_.file("t"), "label: dos\nstart=63, size=1028097, type=83\n"
                                       "start=1028160, size=30000000, type=5\n"
                                       "start=1028223, size=1028097, type=83\n"
                                       "start=20980953, size=1028097, type=83\n");
    ASSERT_EQ(0, qrntest::run("truncate -s 20G " + qrntest::shellQuote(img_) + " && sfdisk -q " +
                              qrntest::shellQuote(img_) + " < " + qrntest::shellQuote(dir_.file("t")))
                   .exitCode);
    for (uint64_t psn : kTables)
    {
      pristine_ += sector(psn);
    }
    ASSERT_EQ(qrnmCreateImageDisk(img_.c_str()), rc_ok);
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnSelectDisk(1, FALSE, FALSE), rc_ok);
    ASSERT_EQ(255u, qrnGetDiskInfo(1)->geohead);
    (void)qrnFdskInit();
  }

  void TearDown() override
  {
    OvaDropParsedCommand(FALSE);
    (void)qrnCloseFileSystem();
    for (ULONG s = 0; s < QRNT_STORES; s++)
    {
      (void)qrntClose(s);
    }
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
    qrnFreeDiskInfo();
    qrna->batch = 0;
  }

  std::string sector(uint64_t psn)
  {
    std::ifstream f(img_, std::ios::binary);
    std::string   s(512, '\0');

    f.seekg((std::streamoff)(psn * 512));
    f.read(&s[0], 512);
    return s;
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

  void poke(uint64_t offset, const std::string &bytes)
  {
    std::fstream f(img_, std::ios::binary | std::ios::in | std::ios::out);

    f.seekp((std::streamoff)offset);
    f.write(bytes.data(), (std::streamsize)bytes.size());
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

  qrntest::TempDir dir_;
  std::string      img_;
  std::string      pristine_;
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
  std::string expected = pristine_;
  expected.replace(446 + 48 + 1, 3, "\x77\x77\x77");
  EXPECT_TRUE(now == expected);
}

TEST_F(FixChs, CorrectTablesAreLeftAlone)
{
  std::string text = fix("fixchs");

  EXPECT_EQ(std::string::npos, text.find("CHS for BEGIN PSN : ")) << text;
  EXPECT_NE(std::string::npos, text.find("was correct, no update needed")) << text;
  EXPECT_TRUE(tables() == pristine_);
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
