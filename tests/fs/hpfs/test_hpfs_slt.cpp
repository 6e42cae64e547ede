// The HPFS lookup table on generated volumes: every structure and file run
// of the manifest is an area with its type and owner, damage becomes an
// area with the flag that explains it, and the walk ends on loops and on
// trees deeper than it follows.
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"
#include "tests/support/withcommand.h"
#include "tools/slt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
using hpfsgen::Writer;

// Shared steps of the tests below. The open store, the HPFS state and the lookup table are
// globals, so the order matters: fill a Writer, open() it, build() the table, then query it with
// at() or qrnSlTableEntry(). TearDown() has to run before another volume is opened.
class HpfsSlt : public ::testing::Test
{
protected:
  // Returns void because the ASSERT macros leave the function with a plain return.
  void open(Writer &w)
  {
    ASSERT_TRUE(w.write(dir_.file("h.img")));

    ASSERT_EQ(qrntest::openImageStore(dir_.file("h.img"), FALSE), rc_ok);
    ASSERT_EQ(qrnHpfsInit(""), rc_ok);
  }
  // The capture lives until the end of the function, so a table that does not become ready fails
  // with the text printed while it was built.
  void build()
  {
    qrntest::PrintCapture cap;

    qrntest::withCommand("slt", [] { qrnSlTableCreate(qrna->modeRecord); });
    ASSERT_EQ(qrnSlTableStatus(nullptr), QRN_SLT_READY) << cap.text();
  }
  // Undoes open() and build() in reverse: table, filesystem, then stores. The damage test also
  // calls it by hand, and gtest calls it again afterwards, so it has to cope with nothing being
  // open.
  void TearDown() override
  {
    qrnSlTableReset();
    (void)qrnHpfsClose(0, 0, nullptr, nullptr);
    qrntest::closeStoresAndMappings();
  }
  // The area holding a sector: its type, owner and flags.
  struct Area
  {
    bool  found = false;
    BYTE  type  = 0;
    ULN64 ref   = 0;
    ULONG flags = 0;
  };
  // Scans the table until the entry pointer is null. A match on a directory band or on the space
  // beyond the volume is kept while the scan goes on, and a more specific match replaces it and
  // stops the scan. The result is thus the same whether the band comes before or after the
  // structure inside it.
  static Area at(ULN64 lsn)
  {
    Area a;

    for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
    {
      // A start of ~0 names no sector and is skipped; a size of ~0 reaches from the start without
      // end. Otherwise the end is exclusive: start 100 with size 4 covers 100 to 103. Free areas
      // are passed over, so a sector lying just in free space comes back with found false.
      if ((e->start != ~0ULL) && (e->start <= lsn) && ((e->size == ~0ULL) || (lsn < e->start + e->size)) &&
          (e->type != QRN_SLT_FREE))
      {
        a = {true, e->type, e->ref, e->flags};
        if ((e->type != ST_DBAND) && (e->type != QRN_SLT_BEYOND))
        {
          break;                           // the band itself only when nothing inside names the sector
        }
      }
    }
    return a;
  }

  qrntest::TempDir dir_;
};

// On a volume with a partial last band, and on a sparse one of 123 bands
// with files in a far band.
class HpfsSltSizes : public HpfsSlt, public ::testing::WithParamInterface<ULONG>
{
};

