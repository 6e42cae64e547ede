// Disk images for end-to-end runs of the FDISK commands: made at test time
// (blank, or with a table sfdisk writes), run as disk 1 (and further disks)
// of the program in batch mode, read back raw and by sfdisk.
#pragma once

#include "tests/command/e2e_harness.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace qrntest
{
// Two primaries, an extended container at 20480 with two logicals; the
// EBRs sfdisk writes are at 20480 and 30720.
inline const char *const kChainTable = "label: dos\n"
                                       "start=2048, size=8192, type=6\n"
                                       "start=10240, size=8192, type=83\n"
                                       "start=20480, type=5\n"
                                       "start=22528, size=8192, type=83\n"
                                       "start=32768, size=8192, type=83\n";

// Two primaries (NTFS type and Linux), the container with three logicals.
inline const char *const kThreeLogicals = "label: dos\n"
                                          "start=2048, size=8192, type=7\n"
                                          "start=10240, size=8192, type=83\n"
                                          "start=20480, type=5\n"
                                          "start=22528, size=8192, type=83\n"
                                          "start=32768, size=8192, type=83\n"
                                          "start=43008, size=8192, type=83\n";

// A Boot Manager partition first, then a primary and a logical.
inline const char *const kBmgrTable = "label: dos\n"
                                      "start=2048, size=2048, type=a\n"
                                      "start=4096, size=8192, type=6\n"
                                      "start=20480, type=5\n"
                                      "start=22528, size=8192, type=83\n";

// A Boot Manager area for kBmgrTable's partition: the boot area (OEM,
// version, the I13X markers, 16 reserved sectors) and a data sector with a
// 15 second timeout, system 0 "OS2" and a marker byte at 200 that no field
// covers.
inline std::string bootManagerArea()
{
  std::string area(30 * 512, '\0');

  area.replace(3, 6, "APJ&WN");
  area[0x0E]   = 16;
  area[0xE1]   = 0x38;
  area[0x1069] = 'X';
  area[0x106B] = 'X';
  area[512 + 6] = (char)((15 * 18) & 0xFF);
  area[512 + 7] = (char)((15 * 18) >> 8);
  area.replace(512 + 20, 8, "OS2     ");
  area.replace(512 + 92, 20, "OS2                 ");
  area[512 + 200] = '\x5A';
  return area;
}

class DiskImages
{
public:
  TempDir dir;

  // An image "d<N>.img" of the size; the table (may be empty) by sfdisk.
  std::string add(const char *size, const std::string &table = "")
  {
    std::string path = dir.file(name(paths_.size() + 1));

    EXPECT_EQ(0, run("truncate -s " + std::string(size) + " " + shellQuote(path)).exitCode);
    if (!table.empty())
    {
      writeFile(dir.file("t"), table);
      EXPECT_EQ(0, run("sfdisk -q " + shellQuote(path) + " < " + shellQuote(dir.file("t"))).exitCode);
    }
    paths_.push_back(path);
    return path;
  }

  const std::string &path(size_t disk = 1) const { return paths_.at(disk - 1); }

  // The same, not in batch mode, with the answers on standard input.
  RunResult answered(const std::string &commands, const char *input)
  {
    return quarn(commands, "-d- -w- -B- -Q", input);
  }

  // Every image attached in order, then the commands; escapes removed.
  RunResult quarn(const std::string &commands, const char *switches = nullptr, const char *input = nullptr)
  {
    std::string line;

    for (size_t i = 1; i <= paths_.size(); i++)
    {
      line += "attach -i:" + name(i) + "#";
    }
    line += commands;
    qrne2e::Case c{};
    c.name     = "fdisk";
    c.commands = line.c_str();
    c.switches = switches;
    c.input    = input;
    RunResult r = qrne2e::runCase(c, dir.path());
    r.output    = qrne2e::plainText(r.output);
    return r;
  }

  // A tool's output on the image, its path left out.
  std::string tool(const std::string &command, size_t disk = 1)
  {
    std::string out = run(command + " " + shellQuote(path(disk)) + " 2>&1").output;
    size_t      at;

    while ((at = out.find(path(disk))) != std::string::npos)
    {
      out.erase(at, path(disk).size());
    }
    return out;
  }

  std::string checksum(size_t disk = 1) { return run("sha256sum < " + shellQuote(path(disk))).output; }

  std::string sector(uint64_t psn, size_t disk = 1)
  {
    std::ifstream f(path(disk), std::ios::binary);
    std::string   s(512, '\0');

    f.seekg((std::streamoff)(psn * 512));
    f.read(&s[0], 512);
    return s;
  }

  void poke(uint64_t offset, const std::string &bytes, size_t disk = 1)
  {
    std::fstream f(path(disk), std::ios::binary | std::ios::in | std::ios::out);

    f.seekp((std::streamoff)offset);
    f.write(bytes.data(), (std::streamsize)bytes.size());
  }

private:
  static std::string name(size_t disk)
  {
    char text[32];

    snprintf(text, sizeof(text), "d%zu.img", disk);
    return text;
  }

  std::vector<std::string> paths_;
};

inline bool contains(const std::string &text, const std::string &what)
{
  return text.find(what) != std::string::npos;
}

inline size_t countOf(const std::string &text, const std::string &what)
{
  size_t n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
  {
    n++;
  }
  return n;
}
}
