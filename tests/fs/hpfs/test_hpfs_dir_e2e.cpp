// HPFS paths through the program on a generated volume: the path search
// command, and the climb to the root of `path` and `findroot`.  Every run
// only reads: the image's hash stays the same.
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/fs/imagefile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace
{
std::string hex8(ULONG v)
{
  char text[16];

  snprintf(text, sizeof(text), "%8.8X", (unsigned)v);
  return text;
}

TEST(HpfsPathE2e, SearchesAndClimbs)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(16384);

  w.build();
  w.addDir("", "OS2");
  w.addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n");
  w.addFile("", "A_TWENTY_CHAR_NAME.X", "x");
  w.finish(3);
  ASSERT_TRUE(w.write(dir.file("h.img")));
  const hpfsgen::Manifest &m = w.manifest();
  std::string config = hex8(m.find("OS2/CONFIG.SYS")->fnode);
  std::string os2    = hex8(m.find("OS2")->fnode);
  std::string lng    = hex8(m.find("A_TWENTY_CHAR_NAME.X")->fnode);
  std::string before = fsimg::sha256(dir.file("h.img"));

  struct
  {
    std::string              commands;
    int                      exitCode;
    std::vector<std::string> expect;
    std::vector<const char *> absent;
  } cases[] =
  {
    {"im h.img#\\OS2\\CONFIG.SYS", 0,
     {"RootDir Fnode LSN : 0x" + hex8(m.root) + "   find path: 'OS2/CONFIG.SYS'",
      "Base DirBlock LSN : 0x" + hex8(m.rootDir), " - Fnode " + os2 + " for 'OS2'",
      " - Fnode " + config + " for 'CONFIG.SYS'"}, {"Search failed"}},
    {"im h.img#\\os2\\nothing", 3, {" - Fnode " + os2 + " for 'os2'", " - Search failed  for 'nothing'"}, {}},
    {"im h.img#path 0x" + config, 0,
     {"found Fnode LSN : 0x" + config + "   File : CONFIG.SYS", "found Fnode LSN : 0x" + os2 + "   Dir. : OS2/"},
     {"No HPFS Fnode"}},
    {"im h.img#path 0x" + lng, 0, {"found Fnode LSN : 0x" + lng + "   File : A_TWENTY_CHAR_NAME.X"}, {}},
    // From a free sector the search goes forward to the next fnode.
    {"im h.img#findroot 0x" + hex8(m.root + 1), 0,
     {"Start search  LSN : ", "found Fnode LSN : 0x" + os2, "Dir. : OS2/"}, {"No HPFS Fnode"}},
    {"im h.img#findroot 0x" + hex8(m.sectors + 5), 232, {"No HPFS Fnode with path to Root found"}, {}},
    // The fnode display names its path; the directory block its entries.
    {"im h.img#\\OS2\\CONFIG.SYS", 0,
     {"Fnode Name string : CONFIG.SYS", "Full  name length : 10", "Path from RootDIR : /OS2/CONFIG.SYS",
      "Parent Dir    LSN : 0x" + os2, "Valid FileLength  : ", "Number of extents : 1",
      "Saveto cmd (copy) : Possible   (Allocation integrity is OK)", "External EA's     : 0"}, {}},
    {"im h.img#0x" + lng, 0,
     {"Fnode Name string : A_TWENTY_CHAR_N", "Full  name length : 20", "Path from RootDIR : /A_TWENTY_CHAR_NAME.X"},
     {}},
    {"im h.img#0x" + hex8(m.rootDir), 0,
     {"Parent        LSN : 0x" + hex8(m.root), "Parent structure  : Fnode", "ThisBlock     LSN : 0x" + hex8(m.rootDir),
      " Nr    Fnode    Creation/LastAccess", "A_TWENTY_CHAR_NAME.X"}, {}},
    {"im h.img#0x" + hex8(m.root), 0,
     {"Fnode Name string : <empty>  = Root Directory", "Path from RootDIR : /", "DirBlock     LSN : 0x" + hex8(m.rootDir)},
     {}},
    {"im h.img#path -?", 0, {"Locate root-directory (lsn) and show path to root", "Usage:  path  [start-lsn]"}, {}},
  };
  for (const auto &c : cases)
  {
    qrntest::RunResult r = imgcase::runIn(dir, c.commands.c_str());
    std::vector<const char *> wanted;

    for (const std::string &e : c.expect)
    {
      wanted.push_back(e.c_str());
    }
    SCOPED_TRACE(c.commands + "\n--- output ---\n" + r.output);
    EXPECT_EQ(c.exitCode, r.exitCode);
    imgcase::expectInOrder(r.output, wanted, c.absent);
  }
  EXPECT_EQ(before, fsimg::sha256(dir.file("h.img")));
}
} // namespace

