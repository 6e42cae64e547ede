// VDI disks made by qemu-img, attached as disks: their partitions, writes
// that qemu-img reads back, snapshots made by a small generator, and
// crafted headers.
#include "tests/image/image_e2e.h"

#include <functional>

using imgtest::ImageDir;

namespace
{
// Length of the raw disk in bytes, used to bound the compares: a VDI read back by qemu-img can be
// longer than the raw disk, so a plain cmp of the two whole files would fail.
constexpr uint64_t kDiskBytes = imgtest::kDiskSectors * 512;

// A differencing image of the base: the header copied with a new UUID at
// 0x188 and the base's own as parent at 0x1A8, an empty block table.
std::string snapshotOf(const std::string &base, uint32_t blockSize = 0)
{
  uint32_t    table  = imgtest::get32(base, 0x154);
  uint32_t    data   = imgtest::get32(base, 0x158);
  uint32_t    blocks = imgtest::get32(base, 0x180);
  // Cutting at the data offset keeps the header and block table and drops the data blocks, so the
  // snapshot starts with no content of its own.
  std::string snap   = base.substr(0, data);

  // This link to the base's UUID is what ties the two files together; the snapshot's own UUID is
  // then overwritten so that the two differ.
  snap.replace(0x1A8, 16, base.substr(0x188, 16));
  for (int i = 0; i < 16; i++)
    snap[0x188 + i] = (char)(0xA0 + i);
  // The allocated count has to agree with the table emptied below: no data block is present.
  imgtest::put32(snap, 0x184, 0);
  // 0xFFFFFFFF marks a block as not allocated here, so a read of it falls through to the base.
  for (uint32_t i = 0; i < blocks; i++)
    imgtest::put32(snap, table + 4 * i, 0xFFFFFFFF);
  if (blockSize != 0)
  {
    imgtest::put32(snap, 0x178, blockSize);
    // The count is rescaled so that the disk size stays the same: going from 1 MiB to 2 MiB blocks
    // halves it. The product is taken in 64 bits because 4096 blocks of 1 MiB already overflow 32
    // bits.
    imgtest::put32(snap, 0x180, (uint32_t)((uint64_t)blocks * imgtest::get32(base, 0x178) / blockSize));
  }
  return snap;
}

}

// Gives each test the same disk in a sparse VDI (dyn) and a fully allocated one (st), plus an
// empty VDI (blank) of that size. mbr.img is the disk's sector 0 with three bytes changed at
// offset 400, so a write of it can be told from the original.
class Vdi : public ImageDir
{
protected:
  void SetUp() override
  {
    ImageDir::SetUp();
    // The && chain makes one exit code cover all three commands, and a failed ASSERT here keeps
    // the test body from running.
    ASSERT_EQ(sh("qemu-img convert -O vdi disk1.raw dyn.vdi && "
                 "qemu-img convert -O vdi -o static=on disk1.raw st.vdi && "
                 "qemu-img create -q -f vdi blank.vdi " + std::to_string(kDiskBytes)).exitCode, 0);
    // one changed sector 0 to restore: a write into a block
    ASSERT_EQ(sh("head -c 512 disk1.raw > mbr.img && printf 'QRN' | dd of=mbr.img bs=1 seek=400 conv=notrunc "
                 "status=none").exitCode, 0);
  }
};

TEST_F(Vdi, AttachListsThePartitions)
{
  auto raw = quarn("attach -i:disk1.raw#part");
  for (const char *name : {"dyn.vdi", "st.vdi"})
  {
    SCOPED_TRACE(name);
    std::string before = sha(name);
    auto        r      = quarn(std::string("attach -i:") + name + "#part#walk");

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r, "Loading  BASE VDI : {")) << r.output;
    EXPECT_TRUE(has(r, std::string("} in '") + name + "'")) << r.output;
    EXPECT_TRUE(has(r, "New Vbox Imagedisk: I1")) << r.output;
    // The output is cut where walk starts, so that only the lines of the part command are compared
    // with the raw disk's.
    EXPECT_EQ(imgtest::partitionLines(r.output.substr(0, r.output.find("Executing: walk"))), imgtest::partitionLines(raw.output));
    EXPECT_EQ(sha(name), before) << "reads only: the file is unchanged";
  }
}

