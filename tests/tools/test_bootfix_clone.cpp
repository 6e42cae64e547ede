// In process: the BOOT.INI index fix on a FAT image that mtools filled,
// the batch defaults of the boot-sector label and the type change, the
// LVM disk-name update of the clone and a reverse clone over a failing
// read (the descriptor seam fails the reads that cover one sector).
#include "tests/tools/testmode.h"

#include "lib/checksum.h"
#include "partition/bootfix.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "store/devaccess.h"
#include "tools/arealist.h"
#include "tools/clone.h"

#include <string>
#include <vector>

namespace
{
using qrntest::PrintCapture;
using qrntest::run;
using qrntest::shellQuote;

const char *kIni =
  "[boot loader]\r\ntimeout=30\r\ndefault=multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS\r\n[operating systems]\r\n"
  "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS=\"XP\" /fastdetect\r\n";
// The timeout stands after the default line here, unlike in the other texts, and the fix is
// expected to refuse it.
const char *kNoTimeout =
  "[boot loader]\r\ndefault=multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS\r\ntimeout=30\r\n";
const char *kTwoDigits =
  "[boot loader]\r\ntimeout=30\r\ndefault=multi(0)disk(0)rdisk(0)partition(12)\\WINDOWS\r\n";

class BootFix : public qrntest::ToolTest
{
protected:
  void SetUp() override
  {
    ToolTest::SetUp();
    part_          = QRNPARTINFO{};
    part_.diskpart = 1;
    // Saved because fatWithIni() points this global at the store's record; TearDown() puts it
    // back.
    fsInfo_        = qrna->fsInfo;
  }
  void TearDown() override
  {
    sti[store_].Fsi.p = nullptr;               // the record is the test's own
    qrna->fsInfo = fsInfo_;
    qrna->boot   = nullptr;
    qrna->fsMode = QRNFS_AUX;
    ToolTest::TearDown();
  }

  // A FAT image holding BOOT.INI with text; the LSN of its data sector.
  ULN64 fatWithIni(const char *text)
  {
    image_ = dir_.file("fat.img");
    qrntest::writeFile(dir_.file("boot.ini"), text);
    // mkfs.fat -C will not overwrite a file, and a test with several rows builds the image once
    // for each, hence the rm. It counts in blocks of 1 KiB, so 1024 gives 2048 sectors of 512
    // bytes.
    EXPECT_EQ(0, run("cd " + shellQuote(dir_.path()) + " && rm -f fat.img && mkfs.fat -C fat.img 1024 >/dev/null && "
                     "mcopy -i fat.img boot.ini ::BOOT.INI").exitCode);
    // grep prints the byte offset of the match, and dividing by 512 gives its sector: offset 19000
    // would be sector 37. The texts are all shorter than a sector, so this is also the sector
    // where the file begins. Without a match std::stoull throws and the test fails.
    std::string at = run("grep -boa 'default=' " + shellQuote(image_) + " | cut -d: -f1").output;

    openExisting(1, 2048);
    // The record refers to the fixture's own part_, so a test can set the expected partition index
    // there after the image is open.
    sti[store_].Fsi.p = &part_;
    qrna->fsInfo      = &sti[store_].Fsi;
    return std::stoull(at) / 512;
  }

  std::string ini() { return run("mtype -i " + shellQuote(image_) + " ::BOOT.INI").output; }
  size_t iniSize()
  {
    // mdir lists name and extension as separate columns, which makes the size the third field.
    return std::stoul(run("mdir -i " + shellQuote(image_) + " -a ::BOOT.INI | awk '/^BOOT/{print $3}'").output);
  }

