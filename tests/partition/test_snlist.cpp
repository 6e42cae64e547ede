// The SN list: adding and resetting, sorting with the infos kept in step,
// the list file both ways, the display forms and multi-file recovery with
// names that try to leave the destination.
#include "partition/snlist.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "lib/print.h"
#include "store/modecalls.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The command runner as the list sees it: counts what it is asked to run.
static std::vector<std::string> ranCommands;
// Stands in for the command runner: it notes the text, runs nothing and reports success, so a test
// can tell which commands would have been run.
static ULONG snRecordCommand(char *cmd, ULONG, BOOL, BOOL, BOOL)
{
  ranCommands.push_back(cmd);
  return rc_ok;
}

namespace
{
// Gives each test a small list, a default store with fixed settings and an empty command log. The
// anchor is global, so the fields changed here are saved first and put back in TearDown.
class SnList : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Slot 0 of the number array holds the count, so 16 slots take 15 entries.
    allocate(16);
    qrntMode.multiCommand = snRecordCommand;
    OvSetAnsiMode(OV_ANSI_OFF);
    qrntInitStoreInfo();
    (void)qrntSetDefaultStore(1);
    store_ = qrntGetDefaultStore();
    // Read-only is switched off because one test writes sector data back into an image.
    readOnly_ = qrna->readOnly;
    qrna->readOnly = 0;
    strcpy(sti[store_].Fsi.mode, "FDISK");
    strcpy(sti[store_].Fsi.drive, "--");
    // With one sector per cluster and 512 bytes per sector, an entry stands for 512 bytes in the
    // sector data files.
    sti[store_].ClusterSize = 1;
    sti[store_].Bpsector = 512;
    fsInfo_ = qrna->fsInfo;   // the default store's, set by qrntSetDefaultStore

    batch_ = qrna->batch;
    // Batch mode keeps the code from asking questions, which a test run could not answer.
    qrna->batch = 1;
    ranCommands.clear();
    // Comes last because the reset copies the store's mode into the list's own record.
    ASSERT_EQ(qrnInitList(0, "-w", "-d"), rc_ok);
  }

  void TearDown() override
  {
    // The arrays belong to the fixture, so they go here, whatever size the test last gave them.
    release();
    // Closes each store, so an image left open by a failed test does not reach the next one.
    for (ULONG st = 0; st < QRNT_STORES; st++)
    {
      (void)qrntClose(st);
    }
    qrna->readOnly = readOnly_;
    qrna->fsInfo = fsInfo_;
    qrna->batch = batch_;
    *qrnHandlerTable() = QRNFSHANDLERS{};
  }

  // Replaces both arrays by new ones of the same length, since a number and its info share an
  // index. Tests call it again to get another capacity, and they must reset or import afterwards
  // to have a defined list.
  void allocate(ULONG size)
  {
    release();
    // The code under test takes its limit from here, so it has to match the arrays.
    qrna->snSize = size;
    qrna->snlist = (ULN64 *)OvAllocMemory(size, sizeof(ULN64));
    qrna->sninfo = (USHORT *)OvAllocMemory(size, sizeof(USHORT));
    ASSERT_NE(qrna->snlist, nullptr);
    ASSERT_NE(qrna->sninfo, nullptr);
  }

  // Clears the pointers and the size along with the memory, so the anchor never refers to freed
  // arrays between two allocations.
  void release()
  {
    OvFreeMemory(qrna->snlist);
    OvFreeMemory(qrna->sninfo);
    qrna->snlist = nullptr;
    qrna->sninfo = nullptr;
    qrna->snSize = 0;
  }

  // Starts from an empty list. The reset also clears the flags in sninfo[0], so a test that needs
  // the parent flag has to set it after this call.
  void fill(std::vector<std::pair<ULN64, USHORT>> entries)
  {
    ASSERT_EQ(qrnInitList(0, "", ""), rc_ok);
    for (auto &e : entries)
    {
      ASSERT_EQ(qrnAdd2List(e.first, e.second), rc_ok);
    }
  }

  // Entries start at index 1. Slot 0 holds the count in one array and the list flags in the other,
  // so the flags are not part of the result.
  std::vector<std::pair<ULN64, USHORT>> entries()
  {
    std::vector<std::pair<ULN64, USHORT>> v;

    for (ULN64 i = 1; i <= qrna->snlist[0]; i++)
    {
      v.push_back({qrna->snlist[i], qrna->sninfo[i]});
    }
    return v;
  }

  // The display takes its options from the parsed command line, so the command is parsed before
  // the call and dropped after it. The capture lives for the whole call and yields what was
  // printed.
  std::string display(const char *cmd, char *argument = nullptr)
  {
    OVA_ELEMENT           *el = nullptr;
    qrntest::PrintCapture  out;

    EXPECT_EQ(OvaParseCommandString(cmd, FALSE, &el), rc_ok);
    (void)qrnDisplaySectorList(argument);
    OvaDropParsedCommand(FALSE);
    return out.text();
  }

  // Number of the default store, whose settings the tests change directly.
  ULONG        store_ = 0;
  ULN64        readOnly_ = 0;
  QRNFSINFO   *fsInfo_ = nullptr;
  ULN64        batch_ = 0;
  qrntest::TempDir tmp_;
};

using Entries = std::vector<std::pair<ULN64, USHORT>>;

