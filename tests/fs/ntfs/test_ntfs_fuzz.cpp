// Damaged MFT, INDX and boot sectors replayed through identification, the
// attribute walks, the path search, the browse walk and the parent climb:
// each must end within its bounds, also in the sanitizer build.
#include "tests/fs/ntfs/ntimage.h"

#include "partition/identify.h"

#include <cstring>
#include <random>

namespace
{
using ntimg::Volume;

// Writes a record given in its in-memory form back in its on-disk form;
// the fixup header stays the original one (the undo trusts its count, as
// every record it gets was read through the fixup check).
void putRecord(ULN64 lsn, std::vector<BYTE> rec, const std::vector<BYTE> &orig, ULONG sectors)
{
  memcpy(rec.data() + 4, orig.data() + 4, 4);
  (void)qrnNtfsUnfixStructure(rec.data());
  ASSERT_EQ(qrntWriteLsn(1, lsn, sectors, rec.data()), rc_ok);
}

std::vector<BYTE> getRecord(ULN64 lsn, ULONG sectors)
{
  std::vector<BYTE> rec((size_t)sectors * 512);

  EXPECT_EQ(qrntReadLsn(1, lsn, sectors, rec.data()), rc_ok);
  (void)qrnNtfsFixupStructure(rec.data(), sectors);
  return rec;
}

void exercise(const std::vector<ULN64> &records)
{
  for (ULN64 n : records)
  {
    BYTE  st  = 0;
    BYTE *rec = nullptr;
    ULN64 lsn = qrnNtfsMft2Lsn(n);

    if (qrnNtfsReadFixMft(lsn, &st, &rec) == rc_ok)
    {
      for (ULONG type : std::initializer_list<ULONG>{NTFS_A_DATA, NTFS_A_NAME, NTFS_A_INDXROOT, NTFS_A_INDXALLOC, NTFS_ATTR_ANY, NTFS_A_LIST})
      {
        QRNISPACE s = {};
        ULONG     size = 0;
        BYTE     *data = nullptr;

        if (qrnNtfsSpAlloc(rec, type, NTFS_ID_ANY, nullptr, &s) == rc_ok)
        {
          ntFreeSpace(&s);
        }
        (void)qrnNtfsGetMftAttrData(rec, type, NTFS_ID_ANY, "a", 4096, &size, &data);
        OvFreeMemory(data);
      }
      char  name[512];
      ULN64 parent = 0;
      (void)qrnNtfsMft2NameInfo(rec, FALSE, &parent, nullptr, name);
      OvFreeMemory(rec);
    }
    char  path[QRN_MAXPATH];
    ULN64 root;
    (void)qrnNtfsFindRootMft(lsn, FALSE, FALSE, 0, path, &root);
    (void)qrnNtfsMakeBrowseList(lsn, 0, nullptr, nullptr);
  }
  for (const char *p : {"many/entry04321.txt", "d1/big.bin", "frag.bin", "LONGDI~1/inner.txt"})
  {
    QRNFINDINFO f = {};
    char        buf[64];

    strcpy(buf, p);
    (void)qrnNtfsFindPath(0, 0, buf, &f);
  }
}

TEST(NtfsFuzz, DamagedRecordsAndIndexesEndWithinBounds)
{
  Volume                       v("n.img");
  std::map<std::string, ULN64> fls = ntimg::flsPaths(v.path());
  std::vector<ULN64>           records = {0, 5, 6, fls["d1"], fls["many"], fls["frag.bin"], fls["frag.bin"] + 1,
                                          fls["streams.txt"], fls["d1/big.bin"]};
  std::mt19937                 rng(4242);
  qrntest::PrintCapture        quiet;

  for (int round = 0; round < 240; round++)
  {
    ULN64             n    = records[rng() % records.size()];
    ULN64             lsn  = qrnNtfsMft2Lsn(n);
    std::vector<BYTE> orig = getRecord(lsn, 2);
    std::vector<BYTE> rec  = orig;
    ULONG             first = ntLe16(rec.data() + 20);
    ULONG             kind  = round % 6;
    ULONG             at    = first;

    // Step to a random attribute of the record.
    for (ULONG k = rng() % 6; k > 0 && at + 8 < 1024; k--)
    {
      ULONG len = ntLe16(rec.data() + at + 4);
      if (len == 0 || ntLe32(rec.data() + at) == NTFS_ATTR_END || at + len >= 1024)
      {
        break;
      }
      at += len;
    }
    at = (at + 16 < 1024) ? at : first;
    switch (kind)
    {
      case 0:  rec[at + 4] = 0; rec[at + 5] = 0; break;                         // attribute length 0
      case 1:  rec[at + 4] = 0xF0; rec[at + 5] = 0x7F; break;                   // length past the record
      case 2:                                                                   // runlist cut short
        if (rec[at + 8] != 0 && at + 34 < 1024)
        {
          ULONG run = at + ntLe16(rec.data() + at + 32);
          if (run < 1023) { rec[run] = 0x48; }
          rec[at + 4] = (BYTE)(ntLe16(rec.data() + at + 32) + 1);
          rec[at + 5] = 0;
        }
        break;
      case 3:                                                                   // a list naming itself
        if (at + 80 < 1024)
        {
          rec[at] = 0x20; rec[at + 1] = 0; rec[at + 8] = 0;
          ULONG v0 = at + 24;
          rec[at + 20] = 24; rec[at + 21] = 0;
          rec[at + 16] = 64; rec[at + 17] = 0;
          rec[v0] = 0x20; rec[v0 + 4] = 26; rec[v0 + 5] = 0;
          memcpy(rec.data() + v0 + 16, &n, 6);
          rec[v0 + 24] = rec[at + 14];
          rec[v0 + 30] = 0x80; rec[v0 + 34] = 26;
          memcpy(rec.data() + v0 + 26 + 16, &n, 6);
        }
        break;
      default:                                                                  // random bytes
        for (int k = 0; k < 12; k++)
        {
          rec[rng() % 1024] = (BYTE)rng();
        }
        break;
    }
    putRecord(lsn, rec, orig, 2);
    exercise(records);
    putRecord(lsn, orig, orig, 2);
  }

  // INDX records of the big directory: sub-nodes that loop, entries of
  // length 0 and keys running past the node.
  QRNISPACE ia = {};
  ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(fls["many"]), NTFS_A_INDXALLOC, NTFS_ID_ANY, nullptr, &ia), rc_ok);
  ULN64 base = ia.space[0].start;
  ULN64 count = ia.space[0].size / 8;
  ntFreeSpace(&ia);
  for (int round = 0; round < 120; round++)
  {
    ULN64             lsn  = base + 8 * (rng() % count);
    std::vector<BYTE> orig = getRecord(lsn, 8);
    std::vector<BYTE> rec  = orig;
    ULONG             e    = 24 + ntLe32(rec.data() + 24);

    for (int hop = rng() % 8; hop > 0 && e + 16 < 4096; hop--)
    {
      ULONG len = ntLe16(rec.data() + e + 8);
      if (len < 16 || e + len >= 4096) break;
      e += len;
    }
    switch (round % 4)
    {
      case 0:                                                                   // sub-node back to this node
        if (e + 16 < 4096)
        {
          ULONG len = ntLe16(rec.data() + e + 8);
          rec[e + 12] |= NTFS_IE_SUBNODE;
          if (len >= 24 && e + len <= 4096)
          {
            memcpy(rec.data() + e + len - 8, rec.data() + 16, 8);
          }
        }
        break;
      case 1: rec[e + 8] = 0; rec[e + 9] = 0; break;
      case 2:
        if (e + 81 < 4096)
        {
          rec[e + 16 + 64] = 0xFF;
        }
        break;
      default:
        for (int k = 0; k < 16; k++)
        {
          rec[rng() % 4096] = (BYTE)rng();
        }
        break;
    }
    putRecord(lsn, rec, orig, 8);
    ntFreeSpace(&ntfs->DirAlloc);
    exercise({fls["many"]});
    putRecord(lsn, orig, orig, 8);
  }
  // Boot sectors with damaged geometry and size codes.
  std::vector<BYTE> boot = getRecord(0, 1);
  for (int round = 0; round < 40; round++)
  {
    std::vector<BYTE> b = boot;
    for (int k = 0; k < 4; k++)
    {
      static const ULONG fields[] = {0x0D, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x40, 0x44};
      b[fields[rng() % 8] + rng() % 4] = (BYTE)rng();
    }
    ASSERT_EQ(qrntWriteLsn(1, 0, 1, b.data()), rc_ok);
    (void)v.setup();
    BYTE sector[4096] = {};
    char st;
    (void)qrntReadLsn(1, rng() % 0x20000, 1, sector);
    (void)qrnNtfsIdent(0, 0, &st, sector);
  }
  ASSERT_EQ(qrntWriteLsn(1, 0, 1, boot.data()), rc_ok);
}
}
