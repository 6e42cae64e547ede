// SETBOOT on a synthetic IBM Boot Manager partition written by the test:
// end to end for the options, decoding the data sector independently, and
// in process for what a refused update leaves in the anchor.
#include "fdisk/fdsksetb.h"
#include "lib/reboot.h"
#include "partition/iterate.h"
#include "tests/fdisk/attached_image.h"
#include "tests/fdisk/disk_images.h"
#include "tests/support/capture.h"

#include <cerrno>
#include <cstdint>

using qrntest::contains;

namespace
{
// The area is poked at sector 2048, so this is its second sector; every offset the tests decode
// counts from the start of this one.
constexpr uint64_t kData = 2049;               // the Boot Manager's data sector

// Reads a little-endian 16-bit value without a bounds check, so the string must reach at + 1. The
// uint8_t casts matter where char is signed: 0xFF would otherwise widen to a negative value and
// spoil the OR.
unsigned u16(const std::string &s, size_t at)
{
  return (uint8_t)s[at] | ((unsigned)(uint8_t)s[at + 1] << 8);
}

struct BmDisk : qrntest::DiskImages
{
  BmDisk()
  {
    add("64M", qrntest::kBmgrTable);
    // poke takes a byte offset, hence the 512, while sector() takes a sector number. The image has
    // to be added before there is anything to poke.
    poke(2048ull * 512, qrntest::bootManagerArea());
  }
};
}

// The two updates run on the same disk, and the second builds on what the first left. That is how
// a field omitted from the second command can be shown to survive.
TEST(FdiskSetBoot, UpdateWritesOnlyTheFieldsGiven)
{
  BmDisk             disks;
  std::string        before = disks.sector(kData);
  qrntest::RunResult r      = disks.quarn("setboot -t:30 -x:1 -0:Linux -m:a");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Bootmanager values to be updated:"));
  EXPECT_TRUE(contains(r.output, "Bootmanager values have been updated, current values are:"));
  EXPECT_TRUE(contains(r.output, "Warning: 'Linux' not present on the Bootmanager menu,"));
  std::string s = disks.sector(kData);
  // The field counts 18 units per second: 30 * 18 = 540, stored as the bytes 0x1C 0x02.
  EXPECT_EQ(540u, u16(s, 6));
  EXPECT_EQ(1, s[8]);
  EXPECT_EQ(1, s[9]);
  EXPECT_EQ("Linux   ", s.substr(20, 8));
  EXPECT_EQ("Linux               ", s.substr(92, 20));
  // every other byte as it was: no 0xEE "no change" marker reaches the disk
  for (size_t i : {size_t(10), size_t(200)})
  {
    EXPECT_EQ(before[i], s[i]) << i;
  }
  // This holds only while the synthetic area has no 0xEE byte of its own.
  EXPECT_EQ(std::string::npos, s.find('\xEE'));

  r = disks.quarn("setboot -t:0 -x:9 -0:");
  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, "Timeout value sec : None"));
  EXPECT_TRUE(contains(r.output, "= Wait for selection"));
  s = disks.sector(kData);
  // A timeout of 0 is stored as 0xFFFF, not as zero, and is listed as None.
  EXPECT_EQ(0xFFFFu, u16(s, 6));
  EXPECT_EQ(1, s[8]);                          // 9 AND 7
  EXPECT_EQ(1, s[9]);                          // mode kept
  // An empty name fills both name fields with NUL bytes, unlike a given name, which is padded with
  // blanks.
  EXPECT_EQ(std::string(8, '\0'), s.substr(20, 8));
  EXPECT_EQ(std::string(20, '\0'), s.substr(92, 20));
}

TEST(FdiskSetBoot, QueryListAndRefusals)
{
  BmDisk      disks;
  std::string before = disks.checksum();

  qrntest::RunResult r = disks.quarn("setboot -q");
  EXPECT_TRUE(contains(r.output, "Bootmanager disk  : 1")) << r.output;
  EXPECT_TRUE(contains(r.output, "Timeout value sec : 15")) << r.output;
  EXPECT_TRUE(contains(r.output, "System 0, classic : OS2")) << r.output;

  // The largest timeout that fits is 3640, as 3640 * 18 = 65520; 3641 * 18 = 65538 no longer fits
  // in 16 bits.
  r = disks.quarn("setboot -t:3641");
  EXPECT_EQ(231, r.exitCode) << r.output;
  r = disks.quarn("disk 1 -R#setboot -t:30");
  EXPECT_EQ(250, r.exitCode) << r.output;
  // One checksum covers the query and both refusals. It has to be compared before setname below,
  // which changes the disk.
  EXPECT_EQ(before, disks.checksum());

  ASSERT_EQ(0, disks.quarn("setname 2 DOSDOS").exitCode);
  r = disks.quarn("setboot -list");
  EXPECT_TRUE(contains(r.output, "Bootmanager names available for booting (case sensitive!):")) << r.output;
  EXPECT_TRUE(contains(r.output, "  06  DOSDOS ")) << r.output;

  qrntest::DiskImages plain;
  plain.add("64M", "label: dos\nstart=2048, size=8192, type=6\n");
  r = plain.quarn("setboot -t:30");
  EXPECT_EQ(232, r.exitCode) << r.output;
  EXPECT_TRUE(contains(r.output, "There is no bootmanager present on any disk")) << r.output;
}