TEST_P(HpfsSltSizes, EveryManifestAreaHasItsTypeAndOwner)
{
  Writer w(GetParam());

  w.build();
  w.addDir("", "OS2");
  w.addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n");
  w.addFile("", "A_TWENTY_CHAR_NAME.X", std::string(1000, 'L'));
  w.addFile("", "SPLIT.BIN", std::string(20 * 512, 's'), 0x5F5E1000, 0x5F5E2000, 0x5F5E0000, 4);
  w.addFile("", "TREE.BIN", std::string(40 * 512, 't'), 0x5F5E1000, 0x5F5E2000, 0x5F5E0000, 12);
  w.addDir("", "MANY");
  // Sizes run from 1 to 901 bytes, so F0 to F5 fit one 512-byte sector and F6 to F9 need two.
  for (int i = 0; i < 10; i++)
  {
    char name[16];

    snprintf(name, sizeof(name), "F%d.TXT", i);
    w.addFile("MANY", name, std::string(i * 100 + 1, 'm'));
  }
  // A band is 16384 sectors, so the limit is sector 327680: the 2000000-sector volume gets the far
  // file, the 40000-sector one has no such band.
  if (GetParam() > 20 * HPFS_BAND)
  {
    w.allocFrom(20 * HPFS_BAND + 100);
    w.addFile("", "FAR.BIN", std::string(30 * 512, 'f'), 0x5F5E1000, 0x5F5E2000, 0x5F5E0000, 3);
  }
  ULONG eaFile = w.addFile("", "EAS.TXT", "e");
  ULONG eaDir  = w.addDir("", "EADIR");
  std::vector<hpfsgen::Ea> many;

  for (int i = 0; i < 12; i++)
  {
    many.push_back({std::string("USER.ATTR") + std::to_string(i), std::string(40, 'v'), i == 3});
  }
  // The true flags decide the area counts checked at the end: .ICON gives EAS.TXT one value run,
  // while EADIR gets a run for its list and one for USER.ATTR3.
  w.setEas(eaFile, {{".LONGNAME", "a long name"}, {".ICON", std::string(1200, 'i'), true}}, false);
  w.setEas(eaDir, many, true);
  w.finish(3);
  open(w);
  build();
  const hpfsgen::Manifest &m = w.manifest();

  struct Fixed
  {
    ULONG lsn;
    BYTE  type;
    ULN64 ref;
  };
  // The owner is the sector of the structure that points here, ~0 for the three at fixed places.
  // Owners chain: code-page data belongs to the code-page info, which belongs to the spare block
  // at 17. Sectors count from 0, so m.sectors is the first one past the end.
  const Fixed fixed[] = {
    {1, ST_MINIF, ~0ULL},
    {16, ST_SUPER, ~0ULL},
    {17, ST_SPARE, ~0ULL},
    {m.bitmapTable, ST_BMTAB, 16},
    {m.dirBandMap, ST_DBMAP, 16},
    {m.hotfix, ST_HOTFT, 17},
    {m.cpInfo, ST_CPINF, 17},
    {m.cpData, ST_CPDAT, m.cpInfo},
    {m.root, ST_FNDIR, 16},
    {m.rootDir, ST_DIRBL, m.root},
    {m.sectors, QRN_SLT_BEYOND, 16},
  };
  for (const Fixed &f : fixed)
  {
    SCOPED_TRACE("lsn " + std::to_string(f.lsn));
    Area a = at(f.lsn);

    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.type, f.type);
    EXPECT_EQ(a.ref, f.ref);
    EXPECT_EQ(a.flags, 0u);
  }
  for (ULONG b : m.bandBitmaps)
  {
    EXPECT_EQ(at(b).type, ST_BMDAT) << b;
    EXPECT_EQ(at(b).ref, m.bitmapTable);
  }
  for (const auto &[lsn, type] : m.types)
  {
    if ((type == ST_FNDDE) || (type == ST_FNDDF) || (lsn == 0))
    {
      continue;                            // deleted fnodes and the boot record are no area of the tree
    }
    SCOPED_TRACE("structure " + std::to_string(lsn));
    EXPECT_EQ(at(lsn).type, type);
  }
  for (const hpfsgen::Entry &e : m.entries)
  {
    SCOPED_TRACE(e.path);
    Area f = at(e.fnode);

    EXPECT_EQ(f.type, e.dir ? ST_FNDIR : ST_FNODE);
    EXPECT_EQ(f.flags, 0u);
    if (e.dir)
    {
      EXPECT_EQ(at(e.topBlock).ref, e.fnode);
    }
    for (ULONG r : e.runs)
    {
      Area d = at(r);

      // The sum is an int, 0x49 + 0x80 = 0xC9; the cast brings it back to the type of the area's
      // field.
      EXPECT_EQ(d.type, (BYTE)('I' + 0x80));
      EXPECT_EQ(d.ref, e.fnode);
    }
    for (const auto &[lsn, count] : e.eaAreas)
    {
      // Checks both ends of the run, so an area that is too short fails as well: a run at 500 of 3
      // sectors is looked up at 500 and 502.
      for (ULONG s : {lsn, lsn + count - 1})
      {
        Area a = at(s);

        EXPECT_EQ(a.type, ST_HPEA) << s;
        EXPECT_EQ(a.ref, e.fnode) << s;
        EXPECT_EQ(a.flags, 0u) << s;
      }
    }
  }
  EXPECT_EQ(m.find("EAS.TXT")->eaAreas.size(), 1u);          // the value run
  EXPECT_EQ(m.find("EADIR")->eaAreas.size(), 2u);            // the list run and one value run
}

