// What a short run costs before it does anything: the page faults of the
// whole process, a count that does not move with the machine's load as a
// time would.
#include "tests/command/e2e_harness.h"

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The minor faults of one run of the program with these arguments, its
// output and input /dev/null; -1 when it could not be run or failed.
[[maybe_unused]] long childFaults(const std::vector<std::string> &args)
{
  std::vector<char *> argv;
  std::string         prog = qrne2e::program();

  argv.push_back(prog.data());
  for (const std::string &a : args)
  {
    argv.push_back(const_cast<char *>(a.c_str()));
  }
  argv.push_back(nullptr);

  // posix_spawn shares the test's memory until the exec, so that no fault
  // of a copied page is counted as the program's
  posix_spawn_file_actions_t io;
  pid_t                      pid = -1;

  (void)posix_spawn_file_actions_init(&io);
  for (int fd = 0; fd < 3; fd++)
  {
    (void)posix_spawn_file_actions_addopen(&io, fd, "/dev/null", (fd == 0) ? O_RDONLY : O_WRONLY, 0);
  }
  int spawned = posix_spawn(&pid, prog.c_str(), &io, nullptr, argv.data(), environ);

  (void)posix_spawn_file_actions_destroy(&io);
  if (spawned != 0)
  {
    return -1;
  }
  int           status = 0;
  struct rusage use    = {};

  if ((wait4(pid, &status, 0, &use) != pid) || !WIFEXITED(status) || (WEXITSTATUS(status) != 0))
  {
    return -1;
  }
  return use.ru_minflt;
}

// A run that only shows the version builds no help sections, no menus and
// no module caches, and touches neither the boot-record buffer, the sector
// list, the partition records nor the media map; the functions and
// variables start-up uses are linked together.  About 127 faults here, 193
// before.  Most of what is left are the C library's and the loader's own
// (some 70, an empty C program takes about 50), the loader's relocation of
// the pointer tables (some 20 pages) and the heap.  The bound catches
// start-up work that creeps back in; the sanitizer's runtime and an
// unoptimised build cost many more.
TEST(Startup, VersionRunStaysWithinItsPageFaults)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
  GTEST_SKIP() << "counted in the Release build only";
#else
  long least = -1;

  // the least of three: a fault taken for the kernel's own bookkeeping is
  // not the program's
  for (int i = 0; i < 3; i++)
  {
    long got = childFaults({"-d-", "ver"});

    ASSERT_GE(got, 0) << "the program did not run to its end";
    least = (least < 0) ? got : std::min(least, got);
  }
  RecordProperty("minor_faults", (int)least);
  EXPECT_LE(least, 137) << "minor page faults of 'ver' with -d-";
#endif
}
}  // namespace
