// The two status lines after a command: the store and what it shows, the
// mode, the metadata mark, the result (signed and hex) and the navigation
// sectors, on stores bound to a disk this test maps and to nothing.
#include "command/statusline.h"

#include "lib/print.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <regex>
#include <string>
#include <unistd.h>

namespace
{
// The status line is built from globals: the default store, its sti entry, nav and the colour
// mode. The fixture sets them to a known state before each test, so that a test changes only the
// values it is about and can compare whole lines.
class StatusLine : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrntInitStoreInfo();
    // Store 1 is the one shown as "Store A"; the disk test later switches to store 2, shown as B.
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
    savedNav_ = nav;
    // The all-ones value is what the second line shows as SLT-NextPg; the zero sectors print as
    // 0x00000000.
    nav       = {0, ~0ULL, 0, 0, 0, 0, 0, QRN_NO_HIT};
  }
  void TearDown() override
  {
    qrntest::closeStoresAndMappings();
    nav = savedNav_;
    OvSetAnsiMode(OV_ANSI_OFF);
  }
  static std::string lines(ULONG rc)
  {
    qrntest::PrintCapture out;

    qrnOvPrintStatusLine(rc);
    return out.text();
  }
  // The first line with its time stamp replaced by T.
  static std::string first(const std::string &text)
  {
    // The text starts with a newline, so the search begins at 1 to find the end of the first
    // visible line: "\nA\nB\n" gives "\nA\n" here and "B\n" in second(). Without another newline,
    // npos + 1 wraps to 0, and this part is empty while second() returns everything.
    std::string line = text.substr(0, text.find('\n', 1) + 1);

    // The stamp differs from run to run; with a fixed T in its place the rest of the line can be
    // compared exactly.
    return std::regex_replace(line, std::regex("[0-9]{8}-[0-9]{6} "), "T ");
  }
  static std::string second(const std::string &text) { return text.substr(text.find('\n', 1) + 1); }

  QRNNAVINFO savedNav_;
};

TEST_F(StatusLine, NothingOpen)
{
  std::string text = lines(0);

  EXPECT_EQ(first(text), "\n          Store A : Unused : --                   mode=FDISK     T  \n");
  EXPECT_EQ(second(text), "RC:0      <Enter> : SLT-NextPg   up=0x00000000  this=0x00000000  "
                          "Base=0x00000000  Xtra=0x00000000\n");
}

TEST_F(StatusLine, ResultIsSignedAndHex)
{
  // The low 16 bits are read as signed: 0x8001 is 32769 - 65536 = -32767. The decimal number is
  // padded to six columns, which -32767 fills completely.
  struct Case
  {
    ULONG       rc;
    const char *shown;
  } cases[] = {
    {0xFFFF, "RC:-1    = 0xFFFF : "},
    {226, "RC:226   = 0xE2   : "},      // a quit request keeps only its code
    {1041, "RC:1041  = 0x411  : "},
    {0x8001, "RC:-32767= 0x8001 : "},
  };
  for (const Case &c : cases)
  {
    std::string text = second(lines(c.rc));

    // Only the start is compared, since the navigation values after it have a test of their own.
    EXPECT_EQ(text.substr(0, strlen(c.shown)), c.shown) << c.rc;
  }
}

TEST_F(StatusLine, ResultInRedSuccessInGreen)
{
  OvSetAnsiMode(OV_ANSI_ON);
  // The padding of a failing code lies inside the coloured span, that of a zero after the reset,
  // so the two expected strings differ in more than the colour.
  std::string fail = "RC:" + std::string(ansi[12]) + "5     " + ansi[OV_ANSI_RESET] + "= 0x5    : ";
  std::string ok   = "RC:" + std::string(ansi[10]) + "0" + ansi[OV_ANSI_RESET] + "      <Enter> : ";
  std::string raw;
  char        buf[8192];
  OVH_INFO    hook = {};

  hook.buffer   = buf;
  hook.size     = sizeof(buf);
  // The lambda captures nothing, so that it converts to a plain function pointer; the string to
  // append to comes in through userdata.
  hook.callback = [](char *text, void *self) { *static_cast<std::string *>(self) += text; };
  hook.userdata = &raw;
  hook.active   = TRUE;
  OvPrintHook(OVH_RAW, OVH_REGISTER, &hook);
  qrnOvPrintStatusLine(5);
  qrnOvPrintStatusLine(0);
  // The hook points at locals of this test, so it has to be taken out before they go out of scope,
  // and before any check that could leave early.
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &hook);
  EXPECT_NE(raw.find(fail), std::string::npos);
  EXPECT_NE(raw.find(ok), std::string::npos);
}

