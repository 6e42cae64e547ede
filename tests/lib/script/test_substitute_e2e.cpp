// The program itself with variable substitution switched on (-$): command
// lines typed at start-up get their $-variables and {{ }} expressions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"

namespace
{
// One start of the program: the expected texts must appear in the order given, the absent ones
// nowhere in the output.
struct Line
{
  const char               *name;
  const char               *commands;
  std::vector<const char *> expect;
  std::vector<const char *> absent;
  // Rows that leave this out run with substitution switched on by the final -$.
  const char               *switches = "-d- -b -w- -B- -Q -$";
};

void PrintTo(const Line &l, std::ostream *os)
{
  *os << l.name;
}

class Substituted : public ::testing::TestWithParam<Line>
{
};

TEST_P(Substituted, Runs)
{
  const Line       &l = GetParam();
  qrne2e::Case      c = {l.name, l.commands, 0, l.expect, l.absent};
  qrntest::TempDir  dir;

  c.switches = l.switches;
  qrntest::RunResult r    = qrne2e::runCase(c, dir.path());
  std::string        text = qrne2e::plainText(r.output);
  size_t             pos  = 0;

  // Adds the program's whole output to each failure reported below.
  SCOPED_TRACE(text);
  for (const char *e : l.expect)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(at, std::string::npos) << "missing, or out of order: \"" << e << "\"";
    if (at != std::string::npos)
    {
      // The next search starts behind this match, which enforces the order. After a miss the
      // position stays, so the remaining texts are still checked.
      pos = at + strlen(e);
    }
  }
  for (const char *a : l.absent)
  {
    EXPECT_EQ(text.find(a), std::string::npos) << "unexpected: \"" << a << "\"";
  }
}

// A # separates commands typed on one line, and later ones see variables set by earlier ones.
// Setting $a[3] makes the count 4, because elements are numbered from 0. "Working directory : "
// comes first in two rows to move the search past the invocation line, which repeats the command
// as typed.
const Line lines[] = {
  {"assignment_runs_nothing", "$x = 6 * 7", {}, {"not found", "1041"}},
  {"values_replace_references",
   "$x = 6 * 7#say answer $x#say {{ 1 . 2 + 3 }}#say cost $$5#say {{ 'ab' X 3 }}#say {{ $_ovslevel }}",
   {"answer 42\n", "15\n", "cost $5\n", "ababab\n", "0\n"}, {"not found"}},
  {"divide_by_zero_runs_nothing", "say {{ 7 / 0 }}",
   {"Line 0, ERROR near column 8: Divide by zero in '7 / 0 }}'"}, {"not found"}},
  {"host_name_is_read_only", "$_x = 1", {"Variable '_x' is read-only!"}, {"not found"}},
  {"array_count_after_element_three", "$a[3] = 1#say {{ @a }}", {"4\n"}, {}},
  {"unknown_variable_with_p", "say $nosuch", {"Variable 'nosuch' does not exist"}, {},
   "-d- -b -w- -B- -Q -p -$"},
  // The invocation line above the output holds the command as typed.
  {"without_switch_undefined_gives_nothing", "say cost $x", {"Working directory : ", "\ncost\n"}, {"\ncost $x"},
   "-d- -b -w- -B- -Q"},
  {"switched_off_lines_stay_as_written", "say cost $x", {"Working directory : ", "\ncost $x\n"}, {},
   "-d- -b -w- -B- -Q '-$-'"},
};
INSTANTIATE_TEST_SUITE_P(Lines, Substituted, ::testing::ValuesIn(lines),
                         [](const ::testing::TestParamInfo<Line> &info) { return std::string(info.param.name); });
}
