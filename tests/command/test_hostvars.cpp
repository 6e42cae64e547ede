// The host-variable provider as the script language calls it: the forms
// of names and indexes it accepts and refuses, the values it computes from
// the open store, and sector contents of full length.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "command/command.h"
#include "command/gencmds.h"
#include "lib/memory.h"
#include "lib/script/varpool.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/support/testutil.h"

ULONG qrnGetVariable(const char *name, LLONG index, OVSVALUE *value);

namespace
{
struct Value
{
  OVSVALUE v = {};
  ~Value()
  {
    if (v.str != nullptr)
      OvFreeMemory(v.str);
  }
};

ULONG ask(const char *name, LLONG index, Value &out)
{
  return qrnGetVariable(name, index, &out.v);
}

// A small image in store 1, made the default store: sector n holds the
// byte n + 1 everywhere, sector 2 ends in blanks.
class HostVars : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string content;

    for (int s = 0; s < 8; s++)
      content += std::string(512, (char)(s + 1));
    content.replace(2 * 512 + 500, 12, std::string(12, ' '));
    path_ = dir_.file("small.img");
    qrntest::writeFile(path_, content);
    qrntInitStoreInfo();
    ASSERT_EQ(rc_ok, qrntSetDefaultStore(1));
    ULONG files = 0;
    ASSERT_EQ(rc_ok, qrntOpenImageFile(1, path_.c_str(), FALSE, TRUE, FALSE, &files));
  }
  void TearDown() override
  {
    (void)qrntClose(1);
    (void)qrntSetDefaultStore(0);
  }

  qrntest::TempDir dir_;
  std::string      path_;
};

TEST_F(HostVars, FormsOfNamesAndIndexes)
{
  struct Row
  {
    const char *name;
    LLONG       index;
    ULONG       rc;
  } rows[] = {
    {"_version", -1, rc_ok},
    {"_VERSION", -1, rc_ok},            // names match without regard to case
    {"_base", 0, 206},                  // a scalar asked as an array element
    {"_d_size", -1, 206},               // an array asked as a scalar
    {"_nosuchname", -1, 218},
    {"version", -1, 218},               // not a host name at all
    {"rc_not_found", -2, rc_ok},
    {"RC_CMD_WARNING", -2, rc_ok},
    {"rc_ok", -2, 218},                 // the script language's own constant
    {"_s_list", 0, 218},                // the list is empty
    {"_x_anything", 3, rc_ok},          // no family: set without a value
    {"_h_sector", 100, 218},            // beyond the image: unreadable
  };

  for (const Row &r : rows)
  {
    Value v;

    EXPECT_EQ(r.rc, ask(r.name, r.index, v)) << r.name << "[" << r.index << "]";
  }
}

TEST_F(HostVars, ValuesFromTheStoreAndAnchor)
{
  struct Row
  {
    const char *name;
    LLONG       expected;
  } rows[] = {
    {"_version", 1000},
    {"_magic", 0xC0DE0154},
    {"_store", 1},
    {"_size", 8},
    {"_geobps", 512},
    {"_base", 0},
  };

  for (const Row &r : rows)
  {
    Value v;

    ASSERT_EQ(rc_ok, ask(r.name, -1, v)) << r.name;
    EXPECT_EQ(r.expected, v.v.num) << r.name;
    EXPECT_TRUE(v.v.defined) << r.name;
  }
  Value c;
  ASSERT_EQ(rc_ok, ask("rc_st_mismatch", -2, c));
  EXPECT_EQ(246, c.v.num);
}

TEST_F(HostVars, RetcAndDirtyFollowTheAnchor)
{
  Value r1, d1, d2;

  qrna->retc = 252;
  ASSERT_EQ(rc_ok, ask("_retc", -1, r1));
  EXPECT_EQ(252, r1.v.num);
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  ASSERT_EQ(rc_ok, ask("_fsdirty", -1, d1));
  EXPECT_EQ(1, d1.v.num);
  qrna->DirtyStatus = QRN_DIRTY_CLEAN;
  ASSERT_EQ(rc_ok, ask("_fsdirty", -1, d2));
  EXPECT_EQ(0, d2.v.num);
  qrna->retc = 0;
}

TEST_F(HostVars, TextsAreStrippedAndSized)
{
  Value p, sep;

  ASSERT_EQ(rc_ok, ask("_program", -1, p));
  EXPECT_EQ(std::string("Quarn"), std::string(p.v.str, p.v.len));
  EXPECT_EQ(64u, p.v.size);             // (5 + 84) rounded down to 64
  ASSERT_EQ(rc_ok, ask("_cmdsep", -1, sep));
  EXPECT_EQ(std::string(qrna->separator), std::string(sep.v.str, sep.v.len));
}

