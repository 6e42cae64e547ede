// Display forms of single records: the decoded table entry with its CHS
// verdicts, the verbose and compact partition blocks, the freespace and
// non-MBR lines and the one-line description, on images made by sfdisk
// and mkfs.fat.
#include "partition/partdisp.h"

#include "lib/args.h"
#include "partition/diskinfo.h"
#include "partition/partwarn.h"
#include "partition/selectdisk.h"
#include "store/readdisplay.h"
#include "tests/partition/readdisks_fixture.h"

#include <cstdio>
#include <vector>

#define V "\xB3"                            // the table's vertical line

namespace
{
using qrntest::DiskReading;
using qrntest::PrintCapture;

// The option record of the command under which a display runs.
struct Command
{
  explicit Command(const char *text)
  {
    OVA_ELEMENT *el = nullptr;

    EXPECT_EQ(OvaParseCommandString(text, FALSE, &el), rc_ok) << text;
  }
  ~Command() { (void)OvaDropParsedCommand(FALSE); }
};

void expectInOrder(const std::string &text, const std::vector<std::string> &parts)
{
  size_t at = 0;

  for (const std::string &e : parts)
  {
    size_t found = text.find(e, at);

    EXPECT_NE(found, std::string::npos) << "missing, in order: [" << e << "]\n--- got:\n" << text;
    if (found != std::string::npos)
    {
      at = found + e.size();
    }
  }
}

int occurrences(const std::string &text, const std::string &what)
{
  int n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
  {
    n++;
  }
  return n;
}

// A disk of 32 MiB: an active type 07 primary holding FAT16 (label
// MYLABEL) at 2048 for 16384 sectors, an extended at 20480 and one logical
// at 22528 for 4096 sectors; FID 01 is the area before the primary.
class PartDisplay : public DiskReading
{
protected:
  void SetUp() override
  {
    DiskReading::SetUp();
    image_ = scratch_.file("disp.img");
    qrntest::RunResult r = qrntest::run(
      "truncate -s 32M " + image_ + " && sfdisk -q " + image_ + " >/dev/null <<'EOF'\n"
      "label: dos\n"
      "start=2048, size=16384, type=7, bootable\n"
      "start=20480, type=5\n"
      "start=22528, size=4096, type=83\n"
      "EOF\n"
      "mkfs.fat -F 16 -s 1 -n MYLABEL --offset=2048 " + image_ + " 8192 >/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    readMbr();
  }

  void readMbr()
  {
    FILE *f = fopen(image_.c_str(), "rb");

    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fread(mbr_, 1, sizeof(mbr_), f), sizeof(mbr_));
    fclose(f);
  }

  void readModel()
  {
    attach(image_);
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnSelectDisk(1, FALSE, TRUE), rc_ok);
  }

  S_PARTENTRY entry(int slot) const
  {
    S_PARTENTRY e;

    memcpy(&e, mbr_ + 446 + 16 * slot, sizeof(e));
    return e;
  }

  std::string image_;
  BYTE        mbr_[512];
};

// CHS bytes of one end of an entry.
struct Chs
{
  BYTE  head;
  ULONG sector;
  ULONG cyl;
};

void setChs(BYTE &head, QRN_LE16 &secCyl, Chs chs)
{
  head   = chs.head;
  secCyl = (USHORT)((chs.sector & 0x3F) | ((chs.cyl >> 2) & 0xC0) | ((chs.cyl & 0xFF) << 8));
}

struct EntryCase
{
  const char *name;
  bool        patchBegin;
  Chs         begin;
  bool        patchEnd;
  Chs         end;
  BOOL        showPid;
  const char *beginLine;      // the begin line from " = " on
  const char *endLine;
};

