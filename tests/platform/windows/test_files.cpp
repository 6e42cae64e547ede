// The library's file services in the Windows build, under wine: 64-bit
// positions in a sparse file, a size change refused on a read-only handle,
// nested folders and what stands in their way, and the directory search.
#include <gtest/gtest.h>

#include "lib/dirlist.h"
#include "lib/files.h"
#include "lib/filetime.h"
#include "lib/paths.h"

#include <cstdio>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <functional>
#include <io.h>
#include "lib/winapi.h"
#include <set>
#include <string>

namespace
{
// A failed ASSERT leaves only this helper, not the calling test, which runs on without the file.
void makeFile(const char *name, const char *text)
{
  FILE *fp = fopen(name, "wb");
  ASSERT_NE(fp, nullptr);
  fputs(text, fp);
  fclose(fp);
}

// Bytes that text mode would change: LF gains a CR on the way out, CR LF
// loses its CR and Ctrl-Z ends the file on the way in.  Whatever way the
// program opens a file without naming a mode, the bytes stay as written.
TEST(WinFiles, FilesOpenInBinaryModeByDefault)
{
  static const char bytes[] = "hello quarn\nCR LF\r\nend\x1a tail\n";
  const size_t      size    = sizeof(bytes) - 1;
  // Sixteen bytes longer than the data, so a read that returned too much would show up instead of
  // being cut to the expected length.
  std::string       buf(size + 16, '\0');

  // A writer returns true only when all bytes were taken and the close succeeded too, as buffered
  // data may fail only then.
  struct Way
  {
    const char                      *what;
    std::function<bool(const char *)> write;
  };
  const Way ways[] = {
    {"OvFileOpenForWrite", [&](const char *name) {
       OVFHANDLE h = 0;
       return OvFileOpenForWrite(name, FALSE, &h) == 0 && write((int)h, bytes, (unsigned)size) == (int)size &&
              OvClose(h) == 0;
     }},
    {"open", [&](const char *name) {
       int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
       return fd >= 0 && write(fd, bytes, (unsigned)size) == (int)size && close(fd) == 0;
     }},
    {"fopen w", [&](const char *name) {
       FILE *fp = fopen(name, "w");
       return fp != nullptr && fwrite(bytes, 1, size, fp) == size && fclose(fp) == 0;
     }},
  };
  for (const Way &w : ways)
  {
    SCOPED_TRACE(w.what);
    ASSERT_TRUE(w.write("binmode.bin"));
    ULN64 got = 0;
    // The size on disk checks the writing alone. Reading back can't, because a CR added on the way
    // out could be dropped again on the way in.
    EXPECT_TRUE(OvFileSize("binmode.bin", &got));
    EXPECT_EQ(got, size);

    OVFHANDLE h = 0;
    ASSERT_EQ(OvFileOpenReadOnly("binmode.bin", &h), 0u);
    int done = read((int)h, buf.data(), (unsigned)buf.size());
    (void)OvClose(h);
    ASSERT_GE(done, 0);
    EXPECT_EQ(buf.substr(0, done), std::string(bytes, size));

    FILE *fp = fopen("binmode.bin", "r");
    ASSERT_NE(fp, nullptr);
    size_t n = fread(buf.data(), 1, buf.size(), fp);
    fclose(fp);
    EXPECT_EQ(buf.substr(0, n), std::string(bytes, size));
    remove("binmode.bin");
  }
}

TEST(WinFiles, SeekBeyondFourGiB)
{
  OVFHANDLE h = 0;
  ASSERT_EQ(OvFileOpenForWrite("seek5g.bin", FALSE, &h), 0u);
  // 5 GiB needs more than 32 bits; cut to 32 it would come back as 1 GiB. Nothing is written, so
  // the seeks need no such disk space.
  const LLONG at = 5LL << 30;
  ASSERT_EQ(OvFileSeek(h, at, SEEK_SET), 0u);
  EXPECT_EQ(OvFilePosition(h), at);
  ASSERT_EQ(OvFileSeek(h, 512, SEEK_CUR), 0u);
  EXPECT_EQ(OvFilePosition(h), at + 512);
  (void)OvClose(h);
  remove("seek5g.bin");
}

TEST(WinFiles, SetSizeOfReadOnlyHandleIsRefused)
{
  makeFile("ro.bin", "0123456789");
  OVFHANDLE h = 0;
  ASSERT_EQ(OvFileOpenReadOnly("ro.bin", &h), 0u);
  EXPECT_EQ(OvSetFileSize(h, 4), (ULONG)rc_access_denied);
  (void)OvClose(h);
  ULN64 size = 0;
  EXPECT_TRUE(OvFileSize("ro.bin", &size));
  EXPECT_EQ(size, 10u);
  remove("ro.bin");
}

TEST(WinFiles, MakePath)
{
  EXPECT_EQ(OvMakePath("mk/a/b/c"), 0u);
  struct stat st;
  EXPECT_EQ(stat("mk/a/b/c", &st), 0);
  EXPECT_EQ(OvMakePath("mk/a/b/c"), 0u);          // already there
  makeFile("mk/a/file", "x");
  // A plain file stands where a folder is needed, which gives 80, while a folder that already
  // exists counts as success.
  EXPECT_EQ(OvMakePath("mk/a/file/d"), 80u);
  remove("mk/a/file");
  // From the innermost folder outwards, because _rmdir removes only empty folders.
  _rmdir("mk/a/b/c");
  _rmdir("mk/a/b");
  _rmdir("mk/a");
  _rmdir("mk");
}

TEST(WinFiles, FindListsTheFolder)
{
  ASSERT_EQ(OvMakePath("find"), 0u);
  makeFile("find/one.txt", "1");
  makeFile("find/two.txt", "22");
  ASSERT_EQ(OvMakePath("find/sub"), 0u);
  std::set<std::string> names;
  OVFINDHANDLE         *handle = nullptr;
  OVFINDDATA            fd;
  // Any nonzero code ends the loop, an error as well as the end of the list; the comparison of the
  // names below would show a search that broke off early.
  for (ULONG rc = OvFindFirstFile("find/*", &handle, &fd); rc == 0; rc = OvFindNextFile(handle, &fd))
  {
    names.insert(fd.name);
  }
  (void)OvFindClose(handle);
  // Erasing a name that isn't in the set does nothing, so the case holds whether or not the search
  // reports the dot entries.
  names.erase(".");
  names.erase("..");
  EXPECT_EQ(names, (std::set<std::string>{"one.txt", "sub", "two.txt"}));
  remove("find/one.txt");
  remove("find/two.txt");
  _rmdir("find/sub");
  _rmdir("find");
}
} // namespace

