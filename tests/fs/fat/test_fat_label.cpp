// The FAT root-directory label against fatlabel, with entries patched the
// way damaged or unusual roots hold them, and the label written into the
// root checked by fatlabel and fsck.fat.
#include "fs/fat/fat_label.h"

#include "fs/fat/fat_layout.h"
#include "tests/fs/fsimage.h"
#include "tests/support/capture.h"

namespace
{
using fsimg::Image;
using fsimg::shellQuote;

// Makes a blank-padded label and a tool's line comparable: "DATA       " and "DATA\n" both become
// "DATA". Leading blanks stay.
std::string trimmed(std::string text)
{
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
  {
    text.pop_back();
  }
  return text;
}

// Builds one 32-byte directory entry: eleven name bytes, the attribute at 11 and the low cluster
// word at 26, low byte first, so cluster 0x1234 is stored as 34 12. A nonzero first replaces the
// first name byte, which is how 0xE5 marks an entry deleted. name11 must have eleven readable
// bytes; the size and high cluster word stay 0.
std::vector<BYTE> entry(const char *name11, BYTE attr, USHORT cluster = 0, BYTE first = 0)
{
  std::vector<BYTE> e(32, 0);

  memcpy(e.data(), name11, 11);
  if (first != 0)
  {
    e[0] = first;
  }
  e[11] = attr;
  e[24] = 0x21;
  e[25] = 0x5A;
  e[26] = (BYTE)cluster;
  e[27] = (BYTE)(cluster >> 8);
  return e;
}

// For the length of a test the global boot pointer leads to the fixture's own buffer. TearDown
// puts the old pointer back even when an ASSERT ended the test early, so it never outlives that
// buffer, and it also frees the FAT record that tests fill.
class FatLabel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    saved_ = qrna->boot;
    qrna->boot = boot_;
  }
  void TearDown() override
  {
    qrna->boot = saved_;
    fsimg::freeFatRecord();
  }

  // A fresh volume made in the scratch folder of img.
  static std::string fresh(const Image &img, const std::string &name, const std::string &options,
                           const char *kib = "16384")
  {
    std::string path = img.file(name);

    // Only an EXPECT is possible in a function that returns a value, so after a failed mkfs the
    // path is still returned and the test goes on.
    EXPECT_EQ(fsimg::run("mkfs.fat -C " + options + " " + shellQuote(path) + " " + kib + " >/dev/null").exitCode, 0);
    return path;
  }
  // The boot sector comes straight from the file, whereas the reader fetches the root through the
  // open store, so the caller must have this same path open. The preset text survives when no
  // label is stored, which lets a test tell "none found" from an empty label.
  std::string rootLabel(const std::string &path, BOOL *found)
  {
    char label[12] = "unchanged";

    memcpy(boot_, fsimg::bytesAt(path, 0, 512).data(), 512);
    *found = qrnFatRootLabel(boot_, 0, label);
    return trimmed(label);
  }

  BYTE  boot_[512] = {};
  BYTE *saved_     = nullptr;
};

TEST_F(FatLabel, RootLabelIsWhatFatlabelShows)
{
  struct Case
  {
    const char *image;
    USHORT      bps;
  } cases[] = {{"f12floppy.img", 512}, {"f16.img", 512}, {"f32.img", 512}, {"f32s4k.img", 4096}};

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.image);
    Image img(c.image, c.bps);
    BOOL  found;

    // mlabel changes the file behind the open store's back, so the image is reopened before the
    // root is read through it.
    fsimg::tool("mlabel -i " + shellQuote(img.path()) + " ::MY_LABEL");
    img.reopen();
    EXPECT_EQ(rootLabel(img.path(), &found), trimmed(fsimg::tool("fatlabel " + shellQuote(img.path()))));
    EXPECT_TRUE(found);
  }
}

