// The partition-type help against what the type arguments accept: every
// name, short form and type value it lists must give the type its row
// describes, and the overview must hold every type byte's own name.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "partition/partarg.h"
#include "partition/parttype.h"
#include "store/guidtext.h"
#include "ui/parttypehelp.h"

namespace
{
// The help is an array of C strings ended by nullptr; the copy gives the tests a size and indexes.
std::vector<std::string> helpLines()
{
  std::vector<std::string> out;
  for (const char **l = qrnPartTypeHelp(); *l != nullptr; l++)
  {
    out.push_back(*l);
  }
  return out;
}

// A missing text is recorded as a failure and gives lines.size(), so a loop that starts behind the
// result simply does not run.
size_t lineOf(const std::vector<std::string> &lines, const std::string &text, size_t from = 0)
{
  for (size_t i = from; i < lines.size(); i++)
  {
    if (lines[i].find(text) != std::string::npos)
    {
      return i;
    }
  }
  ADD_FAILURE() << "no line with " << text;
  return lines.size();
}

// The parser writes the type's UID over its input, so it gets a copy in a buffer large enough for
// one. A refused token gives "(none)", which is not a valid UID.
std::string gptOf(const std::string &token)
{
  char buffer[QRN_UID_TEXTLEN + 1];
  snprintf(buffer, sizeof(buffer), "%s", token.c_str());
  return qrnParseGptType(buffer) ? std::string(buffer) : "(none)";
}
}

TEST(PartTypeHelp, EveryGptNameAndCodeOfARowGivesOneType)
{
  std::vector<std::string> lines = helpLines();
  size_t                   head  = lineOf(lines, " Name            Short  Type   Description");
  std::set<std::string>    types;
  size_t                   rows  = 0;
  // The table ends at the first empty line.
  for (size_t i = head + 1; i < lines.size() && !lines[i].empty(); i++, rows++)
  {
    const std::string &row = lines[i];
    SCOPED_TRACE(row);
    // The cuts below reach up to column 29, and substr throws when it starts past the end of a
    // row.
    ASSERT_GT(row.size(), 30u);
    std::vector<std::string> tokens;
    // Fixed columns: names in 1 to 15, separated by commas, the short code from 17 and the type
    // code from 24.
    std::string              names = row.substr(1, 15);
    std::istringstream       in(names);
    for (std::string t; std::getline(in, t, ',');)
    {
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      tokens.push_back(t);
    }
    for (std::string code : {row.substr(17, 6), row.substr(24, 6)})
    {
      // For a blank column find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
      // erased and the column is skipped.
      code.erase(code.find_last_not_of(' ') + 1);
      if (!code.empty())
      {
        tokens.push_back(code);
        // Both codes must be accepted bare and with the 0x prefix.
        tokens.push_back("0x" + code);
      }
    }
    ASSERT_GE(tokens.size(), 2u) << "a name and at least one code";
    std::string type = gptOf(tokens[0]);
    // Needed because a row whose tokens are all refused would give "(none)" everywhere and still
    // agree with itself.
    EXPECT_TRUE(qrnUidStringIsValid(type.c_str())) << tokens[0];
    for (const std::string &t : tokens)
    {
      EXPECT_EQ(gptOf(t), type) << t;
    }
    types.insert(type);
  }
  EXPECT_GE(rows, 15u);
  EXPECT_EQ(types.size(), rows - 1) << "only the exFAT row shares the Windows data type";
}

TEST(PartTypeHelp, EveryMbrNameGivesItsTypeByte)
{
  std::vector<std::string> lines = helpLines();
  size_t                   from  = lineOf(lines, " MBR style partition types");
  size_t                   to    = lineOf(lines, " Adding 0x10", from);
  // A name, optional dot leaders, an equals sign and one hex byte. The byte must be followed by
  // two blanks or the end of the line, so "05 or 0F" is passed over: there just one blank follows
  // the first value.
  std::regex               single(R"(([A-Z0-9]+)\.*\s*=\s*([0-9A-F]{2})(?=\s{2,}|$))");
  size_t                   names = 0;
  for (size_t i = from; i < to; i++)
  {
    for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), single), end; m != end; ++m)
    {
      std::string name = (*m)[1];
      SCOPED_TRACE(name);
      EXPECT_EQ(qrnParsePartType(name.c_str(), nullptr), (BYTE)std::stoul((*m)[2], nullptr, 16));
      names++;
    }
  }
  // Guards against a change of layout that would leave the expression without matches and the test
  // without checks.
  EXPECT_GE(names, 17u);

  // The hiding rule names exactly the types that have a hidden twin.
  std::string rule = lines[to] + lines[to + 1];
  std::set<unsigned> listed;
  std::regex         hex(R"(\b([0-9A-F]{2})\b)");
  for (std::sregex_iterator m(rule.begin(), rule.end(), hex), end; m != end; ++m)
  {
    unsigned t = (unsigned)std::stoul((*m)[1], nullptr, 16);
    // Values from 0x10 up in the rule's text are not types that can be hidden, so they are not
    // collected.
    if (t < 0x10)
    {
      listed.insert(t);
    }
  }
  std::set<unsigned> hidable;
  for (unsigned t = 1; t < 0x10; t++)
  {
    // A type counts when both it and its value with the hide bit set pass, as with 07 and 17.
    if (qrnPartTypeHidable((BYTE)t) && qrnPartTypeHidable((BYTE)(t | QRN_PTYPE_HIDE_BIT)))
    {
      hidable.insert(t);
    }
  }
  EXPECT_EQ(listed, hidable);
}

TEST(PartTypeHelp, OverviewHoldsEveryTypeByteInFourColumns)
{
  std::vector<std::string> lines = helpLines();
  size_t                   first = lineOf(lines, " All MBR partition type bytes") + 3;
  ASSERT_LE(first + 64, lines.size());
  // An unsigned counter, since a BYTE would wrap from 255 to 0 and the loop would not end.
  for (unsigned t = 0; t < 256; t++)
  {
    char name[QRN_PTYPE_TEXT_LEN + 1];
    (void)qrnPartTypeDescription((BYTE)t, name);
    char cell[32];
    snprintf(cell, sizeof(cell), " %2.2X = %s", t, name);
    // The overview runs down its columns, 64 types in each. Type 41 hex is 65, so it stands in row
    // 1 of column 1, which begins at character 18.
    const std::string &row = lines[first + t % 64];
    size_t             at  = row.find(cell);
    ASSERT_NE(at, std::string::npos) << cell << " in " << row;
    EXPECT_EQ(at, (t / 64) * strlen(" 00 = 123456789   ")) << "column of " << cell;
  }
  // Compares the pointers, not the texts: a second call must return the same array.
  EXPECT_EQ(qrnPartTypeHelp(), qrnPartTypeHelp()) << "built once";
}
