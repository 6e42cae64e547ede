// The built-in boot code, new MBRs, clearing stray LVM sectors and the
// Windows disk signature, on image disks the tests make themselves.
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/dump.h"
#include "partition/identify.h"
#include "partition/newmbr.h"
#include "store/geometry.h"
#include "tests/partition/readdisks_fixture.h"

#include <algorithm>
#include <vector>

namespace
{
using qrntest::PrintCapture;
using qrntest::XbrSector;

// 16,384 sectors of 512 bytes make the 8 MiB of each test image.
constexpr ULONG IMG_SECTORS = 16384;

ULONG le32(const BYTE *b)
{
  // Each byte is widened before the shift, so a top byte of 0x80 or more doesn't run into the sign
  // bit of an int. The bytes 78 56 34 12 give 0x12345678.
  return (ULONG)b[0] | ((ULONG)b[1] << 8) | ((ULONG)b[2] << 16) | ((ULONG)b[3] << 24);
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<BYTE> readFile(const std::string &path)
{
  std::vector<BYTE> data;
  FILE             *f = fopen(path.c_str(), "rb");
  BYTE              chunk[65536];
  size_t            n;

  if (f != nullptr)
  {
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
    {
      data.insert(data.end(), chunk, chunk + n);
    }
    fclose(f);
  }
  return data;
}

// Reads the file afresh on each call, so it sees what has reached the image and not what a store
// may hold. The sector must lie inside the file; there is no range check.
std::vector<BYTE> readSector(const std::string &path, ULONG psn)
{
  std::vector<BYTE> data = readFile(path);

  return std::vector<BYTE>(data.begin() + (size_t)psn * 512, data.begin() + (size_t)psn * 512 + 512);
}

// Parses a command so the functions see its options, and drops it again.
class CommandOptions
{
public:
  explicit CommandOptions(const char *cmd)
  {
    OVA_ELEMENT *el = nullptr;

    // EXPECT and not ASSERT, because ASSERT returns from the function and can't be used in a
    // constructor.
    EXPECT_EQ(OvaParseCommandString(cmd, TRUE, &el), rc_ok);
  }
  ~CommandOptions() { (void)OvaDropParsedCommand(FALSE); }
  // A copy would drop the parsed command a second time when it is destroyed.
  CommandOptions(const CommandOptions &) = delete;
  CommandOptions &operator=(const CommandOptions &) = delete;
};

// Fixture that builds images in the scratch directory. The tests run a function on the attached
// disk and then read the image file itself to see which bytes changed.
class NewMbr : public qrntest::DiskReading
{
protected:
  // An 8 MiB image: an MBR with old code bytes 0x90, the signature
  // 0x12345678, bytes 444..445 0xAB 0xCD and one FAT16 entry at 63.
  std::string makeImage(const std::string &name, BOOL withPartition = TRUE)
  {
    std::string path = scratch_.file(name);
    XbrSector   mbr;
    int         fd   = open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);

    EXPECT_GE(fd, 0);
    // Extending the emptied file makes all its sectors read as zero, so only what is patched in
    // later is non-zero.
    EXPECT_EQ(ftruncate(fd, (off_t)IMG_SECTORS * 512), 0);
    close(fd);
    if (withPartition)
    {
      // Sectors 63 to 16,064, which fits the 16,384-sector image and leaves 1 to 62 in front of
      // the partition.
      mbr.entry(0, 0x06, 63, 16002, 0x80);
    }
    else
    {
      mbr.b[510] = 0x55;
      mbr.b[511] = 0xAA;
    }
    // Stops at byte 440, so the table and the 55 AA set above survive.
    memset(mbr.b, 0x90, 440);
    mbr.b[0]   = 0xFA;
    mbr.b[440] = 0x78;
    mbr.b[441] = 0x56;
    mbr.b[442] = 0x34;
    mbr.b[443] = 0x12;
    mbr.b[444] = 0xAB;
    mbr.b[445] = 0xCD;
    patchBytes(path, 0, mbr.b, 512);
    return path;
  }

  // A DLAT-looking sector (the LVM signature and a little payload).
  void putDlat(const std::string &path, ULONG psn)
  {
    BYTE s[512];

    memset(s, 0, sizeof(s));
    memcpy(s, sg_lvinf, 8);
    // A byte outside the signature, which lets a test tell a sector that was cleared from one that
    // only lost its signature.
    s[100] = 0x42;
    patchBytes(path, (off_t)psn * 512, s, sizeof(s));
  }
};

TEST(BootcodeTemplate, ObeysTheIdentificationRules)
{
  const BYTE *t = qrnFdskMbrTemplate;
  // Room for eight characters and the closing zero.
  char        name[9];
  PrintCapture cap;

  EXPECT_TRUE((t[0] == 0xFA) || (t[0] == 0x33));
  for (const char *bad : {"GRUB", "LILO", "AiRBOOT", "SYSCMNDRSYS"})
  {
    // Any of these texts in the template could make it pass for another boot loader.
    EXPECT_EQ(OvMemStr(t, bad, 512), nullptr) << bad;
  }
  EXPECT_NE(OvMemStr(t, "I13X", 500), nullptr);
  // The NT signature test builds on this value, adding the disk number to it.
  EXPECT_EQ(le32(t + 440), 0xC0DE0154u);
  EXPECT_EQ(t[510], 0x55);
  EXPECT_EQ(t[511], 0xAA);
  // The template brings no partitions of its own, so writing it with an empty table needs no
  // further clearing.
  for (int i = 446; i < 510; i++)
  {
    ASSERT_EQ(t[i], 0) << "table byte " << i;
  }

  // The table row is the CRC of the code actually built in.
  EXPECT_EQ(OvCrc32(t, 384), qrnFdskMbrTemplateCrc);
  EXPECT_EQ(qrnMbrEbrIdentifyDisplay(t, "MBR crc"), qrnFdskMbrTemplateCrc);
  EXPECT_NE(cap.text().find("= Quarn generic bootcode, US-English, I13X\n"), std::string::npos) << cap.text();
  (void)qrnMbrEbrBootcodeDescription(t, name);
  EXPECT_STREQ(name, "Quarn");

  // With an empty table it must still read as an MBR, not a boot sector.
  EXPECT_EQ(qrnIdentifySector(0, 0, t), 'r');
}

TEST(BootcodeTemplate, EmptyStartHasNoName)
{
  BYTE sector[512];
  // Not empty at the start, so the empty name expected below must have been set by the call.
  char name[9] = "x";
  PrintCapture cap;

  // A sector full of 0xF6 counts as empty, just as one might expect of zeros.
  memset(sector, 0xF6, sizeof(sector));
  (void)qrnMbrEbrIdentifyDisplay(sector, "MBR crc");
  (void)qrnMbrEbrBootcodeDescription(sector, name);
  EXPECT_NE(cap.text().find("= Bootcode not present. Start of sector is empty!\n"), std::string::npos);
  EXPECT_STREQ(name, "");
}

// Which bytes of the old MBR survive, by option.
TEST_F(NewMbr, KeepsOrReplacesByOption)
{
  struct Case
  {
    const char *name;
    const char *cmd;
    BOOL        clear;
    // Selects what bytes 0 to 439 are compared with after the command.
    int         codeFrom;    // 0 template, 1 zeroes, 2 image file
    BOOL        sigKept;     // 440..445 of the old MBR
    BOOL        tableKept;
  };
  const Case cases[] =
  {
    {"plain_keeps_table_and_signature", "newmbr",            FALSE, 0, TRUE,  TRUE},
    {"n_zeroes_code_only",              "newmbr -n",         FALSE, 1, TRUE,  TRUE},
    {"N_zeroes_signature_too",          "newmbr -N",         FALSE, 1, FALSE, TRUE},
    {"clear_empties_the_table",         "newmbr",            TRUE,  0, FALSE, FALSE},
    {"image_file_gives_the_code",       "newmbr -I:CODEFILE", FALSE, 2, TRUE,  TRUE},
  };
  std::string codeFile = scratch_.file("code.bin");
  BYTE        code[512];

  for (int i = 0; i < 512; i++)
  {
    // The pattern gives 0xF3 and 0xFA at bytes 510 and 511, so the 55 AA checked later can't have
    // been copied from this file.
    code[i] = (BYTE)(i * 7 + 1);
  }
  {
    FILE *f = fopen(codeFile.c_str(), "wb");

    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(code, 1, sizeof(code), f), sizeof(code));
    fclose(f);
  }
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string       img  = makeImage(std::string(c.name) + ".img");
    // Read before the command, as the reference for the bytes that have to survive.
    std::vector<BYTE> old  = readSector(img, 0);
    USHORT            disk = attach(img);
    std::string       cmd  = c.cmd;
    size_t            at   = cmd.find("CODEFILE");

