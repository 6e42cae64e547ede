// The macOS operating-system description and version number, on kernel
// identifications and version files that the tests set up, and the shared
// user line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "lib/osversion.h"
#include "tests/macx/macx_calls.h"
#include "tests/support/testutil.h"

#undef uname
#undef fopen

namespace
{
// Compares the version number and description from OvOsVersion with a kernel identification and a
// version file set up by each test, then checks the user line built from environment variables. A
// usable version file decides the number, the kernel release replaces it when the file gives none,
// and without a kernel identification the number is 0. The fixture points "/System/" at a
// temporary folder, so the real system has no influence on these cases.
const char *kPlistHead =
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<plist version=\"1.0\">\n"
  "<dict>\n"
  "\t<key>ProductBuildVersion</key>\n"
  "\t<string>18B75</string>\n"
  "\t<key>ProductName</key>\n"
  "\t<string>Mac OS X</string>\n"
  "\t<key>ProductVersion</key>\n";

class MacOsVersion : public ::testing::Test
{
protected:
  qrntest::TempDir root;

  void SetUp() override
  {
    qrnMacxSetUname("Darwin", "18.2.0", "x86_64", "imac");
    qrnMacxSetRoot(root.path().c_str());
  }
  void TearDown() override { qrnMacxSetRoot(nullptr); }

