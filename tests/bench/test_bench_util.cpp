// The benchmark helper: a row prints its time ratio only when both runs and
// the output check passed, and any failed run makes the benchmark's exit
// status non-zero; its scratch folders live under $TMPDIR and go away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "bench/bench_util.h"
#include "tests/support/testutil.h"

namespace
{
// Two shell command lines, how their outputs are treated, and the one verdict that the return
// value, the exit status and the printed text must all agree with.
struct RowCase
{
  const char           *name;
  std::string           ours;
  std::string           theirs;
  qrnbench::Output      output;
  bool                  passes;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of RowCase;
// without it a failing case would show the struct's raw bytes.
void PrintTo(const RowCase &c, std::ostream *os)
{
  *os << c.name;
}

class BenchRow : public ::testing::TestWithParam<RowCase>
{
protected:
  void SetUp() override
  {
    // The tally outlives a test, so a failed row of an earlier case would otherwise turn the exit
    // status of a passing one to 1.
    qrnbench::tally() = qrnbench::Tally{};
    setenv("TMPDIR", dir_.path().c_str(), 1);
  }

  qrntest::TempDir dir_;
};

TEST_P(BenchRow, PrintsARatioOnlyForASoundRow)
{
  const RowCase &c = GetParam();

  // The capture ends before the first expectation, so that GoogleTest's own failure messages are
  // not swallowed with the row's text.
  testing::internal::CaptureStdout();
  bool        ok  = qrnbench::row("row", c.ours, "peer", c.theirs, c.output, dir_.path());
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(ok, c.passes);
  EXPECT_EQ(qrnbench::exitStatus(), c.passes ? 0 : 1);
  EXPECT_EQ(out.find("time ratio program/peer = ") != std::string::npos, c.passes) << out;
  EXPECT_EQ(out.find("failed") != std::string::npos, !c.passes) << out;
}

// In outputs_differ both commands succeed, so only the comparison can fail the row;
// outputs_ignored runs the same pair and passes.
INSTANTIATE_TEST_SUITE_P(
  Rows, BenchRow,
  ::testing::Values(RowCase{"both_fine", "true", "true", qrnbench::Output::ignored, true},
                    RowCase{"same_output", "printf 'a\\nb\\n'", "printf 'a\\nb\\n'", qrnbench::Output::same, true},
                    RowCase{"broken_peer_path", "true", "/nonexistent/bin/peer-tool", qrnbench::Output::ignored, false},
                    RowCase{"peer_fails", "true", "exit 3", qrnbench::Output::ignored, false},
                    RowCase{"program_fails", "exit 1", "true", qrnbench::Output::ignored, false},
                    RowCase{"outputs_differ", "echo 1", "echo 2", qrnbench::Output::same, false},
                    // ignored output is not compared
                    RowCase{"outputs_ignored", "echo 1", "echo 2", qrnbench::Output::ignored, true}),
  [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

TEST(BenchExit, ABrokenPeerPathMakesTheBenchmarkExitNonZero)
{
  // Made outside the exiting statement: exit() does not unwind the child's stack, so the folder is
  // left for the parent's destructor.
  qrntest::TempDir dir;

  // The statement runs in a child process, whose tally the parent never sees. The good third row
  // shows that a later success does not clear the failure of the second. The pattern is matched
  // against the child's stderr.
  EXPECT_EXIT(
    {
      qrnbench::tally() = qrnbench::Tally{};
      (void)qrnbench::row("first", "true", "peer", "true", qrnbench::Output::ignored, dir.path());
      (void)qrnbench::row("second", "true", "peer", "/nonexistent/bin/peer-tool", qrnbench::Output::ignored,
                          dir.path());
      (void)qrnbench::row("third", "true", "peer", "true", qrnbench::Output::ignored, dir.path());
      exit(qrnbench::exitStatus());
    },
    ::testing::ExitedWithCode(1), "failed: /nonexistent/bin/peer-tool");
}

// Rows measured by the caller: a failure since the previous row, or a
// missing time, fails that row alone.
TEST(BenchReport, AFailureFailsOnlyTheRowItHappenedIn)
{
  qrnbench::tally() = qrnbench::Tally{};
  testing::internal::CaptureStdout();
  // Recorded before any row is reported, so it counts against "first" although that row has both
  // times; "second" starts clear again.
  qrnbench::fail("a peer run");
  bool first  = qrnbench::report("first", 1.0, "peer", 2.0);
  bool second = qrnbench::report("second", 1.0, "peer", 2.0);
  bool third  = qrnbench::report("third", 0.0, "peer", 2.0);
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_FALSE(third);
  // Pins the column widths and decimals as well as the ratio, 1.0 / 2.0 = 0.50.
  EXPECT_NE(out.find("second                                   1.000 s   peer                         2.000 s   "
                     "time ratio program/peer = 0.50"),
            std::string::npos)
    << out;
  // The exit status covers the whole run, so the passing second row does not bring it back to 0.
  EXPECT_EQ(qrnbench::exitStatus(), 1);
}

TEST(BenchScratch, LivesUnderTmpdirAndIsRemoved)
{
  qrntest::TempDir root;
  std::string      path;

  setenv("TMPDIR", root.path().c_str(), 1);
  {
    // The inner block ends the scratch folder's life before the stat below; path keeps a copy of
    // its name, and root outlives it.
    qrnbench::Scratch s("qrnbenchtest");
    ASSERT_TRUE(s.ok());
    path = s.path();
    EXPECT_EQ(path.rfind(root.path() + "/qrnbenchtest.", 0), 0u) << path;
    // A file and a non-empty subfolder make the removal recursive: a plain rmdir would leave the
    // folder behind.
    EXPECT_TRUE(qrnbench::run("truncate -s 1M x.img && mkdir sub && touch sub/f", false, path).ok);
  }
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0) << path << " was left behind";
}
}  // namespace
