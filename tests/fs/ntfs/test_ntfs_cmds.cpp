// The NTFS command set through the program, on copies of the fixture
// volumes; ntfslabel, ntfsinfo and ntfsfix read back what it wrote.
#include "tests/fs/ntfs/ntcopy.h"

#include "fs/ntfs/ntfs_cmd.h"

#include <set>

namespace
{
using ntimg::Copy;
using qrntest::shellQuote;


// Runs the label, dirty, bsclear, record and find commands of the program on private copies of
// n.img, and reads the result back with outside tools, so that an error shared by the module's
// reader and writer cannot hide. A refused command is proved harmless by an equal hash of the
// whole image. The later tests call the module in-process on a Volume, because they first need a
// state the fixture lacks: listed bad clusters or a nearly full record. Writes to the first MFT
// records are followed by this mirror check, for which ntfsfix runs with -n and changes nothing.
void expectMirrorClean(const Copy &c)
{
  qrntest::RunResult fix = qrntest::run("ntfsfix -n " + shellQuote(c.path) + " 2>&1");
  EXPECT_EQ(fix.output.find("mismatch"), std::string::npos) << fix.output;
  EXPECT_NE(fix.output.find("Processing of $MFT and $MFTMirr completed successfully"), std::string::npos)
    << fix.output;
}

TEST(NtfsCmds, LabelsOfEveryLengthReadBack)
{
  // Lengths 8, 1 and 32, the last being the longest one accepted. Each label gets a fresh copy, so
  // no result depends on the label before it.
  for (std::string label : {std::string("NEWLABEL"), std::string("A"), std::string(32, 'L')})
  {
    SCOPED_TRACE(label);
    Copy               c("n.img");
    qrntest::RunResult r = c.write("label " + label + " -!-");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("New  Volume label : '" + label + "' written to $Volume MFT-record"), std::string::npos)
      << r.output;
    EXPECT_EQ(c.tool("ntfslabel"), label + "\n");
    expectMirrorClean(c);
    r = c.read("label");                 // read back by the mode's set-up
    EXPECT_NE(r.output.find("Volume = " + label), std::string::npos) << r.output;
  }
  Copy               c("n.img");
  std::string        before = ntimg::sha256(c.path);
  // One character over the limit must be refused before anything is written.
  qrntest::RunResult r      = c.write("label " + std::string(33, 'X') + " -!-");
  EXPECT_EQ(r.exitCode, (int)rc_value_error) << r.output;
  EXPECT_EQ(ntimg::sha256(c.path), before);
}

TEST(NtfsCmds, LabelAsksOutsideBatchModeAndNoChangesNothing)
{
  Copy               c("n.img");
  std::string        before = ntimg::sha256(c.path);
  // Called directly and not through Copy, since this run needs its own program options and an
  // answer on standard input.
  qrntest::RunResult r      = imgcase::runIn(c.dir, "im n.img -R-#label NEWL -!-", "-d- -w- -B- -Q", "n\n");
  EXPECT_EQ(r.exitCode, (int)rc_no_change) << r.output;
  EXPECT_NE(r.output.find("Write Volume LABEL 'NEWL' to $Volume ? [Y/N] : "), std::string::npos) << r.output;
  EXPECT_EQ(ntimg::sha256(c.path), before);
  // The same copy serves again, as the run answered with n left it unchanged.
  r = imgcase::runIn(c.dir, "im n.img -R-#label NEWL -!-", "-d- -w- -B- -Q", "y\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(c.tool("ntfslabel"), "NEWL\n");
}

TEST(NtfsCmds, DirtyFlagSetAndCleared)
{
  Copy               c("n.img");
  qrntest::RunResult r = c.write("dirty d");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("MFT $Volume Flags : 0x0001     = Dirty, CHKDSK required"), std::string::npos) << r.output;
  EXPECT_NE(c.tool("ntfsinfo -m -f").find("Volume Flags: 0x0001 DIRTY"), std::string::npos);
  // $Volume is record 3, one of the first four records that $MFTMirr duplicates. A flag written to
  // the MFT alone would show here as a mismatch.
  expectMirrorClean(c);
  r = c.write("dirty normal");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(c.tool("ntfsinfo -m").find("Volume Flags: 0x0000"), std::string::npos);
  expectMirrorClean(c);
}

