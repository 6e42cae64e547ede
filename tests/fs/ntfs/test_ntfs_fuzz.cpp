// Damaged MFT, INDX and boot sectors replayed through identification, the
// attribute walks, the path search, the browse walk and the parent climb:
// each must end within its bounds, also in the sanitizer build.  The entry
// below is the libFuzzer one as well: its first byte picks a record of a
// copy of n.img, the rest is written over that record as it lies on disk.
#include "tests/fs/ntfs/ntimage.h"

#include "fs/ntfs/ntfs_save.h"
#include "fs/ntfs/ntfs_slt.h"
#include "partition/identify.h"
#include "store/readdisplay.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace
{
using ntimg::Volume;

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
      char  name[NTFS_NAME_UTF8];
      ULN64 parent = 0;
      (void)qrnNtfsMft2NameInfo(rec, FALSE, &parent, nullptr, name);
      OvFreeMemory(rec);
    }
    {
      // The record display, file information and the allocation check.
      qrntest::PrintCapture quiet;
      BYTE                  shown = 0;
      char                  sel[QRN_MAXPATH] = "";
      char                  lead[QRN_MAXPATH] = "";
      ULN64                 total = 0, errors = 0, first = 0;
      (void)qrnReadAnDisplay(lsn, 0, &shown);
      (void)qrnNtfsFileInfo(lsn, 0, sel, lead);
      (void)qrnNtfsMftLsnCheckAlloc(lsn, "a", &shown, &total, &errors, &first);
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

// The volume behind the entry, set up once; its scratch folder goes at exit.
struct FuzzVolume
{
  Volume                       v{"n.img"};
  std::map<std::string, ULN64> fls = ntimg::flsPaths(v.path());
  std::vector<ULN64>           records;
  std::vector<ULN64>           lsns;     // the records, then INDX records of "many"
  std::vector<ULONG>           sizes;
};

FuzzVolume *volume()
{
  static FuzzVolume *fv = nullptr;

  if (fv == nullptr)
  {
    QRNISPACE ia = {};

    static FuzzVolume made;

    fv          = &made;
    fv->records = {0, 5, 6, fv->fls["d1"], fv->fls["many"], fv->fls["frag.bin"], fv->fls["frag.bin"] + 1,
                   fv->fls["streams.txt"], fv->fls["d1/big.bin"]};
    for (ULN64 n : fv->records)
    {
      fv->lsns.push_back(qrnNtfsMft2Lsn(n));
      fv->sizes.push_back(2);
    }
    if (qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(fv->fls["many"]), NTFS_A_INDXALLOC, NTFS_ID_ANY, nullptr, &ia) == rc_ok)
    {
      for (ULN64 k = 0; (ia.chunks != 0) && (k < ia.space[0].size / 8); k++)
      {
        fv->lsns.push_back(ia.space[0].start + 8 * k);
        fv->sizes.push_back(8);
      }
    }
    ntFreeSpace(&ia);
  }
  return fv;
}

int recordsOnInput(const BYTE *data, size_t size)
{
  FuzzVolume *fv = volume();

  if (size < 2)
  {
    return 0;
  }
  size_t            pick    = data[0] % fv->lsns.size();
  ULN64             lsn     = fv->lsns[pick];
  ULONG             sectors = fv->sizes[pick];
  std::vector<BYTE> orig((size_t)sectors * 512);
  std::vector<BYTE> rec((size_t)sectors * 512, 0);

  if (qrntReadLsn(1, lsn, sectors, orig.data()) != rc_ok)
  {
    return 0;
  }
  rec = orig;
  memcpy(rec.data(), data + 1, std::min(size - 1, rec.size()));
  (void)qrntWriteLsn(1, lsn, sectors, rec.data());
  ntFreeSpace(&ntfs->DirAlloc);
  exercise(fv->records);
  (void)qrntWriteLsn(1, lsn, sectors, orig.data());
  ntFreeSpace(&ntfs->DirAlloc);
  return 0;
}

// A record in its in-memory form as the entry's input: the selector, then
// the on-disk bytes (the original fixup header, whose count the undo trusts).
std::vector<BYTE> asInput(BYTE pick, std::vector<BYTE> rec, const std::vector<BYTE> &orig)
{
  memcpy(rec.data() + 4, orig.data() + 4, 4);
  (void)qrnNtfsUnfixStructure(rec.data());
  rec.insert(rec.begin(), pick);
  return rec;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  qrntest::PrintCapture quiet;

  return recordsOnInput(data, size);
}

