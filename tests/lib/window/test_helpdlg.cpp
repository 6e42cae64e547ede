// Help dialog: the not-found page, the section list with its id-group
// separators, the item list, grep limits and excerpts, and the keys that
// open the pick lists.
#include <string>
#include <vector>

#include "lib/window/helpdlg.h"
#include "lib/window/helpmgr.h"
#include "lib/window/sbview.h"
#include "tests/lib/window/popupharness.h"
#include "tests/lib/window/winharness.h"

using namespace wintest;

namespace
{
// Fixture that cleans up after the help manager but makes no desktop; tests that open a dialog
// call deskUp() themselves.
class HelpDlg : public Desk
{
protected:
  // Registered sections and the search settings are global and would carry over into the next
  // test. The base class is torn down last.
  void TearDown() override
  {
    ovwTerminateHelpManager();
    ovwHelpSearch = OVHELPSEARCH{};
    Desk::TearDown();
  }
};

const char *appText[]  = {"#000 Application", "intro line", "#010 Disks", "disk text", NULL};
// The words in these texts fix the hits expected below, "disk" three times and "text" once in each
// section, so rewording a line shifts line, column and count in several tests.
const char *scrText[]  = {"#000 Script", "script text", NULL};
const char *fileText[] = {"#000 Loaded", "loaded disk text", NULL};
const char *libText[]  = {"#000 Library", "library text", NULL};

// The four base ids lie far enough apart to fall into four id groups. A failed ASSERT returns from
// this helper only; the calling test goes on.
void registerFour()
{
  ASSERT_EQ(ovwRegisterHelpText(2000, "app", "Application", (char **)appText), rc_ok);
  ASSERT_EQ(ovwRegisterHelpText(81000, "script", "Script help", (char **)scrText), rc_ok);
  ASSERT_EQ(ovwRegisterHelpText(800000, "file", "Loaded file", (char **)fileText), rc_ok);
  ASSERT_EQ(ovwRegisterHelpText(900000, "lib", "Library", (char **)libText), rc_ok);
}

// Screen text seen each time the dialog (or a list it opened) waits for a
// key; every key read is Esc, so each open window closes in turn.
std::vector<std::string> shot;
// Read by snapReader alone; viewReader takes its keys from the harness.
std::deque<ULONG>         script;            // keys read before the Esc ones
// Appends all 25 screen rows before it hands out a key, so what a window showed is kept after it
// closes. Rows pile up over calls, so tests clear shot before the dialog they look at.
ULONG snapReader(BOOL, OVWINPUTEVENT *event)
{
  for (int r = 0; r < 25; r++)
  {
    shot.push_back(screenRow(r));
  }
  // Falling back to Esc ends the dialog even when a test scripts too few keys.
  ULONG key = k_ESCAPE;
  if (!script.empty())
  {
    key = script.front();
    script.pop_front();
  }
  *event     = OVWINPUTEVENT{};
  event->key = key;
  return key;
}

// Looks at each row by itself, so a text that wraps onto a second row is not found.
bool shotHas(const std::string &text)
{
  for (const std::string &row : shot)
  {
    if (row.find(text) != std::string::npos)
    {
      return true;
    }
  }
  return false;
}
}

TEST_F(HelpDlg, SectionListSeparatesIdGroups)
{
  registerFour();
  OVSELIST *list = ovwHelpSectionList();
  ASSERT_NE(list, nullptr);
  // 2000, separator, 81000, separator, 800000, separator, 900000
  ASSERT_EQ(list->count, 7u);
  // A section's value is 100 plus its index, and separators carry 0.
  const ULONG values[] = {100, 0, 101, 0, 102, 0, 103};
  for (ULONG i = 0; i < 7; i++)
  {
    EXPECT_EQ(list->items[i]->value, values[i]) << i;
    BOOL sep = (list->items[i]->flags & OVSEL_SEPARATOR) != 0;
    EXPECT_EQ(sep, values[i] == 0) << i;
  }
  EXPECT_EQ(std::string(list->items[0]->text).substr(0, 25), "app              #2    = ");
  // The script text has a single item, #000, so its id range begins and ends at 81000.
  EXPECT_NE(std::string(list->items[2]->desc).find("Id:081000-081000"), std::string::npos);
  (void)ovSelDestroy(&list);
}

