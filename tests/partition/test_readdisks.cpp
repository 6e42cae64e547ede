// Reading whole disks into the model, compared with what sfdisk and sgdisk
// wrote: MBR primaries and logicals, the NT signature, GPT with its
// alternate header, and a machine without disks.
#include "partition/readdisks.h"

#include "partition/addpart.h"
#include "partition/diskinfo.h"
#include "store/sectorio.h"
#include "tests/partition/readdisks_fixture.h"

#include "lib/strings.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace
{
using qrntest::DiskReading;
using qrntest::PrintCapture;

std::vector<std::string> lines(const std::string &path)
{
  std::ifstream            in(path);
  std::vector<std::string> out;
  std::string              l;

  while (std::getline(in, l))
  {
    out.push_back(l);
  }
  return out;
}

TEST_F(DiskReading, MbrRecordsEqualSfdisk)
{
  USHORT disk = attach(images() + "/mbr6.img");

  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  std::vector<std::string> expect = lines(images() + "/mbr6.expect");
  QRNDISKINFO             *d      = qrnGetDiskInfo(disk);

  ASSERT_NE(d, nullptr);
  ASSERT_EQ(qrnNrPart, expect.size());
  EXPECT_STREQ(d->pstyle, "MBR");
  EXPECT_EQ(d->parts, expect.size());
  EXPECT_EQ(d->primaries, 3);
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    char         mine[128];

    snprintf(mine, sizeof(mine), "%llu %llu %x %s", (unsigned long long)p->basePsn,
             (unsigned long long)p->sectors, p->partent.PartitionType,
             (p->partent.Status & 0x80) ? "true" : "false");
    EXPECT_EQ(mine, expect[pid - 1]) << "PID " << pid;
    EXPECT_EQ(p->lastPsn, p->basePsn + p->sectors - 1);
  }
  // logicals: numbered after the primaries, held by EBR records
  EXPECT_EQ(qrnGetPartInfo(4)->diskpart, 4);
  EXPECT_EQ(qrnGetPartInfo(5)->diskpart, 5);
  ASSERT_NE(qrnGetPartInfo(5)->ebrLink, nullptr);
  EXPECT_EQ(qrnGetPartInfo(5)->ebrLink->basePsn, qrnGetPartInfo(5)->partPsn);
  ASSERT_NE(d->ebrHead, nullptr);
  EXPECT_EQ(d->ebrHead->basePsn, 26624u);

  char sig[16];
  snprintf(sig, sizeof(sig), "0x%08x", d->ntsig);
  EXPECT_EQ(sig, lines(images() + "/mbr6.diskid").at(0));
}

TEST_F(DiskReading, MbrFreespaceAndDeviceNames)
{
  USHORT disk = attach(images() + "/mbr6.img");

  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  QRNDISKINFO *d = qrnGetDiskInfo(disk);

  // before the first partition, between the extended start and the first
  // logical's EBR is none (the EBR sits at the container start), at the end
  ASSERT_NE(d->freeHead, nullptr);
  EXPECT_EQ(d->freeHead->basePsn, 0u);
  EXPECT_EQ(d->freeHead->lastPsn, 2047u);
  std::string dev = qrnDid2DeviceName(disk);
  EXPECT_EQ(std::string(qrnGetPartInfo(1)->unixdev), dev + "1");
  EXPECT_EQ(std::string(qrnGetPartInfo(4)->unixdev), dev + "5");
  EXPECT_EQ(qrnGetPartInfo(4)->unixnr, 5);
}