TEST_F(SnList, AddUntilFullWithBothAllocations)
{
  // Runs with both allocation sizes, as the limit must follow the size in use and not a fixed
  // constant.
  for (ULONG capacity : {QRN_SN_ENTRIES, QRN_SN_FALLBACK})
  {
    allocate(capacity);
    // The first argument sets the count without filling in entries. A count of capacity - 1 is a
    // full list, because slot 0 is taken by the count itself.
    ASSERT_EQ(qrnInitList(capacity - 1, "", ""), rc_ok);
    EXPECT_EQ(qrnAdd2List(1, 0), rc_cmd_failed) << capacity;
    EXPECT_EQ(qrna->snlist[0], capacity - 1);
    // One more than the slots can hold is refused at once.
    EXPECT_EQ(qrnInitList(capacity, "", ""), rc_cmd_failed);
    // Leaves exactly one free slot, so the next add lands at index capacity - 1 and the one after
    // it must fail.
    ASSERT_EQ(qrnInitList(capacity - 2, "", ""), rc_ok);
    EXPECT_EQ(qrnAdd2List(0x1234, 0x8001), rc_ok);
    EXPECT_EQ(qrna->snlist[capacity - 1], 0x1234u);
    EXPECT_EQ(qrna->sninfo[capacity - 1], 0x8001);
    EXPECT_EQ(qrnAdd2List(1, 0), rc_cmd_failed);
  }
}

TEST_F(SnList, UpdatesOffRefuseAddAndReset)
{
  fill({{5, 0}});
  // With updates off, both the add and the reset must fail and leave the list as it was.
  qrna->snListUpdate = 0;
  EXPECT_EQ(qrnAdd2List(6, 0), rc_cmd_failed);
  EXPECT_EQ(qrnInitList(0, "", ""), rc_cmd_failed);
  // Switched on again before the last check, because the flag lives in the anchor and would make
  // the next test's setup fail.
  qrna->snListUpdate = 1;
  EXPECT_EQ(qrna->snlist[0], 1u);
}

TEST_F(SnList, InitRecordsModeAndOptionsAndClearsFlags)
{
  // Both values are set by hand to something a reset has to clear.
  qrna->sninfo[0] = QRN_SNF_1ST_PARENT;
  qrna->listDirSn = 77;
  strcpy(sti[store_].Fsi.mode, "FAT");
  ASSERT_EQ(qrnInitList(0, "-w-this-is-a-rather-long-compact-option", "-b"), rc_ok);
  EXPECT_EQ(qrna->sninfo[0], 0);
  EXPECT_EQ(qrna->listDirSn, 0u);
  EXPECT_STREQ(qrna->snMode, "FAT");
  // The compact option given above is longer than its field and is cut to 31 characters.
  EXPECT_EQ(strlen(qrna->snCompact), 31u);
  EXPECT_STREQ(qrna->snVerbose, "-b");
}

TEST_F(SnList, SortKeepsEachInfoWithItsNumber)
{
  struct Case
  {
    // 'u' drops duplicates and '-' sorts downwards; the two can be combined, and an empty string
    // sorts upwards and keeps duplicates.
    const char *options;
    Entries     in;
    Entries     out;
  };
  // A different info per number shows whether the pairs stay together. Equal numbers are ordered
  // by info and count as duplicates when the info matches too. The all-ones number must come first
  // when sorting downwards, so the comparison has to be unsigned.
  const Case cases[] = {
    {"-u", {{5, 0x8001}, {3, 0x8002}, {5, 0x8001}, {1, 0x8003}},
           {{5, 0x8001}, {3, 0x8002}, {1, 0x8003}}},
    {"", {{5, 0}, {3, 0}, {5, 0}, {1, 0}}, {{1, 0}, {3, 0}, {5, 0}, {5, 0}}},
    {"u", {{5, 0}, {3, 0}, {5, 0}, {1, 0}}, {{1, 0}, {3, 0}, {5, 0}}},
    // two entries of one directory sector are not duplicates
    {"u", {{9, 0x8002}, {9, 0x8001}, {2, 0}}, {{2, 0}, {9, 0x8001}, {9, 0x8002}}},
    {"-", {{1, 7}, {0xFFFFFFFFFFFFFFFFULL, 8}, {2, 9}},
          {{0xFFFFFFFFFFFFFFFFULL, 8}, {2, 9}, {1, 7}}},
  };
  for (const Case &c : cases)
  {
    fill(c.in);
    // Just the numbers are passed; the matching infos are moved through the anchor.
    qrnSortSectorList(qrna->snlist, c.options);
    EXPECT_EQ(entries(), c.out) << "'" << c.options << "'";
  }
}

TEST_F(SnList, SortLeavesTheParentEntryFirst)
{
  // 900 is the largest number and would sort last. As the parent it stays in front, while the
  // other three are sorted and the repeated 30 is dropped.
  fill({{900, 0x8000}, {30, 0x8003}, {20, 0x8001}, {30, 0x8003}});
  // Set after fill(), whose reset clears the flags.
  qrna->sninfo[0] = QRN_SNF_1ST_PARENT;
  qrnSortSectorList(qrna->snlist, "u");
  EXPECT_EQ(entries(), (Entries{{900, 0x8000}, {20, 0x8001}, {30, 0x8003}}));
  EXPECT_EQ(qrna->sninfo[0], QRN_SNF_1ST_PARENT);
}

TEST_F(SnList, CompareFunctions)
{
  // The two values differ in the top bit. A signed comparison, or a 64-bit difference cut down to
  // an int, would give the wrong order.
  ULN64 small = 1, big = 0x8000000000000000ULL;

  EXPECT_LT(qrnLsnCompare(&small, &big), 0);
  EXPECT_GT(qrnLsnCompare(&big, &small), 0);
  EXPECT_EQ(qrnLsnCompare(&big, &big), 0);
  EXPECT_GT(qrnLsnCompDes(&small, &big), 0);
}

