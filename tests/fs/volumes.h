// Volumes made by the filesystems' own tools in a scratch folder, placed
// on an sfdisk disk where a case needs the partition listing, and the
// tools' views of them.
#pragma once

#include "lib/ovtypes.h"
#include "tests/command/image_cases.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <regex>
#include <string>
#include <unistd.h>

namespace fsvol
{
using qrntest::shellQuote;

// Output of a tool run; it must succeed.
inline std::string tool(const std::string &cmd)
{
  qrntest::RunResult r = qrntest::run(cmd + " 2>&1");

  EXPECT_EQ(r.exitCode, 0) << cmd << "\n" << r.output;
  return r.output;
}

// The first group of pattern in text, "" when absent.
inline std::string grab(const std::string &text, const std::string &pattern)
{
  std::smatch m;

  return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : "";
}

inline std::string hex8(unsigned long long v)
{
  char text[32];

  snprintf(text, sizeof(text), "0x%8.8llX", v);
  return text;
}

// An MBR disk of mib MiB whose partition 1 (type, from sector 2048) holds
// the volume image.
inline void disk(const std::string &path, unsigned mib, const std::string &volume, const char *type)
{
  unsigned long long bytes = std::stoull(tool("stat -c %s " + shellQuote(volume)));

  tool("truncate -s " + std::to_string(mib) + "M " + shellQuote(path));
  tool("printf 'label: dos\\nstart=2048, size=" + std::to_string(bytes / 512) + ", type=" + type + "\\n' | sfdisk -q " +
       shellQuote(path));
  tool("dd if=" + shellQuote(volume) + " of=" + shellQuote(path) + " bs=512 seek=2048 conv=notrunc,sparse status=none");
}

inline void readAt(const std::string &path, unsigned long long offset, void *buf, size_t size)
{
  int fd = open(path.c_str(), O_RDONLY);

  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pread(fd, buf, size, (off_t)offset), (ssize_t)size);
  close(fd);
}

inline void writeAt(const std::string &path, unsigned long long offset, const void *buf, size_t size)
{
  int fd = open(path.c_str(), O_WRONLY);

  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pwrite(fd, buf, size, (off_t)offset), (ssize_t)size);
  close(fd);
}
// A command line that must leave the volume byte for byte as it was: the
// exit code and a text it gives, on the volume as made or with its
// superblock sector zeroed first.
struct NoWriteCase
{
  const char *name;
  const char *commands;
  int         exitCode;
  const char *said;
  bool        wipeSuper;
};

inline void PrintTo(const NoWriteCase &c, std::ostream *os)
{
  *os << c.name;
}

// Runs the case in dir, where img is the volume and its superblock sector
// starts at superOffset.
inline void expectNoWrite(const qrntest::TempDir &dir, const std::string &img, const NoWriteCase &c,
                          unsigned long long superOffset)
{
  if (c.wipeSuper)
  {
    BYTE zero[512] = {};

    writeAt(img, superOffset, zero, sizeof(zero));
  }
  std::string        before = imgcase::sha256(img);
  qrntest::RunResult r      = imgcase::runIn(dir, c.commands);

  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  EXPECT_EQ(imgcase::sha256(img), before);
}
}
