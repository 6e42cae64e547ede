// FAT names in process: the 11-byte form of a name, the 8.3 text of an
// entry, long names from crafted slots (order, terminator, deleted and
// non-Latin slots), and the chain walker's ends on a volume mtools wrote.
#include "fs/fat/fat_dir.h"

#include "fs/fat/fat_layout.h"
#include "tests/fs/fsimage.h"
#include "tests/support/capture.h"
#include "tools/sspace.h"

#include <cstring>

namespace
{

S_FATDIR shortEntry(const char *name11, BYTE attr = 0x20, BYTE caseFlags = 0)
{
  S_FATDIR e = {};

  memcpy(e.Name, name11, 11);
  e.Attr      = attr;
  e.CaseFlags = caseFlags;
  return e;
}

// The checksum a long-name slot carries for its short name.
BYTE nameSum(const char *name11)
{
  BYTE sum = 0;

  for (int i = 0; i < 11; i++)
  {
    sum = (BYTE)((((sum & 1) << 7) | (sum >> 1)) + (BYTE)name11[i]);
  }
  return sum;
}

// A long-name slot with up to 13 UTF-16 characters.
S_FATDIR slot(BYTE sequence, const std::u16string &text, BYTE checksum = 0)
{
  S_FATDIR  e = {};
  S_VFSLOT *s = reinterpret_cast<S_VFSLOT *>(&e);
  USHORT    c[13];

  for (int i = 0; i < 13; i++)
  {
    c[i] = (i < (int)text.size()) ? (USHORT)text[i] : (i == (int)text.size()) ? 0 : 0xFFFF;
  }
  s->Sequence = sequence;
  s->Attr     = FATTR_VFSLOT;
  s->Checksum = checksum;
  memcpy(s->Name1, c, 10);
  memcpy(s->Name2, c + 5, 12);
  memcpy(s->Name3, c + 11, 4);
  return e;
}

TEST(FatNames, NameToDirectoryForm)
{
  struct { const char *name; const char *field; } cases[] = {
    {"readme.txt", "README  TXT"}, {"makefile", "MAKEFILE   "}, {"a.b.c", "A.B     C  "},
    {"averyveryverylongname.text", "AVERYVERTEX"}, {"..", "..         "}, {".", ".          "},
  };
  for (const auto &c : cases)
  {
    char field[12] = {};

    qrnFatName2Entry(c.name, field);
    EXPECT_EQ(std::string(field, 11), c.field) << c.name;
  }
}

TEST(FatNames, EntryToShortName)
{
  struct { S_FATDIR e; const char *name; } cases[] = {
    {shortEntry("README  TXT"), "README.TXT"},
    {shortEntry("MAKEFILE   "), "MAKEFILE"},
    {shortEntry("F1      TXT", 0x20, 0x18), "f1.txt"},          // both lower-case flags, as mtools writes
    {shortEntry("MY LABEL X ", FATTR_LABEL), "MY LABEL X"},     // a label's 11 characters run on
    {shortEntry("\xE5" "ELETED BIN"), "!ELETED.BIN"},
    {shortEntry("A\x01      TXT"), "A?.TXT"},                   // no control characters onto the terminal
  };
  for (const auto &c : cases)
  {
    char name[16];

    qrnFatEntry2Name(&c.e, name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(FatNames, LongNameFromSlots)
{
  struct Case
  {
    const char           *what;
    std::vector<S_FATDIR> entries;     // the short entry last
    const char           *lfn;
    const char           *warning;     // printed, or "" for none
  };
  const Case cases[] = {
    {"two slots in order",
     {slot(0x42, u"ame.txt"), slot(0x01, u"A long file n"), shortEntry("ALONGF~1TXT")}, "A long file name.txt", ""},
    {"sequence out of order is still taken",
     {slot(0x42, u"ame.txt"), slot(0x03, u"A long file n"), shortEntry("ALONGF~1TXT")}, "A long file name.txt",
     "\nWarning: LFN slot 1, bad sequence\n"},
    {"no last-slot mark after an ordinary entry",
     {shortEntry("OTHER   TXT"), slot(0x02, u"ame.txt"), slot(0x01, u"A long file n"), shortEntry("ALONGF~1TXT")}, "",
     "\nWarning: LFN slot 3, bad terminator\n"},
    {"one character and a non-Latin one", {slot(0x41, u"a\u263Ab"), shortEntry("A_B        ")}, "a*b", ""},
    {"no slot before the entry", {shortEntry("OTHER   TXT"), shortEntry("PLAIN   TXT")}, "", ""},
  };
  for (const auto &c : cases)
  {
    char               lfn[QRN_MAXPATH] = "x";
    qrntest::PrintCapture out;

    ULONG n = qrnFatExtractLfn(c.entries.data(), &c.entries.back(), lfn, sizeof(lfn));
    EXPECT_STREQ(lfn, c.lfn) << c.what;
    EXPECT_EQ(n, strlen(c.lfn)) << c.what;
    EXPECT_EQ(out.text(), c.warning) << c.what;
  }
}

// A deletion overwrites the short name's first byte and, by writer, the
// sequence byte of every slot or of one: the whole name comes back while
// the slots carry the short name's checksum and hold all of it; else
// there is no long name and the short one is used.
TEST(FatNames, LongNameOfDeletedEntry)
{
  const BYTE sum   = nameSum("ALONGF~1TXT");
  const BYTE other = nameSum("BLONGF~1TXT");
  struct Case
  {
    const char           *what;
    std::vector<S_FATDIR> entries;     // the short entry last
    const char           *lfn;
  };
  const Case cases[] = {
    {"every slot marked", {slot(0xE5, u"ame.txt", sum), slot(0xE5, u"A long file n", sum), shortEntry("\xE5LONGF~1TXT")},
     "A long file name.txt"},
    {"only the slot next to the entry marked",
     {slot(0x42, u"ame.txt", sum), slot(0xE5, u"A long file n", sum), shortEntry("\xE5LONGF~1TXT")},
     "A long file name.txt"},
    {"only the first slot marked",
     {slot(0xE5, u"ame.txt", sum), slot(0x01, u"A long file n", sum), shortEntry("\xE5LONGF~1TXT")},
     "A long file name.txt"},
    {"three slots, a live entry before them",
     {shortEntry("OTHER   TXT"), slot(0xE5, u"txt", nameSum("ALONGF~2TXT")),
      slot(0xE5, u"e than 13 ch.", nameSum("ALONGF~2TXT")), slot(0xE5, u"A name of mor", nameSum("ALONGF~2TXT")),
      shortEntry("\xE5LONGF~2TXT")},
     "A name of more than 13 ch.txt"},
    {"the slots of another short name", {slot(0xE5, u"ame.txt", sum), slot(0xE5, u"A long file n", sum),
                                         shortEntry("\xE5LONGF~1DAT")},
     ""},
    {"a checksum that changes inside the set",
     {slot(0xE5, u"ame.txt", other), slot(0xE5, u"A long file n", sum), shortEntry("\xE5LONGF~1TXT")}, ""},
    {"the end of the name overwritten",
     {shortEntry("OTHER   TXT"), slot(0xE5, u"A long file n", sum), shortEntry("\xE5LONGF~1TXT")}, ""},
    {"a sequence number of another set", {slot(0x43, u"ame.txt", sum), slot(0xE5, u"A long file n", sum),
                                          shortEntry("\xE5LONGF~1TXT")},
     ""},
    // names that fill their last slot carry no terminator: a live entry, or
    // the directory's start, before the set ends it
    {"13 characters after a live entry",
     {shortEntry("OTHER   TXT"), slot(0xE5, u"Abcdefghi.txt", nameSum("ABCDEF~1TXT")), shortEntry("\xE5" "BCDEF~1TXT")},
     "Abcdefghi.txt"},
    {"26 characters at the directory's start",
     {slot(0xE5, u"nopqrstuv.txt", nameSum("ABCDEF~3TXT")), slot(0xE5, u"Abcdefghijklm", nameSum("ABCDEF~3TXT")),
      shortEntry("\xE5" "BCDEF~3TXT")},
     "Abcdefghijklmnopqrstuv.txt"},
    {"a \"~1\" short name", {slot(0xE5, u"me.txt", nameSum("~1         ")),
                              slot(0xE5, u"Abcdefghij na", nameSum("~1         ")), shortEntry("\xE5" "1         ")},
     "Abcdefghij name.txt"},
  };
  for (const auto &c : cases)
  {
    char               lfn[QRN_MAXPATH] = "x";
    char               name[QRN_MAXPATH] = "";
    qrntest::PrintCapture out;

    ULONG n = qrnFatExtractLfnUtf8(c.entries.data(), &c.entries.back(), lfn, sizeof(lfn));
    EXPECT_STREQ(lfn, c.lfn) << c.what;
    EXPECT_EQ(n, strlen(c.lfn)) << c.what;
    EXPECT_EQ(out.text(), "") << c.what;
    qrnFatEntry2Name(&c.entries.back(), name);
    EXPECT_EQ(name[0], '!') << c.what << ": the short name shows the deletion";
  }
}

TEST(FatNames, HostNamesKeepNonLatinLetters)
{
  std::vector<S_FATDIR> e = {slot(0x41, u"\u03A9\u03BC\u03AD\u03B3\u03B1.txt"), shortEntry("_____   TXT")};
  char                  lfn[QRN_MAXPATH];
  char                  shown[QRN_MAXPATH];

  EXPECT_EQ(qrnFatExtractLfnUtf8(e.data(), &e.back(), lfn, sizeof(lfn)), strlen("Ωμέγα.txt"));
  EXPECT_STREQ(lfn, "Ωμέγα.txt");
  (void)qrnFatExtractLfn(e.data(), &e.back(), shown, sizeof(shown));
  EXPECT_STREQ(shown, "*****.txt");
}

// The walker's ends: a chain as mshowfat lists it, a start at cluster 1
// that stands for the root, and a size limit below the chain.
TEST(FatChain, EndsAgreeWithMshowfat)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("v.img");

  ASSERT_EQ(fsimg::run("cd " + fsimg::shellQuote(dir.path()) +
                       " && export MTOOLS_SKIP_CHECK=1 && mkfs.fat -C -F 16 v.img 32768 >/dev/null"
                       " && printf x > a && head -c 9000 /dev/urandom > b && mcopy -i v.img a ::/a1"
                       " && mcopy -i v.img b ::/gap && mcopy -i v.img a ::/a2 && mdel -i v.img ::/gap"
                       " && head -c 30000 /dev/urandom > c && mcopy -i v.img c ::/frag").exitCode, 0);
  std::vector<ULONG> chain = fsimg::showfatChain(img, "::/frag");
  fsimg::Image       image(img, 512, true, true);

  fsimg::fillFatRecord(img);
  ASSERT_GE(chain.size(), 8u);
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    flags  = 0;
  ULONG    links  = qrnFatAllocChain(chain[0], 30000, &flags, &chunks, &space);

  EXPECT_EQ(links, chain.size());
  EXPECT_EQ(flags, 0u);
  ASSERT_EQ(chunks, 2u) << "the gap splits the chain";
  EXPECT_EQ(qrnSspaceSectors(FALSE, chunks, space), chain.size() * fat->ClustSize);
  EXPECT_EQ((ULN64)space[0].start, qrnFatClusterLsn(chain[0]));
  OvFreeMemory(space);

  links = qrnFatAllocChain(1, 0, &flags, &chunks, &space);
  EXPECT_EQ(links, 0u);
  EXPECT_EQ(flags, QRNFAT_CH_INVALID);
  ASSERT_EQ(chunks, 1u);
  EXPECT_EQ((ULN64)space[0].start, fat->Root);
  OvFreeMemory(space);

  flags = 0;
  links = qrnFatAllocChain(chain[0], 512, &flags, &chunks, &space);
  EXPECT_EQ(flags, QRNFAT_CH_LONG);
  EXPECT_EQ(links, 512 / (fat->ClustSize * 512u) + 2);
  OvFreeMemory(space);

  fsimg::freeFatRecord();
}
}  // namespace
