// Damaged directory entries patched into a volume mkfs.fat made: each check
// refuses with rc_invalid_data and says once what failed and where.
#include "fs/fat/fat_damage.h"

#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_format.h"
#include "lib/memory.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/fsimage.h"
#include "tools/sspace.h"
#include "tests/support/capture.h"

#include <cstring>
#include <functional>

namespace
{
using fsimg::Image;

// Index of the entry with the 8.3 name in the root's first sector.
ULONG rootIndex(const BYTE *sector, const char *name83)
{
  for (ULONG i = 0; i < 512 / 32; i++)
  {
    if (memcmp(sector + i * 32, name83, 11) == 0)
    {
      return i;
    }
  }
  // ADD_FAILURE records the failure without stopping the test, so the caller goes on with entry 0
  // and still fails at the end.
  ADD_FAILURE() << "no entry " << name83;
  return 0;
}

struct DamageCase
{
  const char                               *label;
  const char                               *entry;     // 8.3 name in the root
  USHORT                                    cluster;   // patched first cluster, 0 keeps it
  bool                                      deleted;   // the entry marked deleted
  std::function<ULONG(ULN64, ULN64)>        call;
  // Text holding %llX is a format that receives the root sector and follows the entry number
  // directly; text without it comes after the sector, which the test adds itself.
  const char                               *line;      // after "FAT entry N"
};

TEST(FatDamage, EachCheckNamesItsPlaceOnce)
{
  auto space  = [](ULN64 lsn, ULN64 info) {
    QRNISPACE is = {};
    ULONG     rc = qrnFatGetAllocSpace(lsn, info, nullptr, &is);

    // The cases look only at the return code, so the space list is released here whatever the
    // outcome.
    OvFreeMemory(is.space);
    return rc;
  };
  auto browse = [](ULN64 lsn, ULN64 info) { return qrnFatMakeBrowseList(lsn, info, nullptr, nullptr); };
  qrntest::TempDir into;
  auto             save = [&into](ULN64 lsn, ULN64 info) {
    std::string path = into.file("saved");

    return qrnFatFileSaveAs(lsn, info, path.data(), nullptr);
  };
  const DamageCase cases[] = {
    {"a file browsed as a directory", "ZEROS   BIN", 0, false, browse, ": not a directory"},
    {"a directory past the volume", "LEVEL1     ", 0xFFF0, false, space,
     ", cluster 0xFFF0, at sector 0x%llX: the directory's first cluster leads to no cluster"},
    {"a file past the volume", "ZEROS   BIN", 0xFFF0, false, space,
     ", cluster 0xFFF0, at sector 0x%llX: the file's first cluster leads to no cluster"},
    {"a deleted file past the volume saved", "ZEROS   BIN", 0xFFF0, true, save,
     ", cluster 0xFFF0, at sector 0x%llX: the deleted entry's first cluster is off the volume"},
  };

  OvSetAnsiMode(OV_ANSI_OFF);
  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    Image img("f16.img");
    BYTE  sector[512];

    fsimg::fillFatRecord(img.path());
    ULN64 root = fat->Root;

    ASSERT_EQ(qrntReadLsn(1, root, 1, sector), rc_ok);
    ULONG index = rootIndex(sector, c.entry);

    if (c.cluster != 0)
    {
      // Bytes 26 and 27 hold the low half of the first cluster, low byte first: 0xFFF0 is stored
      // as F0 FF.
      sector[index * 32 + 26] = (BYTE)c.cluster;
      sector[index * 32 + 27] = (BYTE)(c.cluster >> 8);
    }
    if (c.deleted)
    {
      // The mark overwrites the first letter of the name, so the index has to be looked up before
      // this.
      sector[index * 32] = 0xE5;
    }
    ASSERT_EQ(qrntWriteLsn(1, root, 1, sector), rc_ok);
    // The capture begins after the patching, so it holds only what the check itself prints.
    qrntest::PrintCapture out;

    // The entry is passed as its index with bit 15 set: entry 3 of the root sector goes in as
    // 0x8003.
    EXPECT_EQ(c.call(root, 0x8000 | index), (ULONG)rc_invalid_data);
    char expect[200];
    char tail[160];

    if (strstr(c.line, "%llX") != nullptr)
    {
      snprintf(tail, sizeof(tail), c.line, (unsigned long long)root);
      snprintf(expect, sizeof(expect), "FAT entry %u%s\n", (unsigned)index, tail);
    }
    else
    {
      snprintf(expect, sizeof(expect), "FAT entry %u at sector 0x%llX%s\n", (unsigned)index,
               (unsigned long long)root, c.line);
    }
    // Comparing the whole output, not searching in it, makes a message printed twice, or an extra
    // one from a caller further up, fail the case.
    EXPECT_EQ(out.text(), expect);
    fsimg::freeFatRecord();
  }
}
}
