// Store table: initial state, default store, read-only switching and the
// texts that describe a store.
#include "store/store.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Drives the global store table through its public functions and compares return codes, table
// fields and the exact texts shown. Tests fake an open object by writing type, name or disk fields
// straight into the table, so no disk or image has to be opened. Indexes 0, 1 and 2 appear as
// stores S, A and B, and 3 serves as the first invalid index. Since the table and the anchor are
// shared by all tests, SetUp rebuilds them with A as default and TearDown clears the anchor's
// switches.
class Stores : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    // Cleared before the table is built, because a store that is reset takes over the current
    // read-only state.
    qrna->readOnly      = 0;
    qrna->ignoreLockErr = 0;
    qrna->batch         = 1;
    qrntInitStoreInfo();
    // A fatal failure here skips the test body, which relies on store 1 being the default.
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
  }
  void TearDown() override
  {
    qrna->readOnly = 0;
    qrna->batch    = 0;
  }

  // Makes a store look like an opened raw image by setting just its type and name. Handle, size
  // and limits stay as they were, so a fresh store still reports the undefined size, 8192.0 EiB. A
  // name too long for the field is cut by snprintf.
  static void openImage(ULONG store, const char *name)
  {
    sti[store].Type = QRNST_RAWFILE;
    snprintf(sti[store].Name, sizeof(sti[store].Name), "%s", name);
  }

  // Copies the description out of the local buffer, so the result stays valid after return and can
  // be compared with ==.
  static std::string desc1(ULONG store)
  {
    char buf[512];
    return qrntStoreDescription1(store, buf);
  }
};

TEST_F(Stores, FreshTableShowsThreeUnusedStores)
{
  EXPECT_EQ(qrntGetDefaultStore(), 1u);
  EXPECT_EQ(qrna->fsInfo, &sti[1].Fsi);
  // All ones stands for a size that isn't set yet.
  EXPECT_EQ(qrntGetLogicalSize(1), ~0ULL);
  EXPECT_STREQ(sti[1].Fsi.drive, "--");
  EXPECT_STREQ(sti[1].Fsi.mode, "FDISK");

  qrntest::PrintCapture cap;
  // The argument is where the listing starts: 0 shows all three stores, 1 shows A and B, and 3
  // shows nothing.
  qrntShowStoreInfo(0);
  EXPECT_EQ(cap.text(),
            "\nSystem  = Store S : Unused, not assigned yet.   Unused\n"
            "\nCurrent = Store A : Unused, not assigned yet.   Unused\n"
            "\nAlternate Store B : Unused, not assigned yet.   Unused\n");
  // Captured text accumulates, so it is emptied before the next call is checked.
  cap.clear();
  qrntShowStoreInfo(3);
  EXPECT_EQ(cap.text(), "");
}

// Index 0 keeps its System label even when it is the default, and store 1 then turns from Current
// into Alternate.
TEST_F(Stores, StoreSIsSystemEvenAsDefault)
{
  char text[512];
  ASSERT_EQ(qrntSetDefaultStore(0), rc_ok);
  (void)qrntQueryStoreType(0, NULL, text);
  EXPECT_EQ(std::string(text).substr(0, 10), "System  = ");
  (void)qrntQueryStoreType(1, NULL, text);
  EXPECT_EQ(std::string(text).substr(0, 10), "Alternate ");
}

// Index 3 is one past the last store. Each function has its own way to refuse it: an error code,
// 255, FALSE or a marker text.
TEST_F(Stores, InvalidStoreNumberChangesNothing)
{
  char       text[512];
  QRNFSINFO *fsi = NULL;
  EXPECT_EQ(qrntSetDefaultStore(3), rc_value_error);
  EXPECT_EQ(qrntGetDefaultStore(), 1u);
  EXPECT_EQ(qrna->fsInfo, &sti[1].Fsi);
  EXPECT_EQ(qrntSetReadOnly(3, FALSE, TRUE), rc_value_error);
  EXPECT_EQ(qrntQueryStoreType(3, &fsi, text), 255u);
  // The caller's pointer must be left untouched, so it is still the NULL it started with.
  EXPECT_EQ(fsi, nullptr);
  EXPECT_STREQ(text, "Invalid store-index : 3");
  EXPECT_FALSE(qrntGetReadOnly(3, text));
  EXPECT_STREQ(text, "Invalid! ");
  EXPECT_EQ(desc1(3), "Invalid store-index : 3!");
  EXPECT_STREQ(qrntStoreName(3), "Invalid store 3");
  EXPECT_STREQ(qrntStoreDpid(3), "Invalid!");
}

// Two fields survive a reset, while BasePsn stands for those that return to their defaults.
TEST_F(Stores, ResetKeepsRetriesAndMbrResult)
{
  sti[2].Retries   = 7;
  sti[2].Fsi.mbrRc = 30;
  sti[2].BasePsn   = 99;
  qrntInitSingleStore(2);
  EXPECT_EQ(sti[2].Retries, 7u);
  EXPECT_EQ(sti[2].Fsi.mbrRc, 30u);
  EXPECT_EQ(sti[2].BasePsn, 0u);
  EXPECT_EQ(sti[2].GeoCyls, 1024u);
  EXPECT_EQ(sti[2].SysHeads, 255u);
  EXPECT_EQ(sti[2].ClusterSize, 1);
}

