// Recovering whole trees from NTFS: a volume that ntfs-3g filled from a
// tree made here (hard links, names outside Latin-1, a compressed folder,
// sparse files, a deep path) is saved with `recover -r` and compared with
// that tree; LZNT1 streams built by hand pin the expansion's edges.
#include "tests/fs/ntfs/ntcopy.h"

#include "fs/ntfs/ntfs_compress.h"
#include "fs/ntfs/ntfs_save.h"

#include <cstring>
#include <sys/stat.h>

namespace
{
using qrntest::shellQuote;

// The tree, and the volume ntfs-3g writes it into (c/ carries the
// compressed attribute before its files are written); the mount goes
// away also when a step fails.
const char *kMakeVolume = R"sh(set -e
mkdir -p src/d src/c "src/Ωμέγα"
p=src; for i in $(seq -w 1 25); do p=$p/l$i; done; mkdir -p "$p"; echo bottom >"$p/bottom.txt"
echo shared >src/a.txt; ln src/a.txt src/a2.txt; ln src/a.txt src/d/link.txt
echo latin >src/café.txt; echo cjk1 >src/日本.txt; echo cjk2 >src/中国.txt; echo cjk3 >src/한국.txt
echo emoji >"src/smile 😀.txt"; echo greek >"src/Ωμέγα/άλφα.txt"
for i in $(seq 1 6000); do echo "line $i of a text that compresses well"; done >src/c/text.txt
head -c 100000 /dev/urandom >src/c/random.bin
echo small >src/c/small.txt
python3 -c "
f = open('src/c/holes.bin', 'wb'); f.seek(300000); f.write(b'after a hole' * 500); f.close()
f = open('src/sparse.bin', 'wb'); f.write(b'head' * 1024); f.seek(1 << 20); f.write(b'tail' * 1024); f.close()
f = open('src/tailhole.bin', 'wb'); f.write(b'one cluster' * 300); f.truncate(64 << 20); f.close()"
truncate -s 24M n.img
mkntfs -F -q -Q -c 4096 -L T n.img >/dev/null 2>&1
mkdir m
trap 'mountpoint -q m && umount m' EXIT
ntfs-3g -o compression n.img m
mkdir m/c
setfattr -h -v 0x00000800 -n system.ntfs_attrib_be m/c
cp -a src/. m/
umount m
)sh";

struct Tree
{
  qrntest::TempDir dir;
  bool             made = false;

  Tree()
  {
    qrntest::RunResult r = qrntest::run("cd " + shellQuote(dir.path()) + " && bash -c " + shellQuote(kMakeVolume));

    EXPECT_EQ(r.exitCode, 0) << r.output;
    made = (r.exitCode == 0);
  }
  std::string path(const std::string &name) const { return dir.file(name); }
  qrntest::RunResult run(const std::string &cmds) const { return imgcase::runIn(dir, cmds.c_str()); }
  // LCN of the first cluster of a file, as istat lists its clusters.
  ULN64 firstCluster(const std::string &file) const
  {
    std::string inode = ntimg::tool("ifind -n " + shellQuote(file) + " " + shellQuote(path("n.img")));
    std::string info  = ntimg::tool("istat " + shellQuote(path("n.img")) + " " + inode.substr(0, inode.find('\n')));
    std::smatch m;

    EXPECT_TRUE(std::regex_search(info, m, std::regex("Compressed.*\\n(\\d+) "))) << info;
    return m.empty() ? 0 : std::stoull(m[1].str());
  }
};

bool haveFuse()
{
  return access("/dev/fuse", R_OK | W_OK) == 0;
}

TEST(NtfsRecover, TreeComesBackWholeUnderItsOwnNames)
{
  if (!haveFuse())
  {
    GTEST_SKIP() << "no /dev/fuse on this machine: the ntfs-3g mount that writes the volume cannot run";
  }
  Tree t;
  ASSERT_TRUE(t.made);
  qrntest::RunResult r = t.run("im n.img#browse /#recover out * -r");
  qrntest::RunResult d = qrntest::run("cd " + shellQuote(t.dir.path()) + " && diff -r src out");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Every name, both hard links' names beside the first, the compressed
  // files' bytes, the 25 levels; nothing of the metadata files.
  EXPECT_EQ(d.exitCode, 0) << d.output;
  EXPECT_EQ(d.output, "");
  EXPECT_EQ(r.output.find("does not expand"), std::string::npos) << r.output;
}

