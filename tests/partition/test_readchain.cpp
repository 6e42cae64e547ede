// Reading one disk's tables when they are damaged: EBR chains that go
// backwards, loop or point to themselves, chains longer than any disk
// holds, a model that fills up, and disks without a partition table.
#include "partition/readchain.h"

#include "lib/checksum.h"
#include "partition/addpart.h"
#include "partition/diskinfo.h"
#include "partition/lvm_display.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "tests/partition/readdisks_fixture.h"

namespace
{
using qrntest::DiskReading;
using qrntest::PrintCapture;
using qrntest::XbrSector;

// chain3.img: extended at 8192; EBR 1 at 8192, EBR 2 at 14336, EBR 3 at
// 20480, each with one logical 2048 sectors after it and its link in
// slot 1 (relative to the extended start).
constexpr off_t EBR1 = 8192LL * 512;
// Counted from the extended start at 8192, EBR 2 is at 6144 and EBR 3 at 12288; the cases below
// use these as relative starts.
constexpr off_t EBR2 = 14336LL * 512;
constexpr off_t EBR3 = 20480LL * 512;
constexpr off_t LINK = 446 + 16;

// Overwrites the 16-byte link entry of the EBR at byte offset ebr. A relStart of 0 writes an
// all-zero entry, which ends the chain there. Otherwise the start goes in at byte 8, low byte
// first: 12288 (0x3000) becomes 00 30 00 00.
void setLink(const std::string &img, off_t ebr, ULONG relStart)
{
  BYTE e[16] = {};

  if (relStart != 0)
  {
    e[4] = 0x05;
    for (int i = 0; i < 4; i++)
    {
      e[8 + i]  = (BYTE)(relStart >> (8 * i));
      e[12 + i] = (BYTE)(6144 >> (8 * i));
    }
  }
  DiskReading::patchBytes(img, ebr + LINK, e, 16);
}

// ORs the flags of the EBR records together, so a test learns that a flag was set but not on which
// EBR. The limit of 2000 hops ends the walk even if the records were linked in a circle.
ULN64 ebrFlags(const QRNDISKINFO *d)
{
  ULN64 all = 0;
  ULONG hops = 0;

  for (const QRNPARTINFO *e = d->ebrHead; (e != nullptr) && (hops < 2000); e = e->ebrLink, hops++)
  {
    all |= e->flags;
  }
  return all;
}

TEST_F(DiskReading, DamagedEbrChains)
{
  struct Case
  {
    const char *name;
    // An offset of 0 marks an unused slot.
    off_t       from[2];        // EBRs whose link is rewritten
    ULONG       rel[2];         // new relative start, 0 removes the link
    const char *message;
    ULN64       flags;          // EBR record flags expected among the chain
    // Compared with qrnNrPart, so 4 is the primary and three logicals. The loop case expects 6,
    // more than the image holds, because logicals reached again over the loop are entered again.
    USHORT      logicals;       // logicals in the model afterwards (and the primary)
  };
  const Case cases[] =
  {
    {"ebr_chain_links_backwards", {EBR1, EBR3}, {12288, 6144},
     "links BACKWARDS, illegal order!", QRN_PH_EBR_BACKWARD | QRN_PH_EBR_BACK_TGT, 4},
    {"ebr_chain_loops_back", {EBR3, 0}, {6144, 0},
     "links BACKWARDS, illegal loop!", QRN_PH_EBR_LOOP | QRN_PH_EBR_LOOP_TGT, 6},
    {"ebr_chain_links_to_itself", {EBR2, 0}, {6144, 0},
     "links to SAME sector, illegal loop!", QRN_PH_EBR_LOOP | QRN_PH_EBR_LOOP_TGT, 3},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string img = copyImage("chain3.img");

    // This case changes three links, but from has room for two. If EBR 2 kept its own link, the
    // chain would run 3, 2, 3 and be a loop instead of a backward step that ends.
    if (c.from[0] == EBR1)
    {
      setLink(img, EBR2, 0);                 // EBR 1 -> 3 -> 2, and 2 ends
    }
    for (int i = 0; i < 2; i++)
    {
      if (c.from[i] != 0)
      {
        setLink(img, c.from[i], c.rel[i]);
      }
    }
    USHORT       disk = attach(img);
    PrintCapture out;

    (void)qrnReadDiskInfo((USHORT)0);
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
    EXPECT_EQ(ebrFlags(d) & c.flags, c.flags);
    EXPECT_EQ(qrnNrPart, c.logicals);
    // Removes the newest mapping until none is left, so that the next case starts without this
    // disk.
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
  }
}

// A memory disk with an extended container at 2048 and count EBRs, 4
// sectors apart, each with a logical of 2 sectors when withLogical.
USHORT chainOnMemoryDisk(ULONG count, BOOL withLogical)
{
  USHORT    slot = 0;
  XbrSector mbr;

  // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
  // in a function that has a result.
  EXPECT_EQ(qrnMakeMemoryDisk(0, 300, 255, 63, 512, &slot), rc_ok);
  EXPECT_EQ(qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, "chain", FALSE), rc_ok);
  // Leaves room for one EBR more than is written, so that the last link still points into the
  // container.
  mbr.entry(0, 0x05, 2048, 4 * (count + 1));
  EXPECT_EQ(qrnWriteMdiskSector(slot, 0, 512, mbr.b), rc_ok);
  for (ULONG k = 0; k < count; k++)
  {
    XbrSector ebr;

    if (withLogical)
    {
      ebr.entry(0, 0x83, 1, 2);
    }
    // Link starts count from the container, logical starts from their own EBR: for k = 0 the link
    // 4 is sector 2052, the logical 1 is sector 2049. The last EBR has a link too, so no written
    // EBR ends the chain.
    ebr.entry(1, 0x05, 4 * (k + 1), 4);
    if (!withLogical)
    {
      memset(ebr.b + 446, 0, 16);
    }
    EXPECT_EQ(qrnWriteMdiskSector(slot, 2048 + 4 * k, 512, ebr.b), rc_ok);
  }
  return pMediaMapped;
}

