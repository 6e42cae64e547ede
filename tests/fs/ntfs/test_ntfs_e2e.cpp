// The NTFS mode through the program: qrnlinx in batch mode on copies of the
// fixture volumes, its output compared with ntfsinfo, icat and fls.
#include "tests/fs/ntfs/ntcopy.h"

#include <bitset>

namespace
{
using ntimg::Copy;
using ntimg::count;
using qrntest::shellQuote;



// The $MFT figures as ntfsinfo and icat report them.
struct MftFigures
{
  // Size of the $MFT data divided by the size of one record, so it includes unused records.
  ULN64 records;
  ULONG fragments;
  // Number of set bits in the $MFT's own bitmap.
  ULONG used;
  // First cluster of the $MFT, or 0 when ntfsinfo lists no run; the tests turn it into sectors or
  // bytes to address single records.
  ULN64 lcn;
};

// Collects the expected values from the host tools alone, so that the program's output is never
// compared with itself. The checks are EXPECT because ASSERT needs a function returning void.
MftFigures mftFigures(const std::string &img)
{
  std::string info = ntimg::tool("ntfsinfo -v -i 0 " + shellQuote(img));
  std::smatch m;
  MftFigures  f = {};

  EXPECT_TRUE(std::regex_search(info, m, std::regex("Bytes Allocated:\\t (\\d+)")));
  ULN64 recBytes = std::stoull(m[1].str());
  // The search starts at $DATA, since attributes dumped before it can have a data size line as
  // well.
  std::string data = info.substr(info.find("Dumping attribute $DATA"));
  EXPECT_TRUE(std::regex_search(data, m, std::regex("Data size:\\t\\t (\\d+)")));
  f.records = std::stoull(m[1].str()) / recBytes;
  std::vector<std::vector<ntimg::Run>> runs = ntimg::ntfsinfoRuns(img, 0, "$DATA");
  f.fragments = runs.empty() ? 0 : (ULONG)runs[0].size();
  f.lcn       = runs.empty() ? 0 : (ULN64)runs[0][0].lcn;
  // Attribute type 176 (0xB0) of record 0 is the bitmap with one bit per MFT record.
  std::string bitmap = ntimg::tool("icat " + shellQuote(img) + " 0-176");
  for (unsigned char c : bitmap)
  {
    f.used += (ULONG)std::bitset<8>(c).count();
  }
  return f;
}

// Builds the line exactly as the program prints it: 256 records in 2 fragments give "Total MFT
// records : 0x00000100 = 256 decimal   MFT Fragments: 2".
std::string totalLine(const MftFigures &f)
{
  char line[128];

  snprintf(line, sizeof(line), "Total MFT records : 0x%08llX = %llu decimal   MFT Fragments: %u",
           (unsigned long long)f.records, (unsigned long long)f.records, f.fragments);
  return line;
}

TEST(NtfsE2e, SetupReportsTheMftAndVolumeAsTheToolsDo)
{
  for (const char *img : {"n.img", "n512.img", "n64k.img"})
  {
    SCOPED_TRACE(img);
    Copy               c(img);
    MftFigures         f = mftFigures(c.path);
    qrntest::RunResult r = c.run(std::string("im ") + img);
    char               used[96];

    // This line has lower-case hex digits, unlike the total line, so the two formats can't be
    // merged.
    snprintf(used, sizeof(used), "Used  MFT records : 0x%8.8x = %u decimal", f.used, f.used);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The string behind totalLine(f).c_str() is a temporary that lives until the end of this
    // statement, long enough for the call but not for a pointer kept in a variable.
    imgcase::expectInOrder(r.output, {totalLine(f).c_str(), used, "NTFS version used : 3.1 Volume = QTEST",
                                      "MFT $Volume Flags : 0x0000     = Normal",
                                      "RestartArea Flags : none, $LogFile is empty (reset), no changes pending",
                                      "Minimum vol. size : "},
                           {});
  }
}

TEST(NtfsE2e, FourKiBSectorVolumeCountsAsNtfsinfo)
{
  Copy               c("n4k.img");
  MftFigures         f = mftFigures(c.path);
  // The commands between the '#' signs run in turn: the sector size is set first and the NTFS mode
  // is entered afterwards, and the expected lines follow that order.
  qrntest::RunResult r = c.run("im n4k.img#bps 4096#fs NTFS");
  char               used[96];

  snprintf(used, sizeof(used), "Used  MFT records : 0x%8.8x = %u decimal", f.used, f.used);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"Bytes per sector  : 4096", "Executing: fs NTFS", totalLine(f).c_str(), used,
                                    "NTFS version used : 3.1 Volume = QTEST", "Minimum vol. size : "},
                         {});
}

