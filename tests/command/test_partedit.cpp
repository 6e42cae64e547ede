// Resize, expand and move in process, with the opened partition's mode
// replaced by a test mode whose published sizes and resize handler the case
// chooses: the minimum-size refusal, the cylinder alignment of MBR-style
// sizes, the expand refusal without a maximum, and the table written back
// when a step after the delete fails (the OS/2 LVM DLAT and both GPT
// tables with it); move's offset dialog on the virtual screen.
#include "tests/fdisk/attached_image.h"

#include "command/command.h"
#include "command/partedit.h"
#include "tests/fdisk/lvm_sectors.h"
#include "tests/ui/dlgharness.h"
#include "tests/support/capture.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <regex>
#include <string>
#include <vector>

namespace
{
std::vector<ULN64> resizedTo;          // the sizes the test mode's handler was asked for
ULONG              resizeAnswer = rc_ok;

ULONG testResize(ULN64 size, ULN64, char *, void *)
{
  resizedTo.push_back(size);
  return resizeAnswer;
}

const char *failCreate = nullptr;      // a composed command starting so fails

ULONG failingRunner(char *cmd, ULONG line, BOOL echo, BOOL prompt, BOOL output)
{
  if ((failCreate != nullptr) && (strncmp(cmd, failCreate, strlen(failCreate)) == 0))
  {
    return rc_cmd_failed;
  }
  return qrnMultiCommand(cmd, line, echo, prompt, output);
}

struct FailingStep
{
  const char *name;
  const char *cmd;
  const char *fails;                   // the composed command that fails
  const char *message;
};

class PartEdit : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    qrnSetLongSwitchNames();
    resizedTo.clear();
    resizeAnswer  = 250;             // the handler refuses: the table stays as it is
    failCreate    = nullptr;
    qrnEditRunner = failingRunner;
  }
  void TearDown() override
  {
    qrnEditRunner = qrnMultiCommand;
    AttachedImage::TearDown();
  }

  // 200 MiB, a 100 MiB active primary of type FAT16 at 1 MiB, opened; it
  // holds no filesystem, the test mode stands in for one.
  void openFat(const char *extra = "")
  {
    qrntest::writeFile(dir_.file("t"), std::string("label: dos\nstart=2048, size=204800, type=6, bootable\n") + extra);
    attach("200M", "sfdisk -q", dir_.file("t"));
    ASSERT_EQ(rc_ok, run("part 1"));
    ASSERT_NE(nullptr, qrna->fsInfo->p);
    qrna->minSize     = 0;
    qrna->maxSize     = 0;
    qrna->FsAllocMap  = nullptr;
    qrna->FsResizeFS  = testResize;
    pristine_ = readAll();
  }

  ULONG run(const char *cmd)
  {
    char line[QRN_CMD_SIZE];

    snprintf(line, sizeof(line), "%s", cmd);
    return qrnMultiCommand(line, 0, FALSE, FALSE, TRUE);
  }

  ULONG resize(const char *cmd, std::string *out = nullptr)
  {
    qrntest::PrintCapture cap;
    ULONG                 rc = run(cmd);

    if (out != nullptr)
    {
      *out = cap.text();
    }
    return rc;
  }

  // Partition 1 moved with each step's composed command failing after the
  // delete: the move says so, the check finds the table back and every
  // sector is as it was.
  void expectFailedStepsRestore(const std::vector<FailingStep> &steps, const std::function<void()> &tableIsBack)
  {
    for (const FailingStep &s : steps)
    {
      SCOPED_TRACE(s.name);
      std::string out;

      ASSERT_EQ(rc_ok, run("part 1"));
      failCreate = s.fails;
      EXPECT_EQ(rc_cmd_failed, resize(s.cmd, &out));
      EXPECT_NE(std::string::npos, out.find("delete -B 1")) << out;
      EXPECT_NE(std::string::npos, out.find(s.message)) << out;
      tableIsBack();
      EXPECT_EQ(pristine_, readAll());
    }
  }
};
}

