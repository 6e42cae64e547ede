// FDISK mode in process: the command-word test, the interpreter's word
// table and argument refusals, the AutoShow text and its single-disk
// suffix, the Apple sector descriptions and the EDIT option rewriting, on
// a copy of the sfdisk image of make_fdisk_core.sh attached as disk 1.
#include "command/command.h"
#include "command/modeselect.h"
#include "fdisk/fdisk.h"
#include "lib/args.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The sfdisk image the fixture set-up made (tests/fixtures/make_fdisk_core.sh).
std::string coreImage()
{
  return qrntest::fixtureDir() + "/fdisk/fdisk_core.img";
}

// Parses the command, hands it to the interpreter and lets the caller look
// at the parsed record before it is dropped.
ULONG fdskRun(const std::string &cmd, const std::function<void()> &inspect = nullptr)
{
  // The command is copied into a writable buffer of QRN_CMD_SIZE bytes; snprintf cuts a longer one
  // to QRN_CMD_SIZE - 1 characters.
  char text[QRN_CMD_SIZE];

  snprintf(text, sizeof(text), "%s", cmd.c_str());
  // A parse error is recorded but does not stop the run, so the interpreter is still called and
  // the record is still dropped.
  EXPECT_EQ(OvaParseCommandString(text, TRUE, nullptr), rc_ok) << cmd;
  ULONG rc = qrnFdskCommand(0, 0, text, nullptr);
  // The callback runs after the interpreter and before the drop, the one moment when options the
  // command added or changed can still be read. The EDIT test depends on this.
  if (inspect)
  {
    inspect();
  }
  OvaDropParsedCommand(FALSE);
  return rc;
}

// Runs each test in FDISK mode on its own copy of the image, attached as disk 1. The state under
// test sits in the globals qrna, fdsk and nav, so a test that changes a field there which TearDown
// leaves alone has to put it back itself.
class FdiskMode : public testing::Test
{
protected:
  // The order matters: arguments and stores first, then the copied image is attached, then the
  // disk information is read from it, and only then can disk 1 be selected and the mode started.
  // An ASSERT that fails ends the set-up at that step.
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    ASSERT_EQ(qrntest::batchStores(), rc_ok);
    img_ = dir_.file("disk.img");
    // Commands work on the copy, so whatever a test writes never reaches the shared fixture image.
    // Both paths are quoted because they pass through the shell.
    ASSERT_EQ(qrntest::run("cp " + qrntest::shellQuote(coreImage()) + " " + qrntest::shellQuote(img_)).exitCode, 0);
    ASSERT_EQ(qrnmCreateImageDisk(img_.c_str()), rc_ok);
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnSelectDisk(1, FALSE, FALSE), rc_ok);
    (void)qrnFdskInit();
    // Tests start with no AutoShow text and nothing pending; those that need either set it
    // themselves.
    fdsk->autoShowCmd[0] = 0;
    fdsk->autoShowPending = 0;
  }

  // Undoes SetUp from the top down: the mode is closed while its stores are still open, then the
  // stores and mappings go, then the disk information.
  void TearDown() override
  {
    (void)qrnCloseFileSystem();
    qrntest::closeStoresAndMappings();
    qrnFreeDiskInfo();
    qrna->batch = 0;
  }

  // Returns the first partition ID whose kind and type both match, counting from 1 until
  // qrnGetPartInfo gives nullptr. Both flags are compared as truth values, so a non-zero value
  // other than 1 still counts as primary. Without a match the test is marked failed but goes on
  // with 0.
  USHORT pidOf(BOOL primary, BYTE type)
  {
    for (USHORT pid = 1; qrnGetPartInfo(pid) != nullptr; pid++)
    {
      const QRNPARTINFO *p = qrnGetPartInfo(pid);

      if (((p->primary != 0) == (primary != 0)) && (p->partent.PartitionType == type))
      {
        return pid;
      }
    }
    ADD_FAILURE() << "no partition of type " << (int)type;
    return 0;
  }

  // Hashes the image file itself, not what the program holds in memory. The redirection keeps the
  // file name out of the output, so two results differ only when the contents do.
  std::string sha() { return qrntest::run("sha256sum < " + qrntest::shellQuote(img_)).output; }

  qrntest::TempDir dir_;
  std::string      img_;
};