// No disk: one line that says what the probe found (here: no disk node),
// once however often the disks are read, and no guess at rights.
TEST_F(DiskReading, NoDisksGivesHintAnd244)
{
  PrintCapture out;

  EXPECT_EQ(qrnReadDiskInfo((USHORT)0), rc_no_device);
  EXPECT_EQ(qrnReadDiskInfo((USHORT)0), rc_no_device);
  const std::string line = "INFO: No disks: this system has no disk devices";
  size_t            at   = out.text().find(line);
  EXPECT_NE(at, std::string::npos) << out.text();
  EXPECT_EQ(out.text().find(line, at + 1), std::string::npos) << out.text();
  EXPECT_EQ(out.text().find("'disk' group"), std::string::npos) << out.text();
  EXPECT_EQ(out.text().find("Press [Space-bar]"), std::string::npos) << out.text();
  ASSERT_NE(qrnDiskInfo, nullptr);
  EXPECT_EQ(qrnDisks, 0);
  EXPECT_EQ(qrnGetDiskInfo(1), nullptr);
}

TEST_F(DiskReading, ImageDiskAnnounced)
{
  PrintCapture out;

  attach(images() + "/mbr6.img");
  EXPECT_NE(out.text().find("New Iraw Imagedisk: I1 created as disknr: 1 with Geo CHS:"), std::string::npos)
    << out.text();
}

TEST_F(DiskReading, ImageDiskMissingFileFreesSlot)
{
  EXPECT_NE(qrnmCreateImageDisk(scratch_.file("absent.img").c_str()), rc_ok);
  EXPECT_EQ(qrnidisk[1].handle, 0u);
  EXPECT_EQ(pMediaMapped, 0);
}

TEST_F(DiskReading, GptPartitionsEqualSgdisk)
{
  USHORT disk = attach(images() + "/gpt5.img");

  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  std::vector<std::string> expect = lines(images() + "/gpt5.expect");
  QRNDISKINFO             *d      = qrnGetDiskInfo(disk);

  EXPECT_STREQ(d->pstyle, "GPT");
  ASSERT_EQ(qrnNrPart, expect.size());
  EXPECT_EQ(d->gptParts, expect.size());
  EXPECT_EQ(d->flags & (QRN_DF_GPT_CRC | QRN_DF_GPT_ALTERNATE | QRN_DF_GPT_ALT_BAD), 0u);
  const BYTE types[] = {0xEF, 0x07, 0x83, 0x82, 0xAF};
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    char         mine[64];

    snprintf(mine, sizeof(mine), "%llu %llu", (unsigned long long)p->basePsn, (unsigned long long)p->lastPsn);
    EXPECT_EQ(mine, expect[pid - 1]) << "PID " << pid;
    EXPECT_EQ(p->tablenr, QRN_TABLE_GPT);
    EXPECT_EQ(p->partnr, pid - 1);
    EXPECT_EQ(p->partent.PartitionType, types[pid - 1]) << "PID " << pid;
    EXPECT_EQ(memcmp(p->uuid, p->partGuid, 16), 0);
  }
  EXPECT_STREQ(qrnGetPartInfo(3)->lvmvolume, "root");
}

// Header damage and what the reader makes of it, by disk flags.
TEST_F(DiskReading, GptDamagedHeaders)
{
  struct Case
  {
    const char *name;
    off_t       offset;       // byte patched with 4 bytes of 0x5A
    size_t      parts;
    ULONG       set;
  };
  const Case cases[] =
  {
    // the protective entry is no partition beside the alternate's five
    {"primary_header_zeroed_uses_alternate", 512, 5, QRN_DF_GPT_ALTERNATE},
    {"both_arrays_crc_bad", -1, 5, QRN_DF_GPT_CRC | QRN_DF_GPT_ALT_BAD},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string img  = copyImage("gpt5.img");
    BYTE        junk[512];

    memset(junk, 0x5A, sizeof(junk));
    if (c.offset >= 0)
    {
      memset(junk, 0, sizeof(junk));
      patchBytes(img, c.offset, junk, 512);
    }
    else
    {
      // the first entry's name of the primary array (LBA 2) and of the
      // alternate array (the 32 sectors before the last one)
      off_t size = 64 * 1024 * 1024;

      patchBytes(img, 2 * 512 + 56, junk, 8);
      patchBytes(img, size - 33 * 512 + 56, junk, 8);
    }
    USHORT disk = attach(img);

    (void)qrnReadDiskInfo((USHORT)0);
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->flags & c.set, c.set) << std::hex << d->flags;
    EXPECT_EQ(qrnNrPart, c.parts);
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
  }
}

