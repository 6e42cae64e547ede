// The entry rewrites a resize calls and the GPT name edit, in process on
// images sfdisk and sgdisk wrote, read back by those tools; on a read-only
// store nothing is written and a later write does not carry the edit.
#include "fdisk/fdskptable.h"
#include "partition/iterate.h"
#include "partition/snlist.h"
#include "tests/fdisk/attached_image.h"
#include "tests/support/capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
bool has(const std::string &text, const std::string &what)
{
  return text.find(what) != std::string::npos;
}

// Counts matches that do not overlap. what must not be empty: the search moves on by its length,
// and a length of 0 would find the same place again.
size_t qrne2e_count(const std::string &text, const std::string &what)
{
  size_t n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
  {
    n++;
  }
  return n;
}

// Two partitions of 8M, 16384 sectors each: the first from 2048 to 18431, the second from 18432.
// The expected sizes and the start given to resize rest on this layout.
class GptEntryEdit : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    attach("64M", "sgdisk -n 1:2048:+8M -c 1:first -n 2:0:+8M -c 2:second");
  }

  // slot counts from 0 and nr from 1, so slot 0 is the entry that sgdisk calls 1.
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
  // This write goes to slot 1, where the resize was refused, and leaves slot 0 alone, so the old
  // name of partition 1 and the old size of partition 2 show that neither refused edit was kept in
  // memory.
  EXPECT_EQ(rc_ok, rename(1, "later"));
  EXPECT_TRUE(has(tool("sgdisk -i 1"), "Partition name: 'first'"));
  EXPECT_TRUE(has(tool("sgdisk -i 2"), "Partition size: 16384 sectors"));
  EXPECT_TRUE(has(tool("sgdisk -i 2"), "Partition name: 'later'"));
}

TEST_F(GptEntryEdit, MissingEntryIsRefused)
{
  // sgdisk creates 128 entries by default, so slot 200 lies behind the array.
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
    attachTable("label: dos\nstart=2048, size=8192, type=83\nstart=10240, type=5\n"
                "start=12288, size=8192, type=83\n");
  }

  // Fills the control block from the model's own entry and passes the rewrite as a callback to
  // qrnExecOnBootRec, whose return code the tests see. pid counts partitions differently from
  // sfdisk: pid 2 is the logical one that sfdisk lists as 5. It must exist, because p is read
  // directly.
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
  // The refusal arrives here as rc_no_change, not as the RC_READ_ONLY_OBJECT of the GPT edits.
  EXPECT_EQ(rc_no_change, truncate(1, 4096));
  EXPECT_EQ(pristine_, readAll());
  EXPECT_EQ(8192u, qrnGetPartInfo(1)->partent.NumberOfSectors);
}

// Listing and clearing over the iterators, the questions answered from
// standard input as a user's piped answers would be.
namespace
{
// The extended partition at 10240 holds logical partitions at 12288 and 22528. The second one has
// its table sector at 20480, so the tables are at 0, 10240 and 20480.
class Listing : public qrntest::AttachedImage
{
protected:
  void SetUp() override
  {
    attachTable("label: dos\nstart=2048, size=8192, type=83\nstart=10240, type=5\n"
                "start=12288, size=8192, type=83\nstart=22528, size=8192, type=83\n");
    // Element 0 holds the number of entries and the sectors follow from 1. qrna gets only pointers
    // into these vectors, so they must not be resized until TearDown has taken the pointers back.
    snlist_.assign(64, 0);
    sninfo_.assign(64, 0);
    qrna->snlist       = snlist_.data();
    qrna->sninfo       = sninfo_.data();
    qrna->snSize       = 64;
    qrna->snListUpdate = 1;
    // The boot sectors get contents of their own, otherwise a cleared sector could look the same
    // as an untouched one.
    for (uint64_t psn : {2048, 12288, 22528})
    {
      poke(psn * 512, std::string(16, 'B'));
    }
  }

  void TearDown() override
  {
    // savedIn_ goes back to -1 because a test may call TearDown itself and the framework calls it
    // again; a second dup2 of the closed descriptor would fail.
    if (savedIn_ >= 0)
    {
      dup2(savedIn_, STDIN_FILENO);
      close(savedIn_);
      savedIn_ = -1;
    }
    AttachedImage::TearDown();
    qrna->snlist = nullptr;
    qrna->sninfo = nullptr;
    qrna->snSize = 0;
  }

  // The answers become standard input and questions are asked.
  void answer(const std::string &lines)
  {
    std::string file = dir_.file("answers");
    int         fd;

    qrntest::writeFile(file, lines);
    fd       = open(file.c_str(), O_RDONLY);
    // Call this once before each TearDown: a second call would overwrite savedIn_ and lose the
    // real standard input. Standard input keeps the file open after fd is closed.
    savedIn_ = dup(STDIN_FILENO);
    ASSERT_GE(fd, 0);
    ASSERT_GE(dup2(fd, STDIN_FILENO), 0);
    close(fd);
    qrna->batch = 0;
  }

