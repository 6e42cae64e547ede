// The directory and recovery commands in the test mode: a made-up tree of
// 20 entries that the test's own path, walk, browse-list and save handlers
// serve over an image it made.
#include "tests/tools/testmode.h"

#include "command/command.h"
#include "partition/snlist.h"
#include "tools/sspace.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using qrntest::PrintCapture;
using qrntest::TestMode;

constexpr ULN64 kTreeFirst = 0x40;     // the entries sit in sectors 0x40 .. 0x53
constexpr ULN64 kEntries   = 20;
// This lies below kTreeFirst, so fileInfo can tell the directory from the entries by sector number
// alone.
constexpr ULN64 kRootDir   = 0x30;

// What the handlers below were asked to do. They are plain functions that know nothing of the
// running test, so they record into this one global, which SetUp resets.
struct Calls
{
  std::vector<std::string> paths;      // FsFindPath
  ULONG                    walks  = 0;
  ULONG                    browse = 0;
  std::vector<std::pair<ULN64, std::string>> saved;
};
Calls calls;

// Every path resolves to kRootDir. The text is recorded as it arrives, so a test can see what the
// command made of its argument.
ULONG findPath(ULN64, ULN64, char *path, void *data)
{
  auto *fi = (QRNFINDINFO *)data;

  calls.paths.push_back(path);
  fi->sn   = kRootDir;
  fi->info = 0;
  fi->flag = 1;
  return rc_ok;
}

// Offers all 20 entries to the callback found in the search data. Its result is ignored, so the
// walk can't be cut short.
ULONG walk(ULN64, ULN64, char *, void *data)
{
  auto *fi = (QRNFINDINFO *)data;

  calls.walks++;
  for (ULN64 i = 0; i < kEntries; i++)
  {
    // The callback gets a writable buffer. Making it anew in each round means every entry is
    // offered as "f", whatever an earlier call did to it.
    char type[2] = "f";
    (void)fi->callback(kTreeFirst + i, QRN_SNI_DIRENTRY | i, type, fi);
  }
  return rc_ok;
}

// Fills the list with three entries instead of the walk's 20, so the count in snlist[0] shows
// which of the two handlers made it.
ULONG browseList(ULN64, ULN64, char *, void *)
{
  calls.browse++;
  (void)qrnInitList(0, "-f", "-d");
  for (ULN64 i = 0; i < 3; i++)
  {
    (void)qrnAdd2List(kTreeFirst + i, QRN_SNI_DIRENTRY | i);
  }
  return rc_ok;
}

// Every entry is a file "tree/fNN": shown after the lead text, which then
// returns the path, as a module's handler does.
ULONG fileInfo(ULN64 sn, ULN64, char *, void *lead)
{
  char path[64];

  if (sn == kRootDir)
  {
    snprintf(path, sizeof(path), "/tree");
  }
  else if ((sn >= kTreeFirst) && (sn < kTreeFirst + kEntries))
  {
    // The number is in hex: the last entry, 19 in sector 0x53, reads "tree/f13".
    snprintf(path, sizeof(path), "tree/f%02llx", (unsigned long long)(sn - kTreeFirst));
  }
  else
  {
    return rc_st_mismatch;
  }
  OvPrint("%s%s\n", (const char *)lead, path);
  // The lead is both input and output, so it has to be printed before the path replaces it. The
  // caller's buffer must have room for the path and its NUL.
  snprintf((char *)lead, sizeof(path), "%s", path);
  return rc_ok;
}

// Only records the request and writes no file, so tests check the sector and the target.
ULONG saveAs(ULN64 sn, ULN64, char *target, void *)
{
  calls.saved.push_back({sn, target});
  return rc_ok;
}

class ListCmds : public qrntest::ToolTest
{
protected:
  void SetUp() override
  {
    ToolTest::SetUp();
    openImage(256, false);
    calls = Calls{};
    qrna->FsFindPath       = findPath;
    qrna->FsIterator       = walk;
    qrna->FsMakeBrowseList = browseList;
    qrna->FsFileInfo       = fileInfo;
    qrna->FsFileSaveAs     = saveAs;
    qrna->listDirSn        = 0;
    snprintf(qrna->dirPath, sizeof(qrna->dirPath), ".");
  }

  // Copies the command into a local buffer of its own; text beyond QRN_CMD_SIZE - 1 characters
  // would be cut off.
  ULONG run(const char *cmd)
  {
    char line[QRN_CMD_SIZE];

    snprintf(line, sizeof(line), "%s", cmd);
    return qrnMultiCommand(line, 0, FALSE, FALSE, TRUE);
  }
};

TEST_F(ListCmds, DirfindCollectsTheTree)
{
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("dirfind s /tree"));
  EXPECT_NE(std::string::npos, out.text().find("Nr of items Found : 20"));
  EXPECT_NE(std::string::npos, out.text().find("You can use 'list -f'"));
  ASSERT_EQ(1u, calls.paths.size());
  EXPECT_EQ("tree", calls.paths[0]);          // leading separators dropped
  EXPECT_EQ(kEntries, qrna->snlist[0]);
  // Index 0 holds the count and the entries start at index 1, so index 20 is the last one: 0x40 +
  // 19 = 0x53.
  EXPECT_EQ(kTreeFirst + 19, qrna->snlist[20]);
}

