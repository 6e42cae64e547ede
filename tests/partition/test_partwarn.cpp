// Warning texts over disk images with one deliberate fault each (made by
// sfdisk and mkfs.fat, patched by tests/fixtures/make_partwarn.sh), read at
// each warning level and under the -w masks.
#include "partition/partwarn.h"

#include "lib/args.h"
#include "partition/diskinfo.h"
#include "tests/partition/readdisks_fixture.h"

#include <vector>

namespace
{
using qrntest::DiskReading;
using qrntest::PrintCapture;

// A text and how often it must occur in the whole output, for hints that may appear once per
// listing.
struct Count
{
  const char *text;
  int         times;
};

// One row of the table. The members with defaults come last, so a row can stop after the texts it
// needs.
struct WarnCase
{
  const char               *name;
  const char               *image;
  ULONG                     level;
  const char               *command;     // the part command with its -w option
  std::vector<const char *> expect;      // in this order
  // Must not occur anywhere in the output, regardless of position.
  std::vector<const char *> absent = {};
  std::vector<Count>        counts = {};
  // More than one repeats the listing within the same capture, which shows whether hints start
  // afresh.
  int                       listings = 1;
  bool                      silent = false;  // nothing at all, not even the count line
  ULN64                     force = 0;       // flag bits added to every partition after reading
};

const char *kMultiActive = " Pid02=   ERROR   : Multiple partitions are marked ACTIVE on this disk\n";
const char *kCleanupHint = "To fix, use the 'cleanup' command or corresponding menu:";
const char *kFat32In16   = " Pid01=   WARNING : FAT32 FS found in FAT16 systemtype (06/0e) expected 0b/0c!\n";
const char *kBootGeo     = " Pid01=   warning : Bootsector GEO Heads/Sectors fields do NOT match geometry!\n";
// Some texts are fragments without a PID or line end, so that as absent texts they rule out the
// warning for all partitions.
const char *kHiddenSecs  = "HiddenSectors field does NOT match";
const char *kWinExt      = " EBR02=   warning : A windows-compatible extended-partition type 0x0f is used,\n"
                           "                    Old operating systems might not see all logical partitions.\n";
const char *kExtBegin    = "Extended does not start on  Head-0/Sector-1 (cyl boundary)";
const char *kBeyond      = " Pid02=   WARNING : Partition extends beyond end of disk (for S-Geo)\n";
const char *kOverlap     = " Pid02=   ERROR   : Start of partition OVERLAPS previous one (data corruption)!\n";
const char *kChsBegin    = " Pid01=   warning : Mismatch Geometry + CHS-Begin with LBA offset\n";
const char *kChsBegin2   = " Pid02=   warning : Mismatch Geometry + CHS-Begin with LBA offset\n";
const char *kChsCauses   = " possible causes: - change in BIOS level or BIOS settings for LBA\n";
const char *kNoActive    = " Pid01=   WARNING : NO partition is marked active on any disk\n";
// The common start of both count lines; listed as absent, it rules out either of them.
const char *kMinorCount  = "At least ";
const char *kOneNonTriv  = "\nAt least 1 non-trivial minor warning was not shown. Use 'part -w:t -t-' for details.\n";
const char *kOneTrivial  = "\nAt least 1 trivial only minor warning was not shown. Use 'part -w -t-' for details.\n";

// The rows fix how level and mask combine. Level 0 shows the major warnings and counts non-trivial
// minor ones, level 1 counts the trivial ones, and level 2 shows all and overrides a mask, except
// -w:0 and -w-, which silence everything. The class depends on the level: the one CHS fault of
// pw_badchs counts as non-trivial at level 0 and as trivial at level 1. After -w: the first letter
// decides, and its case matters for m and t.
const WarnCase kCases[] = {
  // two active primaries: the ERROR on the second, its fix hint once
  {"two_active_level0", "pw_active2", 0, "part", {kMultiActive, kCleanupHint,
   "\nAt least 2 non-trivial minor warnings were not shown. Use 'part -w:t -t-' for details.\n"},
   {}, {{kCleanupHint, 1}}},
  {"two_active_level1", "pw_active2", 1, "part", {kMultiActive, kCleanupHint,
   "\nAt least 4 trivial only minor warnings were not shown. Use 'part -w -t-' for details.\n"},
   {"Mismatch"}},
  {"two_active_level2_shows_trivial_too", "pw_active2", 2, "part",
   {" Pid01=   warning : ", kMultiActive, kCleanupHint, " Pid02=   warning : "},
   {kMinorCount}, {{kCleanupHint, 1}}},
  {"two_active_w0_prints_nothing", "pw_active2", 0, "part -w:0", {}, {}, {}, 1, true},
  {"two_active_wminus_prints_nothing", "pw_active2", 1, "part -w-", {}, {}, {}, 1, true},
  {"two_active_level2_w0_prints_nothing", "pw_active2", 2, "part -w:0", {}, {}, {}, 1, true},

  // FAT32 in a type 06 partition; the boot sector's geometry as a minor line
  {"fat32_in_06_level0", "pw_fat32in06", 0, "part", {kFat32In16}, {kBootGeo, kHiddenSecs}},
  {"fat32_in_06_level1_hidden_sectors_no_longer_trivial", "pw_fat32in06", 1, "part",
   {kHiddenSecs, kFat32In16, "\nAt least 3 trivial only minor warnings were not shown."}, {kBootGeo}},
  {"fat32_in_06_upper_M_is_default", "pw_fat32in06", 0, "part -w:M", {kFat32In16, kMinorCount}, {kBootGeo}},
  {"fat32_in_06_lower_m_minor_only", "pw_fat32in06", 0, "part -w:m", {kBootGeo},
   {kFat32In16, kHiddenSecs, kMinorCount}},
  {"fat32_in_06_level2_ignores_mask", "pw_fat32in06", 2, "part -w:c", {kHiddenSecs, kBootGeo, kFat32In16},
   {kMinorCount}},

  // type 0f extended: a trivial bit, not even counted at level 0
  {"ext_0f_level0_not_counted", "pw_ext0f", 0, "part", {kExtBegin,
   "\nAt least 2 non-trivial minor warnings were not shown."}, {"windows-compatible"}},
  {"ext_0f_level1_counted_trivial", "pw_ext0f", 1, "part", {kExtBegin,
   "\nAt least 6 trivial only minor warnings were not shown. Use 'part -w -t-' for details.\n"},
   {"windows-compatible"}},
  {"ext_0f_level2_shows_it", "pw_ext0f", 2, "part", {kWinExt}, {kMinorCount}},
  {"ext_0f_wf_shows_it_only", "pw_ext0f", 0, "part -w:f", {kWinExt}, {kExtBegin, kMinorCount, "NO partition"}},
  {"ext_0f_first_letter_counts", "pw_ext0f", 1, "part -w:fixed", {kWinExt}, {kExtBegin, kMinorCount}},

  // partition past the end of the disk
  {"beyond_end_level0", "pw_beyond", 0, "part", {kNoActive, kBeyond}},
  {"beyond_end_ws", "pw_beyond", 1, "part -w:s", {kBeyond}, {"NO partition", kMinorCount}},
  {"beyond_end_wx_hides_it", "pw_beyond", 1, "part -w:x", {}, {kBeyond}},
  {"beyond_end_level2_ignores_wx", "pw_beyond", 2, "part -w:x", {" Pid01=   warning : ", kNoActive, kBeyond},
   {kMinorCount}},

  // overlapping start, its CHS then wrong as well
  {"overlap_level0", "pw_overlap", 0, "part", {kOverlap}, {"Mismatch Geometry"}},
  {"overlap_level1", "pw_overlap", 1, "part", {kOverlap, "\nAt least "}, {"Mismatch Geometry"}},
  {"overlap_level2", "pw_overlap", 2, "part", {kOverlap, kChsBegin2}, {kMinorCount}},
  {"overlap_wc_chs_only", "pw_overlap", 1, "part -w:c",
   {" Pid02=   warning : Mismatch Geometry + CHS-Begin with LBA offset\n",
    " Pid02=   warning : Mismatch Geometry + CHS-End with LBA offset+size\n", kChsCauses},
   {kOverlap, kMinorCount}},

  // bad CHS bytes as the only minor fault: counted, not shown
  {"bad_chs_level0_counted", "pw_badchs", 0, "part", {kNoActive, kOneNonTriv}, {"Mismatch"}},
  {"bad_chs_level1_counted", "pw_badchs", 1, "part", {kOneTrivial}, {"Mismatch"}},
  {"bad_chs_upper_M_counts_too", "pw_badchs", 0, "part -w:M", {kOneNonTriv}, {"Mismatch"}},
  {"bad_chs_wt_shows_it", "pw_badchs", 0, "part -w:t", {kChsBegin, kChsCauses}, {kMinorCount, "NO partition"}},
  {"bad_chs_wt_first_letter", "pw_badchs", 0, "part -w:tx", {kChsBegin}, {kMinorCount, "NO partition"}},
  {"bad_chs_upper_T_means_all", "pw_badchs", 0, "part -w:Tx", {kChsBegin, kNoActive}, {kMinorCount}},
  {"bad_chs_w_alone_means_all", "pw_badchs", 0, "part -w", {kChsBegin, kNoActive}, {kMinorCount}},
  {"bad_chs_w_number_mask", "pw_badchs", 0, "part -w:0x40", {kChsBegin}, {kMinorCount, "NO partition"}},
  {"bad_chs_level2_ignores_mask", "pw_badchs", 2, "part -w:b", {kChsBegin, kNoActive}, {kMinorCount}},

  // hints once per listing, again in the next one
  {"bad_chs_two_causes_once", "pw_badchs2", 1, "part -w", {kChsBegin, kChsCauses, kChsBegin2},
   {}, {{kChsCauses, 1}}},
  {"bad_chs_two_listings_two_hints", "pw_badchs2", 1, "part -w", {kChsBegin, kChsCauses, kChsBegin2, kChsBegin},
   {}, {{kChsCauses, 2}, {"Mismatch Geometry + CHS-Begin", 4}}, 2},

  // disk warnings: the entry number rides in the flags, the mask leaves it
  {"second_extended_in_entry_2", "pw_twoext", 0, "part",
   {" Disk  1  WARNING : MBR contains multiple EXTENDED containers, entry:2\n"}},
  {"second_extended_masked_by_wt", "pw_twoext", 0, "part -w:t", {}, {"EXTENDED containers"}},
  {"mbr_without_signature", "pw_nosig", 0, "part",
   {" Disk  1  WARNING : MBR contains valid table entries but no 0x55AA signature!\n"}},

  // faults no tool makes, forced into the flags: every line, one tip per listing
  {"lvm_crc_bad_twice_tip_once", "pw_badchs2", 0, "part",
   {" Pid01=   WARNING : CRC value for the LVM-info sector (DLAT) is BAD!\n", "Use 'lvm -c' to fix",
    " Pid02=   WARNING : CRC value for the LVM-info sector (DLAT) is BAD!\n"},
   {}, {{"Use 'lvm -c' to fix", 1}}, 1, false, QRN_PH_DLAT_CRC},

  // our own type df: its ERROR lines only, whatever the level
  {"own_type_df_error_only", "pw_own", 2, "part", {kNoActive, kOverlap},
   {" Pid02=   warning", " Pid02=   WARNING"}},
};

// Each case builds its state from scratch and takes it down again in listing(), so one test can
// run the whole table on a single fixture object.
class PartWarn : public DiskReading
{
protected:
  // Makes the images on first use and hands out the same directory afterwards. Both objects are
  // static, so the directory lasts until the program ends and the script is not run for each case.
  static const std::string &warnImages()
  {
    static qrntest::TempDir dir;
    static std::string      made;

    if (made.empty())
    {
      // Finds the script from this source's path: ".../tests/partition/test_partwarn.cpp" is cut
      // before "/partition/" and gives ".../tests/fixtures/make_partwarn.sh". The source tree must
      // therefore still be at its build-time path when the test runs.
      std::string source = __FILE__;
      std::string script = source.substr(0, source.rfind("/partition/")) + "/fixtures/make_partwarn.sh";
      qrntest::RunResult r =
        qrntest::run("bash " + qrntest::shellQuote(script) + " " + qrntest::shellQuote(dir.path()));

      EXPECT_EQ(r.exitCode, 0) << r.output;
      // Set even after a failed script, so the failure is reported once and not repeated by each
      // case.
      made = dir.path();
    }
    return made;
  }