// The name column holds 26 characters. Up to 21 leave room for the 5 of "RAW= "; from 22 to 26 the
// prefix is dropped; from 27 on the first 6 and last 18 characters are joined by two dots.
TEST_F(Stores, ImageNamesByLength)
{
  struct
  {
    const char *name;
    const char *expected;
  } cases[] = {
    {"short.img",                    "Store A : RAW= short.img             size: 8192.0 EiB"},
    {"abcdefghijklmnopqrstu",        "Store A : RAW= abcdefghijklmnopqrstu size: 8192.0 EiB"},   // 21
    {"abcdefghijklmnopqrstuv",       "Store A : abcdefghijklmnopqrstuv     size: 8192.0 EiB"},   // 22
    {"abcdefghijklmnopqrstuvwxyz",   "Store A : abcdefghijklmnopqrstuvwxyz size: 8192.0 EiB"},   // 26
    {"abcdefghijklmnopqrstuvwxyz1",  "Store A : abcdef..jklmnopqrstuvwxyz1 size: 8192.0 EiB"},   // 27
  };
  for (const auto &c : cases)
  {
    openImage(1, c.name);
    EXPECT_EQ(desc1(1), c.expected) << c.name;
  }
  openImage(1, "short.imz");
  // Set after openImage, which would put the type back to raw.
  sti[1].Type = QRNST_IMZFILE;
  EXPECT_EQ(desc1(1).substr(0, 15), "Store A : IMZ= ");
}

TEST_F(Stores, DiskDescriptionsByOpenObject)
{
  sti[1].Type       = QRNST_PHYSDISK;
  sti[1].DiskId     = 2;
  sti[1].Fsi.disknr = 2;
  (void)qrntLogicalLimits(1, 0, 2047);
  // The last sector is inclusive: 0 to 2047 are 2048 sectors, 1024.0 KiB at 512 bytes. A range
  // starting at 0 reads as the whole disk; one starting elsewhere shows its start, 2048 = 0x800.
  EXPECT_EQ(desc1(1), "Store A : Whole  Phys. disk 2 FDISK  size: 1024.0 KiB");
  (void)qrntLogicalLimits(1, 2048, 4095);
  EXPECT_EQ(desc1(1), "Store A : @0x00000000800 Pd 2 FDISK  size: 1024.0 KiB");
  // A nonzero partition id takes precedence over the start sector, which is still 2048 here.
  sti[1].Fsi.partid = 3;
  strcpy(sti[1].Fsi.drive, "C:");
  strcpy(sti[1].Fsi.mode, "FAT");
  EXPECT_EQ(desc1(1), "Store A : Part. 03 type:00 C: FAT    size: 1024.0 KiB");
  EXPECT_STREQ(qrntStoreDpid(1), "Part: 03");
  sti[1].Fsi.partid = 0;
  EXPECT_STREQ(qrntStoreDpid(1), "Disk:  2");

  sti[2].Type = QRNST_DEVICE;
  strcpy(sti[2].Fsi.drive, "/dev/sdb1");
  EXPECT_EQ(desc1(2), "Store B : Dev /dev/sdb1      FDISK  size: 8192.0 EiB");
  char buf[512];
  EXPECT_STREQ(qrntStoreDescription2(2, buf), "/dev/sdb1 accessed as Volume, not Direct-Disk");
  strcpy(sti[2].Fsi.drive, "A:");
  EXPECT_STREQ(qrntStoreDescription2(2, buf), "A: volume access, (simulated) diskette");
  EXPECT_STREQ(qrntStoreDescription2(0, buf), "                                      ");
}

TEST_F(Stores, SecondLineShortensLongFileNames)
{
  char buf[512];
  // 8 + 70 + 9 = 87 characters. The expected text keeps the first 11 and the last 56 around two
  // dots, 69 in all.
  std::string longName = "/images/" + std::string(70, 'x') + "/disk.img";
  openImage(2, longName.c_str());
  EXPECT_EQ(std::string(qrntStoreDescription2(2, buf)),
            "Filename: /images/xxx.." + longName.substr(longName.size() - 56));
  openImage(2, "/tmp/a.img");
  EXPECT_STREQ(qrntStoreDescription2(2, buf), "Filename: /tmp/a.img");
  EXPECT_STREQ(qrntStoreName(2), "a.img");
  // The short id is padded with blanks to 8 characters.
  EXPECT_STREQ(qrntStoreDpid(2), "a.img   ");
}