TEST(FdiskWords, PrefixesOfTheListCountExceptTheShortForms)
{
  // Case does not matter, and the empty word counts as a prefix. "de" is accepted while "DEL" is
  // not, and "SETN" while "SET" is not. VIRT, DISK and VREMOVE are turned down when excludeVirtual
  // is TRUE, but the longer VIRTUAL and DISKLIST still count.
  struct
  {
    const char *word;
    BOOL        excludeVirtual;
    BOOL        fdisk;
  } cases[] = {
    {"CR", FALSE, TRUE},      {"cre", FALSE, TRUE},    {"Pl", FALSE, TRUE},      {"SETN", FALSE, TRUE},
    {"de", FALSE, TRUE},      {"", FALSE, TRUE},       {"setaccess", FALSE, TRUE}, {"walk", FALSE, TRUE},
    {"DEL", FALSE, FALSE},    {"SET", FALSE, FALSE},   {"START", FALSE, FALSE},  {"startx", FALSE, FALSE},
    {"map", FALSE, FALSE},    {"deletex", FALSE, FALSE},
    {"VIRT", FALSE, TRUE},    {"DISK", FALSE, TRUE},   {"VIRT", TRUE, FALSE},    {"DISK", TRUE, FALSE},
    {"VREMOVE", TRUE, FALSE}, {"VIRTUAL", TRUE, TRUE}, {"cr", TRUE, TRUE},
    {"disklist", FALSE, TRUE}, {"DISKLIST", TRUE, TRUE},
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ(c.fdisk, qrnFdskIsFdskCmd(c.word, c.excludeVirtual))
      << "'" << c.word << "' excludeVirtual " << c.excludeVirtual;
  }
  // A word of 126 letters matches nothing in the list, although its first letter begins several of
  // the words.
  EXPECT_FALSE(qrnFdskIsFdskCmd(std::string(126, 'C').c_str(), FALSE));
}

TEST(FdiskHandlers, AppleSectorsGetTheirOwnDescriptions)
{
  // Types without a description here must return rc_pending and leave the caller's text as it was.
  struct
  {
    char        type;
    ULONG       rc;
    const char *text;
  } cases[] = {
    {'a', rc_ok, "MAC DPM, part map"}, {'A', rc_ok, "MAC DDM, APM  hdr"},
    {'r', rc_pending, "untouched"},    {'e', rc_pending, "untouched"},
  };

  for (const auto &c : cases)
  {
    char type    = c.type;
    // Filled anew for each case, so "untouched" can only survive if the handler wrote nothing.
    char text[32] = "untouched";

    EXPECT_EQ(c.rc, qrnFdskStype(0, 0, &type, text)) << c.type;
    EXPECT_STREQ(c.text, text) << c.type;
  }
}

TEST_F(FdiskMode, InitInstallsTheModeWithItsHelp)
{
  EXPECT_EQ(QRNFS_FDISK, qrna->fsMode);
  EXPECT_EQ(qrnFdskCommand, qrna->FsCommand);
  EXPECT_EQ(qrnFdskClose, qrna->FsClose);
  EXPECT_NE(nullptr, qrna->FsAllocMap);
  EXPECT_NE(nullptr, qrna->FsAllocated);
  // This has to be an ASSERT, because the next check indexes the table and would read through a
  // null pointer.
  ASSERT_NE(nullptr, qrna->modeHelp);
  EXPECT_STREQ("Active filesystem : FDISK / IBM-BMGR,  specific commands are:", qrna->modeHelp[1]);
  EXPECT_EQ(fdsk, qrna->modeRecord);
}