namespace
{
std::string slurp(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);

  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saving files to the host: contents, times, the names of deleted files and
// the verdict on sectors that another file took over.
TEST(HpfsSaveE2e, SavesEveryFileWithItsTimes)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(40000);
  std::string      big(70000, 0);

  for (size_t i = 0; i < big.size(); i++)
  {
    big[i] = (char)(i * 7 + i / 513);
  }
  w.build();
  w.addDir("", "OS2");
  w.addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n", 0x60000000, 0x60000100, 0x5F000000);
  w.addFile("", "A_TWENTY_CHAR_NAME.X", std::string(1000, 'L'));
  w.addFile("", "EMPTY.DAT", "");
  w.addFile("", "FRAG8.BIN", big.substr(0, 8 * 1024 + 100), 0x61000000, 0x61000000, 0x61000000, 8);
  w.addFile("", "TREE.BIN", big, 0x62000000, 0x62000000, 0x62000000, 12);
  w.addFile("", "GONE.TXT", "deleted but intact\n");
  w.addFile("", "REUSED.TXT", std::string(3 * 512, 'R'));
  w.finish(4);
  const hpfsgen::Manifest &m = w.manifest();
  const hpfsgen::Entry *gone = m.find("GONE.TXT");
  const hpfsgen::Entry *reused = m.find("REUSED.TXT");

  hpfsgen::Writer::put32(w.at(gone->fnode), 0);     // deleted; its sector freed
  w.release(gone->fnode, 1);
  w.release(gone->runs[0], 1);
  hpfsgen::Writer::put32(w.at(reused->fnode), 0);   // deleted; its sectors still in use
  ASSERT_TRUE(w.write(dir.file("h.img")));
  std::string before = fsimg::sha256(dir.file("h.img"));

  for (const hpfsgen::Entry &e : m.entries)
  {
    if (e.dir || (&e == gone) || (&e == reused))
    {
      continue;
    }
    std::string out = dir.file("out");
    qrntest::RunResult r = imgcase::runIn(dir, ("im h.img#saveto out 0x" + hex8(e.fnode) + " -O:2").c_str());

    SCOPED_TRACE(e.path + "\n" + r.output);
    EXPECT_EQ(r.exitCode, 0);
    imgcase::expectInOrder(r.output, {"No errors detected while saving the filedata."}, {"unreliable"});
    struct stat st = {};

    ASSERT_EQ(stat((out + "/" + e.path).c_str(), &st), 0);     // before reading it changes the access time
    EXPECT_EQ((ULONG)st.st_mtime, e.modified);
    EXPECT_EQ((ULONG)st.st_atime, e.accessed);
    EXPECT_EQ(slurp(out + "/" + e.path), e.content);
  }
  // A deleted file keeps the name its fnode holds; -u puts the LSN in front.
  qrntest::RunResult r = imgcase::runIn(dir, ("im h.img#saveto del 0x" + hex8(gone->fnode) + " -O:2 -u").c_str());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("No errors detected while saving the filedata."), std::string::npos) << r.output;
  EXPECT_EQ(slurp(dir.file("del/" + hex8(gone->fnode) + "_GONE.TXT")), gone->content);

  r = imgcase::runIn(dir, ("im h.img#saveto del 0x" + hex8(reused->fnode) + " -O:2").c_str());
  EXPECT_EQ(r.exitCode, 207) << r.output;
  EXPECT_NE(r.output.find("Allocation error detected on 3 sectors, saved data is unreliable!"), std::string::npos)
    << r.output;

  // The check of one file: its sectors, and those a deleted file lost.
  struct { const hpfsgen::Entry *e; int rc; const char *total; const char *errors; } checks[] =
  {
    {m.find("TREE.BIN"), 0, "Total filesectors : ", "Allocation errors : "},
    {reused, 207, "Total filesectors : ", "Allocation errors : "},
  };
  for (const auto &c : checks)
  {
    r = imgcase::runIn(dir, ("im h.img#ca 0x" + hex8(c.e->fnode)).c_str());
    SCOPED_TRACE(r.output);
    EXPECT_EQ(r.exitCode, c.rc);
    imgcase::expectInOrder(r.output, {c.total, c.errors}, {"does not seem"});
  }
  r = imgcase::runIn(dir, ("im h.img#ca 0x" + hex8(m.rootDir)).c_str());
  EXPECT_NE(r.output.find("CheckAlloc only implemented for Fnodes"), std::string::npos) << r.output;
  EXPECT_EQ(before, fsimg::sha256(dir.file("h.img")));
}
} // namespace