TEST_F(PartEdit, MinimumSizeNeedsForce)
{
  openFat();
  qrna->minSize = 40 * 2048;
  std::string out;

  EXPECT_EQ(rc_value_error, resize("resize 81920,s -B -align-", &out)) << out;
  EXPECT_NE(std::string::npos, out.find("The specified new size is too small to contain the existing data!")) << out;
  EXPECT_TRUE(resizedTo.empty());
  EXPECT_EQ(250u, resize("resize 81921,s -B -align-")) << "one sector more is enough";
  EXPECT_EQ(250u, resize("resize 81920,s -B -align- -F"));
  ASSERT_EQ(2u, resizedTo.size());
  EXPECT_EQ(40u * 2048, resizedTo[1]);
  EXPECT_EQ(pristine_, readAll());
}

// A size whose last sector falls on head 10, sector 20 of a cylinder gives
// up (10 + 1) tracks and the 20 sectors, as the table entry fill expects.
TEST_F(PartEdit, MbrSizeIsCutBackOnTheGeometry)
{
  openFat();
  QRNPARTINFO *p = qrna->fsInfo->p;

  p->geohead = 255;
  p->geosect = 63;
  const ULN64 last = 3 * 255 * 63 + 10 * 63 + 19;
  const ULN64 size = last - p->basePsn + 1;
  char        cmd[64];

  snprintf(cmd, sizeof(cmd), "resize %llu,s -B", (unsigned long long)size);
  EXPECT_EQ(250u, resize(cmd));
  ASSERT_EQ(1u, resizedTo.size());
  EXPECT_EQ(size - (11 * 63 + 20), resizedTo[0]);

  snprintf(cmd, sizeof(cmd), "resize %llu,s -B -align-", (unsigned long long)size);
  EXPECT_EQ(250u, resize(cmd));
  ASSERT_EQ(2u, resizedTo.size());
  EXPECT_EQ(size, resizedTo[1]) << "-align- takes the size as given";
}

TEST_F(PartEdit, HandlerFailureKeepsTheTable)
{
  openFat();
  std::string out;

  resizeAnswer = rc_cmd_failed;
  EXPECT_EQ(rc_cmd_failed, resize("resize 50 -B", &out));
  EXPECT_NE(std::string::npos, out.find("Filesystem is NOT resized!")) << out;
  resizeAnswer = rc_pending;
  EXPECT_EQ(rc_cmd_failed, resize("resize 50 -B", &out));
  EXPECT_NE(std::string::npos, out.find("Resizing not yet supported in mode ")) << out;
  EXPECT_EQ(pristine_, readAll());
}

TEST_F(PartEdit, ResizeShrinksTheEntryAfterTheFilesystem)
{
  openFat();
  resizeAnswer = rc_ok;
  EXPECT_EQ(rc_ok, resize("resize 102400,s -B -align-"));
  EXPECT_NE(std::string::npos, tool("sfdisk -d").find("start=        2048, size=      102400, type=6, bootable"))
    << tool("sfdisk -d");
}

TEST_F(PartEdit, ExpandWithoutMaximumIsRefused)
{
  openFat();
  std::string out;

  qrna->batch = 0;
  EXPECT_EQ(rc_no_change, resize("expand", &out));
  EXPECT_NE(std::string::npos, out.find("Partition cannot be expanded at the moment!")) << out;
  qrna->batch = 1;
  EXPECT_EQ(pristine_, readAll());
}

TEST_F(PartEdit, ExpandWithoutResizeHandlerWarns)
{
  openFat();
  std::string out;

  qrna->FsResizeFS = nullptr;
  qrna->maxSize    = 150 * 2048;
  EXPECT_EQ(rc_ok, resize("expand -s -B", &out));
  EXPECT_NE(std::string::npos, out.find(" WARNING: filesystem not resized ")) << out;
  std::smatch m;
  std::string table = tool("sfdisk -d");
  ASSERT_TRUE(std::regex_search(table, m, std::regex("1 : start= +2048, size= +([0-9]+), type=6, bootable"))) << table;
  EXPECT_GT(std::stoul(m[1]), 204800u);
  EXPECT_LE(std::stoul(m[1]), 307200u);
}

