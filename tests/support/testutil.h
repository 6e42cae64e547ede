// Helpers shared by the tests: scratch folders and running programs.
#pragma once

#include <string>

namespace qrntest
{
// A fresh folder under the system's temporary directory, or under base,
// removed by the destructor with everything in it.  A base of "/tmp" keeps
// the path short where a path must fit a fixed-size field.
class TempDir
{
public:
  TempDir();
  explicit TempDir(const std::string &base);
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return dir_; }
  std::string file(const std::string &name) const { return dir_ + "/" + name; }

private:
  std::string dir_;
};

struct RunResult
{
  int         exitCode;   // the program's exit status, or -1 when it did not exit normally
  std::string output;     // standard output and standard error, in order
};

// Runs a shell command line with standard input from /dev/null.
RunResult run(const std::string &commandLine);

// Group 1 of the pattern's first match in the output of a tool that must
// succeed; "" and a failure of the test where either does not hold.
std::string toolValue(const std::string &commandLine, const char *pattern);

// Folder where the fixture builders put their images (QRN_FIXTURES).
std::string fixtureDir();

// Quotes a text for the shell so it stays one word.
std::string shellQuote(const std::string &text);

std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &content);

// User and system time of the children this process has waited for: the
// shell of a run waits for timeout, which waits for the program.
double childCpuSeconds();

// How much more CPU time a run may take in this build than in Release.
#ifdef __SANITIZE_ADDRESS__
inline constexpr double kCpuScale = 4.0;   // the sanitizer build's runs do several times the work
#else
inline constexpr double kCpuScale = 1.0;
#endif
}