// The derived CHS of 2048 is 0/32/33 and of 18431 1/37/36 on 255/63.
const EntryCase kEntryCases[] = {
  {"as_written_by_sfdisk", false, {}, false, {}, TRUE,
   " = LBAchs:       0  32  33\n", " = LBAchs:       1  37  36\n"},
  {"ms_dummy", true, {255, 63, 1023}, false, {}, FALSE,
   " = LBAchs:       0  32  33 CHS:   1023 255  63 MS\n", " = LBAchs:       1  37  36\n"},
  {"ibm_dummy_both_ends", true, {254, 63, 1023}, true, {254, 63, 1023}, FALSE,
   " = LBAchs:       0  32  33 CHS:   1023 254  63 IBM\n", " = LBAchs:       1  37  36 CHS:   1023 254  63 IBM\n"},
  {"pq_cylinder_only_then_end_follows_begin", true, {32, 33, 7}, true, {254, 63, 1023}, FALSE,
   " = LBAchs:       0  32  33 CHS:      7  32  33 PQ\n", " = LBAchs:       1  37  36 CHS:   1023 254  63 PQ\n"},
  {"garbage_is_bad_without_pid", true, {7, 5, 3}, false, {}, FALSE,
   " = LBAchs:       0  32  33 CHS:      3   7   5 BAD\n", " = LBAchs:       1  37  36\n"},
  {"garbage_no_verdict_with_pid", true, {7, 5, 3}, false, {}, TRUE,
   " = LBAchs:       0  32  33 CHS:      3   7   5 \n", " = LBAchs:       1  37  36\n"},
};

TEST_F(PartDisplay, TableEntryViewChsVerdicts)
{
  readModel();
  for (const EntryCase &c : kEntryCases)
  {
    SCOPED_TRACE(c.name);
    S_PARTENTRY  e = entry(0);
    PrintCapture out;

    if (c.patchBegin)
    {
      setChs(e.FirstHead, e.FirstSecCyl, c.begin);
    }
    if (c.patchEnd)
    {
      setChs(e.LastHead, e.LastSecCyl, c.end);
    }
    qrnShowPartEntry("", 'r', c.showPid, 255, 63, 0, &e);
    expectInOrder(out.text(), {c.showPid ? "Type 0x07  = Inst-FSys <--------- Active/Startable PID : 01\n"
                                         : "Type 0x07  = Inst-FSys <--------- Active/Startable\n",
                               " LBA offset value : 0x00000800", "   Sectors: ",
                               std::string(" Begin sector PSN : 0x00000800") + c.beginLine,
                               std::string(" End sector   PSN : 0x000047FF") + c.endLine});
    if (c.showPid)
    {
      EXPECT_EQ(out.text().find("BAD"), std::string::npos);
    }
  }
}

TEST_F(PartDisplay, TableEntryViewNavigationAndWholeDisk)
{
  readModel();
  S_PARTENTRY  ext = entry(1);
  S_PARTENTRY  pri = entry(0);
  PrintCapture out;

  nav.down = nav.up = nav.xtra = 0;
  qrnShowPartEntry("", 'r', TRUE, 255, 63, 0, &ext);
  EXPECT_EQ(nav.down, 20480u);             // the extended leads down to its EBR
  EXPECT_EQ(nav.up, 0u);
  qrnShowPartEntry("", 0, FALSE, 255, 63, 0, &pri);
  EXPECT_EQ(nav.up, 0u);                   // letter 0 leaves navigation alone
  qrnShowPartEntry("", 'r', FALSE, 255, 63, 0, &pri);
  EXPECT_EQ(nav.up, 2048u);
  EXPECT_EQ(nav.xtra, 2048u);
  expectInOrder(out.text(), {"Type 0x05  = Extended                              PID : 02\n"});

  pri.NumberOfSectors = 0xFFFFFFFF;
  out.clear();
  qrnShowPartEntry("", 0, FALSE, 255, 63, 0, &pri);
  expectInOrder(out.text(), {"   Sectors: Maximum (whole disk)\n"});
}

