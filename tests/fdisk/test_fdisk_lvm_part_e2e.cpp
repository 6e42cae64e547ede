// The partition level of the LVM command, VCU and LVMSHOW of one partition,
// end to end on sfdisk images; every LVM sector written is decoded here
// from the published layouts and its CRC computed independently.
#include "tests/fdisk/disk_images.h"
#include "tests/fdisk/lvm_sectors.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <vector>

using qrntest::contains;
using qrntest::countOf;
using qrntest::le32;
using qrntest::lvmSealed;

namespace
{
// Primaries of types 07 and 35 and a logical 07; sfdisk's EBR at 30720.
const char *const kMixed = "label: dos\n"
                           "start=2048, size=8192, type=7\n"
                           "start=10240, size=16384, type=35\n"
                           "start=30720, type=5\n"
                           "start=32768, size=8192, type=7\n";

std::string name20(const std::string &s, size_t at)
{
  std::string n = s.substr(at, 20);

  return n.substr(0, n.find('\0'));
}

// The CRC of a feature sector sits at offset 4.
bool sealedAt4(std::string s)
{
  uint32_t stored = le32(s, 4);
  uint32_t crc    = 0xFFFFFFFFu;

  s.replace(4, 4, std::string(4, '\0'));
  for (unsigned char b : s)
  {
    crc ^= b;
    for (int k = 0; k < 8; k++)
    {
      crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
  }
  return crc == stored;
}

const size_t E0 = 0x3C;                     // first DLAT entry
}

// A new DLAT at the end of the MBR track, with the preview and the
// question, holding what the options asked for.
TEST(FdiskLvmPart, NewDlatFromThePreviewedEdit)
{
  qrntest::DiskImages disks;

  disks.add("64M", kMixed);
  std::string        table = disks.tool("sfdisk -d");
  qrntest::RunResult r     = disks.answered("lvm 1 -v:SYSTEM -p:boot -l:C -m -P-", "y\ny\n");

  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, " Volume    name   : "));
  EXPECT_TRUE(contains(r.output, "=> SYSTEM (create new)"));
  EXPECT_TRUE(contains(r.output, "Update LVM values for partition 01 to displayed values ? [Y/N] : "));
  EXPECT_TRUE(contains(r.output, "LVM-DLAT sector at: 0x01f (MBR track) created new"));
  EXPECT_TRUE(contains(r.output, "LVM info (DLAT) for partition 01 successfully updated"));

  std::string d = disks.sector(31);
  EXPECT_EQ(std::string("\x02RMBPMFD", 8), d.substr(0, 8));
  EXPECT_TRUE(lvmSealed(d));
  EXPECT_EQ(0xC0DEED01u, le32(d, 0x0C));
  EXPECT_EQ(64u, le32(d, 0x18));
  EXPECT_EQ(64u, le32(d, 0x1C));
  EXPECT_EQ(32u, le32(d, 0x20));
  EXPECT_EQ(8192u, le32(d, E0 + 0x08));
  EXPECT_EQ(2048u, le32(d, E0 + 0x0C));
  EXPECT_EQ(1, d[E0 + 0x10]);
  EXPECT_EQ('C', d[E0 + 0x12]);
  EXPECT_EQ("SYSTEM", name20(d, E0 + 0x14));
  EXPECT_EQ("boot", name20(d, E0 + 0x28));
  EXPECT_EQ(0x10000800u, le32(d, E0 + 0x04));      // disk 1, first sector 0x800
  EXPECT_NE(0u, le32(d, E0 + 0x00));
  EXPECT_EQ(table, disks.tool("sfdisk -d"));

  // answered no: nothing changes
  std::string before = disks.checksum();
  r = disks.answered("lvm 1 -v:OTHER", "n\n");
  EXPECT_EQ(before, disks.checksum()) << r.output;
}