TEST_F(HostVars, SectorContentsKeepTheirFullLength)
{
  Value hex, bin, tail;

  ASSERT_EQ(rc_ok, ask("_h_sector", 1, hex));
  ASSERT_EQ(1024u, hex.v.len);
  for (ULONG i = 0; i < hex.v.len; i += 2)
  {
    ASSERT_EQ('0', hex.v.str[i]) << i;
    ASSERT_EQ('2', hex.v.str[i + 1]) << i;
  }
  ASSERT_EQ(rc_ok, ask("_B_SECTOR", 0, bin));
  ASSERT_EQ(512u, bin.v.len);
  EXPECT_EQ(0, memcmp(bin.v.str, std::string(512, '\x01').data(), 512));

  // A sector that ends in blanks keeps them.
  ASSERT_EQ(rc_ok, ask("_b_sector", 2, tail));
  ASSERT_EQ(512u, tail.v.len);
  EXPECT_EQ(' ', tail.v.str[511]);
}

TEST_F(HostVars, SectorListEntries)
{
  ULN64  list[4] = {2, 0x30, 0x41, 0};
  USHORT info[4] = {};
  ULN64 *oldList = qrna->snlist;
  USHORT *oldInfo = qrna->sninfo;
  Value  first, second, beyond;

  qrna->snlist = list;
  qrna->sninfo = info;
  ASSERT_EQ(rc_ok, ask("_s_list", 0, first));
  EXPECT_EQ(0x30, first.v.num);
  ASSERT_EQ(rc_ok, ask("_S_LIST", 1, second));
  EXPECT_EQ(0x41, second.v.num);
  EXPECT_EQ(218u, ask("_s_list", 2, beyond));
  qrna->snlist = oldList;
  qrna->sninfo = oldInfo;
}

// The disk, partition and freespace families read the disk model; a model
// of one disk with one partition is put in place for the test.
TEST_F(HostVars, DiskModelRecords)
{
  static QRNDISKINFO disks[2];
  static QRNPARTINFO parts[1];
  QRNDISKINFO       *oldDisks = qrnDiskInfo;
  QRNPARTINFO       *oldParts = qrnPartInfo;
  USHORT             oldNrDisks = qrnDisks;
  USHORT             oldNrParts = qrnNrPart;

  disks[1] = QRNDISKINFO{};
  disks[1].sectors = 40960;
  disks[1].parts   = 1;
  parts[0] = QRNPARTINFO{};
  parts[0].id      = 1;
  parts[0].disknr  = 1;
  parts[0].basePsn = 2048;
  qrnDiskInfo = disks;
  qrnDisks    = 1;
  qrnPartInfo = parts;
  qrnNrPart   = 1;

  struct Row
  {
    const char *name;
    LLONG       index;
    ULONG       rc;
    LLONG       number;
    const char *text;           // nullptr for a number
  } rows[] = {
    {"_d_size", 1, rc_ok, 40960, nullptr},
    {"_D_SIZE", 1, rc_ok, 40960, nullptr},
    {"_d_size", 2, 218, 0, nullptr},          // no such disk
    {"_d_nosuch", 1, 218, 0, nullptr},        // no such field in the family
    {"_p_basepsn", 1, rc_ok, 2048, nullptr},
    {"_p_lvmletter", 1, rc_ok, 0, "-"},       // no LVM drive letter
    {"_f_size", 1, 218, 0, nullptr},          // no freespace areas
  };
  Value disksVar, partsVar;

  for (const Row &r : rows)
  {
    Value v;

    ASSERT_EQ(r.rc, ask(r.name, r.index, v)) << r.name << "[" << r.index << "]";
    if ((r.rc == rc_ok) && (r.text == nullptr))
    {
      EXPECT_EQ(r.number, v.v.num) << r.name;
    }
    if ((r.rc == rc_ok) && (r.text != nullptr))
    {
      EXPECT_EQ(std::string(r.text), std::string(v.v.str, v.v.len)) << r.name;
    }
  }
  ASSERT_EQ(rc_ok, ask("_disks", -1, disksVar));
  EXPECT_EQ(1, disksVar.v.num);
  ASSERT_EQ(rc_ok, ask("_parts", -1, partsVar));
  EXPECT_EQ(1, partsVar.v.num);

  qrnDiskInfo = oldDisks;
  qrnPartInfo = oldParts;
  qrnDisks    = oldNrDisks;
  qrnNrPart   = oldNrParts;
}
}
