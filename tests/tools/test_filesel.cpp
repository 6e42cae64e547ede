// One entry against a file selection as the modules' file information
// tests it: the type letter against files and folders (with the volumes'
// own folder and browse rules), then the path, reliability, size and time,
// each bound on its own and at its edge.
#include "lib/optvalue.h"
#include "tools/filesel.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
struct SelCase
{
  const char *name;
  const char *text;            // wildcard%percent%min%max%letter%date, sizes left 0
  ULONG       minSize;         // sectors
  ULONG       maxSize;
  BOOL        folder;
  const char *folderRejects;   // NULL: the usual "FD"
  ULONG       browseDrops;
  const char *path;
  ULONG       pct;
  ULN64       sectors;
  LLONG       modified;        // seconds; a date in text is 2020-01-02
  BOOL        strict;
  BOOL        entry;           // the letter lets the entry through
  BOOL        match;           // and then the rest
};

void PrintTo(const SelCase &c, std::ostream *os)
{
  *os << c.name;
}

class FileSelection : public ::testing::TestWithParam<SelCase>
{
};

TEST_P(FileSelection, EntryThenMatch)
{
  const SelCase   &c = GetParam();
  QrnFileSelection sel;

  (void)sel.parse(c.text);
  sel.minSize = (c.minSize != 0) ? c.minSize : sel.minSize;
  sel.maxSize = (c.maxSize != 0) ? c.maxSize : sel.maxSize;
  BOOL entry  = (c.folderRejects != nullptr) ? sel.entry(c.folder, c.folderRejects, c.browseDrops)
                                             : sel.entry(c.folder);

  EXPECT_EQ(c.entry, entry);
  if (entry)
  {
    EXPECT_EQ(c.match, sel.match(c.path, c.pct, c.sectors, c.modified, c.strict));
  }
}

const LLONG kDay = (LLONG)OvaParseDateTime("2020-01-02");

INSTANTIATE_TEST_SUITE_P(
  Entries, FileSelection,
  ::testing::Values(
    SelCase{"nothing_given_takes_all", "", 0, 0, FALSE, nullptr, 0, "/a/b.txt", 0, 0, 0, FALSE, TRUE, TRUE},
    SelCase{"wildcard_on_the_path", "*.TXT", 0, 0, FALSE, nullptr, 0, "/a/b.txt", 100, 1, 1, FALSE, TRUE, TRUE},
    SelCase{"wildcard_misses", "*.doc", 0, 0, FALSE, nullptr, 0, "/a/b.txt", 100, 1, 1, FALSE, TRUE, FALSE},
    SelCase{"percent_is_a_lower_bound", "*%50", 0, 0, FALSE, nullptr, 0, "/f", 50, 1, 1, FALSE, TRUE, TRUE},
    SelCase{"percent_below_it", "*%50", 0, 0, FALSE, nullptr, 0, "/f", 49, 1, 1, FALSE, TRUE, FALSE},
    SelCase{"negative_percent_is_an_upper_bound", "*%-50", 0, 0, FALSE, nullptr, 0, "/f", 49, 1, 1, FALSE, TRUE,
            TRUE},
    SelCase{"upper_bound_excludes_itself", "*%-50", 0, 0, FALSE, nullptr, 0, "/f", 50, 1, 1, FALSE, TRUE, FALSE},
    SelCase{"size_at_the_minimum", "*", 8, 16, FALSE, nullptr, 0, "/f", 100, 8, 1, FALSE, TRUE, TRUE},
    SelCase{"size_below_the_minimum", "*", 8, 16, FALSE, nullptr, 0, "/f", 100, 7, 1, FALSE, TRUE, FALSE},
    SelCase{"size_at_the_maximum", "*", 8, 16, FALSE, nullptr, 0, "/f", 100, 16, 1, FALSE, TRUE, TRUE},
    SelCase{"size_above_the_maximum", "*", 8, 16, FALSE, nullptr, 0, "/f", 100, 17, 1, FALSE, TRUE, FALSE},
    SelCase{"after_the_date", "*%0%0%0%N%2020-01-02", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, kDay + 1, FALSE, TRUE,
            TRUE},
    SelCase{"at_the_date_is_not_after", "*%0%0%0%N%2020-01-02", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, kDay, FALSE,
            TRUE, FALSE},
    // Without a date a missing time (0) passes, unless the volume's rule
    // is strict.
    SelCase{"no_date_any_time", "*", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, 0, FALSE, TRUE, TRUE},
    SelCase{"no_date_strict_wants_a_time", "*", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, 0, TRUE, TRUE, FALSE},
    SelCase{"no_date_strict_with_a_time", "*", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, 1, TRUE, TRUE, TRUE},
    SelCase{"no_letter_keeps_folders", "*%50", 0, 0, TRUE, nullptr, 0, "/d", 50, 1, 1, FALSE, TRUE, TRUE},
    SelCase{"files_only_drops_folders", "*%0%0%0%F", 0, 0, TRUE, nullptr, 0, "/d", 100, 1, 1, FALSE, FALSE, FALSE},
    SelCase{"files_only_keeps_files", "*%0%0%0%F", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, 1, FALSE, TRUE, TRUE},
    SelCase{"deleted_only_drops_files", "*%0%0%0%D", 0, 0, FALSE, nullptr, 0, "/f", 100, 1, 1, FALSE, FALSE, FALSE},
    SelCase{"deleted_only_drops_folders", "*%0%0%0%D", 0, 0, TRUE, nullptr, 0, "/d", 100, 1, 1, FALSE, FALSE,
            FALSE},
    SelCase{"deleted_only_keeps_folders_where_asked", "*%0%0%0%D", 0, 0, TRUE, "F", QRN_FSEL_ALL, "/d", 100, 1, 1,
            FALSE, TRUE, TRUE},
    // Browsing keeps every folder whatever the criteria, files still meet them.
    SelCase{"browse_folder_drops_all", "*.txt%90%0%0%B%2020-01-02", 9, 0, TRUE, nullptr, 0, "/d", 0, 1, 0, FALSE,
            TRUE, TRUE},
    SelCase{"browse_file_keeps_them", "*.txt%90%0%0%B%2020-01-02", 0, 0, FALSE, nullptr, 0, "/d", 0, 1, 0, FALSE,
            TRUE, FALSE},
    SelCase{"browse_drops_only_what_is_named", "*.txt%90%0%0%B", 0, 0, TRUE, "FD", QRN_FSEL_NAME | QRN_FSEL_TIME,
            "/d", 0, 1, 1, FALSE, TRUE, FALSE}));

