// The information commands in process: the requests the searches post to
// the output window, the menu command the runner posts at the end of a work
// level, the full about in batch mode, progress items, the menu pages, and
// the per-build platform table.
#include "command/command.h"
#include "command/generic.h"
#include "command/platforms.h"
#include "lib/args.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "tests/lib/window/paintharness.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// What 'menu f' must put into mp1 of the WM_COMMAND it leads to. The field is pointer-like, so the
// test casts it through uintptr_t before comparing.
constexpr ULONG MENU_LETTER_COMMAND = 3030;

// Parses cmd, runs the generic dispatcher and drops the parsed words again. qrnGenericCommand
// takes no argument: it works on what the parser left behind, so the parse has to come first and
// the drop last. The result is kept in rc across the drop. A failed parse is reported with EXPECT,
// because the ASSERT macros return without a value and cannot be used in a function that returns
// one.
ULONG runGeneric(const char *cmd)
{
  OVA_ELEMENT *el = nullptr;
  ULONG        rc;

  EXPECT_EQ(rc_ok, OvaParseCommandString(cmd, TRUE, &el)) << cmd;
  rc = qrnGenericCommand();
  OvaDropParsedCommand(FALSE);
  return rc;
}

// An output window on the harness desktop, as the windowed application has.
class InfoWindowed : public wintest::Desk
{
protected:
  // The desktop has to be registered before the output view is made on it. The closing queued()
  // throws away whatever the set-up itself posted, so that a test can count its own messages from
  // zero.
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    ovwa->desktop = desk_;
    view_ = wintest::outputView(desk_, sb_);
    ASSERT_NE(view_, (OVWHANDLE)0);
    batch_       = qrna->batch;
    (void)queued();
  }
  // These are globals that later tests in the same process would inherit: a leftover menuLetter
  // could post a menu command at their next work level end. The view and the desktop are unhooked
  // before the base class takes the desk down.
  void TearDown() override
  {
    qrna->batch      = batch_;
    qrna->menuLetter = 0;
    qrna->menuTarget = 0;
    sbEntrySearchArgument[0] = 0;
    ovwa->sbview = 0;
    ovwTermPrintfSBHook();
    ovwa->desktop = 0;
    Desk::TearDown();
  }

  OVWHANDLE   desk_ = 0;
  OVWHANDLE   view_ = 0;
  // Handed to outputView, so it is a member and not a local of SetUp: it has to outlast that
  // function.
  OVSCROLLBUF sb_{};
  ULN64       batch_ = 0;
};

// The phrase is the rest of the line, or what follows the '/'; without one
// the search asks for the next hit.
TEST_F(InfoWindowed, SearchesPostTheirRequests)
{
  // A null phrase marks the forms without an argument; for these the message and its window are
  // compared, but not the search text.
  struct Case
  {
    const char *cmd;
    ULONG       msg;
    const char *phrase;
  } cases[] = {
    {"search disk", WM_PERFORM_SEARCH, "disk"},
    {"/disk", WM_PERFORM_SEARCH, "disk"},
    {"/disk two", WM_PERFORM_SEARCH, "disk two"},
    {"grep disk", WM_PERFORM_GREP, "disk"},
    {"search", WM_CHAR, nullptr},
    {"/", WM_CHAR, nullptr},
    {"grep", WM_CHAR, nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.cmd);
    // Emptied for each row, since neighbouring rows expect the same text: without this, the 'disk'
    // stored by 'search disk' would let '/disk' pass even if it stored nothing.
    sbEntrySearchArgument[0] = 0;
    EXPECT_EQ(rc_ok, runGeneric(c.cmd));
    // Reading the queue also empties it, which is why each round can expect exactly one message.
    std::vector<OVWQMSG> q = queued();
    ASSERT_EQ(1u, q.size());
    EXPECT_EQ(view_, q[0].hwnd);
    EXPECT_EQ(c.msg, q[0].msg);
    if (c.phrase != nullptr)
    {
      EXPECT_STREQ(c.phrase, sbEntrySearchArgument);
    }
  }
}

// Two stages are checked: the command stores the letter 'f' and posts nothing, then the end of the
// work level turns the letter into one WM_COMMAND.
TEST_F(InfoWindowed, MenuIsPostedAtTheEndOfTheWorkLevel)
{
  EXPECT_EQ(rc_ok, runGeneric("menu f"));
  EXPECT_EQ((ULONG)'f', qrna->menuLetter);
  EXPECT_TRUE(queued().empty()) << "posted before the work level ended";
  // runGeneric opens no work level of its own, so the count is set by hand to give
  // qrnWorkLevelDone a last level to end.
  qrna->worklevel = 1;
  qrnWorkLevelDone();
  std::vector<OVWQMSG> q = queued();
  ASSERT_EQ(1u, q.size());
  EXPECT_EQ((ULONG)WM_COMMAND, q[0].msg);
  EXPECT_EQ(MENU_LETTER_COMMAND, (ULONG)(uintptr_t)q[0].mp1);
}