// The delete went through, the create did not: the table is written back.
TEST_F(PartEdit, FailingCreateRestoresTheTable)
{
  openFat("start=245760, size=8192, type=5\nstart=247808, size=4096, type=83\n");
  std::string before = tool("sfdisk -d");
  std::string out;

  qrna->FsResizeFS = nullptr;
  qrna->maxSize    = 110 * 2048;
  failCreate       = "cr ";
  EXPECT_EQ(rc_cmd_failed, resize("expand -s -B", &out));
  EXPECT_NE(std::string::npos, out.find("the original partition table has been restored")) << out;
  EXPECT_EQ(before, tool("sfdisk -d"));
  EXPECT_EQ(pristine_, readAll());
}

TEST_F(PartEdit, MoveWhoseCreateFailsRestoresTheTable)
{
  openFat();
  std::string before = tool("sfdisk -d");
  std::string out;

  failCreate = "cr ";
  EXPECT_EQ(rc_cmd_failed, resize("move -e:10 -C- -B", &out));
  EXPECT_NE(std::string::npos, out.find("CREATE of partition in new location failed!")) << out;
  EXPECT_NE(std::string::npos, out.find("The original partition table has been restored.")) << out;
  EXPECT_EQ(before, tool("sfdisk -d"));
  EXPECT_EQ(pristine_, readAll());
}

// Delete-first: the entry is gone before the clone, which fails here
// before it wrote anything.
TEST_F(PartEdit, DeleteFirstMoveWhoseCloneFailsRestoresTheTable)
{
  openFat();
  std::string before = tool("sfdisk -d");
  std::string out;

  failCreate = "clone ";
  EXPECT_EQ(rc_cmd_failed, resize("move -b -B", &out));
  EXPECT_NE(std::string::npos, out.find("delete -B 1")) << out;
  EXPECT_NE(std::string::npos, out.find("CLONE partition failed!")) << out;
  EXPECT_NE(std::string::npos, out.find("restored, the data was partly moved")) << out;
  EXPECT_EQ(before, tool("sfdisk -d"));
  EXPECT_EQ(pristine_, readAll());
}

namespace
{
// The delete changes more than the partition table: the OS/2 LVM disk's
// DLAT loses the partition's entry, and that sector is written back too.
TEST_F(PartEdit, LvmMoveWhoseStepFailsRestoresTheDlat)
{
  // the image is read with 255 heads and 63 sectors: the DLATs end track 0
  // of the MBR and of each EBR
  attachTable(qrntest::kLvmTable);
  poke(62 * 512, qrntest::dlatSector(0x11110001, 8, 255, 63,
                                     {{0xAA01, 0x10000800, 8192, 2048, 'C', "SYSTEM", "P-SYSTEM"},
                                      {0, 0x10002800, 8192, 10240, 0, "", "P02"}}));
  poke(20542 * 512, qrntest::dlatSector(0x11110001, 8, 255, 63, {{0xAA02, 0x10005800, 8192, 22528, 'D', "DATA", "P-DATA"}}));
  poke(30782 * 512, qrntest::dlatSector(0x11110001, 8, 255, 63, {{0, 0x10008000, 8192, 32768, 0, "", "P06"}}));
  poke(10239 * 512, qrntest::lvmSignatureSector(2048, 8192, 35, "SYSTEM"));
  ASSERT_EQ(rc_ok, qrnReadDiskInfo((USHORT)0));
  ASSERT_EQ(1u, qrna->lvmPresent);
  pristine_ = readAll();
  const std::string table = tool("sfdisk -d");
  const std::string dlat  = sector(62);
  expectFailedStepsRestore(
    {
      {"clone after the delete", "move -b -B", "clone ", "restored, the data was partly moved"},
      {"create after the delete", "move -b -C- -B", "cr ", "The original partition table has been restored."},
    },
    [&] {
      EXPECT_EQ(table, tool("sfdisk -d"));
      EXPECT_TRUE(dlat == sector(62)) << "the DLAT entry of partition 1 is back";
    });
}

// Both headers and entry arrays are written back: sgdisk finds the table
// it made, with no problem.
TEST_F(PartEdit, GptMoveWhoseStepFailsRestoresBothTables)
{
  attach("200M", "sgdisk -n 1:4096:+50M -t 1:0700 -c 1:'my data' -A 1:set:62");
  const std::string table = tool("sgdisk -p") + tool("sgdisk -i 1");
  expectFailedStepsRestore(
    {
      {"create after the delete", "move -e:20 -C- -B", "cr ", "The original partition table has been restored."},
      {"clone after the delete", "move -b -B", "clone ", "restored, the data was partly moved"},
    },
    [&] {
      EXPECT_EQ(table, tool("sgdisk -p") + tool("sgdisk -i 1"));
      EXPECT_NE(std::string::npos, tool("sgdisk -v").find("No problems found")) << tool("sgdisk -v");
    });
}
}

