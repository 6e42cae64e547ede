// An image made at test time by a partitioning tool, attached in process
// as disk 1 with FDISK mode installed, for the edits whose command front
// is not built yet; raw sector access for checking what they wrote.
#pragma once

#include "command/modeselect.h"
#include "fdisk/fdisk.h"
#include "lib/args.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qrntest
{
class AttachedImage : public testing::Test
{
protected:
  // size for truncate, then the shell set-up run with the image's path
  // (and the file input as its standard input, when given).
  void attach(const std::string &size, const std::string &setup, const std::string &input = "",
              bool checksum = true)
  {
    ASSERT_EQ(rc_ok, parseBatchArgs());
    ASSERT_EQ(batchStores(), rc_ok);
    img_ = dir_.file("disk.img");
    ASSERT_EQ(0, run("truncate -s " + size + " " + shellQuote(img_) + " && " + setup + " " + shellQuote(img_) +
                     (input.empty() ? std::string() : " < " + shellQuote(input)) + " >/dev/null")
                   .exitCode);
    pristine_ = checksum ? readAll() : "";     // a large sparse image is not read through
    ASSERT_EQ(qrnmCreateImageDisk(img_.c_str()), rc_ok);
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnSelectDisk(1, FALSE, FALSE), rc_ok);
    (void)qrnFdskInit();
  }

  // A 64 MiB image with the sfdisk table on it.
  void attachTable(const std::string &table)
  {
    writeFile(dir_.file("t"), table);
    attach("64M", "sfdisk -q", dir_.file("t"));
  }

  void TearDown() override
  {
    if (std::string(OvaGetArgv(OVA_SEL_CURRENT, 0)) != "qrntest")
    {
      (void)OvaDropParsedCommand(FALSE);           // the command a case parsed
    }
    (void)qrnCloseFileSystem();
    closeStoresAndMappings();
    qrnFreeDiskInfo();
    qrna->batch = 0;
  }

  std::string sector(uint64_t psn)
  {
    std::ifstream f(img_, std::ios::binary);
    std::string   s(512, '\0');

    f.seekg((std::streamoff)(psn * 512));
    f.read(&s[0], 512);
    return s;
  }

  void poke(uint64_t offset, const std::string &bytes)
  {
    std::fstream f(img_, std::ios::binary | std::ios::in | std::ios::out);

    f.seekp((std::streamoff)offset);
    f.write(bytes.data(), (std::streamsize)bytes.size());
  }

  std::string readAll() { return run("sha256sum < " + shellQuote(img_)).output; }

  // A tool's output on the image, its path taken out.
  std::string tool(const std::string &command)
  {
    std::string out = run(command + " " + shellQuote(img_) + " 2>&1").output;
    size_t      at;

    while ((at = out.find(img_)) != std::string::npos)
    {
      out.erase(at, img_.size());
    }
    return out;
  }

  TempDir     dir_;
  std::string img_;
  std::string pristine_;               // checksum before the attach
};
}