  // The warnings of all disks under the command's options, listings times.
  std::string listing(const WarnCase &c)
  {
    OVA_ELEMENT *el = nullptr;
    std::string  text;

    attach(warnImages() + "/" + c.image + ".img");
    EXPECT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    // The condition on force skips the loop for ordinary cases. The bits can go in only after the
    // read, as the partition entries do not exist before it.
    for (USHORT pid = 1; (c.force != 0) && (pid <= qrnNrPart); pid++)
    {
      qrnGetPartInfo(pid)->flags |= c.force;
    }
    // Global state like the parsed options, so it is set back below before the next case reads its
    // image.
    qrna->warnLevel = c.level;
    EXPECT_EQ(OvaParseCommandString(c.command, FALSE, &el), rc_ok);
    {
      // The inner block ends the capture before the clean-up, so its output cannot mix with the
      // warnings.
      PrintCapture out;

      for (int i = 0; i < c.listings; i++)
      {
        qrnShowWarnings(0xFFFF);
      }
      text = out.text();
    }
    (void)OvaDropParsedCommand(FALSE);
    qrna->warnLevel = 0;
    // Unmaps until the list is empty, so the next case's image becomes disk 1 again, as the
    // expected disk texts require. The loop relies on each call taking the first mapping off the
    // list.
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
    // The model still describes the disks just removed, so it is dropped with them.
    qrnFreeDiskInfo();
    return text;
  }
};

// Moves on by one character after a match, so overlapping occurrences count too.
int occurrences(const std::string &text, const std::string &what)
{
  int n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
  {
    n++;
  }
  return n;
}

TEST_F(PartWarn, FaultsUnderLevelsAndMasks)
{
  for (const WarnCase &c : kCases)
  {
    // Names the row in the failure output; without it all cases would report from the same few
    // lines.
    SCOPED_TRACE(c.name);
    std::string text = listing(c);
    // Where the search for the next expected text starts. It only moves forward, which is what
    // checks the order.
    size_t      at   = 0;

    if (c.silent)
    {
      EXPECT_EQ(text, "");
    }
    for (const char *e : c.expect)
    {
      size_t found = text.find(e, at);

      EXPECT_NE(found, std::string::npos) << "missing, in order: " << e << "\n--- got:\n" << text;
      if (found != std::string::npos)
      {
        // One past the start of the match and not past its end: the next text may begin within
        // this one, for example at its closing newline, while a text listed twice still needs two
        // occurrences. When a text is missing the position stays, so the ones after it are still
        // looked for.
        at = found + 1;
      }
    }
    for (const char *a : c.absent)
    {
      EXPECT_EQ(text.find(a), std::string::npos) << "unexpected: " << a << "\n--- got:\n" << text;
    }
    for (const Count &n : c.counts)
    {
      EXPECT_EQ(occurrences(text, n.text), n.times) << n.text << "\n--- got:\n" << text;
    }
  }
}

// Boot code without I13X cannot reach a bootable partition that starts
// beyond cylinder 1023; the check reads the unmasked flag, whatever -w says.
struct I13xCase
{
  const char               *name;
  ULONG                     cylinder;    // where the partition starts, 255/63
  BYTE                      status;
  // A non-empty label puts the partition on the boot manager's menu, which makes it count as
  // bootable even with status 0.
  const char               *blabel;
  USHORT                    bmgrDisk;
  ULONG                     i13xStatus;
  ULN64                     mbrI13x;
  std::vector<const char *> expect;
};

// Stops before the disk number, so the match does not depend on which disk is named.
const char *kNoI13xMbr = " Pid03=C: WARNING : Cylinder > 1023 but MBR does not have I13X support!\n"
                         "                    Refresh MBR-code on disk ";
const char *kBmMenu    = " Pid03=C: WARNING : Partition might not show up on the BMGR menu!\n"
                         "                    Cylinder > 1023 but no known I13X capable BMGR present!\n"
                         "                    Reinstall BMGR on disk 2 using LVM, Quarn or recent FDISK\n";
const char *kBmBoot    = " Pid03=C: WARNING : Partition may not boot correctly without 'I13X' support!\n"
                         "                    Cylinder > 1023 but no known I13X capable MBR-code!\n"
                         "                    Refresh MBR-code on disk 2 using LVM or Quarn 'newmbr'\n";

// Cylinder 1023 is the last one without a warning and 1024 the first with one. An i13xStatus of 1
// or 2 removes the menu warning but not the one about the MBR code, so a partition on the menu
// that is also active gets two warnings.
const I13xCase kI13xCases[] = {
  {"below_cylinder_1024", 1023, 0x80, "", 0, 0, 0, {}},
  {"active_ntfs_primary_beyond", 1024, 0x80, "", 0, 0, 0, {kNoI13xMbr}},
  {"mbr_has_i13x", 1024, 0x80, "", 0, 0, 1, {}},
  {"not_bootable", 2000, 0x00, "", 0, 0, 0, {}},
  {"on_the_bmgr_menu", 2000, 0x00, "eCS", 2, 0, 0, {kBmMenu, kBmBoot}},
  {"bmgr_knows_i13x", 2000, 0x00, "eCS", 2, 2, 0, {kBmBoot}},
  {"menu_and_active", 2000, 0x80, "eCS", 2, 1, 0, {kBmBoot, kNoI13xMbr}},
};

TEST_F(PartWarn, I13xBeyondCylinder1023)
{
  for (const I13xCase &c : kI13xCases)
  {
    SCOPED_TRACE(c.name);
    // Zeroed, so the fields not set below are 0 and cannot vary between cases.
    QRNPARTINFO p = {};

    p.id                    = 3;
    p.disknr                = 1;
    p.primary               = 1;
    p.geohead               = 255;
    p.geosect               = 63;
    // The start sector is cylinder times heads times sectors: 1024 * 255 * 63 = 16,450,560 is the
    // first sector beyond cylinder 1023.
    p.basePsn               = (ULN64)c.cylinder * 255 * 63;
    p.partent.Status        = c.status;
    p.partent.PartitionType = 0x07;
    p.flags                 = QRN_PH_I13X_CODE;
    snprintf(p.drive, sizeof(p.drive), "%s", "C:");
    snprintf(p.blabel, sizeof(p.blabel), "%s", c.blabel);
    // All three globals are set for each case, so nothing carries over from the row before.
    qrna->bmgrDisk   = c.bmgrDisk;
    qrna->i13xStatus = c.i13xStatus;
    qrna->mbrI13x    = c.mbrI13x;

    std::string text;
    {
      PrintCapture out;

      // The call without a partition must print nothing itself, since the rows without expected
      // texts demand an empty output.
      qrnShowPartWarnings(nullptr, 0, nullptr);
      qrnShowPartWarnings(&p, QRN_WMASK_PART_DEFAULT, nullptr);   // the mask drops the bit
      text = out.text();
    }
    size_t at = 0;
    for (const char *e : c.expect)
    {
      size_t found = text.find(e, at);

      EXPECT_NE(found, std::string::npos) << "missing, in order: " << e << "\n--- got:\n" << text;
      at = (found != std::string::npos) ? found + 1 : at;
    }
    if (c.expect.empty())
    {
      EXPECT_EQ(text, "");
    }
    // Each expected text contains this word once, so equal numbers mean that no further warning
    // was printed.
    EXPECT_EQ(occurrences(text, " WARNING : "), (int)c.expect.size()) << text;
  }
  // Back to zero, because these globals outlive the test and would affect warnings in later ones.
  qrna->bmgrDisk   = 0;
  qrna->i13xStatus = 0;
  qrna->mbrI13x    = 0;
}
}
