// Command history: storing, duplicate removal, stepping, prefix searches,
// deletion and the popup list.
#include "tests/lib/window/winharness.h"

#include <string>
#include <vector>

#include "lib/window/history.h"
#include "lib/window/selist.h"
#include "tests/lib/cmdrun.h"

using namespace wintest;

namespace
{
// Checks the command history on one ring, hist_, that each case fills, steps through and compares
// with the expected texts, newest first. Cases about duplicates go through ovwAdd2History, which
// takes a window, so they first point an entry field at hist_ and choose the rule with
// ovwa->historyMode. That mode is global, so SetUp and TearDown both put it back to 0. Stepping,
// searching and deleting share hist_.current: the result of one call depends on where the call
// before it left that index.
class History : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    ovwa->historyMode = 0;
  }
  void TearDown() override
  {
    // WithoutEntriesNothingHappens never fills hist_, so this call also has to cope with a ring
    // that is still zeroed.
    ovwTerminateHistory(&hist_);
    ovwa->historyMode = 0;
    Desk::TearDown();
  }
  void fill(USHORT count, std::vector<const char *> texts, USHORT size = 64)
  {
    // A failed ASSERT leaves only this helper; the calling case goes on.
    ASSERT_TRUE(ovwInitializeHistory(&hist_, count, size));
    // The texts go in from oldest to newest, so the last one given ends up as entry 0.
    for (const char *t : texts)
    {
      ovwPutHistory(&hist_, t);
    }
  }
  std::vector<std::string> contents()
  {
    std::vector<std::string> out;
    // count is the number of slots, not of stored texts. Order 0 marks an unused slot: a ring of 8
    // slots with three texts gives three strings.
    for (USHORT i = 0; i < hist_.count && hist_.entries[i].order != 0; i++)
    {
      out.push_back(hist_.entries[i].text);
    }
    return out;
  }
  std::string get(ULONG select)
  {
    const char *t = ovwGetHistory(&hist_, select);
    // A std::string must not be built from a null pointer, so "no entry" becomes a text that can
    // be compared.
    return t ? t : "(none)";
  }
  OVHISTORY hist_ = {};
};
typedef std::vector<std::string> Texts;
}

TEST_F(History, FullHistoryReplacesTheOldest)
{
  fill(3, {"a", "b", "c", "d"});
  // Three slots hold b, c and d; storing "d" pushed out "a".
  EXPECT_EQ((Texts{"d", "c", "b"}), contents());
  // Neither an empty text nor NULL takes a slot, otherwise "b" would be gone as well.
  ovwPutHistory(&hist_, "");
  ovwPutHistory(&hist_, NULL);
  EXPECT_EQ((Texts{"d", "c", "b"}), contents());
  EXPECT_EQ(OVH_NONE, hist_.current);
}

TEST_F(History, LongTextIsCutToTheEntrySize)
{
  fill(4, {"0123456789abcdef"}, 8);
  // An entry size of 8 includes the terminating zero, which leaves 7 characters.
  EXPECT_EQ((Texts{"0123456"}), contents());
  hist_.entries[1].text[0] = 'X';                         // the neighbour slice ...
  EXPECT_EQ("0123456", std::string(hist_.entries[0].text));   // ... leaves this one whole
}

TEST_F(History, UniqueModeRecallsADuplicateOnce)
{
  OVWHANDLE desk  = deskUp();
  OVWHANDLE field = window(desk, 20, 0, 1, 40, VISIBLE, OVW_ENTRYFIELD);
  ASSERT_TRUE(ovwInitializeHistory(&hist_, 96, 512));
  ovwWindowData(field)->ef.history = &hist_;
  long before = ovMemoryBlocksInUse();
  (void)runStdCommand("set history unique");
  blocksBefore_ += ovMemoryBlocksInUse() - before;       // the switches' record stays for the run
  ASSERT_EQ(2, ovwa->historyMode);

  EXPECT_EQ(0u, ovwAdd2History(field, "dir"));
  // The repeat also returns 0, so the return value does not tell whether a text was stored.
  EXPECT_EQ(0u, ovwAdd2History(field, "dir"));
  EXPECT_EQ((Texts{"dir"}), contents());
  EXPECT_EQ("dir", get(OVH_GET_OLDER));                  // Up
  EXPECT_EQ("dir", get(OVH_GET_OLDER));                  // nothing older
}

