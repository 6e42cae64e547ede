// SET properties typed into the program: the value each keyword takes,
// the texts it prints, and the settings that change how later commands
// are split and resolved.
#include "tests/command/image_cases.h"

namespace
{
using imgcase::Case;

// The fixture is empty because a row of kCases carries all that a test needs. A row that depends
// on an earlier setting makes that setting in its own command text, as "set menu 5#set menu 2"
// does, and does not count on another row having run before it.
class SetPropsE2e : public ::testing::TestWithParam<Case>
{
};

// GoogleTest runs this body once for each row of kCases, so new coverage is a new row, not a new
// test body.
TEST_P(SetPropsE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

// Line mode reading commands from standard input, so that a setting made by
// one line holds for the next.
const char *kLines = "-d- -b -w- -B-";

// A row gives name, images, commands split at '#', exit code, expected texts, then optionally
// absent texts, switches and standard input. "1,m" is one MiB in the store's sectors: 1048576 /
// 4096 = 256 after "bps 4096", where align_mib gets 2048. Warning levels 7 and -1 both end at 2.
// Menu 5 splits into style 4 plus bit zero, the right move; menu 2 has that bit clear, and the
// trailing "set warn 1" shows that no "plus" line comes in between. In the last row '!' splits
// only the lines read after "set sep !".
const Case kCases[] = {
  {"list_without_keyword", {}, "set", 0,
   {"Quarn Linux SET properties :  (capital part required as keyword only)",
    "  ALIGNment on CR : auto   |   cyl     |  mib    | #sectors",
    "  MARGIN display  : numeric-value, range 80 .. screen-width  | 0  (no margin)",
    "  SKIPFSystems    : space separated string"}},
  {"unknown_keyword", {}, "set nosuch on", 0, {"SET property name : 'nosuch' unknown"}},
  {"align_mib", {}, "set align m", 0, {"Align setting now : 2048 = 0x800   (MIB)"}},
  {"align_cylinder_and_auto", {}, "set align cyl#set align Auto", 0,
   {"Align setting now : 1 = 0x1   (CYL)", "Align setting now : 0 = 0x0   (AUTO)"}},
  {"align_sectors", {}, "set align 63", 0, {"Align setting now : 63 = 0x3f   (#sectors)"}},
  {"align_size_in_sectors_of_the_store", {"cmd_fat16.img"},
   "im cmd_fat16.img#bps 4096#set align 1,m", 0, {"Align setting now : 256 = 0x100   (#sectors)"}},
  {"align_usage_without_value", {}, "set alignment", 0,
   {"Set partition alignment on CREATE", "Usage: set alignment Auto | Cyl | MiB | #sectors",
    "Align setting now : 0 = 0x0   (AUTO)"}},
  {"warn_limited_to_two", {}, "set warn 7#set warn 1#set warn -1", 0,
   {"Warning level now : 2", "Warning level now : 1", "Warning level now : 2"}},
  {"warn_usage_without_value", {}, "set warning", 0,
   {"Set WARNING level", "Usage: set warning  0 | 1 | 2", "Warning level now : 0"}},
  {"margin_below_range_is_refused", {}, "set margin 78", 0,
   {"Margin value 78 is out of the valid range 79 .. screenwidth",
    "MARGIN, number of characters per line: AUTOMATIC  ("}},
  {"margin_zero_is_automatic", {}, "set margin 0", 0,
   {"MARGIN, number of characters per line: AUTOMATIC  ("}, {"out of the valid range"}},
  {"menu_five_is_delayed_plus_right_move", {}, "set menu 5", 0,
   {"Menu style is now : 4 = Delayed dropdown, on moving left/right only",
    "             plus : 1 = Move right to next dropdown, don't open submenu"}},
  {"menu_r_only_adds_right_move", {}, "set menu r", 0,
   {"Menu style is now : 0 = Auto dropdown on moving and activation",
    "             plus : 1 = Move right to next dropdown"}},
  {"menu_digit_sets_right_move_from_bit_zero", {}, "set menu 5#set menu 2#set warn 1", 0,
   {"plus : 1", "Menu style is now : 2 = No auto dropdown, requires <Enter>\n\n"
                "Quarn Linux  1.0  : Executing: set warn 1"}},
  {"expert_toggles", {}, "set exp t#set exp toggle#set expert on", 0,
   {"Expert UImode now : 'ON   (expert)'", "Expert UImode now : 'OFF (basic)'",
    "Expert UImode now : 'ON   (expert)'"}},
  {"error_strategy", {}, "set error ignore#set error c#set error x", 0,
   {"Error Strategy now: 'IGNORE'", "Error Strategy now: 'CONFIRM'", "Error Strategy now: 'QUIT'"}},
  {"on_off_properties", {},
   "set pt0 on#set floppy 1#set logauto ON#set gpt off#set var 0", 0,
   {"PT0 Show mode now : 'ON'", "Use Floppy (A:/B:) now : 'ON'", "LOG auto numbering now : 'ON'",
    "GPT auto mode now : 'OFF'", "$var resolve  now : 'OFF'"}},
  {"on_off_usage_without_value", {}, "set gpt", 0,
   {"Set GPT automatic mode", "Usage: set gpt on | off", "GPT auto mode now : 'ON'"}},
  {"geo_resets_and_shows_all_disks", {}, "set geo on", 0,
   {"GEO-calc mode now : 'ON'", "Resulting geometry for all disks:"}},
  {"synclvm_is_fixed", {}, "set synclvm on", 0, {"Synclvm  mode     : OFF"}},
  {"skipfs_upper_case", {}, "set skipfs fat32 ntfs", 0,
   {"SKIPFS filesystems now : 'FAT32 NTFS   '"}},
  {"radix_lists_number_classes", {}, "set radix", 0,
   {"Quarn number classes for set radix (HEX when set):", "    32 = Quarn partition type values"}},
  {"variable_resolution_off_leaves_names", {}, "say $_version#set var off#say $_version", 0,
   {"1000\n", "$var resolve  now : 'OFF'", "$_version\n"}},
  {"separator_holds_for_later_lines", {}, nullptr, 0,
   {"Current separator : '!'", "first\n", "second\n"}, {}, kLines,
   "set sep !\nsay first!say second\nquit\n"},
};

// The row's name becomes the last part of the test's name, as in Set/SetPropsE2e.Runs/align_mib.
// GoogleTest accepts only letters, digits and underscores there and wants each name once in the
// suite, so a row named with a blank or a dash, or a repeated name, stops the test program from
// registering its tests.
INSTANTIATE_TEST_SUITE_P(Set, SetPropsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });
}