// The reserved area of a volume: sizes, layout and every sector sealed.
TEST(FdiskLvmPart, ReservedAreaOfANewVolume)
{
  struct Case
  {
    uint32_t size;
    uint32_t n;
    uint32_t m;
    uint32_t lastTableEntries;
  };
  const Case cases[] = {
    {0x200000, 2048, 33, 2048 - 33 * 62},
    {0x400000, 4096, 66, 4},
  };
  for (const Case &c : cases)
  {
    qrntest::DiskImages disks;
    const uint32_t      start = 10240;

    disks.add("2200M", "label: dos\nstart=2048, size=8192, type=7\nstart=10240, size=" + std::to_string(c.size) +
                           ", type=35\n");
    qrntest::RunResult r = disks.quarn("geo 280 255 63 -d:1#lvm 2 -V");

    SCOPED_TRACE(std::to_string(c.size) + "\n" + r.output);
    const uint32_t R    = c.n + 63 + 2 * c.m + 13;
    const uint32_t u    = c.size - R;
    const uint64_t last = start + c.size - 1;
    std::string    sig  = disks.sector(last);

    EXPECT_EQ("2SCJKDRB", sig.substr(0, 8));
    EXPECT_TRUE(lvmSealed(sig));
    EXPECT_EQ(start, le32(sig, 0x10));
    EXPECT_EQ(last, le32(sig, 0x14));
    EXPECT_EQ(c.size, le32(sig, 0x18));
    EXPECT_EQ(R, le32(sig, 0x1C));
    EXPECT_EQ(u, le32(sig, 0x20));
    EXPECT_EQ(last - 63, le32(sig, 0x2C));
    EXPECT_EQ(1u, le32(sig, 0x30));
    EXPECT_EQ(1, sig[0x14D]);
    EXPECT_TRUE(contains(sig.substr(0x14E, 81), "Created by Quarn Linux version "));
    // the features: BBR relative, drive linking absolute
    EXPECT_EQ(101u, le32(sig, 0x5C));
    EXPECT_EQ(u + c.m + 10, le32(sig, 0x5C + 4));
    EXPECT_EQ(u + 8, le32(sig, 0x5C + 8));
    EXPECT_EQ(c.m + 2, le32(sig, 0x5C + 12));
    EXPECT_EQ(100u, le32(sig, 0x74));
    EXPECT_EQ(start + u + 4, le32(sig, 0x74 + 4));
    EXPECT_EQ(start + u, le32(sig, 0x74 + 8));
    EXPECT_EQ(4u, le32(sig, 0x74 + 12));

    for (uint32_t copy : {u + 8, u + c.m + 10})
    {
      std::string f = disks.sector(start + copy);

      EXPECT_EQ(std::string("bmr\0", 4), f.substr(0, 4)) << copy;
      EXPECT_TRUE(sealedAt4(f));
      EXPECT_EQ(c.n, le32(f, 0x0C));
      EXPECT_EQ(c.m + 1, le32(f, 0x14));
      EXPECT_EQ(u + 2 * c.m + 12, le32(f, 0x18));
      EXPECT_EQ(u + 2 * c.m + 12 + c.n - 1, le32(f, 0x1C));
      uint32_t next = u + 2 * c.m + 12;
      for (uint32_t t = 1; t <= c.m + 1; t++)
      {
        std::string s = disks.sector(start + copy + t);

        ASSERT_EQ(std::string("vbr\x01", 4), s.substr(0, 4)) << t;
        ASSERT_TRUE(sealedAt4(s)) << t;
        uint32_t listed = (t <= c.m) ? 62 : c.lastTableEntries;
        EXPECT_EQ(next, le32(s, 0x0C + 4)) << t;
        EXPECT_EQ(0xFFFFFFFFu, le32(s, 0x0C + 8 * (listed - 1)));
        if (listed < 62)
        {
          EXPECT_EQ(0u, le32(s, 0x0C + 8 * listed)) << t;
        }
        next += listed;
      }
    }
    for (uint32_t copy : {u, u + 4})
    {
      std::string f = disks.sector(start + copy);

      EXPECT_EQ("WANC", f.substr(0, 4));
      EXPECT_TRUE(sealedAt4(f));
      EXPECT_EQ(1u, le32(f, 0x0C));
      EXPECT_EQ(le32(sig, 0x0C), le32(f, 0x14));
      for (uint32_t t = 1; t < 4; t++)
      {
        EXPECT_EQ("RVMM", disks.sector(start + copy + t).substr(0, 4));
        EXPECT_TRUE(sealedAt4(disks.sector(start + copy + t)));
      }
    }
    std::string ebr = disks.sector(last - 63);
    EXPECT_EQ("\x55\xAA", ebr.substr(510, 2));
    EXPECT_EQ(0x07, ebr[446 + 4]);
    EXPECT_EQ(63u, le32(ebr, 446 + 8));
  }
}

// A volume too small for its reserved area is refused before anything is
// written.
TEST(FdiskLvmPart, TooSmallVolumeIsRefused)
{
  qrntest::DiskImages disks;

  disks.add("64M", "label: dos\nstart=2048, size=40, type=35\n");
  std::string        before = disks.checksum();
  qrntest::RunResult r      = disks.quarn("lvm 1 -V");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(231, r.exitCode);
  EXPECT_TRUE(contains(r.output, "is smaller than the LVM reserved area of"));
  EXPECT_EQ(before, disks.checksum());
}

