// The file browser in the whole program, windowed on the virtual screen,
// on FAT images that mkfs.fat and mtools made: walking directories,
// filtering, copying out, reducing, renaming and editing a file's data.
#include "tests/ui/programharness.h"

#include "command/command.h"
#include "lib/keys.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "tests/support/testutil.h"
#include "tools/hexedit.h"
#include "ui/hexobjedit.h"

using namespace dlgtest;

namespace
{
// Fixture for the browser tests. A test queues its keys and checks first, then calls session(),
// which runs the program on that queue; afterwards it looks at the returned log, the recorded
// titles and the image itself through mtools.
class Browse : public ProgramRun
{
protected:
  void SetUp() override
  {
    ProgramRun::SetUp();
    // mkfs.fat counts 1 KiB blocks, so 32768 makes a 32 MiB image. The root gets f.bin, a.txt and
    // sub, and the host copies stay in the folder so that tests can compare against them.
    sh("mkfs.fat -C -F 16 v.img 32768 >/dev/null && head -c 3000 /dev/urandom > f.bin && echo hello > a.txt && "
       "mkdir -p src/sub && echo inner > src/sub/in.txt && head -c 5000 /dev/urandom > src/sub/big.dat && "
       "echo x > src/sub/zz.txt && export MTOOLS_SKIP_CHECK=1 && mcopy -i v.img f.bin a.txt ::/ && "
       "mcopy -s -i v.img src/sub ::/");
  }
  // The image opened writable first; the browser left at the end.
  std::string session(const std::string &start)
  {
    // Goes behind whatever the test queued, so it is the key that leaves the browser; run() then
    // adds "quit" and Enter for the program's command line.
    key(k_ESCAPE);
    return run("im -R- '" + dir_ + "v.img'#" + start);
  }
};

// Gives the list of the focused window, or null when the focus is not on a list box. The answer
// changes with the focus, so it is meant for checks queued with atThisPoint().
OVSELIST *shown()
{
  OVWINDOW *w = ovwWindowData(ovwa->focus);
  return (w != nullptr && w->wclass == OVW_LISTBOX) ? w->lb.list : nullptr;
}

std::vector<std::string> names()
{
  std::vector<std::string> out;
  OVSELIST                *l = shown();
  for (ULONG i = 0; (l != nullptr) && (i < l->count); i++)
  {
    // The name starts at position 35 of an entry's text. A text shorter than that makes substr()
    // throw.
    out.push_back(std::string(l->items[i]->text).substr(35));
  }
  return out;
}

// Puts the cursor on the entry of that name.
void select(const std::string &name)
{
  // The name is captured by copy because the lambda runs during session(), after select() has
  // returned. A failed ASSERT leaves just the lambda; the keys queued behind it are still read.
  atThisPoint([=] {
    OVSELIST *l = shown();
    ASSERT_NE(l, nullptr);
    std::vector<std::string> n = names();
    auto at = std::find(n.begin(), n.end(), name);
    ASSERT_NE(at, n.end()) << name;
    l->selected = (ULONG)(at - n.begin());
  });
}

void markAll()
{
  atThisPoint([] {
    OVSELIST *l = shown();
    ASSERT_NE(l, nullptr);
    for (ULONG i = 0; i < l->count; i++)
    {
      l->markinfo->marks[i] = 1;
    }
    l->markinfo->count = l->count;
  });
}

void destination(const std::string &path)
{
  // Sets the path directly instead of typing it, so it has to be queued before the F5 that starts
  // the copy; the F4 after that takes the path as it stands.
  atThisPoint([=] { snprintf(qrna->dirPath, sizeof(qrna->dirPath), "%s", path.c_str()); });
}

void expectOnScreen(const std::string &text)
{
  atThisPoint([=] { EXPECT_NE(screenText().find(text), std::string::npos) << text << "\n" << screenText(); });
}
}

TEST_F(Browse, DirectoriesRootAndTheOriginalList)
{
  expectOnScreen("F1=Help 2=Edit 3=Quit 4=Perc 5=Copy ");
  atThisPoint([] { EXPECT_EQ(names(), (std::vector<std::string>{"sub/", "a.txt", "f.bin"})); });
  select("sub/");
  key(k_ENTER);
  atThisPoint([] {
    EXPECT_EQ(names(), (std::vector<std::string>{"../", "big.dat", "in.txt", "zz.txt"}));
    EXPECT_EQ(std::string(qrna->browseTitle), "browse: /sub/");
  });
  expectOnScreen("6=Orig");
  key(k_F6);
  atThisPoint([] { EXPECT_EQ(names(), (std::vector<std::string>{"sub/", "a.txt", "f.bin"})); });
  key(k_F6);                                 // on the original list: nothing changes
  select("sub/");
  key(k_ENTER);
  key(28);                                   // Ctrl-backslash
  atThisPoint([] { EXPECT_EQ(names(), (std::vector<std::string>{"sub/", "a.txt", "f.bin"})); });
  select("f.bin");
  std::string out = session("browse /");
  // "BROWSE: /" has 9 characters and is padded with 96 blanks to 105; titled() compares whole
  // strings, so the padding counts.
  EXPECT_TRUE(titled(" Initial: BROWSE: /" + std::string(105 - 9, ' '))) << screenText();
  EXPECT_NE(out.find("Listed files/dirs :          4 in /sub/"), std::string::npos) << out;
  EXPECT_NE(out.find("Listed files/dirs :          3 in ROOT"), std::string::npos) << out;
  EXPECT_NE(out.find("Leaving BROWSE on : # .000000"), std::string::npos) << out;
  EXPECT_NE(out.find(" == f.bin\n"), std::string::npos) << out;
}