TEST_F(ListCmds, DirfindListsWithPaths)
{
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("dirfind s -l"));
  EXPECT_NE(std::string::npos, out.text().find("Nr of items Found : 20"));
  EXPECT_NE(std::string::npos, out.text().find("tree/f00"));
  EXPECT_NE(std::string::npos, out.text().find("tree/f13"));
}

TEST_F(ListCmds, BrowseDotKeepsTheList)
{
  ASSERT_EQ(rc_ok, run("dirfind s"));
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("browse ."));
  EXPECT_EQ(0u, calls.browse);                // no directory read
  // The one path is from the dirfind above; browse itself looked up none.
  EXPECT_EQ(1u, calls.paths.size());
  EXPECT_EQ(kEntries, qrna->snlist[0]);
  EXPECT_EQ(std::string::npos, out.text().find("tree/f13")) << "without a desktop the browser shows nothing";
}

TEST_F(ListCmds, BrowsePathListsTheDirectory)
{
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("browse /tree"));
  EXPECT_EQ(1u, calls.browse);
  EXPECT_EQ(3u, qrna->snlist[0]);
  EXPECT_EQ(kRootDir, qrna->listDirSn);
  EXPECT_NE(std::string::npos, out.text().find("Listed files/dirs :          3 in "));
  EXPECT_STREQ("BROWSE: /tree", qrna->browseTitle);
}

TEST_F(ListCmds, SaveToAndRecover)
{
  qrntest::TempDir out;
  std::string      cmd = "saveto " + out.path() + " 0x45";

  ASSERT_EQ(rc_ok, run(cmd.c_str()));
  ASSERT_EQ(1u, calls.saved.size());
  EXPECT_EQ(kTreeFirst + 5, calls.saved[0].first);
  // The entry 0x45 has the path "tree/f05": the handler is given the destination with the
  // directory part added, without the file name.
  EXPECT_EQ(out.path() + "/tree", calls.saved[0].second);
  EXPECT_EQ(out.path(), std::string(qrna->dirPath));

  // Drops the saveto record, so the count below is that of recover alone.
  calls.saved.clear();
  ASSERT_EQ(rc_ok, run("dirfind s"));
  cmd = "recover " + out.path() + " *";
  EXPECT_EQ(rc_ok, run(cmd.c_str()));
  EXPECT_EQ(kEntries, calls.saved.size());
}

// Without arguments recover asks for the destination on a line prompt
// preset to the current one; the answer comes through standard input.
TEST_F(ListCmds, RecoverAsksForTheDestination)
{
  qrntest::TempDir out;
  const struct { std::string answer; std::string into; } rows[] = {
    {out.path() + "\n", out.path()},
    {"\n", "."},                                   // an empty answer keeps the preset
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.answer);
    int keep = dup(STDIN_FILENO);
    int p[2];

    ASSERT_EQ(0, pipe(p));
    ASSERT_EQ((ssize_t)row.answer.size(), write(p[1], row.answer.data(), row.answer.size()));
    // With the write end closed, a reader gets the end of input after the answer instead of
    // waiting for more.
    close(p[1]);
    dup2(p[0], STDIN_FILENO);
    close(p[0]);
    // The first row leaves its own destination here, so the preset "." has to be put back for the
    // empty answer to be tested.
    snprintf(qrna->dirPath, sizeof(qrna->dirPath), ".");
    ASSERT_EQ(rc_ok, run("dirfind s"));
    PrintCapture text;

    // the ended input reads as <Esc> once the saving starts, so only the
    // question and the destination it took are looked at
    (void)run("recover");
    dup2(keep, STDIN_FILENO);
    close(keep);
    EXPECT_NE(std::string::npos, text.text().find("Destination directory for the recovered file(s)")) << text.text();
    EXPECT_EQ(row.into, std::string(qrna->dirPath));
  }
}

TEST_F(ListCmds, SaveToWithoutSaveHandler)
{
  qrna->FsFileSaveAs = nullptr;
  EXPECT_EQ(rc_st_mismatch, run("saveto . 0x45"));
}

TEST_F(ListCmds, FindspaceShowsTheDirectorySpace)
{
  S_SPACE space[2] = {};

  space[0].start = 0x40; space[0].size = 0x10;
  space[1].start = 0x80; space[1].size = 0x04;
  qrna->dirAreas  = space;
  qrna->dirChunks = 2;
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("findspace"));
  // The array is local to this test, so the global pointer to it is taken back before the function
  // ends.
  qrna->dirAreas  = nullptr;
  qrna->dirChunks = 0;
  EXPECT_NE(std::string::npos, out.text().find("Allocation for the filefind/delfind find-SPACE"));
}
}
