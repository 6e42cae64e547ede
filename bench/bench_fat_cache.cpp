// Every entry of a 2,097,152-cluster FAT32 FAT read through the cache, and
// the CRC of both copies, beside dd reading the two FAT areas of the same
// image in the same run, five runs of each in turns; in process against a
// process doing other work, so the rows are for scale, without a ratio.
#include "bench_whole.h"
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
using qrnbench::seconds;
}

int main()
{
  qrnbench::Scratch dir("qrnfatbench");

  if (!dir.ok())
  {
    return 1;
  }
  std::string path = dir.file("fat32.img");
  const char *tmpl = path.c_str();
  std::string make = "truncate -s 64G " + path + " && mkfs.fat -F 32 " + path + " >/dev/null";
  if (system(make.c_str()) != 0)
  {
    unlink(tmpl);
    return 1;
  }

  ULONG files = 0;
  BYTE  br[512];

  qrntInitStoreInfo();
  if ((qrntOpenImageFile(1, tmpl, FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok) ||
      (qrntReadLsn(1, 0, 1, br) != rc_ok))
  {
    unlink(tmpl);
    return 1;
  }
  const S_BOOTR *b = (const S_BOOTR *)br;

  fat->Fat1       = b->Bpb.ReservedSectors;
  fat->NrOfFats   = b->Bpb.NrOfFats;
  fat->FatSectors = b->F32.FatSectors;
  fat->Fat2       = fat->Fat1 + fat->FatSectors;
  fat->ClTwo      = fat->Fat1 + (ULN64)fat->NrOfFats * fat->FatSectors;
  fat->ClustSize  = b->Bpb.SectorsPerCluster;
  fat->Sectors    = b->Bpb.Sectors32;
  fat->FatBits    = 32;
  fat->MapClust   = fat->FatSectors * (512 * 8 / 32);
  fat->RawClust   = (ULONG)((fat->Sectors - fat->ClTwo) / fat->ClustSize + 2);
  fat->FatInUse   = fat->Fat1;
  fat->CacheA.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
  fat->CacheB.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));

  std::string dd = "dd if=" + path + " of=/dev/null bs=512 skip=" + std::to_string(fat->Fat1) +
                   " count=" + std::to_string(2ULL * fat->FatSectors) + " status=none";
  (void)system(dd.c_str());                       // warm the page cache for both

  // The walk and the CRC run in process, dd as a process of its own, and
  // they do other work than dd's plain read: the rows are for scale, five
  // runs of each in turns.
  qrnbench::Pair walkRow, crcRow;
  ULONG          sum = 0;
  ULONG          crc = 0;

  for (int i = 0; i < qrnbench::WHOLE_RUNS; i++)
  {
    auto t0 = std::chrono::steady_clock::now();

    sum = 0;
    for (ULONG c = 0; c < fat->MapClust; c++)
    {
      sum += qrnFatValue(c);
    }
    walkRow.ours.times.push_back(seconds(t0));
    t0  = std::chrono::steady_clock::now();
    crc = qrnFatCalculateFatCRC(fat->Fat2) ^ qrnFatCalculateFatCRC(fat->Fat1);
    crcRow.ours.times.push_back(seconds(t0));

    qrnbench::Run r = qrnbench::run(dd, true);

    qrnbench::check(r.ok && r.output.empty(), dd);
    walkRow.theirs.times.push_back(r.seconds);
    crcRow.theirs.times.push_back(r.seconds);
  }
  walkRow.ok = crcRow.ok = true;

  printf("FAT entries %u (sum %08X, CRC xor %08X)\n", fat->MapClust, sum, crc);
  // a fresh FAT32 holds the two reserved entries, the root's end mark and zeros
  qrnbench::check(sum != 0, "the walk read no FAT entries");
  qrnbench::forScale("qrnFatValue walk, 2,097,152 entries", walkRow, "dd of both FAT areas");
  qrnbench::forScale("CRC of both FAT copies", crcRow, "dd of both FAT areas");

  (void)qrntClose(1);
  return qrnbench::exitStatus();
}
