// Object options and file selections: which command an option letter
// turns into, that a name stays one argument or is refused, and what a
// selection text filters.  The multi-command runner is replaced by a
// recorder, so the commands are checked as text without opening anything.
#include "partition/fselparse.h"
#include "partition/objtarget.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/modecalls.h"
#include "store/store.h"
#include "tests/partition/diskmodel.h"
#include "tests/support/capture.h"
#include "tests/support/withcommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ranCommands;
ULONG                    runnerResult = rc_ok;
}

// Stands for the command interpreter's runner in this program.
static ULONG objRecordCommand(char *cmd, ULONG, BOOL, BOOL, BOOL)
{
  ranCommands.push_back(cmd);
  return runnerResult;
}

namespace
{
// Disk 1 holds PIDs 1 and 2, disk 2 PID 3; disk 2 is the current disk.
class Objects : public DiskModelTest
{
protected:
  void SetUp() override
  {
    qrntMode.multiCommand = objRecordCommand;
    memset(disks_, 0, sizeof(disks_));
    memset(parts_, 0, sizeof(parts_));
    for (USHORT pid = 1; pid <= 3; pid++)
    {
      parts_[pid - 1].id     = pid;
      parts_[pid - 1].disknr = (pid < 3) ? 1 : 2;
    }
    disks_[1].firstpart = 1;
    disks_[2].firstpart = 3;
    useModel(disks_, 2, parts_, 3);
    sti[qrntGetDefaultStore()].Fsi.disknr = 2;
    sti[qrntGetDefaultStore()].Fsi.partid = 0;
    sti[qrntGetDefaultStore()].Fsi.object = QRNOBJ_DISK;
    strcpy(sti[qrntGetDefaultStore()].Fsi.drive, "--");
    resolve_    = qrna->resolveVars;
    ranCommands.clear();
    runnerResult = rc_ok;
  }

  void TearDown() override
  {
    qrna->resolveVars = resolve_;
    DiskModelTest::TearDown();
  }