TEST_F(SnList, ExportThenImportRoundTrips)
{
  std::string file = tmp_.file("x.lsn");
  qrntest::PrintCapture out;

  fill({{0x800, 0}, {0x1F3A0, 0x8003}, {0, 0x0007}});
  // Changed after the list was filled: the header is expected to show the store as it is at the
  // time of the export.
  strcpy(sti[store_].Fsi.drive, "C:");
  sti[store_].Fsi.disknr = 2;
  sti[store_].Fsi.partid = 5;
  ASSERT_EQ(qrnExportSectorList(file.c_str(), ""), rc_ok);
  // Numbers are written in whole bytes, so 0x800 becomes 0x0800, 0x1F3A0 becomes 0x01F3A0 and 0
  // becomes 0x00. The info has four digits.
  EXPECT_EQ(qrntest::readFile(file),
            ";;Mode=FDISK\n;;Lcompact=\n;;Ldetail=\n;;Ldrive=C:\n;;Ldisk=2\n;;Lpart=5\n"
            "0x0800 0x0000\n0x01F3A0 0x8003\n0x00 0x0007\n");
  EXPECT_NE(out.text().find("Writing LSNs  to  : " + file + ", press <Esc> to abort.\n"), std::string::npos);
  EXPECT_NE(out.text().find("\nFinished writing 3 LSN(s) to " + file + "\n"), std::string::npos);

  // Emptied so that the entries compared below can only come from the file.
  ASSERT_EQ(qrnInitList(0, "", ""), rc_ok);
  out.clear();
  ASSERT_EQ(qrnImportSectorList(file.c_str(), ""), rc_ok);
  EXPECT_EQ(entries(), (Entries{{0x800, 0}, {0x1F3A0, 0x8003}, {0, 0x0007}}));
  EXPECT_NE(out.text().find("\nFinished reading 3 LSN(s) from " + file + "\n"), std::string::npos);
  EXPECT_NE(out.text().find("Original Filesystem mode : FDISK\n"), std::string::npos);
  EXPECT_NE(out.text().find("Original IMG/driveletter : C:\n"), std::string::npos);
  EXPECT_NE(out.text().find("Original partition (PID) : 5\n"), std::string::npos);
}

TEST_F(SnList, EmptyListExportsHeaderOnly)
{
  std::string file = tmp_.file("e.lsn");

  ASSERT_EQ(qrnExportSectorList(file.c_str(), ""), rc_ok);
  // Header lines contain no 0x, so finding none means that no entry was written.
  EXPECT_EQ(qrntest::readFile(file).find("0x"), std::string::npos);
  // Puts one entry in the list, so that the import of an empty file has something to clear.
  fill({{1, 1}});
  ASSERT_EQ(qrnImportSectorList(file.c_str(), ""), rc_ok);
  EXPECT_EQ(qrna->snlist[0], 0u);
}

TEST_F(SnList, ImportReadsPastedDisplayLinesAndSkipsNoise)
{
  std::string file = tmp_.file("p.lsn");

  qrntest::writeFile(file,
                     ";;ldetail=-b\n"
                     ".00001 00000001F3A0 8003\n"
                     "some comment line\n"
                     ".00002 000000127905 0x0001F3A1 = Boot record      CHS      7 243  45\n"
                     ".00003 000000000011 0x00000B = literal column 30\n"
                     "0x10\n"
                     "0xzz 0x0001\n"
                     "   0x99\n"
                     ".00003\n");
  ASSERT_EQ(qrnImportSectorList(file.c_str(), ""), rc_ok);
  EXPECT_EQ(entries(), (Entries{{0x1F3A0, 0x8003}, {0x1F3A1, 0}, {0xB, 0}, {0x10, 0}}));
  EXPECT_STREQ(qrna->snVerbose, "-b");
}