TEST_F(FdiskMode, WordTableLeavesUnknownWordsToTheDispatcher)
{
  // Three groups: words the interpreter does not take, which must come back as RC_CMD_UNKNOWN;
  // words it answers with usage or an explanation and rc_ok; and bad partition arguments, which
  // give an error code. "de" is in the first group although qrnFdskIsFdskCmd accepts it as a
  // prefix, so the two tests of a word are not interchangeable.
  struct
  {
    const char *cmd;
    ULONG       rc;
    const char *shows;                       // nullptr: nothing in particular
  } cases[] = {
    {"de", RC_CMD_UNKNOWN, nullptr},
    {"foo", RC_CMD_UNKNOWN, nullptr},
    {"sta", RC_CMD_UNKNOWN, nullptr},
    {"?", rc_ok, "Active filesystem : FDISK / IBM-BMGR,  specific commands are:"},
    {"fixboot", rc_ok, "The 'fixboot' command is NOT supported in FDISK mode."},
    {"CA", rc_ok, "The 'CA' command is NOT supported in FDISK mode."},
    {"super", rc_ok, "like HPFS, NTFS, FAT etc."},
    {"crxyz", rc_ok, "* Specify '-p' primary, '-l' logical or '-g' gpt option!"},
    {"fixchs", rc_ok, "Fix all CHS values on a disk to acceptable values"},
    {"pl walk", rc_ok, "= Master   Boot Rec"},
    {"vcu -?", rc_ok, "Perform 'Volume Conversion' adding LVM-information to partitions"},
    {"psave", rc_ok, " Usage: psave  disknr | . | *  filename  [descr]"},
    {"startable", rc_ok, " Usage: startable  part [clear | multiple-primaries]"},
    {"seta", rc_ok, " Usage: seta  part [hidden | visible | multiple-primaries]"},
    {"setn", rc_ok, " Usage: setn  pid   [BMGR name]"},
    {"sett 1", rc_ok, " Usage: sett pid  disk | *   newtype [oldtype]"},
    {"fat2os", rc_ok, " Usage: fat2os  pid  [disk [boot-OS]]"},
    {"delete -?", rc_ok, "Delete one partition from the partition-tables"},
    {"settype 9 1 07", rc_not_found, "Partition '9' not found"},
    {"settype * 1 07", rc_cmd_failed, "Only a single partition can be changed at a time!"},
    {"startable *", rc_cmd_failed, "startable on all partitions not supported"},
  };

  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;

    EXPECT_EQ(c.rc, fdskRun(c.cmd)) << c.cmd;
    // Without an expected text only the return code is checked.
    if (c.shows != nullptr)
    {
      EXPECT_NE(std::string::npos, out.text().find(c.shows)) << c.cmd << "\n" << out.text();
    }
  }
}

TEST_F(FdiskMode, RefusedArgumentsLeaveTheDiskAlone)
{
  // The IDs are looked up by kind and type, so the cases do not depend on how the image numbers
  // its partitions.
  USHORT logical = pidOf(FALSE, 0x07);
  USHORT linux   = pidOf(TRUE, 0x83);
  // One checksum before the loop and one after it cover all cases together; a mismatch does not
  // tell which command wrote.
  std::string before = sha();
  std::string l = std::to_string(logical), x = std::to_string(linux);
  // The extended types are refused wherever settype takes a type: as the new type (05, 0f), as the
  // fourth argument, which the usage text calls oldtype (5), and through -t (0x85). Type 0 has a
  // message of its own.
  struct
  {
    std::string cmd;
    ULONG       rc;
    const char *shows;
  } cases[] = {
    {"delete *", rc_cmd_failed, "Deleting ALL partitions only supported for a single disk!"},
    {"settype 1 1 05", rc_value_error, "should not specify an extended container (05/0f)"},
    {"settype 1 1 0f", rc_value_error, "should not specify an extended container (05/0f)"},
    {"settype 1 1 07 5", rc_value_error, "should not specify an extended container (05/0f)"},
    {"settype 1 1 -t:0x85", rc_value_error, "should not specify an extended container (05/0f)"},
    {"settype 1 1 -t:0", rc_value_error, "New MBR partition-type '0x00' is not valid"},
    {"startable " + l, rc_cmd_failed, "Setting a logical partition STARTABLE (ACTIVE) is not supported"},
    {"setaccess " + x + " hide", rc_cmd_failed, "setaccess not supported on type 83 = "},
    {"fat2os 9", rc_not_found, "Change to bootable FAT for operating system 'OS/2' failed"},
  };

  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;

    EXPECT_EQ(c.rc, fdskRun(c.cmd)) << c.cmd;
    EXPECT_NE(std::string::npos, out.text().find(c.shows)) << c.cmd << "\n" << out.text();
  }
  EXPECT_EQ(before, sha());
}

