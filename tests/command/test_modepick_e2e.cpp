// The mode a bare image opens in when its first sector is no boot record:
// a swap area is known by the signature at the end of its first 4 KiB,
// and -fs: names the mode whatever the image holds.  The images come from
// mkswap and mke2fs.
#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"

namespace
{
const char kSwap[] = "truncate -s 8M s.img && mkswap -L sw s.img >/dev/null 2>&1";
const char kExt[]  = "mke2fs -q -F -t ext4 e.img 16M";

const qrne2e::Case kCases[] = {
  {"bare_swap_opens_in_swap_mode", "im -R s.img#super", 0,
   {"SWAP superblock", "Linux SWAP type   : SWAPSPACE2"}, {"AUXiliary", "No filesystem known"}, {}, nullptr,
   nullptr, nullptr, kSwap},
  {"fs_switch_forces_aux_on_ext", "im -R e.img -fs:AUX", 0,
   {"Using Quarn generic/auxiliary analysis mode for 'AUX'"}, {"Groups FreeInodes"}, {}, nullptr, nullptr, nullptr,
   kExt},
  {"fs_switch_forces_ext_on_swap", "im -R s.img -fs:EXT", 0,
   {"Error reading 1st EXT Super-block"}, {"AUXiliary"}, {}, nullptr, nullptr, nullptr, kSwap},
};

class ModePick : public ::testing::TestWithParam<qrne2e::Case>
{
};

TEST_P(ModePick, Runs)
{
  qrne2e::checkCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, ModePick, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<qrne2e::Case> &info) { return std::string(info.param.name); });
}
