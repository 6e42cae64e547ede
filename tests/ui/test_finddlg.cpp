// The find dialog on the virtual screen: the find command it builds from
// typed strings and clicked options, its refusals, and find-again.  The
// dialog remembers its fields for the run, so the steps are one sequence.
#include "tests/ui/dlgharness.h"

#include "lib/keys.h"
#include "ui/finddlg.h"

using namespace dlgtest;

TEST_F(Dialogs, FindDialogSequence)
{
  struct Step
  {
    const char *what;
    BOOL        single, quiet, again;
    ULN64       start;
    ULONG       offset;
    std::function<void()> input;
    const char *command;          // NULL: none runs
    const char *error;            // title of an error box shown on the way, or NULL
  };
  // In the first step one Enter submits the empty field and the next closes the error box, before
  // abc is typed. The find-again step still repeats abc, so the cancelled step between them did
  // not disturb the remembered search.
  const Step steps[] = {
    {"nothing to search, then abc", FALSE, FALSE, FALSE, QRN_FIND_NOSTART, 0,
     [] { key(k_ENTER); key(k_ENTER); type("abc"); key(k_ENTER); },
     "find -o:$$%* -a:\"abc\" -f:Current", " ERROR: No search argument "},
    {"cancelled", FALSE, FALSE, FALSE, QRN_FIND_NOSTART, 0, [] { key(k_ESCAPE); }, nullptr, nullptr},
    {"find again repeats without the dialog", FALSE, FALSE, TRUE, QRN_FIND_NOSTART, 0, [] {},
     "find -o:$$%* -a:\"abc\" -f:Current -n", nullptr},
    {"quote and dollar escaped, repeat multiple", FALSE, FALSE, FALSE, QRN_FIND_NOSTART, 0,
     [] { key(c_BACKSP); type("a\"b$c"); clickOn("Repeat multiple hits"); key(k_ENTER); },
     "find -o:$$%*!M -a:\"a\\\"b$$c\" -f:Current", nullptr},
    {"the command separator is refused", FALSE, FALSE, FALSE, QRN_FIND_NOSTART, 0,
     [] { key(c_BACKSP); type("#include"); key(k_ENTER); key(k_ENTER); key(k_ESCAPE); }, nullptr,
     " ERROR: Invalid text "},
    {"hex editor: single and quiet, no repeat", TRUE, TRUE, FALSE, 0x3f, 0x10,
     [] {
       // The start 0x3f goes to -f unchanged, while the offset 0x10 becomes -n:0xf, one less. The
       // !M of the earlier repeat choice is gone because single is set, and quiet puts Q: in
       // front.
       key(c_BACKSP);
       type("55aa");
       clickOn("Hex pairs");
       clickOn("Search backwards");
       clickOn("Types");
       type("b");
       key(k_ENTER);
     },
     "Q:find -o:%-Q -t:'b' -h:\"55aa\" -f:0x3f -n:0xf", nullptr},
    {"a start word beyond F and a position without digit drop out", FALSE, FALSE, FALSE, QRN_FIND_NOSTART, 0,
     [] {
       // Clicking again turns the backward search off, so %- becomes %+. "next" and "x12" are
       // dropped without an error box, leaving no -f or -n, and the hex string 55aa is still there
       // from the step before.
       clickOn("Search backwards");
       clickOn("Types");
       key(c_BACKSP);
       clickOn("StartOffset");
       key(c_BACKSP);
       type("next");
       clickOn("@Position");
       type("x12");
       key(k_ENTER);
     },
     "find -o:%+ -h:\"55aa\"", nullptr},      // the single call left "Search once" on
  };
  // Without this the # in "#include" would be ordinary text and that step would not be refused.
  qrna->separator[0] = '#';
  for (const Step &s : steps)
  {
    commands().clear();
    // The error check searches the whole title list, so a box from an earlier step must not remain
    // in it.
    titles().clear();
    s.input();
    EXPECT_EQ(qrnFindDialog(s.single, s.quiet, s.again, s.start, s.offset), 0u) << s.what;
    EXPECT_TRUE(events().empty()) << s.what << ": keys left\n" << screenText();
    events().clear();
    if (s.command == nullptr)
    {
      EXPECT_TRUE(commands().empty()) << s.what << ": " << (commands().empty() ? "" : commands()[0]);
    }
    else
    {
      ASSERT_EQ(commands().size(), 1u) << s.what;
      EXPECT_EQ(commands()[0], s.command) << s.what;
      EXPECT_EQ(levels()[0], 1u) << s.what << ": the command runs inside the dialog's work level";
    }
    if (s.error != nullptr)
    {
      EXPECT_NE(std::find(titles().begin(), titles().end(), s.error), titles().end()) << s.what;
      EXPECT_EQ(titles().back(), " Specify search string(s) and options ") << s.what << ": the dialog opens again";
    }
    // Holds after a command, a cancel, a refusal and find-again alike: each path gives back the
    // work level it entered.
    EXPECT_EQ(qrna->worklevel, 0u) << s.what;
  }
}
