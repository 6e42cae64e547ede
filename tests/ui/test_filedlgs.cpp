// The file-based command dialogs on the virtual screen: the name picked in
// the file dialog and the clicked options become one command; names that
// are no file names are refused and the file dialog opens again.
#include "tests/ui/dlgharness.h"

#include <sys/stat.h>

#include "lib/keys.h"
#include "lib/window/msgbox.h"
#include "tests/support/testutil.h"
#include "ui/filedlgs.h"

using namespace dlgtest;

namespace
{
// Gives each test a temporary folder with files to pick, and clears the paths that the file
// dialogs share through globals.
class FileDlgs : public Dialogs
{
public:
  void SetUp() override
  {
    Dialogs::SetUp();
    ovwFdOpenPath[0] = ovwFdSavePath[0] = ovwFdDirPath[0] = 0;
    dir_ = tmp_.path() + "/";
    // These files just have to exist for the dialogs that open one; the one-line content has no
    // script header, so p.qrn leads to the parameter prompt.
    for (const char *f : {"list.lst", "h.txt", "d.img", "f.pd1", "p.qrn"})
    {
      qrntest::writeFile(dir_ + f, "x\n");
    }
    // The ~no-parameters~ line in the header is what lets this script run without the prompt. The
    // ~disk [sector]~ line of desc.qrn describes parameters instead, and the prompt is shown.
    qrntest::writeFile(dir_ + "np.qrn", ";script\n;~no-parameters~\nrem\n");
    qrntest::writeFile(dir_ + "desc.qrn", ";script\n;~disk [sector]~\nrem\n");
  }
  // The first argument is ignored; it merely marks at the call whether an existing file is opened
  // (true) or a name to save is given (false). The last argument is the key that closes the file
  // dialog.
  void pick(bool, const std::string &name, ULONG end = k_ENTER) { pickFile(name, end); }
  qrntest::TempDir tmp_;
  std::string      dir_;
};
}