namespace
{
// The allocation map against the writer's bitmaps, on a volume with a
// partial last band.
TEST(HpfsAllocE2e, FiguresFollowTheBitmaps)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(40000);

  w.build();
  w.addFile("", "A.BIN", std::string(512 * 50, 'a'));
  w.use(30000, 10);                                   // in use in band 1
  w.finish();
  ASSERT_TRUE(w.write(dir.file("h.img")));
  ULONG freeCount = 0, last = 0;

  for (ULONG s = 0; s < 40000; s++)
  {
    ULONG bitmap = w.manifest().bandBitmaps[s / HPFS_BAND];
    BOOL  free   = (w.at(bitmap)[(s % HPFS_BAND) / 8] >> (s % 8)) & 1;

    freeCount += free ? 1 : 0;
    if (!free && !((s >= bitmap) && (s < bitmap + 4)))
    {
      last = s;
    }
  }
  qrntest::RunResult r = imgcase::runIn(dir, "im h.img#alloc");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  std::string unallocated = "Unallocated sects : 0x" + hex8(freeCount);
  std::string minimum     = "Minimum vol. size : 0x" + hex8(last + 1);

  imgcase::expectInOrder(r.output, {"Size for one line : ", unallocated.c_str(), minimum.c_str()}, {"WARNING bitmap"});
  // The set-up runs the one-line form.
  EXPECT_NE(r.output.find("Minimum vol. size : "), r.output.rfind("Minimum vol. size : "));
}
} // namespace

namespace
{
// The bitmap maps: one line per band with the partial last band, the
// directory band, and any area in either form.
TEST(HpfsMapsE2e, DrawTheBitmaps)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(40000);

  w.build();
  w.finish();
  ASSERT_TRUE(w.write(dir.file("h.img")));
  const hpfsgen::Manifest &m = w.manifest();

  qrntest::RunResult r = imgcase::runIn(dir, "im h.img#hpfsmap");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  // Band lines start with their first sector; the last holds 904 bytes,
  // 29 characters of 32 bytes, and closes short (the frame is drawn in
  // plain characters here).
  std::vector<std::string> lines;
  for (size_t at = 0, next; (next = r.output.find('\n', at)) != std::string::npos; at = next + 1)
  {
    lines.push_back(r.output.substr(at, next - at));
  }
  std::vector<std::string> bands;
  for (const std::string &l : lines)
  {
    if ((l.size() > 9) && ((l.rfind("00000000|", 0) == 0) || (l.rfind("00004000|", 0) == 0) ||
                           (l.rfind("00008000|", 0) == 0)))
    {
      bands.push_back(l);
    }
  }
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0].find('|', 9), 9u + 64);
  EXPECT_EQ(bands[2].find('+', 9), 9u + 29);
  EXPECT_NE(r.output.find("Total  size:0x00009C40"), std::string::npos);

  r = imgcase::runIn(dir, "im h.img#dirmap");
  EXPECT_EQ(r.exitCode, 0);
  std::string first = hex8(m.dirBandStart) + "|";
  imgcase::expectInOrder(r.output, {"Dir. band sectors : ", "Bitmap sector LSN : ", first.c_str()}, {});

  r = imgcase::runIn(dir, "im h.img#bitmap 0x14 4 -d");
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"Bitmap sector LSN : 0x00000014", "Sectors per char: ", "Size 1-line:"},
                         {"System sectors"});
  r = imgcase::runIn(dir, "im h.img#bitmap 0x4000");
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"Bitmap sector LSN : 0x00004000", "HPFS system sectors", "00004000|"}, {});
  r = imgcase::runIn(dir, "im h.img#bitmap");
  EXPECT_NE(r.output.find("Usage: bitmap bitmap-LSN [nr of sectors]  [-dirformat]"), std::string::npos);
}
} // namespace

