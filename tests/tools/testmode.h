// The test mode of the sector-tool tests: a raw image the test made as the
// default store and mode handlers of the test's own over it, so that the
// lookup table, the wipes and the sector spaces run without a filesystem
// module.  Allocation comes from a cluster bitmap, the table build from a
// list of areas, file information from a set of owned sectors.
#pragma once

#include "command/command.h"
#include "lib/args.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"
#include "tests/support/withcommand.h"
#include "tools/slt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace qrntest
{
struct Area
{
  ULN64 start;
  ULN64 size;
  BYTE  type;
  ULN64 ref;
};

struct TestMode
{
  std::vector<bool> bitmap;          // one bit per cluster, true = in use
  ULONG             cluster = 1;
  std::vector<Area> areas;           // what the build adds
  std::set<ULN64>   selected;        // sectors FsFileInfo selects
  std::vector<ULN64> setAlloc;       // FsSetAlloc calls
  ULONG             allocAsked = 0;
  int               record     = 0;  // what modeRecord points at

  static TestMode &get() { static TestMode m; return m; }

  static ULONG allocated(ULN64 sn, ULN64, char *, void *)
  {
    TestMode &m = get();
    ULN64     c = sn / m.cluster;

    m.allocAsked++;
    return (c < m.bitmap.size()) ? (m.bitmap[c] ? 1 : 0) : 1;
  }
  static ULONG setAllocation(ULN64 sn, ULN64, char *text, void *)
  {
    TestMode &m = get();

    m.setAlloc.push_back(sn);
    if (sn / m.cluster < m.bitmap.size())
    {
      m.bitmap[sn / m.cluster] = (text != nullptr);
    }
    return rc_ok;
  }
  static ULONG build(ULN64, ULN64, char *, void *)
  {
    for (const Area &a : get().areas)
    {
      qrnSlTableAdd(a.start, a.size, a.type, a.ref, 0, 0);
    }
    return rc_ok;
  }
  static ULONG fileInfo(ULN64 sn, ULN64, char *, void *lead)
  {
    if (get().selected.count(sn) == 0)
    {
      return rc_st_mismatch;
    }
    OvPrint("%sowned by test file %llx\n", (const char *)lead, (unsigned long long)sn);
    return rc_ok;
  }
  static ULONG displayLsnInfo(ULN64 sn, ULN64, char *, void *)
  {
    OvPrint("Owner record at %llx\n", (unsigned long long)sn);
    return rc_ok;
  }
  static ULONG cl2lsn(ULN64 c, ULN64, char *, void *) { return (ULONG)(c * get().cluster); }
  static ULONG lsn2cl(ULN64 sn, ULN64, char *, void *) { return (ULONG)(sn / get().cluster); }

  // Clusters [from, from + count) in use.
  void use(ULN64 from, ULN64 count)
  {
    for (ULN64 c = from; c < from + count; c++) bitmap[c] = true;
  }

  void install(ULN64 sectors, ULONG clusterSize)
  {
    *this        = TestMode{};
    cluster      = clusterSize;
    bitmap.assign((sectors + clusterSize - 1) / clusterSize, false);
    qrnEmptyHandlerTable();
    qrna->FsAllocated = allocated;
    qrna->FsSetAlloc  = setAllocation;
    qrna->FsSltBuild  = build;
    qrna->FsFileInfo  = fileInfo;
    qrna->FsDisplayLsnInfo = displayLsnInfo;
    qrna->FsCl2Lsn    = cl2lsn;
    qrna->FsLsn2Cl    = lsn2cl;
    qrna->modeRecord  = &record;
    qrntSetClusterSize(qrntGetDefaultStore(), (USHORT)clusterSize);
  }
};

// A raw image of random bytes (or zeros) of the given sectors, opened as
// the default store, with the test mode installed over it.
class ToolTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, parseBatchArgs());
    OvSetAnsiMode(OV_ANSI_OFF);
    qrntInitStoreInfo();
    // store 0 is where an attached image disk keeps its file
    ASSERT_EQ(rc_ok, qrntSetDefaultStore(1));
    store_ = qrntGetDefaultStore();
    qrna->batch     = 1;
    qrna->readOnly  = 0;
    qrna->eStrategy = 'q';
    qrna->Verbosity = 1;
    qrna->snlist    = list_.data();
    qrna->sninfo    = info_.data();
    qrna->snSize    = (ULONG)list_.size() - 1;
    list_[0]        = 0;
    nav             = QRNNAVINFO{};
  }

  void TearDown() override
  {
    qrntIo = {::pread, ::pwrite};
    qrnSlTableReset();
    (void)qrntClose(store_);
    qrnEmptyHandlerTable();
    qrna->modeRecord = nullptr;
    qrna->snlist     = nullptr;
    qrna->sninfo     = nullptr;
    qrna->snSize     = 0;
    qrna->batch      = 0;
  }

  // Makes the image with dd from /dev/urandom (or zeros) and opens it.
  void openImage(ULN64 sectors, bool random = true, ULONG cluster = 1)
  {
    image_ = dir_.file("disk.img");
    std::string cmd = "dd if=" + std::string(random ? "/dev/urandom" : "/dev/zero") + " of=" + shellQuote(image_) +
                      " bs=512 count=" + std::to_string(sectors) + " status=none";
    ASSERT_EQ(0, run(cmd).exitCode);
    openExisting(cluster, sectors);
  }

  void openExisting(ULONG cluster, ULN64 sectors)
  {
    ULONG files = 0;

    ASSERT_EQ(rc_ok, qrntOpenImageFile(store_, image_.c_str(), FALSE, TRUE, FALSE, &files));
    sti[store_].Fsi.object = QRNOBJ_IMAGE;
    TestMode::get().install(sectors, cluster);
  }

  // One command line, as the prompt runs it.
  ULONG command(const char *cmd)
  {
    char line[QRN_CMD_SIZE];

    snprintf(line, sizeof(line), "%s", cmd);
    return qrnMultiCommand(line, 0, FALSE, FALSE, TRUE);
  }

  std::string sha(const std::string &path) { return run("sha256sum < " + shellQuote(path)).output; }

  std::string bytes(ULN64 offset, size_t count)
  {
    std::string all = readFile(image_);
    return all.substr(offset, count);
  }

  TempDir             dir_;
  std::string         image_;
  ULONG               store_ = 0;
  std::vector<ULN64>  list_  = std::vector<ULN64>(1025, 0);
  std::vector<USHORT> info_  = std::vector<USHORT>(1025, 0);
};
}