// With the desktop there the full form is shown; batch mode prints it
// instead of waiting for a key.
TEST_F(InfoWindowed, AboutInBatchModeShowsTheFullForm)
{
  qrntest::PrintCapture out;

  // SetUp has already saved the old value, and TearDown puts it back even when an expectation
  // below fails.
  qrna->batch = 1;
  EXPECT_EQ(rc_ok, runGeneric("about"));
  EXPECT_NE(std::string::npos, out.text().find("Quarn Linux : 1.0 2026-12-27 (64-bit)")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("diStorm  lib : version 3.")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Build  tools : ")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("the executable is not compressed")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("OS   version : ")) << out.text();
  EXPECT_TRUE(wintest::events().empty()) << "waited for a key";
}

// Both globals are cleared first, so the count 3 and the text 'Pass' can only come from this
// command.
TEST(InfoCommands, PritemsAnnouncesItems)
{
  qrnpItemTodo = 0;
  qrnpItemText[0] = 0;
  EXPECT_EQ(rc_ok, runGeneric("pritems 3 Pass"));
  EXPECT_EQ(3u, qrnpItemTodo);
  EXPECT_STREQ("Pass", qrnpItemText);
}

// The command writes its pages to the current directory, so the fixture moves the process into a
// temporary one. It also switches the expert interface off, because the expected file names
// contain 'basic'.
class Menu2Html : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The old directory must be known before leaving it; if either step fails, the ASSERT ends the
    // set-up and the test body does not run.
    ASSERT_NE(nullptr, getcwd(cwd_, sizeof(cwd_)));
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    expert_ = qrna->expertUi;
    qrna->expertUi = 0;
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time dir_ goes away.
  void TearDown() override
  {
    qrna->expertUi = expert_;
    EXPECT_EQ(0, chdir(cwd_));
  }
  std::string page(const char *name) { return qrntest::readFile(dir_.file(name)); }
  // Returns the exit code of xmllint, where 0 means the HTML was parsed without errors. --noout
  // keeps the page itself out of the output.
  int lint(const char *name)
  {
    return qrntest::run("xmllint --html --noout " + qrntest::shellQuote(dir_.file(name))).exitCode;
  }

  qrntest::TempDir dir_;
  char             cwd_[PATH_MAX] = "";
  ULN64            expert_ = 0;
};

TEST_F(Menu2Html, StaticPageLinksEveryMenuAndMode)
{
  EXPECT_EQ(rc_ok, runGeneric("menu2html F -h -f:out"));
  std::string html = page("out.htm");
  size_t      pos  = 0;

  for (const char *link : {"qrnmenu-basic-file.htm", "qrnmenu-basic-edit.htm", "qrnmenu-basic-actions.htm",
                           "qrnmenu-basic-image.htm", "qrnmenu-basic-display.htm", "qrnmenu-basic-scripts.htm",
                           "qrnmenu-basic-help.htm", "qrnmenu-expert-file.htm", "To the EXPERT menu",
                           "qrnmenu-basic-fdisk.htm", "qrnmenu-basic-aux.htm", "qrnmenu-basic-extn.htm",
                           "qrnmenu-basic-fat.htm", "qrnmenu-basic-hfs.htm", "qrnmenu-basic-hpfs.htm",
                           "qrnmenu-basic-jfs.htm", "qrnmenu-basic-ntfs.htm", "qrnmenu-basic-reiser.htm",
                           "qrnmenu-basic-xfs.htm", "qrnmenu-basic-swap.htm"})
  {
    // Searching from the previous hit checks the order as well as the presence. If the edit link
    // were missing, pos would stay at the file link and the actions link would still be looked for
    // from there, so one gap does not fail the rest.
    size_t at = html.find(link, pos);
    EXPECT_NE(std::string::npos, at) << "missing or out of order: " << link;
    pos = (at == std::string::npos) ? pos : at;
  }
  EXPECT_EQ(0, lint("out.htm"));
  // Without -f the page takes the name of its pulldown.
  EXPECT_EQ(rc_ok, runGeneric("menu2html e -h"));
  EXPECT_EQ(0, lint("qrnmenu-basic-edit.htm"));
}

// The same -f:out as above, but without -h: the extension becomes .php instead of .htm.
TEST_F(Menu2Html, PhpFormHasNoTable)
{
  EXPECT_EQ(rc_ok, runGeneric("menu2html F -f:out"));
  std::string php = page("out.php");
  EXPECT_EQ(std::string::npos, php.find("<TABLE WIDTH")) << php;
  EXPECT_NE(std::string::npos, php.find("<?php")) << php;
}

// With no letter given, the file pulldown is the one selected here, and the page is named after
// it.
TEST_F(Menu2Html, WithoutArgumentTheSelectedPulldown)
{
  EXPECT_EQ(rc_ok, runGeneric("menu2html -h"));
  EXPECT_EQ(0, lint("qrnmenu-basic-file.htm"));
}

// A link planted under the page's name is not followed.
TEST_F(Menu2Html, PlantedLinkIsNotFollowed)
{
  qrntest::writeFile(dir_.file("victim"), "keep");
  // The target is relative, so it resolves beside the link, to the victim file in the same
  // temporary directory.
  ASSERT_EQ(0, symlink("victim", dir_.file("out.htm").c_str()));
  EXPECT_NE(rc_ok, runGeneric("menu2html F -h -f:out"));
  EXPECT_EQ("keep", page("victim"));
}

TEST(Platforms, EveryEntryNamesItsPlatform)
{
  struct Want
  {
    char        letter;
    const char *text;
  } want[] = {{'m', "Quarn macOS"}, {'l', "Quarn Linux"}, {'w', "Quarn Win32"}};

  // Must be an ASSERT: the loop indexes both tables with the same i, and a shorter platform table
  // would be read past its end. The order of the rows counts too.
  ASSERT_EQ(sizeof(want) / sizeof(want[0]), sizeof(qrnPlatforms) / sizeof(qrnPlatforms[0]));
  for (size_t i = 0; i < sizeof(want) / sizeof(want[0]); i++)
  {
    EXPECT_EQ(want[i].letter, qrnPlatforms[i].letter);
    EXPECT_STREQ(want[i].text, qrnPlatforms[i].text);
  }
  EXPECT_STREQ(QrnPlatformText, qrnThisPlatform.text);
}
}
