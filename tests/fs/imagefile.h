// Image files as the filesystem tests look at them from outside: their
// checksum and byte regions read or patched straight in the file.
#pragma once

#include "lib/ovtypes.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fsimg
{
inline std::string sha256(const std::string &path)
{
  return qrntest::run("sha256sum " + qrntest::shellQuote(path) + " | cut -d' ' -f1").output;
}

// Bytes of a file region, read straight from the image.
inline std::vector<BYTE> bytesAt(const std::string &path, ULN64 offset, size_t count)
{
  std::vector<BYTE> data(count);
  int               fd = open(path.c_str(), O_RDONLY);

  EXPECT_GE(fd, 0);
  EXPECT_EQ(pread(fd, data.data(), count, (off_t)offset), (ssize_t)count);
  close(fd);
  return data;
}

inline void patch(const std::string &path, ULN64 offset, const std::vector<BYTE> &data)
{
  int fd = open(path.c_str(), O_WRONLY);

  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, data.data(), data.size(), (off_t)offset), (ssize_t)data.size());
  close(fd);
}
}