TEST_F(FdiskMode, ExtendedTypeIsOnlyRefusedWithoutForce)
{
  qrntest::PrintCapture out;

  qrna->readOnly = 1;                        // whatever the callback tries stays off the image
  // Only the refusal of the type is ruled out. Any other return code passes, since the read-only
  // setting may make the change itself fail.
  EXPECT_NE(rc_value_error, fdskRun("settype 1 1 05 -e"));
  EXPECT_EQ(std::string::npos, out.text().find("should not specify an extended container"));
  // TearDown does not reset this flag, so it would stay set for the tests that follow.
  qrna->readOnly = 0;
}

TEST_F(FdiskMode, AutoShowGetsAndLosesTheSingleDiskSuffix)
{
  // The suffix is added only to a text that has -r and no -d option: "part -r" becomes "part -r
  // -d:3  -Only!" for disk 3, while "part" and "part -r -d:1" stay as they are. With -q on the
  // command neither the text nor the pending flag changes.
  struct
  {
    const char *text;                        // AutoShow text before the change
    const char *command;                     // the command that makes the change
    const char *after;                       // AutoShow text after it
    ULONG       pending;
  } cases[] = {
    {"part -r", "rem", "part -r -d:3  -Only!", 1},
    {"part -r -d:1", "rem", "part -r -d:1", 1},
    {"part", "rem", "part", 1},
    {"map -r -t-", "rem", "map -r -t- -d:3  -Only!", 1},
    {"part -r", "rem -q", "part -r", 0},
  };

  for (const auto &c : cases)
  {
    snprintf(fdsk->autoShowCmd, sizeof(fdsk->autoShowCmd), "%s", c.text);
    fdsk->autoShowPending = 0;
    // The command is parsed but not run: qrnFdskSingleAutoShow takes the command's options, such
    // as -q, from the parsed record, so the record must exist until the call returns.
    ASSERT_EQ(OvaParseCommandString(c.command, TRUE, nullptr), rc_ok);
    qrnFdskSingleAutoShow(3);
    OvaDropParsedCommand(FALSE);
    EXPECT_STREQ(c.after, fdsk->autoShowCmd) << c.text;
    EXPECT_EQ(c.pending, fdsk->autoShowPending) << c.text;

    // The suffix belongs to one command only. If it stayed, a later change on another disk would
    // still show disk 3.
    qrnFdskAutoShowStart();                  // the next command starts from the plain text
    EXPECT_STREQ(c.text, fdsk->autoShowCmd) << c.text;
  }

  // An empty text is replaced by the default when the next command starts.
  fdsk->autoShowCmd[0] = 0;
  qrnFdskAutoShowStart();
  EXPECT_STREQ("part -r", fdsk->autoShowCmd);

  // A text too long for the suffix keeps showing all disks.
  std::string longText = "part -r " + std::string(QRN_FDSK_AUTOSHOW_LEN - 12, 'x');
  // The text has QRN_FDSK_AUTOSHOW_LEN - 4 characters (8 for "part -r " and LEN - 12 for the
  // filler), and the suffix for disk 12 would need 14 more. It must be left whole, neither cut nor
  // given part of the suffix, and the show is still marked pending.
  snprintf(fdsk->autoShowCmd, sizeof(fdsk->autoShowCmd), "%s", longText.c_str());
  qrnFdskSingleAutoShow(12);
  EXPECT_STREQ(longText.c_str(), fdsk->autoShowCmd);
  EXPECT_EQ(1U, fdsk->autoShowPending);
  fdsk->autoShowPending = 0;
}

