// The sector runners' phase protocol and the iterators' order and
// selection, on a memory disk: three primaries and an extended container
// with two logicals.
#include "partition/iterate.h"

#include "partition/diskinfo.h"
#include "store/sectorio.h"
#include "tests/partition/readdisks_fixture.h"

#include <cstdio>
#include <vector>

namespace
{
using qrntest::DiskReading;
using qrntest::PrintCapture;
using qrntest::XbrSector;

// File-level because the callbacks are plain functions without access to the fixture. Some
// callbacks below also log check results or data bytes here.
std::vector<ULN64> seen;          // PIDs or PSNs the callbacks were given
std::vector<ULONG> phases;
// What scribble answers in the work phase; set before the run to choose the runner's next step.
ULONG              workAnswer = 0;

// Logs the work phase alone, so a partition appears once however many phases run. Answering rc_ok
// asks for no write.
ULONG recordPid(QRNPARTINFO *p, BYTE *, ULONG phase, QRNCBINFO *)
{
  if (phase == QRN_PHASE_WORK)
  {
    seen.push_back(p->id);
  }
  return rc_ok;
}

// Changes the buffer and leaves it to the runner, guided by workAnswer and the flags, whether the
// change reaches the disk.
ULONG scribble(QRNPARTINFO *, BYTE *sector, ULONG phase, QRNCBINFO *)
{
  // Logged before the phase is tested, so the phases around the work phase are recorded as well.
  phases.push_back(phase);
  if (phase == QRN_PHASE_WORK)
  {
    // Marks the first 16 bytes, well below the partition table at offset 446, so a written-back
    // MBR still has its table.
    memset(sector, 0xE5, 16);
    return workAnswer;
  }
  return rc_ok;
}

ULONG recordSn(BYTE *, ULONG phase, QRNCBINFO *cbi)
{
  if (phase == QRN_PHASE_WORK)
  {
    // Sector iterators hand over no partition record; the sector number arrives in the callback
    // info.
    seen.push_back(cbi->sn);
  }
  return rc_ok;
}

// One cylinder is 255 * 63 = 16065 sectors, and the layout starts its pieces on cylinder limits:
// 16065, 32130, 48195 for the container and 64260 for the second EBR. The primaries get PIDs 1 to
// 3 and the logicals 4 and 5.
class Iterating : public DiskReading
{
protected:
  void SetUp() override
  {
    DiskReading::SetUp();
    // These globals outlive a test, so leftovers of the previous one must go first.
    seen.clear();
    phases.clear();
    workAnswer = 0;
    memset(&cbi_, 0, sizeof(cbi_));
    cbi_.disknr = 0xFFFF;

    XbrSector mbr;
    XbrSector ebr1;
    XbrSector ebr2;

    // Starts one track in, behind the MBR: 63 + 16002 = 16065 fills the first cylinder exactly.
    mbr.entry(0, 0x06, 63, 16002);
    mbr.entry(1, 0x07, 16065, 16065);
    mbr.entry(2, 0x83, 32130, 16065);
    mbr.entry(3, 0x05, 48195, 32130);
    // A logical's start counts from its own EBR: 48195 + 63 = 48258.
    ebr1.entry(0, 0x0B, 63, 16002);
    // The link counts from the container start instead: 48195 + 16065 = 64260, which is where ebr2
    // is written below. Changing one means changing the other.
    ebr1.entry(1, 0x05, 16065, 16065);
    // Has no second entry, which ends the chain.
    ebr2.entry(0, 0x82, 63, 16002);
    ASSERT_EQ(qrnMakeMemoryDisk(0, 10, 255, 63, 512, &slot_), rc_ok);
    ASSERT_EQ(qrnAddMediaMapping(QRNM_MEM, slot_, 0, nullptr, "iterate", FALSE), rc_ok);
    ASSERT_EQ(qrnWriteMdiskSector(slot_, 0, 512, mbr.b), rc_ok);
    ASSERT_EQ(qrnWriteMdiskSector(slot_, 48195, 512, ebr1.b), rc_ok);
    ASSERT_EQ(qrnWriteMdiskSector(slot_, 64260, 512, ebr2.b), rc_ok);
    // Must follow the sector writes, because the partition records are built from what is on the
    // disk.
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    // Three primaries and two logicals; the container itself is not counted.
    ASSERT_EQ(qrnNrPart, 5);
  }

  // Reads from the memory disk, not from the buffer a callback worked on, so it shows what was
  // really written.
  BYTE sectorByte(ULN64 psn, ULONG offset)
  {
    BYTE b[512];

    EXPECT_EQ(qrnReadMdiskSector(slot_, psn, 512, b), rc_ok);
    return b[offset];
  }

