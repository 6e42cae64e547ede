// A private copy of a fixture volume and runs of the program on it.
#pragma once

#include "tests/command/image_cases.h"
#include "tests/fs/ntfs/ntimage.h"

namespace ntimg
{
struct Copy
{
  explicit Copy(const std::string &name) : path(dir.file(name)), image(name)
  {
    EXPECT_EQ(qrntest::run("cp --sparse=always " + shellQuote(fixture(name)) + " " + shellQuote(path)).exitCode, 0);
  }
  qrntest::RunResult run(const std::string &cmds) const { return imgcase::runIn(dir, cmds.c_str()); }
  // The image opened read-only (with opts after "im"), then the commands.
  qrntest::RunResult read(const std::string &cmds, const std::string &opts = "") const
  {
    return run("im " + image + opts + "#" + cmds);
  }
  // The image opened for writing, then the commands.
  qrntest::RunResult write(const std::string &cmds) const { return read(cmds, " -R-"); }
  // A host tool run on the copy, its output with errors.
  std::string tool(const std::string &cmd) const { return qrntest::run(cmd + " " + shellQuote(path) + " 2>&1").output; }

  qrntest::TempDir dir;
  std::string      path;
  std::string      image;
};

inline size_t count(const std::string &text, const std::string &what)
{
  size_t n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
  {
    n++;
  }
  return n;
}
}
