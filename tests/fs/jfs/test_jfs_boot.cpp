// The JFS probes the disk model and the mode selection call without
// switching mode: boot-code verdicts, superblock recognition, the boot
// area test, the partition record and the superblock display.
#include "store/guidtext.h"
#include "fs/jfs/jfs_mode.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/jfs/jfsimage.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <cstring>
#include <vector>

namespace
{
using qrntest::shellQuote;

struct BootCase
{
  const char *name;
  std::vector<std::pair<size_t, std::string>> bytes;   // placed into a zero sector
  bool        signature;                               // 0x55 0xAA at 510
  const char *verdict;
};

TEST(JfsBoot, BootCodeVerdicts)
{
  const BootCase cases[] =
  {
    {"no signature, JFS text", {{0x36, "JFS"}}, false, "Linux      = Linux JFS without a bootsector, not bootable"},
    {"grub", {{0x180, "GRUB "}, {0x36, "JFS"}}, true, "Linux-GRUB = Linux JFS with a 'GRUB' bootsector, may be bootable"},
    {"os2boot drive 0x80", {{0x100, "OS2BOOT"}, {0x1FD, "\x80"}}, true,
     "ArcaOS/eCS = Modern JFS, Alternate boot drive-letter = C:"},
    {"os2boot drive 0x81", {{0x100, "OS2BOOT"}, {0x1FD, "\x81"}}, true,
     "ArcaOS/eCS = Modern JFS, Alternate boot drive-letter = D:"},
    {"classic", {{0x36, "JFS     "}}, true, "Standard   = IBM classic JFS, usually not bootable"},
    {"jfs text elsewhere", {{0x37, "JFS"}}, true, "Unknown    = Unknown bootsector code, check superblock for details"},
    {"none", {}, true, "Unknown    = Unknown bootsector code"},
  };

  for (const BootCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    BYTE sec[512] = {};

    for (const auto &b : c.bytes)
    {
      memcpy(sec + b.first, b.second.data(), b.second.size());
    }
    if (c.signature)
    {
      sec[510] = 0x55;
      sec[511] = 0xAA;
    }
    qrntest::PrintCapture out;

    EXPECT_EQ(qrnJfsBootSectorDetails(sec), rc_ok);
    EXPECT_EQ(out.text().find(std::string("Boot code version : ") + c.verdict), 0u) << out.text();
  }
}

TEST(JfsBoot, SuperblockKinds)
{
  struct Case
  {
    const char *sig;
    ULONG       version;
    ULONG       state;
    BYTE        kind;
    BOOL        exact;
  };
  const Case cases[] =
  {
    {"JFS1", 1, 0, 's', TRUE},
    {"JFS7", 2, 1, 's', TRUE},
    {"JFSx", 1, 0, 'U', TRUE},
    {"jfs1", 1, 0, 'U', FALSE},
    {"Jfs1", 1, 0, 'U', FALSE},
    {"JFS1", 11, 0, 'U', TRUE},
    {"JFS1", 1, 256, 'U', TRUE},
    {"NTFS", 1, 0, 0, FALSE},
    {"\0\0\0\0", 0, 0, 0, FALSE},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.sig, 4) + " v" + std::to_string(c.version) + " s" + std::to_string(c.state));
    BYTE     sec[512] = {};
    S_JFSUP *s        = (S_JFSUP *)sec;

    memcpy(s->signature, c.sig, 4);
    s->version = c.version;
    s->state   = c.state;
    EXPECT_EQ(qrnJfsSuperBlockKind(sec), c.kind);
    EXPECT_EQ(qrnJfsIsSuperBlock(sec), c.exact);
  }
}

TEST(JfsBoot, BootAreaTestReadsOnlyTheGivenSectors)
{
  std::vector<BYTE> area(128 * 512, 0);
  S_JFSUP          *s = (S_JFSUP *)&area[0x40 * 512];
  char              label[32];

  memcpy(s->signature, "JFS1", 4);
  memcpy(s->fpackName, "ABCDEFGHIJK", 11);
  memset(label, 'x', sizeof(label));
  EXPECT_TRUE(qrnBootAreaIsJFS(area.data(), 128, label));
  EXPECT_STREQ(label, "ABCDEFGHIJ");
  EXPECT_TRUE(qrnBootAreaIsJFS(area.data(), 65, nullptr));

  // 64 sectors end just before the superblock: nothing past them is read.
  std::vector<BYTE> short64(area.begin(), area.begin() + 64 * 512);
  EXPECT_FALSE(qrnBootAreaIsJFS(short64.data(), 64, label));

  memcpy(s->signature, "jfs1", 4);
  EXPECT_FALSE(qrnBootAreaIsJFS(area.data(), 128, label));
  EXPECT_STREQ(label, "ABCDEFGHIJ");
}

