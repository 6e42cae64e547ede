// System and distribution identification, the clipboard through a fake
// xclip placed first on PATH, and the console shift state off a console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "lib/anchor.h"
#include "lib/clipboard.h"
#include "lib/keys.h"
#include "lib/osversion.h"
#include "platform/linux/linuxhost.h"
#include "tests/lib/dump_capture.h"
#include "tests/support/testutil.h"

namespace
{
// One kernel release, the number made from it and the text shown for it, right-aligned in 8
// characters.
struct VersionCase
{
  const char *release;
  ULONG       number;
  const char *shown;
};

TEST(OsVersion, NumberAndShownRelease)
{
  // The number is major * 10000 + minor * 100 + patch: 4.15.0 gives 40000 + 1500 + 0 = 41500 and
  // 6.1.12 gives 60000 + 100 + 12 = 60112. A missing part counts as 0.
  const VersionCase cases[] = {
    {"4.15.0-45-generic", 41500, "  4.15.0"},
    {"5.10", 51000, "    5.10"},
    {"6.1.12", 60112, "  6.1.12"},
    {"generic", 0, " generic"},                 // no leading number run: kept whole
  };
  // An empty root holds no release file, which is why each description ends in "unidentified
  // distribution".
  qrntest::TempDir root;
  snprintf(ovLinuxHostRoot, sizeof(ovLinuxHostRoot), "%s", root.path().c_str());
  for (const VersionCase &c : cases)
  {
    char desc[OV_OSDESC_SIZE];
    EXPECT_EQ(c.number, ovLinuxOsVersionOf("Linux", c.release, "x86_64", desc)) << c.release;
    EXPECT_EQ(std::string("Linux  ") + c.shown + " (x86_64) unidentified distribution",
              desc) << c.release;
  }
  ovLinuxHostRoot[0] = 0;
}

TEST(OsVersion, ThisMachine)
{
  struct utsname un;
  ASSERT_EQ(0, uname(&un));
  // Preset to 0, since sscanf leaves the variables alone for parts the release does not have.
  unsigned a = 0, b = 0, c = 0;
  sscanf(un.release, "%u.%u.%u", &a, &b, &c);
  char desc[OV_OSDESC_SIZE];
  EXPECT_EQ(a * 10000 + b * 100 + c, OvOsVersion(desc));
  EXPECT_EQ(0, strncmp(desc, "Linux  ", 7)) << desc;
  // The description is optional: with a null pointer the number is still returned.
  EXPECT_EQ(a * 10000 + b * 100 + c, OvOsVersion(nullptr));
}

// Contents of the two release files and the distribution name expected from them. An empty name
// means that none was found.
struct DistroCase
{
  const char *osRelease;      // nullptr: no file
  const char *lsbRelease;
  const char *expect;
};

TEST(Distro, ReleaseFiles)
{
  const DistroCase cases[] = {
    {"NAME=\"X\"\nPRETTY_NAME=\"Ubuntu 18.04.1 LTS\"\n", nullptr, "Ubuntu 18.04.1 LTS"},
    {"PRETTY_NAME=\"0123456789012345678901234567890123456789\"\n", nullptr,
     "012345678901234567890123456789012"},     // 33 characters at most
    {"NAME=\"X\"\n", "DISTRIB_DESCRIPTION=\"Other 1.0\"\n", ""},   // lsb-release not tried
    {nullptr, "DISTRIB_ID=x\nDISTRIB_DESCRIPTION=\"Other 1.0\"\n", "Other 1.0"},
    {nullptr, nullptr, ""},
  };
  for (const DistroCase &c : cases)
  {
    // A new root for each row, so no release file of an earlier row is found by a later one.
    qrntest::TempDir root;
    ASSERT_EQ(0, mkdir(root.file("etc").c_str(), 0700));
    if (c.osRelease)
      qrntest::writeFile(root.file("etc/os-release"), c.osRelease);
    if (c.lsbRelease)
      qrntest::writeFile(root.file("etc/lsb-release"), c.lsbRelease);
    snprintf(ovLinuxHostRoot, sizeof(ovLinuxHostRoot), "%s", root.path().c_str());
    // The filler proves that the text is emptied when no name is found, and not just left unset.
    char text[OV_LX_NAME_SIZE] = "junk";
    EXPECT_EQ(strlen(c.expect), OvGetDistroDescription(text)) << c.expect;
    EXPECT_STREQ(c.expect, text);
    char desc[OV_OSDESC_SIZE];
    (void)ovLinuxOsVersionOf("Linux", "5.4.0", "x86_64", desc);
    // The same files seen through the version text, where an empty name is replaced by fixed
    // words.
    std::string tail = c.expect[0] ? c.expect : "unidentified distribution";
    EXPECT_EQ(std::string("Linux     5.4.0 (x86_64) ") + tail, desc);
  }
  ovLinuxHostRoot[0] = 0;
}

// A fake xclip keeps each selection in a file and logs its arguments.
class Clipboard : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Kept as a copy, because the pointer from getenv need not stay valid once setenv changes
    // PATH.
    savedPath_ = getenv("PATH") ? getenv("PATH") : "";
    savedIn_ = dup(STDIN_FILENO);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);                // a message's key wait ends at once
    close(devnull);
    ovwa->clipSelect = 0;
  }
  // PATH, stdin and the selection setting belong to the whole process, so they are put back even
  // when a test has failed half way.
  void TearDown() override
  {
    setenv("PATH", savedPath_.c_str(), 1);
    dup2(savedIn_, STDIN_FILENO);
    close(savedIn_);
    ovwa->clipSelect = 0;
  }
  void fakeXclip()
  {
    // The script finds its own directory from $0 and keeps its files there. It accepts just the
    // four argument lists given; anything else prints "bad call" and ends with 2, so a changed
    // call shows up in the test.
    qrntest::writeFile(dir_.file("xclip"),
                       "#!/bin/sh\n"
                       "echo \"$*\" >> \"$(dirname \"$0\")/calls\"\n"
                       "d=\"$(dirname \"$0\")\"\n"
                       "case \"$*\" in\n"
                       "  '-selection clipboard') cat > \"$d/clipboard\" ;;\n"
                       "  '-selection primary') cat > \"$d/primary\" ;;\n"
                       "  '-o -selection clipboard') cat \"$d/clipboard\" ;;\n"
                       "  '-o -selection primary') cat \"$d/primary\" ;;\n"
                       "  *) echo \"bad call\"; exit 2 ;;\n"
                       "esac\n");
    ASSERT_EQ(0, chmod(dir_.file("xclip").c_str(), 0755));
    // The old PATH stays behind the fake, because the script itself needs cat and dirname.
    setenv("PATH", (dir_.path() + ":" + savedPath_).c_str(), 1);
  }
  void noXclip()
  {
    // The old PATH is left out entirely here, so an xclip installed on the machine is not found
    // either.
    setenv("PATH", dir_.path().c_str(), 1);     // holds no xclip
  }
  std::string calls() { return qrntest::readFile(dir_.file("calls")); }

  qrntest::TempDir dir_;
  std::string      savedPath_;
  int              savedIn_ = -1;
};