TEST(NtfsRecover, UnitThatDoesNotExpandFailsTheSave)
{
  if (!haveFuse())
  {
    GTEST_SKIP() << "no /dev/fuse on this machine: the ntfs-3g mount that writes the volume cannot run";
  }
  Tree t;
  ASSERT_TRUE(t.made);
  ULN64 lcn = t.firstCluster("/c/text.txt");
  ASSERT_NE(lcn, 0u);
  // A chunk header that claims a compressed chunk whose first token
  // reaches back before the output's start.
  std::vector<BYTE> bad = {0x03, 0xB0, 0x01, 0x00, 0x10};
  ntimg::patch(t.path("n.img"), lcn * 4096, bad);
  qrntest::RunResult r = t.run("im n.img#browse /c#recover out *");

  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Compression unit at VCN 0x0 does not expand"), std::string::npos) << r.output;
  // The other files of the folder still come back as they are.
  EXPECT_EQ(qrntest::run("cmp " + shellQuote(t.path("src/c/random.bin")) + " " + shellQuote(t.path("out/c/random.bin")))
                .exitCode,
            0);
}

// In process: the units expand to the file's bytes, and a size past the
// units the runs describe (a damaged attribute) stops at their end and
// fails instead of growing the save without bound.
TEST(NtfsRecover, ExpansionStopsAtTheUnitsTheRunsDescribe)
{
  if (!haveFuse())
  {
    GTEST_SKIP() << "no /dev/fuse on this machine: the ntfs-3g mount that writes the volume cannot run";
  }
  ntimg::Volume v("n.img", "bash -c " + shellQuote(kMakeVolume));
  std::string   want = qrntest::run("cat " + shellQuote(v.file("src/c/text.txt"))).output;
  BYTE         *rec  = ntimg::record(ntimg::mftOf(v.path(), "c/text.txt"));
  ASSERT_NE(rec, nullptr);
  ULONG unit = qrnNtfsCompUnitClusters(rec);

  EXPECT_EQ(unit, 16u);
  for (bool damaged : {false, true})
  {
    SCOPED_TRACE(damaged ? "damaged size" : "real size");
    QRNISPACE s = {};

    ASSERT_EQ(qrnNtfsSpAlloc(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &s), rc_ok);
    ULN64 units = (qrnSspaceSectors(FALSE, s.chunks, s.space) * 512 + 65535) / 65536;

    if (damaged)
    {
      s.bytesize = 1ULL << 40;
    }
    qrntest::PrintCapture out;
    ULONG                 rc = qrnNtfsExpandSpace(&s, unit);

    EXPECT_EQ(rc, damaged ? (ULONG)rc_invalid_data : (ULONG)rc_ok) << out.text();
    ULN64       size = s.bytesize;       // the packed struct leaves these unaligned
    const char *data = (const char *)s.space;

    EXPECT_EQ(s.chunks, 0u);
    EXPECT_EQ(size, damaged ? units * 65536 : want.size());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, want.size()), want);
    EXPECT_EQ(out.text().find("compression units: saved up to their end") != std::string::npos, damaged) << out.text();
    ntFreeSpace(&s);
  }
  OvFreeMemory(rec);
}

