// A stand-in for the X clipboard tool, first on PATH while the object
// lives: a copy lands in a file beside it and a paste reads that file, so
// the clipboard tests need no display and leave the user's clipboard alone.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace qrntest
{
class FakeClipboard
{
public:
  FakeClipboard() : oldPath_(getenv("PATH") != nullptr ? getenv("PATH") : "")
  {
    writeFile(dir_.file("xclip"), "#!/bin/sh\n"
                                  "d=\"$(dirname \"$0\")\"\n"
                                  "case \"$*\" in\n"
                                  "  *-o*) cat \"$d/clip\" ;;\n"
                                  "  *) cat > \"$d/clip\" ;;\n"
                                  "esac\n");
    EXPECT_EQ(0, chmod(dir_.file("xclip").c_str(), 0755));
    setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeClipboard() { setenv("PATH", oldPath_.c_str(), 1); }
  FakeClipboard(const FakeClipboard &) = delete;
  FakeClipboard &operator=(const FakeClipboard &) = delete;

  // What the last copy left, or what the next paste gives.
  std::string text() const { return readFile(dir_.file("clip")); }
  void        set(const std::string &t) const { writeFile(dir_.file("clip"), t); }

private:
  TempDir     dir_;
  std::string oldPath_;
};
}
