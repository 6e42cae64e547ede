// The generic command set from the outside: help commands, words that go
// on to the operating system, the sector list, navigation and quit.
#include "tests/command/e2e_harness.h"

using qrne2e::Case;

static const Case kCases[] = {
  {"double_question_mark_prints_all_help", "??", 0,
   {"Quarn application specific commands", " mcs-number       = Analyse & display sector",
    " .NNN             = Display numbered FS-entity marked .NNN from Sectorlist",
    " GEO  ?|c h s f b = Set/Display specified geometry on opened object, ?=adjust", " q                = Quit\n",
    "Quarn Linux 1.0"},
   {"Quarn Linux: 1.0"}},
  // Every mode answers "?" with its own commands (the generic list with the
  // colon version line is checked in process); the dispatcher points to
  // the generic help.
  {"question_mark_in_a_mode_lists_its_commands", "im x.img#fs JFS#?", 0,
   {"For help on other (generic) commands, also use '?" "?', ?" "?" "?' and 'help'",
    "Active filesystem : JFS, specific commands are:", " SUPER            = Display the filesystem SUPERBLOCK sector"},
   {"Quarn application specific commands"}, {}, nullptr, nullptr, nullptr, "truncate -s 1M x.img"},
  {"triple_question_mark_lists_sector_types", "???", 0, {"sector types"}, {"application specific commands"}},
  {"h_alone_goes_to_the_operating_system", "h", 1041 % 256, {"Executing: h", "(executed by operating system)"}},
  {"empty_sector_list_entry", ".0", 231, {"Sectorlist is empty!"}},
  {"sector_list_without_index", ".", 231, {"No Sector-list index specified"}},
  {"plus_moves_without_display", "+#-", 0, {"Executing: +", "Executing: -"}, {"No object opened", "Msg:"}},
  {"q_quits_before_the_rest", "q#??", 0, {"Executing: q"}, {"application specific commands"}},
  {"generic_word_does_not_reach_the_system", "memstat#resize", 252,
   {"Executing: memstat", "Executing: resize", "* Resizing is only supported on harddisk partitions."},
   {"(executed by operating system)"}},
};

class GenericE2e : public testing::TestWithParam<Case>
{
};

TEST_P(GenericE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Generic, GenericE2e, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// Sector-number words on an image of 16384 sectors that each start with
// their own number.
TEST(GenericE2eImage, HexWordsDisplayAndDumpSectors)
{
  qrntest::TempDir dir;
  std::string      data(16384 * 512, '\0');

  for (int s = 0; s < 16384; s++)
  {
    snprintf(&data[s * 512], 16, "s%d.", s);       // short enough for one dump line
  }
  qrntest::writeFile(dir.file("g.img"), data);

  std::string line = "cd " + qrntest::shellQuote(dir.path()) + " && " + qrntest::shellQuote(qrne2e::program()) + " " +
                     qrne2e::kDefaultSwitches + " " + qrntest::shellQuote("im -R- g.img#abc#abc 5#a#+#t");
  qrntest::RunResult r    = qrntest::run(line);
  std::string        text = qrne2e::plainText(r.output);
  const char        *inOrder[] = {"Executing: abc", "LSN : 0x00000ABC", "[s2748.", "Executing: abc 5",
                                  "LSN : 0x00000005", "s5.", "Executing: a\n", "LSN : 0x0000000A",
                                  "[s10.", "Executing: +", "Executing: t", "LSN : 0x0000000B",
                                  "[s11."};
  size_t             pos = 0;

  SCOPED_TRACE(text);
  EXPECT_EQ(0, r.exitCode);
  for (const char *e : inOrder)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << "missing, or out of order: \"" << e << "\"";
    if (at != std::string::npos)
      pos = at + strlen(e);
  }
}