namespace
{
TEST(NtfsFuzz, DamagedRecordsAndIndexesEndWithinBounds)
{
  FuzzVolume           *fv      = volume();
  const size_t          records = fv->records.size();
  std::mt19937          rng(4242);
  qrntest::PrintCapture quiet;

  ASSERT_GT(fv->lsns.size(), records);
  for (int round = 0; round < 240; round++)
  {
    BYTE              pick = (BYTE)(rng() % records);
    ULN64             n    = fv->records[pick];
    ULN64             lsn  = fv->lsns[pick];
    std::vector<BYTE> orig = getRecord(lsn, 2);
    std::vector<BYTE> rec  = orig;
    ULONG             first = qrnLe16(rec.data() + 20);
    ULONG             kind  = round % 6;
    ULONG             at    = first;

    // Step to a random attribute of the record.
    for (ULONG k = rng() % 6; k > 0 && at + 8 < 1024; k--)
    {
      ULONG len = qrnLe16(rec.data() + at + 4);
      if (len == 0 || qrnLe32(rec.data() + at) == NTFS_ATTR_END || at + len >= 1024)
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
          ULONG run = at + qrnLe16(rec.data() + at + 32);
          if (run < 1023) { rec[run] = 0x48; }
          rec[at + 4] = (BYTE)(qrnLe16(rec.data() + at + 32) + 1);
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
    std::vector<BYTE> in = asInput(pick, rec, orig);
    (void)recordsOnInput(in.data(), in.size());
  }

  // INDX records of the big directory: sub-nodes that loop, entries of
  // length 0 and keys running past the node.
  for (int round = 0; round < 120; round++)
  {
    BYTE              pick = (BYTE)(records + rng() % std::min<size_t>(fv->lsns.size() - records, 255 - records));
    ULN64             lsn  = fv->lsns[pick];
    std::vector<BYTE> orig = getRecord(lsn, 8);
    std::vector<BYTE> rec  = orig;
    ULONG             e    = 24 + qrnLe32(rec.data() + 24);

    for (int hop = rng() % 8; hop > 0 && e + 16 < 4096; hop--)
    {
      ULONG len = qrnLe16(rec.data() + e + 8);
      if (len < 16 || e + len >= 4096) break;
      e += len;
    }
    switch (round % 4)
    {
      case 0:                                                                   // sub-node back to this node
        if (e + 16 < 4096)
        {
          ULONG len = qrnLe16(rec.data() + e + 8);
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
    std::vector<BYTE> in = asInput(pick, rec, orig);
    (void)recordsOnInput(in.data(), in.size());
  }
  // The extension record of frag.bin given an attribute list that names
  // its base record, whose own list names the extension: base and
  // extension lead to each other.
  {
    ULN64 base = fv->fls["frag.bin"];
    BYTE  pick = (BYTE)(std::find(fv->records.begin(), fv->records.end(), base + 1) - fv->records.begin());
    ASSERT_LT(pick, records);
    std::vector<BYTE> orig  = getRecord(fv->lsns[pick], 2);
    std::vector<BYTE> rec   = orig;
    ULONG             first = qrnLe16(rec.data() + 20);
    ASSERT_LT(first + 96, 1024u);
    ASSERT_EQ(qrnLe64(rec.data() + 32) & NTFS_REF_MASK, base);   // it is an extension of frag.bin
    std::vector<BYTE> list(88, 0);
    list[0] = 0x20; list[4] = 88; list[16] = 64; list[20] = 24;
    for (ULONG e = 0; e < 2; e++)
    {
      BYTE *entry = list.data() + 24 + 32 * e;
      entry[0] = 0x80; entry[4] = 32; entry[7] = 26;
      entry[8] = (BYTE)(e * 100);                // first VCN
      memcpy(entry + 16, &base, 6);
    }
    memcpy(rec.data() + first, list.data(), list.size());
    memset(rec.data() + first + 88, 0xFF, 4);
    rec[24] = (BYTE)(first + 96); rec[25] = (BYTE)((first + 96) >> 8);
    std::vector<BYTE> in = asInput(pick, rec, orig);
    (void)recordsOnInput(in.data(), in.size());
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
    (void)fv->v.setup();
    BYTE sector[4096] = {};
    char st;
    (void)qrntReadLsn(1, rng() % 0x20000, 1, sector);
    (void)qrnNtfsIdent(0, 0, &st, sector);
  }
  ASSERT_EQ(qrntWriteLsn(1, 0, 1, boot.data()), rc_ok);
  (void)fv->v.setup();
}
}