TEST(FileSelectionClear, DropsOnlyTheNamedBounds)
{
  struct
  {
    ULONG what;
    BOOL  wild, percent, size, time;   // still there after
  } const rows[] = {
    {QRN_FSEL_NAME, FALSE, TRUE, TRUE, TRUE},
    {QRN_FSEL_PERCENT, TRUE, FALSE, TRUE, TRUE},
    {QRN_FSEL_PERCENT | QRN_FSEL_SIZE, TRUE, FALSE, FALSE, TRUE},
    {QRN_FSEL_CRITERIA, TRUE, FALSE, FALSE, FALSE},
  };

  for (const auto &r : rows)
  {
    QrnFileSelection sel;

    (void)sel.parse("*.txt%-40%0%0%N%2020-01-02");
    sel.minSize = 3;
    sel.maxSize = 9;
    sel.clear(r.what);
    EXPECT_EQ(r.wild, sel.wild[0] != 0) << r.what;
    EXPECT_EQ(r.percent, (sel.percent == 40) && (sel.minimum == 0)) << r.what;
    EXPECT_EQ(!r.percent, (sel.percent == 0) && (sel.minimum == 1)) << r.what;
    EXPECT_EQ(r.size, (sel.minSize == 3) && (sel.maxSize == 9)) << r.what;
    EXPECT_EQ(r.time, sel.since != 0) << r.what;
  }
}

// The four answers a file-info call gives; a printed lead never takes the
// "!" or ":" markers for text, and a lead past the path size is cut, not
// overrun.
TEST(InfoLead, ModesFromTheLeadArgument)
{
  std::string long_(QRN_MAXPATH + 40, 'x');
  char        empty[] = "";
  char        bang[]  = "!";
  char        colon[] = ":";
  char        text[]  = "  ";
  struct
  {
    char       *arg;
    BOOL        quiet, terse, give, check;
    const char *shown;
  } const rows[] = {
    {nullptr, FALSE, FALSE, TRUE, TRUE, ""},
    {empty, FALSE, FALSE, TRUE, TRUE, ""},
    {bang, TRUE, FALSE, TRUE, FALSE, ""},
    {colon, FALSE, TRUE, FALSE, FALSE, ""},
    {text, FALSE, FALSE, FALSE, TRUE, "  "},
  };

  for (const auto &r : rows)
  {
    QrnInfoLead how(r.arg);
    const char *name = (r.arg != nullptr) ? r.arg : "(null)";

    EXPECT_EQ(r.arg, how.lead) << name;
    EXPECT_EQ(r.quiet, how.quiet) << name;
    EXPECT_EQ(r.terse, how.terse) << name;
    EXPECT_EQ(r.give, how.give) << name;
    EXPECT_EQ(r.check, how.check) << name;
    EXPECT_STREQ(r.shown, how.text) << name;
  }
  QrnInfoLead cut(long_.data());

  EXPECT_EQ(std::string(QRN_MAXPATH - 1, 'x'), cut.text);
}
}  // namespace