INSTANTIATE_TEST_SUITE_P(Volumes, HpfsSltSizes, ::testing::Values(40000u, 2000000u),
                         [](const auto &info) { return std::to_string(info.param); });

// Damage noted on the area it concerns, with the text that explains it.
TEST_F(HpfsSlt, DamageBecomesFlaggedAreas)
{
  struct Case
  {
    const char *name;
    // Runs after finish() and before open() writes the image, so the change reaches the file as
    // made.
    std::function<ULONG(Writer &, const hpfsgen::Manifest &)> damage;   // -> the sector to look at
    ULONG       flag;
    const char *text;
  };
  const Case cases[] = {
    {"fnode signature", [](Writer &w, const hpfsgen::Manifest &m)
     {
       ULONG f = m.find("FILE.TXT")->fnode;
       Writer::put32(w.at(f), 0x12345678);
       return f;
     }, 0x2000, "LSN does not point to a valid Fnode"},
    {"file length above the runs", [](Writer &w, const hpfsgen::Manifest &m)
     {
       ULONG f = m.find("FILE.TXT")->fnode;
       // The file holds four bytes; 5000 bytes would take ten sectors.
       Writer::put32(w.at(f) + 0xA0, 5000);
       return f;
     }, 0x10 | 0x40, "Filesize larger than allocated-space"},
    {"name in the fnode", [](Writer &w, const hpfsgen::Manifest &m)
     {
       ULONG f = m.find("FILE.TXT")->fnode;
       w.at(f)[0x0D] = 'X';
       return f;
     }, 0x04, "Fnode shortname does not match name in directory"},
    {"directory block signature", [](Writer &w, const hpfsgen::Manifest &m)
     {
       ULONG d = m.find("SUB")->topBlock;
       Writer::put32(w.at(d), 0);
       return d;
     }, 0x1000, "LSN does not point to a valid Directory block"},
    {"code-page data", [](Writer &w, const hpfsgen::Manifest &m)
     {
       Writer::put32(w.at(m.cpData), 0);
       return m.cpData;
     }, 0x20000, "CP-DATA sector"},
    {"superblock checksum", [](Writer &w, const hpfsgen::Manifest &)
     {
       // Flipping a bit changes the byte whatever it held, so the stored checksum no longer fits.
       w.at(16)[0x2C] ^= 1;
       return 16u;
     }, 0x100, "Incorrect checksum value"},
    {"down pointer back to the top block", [](Writer &w, const hpfsgen::Manifest &m)
     {
       // The last entry of SUB's top block points down to that block itself.
       ULONG  d   = m.find("SUB")->topBlock;
       BYTE  *blk = w.at(d);
       ULONG  at  = 0x14;
       // Steps from entry to entry by the 16-bit little-endian length at its start, until the flag
       // 0x08 marks the end entry.
       while (!(blk[at + 2] & 0x08))
       {
         at += blk[at] | (blk[at + 1] << 8);
       }
       ULONG len = blk[at] | (blk[at + 1] << 8);
       // A down pointer takes the last four bytes of an entry. Without one the entry grows by
       // four, say from 32 to 36 with the pointer at offset 32. Being the last entry, it has none
       // behind it to move.
       if (!(blk[at + 2] & 0x04))
       {
         blk[at + 2] |= 0x04;
         len += 4;
         blk[at] = (BYTE)len;
         blk[at + 1] = (BYTE)(len >> 8);
       }
       Writer::put32(blk + at + len - 4, d);
       return d;
     }, 0x40000, "points back to itself"},
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.name);
    // A new volume per case keeps one damage from showing up in the next.
    Writer w(16384);

    w.build();
    w.addFile("", "FILE.TXT", "data");
    w.addDir("", "SUB");
    w.addFile("SUB", "IN.TXT", "x");
    w.finish();
    ULONG lsn = k.damage(w, w.manifest());

    open(w);
    build();
    ULONG flags = 0;

    // Several entries may start at the same sector, so their flags are combined; at() would return
    // those of a single entry.
    for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
    {
      if (e->start == lsn)
      {
        flags |= e->flags;
      }
    }
    // All bits of the case must be set, and others may be: for 0x50, a result of 0x10 alone fails.
    EXPECT_EQ(flags & k.flag, k.flag);
    qrntest::PrintCapture cap;
    char                  lead[] = "  ";

    (void)qrnHpfsDispError(flags, 0, lead, nullptr);
    EXPECT_NE(cap.text().find(k.text), std::string::npos) << cap.text();
    // Closes this volume before the next case writes h.img again.
    TearDown();
  }
}

