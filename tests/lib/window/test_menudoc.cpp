// Menu documentation: PHP and HTML pages of a small menu with separators,
// help texts, submenus (static and dynamic), screenshots and deep nesting;
// file naming, pulldown selection and write failures.
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/window/helpmgr.h"
#include "lib/window/menubar.h"
#include "lib/window/menudoc.h"
#include "lib/window/selist.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

namespace
{
// A menu level built at run time; the items point into the object.
struct Menu
{
  // A deque keeps its elements in place when it grows at the end, so the addresses in ptrs stay
  // valid after further calls of add. A vector could move the items.
  std::deque<OVSELITEM>   items;
  std::vector<OVSELITEM *> ptrs;
  OVSELIST                list = {};

  // Appends one item and brings the list up to date. A given sub sets the submenu flag and stores
  // the address of its list, so a submenu may be filled before or after it is linked but must not
  // move. The texts are not copied and have to outlive the menu.
  OVSELITEM &add(ULONG value, ULONG helpid, const char *text, const char *desc, BYTE flags = 0,
                 Menu *sub = nullptr)
  {
    OVSELITEM it = {};
    it.value    = value;
    it.helpid   = helpid;
    it.text     = (char *)text;
    it.desc     = (char *)desc;
    it.flags    = flags | (sub != nullptr ? OVSEL_SUBMENU : 0);
    it.userdata = (ULN64)(uintptr_t)(sub != nullptr ? &sub->list : nullptr);
    items.push_back(it);
    ptrs.push_back(&items.back());
    // Set again on each call because ptrs may have moved its storage while growing.
    list.items = ptrs.data();
    list.count = list.vsize = list.tsize = list.asize = (ULONG)ptrs.size();
    return items.back();
  }
};

// A line with # and three digits starts an item. Registered under 60000, "#010" belongs to help id
// 60010, and its text runs up to "#020". The three empty lines in it must come out as one in the
// page.
const char *helpText[] = {
  "#000 Menu help",
  "",
  "#010 Open & close",
  " Opens <files> & closes them.",
  "",
  "",
  "",
  " After three empty lines.",
  "#020 Next item",
  " Must not show up in the Open item.",
  "#040 Deep item",
  " Deepest help.",
  NULL,
};

using qrntest::PrintCapture;

class MenuDoc : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);
    // The pages are written under relative names, so the test works inside its own temporary
    // directory.
    ASSERT_EQ(0, chdir(tmp_.path().c_str()));
    ASSERT_EQ(ovwRegisterHelpText(60000, "menutest", "Menu test help", (char **)helpText), 0u);

    // The menus nest four deep: top_, more_, deeper_, deep_. The item in deeper_ has neither value
    // nor help id, so its anchor becomes id00000, and its leading blanks and closing arrow must be
    // gone from the heading.
    deep_.add(0, 60040, "Deep", "The deepest item");
    deeper_.add(0, 0, "  Deeper >", "Below the deepest", 0, &deep_);
    // A real item in a list marked as dynamic: if the generator expanded it, "Hidden" would appear
    // in the page. OVSEL_MISC_DESC makes miscInfo the end of the sentence "to select a ...".
    dynamic_.add(9, 0, "Hidden", "Never written");
    dynamic_.list.astatus  = OVSEL_DYNAMIC | OVSEL_MISC_DESC;
    dynamic_.list.miscInfo = (char *)"disk from the list";
    more_.add(0, 60070, "Deeper", "One level down", 0, &deeper_);

    // Covers the ways to name an item: by help id where there is one (id60010), otherwise by its
    // value in five digits (4200 becomes id04200). The blanks and the last character of this text
    // are not part of the heading.
    top_.add(100, 60010, " Open & close \xAF", "Opens <files>");
    top_.add(0, 0, "", "", OVSEL_SEPARATOR);
    top_.add(4200, 0, "Plain  >", "No help id");
    top_.add(0, 60030, "More", "A submenu", 0, &more_);
    top_.add(0, 60050, "Disks", "A dynamic submenu", 0, &dynamic_);
    top_.add(300, 60060, "Greyed", "Disabled but documented", OVSEL_DISABLED);

    // The file name takes the part after the equal sign in lower case, so this title gives
    // "fdisk", and " File " gives "file".
    pd_.title = (char *)" Mode=FDISK ";
    pd_.info  = (char *)"  FDISK mode: partitions & tables  ";
    pd_.items = &top_.list;
    // Taken last, so the memory of the registered help text is part of the baseline.
    blocks_   = ovMemoryBlocksInUse();
  }
  void TearDown() override
  {
    // Compared while the help manager is still up, as it was when the baseline was taken. Ending
    // it first would release memory that the baseline includes.
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks_) << "memory left allocated";
    ovwTerminateHelpManager();
    // Leaves the temporary directory before tmp_ is destroyed.
    EXPECT_EQ(0, chdir(cwd_));
  }
  std::string page(const std::string &name) { return qrntest::readFile(tmp_.file(name)); }
  bool exists(const std::string &name)
  {
    struct stat st;
    return stat(tmp_.file(name).c_str(), &st) == 0;
  }
  // xmllint's complaints about an HTML file; empty when it accepts it.
  std::string lint(const std::string &name)
  {
    // Error output is merged into the result, so a warning makes the string non-empty even when
    // xmllint exits with 0.
    qrntest::RunResult r = qrntest::run("xmllint --html --noout " + qrntest::shellQuote(tmp_.file(name)) + " 2>&1");
    return (r.exitCode == 0) ? r.output : "exit " + std::to_string(r.exitCode) + ": " + r.output;
  }

  qrntest::TempDir tmp_;
  char             cwd_[1024] = {};
  Menu             top_, more_, deeper_, deep_, dynamic_;
  OVPULLDOWN       pd_ = {};
  long             blocks_ = 0;
};
}