TEST_F(SnList, ImportStopsWhenTheListIsFull)
{
  std::string file = tmp_.file("f.lsn");
  qrntest::PrintCapture out;

  // Four slots less the count in slot 0.
  allocate(4);                          // room for 3 entries
  qrntest::writeFile(file, "0x1\n0x2\n0x3\n0x4\n0x5\n");
  // A file that is too long is not an error: the first three entries stay and just the message
  // tells of the rest.
  ASSERT_EQ(qrnImportSectorList(file.c_str(), ""), rc_ok);
  EXPECT_EQ(entries(), (Entries{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_NE(out.text().find("Import aborted, size of internal list exceeded\n"), std::string::npos);

  // Now the file fills the list exactly. The message must depend on an entry being left over and
  // not on the list being full.
  out.clear();
  qrntest::writeFile(file, "0x1\n0x2\n0x3\n");
  ASSERT_EQ(qrnImportSectorList(file.c_str(), ""), rc_ok);
  EXPECT_EQ(out.text().find("Import aborted"), std::string::npos) << "nothing was left out";
}

TEST_F(SnList, ModeCommandFromAFileNeverRunsByItself)
{
  std::string file = tmp_.file("m.lsn");
  qrntest::PrintCapture out;

  // The mode equals the store's FDISK apart from case, so the mode itself gives no reason to hold
  // the command back. It must still be only stored and shown.
  qrntest::writeFile(file, ";;Mode=fdisk\n;;Mcmd=rm -rf /tmp/never\n0x5\n");
  ASSERT_EQ(qrnImportSectorList(file.c_str(), ""), rc_ok);
  EXPECT_TRUE(ranCommands.empty());
  EXPECT_STREQ(qrna->snModeCmd, "rm -rf /tmp/never");
  EXPECT_NE(out.text().find("Filesystem init command  : rm -rf /tmp/never\n"), std::string::npos);
  EXPECT_EQ(out.text().find("auto executed"), std::string::npos);
  EXPECT_EQ(qrna->snlist[0], 1u);
}

TEST_F(SnList, MissingFilesGive110)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(qrnImportSectorList(tmp_.file("none.lsn").c_str(), ""), 110u);
  EXPECT_NE(out.text().find("Error opening lsn-file : '" + tmp_.file("none.lsn") + "' for read\n"),
            std::string::npos);
  // The folder does not exist, so the file cannot be created, and the export gives the same code
  // as an import of a missing file.
  EXPECT_EQ(qrnExportSectorList(tmp_.file("no/such/dir.lsn").c_str(), ""), 110u);
}

TEST_F(SnList, ExportAndImportSectorData)
{
  std::string image = tmp_.file("disk.img");
  std::string lsn = tmp_.file("d.lsn");
  std::string data = tmp_.file("d.dat");
  std::string blocks(16 * 512, '\0');

  for (int s = 0; s < 16; s++)
  {
    // Each sector is filled with a letter of its own, from 'a' for sector 0 to 'p' for sector 15,
    // so the content tells where data came from.
    memset(&blocks[s * 512], 'a' + s, 512);
  }
  qrntest::writeFile(image, blocks);
  ULONG files = 0;
  ASSERT_EQ(qrntOpenImageFile(store_, image.c_str(), FALSE, TRUE, FALSE, &files), rc_ok);
  fill({{3, 0}, {1, 0}});
  ASSERT_EQ(qrnExportSectorList(lsn.c_str(), data.c_str()), rc_ok);
  // The data follows the order of the list, not of the disk: sector 3 ('d') and then sector 1
  // ('b').
  EXPECT_EQ(qrntest::readFile(data), std::string(512, 'd') + std::string(512, 'b'));

  // the data written back lands at the sectors the list names
  qrntest::writeFile(lsn, "0x7\n0x9\n");
  // The first 512 bytes go to the first number in the list and the next 512 to the second.
  ASSERT_EQ(qrnImportSectorList(lsn.c_str(), data.c_str()), rc_ok);
  (void)qrntClose(store_);
  std::string after = qrntest::readFile(image);
  EXPECT_EQ(after.substr(7 * 512, 512), std::string(512, 'd'));
  EXPECT_EQ(after.substr(9 * 512, 512), std::string(512, 'b'));
  // Sector 8 lies between the two that were written and must still hold its own letter.
  EXPECT_EQ(after.substr(8 * 512, 512), std::string(512, 'i'));

  // too few sectors in the data file
  qrntest::writeFile(data, std::string(512, 'z'));
  // The image was closed so that its file could be read, and has to be opened again for the next
  // import.
  ASSERT_EQ(qrntOpenImageFile(store_, image.c_str(), FALSE, TRUE, FALSE, &files), rc_ok);
  // Two numbers but data for one sector: running out of data is an error, not a short success.
  EXPECT_EQ(qrnImportSectorList(lsn.c_str(), data.c_str()), rc_invalid_data);
  (void)qrntClose(store_);
}

TEST_F(SnList, ImportDataNeedsAnOpenObject)
{
  std::string lsn = tmp_.file("d.lsn");
  std::string data = tmp_.file("d.dat");

  // Marks the store as having nothing open, so the sector data has no place to go.
  sti[store_].Type = QRNST_UNUSED;
  qrntest::writeFile(lsn, "0x1\n");
  qrntest::writeFile(data, std::string(512, 'x'));
  EXPECT_EQ(qrnImportSectorList(lsn.c_str(), data.c_str()), rc_cmd_failed);
}

TEST_F(SnList, WideDisplayFourPerLine)
{
  fill({{0x10, 0}, {0x11, 0x8005}, {0x12, 0}, {0x13, 0}, {0x14, 0}});
  // The info of the second entry is shown without its top bit, 0x8005 as .0005. Entries without
  // info get blanks of the same width, and the fifth entry starts a new line.
  EXPECT_EQ(display("list -w"),
            "\n"
            "   000000000010        000000000011.0005   000000000012        000000000013     \n"
            "   000000000014     \n"
            "\nSN list contains  : 5 entries\n");
}

TEST_F(SnList, RangeDisplayJoinsConsecutiveNumbers)
{
  // The repeated 7 stays in its range. The 4 comes after the 10 and opens a range of its own,
  // because ranges follow the list order and nothing is sorted first: 6 entries, 3 ranges.
  fill({{5, 0}, {6, 0}, {7, 0}, {7, 0}, {10, 0}, {4, 0}});
  std::string text = display("list -r");
  EXPECT_NE(text.find(" Range of sectornumbers: 0x000000000005 .. 0x000000000007, size is:"), std::string::npos) << text;
  EXPECT_NE(text.find(" Range of sectornumbers: 0x00000000000A .. 0x00000000000A, size is:"), std::string::npos);
  EXPECT_NE(text.find(" Range of sectornumbers: 0x000000000004 .. 0x000000000004, size is:"), std::string::npos);
  EXPECT_NE(text.find("\nSN list contains  : 6 entries in 3 sectornumber ranges\n"), std::string::npos);
}

TEST_F(SnList, CommandFormRunsTheArgumentForEachEntry)
{
  // An array and not a literal, since the display takes a writable string.
  char cmd[] = "dump";

  fill({{0x21, 0}, {0x22, 0}});
  (void)display("list -c -d-", cmd);
  // One run for each of the two entries, with the same text both times.
  EXPECT_EQ(ranCommands, (std::vector<std::string>{"dump -l-", "dump -l-"}));
}

// --------------------------------------------------------------- recovery

struct FakeFile
{
  ULN64       sn;
  const char *path;         // what the mode reports, "/" at the end for a directory
};
// Globals, because the callbacks are plain functions without access to the fixture.
// Recovery::SetUp empties them for each test.
std::vector<FakeFile> fakeFiles;
// The target folder of each save call, in the order of the calls.
std::vector<std::string> savedTargets;
int browseCalls = 0;

// Looks the entry up by number alone and copies its path into the caller's buffer. An unknown
// number gives a mismatch, which the recovery counts as handled but neither as recovered nor as
// failed.
ULONG fakeFileInfo(ULN64 sn, ULN64, char *, void *data)
{
  char *lead = static_cast<char *>(data);

  for (const FakeFile &f : fakeFiles)
  {
    if (f.sn == sn)
    {
      strcpy(lead, f.path);
      return rc_ok;
    }
  }
  strcpy(lead, "not mine");
  return rc_st_mismatch;
}

// Saves like a module must: a file named after the sector, inside the
// target, never over an existing one.
ULONG fakeSave(ULN64 sn, ULN64, char *target, void *)
{
  char path[600];
  int  fd;

  // Noted before anything can fail, so refused saves show up as well.
  savedTargets.push_back(target);
  if (qrnRecoverMakeFolder(target) != rc_ok)
  {
    return rc_access_denied;
  }
  // The name comes from the number and not from the reported path, so entry 2 always becomes f2 in
  // the target.
  snprintf(path, sizeof(path), "%s/f%llu", target, (unsigned long long)sn);
  for (const FakeFile &f : fakeFiles)
  {
    if ((f.sn == sn) && (f.path[strlen(f.path) - 1] == '/'))
    {
      return qrnRecoverMakeFolder(path);   // a folder may exist already
    }
  }
  // O_EXCL makes the open fail when the file exists, which is how the tests provoke a failed save.
  if ((fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644)) < 0)
  {
    return rc_access_denied;
  }
  close(fd);
  return rc_ok;
}

// Every directory lists itself again and one new subdirectory below it,
// like a damaged FAT directory whose entries point back up.
ULONG fakeBrowse(ULN64 sn, ULN64, char *, void *)
{
  browseCalls++;
  // A browse replaces the list in the anchor, so the count and the flags are cleared before the
  // folder's entries are added.
  qrna->snlist[0] = 0;
  qrna->sninfo[0] = 0;
  (void)qrnAdd2List(sn, 0x8000);
  (void)qrnAdd2List(sn + 1, 0x8001);
  // Makes the new subdirectory known to fakeFileInfo, so it can be browsed in turn: 100 leads to
  // 101, that to 102, without an end.
  fakeFiles.push_back({sn + 1, "d/"});
  return rc_ok;
}

// Adds fake file system callbacks to the list fixture, so a recovery runs without a real file
// system behind it.
class Recovery : public SnList
{
protected:
  void SetUp() override
  {
    SnList::SetUp();
    fakeFiles.clear();
    savedTargets.clear();
    browseCalls = 0;
    // Installed after the base setup, which selects the default store.
    qrna->FsFileInfo = fakeFileInfo;
    qrna->FsFileSaveAs = fakeSave;
    verbosity_ = qrna->Verbosity;
    qrna->Verbosity = 0;
    strategy_ = qrna->eStrategy;
  }

  // Restores its own two fields before the base class takes the rest down.
  void TearDown() override
  {
    qrna->Verbosity = verbosity_;
    qrna->eStrategy = strategy_;
    SnList::TearDown();
  }

  ULONG verbosity_ = 0;
  ULONG strategy_ = 0;
};

TEST_F(Recovery, SafePathsStayInsideTheDestination)
{
  struct Case
  {
    const char *relative;
    const char *expected;
  };
  // A part made of dots gets an underscore in front and so becomes an ordinary name that cannot
  // climb. A backslash separates like a slash, a control character turns into an underscore, and
  // doubled or trailing slashes vanish.
  const Case cases[] = {
    {"", "/dst"},
    {"docs/sub", "/dst/docs/sub"},
    {"/abs//path/", "/dst/abs/path"},
    {"../../etc", "/dst/_../_../etc"},
    {"a/./b", "/dst/a/_./b"},
    {"a\\..\\b", "/dst/a/_../b"},
    {"ctl\x01name\x1f/x", "/dst/ctl_name_/x"},
  };
  for (const Case &c : cases)
  {
    char out[512];

    ASSERT_EQ(qrnRecoverSafePath("/dst/", c.relative, out, sizeof(out)), rc_ok) << c.relative;
    EXPECT_STREQ(out, c.expected) << c.relative;
  }
  // Eight bytes cannot hold the result. The call must report that instead of returning a shortened
  // path.
  char tiny[8];
  EXPECT_EQ(qrnRecoverSafePath("/dst", "longer/than/this", tiny, sizeof(tiny)), (ULONG)RC_BAD_FILENAME);
}

TEST_F(Recovery, FilesLandUnderTheirSanitisedPaths)
{
  std::string dst = tmp_.path() + "/out";
  // The fifth number is the recurse switch, off here, and "*" selects each entry of the list.
  QRNRECOVOPTS opts = {0, 0, 0, 0, 0, "*", "", nullptr};

  fakeFiles = {{1, "ok.txt"}, {2, "../../escape.txt"}, {3, "dir/../../x.txt"}, {4, "a/b/c.txt"}};
  // 99 is not in fakeFiles. It adds to the handled count, 5, but not to the 4 recovered, and it is
  // no failure.
  fill({{1, 0x8001}, {2, 0x8002}, {3, 0x8003}, {4, 0x8004}, {99, 0}});
  ASSERT_EQ(qrnRecoverList(dst.c_str(), &opts), rc_ok);
  EXPECT_EQ(qrnGetMrHandled(), 5u);
  EXPECT_EQ(qrnGetMrRecovered(), 4u);
  EXPECT_EQ(qrnGetMrFailed(), 0u);
  // The target is the folder part of the cleaned path, so "dir/../../x.txt" goes to dir/_../_..
  // below the destination.
  EXPECT_EQ(savedTargets, (std::vector<std::string>{dst, dst + "/_../_..", dst + "/dir/_../_..", dst + "/a/b"}));
  struct stat st;
  EXPECT_EQ(stat((tmp_.path() + "/escape.txt").c_str(), &st), -1);
  EXPECT_EQ(stat((dst + "/_../_../f2").c_str(), &st), 0);
}

TEST_F(Recovery, ExistingFileIsNotOverwrittenAndCountsAsFailed)
{
  std::string dst = tmp_.path() + "/out";
  QRNRECOVOPTS opts = {0, 0, 0, 0, 0, "*", "", nullptr};

  ASSERT_EQ(qrnRecoverMakeFolder(dst.c_str()), rc_ok);
  // fakeSave will try to create exactly this name for entry 1 and fail.
  qrntest::writeFile(dst + "/f1", "keep me");
  fakeFiles = {{1, "one"}, {2, "two"}};
  fill({{1, 0}, {2, 0}});
  // 'i' goes on after a failure, so entry 2 is still recovered.
  qrna->eStrategy = 'i';
  (void)qrnRecoverList(dst.c_str(), &opts);
  EXPECT_EQ(qrntest::readFile(dst + "/f1"), "keep me");
  EXPECT_EQ(qrnGetMrFailed(), 1u);
  EXPECT_EQ(qrnGetMrRecovered(), 1u);
}

TEST_F(Recovery, FailureInBatchWithConfirmStrategyAborts)
{
  std::string dst = tmp_.path() + "/out";
  QRNRECOVOPTS opts = {0, 0, 0, 0, 0, "*", "", nullptr};
  qrntest::PrintCapture out;

  ASSERT_EQ(qrnRecoverMakeFolder(dst.c_str()), rc_ok);
  qrntest::writeFile(dst + "/f1", "");
  fakeFiles = {{1, "one"}, {2, "two"}};
  fill({{1, 0}, {2, 0}});
  // 'c' would ask whether to go on. Batch mode has nobody to ask, so the run ends after entry 1
  // and returns the code of the failed save.
  qrna->eStrategy = 'c';
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts), rc_access_denied);
  EXPECT_EQ(qrnGetMrHandled(), 1u);
  EXPECT_NE(out.text().find("\nRecovery aborted after a failure\n"), std::string::npos);
  EXPECT_NE(out.text().find("\n0 files recovered, 1 failed out of a total of 1.\n"), std::string::npos);
}