  QRNDISKINFO disks_[3];
  QRNPARTINFO parts_[3];
  ULN64       resolve_ = 1;
};

struct OpenCase
{
  const char *command;
  const char *letters;
  ULONG       rc;
  const char *open;           // the command built
  const char *message;        // a text that must be printed, or ""
};

TEST_F(Objects, OptionLettersBecomeOpenCommands)
{
  const OpenCase cases[] = {
    {"x -D:2", "DPVI", rc_ok, "disk -Q -q 2", ""},
    {"x -P:3", "DPVI", rc_ok, "part -Q -q -a- 3#alloc -echo- @", ""},
    {"x -P:C:", "DPVI", rc_ok, "part -Q -q -a- 'C:'#alloc -echo- @", ""},
    {"x -V:D:", "DPVI", rc_ok, "vol  -Q    -a- 'D:'#alloc -echo- @", ""},
    {"x -I:disk.img", "DPVI", rc_ok, "im   -Q -B -R- 'disk.img'", ""},
    {"x -I:'my disk.img'", "DPVI", rc_ok, "im   -Q -B -R- 'my disk.img'", ""},
    {"x -I:\"it's.img\"", "DPVI", rc_ok, "im   -Q -B -R- \"it's.img\"", ""},
    {"x -d:2", "dpvi", rc_ok, "disk -Q -q 2", ""},
    {"x -d:2", "DPVI", rc_ok, "", ""},                 // another option, not an object
    {"x", "DPVI", rc_ok, "", ""},
    {"x -D:2", "", rc_ok, "", ""},
    {"x -P", "DPVI", rc_no_change, "", ""},
    {"x -I", "DPVI", rc_no_change, "", ""},
    {"x -D:2 -P:3", "DPVI", rc_value_error, "", "You can only use one of the"},
    {"x -D:abc", "DPVI", rc_value_error, "", ""},      // a disk is a number
    {"x -V:3", "DPVI", rc_value_error, "", ""},        // a volume is a name
    {"x -P:0", "DPVI", rc_value_error, "", ""},
    {"x -I:''", "DPVI", rc_value_error, "", ""},
    // Names the quoting cannot keep as one argument are refused.
    {"x -I:'a#b.img'", "DPVI", rc_value_error, "", "contains the command separator '#'"},
    {"x -P:'C:#wipe'", "DPVI", rc_value_error, "", "contains the command separator '#'"},
    {"x -I:'a$b.img'", "DPVI", rc_value_error, "", "contains '$' or '{{'"},
    {"x -V:'{{1}}'", "DPVI", rc_value_error, "", "contains '$' or '{{'"},
  };

  for (const OpenCase &c : cases)
  {
    withCommand(c.command, [&] {
      qrntest::PrintCapture out;
      char                  cmd[QRN_OBJ_CMD_SIZE] = "junk";

      EXPECT_EQ(c.rc, qrnGetObjectOpenCmd(c.letters, cmd)) << c.command;
      EXPECT_STREQ(c.open, cmd) << c.command;
      EXPECT_NE(std::string::npos, out.text().find(c.message)) << c.command << "\n" << out.text();
    });
  }
}

TEST_F(Objects, DollarNamesPassWhileVariablesAreNotResolved)
{
  qrna->resolveVars = 0;
  withCommand("x -I:'a$b.img'", [&] {
    char cmd[QRN_OBJ_CMD_SIZE];

    EXPECT_EQ(rc_ok, qrnGetObjectOpenCmd("DPVI", cmd));
    EXPECT_STREQ("im   -Q -B -R- 'a$b.img'", cmd);
  });
}

TEST_F(Objects, SetObjectCurrentRunsTheCommandOrKeepsTheObject)
{
  struct Case
  {
    const char *command;
    ULONG       runner;       // what the opening command gives
    BOOL        verbose;
    ULONG       rc;
    size_t      runs;
    const char *message;
  };
  const Case cases[] = {
    {"x -P", rc_ok, TRUE, rc_ok, 0, ""},                 // the open object stays
    {"x", rc_ok, TRUE, rc_ok, 0, ""},
    {"x -D:2", rc_ok, TRUE, rc_ok, 1, ""},
    {"x -I:e.img", rc_invalid_data, TRUE, rc_invalid_data, 1,
     "Opened object 'im   -Q -B -R- 'e.img'' has no valid contents (yet)"},
    {"x -P:9", rc_cmd_failed, TRUE, rc_cmd_failed, 1,
     "Opening the object using 'part -Q -q -a- 9#alloc -echo- @' ended with a warning/error!"},
    {"x -P:9", rc_cmd_failed, FALSE, rc_cmd_failed, 1, ""},
    {"x -D:1 -P:2", rc_ok, FALSE, rc_value_error, 0, ""},
  };

  for (const Case &c : cases)
  {
    withCommand(c.command, [&] {
      qrntest::PrintCapture out;

      ranCommands.clear();
      runnerResult = c.runner;
      EXPECT_EQ(c.rc, qrnSetObjectCurrent("DPVI", c.verbose)) << c.command;
      EXPECT_EQ(c.runs, ranCommands.size()) << c.command;
      EXPECT_NE(std::string::npos, out.text().find(c.message)) << c.command << "\n" << out.text();
      if (!c.verbose)
      {
        EXPECT_EQ(std::string::npos, out.text().find("Open")) << c.command;
      }
    });
  }
}

TEST_F(Objects, TypeAndValueOfTheObjectOptions)
{
  struct Case
  {
    const char *command;
    ULONG       type;         // qrnGetObjectType
    BOOL        named;        // qrnGetObjectValue
    ULONG       valueType;
  };
  const Case cases[] = {
    {"x", QRNOBJ_DISK, FALSE, QRNOBJ_DISK},
    {"x -P:2", QRNOBJ_PARTITION, TRUE, QRNOBJ_PARTITION},
    {"x -V:C:", QRNOBJ_VOLUME, TRUE, QRNOBJ_VOLUME},
    {"x -I", QRNOBJ_IMAGE, FALSE, QRNOBJ_IMAGE},
    {"x -I:off", QRNOBJ_DISK, TRUE, QRNOBJ_IMAGE},       // "off" is no choice, but it is a value
    {"x -P:0", QRNOBJ_DISK, FALSE, QRNOBJ_PARTITION},
    {"x -X:1", QRNOBJ_DISK, FALSE, QRNOBJ_DISK},
  };

  for (const Case &c : cases)
  {
    withCommand(c.command, [&] {
      ULONG type = 99;

      EXPECT_EQ(c.type, qrnGetObjectType(qrntGetDefaultStore(), "DPVI")) << c.command;
      EXPECT_EQ(c.named, qrnGetObjectValue(qrntGetDefaultStore(), "DPVI", &type)) << c.command;
      EXPECT_EQ(c.valueType, type) << c.command;
    });
  }
  withCommand("x -X:1", [&] {
    ULONG type = 99;

    EXPECT_FALSE(qrnGetObjectValue(qrntGetDefaultStore(), "X", &type));
    EXPECT_EQ((ULONG)QRNOBJ_NONE, type);                 // a letter outside the table
  });
}

TEST_F(Objects, SelectPartVolBuildsTheOpenCommand)
{
  struct Case
  {
    const char *command;
    const char *arg;
    const char *extra;
    const char *ran;          // "" when nothing runs
    const char *message;
  };
  const Case cases[] = {
    {"x", "a:", nullptr, "vol  'a:'", ""},
    {"x", "B:", nullptr, "vol  'B:'", ""},
    {"x", "3", "-a", "part '3' -a", ""},
    {"x", "ab:", nullptr, "part 'ab:'", ""},
    {"x -p:2", nullptr, nullptr, "part 2", ""},
    {"x -p:2,r", nullptr, nullptr, "part 2,r", ""},      // relative to the current disk 2
    {"x -p:2,r -d:1", nullptr, nullptr, "part 2,r", ""},
    {"x -p:C:", nullptr, nullptr, "part 'C:'", ""},
    {"x -v", nullptr, nullptr, "vol 'C:'", ""},
    {"x -v:E:", nullptr, nullptr, "vol 'E:'", ""},
    {"x -i:d.img", nullptr, "-R-", "im 'd.img' -R-", ""},
    {"x -i", nullptr, nullptr, "im", ""},
    {"x", nullptr, nullptr, "", ""},
    {"x -p:2 -v", nullptr, nullptr, "", "You can only use one of the"},
    {"x -p:2", "3", nullptr, "", "if 'part' or 'vol' is specified!"},
    {"x", "C:#wipe", nullptr, "", "contains the command separator"},
  };

  for (const Case &c : cases)
  {
    withCommand(c.command, [&] {
      qrntest::PrintCapture out;

      ranCommands.clear();
      (void)qrnSelectPartVol(c.arg, c.extra);
      if (c.ran[0] == 0)
      {
        EXPECT_TRUE(ranCommands.empty()) << c.command << " " << (c.arg ? c.arg : "");
      }
      else
      {
        ASSERT_EQ(1u, ranCommands.size()) << c.command << " " << (c.arg ? c.arg : "");
        EXPECT_EQ(c.ran, ranCommands[0]);
      }
      EXPECT_NE(std::string::npos, out.text().find(c.message)) << c.command << "\n" << out.text();
    });
  }
}

TEST_F(Objects, SelectPartVolTellsWhetherAnObjectIsOpen)
{
  QRNFSINFO *sinf = &sti[qrntGetDefaultStore()].Fsi;
  struct Case
  {
    USHORT      partid;
    const char *drive;
    BOOL        open;
  };
  const Case cases[] = {
    {0, "--", FALSE}, {0, " ", FALSE}, {0, "", FALSE}, {0, "C:", TRUE}, {3, "--", TRUE},
  };

  for (const Case &c : cases)
  {
    sinf->partid = c.partid;
    strcpy(sinf->drive, c.drive);
    withCommand("x", [&] { EXPECT_EQ(c.open, qrnSelectPartVol(nullptr, nullptr)) << c.drive; });
  }
}

TEST_F(Objects, FileSelectionTexts)
{
  struct Case
  {
    const char *text;
    BOOL        parts;
    const char *wildcard;
    ULN64       minimum;
    ULONG       percent;
    ULONG       minSize;      // sectors of 512 bytes
    ULONG       maxSize;
    char        type;         // 'u' when left unchanged
    const char *date;         // "" for none
  };
  const Case cases[] = {
    {"*.doc%-20%10,k%1,m", TRUE, "*.doc", 0, 20, 20, 2048, 'u', ""},
    {"*.txt", FALSE, "*.txt", 1, 0, 0, 0, 'u', ""},
    {"", FALSE, "", 1, 0, 0, 0, 'u', ""},
    {"big*%30", TRUE, "big*", 1, 30, 0, 0, 'u', ""},
    {"*%0%8", TRUE, "*", 1, 0, 16, 0, 'u', ""},             // KiB without a unit
    {"*%0%0%2,m%D", TRUE, "*", 1, 0, 0, 4096, 'D', ""},
    {"*%0%0%0%F%2020-01-02", TRUE, "*", 1, 0, 0, 0, 'F', "2020-01-02"},
    {"*%0%0%0%FX%2020-01-02", TRUE, "*", 1, 0, 0, 0, 'F', ""},   // the date needs '%' right after the type
  };

  for (const Case &c : cases)
  {
    char  wild[QRN_FSEL_WILD_SIZE];
    ULN64 minimum = 99;
    ULONG percent = 99, minSize = 99, maxSize = 99;
    LLONG when    = 99;
    char  type    = 'u';

    EXPECT_EQ(c.parts, qrnParseFileSelection(c.text, wild, &minimum, &percent, &minSize, &maxSize, &when, &type))
        << c.text;
    EXPECT_STREQ(c.wildcard, wild) << c.text;
    EXPECT_EQ(c.minimum, minimum) << c.text;
    EXPECT_EQ(c.percent, percent) << c.text;
    EXPECT_EQ(c.minSize, minSize) << c.text;
    EXPECT_EQ(c.maxSize, maxSize) << c.text;
    EXPECT_EQ(c.type, type) << c.text;
    EXPECT_EQ((c.date[0] != 0) ? (LLONG)OvaParseDateTime(c.date) : 0, when) << c.text;
  }
}

TEST_F(Objects, FileSelectionLooksAtNoMoreThan127Characters)
{
  std::string text(200, 'a');
  char        wild[QRN_FSEL_WILD_SIZE];
  ULN64       minimum;
  ULONG       percent, minSize, maxSize;
  LLONG       when;
  char        type = 'u';

  text[150] = '%';                                  // beyond what is looked at
  EXPECT_FALSE(qrnParseFileSelection(text.c_str(), wild, &minimum, &percent, &minSize, &maxSize, &when, &type));
  EXPECT_EQ(127u, strlen(wild));
}
}
