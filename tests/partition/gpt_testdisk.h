// Shared pieces of the partition-table and GPT tests: private copies of
// the images tests/fixtures/make_gpt_images.sh writes, such a copy
// attached as disk 1 of the media map and opened as the default store, and
// a disk model of that one disk built by hand (the disk reader is not part
// of these tests).  What real tools say about an image is read by running
// them on the copy.
#pragma once

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qrngpt
{
inline std::string builder()
{
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../fixtures/make_gpt_images.sh";
}

// The fixture folder of the set-up when it ran, else a private one made by
// the same builder (the partition tests do not wait for the set-up).
inline std::string fixture(const std::string &name)
{
  static std::unique_ptr<qrntest::TempDir> own;
  static std::string                       dir;
  struct stat                              st;

  if (dir.empty())
  {
    dir = qrntest::fixtureDir() + "/gpt";
    if (stat((dir + "/gpt_basic.img").c_str(), &st) != 0)
    {
      own = std::make_unique<qrntest::TempDir>();
      qrntest::RunResult r = qrntest::run("bash " + qrntest::shellQuote(builder()) + " " + own->path());
      EXPECT_EQ(r.exitCode, 0) << r.output;
      dir = own->path() + "/gpt";
    }
  }
  return dir + "/" + name;
}

// A tool's output on an image, standard error included.
inline std::string tool(const std::string &command, const std::string &img)
{
  return qrntest::run(command + " " + qrntest::shellQuote(img)).output;
}

inline std::string sha(const std::string &img)
{
  return tool("sha256sum <", img);
}

// A copy of a fixture image attached as disk 1 and opened as the default
// store (store 1), with a disk record for it; colour off, batch mode on.
class GptDisk : public testing::Test
{
protected:
  void attach(const std::string &name)
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    for (ULONG s = 0; s < QRNT_STORES; s++)
    {
      (void)qrntClose(s);
    }
    qrntInitStoreInfo();
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
    qrnEmptyHandlerTable();
    qrna->readOnly = 0;
    qrna->batch    = 1;
    OvSetBatchMode(TRUE);
    img_ = dir_.file(name);
    ASSERT_EQ(qrntest::run("cp --sparse=always " + qrntest::shellQuote(fixture(name)) + " " +
                           qrntest::shellQuote(img_)).exitCode, 0);
    fd_ = open(img_.c_str(), O_RDWR);
    ASSERT_GE(fd_, 0);
    qrnidisk[1] = {};
    qrnidisk[1].handle = (ULONG)fd_;
    qrnidisk[1].heads  = 255;
    qrnidisk[1].secs   = 63;
    qrnidisk[1].sectors = imageSectors();
    snprintf(qrnidisk[1].name, sizeof(qrnidisk[1].name), "%s", img_.c_str());
    qrnImageDisks = 1;
    ASSERT_EQ(qrnAddMediaMapping('I', 1, 1, NULL, img_.c_str(), FALSE), rc_ok);
    ASSERT_EQ(qrnSelectDisk(1, FALSE, FALSE), rc_ok);
    buildModel();
  }

  ULN64 imageSectors() const
  {
    struct stat st;

    return (fstat(fd_, &st) == 0) ? (ULN64)st.st_size / 512 : 0;
  }

  // One disk record for the attached image; its GPT copies loaded when asked.
  void buildModel()
  {
    struct stat st;

    qrnFreeDiskInfo();
    qrnDiskInfo = (QRNDISKINFO *)OvAllocMemory(2, sizeof(QRNDISKINFO));
    qrnPartInfo = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
    ASSERT_NE(qrnDiskInfo, nullptr);
    ASSERT_NE(qrnPartInfo, nullptr);
    qrnDisks = 1;
    ASSERT_EQ(stat(img_.c_str(), &st), 0);
    disk()->disknr   = 1;
    disk()->bpsector = 512;
    disk()->sectors  = (ULN64)st.st_size / 512;
    disk()->geohead  = 255;
    disk()->geosect  = 63;
    strcpy(disk()->pstyle, "GPT");
  }

  QRNDISKINFO *disk() { return &qrnDiskInfo[1]; }

  ULONG load(BOOL *pv = nullptr, BOOL *av = nullptr)
  {
    return qrnGptReadAlternate(disk(), disk()->sectors - 1, pv, av);
  }

  const S_GPTHDR *hdr() { return reinterpret_cast<const S_GPTHDR *>(disk()->gptHdr); }

  BYTE *entry(ULONG i) { return disk()->gptArray + (size_t)i * 128; }

  // Overwrites sectors of the image behind the store's back, as dd would.
  void poke(ULN64 psn, const std::string &bytes)
  {
    ASSERT_EQ(pwrite(fd_, bytes.data(), bytes.size(), (off_t)(psn * 512)), (ssize_t)bytes.size());
  }

  std::string peek(ULN64 psn, size_t bytes)
  {
    std::string s(bytes, '\0');
    EXPECT_EQ(pread(fd_, &s[0], bytes, (off_t)(psn * 512)), (ssize_t)bytes);
    return s;
  }

  void TearDown() override
  {
    qrnFreeDiskInfo();
    for (ULONG s = 0; s < QRNT_STORES; s++)
    {
      (void)qrntClose(s);
    }
    if (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(1, FALSE);
    }
    qrna->batch = 0;
    OvSetBatchMode(FALSE);
  }

  qrntest::TempDir dir_;
  std::string      img_;
  int              fd_ = -1;
};
}