namespace
{
std::vector<std::string> composed;     // the clone, delete and create texts a move ran

// The data and table steps are recorded, not run: the image stays as it was.
ULONG recordingRunner(char *cmd, ULONG line, BOOL echo, BOOL prompt, BOOL output)
{
  for (const char *step : {"clone ", "delete ", "cr "})
  {
    if (strncmp(cmd, step, strlen(step)) == 0)
    {
      composed.push_back(cmd);
      return rc_ok;
    }
  }
  return qrnMultiCommand(cmd, line, echo, prompt, output);
}

// The move with the desktop up, its dialogs and questions on the virtual
// screen and answered by injected keys.  400 MiB: the 100 MiB partition
// at 1 MiB has 299 MiB free after it, more than its size.
class MoveDialog : public PartEdit
{
protected:
  void SetUp() override
  {
    PartEdit::SetUp();
    qrntest::writeFile(dir_.file("t"), "label: dos\nstart=2048, size=204800, type=6, bootable\n");
    attach("400M", "sfdisk -q", dir_.file("t"));
    qrnEditRunner = recordingRunner;
    composed.clear();
    OvTmrInitializeBase();
    null_    = open("/dev/null", O_WRONLY);
    savedFd_ = ovUxSetOutputFd(null_);
    ASSERT_EQ(OvUnixAllocScrBuffers(80, 25), rc_ok);
    ovwSetInputReader(dlgtest::dialogReader, wintest::injectedKbhit);
    wintest::events().clear();
    wintest::typedLater() = 100000;    // the commands' abort checks see no typed key
    dlgtest::clickTexts().clear();
    dlgtest::calls().clear();
    dlgtest::titles().clear();
    ovwEmptyMsgQueue();
    ovwa->typeahead = TRUE;
    ovwa->desktop   = ovwInitializeDesktop(NULL, wintest::recordProc);
    ASSERT_NE((OVWHANDLE)0, ovwa->desktop);
    qrna->batch = 0;
  }
  void TearDown() override
  {
    EXPECT_TRUE(wintest::events().empty()) << wintest::events().size() << " keys left\n" << dlgtest::screenText();
    wintest::events().clear();
    ovwTerminateDesktop();
    ovwa->desktop = 0;
    ovwSetInputReader(NULL, NULL);
    wintest::typedLater() = 0;
    OvScreenTerminate();
    ovUxSetOutputFd(savedFd_);
    close(null_);
    PartEdit::TearDown();
  }

  // The offset field's text replaced by the answer.
  static void answer(const std::string &text)
  {
    wintest::key(k_END);
    for (int i = 0; i < 20; i++)
    {
      wintest::key(k_BACKSP);
    }
    dlgtest::type(text);
  }

  // The confirmation and the closing message of a move that goes through.
  static void confirmAndClose()
  {
    wintest::key('y');
    wintest::key(k_ENTER);
  }

  std::string clone() const
  {
    for (const std::string &c : composed)
    {
      if (c.rfind("clone ", 0) == 0)
      {
        return c;
      }
    }
    return "";
  }

  std::string create() const { return composed.empty() ? "" : composed.back(); }