  QRNPARTINFO part_;
  QRNFSINFO  *fsInfo_ = nullptr;
};

TEST_F(BootFix, BootIniCheckGivesTheCurrentIndex)
{
  ULN64 lsn = fatWithIni(kIni);
  // The file says partition(1). An expected index of 1 therefore gives rc_ok, while an expected 2
  // gives 1, the index found in the file, as the return value.
  const struct { USHORT expected; ULONG rc; } rows[] = {{1, rc_ok}, {2, 1}};

  for (const auto &row : rows)
  {
    PrintCapture out;

    part_.diskpart  = row.expected;
    // Set before each call so that the mismatch row can show it being cleared.
    qrna->explainRc = 1;
    EXPECT_EQ(row.rc, qrnCheckFixNtBootIni(lsn, nullptr, FALSE)) << out.text();
    EXPECT_EQ((row.rc == rc_ok) ? 1u : 0u, qrna->explainRc) << "an index is no error text";
  }
}

// A fix must leave the file's length as it was. Going from partition(1) to partition(12) adds a
// character, which timeout=30 pays for by becoming timeout=9; going from 12 to 3 writes 03
// instead. Where no room can be gained, or the index has three digits, the call must fail and the
// image hash stay the same.
TEST_F(BootFix, BootIniFixes)
{
  const struct
  {
    const char *name;
    const char *text;
    const char *index;
    BOOL        sync;
    ULONG       rc;
    std::vector<const char *> want;     // in the file after, or in the output when nothing was written
  } rows[] = {
    {"grows_into_the_timeout", kIni, "12", FALSE, rc_ok, {"timeout=9\r\n", "partition(12)\\WINDOWS\r\n",
                                                          "partition(1)\\WINDOWS=\"XP\""}},
    {"no_timeout_to_shorten", kNoTimeout, "12", FALSE, rc_invalid_data, {"Update in-place of the partition-index is NOT possible!"}},
    {"two_digits_keep_the_length", kTwoDigits, "3", FALSE, rc_ok, {"partition(03)\\WINDOWS"}},
    {"menu_line_synchronised", kIni, "2", TRUE, rc_ok, {"default=multi(0)disk(0)rdisk(0)partition(2)\\WINDOWS",
                                                        "partition(2)\\WINDOWS=\"XP\""}},
    {"index_above_99_refused", kIni, "100", FALSE, rc_value_error, {}},
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.name);
    ULN64        lsn    = fatWithIni(row.text);
    std::string  before = sha(image_);
    size_t       size   = iniSize();
    PrintCapture out;
    ULONG        rc     = qrnCheckFixNtBootIni(lsn, row.index, row.sync);

    EXPECT_EQ(row.rc, rc) << out.text();
    // After a success the wanted texts are looked for in the file read back through mtools, after
    // a refusal in the captured messages.
    std::string where = (rc == rc_ok) ? ini() : out.text();

    for (const char *w : row.want)
    {
      EXPECT_NE(std::string::npos, where.find(w)) << w << "\n" << where;
    }
    if (rc != rc_ok)
    {
      EXPECT_EQ(before, sha(image_)) << "nothing written";
    }
    EXPECT_EQ(size, iniSize());
    if (row.sync)
    {
      EXPECT_NE(std::string::npos, out.text().find("2nd occurence of the index in other line synchronized too!"));
    }
    // The record is detached before the close because part_ belongs to the fixture, and the store
    // is closed because the next row makes and opens a new image under the same name.
    sti[store_].Fsi.p = nullptr;
    (void)qrntClose(store_);
  }
}

TEST_F(BootFix, BatchDefaultsOfLabelAndType)
{
  fatWithIni(kIni);
  std::vector<BYTE> boot(512);

  ASSERT_EQ(rc_ok, qrntReadLsn(store_, 0, 1, boot.data()));
  qrna->boot               = boot.data();
  qrna->fsMode             = QRNFS_FAT;
  // Disk 1 and partition 2 are the numbers the default label is made of: "Dsk1Part2", padded with
  // two spaces to the 11 bytes of the FAT label field at 0x2B.
  sti[store_].Fsi.disknr   = 1;
  part_.diskpart           = 2;
  {
    PrintCapture out;

    ASSERT_EQ(rc_ok, qrnSetVolumeLabelBrec(TRUE, nullptr)) << out.text();
  }
  EXPECT_EQ(std::string("Dsk1Part2  "), bytes(0x2B, 11));

  // the type FAT32 picks for this small, low partition is the one it has
  part_.partent.PartitionType = 0x0B;
  // The partition ends before sector 2048 + 4194304 = 4196352, which at 16065 sectors a cylinder
  // lies in cylinder 261, within the 1024 that CHS can address. The type is already 0x0B, so the
  // image must not change.
  part_.basePsn               = 2048;
  part_.sectors               = 4194304;
  part_.cylsize               = 16065;
  std::string before = sha(image_);

  EXPECT_EQ(rc_ok, qrnSetPartTypeForFS(&part_, "FAT32"));
  EXPECT_EQ(before, sha(image_));
}

// LVM CRC: reflected CRC-32 without the final inversion, over the sector
// with its CRC field zero.
ULONG lvmCrc(const BYTE *s)
{
  ULONG crc = 0xFFFFFFFF;

  for (int i = 0; i < 512; i++)
  {
    crc ^= s[i];
    // One bit per round: the low bit is shifted out and, if it was set, the reflected polynomial
    // is folded in.
    for (int k = 0; k < 8; k++)
      crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
  }
  return crc;
}

// Writes only the signature and the name, without a terminator; the caller's buffer must be zeroed
// beforehand. The CRC field is left at zero, so a correct CRC found later comes from the rename.
void lvmSector(BYTE *s, const BYTE *sig, ULONG nameAt, const char *name)
{
  memcpy(s, sig, 8);
  memcpy(s + nameAt, name, strlen(name));
}