// Nothing listed (a failed browse or find) is no recovery: 232, where a
// list whose entries were all saved, or an empty folder's, keeps 0.
TEST_F(Recovery, EmptyListIsNothingToRecover)
{
  std::string dst = tmp_.path() + "/out";
  QRNRECOVOPTS opts = {0, 0, 0, 0, 0, "*", "", nullptr};
  qrntest::PrintCapture out;

  fill({});
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts), (ULONG)rc_not_found);
  EXPECT_NE(out.text().find("nothing to recover"), std::string::npos);
  // an empty folder's listing holds its parent alone: nothing failed
  fakeFiles = {{1, "parent"}};
  fill({{1, 0x8000}});
  // Set after fill(), whose reset would clear it. With the flag, the single entry is the folder
  // itself and is not handled.
  qrna->sninfo[0] = QRN_SNF_1ST_PARENT;
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts), rc_ok);
  EXPECT_EQ(qrnGetMrHandled(), 0u);
  // The same list without the flag: entry 1 is now an ordinary file and gets recovered.
  qrna->sninfo[0] = 0;
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts), rc_ok);
  EXPECT_EQ(qrnGetMrRecovered(), 1u);
}

TEST_F(Recovery, ParentEntryIsSkipped)
{
  std::string dst = tmp_.path() + "/out";
  QRNRECOVOPTS opts = {0, 0, 0, 0, 0, "*", "", nullptr};

  fakeFiles = {{1, "parent"}, {2, "child"}};
  fill({{1, 0x8000}, {2, 0x8001}});
  qrna->sninfo[0] = QRN_SNF_1ST_PARENT;
  ASSERT_EQ(qrnRecoverList(dst.c_str(), &opts), rc_ok);
  // Just the child counts; the parent is not saved either, as the single target below shows.
  EXPECT_EQ(qrnGetMrHandled(), 1u);
  EXPECT_EQ(savedTargets, (std::vector<std::string>{dst}));
}

