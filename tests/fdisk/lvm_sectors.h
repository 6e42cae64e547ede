// OS/2 LVM sectors built and checked by the tests from the published
// layouts, with their CRC computed here, independently of the program.
#pragma once

#include "tests/fdisk/disk_images.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qrntest
{
inline void putLe32(std::string &s, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++)
  {
    s[at + (size_t)i] = (char)((v >> (8 * i)) & 0xFF);
  }
}

inline uint32_t le32(const std::string &s, size_t at)
{
  uint32_t v = 0;

  for (int i = 3; i >= 0; i--)
  {
    v = (v << 8) | (uint8_t)s[at + (size_t)i];
  }
  return v;
}

// The reflected CRC-32 without the final complement, over the sector with
// its CRC field (offset 8) taken as zero.
inline uint32_t lvmCrc(std::string sector)
{
  uint32_t crc = 0xFFFFFFFFu;

  putLe32(sector, 8, 0);
  for (unsigned char b : sector)
  {
    crc ^= b;
    for (int k = 0; k < 8; k++)
    {
      crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
  }
  return crc;
}

inline void sealLvm(std::string &sector)
{
  putLe32(sector, 8, lvmCrc(sector));
}

struct DlatEntry
{
  uint32_t    volumeSerial;
  uint32_t    partSerial;
  uint32_t    size;
  uint32_t    start;
  char        letter;
  std::string volumeName;
  std::string partName;
  uint8_t     onMenu      = 0;          // Boot Manager menu flag
  uint8_t     installable = 0;
};

inline void putName(std::string &s, size_t at, const std::string &name)
{
  s.replace(at, name.size() < 20 ? name.size() : 20, name.substr(0, 20));
}

inline std::string dlatSector(uint32_t diskSerial, uint32_t cyls, uint32_t heads, uint32_t spt,
                              const std::vector<DlatEntry> &entries)
{
  std::string s(512, '\0');

  s.replace(0, 8, std::string("\x02RMBPMFD", 8));
  putLe32(s, 0x0C, diskSerial);
  putLe32(s, 0x10, diskSerial);
  putLe32(s, 0x18, cyls);
  putLe32(s, 0x1C, heads);
  putLe32(s, 0x20, spt);
  putName(s, 0x24, "TESTDISK");
  for (size_t i = 0; (i < entries.size()) && (i < 4); i++)
  {
    const DlatEntry &e  = entries[i];
    size_t           at = 0x3C + 60 * i;

    putLe32(s, at + 0x00, e.volumeSerial);
    putLe32(s, at + 0x04, e.partSerial);
    putLe32(s, at + 0x08, e.size);
    putLe32(s, at + 0x0C, e.start);
    s[at + 0x10] = (char)e.onMenu;
    s[at + 0x11] = (char)e.installable;
    s[at + 0x12] = e.letter;
    putName(s, at + 0x14, e.volumeName);
    putName(s, at + 0x28, e.partName);
  }
  sealLvm(s);
  return s;
}

// The signature sector in the last sector of a type 0x35 partition.
inline std::string lvmSignatureSector(uint32_t start, uint32_t size, uint32_t reserved, const std::string &volume)
{
  std::string s(512, '\0');

  s.replace(0, 8, "2SCJKDRB");
  putLe32(s, 0x0C, 0x10000000u + start);
  putLe32(s, 0x10, start);
  putLe32(s, 0x14, start + size - 1);
  putLe32(s, 0x18, size);
  putLe32(s, 0x1C, reserved);
  putLe32(s, 0x20, size - reserved);
  putLe32(s, 0x30, 1);
  putName(s, 0x34, "P-" + volume);
  putName(s, 0x48, volume);
  sealLvm(s);
  return s;
}

// Two LVM volumes (a primary and the first logical) among plain partitions.
inline const char *const kLvmTable = "label: dos\n"
                                     "start=2048, size=8192, type=35\n"
                                     "start=10240, size=8192, type=83\n"
                                     "start=20480, type=5\n"
                                     "start=22528, size=8192, type=35\n"
                                     "start=32768, size=8192, type=83\n";

// The DLATs at the ends of the table tracks (32 sectors per track on a
// 64 MiB image) and the signature sectors at the ends of the volumes.
inline const uint64_t kDlats[]      = {31, 20511, 30751};
inline const uint64_t kSignatures[] = {10239, 30719};

inline void addLvmDisk(DiskImages &disks)
{
  disks.add("64M", kLvmTable);
  disks.poke(31 * 512, dlatSector(0x11110001, 64, 64, 32,
                                  {{0xAA01, 0x10000800, 8192, 2048, 'C', "SYSTEM", "P-SYSTEM"},
                                   {0, 0x10002800, 8192, 10240, 0, "", "P02"}}));
  disks.poke(20511 * 512, dlatSector(0x11110001, 64, 64, 32, {{0xAA02, 0x10005800, 8192, 22528, 'D', "DATA", "P-DATA"}}));
  disks.poke(30751 * 512, dlatSector(0x11110001, 64, 64, 32, {{0, 0x10008000, 8192, 32768, 0, "", "P06"}}));
  disks.poke(10239 * 512, lvmSignatureSector(2048, 8192, 35, "SYSTEM"));
  disks.poke(30719 * 512, lvmSignatureSector(22528, 8192, 35, "DATA"));
}

// A sector whose CRC is what the layout gives for its other bytes.
inline bool lvmSealed(const std::string &sector)
{
  return le32(sector, 8) == lvmCrc(sector);
}
}