TEST_F(HelpDlg, SectionListStartsWithASeparatorWithoutApplicationHelp)
{
  ASSERT_EQ(ovwRegisterHelpText(81000, "script", "Script help", (char **)scrText), rc_ok);
  ASSERT_EQ(ovwRegisterHelpText(900000, "lib", "Library", (char **)libText), rc_ok);
  OVSELIST *list = ovwHelpSectionList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 4u);
  // The group before the script section is empty, yet its separator stays. The values follow the
  // position and not the id: the script section is 100 here and 101 when application help is
  // registered.
  const ULONG values[] = {0, 100, 0, 101};
  for (ULONG i = 0; i < 4; i++)
  {
    EXPECT_EQ(list->items[i]->value, values[i]) << i;
  }
  (void)ovSelDestroy(&list);
}

TEST_F(HelpDlg, SectionListWithoutSections)
{
  // With nothing registered the caller still gets a list, holding one placeholder line, and not
  // NULL.
  OVSELIST *list = ovwHelpSectionList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1u);
  EXPECT_STREQ(list->items[0]->text, "- No help sections available -");
  (void)ovSelDestroy(&list);
}

TEST_F(HelpDlg, ItemListValuesAreLines)
{
  registerFour();
  OVSELIST *list = ovwHelpItemList(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2u);
  // An item's value is 100 plus its line in the text, so 100 + 2 = 102.
  EXPECT_EQ(list->items[1]->value, 102u);       // "#010 Disks" is line 2
  EXPECT_EQ(std::string(list->items[1]->text).substr(0, 20), "#10     = line 2    ");
  (void)ovSelDestroy(&list);
}

TEST_F(HelpDlg, GrepCapsHitsAndCutsExcerpts)
{
  // 20000 matching lines, one of them with the hit at column 60.
  static std::vector<std::string> store;
  // Static like store, because the registered text must stay valid until TearDown has ended the
  // help manager. The pointers lead into the strings of store, so they are taken only after its
  // last change.
  static std::vector<char *>      lines;
  store.assign(20000, "match here");
  store[0] = "#000 Big";
  // 25 blanks and 35 letters put the hit at column 60, too far right for an excerpt that begins at
  // the start of the line.
  store[5] = std::string(25, ' ') + std::string(35, 'a') + "match and the rest";
  lines.clear();
  for (std::string &s : store)
  {
    lines.push_back(s.data());
  }
  lines.push_back(nullptr);
  ASSERT_EQ(ovwRegisterHelpText(3000, "big", "Big", lines.data()), rc_ok);

  snprintf(ovwHelpSearch.argument, sizeof(ovwHelpSearch.argument), "match");
  OVSELIST *list = ovwHelpGrepList();
  ASSERT_NE(list, nullptr);
  // 19999 lines match, all but the title line, so the list must stop at its limit.
  EXPECT_EQ(list->count, OVW_HD_MAXHITS);
  std::string hit5;
  for (ULONG i = 0; i < list->count; i++)
  {
    // The entry is looked up by its line number, 5, not by its place in the list.
    if (std::string(list->items[i]->text).find(" 5     : ") != std::string::npos)
    {
      hit5 = list->items[i]->text;
    }
  }
  // The excerpt opens with dots for the part cut off and then goes on shortly before the hit.
  EXPECT_EQ(hit5.substr(hit5.find(": ") + 2, 8), "...aaaaa");
  EXPECT_NE(std::string(list->items[0]->desc).find("0000 00000001 000"), std::string::npos);
  (void)ovSelDestroy(&list);

  snprintf(ovwHelpSearch.argument, sizeof(ovwHelpSearch.argument), "absent");
  // No hits give NULL, unlike the section list, so callers must check before they read the count.
  EXPECT_EQ(ovwHelpGrepList(), nullptr);
}

TEST_F(HelpDlg, UnknownIdShowsNotFoundPage)
{
  deskUp();
  // The reader has to be in place before the dialog opens, as the dialog waits for keys until it
  // is closed.
  ovwSetInputReader(snapReader, injectedKbhit);
  shot.clear();
  (void)ovwHelpDialog(0x12345, 0, NULL);
  EXPECT_TRUE(shotHas(" Help item: not found ")) << "title";
  EXPECT_TRUE(shotHas(" The requested help-id is: 0x00012345 = 74565"));
}

TEST_F(HelpDlg, NoDesktopOrNoHelpShowsNothing)
{
  // This call has to come before deskUp(), since it tests the case without a desktop.
  EXPECT_EQ(ovwHelpDialog(2000, 0, NULL), 0u);
  deskUp();
  EXPECT_EQ(ovwHelpDialog(0, 0, NULL), 0u);
  EXPECT_EQ(ovwHelpDialog(OVW_HELP_NONE, 0, NULL), 0u);
}