// Each case damages a fresh copy and expects the figures of the undamaged volume, so a repair must
// lead to the right values and not just to a message.
TEST(NtfsE2e, DamagedSetupIsRepairedInMemoryOnly)
{
  const std::string hint = "Damage could be recoverable using the Quarn 'fixboot' command.";
  struct Case
  {
    const char                *name;
    std::vector<std::pair<std::string, std::vector<BYTE>>> patches;   // "boot+N" or "mft0+N"
    const char                *options;
    // "@total" and "@free" stand for lines that are known only at run time and are filled in from
    // the undamaged copy.
    std::vector<std::string>   expect;
    std::vector<std::string>   absent;
    // Exact number of hint lines: two wrong size codes still give one hint, and a switch to the
    // MFT copy gives none.
    size_t                     hints;
  } cases[] = {
    {"mft_size_code_zero", {{"boot+64", {0}}}, "", {"MftRecSize wrong! : 0, set to 2 sectors for analysis", "@total"},
     {"DirRecSize wrong"}, 1},
    {"both_size_codes_wrong", {{"boot+64", {0}}, {"boot+68", {0x20}}}, "",
     {"MftRecSize wrong! : 0, set to 2 sectors for analysis", "DirRecSize wrong! : 256, set to 8 sectors for analysis",
      "@total"}, {}, 1},
    {"mft_record_zeroed", {{"mft0+0", std::vector<BYTE>(1024, 0)}}, "",
     {"Using base MFT records failed, retrying with MFT copy ...", "@total"}, {}, 0},
    {"mft_allocated_size_zero", {{"mft0+28", {0, 0, 0, 0}}}, "",
     {"Using base MFT records failed, retrying with MFT copy ...", "@total"}, {}, 0},
    {"sectors_per_cluster_zero", {{"boot+13", {0}}}, "", {"@total", "@free"}, {}, 0},
    {"no_map", {}, " -a-", {"@total"}, {"Minimum vol. size", "Unallocated sects", "Maximum vol. size"}, 0},
  };
  Copy       plain("n.img");
  MftFigures f = mftFigures(plain.path);
  std::string normal = plain.run("im n.img").output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(normal, m, std::regex("Unallocated sects : 0x[0-9A-F]+")));
  // Taken from the program's own run on the undamaged copy, so the case with a zeroed cluster size
  // must arrive at the same free space.
  std::string freeLine = m[0].str();

  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.name);
    Copy c("n.img");
    for (const auto &[where, bytes] : k.patches)
    {
      // Offsets after '+' are decimal and count from the volume's start or from MFT record 0. For
      // example, "boot+68" is the index record size code at 0x44; its value 0x20 means 32 clusters
      // of 8 sectors, the 256 in the expected message.
      ULN64 base = (where.rfind("boot", 0) == 0) ? 0 : f.lcn * 4096;
      ntimg::patch(c.path, base + std::stoull(where.substr(where.find('+') + 1)), bytes);
    }
    // Hashed after the patches and before the run, so any write by the program shows, even one
    // that would restore the original bytes.
    std::string before = ntimg::sha256(c.path);
    qrntest::RunResult r = c.run("im n.img" + std::string(k.options));

    // Copied by value because a placeholder is replaced in the next step.
    for (std::string e : k.expect)
    {
      e = (e == "@total") ? totalLine(f) : (e == "@free") ? freeLine : e;
      EXPECT_NE(r.output.find(e), std::string::npos) << e << "\n" << r.output;
    }
    for (const std::string &a : k.absent)
    {
      EXPECT_EQ(r.output.find(a), std::string::npos) << a << "\n" << r.output;
    }
    EXPECT_EQ(count(r.output, hint), k.hints) << r.output;
    EXPECT_EQ(ntimg::sha256(c.path), before) << "set-up wrote to the image";
  }
}

TEST(NtfsE2e, SectorTypesOfRecordsAndIndexes)
{
  Copy        c("n.img");
  MftFigures  f   = mftFigures(c.path);
  auto        fls = ntimg::flsPaths(c.path);
  ULN64       mft = f.lcn * 8;
  std::string del = ntimg::tool("fls -d " + shellQuote(c.path));
  std::smatch m;

  ASSERT_TRUE(std::regex_search(del, m, std::regex("\\* (\\d+)-\\d+-\\d+:\\tgone\\.txt")));
  // The MFT number of the deleted file, the first part of the fls address.
  ULN64 gone = std::stoull(m[1].str());
  std::vector<std::vector<ntimg::Run>> ia = ntimg::ntfsinfoRuns(c.path, fls["many"], "$INDEX_ALLOCATION");
  ASSERT_FALSE(ia.empty());
  ULN64 indx = (ULN64)ia[0][0].lcn * 8;

  // Copies at free clusters near the end: an INDX record with a first key
  // of 4 and one of 8 bytes, and a FILE record outside the MFT.
  std::vector<BYTE> rec = ntimg::bytesAt(c.path, indx * 512, 4096);
  // The index header starts at byte 24 and its first field gives the offset of the first entry
  // from there; the key length is at byte 10 of that entry. With an offset of 40 the entry is at
  // 64 and the key length at 74.
  ULONG             key = 24 + qrnLe32(rec.data() + 24) + 10;
  // Counted back 40 clusters from the end of the 16383: sectors 130744, 130752 and 130760, each at
  // the start of its own cluster.
  ULN64             sii = (16383 - 40) * 8ULL, sdh = sii + 8, ghost = sdh + 8;
  rec[key] = 4;
  rec[key + 1] = 0;
  ntimg::patch(c.path, sii * 512, rec);
  // The high byte of the key length is still 0, so changing the low byte is enough to turn the
  // same record into the other index type.
  rec[key] = 8;
  ntimg::patch(c.path, sdh * 512, rec);
  ntimg::patch(c.path, ghost * 512, ntimg::bytesAt(c.path, mft * 512, 1024));

  // A record takes two sectors, so mft + 10 is record 5, the root directory, and mft + 2 * gone is
  // the deleted file's record.
  struct { ULN64 lsn; const char *type; } cases[] = {
    {mft, "MFT regular File "}, {mft + 10, "MFT  regular Dir "}, {mft + 2 * gone, "MFT  deleted File"},
    {indx, "DIR filename INDX"}, {sii, "SII security INDX"}, {sdh, "SDH security INDX"}, {ghost, "MFT Ghost record "},
  };
  for (const auto &k : cases)
  {
    char cmd[64], want[96];

    snprintf(cmd, sizeof(cmd), "im n.img -a-#0x%llX", (unsigned long long)k.lsn);
    snprintf(want, sizeof(want), "LSN : 0x%08llX = %s", (unsigned long long)k.lsn, k.type);
    qrntest::RunResult r = c.run(cmd);
    EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
  }
}