// Without logicals the model cannot fill up, so the EBR count is what stops the walk, before the
// 1100 written are used up.
TEST_F(DiskReading, ChainOfEmptyEbrsEndsWithTooMany)
{
  USHORT       disk = chainOnMemoryDisk(1100, FALSE);
  PrintCapture out;

  (void)qrnReadDiskInfo((USHORT)0);
  EXPECT_NE(out.text().find("Too many EBRs now : 1002, possible loop!"), std::string::npos);
  EXPECT_EQ(qrnNrPart, 0);
  EXPECT_NE(qrnGetDiskInfo(disk), nullptr);
}

TEST_F(DiskReading, ThousandLogicalsFillTheModel)
{
  (void)chainOnMemoryDisk(1001, TRUE);
  (void)qrnReadDiskInfo((USHORT)0);
  EXPECT_EQ(qrnNrPart, QRN_MAX_PARTS);
  EXPECT_EQ(qrna->readOnly, 1u);
  // PID 1000 belongs to k = 999: its EBR is at 2048 + 3996 = 6044, the logical one sector later at
  // 6045.
  EXPECT_EQ(qrnGetPartInfo(1000)->basePsn, 2048u + 4 * 999 + 1);
}

TEST_F(DiskReading, AddBeyondTheCapAddsNothing)
{
  // A full model is faked by setting the count alone. The array needs a slot at index
  // QRN_MAX_PARTS, and it must start zeroed, for the check below to notice a record written past
  // the cap: its basePsn would be 2048.
  qrnPartInfo = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
  ASSERT_NE(qrnPartInfo, nullptr);
  qrnNrPart = QRN_MAX_PARTS;
  XbrSector mbr;
  mbr.entry(0, 0x83, 2048, 100);
  EXPECT_EQ(qrnAddPartInfo(1, 0, 0, 1, 0, mbr.b, nullptr), QRN_RC_MODEL_FULL);
  EXPECT_EQ(qrnNrPart, QRN_MAX_PARTS);
  EXPECT_EQ(qrnPartInfo[QRN_MAX_PARTS].basePsn, 0u);
  qrnNrPart = 0;
}

