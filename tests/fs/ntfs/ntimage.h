// NTFS volumes for in-process tests: a private copy of a fixture opened as
// the default store and set up as the current NTFS mode, and the views of
// ntfsinfo, icat and fls that serve as the oracle.
#pragma once

#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_ident.h"
#include "fs/ntfs/ntfs_mft.h"
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_ondisk.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/imagefile.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ntimg
{
using qrntest::run;
using qrntest::shellQuote;

inline std::string fixture(const std::string &name)
{
  return qrntest::fixtureDir() + "/ntfs/" + name;
}

inline std::string tool(const std::string &cmd)
{
  qrntest::RunResult r = run(cmd + " 2>/dev/null");

  EXPECT_EQ(r.exitCode, 0) << cmd;
  return r.output;
}

using fsimg::bytesAt;
// A change made in the file behind the store's back: the records the
// mode keeps from earlier reads are dropped, as a write through the store
// drops them.
inline void patch(const std::string &path, ULN64 offset, const std::vector<BYTE> &data)
{
  fsimg::patch(path, offset, data);
  qrnNtfsForgetRecords();
}
using fsimg::sha256;

// MFT number of every path that fls -r -p lists (the $OrphanFiles folder
// and deleted entries left out); streams ("name:stream") are left out too.
inline std::map<std::string, ULN64> flsPaths(const std::string &img)
{
  std::map<std::string, ULN64> paths;
  std::istringstream           in(tool("fls -r -p " + shellQuote(img)));
  std::string                  line;
  std::regex                   row("^[-a-zA-Z]/[-a-zA-Z] (\\*? ?)(\\d+)-\\d+-\\d+:\t(.*)$");

  while (std::getline(in, line))
  {
    std::smatch m;

    if (std::regex_match(line, m, row) && m[1].str().empty() && (m[3].str().find(':') == std::string::npos) &&
        (m[3].str().find("$OrphanFiles") == std::string::npos))
    {
      paths[m[3].str()] = std::stoull(m[2].str());
    }
  }
  return paths;
}

// MFT number of a path as fls numbers it.
inline ULN64 mftOf(const std::string &img, const std::string &path)
{
  std::map<std::string, ULN64> all = flsPaths(img);

  EXPECT_TRUE(all.count(path)) << path;
  return all[path];
}

// Record n with fixups applied; the caller frees it.
inline BYTE *record(ULN64 n)
{
  BYTE  st;
  BYTE *rec = nullptr;

  EXPECT_EQ(qrnNtfsReadFixMft(qrnNtfsMft2Lsn(n), &st, &rec), rc_ok) << "record " << n;
  return rec;
}

// The boot-record buffer the program keeps in brec.
inline BYTE *bootBuffer()
{
  static BYTE brec[128 * 512];

  return brec;
}

// A copy of a fixture opened as store 1 and set up as the NTFS mode.
class Volume
{
public:
  explicit Volume(const std::string &name, USHORT bps = 512, bool init = true)
  {
    path_ = tmp_.file(name);
    EXPECT_EQ(run("cp --sparse=always " + shellQuote(fixture(name)) + " " + shellQuote(path_)).exitCode, 0);
    open(bps);
    if (init)
    {
      setup();
    }
  }
  // A volume the test makes itself: make runs in the folder of the image,
  // whose path it finds in $IMG.
  Volume(const std::string &name, const std::string &make)
  {
    path_ = tmp_.file(name);
    EXPECT_EQ(run("cd " + shellQuote(tmp_.path()) + " && IMG=" + shellQuote(path_) + " && { " + make + "; }").exitCode,
              0) << make;
    open(512);
    setup();
  }
  ~Volume() { close(); }
  Volume(const Volume &) = delete;
  Volume &operator=(const Volume &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &n) const { return tmp_.file(n); }
  const std::string &output() const { return out_; }

  // Sets the mode up again, after the test changed the image.
  ULONG setup()
  {
    qrntest::PrintCapture cap;
    ULONG                 rc;

    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    EXPECT_EQ(qrntReadLsn(1, 0, 8, qrna->boot), rc_ok);
    rc   = qrnNtfsInit("NTFS");
    out_ = cap.text();
    return rc;
  }
  void close()
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }

private:
  void open(USHORT bps)
  {
    qrna->boot   = bootBuffer();
    qrntest::useFallbackSectorList();
    ASSERT_EQ(qrntest::openImageStore(path_, TRUE), rc_ok) << path_;
    if (bps != 512)
    {
      qrntSetSectorSize(1, bps);
    }
  }

  qrntest::TempDir tmp_;
  std::string      path_;
  std::string      out_;
};

// One run of a runlist: start cluster (-1 for a hole) and length.
struct Run
{
  LLONG lcn;
  ULN64 length;
  bool operator==(const Run &o) const { return lcn == o.lcn && length == o.length; }
};

inline std::ostream &operator<<(std::ostream &os, const Run &r)
{
  return os << "(" << r.lcn << "," << r.length << ")";
}

// Adjacent holes and contiguous runs merged, as a joined space holds them.
inline std::vector<Run> merged(const std::vector<Run> &runs)
{
  std::vector<Run> out;

  for (const Run &r : runs)
  {
    if (!out.empty() && (((out.back().lcn < 0) && (r.lcn < 0)) ||
                         ((out.back().lcn >= 0) && (out.back().lcn + (LLONG)out.back().length == r.lcn))))
    {
      out.back().length += r.length;
    }
    else
    {
      out.push_back(r);
    }
  }
  return out;
}

// Runs of a chunk array in clusters.
inline std::vector<Run> chunkRuns(ULONG chunks, const S_SPACE *space)
{
  std::vector<Run> out;

  for (ULONG i = 0; i < chunks; i++)
  {
    out.push_back({(space[i].start == QRN_SPARSE_LSN) ? -1 : (LLONG)(space[i].start / ntfs->ClustSize),
                   space[i].size / ntfs->ClustSize});
  }
  return out;
}

// The runlist rows ntfsinfo -v prints for every non-resident attribute of
// record n, attribute by attribute in the order it dumps them; with a type
// name ("$DATA") only those of that type.
inline std::vector<std::vector<Run>> ntfsinfoRuns(const std::string &img, ULN64 n, const std::string &only = "")
{
  std::vector<std::vector<Run>> all;
  std::string                   current;
  std::istringstream            in(tool("ntfsinfo -v -i " + std::to_string(n) + " " + shellQuote(img)));
  std::string                   line;
  bool                          inList = false;
  std::regex                    row("^\\t\\t\\t0x([0-9a-f]+)\\t\\t(0x[0-9a-f]+|<HOLE>|<RL_NOT_MAPPED>)\\t+0x([0-9a-f]+)$");

  while (std::getline(in, line))
  {
    std::smatch m;

    if (line.rfind("Dumping attribute ", 0) == 0)
    {
      current = line.substr(18, line.find(' ', 18) - 18);
    }
    if (line.find("Runlist:") != std::string::npos)
    {
      inList = only.empty() || (current == only);
      if (inList)
      {
        all.emplace_back();
      }
      continue;
    }
    if (inList && std::regex_match(line, m, row))
    {
      if (m[2].str() != "<RL_NOT_MAPPED>")
      {
        all.back().push_back({(m[2].str() == "<HOLE>") ? -1 : (LLONG)std::stoull(m[2].str(), nullptr, 16),
                              std::stoull(m[3].str(), nullptr, 16)});
      }
      continue;
    }
    inList = false;
  }
  return all;
}
}
