// Resizing NTFS volumes in place through the mode's handler, on volumes made
// by mkntfs inside larger image files; ntfsresize, ntfsinfo and sleuthkit
// judge the result.
#include "tests/fs/ntfs/ntcopy.h"

#include "fs/ntfs/ntfs_resize.h"
#include "tools/slt.h"

namespace
{
using ntimg::Volume;
using qrntest::shellQuote;

// A -c 512 volume of `sectors` at the start of a 48 MiB file, with files
// copied in by ntfscp.
std::string makeVolume(ULN64 sectors)
{
  return "truncate -s 48M \"$IMG\" && mkntfs -F -Q -q -c 512 \"$IMG\" " + std::to_string(sectors) +
         " >/dev/null 2>&1 && head -c 300000 /dev/urandom >a.bin && head -c 5000 /dev/urandom >b.bin"
         " && ntfscp \"$IMG\" a.bin a.bin >/dev/null && ntfscp \"$IMG\" b.bin b.bin >/dev/null";
}

struct Resized
{
  ULONG       rc;
  std::string out;
};

Resized resize(Volume &, ULN64 sectors)
{
  qrntest::PrintCapture cap;
  ULONG                 rc = qrna->FsResizeFS(sectors, 0, nullptr, nullptr);

  (void)qrna->FsClose(0, 0, nullptr, nullptr);     // the bitmap window reaches the disk
  return {rc, cap.text()};
}

// What the tools see after a resize to `sectors`.
void expectSound(const Volume &v, ULN64 sectors, const std::map<std::string, ULN64> &files,
                 const std::map<std::string, std::string> &data)
{
  std::string        img  = shellQuote(v.path());
  qrntest::RunResult info = qrntest::run("ntfsresize -i -f " + img + " 2>&1");

  EXPECT_EQ(info.exitCode, 0) << info.output;
  EXPECT_EQ(info.output.find("cluster accounting mismatches"), std::string::npos) << info.output;
  // One sector per cluster; the last sector is the spare's.
  EXPECT_NE(ntimg::tool("ntfsinfo -m " + img).find("Volume Size in Clusters: " + std::to_string(sectors - 1) + "\n"),
            std::string::npos);
  EXPECT_EQ(qrntest::run("istat " + img + " 8 >/dev/null 2>&1").exitCode, 0);
  EXPECT_EQ(ntimg::flsPaths(v.path()), files);
  for (const auto &[name, sha] : data)
  {
    EXPECT_EQ(ntimg::tool("icat " + img + " " + std::to_string(files.at(name)) + " | sha256sum"), sha) << name;
  }
}

std::map<std::string, std::string> contents(const Volume &v, const std::map<std::string, ULN64> &files)
{
  std::map<std::string, std::string> data;

  for (const char *name : {"a.bin", "b.bin"})
  {
    data[name] = ntimg::tool("icat " + shellQuote(v.path()) + " " + std::to_string(files.at(name)) + " | sha256sum");
  }
  return data;
}

void expectSteps(const Resized &r)
{
  imgcase::expectInOrder(r.out, {"Updating sparse data stream in $Badclus for new size : OK\n",
                                 "Updating allocation in the $Bitmap file for new size : ",
                                 "OK\n", "Updating size-information fields in the bootsector ...\n",
                                 "NTFS filesystem resized to a new size of: "}, {"incomplete", "failed"});
}

TEST(NtfsResize, ShrinkToTheMinimumAndGrowBackWithoutALookupTable)
{
  Volume v("r.img", makeVolume(65536));
  auto   files = ntimg::flsPaths(v.path());
  auto   data  = contents(v, files);

  ASSERT_GT(qrna->minSize, 0u) << v.output();
  // A few clusters above the minimum, and one sector more than whole
  // clusters so that the spare boot record sits in the slack.
  ULN64   small = qrna->minSize + 9;
  Resized r     = resize(v, small);

  EXPECT_EQ(r.rc, rc_ok) << r.out;
  expectSteps(r);
  expectSound(v, small, files, data);

  // The shrink gave up bitmap clusters: growing back finds them free.
  ASSERT_EQ(v.setup(), rc_ok) << v.output();
  r = resize(v, 65536);
  EXPECT_EQ(r.rc, rc_ok) << r.out;
  expectSteps(r);
  EXPECT_EQ(r.out.find("needs expanding"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Building SLT"), std::string::npos) << r.out;
  expectSound(v, 65536, files, data);
}

TEST(NtfsResize, GrowBehindABusyBitmapUsesTheLookupTable)
{
  // mkntfs puts $Secure right behind $Bitmap.
  Volume  v("r.img", makeVolume(32768));
  auto    files = ntimg::flsPaths(v.path());
  auto    data  = contents(v, files);
  Resized r     = resize(v, 90000);

  EXPECT_EQ(r.rc, rc_ok) << r.out;
  imgcase::expectInOrder(r.out, {"needs expanding ...\n", "Building SLT to find free disk-space",
                                 "Expanding the $Bitmap system file for larger FS now  : "}, {});
  expectSteps(r);
  expectSound(v, 90000, files, data);
}

TEST(NtfsResize, RefusedResizesWriteNothing)
{
  // Filled by halving file sizes until not even a cluster is left.
  std::string fill = makeVolume(32768) + " && s=$((16*1024*1024)); i=0; while [ $s -ge 512 ]; do head -c $s /dev/zero "
                     ">part; if ntfscp \"$IMG\" part p$i >/dev/null 2>&1; then i=$((i+1)); else s=$((s/2)); fi; done";
  Volume      v("f.img", fill);
  std::string before = ntimg::sha256(v.path());
  Resized     r      = resize(v, 90000);

  EXPECT_EQ(r.rc, rc_cmd_failed) << r.out;
  EXPECT_NE(r.out.find("needs expanding ...\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Updating"), std::string::npos) << r.out;
  EXPECT_EQ(ntimg::sha256(v.path()), before);

  // Below the minimum the files behind the new end would be cut off.
  ASSERT_EQ(v.setup(), rc_ok);
  r = resize(v, qrna->minSize - 1);
  EXPECT_EQ(r.rc, rc_cmd_failed) << r.out;
  EXPECT_NE(r.out.find("New size is below the minimum size of "), std::string::npos) << r.out;
  EXPECT_EQ(ntimg::sha256(v.path()), before);

  ASSERT_EQ(v.setup(), rc_ok);
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
  r = resize(v, 90000);
  EXPECT_EQ(r.rc, RC_READ_ONLY_OBJECT) << r.out;
  EXPECT_EQ(ntimg::sha256(v.path()), before);
}
} // namespace
