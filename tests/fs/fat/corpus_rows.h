// The FAT-family rows of the real-disk corpus, read the way a user reads a
// volume: opened read-only in each container, then a search and a save
// with no lookup table built first.  Shared by the FAT and exFAT tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/command/image_cases.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace fatcorpus
{
using qrntest::shellQuote;

using qrncorpus::Row;

inline std::vector<Row> rows(const std::vector<std::string> &filesystems)
{
  return qrncorpus::rows(filesystems);
}

inline std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
  return qrncorpus::rowName(info);
}

inline std::string open(const Row &row)
{
  std::string img = qrncorpus::image(row.fs, row.container);

  return (row.container == "vol") ? "im -R " + img + " -q" : "attach -i:" + img + "#part 1 -R -q";
}

inline qrntest::RunResult run(const qrntest::TempDir &dir, const Row &row, const std::string &commands)
{
  std::string line = "cd " + shellQuote(dir.path()) + " && " + shellQuote(qrne2e::program()) +
                     " -d- -b -w- -B- -Q " + shellQuote(open(row) + "#" + commands);
  qrntest::RunResult r = qrntest::run(line);

  r.output = qrne2e::plainText(r.output);
  return r;
}

inline std::string sh(const std::string &cmd)
{
  return qrntest::run(cmd).output;
}

// The row's volume as a file of its own, for peers that read only a bare
// volume (the corpus puts it at sector 2048, or 4096 in the logical).
inline std::string bareVolume(const qrntest::TempDir &dir, const Row &row)
{
  std::string start = (row.container == "vol") ? "0" : (row.container == "logical") ? "4096" : "2048";
  std::string out   = dir.file("bare.img");

  (void)qrntest::run("dd if=" + shellQuote(qrncorpus::image(row.fs, row.container)) + " of=" + shellQuote(out) +
                     " bs=512 skip=" + start + " status=none");
  return out;
}

// The last allocation map's unallocated sectors ("Unallocated sects :
// 0x...") and free bytes ("Unallocated space : ... = N bytes free"); -1
// when the line is missing.
inline std::string allocLine(const std::string &output, const std::string &label)
{
  size_t at = output.rfind(label);

  return (at == std::string::npos) ? "" : output.substr(at + label.size(), output.find('\n', at) - at - label.size());
}

inline long long allocSectors(const std::string &output)
{
  std::string line = allocLine(output, "Unallocated sects : 0x");

  return line.empty() ? -1 : std::stoll(line, nullptr, 16);
}

inline long long allocFreeBytes(const std::string &output)
{
  std::string line = allocLine(output, "Unallocated space : ");
  size_t      eq   = line.rfind(" = ");
  std::string digits;

  for (char c : line.substr((eq == std::string::npos) ? line.size() : eq))
  {
    if (isdigit((unsigned char)c))
      digits += c;
  }
  return digits.empty() ? -1 : std::stoll(digits);
}

// Files below the folder with their modification times, one per line.
inline std::string fileTimes(const std::string &folder)
{
  return sh("cd " + shellQuote(folder) + " && find . -type f -printf '%P %T@\\n' | LC_ALL=C sort");
}

// Sector and info of the browse-list line of a root folder, "" when absent.
inline std::string listedIdentity(const std::string &output, const std::string &folder)
{
  size_t at = 0;

  while ((at = output.find('\n', at)) != std::string::npos)
  {
    size_t      end  = output.find('\n', at + 1);
    std::string line = output.substr(at + 1, (end == std::string::npos) ? std::string::npos : end - at - 1);

    at++;
    if ((line.size() > 25) && (line[0] == '.') &&
        ((line.size() >= folder.size() + 2) &&
         ((line.compare(line.size() - folder.size() - 2, std::string::npos, " " + folder + "/") == 0) ||
          (line.compare(line.size() - folder.size() - 3, std::string::npos, " /" + folder + "/") == 0))))
    {
      return line.substr(7, 17);   // "SSSSSSSSSSSS IIII"
    }
  }
  return "";
}

// What every FAT-family row must hold.  except names peer files the
// comparison leaves out (with the reason in the caller).  extraFound counts
// the entries the search lists beyond the peer's tree (exFAT's system files).
inline void checkRow(const Row &row, const std::string &except, unsigned extraFound)
{
  std::string why = qrncorpus::skipped(row.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  qrntest::TempDir dir;
  std::string      img  = qrncorpus::image(row.fs, row.container);
  std::string      peer = qrncorpus::peer(row.fs);
  std::string      out  = dir.file("out");
  std::string      hash = sh("sha256sum < " + shellQuote(img));
  std::string      x    = except.empty() ? "" : " -x " + shellQuote(except);

  ASSERT_EQ(qrntest::run("mkdir " + shellQuote(out)).exitCode, 0);

  // Every file of the tree, saved in its folders under its own name with
  // no table built first: the peer's tree, times included.
  qrntest::RunResult r = run(dir, row, "dirfind#recover " + out + " *");

  SCOPED_TRACE(r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find(" files recovered, 0 failed"), std::string::npos);
  EXPECT_EQ(sh("LC_ALL=C diff -r" + x + " " + shellQuote(peer) + " " + shellQuote(out) + " 2>&1 | head -20"), "");
  std::string drop = except.empty() ? "" : " | grep -v " + shellQuote(except.substr(0, except.find('*')));

  EXPECT_EQ(sh("cd " + shellQuote(out) + " && find . -type f -printf '%P %T@\\n' | LC_ALL=C sort" + drop),
            sh("cd " + shellQuote(peer) + " && find . -type f -printf '%P %T@\\n' | LC_ALL=C sort" + drop));

  // The table and its check see every directory sector of the chains,
  // whatever dates the entries hold, and the search finds every entry.
  std::string entries = sh("find " + shellQuote(peer) + " -mindepth 1 | wc -l");

  r = run(dir, row, "slt#check#dirfind");
  imgcase::expectInOrder(r.output, {"Total errors/warnings detected:   0",
                                    ("Nr of items Found : " + std::to_string(std::stoul(entries) + extraFound) + "\n")
                                      .c_str()}, {});

  // The two folders side by side in one root sector are two entries of
  // the browse list: the same sector, each its own info.
  r = run(dir, row, "browse /#list -f");
  std::string a = listedIdentity(r.output, "A");
  std::string b = listedIdentity(r.output, "B");

  EXPECT_EQ(a.substr(0, 12), b.substr(0, 12)) << r.output;
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(hash, sh("sha256sum < " + shellQuote(img))) << "the image was written";
}
}
