// The boot-record and loader repairs through the program, on sfdisk disks
// that hold an mkntfs volume as their first partition; sector 0 is compared
// with what mkntfs wrote, and ntfsfix and fls read the repaired volume.
#include "tests/fs/ntfs/ntcopy.h"

namespace
{
using qrntest::shellQuote;

// In sectors, 1 MiB. The same start is written out in the sfdisk script, the mkntfs and dd options
// and the fls offset below, so all of them have to change together.
constexpr ULN64 kStart = 2048;

// d.img: one type-07 partition of `sectors` from sector 2048, holding an
// mkntfs volume (mkntfs options given) or left empty (mkntfs empty) of
// `volume` sectors (0: the whole partition); boot.ini sits in its root.
// orig0 keeps the volume's sector 0.
struct Disk
{
  // Joins all steps with && into one shell command, so a failure in any of them stops the rest and
  // shows up as a nonzero exit code. The disk is 2048 sectors longer than the partition's end.
  Disk(ULN64 sectors, const std::string &mkntfs = "-c 4096", ULN64 volume = 0)
  {
    std::string d = shellQuote(dir.file("d.img"));
    std::string p = shellQuote(dir.file("p.img"));
    std::string make = "truncate -s " + std::to_string((sectors + kStart + 2048) * 512) + " " + d +
                       " && printf 'label: dos\\nstart=2048, size=" + std::to_string(sectors) +
                       ", type=7\\n' | sfdisk -q " + d;

    if (!mkntfs.empty())
    {
      // The volume is made in a file of its own, p.img, and then copied to the partition's place
      // at 1 MiB. The file is removed afterwards, which leaves the name free for tests that cut
      // the partition out again.
      make += " && truncate -s " + std::to_string(sectors * 512) + " " + p + " && mkntfs -F -Q -q " + mkntfs +
              " -p 2048 -H 64 -S 32 " + p + ((volume != 0) ? " " + std::to_string(volume) : std::string()) +
              " >/dev/null 2>&1" +
              " && printf '[boot loader]\\r\\ntimeout=30\\r\\ndefault=multi(0)disk(0)rdisk(0)partition(3)\\\\WINDOWS\\r\\n"
              "[operating systems]\\r\\n' >" + shellQuote(dir.file("boot.ini")) + " && ntfscp " + p + " " +
              shellQuote(dir.file("boot.ini")) + " BOOT.INI >/dev/null" +
              " && dd if=" + p + " of=" + d + " bs=1M seek=1 conv=notrunc,sparse status=none && rm " + p +
              " && dd if=" + d + " of=" + shellQuote(dir.file("orig0")) + " bs=512 skip=2048 count=1 status=none";
    }
    EXPECT_EQ(qrntest::run(make).exitCode, 0) << make;
  }
  qrntest::RunResult run(const std::string &cmds, const char *switches = nullptr, const char *input = nullptr) const
  {
    // The commands in cmds run after partition 1 has been selected, so the sector numbers they use
    // count from the partition's start.
    return imgcase::runIn(dir, ("attach -i:d.img -R-#part 1#" + cmds).c_str(), switches, input);
  }
  // lsn counts from the start of the partition: sector 0 is read at byte 1048576 of the disk.
  std::vector<BYTE> sector(ULN64 lsn, ULONG count = 1) const
  {
    return ntimg::bytesAt(dir.file("d.img"), (kStart + lsn) * 512, count * 512);
  }
  void zero(ULN64 lsn, ULONG count = 1) const { ntimg::patch(dir.file("d.img"), (kStart + lsn) * 512, std::vector<BYTE>(count * 512, 0)); }
  std::string sha() const { return ntimg::sha256(dir.file("d.img")); }
  // A host tool on the partition, at its offset.
  std::string fls() const { return ntimg::tool("fls -r -o 2048 " + shellQuote(dir.file("d.img"))); }

