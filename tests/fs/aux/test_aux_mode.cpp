// The auxiliary mode: through the program on an image of random bytes (the
// notice, the answers for other modes' words, the generic commands behind
// them), and its resize warning in process with answers from a pipe.
#include "fs/aux/aux_mode.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "tests/fs/volumes.h"
#include "tests/support/capture.h"

#include <random>
#include <unistd.h>

namespace
{
const char *kLine   = "Using Quarn generic/auxiliary analysis mode for 'Binary'";
const char *kNotice = "Filesystem unrecognized by Quarn. Switching to AUXiliary mode.";

// The seed is fixed, so each run gets the same 1 MiB of data and a failure can be repeated.
void randomImage(const qrntest::TempDir &dir)
{
  std::string  data(1 << 20, 0);
  std::mt19937 gen(4711);

  for (char &c : data) c = (char)(gen() & 0xFF);
  // The signature is 0x55 0xAA at bytes 510 and 511, so clearing the first is enough whatever the
  // second holds.
  data[510] = 0;                                   // no boot signature
  qrntest::writeFile(dir.file("rnd.img"), data);
}

// Each row is a command line with '#' between commands, the exit code it must give, the texts that
// must appear in order and those that must not appear.
TEST(AuxMode, CommandsOnRandomBytes)
{
  struct
  {
    const char              *name;
    const char              *commands;
    int                      exitCode;
    std::vector<const char *> expect;
    std::vector<const char *> absent;
  } cases[] =
  {
    {"notice_printed_in_batch_mode", "im rnd.img", 0, {kLine, kNotice, "This is not always an error!"}, {}},
    // -fs: names the mode itself, not the detection's 'Binary'
    {"forced_mode_only_names_it", "im rnd.img -fs:AUX", 0,
     {"Using Quarn generic/auxiliary analysis mode for 'AUX'"}, {kNotice, kLine}},
    {"super_is_explained", "im rnd.img#super", 0,
     {"The 'super' command is NOT implemented for the AUXiliary modus",
      "In AUX mode, there is NO notion of files, directories, superblocks"}, {}},
    {"other_modes_words_in_any_case", "im rnd.img#FixBoot", 0,
     {"The 'FixBoot' command is NOT implemented for the AUXiliary modus"}, {}},
    // label is no word of this mode: the generic command answers it
    {"label_reaches_the_generic_command", "im rnd.img#label", 252,
     {"No valid partition or filesystem selected (Mode=AUX)"}, {"NOT implemented"}},
    {"help_lists_none", "im rnd.img#?", 0, {"Active filesystem : AUXILIARY,  specific commands are:", "none (yet)"},
     {}},
  };
  qrntest::TempDir dir;

  randomImage(dir);
  for (const auto &c : cases)
  {
    qrntest::RunResult r = imgcase::runIn(dir, c.commands);

    // Adds the row's name and the whole output to failures in this scope, including those raised
    // inside expectInOrder.
    SCOPED_TRACE(std::string(c.name) + "\n" + r.output);
    EXPECT_EQ(r.exitCode, c.exitCode);
    imgcase::expectInOrder(r.output, c.expect, c.absent);
  }
}

// Runs the resize question in process by putting a pipe in place of standard input. The
// descriptor, the batch flag and the abort state belong to the whole process, so TearDown puts
// them back for the tests that follow.
class AuxResize : public ::testing::Test
{
protected:
  void SetUp() override { savedIn_ = dup(STDIN_FILENO); }
  void TearDown() override
  {
    // dup2 also closes the pipe end that stood in for standard input; the saved copy is closed
    // next so that no descriptor is left over.
    dup2(savedIn_, STDIN_FILENO);
    close(savedIn_);
    qrna->batch = 0;
    OvCancelAbort();
  }
  // Makes the given bytes the next standard input. They are written before anyone reads, which
  // works because they fit in the pipe's buffer.
  void answer(const std::string &bytes)
  {
    int fds[2];

    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    // With the last write end closed, a reader gets end of file after the answer instead of
    // waiting. An empty answer is end of file at once.
    close(fds[1]);
  }
  int savedIn_ = -1;
};

TEST_F(AuxResize, BatchProceedsOtherwiseTheUserDecides)
{
  QRNPARTINFO p = {};

  p.bpsector = 512;
  // In batch mode the call must go ahead without printing the question; otherwise y gives rc_ok
  // and n gives rc_no_change.
  struct { const char *name; ULN64 batch; const char *typed; ULONG rc; bool asked; } cases[] =
  {
    {"batch", 1, "", rc_ok, false},
    {"yes", 0, "y\n", rc_ok, true},
    {"no", 0, "n\n", rc_no_change, true},
  };
  ovwa->desktop = 0;
  OvSetBatchMode(FALSE);
  for (const auto &c : cases)
  {
    // Made anew for each row, so a question printed for one row cannot count for the next.
    qrntest::PrintCapture out;

    qrna->batch = c.batch;
    answer(c.typed);
    EXPECT_EQ(qrnAuxTruncate(0x8000, 0, nullptr, &p), c.rc) << c.name;
    EXPECT_EQ(out.text().find("Resize this filesystem to a new size of: 0x00008000") != std::string::npos, c.asked)
        << c.name << "\n" << out.text();
  }
}
}
