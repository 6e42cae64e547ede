// The CHS repair in process, run through the LVM-sector iterator over the
// MBR and every EBR as the FIXCHS command does, on a sparse 20 GiB image
// that sfdisk wrote with 255 heads and 63 sectors; its CHS bytes are
// scrambled after the disk was read, and sfdisk's own bytes are the truth.
#include "fdisk/fdskedit.h"
#include "fdisk/fdskfix.h"
#include "partition/iterate.h"
#include "tests/fdisk/attached_image.h"
#include "tests/support/capture.h"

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
    attach("20G", "sfdisk -q", dir_.file("t"), false);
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

namespace
{
// A Boot Manager primary at 2048 whose 30-sector area the test writes:
// OEM "APJ&WN", code version 0x38, both I13X markers, 16 reserved sectors,
// no CHS values and the I13X check on.
class BmgrFix : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    std::string area(30 * 512, '\0');

    qrntest::writeFile(dir_.file("t"), "label: dos\nstart=2048, size=2048, type=a\nstart=4096, size=8192, type=6\n");
    area.replace(3, 6, "APJ&WN");
    area[0x0E]   = 16;
    area[0xE1]   = 0x38;
    area[0x1069] = 'X';
    area[0x106B] = 'X';
    qrntest::writeFile(dir_.file("bm"), area);
    attach("64M", "sfdisk -q", dir_.file("t"));
    (void)qrntest::run("dd status=none conv=notrunc bs=512 seek=2048 if=" + qrntest::shellQuote(dir_.file("bm")) +
                       " of=" + qrntest::shellQuote(img_));
    ASSERT_EQ(rc_ok, qrnReadDiskInfo((USHORT)0));
  }

  // The stored cylinder, head and sector of a CHS field pair.
  std::vector<unsigned> chs(const std::string &s, size_t field, size_t head)
  {
    return {(unsigned)((uint8_t)s[field + 1] | (((uint8_t)s[field] & 0xC0u) << 2)), (uint8_t)s[head],
            (unsigned)((uint8_t)s[field] & 0x3F)};
  }

  std::vector<unsigned> expected(uint64_t psn)
  {
    const QRNDISKINFO *d = qrnGetDiskInfo(1);
    unsigned           h = d->geohead;
    unsigned           s = d->geosect;

    return {(unsigned)(psn / (h * s)), (unsigned)(psn / s % h), (unsigned)(psn % s + 1)};
  }
};
}

TEST_F(BmgrFix, RepairsThenFindsNothingToChange)
{
  qrntest::PrintCapture out;

  ASSERT_EQ(rc_ok, qrnFdskBmgrFixBootSec(0, TRUE));
  std::string text = out.text();
  EXPECT_NE(std::string::npos, text.find("Bootsector shows 16 reserved sectors: NOT W2K-proof      fix!")) << text;
  EXPECT_NE(std::string::npos, text.find("I13X-capable BMGR code, no I13X check (allow GRUB etc).")) << text;
  std::string s = sector(2048) + sector(2049) + sector(2050) + sector(2051) + sector(2052) + sector(2053) +
                  sector(2054) + sector(2055) + sector(2056);
  EXPECT_EQ(30, s[0x0E]);
  EXPECT_EQ("BMGR    ", s.substr(0x36, 8));
  EXPECT_EQ(0xEB, (uint8_t)s[0xE0]);
  EXPECT_EQ("\x90\x90", s.substr(0x106C, 2));
  EXPECT_EQ(expected(2048), chs(s, 0x51, 0x54));
  EXPECT_EQ(expected(2049), chs(s, 0x4D, 0x4C));

  qrntest::PrintCapture again;
  EXPECT_EQ(rc_ok, qrnFdskBmgrFixBootSec(0, TRUE));
  EXPECT_NE(std::string::npos, again.text().find("No change needed ...")) << again.text();
}

TEST_F(BmgrFix, NoBootManagerOnTheDisk)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_not_found, qrnFdskBmgrFixBootSec(2, TRUE));
  EXPECT_NE(std::string::npos, out.text().find("There is no bootmanager present on disk 2")) << out.text();
}

namespace
{
class ExtType : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    attachTable("label: dos\nstart=2048, size=8192, type=83\nstart=10240, type=5\n"
                "start=12288, size=8192, type=83\nstart=22528, size=8192, type=83\n");
  }
};
}

// 0x0F is meant for the outermost container only; the EBR links stay 0x05.
TEST_F(ExtType, LbaTypeChangesOnlyTheMbrEntry)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_ok, qrnFixExtType(1, 0, 0x0F));
  EXPECT_EQ(0x0F, (uint8_t)sector(0)[446 + 16 + 4]) << out.text();
  EXPECT_EQ(0x05, (uint8_t)sector(10240)[446 + 16 + 4]);
  EXPECT_NE(std::string::npos, tool("sfdisk -d").find("type=f")) << tool("sfdisk -d");
}

TEST_F(ExtType, ReadOnlyStoreIsNotWritten)
{
  sti[qrntGetDefaultStore()].ReadOnly = 1;
  EXPECT_EQ(RC_READ_ONLY_OBJECT, qrnFixExtType(1, 0, 0x0F));
  EXPECT_EQ(pristine_, readAll());
  EXPECT_EQ(0x05, qrnGetDiskInfo(1)->ebrHead->partent.PartitionType);
}

TEST_F(ExtType, OldTypeThatDoesNotMatchChangesNothing)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_ok, qrnFixExtType(1, 0x85, 0x0F));
  EXPECT_NE(std::string::npos, out.text().find("Partition-type does not match criteria, no change"));
  EXPECT_EQ(pristine_, readAll());
}

// The EBR of a logical one track before it is aligned; else the partition is
// deleted and created again through the dispatcher at the same start.
namespace
{
class Align : public qrntest::AttachedImage
{
protected:
  void chain(const char *logicalStart)
  {
    attachTable(std::string("label: dos\nstart=2048, size=8192, type=83\nstart=10240, type=5\n"
                            "start=") + logicalStart + ", size=8192, type=83\n");
  }

  QRNPARTINFO *firstLogical()
  {
    for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
    {
      QRNPARTINFO *p = qrnGetPartInfo(pid);

      if ((p != nullptr) && !p->primary)
      {
        return p;
      }
    }
    return nullptr;
  }
};
}

TEST_F(Align, EbrOneTrackBeforeIsAlreadyAligned)
{
  chain("10303");
  QRNPARTINFO *p = firstLogical();
  ASSERT_NE(nullptr, p);
  ASSERT_EQ(63u, p->geosect);
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_ok, qrnAlignPartContainer(p));
  EXPECT_NE(std::string::npos, out.text().find("Container for logical partition " + std::to_string(p->id) +
                                               " is already aligned"))
    << out.text();
  EXPECT_EQ(pristine_, readAll());
}

TEST_F(Align, MisalignedContainerIsRecreatedAtTheSameStart)
{
  chain("12288");
  std::string  before = tool("sfdisk -d");
  QRNPARTINFO *p      = firstLogical();
  ASSERT_NE(nullptr, p);
  ASSERT_EQ(10240u, p->partPsn);
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_ok, qrnAlignPartContainer(p)) << out.text();
  std::string after = tool("sfdisk -d");
  EXPECT_NE(std::string::npos, after.find("5 : start=       12288, size=        8192, type=83")) << before << after;
  EXPECT_EQ(0x55, (uint8_t)sector(12288 - 63)[510]) << "no EBR one track before the partition";
  EXPECT_NE(std::string::npos, tool("sfdisk --verify").find("No errors detected"));
}