// The partition record and the superblock display on a volume mkfs.jfs
// made, opened as the default store.
class JfsVolume : public ::testing::Test
{
protected:
  void SetUp() override
  {
    img_ = dir_.file("j.img");
    jfsimg::make(img_, 32, "QLABEL");
    ASSERT_EQ(qrntest::openImageStore(img_, TRUE), rc_ok);
  }
  void TearDown() override { qrntest::closeStoresAndMappings(); }

  std::string uuid() { return jfsimg::tool("blkid -o value -s UUID " + shellQuote(img_)).substr(0, 36); }

  qrntest::TempDir dir_;
  std::string      img_;
};

TEST_F(JfsVolume, PartitionRecordFromEitherSuperblock)
{
  std::string u = uuid();

  for (ULN64 wipe : {(ULN64)0, JFS_LSN_SUPER1})
  {
    SCOPED_TRACE(wipe);
    if (wipe != 0)
    {
      BYTE zero[512] = {};

      ASSERT_EQ(qrntWriteLsn(1, wipe, 1, zero), rc_ok);
    }
    QRNPARTINFO p = {};
    char        text[40];

    p.bpsector = 512;
    EXPECT_FALSE(qrnJfsFsIdentify(nullptr, &p));
    EXPECT_STREQ(p.fsform, "JFS");
    EXPECT_STREQ(p.label, "QLABEL");
    EXPECT_EQ(p.uuidPresent, 1u);
    // the record's displays show it as blkid does
    std::string shown("{");

    shown += u;
    shown += "}";
    text[0] = 0;
    EXPECT_EQ(shown, std::string(qrntrFsUuidValue(text, p.uuid, TRUE)));
  }
  BYTE zero[512] = {};

  ASSERT_EQ(qrntWriteLsn(1, JFS_LSN_SUPER2, 1, zero), rc_ok);
  QRNPARTINFO p = {};

  p.bpsector = 512;
  EXPECT_TRUE(qrnJfsFsIdentify(nullptr, &p));
  EXPECT_EQ(p.uuidPresent, 0u);
}

TEST_F(JfsVolume, SuperblockDisplayShowsWhatMkfsWrote)
{
  BYTE sec[512];

  ASSERT_EQ(qrntReadLsn(1, JFS_LSN_SUPER1, 1, sec), rc_ok);
  std::string u     = "Linux Vol UUID    : " + uuid();
  std::string agg   = "FS-Aggregate size : 0x0000F660";
  qrntest::PrintCapture out;

  EXPECT_EQ(qrnJfsDisplaySuperBlock(sec), rc_ok);
  for (const char *want : {"Superbl signature : 0x31 'JFS1'", "Filesystem status : 0          = Unmounted and clean",
                           "Group (1)  commit : Yes", "Linux DIR Indexes : Yes", agg.c_str(),
                           "AllocBlock   size : 0x00000008", "Inline log    @Bl : ", "FS volume name    : QLABEL",
                           "Linux Vol label   : QLABEL", u.c_str()})
  {
    EXPECT_NE(out.text().find(want), std::string::npos) << want << "\n" << out.text();
  }
  // mkfs.jfs leaves whatever its memory held in the log UUID of an inline-log
  // volume, so the line's presence follows the stored bytes, not the maker.
  bool logUuid = (sec[168] != 0) && (sec[169] != 0);
  EXPECT_EQ(out.text().find("Linux Log UUID") != std::string::npos, logUuid) << out.text();
}
}

namespace
{
// Every fixed place is a 512-byte sector number: on another sector size
// set-up says so and works without a superblock.
TEST_F(JfsVolume, OtherSectorSizesSetUpWithoutASuperblock)
{
  static BYTE boot[4096];

  qrntSetSectorSize(1, 4096);
  ASSERT_EQ(qrntReadLsn(1, 0, 1, boot), rc_ok);
  qrna->boot = boot;
  qrntest::PrintCapture out;

  EXPECT_EQ(qrnJfsInit("JFS"), rc_ok);
  EXPECT_NE(out.text().find("JFS positions assume 512-byte sectors, no superblock used"), std::string::npos)
      << out.text();
  EXPECT_EQ(out.text().find("Superblocks read"), std::string::npos);
  EXPECT_EQ(+jfs->sectsPerBlock, 8u);
  EXPECT_EQ(+jfs->bmSectors, 0u);
  EXPECT_EQ(qrnJfsClose(0, 0, nullptr, nullptr), rc_ok);
}
}

namespace
{
// The record's sector size may differ from the store's (a memory disk of
// 4 KiB sectors): the read buffer follows the store.
TEST_F(JfsVolume, PartitionRecordOnAStoreOfLargerSectors)
{
  qrntSetSectorSize(1, 4096);
  QRNPARTINFO p = {};

  p.bpsector = 512;
  EXPECT_FALSE(qrnJfsFsIdentify(nullptr, &p));
  EXPECT_STREQ(p.fsform, "JFS");
  EXPECT_STREQ(p.label, "QLABEL");
}
}