TEST_F(FdiskMode, AutoShowRunsOnceAtTheEndOfASuccessfulCommand)
{
  // A failed command shows nothing, and neither does a text that starts with '-'. The pending flag
  // is cleared in each case, so a skipped show does not turn up after a later command.
  struct
  {
    const char *text;
    ULONG       rc;
    BOOL        busy;
    const char *shows;                       // nullptr: nothing runs
  } cases[] = {
    {"rem shown", rc_ok, FALSE, "Execute autoshow  : 'rem shown'"},
    {"rem shown", rc_value_error, FALSE, nullptr},
    {"-rem off", rc_ok, FALSE, nullptr},
    // The command running as AutoShow changed a disk itself: it is named,
    // refused, and the warning is the last text.
    {"rem shown", rc_ok, TRUE,
     "Execute autoshow  : 'rem shown'\nWarning: 'settype' is not suitable as AutoShow command!"},
  };

  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;

    snprintf(fdsk->autoShowCmd, sizeof(fdsk->autoShowCmd), "%s", c.text);
    fdsk->autoShowPending = 1;
    fdsk->autoShowBusy    = c.busy;
    // Parsed only, never executed: it supplies the command name that the warning has to quote.
    ASSERT_EQ(OvaParseCommandString("settype 1 1 07", TRUE, nullptr), rc_ok);
    // The end step hands back the return code it was given, whether or not the AutoShow ran.
    EXPECT_EQ(c.rc, qrnFdskAutoShowEnd(c.rc));
    OvaDropParsedCommand(FALSE);
    EXPECT_EQ(0U, fdsk->autoShowPending) << c.text;
    if (c.shows != nullptr)
    {
      EXPECT_NE(std::string::npos, out.text().find(c.shows)) << c.text << "\n" << out.text();
    }
    else
    {
      EXPECT_EQ(std::string::npos, out.text().find("autoshow")) << c.text << "\n" << out.text();
    }
    if (c.busy)
    {
      // The text must stand at the very end of the output: its last position equals the output
      // size less its own length. The search above would also accept text printed after it.
      EXPECT_EQ(out.text().size() - strlen(c.shows), out.text().rfind(c.shows)) << out.text();
    }
    fdsk->autoShowBusy = 0;
  }
}

TEST_F(FdiskMode, EditMarksTheTableOfPartitionSectors)
{
  // Offset 446 is where the MBR partition table begins and 64 is its size, four entries of 16
  // bytes; 450 is 446 + 4, the type byte of the first entry. For the current sector the first byte
  // decides whether -p is added, while the sector at 0x2800 gets it even with 0xFA in the MBR.
  // Values the user gave are kept, and -m, -a, -h or an argument stops the defaults.
  struct
  {
    const char *cmd;
    BYTE        firstByte;                   // patched into the MBR first
    const char *p;                           // expected -p value, nullptr: none
    const char *M;                           // as parsed: 0x1be is 446
    const char *m;
    const char *v;
  } cases[] = {
    {"edit", 0x00, "450", "446", "64", "0"},
    {"edit", 0xFA, nullptr, "446", "64", "0"},
    {"edit", 0x33, nullptr, "446", "64", "0"},
    {"edit -F:0x2800", 0xFA, "450", "446", "64", "0"},
    {"edit -F:0x2800 -p:460", 0xFA, "460", "446", "64", "0"},
    {"edit -v:2", 0xFA, nullptr, "446", "64", "2"},
    {"edit -m:16", 0xFA, nullptr, nullptr, "16", nullptr},
    {"edit -a -h", 0x00, nullptr, nullptr, nullptr, nullptr},
    {"edit 5", 0x00, nullptr, nullptr, nullptr, nullptr},
    {"edit -F:0x800", 0x00, nullptr, nullptr, nullptr, nullptr},   // an empty partition sector
  };

  for (const auto &c : cases)
  {
    // The byte is written straight into the image file before the command runs, so that EDIT meets
    // it when it reads sector 0.
    BYTE b = c.firstByte;
    int  fd = open(img_.c_str(), O_WRONLY);

    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, &b, 1, 0), 1);
    close(fd);
    // Makes the MBR the current sector, so cases without -F look at the byte just patched and not
    // at a sector left over from the case before.
    nav.this_ = 0;

    // Tells an option that is absent from one that has a value; the string call alone could not
    // show that difference.
    auto value = [](ULONG code) -> std::string {
      char text[64] = "";
      if (OvaGetOption(OVA_SEL_CURRENT, code) == nullptr)
        return "(none)";
      OvaOptionAsString(OVA_SEL_CURRENT, code, sizeof(text), text);
      return text;
    };
    std::string p, M, m, v;
    // The values are copied out inside the callback, because fdskRun drops the parsed record
    // before it returns.
    ULONG       rc = fdskRun(c.cmd, [&] {
      p = value('p');
      M = value('M');
      m = value('m');
      v = value('v');
    });

    // The handler only prepares the options and answers rc_pending each time, even when it added
    // nothing.
    EXPECT_EQ(rc_pending, rc) << c.cmd;
    EXPECT_EQ(c.p ? c.p : "(none)", p) << c.cmd << " first byte " << (int)c.firstByte;
    EXPECT_EQ(c.M ? c.M : "(none)", M) << c.cmd;
    EXPECT_EQ(c.m ? c.m : "(none)", m) << c.cmd;
    EXPECT_EQ(c.v ? c.v : "(none)", v) << c.cmd;
  }
}