TEST_F(HelpDlg, RequestsOpenTheirLists)
{
  registerFour();
  deskUp();
  ovwSetInputReader(snapReader, injectedKbhit);
  shot.clear();
  (void)ovwHelpDialog((ULONG)-16, 2, NULL);
  EXPECT_TRUE(shotHas(" Select a HELP section to view "));
  EXPECT_TRUE(shotHas("script           #1    = Script help"));

  shot.clear();
  (void)ovwHelpDialog((ULONG)-16, 5, "nowhere");
  // Without a hit no list opens, but the argument is still stored for a later search.
  EXPECT_FALSE(shotHas("search hits"));
  EXPECT_STREQ(ovwHelpSearch.argument, "nowhere");

  // "Disks", "disk text" and "loaded disk text"
  shot.clear();
  (void)ovwHelpDialog((ULONG)-16, 5, "disk");
  // The search ignores case by default, otherwise "Disks" would not count and there would be 2
  // hits.
  EXPECT_TRUE(shotHas(" 3 search hits, select with <F8> to view in context "));
  // The hits are kept after the dialog has closed, so the test releases them itself.
  ovwFreeHelpSearchResults();
}

TEST_F(HelpDlg, SearchDialogFindsInOtherSectionsAndAsksForArgument)
{
  registerFour();
  deskUp();
  ovwSetInputReader(snapReader, injectedKbhit);

  // Confirming the prompt searches on into the section that holds the text.
  shot.clear();
  // Enter confirms the prompt; every read after it gets Esc.
  script = {k_ENTER};
  (void)ovwHelpDialog((ULONG)-16, 3, "loaded disk");
  EXPECT_TRUE(shotHas(" Specify HELP search string and options "));
  for (const char *label : {"Case-sensitive searching", "Current help section only", "Match on whole-word only",
                            "Reverse searching, backward", "Search in Item titles only",
                            "Show search results in list, toggle between them (aka GREP)"})
  {
    EXPECT_TRUE(shotHas(label)) << label;
  }
  EXPECT_TRUE(shotHas("Help Section: 800000 Loaded file"));
  // A plain search goes straight to the hit and leaves the list mode off.
  EXPECT_FALSE(ovwHelpSearch.grepList);

  // An empty argument is refused with a message, then the prompt returns.
  ovwHelpSearch.argument[0] = 0;
  shot.clear();
  script = {k_ENTER};
  (void)ovwHelpDialog((ULONG)-16, 3, NULL);
  EXPECT_TRUE(shotHas(" FIND: missing argument "));

  // The argument field takes 60 characters.
  ovwHelpSearch.argument[0] = 0;
  // One more than the field holds: the 61st letter is dropped and the first 60 stay.
  script.assign(61, (ULONG)'q');
  script.push_back(k_ENTER);
  (void)ovwHelpDialog((ULONG)-16, 3, NULL);
  EXPECT_EQ(std::string(ovwHelpSearch.argument), std::string(60, 'q'));
  // The queue is global, so leftover keys would reach the next test that uses snapReader.
  script.clear();
}

