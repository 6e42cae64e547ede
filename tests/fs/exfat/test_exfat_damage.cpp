// Damaged entry sets patched into a volume mkfs.exfat made: each check
// refuses with rc_invalid_data and says once what failed and where.
#include "fs/exfat/exfat_damage.h"

#include "command/command.h"
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_mode.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_layout.h"
#include "lib/memory.h"
#include "store/sectorio.h"
#include "tests/fs/exfat/efimage.h"
#include "tests/fs/exfat/efopened.h"
#include "tests/support/capture.h"
#include "tools/sspace.h"

#include <cstring>
#include <functional>

namespace
{
using fsimg::Image;

// Index of the first entry of the type in the root's first sector.
ULONG firstOfType(const BYTE *sector, BYTE type)
{
  // A 512-byte sector holds 16 entries of 32 bytes; later sectors of the root are not searched. A
  // missing type fails the test but does not stop it, and index 0 is used.
  for (ULONG i = 0; i < 512 / 32; i++)
  {
    if (sector[i * 32] == type)
    {
      return i;
    }
  }
  ADD_FAILURE() << "no entry of type " << (int)type;
  return 0;
}

// The entry handed to the call and the set that is damaged are chosen separately: the damage goes
// to the first 0x85 set, whatever type the call is given.
struct DamageCase
{
  const char                                  *label;
  BYTE                                         type;     // the entry the call is given
  std::function<void(BYTE *set)>               damage;   // on the directory's file entry and its stream
  std::function<ULONG(ULN64, ULN64)>           call;
  const char                                  *said;     // after "exFAT entry N"
};

// The volume opened by the mode's own Init.
class EfatDamage : public EfatOpened
{
};

TEST_F(EfatDamage, EachCheckNamesItsPlaceOnce)
{
  auto space  = [](ULN64 lsn, ULN64 info) {
    QRNISPACE is = {};
    ULONG     rc = qrnEfatGetAllocSpace(lsn, info, nullptr, &is);

    // Freed on refusal too; the structure starts zeroed, so the pointer is defined even if nothing
    // was allocated.
    OvFreeMemory(is.space);
    return rc;
  };
  auto browse = [](ULN64 lsn, ULN64 info) { return qrnEfatMakeBrowseList(lsn, info, nullptr, nullptr); };
  qrntest::TempDir into;
  auto             save = [&into](ULN64 lsn, ULN64 info) {
    std::string path = into.file("saved");

    return qrnEfatFileSaveAs(lsn, info, path.data(), nullptr);
  };
  // The damages are single fields: attributes of 0x20 lack the directory bit 0x10, type 0x05 is
  // 0x85 without its in-use bit 0x80, and offset 32 + 20 is the first cluster in the stream entry.
  // The label needs no damage, as its type alone is refused.
  const DamageCase cases[] = {
    {"a file browsed as a directory", 0x85, [](BYTE *set) { set[4] = 0x20; }, browse, ": not a directory"},
    {"a deleted set", 0x85, [](BYTE *set) { set[0] = 0x05; }, space, ": no in-use file entry set holds it"},
    {"a stream without a cluster", 0x85, [](BYTE *set) { memset(set + 32 + 20, 0, 4); }, space,
     ": the stream extension's first cluster is below 2"},
    {"a volume label saved as a file", 0x83, [](BYTE *) {}, save,
     ", type 0x83, at sector 0x%llX: the entry type belongs to no file entry set"},
  };

  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    qrntest::TempDir tmp;
    std::string      copy = tmp.file("ex64p3.img");

    ASSERT_EQ(fsimg::run("cp " + fsimg::shellQuote(qrntest::fixtureDir() + "/exfat/ex64p3.img") + " " +
                         fsimg::shellQuote(copy)).exitCode, 0);
    Image img(copy, 512, false, true);
    BYTE  sector[512];

    {
      qrntest::PrintCapture init;

      // Init runs on the intact copy, so the refusal comes from the call under test and not from
      // opening the volume.
      ASSERT_EQ(qrnEfatInit((char *)"EFAT"), rc_ok) << init.text();
    }
    ULN64 root = efat->Root;

    ASSERT_EQ(qrntReadLsn(1, root, 1, sector), rc_ok);
    // The index must be found before the damage, because the deleted set no longer has type 0x85
    // afterwards.
    ULONG index = firstOfType(sector, c.type);

    c.damage(sector + firstOfType(sector, 0x85) * 32);
    ASSERT_EQ(qrntWriteLsn(1, root, 1, sector), rc_ok);
    qrntest::PrintCapture out;

    // Bit 0x8000 marks the value as carrying an entry index, which keeps index 0 apart from no
    // index.
    EXPECT_EQ(c.call(root, 0x8000 | index), (ULONG)rc_invalid_data);
    char expect[200];
    char tail[160];

    // A text with a placeholder names the sector itself, after the entry type, so the root's
    // sector is formatted into it. The others follow the common start, as in "exFAT entry 5 at
    // sector 0x...: not a directory".
    if (strstr(c.said, "%llX") != nullptr)
    {
      snprintf(tail, sizeof(tail), c.said, (unsigned long long)root);
      snprintf(expect, sizeof(expect), "exFAT entry %u%s\n", (unsigned)index, tail);
    }
    else
    {
      snprintf(expect, sizeof(expect), "exFAT entry %u at sector 0x%llX%s\n", (unsigned)index,
               (unsigned long long)root, c.said);
    }
    // The whole output is compared, so a message printed twice would fail as well.
    EXPECT_EQ(out.text(), expect);
    release();
  }
}
}
