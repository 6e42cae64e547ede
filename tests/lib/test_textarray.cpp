#include "lib/strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/memory.h"

namespace
{

// The lines of a text array up to its NULL, and the number of entries.
std::vector<std::string> linesOf(char **text)
{
  std::vector<std::string> v;
  for (int i = 0; text != nullptr && text[i] != nullptr; i++)
  {
    v.emplace_back(text[i]);
  }
  return v;
}

FILE *streamWith(const std::string &content)
{
  FILE *fp = tmpfile();
  if (fp != nullptr)
  {
    fwrite(content.data(), 1, content.size(), fp);   // left at its end on purpose
  }
  return fp;
}

std::vector<std::string> blanks(int n) { return std::vector<std::string>(n, ""); }

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
  std::vector<std::string> all;
  for (const auto &p : parts)
  {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

class TextArray : public ::testing::Test
{
protected:
  void SetUp() override { blocks_ = ovMemoryBlocksInUse(); }
  void TearDown() override { EXPECT_EQ(ovMemoryBlocksInUse(), blocks_) << "text array not freed"; }
  long blocks_ = 0;
};

TEST_F(TextArray, FileReadWhole)
{
  FILE *fp = streamWith("first\r\nsecond\n;;ENDHELP\nhidden\n;;HELP\nin help\n;#title\nlast");
  ASSERT_NE(fp, nullptr);
  int lines = -1;
  char **text = ovFile2Text(fp, &lines, FALSE);
  fclose(fp);
  ASSERT_NE(text, nullptr);

  // Without the help flag the end marker is dropped and hides what follows
  // up to the next section marker, which is taken as an ordinary line; a
  // title gets its 50 empty lines before it.
  auto want = join({{"first", "second", ";;HELP", "in help"}, blanks(50), {";#title", "last"}, blanks(50)});
  EXPECT_EQ(linesOf(text), want);
  EXPECT_EQ(lines, 5 + 51 + 50);
  EXPECT_EQ(lines, (int)want.size());
  ovFreeText(text);
}

TEST_F(TextArray, FileHelpSectionsOnly)
{
  FILE *fp = streamWith(
    "say 'script'\n"
    ";;HELP\n"
    ";#first title\n"
    "; help line\n"
    ";;ENDHELP\n"
    "say 'more script'\n"
    ";;HELP\n"
    ";#second title\r\n"
    ";\n"
    ";;ENDHELP\n");
  ASSERT_NE(fp, nullptr);
  int lines = -1;
  char **text = ovFile2Text(fp, &lines, TRUE);
  fclose(fp);
  ASSERT_NE(text, nullptr);

  // The leading ';' goes; the first title gets no empty lines before it.
  auto want = join({{"#first title", " help line"}, blanks(50), {"#second title", ""}, blanks(50)});
  EXPECT_EQ(linesOf(text), want);
  EXPECT_EQ(lines, 51 + 1 + 51 + 1 + 50);
  EXPECT_EQ(text[lines], nullptr);
  ovFreeText(text);
}

TEST_F(TextArray, FileLongLineContinuesAndEmptyFile)
{
  std::string longline(5000, 'x');
  FILE *fp = streamWith(longline + "\nend\n");
  ASSERT_NE(fp, nullptr);
  int lines = 0;
  char **text = ovFile2Text(fp, &lines, FALSE);
  fclose(fp);
  ASSERT_NE(text, nullptr);
  auto got = linesOf(text);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], std::string(4095, 'x'));
  EXPECT_EQ(got[1], std::string(905, 'x'));
  EXPECT_EQ(got[2], "end");
  ovFreeText(text);

  fp = streamWith("");
  ASSERT_NE(fp, nullptr);
  text = ovFile2Text(fp, &lines, TRUE);
  fclose(fp);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(linesOf(text), blanks(50));
  EXPECT_EQ(lines, 50);
  ovFreeText(text);

  EXPECT_EQ(ovFile2Text(nullptr, &lines, FALSE), nullptr);
  ovFreeText(nullptr);
}