  std::vector<ULN64> list()
  {
    std::vector<ULN64> sns;

    for (ULN64 i = 1; i <= qrna->snlist[0]; i++)
    {
      sns.push_back(qrna->snlist[i]);
    }
    return sns;
  }

  int                 savedIn_ = -1;
  std::vector<ULN64>  snlist_;
  std::vector<USHORT> sninfo_;
};
}

TEST_F(Listing, EachIterationListsTheFirstSectors)
{
  std::string before = readAll();

  using Iterator = ULONG (*)(QRN_PART_FUNC, QRNCBINFO *);
  struct Row
  {
    const char        *name;
    Iterator           iterate;
    std::vector<ULN64> wanted;
  };
  // Of the three partitions only the one at 2048 is primary. The containers are the extended
  // partition at 10240 and the nested one at 20480, listed by the sectors that hold their tables.
  const Row rows[] = {
    {"partitions", qrnIteratePart, {2048, 12288, 22528}},
    {"primaries", qrnIteratePmbr, {2048}},
    {"containers", qrnIterateExtContainers, {10240, 20480}},
  };

  for (const Row &row : rows)
  {
    QRNCBINFO             cbi;
    qrntest::PrintCapture out;

    ASSERT_EQ(rc_ok, qrnInitList(0, "", ""));
    qrnPrepareCbInfo(&cbi);
    cbi.disknr = 1;
    snprintf(cbi.string, sizeof(cbi.string), "List");
    EXPECT_EQ(rc_ok, row.iterate(qrnFdskListPinfo, &cbi)) << row.name;
    std::vector<ULN64> got = list();
    EXPECT_EQ(row.wanted, got) << row.name << out.text();
  }
  QRNCBINFO cbi;

  ASSERT_EQ(rc_ok, qrnInitList(0, "", ""));
  qrnPrepareCbInfo(&cbi);
  cbi.disknr = 1;
  snprintf(cbi.string, sizeof(cbi.string), "List");
  EXPECT_EQ(rc_ok, qrnIterateFree(qrnFdskListPinfo, &cbi));
  EXPECT_FALSE(list().empty()) << "the free areas are listed too";
  EXPECT_EQ(before, readAll()) << "listing writes nothing";
}

TEST_F(Listing, ClearSectorsAsksOncePerDisk)
{
  struct Row
  {
    const char *answers;
    size_t      asked;
    bool        cleared;
  };
  // One y serves for all three table sectors, while an n holds for one sector only, so the
  // question appears three times and needs three answers.
  const Row rows[] = {{"y\n", 1, true}, {"n\nn\nn\n", 3, false}};

  for (const Row &row : rows)
  {
    // The condition is false for the first row, whose image the framework has already set up.
    if (&row != rows)
    {
      TearDown();                      // a fresh image for each row
      SetUp();
    }
    std::string           before = readAll();
    QRNCBINFO             cbi;
    qrntest::PrintCapture out;

    answer(row.answers);
    qrnPrepareCbInfo(&cbi);
    cbi.disknr = 1;
    cbi.Flag   = 1;
    snprintf(cbi.string, sizeof(cbi.string), "MBR/EBR");
    (void)qrnIteratePlvm(qrnFdskClearSect, &cbi);
    EXPECT_EQ(row.asked, qrne2e_count(out.text(), "Clear information in all")) << row.answers << out.text();
    for (uint64_t psn : {0, 10240, 20480})
    {
      EXPECT_EQ(row.cleared, sector(psn) == std::string(512, 0)) << row.answers << psn;
    }
    if (!row.cleared)
    {
      EXPECT_EQ(before, readAll());
    }
  }
}

TEST_F(Listing, ClearBootAsksPerPartition)
{
  QRNCBINFO             cbi;
  qrntest::PrintCapture out;

  // The answers are used in partition order: y for 2048, n for 12288, y for 22528. Only the middle
  // boot sector keeps its 16 B bytes.
  answer("y\nn\ny\n");
  qrnPrepareCbInfo(&cbi);
  cbi.disknr  = 1;
  cbi.bootRec = 1;
  cbi.anyType = 1;
  EXPECT_EQ(rc_ok, qrnIteratePart(qrnFdskClearBoot, &cbi));
  EXPECT_EQ(3u, (unsigned)qrne2e_count(out.text(), "Clear the bootrecord ? [Y/N] : ")) << out.text();
  EXPECT_EQ(std::string(512, 0), sector(2048));
  EXPECT_EQ(std::string(16, 'B'), sector(12288).substr(0, 16));
  EXPECT_EQ(std::string(512, 0), sector(22528));
}
