// One entry against a file selection as the modules' file information
// tests it: the type letter against files and folders (with the volumes'
// own folder and browse rules), then the path, reliability, size and time,
// each bound on its own and at its edge; and the line and save path the
// shared tail of a file-info call gives for such an entry.
#include "lib/optvalue.h"
#include "tests/support/capture.h"
#include "tools/filesel.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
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

ULONG diskPath(ULN64, ULONG, char *path, ULONG size)
{
  snprintf(path, size, "/on/disk");
  return rc_ok;
}

ULONG longPath(ULN64, ULONG, char *path, ULONG size)
{
  snprintf(path, size, "/cut/short");
  return rc_invalid_data;
}

ULONG eaOf(ULN64 lsn)
{
  return (ULONG)lsn * 11;
}

struct TailCase
{
  const char *name;
  const char *lead;        // "" hands the line back, ":" the short form, else printed
  const char *select;      // the selection text
  char        kind;
  BOOL        isDir, pathless, dropPct, refused;
  ULN64       lost;        // sectors no run holds
  ULN64       eaLsn;
  BOOL        huge, ea, tooLong;
  ULONG       rc;
  const char *has;         // in the handed-back or printed line (NULL: nothing asked)
  const char *hasNot;
  const char *leadAfter;   // the lead buffer afterwards
  BOOL        noColumn = FALSE;   // the module shows no sector or cluster
};

// The traits stand for the two modules' differences: a fault there shows
// as a wrong column, a bound kept or dropped the other way, a folder path
// without its slash, a label saved by name, or a silent long path.
TEST(FileInfoTail, LineAndSavePathPerEntry)
{
  const TailCase rows[] = {
    {"file handed back", "", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0, 0, FALSE, FALSE, FALSE, rc_ok,
     "f 100%       1A2B 0003", nullptr, "/on/disk"},
    {"time stamp and dotted size", "", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0, 0, FALSE, FALSE, FALSE, rc_ok,
     " 2020-01-02 03:04:06", nullptr, "/on/disk"},
    {"no column where the module has none", "", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0, 0, FALSE, FALSE, FALSE,
     rc_ok, "f 100%            0003", "1A2B", "/on/disk", TRUE},
    {"folder path takes a slash", "", "*", 'D', TRUE, FALSE, TRUE, FALSE, 0, 0, FALSE, FALSE, FALSE, rc_ok,
     "D 100%", nullptr, "/on/disk/"},
    {"label keeps its shown text", "", "*", 'L', FALSE, TRUE, TRUE, FALSE, 0, 0, FALSE, FALSE, FALSE, rc_ok,
     "L 100%", nullptr, "/A/shown.txt"},
    {"EA bytes from the module", "", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0, 7, FALSE, TRUE, FALSE, rc_ok,
     "      77 ", nullptr, "/on/disk"},
    {"no EA size without the module's call", "", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0, 7, FALSE, FALSE, FALSE,
     rc_ok, "       0 ", "77", "/on/disk"},
    {"short form drops the bound", ":", "*%50", 'f', FALSE, FALSE, TRUE, FALSE, 0, 0, FALSE, FALSE, FALSE, rc_ok,
     "/A/shown.txt", "%", "/on/disk"},
    {"short form keeps the bound of a clusterless entry", ":", "*%50", 'f', FALSE, FALSE, FALSE, FALSE, 0, 0,
     FALSE, FALSE, FALSE, rc_st_mismatch, nullptr, "/A/shown.txt", ":"},
    {"refused after the criteria", "", "*", 'f', FALSE, FALSE, TRUE, TRUE, 0, 0, FALSE, FALSE, FALSE,
     rc_st_mismatch, nullptr, nullptr, ""},
    {"lost sectors are unreliable", "> ", "*", 'f', FALSE, FALSE, TRUE, FALSE, 5, 0, FALSE, FALSE, FALSE, rc_ok,
     "> f   0%", "huge", "/on/disk"},
    {"huge file announced", "> ", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0x40001, 0, TRUE, FALSE, FALSE, rc_ok,
     "Checking allocation for a huge file ...\n> f   0%", nullptr, "/on/disk"},
    {"huge file quiet where the module says so", "> ", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0x40001, 0, FALSE,
     FALSE, FALSE, rc_ok, "> f   0%", "huge", "/on/disk"},
    {"path too long is said", "> ", "*", 'f', FALSE, FALSE, TRUE, FALSE, 0, 0, FALSE, FALSE, TRUE,
     rc_invalid_data, "Path of '/cut/short' is longer than 512 bytes", nullptr, "/A/shown.txt"},
  };

  for (const auto &r : rows)
  {
    char lead[QRN_MAXPATH];
    char select[QRN_MAXPATH];
    char text[QRN_MAXPATH] = "/A/shown.txt";

    snprintf(lead, sizeof(lead), "%s", r.lead);
    snprintf(select, sizeof(select), "%s", r.select);
    QrnInfoLead      how(lead);
    QrnFileSelection sel;
    QrnInfoEntry     e;

    (void)sel.parse(select);
    e.kind       = r.kind;
    e.isDir      = r.isDir;
    e.pathless   = r.pathless;
    e.dropPct    = r.dropPct;
    e.refused    = r.refused;
    e.pct        = 100;
    e.sectors    = 3;
    e.bytes      = 1234;
    e.lost       = r.lost;
    e.column     = 0x1A2B;
    e.showColumn = !r.noColumn;
    e.eaLsn      = r.eaLsn;
    if (r.dropPct == FALSE)
    {
      e.pct = 0;
    }
    const unsigned stamp[6] = {2020, 1, 2, 3, 4, 6};

    std::copy(stamp, stamp + 6, e.stamp);
    const QrnInfoTraits traits = {r.huge, r.ea ? eaOf : nullptr, r.tooLong ? longPath : diskPath};
    qrntest::PrintCapture out;
    ULONG rc = qrnFileInfoTail(how, sel, e, traits, 0x84, 1, text, how.give ? select : nullptr);
    std::string line = how.give ? std::string(select) : out.text();

    EXPECT_EQ(r.rc, rc) << r.name;
    if (r.has != nullptr)
    {
      EXPECT_NE(std::string::npos, line.find(r.has)) << r.name << ": " << line;
    }
    if (r.hasNot != nullptr)
    {
      EXPECT_EQ(std::string::npos, line.find(r.hasNot)) << r.name << ": " << line;
    }
    if (r.rc == rc_ok && how.give)
    {
      EXPECT_EQ(std::string::npos, out.text().find("shown")) << r.name << ": handed back, not printed";
      EXPECT_EQ(" 1.234", line.substr(line.size() - 6)) << r.name << ": the byte size closes the line";
    }
    EXPECT_STREQ(r.leadAfter, lead) << r.name;
  }
}
}  // namespace
