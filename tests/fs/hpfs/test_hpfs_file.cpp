// HPFS file data in-process: the allocation walk over fnode and
// allocation-sector trees (all slots, the length that ends it, loops), the
// sector space with EAs, the allocation check, and the text helpers.
#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"
#include "tools/sspace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
using hpfsgen::Writer;

// Each test builds a volume in memory with Writer, patches single sectors through w.at(), and only
// then calls open(). A patch made after open() would not be in the image under test. TearDown
// closes the mode before the stores it reads through.
class HpfsFile : public ::testing::Test
{
protected:
  // An ASSERT that fails in here returns from open() only, and the test body carries on after it.
  void open(Writer &w)
  {
    ASSERT_TRUE(w.write(dir_.file("h.img")));

    ASSERT_EQ(qrntest::openImageStore(dir_.file("h.img"), TRUE), rc_ok);
    ASSERT_EQ(qrnHpfsInit(""), rc_ok);
  }
  void TearDown() override
  {
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
  }
  // The runs as (LSN, sectors), and the walk's result.
  ULONG space(ULONG fnode, std::vector<std::pair<ULONG, ULONG>> *runs, QRNISPACE *is = nullptr)
  {
    // A caller that passes no record gets this one, and its EA list is freed below. A caller that
    // passes its own record takes over eadata and must free it.
    QRNISPACE local = {};
    QRNISPACE *s    = (is != nullptr) ? is : &local;
    ULONG      rc   = qrnHpfsGetAllocSpace(fnode, 0, nullptr, s);

    // The runs are copied out whatever rc says, so a test can also look at what a failed walk had
    // gathered.
    for (ULONG i = 0; i < s->chunks; i++)
    {
      runs->push_back({(ULONG)s->space[i].start, (ULONG)s->space[i].size});
    }
    // The run array is freed here for every caller, so only the EA fields of a passed record may
    // be used afterwards.
    OvFreeMemory(s->space);
    if (is == nullptr)
    {
      OvFreeMemory(local.eadata);
    }
    return rc;
  }

  qrntest::TempDir dir_;
};

TEST_F(HpfsFile, SpaceFollowsEveryRunInFileOrder)
{
  Writer w(40000);

  w.build();
  ULONG one   = w.addFile("", "ONE.BIN", std::string(1000, '1'));
  // 24 sectors in 8 runs give 3 sectors a run and fill the fnode's own slots. The 15 runs of the
  // next file no longer fit there and need an allocation sector.
  ULONG eight = w.addFile("", "EIGHT.BIN", std::string(8 * 512 * 3, '8'), 1, 1, 1, 8);
  ULONG tree  = w.addFile("", "TREE.BIN", std::string(512 * 30, 'T'), 1, 1, 1, 15);
  ULONG slack = w.addFile("", "SLACK.BIN", std::string(512 * 4, 'S'), 1, 1, 1, 4);
  ULONG empty = w.addFile("", "EMPTY.BIN", "");
  w.finish();
  // The used count says 1, the free slots hold the other runs.
  w.at(slack)[0x3C] = 7;
  // 7 free and 1 used still add up to the 8 slots of an fnode. Only the file length, 4 sectors
  // against 1 in the first run, tells the walk to go on into the other slots.
  w.at(slack)[0x3D] = 1;
  open(w);
  const hpfsgen::Manifest &m = w.manifest();

  struct { const char *what; ULONG fnode; ULONG runs; ULONG sectors; } cases[] =
  {
    {"one run of 2 sectors", one, 1, 2},
    {"eight runs in the fnode", eight, 8, 24},
    {"fifteen runs below an allocation sector", tree, 15, 30},
    {"runs in the free slots", slack, 4, 4},
    {"no data", empty, 0, 0},
  };
  for (const auto &c : cases)
  {
    std::vector<std::pair<ULONG, ULONG>> runs;
    const hpfsgen::Entry *e = nullptr;

    for (const auto &x : m.entries)
    {
      // e stays null when no entry has this fnode, and it is used unchecked below, so each case
      // needs a file that is in the manifest.
      e = (x.fnode == c.fnode) ? &x : e;
    }
    ASSERT_EQ(space(c.fnode, &runs), rc_ok) << c.what;
    // This has to be an ASSERT: the loop below indexes the manifest's runs by the position in this
    // list.
    ASSERT_EQ(runs.size(), c.runs) << c.what;
    ULONG total = 0;

    for (size_t i = 0; i < runs.size(); i++)
    {
      EXPECT_EQ(runs[i].first, e->runs[i]) << c.what << " run " << i;
      total += runs[i].second;
    }
    EXPECT_EQ(total, c.sectors) << c.what;
  }
  std::vector<std::pair<ULONG, ULONG>> none;

  // rootDir is the sector of the root's directory block, not of its fnode (that is m.root), so the
  // walk must refuse it.
  EXPECT_EQ(space(m.rootDir, &none), rc_invalid_data);
}

