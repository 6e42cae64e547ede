// OS/2 EA lists and POSIX texts: display and lookup of FEA lists built
// here byte by byte, gathering inline, indirect and through allocation
// sectors of an image the test made (with a looping tree and a list that
// does not fit), and the mode text against stat(1).
#include "tests/tools/testmode.h"
#include "tests/command/e2e_harness.h"

#include "lib/memory.h"
#include "tools/eainfo.h"

#include <sys/stat.h>

namespace
{
using qrntest::PrintCapture;
using qrntest::run;
using qrntest::shellQuote;

using Bytes = std::vector<BYTE>;

// Low byte first, the order of the on-disk structures; put32 builds on it with the low half first,
// so 0x37E40AAE is stored as AE 0A E4 37.
void put16(Bytes &b, USHORT v) { b.push_back((BYTE)v); b.push_back((BYTE)(v >> 8)); }
void put32(Bytes &b, ULONG v) { put16(b, (USHORT)v); put16(b, (USHORT)(v >> 16)); }

// The name length leaves out the zero byte that follows the name, so an entry takes 4 + n + 1 + v
// bytes. The casts limit a name to 255 and a value to 65535 bytes.
Bytes fea(BYTE flags, const std::string &name, const Bytes &value)
{
  Bytes b = {flags, (BYTE)name.size()};
  put16(b, (USHORT)value.size());
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(0);
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

// The text gets no terminating zero, and the value is 4 bytes longer than the text: "My File"
// gives 11.
Bytes ascii(USHORT type, const std::string &text)
{
  Bytes v;
  put16(v, type);
  put16(v, (USHORT)text.size());
  v.insert(v.end(), text.begin(), text.end());
  return v;
}

// The 8 bytes stand in place of the value. The flags of the entry tell how to read the LSN: 1 for
// the data itself, 2 for an allocation sector.
Bytes indirect(ULONG size, ULONG lsn)
{
  Bytes v;
  put32(v, size);
  put32(v, lsn);
  return v;
}

// Entries follow each other without padding, so joining the byte vectors is enough to build a
// list.
Bytes operator+(Bytes a, const Bytes &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The top byte is widened before the shift; as a plain int, a value from 0x80 up would be shifted
// into the sign bit.
ULONG le32(const BYTE *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((ULONG)p[3] << 24); }

TEST(EaBlock, DisplayStopsAtTheFirstInvalidEntry)
{
  // Flags 0x04 make the second entry the invalid one, although the rest of it is well formed.
  Bytes list = fea(0, ".LONGNAME", ascii(QRN_EAT_ASCII, "My File")) + fea(0x04, ".TYPE", ascii(QRN_EAT_ASCII, "x"));
  PrintCapture out;

  qrnEaBlockDisplay("EA list:", list.data(), (ULONG)list.size());
  EXPECT_NE(std::string::npos, out.text().find("Name .LONGNAME")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Ascii : 7     My File")) << out.text();
  EXPECT_EQ(std::string::npos, out.text().find(".TYPE")) << out.text();
}

TEST(EaBlock, MultiValueEntries)
{
  // The value starts with type, code page and count, two bytes apiece, so the count sits at offset
  // 4, where the second half of the test changes it.
  Bytes mv;
  put16(mv, QRN_EAT_MVMT);
  put16(mv, 0);                                          // code page
  put16(mv, 2);
  for (const char *t : {"one", "three"})
  {
    Bytes a = ascii(QRN_EAT_ASCII, t);
    mv.insert(mv.end(), a.begin(), a.end());
  }
  Bytes list = fea(0, ".HISTORY", mv);
  PrintCapture out;

  qrnEaBlockDisplay("", list.data(), (ULONG)list.size());
  EXPECT_NE(std::string::npos, out.text().find("MultiVal-MultiType,  nr:2")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Ea-value as Ascii : 3     one")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Ea-value as Ascii : 5     three")) << out.text();

  // a count that claims more values than the EA holds stops at its end
  mv[4] = 50;
  // fea copies the value into the entry, so the list has to be rebuilt after the change to mv.
  list = fea(0, ".HISTORY", mv);
  out.clear();
  qrnEaBlockDisplay("", list.data(), (ULONG)list.size());
  EXPECT_EQ(2, qrne2e::occurrences(out.text(), "Ea-value as Ascii"));
}

TEST(EaBlock, ValueByName)
{
  // The .BAD value claims 0x40 bytes of text but carries one. The .ICON entry is flagged as
  // indirect, and a lookup in the block alone reports it as not found. The wanted .LONGNAME is not
  // the first entry, and it is asked for in lower case.
  Bytes list = fea(0, ".TYPE", ascii(QRN_EAT_ICON, "ic")) + fea(0, ".LONGNAME", ascii(QRN_EAT_ASCII, "My File")) +
               fea(1, ".ICON", indirect(100, 5)) + fea(0, ".ASN", ascii(QRN_EAT_ASN1, "zz")) +
               fea(0, ".BAD", Bytes{0xFD, 0xFF, 0x40, 0x00, 'a'});
  struct
  {
    const char *name;
    ULONG       rc;
    const char *value;
    ULONG       length;
  } cases[] = {
    {".longname", rc_ok, "My File", 8}, {".ICON", rc_not_found, nullptr, 0}, {".ASN", rc_st_mismatch, nullptr, 0},
    {".none", rc_not_found, nullptr, 0}, {".BAD", rc_invalid_data, nullptr, 0},
  };
  for (const auto &c : cases)
  {
    ULONG length = 0;
    // The start value is a pointer other than NULL, so the failing rows prove that the call itself
    // resets it.
    BYTE *value  = (BYTE *)1;

    EXPECT_EQ(c.rc, qrnEaBlockGetValue(c.name, list.data(), (ULONG)list.size(), &length, &value)) << c.name;
    if (c.value != nullptr)
    {
      ASSERT_NE(nullptr, value);
      EXPECT_STREQ(c.value, (const char *)value);
      // The length includes the terminating zero that is added to the text: 7 + 1 = 8.
      EXPECT_EQ(c.length, length);
      // A value that was found belongs to the caller, who has to free it.
      OvFreeMemory(value);
    }
    else
    {
      EXPECT_EQ(nullptr, value) << c.name;
    }
  }
}

class EaGather : public qrntest::ToolTest
{
protected:
  void SetUp() override
  {
    ToolTest::SetUp();
    openImage(0x2000);
  }
  // Shorter data is filled up with zeros; more than 512 bytes would run past the sector buffer. A
  // failing ASSERT leaves this helper but not the test that called it.
  void writeSector(ULN64 lsn, const Bytes &data)
  {
    Bytes sector(512, 0);
    std::copy(data.begin(), data.end(), sector.begin());
    ASSERT_EQ(rc_ok, qrntWriteLsn(store_, lsn, 1, sector.data()));
  }
  // An HPFS allocation sector: leaf runs {lsn, sectors} or internal children.
  Bytes alsec(bool internal, const std::vector<std::pair<ULONG, ULONG>> &entries)
  {
    Bytes b;
    put32(b, 0x37E40AAE);
    // The header takes 20 bytes, with the node flag at 12 and the entry count at 17. A leaf entry
    // adds 12 bytes, an internal one 8, as it has no run length.
    b.resize(20, 0);
    b[12] = internal ? 0x80 : 0;
    b[17] = (BYTE)entries.size();
    // The logical position starts at 0 again in each sector built here, also for a leaf whose data
    // belongs further on in the value.
    ULONG logical = 0;
    for (const auto &e : entries)
    {
      put32(b, logical);
      if (!internal) put32(b, e.second);
      put32(b, e.first);
      logical += e.second;
    }
    return b;
  }
  Bytes list_ = Bytes(4096, 0);
};

TEST_F(EaGather, InlineAndIndirectEntries)
{
  // The text has 15 characters, so the value is 19 bytes and the first entry (9 + 19 + 12) & ~3 =
  // 40.
  Bytes area = fea(0x80, ".LONGNAME", ascii(QRN_EAT_ASCII, "a name 16 bytes")) + fea(1, ".ICON", indirect(1000, 0x1234));

  ASSERT_EQ(rc_ok, qrnOs2EaReadArea(area.data(), (ULONG)area.size(), list_.data(), (ULONG)list_.size()));
  const BYTE *e1 = list_.data() + 4;
  EXPECT_EQ(qrnFea2EntrySize(9, 19), le32(e1));          // (n + v + 12) & ~3
  EXPECT_EQ(0x80, e1[4]);
  // The first four bytes of an entry are the distance to the next one.
  const BYTE *e2 = e1 + le32(e1);
  EXPECT_EQ(0, e2[4]);                                    // read in: flags 0
  EXPECT_EQ(1000, e2[6] | (e2[7] << 8));
  // The value begins behind 8 header bytes, the name and its zero, which is 9 + n.
  EXPECT_EQ(0, memcmp(e2 + 9 + 5, bytes(0x1234 * 512, 1000).data(), 1000));
  // The total counts its own 4 bytes: 4 + 40 + 1016 = 1060.
  EXPECT_EQ(4 + qrnFea2EntrySize(9, 19) + qrnFea2EntrySize(5, 1000), le32(list_.data()));
  EXPECT_EQ(36u, qrnFea2EntrySize(9, 16));
}

TEST_F(EaGather, ExternListAtAnOffset)
{
  // The size passed below counts from the start of the sector: 100 filler bytes and 22 for the
  // entry. Reading from the start would meet 0xEE as flags.
  Bytes area = Bytes(100, 0xEE) + fea(0, ".SUBJECT", ascii(QRN_EAT_ASCII, "hello"));
  writeSector(0x200, area);

  ASSERT_EQ(rc_ok, qrnOs2EaReadExtern(0x200, 100, (ULONG)area.size(), list_.data(), (ULONG)list_.size()));
  EXPECT_EQ(4 + qrnFea2EntrySize(8, 9), le32(list_.data()));
  EXPECT_EQ(0, memcmp(list_.data() + 4 + 8, ".SUBJECT", 9));
}

TEST_F(EaGather, ThroughAllocationSectors)
{
  writeSector(0x300, alsec(true, {{0x301, 0}, {0x302, 0}}));
  writeSector(0x301, alsec(false, {{0x400, 1}}));
  writeSector(0x302, alsec(false, {{0x500, 2}}));
  // Of the 1200 bytes, 512 come from sector 0x400 and the other 688 from the run of two at 0x500,
  // whose last 336 bytes must be left out.
  Bytes area = fea(2, ".BIG", indirect(1200, 0x300));

  ASSERT_EQ(rc_ok, qrnOs2EaReadArea(area.data(), (ULONG)area.size(), list_.data(), (ULONG)list_.size()));
  const BYTE *v = list_.data() + 4 + 9 + 4;
  EXPECT_EQ(0, memcmp(v, bytes(0x400 * 512, 512).data(), 512));
  EXPECT_EQ(0, memcmp(v + 512, bytes(0x500 * 512, 688).data(), 688));
}

TEST_F(EaGather, DamagedInputEndsWith207)
{
  // The looping tree holds no leaf at all, so following it would not end by itself. The 60 claimed
  // entries would need 20 + 60 * 12 = 740 bytes.
  struct Row
  {
    const char *name;
    Bytes       area;
    ULONG       capacity;
  } rows[] = {
    {"list_does_not_fit", fea(0, ".A", ascii(QRN_EAT_ASCII, std::string(200, 'x'))), 100},
    {"allocation_tree_loops", fea(2, ".L", indirect(5000, 0x600)), 8192},
    {"allocation_entry_count_too_big", fea(2, ".C", indirect(5000, 0x700)), 8192},
  };
  writeSector(0x600, alsec(true, {{0x601, 0}}));
  writeSector(0x601, alsec(true, {{0x600, 0}}));          // back to its parent
  Bytes many = alsec(false, {{0x800, 1}});
  many[17] = 60;                                            // 60 leaf entries cannot fit 512 bytes
  writeSector(0x700, many);
  for (const Row &r : rows)
  {
    // The buffer is larger than the 100 bytes the first row allows, so it is the passed capacity
    // that has to stop the gathering.
    Bytes list(8192, 0);

    EXPECT_EQ(rc_invalid_data, qrnOs2EaReadArea(r.area.data(), (ULONG)r.area.size(), list.data(), r.capacity)) << r.name;
  }
}

TEST(Posix, ModeTextEqualsStat)
{
  qrntest::TempDir dir;
  std::string      f1 = dir.file("exec"), f2 = dir.file("data"), d = dir.file("sub");

  qrntest::writeFile(f1, "");
  qrntest::writeFile(f2, "");
  ASSERT_EQ(0, mkdir(d.c_str(), 0750));
  // chmod sets the file modes whatever the umask is; the folder may lose bits to it, which does no
  // harm as the wanted text comes from stat.
  ASSERT_EQ(0, run("chmod 755 " + shellQuote(f1) + " && chmod 640 " + shellQuote(f2)).exitCode);
  for (const std::string &p : {f1, f2, d})
  {
    struct stat st;
    char        text[80] = "";

    ASSERT_EQ(0, stat(p.c_str(), &st));
    // The mode text is 10 characters long, and substr cuts the newline after it.
    std::string want = run("stat -c %A " + shellQuote(p)).output.substr(0, 10);
    EXPECT_EQ(want, qrnPosixMode2String(st.st_mode, 20, text)) << p;
  }
}

TEST(Posix, WidthsAndOwners)
{
  // Width 60 gives the hex value, the mode and the extra words, 30 was asked for hex and mode, and
  // 20 gives the mode alone. 0x8DED is octal 106755, where the 6 sets both setUid and setGid.
  struct
  {
    ULONG       mode;
    ULONG       width;
    const char *text;
  } cases[] = {
    {0x41ED, 60, "0x000041ed = drwxr-xr-x"},
    {0xA1FF, 60, "0x0000a1ff = -rwxrwxrwx symLink"},
    {0x8DED, 60, "0x00008ded = -rwxr-xr-x setUid setGid"},
    {0x41ED, 30, "0x000041ed = drwxr-xr-x"},
    {0xA1FF, 20, "pre-rwxrwxrwx"},
  };
  for (const auto &c : cases)
  {
    // The prefix shows how the text is stored: the narrow form is appended to it, the two wider
    // ones replace it.
    char text[80] = "pre";
    EXPECT_STREQ(c.text, qrnPosixMode2String(c.mode, c.width, text)) << c.mode;
  }
  PrintCapture out;
  qrnPosixUidGidPrint(0, 27);
  qrnPosixUidGidPrint(1000, 5);
  EXPECT_NE(std::string::npos, out.text().find("Owning User (Uid) : 0x00000000 = 0   (root)")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Group : 0x0000001b = 27  (sudo)")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Group : 0x00000005 = 5         \n")) << out.text();
}
}