TEST_F(MenuDoc, PhpPageNamedAfterTheTitle)
{
  PrintCapture out;
  // The first NULL after the pulldown selects PHP, the second leaves the file name to be built
  // from the base name: "qrnmenu-expert" plus "-fdisk" plus ".php". The last argument is the
  // heading level, here H2.
  ASSERT_EQ(ovPullDownMenu2Html("Quarn", "Quarn 1.0", "Expert", &pd_, NULL, NULL,
                                "qrnmenu-expert", 2), 0u);
  ASSERT_TRUE(exists("qrnmenu-expert-fdisk.php"));
  std::string p = page("qrnmenu-expert-fdisk.php");
  // The date changes from day to day, so only its form is checked, as in 05-Jan-2026; the other
  // parts are compared literally.
  EXPECT_TRUE(std::regex_search(p, std::regex("^<\\?php\n \\$LastModDate=\"[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4}\";\n")))
    << p.substr(0, 80);
  for (const char *expected : {
         " $MenuBase=\"qrnmenu-expert-fdisk\";\n $MenuItem=\"Mode=FDISK\";\n",
         " $ChapterTitle = \"Quarn menu documentation for pulldown : \" . $MenuItem;\n"
         " include(\"qrnmenu-expert-header.php\")\n?>\n  <H2>Mode=FDISK FDISK mode: partitions &amp; tables</H2>\n",
         "<?php if (is_file(\"qrnmenu-expert-shots/thumbs/id04200.gif\")) { ?>\n"
         "   <A HREF=\"qrnmenu-expert-shots.php?item=id04200&amp;moddate=<?php print($LastModDate) ?>"
         "&amp;title=Mode=FDISK -&gt; Plain\">\n",
         "  <HR>  PHP and HTML created by : OV-library 1.0 2026-12-27 ",
         "  <BR>  For application : Quarn 1.0  with button/indicator: Expert\n"
         "<?php\n include(\"qrnmenu-expert-footer.php\")\n?>\n",
       })
  {
    EXPECT_NE(p.find(expected), std::string::npos) << expected;
  }
  EXPECT_NE(out.text().find("Generated: qrnmenu-expert-fdisk.php"), std::string::npos) << out.text();
}

