// The boot code of each operating-system letter, the cluster size a
// format request gets and the layout it gives, on sectors and requests
// set up by hand.
#include "fs/fat/fat_bootrec.h"
#include "fs/fat/fat_format.h"
#include "fs/fat/fat_ondisk.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct LetterCase
{
  char        letter;
  const char *text;
  BYTE        jump[3];
  ULONG       at;          // where the two lead bytes sit
  BYTE        lead[2];
  const char *oem;
};

const LetterCase kLetters[] =
{
  {'I', "IBM/PCDOS",      {0xEB, 0x3C, 0x90}, 62, {0xFA, 0x33}, "Quar15.x"},
  {'p', "IBM/PCDOS",      {0xEB, 0x3C, 0x90}, 62, {0xFA, 0x33}, "Quar15.x"},
  {'M', "MSDOS",          {0xEB, 0x3C, 0x90}, 62, {0xFA, 0x33}, "Quar15.x"},
  {'N', "Win-NT",         {0xEB, 0x3C, 0x90}, 62, {0x33, 0xC0}, "Quar15.x"},
  {'O', "OS/2",           {0xEB, 0x44, 0x90}, 62, {0x00, 0x00}, "Quar15.x"},
  {'V', "Zelk's OS2LDR",  {0xEB, 0x47, 0x90}, 62, {'O', 'S'},   "OS2LDR.s"},
  {'W', "Win-9x (FAT16)", {0xEB, 0x3C, 0x90}, 62, {0x33, 0xC9}, "Quar15.x"},
  {'9', "Win-98 (FAT32)", {0xEB, 0x58, 0x90}, 90, {0xFA, 0x33}, "Quar15.x"},
};

// What a BIOS runs first at the jump target: CLI and XOR AX,AX, or one
// of the XORs, never data.
bool startsWithCode(const BYTE *s, ULONG target)
{
  static const BYTE cliXor[] = {0xFA, 0x33, 0xC0};
  static const BYTE xorAx[]  = {0x33, 0xC0};
  static const BYTE xorCx[]  = {0x33, 0xC9, 0x33, 0xC0};

  return (memcmp(s + target, cliXor, 3) == 0) || (memcmp(s + target, xorAx, 2) == 0) ||
         (memcmp(s + target, xorCx, 4) == 0);
}

TEST(FatBootCode, EveryLetterGetsItsTableEntry)
{
  for (const LetterCase &c : kLetters)
  {
    BYTE sector[512] = {};
    char text[32];

    SCOPED_TRACE(std::string(1, c.letter));
    ASSERT_TRUE(qrnInsertFatBootCode(c.letter, sector));
    EXPECT_EQ(0, memcmp(sector, c.jump, 3));
    EXPECT_EQ(0, memcmp(sector + c.at, c.lead, 2));
    EXPECT_EQ(std::string(c.oem), std::string((const char *)sector + 3, 8));
    EXPECT_EQ(0x55, sector[510]);
    EXPECT_EQ(0xAA, sector[511]);
    EXPECT_TRUE(startsWithCode(sector, 2u + sector[1]));
    // The parameter block stays as it was.
    for (ULONG i = 11; i < c.at; i++)
    {
      EXPECT_EQ(0, sector[i]) << "offset " << i;
    }
    EXPECT_EQ(rc_ok, qrnMakeFatOsString(c.letter, text));
    EXPECT_STREQ(c.text, text);
  }
}

TEST(FatBootCode, NamesOfTheSystemFilesAndTheLoader)
{
  BYTE m[512] = {};
  BYTE p[512] = {};
  BYTE v[512] = {};

  ASSERT_TRUE(qrnInsertFatBootCode('M', m));
  ASSERT_TRUE(qrnInsertFatBootCode('P', p));
  ASSERT_TRUE(qrnInsertFatBootCode('V', v));
  EXPECT_EQ(0, memcmp(m + 486, "IO      SYSMSDOS   SYS", 23));   // with the zero at 508
  EXPECT_EQ(0, memcmp(m, p, 486));                                  // the same image before the names
  EXPECT_EQ(std::string("OS2LDR"), std::string((const char *)v + 62, 6));
}