// A refused write keeps the anchor's timeout at what the disk holds.
class SetBootInProcess : public qrntest::AttachedImage
{
};

TEST_F(SetBootInProcess, RefusedUpdateLeavesTheAnchorAlone)
{
  attachTable(qrntest::kBmgrTable);
  poke(2048ull * 512, qrntest::bootManagerArea());
  // Must follow the table and the poke, since it fills the anchor from what the disk holds at that
  // moment.
  ASSERT_EQ(rc_ok, qrnReadDiskInfo((USHORT)0));
  ASSERT_EQ(1u, qrna->bmgrDisk);
  USHORT      timeout = qrna->bmgrTimeout;
  std::string data    = sector(kData);
  QRNBMSET    set;

  // 0xEE means "no change", so after this fill only the two timeout bytes set below request an
  // update.
  memset(&set, 0xEE, sizeof(set.sector));
  set.sector[QRN_BM_TIMEOUT]     = (BYTE)((30 * 18) & 0xFF);
  set.sector[QRN_BM_TIMEOUT + 1] = (BYTE)((30 * 18) >> 8);
  qrna->readOnly = 1;
  qrntInitStoreInfo();
  {
    qrntest::PrintCapture out;

    ULONG rc = qrnFdskSetBootUpdate(1, &set, "test ?");

    EXPECT_TRUE((rc == rc_no_change) || (rc == RC_READ_ONLY_OBJECT)) << rc;
  }
  EXPECT_EQ(timeout, qrna->bmgrTimeout);
  EXPECT_TRUE(sector(kData) == data);
  // The anchor outlives this test. Past the point where the flag is set only EXPECTs are used, so
  // a failed check still reaches this reset.
  qrna->readOnly = 0;
}

namespace
{
int rebootKills = 0;
int rebootSyncs = 0;
// Fails with EPERM so that control returns to the command, which is why the cases with a
// successful update expect rc_cmd_failed together with one kill.
int fakeKill(pid_t, int) { rebootKills++; errno = EPERM; return -1; }
void fakeSync() { rebootSyncs++; }
void fakeSleep(ULONG) {}
}

// -b reboots through the library's seam, only after an update that worked,
// flushing unless -F- says not to.
TEST_F(SetBootInProcess, RebootOnlyAfterASuccessfulUpdate)
{
  // Order matters: the read-only case sets a flag that the loop doesn't clear, so any case after
  // it would be refused too.
  const struct
  {
    const char *command;
    BOOL        readOnly;
    ULONG       rc;
    int         kills;
    int         syncs;
  } cases[] = {
    {"setboot -t:30 -b", FALSE, rc_cmd_failed, 1, 1},
    {"setboot -t:20 -b -F-", FALSE, rc_cmd_failed, 1, 0},
    {"setboot -t:3641 -b", FALSE, rc_value_error, 0, 0},
    {"setboot -t:40 -b", TRUE, rc_no_change, 0, 0},
  };
  OVREBOOTSEAM saved = ovRebootSeam;

  attachTable(qrntest::kBmgrTable);
  poke(2048ull * 512, qrntest::bootManagerArea());
  ASSERT_EQ(rc_ok, qrnReadDiskInfo((USHORT)0));
  ovRebootSeam = {fakeKill, fakeSync, fakeSleep};
  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;

    rebootKills = rebootSyncs = 0;
    if (c.readOnly)                            // the last case: the store stays read-only
    {
      qrna->readOnly = 1;
      qrntInitStoreInfo();
    }
    // setbCommand takes no arguments and works on the command parsed here, which is dropped again
    // before the next case.
    ASSERT_EQ(OvaParseCommandString(c.command, TRUE, nullptr), rc_ok);
    ULONG rc = setbCommand();
    OvaDropParsedCommand(FALSE);
    EXPECT_EQ(c.rc, rc) << c.command << "\n" << out.text();
    EXPECT_EQ(c.kills, rebootKills) << c.command;
    EXPECT_EQ(c.syncs, rebootSyncs) << c.command;
  }
  ovRebootSeam = saved;
  qrna->readOnly = 0;
  // 20 * 18 = 360 from the second case; a write by the refused last case would have left 40 * 18 =
  // 720.
  EXPECT_EQ(360u, u16(sector(kData), 6));      // the last update that was allowed
}
