// FAT mode on an image the test makes with mkfs.fat and mtools in its
// scratch folder: the shell that makes and checks it, the mode set up on
// it in-process (read-only if asked), and standard input holding the
// answers to the questions a command asks.
#pragma once

#include "command/command.h"
#include "fs/fat/fat_mode.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "partition/diskinfo.h"
#include "tests/fs/fsimage.h"
#include "tests/support/capture.h"

#include <unistd.h>

namespace fatmode
{
using fsimg::shellQuote;

class FatModeImage : public ::testing::Test
{
protected:
  void SetUp() override { savedIn_ = dup(STDIN_FILENO); }
  void TearDown() override
  {
    close();
    dup2(savedIn_, STDIN_FILENO);
    ::close(savedIn_);
    qrna->batch = 1;
    OvCancelAbort();
  }

  // Runs the shell in the scratch folder, where it makes v.img.
  void make(const std::string &shell)
  {
    qrntest::RunResult r = qrntest::run("cd " + shellQuote(dir_.path()) + " && export MTOOLS_SKIP_CHECK=1 && { " +
                                        shell + "; } 2>&1");

    ASSERT_EQ(r.exitCode, 0) << shell << "\n" << r.output;
  }
  std::string sh(const std::string &shell)
  {
    return qrntest::run("cd " + shellQuote(dir_.path()) + " && export MTOOLS_SKIP_CHECK=1 && { " + shell +
                        "; } 2>&1").output;
  }
  bool ok(const std::string &shell)
  {
    return qrntest::run("cd " + shellQuote(dir_.path()) + " && export MTOOLS_SKIP_CHECK=1 && { " + shell +
                        "; } >/dev/null 2>&1").exitCode == 0;
  }
  std::string img() const { return dir_.file("v.img"); }

  // Opens v.img as the default store and sets FAT mode up on it.
  void open(bool readOnly = false)
  {
    static BYTE                boot[QRN_BREC_SECTORS * 512];
    qrntest::PrintCapture      cap;

    qrna->boot   = boot;
    qrntest::useFallbackSectorList();
    ASSERT_EQ(qrntest::openImageStore(img(), TRUE), rc_ok);
    if (readOnly)
    {
      ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
    }
    ASSERT_EQ(qrntReadLsn(1, 0, 8, qrna->boot), rc_ok);
    ASSERT_EQ(qrnFatInit("FAT"), rc_ok) << cap.text();
    opened_ = true;
  }
  void close()
  {
    if (opened_)
    {
      qrntest::PrintCapture cap;

      (void)qrna->FsClose(0, 0, nullptr, nullptr);
      qrntest::closeStoresAndMappings();
      opened_ = false;
    }
  }
  void answer(const std::string &bytes)
  {
    int fds[2];

    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
  }

  qrntest::TempDir dir_;
  int              savedIn_ = -1;
  bool             opened_  = false;
};
}