TEST_F(Stores, ReadOnlySwitchIsStickyAndExplainedOnce)
{
  char text[16];
  qrntest::PrintCapture cap;
  EXPECT_EQ(qrntSwitch2ReadOnly("test reason", TRUE, TRUE), rc_ok);
  const std::string first = cap.text();
  EXPECT_NE(first.find("\nQuarn     Store S : Set to ReadOnly mode.\n"
                       "Quarn     Store A : Set to ReadOnly mode.\n"
                       "Quarn     Store B : Set to ReadOnly mode.\n"), std::string::npos) << first;
  EXPECT_NE(first.find("Access to ALL stores is limited to READONLY for safety now."), std::string::npos);
  EXPECT_NE(first.find("Reason: test reason"), std::string::npos);
  for (ULONG s = 0; s < 3; s++)
  {
    EXPECT_TRUE(qrntGetReadOnly(s, NULL)) << s;
  }
  qrntInitSingleStore(1);                    // a store reset later inherits it
  EXPECT_TRUE(qrntGetReadOnly(1, text));
  // The flag is set, yet the text stays blank until the store has an object open.
  EXPECT_STREQ(text, "         ");           // unused store
  openImage(1, "x.img");
  EXPECT_TRUE(qrntGetReadOnly(1, text));
  EXPECT_STREQ(text, "Read-Only");

  cap.clear();
  EXPECT_EQ(qrntSwitch2ReadOnly("again", FALSE, TRUE), rc_ok);
  EXPECT_EQ(cap.text(), "");                 // already read-only: no second message

  EXPECT_EQ(qrntSwitch2ReadOnly(NULL, FALSE, FALSE), rc_ok);
  EXPECT_FALSE(qrntGetReadOnly(1, text));
  EXPECT_STREQ(text, "ReadWrite");
  // A reset after switching back must give a writable store, so the inherited state was cleared as
  // well, not just the stores' own flags.
  qrntInitSingleStore(2);
  EXPECT_FALSE(qrntGetReadOnly(2, NULL));
}

// A store on a whole disk, with no partition id, must come through the update byte for byte
// unchanged and without a message.
TEST_F(Stores, UpdateLeavesWholeDisksAlone)
{
  sti[1].Type       = QRNST_PHYSDISK;
  sti[1].Fsi.disknr = 1;
  strcpy(sti[1].Fsi.drive, "--");
  QRNSTOREINFO before = sti[1];
  qrntest::PrintCapture cap;
  qrntUpdateStoreInfo(TRUE);
  EXPECT_EQ(memcmp(&before, &sti[1], sizeof(before)), 0);
  EXPECT_EQ(cap.text(), "");
}

// A re-read of the disks frees the partition array: every disk-backed store
// that had a partition opened drops its pointer when the partition is gone,
// a store on an image file never had one.
TEST_F(Stores, UpdateRefreshesEveryDiskBackedStore)
{
  // The second field tells whether the update is expected to report the partition as possibly
  // ejected.
  struct { ULONG type; bool closed; } cases[] = {
    {QRNST_RAWFILE, false},
    {QRNST_PHYSDISK, true},
    {QRNST_MEMDISK, true},
    {QRNST_RAWDISK, true},
    {QRNST_VDIDISK, true},
  };
  for (const auto &c : cases)
  {
    // Each round starts from a fresh table, as the update may have changed the store in the round
    // before.
    qrntInitStoreInfo();
    sti[1].Type       = c.type;
    sti[1].Fsi.disknr = 1;
    sti[1].Fsi.partid = 7;                // no such partition in the model
    sti[1].FileHandle = 0;                // none
    qrntest::PrintCapture cap;
    qrntUpdateStoreInfo(TRUE);
    EXPECT_EQ(cap.text().find("may have been ejected") != std::string::npos, c.closed) << c.type;
    EXPECT_EQ(sti[1].Fsi.p, nullptr) << c.type;
  }
  qrntInitStoreInfo();
}

TEST_F(Stores, DisplayOfAnImageStore)
{
  openImage(1, "/tmp/disk.img");
  // A nonzero handle, which the last line for store A prints.
  sti[1].FileHandle = 5;
  (void)qrntLogicalLimits(1, 0, 16383);
  // Set by hand to match the limits: 16384 sectors of 512 bytes are 8388608 bytes.
  sti[1].ByteSize = 8388608;
  sti[1].LastPsn  = 0x3E;
  qrntest::PrintCapture cap;
  qrntShowStoreInfo(1);
  // The geometry line comes from the reset defaults, not from the image: 1024 * 255 * 63 =
  // 16450560 = 0x00FB0400 sectors. LSN and PSN agree because the base is 0.
  EXPECT_EQ(cap.text(),
            "\nCurrent = Store A : RAW= /tmp/disk.img         size:    8.0 MiB  Read/Write\n"
            "Log geometry: Cyl :     1024 H:255 S:63 = 7.84 MiB Size: 0x00FB0400 =  8032.5 MiB\n"
            "Last accessed LSN : 0x0000003E  Base :  0x00000000 Size: 0x00004000 =     8.0 MiB\n"
            "Last accessed PSN : 0x0000003E  Final:  0x00003FFF\n"
            "Locking   handle  : 0x00000000  lock-count :   0   size           8.388.608 bytes\n"
            "Sectors / cluster : 1           sectorsize : 512   Sector read retries : 0\n"
            "Image/Dev. handle : 0x00000005 for RAW-imgFile: '/tmp/disk.img'\n"
            "\nAlternate Store B : Unused, not assigned yet.   Unused\n");
}
}