TEST(NtfsCmds, WritingCommandsRefuseAReadOnlyImage)
{
  for (const char *cmd : {"dirty d", "label RO -!-", "bsclear"})
  {
    SCOPED_TRACE(cmd);
    Copy               c("n.img");
    std::string        before = ntimg::sha256(c.path);
    // read() opens the image without -R-, so the command must fail before its first write.
    qrntest::RunResult r      = c.read(cmd);
    EXPECT_EQ(r.exitCode, (int)RC_READ_ONLY_OBJECT) << r.output;
    EXPECT_EQ(ntimg::sha256(c.path), before);
  }
}

TEST(NtfsCmds, BadClusterResetOnACleanVolumeRewritesOnlyTheSequence)
{
  Copy               c("n.img");
  std::string        orig = c.dir.file("orig.img");
  // The baseline for cmp has to be taken before the command runs.
  ASSERT_EQ(qrntest::run("cp --sparse=always " + shellQuote(c.path) + " " + shellQuote(orig)).exitCode, 0);
  qrntest::RunResult r = c.write("bsclear");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("No bad sectors present, no action required ..."), std::string::npos) << r.output;
  // cmp -l: 1-based offsets of every changed byte.
  std::istringstream in(qrntest::run("cmp -l " + shellQuote(orig) + " " + shellQuote(c.path)).output);
  std::set<ULN64>    changed;
  ULN64              at;
  std::string        rest;
  // After the offset cmp prints the two byte values; getline drops them and moves on to the next
  // line.
  while (in >> at && std::getline(in, rest))
  {
    changed.insert(at - 1);
  }
  // begin() of an empty set must not be dereferenced below. The set is not empty even on a clean
  // volume, as the record is still written back with a new sequence number.
  ASSERT_FALSE(changed.empty());
  // Rounds the first changed offset down to its 1024-byte record: 5000 becomes 4096. The bytes
  // come from the baseline, so the fixup offset is the one from before the command.
  std::vector<BYTE> rec  = ntimg::bytesAt(orig, *changed.begin() & ~1023ULL, 1024);
  ULN64             base = *changed.begin() & ~1023ULL;
  ULONG             usa  = rec[4] | (rec[5] << 8);
  for (ULN64 b : changed)
  {
    ULN64 off = b - base;
    // The sequence number stands at the start of the fixup table and again in the last two bytes
    // of each 512-byte sector. With the table at 48, the offsets allowed in the record are 48, 49,
    // 510, 511, 1022 and 1023.
    EXPECT_TRUE((off == usa) || (off == usa + 1) || (off % 512 >= 510)) << "offset " << off;
  }
  EXPECT_NE(c.tool("fls -r -p").find("$BadClus"), std::string::npos);
}

