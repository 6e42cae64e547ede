// Help manager: registration, replacement by name, item parsing, lookup by
// help id, section walking and help files found and read from disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/memory.h"
#include "lib/window/helpmgr.h"
#include "tests/support/testutil.h"

namespace
{
// Exercises the help registry through its public calls and through its global section array and
// current-section index. Texts are registered under a base id, and an item's help id is that base
// plus the number on its "#" line. Lookups are then checked by id, by title and by the section
// they leave current. The registry is global, so the fixture takes it down after each test and
// compares the memory block count with the one taken at the start. The later tests feed the same
// registry from set-up callbacks and from files on disk.
class Help : public ::testing::Test
{
protected:
  void SetUp() override { blocks_ = ovMemoryBlocksInUse(); }
  // Termination must come before the count, since sections still registered would show up as
  // blocks in use. Tests can therefore end without removing what they registered.
  void TearDown() override
  {
    ovwTerminateHelpManager();
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks_) << "the registry freed what it owned";
  }
  long blocks_ = 0;
};

const char *guideOld[] = {"#001 Old item", "old text", NULL};
// The numbers run 0, 12, 5 on purpose: the last item is not the highest, which the lastId check
// relies on.
const char *guideNew[] = {"#000, Intro", "text", "#12", "more", "#5 Five ways", NULL};
const char *plain[]    = {"no items here", "at all", NULL};
const char *controls[] = {"#000 Controls", "#100 Message box", "#200 Prompt", NULL};
// Number 200 is also in controls, so registering both under base 900000 gives id 900200 two
// holders, while 900100 has one.
const char *widgets[]  = {"#000 Widgets", "#005 Entry field", "#200 Widget prompt", NULL};

// A failed assertion here leaves only this helper; the calling test carries on.
void write(const std::string &path, const std::string &text)
{
  FILE *fp = fopen(path.c_str(), "w");
  ASSERT_NE(fp, nullptr) << path;
  fputs(text.c_str(), fp);
  fclose(fp);
}

// Runs in a folder of its own: help files are looked up relative to it.
class InFolder
{
public:
  // The old folder must be known before the change, so chdir is not tried if getcwd fails. A
  // failure is recorded but does not stop the test.
  explicit InFolder(const std::string &dir)
  {
    if (getcwd(old_, sizeof(old_)) == NULL || chdir(dir.c_str()) != 0)
    {
      ADD_FAILURE() << "cannot enter " << dir;
    }
  }
  // The negation uses the result of chdir, because a bare cast to void does not silence GCC's
  // unused-result warning.
  ~InFolder() { (void)!chdir(old_); }

private:
  char old_[4096] = "";
};
}