TEST_F(Vdi, RestoreOntoVdiDisk)
{
  auto r = quarn("attach -i:disk1.raw#disk 1#image disk1 -z");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // the VDI's disk is whole blocks, larger than the image: the range from its header
  r = quarn("attach -i:blank.vdi#disk 1#restore disk1 -S#detach 1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(sh("qemu-img check -q blank.vdi").exitCode, 0);
  ASSERT_EQ(sh("qemu-img convert -O raw blank.vdi back.raw").exitCode, 0);
  EXPECT_EQ(sh("cmp -n " + std::to_string(kDiskBytes) + " back.raw disk1.raw").exitCode, 0);
  // tail counts from 1, so this starts at the first byte past the raw disk; the padding up to the
  // block end must hold nothing but zeros.
  EXPECT_EQ(sh("tail -c +" + std::to_string(kDiskBytes + 1) + " back.raw | tr -d '\\0' | wc -c | grep -qx 0").exitCode, 0);
}

TEST_F(Vdi, WritesInPlaceKeepHeaderAndTable)
{
  struct Case
  {
    const char *what;
    const char *file;
    const char *restore;
    bool        sizeSame;
    bool        headSame;          // header and block table
  } cases[] = {
    {"zeros into a sparse block", "blank.vdi", "restore zero.img 0x1000 0x800", true, true},
    {"change in an allocated block", "dyn.vdi", "restore mbr.img 0 1", true, true},
    {"change in a static image", "st.vdi", "restore mbr.img 0 1", true, true},
    {"change in a sparse block", "blank.vdi", "restore mbr.img 0 1", false, false},
  };
  // 0x800 sectors are 1 MiB, one whole block; restored at sector 0x1000, which is 2 MiB, they
  // cover exactly block 2. Zeros there need no allocation, since an unallocated block already
  // reads as zeros.
  ASSERT_EQ(sh("head -c $((0x800*512)) /dev/zero > zero.img").exitCode, 0);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string before = read(c.file);
    // The data offset is where header and block table end, so the bytes before it are the part
    // compared below.
    uint32_t    data   = imgtest::get32(before, 0x158);
    auto        r      = quarn(std::string("attach -i:") + c.file + "#disk 1#" + c.restore + "#detach 1");

    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string after = read(c.file);
    // Comparing the two truth values checks both ways: the file must also grow in the case that
    // expects it.
    EXPECT_EQ(after.size() == before.size(), c.sizeSame);
    EXPECT_EQ(after.substr(0, data) == before.substr(0, data), c.headSame);
    EXPECT_EQ(sh(std::string("qemu-img check -q ") + c.file).exitCode, 0);
    if (!c.headSame)
    {
      EXPECT_EQ(imgtest::get32(after, 0x184), imgtest::get32(before, 0x184) + 1) << "one block allocated";
    }
    if (std::string(c.restore).find("mbr") != std::string::npos)
    {
      EXPECT_EQ(sh(std::string("qemu-img convert -O raw ") + c.file + " out.raw && cmp -n 512 out.raw mbr.img")
                  .exitCode, 0);
    }
  }
}

// Opened as an image file the VDI is a view of its bytes: closing it
// never gives the file the virtual size.
TEST_F(Vdi, OpenedAsImageFileKeepsItsSize)
{
  for (const char *cmd : {"im st.vdi", "im st.vdi -R-", "im dyn.vdi -R-"})
  {
    SCOPED_TRACE(cmd);
    std::string name   = std::string(cmd).substr(3, 6);
    std::string before = sha(name);
    uint64_t    size   = imgtest::fileSize(file(name));
    auto        r      = quarn(std::string(cmd) + "#close");

    EXPECT_EQ(imgtest::fileSize(file(name)), size);
    EXPECT_EQ(sha(name), before);
  }
}

TEST_F(Vdi, SnapshotTakesTheWrites)
{
  qrntest::writeFile(file("snap.vdi"), snapshotOf(read("dyn.vdi")));
  std::string base = sha("dyn.vdi");

  // The base is attached first and the snapshot joins its chain, so both files form disk 1 and the
  // restore lands in the last one.
  auto r = quarn("attach -i:dyn.vdi#attach -i:snap.vdi#disk 1#restore mbr.img 0 1#detach 1");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "Add  snapshot VDI : {a3a2a1a0-a5a4-a7a6-a8a9-aaabacadaeaf} in 'snap.vdi'")) << r.output;
  EXPECT_TRUE(has(r, "to last VDI-chain : {")) << r.output;
  EXPECT_EQ(sha("dyn.vdi"), base) << "the base is left alone";
  std::string snap = read("snap.vdi");
  EXPECT_EQ(imgtest::get32(snap, 0x184), 1u);
  // A table entry holds the block's position in the data area, so 0 means the first block stored
  // there, not an empty entry.
  EXPECT_EQ(imgtest::get32(snap, imgtest::get32(snap, 0x154)), 0u) << "block 0 in the snapshot's first slot";

  // read through the chain: the changed sector from the snapshot, the rest from the base
  r = quarn("attach -i:dyn.vdi#attach -i:snap.vdi#disk 1#image back");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(sh("cmp -n 512 back.img mbr.img").exitCode, 0);
  // -i 512 skips the changed sector in both files. The rest of block 0 matters most: the snapshot
  // now owns that whole block, so the base's data around the written sector must have been carried
  // over.
  EXPECT_EQ(sh("cmp -i 512 -n " + std::to_string(kDiskBytes - 512) + " back.img disk1.raw").exitCode, 0);
}