// Removing the volume name of a volume turns its signature into BBRemove;
// LVMSHOW of one partition shows only that partition's DLAT.
TEST(FdiskLvmPart, RemoveVolumeAndShowOnePartition)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  qrntest::RunResult r = disks.quarn("lvm 1 -v:-");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  std::string sig = disks.sector(10239);
  EXPECT_EQ("BBRemove", sig.substr(0, 8));
  EXPECT_TRUE(lvmSealed(sig));
  EXPECT_EQ("", name20(sig, 0x48));
  EXPECT_EQ(0u, le32(sig, 0x28));
  std::string dlat = disks.sector(31);
  EXPECT_EQ("", name20(dlat, E0 + 0x14));
  EXPECT_EQ(0u, le32(dlat, E0));
  EXPECT_TRUE(lvmSealed(dlat));

  std::string before = disks.checksum();
  r = disks.quarn("lvmshow 3");
  EXPECT_TRUE(contains(r.output, "0x0000501F")) << r.output;
  EXPECT_FALSE(contains(r.output, "0x0000781F")) << r.output;
  EXPECT_FALSE(contains(r.output, "LVMinfo on disk")) << r.output;
  EXPECT_EQ(before, disks.checksum());
}

// A 20-character name an interactive edit leaves alone is cut to 19; in
// batch mode it stays.  A partition on a GPT disk is refused.
TEST(FdiskLvmPart, FullNamesAndGptRefusal)
{
  const std::string full = "ABCDEFGHIJKLMNOPQRST";

  for (bool interactive : {false, true})
  {
    qrntest::DiskImages disks;

    disks.add("64M", qrntest::kLvmTable);
    disks.poke(31 * 512, qrntest::dlatSector(0x11110001, 64, 64, 32,
                                             {{0xAA01, 0x10000800, 8192, 2048, 'C', full, "P-SYSTEM"}}));
    qrntest::RunResult r = interactive ? disks.answered("lvm 1 -l:E", "y\n") : disks.quarn("lvm 1 -l:E");

    SCOPED_TRACE(r.output);
    std::string dlat = disks.sector(31);
    EXPECT_EQ('E', dlat[E0 + 0x12]);
    EXPECT_EQ(interactive ? full.substr(0, 19) : full, name20(dlat, E0 + 0x14));
    EXPECT_TRUE(lvmSealed(dlat));
  }

  qrntest::DiskImages gpt;
  gpt.add("64M", "label: gpt\nstart=2048, size=8192\n");
  std::string        before = gpt.checksum();
  qrntest::RunResult r      = gpt.quarn("lvm 1 -v:X");
  EXPECT_TRUE(contains(r.output, "Partition 01 is located on a 'GPT' style disk, not 'MBR', incompatible with OS/2 LVM!"))
      << r.output;
  EXPECT_NE(0, r.exitCode);
  EXPECT_EQ(before, gpt.checksum());
}

// VCU makes new default LVM information and keeps each partition's letter,
// volume name and menu flag; an lvm refused by a read-only store leaves
// nothing in memory that VCU would then write.
TEST(FdiskLvmPart, VcuKeepsLettersNamesAndMenu)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  std::string dlat = disks.sector(31);
  dlat[E0 + 0x10] = 1;                           // SYSTEM on the menu
  qrntest::sealLvm(dlat);
  disks.poke(31 * 512, dlat);
  std::string        before = disks.checksum();
  qrntest::RunResult r      = disks.quarn("disk 1 -R#lvm 1 -v:NEW");

  EXPECT_EQ(before, disks.checksum()) << r.output;
  EXPECT_TRUE(r.exitCode == 219 || r.exitCode == 250) << r.exitCode;

  // the refused edit goes on into a VCU once the store can be written
  r = disks.quarn("disk 1 -R#lvm 1 -v:NEW#store a -R-#vcu 1", "-d- -b -w- -B- -Q -E:c");
  SCOPED_TRACE(r.output);
  EXPECT_NE(before, disks.checksum());
  EXPECT_TRUE(contains(r.output, "Apply preserved driveletters and names"));
  std::string mbr = disks.sector(31);
  std::string log = disks.sector(20511);
  EXPECT_TRUE(lvmSealed(mbr));
  EXPECT_TRUE(lvmSealed(log));
  EXPECT_EQ(2048u, le32(mbr, E0 + 0x0C));
  EXPECT_EQ("SYSTEM", name20(mbr, E0 + 0x14));
  EXPECT_EQ('C', mbr[E0 + 0x12]);
  EXPECT_EQ(1, mbr[E0 + 0x10]);
  EXPECT_EQ(22528u, le32(log, E0 + 0x0C));
  EXPECT_EQ('D', log[E0 + 0x12]);
  EXPECT_EQ("DATA", name20(log, E0 + 0x14));
}

