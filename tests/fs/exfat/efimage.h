// exFAT images for in-process tests: the module record as dump.exfat
// describes the volume, a volume made on a loop device with 4,096-byte
// sectors (detached again whatever the test does), and the boot regions.
#pragma once

#include "fs/exfat/exfat_ondisk.h"
#include "tests/fs/fsimage.h"

namespace efimg
{
using fsimg::num;
using fsimg::shellQuote;

inline void fillEfatRecord(const std::string &path)
{
  std::string d     = fsimg::tool("dump.exfat " + shellQuote(path));
  ULONG       shift = num(d, "Sector per Cluster bits:\\s+(\\d+)");

  efat->Sectors    = num(d, "Volume Length\\(sectors\\):\\s+(\\d+)");
  efat->FatOffset  = num(d, "FAT Offset\\(sector offset\\):\\s+(\\d+)");
  efat->Fat1       = efat->FatOffset;
  efat->FatSectors = num(d, "FAT Length\\(sectors\\):\\s+(\\d+)");
  efat->NrOfFats   = 1;
  efat->Fat2       = efat->Fat1;
  efat->ClHeap     = num(d, "Cluster Heap Offset \\(sector offset\\):\\s+(\\d+)");
  efat->RawClust   = num(d, "Cluster Count:\\s+(\\d+)");
  efat->ClustSize  = 1U << shift;
  efat->Root       = efat->ClHeap + (ULN64)(num(d, "Root Cluster \\(cluster offset\\):\\s+(\\d+)") - 2) * efat->ClustSize;
  efat->Roots      = efat->ClustSize;
  efat->FatInUse   = efat->Fat1;
}

// Sector size of the volume, from its boot sector.
inline USHORT sectorSize(const std::string &path)
{
  return (USHORT)(1U << fsimg::bytesAt(path, 108, 1)[0]);
}

// An exFAT volume with 4,096-byte sectors, made by mkfs.exfat on a loop
// device over a file of the scratch folder; the device is detached before
// the constructor returns, also when a step failed.
class LoopVolume
{
public:
  explicit LoopVolume(const std::string &path) { make(path); }

private:
  static void make(const std::string &path)
  {
    std::string dev;

    EXPECT_EQ(fsimg::run("truncate -s 64M " + shellQuote(path)).exitCode, 0);
    qrntest::RunResult r = fsimg::run("losetup --sector-size 4096 -f --show " + shellQuote(path));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    dev = r.output.substr(0, r.output.find('\n'));
    struct Detach
    {
      std::string dev;
      ~Detach() { (void)fsimg::run("losetup -d " + shellQuote(dev)); }
    } detach{dev};
    r = fsimg::run("mkfs.exfat -L LBL " + shellQuote(dev) + " >/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
};
}
