// Path search and path names: the order in which a bare file name is
// looked for, directory trees, clean absolute names, short names and the
// small name helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/args.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

namespace
{
// A missing path and a plain file both give false here, and stat follows a symbolic link, so a
// link to a directory counts as one.
bool isDir(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs the test body in another current directory and comes back.
class InDirectory
{
public:
  // The old directory is saved before the change; if getcwd fails, chdir is not tried at all. The
  // current directory belongs to the whole process, so objects of this class must nest, the last
  // one made being the first to go. A failure is recorded, but the test body still runs on.
  explicit InDirectory(const std::string &dir)
  {
    if (getcwd(old_, sizeof(old_)) == nullptr || chdir(dir.c_str()) != 0)
    {
      ADD_FAILURE() << "cannot change to " << dir;
    }
  }
  // Declared after a TempDir, the object is destroyed before it, so the process has left the
  // temporary folder by the time the TempDir goes.
  ~InDirectory()
  {
    if (chdir(old_) != 0)
    {
      ADD_FAILURE() << "cannot return to " << old_;
    }
  }

private:
  char old_[PATH_MAX];
};

// Keeps an environment variable set for one scope.
class EnvVar
{
public:
  // The name is kept as a pointer, not copied, so it must outlive the object; the tests pass
  // string literals.
  EnvVar(const char *name, const std::string &value) : name_(name)
  {
    const char *old = getenv(name);
    had_ = (old != nullptr);
    // The old value is copied before setenv runs, because the text getenv points to may change or
    // vanish with that call.
    old_ = had_ ? old : "";
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar()
  {
    // A variable that was not set before is removed again rather than left empty, since a program
    // can tell the two apart.
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char *name_;
  bool        had_;
  std::string old_;
};

using qrntest::PrintCapture;

// A component that is too long becomes its first five and last three characters plus a
// three-character extension, with inner dots turned into underscores: "longfilename.c" gives
// "longf" + "e_c". The return value is the length of the whole result if something was shortened,
// 16 for "dir/longfe_c.9CB", and 0 otherwise, even where characters were replaced.
TEST(Make8dot3, ShortNames)
{
  struct Case { const char *longname; const char *shortname; ULONG rc; };
  const Case cases[] = {
    { "abcdefgh.txt",       "abcdefgh.txt",     0 },
    { "verylongname.txt",   "veryltxt.6D4",     12 },
    { "abcdefghi",          "abcdeghi.395",     12 },
    { "dir/longfilename.c", "dir/longfe_c.9CB", 16 },
    { "a b.c",              "a_b.c",            0 },   // a replacement alone is no shortening
    { "my.longext",         "my_loext.FF0",     12 },
    { "short",              "short",            0 },
    { "a*b?c&d+",           "a-b-c!d!",         0 },   // only replaced
    { "a=b",                "a!b",              0 },
    { "x.tar.gz",           "x_tar.gz",         0 },
    { "dir\\sub/file.c",    "dir\\sub/file.c",  0 },   // both separators kept as they are
    { "",                   "",                 0 },
  };
  for (const Case &c : cases)
  {
    char out[OV_PATH_SIZE];
    EXPECT_EQ(c.rc, OvMake8dot3(c.longname, out)) << c.longname;
    EXPECT_STREQ(c.shortname, out) << c.longname;
  }
}

TEST(Make8dot3, EveryComponentIsShortened)
{
  char out[OV_PATH_SIZE];
  ULONG rc = OvMake8dot3("verylongname.txt/abcdefghi", out);
  EXPECT_STREQ("veryltxt.6D4/abcdeghi.395", out);
  // One length for the whole name: 12 + 1 + 12, the separator included.
  EXPECT_EQ(25u, rc);
}

TEST(Make8dot3, OverlongNameStaysInTheBuffer)
{
  std::string name;
  for (int i = 0; i < 60; i++)
  {
    name += "componentname/";                 // 14 characters each, 840 in all
  }
  char out[OV_PATH_SIZE + 16];
  // The buffer has 16 bytes more than the function may use, all preset to 'Z'. A byte written just
  // past OV_PATH_SIZE shows as a lost 'Z'. Even with every component shortened to 12 characters
  // the name would need 60 * 13 = 780.
  memset(out, 'Z', sizeof(out));
  OvMake8dot3(name.c_str(), out);
  EXPECT_LT(strlen(out), OV_PATH_SIZE);
  EXPECT_EQ('Z', out[OV_PATH_SIZE]);
}

// A small tree with directories and one plain file. The expected names are built from base, so it
// must be free of symbolic links: the system reports the current directory with links resolved,
// and relative cases would not match otherwise.
class TrueName : public ::testing::Test
{
protected:
  qrntest::TempDir tmp;
  std::string      base;                      // the temporary folder, symlinks resolved

  void SetUp() override
  {
    // With a null second argument realpath allocates the result itself, so it is copied into base
    // and freed here.
    char *real = realpath(tmp.path().c_str(), nullptr);
    base = real;
    free(real);
    // Parents come before their children, because mkdir makes one level per call.
    for (const char *d : { "/home", "/home/u", "/home/u/x", "/a", "/a/b", "/a/c" })
    {
      ASSERT_EQ(0, mkdir((base + d).c_str(), 0755));
    }
    qrntest::writeFile(base + "/a/f.txt", "file");
  }
};

// The code tells what the name stands for: 0 a directory, 80 an existing file, 2 nothing there.
// Directories end with a slash, files and missing names do not. With strip set, a file gives way
// to its directory, while a missing name is kept and gets the slash. Example: "x\..\.." from
// /home/u goes down to x, up to u, then up to /home/. Steps above the root stay at the root.
TEST_F(TrueName, CleanAbsoluteNames)
{
  InDirectory cwd(base + "/home/u");
  struct Case { std::string path; BOOL strip; ULONG rc; std::string name; };
  const Case cases[] = {
    { "./x",                     FALSE, 0,  base + "/home/u/x/" },
    { "x",                       FALSE, 0,  base + "/home/u/x/" },
    { ".",                       FALSE, 0,  base + "/home/u/" },
    { "",                        FALSE, 0,  base + "/home/u/" },
    { "..",                      FALSE, 0,  base + "/home/" },
    { "x/",                      FALSE, 0,  base + "/home/u/x/" },
    { "x\\..\\..",               FALSE, 0,  base + "/home/" },
    { base + "/a/b/../c",        FALSE, 0,  base + "/a/c/" },
    { base + "/a/./b/",          FALSE, 0,  base + "/a/b/" },
    { base + "//a///c",          FALSE, 0,  base + "/a/c/" },
    { "/..",                     FALSE, 0,  "/" },
    { "/../.." + base + "/a",    FALSE, 0,  base + "/a/" },
    { base + "/a/f.txt",         FALSE, 80, base + "/a/f.txt" },
    { base + "/a/f.txt",         TRUE,  80, base + "/a/" },
    { base + "/a/b/../f.txt",    TRUE,  80, base + "/a/" },
    { base + "/a/missing",       FALSE, 2,  base + "/a/missing" },
    { base + "/a/missing",       TRUE,  2,  base + "/a/missing/" },
    // "..cfg" and "x." are names, not steps up or dots to drop
    { base + "/home/u/..cfg/x",  FALSE, 2,  base + "/home/u/..cfg/x" },
    { "x./y",                    FALSE, 2,  base + "/home/u/x./y" },
  };
  for (const Case &c : cases)
  {
    // The preset text matches no expected name, so a call that leaves the buffer alone is noticed
    // in each case.
    char out[OV_PATH_SIZE] = "untouched";
    EXPECT_EQ(c.rc, OvTrueNameDir(c.path.c_str(), c.strip, out)) << c.path;
    EXPECT_EQ(c.name, out) << c.path;
  }
  // The output buffer may be null when just the code is wanted.
  EXPECT_EQ(80u, OvTrueNameDir((base + "/a/f.txt").c_str(), FALSE, nullptr));
}

// 80 is not the answer for everything that exists without being a directory: a character device
// gives 0 and gets the trailing slash.
TEST_F(TrueName, DevicesAndOtherObjectsCountAsDirectories)
{
  char out[OV_PATH_SIZE];
  EXPECT_EQ(0u, OvTrueNameDir("/dev/null", FALSE, out));
  EXPECT_STREQ("/dev/null/", out);
}

TEST_F(TrueName, CurrentDirectory)
{
  InDirectory cwd(base + "/a");
  char buf[OV_PATH_SIZE];
  EXPECT_EQ(base + "/a/", OvGetCwd(buf, sizeof(buf)));
  // This second change nests inside the first; at the end of the test the process returns to /a
  // and then to where it started. The root is the case where adding a slash must not give "//".
  InDirectory root("/");
  EXPECT_STREQ("/", OvGetCwd(buf, sizeof(buf)));
}

TEST(MakePath, CreatesTreesAndRefusesFiles)
{
  qrntest::TempDir dir;
  qrntest::writeFile(dir.file("plain"), "x");
  EXPECT_EQ(0u, OvMakePath(dir.file("one/two/three").c_str()));
  EXPECT_TRUE(isDir(dir.file("one/two/three")));
  EXPECT_EQ(0u, OvMakePath(dir.file("one/two").c_str()));     // exists already
  EXPECT_EQ(0u, OvMakePath(dir.file("trail/ing/").c_str()));
  EXPECT_TRUE(isDir(dir.file("trail/ing")));
  // A backslash separates components here too, so this makes two levels and not one directory with
  // a backslash in its name.
  EXPECT_EQ(0u, OvMakePath(dir.file("back\\slash").c_str()));
  EXPECT_TRUE(isDir(dir.file("back/slash")));
  // The proc file system lets nobody create directories, not even root, so this failure does not
  // depend on the user running the tests.
  EXPECT_EQ(203u, OvMakePath("/proc/qrn-no-such-dir/sub"));

  struct Case { std::string path; std::string shown; };
  // The message names the file that blocks the way, not the path asked for: "plain/sub/dir" is
  // reported as "plain".
  const Case cases[] = {
    { dir.file("plain"),         dir.file("plain") },
    { dir.file("plain/sub/dir"), dir.file("plain") },            // a file in the way of a parent
  };
  for (const Case &c : cases)
  {
    // A new capture for each case, so the comparison sees one message alone.
    PrintCapture capture;
    EXPECT_EQ(80u, OvMakePath(c.path.c_str())) << c.path;
    EXPECT_EQ("\nCannot create directory, a file '" + c.shown + "' exists  ", capture.text());
  }
  EXPECT_FALSE(isDir(dir.file("plain")));
}

// What follows a dot counts as an extension up to three characters, none included: "x.txt" and
// "x." have one, "report.html" has not and gets ".log" added. The dot must be in the last
// component; "a.b/c" guards that, since its dot is also followed by just three characters.
TEST(PathNames, Extensions)
{
  struct Case { const char *name; const char *withext; const char *stripped; };
  const Case cases[] = {
    { "report",       "report.log",       "report" },
    { "report.html",  "report.html.log",  "report.html" },
    { "dir.d/file",   "dir.d/file.log",   "dir.d/file" },
    { "x.txt",        "x.txt",            "x" },
    { "a.b/c",        "a.b/c.log",        "a.b/c" },
    { "dir/x.c",      "dir/x.c",          "dir/x" },
    { "x.",           "x.",               "x" },
  };
  for (const Case &c : cases)
  {
    char buf[OV_PATH_SIZE];
    strcpy(buf, c.name);
    EXPECT_STREQ(c.withext, OvFnameExtension(buf, "log")) << c.name;
    // The name is copied in afresh, so stripping starts from the original and not from what the
    // first call left in the buffer.
    strcpy(buf, c.name);
    EXPECT_STREQ(c.stripped, OvStripExtension(buf)) << c.name;
  }
}

// A drive colon ends the directory part just as a separator does, and a path ending in a separator
// has an empty base name, not a null one.
TEST(PathNames, BaseNames)
{
  struct Case { const char *path; const char *base; };
  const Case cases[] = {
    { "C:name", "name" }, { "/a/b/c.txt", "c.txt" }, { "plain", "plain" },
    { "dir/", "" }, { "x:/y/z", "z" },
  };
  for (const Case &c : cases)
  {
    EXPECT_STREQ(c.base, OvGetBaseName(c.path)) << c.path;
  }

  // A writable array, because the function cuts the path in place: the directory remains without
  // its last slash and the name is returned. Without a separator it returns null and leaves the
  // text as it was.
  char path[] = "/a/b/c.txt";
  char *name = OvStripBaseName(path);
  ASSERT_NE(nullptr, name);
  EXPECT_STREQ("/a/b", path);
  EXPECT_STREQ("c.txt", name);
  char bare[] = "bare";
  EXPECT_EQ(nullptr, OvStripBaseName(bare));
  EXPECT_STREQ("bare", bare);
}

TEST(FindByPath, FirstDirectoryHolding)
{
  qrntest::TempDir one;
  qrntest::TempDir two;
  qrntest::writeFile(two.file("help.txt"), "second");
  qrntest::writeFile(one.file("other.txt"), "first");
  // The first directory lacks help.txt and the doubled colon leaves an empty entry, so the search
  // has to get past both to reach the second.
  EnvVar var("QRN_TEST_SEARCH", one.path() + "::" + two.path());

  char out[OV_PATH_SIZE] = "untouched";
  EXPECT_EQ(out, OvFindByPath("help.txt", "QRN_TEST_SEARCH", out));
  EXPECT_EQ(two.file("help.txt"), out);
  EXPECT_EQ(out, OvFindByPath("other.txt", "QRN_TEST_SEARCH", out));
  EXPECT_EQ(one.file("other.txt"), out);
  EXPECT_EQ(nullptr, OvFindByPath("none.txt", "QRN_TEST_SEARCH", out));
  // Makes sure the variable is absent even if the surrounding environment defines it.
  unsetenv("QRN_TEST_SEARCH_UNSET");
  EXPECT_EQ(nullptr, OvFindByPath("help.txt", "QRN_TEST_SEARCH_UNSET", out));
}

// A file put next to the running test program, removed again at the end.
class BesideProgram
{
public:
  explicit BesideProgram(const std::string &name)
  {
    char exe[PATH_MAX];
    // readlink writes no terminating zero, hence the byte held back and the zero set below. On
    // failure n is -1 and exe becomes an empty string; rfind then finds nothing, and the file name
    // is used alone, relative to the current directory.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    exe[n > 0 ? n : 0] = 0;
    std::string dir(exe);
    path_ = dir.substr(0, dir.rfind('/') + 1) + name;
    qrntest::writeFile(path_, "beside the program");
  }
  ~BesideProgram() { unlink(path_.c_str()); }
  const std::string &path() const { return path_; }

private:
  std::string path_;
};

// Parses a program switch record with the given -dir value (or none) and
// drops it again.
class ProgramSwitches
{
public:
  // The parser takes writable char pointers, so the arguments are built as strings and not passed
  // as literals. An empty dirSwitch gives a count of 1, and the switch text in argv is then not
  // counted as an argument.
  explicit ProgramSwitches(const std::string &dirSwitch)
  {
    std::string prog = "quarn";
    std::string sw   = "-dir:" + dirSwitch;
    char *argv[] = { prog.data(), sw.data(), nullptr };
    EXPECT_EQ(0u, OvaParseArgcArgv(dirSwitch.empty() ? 1 : 2, argv, "quarn", FALSE, nullptr));
  }
  // The parsed record outlives the test body unless dropped, and a later test would search this
  // test's -dir folder.
  ~ProgramSwitches() { OvaDropParsedCommand(TRUE); }
};

// The order checked is current directory, -dir folder, program folder, PATH. Files are added from
// the weakest place to the strongest and the weaker ones stay, so each new hit proves that its
// place is asked before those already filled.
TEST(FindAndOpenFile, SearchOrder)
{
  // The process number keeps test runs going on at the same time from sharing a file in the
  // program's folder.
  std::string name = "qrn-find-" + std::to_string(getpid()) + ".scr";
  qrntest::TempDir cwdDir;
  qrntest::TempDir dataDir;
  qrntest::TempDir pathDir;
  EnvVar path("PATH", "/nonexistent-dir:" + pathDir.path());
  InDirectory cwd(cwdDir.path());
  ProgramSwitches sw(dataDir.path());

  auto found = [&](const std::string &fname) {
    // When nothing is found the lambda returns this preset text, which also shows that the name
    // buffer was not written.
    char full[OV_PATH_SIZE] = "untouched";
    FILE *fp = OvFindAndOpenFile(fname.c_str(), "test", full);
    if (fp != nullptr)
    {
      fclose(fp);
    }
    return std::string(full);
  };

  // each place in turn, from the last to the first, is the best holder
  qrntest::writeFile(pathDir.file(name), "path");
  EXPECT_EQ(pathDir.file(name), found(name));
  {
    BesideProgram exe(name);
    EXPECT_EQ(exe.path(), found(name));
    qrntest::writeFile(dataDir.file(name), "data");
    EXPECT_EQ(dataDir.file(name), found(name));
    qrntest::writeFile(cwdDir.file(name), "cwd");
    EXPECT_EQ(name, found(name));                 // as given, relative
  }
  EXPECT_EQ("untouched", found("qrn-nowhere.scr"));
  // The current directory and the -dir folder still hold the name, yet a name with a directory
  // part is opened where it says. The backslash comes back as a slash.
  EXPECT_EQ(pathDir.file(name), found(pathDir.path() + "\\" + name));
}

TEST(FindAndOpenFile, DataDirectoryWithSlash)
{
  qrntest::TempDir dataDir;
  qrntest::TempDir cwdDir;
  InDirectory cwd(cwdDir.path());
  // The -dir value already ends in a slash; the resulting full name must be the same as without
  // it.
  ProgramSwitches sw(dataDir.path() + "/");
  qrntest::writeFile(dataDir.file("t.hlp"), "help");
  char full[OV_PATH_SIZE];
  FILE *fp = OvFindAndOpenFile("t.hlp", "help", full);
  ASSERT_NE(nullptr, fp);
  fclose(fp);
  EXPECT_EQ(dataDir.file("t.hlp"), full);
}

TEST(FindAndOpenFile, ProgramDirectoryIsTheRealOne)
{
  // the program name in the switch record names no directory at all
  qrntest::TempDir cwdDir;
  InDirectory cwd(cwdDir.path());
  ProgramSwitches sw("");
  BesideProgram exe("qrn-exe-" + std::to_string(getpid()) + ".txt");
  char full[OV_PATH_SIZE];
  // The search gets the bare name, so the directory in the answer can come from the search alone.
  std::string name = exe.path().substr(exe.path().rfind('/') + 1);
  FILE *fp = OvFindAndOpenFile(name.c_str(), "test", full);
  ASSERT_NE(nullptr, fp);
  fclose(fp);
  EXPECT_EQ(exe.path(), full);
}

// A name starting with "unix\" in either case gets the four characters "\\?\" in front. Names with
// that prefix, a drive or a share stay as they are, and so does "unixtools\", because the
// backslash belongs to the match. The answer is TRUE for unchanged names too; FALSE means the
// buffer is too small.
TEST(PathNames, SystemPathOutsideEveryDrive)
{
  // wine names a program or a current folder there "unix\..." with its
  // "\??\" cut off: taken as it stands, the program's folder was a
  // relative one (qrncheck, the start-up profile and the menu's scripts
  // were not found) and so was every full name made from the current one
  struct Case { const char *module; const char *usable; };
  const Case cases[] = {
    { "unix\\work\\bin\\qrnwin.exe",       "\\\\?\\unix\\work\\bin\\qrnwin.exe" },
    { "UNIX\\w\\q.exe",                    "\\\\?\\UNIX\\w\\q.exe" },
    { "\\\\?\\unix\\work\\bin\\qrnwin.exe", "\\\\?\\unix\\work\\bin\\qrnwin.exe" },
    { "Q:\\bin\\qrnwin.exe",               "Q:\\bin\\qrnwin.exe" },
    { "\\\\srv\\share\\unix\\q.exe",       "\\\\srv\\share\\unix\\q.exe" },
    { "unixtools\\q.exe",                  "unixtools\\q.exe" },
  };
  for (const Case &c : cases)
  {
    char buf[OV_PATH_SIZE];
    strcpy(buf, c.module);
    EXPECT_TRUE(ovUsableSystemPath(buf, sizeof(buf))) << c.module;
    EXPECT_STREQ(c.usable, buf) << c.module;
  }

  // The array holds 11 bytes, 10 characters and the zero, while 15 are needed; the text must then
  // stay unchanged.
  char tight[] = "unix\\a.exe";            // no room for the prefix
  EXPECT_FALSE(ovUsableSystemPath(tight, sizeof(tight)));
  EXPECT_STREQ("unix\\a.exe", tight);
  char just[16] = "unix\\a.exe";           // 10 + 4 + the zero
  // Passing 15 and not the array's 16 tests the exact fit.
  EXPECT_TRUE(ovUsableSystemPath(just, 15));
  EXPECT_STREQ("\\\\?\\unix\\a.exe", just);
}
}