TEST_F(TextArray, WordWrap)
{
  struct Case { const char *text; int width; std::vector<std::string> want; int longest; };
  const Case cases[] = {
    {"aaa bbb ccc",         7, {"aaa bbb", "ccc"},             7},
    {"aaa bbb ccc",         6, {"aaa", "bbb", "ccc"},          3},
    {"abcdefghij",          4, {"abcd", "efgh", "ij"},         4},   // no blank: hard cut
    {"one\ntwo\n\nthree",  20, {"one", "two", "", "three"},     5},
    {"trailing\n",         20, {"trailing"},                   8},
    {"aaa  bbb",            4, {"aaa ", "bbb"},                4},   // cut at the last blank in reach
    {"aaa  bbb",            3, {"aaa", " ", "bbb"},            3},   // a blank before a blank stays
    {"",                   10, {},                             0},
  };
  for (const Case &c : cases)
  {
    int width = c.width;
    int lines = -1;
    char **text = ovString2Text(c.text, &width, &lines);
    ASSERT_NE(text, nullptr) << c.text;
    EXPECT_EQ(linesOf(text), c.want) << c.text << " / " << c.width;
    EXPECT_EQ(lines, (int)c.want.size()) << c.text;
    EXPECT_EQ(width, c.longest) << c.text;
    ovFreeText(text);
  }
  int width = 10;
  int lines = 0;
  EXPECT_EQ(ovString2Text(nullptr, &width, &lines), nullptr);
}

TEST_F(TextArray, WordWrapNeverOverrunsItsLineRoom)
{
  // Width 1 over a text of blanks and newlines makes the most lines a text
  // of this length can give.
  std::string s;
  for (int i = 0; i < 200; i++)
  {
    s += (i % 3 == 0) ? "\n" : (i % 3 == 1) ? " " : "x";
  }
  int width = 1;
  int lines = 0;
  char **text = ovString2Text(s.c_str(), &width, &lines);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ((int)linesOf(text).size(), lines);
  EXPECT_LE(lines, 3 * 200 / 1 + 8);
  ovFreeText(text);
}

TEST_F(TextArray, Search)
{
  char l0[] = "# Intro";
  char l1[] = "The quick brown fox";
  char l2[] = "foxes are quick";
  char l3[] = "#Fox title";
  char l4[] = "nothing here";
  char *text[] = {l0, l1, l2, l3, l4, nullptr};

  struct Case
  {
    const char *what; BOOL cs; BOOL word; BOOL back; BOOL titles;
    int from; BOOL found; int line; int column;
  };
  const Case cases[] = {
    {"fox",   FALSE, FALSE, FALSE, FALSE, -1, TRUE,  1, 16},
    {"fox",   FALSE, FALSE, FALSE, FALSE,  1, TRUE,  2, 0},
    {"fox",   FALSE, FALSE, FALSE, FALSE,  2, TRUE,  3, 1},
    {"fox",   TRUE,  FALSE, FALSE, FALSE,  2, FALSE, 2, 7},   // "#Fox" differs in case
    {"fox",   FALSE, TRUE,  FALSE, FALSE, -1, TRUE,  1, 16},  // at the line's end: the blank appended
    {"fox",   FALSE, TRUE,  FALSE, FALSE,  1, FALSE, 1, 7},   // "foxes", "#fox": not whole words
    {"quick", FALSE, FALSE, TRUE,  FALSE, 99, TRUE,  2, 10},  // beyond the text: from the last line
    {"quick", FALSE, FALSE, TRUE,  FALSE,  2, TRUE,  1, 4},
    {"quick", FALSE, FALSE, TRUE,  FALSE,  0, FALSE, 0, 7},   // nothing before line 0
    {"fox",   FALSE, FALSE, FALSE, TRUE,  -1, TRUE,  3, 1},   // titles only
    {"intro", FALSE, FALSE, FALSE, FALSE, 99, TRUE,  0, 2},   // beyond the text: from line 0
    {"Intro", TRUE,  FALSE, FALSE, FALSE,  0, FALSE, 0, 7},
  };
  for (const Case &c : cases)
  {
    int line = c.from;
    int column = 7;
    BOOL found = ovTextSearch(text, c.what, c.cs, c.word, c.back, c.titles, &line, &column);
    EXPECT_EQ(found, c.found) << c.what << " from " << c.from;
    EXPECT_EQ(line, c.found ? c.line : c.from) << c.what << " from " << c.from;
    EXPECT_EQ(column, c.found ? c.column : 7) << c.what << " from " << c.from;
  }
}

TEST_F(TextArray, SearchCutsLongPatternsAndLines)
{
  std::string longline = std::string(600, 'a') + "needle";
  char *text[] = {longline.data(), nullptr};
  int line = -1;
  int column = 0;
  EXPECT_FALSE(ovTextSearch(text, "needle", TRUE, FALSE, FALSE, FALSE, &line, &column))
    << "lines are compared up to 510 characters";

  std::string pattern = std::string(126, 'b') + "zzz";
  std::string hay = "x" + std::string(126, 'b') + "y";
  char *text2[] = {hay.data(), nullptr};
  line = -1;
  EXPECT_TRUE(ovTextSearch(text2, pattern.c_str(), TRUE, FALSE, FALSE, FALSE, &line, &column))
    << "the pattern is cut to 126 characters";
  EXPECT_EQ(column, 1);
}

} // namespace