// A new partition serial reaches the DLAT entry, the signature sector and
// the links of both drive-linking copies; -D rebuilds the entry from the
// signature sector.
TEST(FdiskLvmPart, SerialChangeRepairsTheDriveLinks)
{
  qrntest::DiskImages disks;
  const uint32_t      start = 10240;
  const uint32_t      size  = 0x200000;
  const uint32_t      u     = size - (2048 + 63 + 2 * 33 + 13);

  disks.add("1200M", "label: dos\nstart=2048, size=8192, type=7\nstart=10240, size=2097152, type=35\n");
  qrntest::RunResult r = disks.quarn("geo 150 255 63 -d:1#lvm 2 -V -v:VOL2 -l:F");
  ASSERT_EQ(0, r.exitCode) << r.output;
  uint32_t old = le32(disks.sector(start + size - 1), 0x0C);

  r = disks.quarn("geo 150 255 63 -d:1#lvm 2 -lvmsnp:0x12345678");
  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, "partS# 0x" + [&] { char t[16]; snprintf(t, sizeof(t), "%8.8x", old); return std::string(t); }() +
                                     " => 0x12345678"));
  std::string sig = disks.sector(start + size - 1);
  EXPECT_EQ(0x12345678u, le32(sig, 0x0C));
  EXPECT_TRUE(lvmSealed(sig));
  for (uint32_t copy : {u, u + 4})
  {
    std::string f = disks.sector(start + copy);

    EXPECT_EQ(0x12345678u, le32(f, 0x14)) << copy;
    EXPECT_EQ(le32(disks.sector(62), 0x0C), le32(f, 0x10)) << copy;
    EXPECT_TRUE(sealedAt4(f)) << copy;
  }
  std::string dlat = disks.sector(62);
  EXPECT_EQ(0x12345678u, le32(dlat, E0 + 0x04));
  EXPECT_TRUE(lvmSealed(dlat));

  // the entry wiped by hand comes back from the signature sector with -D
  std::string wiped = dlat;
  wiped.replace(E0, 60, std::string(60, '\0'));
  qrntest::putLe32(wiped, E0 + 0x0C, start);
  qrntest::sealLvm(wiped);
  disks.poke(62 * 512, wiped);
  r = disks.quarn("geo 150 255 63 -d:1#lvm 2 -D");
  EXPECT_TRUE(contains(r.output, "LVM info recovered from LVM-sig sector at 0x")) << r.output;
  dlat = disks.sector(62);
  EXPECT_EQ("VOL2", name20(dlat, E0 + 0x14)) << r.output;
  EXPECT_EQ('F', dlat[E0 + 0x12]);
  EXPECT_EQ(0x12345678u, le32(dlat, E0 + 0x04));
  EXPECT_EQ(size, le32(dlat, E0 + 0x08));
  EXPECT_TRUE(lvmSealed(dlat));
}

// A logical partition gets its DLAT at the end of its EBR's track; the walk
// over a disk gives every partition an entry in the DLAT of its table.
TEST(FdiskLvmPart, LogicalsAndTheWalkOverADisk)
{
  qrntest::DiskImages disks;

  disks.add("64M", kMixed);
  qrntest::RunResult r = disks.quarn("lvm 3 -v:LOG -l:*");

  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, "LVM-DLAT sector at: 0x0781f (EBR track) created new"));
  std::string d = disks.sector(30751);
  EXPECT_TRUE(lvmSealed(d));
  EXPECT_EQ(32768u, le32(d, E0 + 0x0C));
  EXPECT_EQ('*', d[E0 + 0x12]);
  EXPECT_EQ("LOG", name20(d, E0 + 0x14));
  EXPECT_EQ(std::string(512, '\0'), disks.sector(31));   // the MBR's track is not touched

  r = disks.quarn("lvm -V -d:1 *");
  SCOPED_TRACE(r.output);
  std::string mbr = disks.sector(31);
  EXPECT_TRUE(lvmSealed(mbr));
  std::vector<uint32_t> starts;
  for (int i = 0; i < 4; i++)
  {
    starts.push_back(le32(mbr, E0 + 60 * i + 0x0C));
  }
  EXPECT_EQ(1, std::count(starts.begin(), starts.end(), 2048u));
  EXPECT_EQ(1, std::count(starts.begin(), starts.end(), 10240u));
  EXPECT_EQ("LOG", name20(disks.sector(30751), E0 + 0x14));   // an existing name stays
  EXPECT_EQ("2SCJKDRB", disks.sector(10240 + 16384 - 1).substr(0, 8));
}
