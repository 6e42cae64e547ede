// HPFS paths through the program on a generated volume: the path search
// command, and the climb to the root of `path` and `findroot`.  Every run
// only reads: the image's hash stays the same.
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/fs/imagefile.h"

#include <cstdio>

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