    if (at != std::string::npos)
    {
      // The table can only hold a placeholder, since the scratch path is known at run time. The 8
      // is the length of CODEFILE.
      cmd.replace(at, 8, codeFile);
    }
    {
      PrintCapture   cap;
      // The options last until the end of this block, so they don't carry over into the next case.
      CommandOptions opts(cmd.c_str());

      ASSERT_EQ(qrnFdskNewMbr(disk, c.clear), rc_ok) << cap.text();
      EXPECT_NE(cap.text().find("Bootcode in MBR on disk"), std::string::npos) << cap.text();
    }
    std::vector<BYTE> now = readSector(img, 0);
    // When the code is zeroed this pointer isn't used; the loop then compares with 0.
    const BYTE       *want = (c.codeFrom == 0) ? qrnFdskMbrTemplate : code;

    for (int i = 0; i < 440; i++)
    {
      ASSERT_EQ(now[i], (c.codeFrom == 1) ? 0 : want[i]) << "code byte " << i;
    }
    for (int i = 440; i < 446; i++)
    {
      // Bytes 440 to 443 are the signature and 444 to 445 the two after it. Where they aren't kept
      // they must be zero, so the template's own signature doesn't show up here.
      ASSERT_EQ(now[i], c.sigKept ? old[i] : 0) << "byte " << i;
    }
    for (int i = 446; i < 510; i++)
    {
      ASSERT_EQ(now[i], c.tableKept ? old[i] : 0) << "table byte " << i;
    }
    EXPECT_EQ(now[510], 0x55);
    EXPECT_EQ(now[511], 0xAA);
    (void)qrnDelMediaMapping(disk, FALSE);
  }
}