  qrntest::TempDir dir;
};

// Reads a little-endian field of up to 8 bytes: 00 08 00 00 gives 2048. The caller must keep at +
// width within the sector.
ULN64 le(const std::vector<BYTE> &s, ULONG at, ULONG width)
{
  ULN64 v = 0;

  for (ULONG i = 0; i < width; i++)
  {
    v |= (ULN64)s[at + i] << (8 * i);
  }
  return v;
}

TEST(NtfsFix, FixbootRestoresSectorZeroFromTheSpare)
{
  Disk d(614400);
  std::vector<BYTE> orig = ntimg::bytesAt(d.dir.file("orig0"), 0, 512);

  // With sector 0 empty, nothing in it can tell where the spare is, so the repair has to work from
  // the partition's size.
  d.zero(0);
  qrntest::RunResult r = d.run("fs NTFS#fixboot");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The spare is in the last sector of the partition, 614400 - 1 = 0x95fff. "not a boot record"
  // must be absent because the first place tried has to be the right one.
  imgcase::expectInOrder(r.output, {"Check possible NTFS boot record at LSN 0x95fff: \n",
                                    "The following matching bootsector has been found:",
                                    "NTFS boot record successfully updated",
                                    "Resulting partition after replacing the bootsector:"}, {"not a boot record"});
  EXPECT_EQ(d.sector(0), orig);
}

// A volume smaller than its partition keeps its spare at its own end, where
// halving the partition's size does not lead: the MFT that FINDMFT located
// gives that end.
TEST(NtfsFix, FixbootFindsTheSpareOfAVolumeSmallerThanItsPartition)
{
  Disk              d(80000, "-c 4096", 50000);
  std::vector<BYTE> orig = ntimg::bytesAt(d.dir.file("orig0"), 0, 512);

  // The total sector count leaves out the spare itself, so for 50000 sectors it is 49999, which is
  // also the spare's sector, 0xc34f.
  ASSERT_EQ(le(orig, 0x28, 8), 49999u);
  d.zero(0);
  // findmft has to come before fixboot, as the position of the MFT is what leads to the volume's
  // end once sector 0 is gone. The template must not be used here.
  qrntest::RunResult r = d.run("fs NTFS#findmft#fixboot");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"Check possible NTFS boot record at LSN 0xc34f: \n",
                                    "The following matching bootsector has been found:",
                                    "NTFS boot record successfully updated"}, {"Preparing new NTFS bootsector"});
  EXPECT_EQ(d.sector(0), orig);
  EXPECT_NE(d.fls().find("BOOT.INI"), std::string::npos);

  // A damaged name leaves the count, which leads there at once.
  ntimg::patch(d.dir.file("d.img"), kStart * 512 + 3, std::vector<BYTE>(8, 0));
  // No findmft this time: only the name at bytes 3 to 10 was cleared, and the total sector count
  // at 0x28 still points to 0xc34f.
  r = d.run("fs NTFS#fixboot");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"Check possible NTFS boot record at LSN 0xc34f: \n",
                                    "NTFS boot record successfully updated"}, {"not a boot record"});
  EXPECT_EQ(d.sector(0), orig);
}

TEST(NtfsFix, FixbootTemplateMatchesMkntfsGeometry)
{
  // The template must recover the cluster size from the volume, since the partition is the same
  // size in all three passes.
  for (const char *cs : {"-c 4096", "-c 512", "-c 65536"})
  {
    SCOPED_TRACE(cs);
    Disk              d(614400, cs);
    std::vector<BYTE> orig  = ntimg::bytesAt(d.dir.file("orig0"), 0, 512);
    // Listed before sector 0 is rewritten, to compare with the listing afterwards.
    std::string       files = d.fls();
    // With -s- the spare is not looked for, so the record has to come from the template although a
    // good spare exists.
    qrntest::RunResult r    = d.run("fixboot -s- -c");

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Preparing new NTFS bootsector from a template ..."), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Check possible NTFS boot record"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("does NOT seem to contain the MFT-record"), std::string::npos) << r.output;
    std::vector<BYTE> now = d.sector(0);
    struct Field
    {
      const char *name;
      ULONG       at, width;
    };
    // Compares single fields, not the whole sector as in the spare tests, because the sector is
    // built anew here and not copied.
    for (const Field &f : {Field{"sectors per cluster", 0x0D, 1}, Field{"total sectors", 0x28, 8},
                           Field{"MFT cluster", 0x30, 8}, Field{"MFTMirr cluster", 0x38, 8},
                           Field{"index record code", 0x44, 1}, Field{"bytes per sector", 0x0B, 2},
                           Field{"hidden sectors", 0x1C, 4}})
    {
      EXPECT_EQ(le(now, f.at, f.width), le(orig, f.at, f.width)) << f.name;
    }
    EXPECT_EQ(le(now, 0x28, 8), 614400u - 1);
    EXPECT_EQ(now[510], 0x55);
    EXPECT_EQ(now[511], 0xAA);
    std::string part = shellQuote(d.dir.file("p.img"));
    // ntfsfix works on a volume from its start, so the partition is cut out of the disk first; -n
    // keeps it from writing.
    ASSERT_EQ(qrntest::run("dd if=" + shellQuote(d.dir.file("d.img")) + " of=" + part +
                           " bs=512 skip=2048 count=614400 conv=sparse status=none").exitCode, 0);
    std::string fix = qrntest::run("ntfsfix -n " + part + " 2>&1").output;
    EXPECT_NE(fix.find("Processing of $MFT and $MFTMirr completed successfully"), std::string::npos) << fix;
    EXPECT_EQ(d.fls(), files);
  }
}

TEST(NtfsFix, FixbootClusterSizeFollowsThePartitionSize)
{
  struct Case
  {
    ULN64 sectors;
    BYTE  spc;
  };
  // 300 MiB gets 512-byte clusters, 1.5 GiB gets 2 KiB and 4 GiB gets 4 KiB.
  for (const Case &c : {Case{614400, 1}, Case{3145728, 4}, Case{8388608, 8}})
  {
    SCOPED_TRACE(c.sectors);
    // The empty option string leaves the partition without a volume, so the size is all the
    // program has to choose the cluster size from.
    Disk               d(c.sectors, "");
    // The result is that of re-reading the partition, which has no MFT.
    qrntest::RunResult r = d.run("fs NTFS#fixboot -s-");

    // Batch mode writes even without an $MFT where the record points.
    imgcase::expectInOrder(r.output, {"WARNING: default sector 0x0600000 does NOT seem to contain the MFT-record",
                                      "NTFS boot record successfully updated"}, {});
    std::vector<BYTE> now = d.sector(0);
    EXPECT_EQ(now[0x0D], c.spc);
    EXPECT_EQ(le(now, 0x28, 8), c.sectors - 1);
    // The hidden sectors must equal the partition's start on the disk.
    EXPECT_EQ(le(now, 0x1C, 4), kStart);
    EXPECT_EQ(std::string((const char *)now.data() + 3, 8), "NTFS    ");
  }
}