TEST_F(StatusLine, NavigationValues)
{
  nav.down     = 0x1234;
  // Nine hex digits do not fit after "0x" in ten columns, so the value is shown as 0100000000
  // without the prefix and the columns stay aligned.
  nav.up       = 0x100000000ULL;
  nav.this_    = 0x20;
  nav.xtra     = 7;
  // One field shows up in both lines: the 5 before the time stamp in the first, the ^ behind this=
  // in the second.
  nav.thisInfo = 0x8005;              // a metadata sector, entry 5
  std::string text = lines(0);

  EXPECT_EQ(first(text), "\n          Store A : Unused : --                   mode=FDISK   5 T  \n");
  EXPECT_EQ(second(text), "RC:0      <Enter> : 0x00001234   up=0100000000  this=0x00000020^ "
                          "Base=0x00000000  Xtra=0x00000007\n");
}

TEST_F(StatusLine, MediumFromTheDriveText)
{
  // A letter and colon count as a volume only when nothing follows, so "C:x" is an image. The
  // /dev/ prefix matches in upper case too, and a leading blank or dash means unused.
  struct Case
  {
    const char *drive;
    const char *kind;
  } cases[] = {
    {"C:", "Volume : "},
    {"/DEV/sdb1", "Device : "},
    {" x", "Unused : "},
    {"-", "Unused : "},
    {"disk.img", "Image  : "},
    {"C:x", "Image  : "},
  };
  for (const Case &c : cases)
  {
    char expect[64];

    snprintf(expect, sizeof(expect), " : %s%-18s   mode=", c.kind, c.drive);
    // The text is written straight into the store's entry; nothing is opened, so these names need
    // not exist.
    strcpy(sti[1].Fsi.drive, c.drive);
    EXPECT_NE(first(lines(0)).find(expect), std::string::npos) << c.drive;
  }
}

TEST_F(StatusLine, DiskOfTheMediaMap)
{
  // a short folder: a physical disk's path must fit the map's 31 characters
  qrntest::TempDir dir("/tmp");
  std::string      path = dir.file("disk");
  int         fd   = open(path.c_str(), O_CREAT | O_WRONLY, 0644);

  ASSERT_GE(fd, 0);
  // Four MiB make 8192 sectors of 512 bytes, room enough for the partition at 2048 to 4095 used
  // below.
  ASSERT_EQ(ftruncate(fd, 4 << 20), 0);
  close(fd);
  ASSERT_EQ(qrnAddMediaMapping(QRNM_PHYS, 0, 0, path.c_str(), NULL, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(1, 1, FALSE, FALSE), rc_ok);
  sti[1].Fsi.disknr = 1;
  EXPECT_EQ(first(lines(0)), "\nReadWrite Store A : PhysDisk : 1 PartId 00 = --   mode=FDISK     T  \n");

  // a partition of it, read-only, on store B, with its base
  ASSERT_EQ(qrntOpenDisk(2, 1, FALSE, FALSE), rc_ok);
  // The line describes the default store, so without this switch it would still show store A.
  ASSERT_EQ(qrntSetDefaultStore(2), rc_ok);
  (void)qrntLogicalLimits(2, 2048, 4095);
  (void)qrntSetReadOnly(2, FALSE, TRUE);
  sti[2].Fsi.disknr = 1;
  sti[2].Fsi.partid = 3;
  strcpy(sti[2].Fsi.drive, "E:");
  strcpy(sti[2].Fsi.mode, "HPFS386");   // cut to five
  std::string text = lines(0);
  EXPECT_EQ(first(text), "\nRead-Only Store B : PhysDisk : 1 PartId 03 = E:   mode=HPFS3     T  \n");
  // The base is the first sector of the limits set above, 2048 = 0x800.
  EXPECT_NE(second(text).find("  Base=0x00000800  "), std::string::npos);

  // The temporary folder is a local and goes away before TearDown runs, so the stores and mappings
  // on its file are closed here first.
  qrntest::closeStoresAndMappings();
}
}
