// FAT and exFAT images for in-process tests: a private copy of a fixture
// opened as the default store, the module record filled from what the
// filesystem's own tools report (so the oracle does not depend on the code
// under test), and the tools' views of chains and checksums.
#pragma once

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_dirclust.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/support/stores.h"
#include "tests/fs/imagefile.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fsimg
{
using qrntest::run;
using qrntest::shellQuote;

inline std::string fixture(const std::string &name)
{
  return qrntest::fixtureDir() + "/fat/" + name;
}

// Output of a tool run on the image; the run must succeed unless told so.
inline std::string tool(const std::string &cmd, bool mustSucceed = true)
{
  qrntest::RunResult r = run("MTOOLS_SKIP_CHECK=1 " + cmd + " 2>&1");

  if (mustSucceed)
  {
    EXPECT_EQ(r.exitCode, 0) << cmd << "\n" << r.output;
  }
  return r.output;
}

// One image copied into a scratch folder and opened as store 1, the default
// store; everything is closed again by the destructor.
class Image
{
public:
  explicit Image(const std::string &fixtureName, USHORT bps = 512, bool readOnly = false)
  {
    path_ = tmp_.file(fixtureName);
    EXPECT_EQ(run("cp --sparse=always " + shellQuote(fixture(fixtureName)) + " " + shellQuote(path_)).exitCode, 0);
    open(bps, readOnly);
  }
  // An image made elsewhere (a loop-device volume), taken over as it is.
  Image(const std::string &path, USHORT bps, bool readOnly, bool)
  {
    path_ = path;
    open(bps, readOnly);
  }
  ~Image()
  {
    qrntest::closeStoresAndMappings();
  }
  Image(const Image &) = delete;
  Image &operator=(const Image &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return tmp_.file(name); }

  // Closes and reopens, so the image file is complete before a tool reads it.
  void reopen(bool readOnly = false)
  {
    qrntest::closeStoresAndMappings();
    open(bps_, readOnly);
  }
  void close() { qrntest::closeStoresAndMappings(); }

private:
  void open(USHORT bps, bool readOnly)
  {
    bps_ = bps;
    ASSERT_EQ(qrntest::openImageStore(path_, TRUE), rc_ok) << path_;
    if (bps != 512)
    {
      qrntSetSectorSize(1, bps);
    }
    if (readOnly)
    {
      ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
    }
  }

  qrntest::TempDir tmp_;
  std::string      path_;
  USHORT           bps_ = 512;
};

inline ULONG num(const std::string &text, const char *pattern)
{
  std::smatch m;

  if (!std::regex_search(text, m, std::regex(pattern)))
  {
    ADD_FAILURE() << "no '" << pattern << "' in\n" << text;
    return 0;
  }
  return (ULONG)std::stoul(m[1].str());
}

inline void freeFatRecord()
{
  OvFreeMemory(fat->CacheA.Value);
  OvFreeMemory(fat->CacheB.Value);
  fat->CacheA = {QRNFAT_EMPTY, nullptr, 0, FALSE, 'A'};
  fat->CacheB = {QRNFAT_EMPTY, nullptr, 0, FALSE, 'B'};
}

// The FAT module record as fsck.fat -n -v describes the volume, with both
// cache windows allocated and empty.
inline void fillFatRecord(const std::string &path)
{
  // Exit 1 only says what a repair would change (a label out of step).
  std::string v    = tool("fsck.fat -n -v " + shellQuote(path), false);
  ULONG       bps  = num(v, "(\\d+) bytes per logical sector");
  ULONG       cs   = num(v, "(\\d+) bytes per cluster") / bps;
  ULONG       bits = num(v, "FATs, (\\d+) bit entries");

  freeFatRecord();
  fat->Fat1       = num(v, "First FAT starts at byte \\d+ \\(sector (\\d+)\\)");
  fat->NrOfFats   = (USHORT)num(v, "(\\d+) FATs, ");
  fat->FatSectors = num(v, "bytes per FAT \\(= (\\d+) sectors\\)");
  fat->Fat2       = (fat->NrOfFats > 1) ? fat->Fat1 + fat->FatSectors : fat->Fat1;
  fat->ClTwo      = num(v, "Data area starts at byte \\d+ \\(sector (\\d+)\\)");
  fat->ClustSize  = (USHORT)cs;
  fat->FatBits    = (USHORT)bits;
  fat->Sectors    = num(v, "(\\d+) sectors total");
  fat->RawClust   = num(v, "(\\d+) data clusters") + 2;
  fat->MapClust   = fat->FatSectors * (bps * 8 / bits);
  fat->MinClust   = fat->RawClust;
  if (bits == 32)
  {
    fat->Root  = fat->ClTwo + (ULN64)(num(v, "Root directory start at cluster (\\d+)") - 2) * cs;
    fat->Roots = cs;
  }
  else
  {
    fat->Root  = num(v, "Root directory starts at byte \\d+ \\(sector (\\d+)\\)");
    fat->Roots = (ULONG)(fat->ClTwo - fat->Root);
  }
  fat->MapEnd           = (ULONG)(fat->ClTwo + (ULN64)(fat->MapClust - 2) * cs);
  fat->FatInUse         = fat->Fat1;
  fat->LastAllocCluster = 0xFFFFFFFF;
  fat->LastAllocResult  = 1;
  fat->CacheA = {QRNFAT_EMPTY, (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG)), 0, FALSE, 'A'};
  fat->CacheB = {QRNFAT_EMPTY, (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG)), 0, FALSE, 'B'};
  qrnFatDirClusterForget();
}

// Clusters of a file or directory as mshowfat prints them ("<2-11> <40-47>").
inline std::vector<ULONG> showfatChain(const std::string &img, const std::string &name)
{
  std::string        text = tool("mshowfat -i " + shellQuote(img) + " " + shellQuote(name));
  std::vector<ULONG> chain;
  std::regex         range("<(\\d+)(?:-(\\d+))?>");

  for (auto it = std::sregex_iterator(text.begin(), text.end(), range); it != std::sregex_iterator(); ++it)
  {
    ULONG a = (ULONG)std::stoul((*it)[1].str());
    ULONG b = (*it)[2].matched ? (ULONG)std::stoul((*it)[2].str()) : a;

    for (ULONG c = a; c <= b; c++)
    {
      chain.push_back(c);
    }
  }
  return chain;
}

// Every file and directory below the root (only the directories with
// dirsOnly), as mdir lists them.
inline std::vector<std::string> allNames(const std::string &img, bool dirsOnly = false)
{
  std::string              text = tool("mdir -/ -b -a -i " + shellQuote(img) + " ::");
  std::vector<std::string> names;
  size_t                   at = 0;

  while (at < text.size())
  {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, (end == std::string::npos) ? std::string::npos : end - at);

    if ((line.rfind("::/", 0) == 0) && (!dirsOnly || (line.back() == '/')))
    {
      if (line.back() == '/')
      {
        line.pop_back();
      }
      names.push_back(line);
    }
    at = (end == std::string::npos) ? text.size() : end + 1;
  }
  return names;
}

// The chain the cache gives from a first cluster, bounded.
inline std::vector<ULONG> cacheChain(ULONG first)
{
  std::vector<ULONG> chain;

  for (ULONG c = first; (c >= 2) && (c < QRNFAT_RESERVED) && (chain.size() <= fat->RawClust); c = qrnFatValue(c))
  {
    chain.push_back(c);
  }
  return chain;
}
}