TEST_F(Clipboard, CopyFillsClipboardThenPrimary)
{
  fakeXclip();
  EXPECT_EQ(0u, OvCopyClipBoardText("first line\nsecond line\n"));
  // The log also fixes the order of the two calls, which the contents of the files could not show.
  EXPECT_EQ("-selection clipboard\n-selection primary\n", calls());
  EXPECT_EQ("first line\nsecond line\n", qrntest::readFile(dir_.file("clipboard")));
  EXPECT_EQ("first line\nsecond line\n", qrntest::readFile(dir_.file("primary")));
}

TEST_F(Clipboard, PasteLinesStopsAtLineEndAndSize)
{
  fakeXclip();
  qrntest::writeFile(dir_.file("primary"), "first line\nsecond line\n");
  char text[80];
  // TRUE ends the paste at the first line end, which is not copied. With FALSE both lines come
  // with their line ends: 10 + 1 + 11 + 1 = 23. A size of 5 leaves 4 characters and the
  // terminator.
  EXPECT_EQ(10u, OvPasteClipBoardLines(sizeof(text), TRUE, text));
  EXPECT_STREQ("first line", text);
  EXPECT_EQ(23u, OvPasteClipBoardLines(sizeof(text), FALSE, text));
  EXPECT_STREQ("first line\nsecond line\n", text);
  EXPECT_EQ(4u, OvPasteClipBoardLines(5, FALSE, text));
  EXPECT_STREQ("firs", text);
}