// A data size past what the runs map (one patched field) saves the runs'
// clusters, says so and fails; a file ntfs-3g made sparse up to 64 MiB on
// a 24 MiB volume (its size far past its clusters, the rest one sparse
// run) saves whole with its hole and succeeds.
TEST(NtfsRecover, SizeBeyondTheRunsSavesWhatTheyHold)
{
  if (!haveFuse())
  {
    GTEST_SKIP() << "no /dev/fuse on this machine: the ntfs-3g mount that writes the volume cannot run";
  }
  ntimg::Volume v("n.img", "bash -c " + shellQuote(kMakeVolume));
  ULN64         n   = ntimg::mftOf(v.path(), "sparse.bin");
  // fls leaves out a file whose sparse run is longer than the volume
  ULN64 hole = std::stoull("0" + ntimg::tool("ifind -n /tailhole.bin " + shellQuote(v.path())));
  BYTE         *rec = ntimg::record(n);
  S_MFTATTR    *a   = nullptr;

  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &a), rc_ok);
  ASSERT_NE(a->NonResident, 0);
  ULN64 field = qrnNtfsMft2Lsn(n) * 512 + (ULN64)((BYTE *)a - rec) + 48;

  OvFreeMemory(rec);
  ntimg::patch(v.path(), field, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  std::string out = v.file("out");
  struct Case
  {
    const char *name;
    ULN64       mft;
    ULONG       rc;
    ULN64       size;
    const char *said;
  } cases[] = {
    {"sparse.bin", n, rc_invalid_data, 1052672,
     "size 4294967295 in the entry, 1052672 in its clusters: saved 1052672\n"},
    {"tailhole.bin", hole, rc_ok, 64ULL << 20, nullptr},
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.name);
    QRNRECOVOPTS          opts = {0, 0, 0, 0, 0, "", "", nullptr};
    qrntest::PrintCapture said;

    EXPECT_EQ(qrnNtfsFileSaveAs(qrnNtfsMft2Lsn(k.mft), 0, (char *)out.c_str(), &opts), k.rc)
        << said.text();
    EXPECT_EQ(said.text().find("in its clusters") != std::string::npos, k.said != nullptr) << said.text();
    if (k.said != nullptr)
    {
      EXPECT_NE(said.text().find(k.said), std::string::npos) << said.text();
    }
    struct stat st = {};

    ASSERT_EQ(stat((out + "/" + k.name).c_str(), &st), 0);
    EXPECT_EQ((ULN64)st.st_size, k.size);
    EXPECT_EQ(qrntest::run("cmp " + shellQuote(v.file(std::string("src/") + k.name)) + " " +
                           shellQuote(out + "/" + k.name)).exitCode, 0);
  }
  // The saved hole takes no room on the host either.
  struct stat st = {};

  ASSERT_EQ(stat((out + "/tailhole.bin").c_str(), &st), 0);
  EXPECT_LT((ULN64)st.st_blocks * 512, 1ULL << 20);
}

TEST(NtfsLznt1, StreamsExpandOrAreRefused)
{
  using Piece = std::pair<size_t, std::string>;   // bytes expected at an offset; the rest stays zero
  struct Case
  {
    const char        *name;
    std::vector<BYTE>  in;
    size_t             outLen;
    ULONG              rc;
    std::vector<Piece> expect;
  } cases[] = {
    {"stored_chunk", {0x02, 0x30, 'a', 'b', 'c'}, 4096, rc_ok, {{0, "abc"}}},
    {"literals_only", {0x08, 0xB0, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 4096, rc_ok, {{0, "abcdefgh"}}},
    // two literals, then distance 2 length 6: the copy overlaps itself
    {"overlapping_copy", {0x04, 0xB0, 0x04, 'a', 'b', 0x03, 0x10}, 4096, rc_ok, {{0, "abababab"}}},
    // a short first chunk leaves zeros up to the next 4 KiB
    {"second_chunk_on_its_boundary", {0x00, 0x30, 'x', 0x01, 0x30, 'y', 'z'}, 8192, rc_ok, {{0, "x"}, {4096, "yz"}}},
    {"end_marker", {0x00, 0x30, 'q', 0x00, 0x00, 0x01, 0x30, 'y', 'z'}, 8192, rc_ok, {{0, "q"}}},
    {"copy_before_the_start", {0x02, 0xB0, 0x01, 0x00, 0x10}, 4096, rc_invalid_data, {}},
    {"distance_past_the_output", {0x03, 0xB0, 0x02, 'a', 0x00, 0x10}, 4096, rc_invalid_data, {}},
    {"copy_past_the_unit", {0x04, 0xB0, 0x04, 'a', 'b', 0x0F, 0x10}, 8, rc_invalid_data, {}},
    {"chunk_longer_than_the_input", {0x63, 0xB0, 0x00, 'a'}, 4096, rc_invalid_data, {}},
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.name);
    std::vector<BYTE> out(k.outLen, 0);
    std::vector<BYTE> want(k.outLen, 0);

    ASSERT_EQ(qrnNtfsLznt1Expand(k.in.data(), k.in.size(), out.data(), out.size()), k.rc);
    for (const Piece &p : k.expect)
    {
      memcpy(want.data() + p.first, p.second.data(), p.second.size());
    }
    if (k.rc == rc_ok)
    {
      EXPECT_EQ(out, want);
    }
  }
}
}