// Behind a hybrid MBR a sound GPT is what the disk is partitioned by; one
// whose array fails its CRC leaves the MBR's own entries as the model.
TEST_F(DiskReading, HybridMbrReadAsItsSoundGpt)
{
  for (bool damaged : {false, true})
  {
    SCOPED_TRACE(damaged ? "array damaged" : "sound");
    std::string img = copyImage("gpt5.img");

    ASSERT_EQ(qrntest::run("sgdisk -h 2:3 " + qrntest::shellQuote(img) + " >/dev/null 2>&1").exitCode, 0);
    if (damaged)
    {
      patchBytes(img, 2 * 512 + 56, "\x01\x02", 2);
    }
    USHORT disk = attach(img);

    (void)qrnReadDiskInfo((USHORT)0);
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->flags & QRN_DF_GPT_HYBRID, 0u);
    EXPECT_EQ(d->gptParts, damaged ? 0u : 5u);
    EXPECT_STREQ(d->pstyle, damaged ? "MBR" : "GPT");
    EXPECT_EQ(qrnNrPart, damaged ? 2u : 5u);
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
  }
}
}

namespace
{
// Filesystems copied into partitions, against blkid through a table of
// this program's names; labels only where the boot record holds them
// (exFAT and NTFS labels live in their filesystems).
TEST_F(DiskReading, FilesystemsAgainstBlkid)
{
  struct Kind
  {
    const char *blkidType;
    const char *blkidVersion;   // "*" any
    const char *fsform;
    BOOL        labelFromBoot;
  };
  const Kind kinds[] =
  {
    {"vfat",  "FAT16", "FAT16   ", TRUE},
    {"vfat",  "FAT32", "FAT32   ", TRUE},
    {"exfat", "*",     "EFAT",     FALSE},
    {"ntfs",  "*",     "NTFS    ", FALSE},
    {"swap",  "*",     "SWAP",     FALSE},
  };
  std::string source = __FILE__;
  std::string script = source.substr(0, source.rfind("/partition/")) + "/fixtures/make_disks_fs.sh";
  qrntest::RunResult r = qrntest::run("bash " + qrntest::shellQuote(script) + " " +
                                      qrntest::shellQuote(scratch_.path()));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  attach(scratch_.file("fs5.img"));
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  std::vector<std::string> peer = lines(scratch_.file("fs5.blkid"));
  ASSERT_EQ(qrnNrPart, peer.size());
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO       *p = qrnGetPartInfo(pid);
    std::istringstream in(peer[pid - 1]);
    std::string        type, version, label;
    const Kind        *k = nullptr;

    in >> type >> version >> label;
    for (const Kind &c : kinds)
    {
      if ((type == c.blkidType) && ((std::string(c.blkidVersion) == "*") || (version == c.blkidVersion)))
      {
        k = &c;
      }
    }
    ASSERT_NE(k, nullptr) << peer[pid - 1];
    EXPECT_STREQ(p->fsform, k->fsform) << "PID " << pid;
    if (k->labelFromBoot)
    {
      char mine[32];

      (void)OvStrip(mine, p->label, ' ', ' ');
      EXPECT_EQ(std::string(mine), label) << "PID " << pid;
      EXPECT_NE(p->flags & QRN_PH_HIDDEN_SECS, 0u) << "PID " << pid;    // copies keep hidden sectors 0
    }
  }
  EXPECT_STREQ(qrnGetPartInfo(5)->label, "SWAPSPACE2");
}
}

