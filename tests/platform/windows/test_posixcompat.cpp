// The POSIX calls the Windows build supplies itself: positioned transfers
// beyond 4 GiB in a sparse file, and the search helpers.
#include <gtest/gtest.h>

#include "lib/winapi.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

namespace
{
TEST(WinPosix, PositionedTransfersBeyondFourGiB)
{
  // pread and pwrite keep the descriptor's own position (the image writer
  // appends while it patches its header); the store's forms skip that
  struct Form
  {
    const char *name;
    ssize_t (*read)(int, void *, size_t, off_t);
    ssize_t (*write)(int, const void *, size_t, off_t);
    bool keeps;
  };
  const Form forms[] = {{"pread", pread, pwrite, true}, {"qrn_pread_at", qrn_pread_at, qrn_pwrite_at, false}};
  for (const Form &f : forms)
  {
    SCOPED_TRACE(f.name);
    const char *name = "pread_5g.bin";
    const off_t at   = 5LL << 30;
    int         fd   = _open(name, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(_lseeki64(fd, 100, SEEK_SET), 100);
    ASSERT_EQ(f.write(fd, "SECTOR", 6, at), 6);
    if (f.keeps)
    {
      EXPECT_EQ(_lseeki64(fd, 0, SEEK_CUR), 100);
    }
    char buf[8] = {};
    EXPECT_EQ(f.read(fd, buf, 6, at), 6);
    EXPECT_STREQ(buf, "SECTOR");
    EXPECT_EQ(f.read(fd, buf, 3, 1), 3);            // a hole reads as zeros
    EXPECT_EQ(0, memcmp(buf, "\0\0\0TOR", 6));
    if (f.keeps)
    {
      EXPECT_EQ(_lseeki64(fd, 0, SEEK_CUR), 100);
    }
    EXPECT_EQ(_lseeki64(fd, 0, SEEK_END), at + 6);
    EXPECT_EQ(f.read(fd, buf, 6, at + 6), 0);        // at the end: a short read, no error
    EXPECT_EQ(f.read(fd, buf, 6, -1), -1);
    EXPECT_EQ(errno, EINVAL);
    _close(fd);
    EXPECT_EQ(f.read(fd, buf, 1, 0), -1);
    EXPECT_EQ(errno, EBADF);
    remove(name);
  }
}

TEST(WinPosix, OnlyAConsoleIsATerminal)
{
  // the runtime's isatty was true for NUL: a run with its input from NUL
  // polled for keys and asked its questions there
  for (const char *name : {"NUL", "isatty_file.txt"})
  {
    int fd = _open(name, _O_RDWR | _O_CREAT | _O_BINARY, 0666);
    ASSERT_GE(fd, 0) << name;
    EXPECT_EQ(0, isatty(fd)) << name;
    EXPECT_EQ(0, isatty(fd)) << name << ", asked again";
    _close(fd);
  }
  remove("isatty_file.txt");
  EXPECT_EQ(0, isatty(99));
}

TEST(WinPosix, SearchHelpers)
{
  const char hay[] = "abc\0def\0abc";
  EXPECT_EQ(memmem(hay, sizeof(hay) - 1, "\0abc", 4), hay + 7);
  EXPECT_EQ(memmem(hay, 3, "abcd", 4), nullptr);
  EXPECT_EQ(memmem(hay, 0, "", 0), hay);
  EXPECT_STREQ(strcasestr("Disk NTFS volume", "ntfs"), "NTFS volume");
  EXPECT_EQ(strcasestr("fat", "fat32"), nullptr);
  // Every start and length around the sixteen bytes compared at once, the
  // byte at every place, a byte value above 127, and the needle's last
  // possible place in memmem.
  unsigned char buf[80];
  for (size_t start = 0; start < 17; start++)
  {
    for (size_t len = 0; start + len <= sizeof(buf) && len < 40; len++)
    {
      for (size_t at = 0; at <= len; at++)
      {
        memset(buf, 'a', sizeof(buf));
        if (at < len)
          buf[start + at] = 0xE9;
        const void *want = (at < len) ? buf + start + at : nullptr;
        ASSERT_EQ(memchr(buf + start, 0xE9, len), want) << start << " " << len << " " << at;
      }
    }
  }
  memset(buf, 'a', sizeof(buf));
  memcpy(buf + 76, "xyz!", 4);
  EXPECT_EQ(memmem(buf, sizeof(buf), "xyz!", 4), buf + 76);
  EXPECT_EQ(memmem(buf, sizeof(buf) - 1, "xyz!", 4), nullptr);
  EXPECT_EQ(memmem(buf, sizeof(buf), "aax", 3), buf + 74);
}

TEST(WinPosix, NotOfferedCallsFail)
{
  errno = 0;
  EXPECT_EQ(fork(), -1);
  EXPECT_EQ(errno, ENOSYS);
  char buf[8];
  EXPECT_EQ(readlink("x", buf, sizeof(buf)), -1);
}
} // namespace

namespace
{
bool writeFile(const char *name, const char *text)
{
  FILE *f = fopen(name, "wb");

  if (f == nullptr)
    return false;
  fputs(text, f);
  return fclose(f) == 0;
}

std::string readFile(const char *name)
{
  char  buf[64] = {};
  FILE *f       = fopen(name, "rb");

  if (f == nullptr)
    return "(none)";
  size_t n = fread(buf, 1, sizeof(buf) - 1, f);
  fclose(f);
  return std::string(buf, n);
}

// rename over an existing file replaces it, as POSIX says: a partial image
// kept as NAME.incomplete must not leave an older one in its place.
TEST(WinPosix, RenameReplacesAnExistingFile)
{
  ASSERT_TRUE(writeFile("ren_new.bin", "new"));
  ASSERT_TRUE(writeFile("ren_old.bin", "old"));
  EXPECT_EQ(rename("ren_new.bin", "ren_old.bin"), 0);
  EXPECT_EQ(readFile("ren_old.bin"), "new");
  EXPECT_EQ(readFile("ren_new.bin"), "(none)");
  EXPECT_EQ(rename("ren_missing.bin", "ren_old.bin"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(readFile("ren_old.bin"), "new");
  remove("ren_old.bin");
}

// UTF-8 names reach the system as the characters they spell, through each
// call that takes a name: the ANSI forms once made "Î©" of an Ω.  What the
// system holds is checked with its own UTF-16 calls.
TEST(WinPosix, NamesOutsideAsciiKeepTheirCharacters)
{
  const char    *dir   = "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1";        // Ωμέγα
  const wchar_t *wdir  = L"\u03a9\u03bc\u03ad\u03b3\u03b1";
  const char    *file  = "\xd0\x9f\xd1\x80\xd0\xb8\xe6\xbc\xa2.txt";        // При漢.txt
  const wchar_t *wfile = L"\u041f\u0440\u0438\u6f22.txt";
  const char    *moved = "\xe5\xad\x97.bin";                                    // 字.bin
  const wchar_t *wmoved = L"\u5b57.bin";
  char           here[1024];
  struct stat    st;

  // what a failed run left
  (void)DeleteFileW((std::wstring(wdir) + L"\\" + wfile).c_str());
  (void)DeleteFileW((std::wstring(wdir) + L"\\" + wmoved).c_str());
  (void)RemoveDirectoryW(wdir);
  ASSERT_EQ(mkdir(dir, 0755), 0);
  EXPECT_NE(GetFileAttributesW(wdir), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(chdir(dir), 0);
  ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
  EXPECT_EQ(std::string(here).substr(std::string(here).size() - strlen(dir)), dir);
  EXPECT_EQ(getcwd(here, 4), nullptr);                 // the UTF-8 text does not fit
  EXPECT_EQ(errno, ERANGE);

  int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "12345", 5), 5);
  close(fd);
  EXPECT_NE(GetFileAttributesW(wfile), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(stat(file, &st), 0);
  EXPECT_EQ(st.st_size, 5);
  EXPECT_EQ(access(file, R_OK), 0);
  EXPECT_EQ(truncate(file, 3), 0);
  EXPECT_EQ(readFile(file), "123");
  char full[MAX_PATH];
  ASSERT_NE(realpath(file, full), nullptr);
  EXPECT_NE(strstr(full, dir), nullptr);
  EXPECT_NE(strstr(full, file), nullptr);

  char temp[64];
  snprintf(temp, sizeof(temp), "%s.XXXXXX", file);
  fd = mkstemp(temp);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(strncmp(temp, file, strlen(file)), 0);
  EXPECT_STRNE(temp + strlen(file), ".XXXXXX");

  DIR *d = opendir(".");
  ASSERT_NE(d, nullptr);
  int seen = 0;
  for (struct dirent *de; (de = readdir(d)) != nullptr;)
  {
    seen += ((strcmp(de->d_name, file) == 0) || (strcmp(de->d_name, temp) == 0)) ? 1 : 0;
  }
  EXPECT_EQ(closedir(d), 0);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(unlink(temp), 0);

  EXPECT_EQ(rename(file, moved), 0);
  EXPECT_EQ(GetFileAttributesW(wfile), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(wmoved), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(readFile(moved), "123");
  EXPECT_EQ(remove(moved), 0);
  ASSERT_TRUE(writeFile(file, "x"));
  EXPECT_NE(GetFileAttributesW(wfile), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(unlink(file), 0);
  EXPECT_EQ(GetFileAttributesW(wfile), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_TRUE(RemoveDirectoryW(wdir));
}
}
