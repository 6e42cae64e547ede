// End-to-end runs of qrnlinx: a case names the switches, the commands and
// what the output and the exit code must show.  Later command sets add
// cases to their own tables and call checkCase for each.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace qrne2e
{
// Every run stays off the machine's disks (-d-), asks nothing (-b), runs in
// line mode (-w-) without the banner (-B-) and quits after its commands (-Q).
inline const char *kDefaultSwitches = "-d- -b -w- -B- -Q";

struct Count
{
  const char *text;
  int         times;
};

struct Case
{
  const char              *name;
  const char              *commands;      // the start-up command, one argument; nullptr: none
  int                      exitCode;      // the process status: the result modulo 256
  std::vector<const char *> expect;       // substrings that appear in this order
  std::vector<const char *> absent = {};  // substrings that must not appear
  std::vector<Count>        counts = {};  // substrings that appear exactly so often
  const char              *switches = nullptr;  // replaces kDefaultSwitches
  const char              *input = nullptr;     // piped to standard input
  const char              *script = nullptr;    // written to script.qrn in the working folder
  const char              *setup = nullptr;     // shell commands run in the working folder first
};

// Test names carry the case name; the default would dump the record's bytes.
inline void PrintTo(const Case &c, std::ostream *os)
{
  *os << c.name;
}

inline std::string program()
{
  const char *bin = getenv("QRN_BIN");
  return std::string(bin ? bin : "bin") + "/qrnlinx";
}

// The program's output into a pipe as a reader gets it: plain text, so a
// colour, cursor, character-set or shift byte in it is a failure.
inline std::string plainText(const std::string &text)
{
  size_t at = text.find_first_of("\x1B\x0E\x0F");

  if (at != std::string::npos)
  {
    ADD_FAILURE() << "terminal control byte " << (int)(unsigned char)text[at] << " at offset " << at
                  << " of output into a pipe:\n"
                  << text.substr(at > 80 ? at - 80 : 0, 160);
  }
  return text;
}

inline int occurrences(const std::string &text, const std::string &what)
{
  int    n   = 0;
  size_t pos = 0;

  while ((pos = text.find(what, pos)) != std::string::npos)
  {
    n++;
    pos += what.size();
  }
  return n;
}

inline qrntest::RunResult runCase(const Case &c, const std::string &workDir)
{
  std::string line;

  line.append("cd ").append(qrntest::shellQuote(workDir)).append(" && ");
  if (c.setup != nullptr)
    line.append("{ ").append(c.setup).append("; } && ");
  if (c.input != nullptr)
    line.append("printf '%s' ").append(qrntest::shellQuote(c.input)).append(" | ");
  line.append(qrntest::shellQuote(program())).append(" ");
  line.append(c.switches ? c.switches : kDefaultSwitches);
  if (c.commands != nullptr)
    line.append(" ").append(qrntest::shellQuote(c.commands));
  return qrntest::run(line);
}

// The output and exit code of a run against what the case expects.
inline void checkOutput(const Case &c, const qrntest::RunResult &r)
{
  // -a- asks for colour into the pipe: only then may the output hold it.
  bool               colour = (c.switches != nullptr) && (strstr(c.switches, "-a-") != nullptr);
  std::string        text   = colour ? r.output : plainText(r.output);
  size_t             pos  = 0;

  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + text);
  EXPECT_EQ(c.exitCode, r.exitCode);
  for (const char *e : c.expect)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << "missing, or out of order: \"" << e << "\"";
    if (at != std::string::npos)
      pos = at + strlen(e);
  }
  for (const char *a : c.absent)
    EXPECT_EQ(std::string::npos, text.find(a)) << "unexpected: \"" << a << "\"";
  for (const Count &n : c.counts)
    EXPECT_EQ(n.times, occurrences(text, n.text)) << "count of \"" << n.text << "\"";
}

inline void checkCase(const Case &c)
{
  qrntest::TempDir dir;

  if (c.script != nullptr)
    qrntest::writeFile(dir.file("script.qrn"), c.script);
  checkOutput(c, runCase(c, dir.path()));
}

// The case, then shell commands in its working folder that must exit 0:
// what the run left in the images it changed.
inline void checkCaseVerified(const Case &c, const char *verify)
{
  qrntest::TempDir dir;

  if (c.script != nullptr)
    qrntest::writeFile(dir.file("script.qrn"), c.script);
  checkOutput(c, runCase(c, dir.path()));
  if (verify != nullptr)
  {
    qrntest::RunResult v = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && bash -c " + qrntest::shellQuote(verify));

    EXPECT_EQ(0, v.exitCode) << "case " << c.name << ", verify: " << verify << "\n" << v.output;
  }
}

// A case with the shell check of what it left behind.
struct Verified
{
  Case        c;
  const char *verify;
};

inline void PrintTo(const Verified &v, std::ostream *os)
{
  *os << v.c.name;
}

template <size_t N>
void checkVerified(const Verified (&rows)[N])
{
  for (const Verified &v : rows)
    checkCaseVerified(v.c, v.verify);
}
}