TEST_F(Help, ItemsAndTitles)
{
  ASSERT_EQ(ovwRegisterHelpText(5000, "guide", "User guide", (char **)guideNew), 0u);
  ASSERT_EQ(ovwRegisterHelpText(6000, "plain", "Plain text", (char **)plain), 0u);
  struct { ULONG id; const char *title; const char *first; } cases[] = {
    {5000, "Intro", "#000, Intro"},      // the number stops at the comma
    {5012, "-", "#12"},                  // no blank: no title
    {5005, "Five ways", "#5 Five ways"},
    {6000, "Plain text", "no items here"},  // a text without items is one item
  };
  for (const auto &c : cases)
  {
    OVHELPITEM *item = ovwFindItemId(c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_STREQ(item->title, c.title);
    char **lines = ovwGetHelpText(c.id);
    ASSERT_NE(lines, nullptr);
    EXPECT_STREQ(lines[0], c.first);
  }
  // 5001 lies between the guide's first and last ids, but no item carries number 1, so there is no
  // nearest match.
  EXPECT_EQ(ovwGetHelpText(5001), nullptr);
  EXPECT_EQ(ovwGetHelpText(OVW_HELP_NONE), nullptr);
  // The loop's last lookup left the plain section current. Without numbered items its last id
  // equals its base, 6000.
  EXPECT_EQ(ovwh_sections[ovwh_this_sect].lastId, 6000u) << "the plain text was found last";
  (void)ovwFindItemId(5012);
  EXPECT_EQ(ovwh_sections[ovwh_this_sect].lastId, 5005u) << "the last item, not the highest";
}

TEST_F(Help, SameNameReplacesTheSection)
{
  ASSERT_EQ(ovwRegisterHelpText(5000, "userguide", "old", (char **)guideOld), 0u);
  // The names differ only in case, yet count as the same. The old base goes too: 5001 disappears
  // and item 12 is found at 7000 + 12.
  ASSERT_EQ(ovwRegisterHelpText(7000, "UserGuide", "new", (char **)guideNew), 0u);
  EXPECT_EQ(ovwh_sect_used, 1u);
  EXPECT_EQ(ovwFindItemId(5001), nullptr);
  EXPECT_NE(ovwFindItemId(7012), nullptr);
  EXPECT_STREQ(ovwh_sections[0].descr, "new");
}

TEST_F(Help, SharedBaseAndSectionWalk)
{
  // The highest base goes in first, so the order checked below cannot come from the order of
  // registration.
  ASSERT_EQ(ovwRegisterHelpText(902000, "ovwindows", "help system", (char **)plain), 0u);
  ASSERT_EQ(ovwRegisterHelpText(900000, "ovcontrols", "controls", (char **)controls), 0u);
  ASSERT_EQ(ovwRegisterHelpText(900000, "ovwidget", "widgets", (char **)widgets), 0u);
  ASSERT_EQ(ovwRegisterHelpText(5000, "guide", "guide", (char **)guideNew), 0u);
  ASSERT_EQ(ovwh_sect_used, 4u);
  for (ULONG i = 1; i < ovwh_sect_used; i++)
  {
    EXPECT_LE(ovwh_sections[i - 1].baseId, ovwh_sections[i].baseId) << "sorted by base id";
  }
  // Both sections of base 900000 span this id, as each ends at 900200, but only controls holds
  // number 100. A miss in one must not end the search.
  OVHELPITEM *item = ovwFindItemId(900100);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->title, "Message box");
  EXPECT_STREQ(ovwh_sections[ovwh_this_sect].name, "ovcontrols");
  // Held by both sections of base 900000: the later one in the array wins.
  item = ovwFindItemId(900200);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(ovwh_this_sect, 2u);
  // The order of two sections with equal bases is left open, so the expected title follows
  // whichever one sits at index 2.
  EXPECT_STREQ(item->title, strcmp(ovwh_sections[2].name, "ovwidget") == 0 ? "Widget prompt"
                                                                           : "Prompt");

  // The index is both input and output, and the walk is circular: back from 0 gives 3, forward
  // from 3 gives 0.
  ULONG index = 0;
  EXPECT_EQ(ovwPrevSection(&index), &ovwh_sections[3]);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(ovwNextSection(&index), &ovwh_sections[0]);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(ovwNextSection(&index), &ovwh_sections[1]);
}

TEST_F(Help, OwnTextOnceUntilTerminated)
{
  EXPECT_TRUE(ovwInitHelpDialogs());
  EXPECT_TRUE(ovwInitHelpDialogs());
  EXPECT_EQ(ovwh_sect_used, 1u);
  ASSERT_NE(ovwFindItemId(902830), nullptr);
  EXPECT_STREQ(ovwFindItemId(902250)->title, "OvWindows keyboard use in Entryfields");
  ovwTerminateHelpManager();
  // A lookup alone does not bring the built-in text back; that takes another ovwInitHelpDialogs
  // call.
  EXPECT_EQ(ovwFindItemId(902000), nullptr);
  EXPECT_TRUE(ovwInitHelpDialogs());
  EXPECT_NE(ovwFindItemId(902000), nullptr) << "registered again after termination";
}

int setupRuns = 0;

void registerControls()
{
  setupRuns++;
  (void)ovwRegisterHelpText(7000, "controls", "Controls", (char **)controls);
}

// A set-up waits for the first use of the registry, runs once, and one
// left pending when the registry is taken down goes with it.
TEST_F(Help, SetupRunsOnFirstUseOnly)
{
  setupRuns = 0;
  ASSERT_TRUE(ovwAddHelpSetup(registerControls));
  // Adding the same function while it is still pending is accepted but has no further effect: the
  // count below reaches 1, not 2.
  ASSERT_TRUE(ovwAddHelpSetup(registerControls));
  EXPECT_EQ(setupRuns, 0) << "nothing built before the registry is used";
  ASSERT_NE(ovwFindItemId(7100), nullptr);
  EXPECT_STREQ(ovwFindItemId(7100)->title, "Message box");
  EXPECT_EQ(setupRuns, 1);

  // registering another section first: the pending one is in place beside it
  ovwTerminateHelpManager();
  ASSERT_TRUE(ovwAddHelpSetup(registerControls));
  // Registering also counts as first use. The set-up itself registers a section, and that nested
  // call must not start it again, hence a count of 2 and two sections.
  ASSERT_EQ(ovwRegisterHelpText(5000, "widgets", "Widgets", (char **)widgets), rc_ok);
  EXPECT_EQ(setupRuns, 2);
  EXPECT_EQ(ovwh_sect_used, 2u);

  ovwTerminateHelpManager();
  ASSERT_TRUE(ovwAddHelpSetup(registerControls));
  ovwTerminateHelpManager();
  EXPECT_EQ(ovwFindItemId(7100), nullptr) << "a pending set-up went with the registry";
  EXPECT_EQ(setupRuns, 2);
}

