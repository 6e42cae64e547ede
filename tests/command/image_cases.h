// End-to-end runs on copies of fixture images: each case names the images
// it needs, which are copied into a fresh working folder, so that a case
// that writes never changes what another case reads.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace imgcase
{
struct Case
{
  const char               *name;
  std::vector<const char *> images;      // fixture names copied into the working folder
  const char               *commands;
  int                       exitCode;
  std::vector<const char *> expect;      // substrings that appear in this order
  std::vector<const char *> absent = {};
  const char               *switches = nullptr;
  const char               *input = nullptr;   // piped to standard input
};

inline void PrintTo(const Case &c, std::ostream *os)
{
  *os << c.name;
}

inline std::string sha256(const std::string &path)
{
  qrntest::RunResult r = qrntest::run("sha256sum " + qrntest::shellQuote(path));

  return r.output.substr(0, 64);
}

inline void copyImages(const qrntest::TempDir &dir, const std::vector<const char *> &images)
{
  for (const char *img : images)
  {
    std::string from = qrntest::fixtureDir() + "/" + img;
    qrntest::RunResult r = qrntest::run("cp " + qrntest::shellQuote(from) + " " +
                                        qrntest::shellQuote(dir.file(img)));

    ASSERT_EQ(0, r.exitCode) << "fixture missing: " << from;
  }
}

// Runs the program in the folder; its output, checked to be plain text.
inline qrntest::RunResult runIn(const qrntest::TempDir &dir, const char *commands,
                                const char *switches = nullptr, const char *input = nullptr)
{
  qrne2e::Case c = {"", commands, 0, {}};

  c.switches = switches;
  c.input    = input;
  qrntest::RunResult r = qrne2e::runCase(c, dir.path());

  r.output = qrne2e::plainText(r.output);
  return r;
}

inline void expectInOrder(const std::string &text, const std::vector<const char *> &expect,
                          const std::vector<const char *> &absent)
{
  size_t pos = 0;

  for (const char *e : expect)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << "missing, or out of order: \"" << e << "\"";
    if (at != std::string::npos)
      pos = at + strlen(e);
  }
  for (const char *a : absent)
    EXPECT_EQ(std::string::npos, text.find(a)) << "unexpected: \"" << a << "\"";
}

inline void checkCase(const Case &c)
{
  qrntest::TempDir dir;

  copyImages(dir, c.images);
  qrntest::RunResult r = runIn(dir, c.commands, c.switches, c.input);

  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  EXPECT_EQ(c.exitCode, r.exitCode);
  expectInOrder(r.output, c.expect, c.absent);
}
}