namespace
{
// The searches for fnodes: deleted ones found by scanning the volume,
// normal ones from the directory tree, with a part of the name.
TEST(HpfsFindE2e, FindsDeletedAndNormalFnodes)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(16384);

  w.build();
  w.addFile("", "KEEP.TXT", "keep");
  ULONG gone = w.addFile("", "GONE.TXT", "gone");
  ULONG also = w.addFile("", "ALSOGONE.DOC", "gone too");
  w.remove(gone);
  w.remove(also);
  w.finish();
  ASSERT_TRUE(w.write(dir.file("h.img")));

  struct { const char *commands; std::vector<std::string> expect; std::vector<const char *> absent; } cases[] =
  {
    {"im h.img#delfind", {"Del.  #Files+Dirs : 2 ", "Find deleted Files+Dirs: HPFS specific, using: find -t:zy"}, {}},
    {"im h.img#filefind", {"Total #Files+Dirs : 2 ", "(Referenced from existing directories)",
                           "find -t:fD -o:*$%S!Q  "}, {}},
    {"im h.img#delfind -a", {"Total #Files+Dirs : 4 ", "(Fnodes found anywhere on the volume)"}, {}},
    {"im h.img#delfind *GONE*", {"find -t:zy -o:*$%S!Q[ GONE"}, {}},
    {"im h.img#delfind -?", {"Find (deleted) files by direct searching the file-fnodes"}, {"Del.  #"}},
  };
  for (const auto &c : cases)
  {
    qrntest::RunResult r = imgcase::runIn(dir, c.commands);
    std::vector<const char *> wanted;

    for (const std::string &e : c.expect)
    {
      wanted.push_back(e.c_str());
    }
    SCOPED_TRACE(std::string(c.commands) + "\n" + r.output);
    EXPECT_EQ(r.exitCode, 0);
    imgcase::expectInOrder(r.output, wanted, c.absent);
  }
  qrntest::RunResult r = imgcase::runIn(dir, "im h.img#delfind#list");
  EXPECT_NE(r.output.find(hex8(gone)), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(hex8(also)), std::string::npos) << r.output;
}
} // namespace

namespace
{
// The fnode display of EAs: a list in the fnode walked entry by entry, with
// inline values and a value in a run of its own; an external list by its
// size and run.
TEST(HpfsEaE2e, FnodeDisplayShowsItsEas)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(16384);

  w.build();
  ULONG inEas  = w.addFile("", "INEAS.TXT", "i");
  ULONG extEas = w.addFile("", "EXTEAS.TXT", "e");
  w.setEas(inEas, {{".SUBJECT", std::string("\xFD\xFF\x11\x00", 4) + "held in the fnode"},
                   {".ICON", std::string(700, 'i'), true}}, false);
  w.setEas(extEas, {{".COMMENTS", std::string(300, 'c')}, {".KEYPHRASES", "in a run"}}, true);
  w.finish();
  ASSERT_TRUE(w.write(dir.file("h.img")));
  const hpfsgen::Manifest &m = w.manifest();
  std::string icon = " EA-Data-LSN : " + hex8(m.find("INEAS.TXT")->eaAreas[0].first);
  std::string run  = ", LSN : 0x" + hex8(m.find("EXTEAS.TXT")->eaAreas[0].first);
  std::string size = "External EA's     : " + std::to_string(hpfsgen::Writer::get(w.at(extEas) + 0x2C));

  qrntest::RunResult r = imgcase::runIn(dir, ("im h.img#0x" + hex8(inEas)).c_str());
  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"External EA's     : 0", "Internal EA's     : ", ".SUBJECT", "held in the fnode",
                                    ".ICON", icon.c_str()}, {});
  r = imgcase::runIn(dir, ("im h.img#0x" + hex8(extEas)).c_str());
  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {size.c_str(), run.c_str()}, {"Internal EA's"});
}
} // namespace
