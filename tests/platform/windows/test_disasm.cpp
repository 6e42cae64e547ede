// The Windows build's decoder (diStorm compiled from its sources) gives the
// disassembler view the same lines as the Linux build's library.
#include <gtest/gtest.h>

#include "tests/ui/disasm_cases.h"

TEST(WinDisassembly, SameListingAsTheLinuxBuild)
{
  EXPECT_EQ(disasmcase::lines(0, 18), disasmcase::expected());
}
