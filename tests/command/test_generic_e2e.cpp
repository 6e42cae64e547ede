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
  {"question_mark_prints_help_with_colon_version", "?", 0,
   {"Quarn application specific commands", " q                = Quit\n", "Quarn Linux: 1.0"}},
  {"triple_question_mark_lists_sector_types", "???", 0, {"sector types"}, {"application specific commands"}},
  {"h_alone_goes_to_the_operating_system", "h", 1041 % 256, {"Executing: h", "(executed by operating system)"}},
  {"empty_sector_list_entry", ".0", 231, {"Sectorlist is empty!"}},
  {"sector_list_without_index", ".", 231, {"No Sector-list index specified"}},
  {"plus_moves_without_display", "+#-", 0, {"Executing: +", "Executing: -"}, {"No object opened", "Msg:"}},
  {"q_quits_before_the_rest", "q#??", 0, {"Executing: q"}, {"application specific commands"}},
  {"generic_word_does_not_reach_the_system", "memstat#ptedit", 0, {"Executing: memstat", "Executing: ptedit"},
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