TEST_F(Browse, ManyEntriesAndAnEmptyFilter)
{
  sh("mkdir many && for i in $(seq 1 600); do : > many/m$i.txt; done && MTOOLS_SKIP_CHECK=1 mcopy -s -i v.img many ::/");
  atThisPoint([] {
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->count, 601u) << "600 files and the parent entry";
    EXPECT_GT(shown()->asize, 500u);
  });
  (void)session("browse /many");
  // Queued after the first session has returned, as that one would otherwise have read this check
  // too.
  expectOnScreen("- List empty, or no files match the current filter -");
  (void)session("browse / -f:nothing*");
}

TEST_F(Browse, CopiesOneFileAndAMarkedSet)
{
  std::string out = dir_ + "out1/";
  sh("mkdir out1 out2");
  select("f.bin");
  destination(out);
  key(k_F5);
  key(k_F4);                                 // the destination as it stands
  // The reader records the title of a waiting box before it runs queued checks, so the title is
  // already there while the box still waits for its Enter.
  atThisPoint([this] { EXPECT_TRUE(titled(" INFO: Copy successful ")) << screenText(); });
  key(k_ENTER);
  select("sub/");
  key(k_ENTER);
  key(c_R);                                  // reversed: the parent entry sorts last, a file first
  atThisPoint([] {
    ASSERT_FALSE(names().empty());
    EXPECT_EQ(names().back(), "../");
  });
  markAll();
  destination(dir_ + "out2/");
  key(k_F5);
  key(k_F4);
  key(k_ENTER);                              // the summary
  (void)session("browse /");
  EXPECT_EQ(sh("cmp f.bin out1/f.bin && echo same"), "same\n");
  EXPECT_TRUE(titled(" INFO: multi-file copy finished ")) << screenText();
  // markAll() included "../". The image has a.txt in its root and not in sub, so finding it under
  // out2 would mean that the parent was copied as well.
  std::string tree = sh("cd out2 && find . -type f | sort");
  EXPECT_EQ(tree.find("a.txt"), std::string::npos) << "the parent directory was not copied: " << tree;
  std::string copied = sh("find out2 -name in.txt -printf '%h'");
  ASSERT_FALSE(copied.empty()) << tree;
  EXPECT_EQ(sh("diff -r src/sub " + qrntest::shellQuote(copied) + " && echo same"), "same\n");
}

TEST_F(Browse, ReduceRenameAndEditThroughTheBrowser)
{
  markAll();
  atThisPoint([] { shown()->markinfo->marks[0] = 0; shown()->markinfo->count--; });   // all but sub/
  key(k_F10);
  // The menu is worked by position, three steps down here and eight for rename, so a change in its
  // order has to be followed in both loops.
  for (int i = 0; i < 3; i++)
  {
    key(k_DOWN);
  }
  key(k_ENTER);                              // reduce
  atThisPoint([] {
    EXPECT_EQ(std::string(qrna->browseTitle), "Reduced list");
    EXPECT_EQ(qrna->snlist[0], 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "f.bin"}));
  });
  key(k_F6);
  atThisPoint([] {
    EXPECT_EQ(qrna->snlist[0], 3u);
    memset(shown()->markinfo->marks, 0, shown()->tsize);     // the original kept its marks
    shown()->markinfo->count = 0;
  });
  select("a.txt");
  key(k_F10);
  for (int i = 0; i < 8; i++)
  {
    key(k_DOWN);
  }
  key(k_ENTER);                              // rename
  expectOnScreen("Direct Name edit NOT available for 'Mode=FAT");
  key(k_ENTER);
  select("f.bin");
  key(k_F2);                                 // hex edit of its contents
  // Hex 41 is "A", typed over the first byte; the mtools checks at the end expect that byte
  // changed and the other 2999 as in the host's f.bin.
  type("41");
  key(c_W);
  key(k_ENTER);
  key(k_ESCAPE);
  (void)session("browse /");
  EXPECT_TRUE(titled(" INFO: Not implemented ")) << screenText();
  std::string first = sh("MTOOLS_SKIP_CHECK=1 mtype -i v.img ::f.bin | head -c 1");
  EXPECT_EQ(first, "A");
  EXPECT_EQ(sh("MTOOLS_SKIP_CHECK=1 mtype -i v.img ::f.bin | tail -c +2 > rest && tail -c +2 f.bin | cmp - rest && "
               "echo same"),
            "same\n");
}

// Resident data of a mode that cannot write it back stays changed, and
// the user is told where to update it by hand.
TEST_F(Browse, ResidentDataOfAModeWithoutWriter)
{
  static BYTE data[64] = "resident bytes";
  atThisPoint([] {
    // the editor's keys come before what the session still has queued
    std::deque<OVWINPUTEVENT> later;
    later.swap(events());
    QRNEDITFILE ef = {};
    ef.is.space    = (S_SPACE *)data;
    ef.is.bytesize = 20;
    ef.is.meta     = 0x21;
    ef.is.offset   = 0x98;
    type("41");
    key(c_W);
    // This goes through calls(), which is not swapped out with events(), so no other check may be
    // queued behind the outer one.
    atThisPoint([] {
      EXPECT_NE(screenText().find("Manual update: meta-data-lsn: 0x021, at offset: 152"), std::string::npos)
        << screenText();
    });
    key(k_ENTER);
    key(a_Z);
    key(k_ESCAPE);
    // Has to happen before the editor starts reading: its own Escape comes first, then the
    // session's Escape and "quit".
    events().insert(events().end(), later.begin(), later.end());
    (void)qrnHexObjectEditor(0, 0, 0, 0, &ef, 0, 0, 0, 0);
  });
  (void)session("browse /");
  EXPECT_EQ(data[0], 'r') << "nothing was written";
}
