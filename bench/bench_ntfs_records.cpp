// 100,000 FILE records on a memory disk: the fixups alone and the whole
// read-and-fix of qrnNtfsReadFixMft, beside the store's plain read of the
// same sectors in the same run; prints the times and the ratios.
#include "fs/ntfs/ntfs_ident.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/mediamap.h"
#include "store/memdisk.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Each record fills two 512-byte sectors, so the 100,000 records need 200,000 of the 200,064
// sectors the memory disk gets.
constexpr ULONG RECORDS = 100000;

double seconds(const std::chrono::steady_clock::time_point &from)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A FILE record in its on-disk form: fixups over two units, no attributes.
void makeRecord(BYTE *r, USHORT seq)
{
  memset(r, 0, 1024);
  memcpy(r, "FILE", 4);
  // The update sequence array starts at 0x30 with three entries: the check number, then the saved
  // tail of each 512-byte unit. The saved tails stay zero from the memset.
  r[4] = 0x30; r[6] = 3;
  r[0x10] = 1; r[0x14] = 0x38; r[0x16] = 1;
  // Little-endian sizes: 0x40 bytes used, 0x0400 = 1024 allocated.
  r[0x18] = 0x40; r[0x1C] = 0x00; r[0x1D] = 0x04;
  // The end marker stands where the first attribute would begin, at the offset stored in 0x14.
  memset(r + 0x38, 0xFF, 4);
  r[0x30] = (BYTE)seq; r[0x31] = (BYTE)(seq >> 8);
  for (int u = 0; u < 2; u++)
  {
    // Offsets 510 and 1022 must repeat the number at 0x30, or the fixup check sees a torn record.
    r[512 * u + 510] = (BYTE)seq;
    r[512 * u + 511] = (BYTE)(seq >> 8);
  }
}
}

int main()
{
  static BYTE boot[64 * 1024];
  USHORT      slot = 0;
  ULONG       files = 0;

  (void)files;
  qrntInitStoreInfo();
  // The order matters: making the disk sets slot, which the mapping needs, and only then can store
  // 1 be opened on it.
  if ((qrnInitMediaMap(0) != rc_ok) || (qrnMakeMemoryDisk(RECORDS * 2 + 64, 0, 255, 63, 512, &slot) != rc_ok) ||
      (qrnAddMediaMapping(QRNM_MEM, slot, 0, nullptr, "ntfsbench", FALSE) != rc_ok) ||
      (qrntOpenDisk(1, pMediaMapped, FALSE, FALSE) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok))
  {
    fprintf(stderr, "memory disk set-up failed\n");
    return 1;
  }
  BYTE rec[1024];
  for (ULONG n = 0; n < RECORDS; n++)
  {
    // The cast wraps at 65,536, so record 65,535 carries check number 0.
    makeRecord(rec, (USHORT)(n + 1));
    (void)qrnWriteMdiskSector(slot, 2ULL * n, 512, rec);
    (void)qrnWriteMdiskSector(slot, 2ULL * n + 1, 512, rec + 512);
  }
  // No boot sector is written to the disk, so the geometry is set by hand: 8 sectors a cluster, 2
  // a record.
  qrna->boot       = boot;                 // MFT at cluster 0
  qrna->FsIdent    = qrnNtfsIdent;
  ntfs->ClustSize  = 8;
  ntfs->MftRecSize = 2;

  std::vector<BYTE> all((size_t)RECORDS * 1024);
  auto t0 = std::chrono::steady_clock::now();
  for (ULONG n = 0; n < RECORDS; n++)
  {
    (void)qrntReadLsn(1, 2ULL * n, 2, all.data() + (size_t)n * 1024);
  }
  double plain = seconds(t0);

  t0 = std::chrono::steady_clock::now();
  ULONG bad = 0;
  for (ULONG n = 0; n < RECORDS; n++)
  {
    // Works on the bytes the plain read left in the buffer, so that loop has to run first.
    bad += (qrnNtfsFixupStructure(all.data() + (size_t)n * 1024, 2) != rc_ok);
  }
  double fix = seconds(t0);

  t0 = std::chrono::steady_clock::now();
  ULONG refused = 0;
  for (ULONG n = 0; n < RECORDS; n++)
  {
    BYTE  st;
    BYTE *r = nullptr;

    refused += (qrnNtfsReadFixMft(2ULL * n, &st, &r) != rc_ok);
    // The record is released inside the timed loop, so its freeing counts towards read-and-fix; r
    // is reset to null on every pass.
    OvFreeMemory(r);
  }
  double readFix = seconds(t0);

  printf("FILE records          : %u (fixup failures %u, refused %u)\n", RECORDS, bad, refused);
  printf("store reads           : %8.3f s\n", plain);
  printf("fixups                : %8.3f s\n", fix);
  printf("qrnNtfsReadFixMft     : %8.3f s\n", readFix);
  printf("fixups / reads        : %8.2f\n", fix / plain);
  printf("read-and-fix / reads  : %8.2f\n", readFix / plain);
  (void)qrntClose(1);
  return 0;
}
