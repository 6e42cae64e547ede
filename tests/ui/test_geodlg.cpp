// The geometry and CHS-style dialogs on the virtual screen: the geo
// commands the presets and the reset build, what the dialog shows of the
// store's geometries, and the remembered CHS style.
#include "tests/ui/dlgharness.h"

#include "lib/args.h"
#include "lib/keys.h"
#include "partition/snnumber.h"
#include "store/store.h"
#include "ui/diskdlgs.h"
#include "ui/optdlg.h"

using namespace dlgtest;

namespace
{
bool shows(const std::string &text)
{
  return screenText().find(text) != std::string::npos;
}

class GeoDialog : public Dialogs
{
protected:
  void SetUp() override
  {
    Dialogs::SetUp();
    saved_ = sti[qrntGetDefaultStore()];
  }
  void TearDown() override
  {
    sti[qrntGetDefaultStore()] = saved_;
    Dialogs::TearDown();
  }
  // Logical and system geometry, and the size the medium reports.
  void store(ULONG c, ULONG h, ULONG s, ULONG sc, ULONG sh, ULONG ss, ULN64 raw)
  {
    QRNSTOREINFO &si = sti[qrntGetDefaultStore()];
    si.Type        = QRNST_RAWFILE;
    si.GeoCyls     = c, si.GeoHeads = h, si.GeoSecs = s;
    si.SysCyls     = sc, si.SysHeads = sh, si.SysSecs = ss;
    si.Bpsector    = 512, si.SysBpsector = 512;
    si.Sectors     = raw;
  }
  QRNSTOREINFO saved_;
};
}

TEST_F(GeoDialog, SetGeometryCommands)
{
  struct Case
  {
    const char           *what;
    std::function<void()> input;
    const char           *command;
  };
  const Case cases[] = {
    {"the preset of the store with Set Geometry", [] { key(k_ENTER); }, "geo ? 255 63"},
    {"reset to the system geometry", [] { clickOn("Reset to system geometry"); key(k_ENTER); }, "geo 1024 255 63"},
    {"another preset", [] { clickOn("240/63"); key(k_ENTER); }, "geo ? 240 63"},
    {"custom values typed", [] {
       clickOn("Custom geometry");
       clickOn("#Heads", 1);
       key(k_END);
       for (int i = 0; i < 5; i++) key(k_BACKSP);
       type("16");
       clickOn("Set Geometry");
     },
     "geo ? 16 63"},
  };
  for (const Case &c : cases)
  {
    store(2000, 255, 63, 1024, 255, 63, 2000ULL * 255 * 63);
    commands().clear();
    levels().clear();
    c.input();
    key(k_ESCAPE);
    EXPECT_EQ(qrnGeoDialog(), 0u) << c.what;
    expectOneCommand(c.what, c.command);
  }
}

TEST_F(GeoDialog, WhatTheDialogShows)
{
  // The 255/32 store opens on its preset; a 255/255 choice fills both
  // fields at once.
  store(2000, 255, 32, 1024, 255, 63, 6442450944ULL);
  atThisPoint([] {
    EXPECT_TRUE(shows("(*) USB/SSD/4Kb-sectors   255/32")) << screenText();
    EXPECT_TRUE(shows("3072.0 GiB as reported by the OS    (includes partial cylinder)"))
      << "3 TiB in full, not its low 32 bits\n" << screenText();
  });
  clickOn("255/255");
  atThisPoint([] { EXPECT_TRUE(shows("calculated   255       255")) << screenText(); });
  key(k_ESCAPE);
  EXPECT_EQ(qrnGeoDialog(), 0u);
  EXPECT_TRUE(commands().empty());

  // Equal logical and system geometry: no system line, no reset.
  store(1024, 255, 63, 1024, 255, 63, 1024ULL * 255 * 63);
  atThisPoint([] {
    EXPECT_FALSE(shows("Reset to system geometry")) << screenText();
    EXPECT_FALSE(shows("for  system geometry")) << screenText();
    EXPECT_TRUE(shows("for logical geometry")) << screenText();
    EXPECT_FALSE(shows("partial cylinder")) << screenText();
  });
  // All three fields cleared only refreshes the dialog.
  for (const char *field : {"#Cylinders", "#Heads", "#Sect/track"})
  {
    clickOn(field, 1);
    key(k_END);
    for (int i = 0; i < 12; i++) key(k_BACKSP);
  }
  clickOn("Set Geometry");
  key(k_ESCAPE);
  EXPECT_EQ(qrnGeoDialog(), 0u);
  EXPECT_TRUE(commands().empty()) << commands()[0];
  EXPECT_TRUE(events().empty());
}

TEST_F(Dialogs, ChsStyleDialog)
{
  ULONG savedStyle = qrna->chsStyle;
  ULONG style      = 7;

  key(k_ESCAPE);
  EXPECT_EQ(qrnChsStyleDialog(TRUE, &style), 250u);
  EXPECT_EQ(style, 7u) << "Cancel leaves the style";

  clickOn("PowerQuest");
  key(k_ENTER);
  EXPECT_EQ(qrnChsStyleDialog(TRUE, &style), 0u);
  EXPECT_EQ(style, 1u);

  clickOn("Microsoft Windows");
  clickOn("Make this default");
  key(k_ENTER);
  EXPECT_EQ(qrnChsStyleDialog(TRUE, &style), 0u);
  EXPECT_EQ(style, 2u);
  EXPECT_EQ(qrna->chsStyle, 2u);

  // From now on a call without reset answers at once, also through the
  // option parser for an option without value; "!" asks again.
  titles().clear();
  style = 0;
  EXPECT_EQ(qrnChsStyleDialog(FALSE, &style), 0u);
  EXPECT_EQ(style, 2u);
  qrna->chsStyle = 0;
  ASSERT_EQ(OvaParseCommandString("cr log 0x83 -c", TRUE, nullptr), rc_ok);
  EXPECT_EQ(qrnGetChsStyle('c', OVA_SEL_CURRENT, FALSE), 2u);
  (void)OvaDropParsedCommand(FALSE);
  EXPECT_TRUE(titles().empty()) << titles()[0];
  ASSERT_EQ(OvaParseCommandString("cr log 0x83 -c:!", TRUE, nullptr), rc_ok);
  clickOn("IBM (FDISK");
  clickOn("Make this default");          // off again
  key(k_ENTER);
  EXPECT_EQ(qrnGetChsStyle('c', OVA_SEL_CURRENT, FALSE), 0u);
  EXPECT_EQ(titles().size(), 1u);
  (void)OvaDropParsedCommand(FALSE);
  style = 7;
  key(k_ESCAPE);
  EXPECT_EQ(qrnChsStyleDialog(FALSE, &style), 250u) << "the reset forgot the default";
  EXPECT_TRUE(events().empty());
  qrna->chsStyle = savedStyle;
}

TEST(GeoDialogPlain, NeedsTheWindowedApplication)
{
  ASSERT_EQ(ovwa->desktop, 0u);
  EXPECT_EQ(qrnGeoDialog(), rc_cmd_failed);
}
