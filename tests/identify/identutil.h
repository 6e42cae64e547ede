// Shared pieces of the identification tests: sectors read straight from the
// fixture images (as dd would read them), a reference checksum computed
// apart from the code under test, and a default store opened on an image.
#pragma once

#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qrnid
{
typedef std::array<uint8_t, 512> Sector;

inline std::string image(const std::string &name)
{
  return qrntest::fixtureDir() + "/ident/" + name;
}

// The 512 bytes at sector n of a file, read with the plain system call.
inline Sector readSector(const std::string &path, uint64_t n)
{
  Sector s{};
  int    fd = open(path.c_str(), O_RDONLY);

  EXPECT_GE(fd, 0) << path;
  if (fd >= 0)
  {
    EXPECT_EQ(pread(fd, s.data(), s.size(), (off_t)(n * 512)), (ssize_t)s.size()) << path;
    close(fd);
  }
  return s;
}

// for each byte: sum = rotate-left(sum + byte, 7)
inline uint32_t referenceChecksum(const Sector &s)
{
  uint32_t sum = 0;

  for (uint8_t b : s)
  {
    sum += b;
    sum = (sum << 7) | (sum >> 25);
  }
  return sum;
}

inline Sector filled(uint8_t value)
{
  Sector s;
  s.fill(value);
  return s;
}

// Colour off and an empty default store 1, with FDISK mode's empty table.
inline void resetStores()
{
  OvSetAnsiMode(OV_ANSI_OFF);
  for (ULONG s = 0; s < QRNT_STORES; s++)
  {
    (void)qrntClose(s);
  }
  qrntInitStoreInfo();
  (void)qrntSetDefaultStore(1);
  qrnEmptyHandlerTable();
  qrna->readOnly = 1;
  qrna->batch    = 1;
  qrna->geoCalc  = 0;
}

inline ULONG openImage(const std::string &path)
{
  ULONG files = 0;
  return qrntOpenImageFile(1, path.c_str(), FALSE, TRUE, FALSE, &files);
}
}
