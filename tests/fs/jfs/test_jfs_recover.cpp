// JFS recovery through the program, on a volume the test writer filled
// with names outside Latin-1, folders side by side (one inode each, so
// one sector each), a hard link in a second folder, a 30-level path and
// a sparse file: a recursive save from the root rebuilds the writer's
// tree under the names as stored, in UTF-8, bare and in a partition.
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsgen.h"
#include "tests/fs/jfs/jfsimage.h"
#include "tests/fs/volumes.h"

#include <fstream>
#include <map>

namespace
{
using qrntest::shellQuote;

// The names here are all in the Basic Multilingual Plane.
std::string utf8(const std::u16string &s)
{
  std::string r;

  for (char16_t c : s)
  {
    if (c < 0x80)
    {
      r += (char)c;
    }
    else if (c < 0x800)
    {
      r += (char)(0xC0 | (c >> 6));
      r += (char)(0x80 | (c & 0x3F));
    }
    else
    {
      r += (char)(0xE0 | (c >> 12));
      r += (char)(0x80 | ((c >> 6) & 0x3F));
      r += (char)(0x80 | (c & 0x3F));
    }
  }
  return r;
}

// What the writer put where: the expected file of each path under the destination.
struct Expected
{
  std::map<std::string, std::pair<ULONG, ULN64>> files;   // path -> inode, size
  std::vector<std::string>                       folders;
};

Expected populate(const std::string &img)
{
  using jfsgen::u16;
  Expected e;

  jfsimg::make(img, 32);
  {
    jfsgen::Volume v(img);
    auto           file = [&](ULONG dir, const std::string &path, const std::u16string &name, ULN64 size,
                    std::vector<jfsgen::Piece> pieces = {}) {
      ULONG n = v.addFile(dir, name, size, pieces);

      e.files[path + utf8(name)] = {n, size};
      return n;
    };
    ULONG          greek = v.addDir(2, u"Ωμέγα dir");
    ULONG          cjk   = v.addDir(2, u"中文目录");
    ULONG          links = v.addDir(2, u16("links"));

    e.folders = {"Ωμέγα dir", "中文目录", "links"};
    file(2, "", u"café crème.txt", 100);
    file(greek, "Ωμέγα dir/", u"άλφα.txt", 5000);
    file(cjk, "中文目录/", u"文件.txt", 300);
    file(cjk, "中文目录/", u"日本.txt", 301);
    ULONG orig = file(links, "links/", u16("orig.txt"), 200);

    v.link(links, u16("second.txt"), orig);
    v.link(2, u16("third.txt"), orig);
    v.node(orig).nlink = 3;
    e.files["links/second.txt"] = {orig, 200};
    e.files["third.txt"]        = {orig, 200};
    std::string path;
    ULONG       at = 2;

    for (int i = 1; i <= 30; i++)
    {
      char name[8];

      snprintf(name, sizeof(name), "l%02d", i);
      at = v.addDir(at, u16(name));
      path += std::string(name) + "/";
    }
    file(at, path, u16("bottom.txt"), 10);
    file(2, "", u16("sparse.bin"), 8 * 4096 - 10, {{0, 1}, {6, 2}});
    v.write();
  }
  qrntest::RunResult r = qrntest::run("jfs_fsck -f " + shellQuote(img) + " 2>&1");

  EXPECT_LE(r.exitCode, 1) << r.output;         // 1: the maps were rebuilt
  return e;
}

std::string bytesOf(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);

  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file the writer made: its content bytes, zeros in the holes.
std::string written(ULONG ino, ULN64 size, const std::vector<jfsgen::Piece> &holesAt)
{
  std::string s(size, '\0');

  for (ULN64 p = 0; p < size; p++)
  {
    bool hole = false;

    for (const jfsgen::Piece &h : holesAt)
    {
      hole |= (p / jfsgen::BLOCK >= h.offset) && (p / jfsgen::BLOCK < h.offset + h.blocks);
    }
    s[p] = hole ? '\0' : (char)jfsgen::contentByte(ino, p);
  }
  return s;
}

TEST(JfsRecover, TheTreeComesBackUnderItsStoredNames)
{
  for (bool partition : {false, true})
  {
    qrntest::TempDir dir;
    Expected         e    = populate(dir.file("x.img"));
    std::string      open = "im x.img";

    if (partition)
    {
      fsvol::disk(dir.file("d.img"), 40, dir.file("x.img"), "83");
      open = "attach -i:d.img#part -r#part 1";
    }
    qrntest::RunResult r = imgcase::runIn(dir, (open + "#browse /#recover out * -r").c_str());

    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string listed = fsvol::tool("cd " + shellQuote(dir.file("out")) + " && find . -type f | sort");
    std::string want;

    for (const auto &[path, what] : e.files)
    {
      std::string got = bytesOf(dir.file("out/" + path));
      std::string exp = written(what.first, what.second,
                                (path == "sparse.bin") ? std::vector<jfsgen::Piece>{{1, 5}} : std::vector<jfsgen::Piece>{});

      EXPECT_EQ(got.size(), exp.size()) << (partition ? "partition " : "bare ") << path << "\n" << listed;
      EXPECT_TRUE(got == exp) << path;
    }
    for (const auto &[path, what] : e.files)
    {
      want += "./" + path + "\n";
    }
    std::string sorted = fsvol::tool("printf '%s' " + shellQuote(want) + " | sort");

    EXPECT_EQ(listed, sorted) << "no other files, none under another name\n" << r.output;
  }
}
}
