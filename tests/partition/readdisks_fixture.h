// Shared set-up of the disk-reading tests: a clean media map and stores,
// images made by the fixture script in a scratch folder, and raw access to
// those images and to memory disks for patching tables.
#pragma once

#include "lib/memory.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/memdisk.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qrntest
{
class DiskReading : public ::testing::Test
{
public:
  static void patchBytes(const std::string &path, off_t offset, const void *data, size_t length)
  {
    int fd = open(path.c_str(), O_WRONLY);

    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, data, length, offset), (ssize_t)length);
    close(fd);
  }

protected:
  void SetUp() override
  {
    qrna->warnLevel = 0;
    qrna->gptAuto   = 1;
    ASSERT_EQ(batchStores(), rc_ok);
  }
  void TearDown() override
  {
    closeStoresAndMappings();
    qrnFreeDiskInfo();
    (void)qrntSwitch2ReadOnly(nullptr, FALSE, FALSE);
    qrna->batch = 0;
  }

  // Runs the fixture script once per test program into a scratch folder.
  static const std::string &images()
  {
    static TempDir     dir;
    static std::string made;

    if (made.empty())
    {
      std::string source = __FILE__;
      std::string script = source.substr(0, source.rfind("/partition/")) + "/fixtures/make_disks_mbr.sh";
      RunResult   r      = run("bash " + shellQuote(script) + " " + shellQuote(dir.path()));

      EXPECT_EQ(r.exitCode, 0) << r.output;
      made = dir.path();
    }
    return made;
  }

  // A private copy of a fixture image, so a test may patch it.
  std::string copyImage(const std::string &name)
  {
    std::string to = scratch_.file(name);

    EXPECT_EQ(run("cp " + shellQuote(images() + "/" + name) + " " + shellQuote(to)).exitCode, 0);
    return to;
  }


  // Attaches an image as the next disk; its number.
  USHORT attach(const std::string &path)
  {
    EXPECT_EQ(qrnmCreateImageDisk(path.c_str()), rc_ok);
    return pMediaMapped;
  }

  TempDir scratch_;
};

// An MBR/EBR sector with up to two entries, for building chains on a
// memory disk.
struct XbrSector
{
  BYTE b[512] = {};

  void entry(int slot, BYTE type, ULONG start, ULONG size, BYTE status = 0)
  {
    BYTE *e = b + 446 + 16 * slot;

    e[0] = status;
    e[4] = type;
    for (int i = 0; i < 4; i++)
    {
      e[8 + i]  = (BYTE)(start >> (8 * i));
      e[12 + i] = (BYTE)(size >> (8 * i));
    }
    b[510] = 0x55;
    b[511] = 0xAA;
  }
};
}
