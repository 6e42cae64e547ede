// Every entry of a 2,097,152-cluster FAT32 FAT read through the cache, and
// the CRC of both copies, beside dd reading the two FAT areas of the same
// image in the same run; prints the times and the ratios.
#include "bench_util.h"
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

  auto  t0  = std::chrono::steady_clock::now();
  ULONG sum = 0;
  for (ULONG c = 0; c < fat->MapClust; c++)
  {
    sum += qrnFatValue(c);
  }
  double walk = seconds(t0);

  t0 = std::chrono::steady_clock::now();
  ULONG crc = qrnFatCalculateFatCRC(fat->Fat2) ^ qrnFatCalculateFatCRC(fat->Fat1);
  double crcs = seconds(t0);

  double ddTime = qrnbench::timed(dd);

  printf("FAT entries %u (sum %08X, CRC xor %08X)\n", fat->MapClust, sum, crc);
  // a fresh FAT32 holds the two reserved entries, the root's end mark and zeros
  qrnbench::check(sum != 0, "the walk read no FAT entries");
  qrnbench::report("qrnFatValue walk, 2,097,152 entries", walk, "dd of both FAT areas", ddTime);
  qrnbench::report("CRC of both FAT copies", crcs, "dd of both FAT areas", ddTime);

  (void)qrntClose(1);
  return qrnbench::exitStatus();
}
