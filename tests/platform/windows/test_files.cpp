// The library's file services in the Windows build, under wine: 64-bit
// positions in a sparse file, a size change refused on a read-only handle,
// nested folders and what stands in their way, and the directory search.
#include <gtest/gtest.h>

#include "lib/dirlist.h"
#include "lib/files.h"
#include "lib/paths.h"

#include <cstdio>
#include <cstring>
#include <direct.h>
#include <set>
#include <string>

namespace
{
void makeFile(const char *name, const char *text)
{
  FILE *fp = fopen(name, "wb");
  ASSERT_NE(fp, nullptr);
  fputs(text, fp);
  fclose(fp);
}

TEST(WinFiles, SeekBeyondFourGiB)
{
  OVFHANDLE h = 0;
  ASSERT_EQ(OvFileOpenForWrite("seek5g.bin", FALSE, &h), 0u);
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
  EXPECT_EQ(OvMakePath("mk/a/file/d"), 80u);
  remove("mk/a/file");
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
  for (ULONG rc = OvFindFirstFile("find/*", &handle, &fd); rc == 0; rc = OvFindNextFile(handle, &fd))
  {
    names.insert(fd.name);
  }
  (void)OvFindClose(handle);
  names.erase(".");
  names.erase("..");
  EXPECT_EQ(names, (std::set<std::string>{"one.txt", "sub", "two.txt"}));
  remove("find/one.txt");
  remove("find/two.txt");
  _rmdir("find/sub");
  _rmdir("find");
}
} // namespace
