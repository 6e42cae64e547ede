// The entry rewrites a resize calls and the GPT name edit, in process on
// images sfdisk and sgdisk wrote, read back by those tools; on a read-only
// store nothing is written and a later write does not carry the edit.
#include "fdisk/fdskptable.h"
#include "partition/iterate.h"
#include "tests/fdisk/attached_image.h"

#include <algorithm>
#include <cstring>

namespace
{
bool has(const std::string &text, const std::string &what)
{
  return text.find(what) != std::string::npos;
}

class GptEntryEdit : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    attach("64M", "sgdisk -n 1:2048:+8M -c 1:first -n 2:0:+8M -c 2:second");
  }

  QRNCBINFO entry(USHORT slot)
  {
    QRNCBINFO cbi;

    qrnPrepareCbInfo(&cbi);
    cbi.disknr = 1;
    cbi.entry  = slot;
    cbi.nr     = (ULN64)slot + 1;
    return cbi;
  }

  ULONG rename(USHORT slot, const char *name)
  {
    QRNCBINFO cbi = entry(slot);

    size_t    n   = std::min(strlen(name), sizeof(cbi.pname) - 1);   // what the name option keeps

    memcpy(cbi.pname, name, n);
    cbi.pname[n] = 0;
    return qrnFdskGptSetName(&cbi);
  }

  ULONG resize(USHORT slot, ULN64 start, ULN64 size)
  {
    QRNCBINFO cbi = entry(slot);

    cbi.sn      = start;
    cbi.newSize = &size;
    return qrnFdskResizeGptEntry(&cbi);
  }

  void readOnly(bool on) { sti[qrntGetDefaultStore()].ReadOnly = on ? 1 : 0; }
};
}

TEST_F(GptEntryEdit, LongNameKeeps35Characters)
{
  EXPECT_EQ(rc_ok, rename(0, "0123456789012345678901234567890123456789"));
  EXPECT_TRUE(has(tool("sgdisk -i 1"), "Partition name: '01234567890123456789012345678901234'\n"));
  EXPECT_TRUE(has(tool("sgdisk -v"), "No problems found"));
}

TEST_F(GptEntryEdit, ResizeRewritesOneEntry)
{
  EXPECT_EQ(rc_ok, resize(1, 18432, 4096));
  EXPECT_TRUE(has(tool("sgdisk -i 2"), "Partition size: 4096 sectors")) << tool("sgdisk -i 2");
  EXPECT_TRUE(has(tool("sgdisk -i 1"), "Partition size: 16384 sectors"));
  EXPECT_TRUE(has(tool("sgdisk -v"), "No problems found"));
}

// Refused on a read-only store; the next permitted GPT write of the same
// disk leaves the refused edit out.
TEST_F(GptEntryEdit, ReadOnlyEditsAreNotCarriedLater)
{
  readOnly(true);
  EXPECT_EQ(RC_READ_ONLY_OBJECT, rename(0, "refused"));
  EXPECT_EQ(RC_READ_ONLY_OBJECT, resize(1, 18432, 4096));
  EXPECT_EQ(pristine_, readAll());
  readOnly(false);
  EXPECT_EQ(rc_ok, rename(1, "later"));
  EXPECT_TRUE(has(tool("sgdisk -i 1"), "Partition name: 'first'"));
  EXPECT_TRUE(has(tool("sgdisk -i 2"), "Partition size: 16384 sectors"));
  EXPECT_TRUE(has(tool("sgdisk -i 2"), "Partition name: 'later'"));
}

TEST_F(GptEntryEdit, MissingEntryIsRefused)
{
  EXPECT_EQ(rc_invalid_data, rename(200, "none"));
  EXPECT_EQ(pristine_, readAll());
}

namespace
{
class MbrTruncate : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    qrntest::writeFile(dir_.file("t"), "label: dos\nstart=2048, size=8192, type=83\nstart=10240, type=5\n"
                                       "start=12288, size=8192, type=83\n");
    attach("64M", "sfdisk -q", dir_.file("t"));
  }

  ULONG truncate(USHORT pid, ULN64 size)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    QRNCBINFO    cbi;

    qrnPrepareCbInfo(&cbi);
    cbi.disknr = 1;
    cbi.sn     = p->basePsn;
    cbi.nr     = size;
    cbi.ntype  = p->partent.PartitionType;
    cbi.Flag   = p->primary;
    cbi.count  = (ULONG)(p->basePsn - p->partPsn);
    return qrnExecOnBootRec(p, 1, qrnFdskTruncateMbr, &cbi);
  }
};
}

TEST_F(MbrTruncate, PrimaryAndLogicalGetTheNewSize)
{
  EXPECT_EQ(rc_ok, truncate(1, 4096));
  EXPECT_EQ(rc_ok, truncate(2, 2048));
  std::string table = tool("sfdisk -d");
  EXPECT_TRUE(has(table, "1 : start=        2048, size=        4096, type=83")) << table;
  EXPECT_TRUE(has(table, "5 : start=       12288, size=        2048, type=83")) << table;
  EXPECT_EQ(4096u, qrnGetPartInfo(1)->partent.NumberOfSectors);
}

TEST_F(MbrTruncate, ReadOnlyLeavesDiskAndModel)
{
  sti[qrntGetDefaultStore()].ReadOnly = 1;
  EXPECT_EQ(rc_no_change, truncate(1, 4096));
  EXPECT_EQ(pristine_, readAll());
  EXPECT_EQ(8192u, qrnGetPartInfo(1)->partent.NumberOfSectors);
}
