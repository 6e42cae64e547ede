// Helpers of the image tests: a scratch folder holding a copy of the image
// disk fixture, runs of the program in it, and an independent reader of
// the IMZ block stream.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace imgtest
{
inline constexpr uint64_t kDiskSectors = 5ull * 255 * 63;

inline uint32_t get32(const std::string &s, size_t at)
{
  return (uint32_t)(uint8_t)s[at] | ((uint32_t)(uint8_t)s[at + 1] << 8) | ((uint32_t)(uint8_t)s[at + 2] << 16) |
         ((uint32_t)(uint8_t)s[at + 3] << 24);
}

inline uint16_t get16(const std::string &s, size_t at)
{
  return (uint16_t)((uint8_t)s[at] | ((uint8_t)s[at + 1] << 8));
}

inline void put32(std::string &s, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++)
    s[at + i] = (char)(v >> (8 * i));
}

inline uint32_t crc32(const char *p, size_t n)
{
  uint32_t c = 0xFFFFFFFF;

  for (size_t i = 0; i < n; i++)
  {
    c ^= (uint8_t)p[i];
    for (int k = 0; k < 8; k++)
      c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
  }
  return ~c;
}

inline uint64_t fileSize(const std::string &path)
{
  struct stat st;

  return (stat(path.c_str(), &st) == 0) ? (uint64_t)st.st_size : 0;
}

// The partition lines of a part listing (those with a table entry number;
// free space around them follows the disk's size in whole cylinders),
// without the id column, which counts the disks, and the size column.
inline std::vector<std::string> partitionLines(const std::string &out)
{
  std::vector<std::string> lines;
  std::istringstream       in(out);
  std::string              line;

  while (std::getline(in, line))
  {
    if ((line.size() > 8) && (line[0] == '|') && isdigit((unsigned char)line[1]) && isdigit((unsigned char)line[6]))
    {
      lines.push_back(line.substr(3, line.rfind('|') - 3 - 12));
    }
  }
  return lines;
}

// One block of the stream as the format tables describe it.
struct Block
{
  uint16_t code;
  uint64_t offset;        // of the code
  uint32_t length;        // as stored (0 for the 2-byte forms)
  bool     hasCrc;
  uint32_t crc;
  uint64_t dataAt;        // data bytes start
};

struct Stream
{
  std::string        signature;
  uint32_t           bufBytes = 0;
  bool               wide     = false;
  std::vector<Block> blocks;
  bool               endsWithMark = false;
  uint16_t           markSeq      = 0;
  uint64_t           end          = 0;     // where the walk stopped
};

inline bool codeHasCrc(uint16_t c)
{
  return c == 0x0010 || c == 0x001C || (c & 0xFF00) == 0xFC00 || c == 0xEEFC;
}

inline bool codeIsShort(uint16_t c)
{
  return c == 0xEEFB || (c & 0xFF00) == 0xFB00;
}

inline bool codeIsData(uint16_t c)
{
  return c == 0x0000 || c == 0x0010 || c == 0x000C || c == 0x001C;
}

// Walks the blocks of one IMZ file from offset 512.
inline Stream walk(const std::string &file)
{
  Stream   s;
  uint64_t pos;

  s.signature = file.substr(512, 6);
  s.wide      = get32(file, 464) > 0xFFFF;
  s.bufBytes  = s.wide ? get32(file, 518) : get16(file, 518);
  pos         = 518 + (s.wide ? 4 : 2);
  while (pos + 2 <= file.size())
  {
    Block b = {};

    b.code   = get16(file, pos);
    b.offset = pos;
    pos += 2;
    if (b.code == 0xEFEF)
    {
      s.endsWithMark = true;
      s.markSeq      = get16(file, pos);
      pos += 2;
      break;
    }
    if (!codeIsShort(b.code))
    {
      b.length = s.wide ? get32(file, pos) : get16(file, pos);
      pos += s.wide ? 4 : 2;
    }
    b.hasCrc = codeHasCrc(b.code);
    if (b.hasCrc)
    {
      b.crc = get32(file, pos);
      pos += 4;
    }
    b.dataAt = pos;
    if (codeIsData(b.code))
      pos += b.length;
    s.blocks.push_back(b);
  }
  s.end = pos;
  return s;
}

// A scratch folder with the fixture disk copied in as disk1.raw.
class ImageDir : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string src = qrntest::fixtureDir() + "/imgdisk.raw";
    ASSERT_GT(fileSize(src), 0u) << "fixture missing: " << src;
    ASSERT_EQ(sh("cp " + qrntest::shellQuote(src) + " disk1.raw").exitCode, 0);
  }

  std::string file(const std::string &name) const { return dir.file(name); }
  std::string read(const std::string &name) const { return qrntest::readFile(file(name)); }

  qrntest::RunResult sh(const std::string &line) const
  {
    return qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && " + line);
  }

  // The program in batch mode with the commands, output without colours.
  qrntest::RunResult quarn(const std::string &commands, const char *input = nullptr,
                           const char *switches = nullptr) const
  {
    qrne2e::Case c = {"run", nullptr, 0, {}};

    c.commands = commands.c_str();
    c.input    = input;
    c.switches = switches;
    qrntest::RunResult r = qrne2e::runCase(c, dir.path());
    r.output = qrne2e::plainText(r.output);
    return r;
  }

  static bool has(const qrntest::RunResult &r, const std::string &text)
  {
    return r.output.find(text) != std::string::npos;
  }

  std::string sha(const std::string &name) const
  {
    qrntest::RunResult r = sh("sha256sum " + qrntest::shellQuote(name) + " | cut -c1-64");
    return r.output;
  }

  qrntest::TempDir dir;
};
}
