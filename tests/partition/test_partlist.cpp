// The part command's listings on images made by sfdisk, mkfs.fat and
// sgdisk: the framed table, the separated list against what the tools
// report, the query list and the XML overview, which must stay well-formed
// whatever a label holds.
#include "lib/args.h"
#include "partition/partlist.h"
#include "tests/partition/readdisks_fixture.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace
{
using qrntest::run;
using qrntest::shellQuote;

// Parses a command so the listings see its options, and drops it again.
class CommandOptions
{
public:
  // EXPECT_ and not ASSERT_, because an ASSERT_ macro returns from its function and cannot be used
  // in a constructor. A command that fails to parse is therefore recorded, and the test runs on.
  explicit CommandOptions(const char *cmd)
  {
    OVA_ELEMENT *el = nullptr;

    EXPECT_EQ(OvaParseCommandString(cmd, TRUE, &el), rc_ok) << cmd;
  }
  // Dropping in the destructor ties the options to a scope, so that one listing's switches do not
  // reach the next, whichever way the scope is left.
  ~CommandOptions() { (void)OvaDropParsedCommand(FALSE); }
  // A copy would drop the parsed command a second time.
  CommandOptions(const CommandOptions &) = delete;
  CommandOptions &operator=(const CommandOptions &) = delete;
};

// Keeps empty parts: n separators always give n + 1 parts, so "a||b" split at "|" gives "a", ""
// and "b", and a text ending in a newline gives an empty last part. The column counts in the tests
// rest on this. The separator must not be empty, or the position would never advance.
std::vector<std::string> splitText(const std::string &text, const std::string &sep)
{
  std::vector<std::string> parts;
  size_t                   at = 0;

  for (size_t found; (found = text.find(sep, at)) != std::string::npos; at = found + sep.size())
    parts.push_back(text.substr(at, found - at));
  parts.push_back(text.substr(at));
  return parts;
}

// Strips blanks only, not tabs or line ends. A field of nothing but blanks gives "", which the
// tests use to recognise an empty column.
std::string trim(const std::string &s)
{
  size_t a = s.find_first_not_of(' ');
  size_t b = s.find_last_not_of(' ');

  return (a == std::string::npos) ? "" : s.substr(a, b - a + 1);
}

// Reads what the partitioning tool reported: one row per line, split at white space. A file that
// cannot be opened gives no rows and no error of its own; the callers' comparison of row counts
// has to catch it.
std::vector<std::vector<std::string>> expectLines(const std::string &name)
{
  std::ifstream                         in(qrntest::fixtureDir() + "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string                           line;

  while (std::getline(in, line))
  {
    std::istringstream       words(line);
    std::vector<std::string> row;
    std::string              w;

    while (words >> w)
      row.push_back(w);
    rows.push_back(row);
  }
  return rows;
}

// Tests go through useImages(), or through copyFixture() and attachAll() when an image must be
// changed first, and then call list() as often as they like on the one model that was read.
class PartList : public qrntest::DiskReading
{
protected:
  // Gives the test its own copy, so patching it leaves the fixture alone. Sparse copying turns
  // long runs of zeros into holes, which keeps mostly empty disk images cheap. The path is
  // returned even when the copy failed; the failure is recorded here.
  std::string copyFixture(const char *name)
  {
    std::string to = scratch_.file(name);

    EXPECT_EQ(run("cp --sparse=always " + shellQuote(qrntest::fixtureDir() + "/" + name) + " " + shellQuote(to)).exitCode, 0)
        << "fixture missing: " << name;
    return to;
  }

  // Attaches the images as disks 1.. and reads the model.
  void attachAll(const std::vector<std::string> &paths)
  {
    for (const std::string &path : paths)
      (void)attach(path);
    (void)qrnReadDiskInfo((USHORT)0);
    // A failing ASSERT_ leaves just this helper, not the test that called it.
    ASSERT_GT(qrnNrPart, 0);
  }

  // The order of the names sets the disk numbers and thereby the PIDs: with the MBR image first
  // and the GPT image second, the MBR's five partitions are 1 to 5 and the GPT's four are 6 to 9.
  void useImages(std::initializer_list<const char *> names)
  {
    std::vector<std::string> paths;

    for (const char *n : names)
      paths.push_back(copyFixture(n));
    attachAll(paths);
  }

  // Runs one listing under the options of cmd and returns what it printed; the default disk value
  // stands for all disks.
  std::string list(const char *cmd, USHORT disk = 0xFFFF)
  {
    CommandOptions        opts(cmd);
    qrntest::PrintCapture out;

    // The result is the number of partitions in the model, not of lines shown. It is expected to
    // be the same for a single disk, a filter, or an XML file that cannot be opened.
    EXPECT_EQ(qrnShowPartitions(disk), (ULONG)qrnNrPart);
    return out.text();
  }

  // The partition lines of a separated list: the field count of a
  // partition line, and neither the freespace word nor a container line.
  std::vector<std::vector<std::string>> sepRows(const std::string &text, const std::string &sep)
  {
    std::vector<std::vector<std::string>> rows;

    for (const std::string &line : splitText(text, "\n"))
    {
      std::vector<std::string> f = splitText(line, sep);

      // The size test comes first because it guards the indexing. 24 is the plain field count; -u
      // makes it 25 and -x 28. An empty first field is fine, as index 0 of an empty string yields
      // the terminating zero. The cast is needed since isdigit() is undefined for negative char
      // values. Container lines have 24 fields as well, so they must be told apart by their text.
      if ((f.size() >= 24) && isdigit((unsigned char)trim(f[0])[0]) && (trim(f[4]) != "Free") &&
          (line.find(" Ptable ") == std::string::npos))
        rows.push_back(f);
    }
    return rows;
  }
};

// --- texts from a disk --------------------------------------------------------

TEST(PartListText, ListFieldKeepsSeparatorsAndLineEndsOutOfTheContent)
{
  // Each character of sep counts as a separator by itself, not the string as a whole: with ";,"
  // both the semicolon and the comma in "a;b,c" are replaced. The length of the text stays the
  // same, one character for one.
  struct
  {
    const char *in;
    const char *sep;
    const char *out;
  } cases[] = {
    {"MY,DISK", ",", "MY_DISK"},
    {"two\nlines\r", ";", "two_lines_"},
    {"a;b,c", ";,", "a_b_c"},
    {"un_der;x", "_;", "un.der.x"},        // the replacement must not be a separator itself
    {"MY DISK", " ", "MY_DISK"},            // the query list's blank separator
    {"LB  ", " ", "LB  "},                  // trailing blanks pad the field, as the list's own padding does
    {"plain", "|", "plain"},
    {"", ",", ""},
  };

  for (const auto &c : cases)
  {
    char out[64];

    // The function returns the text it wrote, which lets the call stand inside the comparison.
    EXPECT_STREQ(qrnListFieldText(out, sizeof(out), c.in, c.sep), c.out) << c.in;
  }
}

TEST(PartListText, XmlValueEscapesConvertsAndDropsControls)
{
  // Of an escape sequence only the control byte goes; its printable rest, "[31m", stays. Whether
  // bytes are converted is decided for the value as a whole: one stray byte after a valid UTF-8
  // pair makes all three be read as code page 437.
  struct
  {
    const char *in;
    const char *out;
  } cases[] = {
    {"A\"&<>'", "A&quot;&amp;&lt;&gt;&apos;"},
    {"ab\x01\x1b[31mc\x7f", "ab[31mc"},
    {"\x82\xe9", "\xc3\xa9\xce\x98"},                // code page 437: e acute, capital theta
    {"caf\xc3\xa9", "caf\xc3\xa9"},                  // valid UTF-8 stays as it is
    {"\xc3\xa9\xe9", "\xe2\x94\x9c\xe2\x8c\x90\xce\x98"},  // not UTF-8 as a whole: every byte converted
    {"\xed\xa0\x80", "\xcf\x86\xc3\xa1\xc3\x87"},      // an encoded surrogate is not UTF-8
    {"\xef\xbf\xbe", "\xe2\x88\xa9\xe2\x94\x90\xe2\x95\x9b"},  // nor U+FFFE
  };

  for (const auto &c : cases)
  {
    char out[128];

    EXPECT_STREQ(qrnXmlValueText(out, sizeof(out), c.in), c.out) << c.in;
  }
}

TEST(PartListText, XmlValueCutsOnlyBetweenCharacters)
{
  // Room for seven bytes and the terminating zero.
  char out[8];

  // Two letters and the five bytes of the entity fill the buffer exactly, so "cd" is lost.
  EXPECT_STREQ(qrnXmlValueText(out, sizeof(out), "ab&cd"), "ab&amp;");
  // Four letters and the entity would take nine bytes. The entity is left out whole, and the text
  // ends there: the "e" behind it would fit but must not be added.
  EXPECT_STREQ(qrnXmlValueText(out, sizeof(out), "abcd&e"), "abcd");
  EXPECT_STREQ(qrnXmlValueText(out, sizeof(out), "abcdef\xe9"), "abcdef");   // theta takes 2 bytes, 1 is left
}

// --- the framed table ------------------------------------------------------------

TEST_F(PartList, TableShowsSmallSizesWithThreeDecimalsAndTheLegend)
{
  useImages({"partlist_mbr.img"});
  std::string text = list("part");

  // 1945 sectors are 995,840 bytes, 1946 sectors 996,352.
  EXPECT_NE(text.find("Prim 83 LinuxNatv"), std::string::npos) << text;
  // The switch from three decimals to one lies at 0.95 MiB, which is 996,147.2 bytes. 1945 sectors
  // are just below it and print as 0.950; 1946 are just above and round to 1.0 with one decimal.
  EXPECT_NE(text.find("\xB3      0.950\xB3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\xB3        1.0\xB3\n"), std::string::npos) << text;
  // The literal is split because a hex escape takes all hex digits that follow: written in one
  // piece, the digits of the PID would become part of the escape.
  EXPECT_NE(text.find("\xB3" "01>\xB3 1\xB3"), std::string::npos) << "active marker of PID 1\n" << text;
  EXPECT_NE(text.find("MBR disk  1>"), std::string::npos) << text;
  EXPECT_NE(text.find("   > = Active/Startable * = Bootable r = Removable R = Removable+Active/Bootable (possibly)\n"),
            std::string::npos) << text;
  EXPECT_EQ(text.find("mbr  05"), std::string::npos) << "extended container without -e\n" << text;
  EXPECT_EQ(text.find("ebr  05"), std::string::npos) << text;
}

TEST_F(PartList, TableLinesOfTheExtendedContainerOnlyWithE)
{
  useImages({"partlist_mbr.img"});
  std::string all  = list("part -e");
  // The MBR's entry uses up the single container line that is allowed, which leaves none for the
  // EBR.
  std::string one  = list("part -e:1");
  std::string bare = list("part -e -p-");

  EXPECT_NE(all.find("mbr  05"), std::string::npos) << all;
  EXPECT_NE(all.find("ebr  05"), std::string::npos) << all;
  EXPECT_NE(one.find("mbr  05"), std::string::npos) << one;
  EXPECT_EQ(one.find("ebr  05"), std::string::npos) << "-e:1 allows one container line\n" << one;
  // -p- leaves the table lines, which now carry the logical's format.
  EXPECT_EQ(bare.find("Log  83"), std::string::npos) << bare;
  EXPECT_NE(bare.find("\xB3" "SWAP    \xB3"), std::string::npos) << bare;
}

TEST_F(PartList, ActiveExtendedEntryShowsItsLineWithoutE)
{
  std::string img    = copyFixture("partlist_mbr.img");
  BYTE        active = 0x80;

  // The partition table starts at byte 446 of the MBR with entries of 16 bytes, and the status is
  // an entry's first byte, so the fourth entry's status is byte 494. The patch has to come before
  // attachAll(), which reads the disks into the model.
  patchBytes(img, 446 + 3 * 16, &active, 1);          // status of the extended entry
  attachAll({img});
  std::string text = list("part");

  // The container line carries number 04, the same as the first logical partition.
  EXPECT_NE(text.find("\xB3" "04>\xB3 4\xB3  \xB3mbr  05 Extended \xB3"), std::string::npos) << text;
  EXPECT_EQ(text.find("ebr  05"), std::string::npos) << "only the MBR's entry\n" << text;
}

TEST_F(PartList, LayoutsKeepEveryLineOfOneWidth)
{
  useImages({"partlist_mbr.img"});

  for (const char *cmd : {"part", "part -n", "part -b:8", "part -e -n"})
  {
    std::string text  = list(cmd);
    // Zero means not known yet: the first framed line of each command sets the width that its
    // other lines must match. Layouts may differ in width from one command to the next.
    size_t      width = 0;
    size_t      rows  = 0;

    for (const std::string &line : splitText(text, "\n"))
    {
      // Picks the framed lines by their first byte, a vertical bar or a left corner in code page
      // 437. Without the cast a signed char would be negative and match none of them.
      if (line.empty() || ((BYTE)line[0] != 0xB3 && (BYTE)line[0] != 0xDA && (BYTE)line[0] != 0xC0))
        continue;
      if (width == 0)
        width = line.size();
      EXPECT_EQ(line.size(), width) << cmd << ": " << line;
      rows++;
    }
    // Guards against an empty pass, when no line was recognised as framed and so none was
    // compared.
    EXPECT_GT(rows, 10u) << cmd << "\n" << text;
  }
}

TEST_F(PartList, PidsOfThreeDigitsTakeTheLeftBorder)
{
  useImages({"partlist_gpt101.img"});
  ASSERT_EQ(qrnNrPart, 101);
  std::string text = list("part -f-");

  // Up to 99 the line starts with the border and two digits. From 100 on the third digit takes the
  // border's place, so both forms are four characters wide and the columns behind them stay
  // aligned.
  EXPECT_NE(text.find("\n\xB3" "99 "), std::string::npos) << text;
  EXPECT_NE(text.find("\n100 \xB3"), std::string::npos) << text;
  EXPECT_NE(text.find("\n101 \xB3"), std::string::npos) << text;
}

TEST_F(PartList, OnlyWarningsWithTMinus)
{
  useImages({"partlist_mbr.img"});

  EXPECT_EQ(list("part -t- -w-"), "");
  // Without -w- the warnings may still be printed, so here only the table's heading must be gone.
  EXPECT_EQ(list("part -t-").find("Type, description"), std::string::npos);
}

// --- separated and query lists -------------------------------------------------

TEST_F(PartList, SeparatedListMatchesSfdisk)
{
  useImages({"partlist_mbr.img"});
  std::string text = list("part -s:|");
  auto        rows = sepRows(text, "|");
  auto        want = expectLines("partlist_mbr.expect");

  EXPECT_NE(text.find("\nId PD Active -descr.  Dr Type 0x Description"), std::string::npos) << text;
  EXPECT_NE(text.find("\n== == =-============= == ==== =="), std::string::npos) << "underline joined by blanks\n" << text;
  // Fatal, because the loop indexes both lists with the same i.
  ASSERT_EQ(rows.size(), want.size()) << text;
  for (size_t i = 0; i < rows.size(); i++)
  {
    char type[8];

    // Brings the tool's type to the list's form, two lower-case hex digits: "6" becomes "06".
    snprintf(type, sizeof(type), "%2.2x", (unsigned)std::stoul(want[i][2], nullptr, 16));
    // Columns count from 0: 15 is the first sector, 21 the size in sectors and 5 the type.
    EXPECT_EQ(trim(rows[i][15]), want[i][0]) << "start of row " << i;
    EXPECT_EQ(trim(rows[i][21]), want[i][1]) << "size of row " << i;
    EXPECT_EQ(trim(rows[i][5]), type) << "type of row " << i;
  }
  EXPECT_EQ(text.find("Ptable"), std::string::npos) << text;
}

TEST_F(PartList, SeparatedListWithContainersAndUuids)
{
  useImages({"partlist_mbr.img"});
  std::string text = list("part -s:| -e -u");
  size_t      ptables = 0;

  EXPECT_NE(text.find("/ Ptable Dr"), std::string::npos) << text;
  EXPECT_NE(text.find("UUID, when supported by filesystem"), std::string::npos) << text;
  for (const std::string &line : splitText(text, "\n"))
    if (line.find(" MBR Ptable ") != std::string::npos || line.find(" EBR Ptable ") != std::string::npos)
    {
      ptables++;
      // Container lines keep 24 fields under -u, while the partition lines below grow to 25.
      EXPECT_EQ(splitText(line, "|").size(), 24u) << line;
    }
  // One line for the MBR's extended entry and one for the link to the second logical partition.
  EXPECT_EQ(ptables, 2u) << text;
  for (const auto &row : sepRows(text, "|"))
    EXPECT_EQ(row.size(), 25u) << "UUID column";
}

TEST_F(PartList, SeparatedListFigureColumnsForTheFilteredFormats)
{
  useImages({"partlist_mbr.img"});
  // Taken before the listing, to show below that the filter option leaves the default store as it
  // found it.
  ULONG       store = qrntGetDefaultStore();
  std::string text  = list("part -s:| -x:FAT16");
  auto        rows  = sepRows(text, "|");

  EXPECT_NE(text.find("Size MiB Min-Size Max-Size     Free Status"), std::string::npos) << text;
  ASSERT_EQ(rows.size(), 5u) << text;
  // The 24 plain fields and four more for minimum, maximum, free space and status; the status is
  // the last, index 27.
  EXPECT_EQ(rows[0].size(), 28u);
  EXPECT_EQ(trim(rows[0][27]), "Unknown") << "FAT16 is in the filter";
  EXPECT_EQ(trim(rows[1][27]), "") << "the others get empty columns";
  EXPECT_EQ(qrntGetDefaultStore(), store) << "the default store is given back";
}

TEST_F(PartList, SeparatorInsideALabelCannotShiftColumns)
{
  useImages({"partlist_mbr.img"});
  std::string text = list("part -s:&");
  auto        rows = sepRows(text, "&");

  ASSERT_FALSE(rows.empty()) << text;
  // The first partition's label contains the separator itself. Had it been printed unchanged, the
  // line would split into 25 fields and all columns behind the label would move by one.
  EXPECT_EQ(rows[0].size(), 24u) << text;
  EXPECT_EQ(rows[0][11].substr(0, 4), "A\"_<") << rows[0][11];
}

TEST_F(PartList, LongSeparatorStillGivesWholeLines)
{
  useImages({"partlist_mbr.img"});
  // With 25 fields a line holds 24 separators, 4800 characters before any content, so a line
  // buffer of ordinary fixed size would not do.
  std::string sep(200, ':');
  std::string cmd    = "part -s:" + sep + " -u";     // freespace lines too: each a whole line
  long        before = ovMemoryBlocksInUse();
  std::string text   = list(cmd.c_str());
  auto        rows   = sepRows(text, sep);

  // By now list() has also dropped the parsed command, so the count must be back at its old value.
  EXPECT_EQ(ovMemoryBlocksInUse(), before) << "line buffers given back";
  ASSERT_EQ(rows.size(), 5u) << text;
  for (const auto &row : rows)
  {
    EXPECT_EQ(row.size(), 25u);
    // the UUID column ends the line: empty, or a FAT volume's serial
    std::string uuid = trim(row.back());
    // A FAT serial has the form 1A2B-3C4D: nine characters with the dash at index 4. The length is
    // tested first, so the index is valid.
    EXPECT_TRUE(uuid.empty() || ((uuid.size() == 9) && (uuid[4] == '-'))) << "the UUID column ends the line: " << uuid;
  }
  // The header's blank columns stop growing at 31.
  EXPECT_NE(text.find("\nId" + std::string(31, ' ') + "PD" + std::string(31, ' ') + "Active"), std::string::npos);
}

TEST_F(PartList, SeparatedListMatchesSgdiskThroughTypeDescriptions)
{
  // Maps sgdisk's type codes to the list's descriptions, which are padded to 17 characters; the
  // padding is part of the comparison, as that column is not trimmed. at() throws on a code
  // missing here, which fails the test.
  const std::map<std::string, std::string> descr = {
    {"EF00", "EFI System  (ESP)"}, {"0700", "Windows BasicData"}, {"8300", "Linux Data       "},
    {"8200", "Linux Swap       "}};

  useImages({"partlist_gpt.img"});
  std::string text = list("part -s:|");
  auto        rows = sepRows(text, "|");
  auto        want = expectLines("partlist_gpt.expect");

  ASSERT_EQ(rows.size(), want.size()) << text;
  for (size_t i = 0; i < rows.size(); i++)
  {
    EXPECT_EQ(trim(rows[i][15]), want[i][0]) << "first sector of row " << i;
    EXPECT_EQ(trim(rows[i][17]), want[i][1]) << "last sector of row " << i;
    EXPECT_EQ(rows[i][4], descr.at(want[i][2])) << "type of row " << i;
  }
  EXPECT_EQ(trim(rows[1][12]), "data \"&<x") << "the name goes into the name column";
}

TEST_F(PartList, QueryListWithAndWithoutContainers)
{
  useImages({"partlist_mbr.img"});
  std::string plain = list("part -C");
  std::string ebr   = list("part -C -e");

  EXPECT_NE(plain.find("\n Id D A Dr Type Form Label info  LVM vol,part  Begin-cyl   End-cyl  Size MiB\n"),
            std::string::npos) << plain;
  // The format column holds four characters, so FAT16 appears as FAT1.
  EXPECT_NE(plain.find(" 01 1 >    P 06 FAT1 A\"&<"), std::string::npos) << plain;
  EXPECT_NE(plain.find(" 04 1      L 83 "), std::string::npos) << plain;
  EXPECT_NE(plain.find("      > = Active, * = Bootable, r = Removable"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("M 05"), std::string::npos) << plain;
  // Container lines share the number of the logical partition they lead to: 04 appears with M here
  // and with L for the partition itself.
  EXPECT_NE(ebr.find(" 04 1      M 05"), std::string::npos) << ebr;
  EXPECT_NE(ebr.find(" 05 1      E 05"), std::string::npos) << ebr;
}

// --- the XML overview ------------------------------------------------------------

TEST_F(PartList, XmlOverviewIsWellFormedWhateverTheLabelsHold)
{
  useImages({"partlist_mbr.img", "partlist_gpt.img"});
  // The name is given without an extension; the listing appends ".rdf".
  std::string base = scratch_.file("d");
  std::string cmd  = "part -xml -file:" + base;
  std::string text = list(cmd.c_str());
  std::string xml  = qrntest::readFile(base + ".rdf");

  EXPECT_NE(text.find("Generating Quarn XML overview to: '" + base + ".rdf', please wait ..."), std::string::npos)
      << text;
  EXPECT_NE(text.find("Adding partition 01, FAT16    size: "), std::string::npos) << text;
  EXPECT_NE(text.find("Quarn XML overview ready."), std::string::npos) << text;
  // xmllint has to be installed on the test machine. Its exit code is 0 only when the whole file
  // parses, which covers values that the single searches below do not look at.
  qrntest::RunResult lint = run("xmllint --noout " + shellQuote(base + ".rdf"));
  EXPECT_EQ(lint.exitCode, 0) << lint.output << xml;
  EXPECT_NE(xml.find("qrndisks:label=\"A&quot;&amp;&lt;\xc3\xa9\xce\x98 Lb\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("qrndisks:gptpart=\"data &quot;&amp;&lt;x\""), std::string::npos) << xml;
  // PID 9 is the GPT disk's fourth partition, so the overview must run across both disks.
  EXPECT_NE(xml.find("<RDF:Description RDF:about=\"urn:qrn:part09\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("qrndisks:filesystem=\"FAT16\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<RDF:li RDF:resource=\"urn:qrn:part09\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("qrndisks:type=\"primary 06\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("qrndisks:bootstatus=\"BIOS active\""), std::string::npos) << xml;
}

TEST_F(PartList, XmlFilterLeavesPartitionsOutOfElementsAndSequence)
{
  useImages({"partlist_mbr.img"});
  std::string base = scratch_.file("only");
  // The -label value replaces "qrn" in the namespace prefix and in the URNs.
  std::string cmd  = "part -xml -x:SWAP -label:my -file:" + base;
  std::string text = list(cmd.c_str());
  std::string xml  = qrntest::readFile(base + ".rdf");

  size_t elements = 0;

  // Stepping on by one avoids finding the same element again. Closing tags do not count, since a
  // slash follows their bracket.
  for (size_t at = 0; (at = xml.find("<RDF:Description", at)) != std::string::npos; at++)
    elements++;
  EXPECT_EQ(elements, 1u) << xml;
  EXPECT_EQ(run("xmllint --noout " + shellQuote(base + ".rdf")).exitCode, 0) << xml;
  EXPECT_NE(xml.find("xmlns:mydisks=\"http://my.example.org/installer/disks#\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("urn:my:part05\""), std::string::npos) << xml;
  // Searched without a closing quote or tag, so it covers the element and the reference in the
  // sequence alike.
  EXPECT_EQ(xml.find("urn:my:part01"), std::string::npos) << xml;
  for (int pid = 1; pid <= 5; pid++)
  {
    char line[64];

    snprintf(line, sizeof(line), "Adding partition %.2d, ", pid);
    EXPECT_NE(text.find(line), std::string::npos) << "screen line of every partition\n" << text;
  }
}

// Partition 2 of the GPT image holds no filesystem: a filter of names
// never takes it, in the overview nor in the separated list.
TEST_F(PartList, FilterLeavesOutPartitionsWithoutAFormat)
{
  useImages({"partlist_gpt.img"});
  std::string base = scratch_.file("fat");
  std::string cmd  = "part -xml -x:FAT32 -file:" + base;

  (void)list(cmd.c_str());
  std::string xml = qrntest::readFile(base + ".rdf");

  EXPECT_NE(xml.find("urn:qrn:part01\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("urn:qrn:part02"), std::string::npos) << xml;

  std::string text = list("part -s:| -x:FAT32");
  auto        rows = sepRows(text, "|");

  // In the separated list the filter does not remove rows: all four stay, and those not taken just
  // have empty figure columns.
  ASSERT_EQ(rows.size(), 4u) << text;
  EXPECT_EQ(trim(rows[0][27]), "Unknown") << text;
  EXPECT_EQ(trim(rows[1][27]), "") << text;
}

TEST_F(PartList, XmlFileThatCannotBeCreated)
{
  useImages({"partlist_mbr.img"});
  // The directory does not exist, so the open fails. The run must stop before the first partition
  // is added, yet list() still expects the usual count as its result.
  std::string text = list("part -xml -file:/nonexistent-dir/x");

  EXPECT_NE(text.find("Error opening  file  : '/nonexistent-dir/x.rdf' for write"), std::string::npos) << text;
  EXPECT_EQ(text.find("Adding partition"), std::string::npos) << text;
}

// --- per-partition runs ------------------------------------------------------------

TEST_F(PartList, VerboseRunShowsEachPartitionOfTheDisk)
{
  useImages({"partlist_mbr.img", "partlist_gpt.img"});
  std::string one = list("part -v", 2);

  // PIDs run on across disks, so disk 2 starts at 06 and 01 belongs to disk 1.
  EXPECT_EQ(one.find("Id : 01"), std::string::npos) << one;
  for (const char *id : {"Id : 06", "Id : 07", "Id : 08", "Id : 09"})
    EXPECT_NE(one.find(id), std::string::npos) << id << "\n" << one;
}
}