TEST_F(NewMbr, ReadOnlyStoreLeavesTheImageAlone)
{
  std::string img    = makeImage("ro.img");
  USHORT      disk   = attach(img);
  // The temporary vector lives until the end of the full expression, so its data pointer is valid
  // during the CRC.
  ULONG       before = OvCrc32(readFile(img).data(), (size_t)IMG_SECTORS * 512);

  (void)qrntSwitch2ReadOnly(nullptr, FALSE, TRUE);
  {
    PrintCapture   cap;
    CommandOptions opts("newmbr");

    EXPECT_EQ(qrnFdskNewMbr(disk, TRUE), (ULONG)RC_READ_ONLY_OBJECT);
    EXPECT_EQ(qrnFdskNtSignature(disk, "0x11111111"), (ULONG)RC_READ_ONLY_OBJECT);
  }
  EXPECT_EQ(OvCrc32(readFile(img).data(), (size_t)IMG_SECTORS * 512), before);
  // Written straight into the file, past the read-only store. The image has changed on purpose, so
  // the reference CRC is taken again.
  putDlat(img, 20);
  before = OvCrc32(readFile(img).data(), (size_t)IMG_SECTORS * 512);
  {
    PrintCapture cap;

    EXPECT_EQ(qrnFdskClearLvmSectors(disk, FALSE), (ULONG)RC_READ_ONLY_OBJECT);
    // A refused run must not report a sector as cleared either.
    EXPECT_EQ(cap.text().find("Clear LVM info"), std::string::npos);
  }
  (void)qrntSwitch2ReadOnly(nullptr, FALSE, FALSE);
  EXPECT_EQ(OvCrc32(readFile(img).data(), (size_t)IMG_SECTORS * 512), before);
}