TEST(CloneLvm, NamesOnlyInLvmSectors)
{
  // Five zeroed sectors, of which four are filled. The last stays empty and must also come through
  // the rename untouched.
  std::vector<BYTE> buf(5 * 512, 0);
  BYTE             *dlat  = &buf[0];
  BYTE             *data  = &buf[512];
  BYTE             *sig   = &buf[1024];
  BYTE             *other = &buf[1536];

  lvmSector(dlat, sg_lvinf, 0x24, "DISKNAME");
  lvmSector(data + 100, sg_lvinf, 0x24, "DISKNAME");   // user data that merely holds the signature
  lvmSector(sig, sg_lvsig, 0x19F, "DISKNAME");
  lvmSector(other, sg_lvinf, 0x24, "ANOTHER1");
  std::vector<BYTE> before = buf;

  EXPECT_EQ(2u, qrnCloneLvmRename(buf.data(), 5, 512, "DISKNAME", "DISKNAME-X"));
  const struct { BYTE *s; ULONG at; } renamed[] = {{dlat, 0x24}, {sig, 0x19F}};

  for (const auto &r : renamed)
  {
    // Twenty bytes are copied into 21, so the last one stays zero and ends the string even when
    // the field is full.
    char name[21] = {};
    BYTE copy[512];

    memcpy(name, r.s + r.at, 20);
    EXPECT_STREQ("DISKNAME-X", name);
    memcpy(copy, r.s, 512);
    // The CRC is computed with its own field, bytes 8 to 11, taken as zero, so the field is
    // cleared in a copy and the stored value is read from the original, low byte first.
    memset(copy + 8, 0, 4);
    ULONG stored = r.s[8] | (r.s[9] << 8) | (r.s[10] << 16) | ((ULONG)r.s[11] << 24);
    EXPECT_EQ(lvmCrc(copy), stored);
  }
  EXPECT_EQ(0, memcmp(data, &before[512], 512));
  EXPECT_EQ(0, memcmp(other, &before[1536], 1024));
}

constexpr ULN64 kBad = 2048;

ssize_t failingRead(int fd, void *buf, size_t count, off_t offset)
{
  off_t bad = (off_t)(kBad * 512);

  // Fails a read whose byte range includes the start of sector 2048, at byte 1048576. A read of
  // 512 bytes at 1048064 ends just before it and goes through.
  if ((offset <= bad) && (bad < offset + (off_t)count))
  {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, buf, count, offset);
}

class CloneReverse : public qrntest::ToolTest
{
protected:
  void TearDown() override
  {
    // The list hangs off the global qrna and would outlast this test; store 2 is the clone target
    // that the test opened itself.
    qrnFreeAreaList(&qrna->cloneBadAreas);
    (void)qrntClose(2);
    ToolTest::TearDown();
  }
};

// Every sector a reverse clone did not copy is in the recorded area: the
// one below the failing chunk, not the one above it that was copied.
TEST_F(CloneReverse, SkippedAreaLiesBelowTheFailingChunk)
{
  openImage(4096);
  std::string target = dir_.file("target.img");
  ULONG       files  = 0;

  // The target starts as zeros, so sectors the clone skipped can be recognised afterwards by still
  // being zero.
  ASSERT_EQ(0, run("dd if=/dev/zero of=" + shellQuote(target) + " bs=512 count=4096 status=none").exitCode);
  ASSERT_EQ(rc_ok, qrntOpenImageFile(2, target.c_str(), FALSE, TRUE, FALSE, &files));
  // Swapped in only once both stores are open, so opening them is not affected, and put back
  // before the first check that could leave the test early.
  qrntIo = {failingRead, ::pwrite};
  // Starts as a failure because withCommand() returns without running the lambda when the command
  // string does not parse.
  ULONG rc = rc_cmd_failed;

  qrntest::withCommand("clone -skipbads:1024", [&] {
    PrintCapture out;

    rc = qrnCloneStoreArea(0, 4096, store_, 2, 0, QRN_CLONE_REVERSE, 1024, 0, "", "");
  });
  qrntIo = {::pread, ::pwrite};
  EXPECT_EQ(rc_ok, rc);
  ASSERT_NE(nullptr, qrna->cloneBadAreas);
  const QRNAREA *a = qrna->cloneBadAreas->first;

  ASSERT_NE(nullptr, a);
  // With the bad sector at 2048, the area starts at 1536 and its 1024 sectors, the skip size,
  // reach through 2559. It has to be the only entry in the list.
  EXPECT_EQ(kBad - 512, a->start);
  EXPECT_EQ(1024u, a->size);
  EXPECT_EQ(nullptr, a->next);
  std::string src = qrntest::readFile(image_);
  std::string dst = qrntest::readFile(target);

  // Sectors 0 to 1535 and 2560 to 4095 must equal the source, and the 1024 between them must be
  // untouched, so the recorded area matches exactly what was left out.
  EXPECT_EQ(src.substr(0, (kBad - 512) * 512), dst.substr(0, (kBad - 512) * 512));
  EXPECT_EQ(src.substr((kBad + 512) * 512), dst.substr((kBad + 512) * 512));
  EXPECT_EQ(std::string(1024 * 512, '\0'), dst.substr((kBad - 512) * 512, 1024 * 512));
}
}