TEST_F(History, DuplicateRemovalRules)
{
  OVWHANDLE desk  = deskUp();
  OVWHANDLE field = window(desk, 20, 0, 1, 40, VISIBLE, OVW_ENTRYFIELD);
  OVWHANDLE other = window(desk, 10, 0, 1, 40);
  ASSERT_TRUE(ovwInitializeHistory(&hist_, 8, 64));
  ovwWindowData(field)->ef.history = &hist_;
  ovwa->historyMode = 3;                                 // classic

  (void)ovwAdd2History(field, "DIR");
  (void)ovwAdd2History(field, "map");
  (void)ovwAdd2History(field, "dir");                    // same as the older "DIR"
  // The comparison ignores case and the stored spelling wins: "DIR" keeps its place and "dir" is
  // not added.
  EXPECT_EQ((Texts{"map", "DIR"}), contents());
  EXPECT_EQ(0u, hist_.current);                          // next older step recalls "DIR"
  EXPECT_EQ("DIR", get(OVH_GET_OLDER));

  (void)ovwAdd2History(field, "di");                     // only a longer text starts so
  EXPECT_EQ((Texts{"di", "map", "DIR"}), contents());
  (void)ovwAdd2History(field, "di");
  EXPECT_EQ(OVH_NONE, hist_.current);                    // newest: recalled from none
  EXPECT_EQ("di", get(OVH_GET_OLDER));

  (void)ovwAdd2History(other, "not an entry field");
  // The check below also proves that the call on the other window stored nothing, since its text
  // is missing from the ring.
  ovwa->historyMode = 0;
  (void)ovwAdd2History(field, "di");                     // plain mode stores it again
  EXPECT_EQ((Texts{"di", "di", "map", "DIR"}), contents());
}

TEST_F(History, StepsStopOrWrap)
{
  // Only 5 of 96 slots are used, so stepping stops at the oldest entry. Wrapping, shown further
  // down, needs a ring with no free slot.
  fill(96, {"e1", "e2", "e3", "e4", "e5"});
  std::vector<std::string> older;
  for (int i = 0; i < 7; i++)
  {
    older.push_back(get(OVH_GET_OLDER));
  }
  EXPECT_EQ((Texts{"e5", "e4", "e3", "e2", "e1", "e1", "e1"}), older);
  EXPECT_EQ("e2", get(OVH_GET_NEWER));
  EXPECT_EQ("e2", get(OVH_GET_CURRENT));

  // fill() initialises hist_ again, so the first ring has to be released before that.
  ovwTerminateHistory(&hist_);
  fill(3, {"a", "b", "c"});
  EXPECT_EQ("c", get(OVH_GET_OLDER));
  EXPECT_EQ("b", get(OVH_GET_OLDER));
  EXPECT_EQ("a", get(OVH_GET_OLDER));
  EXPECT_EQ("c", get(OVH_GET_OLDER));                    // a full history wraps
  EXPECT_EQ("c", get(OVH_GET_NEWER));                    // entry 0 stays
  hist_.current = OVH_NONE;
  EXPECT_EQ("c", get(OVH_GET_NEWER));
}

TEST_F(History, PrefixSearches)
{
  fill(8, {"copy b", "dir", "COPY a", "map", "cd x"});   // newest first: cd x, map, COPY a, dir, copy b
  // The steps form one chain, each starting from the current index the previous one left. From
  // entry 2, the next "co" passes "dir" at 3 and finds "copy b" at 4; the reverse search for "c"
  // then goes back from 4 to 2.
  struct Step
  {
    BOOL        reverse;
    const char *prefix;
    BOOL        next;
    const char *want;
    USHORT      current;
  } steps[] = {
    {FALSE, "co", FALSE, "COPY a", 2},
    {FALSE, "co", TRUE, "copy b", 4},
    {FALSE, "co", TRUE, NULL, 4},                        // past the oldest: none, current kept
    {TRUE, "c", TRUE, "COPY a", 2},
    {TRUE, "c", TRUE, "cd x", 0},
    {TRUE, "c", TRUE, "cd x", 0},                        // entry 0 itself again
    {TRUE, "map", FALSE, "map", 1},
    {FALSE, "", FALSE, NULL, 1},
    {FALSE, "zz", FALSE, NULL, 1},
  };
  for (const Step &s : steps)
  {
    const char *got = s.reverse ? ovwRfndHistory(&hist_, s.prefix, s.next)
                                : ovwFindHistory(&hist_, s.prefix, s.next);
    EXPECT_EQ(std::string(s.want ? s.want : "(none)"), std::string(got ? got : "(none)"))
      << s.prefix;
    EXPECT_EQ(s.current, hist_.current) << s.prefix;
  }
}

