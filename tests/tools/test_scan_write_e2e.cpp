// The read/write scan on a sparse image: asked before anything is written,
// and holes stay holes while the data reads back as it was.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::run;
using qrntest::shellQuote;

unsigned long long allocatedBytes(const std::string &path)
{
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return (unsigned long long)st.st_blocks * 512;
}

TEST(ScanWriteE2e, AsksFirstAndKeepsHoles)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("d.img");

  // 256 MiB with 2 MiB of data in its partition, the rest never written
  ASSERT_EQ(run("truncate -s 256M " + shellQuote(img) + " && printf 'label: dos\\n,,83\\n' | sfdisk -q " +
                shellQuote(img) + " && dd if=/dev/urandom of=" + shellQuote(img) +
                " bs=1M count=2 seek=8 conv=notrunc status=none").exitCode, 0);
  std::string sum   = run("sha256sum < " + shellQuote(img)).output;
  unsigned long long alloc = allocatedBytes(img);

  struct
  {
    const char *name;
    const char *switches;
    const char *input;
    int         exitCode;
    const char *expect;
  } cases[] = {
    {"declined", "-d- -w- -B- -Q", "n\n", 250, "Start the read/write SCAN ? [Y/N] : n"},
    {"batch", qrne2e::kDefaultSwitches, "", 0, "SectorScan method : Fast Read/Write"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrntest::RunResult r = run("cd " + shellQuote(dir.path()) + " && printf '" + c.input + "' | " +
                               shellQuote(qrne2e::program()) + " " + c.switches + " " +
                               shellQuote("attach -i:d.img#disk 1#scan -w") + " 2>&1");
    std::string text = qrne2e::plainText(r.output);

    EXPECT_EQ(r.exitCode, c.exitCode) << text;
    EXPECT_NE(text.find(c.expect), std::string::npos) << text;
    EXPECT_EQ(run("sha256sum < " + shellQuote(img)).output, sum) << "the scan changed the data";
    // the MBR sector and the data, never the 254 MiB of holes
    EXPECT_LE(allocatedBytes(img), alloc + 1024 * 1024) << "holes were written";
  }
}
}
