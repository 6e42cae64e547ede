// The host file layer: result codes from system errors, opening, sizing and
// truncating files, existence checks (also as a user without rights),
// wildcard matching and the attribute text.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/files.h"
#include "tests/support/testutil.h"

namespace
{
TEST(FilesErrno, EachSystemErrorHasItsResultCode)
{
  struct Case { int err; ULONG rc; };
  // Several system errors share one code, so the mapping cannot be reversed: 15 may mean a missing
  // device, a directory, or a file used as one.
  const Case cases[] = {
    { 0, 0 },          { ENOENT, 2 },     { ENXIO, 15 },     { ENODEV, 15 },
    { ENOTDIR, 15 },   { EISDIR, 15 },    { EBADF, 6 },      { ENOMEM, 208 },
    { EACCES, 5 },     { EEXIST, 80 },    { EINVAL, 87 },    { ENOSYS, 87 },
    { ENFILE, 4 },     { EMFILE, 4 },     { EFBIG, 29 },     { ENOSPC, 112 },
    { ENAMETOOLONG, 206 },
    { EPERM, 31 },     { EIO, 31 },       { EROFS, 31 },     // not listed: general failure
  };
  for (const Case &c : cases)
  {
    // Set directly before the call, since any library call in between may overwrite errno.
    errno = c.err;
    EXPECT_EQ(c.rc, OvRcFromErrno()) << "errno " << c.err;
  }
}

TEST(FilesErrno, FailingOpensReportTranslatedCodes)
{
  qrntest::TempDir dir;
  qrntest::writeFile(dir.file("plain"), "x");
  struct Case { std::string path; ULONG rc; };
  // The second name is ten characters longer than NAME_MAX allows, which fails as too long even
  // though its directory exists.
  const Case cases[] = {
    { dir.file("missing/child"),          2 },
    { dir.file(std::string(NAME_MAX + 10, 'n')), 206 },
    { dir.file("plain/below"),            15 },     // a file used as a directory
  };
  for (const Case &c : cases)
  {
    // The value 77 is a marker: a failed open has to reset the handle to 0 and not leave the
    // caller's old value in place.
    OVFHANDLE h = 77;
    EXPECT_EQ(c.rc, OvFileOpenReadOnly(c.path.c_str(), &h)) << c.path;
    EXPECT_EQ(0u, h);
    h = 77;
    EXPECT_EQ(c.rc, OvFileOpenForWrite(c.path.c_str(), FALSE, &h)) << c.path;
    EXPECT_EQ(0u, h);
  }
  // No such descriptor is open, so the close fails with EBADF, which translates to 6.
  EXPECT_EQ(6u, OvClose(12345));
}

TEST(Files, WriteAppendSeekAndSize)
{
  qrntest::TempDir dir;
  std::string f = dir.file("data");
  OVFHANDLE h;
  ASSERT_EQ(0u, OvFileOpenForWrite(f.c_str(), FALSE, &h));
  // The handle can be passed straight to write because it is the host's file descriptor in another
  // type.
  ASSERT_EQ(5, write((int)h, "hello", 5));
  EXPECT_EQ(0u, OvClose(h));

  ASSERT_EQ(0u, OvFileOpenForWrite(f.c_str(), TRUE, &h));
  EXPECT_EQ(5, OvFilePosition(h));                   // append starts at the end
  ASSERT_EQ(6, write((int)h, " world", 6));
  EXPECT_EQ(0u, OvClose(h));
  EXPECT_EQ("hello world", qrntest::readFile(f));

  ULN64 size = 0;
  EXPECT_TRUE(OvFileSize(f.c_str(), &size));
  EXPECT_EQ(11u, size);
  // The size pointer is optional; without it the call serves as a plain existence check.
  EXPECT_TRUE(OvFileSize(f.c_str(), nullptr));
  size = 99;
  EXPECT_FALSE(OvFileSize(dir.file("missing").c_str(), &size));
  // A failed query leaves the caller's variable untouched.
  EXPECT_EQ(99u, size);

  ASSERT_EQ(0u, OvFileOpenReadOnly(f.c_str(), &h));
  EXPECT_EQ(0u, OvFileSeek(h, 6, SEEK_SET));
  EXPECT_EQ(6, OvFilePosition(h));
  // Two back from the end of 11 bytes gives position 9.
  EXPECT_EQ(0u, OvFileSeek(h, -2, SEEK_END));
  EXPECT_EQ(9, OvFilePosition(h));
  // A position before the start of the file is an invalid argument to the system, hence 87.
  EXPECT_EQ(87u, OvFileSeek(h, -100, SEEK_SET));
  size = 0;
  EXPECT_EQ(0u, OvHandle2FileSize(h, &size));
  EXPECT_EQ(11u, size);
  EXPECT_EQ(11, OvFilePosition(h));                  // left at the end
  EXPECT_EQ(0u, OvClose(h));

  ASSERT_EQ(0u, OvFileOpenForWrite(f.c_str(), FALSE, &h));   // truncates
  EXPECT_EQ(0u, OvClose(h));
  EXPECT_EQ("", qrntest::readFile(f));
}

TEST(Files, SetFileSizeRefusesAbove128MiB)
{
  qrntest::TempDir dir;
  std::string f = dir.file("image");
  qrntest::writeFile(f, "0123456789");
  OVFHANDLE h;
  ASSERT_EQ(0u, OvFileOpenForWrite(f.c_str(), TRUE, &h));

  // 0x8000000 is 128 * 1024 * 1024, the first size refused; one byte less is accepted below. A
  // refusal must leave the contents alone, which the read after these two calls confirms.
  EXPECT_EQ(207u, OvSetFileSize(h, 0x8000000));
  EXPECT_EQ(207u, OvSetFileSize(h, 0x7FFFFFFF));
  EXPECT_EQ("0123456789", qrntest::readFile(f));

  EXPECT_EQ(0u, OvSetFileSize(h, 4));
  EXPECT_EQ("0123", qrntest::readFile(f));
  EXPECT_EQ(0u, OvSetFileSize(h, 0x7FFFFFF));       // the largest size taken
  ULN64 size = 0;
  EXPECT_TRUE(OvFileSize(f.c_str(), &size));
  EXPECT_EQ(0x7FFFFFFu, size);
  EXPECT_EQ(0u, OvClose(h));

  ASSERT_EQ(0u, OvFileOpenReadOnly(f.c_str(), &h));
  EXPECT_EQ(87u, OvSetFileSize(h, 10));             // not open for writing
  EXPECT_EQ(0u, OvClose(h));
}

TEST(Files, CreateEmptyFile)
{
  qrntest::TempDir dir;
  std::string f = dir.file("list.txt");
  qrntest::writeFile(f, "old contents");
  EXPECT_EQ(0u, OvCreateEmptyFile(f.c_str(), FALSE));
  EXPECT_EQ("", qrntest::readFile(f));
  EXPECT_TRUE(OvFileExists(f.c_str()));
  // A path that cannot be created gives the fixed code 205, not the translated 2 that the open
  // functions return for a missing directory.
  EXPECT_EQ(205u, OvCreateEmptyFile(dir.file("no/such/dir").c_str(), FALSE));
  EXPECT_EQ(0u, OvCreateEmptyFile(dir.file("new").c_str(), TRUE));   // nothing to ask
  EXPECT_TRUE(OvFileExists(dir.file("new").c_str()));
}

// Runs fn in a child process as the user nobody and returns its exit code.
template <typename F>
int asNobody(F fn)
{
  struct passwd *pw = getpwnam("nobody");
  if (pw == nullptr)
  {
    // Callers treat -1 and 99 alike as being unable to switch user, so fn must not return 99
    // itself. Its result also has to fit in the eight bits of an exit status.
    return -1;
  }
  pid_t pid = fork();
  if (pid == 0)
  {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it.
    if (setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
    {
      _exit(99);
    }
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program, so no output appears twice.
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Files, FileExists)
{
  qrntest::TempDir dir;
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));    // reachable by another user
  std::string readable = dir.file("readable");
  std::string secret   = dir.file("secret");
  qrntest::writeFile(readable, "r");
  qrntest::writeFile(secret, "s");
  ASSERT_EQ(0, chmod(readable.c_str(), 0644));
  ASSERT_EQ(0, chmod(secret.c_str(), 0600));
  ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));

  EXPECT_TRUE(OvFileExists(readable.c_str()));
  // A directory does not count as an existing file.
  EXPECT_FALSE(OvFileExists(dir.file("sub").c_str()));
  EXPECT_FALSE(OvFileExists(dir.file("missing").c_str()));

  if (geteuid() != 0)
  {
    // Mode 0600 would still let the owner read the file, so all rights are removed to get a
    // refusal.
    ASSERT_EQ(0, chmod(secret.c_str(), 0000));
    EXPECT_FALSE(OvFileExists(secret.c_str()));
    return;
  }
  // root reads everything: ask as a user without the right instead
  int r = asNobody([&] { return OvFileExists(readable.c_str()) ? 1 : 0; });
  // Without the switch of user the checks below would say nothing about rights, so the test is
  // skipped, not failed.
  if (r == 99 || r == -1)
  {
    GTEST_SKIP() << "cannot run as user nobody";
  }
  EXPECT_EQ(1, r);
  EXPECT_EQ(0, asNobody([&] { return OvFileExists(secret.c_str()) ? 1 : 0; }));
  // The child hands the open's result code back as its exit status; 5 is the translation of
  // EACCES.
  EXPECT_EQ(5, asNobody([&] {
    OVFHANDLE h;
    return (int)OvFileOpenReadOnly(secret.c_str(), &h);
  }));
}