namespace
{
// What the help window showed each time it (or a popup over it) waited
// for a key: the popup's title, or the viewer's title, top line and mark.
struct View
{
  std::string popup;
  std::string title;
  ULONG       top  = 0;
  ULONG       mark = 0;
  // -1 means that no viewer was read, which keeps it apart from a mark at column 0.
  int16_t     markCol  = -1;
  int16_t     markSize = 0;
  std::string firstLine;
  std::string bottomRow;
};
// One entry for each key read, taken before that key acts: views[0] is the opening state and
// views[i] shows the effect of the first i keys.
std::vector<View> views;

// Records the window that is waiting and then passes on the next injected key. A list box is
// looked for first, then the help viewer; if neither is under the modal window, as with the search
// prompt, the modal window's own title is taken.
ULONG viewReader(BOOL echo, OVWINPUTEVENT *event)
{
  View      v;
  // An id that is not found gives handle 0, so both pointers are checked for NULL before use.
  OVWINDOW *lb = ovwWindowData(ovwWindowFromID(ovwa->modality, OVW_LB_LISTID));
  OVWINDOW *tv = ovwWindowData(ovwWindowFromID(ovwa->modality, OVW_HD_VIEWER));
  if (lb != NULL && lb->title != NULL)
  {
    v.popup = lb->title;
  }
  else if (tv != NULL)
  {
    v.title     = (tv->title != NULL) ? tv->title : "";
    v.top       = tv->tv.topLine;
    v.mark      = tv->tv.markLine;
    v.markCol   = tv->tv.markCol;
    v.markSize  = tv->tv.markSize;
    v.firstLine = (tv->tv.lines != NULL && tv->tv.lines[0] != NULL) ? tv->tv.lines[0] : "";
  }
  else
  {
    OVWINDOW *f = ovwWindowData(ovwa->modality);
    v.popup = (f != NULL && f->title != NULL) ? f->title : "";
  }
  v.bottomRow = screenRow(24);
  views.push_back(v);
  return injectedReader(echo, event);
}

// Adds the four sections, a desktop and the recording reader, so a test only queues its keys and
// opens the dialog. The queue has to end with enough Esc keys to close every window.
class HelpKeys : public HelpDlg
{
protected:
  void SetUp() override
  {
    HelpDlg::SetUp();
    registerFour();
    deskUp();
    views.clear();
    ovwSetInputReader(viewReader, injectedKbhit);
  }
  void TearDown() override
  {
    // The search results are released first, while the help manager they belong to is still up.
    ovwFreeHelpSearchResults();
    HelpDlg::TearDown();
  }
};
}

TEST_F(HelpKeys, TypedKeysOpenTheListsAndPageThroughSections)
{
  // One Down leads from the application to the script section, because the separator between them
  // cannot be selected.
  for (ULONG k : {(ULONG)k_F9, (ULONG)k_DOWN, (ULONG)k_ENTER,   // the script section
                  (ULONG)k_F6,                                   // next: the loaded file
                  (ULONG)k_F5, (ULONG)k_F5,                      // back twice: the application
                  (ULONG)k_F10, (ULONG)k_DOWN, (ULONG)k_ENTER,   // its item "Disks"
                  (ULONG)k_ESCAPE})
  {
    key(k);
  }
  (void)ovwHelpDialog(2000, 0, NULL);
  // Ten keys give ten views, so a key swallowed or read twice already fails here and the indexes
  // below can be relied on.
  ASSERT_EQ(views.size(), 10u);
  EXPECT_EQ(views[0].title, " Help item: Application ");
  EXPECT_EQ(views[1].popup, " Select a HELP section to view ");
  // The first 32 characters end just after the section's name; what follows in the title is left
  // open.
  EXPECT_EQ(views[3].title.substr(0, 32), "Help Section: 081000 Script help");
  EXPECT_EQ(views[3].firstLine, "#000 Script");
  EXPECT_EQ(views[4].title.substr(0, 32), "Help Section: 800000 Loaded file");
  EXPECT_EQ(views[6].title.substr(0, 32), "Help Section: 002000 Application");
  EXPECT_EQ(views[7].popup, " Select a HELP item to view ");
  EXPECT_EQ(views[9].top, 2u) << "the item's line";
}

TEST_F(HelpKeys, ItemListPreselectsTheItemAtTheTopLine)
{
  // The dialog opens on "Disks" (line 2): Enter takes the preselected item.
  key(k_F10);
  key(k_ENTER);
  key(k_ESCAPE);
  (void)ovwHelpDialog(2010, 0, NULL);
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].top, 2u);
  EXPECT_EQ(views[2].top, 2u);
}

TEST_F(HelpKeys, F8WalksThroughTheHitsAndWraps)
{
  // "Disks" (line 2, column 5) and "disk text" (line 3) of the application,
  // "loaded disk text" (line 1, column 7) of the loaded file.
  key(k_ENTER);                    // the list the grep opened: hit 0
  for (int i = 0; i < 3; i++)
  {
    // F8 brings the list back with the next hit selected, so Enter alone moves on. Lists therefore
    // land in the even views and marked texts in the odd ones.
    key(k_F8);
    key(k_ENTER);                  // hits 1, 2, then 0 again
  }
  key(k_ESCAPE);
  (void)ovwHelpDialog((ULONG)-16, 5, "disk");
  ASSERT_EQ(views.size(), 8u);
  EXPECT_EQ(views[0].popup, " 3 search hits, select with <F8> to view in context ");
  struct Want
  {
    size_t      view;
    ULONG       line;
    int16_t     col;
    const char *section;
  };
  const Want want[] = {{1, 2, 5, "#000 Application"}, {3, 3, 0, "#000 Application"},
                       {5, 1, 7, "#000 Loaded"}, {7, 2, 5, "#000 Application"}};
  for (const Want &w : want)
  {
    EXPECT_EQ(views[w.view].mark, w.line) << w.view;
    EXPECT_EQ(views[w.view].markCol, w.col) << w.view;
    // The mark is as long as the search word: "disk" has 4 characters.
    EXPECT_EQ(views[w.view].markSize, 4) << w.view;
    EXPECT_EQ(views[w.view].firstLine, w.section) << w.view;
  }
  EXPECT_EQ(views[5].title.substr(0, 32), "Help Section: 800000 Loaded file");
  EXPECT_EQ(views[2].popup, views[0].popup);
}