TEST_F(NewMbr, RefusesAWholeDiskFilesystemInBatchMode)
{
  std::string img = scratch_.file("fso.img");
  int         fd  = open(img.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);

  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, (off_t)IMG_SECTORS * 512), 0);
  close(fd);
  // Formats the image as a whole, without a partition table, so sector 0 is a file system's boot
  // sector.
  ASSERT_EQ(qrntest::run("mkfs.fat -F 12 -n WHOLE " + qrntest::shellQuote(img) + " >/dev/null 2>&1").exitCode, 0);

  ULONG  before = OvCrc32(readFile(img).data(), (size_t)IMG_SECTORS * 512);
  USHORT disk   = attach(img);
  {
    PrintCapture   cap;
    CommandOptions opts("newmbr");

    // In batch mode there is nobody to ask, so the command must stop with a warning and leave the
    // boot sector as it is.
    EXPECT_EQ(qrnFdskNewMbr(disk, FALSE), (ULONG)rc_cmd_warning);
    EXPECT_NE(cap.text().find("NEWMBR on FSO style disk " + std::to_string(disk) +
                              " not allowed, you need to WIPE it first!"), std::string::npos) << cap.text();
  }
  EXPECT_EQ(OvCrc32(readFile(img).data(), (size_t)IMG_SECTORS * 512), before);
}