TEST(FilesWildcard, MatchesWithoutBacktracking)
{
  struct Case { const char *name; const char *pattern; int result; };
  // A star stops at the first place where the text after it fits and never tries a later one. For
  // "a.c.c" with "*.c" it stops at the first ".c", the pattern is used up while ".c" remains, and
  // the result is -1. Zero means a match of the whole name.
  const Case cases[] = {
    { "a.c",        "*.c",      0 },
    { "a.c.c",      "*.c",     -1 },    // the first ".c" is taken
    { "ab",         "ab?",     -1 },
    { "",           "",         0 },
    { "x",          "",        -1 },
    { "abc",        "a*",       0 },
    { "abc",        "abc",      0 },
    { "abcd",       "abc",     -1 },
    { "abc",        "abcd",    -1 },
    { "abc",        "a?c",      0 },
    { "abc",        "*",        0 },
    { "",           "*",        0 },
    { "ab",         "*?",       0 },
    { "",           "*?",      -1 },
    { "report.txt", "r*t.txt",  0 },
    { "a.txt",      "*.TXT",   -1 },    // case counts
    { "sector.lst", "s*r*.l?t", 0 },
    { "abxyzcd",    "ab*cd",    0 },
    { "abcdcd",     "ab*cd",   -1 },    // no retry after the first "cd"
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.result, OvStrWcmp(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
  }
}

TEST(FilesWildcard, IgnoringCaseAndCounting)
{
  EXPECT_EQ(0, OvStrWicmp("README.TXT", "*.txt"));
  EXPECT_EQ(0, OvStrWicmp("readme.txt", "READ*"));
  EXPECT_EQ(-1, OvStrWicmp("readme.txt", "*.doc"));

  struct Case { const char *pattern; int count; };
  const Case cases[] = { { "*.c", 2 }, { "", 0 }, { nullptr, 0 }, { "??*", 0 }, { "abc", 3 } };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.count, OvStrWcnt(c.pattern)) << (c.pattern ? c.pattern : "(null)");
  }
}

TEST(Files, AttributeText)
{
  struct Case { ULONG attr; const char *text; };
  // Each letter has a fixed place and a clear bit leaves a dash there: 0x21 is 0x20 + 0x01, giving
  // A and R. 0xC8 is 0x80 + 0x40 + 0x08, none of which has a letter.
  const Case cases[] = {
    { 0x21, "A--R-" }, { 0x10, "-D---" }, { 0x00, "-----" }, { 0x37, "ADHRS" },
    { 0x02, "--H--" }, { 0x04, "----S" }, { 0xC8, "-----" },   // volume label and unknown bits
  };
  for (const Case &c : cases)
  {
    // Five places and the terminator fill the buffer exactly. The x filler would show through at
    // any place the function failed to write.
    char text[6] = "xxxxx";
    ovFileAttr2String(c.attr, text);
    EXPECT_STREQ(c.text, text) << std::hex << c.attr;
  }
}
}
