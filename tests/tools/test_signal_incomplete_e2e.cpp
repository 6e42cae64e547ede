// A raw image or a clone into a file ended by a signal: the partial file is
// renamed with the incomplete suffix, as Esc does, before the program ends
// with the signal's status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::run;
using qrntest::shellQuote;

bool exists(const std::string &path)
{
  struct stat st;

  return stat(path.c_str(), &st) == 0;
}

TEST(SignalIncompleteE2e, PartialFileIsRenamedBeforeTheProgramEnds)
{
  struct
  {
    const char *name;
    const char *signal;
    int         status;
    const char *commands;
    const char *target;         // the file that is being written
    const char *grown;          // the shell test that it has been written to
    const char *says;
  } cases[] = {
    {"raw image, SIGTERM", "TERM", 143, "attach -i:src.raw#disk 1#image out", "out.img",
     "[ $(stat -c %s out.img 2>/dev/null || echo 0) -ge 1048576 ]", "Incomplete image  : kept as out.img.incomplete"},
    {"raw image, SIGHUP", "HUP", 129, "attach -i:src.raw#disk 1#image out", "out.img",
     "[ $(stat -c %s out.img 2>/dev/null || echo 0) -ge 1048576 ]", "Incomplete image  : kept as out.img.incomplete"},
    {"clone into a file, SIGTERM", "TERM", 143, "attach -i:src.raw#attach -i:to.raw#clone -d:1 -D:2 -B", "to.raw",
     "[ $(stat -c %b to.raw) -ge 2048 ]", "Incomplete clone  : kept as to.raw.incomplete"},
    {"clone into a file, SIGQUIT", "QUIT", 131, "attach -i:src.raw#attach -i:to.raw#clone -d:1 -D:2 -B", "to.raw",
     "[ $(stat -c %b to.raw) -ge 2048 ]", "Incomplete clone  : kept as to.raw.incomplete"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrntest::TempDir dir;
    std::string      target = dir.file(c.target);

    // 8 GiB, far more than is written before the signal comes
    ASSERT_EQ(run("cd " + shellQuote(dir.path()) + " && truncate -s 8G src.raw to.raw && "
                  "dd if=/dev/urandom of=src.raw bs=1M count=4 conv=notrunc status=none").exitCode, 0);
    // a background command of sh ignores SIGQUIT unless told otherwise
    qrntest::RunResult r = run("cd " + shellQuote(dir.path()) + " && (env --default-signal " + shellQuote(std::filesystem::absolute(qrne2e::program()).string()) +
                               " -d- -b -w- -B- -Q " + shellQuote(c.commands) + " > log 2>&1 & p=$!; i=0; "
                               "while [ $i -lt 600 ] && ! " + c.grown + "; do sleep 0.05; i=$((i+1)); done; "
                               "kill -" + c.signal + " $p; wait $p; echo \"status $?\")");
    std::string log = qrntest::readFile(dir.file("log"));

    EXPECT_NE(r.output.find("status " + std::to_string(c.status)), std::string::npos) << r.output << log;
    EXPECT_FALSE(exists(target)) << log;
    EXPECT_TRUE(exists(target + ".incomplete")) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
  }
}
}
