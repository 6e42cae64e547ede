// HPFS mode on a generated 4M-sector (2 GiB) volume, written sparse, with
// data in every band and deleted file fnodes spread over it:
//   - the allocation map ('alloc') through the one-band bitmap cache,
//     beside reading the band bitmaps and counting their sectors in use;
//   - delfind's volume scan for deleted fnodes, beside dd reading the
//     whole volume;
// five runs of each side taken in turn, the median and the spread printed.
// The map and its plain count both run in process; the scan runs in
// process and dd as a process reading every sector, so that row is for
// scale, without a ratio.
#include "bench/bench_volume.h"
#include "bench/bench_whole.h"
#include "fs/hpfs/hpfs_int.h"
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tools/sspace.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr ULONG SECTORS = 4u << 20;
constexpr ULONG DELETED = 1000;
}

int main()
{
  std::string dir   = qrnbench::scratchDir("qrnbench_hpfs");
  std::string img   = dir + "/h.img";
  ULONG       bands = SECTORS / HPFS_BAND;
  {
    hpfsgen::Writer w(SECTORS);

    w.build();
    w.addDir("", "D");
    for (ULONG i = 0; i < DELETED; i++)
    {
      char name[16];

      snprintf(name, sizeof(name), "F%u", (unsigned)i);
      w.allocFrom((i % (bands - 1) + 1) * HPFS_BAND + 4 + (i / (bands - 1)) * 64);
      ULONG f = w.addFile("D", name, std::string(4 * 512, (char)i));

      w.remove(f, i % 2 == 0);
    }
    for (ULONG b = 1; b < bands; b += 3)
    {
      w.use(b * HPFS_BAND + 5000, 3000);        // runs in use in a third of the bands
    }
    w.finish();
    if (dir.empty() || !w.write(img))
    {
      fprintf(stderr, "cannot write %s\n", img.c_str());
      return 1;
    }
  }
  // Both sides read a warm page cache: the first reader of the sparse
  // image would otherwise pay for filling it, the second for moving its
  // pages to the active list.
  qrnbench::check(qrnbench::run("cat '" + img + "' >/dev/null && cat '" + img + "' >/dev/null").ok,
                  "warming the page cache");
  if (!qrnbench::openVolume(img, qrnHpfsInit, "HPFS", true))
  {
    fprintf(stderr, "HPFS set-up failed\n");
    return 1;
  }
  // Each side TRIES times, taken in turn in the same run.
  constexpr int  TRIES = qrnbench::WHOLE_RUNS;
  qrnbench::Pair mapRow, scanRow;
  ULONG  rcMap = rc_ok, rcRaw = rc_ok, rcScan = rc_ok, count = 0;
  ULN64  mapUsed = 0, inUse = 0;

  for (int t = 0; t < TRIES; t++)
  {
    auto t0      = std::chrono::steady_clock::now();
    char quiet[] = "@";

    rcMap |= qrnHpfsAllocMap(0, 0, quiet, nullptr);
    mapRow.ours.times.push_back(qrnbench::seconds(t0));
    mapUsed = hpSuper()->Sectors - qrna->freeSectors;

    t0 = std::chrono::steady_clock::now();
    std::vector<BYTE> bitmap(4 * 512);

    // The same decoding done plainly: every band bitmap read where the
    // table says and its sectors in use counted.
    inUse = 0;
    for (ULONG b = 0; b < bands; b++)
    {
      ULONG at;

      memcpy(&at, hpfs->bmt + 4 * (size_t)b, 4);
      rcRaw |= qrntReadLsn(1, at, 4, bitmap.data());
      for (size_t i = 0; i < bitmap.size(); i += 8)
      {
        ULN64 w;

        memcpy(&w, bitmap.data() + i, 8);
        inUse += 64 - (ULN64)std::popcount(w);
      }
    }
    mapRow.theirs.times.push_back(qrnbench::seconds(t0));
  }
  for (int t = 0; t < TRIES; t++)
  {
    auto     t0    = std::chrono::steady_clock::now();
    S_SPACE *space = nullptr;

    rcScan |= qrnHpfsDelFnodes2Space(TRUE, &count, &space);
    scanRow.ours.times.push_back(qrnbench::seconds(t0));
    OvFreeMemory(space);

    std::string   dd = "dd if='" + img + "' of=/dev/null bs=1M status=none";
    qrnbench::Run r  = qrnbench::run(dd);

    qrnbench::check(r.ok, dd);
    scanRow.theirs.times.push_back(r.seconds);
  }
  qrnbench::closeVolume();

  printf("HPFS %u sectors (%u bands), %u deleted fnodes: map rc %u, scan rc %u, found %u\n", SECTORS, bands,
         DELETED, rcMap, rcScan, count);
  qrnbench::check((rcMap == rc_ok) && (rcRaw == rc_ok), "alloc map");
  qrnbench::check(inUse == mapUsed, "the map and the plain count differ");
  mapRow.ok = true;
  qrnbench::report("alloc map (band cache)", mapRow, "band bitmaps counted");
  qrnbench::check((rcScan == rc_ok) && (count == DELETED), "delfind scan");
  scanRow.ok = true;
  qrnbench::forScale("delfind volume scan", scanRow, "dd bs=1M");
  (void)!system(("rm -rf '" + dir + "'").c_str());
  return qrnbench::exitStatus();
}
