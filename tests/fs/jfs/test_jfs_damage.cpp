// Damaged xtrees and inodes patched into a volume mkfs.jfs made and the
// test-side writer filled: each check refuses with rc_invalid_data and says
// once, however often a command meets the place, what failed and where.
#include "fs/jfs/jfs_damage.h"

#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_save.h"
#include "fs/jfs/jfs_space.h"
#include "fs/jfs/jfs_cmd.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "tests/fs/jfs/jfsmode.h"
#include "tests/fs/jfs/jfstree.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <functional>

namespace
{
using qrntest::shellQuote;

constexpr ULN64 FREE_BLOCK = 4000;      // well behind what the writer used

void setPxd(S_PXD &p, ULN64 addr, ULONG len)
{
  p.len[0] = (BYTE)len;
  p.len[1] = (BYTE)(len >> 8);
  p.len[2] = (BYTE)(len >> 16);
  p.addr1  = (BYTE)(addr >> 32);
  p.addr2  = (ULONG)addr;
}

// An internal xtree page at block whose one entry points at child.
std::vector<BYTE> internalPage(ULN64 block, ULN64 child)
{
  std::vector<BYTE> page(JFS_PAGE, 0);
  S_XTPAGE         *p = (S_XTPAGE *)page.data();

  p->flag      = JFS_BT_INTERNAL | JFS_BT_LEFTMOST | JFS_BT_RIGHTMOST;
  p->nextindex = 3;
  p->maxentry  = 256;
  setPxd(p->self, block, 1);
  p->xad[0].len[0] = 1;
  p->xad[0].addr1  = (BYTE)(child >> 32);
  p->xad[0].addr2  = (ULONG)child;
  return page;
}

// Store, mappings and mode of one case, closed when the case ends.
struct OpenVolume
{
  explicit OpenVolume(const std::string &img) { jfsimg::openMode(img, true); }
  ~OpenVolume()
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }
};

// How a case reaches the damage: the file's data space, its save, a
// browse of the file as if it were a directory, or two walks that stay
// without a line: the listing line a search prints for every inode it
// meets, and the lookup table's build, which flags the entry itself.
enum class Through
{
  Space,
  Save,
  Browse,
  Listing,
  Table,
};

struct DamageCase
{
  const char                                        *label;
  // Writes the damage and gives the block of the page the line names;
  // NULL leaves the volume sound.
  std::function<ULN64(jfsgen::Volume &, ULN64 leaf)> patch;
  Through                                            through;
  const char                                        *reason;  // NULL: no line
};

ULN64 loopingPage(jfsgen::Volume &v, ULN64 leaf)
{
  v.writeAt(leaf * JFS_PAGE, internalPage(leaf, leaf).data(), JFS_PAGE);
  return leaf;
}

ULN64 wipedPage(jfsgen::Volume &v, ULN64 leaf)
{
  std::vector<BYTE> zero(JFS_PAGE, 0);

  v.writeAt(leaf * JFS_PAGE, zero.data(), JFS_PAGE);
  return leaf;
}

ULN64 deepChain(jfsgen::Volume &v, ULN64 leaf)
{
  ULN64 at = leaf;

  for (ULONG level = 0; level < JFS_MAX_TREE_LEVELS; level++)
  {
    ULN64 next = FREE_BLOCK + level;

    v.writeAt(at * JFS_PAGE, internalPage(at, next).data(), JFS_PAGE);
    at = next;
  }
  return at;
}

