// The GPT writer and editors on copies of sgdisk images: what they write
// must pass sgdisk -v, and creates and deletes must show in sgdisk -p as
// expected.  Every run is in batch mode, so nothing is asked.
#include "partition/gpt_read.h"
#include "partition/gpt_write.h"
#include "partition/gpttypes.h"
#include "partition/cbinfo.h"
#include "store/sectorio.h"
#include "tests/partition/gpt_testdisk.h"

#include <cerrno>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
using qrngpt::GptDisk;
using qrngpt::sha;
using qrngpt::tool;

// Each test searches the output of sgdisk -v for this text. A find that yields npos means that
// sgdisk objects to the table, which one test also expects on purpose.
const char *kNoProblems = "No problems found.";

// Start sectors of the partitions sgdisk -p lists, in its numbering.
std::vector<unsigned long> sgdiskStarts(const std::string &img)
{
  // Rows count only after the heading that starts with "Number", so a line above it that begins
  // with digits is not taken for a partition.
  std::istringstream       in(tool("sgdisk -p", img));
  std::vector<unsigned long> starts;
  std::string              line;
  bool                     table = false;

  while (std::getline(in, line))
  {
    if (line.rfind("Number", 0) == 0)
    {
      table = true;
      continue;
    }
    unsigned long number = 0, start = 0;
    if (table && sscanf(line.c_str(), "%lu %lu", &number, &start) == 2)
    {
      // The numbers must run 1, 2, 3 without a gap, so a caller that compares starts also checks
      // that the used entries are packed at the front of the array. A mismatch is recorded, but
      // the list is still built.
      EXPECT_EQ(number, starts.size() + 1) << line;
      starts.push_back(start);
    }
  }
  return starts;
}

TEST(GptSort, CompareAndSort)
{
  BYTE a[128] = {}, b[128] = {};
  auto start = [](BYTE *e, uint64_t v) { memcpy(e + 32, &v, 8); };

  // A start of 0 ranks behind every other start, even ~0, which moves empty entries to the end.
  // The expected results are exactly -1, 0 and 1, not just a sign.
  struct
  {
    uint64_t sa, sb;
    int      order;
  } cases[] = {{10, 20, -1}, {20, 10, 1}, {7, 7, 0}, {0, 5, 1}, {5, 0, -1}, {0, 0, 0},
               {~0ULL, 0, -1}};
  for (const auto &c : cases)
  {
    start(a, c.sa);
    start(b, c.sb);
    EXPECT_EQ(qrnComparePtaEntry(a, b), c.order) << c.sa << " " << c.sb;
  }

  // entries of 256 bytes: the whole entry moves, equal keys keep their order
  std::vector<BYTE> arr(6 * 256, 0);
  // The ascending starts are 100 (index 2), 100 (index 5), 200 (4) and 300 (0), then the two zeros
  // (1 and 3), hence the order 2, 5, 4, 0, 1, 3. Both equal pairs keep their sequence.
  uint64_t keys[6] = {300, 0, 100, 0, 200, 100};
  for (int i = 0; i < 6; i++)
  {
    start(&arr[i * 256], keys[i]);
    // The tag sits in the last byte of the 256, beyond the standard 128, so a sort that moved only
    // 128 bytes per entry would leave it behind.
    arr[i * 256 + 255] = (BYTE)i;
    if (keys[i] == 0)
      arr[i * 256 + 100] = 0xEE;          // used entry starting at 0 sorts last too
  }
  ASSERT_EQ(qrnGptSortPta(arr.data(), 6, 256), rc_ok);
  BYTE order[6] = {2, 5, 4, 0, 1, 3};
  for (int i = 0; i < 6; i++)
  {
    EXPECT_EQ(arr[i * 256 + 255], order[i]) << i;
  }
}

// Fixture with a fresh gpt_basic.img attached as disk 1, with partitions starting at 2048, 18432
// and 51200. The tables are not loaded by SetUp, so a test that uses hdr(), entry() or record()
// has to call load() first.
class GptWrite : public GptDisk
{
protected:
  void SetUp() override { attach("gpt_basic.img"); }

  // The image grows as a disk would; the store and the model follow.
  void resize(off_t bytes)
  {
    ASSERT_EQ(ftruncate(fd_, bytes), 0);
    // The disk is selected again after the file has grown, and only then is the model rebuilt, so
    // that both work with the new size. Call load() again after this.
    ASSERT_EQ(qrnSelectDisk(1, FALSE, TRUE), rc_ok);
    buildModel();
  }