TEST_F(DiskReading, DisksWithoutTables)
{
  struct Case
  {
    const char *name;
    BYTE        fill;           // of sector 0
    const char *label;
  };
  const Case cases[] =
  {
    {"sector0_all_zero", 0x00, "0x00 Empty!"},
    {"sector0_cleared_f6", 0xF6, "F6 Cleared!"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    USHORT slot = 0;
    BYTE   s0[512];

    ASSERT_EQ(qrnMakeMemoryDisk(100000, 0, 255, 63, 512, &slot), rc_ok);
    ASSERT_EQ(qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, "empty", FALSE), rc_ok);
    // The fill covers the signature bytes at 510 and 511 too, so the sector does not pass for an
    // MBR.
    memset(s0, c.fill, sizeof(s0));
    ASSERT_EQ(qrnWriteMdiskSector(slot, 0, 512, s0), rc_ok);
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    QRNDISKINFO *d = qrnGetDiskInfo(pMediaMapped);
    EXPECT_STREQ(d->pstyle, "MBR");
    EXPECT_STREQ(d->label, c.label);
    EXPECT_EQ(qrnNrPart, 0);
    // With no partitions, one free area spans the disk, from 0 to 100000 - 1.
    ASSERT_NE(d->freeHead, nullptr);
    EXPECT_EQ(d->freeHead->basePsn, 0u);
    EXPECT_EQ(d->freeHead->lastPsn, 99999u);
    EXPECT_EQ(d->freeHead->next, nullptr);
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
  }
}

// A FAT boot record ends in 55 AA just as an MBR does, so the reader has to tell the two apart by
// their content. The filesystem is then recorded on the disk itself and no partition is made.
TEST_F(DiskReading, WholeDiskFatIsFilesystemOnly)
{
  std::string img = scratch_.file("fat.img");

  ASSERT_EQ(qrntest::run("truncate -s 16M " + qrntest::shellQuote(img) + " && mkfs.fat -F 16 -n WHOLEDISK " +
                         qrntest::shellQuote(img) + " >/dev/null").exitCode, 0);
  USHORT disk = attach(img);

  (void)qrnReadDiskInfo((USHORT)0);
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  EXPECT_STREQ(d->pstyle, "FSO");
  EXPECT_NE(d->flags & QRN_DF_LARGEFLOP, 0u);
  EXPECT_STREQ(d->fsform, "FAT16   ");
  EXPECT_EQ(qrnNrPart, 0);
}

TEST_F(DiskReading, LuksHeaderIsEncryptedDisk)
{
  USHORT slot = 0;
  BYTE   s0[512] = {};

  memcpy(s0, "LUKS\xba\xbe", 6);
  strcpy((char *)s0 + 8, "aes");
  strcpy((char *)s0 + 40, "xts-plain64");
  strcpy((char *)s0 + 72, "sha256");
  // The key length field is bytes 108 to 111, so its lowest byte is the last one; 64 bytes give
  // the 512 bit in the description.
  s0[111] = 64;                             // key bytes, big-endian
  ASSERT_EQ(qrnMakeMemoryDisk(100000, 0, 255, 63, 512, &slot), rc_ok);
  ASSERT_EQ(qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, "luks", FALSE), rc_ok);
  ASSERT_EQ(qrnWriteMdiskSector(slot, 0, 512, s0), rc_ok);
  (void)qrnReadDiskInfo((USHORT)0);
  QRNDISKINFO *d = qrnGetDiskInfo(pMediaMapped);
  EXPECT_STREQ(d->pstyle, "CRP");
  EXPECT_NE(d->flags & QRN_DF_CRYPTDISK, 0u);
  EXPECT_STREQ(d->pdescr, "aes xts-plain64 sha256 512 bit");
}
}

