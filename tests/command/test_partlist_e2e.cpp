// The part command end to end on attached sfdisk and sgdisk images: the
// options reach the listings through the interpreter, the XML overview
// lands in its file (or on standard output) and stays well-formed.
#include "tests/command/image_cases.h"

#include <fstream>
#include <sstream>

namespace
{
// The terminal layer draws the frames with '|', '-' and '+' here.
const imgcase::Case kCases[] = {
  {"table_with_legend", {"partlist_mbr.img"}, "attach -i:partlist_mbr.img#part -w-", 0,
   {"|ID |ux|Dr|Type, description|", "MBR disk  1>", "|01>| 1|  |Prim 06 FAT16    |",
    "|      0.950|\n", "|        1.0|\n",
    "   > = Active/Startable * = Bootable r = Removable R = Removable+Active/Bootable (possibly)\n"},
   {"mbr  05"}},
  {"table_extended_only_with_e", {"partlist_mbr.img"}, "attach -i:partlist_mbr.img -o-#part -e -n -w-", 0,
   {"Begin Sect|End sector|", "|mbr  05 Extended |      5000|      efff|",
    "|ebr  05 Extended |      8000|      a7ff|"}},
  {"pid_above_99_replaces_border", {"partlist_gpt101.img"}, "attach -i:partlist_gpt101.img -o-#part -f- -w-", 0,
   {"\n|99 |", "\n100 |", "\n101 |"}},
  {"query_list", {"partlist_gpt.img"}, "attach -i:partlist_gpt.img -o-#part -C -w-", 0,
   {"\n Id D A Dr Type Form Label info  LVM vol,part  Begin-cyl   End-cyl  Size MiB\n", " 02 1      P ",
    "data_\"&<x", "      > = Active, * = Bootable, r = Removable"}},
  {"empty_table_is_one_freespace_line", {"partlist_empty.img"}, "attach -i:partlist_empty.img -o-#part -w-", 0,
   {"MBR disk  1>", "\n|01 |  |  |FreeSpace Pri/Log|", "|       16.0|\n+---+"}},
  {"disk_without_table_gets_the_disk_line", {"partlist_fso.img"}, "attach -i:partlist_fso.img -o-#part -w-", 0,
   {"FSO disk  1>", "\n|-- | 0|  |FileSystemOnlyDsk|FAT16   |mkfs.fat|WHOLEDISK  |"}},
  {"verbose_run_per_partition", {"partlist_gpt.img"}, "attach -i:partlist_gpt.img -o-#part -V -q", 0,
   {"Executing: part 1 -q", "QRN partition  Id : 01", "Executing: part 4 -q", "QRN partition  Id : 04"}},
  // check runs per partition; without a filesystem module it has nothing to
  // check, and the rest of that partition's line goes on
  {"check_runs_per_partition", {"partlist_gpt.img"}, "attach -i:partlist_gpt.img -o-#part -c -a -q", 0,
   {"Executing: part 1 -q -a- ", "Executing: 0", "Executing: d", "Executing: check",
    "Total errors/warnings detected:", "Executing: alloc", "Executing: part 4 -q -a- ",
    "Executing: check", "slt command not supported for filesystem"}},
  {"xml_to_stdout_keeps_it_usable", {"partlist_gpt.img"},
   "attach -i:partlist_gpt.img -o-#part -xml -file- -w-#part -C -w-", 0,
   {"Generating Quarn XML overview to: 'STDOUT', please wait ...", "<?xml version=\"1.0\"?>\n",
    "<RDF:RDF xmlns:RDF=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n", "qrndisks:gptpart=\"data &quot;&amp;&lt;x\"",
    "        <RDF:li RDF:resource=\"urn:qrn:part04\"/>\n", "</RDF:RDF>\n", "Quarn XML overview ready.",
    " Id D A Dr Type Form"}},
};

// Holds no state of its own: each test gets one row of kCases through GetParam(), so a new listing
// check needs a new row and no new test body.
class PartListE2e : public ::testing::TestWithParam<imgcase::Case>
{
};

TEST_P(PartListE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

// The row's name becomes the last part of the test's name, as in
// Cases/PartListE2e.Runs/query_list. GoogleTest accepts letters, digits and underscores there and
// refuses duplicates, so each row needs its own plain name.
INSTANTIATE_TEST_SUITE_P(Cases, PartListE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<imgcase::Case> &info) { return std::string(info.param.name); });

// Splits a line at sep and strips leading blanks only; trailing ones stay. "a, b ,," gives "a", "b
// " and "": an empty field in the middle counts, but nothing is added for the end after the last
// separator.
std::vector<std::string> fields(const std::string &line, char sep)
{
  std::vector<std::string> out;
  std::stringstream        in(line);
  std::string              f;

  // For a field of blanks find_first_not_of returns npos, which substr would answer with an
  // exception; f.size() as the start gives an empty string instead.
  while (std::getline(in, f, sep))
    out.push_back(f.substr(f.find_first_not_of(' ') == std::string::npos ? f.size() : f.find_first_not_of(' ')));
  return out;
}

// Start and size of every partition line equal what sfdisk wrote.
TEST(PartListE2eFiles, SeparatedListAgreesWithSfdisk)
{
  qrntest::TempDir dir;

  imgcase::copyImages(dir, {"partlist_mbr.img"});
  qrntest::RunResult       r = imgcase::runIn(dir, "attach -i:partlist_mbr.img -o-#part -s -w-");
  // If this file can't be opened it reads as having no lines, and the count check at the end fails
  // once the listing has a row.
  std::ifstream            want(qrntest::fixtureDir() + "/partlist_mbr.expect");
  std::vector<std::string> rows;
  std::stringstream        out(r.output);
  std::string              line;

  ASSERT_EQ(r.exitCode, 0) << r.output;
  while (std::getline(out, line))
  {
    auto f = fields(line, ',');

    // The field count and the kind column pick out the partition lines; headings and other lines
    // drop out. "Log " is accepted beside "Log" because fields() keeps trailing blanks. A comma
    // inside a label would make 25 fields and lose the row, which shows up below as a mismatch.
    if ((f.size() == 24) && (f[4] == "Prim" || f[4] == "Log " || f[4] == "Log"))
      rows.push_back(f[15] + " " + f[21]);
  }
  size_t i = 0;

  while (std::getline(want, line))
  {
    std::stringstream w(line);
    std::string       start, size;

    // Extraction drops the padding, so the pair is compared as text in the form "2048 204800", and
    // row by row in the listing's order.
    w >> start >> size;
    // Has to stop the test, since rows[i++] would otherwise read past the end when the listing is
    // too short.
    ASSERT_LT(i, rows.size()) << r.output;
    EXPECT_EQ(rows[i++], start + " " + size);
  }
  // Catches the opposite case, partitions listed beyond those expected.
  EXPECT_EQ(i, rows.size()) << r.output;
}

TEST(PartListE2eFiles, XmlFileIsWellFormedWithHostileLabels)
{
  qrntest::TempDir dir;
  std::string      base = dir.file("d");
  // The file name is passed without an extension; the checks below expect the overview under base
  // + ".rdf".
  std::string      cmd  = "attach -i:partlist_mbr.img -o-#attach -i:partlist_gpt.img -o-#part -xml -w- -file:" + base;

  imgcase::copyImages(dir, {"partlist_mbr.img", "partlist_gpt.img"});
  qrntest::RunResult r = imgcase::runIn(dir, cmd.c_str());

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The message is matched in two pieces because the temporary directory's path stands between
  // them.
  imgcase::expectInOrder(r.output, {"Generating Quarn XML overview to: '", ".rdf', please wait ...",
                                    "Quarn XML overview ready."}, {});
  std::string xml  = qrntest::readFile(base + ".rdf");
  // With --noout xmllint prints only its complaints, and its exit code tells whether the file
  // parses; no schema is checked.
  auto        lint = qrntest::run("xmllint --noout " + qrntest::shellQuote(base + ".rdf"));

  EXPECT_EQ(lint.exitCode, 0) << lint.output << "\n" << xml;
  // Parsing alone would not notice a label that was altered or escaped twice, so the exact text is
  // checked: quote, ampersand and less-than each escaped once, and the two non-ASCII letters as
  // UTF-8 bytes.
  EXPECT_NE(xml.find("label=\"A&quot;&amp;&lt;\xc3\xa9\xce\x98 Lb\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("RDF:resource=\"urn:qrn:part09\"/>"), std::string::npos) << xml;
}
}