// Each row replaces the first root entries of a fresh volume. An entry starting with 0 does not
// end the search, and attribute 0x0F counts as a long-name slot only with cluster 0: the same
// attribute with cluster 5 is taken as a label.
TEST_F(FatLabel, PatchedRoots)
{
  struct Case
  {
    const char                    *name;
    std::vector<std::vector<BYTE>> entries;    // from root entry 0 on
    const char                    *expect;     // nullptr: none found
  } cases[] = {
    {"label_after_deleted_entries",
     {entry("GONE    TXT", 0x20, 3, 0xE5), entry("GONE2   TXT", 0x20, 4, 0xE5), entry("PATCHED    ", 0x08)}, "PATCHED"},
    {"label_behind_a_free_entry", {std::vector<BYTE>(32, 0), entry("HIDDENLBL  ", 0x08)}, "HIDDENLBL"},
    {"long_name_slot_is_no_label", {entry("\x41" "a\0b\0c\0d\0e", 0x0F, 0), entry("REAL       ", 0x08)}, "REAL"},
    {"slot_attribute_with_cluster_is_a_label", {entry("ODDLABEL   ", 0x0F, 5)}, "ODDLABEL"},
    {"deleted_label", {entry("OLDLABEL   ", 0x08, 0, 0xE5)}, nullptr},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    Image       img("f16.img");
    std::string path = fresh(img, "v.img", "-F 16");
    BOOL        found;

    // Has to come before the patches, which take the root's position from the record: entry 2
    // lands at Root * 512 + 64.
    fsimg::fillFatRecord(path);
    for (size_t i = 0; i < c.entries.size(); i++)
    {
      fsimg::patch(path, fat->Root * 512 + i * 32, c.entries[i]);
    }
    img.close();
    Image vol(path, 512, false, true);
    std::string label = rootLabel(path, &found);

    EXPECT_EQ(found, c.expect != nullptr);
    EXPECT_EQ(label, c.expect ? c.expect : "unchanged");
    if (std::string(c.name) == "label_after_deleted_entries")
    {
      EXPECT_EQ(trimmed(fsimg::tool("fatlabel " + shellQuote(path))), "PATCHED");
    }
  }
}

// Only the root's first cluster is searched for a label. The first check proves that the label is
// found in its usual place, so the later miss is due to the move alone.
TEST_F(FatLabel, Fat32LabelInTheSecondRootClusterIsNotFound)
{
  Image img("f32root2.img");
  BOOL  found;

  fsimg::fillFatRecord(img.path());
  ASSERT_EQ(rootLabel(img.path(), &found), "ROOTLABEL");

  // Move the label entry into a free entry of the second root cluster.
  ULONG second = 0;
  {
    // Turns the root's sector back into a cluster number; a root right at the start of the data
    // area gives 2. Its FAT32 entry lies four bytes per cluster into the FAT, here at byte 8, and
    // names the second root cluster.
    ULN64             rootCl = (fat->Root - fat->ClTwo) / fat->ClustSize + 2;
    std::vector<BYTE> fatBytes = fsimg::bytesAt(img.path(), fat->Fat1 * 512 + rootCl * 4, 4);

    second = fatBytes[0] | (fatBytes[1] << 8) | (fatBytes[2] << 16) | (fatBytes[3] << 24);
  }
  std::vector<BYTE> root = fsimg::bytesAt(img.path(), fat->Root * 512, 512);
  std::vector<BYTE> next = fsimg::bytesAt(img.path(), qrnFatClusterLsn(second) * 512, 512);
  size_t            from = 0;
  size_t            to   = 0;

  // Both searches stop at 512 when nothing fits, and the two asserts then end the test before
  // anything is patched at a wrong offset.
  while ((from < 512) && !(root[from + 11] == 0x08))
  {
    from += 32;
  }
  while ((to < 512) && (next[to] != 0))
  {
    to += 32;
  }
  ASSERT_LT(from, 512u);
  ASSERT_LT(to, 512u);
  fsimg::patch(img.path(), qrnFatClusterLsn(second) * 512 + to, std::vector<BYTE>(root.begin() + from, root.begin() + from + 32));
  fsimg::patch(img.path(), fat->Root * 512 + from, {0xE5});
  img.reopen();
  rootLabel(img.path(), &found);
  EXPECT_FALSE(found);
}