namespace
{
// A DLAT beside the MBR of a memory disk: one entry for the first primary,
// one for a partition that is gone; with a good and with a wrong CRC.
TEST_F(DiskReading, LvmDlatMatching)
{
  struct Case
  {
    const char *name;
    BOOL        badCrc;
  };
  const Case cases[] = {{"dlat_crc_good", FALSE}, {"dlat_crc_wrong", TRUE}};

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    USHORT    slot = 0;
    XbrSector mbr;
    S_LVINF   dlat;

    // Ends at 63 + 16002 = 16065, one cylinder of 255 * 63 sectors, where the second primary
    // starts.
    mbr.entry(0, 0x07, 63, 16002);
    mbr.entry(1, 0x06, 16065, 16065);
    memset(&dlat, 0, sizeof(dlat));
    memcpy(dlat.Signature, sg_lvinf, 8);
    dlat.DiskSerial     = 0x11223344;
    dlat.BootDiskSerial = 0x55667788;
    dlat.Cylinders      = 10;
    dlat.Heads          = 255;
    dlat.Sectors        = 63;
    strcpy(dlat.DiskName, "[ D1 ]");
    dlat.Entry[0].PartitionSerial = 0xABCD0001;
    dlat.Entry[0].Size            = 16002;
    dlat.Entry[0].Start           = 63;
    dlat.Entry[0].Letter          = 'E';
    strcpy(dlat.Entry[0].VolumeName, "SYSTEM");
    // No partition starts at 123456, so this entry is the one reported as unmatched; the message
    // counts entries from 0.
    dlat.Entry[1].Size  = 100;
    dlat.Entry[1].Start = 123456;
    // Computed after the other fields are filled in, since they go into the sum. Flipping the
    // lowest bit is sure to make it wrong.
    dlat.Crc = OvCalculateLvmCrc(&dlat, 512) ^ (c.badCrc ? 1 : 0);
    ASSERT_EQ(qrnMakeMemoryDisk(0, 10, 255, 63, 512, &slot), rc_ok);
    ASSERT_EQ(qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, "lvm", FALSE), rc_ok);
    ASSERT_EQ(qrnWriteMdiskSector(slot, 0, 512, mbr.b), rc_ok);
    // Sector 62 (0x3E) is the last one of the first track of 63.
    ASSERT_EQ(qrnWriteMdiskSector(slot, 62, 512, (const BYTE *)&dlat), rc_ok);

    PrintCapture out;
    (void)qrnReadDiskInfo((USHORT)0);
    QRNDISKINFO *d  = qrnGetDiskInfo(pMediaMapped);
    QRNPARTINFO *p1 = qrnGetPartInfo(1);
    EXPECT_NE(out.text().find("Unmatched entry 1 in LVM DLAT sector at 0x03E"), std::string::npos) << out.text();
    EXPECT_EQ(p1->lvminfo, 1u);
    EXPECT_EQ(p1->lvmletter, 'E');
    EXPECT_EQ(p1->lvmsnp, 0xABCD0001u);
    EXPECT_EQ(qrnGetPartInfo(2)->lvminfo, 0u);
    EXPECT_EQ(d->lvmsnd, 0x11223344u);
    EXPECT_STREQ(d->lvmname, "[ D1 ]");
    EXPECT_EQ(d->lvmparts, 1u);
    // A wrong CRC adds this flag and changes nothing else: the names, serials and letter above are
    // expected in both cases.
    EXPECT_EQ((p1->flags & QRN_PH_DLAT_CRC) != 0, c.badCrc);
    EXPECT_EQ(qrna->lvmPresent, 1u);
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
  }
}
}
