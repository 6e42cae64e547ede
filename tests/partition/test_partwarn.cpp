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

struct Count
{
  const char *text;
  int         times;
};

struct WarnCase
{
  const char               *name;
  const char               *image;
  ULONG                     level;
  const char               *command;     // the part command with its -w option
  std::vector<const char *> expect;      // in this order
  std::vector<const char *> absent = {};
  std::vector<Count>        counts = {};
  int                       listings = 1;
  bool                      silent = false;  // nothing at all, not even the count line
};

const char *kMultiActive = " Pid02=   ERROR   : Multiple partitions are marked ACTIVE on this disk\n";
const char *kCleanupHint = "To fix, use the 'cleanup' command or corresponding menu:";
const char *kFat32In16   = " Pid01=   WARNING : FAT32 FS found in FAT16 systemtype (06/0e) expected 0b/0c!\n";
const char *kBootGeo     = " Pid01=   warning : Bootsector GEO Heads/Sectors fields do NOT match geometry!\n";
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
const char *kMinorCount  = "At least ";
const char *kOneNonTriv  = "\nAt least 1 non-trivial minor warning was not shown. Use 'part -w:t -t-' for details.\n";
const char *kOneTrivial  = "\nAt least 1 trivial only minor warning was not shown. Use 'part -w -t-' for details.\n";

const WarnCase kCases[] = {
  // two active primaries: the ERROR on the second, its fix hint once
  {"two_active_level0", "pw_active2", 0, "part", {kMultiActive, kCleanupHint,
   "\nAt least 2 non-trivial minor warnings were not shown. Use 'part -w:t -t-' for details.\n"},
   {}, {{kCleanupHint, 1}}},
  {"two_active_w0_prints_nothing", "pw_active2", 0, "part -w:0", {}, {}, {}, 1, true},
  {"two_active_wminus_prints_nothing", "pw_active2", 1, "part -w-", {}, {}, {}, 1, true},
  {"two_active_level2_w0_prints_nothing", "pw_active2", 2, "part -w:0", {}, {}, {}, 1, true},

  // FAT32 in a type 06 partition; the boot sector's geometry as a minor line
  {"fat32_in_06_level0", "pw_fat32in06", 0, "part", {kFat32In16}, {kBootGeo, kHiddenSecs}},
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
  {"ext_0f_wf_shows_it_only", "pw_ext0f", 0, "part -w:f", {kWinExt}, {kExtBegin, kMinorCount, "NO partition"}},
  {"ext_0f_first_letter_counts", "pw_ext0f", 1, "part -w:fixed", {kWinExt}, {kExtBegin, kMinorCount}},

  // partition past the end of the disk
  {"beyond_end_level0", "pw_beyond", 0, "part", {kNoActive, kBeyond}},
  {"beyond_end_ws", "pw_beyond", 1, "part -w:s", {kBeyond}, {"NO partition", kMinorCount}},
  {"beyond_end_wx_hides_it", "pw_beyond", 1, "part -w:x", {}, {kBeyond}},

  // overlapping start, its CHS then wrong as well
  {"overlap_level0", "pw_overlap", 0, "part", {kOverlap}, {"Mismatch Geometry"}},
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

  // our own type df: its ERROR lines only, whatever the level
  {"own_type_df_error_only", "pw_own", 2, "part", {kNoActive, kOverlap},
   {" Pid02=   warning", " Pid02=   WARNING"}},
};

class PartWarn : public DiskReading
{
protected:
  static const std::string &warnImages()
  {
    static qrntest::TempDir dir;
    static std::string      made;

    if (made.empty())
    {
      std::string source = __FILE__;
      std::string script = source.substr(0, source.rfind("/partition/")) + "/fixtures/make_partwarn.sh";
      qrntest::RunResult r =
        qrntest::run("bash " + qrntest::shellQuote(script) + " " + qrntest::shellQuote(dir.path()));

      EXPECT_EQ(r.exitCode, 0) << r.output;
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
    qrna->warnLevel = c.level;
    EXPECT_EQ(OvaParseCommandString(c.command, FALSE, &el), rc_ok);
    {
      PrintCapture out;

      for (int i = 0; i < c.listings; i++)
      {
        qrnShowWarnings(0xFFFF);
      }
      text = out.text();
    }
    (void)OvaDropParsedCommand(FALSE);
    qrna->warnLevel = 0;
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
    qrnFreeDiskInfo();
    return text;
  }
};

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
    SCOPED_TRACE(c.name);
    std::string text = listing(c);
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
}