  int null_    = -1;
  int savedFd_ = 1;
};

bool has(const std::string &text, const std::string &what)
{
  return text.find(what) != std::string::npos;
}

const char *kOffsetTitle = " Specify offset and options for MOVE/COPY ";

// The offset and both check boxes come from the dialog; the smart flag
// stays as the dialog left it for the runs after, the do-not-align flag
// follows -align- at each run.
TEST_F(MoveDialog, OffsetAndFlagsFromTheDialog)
{
  std::string screen;
  std::string out;

  ASSERT_EQ(rc_ok, run("part 1 -B"));
  USHORT after = qrna->fsInfo->p->freeAfter->id;

  // more room than the partition's size: the dialog offers a smart clone
  dlgtest::atThisPoint([&] { screen = dlgtest::screenText(); });
  answer("150");
  dlgtest::clickOn("Skip unused areas");
  dlgtest::clickOn("Do NOT align target");
  wintest::key(k_ENTER);
  confirmAndClose();
  EXPECT_EQ(rc_ok, resize("move -e -P", &out)) << out;
  EXPECT_TRUE(has(screen, "MAX move offset: 0x95800 sectors = 298 MiB (rounded down)")) << screen;
  EXPECT_TRUE(has(screen, "[298 ")) << "the maximum is the default answer\n" << screen;
  EXPECT_TRUE(has(screen, "[x] Skip unused areas in moving (smart)")) << screen;
  EXPECT_TRUE(has(screen, "[ ] Do NOT align target partition")) << screen;
  ASSERT_EQ(3u, composed.size()) << out;
  EXPECT_EQ("clone -!- -X -C- -a:0x4B800,s -f:0x800,s -s:0x32000,s -d:1 -trace-", clone());
  // not aligned: the offset as typed, the size in MiB of whole cylinders
  EXPECT_EQ("cr -B -M -I- pri 0x6 -a:0x4B800,s -s:102 -d:1 -F -o", create());
  EXPECT_EQ(kOffsetTitle, dlgtest::titles().front());

  // no dialog without -P; smart stays off, alignment is back
  composed.clear();
  dlgtest::titles().clear();
  confirmAndClose();
  ASSERT_EQ(rc_ok, run("part 1 -B"));
  EXPECT_EQ(rc_ok, resize("move -e:150", &out)) << out;
  EXPECT_EQ("clone -!- -X -C- -a:0x4EF14,s -f:0x800,s -s:0x32000,s -d:1 -trace-", clone()) << "150 MiB in cylinders";
  EXPECT_EQ("cr -B -M -I- pri 0x6 -a:0x4EF14,s -s:0x32000,s -d:1 -F -o", create());
  for (const std::string &t : dlgtest::titles())
  {
    EXPECT_NE(kOffsetTitle, t);
  }

  // a copy does not reconsider the smart flag: the box shows it off, and
  // turned on it makes the clone skip unused areas
  composed.clear();
  dlgtest::atThisPoint([&] { screen = dlgtest::screenText(); });
  dlgtest::clickOn("Skip unused areas");
  wintest::key(k_ENTER);
  confirmAndClose();
  ASSERT_EQ(rc_ok, run("part 1 -B"));
  EXPECT_EQ(rc_ok, resize(("move -c -f:" + std::to_string(after) + " -P -align-").c_str(), &out)) << out;
  EXPECT_TRUE(has(screen, "MAX offset from start: 0x")) << screen;
  EXPECT_TRUE(has(screen, "[ ] Skip unused areas in moving (smart)")) << screen;
  EXPECT_TRUE(has(screen, "[x] Do NOT align target partition")) << "-align- sets the box\n" << screen;
  ASSERT_EQ(2u, composed.size()) << "a copy deletes nothing\n" << out;
  EXPECT_TRUE(has(clone(), " -trace- -S")) << clone();
  EXPECT_EQ(pristine_, readAll());
}

TEST_F(MoveDialog, CancelledDialogChangesNothing)
{
  std::string out;

  ASSERT_EQ(rc_ok, run("part 1 -B"));
  answer("10");
  wintest::key(k_ESCAPE);
  EXPECT_EQ(rc_no_change, resize("move -b -P", &out)) << out;
  EXPECT_TRUE(composed.empty()) << composed.front();
  EXPECT_FALSE(has(out, "offset 0x")) << out;
  EXPECT_EQ(pristine_, readAll());
}
}
