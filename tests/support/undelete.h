// Deleted files brought back beside the Sleuth Kit's tsk_recover on the same
// image.  A fixture keeps the deleted files' originals under deleted/ at the
// paths they had; the peer recovers into tsk/, the program into out/.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace qrnundelete
{
struct Container
{
  const char *name;
  const char *open;         // how the program reaches the volume
  const char *image;
  const char *tskOffset;    // tsk_recover's sector offset of the volume
};

// What a bash line prints.
inline qrntest::RunResult bash(const std::string &line)
{
  return qrntest::run("bash -c " + qrntest::shellQuote(line));
}

inline int number(const std::string &line)
{
  qrntest::RunResult r = bash(line);

  EXPECT_EQ(0, r.exitCode) << line << "\n" << r.output;
  return atoi(r.output.c_str());
}

// A fresh run of the peer over the container's volume; `in` changes into the
// fixture's folder.
inline qrntest::RunResult runPeer(const std::string &in, const Container &row)
{
  qrntest::RunResult clean = qrntest::run(in + "rm -rf out tsk");

  if (clean.exitCode != 0)
    return clean;
  return qrntest::run(in + "tsk_recover -o " + row.tskOffset + " " + row.image + " tsk");
}

// Deleted files the peer brought back byte-identical, by content wherever
// it put them.
inline int peerCount(const std::string &in)
{
  return number(in + "comm -12 <(find deleted -type f -exec sha256sum {} + | cut -c1-64 | sort -u) "
                     "<(find tsk -type f -exec sha256sum {} + | cut -c1-64 | sort -u) | wc -l");
}

// Deleted files the program saved byte-identical at the path they had.
inline int ownCount(const std::string &in)
{
  return number(in + "cd deleted && find . -type f -print0 | "
                     "while IFS= read -r -d '' f; do cmp -s \"$f\" \"../out/$f\" && echo; done | wc -l");
}
}
