// The file dialogs' selection lists of a directory: the parent item of a
// folder that cannot be read, a list that grows past its first allocation,
// and the description of each entry; every allocation given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "lib/memory.h"
#include "lib/window/dirselist.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "tests/support/testutil.h"

TEST(DirSelist, UnreadableDirectoryListsParentItem)
{
  qrntest::TempDir dir;
  long      before = ovMemoryBlocksInUse();
  OVSELIST *list = OvFileDirSelist((dir.path() + "/missing/*").c_str(), "D", "", nullptr);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1u, list->count);
  EXPECT_STREQ("..", list->items[0]->text);
  EXPECT_STREQ("Directory is not accessible, contents unknown!", list->items[0]->desc);
  ovSelDestroy(&list);
  EXPECT_EQ(before, ovMemoryBlocksInUse());
}

TEST(DirSelist, GrowsAndDescribesEntries)
{
  qrntest::TempDir many;
  for (int i = 0; i < 650; i++)
  {
    char name[16];
    snprintf(name, sizeof(name), "f%d", i);
    qrntest::writeFile(many.file(name), "");
  }
  qrntest::TempDir dirs;
  for (const char *d : {"sub", "sub2"})
    ASSERT_EQ(0, mkdir(dirs.file(d).c_str(), 0755));
  qrntest::writeFile(dirs.file("a.c"), "12345");

  long      before = ovMemoryBlocksInUse();
  OVSELIST *list = OvFileDirSelist((many.path() + "/*").c_str(), "F", "", nullptr);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(650u, list->count);
  EXPECT_GE(list->asize, 650u);
  ovSelDestroy(&list);

  list = OvFileDirSelist((dirs.path() + "/*").c_str(), "D", "", nullptr);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(2u, list->count);
  EXPECT_STREQ("sub", list->items[0]->text);
  std::string desc = list->items[0]->desc;
  EXPECT_EQ("-D---", desc.substr(0, 5));
  EXPECT_EQ("    <directory> sub", desc.substr(26, 19));
  EXPECT_GE(desc.size(), 26u + 15 + 1 + 56);
  ovSelDestroy(&list);
  EXPECT_EQ(before, ovMemoryBlocksInUse());
}
