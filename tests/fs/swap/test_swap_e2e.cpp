// Linux swap mode through the program, on a type 82 partition mkswap made:
// the header display against mkswap's own figures, and the FDISK
// allocation map counting only the header page.
#include "fs/swap/swap_mode.h"
#include "tests/fs/volumes.h"

#include <cstring>

namespace
{
using fsvol::grab;
using fsvol::hex8;
using fsvol::shellQuote;
using fsvol::tool;

// mkswap's size line, in bytes.
unsigned long long makeSwap(const std::string &img)
{
  // The file is sparse, so its 20 MiB cost almost no space, and mkswap runs on it as it would on a
  // partition.
  tool("truncate -s 20M " + shellQuote(img));
  tool("chmod 600 " + shellQuote(img));
  std::string said = tool("mkswap -L QSWAP -U 11111111-2222-3333-4444-555555555555 " + shellQuote(img));

  // If mkswap's wording changes, grab returns "" and stoull throws, which fails the calling test.
  return std::stoull(grab(said, "\\(([0-9]+) bytes\\)"));
}

TEST(SwapMode, PartitionOpensInSwapModeWithItsHeader)
{
  qrntest::TempDir   dir;
  unsigned long long bytes = makeSwap(dir.file("vol.img"));

  // The volume goes to sector 2048 of a 32 MiB disk, so "#part 1" has to find the header relative
  // to the partition start.
  fsvol::disk(dir.file("d.img"), 32, dir.file("vol.img"), "82");
  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img#part 1#super");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // mkswap's figure leaves out the header page: 20 MiB less 4096 bytes is 20967424, and divided by
  // 512 gives 40952, shown as 0x00009FF8.
  imgcase::expectInOrder(r.output, {"LSN : 0x00000002 = SWAP superblock",
                                    "Linux SWAP type   : SWAPSPACE2 = Linux SWAP Type 2, Version 1",
                                    ("Nett SWAP sectors : " + hex8(bytes / 512)).c_str()}, {});
}

// The partition's share of the FDISK map: with the same disk holding an
// unknown partition instead, all of it counts; as swap only 8 sectors.
TEST(SwapMode, FdiskMapCountsOnlyTheHeaderPage)
{
  qrntest::TempDir dir;

  (void)makeSwap(dir.file("vol.img"));
  fsvol::disk(dir.file("swap.img"), 32, dir.file("vol.img"), "82");
  // The same 20 MiB as the swap volume, so that both disks have equal partition tables apart from
  // the type byte.
  tool("dd if=/dev/zero of=" + shellQuote(dir.file("other.img")) + " bs=1M count=20 status=none");
  fsvol::disk(dir.file("data.img"), 32, dir.file("other.img"), "7f");
  // A missing line is reported with the program's output and then counts as 0, which keeps stoull
  // from throwing.
  auto allocated = [&](const char *img) {
    qrntest::RunResult r = imgcase::runIn(dir, (std::string("attach -i:") + img + "#fdisk#alloc").c_str());
    std::string        v = grab(r.output, "Allocated sectors : 0x([0-9A-F]+)");

    EXPECT_FALSE(v.empty()) << r.output;
    return v.empty() ? 0ULL : std::stoull(v, nullptr, 16);
  };
  unsigned long long whole = allocated("data.img");
  unsigned long long swap  = allocated("swap.img");

  // 20 MiB is 20 * 2048 = 40960 sectors. Everything outside the partition counts the same on both
  // disks, so the two totals differ by 40960 - 8.
  EXPECT_EQ(swap + 20 * 2048 - 8, whole);
}

struct IdentCase
{
  const char *name;
  ULN64       lsn;
  bool        bootSignature;
  ULONG       rc;
};

TEST(SwapMode, HeaderSectorsAreTypedUnlessLsn0IsABootSector)
{
  const IdentCase cases[] =
  {
    {"lsn0_plain", 0, false, rc_ok},
    {"lsn0_boot_sector", 0, true, rc_pending},
    {"lsn1_with_signature_bytes", 1, true, rc_ok},
    {"lsn7_last_of_page", 7, false, rc_ok},
    {"lsn8_past_the_page", 8, false, rc_pending},
  };
  for (const IdentCase &c : cases)
  {
    // An otherwise zero sector leaves the LSN and the two signature bytes as the only things that
    // can decide.
    BYTE sector[512] = {};
    char type = 0;

    if (c.bootSignature)
    {
      sector[510] = 0x55;
      sector[511] = 0xAA;
    }
    EXPECT_EQ(qrnSwapIdent(c.lsn, 0, &type, sector), c.rc) << c.name;
    // A declined sector must leave the caller's type as it was, here 0.
    EXPECT_EQ(type, (c.rc == rc_ok) ? 's' : 0) << c.name;
  }
}

TEST(SwapMode, HeaderWithoutSignatureShowsTypeOne)
{
  BYTE page[4096] = {};
  qrntest::RunResult r;

  // The version field at 1024 and the page's last bytes, where the signature would be, stay zero.
  // 16 pages of 8 sectors give 128, the 0x80 expected below.
  page[1028] = 0x10;                                     // last page 16
  {
    qrntest::TempDir dir;
    std::string      img = dir.file("h.img");

    // The extra MiB makes the image longer than the 16 pages (64 KiB) the header claims.
    qrntest::writeFile(img, std::string((const char *)page, sizeof(page)) + std::string(1 << 20, '\0'));
    r = imgcase::runIn(dir, "im h.img#fs SWAP#super");
  }
  imgcase::expectInOrder(r.output, {"Linux SWAP type   : -Unknown- = ", "Linux SWAP Type 1  (128 MiB limit)",
                                    "Nett SWAP sectors : 0x00000080"}, {});
}
}