  QRNCBINFO cbi_;
  USHORT    slot_ = 0;
};

TEST_F(Iterating, PmbrOrderAndExtendedEntryOnce)
{
  struct Case
  {
    const char        *name;
    // Passed in the multi field of the callback info.
    ULN64              reverse;
    ULN64              related;
    std::vector<ULN64> pids;     // PIDs the callback saw; 4 is the EBR head's (first logical)
  };
  const Case cases[] =
  {
    {"forward", 0, 0, {1, 2, 3}},
    {"reverse", 1, 0, {3, 2, 1}},
    {"forward_related", 0, 1, {1, 2, 3, 4}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case, so the log is emptied here.
    seen.clear();
    cbi_.multi   = c.reverse;
    cbi_.Related = c.related;
    cbi_.noWrite = 1;
    EXPECT_EQ(qrnIteratePmbr(recordPid, &cbi_), rc_ok);
    // With related set the container adds a single visit, under PID 4; the second logical, PID 5,
    // must not appear.
    EXPECT_EQ(seen, c.pids);
    // The iterator has to restore the disk selection, since the caller's structure drives the next
    // case too.
    EXPECT_EQ(cbi_.disknr, 0xFFFF);
  }
}

TEST_F(Iterating, PartitionOnOtherDiskIsRefused)
{
  // Has to exist before the call to catch the message.
  PrintCapture out;

  EXPECT_EQ(qrnExecOnBootRec(qrnGetPartInfo(2), 7, recordPid, &cbi_), rc_not_found);
  EXPECT_NE(out.text().find("Partition 2 is not located on disk 7"), std::string::npos);
  // recordPid logs the work phase alone, so this shows that no work was done on the wrong disk.
  EXPECT_TRUE(seen.empty());
}

// What is written and which phases run, by phase-1 answer and flags.
TEST_F(Iterating, WorkPhaseAndWriteBack)
{
  struct Case
  {
    const char        *name;
    ULONG              answer;
    ULN64              noWrite;
    BOOL               readOnly;
    ULONG              result;
    std::vector<ULONG> phases;
    BYTE               byte0;    // first byte of the MBR afterwards
  };
  // A pending answer asks for the write. With noWrite set, phase 2 still follows and the result is
  // rc_ok although the MBR stays as it was, even when read-only. Read-only without noWrite stops
  // after phase 1 with rc_no_change. An rc_ok answer drops the changed buffer and skips phase 2.
  const Case cases[] =
  {
    {"write_asked_and_done", rc_pending, 0, FALSE, rc_ok, {0, 1, 2}, 0xE5},
    {"nowrite_goes_to_phase2", rc_pending, 1, TRUE, rc_ok, {0, 1, 2}, 0x00},
    {"readonly_refuses_write", rc_pending, 0, TRUE, rc_no_change, {0, 1}, 0x00},
    {"done_without_write", rc_ok, 0, FALSE, rc_ok, {0, 1}, 0x00},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    BYTE zero[512] = {};
    XbrSector mbr;

    // The first case really overwrites the start of the MBR, so it is rebuilt before each run;
    // without that the later cases would find 0xE5 and not 0x00.
    mbr.entry(0, 0x06, 63, 16002);
    mbr.entry(1, 0x07, 16065, 16065);
    mbr.entry(2, 0x83, 32130, 16065);
    mbr.entry(3, 0x05, 48195, 32130);
    ASSERT_EQ(qrnWriteMdiskSector(slot_, 0, 512, mbr.b), rc_ok);
    (void)zero;
    phases.clear();
    workAnswer   = c.answer;
    cbi_.noWrite = c.noWrite;
    (void)qrntSwitch2ReadOnly(nullptr, FALSE, c.readOnly);
    // The read-only switch is global, so it is turned off again after the checks to keep it from
    // reaching the next test.
    EXPECT_EQ(qrnExecOnBootRec(qrnGetPartInfo(1), 0, scribble, &cbi_), c.result);
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(sectorByte(0, 0), c.byte0);
    (void)qrntSwitch2ReadOnly(nullptr, FALSE, FALSE);
  }
}

ULONG expectFreshEbr(QRNPARTINFO *, BYTE *sector, ULONG phase, QRNCBINFO *)
{
  if (phase == QRN_PHASE_WORK)
  {
    BYTE zero[510] = {};

    // Logs the verdict as 1 or 0 instead of checking it here, so that a callback that never ran
    // leaves an empty list and fails the comparison as well.
    seen.push_back((memcmp(sector, zero, 510) == 0) && (sector[510] == 0x55) && (sector[511] == 0xAA));
  }
  return rc_ok;
}

TEST_F(Iterating, NewEbrIsZeroedWithSignature)
{
  // PID 4 has a filled EBR at 48195, so finding zeros proves that the buffer was made new and not
  // read from disk.
  cbi_.newEbr  = 1;
  cbi_.bootRec = 1;
  cbi_.noWrite = 1;
  EXPECT_EQ(qrnExecOnBootRec(qrnGetPartInfo(4), 0, expectFreshEbr, &cbi_), rc_ok);
  EXPECT_EQ(seen, (std::vector<ULN64>{1}));
}

TEST_F(Iterating, LvmSectorsVisited)
{
  struct Case
  {
    const char        *name;
    ULN64              flag;
    ULN64              related;
    std::vector<ULN64> psns;
  };
  // The LVM table sits in the last sector of the track that starts with the MBR or EBR: with 63
  // sectors per track that is the table sector plus 62.
  const Case cases[] =
  {
    {"flag_only_tables", 1, 0, {0, 48195, 64260}},
    {"dlats_only", 0, 0, {62, 48195 + 62, 64260 + 62}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    seen.clear();
    cbi_.disknr  = 0xFFFF;
    cbi_.Flag    = c.flag;
    cbi_.Related = c.related;
    cbi_.noWrite = 1;
    EXPECT_EQ(qrnIteratePlvm(recordSn, &cbi_), rc_ok);
    EXPECT_EQ(seen, c.psns);
  }
}

// Adds two values per section, the first descriptor byte and the first data byte, so a wrong file
// position shows in either one.
ULONG countSection(BYTE *sectors, BYTE *descr, QRNCBINFO *)
{
  seen.push_back(descr[0]);
  seen.push_back(sectors[0]);
  return rc_ok;
}

// A section larger than the buffer is skipped whole: the next descriptor
// is still found where it starts.
TEST_F(Iterating, SaveFileOversizedSectionSkipped)
{
  std::string path = scratch_.file("parts.pd1");
  FILE       *fp   = fopen(path.c_str(), "w+b");
  BYTE        descr[QRN_PSAVED_DESCR] = {};
  BYTE        sector[512];

  ASSERT_NE(fp, nullptr);
  descr[0] = 1;
  // The sector count is little-endian from byte 4: E8 03 is 0x03E8 = 1000, above the 512 sectors
  // that are read at most.
  descr[4] = 0xE8;                          // 1000 sectors
  descr[5] = 0x03;
  fwrite(descr, sizeof(descr), 1, fp);
  memset(sector, 0x11, sizeof(sector));
  // The data is really present in the file. A reader that moved on by just 512 sectors would take
  // bytes of 0x11 for the next descriptor.
  for (int i = 0; i < 1000; i++)
  {
    fwrite(sector, sizeof(sector), 1, fp);
  }
  descr[0] = 2;
  descr[4] = 1;
  // Clears the high byte of the previous count; left at 3 it would make 0x0301 = 769 sectors.
  descr[5] = 0;
  fwrite(descr, sizeof(descr), 1, fp);
  memset(sector, 0x22, sizeof(sector));
  fwrite(sector, sizeof(sector), 1, fp);
  // Returns to the first descriptor, and also satisfies the C rule that a stream must be
  // repositioned between writing and reading.
  rewind(fp);

  PrintCapture out;
  // The open file travels in the partition pointer field, which this iterator casts back; the test
  // keeps ownership and closes it afterwards.
  cbi_.partInfo = (QRNPARTINFO *)(void *)fp;
  EXPECT_EQ(qrnIteratePsaved(countSection, &cbi_), rc_ok);
  fclose(fp);
  EXPECT_NE(out.text().find("Section too large, reading 512 sectors only"), std::string::npos);
  // The oversized section is not handed over even in part: the callback ran for section 2 alone.
  EXPECT_EQ(seen, (std::vector<ULN64>{2, 0x22}));
}

TEST_F(Iterating, InsertInEbrChain)
{
  QRNDISKINFO *d   = qrnGetDiskInfo(pMediaMapped);
  // Taken from the heap and not freed here, because it stays linked in the disk's chain after the
  // insertion.
  QRNPARTINFO *rec = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));
  QRNPARTINFO *old = nullptr;

  ASSERT_NE(rec, nullptr);
  // With no successor given the record goes to the end, and no old record is reported.
  EXPECT_TRUE(qrnInsertInMemEbrChain(pMediaMapped, nullptr, rec, &old));   // appended
  EXPECT_EQ(old, nullptr);
  // The chain already held the EBRs at 48195 and 64260, so the new one must be third.
  EXPECT_EQ(d->ebrHead->ebrLink->ebrLink, rec);
  // No disk 99 is mapped, which has to give FALSE.
  EXPECT_FALSE(qrnInsertInMemEbrChain(99, nullptr, rec, &old));
}
}