  // Runs op with its printed output captured and returns that output, while the result code goes
  // to *rc. The capture ends with this function, so later output is not swallowed.
  std::string text(ULONG *rc, const std::function<ULONG()> &op)
  {
    qrntest::PrintCapture out;
    *rc = op();
    return out.text();
  }

  // Builds a partition record from a slot of the loaded array, so load() must have succeeded. The
  // values are copied: after a create or delete has reordered the array, the record still holds
  // the old slot and start, which the delete test relies on.
  QRNPARTINFO record(USHORT id, ULONG slot)
  {
    QRNPARTINFO p = {};
    const S_GPTENTRY *e = reinterpret_cast<const S_GPTENTRY *>(entry(slot));

    p.id       = id;
    p.disknr   = 1;
    p.partnr   = (USHORT)slot;
    p.tablenr  = QRN_TABLE_GPT;
    p.basePsn  = e->StartingLBA;
    p.lastPsn  = e->EndingLBA;
    // Both ends are inclusive, hence the + 1: a partition from 100 to 1099 has 1000 sectors.
    p.sectors  = p.lastPsn - p.basePsn + 1;
    p.bpsector = 512;
    memcpy(p.typeGuid, e->PartitionTypeGUID, 16);
    strcpy(p.fsform, "FAT32");
    strcpy(p.label, "LABEL");
    strcpy(p.creatr, "maker");
    return p;
  }

  // Fills the request for a create: start sector, size in sectors, name and type. The attributes
  // go in as hexadecimal text, in the same form in which sgdisk -i prints them.
  QRNCBINFO createBlock(ULN64 sn, ULONG nr, const char *name)
  {
    QRNCBINFO cbi = {};

    cbi.disknr = 1;
    cbi.sn     = sn;
    cbi.nr     = nr;
    snprintf(cbi.pname, sizeof(cbi.pname), "%s", name);
    snprintf(cbi.attrib, sizeof(cbi.attrib), "8000000000000001");
    snprintf(cbi.string, sizeof(cbi.string), "summary\n");
    memcpy(cbi.typeGuid, qrnGuid_LINUX_HOME, 16);
    return cbi;
  }
};

TEST_F(GptWrite, RewritingAValidGptChangesNothing)
{
  // The hash covers the whole image, so both headers, both arrays and everything between them must
  // come out byte for byte the same.
  std::string before = sha(img_);
  ASSERT_EQ(load(), rc_ok);
  ASSERT_EQ(qrnGptFixupWriteAll(disk()->gptHdr, disk()->gptArray), rc_ok);
  EXPECT_EQ(sha(img_), before);
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos);
}

TEST_F(GptWrite, LoadedAlternateRestoresThePrimary)
{
  std::string before = sha(img_);
  poke(1, std::string(512, '\0'));
  // 32 sectors hold the whole primary array: 128 entries of 128 bytes are 16384 bytes. With the
  // header gone as well, the primary can only come back from the alternate copy.
  poke(2, std::string(32 * 512, '\0'));
  BOOL pv = TRUE, av = FALSE;
  ASSERT_EQ(load(&pv, &av), rc_ok);
  ASSERT_FALSE(pv);
  ASSERT_EQ(hdr()->MyLBA, disk()->sectors - 1);
  ASSERT_EQ(qrnGptFixupWriteAll(disk()->gptHdr, disk()->gptArray), rc_ok);
  // An equal hash means that the rebuilt primary has its own location, array start and CRCs again,
  // not those of the alternate it was made from.
  EXPECT_EQ(sha(img_), before);
  EXPECT_EQ(hdr()->MyLBA, disk()->sectors - 1);          // the caller's header is not changed
}

