// The library's set properties: matching of property words, values and
// their effect on the library state, and what is left to the application.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/anchor.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/window/stdcmd.h"
#include "lib/priority.h"
#include "lib/window/scheme.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/ovwindow.h"
#include "tests/lib/cmdrun.h"
#include "tests/lib/dump_capture.h"

namespace
{
// Runs "set" commands against the library's global state. SetUp() saves the whole anchor structure
// *ovwa and starts without an output window, the tests run commands through runStdCommand() while
// a PrintCapture collects their text, and TearDown() puts settings back so that one test does not
// disturb the next.
class SetProps : public ::testing::Test
{
protected:
  void SetUp() override
  {
    saved_ = *ovwa;
    ascii7_ = OvGetAscii7Mode();
    ovwcs->style = 0;
    ovwa->sbview = 0;
    ovwa->desktop = 0;
  }
  void TearDown() override
  {
    OvSetAscii7Mode(ascii7_);
    // A colour count of 0 falls back to 16. The setters run before the saved anchor is copied
    // back, so whatever they change in *ovwa ends with the saved values.
    OvSwitchAnsiPalette((int)saved_.colors ? (int)saved_.colors : 16);
    OvScreenState(0);
    OvLogfileState(OV_LOG_ACTIVE);
    (void)OvSetPriority('S');
    *ovwa = saved_;
  }
  OVWANCHOR saved_;
  BOOL      ascii7_ = FALSE;
};

struct PropCase
{
  const char            *command;
  // 0 when the library has dealt with the property, rc_pending when the command is left to the
  // application.
  ULONG                  rc;
  // An empty string is found at position 0 of any text, so the check on the output passes without
  // a special case.
  const char            *printed;    // part of the output, "" for any
  // Called after the command has run, so it reads the state the command left behind.
  std::function<bool()>  state;      // the library state afterwards
};

TEST_F(SetProps, PropertiesAndTheirValues)
{
  // The cases run in order on one state. A value need not be taken as given: style 7 ends as 3 and
  // "history xyz" ends as mode 3, while "set prio" without a value reports the present priority.
  // "set radix" alone prints the mask and still returns rc_pending.
  const PropCase cases[] = {
    {"set style 7", 0, "\nSTYLE is currently: 3\n", [] { return ovwcs->style == 3; }},
    {"set STYLE 2", 0, "", [] { return ovwcs->style == 2; }},
    {"set hi on", rc_pending, "", [] { return true; }},        // fewer than four letters
    {"set history xyz", 0, "CLASSIC (duplicate removal and completion filtering)",
     [] { return ovwa->historyMode == 3; }},
    {"set hist plain", 0, "PLAIN ", [] { return ovwa->historyMode == 0; }},
    {"set hist 2", 0, "UNIQUE ", [] { return ovwa->historyMode == 2; }},
    {"set hist filter", 0, "FILTER ", [] { return ovwa->historyMode == 1; }},
    {"set radix H", 0, "0xffffffff", [] { return OvGetNumberRadix() == 0xFFFFFFFF; }},
    {"set radix 6", 0, "0x00000006 = 6", [] { return OvGetNumberRadix() == 6; }},
    {"set radix", rc_pending, "Number Radix class mask currently set to:", [] { return true; }},
    {"set prio", 0, "\nRelative priority : Standard\n", [] { return OvSetPriority(0) == 'S'; }},
    {"set priority high", 0, "Relative priority : High", [] { return OvSetPriority(0) == 'H'; }},
    {"set prio x", 0, "maXimum", [] { return OvSetPriority(0) == 'X'; }},
    {"set CLIPselect clipboard", 0, "currently set to: on (use CLIPBOARD)",
     [] { return ovwa->clipSelect != 0; }},
    {"set clip on", 0, "", [] { return ovwa->clipSelect != 0; }},
    {"set clip primary", 0, "off (use PRIMARY)", [] { return ovwa->clipSelect == 0; }},
    {"set selclip on", 0, "on (use CLIPBOARD)", [] { return ovwa->clipSelect != 0; }},
    {"set selclip off", 0, "off (use PRIMARY)", [] { return ovwa->clipSelect == 0; }},
    {"set ANSI-colors off", 0, "", [] { return OvGetAnsiMode() == 0; }},
    {"set ansi on", 0, "", [] { return OvGetAnsiMode() == OV_ANSI_ON; }},
    {"set asc 7", 0, "", [] { return OvGetAscii7Mode() != FALSE; }},
    {"set ascii off", 0, "", [] { return OvGetAscii7Mode() == FALSE; }},
    {"set insert off", 0, "INSERT mode currently set: off", [] { return !ovwa->insert; }},
    {"set insert 1", 0, "INSERT mode currently set: on", [] { return ovwa->insert; }},
    {"set typeahead off", 0, "TYPEahead is currently set: off", [] { return !ovwa->typeahead; }},
    {"set reset on", 0, "RESET terminal is currently set: on", [] { return ovwa->resetterm; }},
    {"set palet 88", 0, "PALETTE number of colors is currently: 88",
     [] { return ovwa->colors == 88; }},
    {"set color 5", 0, "Set color-scheme for output not supported.", [] { return ovwSbGetColorStyle() == 0; }},
    {"set screen invert", 0, "", [] { return OvScreenState(2) == 0; }},   // no output window: no screen change
    {"set screen off", 0, "", [] { return OvScreenState(2) == 1; }},
    {"set logfile off", 0, "", [] { return OvLogfileState(OV_LOG_QUERY) == OV_LOG_PAUSED; }},
    {"set scheme grey", 0, "SCHEME is currently: '", [] { return true; }},
    {"set unknownprop 1", rc_pending, "", [] { return true; }},
  };
  for (const PropCase &c : cases)
  {
    PrintCapture cap;
    EXPECT_EQ(c.rc, runStdCommand(c.command)) << c.command;
    EXPECT_NE(std::string::npos, cap.text().find(c.printed)) << c.command << "\n" << cap.text();
    EXPECT_TRUE(c.state()) << c.command;
    // "set screen off" would otherwise leave the screen off for the cases after it.
    OvScreenState(0);
  }
}

TEST_F(SetProps, ValuelessPropertiesShowUsageAndState)
{
  // These texts show the present state along with the usage, so they rely on the state the test
  // starts from: screen on, logfile on and 8-bit ASCII. The state functions return true because
  // the check here is on the text.
  const PropCase cases[] = {
    {"set screen", 0, "Usage: set screen  on | off | invert | bright | swapblue  (toggle!)\n\n"
                      "Screen output is switched on\n", [] { return true; }},
    {"set logfile", 0, "LOGFILE is currently on\n", [] { return true; }},
    {"set ansi", 0, "ANSI is currently ", [] { return true; }},
    {"set asc", 0, "ASCII is currently 8-bit\n", [] { return true; }},
    {"set clip", 0, " Usage: set clip on | off\n", [] { return true; }},
    {"set hist", 0, "HISTORY behaviour is currently: ", [] { return true; }},
    {"set style", 0, "0=double 1=3d 2=halfblock 3=fullblock", [] { return true; }},
  };
  for (const PropCase &c : cases)
  {
    PrintCapture cap;
    EXPECT_EQ(c.rc, runStdCommand(c.command)) << c.command;
    EXPECT_NE(std::string::npos, cap.text().find(c.printed)) << c.command << "\n" << cap.text();
  }
}

TEST_F(SetProps, SetAloneListsPropertiesForTheApplicationToo)
{
  PrintCapture cap;
  // The library has printed its own list by now, but rc_pending still hands the command on, so
  // that the application can add its properties.
  EXPECT_EQ((ULONG)rc_pending, runStdCommand("set"));
  const std::string &t = cap.text();
  EXPECT_NE(std::string::npos, t.find("Usage:      set   property     value\n"));
  size_t asc  = t.find("  ASCii-7bit      : on     |   off\n");
  size_t clip = t.find("  CLIPselect      : on     |   off | clipboard | primary\n");
  size_t hist = t.find("  HISTORY  mode   :");
  // The positions are compared below, which checks that the properties are listed in the order
  // ASCII, CLIPselect, HISTORY.
  ASSERT_NE(std::string::npos, asc);
  EXPECT_LT(asc, clip);
  EXPECT_LT(clip, hist);
  EXPECT_NE(std::string::npos, t.find("  COLOR  output   : numeric-value, range 0 .. 8\n\n"));
}
}
