// Random first tracks (MBR, EBR, GPT header and array, Apple map sectors)
// on a memory disk, read as a whole disk: nothing may crash or hang.  The
// entry below is the libFuzzer one as well; as a normal test it replays
// seeded pseudo-random inputs and mutations of valid tables.
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "tests/partition/readdisks_fixture.h"

#include <chrono>
#include <random>
#include <vector>

namespace
{
constexpr ULONG FUZZ_SECTORS = 64;          // the track the input covers
ULONG           fuzzWithParts = 0;          // inputs that gave partitions

// Maps the input onto sectors 0..63 of a fresh memory disk of 8 MiB, and
// a copy of the input's tail onto the disk's last sectors (alternate GPT).
int readDisksFromInput(const BYTE *data, size_t size)
{
  USHORT slot = 0;
  BYTE   sector[512];

  if (qrnMakeMemoryDisk(16384, 0, 16, 32, 512, &slot) != rc_ok)
  {
    return 0;
  }
  if (qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, "fuzz", FALSE) != rc_ok)
  {
    (void)qrnRemoveMemoryDisk(slot);
    return 0;
  }
  for (ULONG s = 0; (s < FUZZ_SECTORS) && ((size_t)s * 512 < size); s++)
  {
    size_t n = ((size - (size_t)s * 512) < 512) ? size - (size_t)s * 512 : 512;

    memset(sector, 0, sizeof(sector));
    memcpy(sector, data + (size_t)s * 512, n);
    (void)qrnWriteMdiskSector(slot, s, 512, sector);
    (void)qrnWriteMdiskSector(slot, 16384 - FUZZ_SECTORS + s, 512, sector);
  }
  (void)qrnReadDiskInfo((USHORT)0);
  fuzzWithParts += (qrnNrPart != 0) ? 1 : 0;
  qrnFreeDiskInfo();
  while (pMediaMapped != 0)
  {
    (void)qrnDelMediaMapping(pMediaMapped, FALSE);
  }
  return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool once = false;

  if (!once)
  {
    once = true;
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->batch = 1;
    qrntInitStoreInfo();
    screen_act = 1;                         // keep the fuzzer's output quiet
  }
  return readDisksFromInput(data, size);
}

namespace
{
using qrntest::DiskReading;
using qrntest::XbrSector;

// A valid track to mutate: MBR with a primary, an extended with two EBRs,
// and a protective entry with a GPT header and array behind it.
std::vector<BYTE> seedTrack(BOOL gpt)
{
  std::vector<BYTE> t(FUZZ_SECTORS * 512, 0);
  XbrSector         mbr;
  XbrSector         ebr1;
  XbrSector         ebr2;

  if (gpt)
  {
    mbr.entry(0, 0xEE, 1, 16383);
    memcpy(&t[0], mbr.b, 512);
    S_GPTHDR *h = (S_GPTHDR *)&t[512];
    memcpy(h->Signature, "EFI PART", 8);
    h->HeaderSize               = 92;
    h->MyLBA                    = 1;
    h->AlternateLBA             = 16383;
    h->FirstUsableLBA           = 34;
    h->LastUsableLBA            = 16350;
    h->PartitionEntryLBA        = 2;
    h->NumberOfPartitionEntries = 128;
    h->SizeOfPartitionEntry     = 128;
    S_GPTENTRY *e = (S_GPTENTRY *)&t[1024];
    e->PartitionTypeGUID[0]   = 0x28;
    e->UniquePartitionGUID[0] = 1;
    e->StartingLBA            = 2048;
    e->EndingLBA              = 4095;
    h->PartitionEntryArrayCRC32 = qrnGptCrc32(&t[1024], 128 * 128);
    h->HeaderCRC32              = qrnGptHeaderCrc(&t[512], 92);
  }
  else
  {
    mbr.entry(0, 0x06, 2048, 2048, 0x80);
    mbr.entry(1, 0x05, 8, 56);
    ebr1.entry(0, 0x83, 1, 10);
    ebr1.entry(1, 0x05, 32, 20);
    ebr2.entry(0, 0x82, 1, 10);
    memcpy(&t[0], mbr.b, 512);
    memcpy(&t[8 * 512], ebr1.b, 512);
    memcpy(&t[40 * 512], ebr2.b, 512);
  }
  return t;
}

TEST_F(DiskReading, RandomFirstTracksNeitherCrashNorHang)
{
  std::mt19937 rng(20261227);
  auto         start = std::chrono::steady_clock::now();

  screen_act = 1;
  for (int round = 0; round < 300; round++)
  {
    std::vector<BYTE> t = seedTrack((round % 2) == 0);
    int               flips = 1 + (int)(rng() % 64);

    if ((round % 10) == 9)
    {
      for (BYTE &b : t)
      {
        b = (BYTE)rng();
      }
      t[510] = 0x55;
      t[511] = 0xAA;
    }
    for (int f = 0; f < flips; f++)
    {
      // mostly in the tables, the header and the first entries
      size_t at = ((rng() % 4) != 0) ? 440 + rng() % 1200 : ((rng() % 2) != 0) ? 8 * 512 + 440 + rng() % 72 : rng() % t.size();

      t[at] = (BYTE)rng();
    }
    (void)LLVMFuzzerTestOneInput(t.data(), t.size());
  }
  screen_act = 0;
  EXPECT_GT(fuzzWithParts, 100u);             // the mutations still reach the walks
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}
}
