/*
 * Most helpers go through the shell: run() passes a command line to popen and gathers its output,
 * toolValue() picks a value out of that output, and the destructor of the scratch folder calls rm
 * -rf. shellQuote() keeps the folder's name a single word there. Files are read and written in
 * binary, so CR LF pairs and zero bytes pass unchanged.
 */
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

namespace qrntest
{
TempDir::TempDir() : TempDir((getenv("TMPDIR") != nullptr && *getenv("TMPDIR") != 0) ? getenv("TMPDIR") : "/tmp")
{
}

TempDir::TempDir(const std::string &base)
{
  // mkdtemp replaces the six X in place, so it needs this writable copy, which afterwards holds
  // the real name.
  std::string tmpl = base + "/qrntest.XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr)
  {
    throw std::runtime_error("mkdtemp failed");
  }
  dir_ = tmpl;
}

TempDir::~TempDir()
{
  std::string cmd = "rm -rf " + shellQuote(dir_);
  if (system(cmd.c_str()) != 0)
  {
    fprintf(stderr, "could not remove %s\n", dir_.c_str());
  }
}

std::string shellQuote(const std::string &text)
{
  std::string q = "'";
  for (char c : text)
  {
    // Nothing can be escaped within single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

RunResult run(const std::string &commandLine)
{
  RunResult r{-1, ""};
  // The parentheses make both redirections cover the whole line; in "a; b" they would otherwise
  // apply to b alone.
  std::string cmd = "(" + commandLine + ") </dev/null 2>&1";
  FILE *p = popen(cmd.c_str(), "r");
  if (p == nullptr)
  {
    return r;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
  {
    r.output.append(buf, n);
  }
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string toolValue(const std::string &commandLine, const char *pattern)
{
  RunResult   r = run(commandLine);
  std::smatch m;
  std::regex  re(pattern);

  EXPECT_EQ(r.exitCode, 0) << commandLine << "\n" << r.output;
  if (std::regex_search(r.output, m, re))
  {
    return m[1];
  }
  ADD_FAILURE() << pattern << " not in the output of " << commandLine << ":\n" << r.output;
  return "";
}

std::string fixtureDir()
{
  const char *d = getenv("QRN_FIXTURES");
  return d ? d : "fixtures";
}

std::string readFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string &path, const std::string &content)
{
  std::ofstream out(path, std::ios::binary);
  out << content;
}

double childCpuSeconds()
{
  struct rusage u{};

  getrusage(RUSAGE_CHILDREN, &u);
  return (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec +
         (double)u.ru_stime.tv_usec / 1e6;
}
}