// An endless chain of new folders (a damaged directory that keeps naming
// new ones) stops at the depth limit, and says so: the folders below it
// did not come back.
TEST_F(Recovery, RecursionIntoEndlessFoldersStopsNamedAndFails)
{
  std::string dst = tmp_.path() + "/out";
  QRNRECOVOPTS opts = {0, 0, 0, 0, 1, "*", "", nullptr};
  qrntest::PrintCapture out;

  qrna->FsMakeBrowseList = fakeBrowse;
  // The start of the chain; fakeBrowse adds the later folders while the recovery runs.
  fakeFiles = {{100, "d/"}};
  fill({{100, 0x8001}});
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts), (ULONG)rc_cmd_failed);
  // The upper bound shows that the limit works, the check after it that the recovery entered
  // subfolders at all.
  EXPECT_LE(browseCalls, (int)QRN_RECOVER_DEPTH + 1);
  EXPECT_GT(browseCalls, 1);
  // Cutting the chain counts as one failure, however many folders would have followed.
  EXPECT_EQ(qrnGetMrFailed(), 1u);
  EXPECT_NE(out.text().find("Directory 'd' at 0x"), std::string::npos);
  EXPECT_NE(out.text().find(" not entered: more than 256 levels deep\n"), std::string::npos);
  // fakeBrowse overwrites the list in the anchor at each level, so the recovery has to save the
  // caller's list and put it back.
  EXPECT_EQ(qrna->snlist[0], 1u) << "the list is given back after the walk";
  EXPECT_EQ(qrna->snlist[1], 100u);
}

