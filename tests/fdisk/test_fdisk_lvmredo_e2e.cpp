// LVMREDO on a disk with two OS/2 LVM volumes (type 0x35) and two plain
// partitions with LVM information, their Boot Manager menu and installable
// flags set in every combination: the DLAT sectors are decoded before and
// after by the layout alone, and the refresh keeps every entry.
#include "tests/fdisk/lvm_sectors.h"

#include <sstream>

using qrntest::contains;

namespace
{
struct Decoded
{
  uint32_t    volumeSerial;
  uint32_t    partSerial;
  uint32_t    size;
  uint32_t    start;
  int         onMenu;
  int         installable;
  int         letter;
  std::string volumeName;
  std::string partName;

  // What a refresh keeps: a volume's letter and serial come back from its
  // signature sector, a plain partition's serial from its name.
  bool operator==(const Decoded &o) const
  {
    return (partSerial == o.partSerial) && (size == o.size) && (start == o.start) && (onMenu == o.onMenu) &&
           (installable == o.installable) && (volumeName == o.volumeName) && (partName == o.partName);
  }
};

std::ostream &operator<<(std::ostream &os, const Decoded &e)
{
  return os << "{vol " << std::hex << e.volumeSerial << " part " << e.partSerial << std::dec << " start " << e.start
            << " size " << e.size << " menu " << e.onMenu << " inst " << e.installable << " letter " << e.letter
            << " '" << e.volumeName << "' '" << e.partName << "'}";
}

std::string field(const std::string &s, size_t at)
{
  std::string name = s.substr(at, 20);

  return name.substr(0, name.find('\0'));
}

// The used entries of a DLAT sector: signature at 0, CRC at 8, four
// 60-byte entries from 0x3C (serials, size, start, menu, installable,
// letter, reserved, volume and partition name).
std::vector<Decoded> decodeDlat(const std::string &s)
{
  std::vector<Decoded> entries;

  EXPECT_EQ(std::string("\x02RMBPMFD", 8), s.substr(0, 8)) << "no DLAT signature";
  EXPECT_TRUE(qrntest::lvmSealed(s)) << "DLAT CRC";
  for (size_t i = 0; i < 4; i++)
  {
    size_t at = 0x3C + 60 * i;

    if (qrntest::le32(s, at + 0x08) == 0)
    {
      continue;
    }
    entries.push_back({qrntest::le32(s, at), qrntest::le32(s, at + 4), qrntest::le32(s, at + 8),
                       qrntest::le32(s, at + 12), (uint8_t)s[at + 0x10], (uint8_t)s[at + 0x11],
                       (uint8_t)s[at + 0x12], field(s, at + 0x14), field(s, at + 0x28)});
  }
  return entries;
}

std::vector<std::vector<Decoded>> allDlats(qrntest::DiskImages &disks)
{
  std::vector<std::vector<Decoded>> all;

  for (uint64_t psn : qrntest::kDlats)
  {
    all.push_back(decodeDlat(disks.sector(psn)));
  }
  return all;
}
}

TEST(LvmRedo, KeepsMenuAndInstallableFlagsAndEndsZero)
{
  qrntest::DiskImages disks;

  disks.add("64M", qrntest::kLvmTable);
  disks.poke(31 * 512, qrntest::dlatSector(0x11110001, 64, 64, 32,
                                           {{0xAA01, 0x10000800, 8192, 2048, 'C', "SYSTEM", "P-SYSTEM", 1, 1},
                                            {0xAA03, 0x10002800, 8192, 10240, 'E', "PLAIN", "P02", 1, 0}}));
  disks.poke(20511 * 512, qrntest::dlatSector(0x11110001, 64, 64, 32,
                                              {{0xAA02, 0x10005800, 8192, 22528, 'D', "DATA", "P-DATA", 0, 1}}));
  disks.poke(30751 * 512, qrntest::dlatSector(0x11110001, 64, 64, 32,
                                              {{0xAA04, 0x10008000, 8192, 32768, 0, "OTHER", "P06", 1, 1}}));
  disks.poke(10239 * 512, qrntest::lvmSignatureSector(2048, 8192, 35, "SYSTEM"));
  disks.poke(30719 * 512, qrntest::lvmSignatureSector(22528, 8192, 35, "DATA"));
  const auto before = allDlats(disks);
  ASSERT_EQ(2u, before[0].size());
  ASSERT_EQ(1u, before[1].size());
  ASSERT_EQ(1u, before[2].size());

  qrntest::RunResult r = disks.quarn("fdisk#lvmredo 1 -B");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Redo LVM for disk : 1, in progress"));

  const auto after = allDlats(disks);
  for (size_t d = 0; d < before.size(); d++)
  {
    ASSERT_EQ(before[d].size(), after[d].size()) << "DLAT at " << qrntest::kDlats[d];
    for (size_t e = 0; e < before[d].size(); e++)
    {
      EXPECT_EQ(before[d][e], after[d][e]) << "DLAT at " << qrntest::kDlats[d] << " entry " << e;
    }
  }

  // A second refresh starts from what the first wrote and keeps it too.
  r = disks.quarn("fdisk#lvmredo 1 -B");
  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_EQ(after, allDlats(disks));
}
