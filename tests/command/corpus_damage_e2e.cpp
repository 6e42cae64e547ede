// Damaged volumes of the real-disk corpus: the peer-made volume with one
// size field patched to a value that would make a walk trusting it visit
// billions of blocks or sectors, bare and as a logical and a GPT
// partition.  Opening it, the allocation map, the lookup table, the check
// and the root listing must each end by themselves well within two
// seconds of CPU time, the root listing in at most 100 lines (in a
// partitioned disk: from the partition's selection on, and a few more than
// the sound volume's run), and the set-up must say which field it did not
// believe.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/damage_table.h"
#include "tests/command/e2e_harness.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrndamage::Container;
using qrndamage::Damage;
using qrndamage::kContainers;
using qrndamage::kDamage;
using qrntest::childCpuSeconds;
using qrntest::kCpuScale;
using qrntest::shellQuote;

struct Row
{
  Damage    damage;
  Container container;
};

void PrintTo(const Row &r, std::ostream *os)
{
  *os << r.damage.name << "_" << r.container.name;
}

std::vector<Row> rows()
{
  std::vector<Row> all;

  for (const Damage &d : kDamage)
    for (const Container &c : kContainers)
      all.push_back({d, c});
  return all;
}

// Writes the hex bytes at the offset of the image; an empty patch zeroes
// the sector there.
std::string patchCommand(const std::string &img, long long offset, const char *bytes)
{
  return "python3 -c 'import sys; f = open(sys.argv[1], \"r+b\"); f.seek(int(sys.argv[2])); "
         "f.write(bytes.fromhex(sys.argv[3]) or bytes(512))' " +
         shellQuote(img) + " " + std::to_string(offset) + " '" + bytes + "'";
}

class DamagedCorpus : public ::testing::TestWithParam<Row>
{
};

TEST_P(DamagedCorpus, EveryCommandEndsAtOnceWithAWarning)
{
  const Damage    &d = GetParam().damage;
  const Container &c = GetParam().container;
  qrntest::TempDir dir;
  std::string      img = dir.file("damaged.img");
  std::string      patch = patchCommand(img, c.start * 512 + d.offset, d.bytes);

  auto lines = [](const std::string &text) { return (long)std::count(text.begin(), text.end(), '\n'); };
  auto browse = [&]() {
    return qrne2e::plainText(qrntest::run("cd " + shellQuote(dir.path()) + " && timeout 20 " +
                                          shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                                          shellQuote(std::string(c.open) + "#browse /")).output);
  };

  ASSERT_EQ(0, qrntest::run("cp --sparse=always " + shellQuote(qrncorpus::image(d.fs, c.name)) + " " +
                            shellQuote(img)).exitCode);
  // In a partitioned disk the disk listing and the partition's information
  // come first, as long for the sound volume as for the damaged one: the
  // damage may add a few lines to them, not one per window read.
  long sound = (std::string(c.name) == "vol") ? 0 : lines(browse());
  ASSERT_EQ(0, qrntest::run(patch).exitCode);
  if (sound != 0)
  {
    std::string text = browse();
    size_t      part = text.find("Executing: part ");

    EXPECT_LE(lines(text), sound + 20) << text.substr(0, 3000);
    ASSERT_NE(std::string::npos, part) << text.substr(0, 3000);
    EXPECT_LE(lines(text.substr(part)), 100) << text.substr(part, 3000);
  }
  for (const char *command : {"ver", "alloc", "slt", "check", "browse /"})
  {
    SCOPED_TRACE(command);
    std::string line = "cd " + shellQuote(dir.path()) + " && timeout 20 " + shellQuote(qrne2e::program()) + " " +
                       qrne2e::kDefaultSwitches + " " + shellQuote(std::string(c.open) + "#" + command);
    double             before = childCpuSeconds();
    qrntest::RunResult r = qrntest::run(line);
    double             seconds = childCpuSeconds() - before;
    std::string        text = qrne2e::plainText(r.output);

    // CPU time, which a loaded machine does not stretch; a hang still ends
    // in the timeout (124).
    EXPECT_LT(seconds, 2.0 * kCpuScale) << text.substr(0, 3000);
    // Not killed by timeout (124) or a signal: the run ended by itself.
    EXPECT_GE(r.exitCode, 0);
    EXPECT_NE(124, r.exitCode);
    EXPECT_NE(std::string::npos, text.find(d.warning)) << text.substr(0, 3000);
    EXPECT_EQ("", qrndamage::repeatedWarnings(text)) << text.substr(0, 3000);
    // Each damaged structure is reported once, not once per window read
    // (the bare volume here, the partitioned disks above).
    if ((std::string(command) == "browse /") && (std::string(c.name) == "vol"))
    {
      EXPECT_LE(lines(text), 100) << text.substr(0, 3000);
    }
    for (const char *fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    {
      size_t at = text.find(fault);

      EXPECT_EQ(std::string::npos, at) << text.substr(at == std::string::npos ? 0 : at, 3000);
    }
  }
}

// The damaged image as an input of the whole-image fuzz entry: the disk
// listings, the map, walks and the partition's set-up over it, in process,
// where the sanitizer build sees every stale or wild access.
TEST_P(DamagedCorpus, ReplaysThroughTheWholeImageFuzzEntry)
{
  const Damage    &d = GetParam().damage;
  const Container &c = GetParam().container;
  const char      *fuzz = getenv("QRN_FUZZ_WHOLEIMAGE");
  qrntest::TempDir dir;
  std::string      img = dir.file(std::string(d.name) + "_" + c.name);

  ASSERT_NE(fuzz, nullptr) << "QRN_FUZZ_WHOLEIMAGE names the replay program";
  ASSERT_EQ(0, qrntest::run("cp --sparse=always " + shellQuote(qrncorpus::image(d.fs, c.name)) + " " +
                            shellQuote(img) + " && " + patchCommand(img, c.start * 512 + d.offset, d.bytes)).exitCode);
  qrntest::RunResult r    = qrntest::run("timeout 60 " + shellQuote(fuzz) + " " + shellQuote(img) + " 2>&1");
  std::string        text = r.output;

  EXPECT_EQ(0, r.exitCode) << text.substr(0, 3000);
  EXPECT_NE(std::string::npos, text.find("1 inputs replayed")) << text.substr(0, 3000);
  for (const char *fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
  {
    size_t at = text.find(fault);

    EXPECT_EQ(std::string::npos, at) << text.substr(at == std::string::npos ? 0 : at, 3000);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedCorpus, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return std::string(info.param.damage.name) + "_" + info.param.container.name;
                         });
}