TEST_F(Vdi, SnapshotRefused)
{
  // The blank VDI serves as base because a write into its sparse block 0 allocates one; in dyn.vdi
  // the same write would stay in place and add no block.
  qrntest::writeFile(file("snap.vdi"), snapshotOf(read("blank.vdi")));
  auto r = quarn("attach -i:blank.vdi#disk 1#restore mbr.img 0 1#attach -i:snap.vdi");
  EXPECT_EQ(r.exitCode, 250) << r.output;
  EXPECT_TRUE(has(r, "Existing VDI has  : 1 new allocated blocks, can NOT add this VDI")) << r.output;

  // The parent UUID still matches here; the 2 MiB block size against the base's 1 MiB is what gets
  // it refused.
  qrntest::writeFile(file("snap2.vdi"), snapshotOf(read("dyn.vdi"), 2 << 20));
  r = quarn("attach -i:dyn.vdi#attach -i:snap2.vdi");
  EXPECT_EQ(r.exitCode, 246) << r.output;
  EXPECT_TRUE(has(r, "geometry differs")) << r.output;
}

TEST_F(Vdi, LargeDiskKeepsItsSize)
{
  ASSERT_EQ(sh("qemu-img create -q -f vdi huge.vdi 3T").exitCode, 0);
  auto r = quarn("attach -i:huge.vdi");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // 3 TiB are 0x180000000 sectors of 512 bytes, more than 32 bits hold; a count cut to 32 bits
  // would show 1 TiB.
  EXPECT_TRUE(has(r, "VDI defined  size : 0180000000 =  3072.0 GiB")) << r.output;
}

// Header values and block indexes a crafted file can hold; a discarded
// block reads as zeros.
TEST_F(Vdi, CraftedHeaders)
{
  struct Case
  {
    const char                        *what;
    // Changes one field in a copy of a good file, so a refusal can only come from that field. The
    // 1000000 byte block, for instance, is 1953.125 sectors, and the bad index is put into the
    // entry of block 1.
    std::function<void(std::string &)> mutate;
    int                                exitCode;
    const char                        *text;
  } cases[] = {
    {"sector size 0", [](std::string &f) { imgtest::put32(f, 0x168, 0); }, 246, "sector size is not a power of two"},
    {"block size not whole sectors", [](std::string &f) { imgtest::put32(f, 0x178, 1000000); }, 246,
     "block size is not a multiple of the sector size"},
    {"block table outside the file", [](std::string &f) { imgtest::put32(f, 0x154, (uint32_t)f.size()); }, 246,
     "block table lies outside the file"},
    {"block index beyond the allocated blocks",
     [](std::string &f) { imgtest::put32(f, imgtest::get32(f, 0x154) + 4, imgtest::get32(f, 0x184) + 5); }, 207,
     "is at index"},
  };
  std::string good = read("dyn.vdi");
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string f = good;
    c.mutate(f);
    qrntest::writeFile(file("c.vdi"), f);
    auto r = quarn("attach -i:c.vdi");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_TRUE(has(r, c.text)) << r.output;
    // A refused file must not leave a disk behind: this is the text printed when one is added.
    EXPECT_FALSE(has(r, "Imagedisk:")) << r.output;
  }

  std::string f = good;
  // 0xFFFFFFFE differs from the unallocated mark 0xFFFFFFFF. The old data of block 0 is still in
  // the file, so the zeros checked below show that the mark is obeyed.
  imgtest::put32(f, imgtest::get32(f, 0x154), 0xFFFFFFFE);      // block 0 discarded
  qrntest::writeFile(file("c.vdi"), f);
  auto r = quarn("attach -i:c.vdi#disk 1#image back");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(sh("head -c 1048576 back.img | tr -d '\\0' | wc -c | grep -qx 0").exitCode, 0);
  // Blocks from 1 on keep their table entries and must still read as the original.
  EXPECT_EQ(sh("cmp -i 1048576 -n " + std::to_string(kDiskBytes - 1048576) + " back.img disk1.raw").exitCode, 0);
}