TEST_F(History, DeletingTheCurrentEntry)
{
  fill(6, {"b", "c", "d", "e"});
  EXPECT_FALSE(ovwDelCurrentHistory(&hist_));            // nothing current
  hist_.current = 2;                                     // "c"
  EXPECT_TRUE(ovwDelCurrentHistory(&hist_));
  EXPECT_EQ((Texts{"e", "d", "b"}), contents());
  // Removing entry 2 moves "b" from 3 to 2. Current goes back to 1, so the next older step reaches
  // "b" instead of skipping it.
  EXPECT_EQ(1u, hist_.current);
  EXPECT_EQ("b", get(OVH_GET_OLDER));
}

TEST_F(History, WithoutEntriesNothingHappens)
{
  OVHISTORY none = {};
  // Zeroed, current would be 0, which is the index of an entry.
  none.current = OVH_NONE;
  ovwPutHistory(&none, "x");
  EXPECT_EQ(nullptr, ovwGetHistory(&none, OVH_GET_OLDER));
  EXPECT_EQ(nullptr, ovwFindHistory(&none, "x", FALSE));
  EXPECT_EQ(nullptr, ovwRfndHistory(&none, "x", FALSE));
  EXPECT_FALSE(ovwDelCurrentHistory(&none));
  // A pointer that is not NULL shows that the call itself clears it; starting from NULL, the check
  // below would prove nothing.
  OVSELIST *list = (OVSELIST *)&none;
  EXPECT_EQ(0u, OvSelistHistory(&none, NULL, &list));
  EXPECT_EQ(nullptr, list);
  EXPECT_FALSE(ovwInitializeHistory(&none, 0, 512));
  ovwTerminateHistory(&none);
}

TEST_F(History, PopupListIsOldestFirst)
{
  fill(8, {"map", "dir", "copy"});
  OVSELIST *list = NULL;
  EXPECT_EQ(rc_failed, OvSelistHistory(&hist_, "x", &list));
  EXPECT_EQ(nullptr, list);

  hist_.current = 1;                                     // "dir"
  ASSERT_EQ(rc_ok, OvSelistHistory(&hist_, "", &list));
  ASSERT_EQ(3u, list->count);
  std::vector<std::string> texts;
  std::vector<ULONG>       values;
  for (ULONG i = 0; i < list->count; i++)
  {
    texts.push_back(list->items[i]->text);
    values.push_back(list->items[i]->value);
    EXPECT_EQ(2u, list->items[i]->helpid);
    EXPECT_EQ(0u, std::string(list->items[i]->desc)
                    .rfind("History item, time since program-start in seconds:", 0));
  }
  EXPECT_EQ((Texts{"map", "dir", "copy"}), texts);
  // A value is 101 plus the entry index: "map" is entry 2 and gets 103, although it is listed
  // first.
  EXPECT_EQ((std::vector<ULONG>{103, 102, 101}), values);
  // The current entry 1 is preselected at its place in the reversed list: 3 - 1 - 1 = 1.
  EXPECT_EQ(1u, list->selected);
  EXPECT_STREQ("command (from history) to be used", list->miscInfo);
  EXPECT_EQ(0x3FFFFu, list->astatus);
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));

  // The prefix filter ignores case, so "D" keeps only "dir".
  ASSERT_EQ(rc_ok, OvSelistHistory(&hist_, "D", &list));
  ASSERT_EQ(1u, list->count);
  EXPECT_STREQ("dir", list->items[0]->text);
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}