// The table sector of a partition, with -r its boot record and, on a disk
// with LVM information, the DLAT sector ("x") and for type 0x35 also the
// signature sector ("u"); "down" stays as the table sector's display set it.
TEST_F(FdiskMode, PartTableWithRelatedSectors)
{
  USHORT       pid = pidOf(TRUE, 0x83);
  // Points to the program's own partition record, not a copy, so the type set in the loop is what
  // the display code sees.
  QRNPARTINFO *p   = qrnGetPartInfo(pid);
  struct
  {
    const char *cmd;
    ULONG       lvm;
    BYTE        type;                        // put into the record for the run
    BOOL        bootRec, dlat, bbr;
  } cases[] = {
    {"pt -r", 1, 0x35, TRUE, TRUE, TRUE},
    {"pt -r", 1, 0x83, TRUE, TRUE, FALSE},
    {"pt -r", 0, 0x35, TRUE, FALSE, FALSE},
    {"pt", 1, 0x35, FALSE, FALSE, FALSE},
  };

  ASSERT_NE(nullptr, p);
  // Without a partition the call must do nothing harmful and report success.
  EXPECT_EQ(rc_ok, qrnFdskPtableRelated(nullptr));
  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;
    BYTE                  type = p->partent.PartitionType;

    SCOPED_TRACE(std::string(c.cmd) + " lvm " + std::to_string(c.lvm) + " type " + std::to_string(c.type));
    qrna->lvmPresent           = c.lvm;
    p->partent.PartitionType   = c.type;
    // A marker that differs from the expected 0x2800, so the last check passes only if the display
    // really set the field.
    nav.down                   = 0x1234;
    ASSERT_EQ(OvaParseCommandString(c.cmd, TRUE, nullptr), rc_ok);
    EXPECT_EQ(rc_ok, qrnFdskPtableRelated(p));
    OvaDropParsedCommand(FALSE);
    // The real type and the LVM flag go back before the checks, so the next case again saves the
    // true type.
    p->partent.PartitionType = type;
    qrna->lvmPresent         = 0;

    const std::string &text = out.text();
    char               head[64];

    snprintf(head, sizeof(head), "PartTable for PID : %hu on disk 1", pid);
    EXPECT_NE(std::string::npos, text.find(head)) << text;
    EXPECT_EQ(c.bootRec, text.find("Related bootsector") != std::string::npos) << text;
    EXPECT_EQ(c.dlat, text.find(";related LVM-info (DLAT) sector") != std::string::npos) << text;
    EXPECT_EQ(c.bbr, text.find(";related LVM signature (BBR) sector") != std::string::npos) << text;
    // The MBR's link to the first EBR (make_fdisk_core.sh: 0x2800), not
    // whatever the boot record and the LVM sectors point at.
    EXPECT_EQ(0x2800U, nav.down);
  }
}