// The EAs the space returns, read from the gathered list, against the ones
// the writer put there: in the fnode, in an external run, and with values
// in runs of their own.
TEST_F(HpfsFile, SpaceCarriesTheEasOfTheManifest)
{
  Writer      w(40000);
  std::string icon(1300, 0);

  for (size_t i = 0; i < icon.size(); i++)
  {
    // 31 is odd, so every 256 bytes in a row hold each byte value once, zero included. A value
    // handled as a C string would come back cut short.
    icon[i] = (char)(i * 31 + 7);
  }
  w.build();
  ULONG internal = w.addFile("", "INTERNAL.TXT", "i");
  ULONG external = w.addFile("", "EXTERNAL.TXT", std::string(600, 'e'));
  ULONG runs     = w.addFile("", "RUNS.TXT", "r");
  ULONG none     = w.addFile("", "NONE.TXT", "n");
  // The prefix holds a zero byte, hence the explicit length 4. It is the OS/2 ASCII type 0xFFFD
  // followed by the length 0x000C, the 12 characters of the text.
  w.setEas(internal, {{".LONGNAME", std::string("\xFD\xFF\x0C\x00", 4) + "A long name."}, {".TYPE", "Plain Text"}},
           false);
  std::vector<hpfsgen::Ea> many;

  for (int i = 0; i < 12; i++)
  {
    // The values run from 40 to 51 bytes, 546 in all, so the external list is longer than one
    // sector.
    many.push_back({std::string("USER.ATTR") + std::to_string(i), std::string(40 + i, (char)('A' + i))});
  }
  w.setEas(external, many, true);
  // The third member puts the icon's 1300 bytes in a run of their own, while .SUBJECT stays in the
  // list; the gathered list must show both alike.
  w.setEas(runs, {{".ICON", icon, true}, {".SUBJECT", "inline beside a run"}}, false);
  ULONG huge = w.addFile("", "HUGE.TXT", "h");
  w.finish();
  Writer::put32(w.at(huge) + 0x2C, 0x7FFFFFFF);        // an external list of 2 GiB: damage, not read
  Writer::put32(w.at(huge) + 0x30, 100);
  open(w);
  const hpfsgen::Manifest &m = w.manifest();
  QRNISPACE                            damaged = {};
  std::vector<std::pair<ULONG, ULONG>> one;

  EXPECT_EQ(space(huge, &one, &damaged), rc_invalid_data);
  const BYTE *gathered = damaged.eadata;             // the record is packed: fields are copied out

  EXPECT_EQ(gathered, nullptr);
  // Only the EA fields are damaged, so the file's single data run is still returned along with the
  // error.
  EXPECT_EQ(one.size(), 1u);

  for (ULONG f : {internal, external, runs, none})
  {
    const hpfsgen::Entry *e = nullptr;

    for (const auto &x : m.entries)
    {
      e = (x.fnode == f) ? &x : e;
    }
    SCOPED_TRACE(e->path);
    QRNISPACE                            is = {};
    std::vector<std::pair<ULONG, ULONG>> ignored;

    ASSERT_EQ(space(f, &ignored, &is), rc_ok);
    std::vector<std::pair<std::string, std::string>> got, want;

    for (const hpfsgen::Ea &ea : e->eas)
    {
      want.push_back({ea.name, ea.value});
    }
    const BYTE *l    = is.eadata;                  // the record is packed: fields are copied out
    ULONG       size = is.easize;
    USHORT      kind = is.eakind;

    if (e->eas.empty())
    {
      EXPECT_EQ(l, nullptr);
      EXPECT_EQ(size, 0u);
      continue;
    }
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(kind, QRN_EA_OS2);
    // The list starts with its total length, low byte first, and that length counts its own 4
    // bytes. This is why the entries start at offset 4 and are checked against total.
    ULONG       total = l[0] | (l[1] << 8) | (l[2] << 16) | ((ULONG)l[3] << 24);

    for (ULONG off = 4; off + 8 <= total;)
    {
      ULONG next = l[off] | (l[off + 1] << 8) | (l[off + 2] << 16) | ((ULONG)l[off + 3] << 24);
      // An entry is next (4 bytes), flags (1), name length (1), value length (2), the name, a zero
      // byte, the value. For .TYPE, n is 5: the name starts at off + 8, the zero is at off + 13
      // and the value starts at off + 14.
      ULONG n    = l[off + 5], v = l[off + 6] | (l[off + 7] << 8);

      got.push_back({std::string((const char *)l + off + 8, n), std::string((const char *)l + off + 9 + n, v)});
      if (next == 0)
      {
        break;
      }
      // next counts from the start of this entry, not of the list; 0 marks the last one.
      off += next;
    }
    EXPECT_EQ(got, want);
    OvFreeMemory(is.eadata);
  }
}

