// Images of the partitioning-sector view tests: those the fixture set-up
// built when it ran, else a private set made by the same builder for this
// test process (the partition tests do not wait for the set-up).
#pragma once

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace qrnsv
{
inline std::string builder()
{
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../fixtures/make_sectorviews_fs.sh";
}

inline std::string image(const char *name)
{
  static std::unique_ptr<qrntest::TempDir> own;
  static std::string                       dir;
  struct stat                              st;

  if (dir.empty())
  {
    dir = qrntest::fixtureDir() + "/sectorviews";
    if (stat((dir + "/ntfs.img").c_str(), &st) != 0)
    {
      own = std::make_unique<qrntest::TempDir>();
      qrntest::RunResult r = qrntest::run("bash " + qrntest::shellQuote(builder()) + " " + own->path());
      EXPECT_EQ(r.exitCode, 0) << r.output;
      dir = own->path() + "/sectorviews";
    }
  }
  return dir + "/" + name;
}
}