// The session log is re-opened after every text: a link swapped in under
// its name while the program runs must not receive the next text.
TEST(FdiskSessionLog, ReopenRefusesALinkSwappedInLater)
{
  qrntest::TempDir dir;
  std::string      log    = dir.file("qrnfdisk.log");
  std::string      victim = dir.file("victim.txt");

  qrntest::writeFile(log, "");
  qrntest::writeFile(victim, "keep\n");
  // With re-opening on, each text is followed by a fresh open of the log by name, which is the
  // step this test aims at.
  OvSetLogReOpen(TRUE);
  ASSERT_TRUE(OvAppendToCheckedLogFile(log.c_str(), FALSE));
  OvPrint("first text\n");
  EXPECT_NE(std::string::npos, qrntest::readFile(log).find("first text"));

  // The program still holds the removed file open at this point, so the swap goes unnoticed until
  // the name is opened again.
  ASSERT_EQ(0, unlink(log.c_str()));
  ASSERT_EQ(0, symlink(victim.c_str(), log.c_str()));
  OvPrint("second text\n");                // written, then the re-open meets the link
  OvPrint("third text\n");
  EXPECT_EQ("keep\n", qrntest::readFile(victim));
  // No log name remains: after refusing the link, logging is off and does not go on to some other
  // file.
  EXPECT_EQ(nullptr, OvQueryLogName());
  (void)OvAppendToLogFile(nullptr, FALSE);
}

// The next file of a rotation is judged like the first: a link planted
// under its numbered name receives nothing.
TEST(FdiskSessionLog, RotationRefusesALinkPlantedUnderTheNextName)
{
  qrntest::TempDir dir;
  std::string      log    = dir.file("qrnfdisk.log");
  std::string      victim = dir.file("victim.txt");
  // With the line end each text is 100 bytes, so 40 of them make 4000 bytes and pass the limit of
  // 1024 during the eleventh.
  std::string      line(99, 'r');

  qrntest::writeFile(log, "");
  qrntest::writeFile(victim, "keep\n");
  // The second file of the rotation takes the log's name with the extension l01, so the link has
  // to be in place before the limit is reached.
  ASSERT_EQ(0, symlink(victim.c_str(), dir.file("qrnfdisk.l01").c_str()));
  ASSERT_TRUE(OvAppendToCheckedLogFile(log.c_str(), FALSE));
  OvSetLogMaxSize(1024);
  OvSetLogRetain(3);
  for (int i = 0; i < 40; i++)
  {
    OvPrint("%s\n", line.c_str());
  }
  // Limit and retain count are settings of the log module, not of this file, and would otherwise
  // apply to logs opened later.
  OvSetLogMaxSize(0);
  OvSetLogRetain(0);
  EXPECT_EQ("keep\n", qrntest::readFile(victim));
  // Shows that the limit was really reached; without this an unchanged victim would prove nothing.
  EXPECT_NE(std::string::npos, qrntest::readFile(log).find("Closing logfile at size limit"));
  (void)OvAppendToLogFile(nullptr, FALSE);
}

// The counterpart of the two tests above: OvAppendToLogFile, unlike the checked call, accepts a
// name that is a link and writes to its target.
TEST(FdiskSessionLog, PlainLogsStillFollowTheirName)
{
  qrntest::TempDir dir;
  std::string      target = dir.file("target.log");
  std::string      named  = dir.file("named.log");

  qrntest::writeFile(target, "");
  ASSERT_EQ(0, symlink(target.c_str(), named.c_str()));
  ASSERT_TRUE(OvAppendToLogFile(named.c_str(), FALSE));
  OvPrint("plain log text\n");
  (void)OvAppendToLogFile(nullptr, FALSE);
  EXPECT_NE(std::string::npos, qrntest::readFile(target).find("plain log text"));
}
}