TEST(NtfsE2e, PathCommandFindsFilesInAnyCase)
{
  Copy c("n.img");
  auto fls = ntimg::flsPaths(c.path);
  char lsn[32];

  // Both spellings must lead to the same sector, the start of the file's MFT record: two sectors
  // per record from the first sector of the MFT.
  snprintf(lsn, sizeof(lsn), "LSN : 0x%08llX", (unsigned long long)(mftFigures(c.path).lcn * 8 + 2 * fls["d1/big.bin"]));
  for (const char *cmd : {"im n.img -a-#\\d1\\big.bin", "im n.img -a-#\\D1\\BIG.bin"})
  {
    qrntest::RunResult r = c.run(cmd);
    EXPECT_NE(r.output.find(lsn), std::string::npos) << cmd << "\n" << r.output;
  }
}

TEST(NtfsE2e, AllocCountsFreeClustersOnVolumesAndInFdiskMode)
{
  Copy        c("n.img");
  std::string bitmap = ntimg::tool("icat " + shellQuote(c.path) + " 6");
  ULN64       set    = 0;
  const ULN64 clusters = 16383;

  for (ULN64 cl = 0; cl < clusters; cl++)
  {
    // File 6 is $Bitmap, one bit per cluster with the lowest bit first: cluster 10 is bit 2 of
    // byte 1. The loop stops at the cluster count because the bitmap's last byte has a bit beyond
    // the volume.
    set += ((BYTE)bitmap[cl / 8] >> (cl % 8)) & 1;
  }
  ULN64 lastSet = 0;
  for (ULN64 cl = 0; cl < clusters; cl++)
  {
    if (((BYTE)bitmap[cl / 8] >> (cl % 8)) & 1)
    {
      lastSet = cl;
    }
  }
  char freeLine[64], minLine[64];
  snprintf(freeLine, sizeof(freeLine), "Unallocated sects : 0x%08llX", (unsigned long long)((clusters - set) * 8));
  // The volume can't shrink below its last used cluster, so the minimum is that cluster's number
  // plus one, in sectors.
  snprintf(minLine, sizeof(minLine), "Minimum vol. size : 0x%08llX", (unsigned long long)((lastSet + 1) * 8));
  qrntest::RunResult r = c.run("im n.img -a-#alloc");
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"Allocation grade, empty to full.", "+----", "|", "+----", freeLine, minLine,
                                    " (for  Resizing)"}, {});

  // The same volume as a partition: FDISK mode counts its free clusters
  // through the module, the rest of the disk as before.
  auto disk = [&](const char *type) {
    // Puts the same volume into a partition of the given type and returns the unallocated sectors
    // the program reports for the whole disk. notrunc keeps dd from cutting the disk image behind
    // the copied data.
    std::string img = c.dir.file(std::string("disk") + type + ".img");
    EXPECT_EQ(qrntest::run("truncate -s " + std::to_string((2048ULL + 131072) * 512) + " " + shellQuote(img) +
                           " && printf 'label: dos\\nstart=2048, size=131072, type=" + type + "\\n' | sfdisk -q " +
                           shellQuote(img) + " && dd if=" + shellQuote(c.path) + " of=" + shellQuote(img) +
                           " bs=512 seek=2048 conv=notrunc,sparse status=none").exitCode, 0);
    std::string out = imgcase::runIn(c.dir, ("attach -i:" + img + "#alloc").c_str()).output;
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex("Unallocated sects : 0x([0-9A-F]+)"))) << out;
    return std::stoull(m[1].str(), nullptr, 16);
  };
  ULN64 withNtfs = disk("7");
  ULN64 withNone = disk("da");
  // The two disks differ only in the partition type, so the space outside the partition cancels
  // out and what remains is the free space inside the NTFS volume.
  EXPECT_EQ(withNtfs - withNone, (clusters - set) * 8);
}
}