TEST(NtfsCmds, ConversionsAndFindsRewriteTheirCommands)
{
  Copy c("n.img");

  struct Case
  {
    const char                *cmd;
    std::vector<const char *> expect;
  };
  const Case cases[] = {
    {"mftused 0", {"MFT record number : 0x0000000000000000 is in use"}},
    {"mft 0 -R", {"Runlist   length  : 0x", ", for unnamed Data Stream"}},
    {"mft 99999999", {"Invalid MFT    nr : ", "Max MFT record nr : "}},
    {"filefind txt", {"using: find -t:fD -o:*$/%S!Q -i:2 txt"}},
    {"delfind -a -D", {"using: find -t:Dy -o:*$/%S!Q -i:2"}},
    {"delfind *gone*", {"using: find -t:zy -o:*$/%S!Q -i:2 gone"}},
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.cmd);
    qrntest::RunResult r = c.read(k.cmd);
    // The texts must appear in the order listed, which ties the later ones to the output behind
    // the earlier ones.
    imgcase::expectInOrder(r.output, k.expect, {});
  }
  // mir 3: the fourth record of $MFTMirr, at the cluster ntfsinfo names.
  {
    std::string mirInfo = ntimg::tool("ntfsinfo -m " + shellQuote(c.path));
    std::smatch mm;
    ASSERT_TRUE(std::regex_search(mirInfo, mm, std::regex("LCN of Data Attribute for File_MFTMirr: (\\d+)")));
    char shown[64];
    // A cluster has 8 sectors and a record 2, so record 3 lies 6 sectors into the mirror: cluster
    // 2 gives 2 * 8 + 6 = 22, shown as 0x00000016.
    snprintf(shown, sizeof(shown), "LSN : 0x%08llX = MFT Ghost record ", std::stoull(mm[1].str()) * 8 + 3 * 2);
    qrntest::RunResult mir = c.read("mir 3");
    EXPECT_NE(mir.output.find(shown), std::string::npos) << shown << "\n" << mir.output;
  }
  // mft -R: the runlist bytes of record 0's data as they stand in the record
  // (the runlist is short enough to sit before the first fixup word).
  std::string info = ntimg::tool("ntfsinfo -m " + shellQuote(c.path));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("LCN of Data Attribute for FILE_MFT: (\\d+)")));
  // Record 0 is the first record of the MFT, so the cluster number times 4096 is its byte offset.
  // It is read raw, with the fixups not applied.
  std::vector<BYTE> rec = ntimg::bytesAt(c.path, std::stoull(m[1].str()) * 4096, 1024);
  std::string       hex;
  // The word at offset 20 leads to the first attribute. The bound keeps the type, the length and
  // the non-resident byte at off + 8 inside the buffer.
  for (ULONG off = rec[20] | (rec[21] << 8); off + 8 < rec.size();)
  {
    ULONG type = rec[off] | (rec[off + 1] << 8) | (rec[off + 2] << 16) | ((ULONG)rec[off + 3] << 24);
    ULONG len  = rec[off + 4] | (rec[off + 5] << 8);
    // 0xFFFFFFFF marks the end of the attributes; a length of 0 would keep the walk on the same
    // spot forever.
    if ((type == 0xFFFFFFFF) || (len == 0))
    {
      break;
    }
    // 0x80 is $DATA; a non-zero byte at offset 8 means non-resident, so the attribute has a
    // runlist, whose offset is the word at 32.
    if ((type == 0x80) && (rec[off + 8] != 0))
    {
      char b[4];
      // The first eight bytes: the dump's first group.
      ULONG first = off + (rec[off + 32] | (rec[off + 33] << 8));
      // Stops at a zero byte or after eight bytes: 31 40 04 00 gives the text "31 40 04 ".
      for (ULONG i = first; (rec[i] != 0) && (i < first + 8); i++)
      {
        snprintf(b, sizeof(b), "%02x ", rec[i]);
        hex += b;
      }
      break;
    }
    off += len;
  }
  // An empty text would be found in any output, and pop_back, which takes off the trailing blank,
  // needs at least one character.
  ASSERT_FALSE(hex.empty());
  hex.pop_back();
  qrntest::RunResult r = c.read("mft 0 -R");
  EXPECT_NE(r.output.find(hex), std::string::npos) << hex << "\n" << r.output;
}

TEST(NtfsCmds, FindMftLocatesTheMftWithoutABootRecord)
{
  Copy c("n.img");
  ntimg::patch(c.path, 0, std::vector<BYTE>(512, 0));
  // Asked of the fixture, because the copy has just lost the boot sector from which ntfsinfo would
  // find the MFT.
  std::string        info = ntimg::tool("ntfsinfo -m " + shellQuote(ntimg::fixture("n.img")));
  std::smatch        m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("LCN of Data Attribute for FILE_MFT: (\\d+)")));
  char               want[96];
  // The program shows a sector number: cluster 4 times 8 is 32, shown as 0x00000020.
  snprintf(want, sizeof(want), "Start of MFT area : 0x%08llX  (to be used by FIXBOOT)",
           std::stoull(m[1].str()) * 8);
  qrntest::RunResult r = c.read("fs NTFS#findmft");
  EXPECT_NE(r.output.find(want), std::string::npos) << r.output;
}

} // namespace