TEST_F(PartDisplay, VerboseBlocks)
{
  // a bad CHS begin on the primary, so that a hint is due
  patchBytes(image_, 446 + 1, "\x07\x05\x03", 3);
  readModel();
  QRNPARTINFO *pri = qrnGetPartInfo(1);
  QRNPARTINFO *log = qrnGetPartInfo(2);

  ASSERT_NE(pri, nullptr);
  ASSERT_NE(log, nullptr);
  {
    Command      cmd("part -w");
    PrintCapture out;

    qrnShowWarnings(0xFFFF);               // the listing shows the hint once
    qrnVerboseShowPart(pri);               // and the verbose block again
    qrnVerboseShowPart(log);
    expectInOrder(out.text(), {
      " possible causes: - change in BIOS level",
      "\nQRN partition  Id : 01  disk nr : 1  = FixedDisk Diskgeo = CHS:",
      " P-table for this : 0x00000000 = MBR,   entry:0\n",
      " System Indicator : 0x07       = Inst-FSys     UNIX devicename: ",
      " FileSyst. format : FAT16                     Windows BOOT.INI: Partition(1)\n",
      " Partition   type : Primary    Visible        Bootrec-OEM-name: mkfs.fat\n",
      " Partition Label  : MYLABEL    ",
      " Boot capability  : Bootable directly by any BIOS and MBR-code\n",
      " LBA offset value : 0x00000800 =      2048      Cylinder size : 3ec1 = 7.84 MiB\n",
      " Partition   size : 0x00004000 =     8.0 MiB  =      1.020 cylinders\n",
      " Brec ClusterSize : ",
      " Pid01=   warning : Mismatch Geometry + CHS-Begin with LBA offset\n",
      " possible causes: - change in BIOS level",
      "\nQRN partition  Id : 02  disk nr : 1  = FixedDisk Diskgeo = CHS:",
      " P-table for this : 0x00005000 = EBR:1, entry:0 Previous P-table: MBR,   entry:1\n",
      " Partition   type : Logical",
      " Boot capability  : Not by BIOS, MBR or OS/2 BMGR, maybe by other bootmanagers\n"});
    EXPECT_EQ(occurrences(out.text(), " possible causes:"), 2);
  }
  {
    Command      cmd("part -v -q");
    PrintCapture out;

    qrnVerboseShowPart(pri);
    expectInOrder(out.text(), {"\nQRN partition  Id : 01  disk nr : 1  = ", " System Indicator : 0x07",
                               " Partition   size : 0x00004000"});
    for (const char *gone : {"P-table for this", "Boot capability", "Mismatch Geometry", "Brec ClusterSize"})
    {
      EXPECT_EQ(out.text().find(gone), std::string::npos) << gone;
    }
  }
  {
    Command      cmd("part");
    PrintCapture out;

    // the Boot Manager partition shows its label as the version
    pri->partent.PartitionType = 0x0A;
    snprintf(pri->label, sizeof(pri->label), "%s", "V1.07");
    qrnVerboseShowPart(pri);
    expectInOrder(out.text(), {" IBM BMGR version : V1.07\n"});
    EXPECT_EQ(out.text().find("Partition Label"), std::string::npos);
  }
  // the store is back to the whole disk
  EXPECT_EQ(sti[qrntGetDefaultStore()].BasePsn, 0u);
}

TEST_F(PartDisplay, CompactBlockAndDescription)
{
  readModel();
  Command      cmd("part");
  PrintCapture out;
  char         text[128];

  qrnCompactShowPart(qrnGetPartInfo(2));
  expectInOrder(out.text(), {"QRN partition  Id : 02    on   Phdisk number:1\n",
                             " Part-table   PSN : 0x00005000 = EBR(1), entry:0\n",
                             " System Indicator : 0x83       = LinuxNatv Log:",
                             " Partition   size : 0x00001000 =  2048.0 KiB\n",
                             "First part sector : 0x00005800", "Last  part sector : 0x000067FF"});

  qrnGetPartDesc(qrnGetPartInfo(1), text);
  EXPECT_EQ(std::string(text).rfind("Part 01: FAT16   mkfs.fat MYLABEL     ", 0), 0u) << text;
  EXPECT_NE(std::string(text).find("8.0 MiB"), std::string::npos) << text;
  qrnGetPartDesc(nullptr, text);
  EXPECT_STREQ(text, "Not an existing partition (yet/anymore)");
  qrnGetPartDesc(nullptr, nullptr);        // nothing to write into
}