TEST_F(GptWrite, AlternateArrayLiesBeforeTheAlternateHeader)
{
  // a disk of 1,000,001 sectors: AlternateLBA 1,000,000
  resize(1000001LL * 512);
  // sgdisk writes a new empty GPT that fits the grown image, which puts the alternate header in
  // the last sector. It has to run before load(), or the old tables would be the ones in memory.
  ASSERT_EQ(qrntest::run("sgdisk -o " + qrntest::shellQuote(img_)).exitCode, 0);
  ASSERT_EQ(load(), rc_ok);
  ASSERT_EQ(hdr()->AlternateLBA, 1000000u);
  // The alternate array and header are overwritten with a pattern, so the checks below cannot pass
  // on what sgdisk left there.
  poke(999968, std::string(32 * 512, '\x77'));
  poke(1000000, std::string(512, '\x77'));
  ASSERT_EQ(qrnGptFixupWriteAll(disk()->gptHdr, disk()->gptArray), rc_ok);

  std::string alt = peek(1000000, 512);
  const S_GPTHDR *h = reinterpret_cast<const S_GPTHDR *>(alt.data());
  EXPECT_EQ(h->MyLBA, 1000000u);
  EXPECT_EQ(h->AlternateLBA, 1u);
  // The array takes the 32 sectors just before the header: 1000000 - 32 = 999968.
  EXPECT_EQ(h->PartitionEntryLBA, 999968u);
  // The header proper is 92 bytes, and the rest of its sector must be written as zeros, with none
  // of the 0x77 pattern left.
  EXPECT_EQ(alt.substr(92), std::string(512 - 92, '\0'));
  EXPECT_EQ(peek(999968, 32 * 512), std::string((const char *)disk()->gptArray, 32 * 512));
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos) << tool("sgdisk -v", img_);
}

TEST_F(GptWrite, CreateSortsAndDeleteFindsTheMovedEntry)
{
  ASSERT_EQ(load(), rc_ok);
  QRNPARTINFO linuxData = record(2, 1);               // slot 1 before the create

  // Sectors 100 to 1099 lie in the gap between the primary table, which ends at 33, and the first
  // partition at 2048.
  QRNCBINFO cbi = createBlock(100, 1000, "first now");
  ULONG rc;
  std::string out = text(&rc, [&] { return qrnGptCreatePartition(&cbi); });
  ASSERT_EQ(rc, rc_ok) << out;
  // Slots 0 to 2 are in use, so the new entry first goes into slot 3. The message names that slot,
  // although sorting by start then moves the entry to slot 0.
  EXPECT_NE(out.find("\nUsing PTA entry # : 3 for new GPT partition first now\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GPT info written successfully to primary and alternate location on disk 1.\n"), std::string::npos);
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos) << tool("sgdisk -v", img_);
  EXPECT_EQ(sgdiskStarts(img_), (std::vector<unsigned long>{100, 2048, 18432, 51200}));
  // the loaded array is in the written order too
  EXPECT_EQ(reinterpret_cast<const S_GPTENTRY *>(entry(0))->StartingLBA, 100u);
  std::string info = tool("sgdisk -i 1", img_);
  EXPECT_NE(info.find("Partition name: 'first now'"), std::string::npos) << info;
  EXPECT_NE(info.find("Attribute flags: 8000000000000001"), std::string::npos) << info;
  EXPECT_NE(info.find("933AC7E1-2EB4-4F13-B844-0E14E2AEF915"), std::string::npos) << info;   // Linux home

  // the record still names slot 1, which holds the EFI partition now
  out = text(&rc, [&] { return qrnGptDeletePartition(&linuxData, 1); });
  ASSERT_EQ(rc, rc_ok) << out;
  EXPECT_NE(out.find("Partition deleted, GPT partition-table entry set to all zero's"), std::string::npos) << out;
  // The entry is found by its start, 18432, and not by the slot in the record. Going by slot 1
  // would have removed the partition at 2048.
  EXPECT_EQ(sgdiskStarts(img_), (std::vector<unsigned long>{100, 2048, 51200}));
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos);
}

TEST_F(GptWrite, DeleteChecksTheDiskAndTheEntry)
{
  ASSERT_EQ(load(), rc_ok);
  QRNPARTINFO p = record(3, 2);
  ULONG rc;

  // The record belongs to disk 1, so a request for disk 4 is turned down before the entry is
  // looked up.
  std::string out = text(&rc, [&] { return qrnGptDeletePartition(&p, 4); });
  EXPECT_EQ(rc, rc_not_found);
  EXPECT_EQ(out, "Partition 3 is not located on disk 4\n");
  // A null record counts as nothing to do, not as an error.
  EXPECT_EQ(qrnGptDeletePartition(nullptr, 1), rc_ok);

  p.basePsn = 777;                                     // no entry starts there any more
  std::string before = sha(img_);
  // The code differs from the rc_not_found above: 0xFFFF passes the disk check, and it is the
  // search for an entry starting at 777 that fails. Nothing may be written then.
  EXPECT_EQ(qrnGptDeletePartition(&p, 0xFFFF), rc_invalid_data);
  EXPECT_EQ(sha(img_), before);
}