TEST_F(HpfsFile, DamagedAndLoopingTreesEndTheWalk)
{
  Writer w(16384);

  w.build();
  ULONG tree = w.addFile("", "TREE.BIN", std::string(512 * 20, 'T'), 1, 1, 1, 10);
  ULONG loop = w.addFile("", "LOOP.BIN", std::string(512 * 20, 'L'), 1, 1, 1, 10);
  w.finish();
  // Ten runs exceed the fnode's 8 slots, so its tree holds node entries instead. The first one
  // starts at 0x40 with a file sector bound, and the allocation sector's number follows at 0x44.
  ULONG treeAlloc = Writer::get(w.at(tree) + 0x44);
  ULONG loopAlloc = Writer::get(w.at(loop) + 0x44);

  Writer::put32(w.at(treeAlloc), 0x12345678);          // no longer an allocation sector
  BYTE *a = w.at(loopAlloc);                           // a node entry that names itself
  a[0x0C] = HPFS_BT_NODE;
  // 59 free and 1 used make the 60 node entries of 8 bytes an allocation sector can hold, so the
  // counts are valid and only the pointer is wrong.
  a[0x10] = 59;
  a[0x11] = 1;
  // The highest bound covers every file sector, so the lookup is led into this entry and back to
  // the same sector.
  Writer::put32(a + 0x14, 0xFFFFFFFF);
  Writer::put32(a + 0x18, loopAlloc);
  open(w);

  for (ULONG f : {tree, loop})
  {
    std::vector<std::pair<ULONG, ULONG>> runs;

    EXPECT_EQ(space(f, &runs), rc_invalid_data) << f;
    BYTE *fn   = nullptr;
    char  type = 0;
    ULONG total = 0, bad = 0, first = 0;

    // The fnode sector itself is intact in both files, so reading it succeeds and the damage shows
    // only when its tree is followed.
    ASSERT_EQ(qrnHpfsReadChkFnode(f, &type, &fn), rc_ok);
    // Everything counts as unreliable.
    EXPECT_EQ(qrnHpfsFnodeCheckAlloc(fn, "", type, &total, &bad, &first), rc_invalid_data);
    // 20 is the file length in sectors, which is known even though the tree gives no usable runs.
    EXPECT_EQ(total, 20u);
    EXPECT_EQ(bad, 20u);
    OvFreeMemory(fn);
  }
}