namespace
{
// The working folder of a case: made below q:\ and made current.
std::string enterFolder(const char *name)
{
  char here[512];
  EXPECT_EQ(OvMakePath(name), 0u);
  // The current folder belongs to the whole process and isn't put back, so relative names in the
  // rest of the case lie below it.
  EXPECT_EQ(_chdir(name), 0);
  EXPECT_NE(_getcwd(here, sizeof(here)), nullptr);
  return here;
}

// Expected results of OvTrueNameDir. The tail begins with a backslash because the folder from
// enterFolder has none at its end.
struct TrueNameCase
{
  const char *path;
  BOOL        strip;
  ULONG       rc;
  const char *tail;      // the text after the current folder
};

TEST(WinFiles, TrueNameDir)
{
  std::string base = enterFolder("truename");
  ASSERT_EQ(OvMakePath("x/y"), 0u);
  makeFile("x/f.txt", "f");
  const TrueNameCase cases[] = {
    {"x/y/", FALSE, 0, "\\x\\y\\"},
    {"x\\y", TRUE, 0, "\\x\\y\\"},
    {"x/f.txt", TRUE, 80, "\\x\\"},
    {"x/f.txt", FALSE, 80, "\\x\\f.txt"},
    {"", FALSE, 0, "\\"},
    {"x/none.txt", TRUE, 0, "\\x\\"},
  };
  for (const TrueNameCase &c : cases)
  {
    char out[512] = "";
    EXPECT_EQ(OvTrueNameDir(c.path, c.strip, out), c.rc) << c.path;
    EXPECT_EQ(std::string(out), base + c.tail) << c.path;
  }
  char out[512] = "";
  // Directly below the root, stripping must leave the root's own backslash.
  EXPECT_EQ(OvTrueNameDir("q:\\none.txt", TRUE, out), 0u);
  EXPECT_STREQ(out, "q:\\");
}

TEST(WinFiles, CurrentDirectoryOfAnotherDrive)
{
  std::string base = enterFolder("cwd");
  char        buf[512] = "";
  EXPECT_EQ(std::string(OvGetCwd(buf, sizeof(buf))), base + "\\");
  char cdrive[512] = "";
  // Changing to "c:." makes that drive's own current folder the process's folder, so it can be
  // read as the expected value before going back.
  ASSERT_TRUE(SetCurrentDirectoryA("c:."));
  ASSERT_NE(GetCurrentDirectoryA(sizeof(cdrive), cdrive), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(base.c_str()));
  // The buffer is both input and output: a drive letter selects the drive, and the empty text of
  // the first call means the current one.
  strcpy(buf, "c");
  std::string other = OvGetCwd(buf, sizeof(buf));
  // A drive root already ends in a backslash, so one is added only where it is missing. The
  // comparison ignores case, as Windows paths do.
  EXPECT_EQ(_stricmp(other.c_str(),
                     (std::string(cdrive) + (cdrive[strlen(cdrive) - 1] == '\\' ? "" : "\\")).c_str()),
            0) << other << " vs " << cdrive;
  char now[512] = "";
  EXPECT_EQ(std::string(_getcwd(now, sizeof(now))), base);      // q: is current again
}

TEST(WinFiles, SetFileTimeKeepsTheTimesNotGiven)
{
  enterFolder("ftime");
  makeFile("t.bin", "t");
  const time_t t0 = 1000000000, t1 = 1200000000;
  ASSERT_EQ(OvSetFileTime("t.bin", &t0, &t0, &t0), 0u);
  // Only the last time is given, so the access time must still be t0 afterwards.
  ASSERT_EQ(OvSetFileTime("t.bin", nullptr, nullptr, &t1), 0u);
  time_t c = 0, a = 0, m = 0;
  ASSERT_EQ(OvGetFileTime("t.bin", &c, &a, &m), 0u);
  EXPECT_EQ(m, t1);
  EXPECT_EQ(a, t0);
  EXPECT_EQ(OvSetFileTime("missing.bin", nullptr, nullptr, &t1), 203u);
  EXPECT_EQ(OvGetFileTime("missing.bin", &c, nullptr, nullptr), 203u);
}

// The user pointer is the caller's set. Returning 0 each time lets the walk go on to the remaining
// files.
ULONG collect(const char *fullname, OVFINDDATA *, void *user)
{
  static_cast<std::set<std::string> *>(user)->insert(fullname);
  return 0;
}

TEST(WinFiles, RecursiveWalkEntersEveryFolder)
{
  enterFolder("walk");
  ASSERT_EQ(OvMakePath("a/b/c"), 0u);
  ASSERT_EQ(OvMakePath("d"), 0u);
  // Each .c file has a name of its own, so a missing name points to the folder that wasn't
  // entered; skip.h must be left out by the pattern.
  for (const char *f : {"top.c", "a/one.c", "a/b/two.c", "a/b/c/three.c", "d/four.c", "d/skip.h"})
  {
    makeFile(f, "x");
  }
  std::set<std::string> found;
  ASSERT_EQ(OvFileTree("*.c", "FS", nullptr, nullptr, collect, &found), 0u);
  std::set<std::string> names;
  for (const std::string &f : found)
  {
    // Either separator is accepted. Without one, find_last_of gives npos, which plus 1 wraps to 0
    // and keeps the whole name.
    names.insert(f.substr(f.find_last_of("/\\") + 1));
  }
  EXPECT_EQ(names, (std::set<std::string>{"four.c", "one.c", "three.c", "top.c", "two.c"}));
}
} // namespace