TEST_F(GptWrite, FullArrayRefusesCreate)
{
  // This replaces the image that SetUp attached, so img_ and the model refer to the full disk from
  // here on, and load() has to follow.
  attach("gpt_full.img");
  ASSERT_EQ(load(), rc_ok);
  std::string before = sha(img_);
  QRNCBINFO cbi = createBlock(3000, 10, "one too many");
  ULONG rc;
  std::string out = text(&rc, [&] { return qrnGptCreatePartition(&cbi); });

  EXPECT_EQ(rc, rc_cmd_failed);
  EXPECT_EQ(out, "\nPartition Table Array (PTA) is full. Create partition failed!\n");
  // The refusal has to come before any write, so the image stays identical.
  EXPECT_EQ(sha(img_), before);
}

TEST_F(GptWrite, SetTypeAndDeleteAll)
{
  ASSERT_EQ(load(), rc_ok);
  QRNPARTINFO p = record(2, 1);
  QRNCBINFO cbi = {};
  cbi.disknr = 1;
  // Slots count from 0 and sgdisk from 1, so slot 1 is what sgdisk -i 2 shows.
  cbi.entry  = 1;
  memcpy(cbi.typeGuid, qrnGuid_LINUX_SWAP, 16);
  ULONG rc;
  std::string out = text(&rc, [&] { return qrnGptSetType(&p, &cbi); });
  ASSERT_EQ(rc, rc_ok) << out;
  std::string info = tool("sgdisk -i 2", img_);
  EXPECT_NE(info.find("0657FD6D-A4AB-43C4-84E5-0933C84B4F4F"), std::string::npos) << info;
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos);

  cbi.entry = 9;                                       // an empty entry
  EXPECT_EQ(qrnGptSetType(nullptr, &cbi), rc_ok);      // without record: the slot as given
  // With 128 entries the last valid slot is 127, so 128 is the first one out of range.
  cbi.entry = 128;
  EXPECT_EQ(qrnGptSetType(nullptr, &cbi), rc_invalid_data);

  out = text(&rc, [&] { return qrnGptDeleteAll(disk()); });
  ASSERT_EQ(rc, rc_ok) << out;
  EXPECT_NE(out.find("All partitions deleted from disk, GPT partition-table set to all zero's"), std::string::npos);
  EXPECT_TRUE(sgdiskStarts(img_).empty()) << tool("sgdisk -p", img_);
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos);
}

TEST_F(GptWrite, CreateTablesFromTheGuard)
{
  // Only the disk number and the extent are filled in: from LBA 1 to the last sector, as a guard
  // partition in the MBR covers them.
  QRNPARTINFO guard = {};
  guard.disknr  = 1;
  guard.basePsn = 1;
  guard.lastPsn = disk()->sectors - 1;

  // intact primary, missing alternate: both copies written
  poke(disk()->sectors - 1, std::string(512, '\0'));
  ULONG rc;
  std::string out = text(&rc, [&] { return qrnGptCreateFromMbr(TRUE, &guard); });
  ASSERT_EQ(rc, rc_ok) << out;
  EXPECT_NE(out.find("Create GPT tables : HDR/PTA on disk 1, recover existing: YES\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nPrimary GPT area recovered successfully, alternate area at end was bad!\n"), std::string::npos) << out;
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos) << tool("sgdisk -v", img_);
  // The three partitions survive, so the tables were recovered from the primary and not created
  // empty.
  EXPECT_EQ(sgdiskStarts(img_).size(), 3u);

  // nothing to recover: a new, empty GPT
  poke(1, std::string(512, '\0'));
  // Both headers are zeroed now. The arrays still hold entries, but without a header nothing leads
  // to them.
  poke(disk()->sectors - 1, std::string(512, '\0'));
  out = text(&rc, [&] { return qrnGptCreateFromMbr(TRUE, &guard); });
  ASSERT_EQ(rc, rc_ok) << out;
  EXPECT_NE(out.find("Recovery of primary or alternate GPT areas not possible, creating EMPTY GPT."), std::string::npos);
  EXPECT_NE(out.find("GPT hdr signature : EFI PART"), std::string::npos) << out;
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos) << tool("sgdisk -v", img_);
  EXPECT_TRUE(sgdiskStarts(img_).empty());
  // The MBR, the header and 32 array sectors take LBA 0 to 33. At the end, 32 array sectors and
  // the header take the last 33, so the last usable sector is sectors - 34, or 131038 of 131072.
  // No load() is called in this test, so the create itself must leave the new header in the model.
  EXPECT_EQ(hdr()->FirstUsableLBA, 34u);
  EXPECT_EQ(hdr()->LastUsableLBA, disk()->sectors - 34);
}