// A small tree as a module would hand it over: every entry is its (sn,
// info) pair, a folder lists its entries, and a save makes the entry's own
// name inside the target and reports the path it made.
struct TreeEntry
{
  // Number and info together identify an entry; the number alone may be shared by several.
  ULN64                                sn;
  USHORT                               info;
  std::string                          path;      // what the module shows, "/" at the end for a folder
  // The keys of the entries inside and not the entries themselves. Each is looked up in
  // treeEntries when it is needed.
  std::vector<std::pair<ULN64, USHORT>> children;
  // Any value but 0 makes the save return it before it creates something.
  ULONG                                fail = 0;  // the save's result
};
std::vector<TreeEntry> treeEntries;
// The folders that were opened, in order, which shows a folder entered twice or not at all.
std::vector<std::pair<ULN64, ULN64>> treeBrowsed;

// Returns a pointer into treeEntries, which is valid until that vector changes, or null for an
// unknown pair.
const TreeEntry *treeFind(ULN64 sn, ULN64 info)
{
  for (const TreeEntry &e : treeEntries)
  {
    if ((e.sn == sn) && (e.info == info))
    {
      return &e;
    }
  }
  return nullptr;
}

ULONG treeInfo(ULN64 sn, ULN64 info, char *, void *data)
{
  const TreeEntry *e = treeFind(sn, info);

  strcpy(static_cast<char *>(data), (e != nullptr) ? e->path.c_str() : "");
  return (e != nullptr) ? rc_ok : rc_st_mismatch;
}

// Expects a known entry with a path that is not empty. It behaves like a real save in that it
// makes the target folder when needed and reports the path it created.
ULONG treeSave(ULN64 sn, ULN64 info, char *target, void *data)
{
  const TreeEntry *e = treeFind(sn, info);
  QRNRECOVOPTS    *o = static_cast<QRNRECOVOPTS *>(data);
  std::string      name = e->path;
  bool             dir = name.back() == '/';

  if (e->fail != 0)
  {
    return e->fail;
  }
  // Without its last slash "/l1/l2/" yields the name l2; with it, the part after the last slash
  // would be empty.
  if (dir)
  {
    name.pop_back();
  }
  name = name.substr(name.find_last_of('/') + 1);
  std::string full = std::string(target) + "/" + name;

  if ((qrnRecoverMakeFolder(target) != rc_ok) || (dir && (qrnRecoverMakeFolder(full.c_str()) != rc_ok)))
  {
    return rc_access_denied;
  }
  if (!dir)
  {
    qrntest::writeFile(full, name);
  }
  // The recovery puts the entries of a folder below the path reported here. Callers that do not
  // want it leave the pointer null.
  if (o->savedPath != nullptr)
  {
    snprintf(o->savedPath, QRN_MAXPATH, "%s", full.c_str());
  }
  return rc_ok;
}

ULONG treeBrowse(ULN64 sn, ULN64 info, char *, void *)
{
  const TreeEntry *e = treeFind(sn, info);

  // Logged before the list is replaced by the children of this entry.
  treeBrowsed.push_back({sn, info});
  qrna->snlist[0] = 0;
  qrna->sninfo[0] = 0;
  for (const auto &c : e->children)
  {
    (void)qrnAdd2List(c.first, c.second);
  }
  return rc_ok;
}

// Runs the recovery on a described tree with recursion on and real names on disk, so a test can
// compare the resulting folders.
class RecoveryTree : public Recovery
{
protected:
  void SetUp() override
  {
    Recovery::SetUp();
    treeEntries.clear();
    treeBrowsed.clear();
    qrna->FsFileInfo = treeInfo;
    qrna->FsFileSaveAs = treeSave;
    qrna->FsMakeBrowseList = treeBrowse;
    opts_.recurse = 1;
    opts_.selection = "*";
    opts_.newName = "";
    // The buffer has QRN_MAXPATH bytes, the limit that treeSave writes up to.
    opts_.savedPath = saved_;
  }

