// HPFS recovery through the program, on a volume the test writer made
// (code page 850): names with code-page letters in files and folders,
// names longer than the fnode holds (60 of them sharing their first 15
// characters), and a 40-level chain, more levels than a root search climbs.  A recursive save from the root rebuilds the
// writer's manifest under the names in UTF-8, bare and in a partition.
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/fs/volumes.h"

#include <fstream>
#include <map>

namespace
{
using qrntest::shellQuote;

// The writer's names, code page 850, as the host must get them.
const std::map<std::string, std::string> kUtf8 = {
  {"CAF\x82.TXT", "CAFé.TXT"},                    // 0x82 is the small letter
  {"\x8EPFEL", "ÄPFEL"},
  {"GR\x9A\xE1" "E.TXT", "GRÜßE.TXT"},
};

std::string hostPath(const std::string &path)
{
  std::string out;
  size_t      at = 0;

  while (at <= path.size())
  {
    size_t      end  = path.find('/', at);
    std::string part = path.substr(at, (end == std::string::npos) ? std::string::npos : end - at);
    auto        f    = kUtf8.find(part);

    out += (out.empty() ? "" : "/") + ((f != kUtf8.end()) ? f->second : part);
    if (end == std::string::npos)
    {
      break;
    }
    at = end + 1;
  }
  return out;
}

TEST(HpfsRecoverE2e, TheTreeComesBackUnderItsNamesInUtf8)
{
  for (bool partition : {false, true})
  {
    qrntest::TempDir dir;
    hpfsgen::Writer  w(16384);

    w.build();
    w.addDir("", "OS2");
    w.addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n");
    w.addFile("", "CAF\x82.TXT", "latin\r\n");
    w.addDir("", "\x8EPFEL");
    w.addFile("\x8EPFEL", "GR\x9A\xE1" "E.TXT", "umlaut\r\n");
    w.addFile("OS2", "A name longer than an fnode holds.txt", "long\r\n");
    // Long names that share their first 15 characters, over several blocks.
    w.addDir("", "BIG");
    for (int i = 0; i < 60; i++)
    {
      w.addFile("BIG", "a long entry name number " + std::to_string(100 + i) + " in big.txt", std::to_string(i));
    }
    std::string deep = w.addDirChain(40);

    w.addFile(deep, "BOTTOM.TXT", "bottom\r\n");
    w.finish(3);
    ASSERT_TRUE(w.write(dir.file("h.img")));
    std::string open = "im h.img";

    if (partition)
    {
      fsvol::disk(dir.file("d.img"), 16, dir.file("h.img"), "07");
      open = "attach -i:d.img#part -r#part 1";
    }
    qrntest::RunResult r = imgcase::runIn(dir, (open + "#browse /#recover out * -r").c_str());

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("endless loop"), std::string::npos) << r.output;
    std::string listed = fsvol::tool("cd " + shellQuote(dir.file("out")) + " && find . -type f | LC_ALL=C sort");
    std::string want;

    for (const hpfsgen::Entry &e : w.manifest().entries)
    {
      if (e.dir)
      {
        continue;
      }
      std::string   path = hostPath(e.path);
      std::ifstream in(dir.file("out/" + path), std::ios::binary);
      std::string   got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

      EXPECT_EQ(got, e.content) << (partition ? "partition " : "bare ") << path << "\n" << listed;
      want += "./" + path + "\n";
    }
    EXPECT_EQ(listed, fsvol::tool("printf '%s' " + shellQuote(want) + " | LC_ALL=C sort"))
      << "no other files, none under another name\n" << r.output;
  }
}
}