// A freespace record as the model makes them, one track long.
QRNPARTINFO trackArea()
{
  QRNPARTINFO a = {};

  a.id       = 4;
  a.pitype   = QRN_PI_FREESPACE;
  a.disknr   = 1;
  a.basePsn  = 63;
  a.lastPsn  = 125;
  a.sectors  = 63;
  a.geosect  = 63;
  a.cylsize  = 16065;
  a.bpsector = 512;
  snprintf(a.descr, sizeof(a.descr), "%s", "FreeSpace Primary");
  return a;
}

TEST_F(PartDisplay, FreespaceLines)
{
  readModel();
  QRNPARTINFO *first = qrnGetDiskInfo(1)->freeHead;
  QRNPARTINFO  track = trackArea();
  char         line[1024];

  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->basePsn, 0u);
  ASSERT_EQ(first->lastPsn, 2047u);
  {
    Command      cmd("part");
    PrintCapture out;

    qrnShowFreeSpaceArea(first, 18);
    qrnShowFreeSpaceSep(first, ";", "\n", line, sizeof(line));
    qrnShowFreeSpaceQuery(first, " ", "\n", line, sizeof(line));
    expectInOrder(out.text(), {
      V "01 " V "  " V "  " V "FreeSpace Primary" V "-- -- --" V "-- -- --" V "- - - - - -" V "Size 0x800 sectors"
      V "        1.0" V "\n",
      "01; 1;               ;  ;Free;  ;FreeSpace Primary  ;  ;  ;        ;        ;           ;",
      ";           0;         0;        2047;       7ff;        0;        0;        2048;       800;        1.0\n",
      " 01 1      Free                                        0         0         1.0\n"});

    out.clear();                           // one track is too small to list
    qrnShowFreeSpaceArea(&track, 18);
    qrnShowFreeSpaceSep(&track, ";", "\n", line, sizeof(line));
    qrnShowFreeSpaceQuery(&track, " ", "\n", line, sizeof(line));
    EXPECT_EQ(out.text(), "");
  }
  {
    Command      cmd("part -n");
    PrintCapture out;

    qrnShowFreeSpaceArea(&track, 10);      // but it is with the numbers layout
    EXPECT_EQ(out.text(), V "04 " V "  " V "  " V "FreeSpace Primary" V "        3f" V "        7d" V
                          "       0 -        0" V "        3f" V "      0.031" V "\n");
  }
  {
    Command      cmd("part -s -f-");
    PrintCapture out;

    qrnShowFreeSpaceSep(first, ",", "\n", line, sizeof(line));
    qrnShowFreeSpaceQuery(first, ",", "\n", line, sizeof(line));
    EXPECT_EQ(out.text(), "");
  }
  {
    Command      cmd("part -s");
    PrintCapture out;
    char         tiny[40];

    // a buffer too small for the line cuts it, it never overruns
    memset(tiny, 'x', sizeof(tiny));
    qrnShowFreeSpaceSep(first, ",", "\n", tiny, 32);
    EXPECT_EQ(out.text().size(), 31u);
    EXPECT_EQ(tiny[33], 'x');
  }
}

TEST_F(PartDisplay, DiskWithoutPartitionTable)
{
  std::string floppy = scratch_.file("floppy.img");

  ASSERT_EQ(qrntest::run("truncate -s 8M " + floppy + " && mkfs.fat -F 12 -n FLOPPY " + floppy + " >/dev/null")
              .exitCode, 0);
  attach(floppy);
  ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
  QRNDISKINFO *d = qrnGetDiskInfo(1);
  Command      cmd("part");
  PrintCapture out;
  char         line[512];

  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->pstyle[0], 'F') << d->pstyle;
  qrnShowNonMbrDiskArea(d, 17);
  qrnShowNonMbrQuery(d, " ", "\n", line, sizeof(line));
  expectInOrder(out.text(), {V "-- " V " 0" V, V "FileSystemOnlyDsk" V, "        8.0" V "\n",
                             " 1 LargeFlop ", "        8.0\n"});
}
}
