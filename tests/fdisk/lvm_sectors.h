// OS/2 LVM sectors built and checked by the tests from the published
// layouts, with their CRC computed here, independently of the program.
#pragma once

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
}