TEST_F(GptWrite, FixRelocatesTheAlternateToTheGrownEnd)
{
  resize(128LL * 1024 * 1024);
  // The last used sector lies far below the new end at 262143, so there is room for the alternate
  // copy there. It is set after resize(), which rebuilds the model.
  disk()->lastUsed = 59391;
  ASSERT_EQ(load(), rc_ok);
  // Growing the image leaves the alternate header in the middle of the disk, which sgdisk objects
  // to. This makes sure that there is something to fix.
  EXPECT_EQ(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos);
  ULONG rc;
  std::string out = text(&rc, [&] { return qrnGptExcecute(1, TRUE); });
  ASSERT_EQ(rc, rc_ok) << out;
  EXPECT_NE(out.find("Relocating alternate GPT hdr/PTA to currently defined end of disk"), std::string::npos) << out;
  EXPECT_NE(out.find("GPT info written successfully"), std::string::npos) << out;
  EXPECT_NE(tool("sgdisk -v", img_).find(kNoProblems), std::string::npos) << tool("sgdisk -v", img_);
  EXPECT_EQ(sgdiskStarts(img_), (std::vector<unsigned long>{2048, 18432, 51200}));

  // a partition beyond the reachable end keeps the alternate where it is
  resize(256LL * 1024 * 1024);
  // With 524288 sectors the relocated array would take 524255 to 524286. The last used sector is
  // set to 524286, so the two would collide and the move must be refused.
  disk()->lastUsed = disk()->sectors - 2;
  ASSERT_EQ(load(), rc_ok);
  out = text(&rc, [&] { return qrnGptExcecute(1, TRUE); });
  EXPECT_NE(out.find("WARNING : Location of alternate GPT Header/PTA can NOT be fixed"), std::string::npos) << out;
}

TEST_F(GptWrite, GptCommandWithoutLoadedTables)
{
  ULONG rc;
  // Without load() the model holds no tables, yet the command still shows the header it finds on
  // the disk, after a message about the missing guard.
  std::string out = text(&rc, [&] { return qrnGptExcecute(1, FALSE); });
  EXPECT_NE(out.find("Specified disk 1 does not have a GPT-guard partition in the MBR"), std::string::npos) << out;
  EXPECT_NE(out.find("GPT hdr signature : EFI PART"), std::string::npos) << out;
  EXPECT_EQ(rc, rc_ok);

  poke(1, std::string(512, '\0'));
  // The alternate at the end is still intact, but with LBA 1 zeroed the command reports that the
  // disk is not GPT.
  out = text(&rc, [&] { return qrnGptExcecute(1, FALSE); });
  EXPECT_NE(out.find("\nSpecified disk 1 does not seem to be a GPT partitioned disk!\n"), std::string::npos) << out;
  EXPECT_EQ(qrnGptExcecute(5, FALSE), rc_ok);            // no such disk
}