TEST_F(Clipboard, PasteReadsOnlyTheChosenSelection)
{
  fakeXclip();
  qrntest::writeFile(dir_.file("primary"), "from primary\n");
  qrntest::writeFile(dir_.file("clipboard"), "from clipboard\n");
  struct
  {
    ULONG       setting;
    const char *text;
    const char *call;
  } cases[] = {{0, "from primary", "-o -selection primary\n"},
               {1, "from clipboard", "-o -selection clipboard\n"}};
  for (const auto &c : cases)
  {
    // The fake appends to its log, so it is removed to leave just the call of this row.
    std::remove(dir_.file("calls").c_str());
    ovwa->clipSelect = c.setting;
    EXPECT_EQ(c.setting != 0, OvGetXselClipboard() != 0);
    PrintCapture cap;
    // The count includes the line end that follows the text in the file.
    EXPECT_EQ(strlen(c.text) + 1, OvPasteClipBoardText());
    EXPECT_NE(std::string::npos, cap.text().find(c.text));
    EXPECT_EQ(c.call, calls());
  }
}

TEST_F(Clipboard, PastedTextIsFramedAndPrintedInPieces)
{
  fakeXclip();
  std::string big(1200, 'q');                   // no line end at its end
  qrntest::writeFile(dir_.file("primary"), big);
  PrintCapture cap;
  // The count is that of the pasted text. The line end added before the closing frame is not part
  // of it.
  EXPECT_EQ(1200u, OvPasteClipBoardText());
  EXPECT_EQ("\n- - - - - - - - - - - - - - Pasted from the clipboard: - - - - - - - - - - - - -\n" +
              big + "\n" +
              "- - - - - - - - - - - - - - End paste from  clipboard  - - - - - - - - - - - - -\n",
            cap.text());
  EXPECT_EQ(6, cap.calls());                    // frame, 511 + 511 + 178, line end, frame
}

TEST_F(Clipboard, MissingXclip)
{
  noXclip();
  {
    PrintCapture cap;
    EXPECT_NE(0u, OvCopyClipBoardText("some text"));
    size_t first = cap.text().find("Failed to execute the 'xclip' clipboard utility");
    ASSERT_NE(std::string::npos, first);
    // Copying is meant for two selections, but a missing utility must be reported a single time.
    EXPECT_EQ(std::string::npos, cap.text().find("Failed to execute", first + 1));  // once
  }
  {
    PrintCapture cap;
    char         text[80] = "junk";
    // On failure the caller's buffer must be emptied, not left with its old content.
    EXPECT_EQ(0u, OvPasteClipBoardLines(sizeof(text), TRUE, text));
    EXPECT_STREQ("", text);
    EXPECT_NE(std::string::npos, cap.text().find("Failed to execute the 'xclip'"));
  }
  {
    PrintCapture cap;
    ULONG        n = OvPasteClipBoardText();
    EXPECT_GT(n, 0u);                           // the shell's complaint is printed
    size_t open  = cap.text().find("Pasted from the clipboard:");
    // Searched from the opening frame onwards, so the checks below prove that the complaint stands
    // between the two frames.
    size_t what  = cap.text().find("xclip:", open);
    size_t close = cap.text().find("End paste from  clipboard");
    EXPECT_NE(std::string::npos, open);
    EXPECT_LT(open, what);
    EXPECT_LT(what, close);
  }
}

// When the text to copy is itself the error message, the failure is still returned but nothing is
// printed, so that copying an error does not produce another one.
TEST_F(Clipboard, CopyingTheErrorTextShowsNoNewError)
{
  noXclip();
  PrintCapture cap;
  EXPECT_NE(0u, OvCopyClipBoardText("Failed to execute the 'xclip' clipboard utility: x"));
  EXPECT_EQ(std::string::npos, cap.text().find("ERROR"));
  EXPECT_EQ("", cap.text());
}

TEST(ShiftState, NoConsoleNoModifiers)
{
  // Stdin is shared by all tests in the program, so it is saved here and restored at the end. With
  // /dev/null in its place there is no console to ask, and the state must be 0.
  int saved = dup(STDIN_FILENO);
  int devnull = open("/dev/null", O_RDONLY);
  dup2(devnull, STDIN_FILENO);
  close(devnull);
  EXPECT_EQ(0u, OvUnixShiftState());
  dup2(saved, STDIN_FILENO);
  close(saved);
}
}
