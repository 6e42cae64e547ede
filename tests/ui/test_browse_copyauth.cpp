// Whether the browser copies an entry: complete and fast-mode entries at
// once, incomplete ones after asking, and a remembered answer for the rest
// of the run.
#include "tests/ui/dlgharness.h"

#include "ui/browse.h"

using namespace dlgtest;

TEST_F(Dialogs, CopyOfAnIncompleteEntryIsAsked)
{
  struct Step
  {
    const char           *what;
    const char           *text;
    std::function<void()> input;
    BOOL                  allowed;
    bool                  asked;
  };
  const Step steps[] = {
    {"fast mode", "f           3A4 0006 =  3.0 KiB        0  f.bin", [] {}, TRUE, false},
    {"complete", "f 100%       3A4 0006 =  3.0 KiB        0  f.bin", [] {}, TRUE, false},
    {"40% asked, no", "f  40%       3A4 0006 =  3.0 KiB        0  f.bin", [] { key('n'); }, FALSE, true},
    {"40% asked, yes and remembered", "z  40%       3A4 0006 =  3.0 KiB        0  g.bin",
     [] {
       clickOn("Remember this choice");
       key('y');
     },
     TRUE, true},
    {"the remembered answer", "z   0%       3A4 0006 =  3.0 KiB        0  h.bin", [] {}, TRUE, false},
  };
  for (const Step &s : steps)
  {
    titles().clear();
    s.input();
    EXPECT_EQ(qrnBrowseAuthorizeCopy(s.text), s.allowed) << s.what;
    EXPECT_EQ(!titles().empty(), s.asked) << s.what;
    EXPECT_TRUE(events().empty()) << s.what << "\n" << screenText();
    events().clear();
  }
}