// HPFS has no holes: a file length past the runs (one patched fnode field)
// saves what the runs hold, says so and fails; a whole file saves as is.
TEST_F(HpfsFile, LengthBeyondTheRunsSavesWhatTheyHold)
{
  Writer w(16384);

  w.build();
  std::string one(1000, '1'), eight(8 * 512 * 3, '8'), whole(700, 'W');
  ULONG       oneF   = w.addFile("", "ONE.BIN", one);
  ULONG       eightF = w.addFile("", "EIGHT.BIN", eight, 1, 1, 1, 8);
  ULONG       wholeF = w.addFile("", "WHOLE.BIN", whole);
  w.finish();
  // Offset 0xA0 holds the file length. The 1000 bytes occupy 2 sectors, so 1024 bytes can be
  // saved; the next file is just one byte longer than its 12288.
  Writer::put32(w.at(oneF) + 0xA0, 0xFFFFFFFF);
  Writer::put32(w.at(eightF) + 0xA0, 8 * 512 * 3 + 1);
  open(w);

  struct
  {
    const char        *name;
    ULONG              fnode;
    const std::string &data;
    ULONG              rc;
    size_t             size;               // of the saved file
    const char        *said;
  } cases[] = {
    {"ONE.BIN", oneF, one, rc_invalid_data, 1024, "size 4294967295 in the entry, 1024 in its clusters: saved 1024\n"},
    {"EIGHT.BIN", eightF, eight, rc_invalid_data, 12288, "size 12289 in the entry, 12288 in its clusters: saved 12288\n"},
    {"WHOLE.BIN", wholeF, whole, rc_ok, 700, nullptr},
  };
  std::string out = dir_.file("out");

  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    QRNRECOVOPTS          opts = {0, 0, 0, 0, 0, "", "", nullptr};
    qrntest::PrintCapture said;

    EXPECT_EQ(qrnHpfsFnodeSaveAs(c.fnode, 0, (char *)out.c_str(), &opts), c.rc) << said.text();
    EXPECT_EQ(said.text().find("in its clusters") != std::string::npos, c.said != nullptr) << said.text();
    if (c.said != nullptr)
    {
      EXPECT_NE(said.text().find(c.said), std::string::npos) << said.text();
    }
    std::ifstream in(out + "/" + c.name, std::ios::binary);
    std::string   got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    EXPECT_EQ(got.size(), c.size);
    // Only the known data is compared: in ONE.BIN the last 24 of the 1024 bytes are the unused
    // rest of the second sector.
    EXPECT_TRUE(got.compare(0, c.data.size(), c.data) == 0);
  }
}

TEST_F(HpfsFile, CheckCountsSectorsTheFileDoesNotOwn)
{
  Writer w(16384);

  w.build();
  ULONG f13 = w.addFile("", "THIRTEEN.BIN", std::string(512 * 13, 'x'), 1, 1, 1, 3);
  ULONG del = w.addFile("", "DELETED.BIN", std::string(512 * 10, 'd'));
  ULONG big = w.addFile("", "BEYOND.BIN", std::string(512 * 2, 'b'));
  w.finish();
  const hpfsgen::Manifest &m = w.manifest();
  const hpfsgen::Entry *d = m.find("DELETED.BIN");

  Writer::put32(w.at(del), 0);
  // For a deleted file the check is turned round: sectors still free are good, and those in use
  // again count as bad, here 3 of 10.
  w.release(d->runs[0], 10);
  w.use(d->runs[0] + 2, 3);                             // three taken over again
  // Offset 0x48 is the start of the first run. Two sectors from 16383 end one past the volume's
  // last sector, and both count as bad, not just the outer one.
  Writer::put32(w.at(big) + 0x48, 16383);               // the second sector lies past the end
  open(w);

  struct { const char *what; ULONG fnode; const char *opts; ULONG rc; ULONG total; ULONG bad; ULONG first; } cases[] =
  {
    {"a file in three runs", f13, "", rc_ok, 13, 0, m.find("THIRTEEN.BIN")->runs[0]},
    {"sizes only", f13, "s", rc_ok, 13, 0, m.find("THIRTEEN.BIN")->runs[0]},
    {"a deleted file, three sectors reused", del, "", rc_invalid_data, 10, 3, d->runs[0]},
    {"a run past the end", big, "", rc_psn_limit, 2, 2, 16383},
    {"a directory", m.root, "", rc_ok, 4, 0, m.rootDir},
  };
  for (const auto &c : cases)
  {
    BYTE *fn   = nullptr;
    char  type = 0;
    ULONG total = 0, bad = 0, first = 0;

    ASSERT_EQ(qrnHpfsReadChkFnode(c.fnode, &type, &fn), rc_ok) << c.what;
    EXPECT_EQ(qrnHpfsFnodeCheckAlloc(fn, c.opts, type, &total, &bad, &first), c.rc) << c.what;
    EXPECT_EQ(total, c.total) << c.what;
    EXPECT_EQ(bad, c.bad) << c.what;
    EXPECT_EQ(first, c.first) << c.what;
    OvFreeMemory(fn);
  }
}