TEST_F(MenuDoc, HtmlPageIsWellFormed)
{
  ASSERT_EQ(0, mkdir(tmp_.file("menu-shots").c_str(), 0755));
  ASSERT_EQ(0, mkdir(tmp_.file("menu-shots/thumbs").c_str(), 0755));
  // The thumbnail has to exist before the call, because an HTML page gets its screenshot link
  // while it is generated; the PHP page asks with is_file when it is served. The contents are no
  // real image, as only names and links are checked.
  qrntest::writeFile(tmp_.file("menu-shots/thumbs/id04200.gif"), "GIF");
  // Number 2 without number 1: the screenshot page has to pass over the gap and still show the
  // second image.
  qrntest::writeFile(tmp_.file("menu-shots/id04200-2.gif"), "GIF");

  // Level 5 puts the submenus' headings beyond H6.
  ASSERT_EQ(ovPullDownMenu2Html("Quarn", "", "", &pd_, "<P><A HREF=\"index.htm\">Index</A>", "menu",
                                "menu", 5), 0u);
  ASSERT_TRUE(exists("menu.htm"));
  std::string p = page("menu.htm");
  EXPECT_EQ(lint("menu.htm"), "");
  // The title uses H5 and its items H6. Each submenu would go one further, but HTML ends at H6, so
  // deeper levels stay there.
  EXPECT_EQ(p.find("<H7"), std::string::npos);
  EXPECT_EQ(p.find("Hidden"), std::string::npos) << "a dynamic submenu is not expanded";
  EXPECT_EQ(p.find("Must not show up"), std::string::npos) << "help stops at the next item";
  EXPECT_EQ(p.find("For application"), std::string::npos) << "no heading text given";
  // The blanks at the start matter: each menu level is indented by one more, from 6 for the items
  // of the pulldown to 9 for "Deep", three levels below. The path after "From main menu" names
  // each level passed on the way.
  for (const char *expected : {
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"",
         "  <TITLE>FDISK mode: partitions &amp; tables</TITLE>\n",
         "  <H5>Mode=FDISK <I>FDISK mode: partitions &amp; tables</I></H5>\n"
         "<P><A HREF=\"index.htm\">Index</A>\n",
         "      <H6><A name=\"id60010\">Open &amp; close</A></H6>\n"
         "      From main menu: <I>Mode=FDISK -&gt; Open &amp; close</I>\n"
         "      <P>Opens &lt;files&gt;\n"
         "      <P>\n      <PRE>\n    Opens &lt;files&gt; &amp; closes them.\n\n"
         "    After three empty lines.\n      </PRE>\n",
         "      <HR>\n",
         "      <H6><A name=\"id04200\">Plain</A></H6>\n",
         "      <A HREF=\"menu-shots/id04200.htm\">\n"
         "      <IMG SRC=\"menu-shots/thumbs/id04200.gif\" WIDTH=\"171\" HEIGHT=\"150\" ALIGN=\"RIGHT\"></A>\n"
         "      <P><A HREF=\"menu-shots/id04200.htm\">Menu item screenshot(s)</A>\n",
         "        <H6><A name=\"id00000\">Deeper</A></H6>\n"
         "        From main menu: <I>Mode=FDISK -&gt; More -&gt; Deeper -&gt; Deeper</I>\n",
         "         <H6><A name=\"id60040\">Deep</A></H6>\n",
         "      <P>Selection of this item leads to a dynamic created submenu, to select a disk from the list\n",
         "<A name=\"id60060\">Greyed</A>",
       })
  {
    EXPECT_NE(p.find(expected), std::string::npos) << expected;
  }
  // Only the item with a thumbnail links to screenshots.
  EXPECT_EQ(p.find("Menu item screenshot"), p.rfind("Menu item screenshot"));

  ASSERT_TRUE(exists("menu-shots/id04200.htm"));
  std::string shots = page("menu-shots/id04200.htm");
  EXPECT_EQ(lint("menu-shots/id04200.htm"), "");
  // This page lies in the screenshot directory itself, so the image is named without a path.
  EXPECT_NE(shots.find("<IMG SRC=\"id04200-2.gif\""), std::string::npos);
  EXPECT_NE(shots.find("<H3>Mode=FDISK -&gt; Plain :  screenshot 2</H3>"), std::string::npos);
  EXPECT_EQ(shots.find("id04200-1.gif"), std::string::npos) << "missing images are left out";
}

