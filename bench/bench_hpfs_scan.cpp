// HPFS mode on a generated 4M-sector (2 GiB) volume, written sparse, with
// data in every band and deleted file fnodes spread over it:
//   - the allocation map ('alloc') through the one-band bitmap cache,
//     beside reading just the band bitmaps (the I/O the map cannot avoid);
//   - delfind's volume scan for deleted fnodes, beside dd reading the
//     whole volume.
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tools/sspace.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr ULONG SECTORS = 4u << 20;
constexpr ULONG DELETED = 1000;

double seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}

int main()
{
  char        tmpl[] = "/tmp/qrnbench.XXXXXX";
  std::string dir    = mkdtemp(tmpl);
  std::string img    = dir + "/h.img";
  ULONG       bands  = SECTORS / HPFS_BAND;
  {
    hpfsgen::Writer w(SECTORS);

    w.build();
    w.addDir("", "D");
    for (ULONG i = 0; i < DELETED; i++)
    {
      w.allocFrom((i % (bands - 1) + 1) * HPFS_BAND + 4 + (i / (bands - 1)) * 64);
      char  name[16];

      snprintf(name, sizeof(name), "F%u", (unsigned)i);
      ULONG f = w.addFile("D", name, std::string(4 * 512, (char)i));

      w.remove(f, i % 2 == 0);
    }
    for (ULONG b = 1; b < bands; b += 3)
    {
      w.use(b * HPFS_BAND + 5000, 3000);        // runs in use in a third of the bands
    }
    w.finish();
    if (!w.write(img))
    {
      fprintf(stderr, "cannot write %s\n", img.c_str());
      return 1;
    }
  }
  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);
  static BYTE                boot[512];
  ULONG                      files = 0;

  qrna->batch  = 1;
  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
  qrntInitStoreInfo();
  if ((qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok) ||
      (qrntReadLsn(1, 0, 1, boot) != rc_ok))
  {
    fprintf(stderr, "cannot open %s\n", img.c_str());
    return 1;
  }
  qrna->boot = boot;
  // The set-up and the map print; only the times matter here.
  fflush(stdout);
  int saved = dup(1), null = open("/dev/null", O_WRONLY);

  (void)dup2(null, 1);
  if (qrnHpfsInit("HPFS") != rc_ok)
  {
    fprintf(stderr, "HPFS set-up failed\n");
    return 1;
  }
  auto  t0  = std::chrono::steady_clock::now();
  char  all[] = "";
  ULONG rcMap = qrnHpfsAllocMap(0, 0, all, nullptr);
  double map  = seconds(t0);

  auto t1 = std::chrono::steady_clock::now();
  std::vector<BYTE> bitmap(4 * 512);
  ULONG             rcRaw = rc_ok;

  for (ULONG b = 0; b < bands; b++)
  {
    ULONG lsn = (b == 0) ? 24 : b * HPFS_BAND;

    rcRaw |= qrntReadLsn(1, lsn, 4, bitmap.data());
  }
  double raw = seconds(t1);

  auto     t2    = std::chrono::steady_clock::now();
  ULONG    count = 0;
  S_SPACE *space = nullptr;
  ULONG    rcScan = qrnHpfsDelFnodes2Space(TRUE, &count, &space);
  double   scan   = seconds(t2);

  OvFreeMemory(space);
  (void)qrnHpfsClose(0, 0, nullptr, nullptr);
  auto t3 = std::chrono::steady_clock::now();
  (void)!system(("dd if=" + img + " of=/dev/null bs=1M status=none").c_str());
  double dd = seconds(t3);

  fflush(stdout);
  (void)dup2(saved, 1);
  close(saved);
  close(null);
  printf("HPFS %u sectors (%u bands), %u deleted fnodes: map rc %u, scan rc %u, found %u\n", SECTORS, bands,
         DELETED, rcMap, rcScan, count);
  printf("%-34s %8.3f s   %-22s %8.3f s   ratio %6.2f\n", "alloc map (band cache)", map, "band bitmaps read", raw,
         (raw > 0) ? map / raw : 0.0);
  printf("%-34s %8.3f s   %-22s %8.3f s   ratio %6.2f\n", "delfind volume scan", scan, "dd bs=1M", dd,
         (dd > 0) ? scan / dd : 0.0);
  (void)!system(("rm -rf " + dir).c_str());
  return ((rcMap == rc_ok) && (rcRaw == rc_ok) && (rcScan == rc_ok) && (count == DELETED)) ? 0 : 1;
}