TEST_F(FileDlgs, CommandsBuilt)
{
  struct Case
  {
    const char                   *what;
    std::function<void(FileDlgs *)> input;
    std::function<ULONG()>          dialog;
    std::string                     command;   // with @ for the folder
  };
  // The rows run in order and the dialogs keep their options between calls, so a row that clicks
  // an option affects later rows of the same dialog. Keep this in mind when adding, moving or
  // removing one.
  const Case cases[] = {
    {"import with data", [](FileDlgs *t) { clickOn("Import each DATA"); t->pick(true, t->dir_ + "list.lst"); },
     [] { return qrnImportDialog(); }, "import \"@list.lst\" -d"},
    {"export", [](FileDlgs *t) { t->pick(false, t->dir_ + "out.sn1"); }, [] { return qrnExportDialog(); },
     "export \"@out.sn1\""},
    {"log", [](FileDlgs *t) { t->pick(false, t->dir_ + "s.log"); },
     [] { return qrnLogDialog(nullptr, 3110, FALSE, nullptr); }, "log \"@s.log\""},
    {"log reopened", [](FileDlgs *t) { t->pick(false, t->dir_ + "s.log"); },
     [] { return qrnLogDialog(nullptr, 3110, TRUE, ""); }, "log \"@s.log\" -r"},
    {"trace with the log's default line", [](FileDlgs *t) { t->pick(false, t->dir_ + "t.log"); },
     [] { return qrnLogDialog("qrntrace", 3113, FALSE, nullptr); }, "trace \"@t.log\" -m:999,k -f:9 -t"},
    {"load help without a description", [](FileDlgs *t) { t->pick(true, t->dir_ + "h.txt"); },
     [] { return qrnLoadHelpDialog(); }, "loadhelp \"@h.txt\" \"@h.txt\""},
    {"image read-only", [](FileDlgs *t) { t->pick(true, t->dir_ + "d.img"); },
     [] { return qrnImageSelectDialog("", 'I', "*"); }, "im \"@d.img\""},
    {"image read-write, no append, no switch",
     [](FileDlgs *t) {
       // These two clicks switch options off, giving -R- and -f-. The -A- appears without a click,
       // because appending is off at this point.
       clickOn("Open the image in Read-Only");
       clickOn("Switch to found filesystem");
       t->pick(true, t->dir_ + "d.img");
     },
     [] { return qrnImageSelectDialog("", 'I', "*"); }, "im \"@d.img\" -R- -A- -f-"},
    {"image read-only never adds -A-",
     [](FileDlgs *t) {
       // The first and third click undo those of the row before, and appending is now on. The
       // command is then the plain one of the first image row again.
       clickOn("Open the image in Read-Only");
       clickOn("Allow appending");
       clickOn("Switch to found filesystem");
       t->pick(true, t->dir_ + "d.img");
     },
     [] { return qrnImageSelectDialog("", 'I', "*"); }, "im \"@d.img\""},
    {"compressed image", [](FileDlgs *t) { t->pick(true, t->dir_ + "d.img"); },
     [] { return qrnImageSelectDialog("", 'Z', "imz"); }, "imz \"@d.img\""},
    {"vdi image", [](FileDlgs *t) { t->pick(true, t->dir_ + "d.img"); },
     [] { return qrnImageSelectDialog(nullptr, 'B', "vdi"); }, "vdi \"@d.img\""},
    {"psave", [](FileDlgs *t) { t->pick(false, t->dir_ + "p.pd1"); }, [] { return qrnPsaveDialog(3); },
     "psave 3 \"@p.pd1\" Partition info backup selected from Quarn menu"},
    {"prestore SAME", [](FileDlgs *t) { t->pick(true, t->dir_ + "f.pd1"); }, [] { return qrnPrestoreDialog(0); },
     "prestore * \"@f.pd1\" reGglLb -c-"},
    {"prestore to disk 2, list only, prompting",
     [](FileDlgs *t) {
       // The first click removes the -c- seen in the row before and the second adds -l. The disk
       // argument 0 of that row became *, while 2 is written as it is.
       clickOn("Prompt for each sector");
       clickOn("List only");
       t->pick(true, t->dir_ + "f.pd1");
     },
     [] { return qrnPrestoreDialog(2); }, "prestore 2 \"@f.pd1\" reGglLb -l"},
  };
  for (const Case &c : cases)
  {
    commands().clear();
    c.input(this);
    // Input is queued first, since the dialog works through it before the call returns.
    EXPECT_EQ(c.dialog(), 0u) << c.what;
    expectOneCommand(c.what, inFolder(c.command, dir_));
  }
}

TEST_F(FileDlgs, RefusedNamesOpenTheFileDialogAgain)
{
  struct Case
  {
    const char *what;
    std::string typed;
  };
  const Case cases[] = {
    {"wildcard", "a?b.sn1"},
    {"star", "out*.sn1"},
    {"directory", "sub/"},
    {"separator inside the name", "a#b.sn1"},
  };
  // Makes # the command separator, so a#b.sn1 is refused for its text while the other three names
  // are refused as file names.
  qrna->separator[0] = '#';
  // The folder has to exist for "sub/" to name a real directory.
  ASSERT_EQ(0, mkdir((dir_ + "sub").c_str(), 0755));
  for (const Case &c : cases)
  {
    commands().clear();
    titles().clear();
    // Three windows follow one another: the file dialog, the error box and the file dialog again.
    // Each needs its own closing key, and a missing one would leave the call waiting for input.
    pick(false, dir_ + c.typed, k_F4);        // F4 hands back what was typed
    key(k_ENTER);                              // the error box
    key(k_ESCAPE);                             // the file dialog shown again
    EXPECT_EQ(qrnExportDialog(), 0u) << c.what;
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    EXPECT_TRUE(commands().empty()) << c.what << ": " << (commands().empty() ? "" : commands()[0]);
    // Also protects the index below: with fewer than two titles, size() - 2 would wrap around to a
    // huge unsigned number.
    ASSERT_GE(titles().size(), 3u) << c.what;
    // The last title belongs to the reopened file dialog, so the error box is the one before it.
    EXPECT_EQ(titles()[titles().size() - 2], c.typed == "a#b.sn1" ? " ERROR: Invalid text " : " ERROR: Invalid filename ")
      << c.what;
    EXPECT_EQ(titles().back(), " Specify file for exporting the sector-list to ") << c.what;
    // A refusal followed by Cancel must give back each work level that was entered.
    EXPECT_EQ(qrna->worklevel, 0u) << c.what << ": back at the entry level after Cancel";
  }
}