// A chain of 110 nested directories: the table follows 100 levels, and the
// block below them is one 'D' area flagged as a loop instead of a walk that
// runs on; nothing deeper is in the table.
TEST_F(HpfsSlt, DeepTreeEndsInALoopFlaggedArea)
{
  constexpr int kLevels = 110;
  Writer        w(16384);
  std::vector<const hpfsgen::Entry *> levels;

  w.build();
  std::string path = w.addDirChain(kLevels);
  ULONG deep = w.addFile(path, "DEEP.TXT", "bottom");
  w.finish();
  open(w);
  build();
  const hpfsgen::Manifest &m = w.manifest();
  int loops = 0, last = -1;

  for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
  {
    loops += (e->flags & 0x40000) ? 1 : 0;
  }
  EXPECT_EQ(loops, 1);
  for (int i = 0; i < kLevels; i++)
  {
    // The chain is added first after build(), so entries 0 to 109 are its directories from the top
    // down.
    const hpfsgen::Entry *d = m.find(m.entries[i].path);
    Area                  f = at(d->fnode), b = at(d->topBlock);

    SCOPED_TRACE(std::string("level ") + std::to_string(i));
    // The levels must come in three stretches: walked blocks, one flagged block, then nothing. If
    // level 99 is the flagged one, last becomes 99 and levels 100 to 109 may have neither a
    // directory block nor a directory fnode in the table.
    if (b.type == ST_DIRBL)
    {
      EXPECT_EQ(last, -1) << "a level walked below the loop";
      EXPECT_EQ(f.type, ST_FNDIR);
      EXPECT_EQ(b.ref, d->fnode);
      EXPECT_EQ(b.flags, 0u);
      continue;
    }
    if (last == -1)
    {
      last = i;
      EXPECT_EQ(f.type, ST_FNDIR);
      EXPECT_EQ(b.type, ST_FNDIR);
      EXPECT_EQ(b.flags & 0x40000, 0x40000u);
      EXPECT_EQ(b.ref, d->fnode);
      continue;
    }
    // Testing found alone would be too strict, since a wider area may still cover the sector.
    EXPECT_FALSE(f.found && (f.type == ST_FNDIR)) << "a fnode below the loop";
  }
  // The range leaves room for how the levels at the top are counted, and also fails when no level
  // was flagged and last is still -1.
  EXPECT_GE(last, 95);
  EXPECT_LE(last, 101);
  EXPECT_FALSE(at(deep).found && (at(deep).type == ST_FNODE));
}

TEST_F(HpfsSlt, NoRootNoTable)
{
  Writer w(16384);

  w.build();
  w.finish();
  open(w);
  // The root is cleared in the opened state, not in the image, so open() still succeeds. The
  // builder is then called directly because build() insists on a ready table.
  hpfs->root = HPFS_NONE;
  EXPECT_EQ(qrnHpfsSltBuild(0, 0, nullptr, hpfs), rc_invalid_data);
}
} // namespace