  // Writes the system version file with the given ProductVersion line and
  // any lines after it.
  void versionFile(const std::string &versionLine, const std::string &more = "")
  {
    mkdir((root.path() + "/System").c_str(), 0755);
    mkdir((root.path() + "/System/Library").c_str(), 0755);
    mkdir((root.path() + "/System/Library/CoreServices").c_str(), 0755);
    // The head ends with the ProductVersion key, so versionLine is the line right after it. The
    // head also has string lines of other keys, such as 18B75, which must not be taken for the
    // version.
    qrntest::writeFile(root.file("System/Library/CoreServices/SystemVersion.plist"),
                       std::string(kPlistHead) + versionLine + more +
                       "</dict>\n</plist>\n");
  }
};

TEST_F(MacOsVersion, VersionFileGivesNumberAndReleaseName)
{
  versionFile("\t<string>10.14.1</string>\n");
  char desc[OV_OSDESC_SIZE];
  // The number has two digits each for the second and third part: 10 * 10000 + 14 * 100 + 1 =
  // 101401.
  EXPECT_EQ(101401u, OvOsVersion(desc));
  EXPECT_STREQ("Darwin   18.2.0 (x86_64) macOS  10.14.1 = Mojave", desc);
  // The description is optional; with a null pointer the number is still returned.
  EXPECT_EQ(101401u, OvOsVersion(nullptr));
}

TEST_F(MacOsVersion, ReleaseNamesByMinorVersion)
{
  struct Case { const char *line; ULONG number; const char *tail; };
  // A 10.x version without a known name, here 10.15, is reported as a new release, while a first
  // part other than 10 gets no name at all. The number is still worked out: 11.2.3 gives 110203.
  const Case cases[] = {
    { "\t<string>10.0.4</string>\n",  100004, "= Cheetah" },
    { "\t<string>10.6.8</string>\n",  100608, "= Snow Leopard" },
    { "\t<string>10.13.6</string>\n", 101306, "= High Sierra" },
    { "\t<string>10.15.7</string>\n", 101507, "= New release?" },
    { "\t<string>11.2.3</string>\n",  110203, "= No OS-X or macOS" },
  };
  for (const Case &c : cases)
  {
    versionFile(c.line);
    char desc[OV_OSDESC_SIZE];
    EXPECT_EQ(c.number, OvOsVersion(desc)) << c.line;
    std::string text(desc);
    EXPECT_EQ(c.tail, text.substr(text.size() - strlen(c.tail))) << c.line;
  }
}

TEST_F(MacOsVersion, KernelReleaseStandsInForTheVersionFile)
{
  struct Case { const char *what; bool file; const char *line; };
  // A file that is missing, has a two-part version or lacks the string tag is no use, so each case
  // ends with 18.2.0 from the kernel. That gives 180200, and 18 as the first part finds no release
  // name.
  const Case cases[] = {
    { "no version file",           false, "" },
    { "two-part version only",     true,  "\t<string>10.14</string>\n" },
    { "version not in a string",   true,  "\t<real>10.14.1</real>\n" },
  };
  for (const Case &c : cases)
  {
    qrntest::TempDir other;
    if (c.file)
    {
      versionFile(c.line);
    }
    else
    {
      // An empty folder makes the open fail as on a system without the file.
      qrnMacxSetRoot(other.path().c_str());
    }
    char desc[OV_OSDESC_SIZE];
    EXPECT_EQ(180200u, OvOsVersion(desc)) << c.what;
    EXPECT_STREQ("Darwin   18.2.0 (x86_64) macOS  18.2.0 = No OS-X or macOS", desc) << c.what;
    // The other folder is removed at the end of this pass, so the root goes back before the next
    // case.
    qrnMacxSetRoot(root.path().c_str());
  }
}

TEST_F(MacOsVersion, FirstMatchingLineWins)
{
  // The later line also holds a three-part version, but it must not replace the first: the result
  // is 101206 and not 109909.
  versionFile("\t<string>10.12.6</string>\n",
              "\t<key>ProductUserVisibleVersion</key>\n\t<string>10.99.9</string>\n");
  EXPECT_EQ(101206u, OvOsVersion(nullptr));
}

TEST_F(MacOsVersion, KernelReleaseIsCutForTheDescription)
{
  qrnMacxSetUname("Darwin", "19.6.0-beta2", "arm64", "mini");
  versionFile("\t<string>10.14.6</string>\n");
  char desc[OV_OSDESC_SIZE];
  EXPECT_EQ(101406u, OvOsVersion(desc));
  // Just 19.6.0 of the kernel release reaches the description, and the suffix is dropped.
  EXPECT_STREQ("Darwin   19.6.0 (arm64) macOS  10.14.6 = Mojave", desc);
}

TEST_F(MacOsVersion, NoKernelIdentification)
{
  qrnMacxSetUname(nullptr, nullptr, nullptr, nullptr);
  // The version file is good on purpose: the result is still 0, so a failed kernel query outweighs
  // it.
  versionFile("\t<string>10.14.1</string>\n");
  char desc[OV_OSDESC_SIZE];
  EXPECT_EQ(0u, OvOsVersion(desc));
  EXPECT_STREQ("Unixlike, but no 'uname' info!", desc);
}

// Restores one environment variable when it goes out of scope.
class EnvVar
{
public:
  EnvVar(const char *name, const char *value) : name_(name)
  {
    const char *old = getenv(name);
    // Keeps "not set" apart from "set but empty", so that the destructor can restore either.
    had_ = (old != nullptr);
    if (had_)
    {
      // Copied, because the pointer from getenv may not stay valid once the variable is changed.
      old_ = old;
    }
    if (value)
    {
      setenv(name, value, 1);
    }
    else
    {
      unsetenv(name);
    }
  }
  ~EnvVar()
  {
    if (had_)
    {
      setenv(name_, old_.c_str(), 1);
    }
    else
    {
      unsetenv(name_);
    }
  }

private:
  // Holds the pointer alone, so the name must outlive the object; the tests pass literals.
  const char *name_;
  bool        had_;
  std::string old_;
};

TEST(OsAdditionalInfo, NamesTheUser)
{
  struct Case { const char *sudo; const char *logname; const char *term; const char *user; };
  // SUDO_USER comes before LOGNAME, and "someone" is used when neither is set. A missing TERM
  // reads as "unknown".
  const Case cases[] = {
    { "admin",  "root",  "xterm", "SUDO: admin" },
    { nullptr,  "alice", "xterm", "alice" },
    { nullptr,  nullptr, "xterm", "someone" },
    { nullptr,  "bob",   nullptr, "bob" },
  };
  for (const Case &c : cases)
  {
    EnvVar sudo("SUDO_USER", c.sudo);
    EnvVar logname("LOGNAME", c.logname);
    EnvVar term("TERM", c.term);
    char out[512];
    EXPECT_EQ(0u, OvOsAdditionalInfo("  ", out));
    std::string text(out);
    std::string head = std::string("  Current user : ") + c.user + " on ";
    EXPECT_EQ(head, text.substr(0, head.size())) << text;
    // The start and end of the line are compared, and the part between them is left open.
    std::string tail = std::string(" using TERM=") + (c.term ? c.term : "unknown") + "\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << text;
  }
}

TEST(OsAdditionalInfo, HugeEnvironmentValueStaysInTheLine)
{
  // Both values are far longer than the 512-byte buffer, so the line must be cut and still end
  // with its null byte inside it.
  std::string huge(4000, 'x');
  EnvVar sudo("SUDO_USER", nullptr);
  EnvVar logname("LOGNAME", huge.c_str());
  EnvVar term("TERM", huge.c_str());
  char out[512];
  EXPECT_EQ(0u, OvOsAdditionalInfo("", out));
  EXPECT_LT(strlen(out), sizeof(out));
}
}