TEST_F(Help, HelpFilesFoundAndNumbered)
{
  qrntest::TempDir tmp;
  ASSERT_EQ(mkdir(tmp.file("work").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(tmp.file("doc").c_str(), 0755), 0);
  write(tmp.file("doc/notes.txt"), "#000 Notes\nfirst line\n#010 Later\r\nsecond\n");
  write(tmp.file("work/notes.dat"), "#001 Data file\n");
  write(tmp.file("work/archive.backup.txt"), "#002 Backup notes\n");
  write(tmp.file("work/archive.backup"), "#003 Wrong file\n");
  // Declared after tmp and so destroyed before it: the old working folder is restored first.
  InFolder in(tmp.file("work"));

  EXPECT_EQ(ovwSetLoadedHelpBaseId(800000), 800000u);
  // Found as ../doc/notes.txt.
  ASSERT_EQ(ovwLoadRegisterHelpFile("notes", "My notes", 0, FALSE), 0u);
  OVHELPITEM *item = ovwFindItemId(800010);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->title, "Later") << "CR LF line ends";
  EXPECT_STREQ(ovwh_sections[ovwh_this_sect].name, "notes");
  EXPECT_STREQ(ovwh_sections[ovwh_this_sect].descr, "My notes");

  ASSERT_EQ(ovwLoadRegisterHelpFile("notes.dat", "data", 0, FALSE), 0u);
  EXPECT_NE(ovwFindItemId(801001), nullptr) << "notes.dat is looked for unchanged";
  EXPECT_EQ(ovwLoadRegisterHelpFile("missing", "none", 0, FALSE), 2u);
  // The call returns the base in force before it, here 802000 after two successful loads, and sets
  // the new one.
  EXPECT_EQ(ovwSetLoadedHelpBaseId(803000), 802000u) << "a failed load keeps the next base";

  ASSERT_EQ(ovwLoadRegisterHelpFile("archive.backup", "archive", 75000, FALSE), 0u);
  item = ovwFindItemId(75002);
  ASSERT_NE(item, nullptr) << "a long extension is no extension: .txt is added";
  EXPECT_EQ(ovwSetLoadedHelpBaseId(803000), 803000u) << "an explicit base does not advance";

  // Loading the same file again replaces its section.
  ULONG sections = ovwh_sect_used;
  ASSERT_EQ(ovwLoadRegisterHelpFile("archive.backup", "archive", 76000, FALSE), 0u);
  EXPECT_EQ(ovwh_sect_used, sections);
  EXPECT_EQ(ovwFindItemId(75002), nullptr);

  // Both values are refused with 0; an accepted call would have returned the current base, 803000.
  EXPECT_EQ(ovwSetLoadedHelpBaseId(69999), 0u);
  EXPECT_EQ(ovwSetLoadedHelpBaseId(900000), 0u);
}

TEST_F(Help, ScriptHelpBlocks)
{
  qrntest::TempDir tmp;
  // Two help blocks with code around them form one section, so number 200 from the second block
  // becomes 81200.
  write(tmp.file("tool.qrn"),
        "say 'code'\n;;HELP\n;#000 Tool script\n;usage text\n;#100 Options\n;-v verbose\n"
        ";;ENDHELP\nsay 'more code'\n;;HELP\n;#200 Exit codes\n;;ENDHELP\n");
  ASSERT_EQ(ovwLoadRegisterHelpFile(tmp.file("tool.qrn").c_str(), "tool", 81000, TRUE), 0u);
  struct { ULONG id; const char *title; } cases[] = {
    {81000, "Tool script"}, {81100, "Options"}, {81200, "Exit codes"},
  };
  for (const auto &c : cases)
  {
    OVHELPITEM *item = ovwFindItemId(c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_STREQ(item->title, c.title);
  }
  char **lines = ovwGetHelpText(81000);
  ASSERT_NE(lines, nullptr);
  EXPECT_STREQ(lines[1], "usage text") << "the first character of each line is dropped";
  for (char **l = lines; *l != NULL; l++)
  {
    EXPECT_EQ(strstr(*l, "say"), nullptr) << "script lines stay out: " << *l;
  }
}