TEST_F(MenuDoc, FileNames)
{
  struct Case { const char *fname; const char *html; const char *written; };
  // The html argument picks the extension, NULL for .php and any string, even an empty one, for
  // .htm, but only if the name has none. An empty name counts as not given and is built from the
  // base name in lower case, "Doc" to "doc-fdisk".
  const Case cases[] = {
    {"page.txt", "", "page.txt"},              // an extension is kept
    {"page", "", "page.htm"},
    {"page", NULL, "page.php"},
    {"", "", "doc-fdisk.htm"},                 // derived from the base name
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(ovPullDownMenu2Html("Quarn", "", "", &pd_, c.html, c.fname, "Doc", 1), 0u) << c.written;
    EXPECT_TRUE(exists(c.written)) << c.written;
  }
}

TEST_F(MenuDoc, PulldownSelection)
{
  OVPULLDOWN file = {};
  file.title = (char *)" File ";
  file.info  = (char *)"Files";
  file.items = &more_.list;
  OVMENUBAR bar = {};
  // The count covers slot 1, which stays NULL, so the search for "mode" has to step over it to
  // reach pd_ in slot 2.
  bar.count       = 3;
  bar.pulldown[0] = &file;
  bar.pulldown[2] = &pd_;                      // an empty slot between them
  snprintf(bar.heading, sizeof(bar.heading), "Quarn <test> build");

  struct Case { const char *selector; ULONG rc; const char *written; };
  // A selector matches the start of a title without regard to case or leading blanks, so "FI"
  // finds " File ". One character more than the title holds is no match and gives 218.
  const Case cases[] = {
    {"mode", 0, "sel-fdisk.htm"},
    {"FI", 0, "sel-file.htm"},
    {"Mode=FDISKX", 218, nullptr},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(ovSelPdMenu2Html("Quarn", &bar, c.selector, "", NULL, "sel", 2), c.rc) << c.selector;
    if (c.written != nullptr)
    {
      EXPECT_TRUE(exists(c.written)) << c.selector;
    }
  }
  // The application line comes from the heading of the bar, with its angle brackets escaped.
  EXPECT_NE(page("sel-file.htm").find("  <BR>  For application : Quarn &lt;test&gt; build\n"),
            std::string::npos);
}

TEST_F(MenuDoc, WriteFailures)
{
  PrintCapture out;
  // The directory does not exist, so the file cannot be created: 202. A missing pulldown gives
  // 218, the code also used for a selector without a match.
  EXPECT_EQ(ovPullDownMenu2Html("Quarn", "", "", &pd_, "", "nodir/x.htm", "b", 1), 202u);
  EXPECT_NE(out.text().find("Destination file 'nodir/x.htm' cannot be created"), std::string::npos);
  EXPECT_EQ(ovPullDownMenu2Html("Quarn", "", "", NULL, "", "x.htm", "b", 1), 218u);

  // A file-size limit makes the writes fail as a full disk would.
  struct rlimit before;
  struct rlimit tiny;
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the generator can report.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
  // Copied so that only the soft limit changes; with the hard limit untouched the old value can be
  // set again.
  tiny = before;
  // The file can still be created, but 16 bytes are less than any page, so the failure comes from
  // writing and not from opening: 29 instead of 202.
  tiny.rlim_cur = 16;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &tiny));
  // The result is kept and checked only after the limit and the handler are restored, so that the
  // test's own output is not cut off by the limit.
  ULONG rc = ovPullDownMenu2Html("Quarn", "", "", &pd_, "", "full.htm", "b", 1);
  (void)setrlimit(RLIMIT_FSIZE, &before);
  (void)signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(rc, 29u);
  EXPECT_NE(out.text().find("Error writing to 'full.htm', disk might be full"), std::string::npos);

  // A link planted under the page's name is not written through.
  ASSERT_EQ(0, symlink("/dev/null", tmp_.file("link.htm").c_str()));
  // The target /dev/null exists and accepts writes, so following the link would succeed. The 202
  // shows that the link itself is refused.
  EXPECT_EQ(ovPullDownMenu2Html("Quarn", "", "", &pd_, "", "link.htm", "b", 1), 202u);
}