// Nothing of these reaches the image while the store is read-only.
TEST_F(GptWrite, ReadOnlyStoreKeepsTheImage)
{
  ASSERT_EQ(load(), rc_ok);
  std::string before = sha(img_);
  QRNPARTINFO p = record(2, 1);
  QRNPARTINFO guard = {};
  guard.disknr = 1;
  guard.lastPsn = disk()->sectors - 1;
  QRNCBINFO make = createBlock(100, 1000, "x");
  QRNCBINFO type = {};
  type.disknr = 1;
  type.entry  = 1;

  // The operations capture the records and the disk by reference and run in this order on the same
  // loaded tables. Each must pass on the store's own refusal code and leave the image as it was.
  struct
  {
    const char            *name;
    std::function<ULONG()> op;
  } ops[] = {
    {"fixup", [&] { return qrnGptFixupWriteAll(disk()->gptHdr, disk()->gptArray); }},
    {"set type", [&] { return qrnGptSetType(&p, &type); }},
    {"create", [&] { return qrnGptCreatePartition(&make); }},
    {"delete", [&] { return qrnGptDeletePartition(&p, 1); }},
    {"delete all", [&] { return qrnGptDeleteAll(disk()); }},
    {"create tables", [&] { return qrnGptCreateFromMbr(FALSE, &guard); }},
    {"gpt fix", [&] { return qrnGptExcecute(1, TRUE); }},
  };
  for (const auto &o : ops)
  {
    // The flag is set again for each operation, so a change made by one cannot let the next one
    // write.
    sti[qrntGetDefaultStore()].ReadOnly = 1;
    qrntest::PrintCapture out;
    EXPECT_EQ(o.op(), RC_READ_ONLY_OBJECT) << o.name;
    EXPECT_EQ(sha(img_), before) << o.name;
  }
  // The store table outlives this test, so the flag is cleared again. The loop uses only EXPECT
  // checks, which do not return early, so this line is reached after a failed check too.
  sti[qrntGetDefaultStore()].ReadOnly = 0;
}

// Stands in for pwrite and fails like a disk with an I/O error: -1 with errno set, and nothing
// written.
ssize_t failingWrite(int, const void *, size_t, off_t)
{
  errno = EIO;
  return -1;
}

TEST_F(GptWrite, FailingFirstWriteLeavesBothCopies)
{
  ASSERT_EQ(load(), rc_ok);
  std::string before = sha(img_);
  QRNTIOCALLS saved = qrntIo;
  qrntIo.pwrite = failingWrite;
  ULONG rc = qrnGptFixupWriteAll(disk()->gptHdr, disk()->gptArray);
  // The real calls are put back before any check, since qrntIo is global and would otherwise keep
  // failing in later tests.
  qrntIo = saved;
  EXPECT_NE(rc, rc_ok);
  EXPECT_EQ(sha(img_), before);
  // pwrite works again here, so the refusal comes from the bounds: 3 entries are below the minimum
  // of 4, and 4097 bytes are above the maximum entry size of 4096.
  EXPECT_EQ(qrnGptWritePta(2, 3, 128, disk()->gptArray), rc_invalid_data);
  EXPECT_EQ(qrnGptWritePta(2, 128, 4097, disk()->gptArray), rc_invalid_data);
}

TEST_F(GptWrite, HeadersThatCannotHoldTwoCopiesAreRefused)
{
  ASSERT_EQ(load(), rc_ok);
  std::string before = sha(img_);
  S_GPTHDR *h = reinterpret_cast<S_GPTHDR *>(disk()->gptHdr);
  // Each case overwrites one header field at its byte offset. For the alternate at LBA 60, its
  // array would need sectors 28 to 59, while the primary array occupies 2 to 33, so 28 to 33 would
  // be claimed twice.
  struct
  {
    const char *name;
    size_t      offset;
    uint64_t    value;
    size_t      width;
    ULONG       rc;
  } cases[] = {
    {"no signature", 0, 0, 8, rc_st_mismatch},
    {"alternate on the primary", 32, 1, 8, rc_invalid_data},
    {"alternate inside the primary array", 32, 60, 8, rc_invalid_data},
    {"entry size out of range", 84, 64, 4, rc_invalid_data},
    {"header larger than the sector", 12, 600, 4, rc_invalid_data},
  };
  for (const auto &c : cases)
  {
    // The header is changed in the loaded copy itself, so it is saved and put back to keep each
    // case down to one wrong field.
    S_GPTHDR keep = *h;
    // For the 4-byte fields this copies the low half of the 64-bit value, which holds on a
    // little-endian machine.
    memcpy(reinterpret_cast<BYTE *>(h) + c.offset, &c.value, c.width);
    EXPECT_EQ(qrnGptFixupWriteAll(disk()->gptHdr, disk()->gptArray), c.rc) << c.name;
    *h = keep;
    EXPECT_EQ(sha(img_), before) << c.name;
  }
  EXPECT_EQ(qrnGptFixupWriteAll(disk()->gptHdr, nullptr), rc_invalid_data);
}
}
