#include "lib/packedtexts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{

#define TWO_EMPTY "", ""

// Empty texts matter: help pages are padded with them, and a packing that
// ran them together would shift every later line.
QRN_PACKED_TEXTS(mixedChars, "#000 Title", "", " a line", TWO_EMPTY, "#10 Next", "", NULL,);
QRN_PACKED_TEXTS(onlyEndChars, NULL);
QRN_PACKED_TEXTS(noEndChars, "one", "two");

std::vector<std::string> listed(char **list, size_t count)
{
  std::vector<std::string> out;
  for (size_t i = 0; i < count; i++)
  {
    out.emplace_back(list[i]);
  }
  return out;
}

TEST(PackedTexts, ListGivesEveryTextInOrderAndEndsWithNull)
{
  char **list = qrnTextList<mixedChars>();

  ASSERT_EQ(7u, mixedChars.count);
  EXPECT_EQ((std::vector<std::string>{"#000 Title", "", " a line", "", "", "#10 Next", ""}),
            listed(list, 7));
  EXPECT_EQ(nullptr, list[7]);
  EXPECT_EQ(list, qrnTextList<mixedChars>());     // made once, the same list later

  EXPECT_EQ(0u, onlyEndChars.count);
  EXPECT_EQ(nullptr, qrnTextList<onlyEndChars>()[0]);

  char **two = qrnTextList<noEndChars>();
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), listed(two, 2));
  EXPECT_EQ(nullptr, two[2]);
}

}  // namespace