TEST(HpfsText, TimesAndEntryFlags)
{
  char text[128];

  EXPECT_STREQ(qrnHpfsTime2str(0, text), "-00000000-00000000-");
  // 0x5F5E1000 is 1600000000 seconds after 1970, and the text is that moment in UTC.
  EXPECT_STREQ(qrnHpfsTime2str(0x5F5E1000, text), "2020-09-13 12:26:40");
  // Each letter has a fixed column, blank when its bit is clear. 0xF2 sets all five bits; 0x0D
  // sets only bits that have no letter.
  struct { BYTE flags; const char *text; } cases[] =
  {
    {0x00, "     "}, {0x10, "E    "}, {0x80, " N   "}, {0x02, "  A  "}, {0x20, "   X "}, {0x40, "    S"},
    {0xF2, "ENAXS"}, {0x0D, "     "},
  };
  for (const auto &c : cases)
  {
    // The leading character shows that the text is appended to what the buffer already holds.
    char out[16] = ">";

    EXPECT_STREQ(qrntrHpfsAttrib(out, c.flags), (std::string(">") + c.text).c_str()) << (int)c.flags;
  }
}
} // namespace

namespace
{
// Resizing in-process: the counts written, the band rounding when the new
// last band keeps its bitmap at its end, and growth past the mapped bands.
TEST(HpfsResize, WritesTheNewCounts)
{
  // A band is 16384 sectors. 20000 falls in band 1, whose bitmap at 32764 would be cut off, so the
  // superblock gets 16384. 40000 sectors use three bands, which reach to 49152: 48000 fits, 50000
  // would need a fourth.
  struct { const char *what; ULN64 size; bool lateBitmap; ULONG rc; ULONG sectors; const char *text; } cases[] =
  {
    {"shrink inside a band", 30000, false, rc_ok, 30000, "HPFS filesys-size : "},
    {"shrink where the bitmap ends the band", 20000, true, rc_ok, 16384, "Rounded down nett size to nearest 8MB band"},
    {"grow inside the mapped bands", 48000, false, rc_ok, 48000, "after resizing"},
    {"grow past them", 50000, false, rc_cmd_failed, 40000, "can grow only inside its bands"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    qrntest::TempDir dir;
    Writer           w(40000);

    w.build();
    if (c.lateBitmap)
    {
      // Band 1 keeps its bitmap in its last 4 sectors.
      memcpy(w.at(2 * HPFS_BAND - 4), w.at(HPFS_BAND), 4 * HPFS_SECTOR);
      // Sector 20 lists the bitmap sector of each band in 4 bytes, so band 1 is at offset 4.
      Writer::put32(w.at(20) + 4, 2 * HPFS_BAND - 4);
    }
    ASSERT_TRUE(w.write(dir.file("h.img")));

    ASSERT_EQ(qrntest::openImageStore(dir.file("h.img"), FALSE), rc_ok);
    ASSERT_EQ(qrnHpfsInit(""), rc_ok);
    BYTE boot[HPFS_SECTOR];

    memcpy(boot, w.at(0), sizeof(boot));
    qrna->boot    = boot;
    qrna->minSize = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(qrnHpfsTruncate(c.size, 0, nullptr, nullptr), c.rc);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
    // boot is a local array of this pass, so the global pointer must not outlive it.
    qrna->boot = nullptr;

    std::ifstream in(dir.file("h.img"), std::ios::binary);
    std::vector<BYTE> v((std::istreambuf_iterator<char>(in)), {});
    // Three bytes are enough, as every count here is below 2^24. The refused growth must leave the
    // old 40000 in place.
    ULONG sectors = v[16 * 512 + 0x10] | (v[16 * 512 + 0x11] << 8) | (v[16 * 512 + 0x12] << 16);
    ULONG bootSmall = v[0x13] | (v[0x14] << 8);
    ULONG bootLarge = v[0x20] | (v[0x21] << 8) | (v[0x22] << 16);

    EXPECT_EQ(sectors, c.sectors);
    if (c.rc == rc_ok)
    {
      // The boot record takes the size asked for, in its 16-bit field when it fits.
      EXPECT_EQ(bootSmall, (c.size <= 0xFFFF) ? (ULONG)c.size : 0);
      EXPECT_EQ(bootLarge, (c.size <= 0xFFFF) ? 0 : (ULONG)c.size);
      EXPECT_EQ(v[17 * 512 + 8] & 1, 1);                 // dirty until checked
    }
  }
}
} // namespace