TEST_F(HelpKeys, SearchAgainContinuesFromTheMark)
{
  // Set in advance so that the prompt comes up filled and Enter alone confirms it.
  snprintf(ovwHelpSearch.argument, sizeof(ovwHelpSearch.argument), "text");
  key('n');                        // no mark yet: the search dialog
  key(k_ENTER);                    // confirms "text": "disk text", line 3
  key('n');                        // on into the script section
  key('n');                        // and the loaded file
  key('p');                        // back to the script section
  key(k_ESCAPE);
  (void)ovwHelpDialog(2000, 0, NULL);
  ASSERT_EQ(views.size(), 6u);
  EXPECT_EQ(views[1].popup, " Specify HELP search string and options ");
  EXPECT_EQ(views[2].mark, 3u);
  EXPECT_EQ(views[2].firstLine, "#000 Application");
  EXPECT_EQ(views[3].mark, 1u);
  EXPECT_EQ(views[3].firstLine, "#000 Script");
  EXPECT_EQ(views[4].mark, 1u);
  EXPECT_EQ(views[4].firstLine, "#000 Loaded");
  EXPECT_EQ(views[5].firstLine, "#000 Script");
  // The key p switches the stored direction, and it stays switched after the dialog has closed.
  EXPECT_TRUE(ovwHelpSearch.backward);
}

TEST_F(HelpKeys, SearchThatFindsNothingTellsTheOutputWindow)
{
  // An output window below the help window takes the status text.
  OVSCROLLBUF sb = {};
  sb.vsize       = 3;
  sb.width       = 80;
  sb.length      = 10;
  sb.viewFixed   = TRUE;
  ASSERT_EQ(ovwInitPrintfSBHook(&sb), rc_ok);
  OVWINDOW setup;
  // Three rows from row 22 end at row 24, the row that viewReader keeps as bottomRow.
  ovwSetupWindowData(22, 0, 3, 80, VISIBLE, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  setup.sb.sbuf = &sb;
  OVWHANDLE view = ovwCreateWindow(OVW_DESKTOP, OVW_SBVIEW, OVW_DESKTOP, 0, &setup, NULL);
  ASSERT_NE(view, (OVWHANDLE)0);
  // Buffer and window point to each other: the window got the buffer through setup, and the buffer
  // gets its view only once the handle exists.
  sb.view      = view;
  ovwa->sbview = view;
  key(k_ENTER);                    // confirms the search dialog
  key(k_ESCAPE);
  (void)ovwHelpDialog((ULONG)-16, 3, "zzzz");
  ASSERT_EQ(views.size(), 2u) << "the search ends after one round";
  const std::string &status = views[1].bottomRow;
  EXPECT_NE(status.find(" Search argument 'zzzz' not found. "), std::string::npos) << status;
  // The buffer is a local variable, so the global view handle and the print hook must be dropped
  // before the test returns.
  ovwa->sbview = 0;
  ovwTermPrintfSBHook();
}

TEST_F(HelpKeys, HelpOnHelpLeavesTheOuterPageAlone)
{
  key(k_F1);                       // the help system's own help over the not-found page
  key(k_ESCAPE);
  key(k_ESCAPE);
  (void)ovwHelpDialog(0x111, 0, NULL);
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].title, " Help item: not found ");
  // The inner page's title is not fixed here; it only has to differ from the outer one. The first
  // Esc closes that inner page alone.
  EXPECT_NE(views[1].title, views[0].title);
  EXPECT_EQ(views[2].title, " Help item: not found ");
  // A registered section would show its "#000" line here.
  EXPECT_TRUE(views[2].firstLine.empty()) << "still the not-found page";
}
