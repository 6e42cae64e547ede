// The generic option dialogs on the virtual screen: the prompt, the
// confirmation and the directory dialog with their check boxes.
#include "tests/ui/dlgharness.h"

#include "lib/keys.h"
#include "lib/window/msgbox.h"
#include "tests/support/testutil.h"
#include "ui/optdlg.h"

using namespace dlgtest;

namespace
{
// Counts the check boxes on the virtual screen by their text, unticked ones first and then ticked
// ones. Stepping one character on after a match keeps the same box from being found again.
size_t boxesShown()
{
  size_t      n = 0;
  std::string s = screenText();
  for (size_t at = 0; (at = s.find("[ ] ", at)) != std::string::npos; at++)
  {
    n++;
  }
  for (size_t at = 0; (at = s.find("[x] ", at)) != std::string::npos; at++)
  {
    n++;
  }
  return n;
}
}

TEST_F(Dialogs, PromptWithOptions)
{
  struct Case
  {
    const char           *what;
    // How many label and value pairs are passed; the others go in as nullptr and must not appear
    // as boxes.
    int                   pairs;
    std::function<void()> input;
    ULONG                 result;
    // The text expected afterwards. A cancelled dialog still hands back what was typed, so the
    // Escape case expects "x".
    const char           *entry;
    BOOL                  first;
  };
  const Case cases[] = {
    {"one pair shows one box", 1, [] { type("7f"); clickOn("Hex default"); key(k_ENTER); }, 0, "7f", TRUE},
    {"three pairs", 3, [] { key(k_ENTER); }, 0, "", FALSE},
    {"cancelled", 2, [] { type("x"); key(k_ESCAPE); }, 250, "x", FALSE},
  };
  for (const Case &c : cases)
  {
    char   entry[50] = "";
    // All start unticked, so a TRUE afterwards can come only from the click in the case.
    BOOL   v[3]      = {FALSE, FALSE, FALSE};
    size_t shown     = 0;
    // Queued ahead of the case's own input, so the boxes are counted while the dialog is open and
    // before a key can close it.
    atThisPoint([&] { shown = boxesShown(); });
    c.input();
    // The call returns when the dialog closes, which is why all input is queued before it. The
    // length passed is one less than the buffer, 49 characters here, and leaves room for the
    // terminating zero.
    ULONG rc = qrnPromptOptDialog(" Go to ", "Sector?", 5518, sizeof(entry) - 1, entry, "Hex default", &v[0],
                                  c.pairs > 1 ? "Cluster" : nullptr, c.pairs > 1 ? &v[1] : nullptr,
                                  c.pairs > 2 ? "Third" : nullptr, c.pairs > 2 ? &v[2] : nullptr, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(rc, c.result) << c.what;
    EXPECT_EQ(shown, (size_t)c.pairs) << c.what;
    EXPECT_STREQ(entry, c.entry) << c.what;
    EXPECT_EQ(v[0], c.first) << c.what;
    // Input left over means the dialog closed earlier than the case expects. It is then cleared so
    // it cannot feed the next case.
    EXPECT_TRUE(events().empty()) << c.what;
    events().clear();
  }
}

TEST_F(Dialogs, ConfirmWithOptions)
{
  BOOL overwrite = FALSE;
  // The click comes before the 'y', because the answer key closes the dialog.
  clickOn("Overwrite existing");
  key('y');
  EXPECT_TRUE(qrnConfirmOptDialog(0, "Copy 3 files ?", "Overwrite existing", &overwrite, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(overwrite);
  // The second call starts with the box ticked by the first one; the answer 'n' must give FALSE
  // whatever the box says.
  key('n');
  EXPECT_FALSE(qrnConfirmOptDialog(0, "Copy 3 files ?", "Overwrite existing", &overwrite, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Dialogs, DirectoryWithOptions)
{
  qrntest::TempDir tmp;
  char             path[QRN_MAXPATH];
  // One box starts clear and the other ticked, so one click on each covers both directions of the
  // toggle.
  BOOL             recurse = FALSE, unique = TRUE;
  snprintf(path, sizeof(path), "%s/", tmp.path().c_str());
  // Emptied so that the result does not depend on a directory an earlier dialog left there.
  ovwFdDirPath[0] = 0;
  clickOn("Recurse into");
  clickOn("Force unique");
  key(k_F4);
  EXPECT_TRUE(qrnDirSelectDialog(" Select recovery options ", 3895, path, &recurse, "Recurse into subdirectories",
                                 &unique, "Force unique filenames", nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr));
  // The directory was not changed in the dialog, so the path must come back as passed, with its
  // single closing slash.
  EXPECT_EQ(std::string(path), tmp.path() + "/");
  EXPECT_TRUE(recurse);
  EXPECT_FALSE(unique);
  EXPECT_TRUE(events().empty()) << screenText();
  events().clear();
  // The same dialog with one box and Escape: cancelling is reported as FALSE.
  key(k_ESCAPE);
  EXPECT_FALSE(qrnDirSelectDialog(" Select recovery options ", 3895, path, &recurse, "Recurse", nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}