TEST(JfsDamage, EachCheckNamesItsPlaceOnce)
{
  qrntest::TempDir dir;
  std::string      base = dir.file("base.img");
  jfstree::Tree    tree = jfstree::populate(base);
  const DamageCase cases[] = {
    {"a page that points back at itself", loopingPage, Through::Space,
     "the xtree leads back to this page from below it"},
    {"a page that points back at itself, saved", loopingPage, Through::Save,
     "the xtree leads back to this page from below it"},
    {"a chain of internal pages deeper than a walk follows", deepChain, Through::Space,
     "the page lies more than 32 levels below the xtree root"},
    {"a chain of internal pages deeper than a walk follows, saved", deepChain, Through::Save,
     "the page lies more than 32 levels below the xtree root"},
    {"a wiped leaf page", wipedPage, Through::Space, "not an xtree page"},
    {"a wiped leaf page, saved", wipedPage, Through::Save, "not an xtree page"},
    {"a file browsed as a directory", nullptr, Through::Browse, "not a directory"},
    {"a page that points back at itself, listed", loopingPage, Through::Listing, nullptr},
    {"a wiped leaf page, in the lookup table", wipedPage, Through::Table, nullptr},
  };
  const jfsgen::Node &file = tree.nodes.at(tree.fourteen);

  ASSERT_EQ(file.pageBlocks.size(), 1U);
  OvSetAnsiMode(OV_ANSI_OFF);
  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    std::string img   = dir.file("damaged.img");
    ULN64       named = 0;

    jfsimg::tool("cp --sparse=always " + shellQuote(base) + " " + shellQuote(img));
    if (c.patch)
    {
      jfsgen::Volume v(img);

      named = c.patch(v, file.pageBlocks[0]);
    }
    OpenVolume open(img);

    if (::testing::Test::HasFatalFailure())
    {
      return;
    }
    ULN64            lsn = qrnJfsInode2Lsn(tree.fourteen, &jfs->fs1Imap);
    qrntest::TempDir into;
    std::string      saved = into.file("saved");
    auto             walk  = [&]() {
      if (c.through == Through::Save)
      {
        return qrnJfsFileSaveAs(lsn, 0, saved.data(), nullptr);
      }
      if (c.through == Through::Browse)
      {
        return qrnJfsMakeBrowseList(lsn, 0, nullptr, nullptr);
      }
      if (c.through == Through::Listing)
      {
        char lead[QRN_MAXPATH] = "> ";
        char selection[]       = "*";

        return qrnJfsFileInfo(lsn, 0, selection, lead);
      }
      if (c.through == Through::Table)
      {
        qrnSlTableReset();
        qrnSlTableCreate(qrna->modeRecord);
        qrnSlTableReset();
        return (ULONG)rc_ok;
      }
      QRNISPACE is = {};
      ULONG     rc = qrnJfsGetAllocSpace(lsn, 0, nullptr, &is);

      qrnJfsFreeSpace(&is);
      return rc;
    };
    OvForgetWarnings();
    qrntest::PrintCapture out;
    char                  expect[200];

    // The second call is the same command meeting the place again.
    if (c.reason == nullptr)
    {
      EXPECT_EQ(walk(), (ULONG)rc_ok);
      EXPECT_EQ(out.text().find("at sector"), std::string::npos) << out.text();
      continue;
    }
    EXPECT_EQ(walk(), (ULONG)rc_invalid_data);
    EXPECT_EQ(walk(), (ULONG)rc_invalid_data);
    if (c.through == Through::Browse)
    {
      snprintf(expect, sizeof(expect), "JFS inode %u at sector 0x%llX: %s\n", (unsigned)tree.fourteen,
               (unsigned long long)lsn, c.reason);
    }
    else
    {
      snprintf(expect, sizeof(expect), "JFS xtree page, block 0x%llX, at sector 0x%llX: %s\n",
               (unsigned long long)named, (unsigned long long)(named * jfs->sectsPerBlock), c.reason);
    }
    EXPECT_EQ(out.text(), expect);
  }
}

// A file whose tree cannot be walked maps none of its space: the listing
// must not call it fully recoverable, and the allocation check must not
// total it as a file without errors.
TEST(JfsDamage, AnUnwalkableTreeCountsAsFailingSpace)
{
  qrntest::TempDir dir;
  std::string      base = dir.file("base.img");
  jfstree::Tree    tree = jfstree::populate(base);
  struct Case
  {
    const char                                        *label;
    std::function<ULN64(jfsgen::Volume &, ULN64 leaf)> patch;
  };
  const Case cases[] = {
    {"a page that points back at itself", loopingPage},
    {"a chain of internal pages deeper than a walk follows", deepChain},
    {"a wiped leaf page", wipedPage},
    {"a sound tree", nullptr},
  };
  const jfsgen::Node &file = tree.nodes.at(tree.fourteen);

  ASSERT_EQ(file.pageBlocks.size(), 1U);
  OvSetAnsiMode(OV_ANSI_OFF);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.label);
    std::string img = dir.file("damaged.img");

    jfsimg::tool("cp --sparse=always " + shellQuote(base) + " " + shellQuote(img));
    if (c.patch)
    {
      jfsgen::Volume v(img);

      (void)c.patch(v, file.pageBlocks[0]);
    }
    OpenVolume open(img);

    if (::testing::Test::HasFatalFailure())
    {
      return;
    }
    ULN64 lsn     = qrnJfsInode2Lsn(tree.fourteen, &jfs->fs1Imap);
    ULN64 spb     = jfs->sectsPerBlock;
    ULN64 needed  = (file.size + 512 * spb - 1) / (512 * spb) * spb;
    char  lead[QRN_MAXPATH] = "> ";
    char  selection[]       = "*";
    char  command[64];

    OvForgetWarnings();
    {
      qrntest::PrintCapture out;

      EXPECT_EQ(qrnJfsFileInfo(lsn, 0, selection, lead), (ULONG)rc_ok);
      EXPECT_NE(out.text().find(c.patch ? "> F   0%            " : "> F 100% "), std::string::npos) << out.text();
    }
    snprintf(command, sizeof(command), "ca 0x%llX", (unsigned long long)lsn);
    OVA_ELEMENT *el = nullptr;

    ASSERT_EQ(OvaParseCommandString(command, FALSE, &el), (ULONG)rc_ok);
    qrntest::PrintCapture out;
    ULONG                 rc = qrnJfsCommand(0, 0, nullptr, nullptr);

    OvaDropParsedCommand(FALSE);
    EXPECT_EQ(rc, c.patch ? (ULONG)rc_invalid_data : (ULONG)rc_ok);
    char totals[96];

    snprintf(totals, sizeof(totals), "Total filesectors : 0x%08llX =", (unsigned long long)needed);
    EXPECT_NE(out.text().find(totals), std::string::npos) << out.text();
    snprintf(totals, sizeof(totals), "Allocation errors : 0x%08llX =", (unsigned long long)(c.patch ? needed : 0));
    EXPECT_NE(out.text().find(totals), std::string::npos) << out.text();
  }
}
}
