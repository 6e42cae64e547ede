// Random boot records, FATs and root directories under the label readers,
// the directory recognition, the FAT cache and the exFAT checksum: nothing
// may crash, hang or read past its buffers.  The entry below is the
// libFuzzer one as well; as a normal test it replays mutations of a real
// FAT12 volume's first sectors and of an exFAT boot sector.
#include "fs/exfat/exfat_bootsum.h"
#include "fs/exfat/exfat_label.h"
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_dirclust.h"
#include "fs/fat/fat_label.h"
#include "fs/fat/fat_layout.h"
#include "tests/fs/fsimage.h"

#include <random>

namespace
{
constexpr ULONG FUZZ_SECTORS = 64;       // the input covers these
constexpr ULONG DISK_SECTORS = 2048;     // the image behind them

struct FuzzDisk
{
  qrntest::TempDir dir;
  std::string      path = dir.file("fuzz.img");
  int              fd   = -1;
};

// Made once; its scratch folder goes at exit.
FuzzDisk *disk()
{
  static FuzzDisk  made;
  static FuzzDisk *d = nullptr;

  if (d == nullptr)
  {
    ULONG files = 0;

    d = &made;
    (void)fsimg::run("truncate -s " + std::to_string(DISK_SECTORS * 512) + " " + fsimg::shellQuote(d->path));
    d->fd = open(d->path.c_str(), O_RDWR);
    OvSetAnsiMode(OV_ANSI_OFF);
    screen_act = 1;
    qrna->batch = 1;
    qrntInitStoreInfo();
    (void)qrntOpenImageFile(1, d->path.c_str(), FALSE, TRUE, FALSE, &files);
    (void)qrntSetDefaultStore(1);
    (void)qrntSetReadOnly(1, FALSE, TRUE);
    fat->CacheA.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
    fat->CacheB.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
  }
  return d;
}

int readersOnInput(const BYTE *data, size_t size)
{
  FuzzDisk         *d = disk();
  std::vector<BYTE> track(FUZZ_SECTORS * 512, 0);
  char              label[12];

  memcpy(track.data(), data, (size < track.size()) ? size : track.size());
  if (pwrite(d->fd, track.data(), track.size(), 0) != (ssize_t)track.size())
  {
    return 0;
  }
  (void)qrnFatRootLabel(track.data(), 0, label);
  (void)qrnEfatRootLabel(track.data(), 0, label);
  (void)qrnEfatStoredChecksum(track.data(), (ULONG)track.size());
  (void)qrnEfatBootCheckSum(track.data(), (ULONG)track.size());

  // A module record as a trusting Init would derive it from this record.
  const S_BOOTR *br  = (const S_BOOTR *)track.data();
  ULONG          spc = br->Bpb.SectorsPerCluster;

  if ((spc == 0) || (spc > 128))
  {
    return 0;
  }
  fat->Fat1       = br->Bpb.ReservedSectors;
  fat->NrOfFats   = br->Bpb.NrOfFats;
  fat->FatSectors = br->Bpb.FatSectors16;
  fat->Fat2       = fat->Fat1 + fat->FatSectors;
  fat->FatInUse   = fat->Fat1;
  fat->ClustSize  = (USHORT)spc;
  fat->Root       = fat->Fat1 + (ULN64)fat->NrOfFats * fat->FatSectors;
  fat->ClTwo      = fat->Root + br->Bpb.RootEntries * 32U / 512;
  fat->Sectors    = DISK_SECTORS;
  fat->FatBits    = (USHORT)((br->Bpb.MediaType & 3) == 0 ? 12 : (br->Bpb.MediaType & 3) == 1 ? 16 : 32);
  fat->MapClust   = fat->FatSectors * (512 * 8 / fat->FatBits);
  fat->RawClust   = (fat->ClTwo < DISK_SECTORS) ? (ULONG)((DISK_SECTORS - fat->ClTwo) / spc + 2) : 2;
  fat->CacheA.First = fat->CacheB.First = QRNFAT_EMPTY;
  fat->CacheA.Dirty = fat->CacheB.Dirty = FALSE;
  fat->LastAllocCluster = 0xFFFFFFFF;
  qrnFatDirClusterForget();
  for (ULN64 lsn = 0; lsn < DISK_SECTORS; lsn++)
  {
    (void)qrnFatDirClusterType(lsn);
    (void)qrnFatAllocated(lsn, 0, nullptr, nullptr);
  }
  // A few windows are enough: every one is loaded and widened the same way.
  for (ULONG c = 0; (c < fat->MapClust) && (c < 5 * QRNFAT_WINDOW); c += 7)
  {
    (void)qrnFatValue(c);
  }
  return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  return readersOnInput(data, size);
}

namespace
{
TEST(FatFuzz, RandomVolumesNeitherCrashNorHang)
{
  std::vector<BYTE> fatSeed = fsimg::bytesAt(fsimg::fixture("f12floppy.img"), 0, FUZZ_SECTORS * 512);
  std::vector<BYTE> exSeed(FUZZ_SECTORS * 512, 0);
  std::mt19937      rng(20261227);

  memcpy(exSeed.data() + 3, "EXFAT   ", 8);
  exSeed[0x58] = 24;       // the heap right behind the boot regions
  exSeed[0x60] = 2;
  exSeed[0x6C] = 9;
  exSeed[0x6D] = 3;
  exSeed[0x1FE] = 0x55;
  exSeed[0x1FF] = 0xAA;
  exSeed[24 * 512] = 0x83;
  exSeed[24 * 512 + 1] = 200;
  for (int round = 0; round < 400; round++)
  {
    std::vector<BYTE> t = (round % 2) ? exSeed : fatSeed;

    for (int f = 1 + (int)(rng() % 48); f > 0; f--)
    {
      // Mostly the parameter block and the first root sectors, where the
      // readers take their numbers from.
      size_t at = (rng() % 3) ? rng() % 128 : rng() % t.size();

      t[at] = (BYTE)rng();
    }
    (void)readersOnInput(t.data(), t.size());
  }
  screen_act = 0;
  SUCCEED();
}
}
