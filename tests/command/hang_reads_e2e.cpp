// The volumes whose damaged count or link a walk would follow for billions
// of blocks or round a loop, run by the whole program in a child process
// whose store reads go through a counting seam: each word ends by itself
// with its warning, having asked for no more sectors than the image holds.
// A walk that trusts the field reads far past that, or for ever.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/sectorio.h"
#include "tests/support/damage_recipes.h"
#include "tests/support/fuzz_program.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::kDamageHelpers;
using qrntest::shellQuote;

struct Word
{
  const char *word;
  const char *warning = "";   // "": the row's; nullptr: the word does not reach the damaged field
};

struct Row
{
  const char       *name;
  const char       *recipe;    // makes and patches v.img
  const char       *warning;   // what a run says
  std::vector<Word> words;
};

void PrintTo(const Row &r, std::ostream *os)
{
  *os << r.name;
}

const std::vector<Word> kReadWords = {{""}, {"alloc"}, {"slt"}, {"check"}, {"browse /"}};

const Row kRows[] = {
  {"ext4_root_extent_logical_all_ones", EXT4 "ffffffff", "EXT extent logical block : 4294967295",
   {{"browse /"}, {"slt"}, {"check"}, {"undelete"}, {"filefind", nullptr}, {"\\f.bin#saveto out"}}},
  {"ext4_root_extent_logical_all_ones_but_one", EXT4 "feffffff", "EXT extent logical block : 4294967294",
   {{"browse /"}, {"slt"}, {"check"}}},
  {"ext4_root_extent_logical_top_bit", EXT4 "00000080", "EXT extent logical block : 2147483648",
   {{"browse /"}, {"slt"}, {"check"}}},
  {"jfs_fileset_map_xad_length_0xfffffe",
   "truncate -s 32M v.img && mkfs.jfs -q v.img >/dev/null && patch v.img $((0x68 * 512 + 264)) feffff",
   "JFS xad length : 16777214 blocks", {{"check"}, {"slt"}, {"browse /"}, {"alloc"}}},
  {"fat12_folder_start_cluster_1", FATDIR(12, 4096), "starts at cluster 0x1, below 2; not walked",
   {{"filefind f"}, {"delfind"}, {"check", "a directory already in the tree; not walked again"}, {"browse /", nullptr}}},
  {"fat32_folder_start_cluster_1", FATDIR(32, 40960), "starts at cluster 0x1, below 2; not walked",
   {{"filefind f"}, {"delfind"}, {"check", "a directory already in the tree; not walked again"}, {"browse /", nullptr}}},
};

unsigned long long gSectorsRead = 0;
ssize_t (*gPread)(int, void *, size_t, off_t) = nullptr;

ssize_t countingPread(int fd, void *buf, size_t count, off_t offset)
{
  gSectorsRead += (count + 511) / 512;
  return gPread(fd, buf, count, offset);
}

struct Ran
{
  int                status = -1;   // the program's result, -1 when killed or signalled
  unsigned long long sectors = 0;   // sectors its store reads asked for
  std::string        out;
};

// The whole program in a child, its reads counted and sent back through a
// pipe when it is done; killed when it runs past the limit.
Ran runCounted(const std::string &dir, const std::string &commands, int limitSeconds)
{
  Ran ran;
  int back[2];

  if (pipe(back) != 0)
  {
    return ran;
  }
  std::string log = dir + "/out.txt";

  fflush(nullptr);   // the child must not write what this process still holds
  pid_t pid = fork();

  if (pid == 0)
  {
    close(back[0]);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    if ((out < 0) || (chdir(dir.c_str()) != 0))
    {
      _exit(127);
    }
    dup2(out, 1);
    dup2(out, 2);
    gPread       = qrntIo.pread;
    qrntIo.pread = countingPread;
    int rc = fuzzRunProgram(commands);

    fflush(stdout);
    if (write(back[1], &gSectorsRead, sizeof(gSectorsRead)) != (ssize_t)sizeof(gSectorsRead))
    {
      _exit(126);
    }
    _exit(rc & 0xFF);
  }
  close(back[1]);
  struct pollfd p = {back[0], POLLIN, 0};
  bool          done = (poll(&p, 1, limitSeconds * 1000) > 0) &&
              (read(back[0], &ran.sectors, sizeof(ran.sectors)) == (ssize_t)sizeof(ran.sectors));
  int status = 0;

  if (!done)
  {
    kill(pid, SIGKILL);
  }
  waitpid(pid, &status, 0);
  close(back[0]);
  ran.status = (done && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  ran.out    = qrntest::readFile(log);
  return ran;
}

class HangReads : public ::testing::TestWithParam<Row>
{
};

TEST_P(HangReads, EachWordEndsWithItsWarningReadingNoMoreThanTheVolume)
{
  const Row         &row = GetParam();
  qrntest::TempDir   dir;
  qrntest::RunResult made = qrntest::run("cd " + shellQuote(dir.path()) + " && bash -c " +
                                         shellQuote(std::string(kDamageHelpers) + "set -e; " + row.recipe));

  ASSERT_EQ(0, made.exitCode) << row.recipe << "\n" << made.output;
  struct stat st{};

  ASSERT_EQ(0, stat(dir.file("v.img").c_str(), &st));
  unsigned long long sectors = (unsigned long long)st.st_size / 512;

  for (const Word &w : row.words)
  {
    const char *word    = w.word;
    const char *warning = (w.warning == nullptr) ? nullptr : (w.warning[0] != 0) ? w.warning : row.warning;

    SCOPED_TRACE(word);
    std::string open = std::string("im -R v.img") + (word[0] == 0 ? "" : "#") + word;
    Ran         r    = runCounted(dir.path(), open, 60);

    ASSERT_GE(r.status, 0) << "killed after 60 s\n" << r.out.substr(0, 3000);
    if (warning != nullptr)
    {
      EXPECT_NE(std::string::npos, r.out.find(warning)) << r.out.substr(0, 3000);
    }
    EXPECT_LE(r.sectors, sectors) << r.out.substr(0, 3000);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, HangReads,
                         ::testing::ValuesIn(qrntest::setUpCountsThen(kReadWords, kRows)),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });
}