TEST(FatBootCode, UnknownLetterKeepsTheCodeButNamesTheOem)
{
  BYTE sector[512];
  char text[32];

  memset(sector, 0x5A, sizeof(sector));
  EXPECT_FALSE(qrnInsertFatBootCode('x', sector));
  EXPECT_EQ(std::string("Quar15.x"), std::string((const char *)sector + 3, 8));
  EXPECT_EQ(0x5A, sector[0]);
  EXPECT_EQ(0x5A, sector[62]);
  EXPECT_EQ(rc_value_error, qrnMakeFatOsString('x', text));
  EXPECT_STREQ("Invalid OS code", text);
}

TEST(FatFormatRequest, ClusterSizeByBaseAndRequest)
{
  struct
  {
    USHORT bits, min12, min16, units, deflt, request, expect;
  } cases[] = {
    {16, 0, 3, 1, 8, 0, 4},     // no request: the FAT16 base, to a power of two
    {16, 0, 3, 1, 8, 2, 4},     // a request below the base counts as the base
    {16, 0, 3, 1, 8, 16, 16},
    {32, 0, 0, 1, 8, 0, 8},     // FAT32 without a request takes the size-class default
    {32, 0, 0, 8, 8, 2, 8},     // never below one 4,096-byte sector
    {12, 100, 0, 1, 1, 0, 64},  // beyond the largest
    {12, 1, 1, 1, 1, 0, 1},
  };

  for (const auto &c : cases)
  {
    QRNFATFMTINFO f = {};

    f.Bits         = c.bits;
    f.MinClust12   = c.min12;
    f.MinClust16   = c.min16;
    f.SectorUnits  = c.units;
    f.DefaultClust = c.deflt;
    f.ClustSize    = c.request;
    EXPECT_EQ(c.expect, qrnFatFmtClusterSize(&f)) << c.bits << " request " << c.request;
  }
}

class FatFormatLayout : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrntInitStoreInfo();        // the default store answers 512-byte sectors
  }
};

TEST_F(FatFormatLayout, FloppyTwentyEightEighty)
{
  QRNFATFMTINFO   f = {};
  QRNFATFMTLAYOUT l;

  f.Sectors = 2880;
  f.Bits = 12;
  f.SectorUnits = 1;
  f.ClustSize = 1;
  f.RootEntries = 224;
  f.Offset = 1;
  qrnFatFmtLayout(&f, &l);
  EXPECT_EQ(14u, l.Roots);
  EXPECT_EQ(2852u, l.Count);
  EXPECT_EQ(9u, l.FatSectors);
  EXPECT_EQ(1u, l.Fat1);
  EXPECT_EQ(10u, l.Fat2);
  EXPECT_EQ(19u, l.Root);
  EXPECT_EQ(33u, l.ClTwo);
  EXPECT_EQ(2849u, l.RawClust);
  EXPECT_EQ(33u, l.Clear);
}

TEST_F(FatFormatLayout, Fat32ClearsTheRootCluster)
{
  QRNFATFMTINFO   f = {};
  QRNFATFMTLAYOUT l;

  f.Sectors = 614400;
  f.Bits = 32;
  f.SectorUnits = 1;
  f.ClustSize = 8;
  f.Offset = 32;
  qrnFatFmtLayout(&f, &l);
  EXPECT_EQ(8u, l.Roots);
  EXPECT_EQ(l.Root, l.ClTwo);
  EXPECT_EQ(l.ClTwo + 8, l.Clear);
  // Every cluster has an entry.
  EXPECT_GE((ULN64)l.FatSectors * 128, (ULN64)l.RawClust);
}

TEST_F(FatFormatLayout, FatNeverSmallerThanOneCluster)
{
  QRNFATFMTINFO   f = {};
  QRNFATFMTLAYOUT l;

  f.Sectors = 200;
  f.Bits = 12;
  f.SectorUnits = 1;
  f.ClustSize = 16;
  f.RootEntries = 16;
  f.Offset = 1;
  qrnFatFmtLayout(&f, &l);
  EXPECT_EQ(16u, l.K);
  EXPECT_EQ(16u, l.FatSectors);
}
}