  // The files below dst, as sorted relative paths.
  std::string listing(const std::string &dst)
  {
    // Sorting with LC_ALL=C gives byte order, so the expected strings do not depend on the locale
    // of the machine.
    return qrntest::run("cd " + qrntest::shellQuote(dst) + " && find . -mindepth 1 | LC_ALL=C sort").output;
  }

  QRNRECOVOPTS opts_ = {};
  char         saved_[QRN_MAXPATH] = "";
};

// Two folders whose entries lie in one directory sector (same sn, entry
// index in info) are two folders; a folder that lists its own ancestor
// is a loop and stops there with its message, and that is no failure.
TEST_F(RecoveryTree, FoldersSharingASectorAreEachEnteredAndALoopStops)
{
  std::string dst = tmp_.path() + "/out";
  qrntest::PrintCapture out;

  treeEntries = {
    {50, 0x8001, "/A/", {{60, 0x8000}}},
    {50, 0x8002, "/B/", {{60, 0x8001}, {50, 0x8001}}},   // B holds A again: the second A is a loop
    {60, 0x8000, "/A/a.txt", {}},
    {60, 0x8001, "/B/b.txt", {}},
  };
  fill({{50, 0x8001}, {50, 0x8002}});
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts_), rc_ok);
  // B/A exists because the folder itself was saved, but it is empty: A had been entered from the
  // top list before, and it is not opened a second time.
  EXPECT_EQ(listing(dst), "./A\n./A/a.txt\n./B\n./B/A\n./B/b.txt\n");
  EXPECT_EQ(treeBrowsed, (std::vector<std::pair<ULN64, ULN64>>{{50, 0x8001}, {50, 0x8002}}));
  // 0x32 is 50, the number that A and B share. The pair with the info tells them apart, as B was
  // still entered.
  EXPECT_NE(out.text().find("Directory at 0x32 not entered again: it was recovered before (loop)\n"), std::string::npos);
  EXPECT_EQ(qrnGetMrFailed(), 0u);
}

// The entries of a recursed folder go into the folder the save made, not
// where the module's (display-shortened) path would put them.
TEST_F(RecoveryTree, EntriesOfARecursedFolderLandInTheFolderMade)
{
  std::string dst = tmp_.path() + "/out";

  treeEntries = {
    {10, 0x8000, "/l1/", {{11, 0x8000}}},
    {11, 0x8000, "/l1/l2/", {{12, 0x8000}}},
    {12, 0x8000, "/l3/", {{13, 0x8000}}},          // a path cut short, as a display shows it
    {13, 0x8000, "/l3/deep.txt", {}},
  };
  fill({{10, 0x8000}});
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts_), rc_ok);
  // l3 lies below l1/l2, where its parent was made, although its own path names it at the top.
  EXPECT_EQ(listing(dst), "./l1\n./l1/l2\n./l1/l2/l3\n./l1/l2/l3/deep.txt\n");
}

// Going on past failures (-E:i) still ends with the first failure's code,
// whether the failed file is followed by good ones or lies inside a
// recursed folder.
TEST_F(RecoveryTree, IgnoredFailuresStillSetTheResult)
{
  struct Case
  {
    const char                           *name;
    std::vector<TreeEntry>                tree;
    std::vector<std::pair<ULN64, USHORT>> list;
    ULONG                                 failed;
  };
  // In both cases good files follow the bad one, so a result taken from the last save would be 0
  // and hide the failure.
  const Case cases[] = {
    {"a failure before good files",
     {{1, 0, "/bad.txt", {}, rc_write_fault}, {2, 0, "/good.txt", {}}, {3, 0, "/more.txt", {}}},
     {{1, 0}, {2, 0}, {3, 0}}, 1},
    {"a failure inside a folder",
     {{1, 0, "/d/", {{2, 0}, {3, 0}}}, {2, 0, "/d/bad.txt", {}, rc_write_fault}, {3, 0, "/d/good.txt", {}},
      {4, 0, "/after.txt", {}}},
     {{1, 0}, {4, 0}}, 1},
  };
  for (const Case &c : cases)
  {
    // A new folder per case, so files left by one case cannot get in the way of the next.
    qrntest::TempDir where;
    std::string      dst = where.path() + "/out";

    treeEntries = c.tree;
    fill(c.list);
    qrna->eStrategy = 'i';
    EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts_), (ULONG)rc_write_fault) << c.name;
    // The failed file counts once, even when it lies inside a folder that was itself recovered.
    EXPECT_EQ(qrnGetMrFailed(), c.failed) << c.name;
    EXPECT_EQ(qrnGetMrResult(), (ULONG)rc_write_fault) << c.name;
  }
}

// In batch mode an empty selection is the whole list: nobody is asked.
TEST_F(RecoveryTree, BatchTakesTheWholeListWithoutAsking)
{
  std::string dst = tmp_.path() + "/out";
  qrntest::PrintCapture out;

  treeEntries = {{1, 0, "/one.txt", {}}, {2, 0, "/two.txt", {}}};
  fill({{1, 0}, {2, 0}});
  // Replaces the "*" of the setup; outside batch mode an empty selection would lead to the
  // question looked for below.
  opts_.selection = "";
  EXPECT_EQ(qrnRecoverList(dst.c_str(), &opts_), rc_ok);
  EXPECT_EQ(listing(dst), "./one.txt\n./two.txt\n");
  EXPECT_EQ(out.text().find("Specify selection"), std::string::npos);
}
}