namespace
{
// parted writes a map entry for the map itself, the partitions and the
// free areas: one record each, and those that are not free space where
// parted lists them.
TEST_F(DiskReading, AppleMapEntriesEqualParted)
{
  std::string img = scratch_.file("apm.img");
  std::string q   = qrntest::shellQuote(img);
  qrntest::RunResult r = qrntest::run("truncate -s 32M " + q + " && parted -s " + q +
                                      " mklabel mac mkpart primary hfs+ 1MiB 8MiB mkpart primary ext2 8MiB 16MiB"
                                      " 2>/dev/null && parted -s " + q + " unit s print 2>/dev/null |"
                                      " awk '/^ +[0-9]+ +[0-9]+s/ {sub(/s$/,\"\",$2); sub(/s$/,\"\",$3); print $2, $3}'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream       in(r.output);
  std::vector<std::string> expect;
  std::string              l;
  while (std::getline(in, l))
  {
    expect.push_back(l);
  }
  ASSERT_EQ(expect.size(), 3u);

  USHORT disk = attach(img);
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  EXPECT_STREQ(d->pstyle, "APM");
  EXPECT_EQ(qrnNrPart, 5);                   // the map's own entry count
  std::vector<std::string> mine;
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    char         text[64];

    EXPECT_EQ(p->tablenr, QRN_TABLE_APPLE);
    if (strncmp(p->descr, "Apple_Free", 10) != 0)
    {
      snprintf(text, sizeof(text), "%llu %llu", (unsigned long long)p->basePsn, (unsigned long long)p->lastPsn);
      mine.push_back(text);
    }
  }
  EXPECT_EQ(mine, expect);
}
}

namespace
{
// Positioned reads of the stores, counted by byte offset.
std::map<off_t, int> peekReads;
ssize_t countingPeekRead(int fd, void *b, size_t n, off_t o)
{
  peekReads[o]++;
  return ::pread(fd, b, n, o);
}

// While partition starts are kept, a second reading of the disks reads none
// of them again, and one after a write reads them again and sees what the
// write changed.
TEST_F(DiskReading, KeptPartitionStartsAreReadOnceUntilAWrite)
{
  std::string image = copyImage("gpt5.img");
  std::vector<std::string> expect = lines(images() + "/gpt5.expect");

  ASSERT_EQ(expect.size(), 5u);
  ULN64 root = std::stoull(expect[2]);

  ASSERT_EQ(qrntest::run("mke2fs -q -F -t ext2 -L before -E offset=" + std::to_string(root * 512) + " " +
                         qrntest::shellQuote(image) + " 8M").exitCode, 0);
  USHORT disk = attach(image);

  qrnKeepPartPeeks(TRUE);
  peekReads.clear();
  qrntIo = {countingPeekRead, ::pwrite};
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  ASSERT_EQ(qrnNrPart, 5u);
  EXPECT_STREQ(qrnGetPartInfo(3)->label, "before");
  std::map<off_t, int> first = peekReads;

  peekReads.clear();
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  qrntIo = {::pread, ::pwrite};
  for (USHORT pid = 1; pid <= 5; pid++)
  {
    off_t at = (off_t)qrnGetPartInfo(pid)->basePsn * 512;

    EXPECT_EQ(first.count(at), 1u) << "PID " << pid;
    EXPECT_EQ(peekReads.count(at), 0u) << "PID " << pid;
  }
  EXPECT_STREQ(qrnGetPartInfo(3)->label, "before");

  // the label of the ext2 superblock (1 KiB in, name at 120) rewritten
  BYTE sb[1024];

  ASSERT_EQ(qrntOpenDisk(2, disk, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntPsnReadCount(2, root + 2, 2, nullptr, sb), rc_ok);
  memcpy(sb + 120, "after\0", 7);
  ASSERT_EQ(qrntPsnWriteCount(2, root + 2, 2, nullptr, sb), rc_ok);
  (void)qrntClose(2);
  peekReads.clear();
  qrntIo = {countingPeekRead, ::pwrite};
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  qrntIo = {::pread, ::pwrite};
  qrnKeepPartPeeks(FALSE);
  EXPECT_EQ(peekReads.count((off_t)root * 512), 1u);
  EXPECT_STREQ(qrnGetPartInfo(3)->label, "after");
}
}