TEST_F(FileDlgs, CommandTooLongIsRefusedNotCut)
{
  // Pads the path to 504 characters whatever the length of the temporary folder: a folder of 20
  // gets 480 times n, plus the extension. The folder must be shorter than 500, or the unsigned
  // subtraction wraps.
  std::string name = dir_ + std::string(500 - dir_.size(), 'n') + ".sn1";
  clickOn("Export each DATA");
  pick(false, name, k_F4);
  key(k_ENTER);                                // the message box
  // Unlike a refused name, this ends the dialog with an error: a single Enter for the message box
  // is queued and no second file dialog has to be closed.
  EXPECT_EQ(qrnExportDialog(), rc_cmd_failed);
  EXPECT_TRUE(events().empty()) << screenText();
  events().clear();
  EXPECT_TRUE(commands().empty()) << commands()[0];
  EXPECT_NE(std::find(titles().begin(), titles().end(), " ERROR: Command too long "), titles().end());
}

TEST_F(FileDlgs, RunScriptFragment)
{
  struct Case
  {
    const char           *what;
    std::function<void()> input;
    std::string           fragment;        // with @ for the folder
    bool                  prompted;        // the parameter prompt was shown
  };
  std::string d = dir_;
  // The two ways to cancel differ: leaving the file dialog keeps the buffer as it was, leaving the
  // parameter prompt empties it.
  const Case cases[] = {
    {"file dialog cancelled leaves the buffer", [] { key(k_ESCAPE); }, "keep", false},
    {"no-parameters script runs without the prompt", [this] { pick(true, dir_ + "np.qrn"); }, "'@np.qrn'", false},
    {"parameters typed, verbose and single step",
     [this] {
       clickOn("Verbose, display");
       clickOn("Single step");
       pick(true, dir_ + "p.qrn");
       // Empties the prompt's field first, so that just the typed parameters follow the script
       // name. The options come before the quoted name, the parameters after it.
       key(c_BACKSP);
       type("1 0x3f");
       key(k_ENTER);
     },
     "-v -s '@p.qrn' 1 0x3f", true},
    {"parameter prompt cancelled empties it",
     [this] {
       clickOn("Verbose, display");
       clickOn("Single step");
       pick(true, dir_ + "desc.qrn");
       key(k_ESCAPE);
     },
     "", true},
  };
  for (const Case &c : cases)
  {
    // A fresh "keep" in each row tells an untouched buffer from an emptied one.
    char buffer[QRN_CMD_SIZE] = "keep";
    titles().clear();
    c.input();
    // The result is 0 even after a cancel, so a caller has to look at the buffer to learn whether
    // there is something to run.
    EXPECT_EQ(qrnRunScriptDialog("", buffer), 0u) << c.what;
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    EXPECT_EQ(std::string(buffer), inFolder(c.fragment, d)) << c.what;
    // Whether the prompt appeared is read from the recorded window titles, which is why they are
    // cleared for each row.
    bool prompted = std::find(titles().begin(), titles().end(), " Specify parameter(s) for the script ") != titles().end();
    EXPECT_EQ(prompted, c.prompted) << c.what;
  }
  EXPECT_TRUE(commands().empty()) << "the caller runs the fragment";
}
