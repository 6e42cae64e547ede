// The status lines after each command at the prompt, as the program prints
// them: with nothing open, after a failure, on an image and with a base.
#include "tests/command/image_cases.h"

namespace
{
using imgcase::Case;

class StatusLineE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(StatusLineE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

// At the prompt, so without the automatic quit of the default switches.
const char *kPrompt = "-d- -b -w- -B-";

const Case kCases[] = {
  {"nothing_open_after_success", {}, nullptr, 0,
   {"Executing: rem x",
    "\n          Store A : Unused : --                   mode=FDISK     ",
    "\nRC:0      <Enter> : 0x00000000   up=0x00000000  this=0x00000000  Base=0x00000000  Xtra=0x00000000\n",
    "Executing: quit"},
   {}, kPrompt, "rem x\nquit\n"},
  {"failure_signed_and_hex", {}, nullptr, 0,
   {"Executing: nosuchword", "\nRC:1041  = 0x411  : 0x00000000   up="}, {}, kPrompt, "nosuchword\nquit\n"},
  {"image_is_read_only", {"cmd_disk.img"}, nullptr, 0,
   {"Executing: im cmd_disk.img", "\nRead-Only Store A : Image  : cmd_disk.img         mode=FDISK"}, {},
   kPrompt, "im cmd_disk.img\nquit\n"},
  {"base_is_the_psn_of_lsn_0", {"cmd_fat16.img"}, nullptr, 0,
   {"Executing: base 4", "  Base=0x00000004  Xtra="}, {}, kPrompt, "im cmd_fat16.img\nbase 4\nquit\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatusLineE2e, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
}