TEST(NtfsFix, FixbootRefusesWithoutPartitionReadOnlyOrWhenDeclined)
{
  {
    ntimg::Copy        c("n.img");
    std::string        before = ntimg::sha256(c.path);
    // n.img is opened as a bare volume without a partition table, so the start needed for the boot
    // record is unknown and the command must fail without writing.
    qrntest::RunResult r      = c.write("fixboot");
    EXPECT_EQ(r.exitCode, (int)rc_cmd_failed) << r.output;
    EXPECT_NE(r.output.find("No partition information available, fix not possible"), std::string::npos) << r.output;
    EXPECT_EQ(ntimg::sha256(c.path), before);
  }
  Disk d(614400);
  d.zero(0);
  // The hash is taken with sector 0 already cleared: there is something to repair, and both
  // refusals below must leave it as it is.
  std::string        before = d.sha();
  // The later -R on the disk makes it read-only again, overriding the -R- of the attach.
  qrntest::RunResult r      = imgcase::runIn(d.dir, "attach -i:d.img -R-#disk 1 -R#part 1#fs NTFS#fixboot");
  EXPECT_EQ(r.exitCode, (int)RC_READ_ONLY_OBJECT) << r.output;
  EXPECT_EQ(d.sha(), before);

  // These switches make the program ask before writing, and the input answers no. The question
  // names the spare, so the search has succeeded by then and the refusal alone prevents the write.
  r = d.run("fs NTFS#fixboot", "-d- -w- -B- -Q", "n\n");
  EXPECT_EQ(r.exitCode, (int)rc_no_change) << r.output;
  imgcase::expectInOrder(r.output, {"Do you want to replace the bootsector (sector 0) with this spare one",
                                    "Command aborted, no changes made"}, {});
  EXPECT_EQ(d.sha(), before);
}

TEST(NtfsFix, LoaderSectorsSavedAndRestoredThroughAnImage)
{
  Disk              d(614400);
  // Sectors 1 to 15 hold the loader; sector 0, the boot record, is not part of this repair.
  std::vector<BYTE> loader = d.sector(1, 15);

  qrntest::RunResult r = d.run("qrnntldr");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("image \"qrnntldr\" 0x01 15  -z"), std::string::npos) << r.output;
  // Cleared between saving and restoring, so the comparison below can't pass on sectors that were
  // never written back.
  d.zero(1, 15);
  r = d.run("fixntldr -I");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("restore \"qrnntldr\" 0x01 15"), std::string::npos) << r.output;
  EXPECT_EQ(d.sector(1, 15), loader);

  // No loader code of its own: said so, nothing written.
  std::string before = d.sha();
  r = d.run("fixntldr");
  EXPECT_EQ(r.exitCode, (int)rc_cmd_failed) << r.output;
  EXPECT_EQ(d.sha(), before);
  // The name is put between double quotes in the restore command, so a name that contains one is
  // refused with a value error before anything is written.
  r = d.run("fixntldr -I:'a\"b'");
  EXPECT_EQ(r.exitCode, (int)rc_value_error) << r.output;
  EXPECT_EQ(d.sha(), before);
}

TEST(NtfsFix, BootIniShowsItsDefaultIndex)
{
  Disk               d(614400);
  qrntest::RunResult r = d.run("bootini");
  // The boot.ini made by Disk names partition(3) in its default line while the volume is in
  // partition 1, so the two numbers must differ.
  imgcase::expectInOrder(r.output, {"Search for the (first) boot.ini file in the filesystem ...",
                                    "The partition-number in the default line is currently : 3",
                                    "To boot Win-NT/W2K/XP in THIS partition, it should be : 1"}, {});
  // The exit code carries the index found in the default line, so 3 is the expected result and not
  // a failure.
  EXPECT_EQ(r.exitCode, 3) << r.output;
}
} // namespace

namespace
{
TEST(NtfsFix, PartitionListingShowsTheLabelsFirstElevenCharacters)
{
  Disk               d(614400);
  qrntest::RunResult r = d.run("label ABCDEFGHIJKLMNOPQRST -!-");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  r = imgcase::runIn(d.dir, "attach -i:d.img#part -s");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The commas on both sides show that the field holds just these 11 of the 20 characters; the
  // next check makes sure that a twelfth appears nowhere else in the listing.
  EXPECT_NE(r.output.find(",ABCDEFGHIJK,"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("ABCDEFGHIJKL"), std::string::npos) << r.output;
}
} // namespace
