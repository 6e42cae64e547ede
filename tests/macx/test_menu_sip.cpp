// The macOS integrity-protection entry of the File menu: the explanation
// always, and the system's own status report only where the system has
// the protection.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "command/command.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "tests/command/batch_args.h"
#include "tests/macx/macx_calls.h"
#include "tests/support/testutil.h"
#include "ui/menu_fixed.h"

#undef uname
#undef fopen

namespace
{
// Runs the menu entry on a pretended macOS and compares two records, the text it printed and the
// commands it asked for. The fixture fills them through a print hook and a replaced command
// function, so no real command is started. The system version comes from a file below a temporary
// root, which each case rewrites before the call.
std::string              printed;
std::vector<std::string> ran;
char                     hookText[OV_PRINT_BUFSIZE];
// The callback appends, so text that arrives in several calls ends up in one string to search.
OVH_INFO hook = {hookText, sizeof(hookText), [](char *t, void *) { printed += t; }, nullptr, TRUE, FALSE,
                 nullptr, nullptr};

ULONG recordingMode(ULN64, ULN64, char *text, void *)
{
  ran.push_back(text);
  return rc_ok;
}

class MacSip : public ::testing::Test
{
protected:
  qrntest::TempDir root;

  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    OvScreenState(1);
    OvPrintHook(OVH_CLEAN, OVH_REGISTER, &hook);
    printed.clear();
    ran.clear();
    qrnEmptyHandlerTable();
    qrna->FsCommand = recordingMode;
    qrna->worklevel = 0;
    strcpy(qrnSeparatorText, "#");
    qrnMacxSetUname("Darwin", "18.2.0", "x86_64", "imac");
    qrnMacxSetRoot(root.path().c_str());
  }
  void TearDown() override
  {
    // The temporary folder goes away with the fixture, so the root must not keep its name.
    qrnMacxSetRoot(nullptr);
    OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &hook);
    qrnEmptyHandlerTable();
  }
  void version(const std::string &v)
  {
    // mkdir makes one level at a time. From the second case on the folders exist already, and that
    // failure does no harm.
    mkdir((root.path() + "/System").c_str(), 0755);
    mkdir((root.path() + "/System/Library").c_str(), 0755);
    mkdir((root.path() + "/System/Library/CoreServices").c_str(), 0755);
    qrntest::writeFile(root.file("System/Library/CoreServices/SystemVersion.plist"),
                       "<plist version=\"1.0\">\n<dict>\n\t<key>ProductVersion</key>\n\t<string>" + v +
                       "</string>\n</dict>\n</plist>\n");
  }
};
}

TEST_F(MacSip, StatusIsAskedOnlyWhereTheSystemHasTheProtection)
{
  struct Case
  {
    const char *version;
    // 10.10.5 and 10.11.0 mark the limit on both sides. 10.6.8 shows that the parts must be
    // compared as numbers, since as text "6" sorts after "11".
    bool        asks;
  } cases[] = {
    {"10.14.1", true}, {"10.11.0", true}, {"10.10.5", false}, {"10.6.8", false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.version);
    version(c.version);
    printed.clear();
    ran.clear();
    EXPECT_EQ(qrnMenuSipStatus(0), 0u);
    EXPECT_NE(printed.find("'System Integrity Protection' (SIP) will make the BOOT-DISK invisible"),
              std::string::npos) << printed;
    EXPECT_NE(printed.find("csrutil enable --without fs"), std::string::npos);
    EXPECT_NE(printed.find("hold the 'Command' and 'R' keys pressed"), std::string::npos);
    // The note about the missing program and the command exclude each other, so each case checks
    // both.
    bool none = printed.find("There is NO csrutil program") != std::string::npos;
    EXPECT_EQ(none, !c.asks);
    EXPECT_EQ(ran, c.asks ? std::vector<std::string>{"cmd csrutil status"} : std::vector<std::string>{});
    EXPECT_EQ(qrna->worklevel, 0u);
  }
}