namespace
{
using ntimg::Volume;

// $Bad of record 8 made to list two clusters; their $Bitmap bits set.
void markBad(ULN64 a, ULN64 b)
{
  // Needs a + 1 < b and b below the cluster count, so that the two bad clusters stand apart with a
  // hole between them.
  ULN64 lsn = qrnNtfsMft2Lsn(8);
  BYTE  st;
  BYTE *rec = nullptr;
  ASSERT_EQ(qrnNtfsReadFixMft(lsn, &st, &rec), rc_ok);
  S_MFTATTR *attr = nullptr;
  ASSERT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, "$Bad", &attr), rc_ok);
  ULONG    cs  = ntfs->ClustSize;
  ULN64    all = ntfs->Clusters;
  S_SPACE  runs[5] = {};
  LLONG    starts[5] = {QRN_SPARSE_LSN, (LLONG)(a * cs), QRN_SPARSE_LSN, (LLONG)(b * cs), QRN_SPARSE_LSN};
  // The five runs must cover the volume exactly. With 1000 clusters, a = 700 and b = 800 they are
  // 700, 1, 99, 1 and 199.
  ULN64    sizes[5]  = {a, 1, b - a - 1, 1, all - b - 1};
  for (int i = 0; i < 5; i++)
  {
    runs[i].start = starts[i];
    runs[i].size  = sizes[i] * cs;
  }
  ULONG length = 0;
  BYTE *rl     = nullptr;
  ASSERT_EQ(qrnNtfsMkRunList(5, runs, &length, &rl), rc_ok);
  // The attribute grows behind its runlist; what follows moves with it.
  S_NONRES  *nr   = (S_NONRES *)attr;
  S_MFTFILE *f    = (S_MFTFILE *)rec;
  ULONG      at   = (ULONG)((BYTE *)attr - rec);
  // The bytes the new runlist needs beyond the present attribute: with RunOffset 72, a runlist of
  // 24 and a length of 80, grow is 16.
  ULONG      grow = nr->RunOffset + length - attr->Length;
  // The move comes first, since the longer runlist would overwrite the attributes behind it.
  // Length and Used are raised after both copies, because the sums here need their old values.
  memmove(rec + at + attr->Length + grow, rec + at + attr->Length, f->Used - at - attr->Length);
  memcpy(rec + at + nr->RunOffset, rl, length);
  attr->Length = attr->Length + grow;
  f->Used      = f->Used + grow;
  OvFreeMemory(rl);
  ASSERT_EQ(qrnNtfsFixWriteMft(lsn, rec), rc_ok);
  OvFreeMemory(rec);
  ASSERT_EQ(qrnNtfsSetCluster(a, TRUE), rc_ok);
  ASSERT_EQ(qrnNtfsSetCluster(b, TRUE), rc_ok);
  // bitmapBit reads the image file through icat, so the new bits have to reach the file before the
  // test looks.
  ASSERT_EQ(qrnNtfsBitmapFlush(FALSE), rc_ok);
}

bool bitmapBit(const std::string &img, ULN64 cluster)
{
  std::string map = ntimg::tool("icat " + qrntest::shellQuote(img) + " 6");
  // Bit n % 8 of byte n / 8, lowest bit first: cluster 4005 is bit 5 of byte 500. A cluster past
  // the end of the map reads as not set.
  return (cluster / 8 < map.size()) && (((unsigned char)map[cluster / 8] >> (cluster % 8)) & 1);
}