TEST_F(FatLabel, SetLabelOverTheLabelEntry)
{
  Image img("f16.img");

  fsimg::tool("mlabel -i " + shellQuote(img.path()) + " ::OLDLABEL");
  // Byte 43 is where a FAT16 boot sector keeps its eleven-byte label. It is set to the new name
  // beforehand, so only the root still holds the old one.
  fsimg::patch(img.path(), 43, std::vector<BYTE>{'D', 'A', 'T', 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  img.reopen();
  fsimg::fillFatRecord(img.path());
  memcpy(boot_, fsimg::bytesAt(img.path(), 0, 512).data(), 512);

  qrntest::PrintCapture out;
  char                  label[] = "DATA";

  EXPECT_EQ(qrnFatSetAltBrecLabel(0, 0, label, nullptr), rc_ok);
  EXPECT_NE(out.text().find("New  Volume label : 'DATA' synchronized to ROOT directory\n"), std::string::npos);
  // Closed first, so that fatlabel and the reopened image both see what is in the file and not a
  // state held by the store.
  img.close();
  EXPECT_EQ(trimmed(fsimg::tool("fatlabel " + shellQuote(img.path()))), "DATA");
  BOOL found;
  Image again(img.path(), 512, false, true);
  char got[12] = "";
  EXPECT_TRUE(qrnFatRootLabel(boot_, 0, got));
  EXPECT_STREQ(got, "DATA       ");
  EXPECT_EQ(fsimg::run("fsck.fat -n " + shellQuote(img.path())).exitCode, 0);
  (void)found;
}

TEST_F(FatLabel, SetLabelTakesTheFirstDeletedEntry)
{
  Image       img("f16.img");
  std::string path = fresh(img, "v.img", "-F 16");
  std::string data = img.file("data.bin");

  // Creating and deleting a file with content leaves entry 0 marked 0xE5 but with old cluster and
  // size bytes. 5000 is 0x1388, so bytes 28 and 29 start out as 88 and 13, and the later zero
  // check would notice if they were kept.
  qrntest::writeFile(data, std::string(5000, 'x'));
  fsimg::tool("mcopy -i " + shellQuote(path) + " " + shellQuote(data) + " ::/DATA.BIN");
  fsimg::tool("mdel -i " + shellQuote(path) + " ::/DATA.BIN");
  Image vol(path, 512, false, true);

  fsimg::fillFatRecord(path);
  // The label command has set the boot record's label before.
  fsimg::patch(path, 43, std::vector<BYTE>{'D', 'A', 'T', 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  memcpy(boot_, fsimg::bytesAt(path, 0, 512).data(), 512);
  ASSERT_EQ(fsimg::bytesAt(path, fat->Root * 512, 1)[0], 0xE5);

  char label[] = "DATA";
  EXPECT_EQ(qrnFatSetAltBrecLabel(0, 0, label, nullptr), rc_ok);
  vol.close();
  std::vector<BYTE> e = fsimg::bytesAt(path, fat->Root * 512, 32);

  EXPECT_EQ(std::string(e.begin(), e.begin() + 11), "DATA       ");
  EXPECT_EQ(e[11], 0x08);
  EXPECT_EQ(e[26] | e[27] | e[28] | e[29], 0) << "cluster and size cleared";
  EXPECT_EQ(trimmed(fsimg::tool("fatlabel " + shellQuote(path))), "DATA");
  qrntest::RunResult r = fsimg::run("fsck.fat -n " + shellQuote(path));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(FatLabel, FullRootOrReadOnlyStoreWritesNothing)
{
  Image       img("f16.img");
  std::string path = fresh(img, "v.img", "-F 12 -r 16", "1440");
  std::string data = img.file("d.txt");

  qrntest::writeFile(data, "x");
  // With -r 16 the root is one sector of 16 entries, and these files take them all; no free or
  // deleted entry is left for a label.
  for (int i = 0; i < 16; i++)
  {
    fsimg::tool("mcopy -i " + shellQuote(path) + " " + shellQuote(data) + " ::/F" + std::to_string(i) + ".TXT");
  }
  std::string sum = fsimg::sha256(path);
  char        label[] = "DATA";
  {
    // The inner scope closes the store before the file is hashed again.
    Image vol(path, 512, false, true);

    fsimg::fillFatRecord(path);
    memcpy(boot_, fsimg::bytesAt(path, 0, 512).data(), 512);
    EXPECT_EQ(qrnFatSetAltBrecLabel(0, 0, label, nullptr), rc_cmd_failed);
  }
  EXPECT_EQ(fsimg::sha256(path), sum);

  // Frees an entry, so that a lack of room can no longer be the reason for the refusal and only
  // the read-only store remains. The hash is taken anew because mdel changed the image.
  fsimg::tool("mdel -i " + shellQuote(path) + " ::/F3.TXT");
  sum = fsimg::sha256(path);
  {
    Image vol(path, 512, true, true);

    EXPECT_NE(qrnFatSetAltBrecLabel(0, 0, label, nullptr), rc_ok);
  }
  EXPECT_EQ(fsimg::sha256(path), sum);
}
}
