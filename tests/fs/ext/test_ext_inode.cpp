// EXT inode locations and displays in process, on a volume of 256-byte
// inodes and 512-byte sectors: the first and last positions, the way back
// from a sector to its inode, the time text of a time that is not set, and
// entry indexes that lie beyond their sector.
#include "fs/ext/ext_mode.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/sspace.h"
#include "tests/fs/volumes.h"
#include "tests/identify/identutil.h"
#include "tests/support/capture.h"
#include "tests/store/preadfault.h"
#include "tests/support/stores.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

// A fresh 64 MiB EXT4 of 4 KiB blocks and 256-byte inodes, set up as the
// current mode.
void openFresh(const std::string &img)
{
  tool("truncate -s 64M " + shellQuote(img));
  tool("mke2fs -q -F -t ext4 -b 4096 -I 256 " + shellQuote(img));
  qrnid::resetStores();
  ASSERT_EQ(qrnid::openImage(img), rc_ok);
  qrntest::PrintCapture out;

  ASSERT_EQ(qrnExtInit("EXT"), rc_ok) << out.text();
}

TEST(ExtInode, LocationsAndTheWayBack)
{
  qrntest::TempDir dir;

  ASSERT_NO_FATAL_FAILURE(openFresh(dir.file("x.img")));
  ULN64  table = qrnExtGdInodeTable(qrnExtGroupDesc(0)) * ext->sectsPerBlock;
  USHORT index = 99;

  // inode numbers count from 1, so the last one is the volume's inode count
  EXPECT_EQ(ext->maxInode, ext->sup->s_inodes_count);

  struct Case
  {
    ULONG  inode;
    ULN64  lsn;            // QRN_NO_LSN: none
    USHORT index;
  } cases[] =
  {
    {1, table, 0},
    {2, table, 1},
    {3, table + 1, 0},                 // two inodes per sector
    {ext->maxInode, table + (ext->maxInode - 1) / 2, (USHORT)((ext->maxInode - 1) % 2)},
    {ext->maxInode + 1, QRN_NO_LSN, 0},
    {0, QRN_NO_LSN, 0},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(qrnExtInode2LsnIndex(c.inode, &index), c.lsn) << c.inode;
    if (c.lsn != QRN_NO_LSN)
    {
      EXPECT_EQ(index, c.index) << c.inode;
      EXPECT_EQ(qrnExtLsnIndex2Inode(c.lsn, 0x8000 | index), c.inode) << c.inode;
    }
  }
  EXPECT_EQ(qrnExtLsnIndex2Inode(table - 1, 0x8000), 0u);     // before the table
  EXPECT_EQ(qrnExtLsnIndex2Inode(table, 0x8002), 0u);         // index beyond the sector

  char text[128];

  EXPECT_STREQ(qrnExtTime2str(0, 5, text), "-00000000-00000005-");
  EXPECT_STREQ(qrnExtTime2str(86400, 0, text), "1970-01-02 00:00:00");
  std::vector<BYTE> sector(512, 0);
  {
    qrntest::PrintCapture out;

    EXPECT_EQ(qrnExtShowInodeRecord(sector.data(), table, 2), (ULONG)rc_value_error);
    EXPECT_EQ(qrnExtShowInodeRecord(sector.data(), table, 1), (ULONG)rc_ok);
    EXPECT_NE(out.text().find("The Inode contents is all ZERO"), std::string::npos) << out.text();
  }
  EXPECT_EQ(qrnExtClose(0, 0, nullptr, nullptr), rc_ok);
  qrntest::closeStoresAndMappings();
}

// The records of a walk's inodes, neighbours in one table block, come a
// run of the table at a time; a write through any store shows in the next
// read, and an unreadable sector in a run fails only its own inodes.
TEST(ExtInode, RecordsAreReadARunOfTheTableAtATime)
{
  qrntest::TempDir dir;

  ASSERT_NO_FATAL_FAILURE(openFresh(dir.file("x.img")));
  ULONG       store = qrntGetDefaultStore();
  S_EXT_INODE rec, disk;
  BYTE        sec[512];
  USHORT      index = 0;
  auto        raw   = [&](ULONG inode) {
    ULN64 lsn = qrnExtInode2LsnIndex(inode, &index);

    EXPECT_EQ(qrntReadLsn(store, lsn, 1, sec), rc_ok);
    memcpy(&disk, sec + index * 256, sizeof(disk));
    return lsn;
  };

  qrntest::PreadFault reads;

  qrnExtForgetInodeTables();
  for (ULONG n = 1; n <= 64; n++)      // 64 records of 256 bytes: one 16 KiB run
  {
    ASSERT_EQ(qrnExtReadInode(n, &rec), rc_ok) << n;
  }
  EXPECT_LE(qrntest::PreadFault::reads, 2u);
  // The root's record changed through the store is read again.
  ULN64 lsn = raw(2);

  sec[index * 256 + 0x20] ^= 0xFF;
  ASSERT_EQ(qrntSetReadOnly(store, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntWriteLsn(store, lsn, 1, sec), rc_ok);
  raw(2);
  ASSERT_EQ(qrnExtReadInode(2, &rec), rc_ok);
  EXPECT_EQ(memcmp(&rec, &disk, sizeof(rec)), 0) << "the record as written";
  // A bad sector in the run: the other sectors still read, it fails alone.
  qrnExtForgetInodeTables();
  qrntest::PreadFault::badByte = (long long)(qrnExtInode2LsnIndex(7, nullptr) * 512);
  EXPECT_EQ(qrnExtReadInode(3, &rec), rc_ok);
  raw(3);
  EXPECT_EQ(memcmp(&rec, &disk, sizeof(rec)), 0);
  EXPECT_NE(qrnExtReadInode(7, &rec), rc_ok);
  qrntest::PreadFault::badByte = -1;
  EXPECT_EQ(qrnExtClose(0, 0, nullptr, nullptr), rc_ok);
  qrntest::closeStoresAndMappings();
}
}
