#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/abort.h"
#include "lib/pathsplit.h"

namespace
{
// The components a path gives, each with what is left after it ("" once
// the last was taken, whatever separators followed it); an empty or
// overlong one shows as "REFUSED".
std::vector<std::string> split(const char *path)
{
  std::vector<std::string> parts;
  const char              *p = path;
  char                     comp[8];

  for (size_t len; (len = OvNextPathComponent(&p, comp, sizeof(comp))) != 0;)
  {
    parts.push_back((len < sizeof(comp)) ? std::string(comp) + "|" + p : std::string("REFUSED|") + p);
  }
  return parts;
}

TEST(PathSplit, EitherSeparatorTrailingOnesIgnored)
{
  const struct
  {
    const char              *path;
    std::vector<std::string> parts;
  } cases[] = {
    {"", {}},
    {"\\", {}},
    {"//\\", {}},
    {"DOCS", {"DOCS|"}},
    {"DOCS\\", {"DOCS|"}},
    {"sub\\deep/n.bin", {"sub|deep/n.bin", "deep|n.bin", "n.bin|"}},
    {"sub/deep\\\\/", {"sub|deep\\\\/", "deep|"}},
    {"a b/c.d", {"a b|c.d", "c.d|"}},
    {"/sub", {"REFUSED|sub", "sub|"}},
    {"sub//deep", {"sub|/deep", "REFUSED|deep", "deep|"}},
    {"1234567/12345678/x", {"1234567|12345678/x", "REFUSED|x", "x|"}},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(c.parts, split(c.path)) << c.path;
  }
}

// The steps a path search takes, a letter each: P a component, L one it
// cannot look up; the search stops at the first L as the modules do.
std::string searchSteps(const char *path)
{
  std::string steps;
  const char *p = path;
  char        part[8];
  OvPathStep  step;

  while ((step = OvPathSearchStep(&p, part, sizeof(part))) != OV_PATH_END)
  {
    steps += (step == OV_PATH_PART) ? std::string("P:") + part + " " : std::string("L");
    if (step == OV_PATH_TOO_LONG)
    {
      break;
    }
  }
  return steps;
}

TEST(PathSplit, SearchStepsEndAtPathEndAndStopAtUnusableNames)
{
  const struct
  {
    const char *path;
    const char *steps;
  } cases[] = {
    {"", ""},
    {"\\\\", ""},
    {"sub\\deep/", "P:sub P:deep "},
    {"sub//deep", "P:sub L"},
    {"12345678\\x", "L"},
    {"1234567", "P:1234567 "},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(c.steps, searchSteps(c.path)) << c.path;
  }
}

TEST(PathSplit, SearchStepEndsOnPendingAbort)
{
  const char *p = "sub\\deep";
  char        part[8];

  OvSetPendingAbort();
  EXPECT_EQ(OV_PATH_END, OvPathSearchStep(&p, part, sizeof(part)));
  OvCancelAbort();
  EXPECT_EQ(OV_PATH_PART, OvPathSearchStep(&p, part, sizeof(part)));
  EXPECT_STREQ("sub", part);
}

// The parts a search loop over OvPathSearchNext looks up, and the answer it
// is left with; rc starts as 99 to show where it stays as it was.
std::string searchLoop(const char *path, ULONG separatorsOnly)
{
  std::string parts;
  const char *p  = path;
  char        part[8];
  ULONG       rc = 99;

  while (OvPathSearchNext(&p, part, sizeof(part), &rc, separatorsOnly))
  {
    parts += std::string(part) + " ";
  }
  return parts + "rc " + std::to_string(rc);
}

TEST(PathSplit, SearchLoopAnswersUnusableNamesAndSeparatorsAlone)
{
  const struct
  {
    const char *path;
    ULONG       separatorsOnly;
    const char *loop;
  } cases[] = {
    {"", rc_ok, "rc 99"},
    {"sub\\deep/", rc_ok, "sub deep rc 99"},
    {"sub//deep", rc_ok, "sub rc 3"},
    {"12345678\\x", rc_ok, "rc 3"},
    {"1234567", rc_path_not_found, "1234567 rc 99"},
    {"\\/", rc_ok, "rc 0"},
    {"\\/", rc_path_not_found, "rc 3"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(c.loop, searchLoop(c.path, c.separatorsOnly)) << c.path;
  }
}

TEST(PathSplit, SearchLoopEndsOnPendingAbortWithItsAnswerUntouched)
{
  const char *p  = "sub\\deep";
  char        part[8];
  ULONG       rc = 99;

  OvSetPendingAbort();
  EXPECT_FALSE(OvPathSearchNext(&p, part, sizeof(part), &rc, rc_path_not_found));
  OvCancelAbort();
  EXPECT_EQ(99u, rc);
  EXPECT_TRUE(OvPathSearchNext(&p, part, sizeof(part), &rc));
  EXPECT_STREQ("sub", part);
}
}