TEST(NtfsCmds, BadClusterResetFreesTheListedClusters)
{
  Volume v("n.img");
  ULN64  a = ntfs->Clusters - 300, b = ntfs->Clusters - 200;
  // The cluster must start out free, or the check for a cleared bit at the end would concern a
  // cluster some file owns.
  ASSERT_FALSE(bitmapBit(v.path(), a));
  markBad(a, b);
  ASSERT_TRUE(bitmapBit(v.path(), a) && bitmapBit(v.path(), b));
  std::vector<std::vector<ntimg::Run>> listed = ntimg::ntfsinfoRuns(v.path(), 8, "$DATA");
  ASSERT_FALSE(listed.empty());
  // $Bad is the last $DATA runlist of the record. Its runs are hole, a, hole, b, hole, so the bad
  // clusters are at index 1 and 3.
  ASSERT_EQ(listed.back().size(), 5u);
  EXPECT_EQ(listed.back()[1], (ntimg::Run{(LLONG)a, 1}));
  EXPECT_EQ(listed.back()[3], (ntimg::Run{(LLONG)b, 1}));

  qrntest::PrintCapture cap;
  EXPECT_EQ(qrnNtfsResetBadClus(), rc_ok);
  EXPECT_NE(cap.text().find("Total bad sectors : "), std::string::npos) << cap.text();
  EXPECT_NE(cap.text().find("$BadClus administration has been reset to ZERO bad sectors."), std::string::npos);
  EXPECT_FALSE(bitmapBit(v.path(), a));
  EXPECT_FALSE(bitmapBit(v.path(), b));
  std::vector<std::vector<ntimg::Run>> bad = ntimg::ntfsinfoRuns(v.path(), 8, "$DATA");
  ASSERT_FALSE(bad.empty());
  // After the reset a single hole spans the whole volume, and no cluster is listed any more.
  EXPECT_EQ(bad.back(), (std::vector<ntimg::Run>{{-1, ntfs->Clusters}}));
  qrntest::RunResult stat = qrntest::run("istat " + qrntest::shellQuote(v.path()) + " 8 2>&1");
  EXPECT_EQ(stat.exitCode, 0) << stat.output;
}

TEST(NtfsCmds, DiskModelLabelIsCutToElevenCharacters)
{
  Volume v("n.img");
  char   label[64] = "";
  EXPECT_TRUE(qrnNtfsVolumeLabel(qrna->boot, 0, label));
  EXPECT_STREQ(label, "QTEST");
  USHORT flags = 0;
  char   twenty[] = "TWENTY-CHARACTERS-20";
  ASSERT_EQ(qrnNtfsGetSetVolumeInfo(&flags, 0, twenty, TRUE, nullptr, 0), rc_ok);
  EXPECT_TRUE(qrnNtfsVolumeLabel(qrna->boot, 0, label));
  // The cut applies to this short form alone: the volume keeps all 20 characters, as ntfslabel
  // shows below.
  EXPECT_STREQ(label, "TWENTY-CHAR");
  EXPECT_EQ(ntimg::tool("ntfslabel " + qrntest::shellQuote(v.path())), "TWENTY-CHARACTERS-20\n");
}

TEST(NtfsCmds, LabelThatOutgrowsItsRecordIsRefused)
{
  Volume v("n.img");
  BYTE  *rec = ntimg::record(3);
  ASSERT_NE(rec, nullptr);
  ULONG allocated = ((S_MFTFILE *)rec)->Allocated;
  OvFreeMemory(rec);
  // Bytes in use close to the end: a longer label has no room left.
  ULN64 at = qrnNtfsMft2Lsn(3) * 512 + 24;
  // Offset 24 holds the bytes in use as four little-endian bytes: 1024 - 8 = 1016 is stored as F8
  // 03 00 00. The field lies clear of the fixup words at the sector ends, so the record still
  // reads as sound.
  ntimg::patch(v.path(), at, {(BYTE)(allocated - 8), (BYTE)((allocated - 8) >> 8), 0, 0});
  // Hashed after the patch, so a difference could come only from the refused label.
  std::string before = ntimg::sha256(v.path());
  USHORT      flags  = 0;
  char        label[] = "A-LONGER-LABEL-THAN-BEFORE";
  EXPECT_EQ(qrnNtfsGetSetVolumeInfo(&flags, 0, label, TRUE, nullptr, 0), rc_cmd_failed);
  EXPECT_EQ(ntimg::sha256(v.path()), before);
}

} // namespace
