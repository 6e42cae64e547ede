// The file-selection dialog on the virtual screen: the selection string it
// hands back, and the fields it takes from a previous selection.
#include "tests/ui/dlgharness.h"

#include "lib/keys.h"
#include "ui/optdlg.h"

using namespace dlgtest;

TEST_F(Dialogs, FileSelectionStrings)
{
  // In order: the fields persist for the run.
  struct Case
  {
    const char           *what;
    const char           *previous;
    ULONG                 flags;
    std::function<void()> input;
    ULONG                 result;
    const char           *selection;
  };
  // The selection is one string with its fields separated by %. Fields missing from the previous
  // string are filled in: "x%20" comes back with 0, * and, with flags 1, the letter B.
  const Case cases[] = {
    {"defaults", "", 0, [] { key(k_ENTER); }, 0, "*%100%0%*%N%Anytime, no restriction"},
    {"cancel leaves the buffer", "keep", 0, [] { key(k_ESCAPE); }, 250, "keep"},
    {"a negative percentage prefills maximum", "*.txt%-50%0%*%B", 1, [] { key(k_ENTER); }, 0,
     "*.txt%-50%0%*%B%Anytime, no restriction"},
    {"no filter letter: the browse default", "x%20", 1, [] { key(k_ENTER); }, 0,
     "x%20%0%*%B%Anytime, no restriction"},
    {"units follow sizes other than the no-limit ones", "", 0,
     [] {
       // Empties the name, which comes back as *. The 20 is left over from the row before and
       // turns into -20 through "maximum"; 16 with KiB becomes "16,k", whereas a size of 0 carries
       // no unit.
       key(c_BACKSP);
       clickOn("( ) maximum");
       clickOn("( ) KiB");
       clickOn("File size", 1);
       key(c_BACKSP);
       type("16");
       clickOn("Normal: filter");
       key(k_ENTER);
     },
     0, "*%-20%16,k%*%N%Anytime, no restriction"},
  };
  for (const Case &c : cases)
  {
    char buffer[128];
    // The buffer is input and output at once: it brings the previous selection in and receives the
    // new one.
    snprintf(buffer, sizeof(buffer), "%s", c.previous);
    titles().clear();
    c.input();
    EXPECT_EQ(qrnFileListDialog(" Specify file selection critera ", 42, c.flags, buffer), c.result) << c.what;
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    // After the cancel with result 250 this compares with the unchanged input.
    EXPECT_STREQ(buffer, c.selection) << c.what;
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles()[0], " Specify file selection critera ") << c.what;
  }
  EXPECT_TRUE(commands().empty()) << "the caller uses the selection";
}
