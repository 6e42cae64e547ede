// JFS volumes made by mkfs.jfs in a scratch folder, patched in place by
// the tests, and the tools' views of them.
#pragma once

#include "fs/jfs/jfs_ondisk.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <string>
#include <unistd.h>

namespace jfsimg
{
using qrntest::shellQuote;

// Output of a tool run; it must succeed.
inline std::string tool(const std::string &cmd)
{
  qrntest::RunResult r = qrntest::run(cmd + " 2>&1");

  EXPECT_EQ(r.exitCode, 0) << cmd << "\n" << r.output;
  return r.output;
}

// A fresh sparse volume of the given size (MiB).
inline void make(const std::string &path, unsigned mib, const char *label = "QTEST")
{
  tool("truncate -s " + std::to_string(mib) + "M " + shellQuote(path));
  tool("mkfs.jfs -q -L " + shellQuote(label) + " " + shellQuote(path));
}

inline void readSector(const std::string &path, ULN64 lsn, void *buf)
{
  int fd = open(path.c_str(), O_RDONLY);

  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pread(fd, buf, 512, (off_t)(lsn * 512)), 512);
  close(fd);
}

inline void writeSector(const std::string &path, ULN64 lsn, const void *buf)
{
  int fd = open(path.c_str(), O_WRONLY);

  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pwrite(fd, buf, 512, (off_t)(lsn * 512)), 512);
  close(fd);
}

// Changes one superblock copy through f(S_JFSUP &).
template <typename F> void patchSuper(const std::string &path, ULN64 lsn, F f)
{
  BYTE sec[512];

  readSector(path, lsn, sec);
  f(*(S_JFSUP *)sec);
  writeSector(path, lsn, sec);
}

// A field of jfs_debugfs's display, as a number.
inline unsigned long long debugfsField(const std::string &path, const std::string &cmd, const std::string &field)
{
  std::string out = tool("printf '" + cmd + "\\nx\\nquit\\n' | jfs_debugfs " + shellQuote(path));
  std::smatch m;

  if (!std::regex_search(out, m, std::regex(field + ":?\\s+(0x[0-9a-fA-F]+|\\d+)")))
  {
    ADD_FAILURE() << "no " << field << " in\n" << out;
    return 0;
  }
  return std::stoull(m[1].str(), nullptr, 0);
}
}
