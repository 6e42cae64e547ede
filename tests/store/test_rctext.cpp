// Result-code lines: the head, the text chosen by the low 16 bits, the
// sector position, the quit marker and the standard-output form.
#include "store/rctext.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace
{
// A line depends on switches in qrna and on the default store, so both are put into a known state.
// Store 1 is left unlinked so that no sector position is added to a line.
class ResultText : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->stdoutProgress = 0;
    qrna->lineMode       = 0;
    qrna->readOnly       = 0;
    qrntInitStoreInfo();
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
  }
  // The standard-output test turns both switches on. Left that way, they would change the form of
  // the lines in whatever runs next.
  void TearDown() override
  {
    qrna->stdoutProgress = 0;
    qrna->lineMode       = 0;
  }

  // The returned text is copied into a std::string before buf goes out of scope.
  static std::string line(ULONG code)
  {
    char buf[QRN_RCSTRING_SIZE];
    return qrnGetRcString(code, buf);
  }
};

TEST_F(ResultText, LinesOfCodes)
{
  errno = ENOENT;
  const std::string noSuchFile = strerror(ENOENT);
  struct
  {
    // The low 16 bits are printed as a signed decimal, padded to five places, and then as four hex
    // digits: 0x8000 gives -32768, while 0x2001 gives 8193. A code without a text, such as 222,
    // shows as an unknown error.
    ULONG       code;
    std::string expected;
  } cases[] = {
    // The default store is linked to nothing: no position, no store line.
    {245,                          "\nMsg: 245   = 00F5 : SN exceeds current limit"},
    {2,                            "\nMsg: 2     = 0002 : File not found"},
    {0x10002,                      "\nMsg: 2     = 0002 : File not found"},          // only the low 16 bits count
    {107,                          "\nMsg: 107   = 006B : Wrong disk is in the drive"},
    {222,                          "\nMsg: 222   = 00DE : Unknown error"},
    {23,                           "\nMsg: 23    = 0017 : CRC error"},
    {RC_QUIT_BIT,                  "\nMsg: 0     = 0000 : No error (and QUITing)"},
    {219 | RC_QUIT_BIT,            "\nMsg: 219   = 00DB : Object is Read-Only, or can not be locked (and QUITing)"},
    {0x8000,                       "\nMsg: -32768 = 8000 : Unknown error"},
    {0x2001,                       "\nMsg: 8193  = 2001 : Physical disk is not accessible (locked)"},
    {rc_app_quit,                  "\nMsg: 229   = 00E5 : Invalid external command or parameter"},
    {rc_not_a_cmd,                 "\nMsg: 1041  = 0411 : Not an executable program/batch/script file"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(line(c.code), c.expected) << c.code;
  }
  // Code 0xFFFF takes its text from errno, which the calls in the loop may have changed, so it is
  // set again just before use.
  errno = ENOENT;
  EXPECT_EQ(line(0xFFFF), "\nMsg: -1    = FFFF : " + noSuchFile);
}

TEST_F(ResultText, PositionIsTheLastRefusedSectorOfTheDefaultStore)
{
  sti[1].Type = QRNST_PHYSDISK;
  (void)qrntLogicalLimits(1, 2048, 4095);
  // The conversion is called for its side effect of recording the refused sector. The area 2048 to
  // 4095 holds 2048 sectors, so LSN 5000 (0x1388) lies outside it, and the position shown is 5000
  // + 2048 = 7048 (0x1b88).
  EXPECT_EQ(qrntLSN2Psn(1, 5000), ~0ULL);
  std::string text = line(rc_psn_limit);
  EXPECT_NE(text.find("SN exceeds current limit at Lsn:0x01388 = PSN:0x01b88\n"), std::string::npos) << text;
}

TEST_F(ResultText, StandardOutputModeHasItsOwnHead)
{
  qrna->stdoutProgress = 1;
  qrna->lineMode       = 1;
  EXPECT_TRUE(qrnGuiStdOut());
  // This head has no leading line break and no hex value, and it pads the number to four places.
  EXPECT_EQ(line(2), "Message    2 : File not found");
  EXPECT_EQ(line(245), "Message  245 : SN exceeds current limit");

  qrna->lineMode = 0;                       // windowed: the front end does not read stdout
  EXPECT_FALSE(qrnGuiStdOut());
}

TEST_F(ResultText, ExplainPrintsTheLineAndAnEmptyOne)
{
  qrntest::PrintCapture cap;
  qrnExplainRC(0);
  // The line builder does give a text for the quit bit alone, but nothing is printed here when the
  // low 16 bits are 0.
  qrnExplainRC(RC_QUIT_BIT);
  EXPECT_EQ(cap.text(), "");
  qrnExplainRC(2 | RC_QUIT_BIT);
  EXPECT_EQ(cap.text(), "\nMsg: 2     = 0002 : File not found (and QUITing)\n\n");
  cap.clear();
  qrnGuiStdMessage("done");
  EXPECT_EQ(cap.text(), "done\n");
}

TEST_F(ResultText, EveryScriptConstantHasItsCodeAndText)
{
  struct
  {
    const char *name;
    ULONG       code;
  } constants[] = {
    {"rc_ok", 0}, {"rc_file_not_found", 2}, {"rc_path_not_found", 3}, {"rc_too_many_files", 4},
    {"rc_access_denied", 5}, {"rc_invalid_handle", 6}, {"rc_no_more_files", 18},
    {"rc_write_protect", 19}, {"rc_not_ready", 21}, {"rc_crc", 23}, {"rc_seek", 25},
    {"rc_sector_not_found", 27}, {"rc_write_fault", 29}, {"rc_read_fault", 30},
    {"rc_gen_failure", 31}, {"rc_file_sharing", 32}, {"rc_lock_violation", 33},
    {"rc_wrong_disk", 34}, {"rc_error", 200}, {"rc_invalid_file", 202}, {"rc_invalid_path", 203},
    {"rc_invalid_data", 207}, {"rc_alloc_error", 208}, {"rc_syntax_error", 210},
    {"rc_invalid_drive", 215}, {"rc_pending", 217}, {"rc_failed", 218}, {"rc_no_compress", 223},
    {"rc_no_initialize", 224}, {"rc_aborted", 225}, {"rc_bad_option_char", 226},
    {"rc_too_many_args", 227}, {"rc_display_change", 228}, {"rc_app_quit", 229},
    {"rc_value_error", 231}, {"rc_not_found", 232}, {"rc_list_empty", 233}, {"rc_no_script", 234},
    {"rc_no_device", 244}, {"rc_psn_limit", 245}, {"rc_st_mismatch", 246}, {"rc_reboot_req", 248},
    {"rc_user_abort", 249}, {"rc_no_change", 250}, {"rc_cmd_failed", 252}, {"rc_cmd_warning", 254},
    {"rc_not_a_cmd", 1041},
  };
  for (const auto &c : constants)
  {
    const QRNRCTEXT *e = qrnRcEntry(c.code);
    // The lookup returns null for a code without an entry, so the test must stop before e is read.
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_STREQ(e->constant, c.name);
    EXPECT_GT(strlen(e->text), 0u) << c.name;
    // The start value matches no listed code and so exposes a lookup that reports success without
    // storing anything. Starting from 0 would hide that for rc_ok.
    ULONG code = 0xDEAD;
    EXPECT_TRUE(qrnRcByName(c.name, &code)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
  ULONG code = 0;
  EXPECT_TRUE(qrnRcByName("RC_CMD_UNKNOWN", &code));        // a constant without a text
  EXPECT_EQ(code, 222u);
  // Name and text are separate: the name above yields 222, but the code has no entry, which fits
  // the unknown-error line expected for it earlier.
  EXPECT_EQ(qrnRcEntry(222), nullptr);
  EXPECT_FALSE(qrnRcByName("rc_quit", &code));
  for (ULONG plain : {15u, 50u, 131u, 201u, 205u, 206u, 219u, 253u, 0x2001u})
  {
    const QRNRCTEXT *e = qrnRcEntry(plain);
    ASSERT_NE(e, nullptr) << plain;
    // These codes have a text but no script name, so a user of the entry must expect a null
    // constant.
    EXPECT_EQ(e->constant, nullptr) << plain;
  }
}
}