// Only DLATs in front of the first partition go; 1..254 without partitions.
TEST_F(NewMbr, ClearsOnlyLvmSectorsBeforeTheFirstPartition)
{
  struct Case
  {
    const char        *name;
    BOOL               withPartition;
    BOOL               keep;
    std::vector<ULONG> dlats;
    std::vector<ULONG> cleared;
  };
  // A partition at 63 limits the range to 1..62, so 62 goes and 63 stays. Without partitions 254
  // is the last sector cleared. With keep, 62 stays because it ends the first track of 63 sectors,
  // while 20 and 200 lie inside a track.
  const Case cases[] =
  {
    {"partition_at_63_protects_its_sectors", TRUE,  FALSE, {20, 62, 63, 100, 200}, {20, 62}},
    {"no_partitions_whole_range",            FALSE, FALSE, {1, 62, 200, 254, 255}, {1, 62, 200, 254}},
    {"keep_leaves_the_track_end",            FALSE, TRUE,  {20, 62, 200},          {20, 200}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string img = makeImage(std::string(c.name) + ".img", c.withPartition);

    for (ULONG s : c.dlats)
    {
      putDlat(img, s);
    }
    USHORT       disk = attach(img);
    ULONG        rc;
    std::string  out;
    {
      PrintCapture cap;

      ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
      ASSERT_NE(qrnGetDiskInfo(disk), nullptr);
      if (c.keep)
      {
        // With another track length sector 62 would not be a track end, and the expected list
        // would be wrong.
        ASSERT_EQ(qrnGetDiskInfo(disk)->geosect, 63u) << "the keep case expects 63 sectors per track";
      }
      rc  = qrnFdskClearLvmSectors(disk, c.keep);
      // Copied here because the capture ends with this block.
      out = cap.text();
    }
    EXPECT_EQ(rc, rc_ok) << out;
    for (ULONG s : c.dlats)
    {
      // A sector on the cleared list must be empty and reported; any other must be intact and
      // unreported.
      BOOL gone = std::find(c.cleared.begin(), c.cleared.end(), s) != c.cleared.end();
      std::vector<BYTE> sec = readSector(img, s);
      char line[96];

      // Upper-case hex without padding, so sector 200 is expected as 0xC8.
      snprintf(line, sizeof(line), "Clear LVM info in DLAT sector at: 0x%X on disk %hu\n", s, disk);
      EXPECT_EQ(sec[0] == 0 && sec[100] == 0, (bool)gone) << "sector " << s;
      EXPECT_EQ(out.find(line) != std::string::npos, (bool)gone) << "sector " << s << "\n" << out;
    }
    (void)qrnDelMediaMapping(disk, FALSE);
  }
}

TEST_F(NewMbr, NtSignatureByValueAndMode)
{
  std::string img1  = makeImage("sig1.img");
  std::string img2  = makeImage("sig2.img");
  USHORT      disk1 = attach(img1);
  USHORT      disk2 = attach(img2);

  // The numbers must differ, since the default signature is derived from the disk number.
  ASSERT_EQ(disk2, disk1 + 1);
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  {
    // Batch mode without a value: the template signature plus the disk number.
    PrintCapture   cap;
    CommandOptions opts("ntsig");

    EXPECT_EQ(qrnFdskNtSignature(disk2, ""), rc_ok);
    // Disk 2, for example, gets 0xC0DE0156, so disks signed this way don't share one signature.
    EXPECT_EQ(le32(readSector(img2, 0).data() + 440), 0xC0DE0154u + disk2);
    // The disk info in memory has to follow the sector, without being read again.
    EXPECT_EQ(qrnGetDiskInfo(disk2)->ntsig, 0xC0DE0154u + disk2);
  }
  {
    PrintCapture   cap;
    CommandOptions opts("ntsig");

    EXPECT_EQ(qrnFdskNtSignature(disk1, "0xA1B2C3D4"), rc_ok);
    EXPECT_EQ(le32(readSector(img1, 0).data() + 440), 0xA1B2C3D4u);
    EXPECT_NE(cap.text().find("NT-signature in MBR on disk " + std::to_string(disk1) + " set to 0xA1B2C3D4\n"),
              std::string::npos) << cap.text();
    // The table and the rest of the sector stay.
    std::vector<BYTE> s = readSector(img1, 0);
    // The byte right behind the signature, which a write of more than four bytes would hit.
    EXPECT_EQ(s[444], 0xAB);
    EXPECT_EQ(s[446 + 4], 0x06);
  }
  {
    // -query only shows, and -v- shows the bare value.
    PrintCapture   cap;
    CommandOptions opts("ntsig -query -v-");
    ULONG          before = OvCrc32(readFile(img1).data(), (size_t)IMG_SECTORS * 512);

    EXPECT_EQ(qrnFdskNtSignature(disk1, ""), rc_ok);
    // Compares the whole output, so any extra text fails. The value is the one set in the block
    // before, which makes the order of these blocks matter.
    EXPECT_EQ(cap.text(), "0xA1B2C3D4\n");
    EXPECT_EQ(OvCrc32(readFile(img1).data(), (size_t)IMG_SECTORS * 512), before);
  }
  {
    PrintCapture   cap;
    CommandOptions opts("ntsig -query");

    EXPECT_EQ(qrnFdskNtSignature(disk2, ""), rc_ok);
    EXPECT_NE(cap.text().find("Signature  Disk " + std::to_string(disk2) + " : 0x"), std::string::npos);
  }
}

TEST_F(NewMbr, DriveLetter)
{
  QRNPARTINFO p = {};

  p.id     = 3;
  p.disknr = 1;
  strcpy(p.descr, "Primary");
  // No partition to set is accepted and is not an error.
  EXPECT_EQ(qrnSetDriveLetter(nullptr, "c"), rc_ok);
  {
    PrintCapture cap;

    EXPECT_EQ(qrnSetDriveLetter(&p, "e"), rc_ok);
    // The letter is raised to upper case and gets its colon.
    EXPECT_STREQ(p.drive, "E:");
    EXPECT_NE(cap.text().find("Driveletter for partition 03 on disk 1 (Primary) set to 'E:'"), std::string::npos)
      << cap.text();
    // A dash takes the letter away, which is stored as "--" and not as an empty string.
    EXPECT_EQ(qrnSetDriveLetter(&p, "-"), rc_ok);
    EXPECT_STREQ(p.drive, "--");
  }
}
}
