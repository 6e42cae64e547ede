#include <gtest/gtest.h>

#include <string>
#include <vector>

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
}
