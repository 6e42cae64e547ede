// The lines the hex editor's alternate views build from item data: the
// strings view against the strings tool, and the disassembly against
// objdump's instruction boundaries, with the item records made here.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "tests/support/testutil.h"
#include "tests/ui/disasm_cases.h"
#include "ui/disasm.h"
#include "ui/hexobjedit.h"
#include "ui/txview.h"

namespace
{
// Three items of the given size holding the bytes, as the editor's ring
// would hand them to a view.
class Items
{
public:
  Items(const std::string &bytes, ULONG sectors) : size_(sectors * 512)
  {
    OVHEXEDBUF *ring[3] = {&curr_, &next_, &nex2_};
    for (int i = 0; i < 3; i++)
    {
      size_t from = (size_t)i * size_;
      if (from < bytes.size())
      {
        ring[i]->data = (BYTE *)OvAllocMemory(1, size_);
        ring[i]->size = (ULONG)std::min<size_t>(size_, bytes.size() - from);
        memcpy(ring[i]->data, bytes.data() + from, ring[i]->size);
      }
    }
    ho_.sectors  = sectors;
    he_.curr     = &curr_;
    he_.next     = &next_;
    he_.nex2     = &nex2_;
    he_.userData = &ho_;
  }
  ~Items()
  {
    OvFreeMemory(curr_.data);
    OvFreeMemory(next_.data);
    OvFreeMemory(nex2_.data);
  }
  OVHEXEDIT   *he() { return &he_; }
  QRNHEXEDOBJ *ho() { return &ho_; }
  ULONG        size() const { return size_; }

private:
  ULONG       size_;
  OVHEXEDBUF  curr_ = {}, next_ = {}, nex2_ = {};
  OVHEXEDIT   he_   = {};
  QRNHEXEDOBJ ho_   = {};
};

std::vector<std::string> textLines(Items &items, USHORT style, USHORT minimum)
{
  QRNTXVIEWDATA td = {};
  td.offsets  = 1;
  td.style    = style;
  td.minimum  = minimum;
  td.textSize = items.size();
  td.text     = (char **)OvAllocMemory(td.textSize + 1, sizeof(char *));
  items.ho()->viewData = &td;
  EXPECT_EQ(qrnReadTxView(0, items.he(), FALSE), 0u);
  std::vector<std::string> out;
  for (ULONG i = 0; (i <= td.textSize) && (td.text[i] != nullptr); i++)
  {
    out.push_back(td.text[i]);
    OvFreeMemory(td.text[i]);
  }
  OvFreeMemory(td.text);
  return out;
}

std::string bytes(const char *text, size_t len) { return std::string(text, len); }
}

TEST(TextView, CleanStyleLinesByMinimumLength)
{
  struct Case
  {
    const char              *what;
    std::string              data;
    USHORT                   style, minimum;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
    {"both runs", bytes("abc\0Hello", 9), 1, 3, {"000000 | abc", "000004 | Hello"}},
    {"the short run between zeros is skipped", bytes("abc\0Hello", 9), 1, 6, {"000000 | abc"}},
    {"zeros only", std::string(512, '\0'), 1, 3,
     {"000000 | ------< Sectors have unprintable characters only >------"}},
    {"a cut line tells the skipped bytes", bytes("abc\0\0xy\0Hello", 13), 3, 3,
     {"000000 | abc", "000003 | ------------8<----------     5", "000008 | Hello",
      "00000d | ------------8<----------  1523"}},
    {"rough style keeps the high bytes, clean drops them", bytes("ab\xe9\xe9z\0", 6), 0, 3, {"000000 | ab\xe9\xe9z"}},
    {"", bytes("ab\xe9\xe9zzzz\0", 9), 1, 3, {"000000 | ab", "000004 | zzzz"}},
  };
  for (const Case &c : cases)
  {
    Items items(c.data, 1);
    EXPECT_EQ(textLines(items, c.style, c.minimum), c.lines) << c.what;
  }
}

// Zero-separated runs of printable text over three 8-sector items read as
// the strings tool reads them: the same texts at the same offsets.
TEST(TextView, RunsOverThreeItemsEqualStrings)
{
  qrntest::TempDir dir;
  std::mt19937     rnd(55);
  std::string      data;
  while (data.size() < 3 * 4096 - 80)
  {
    size_t len = 10 + rnd() % 50;
    for (size_t i = 0; i < len; i++)
    {
      data += (char)(32 + rnd() % 95);
    }
    data.append(1 + rnd() % 4, '\0');
  }
  data.resize(3 * 4096, '\0');
  qrntest::writeFile(dir.file("runs.bin"), data);
  auto tool = qrntest::run("strings -a -n 3 -t x " + qrntest::shellQuote(dir.file("runs.bin")));
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  std::vector<std::string> want;
  std::istringstream       in(tool.output);
  std::string              line;
  while (std::getline(in, line))
  {
    size_t at = line.find_first_not_of(' ');
    size_t sp = line.find(' ', at);
    char   prefix[16];
    snprintf(prefix, sizeof(prefix), "%6.6lx | ", std::stoul(line.substr(at, sp - at), nullptr, 16));
    want.push_back(prefix + line.substr(sp + 1));
  }
  Items items(data, 8);
  std::vector<std::string> got = textLines(items, 1, 3);
  EXPECT_GT(want.size(), 200u);
  EXPECT_EQ(got, want);
}

TEST(TextView, NoMoreLinesThanTheItemHasBytes)
{
  // every run and every gap a line of its own: twice as many as fit
  std::string data;
  while (data.size() < 3 * 512)
  {
    data += bytes("ab\0", 3);
  }
  Items items(data, 1);
  EXPECT_EQ(textLines(items, 3, 1).size(), 512u);
}

namespace
{
using disasmcase::Listing;

Listing disassemble(Items &items, ULONG position, ULONG count)
{
  return disasmcase::decode(items.he(), items.size(), position, count);
}
}

// The boot code of a new FAT volume: offsets and lengths of the first 40
// instructions as objdump finds them.
TEST(Disassembly, BootCodeBoundariesEqualObjdump)
{
  qrntest::TempDir dir;
  std::string      img = qrntest::shellQuote(dir.file("v.img"));
  ASSERT_EQ(qrntest::run("mkfs.fat -C -F 16 " + img + " 16384 >/dev/null").exitCode, 0);
  auto dump = qrntest::run("objdump -D -b binary -mi8086 --start-address=0x3e --stop-address=0x200 " + img);
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  std::map<unsigned long, unsigned> want;     // offset -> length
  std::istringstream               in(dump.output);
  std::string                      line;
  while (std::getline(in, line) && want.size() < 40)
  {
    size_t colon = line.find(":\t");
    if (colon == std::string::npos)
    {
      continue;
    }
    std::string   hex = line.substr(colon + 2, line.find('\t', colon + 2) - colon - 2);
    unsigned long off = std::stoul(line.substr(0, colon), nullptr, 16);
    want[off]         = (unsigned)(hex.find_last_not_of(' ') + 1 + 1) / 3;
  }
  ASSERT_EQ(want.size(), 40u) << dump.output;
  std::string boot = qrntest::readFile(dir.file("v.img")).substr(0, 512);
  Items       items(boot, 1);
  Listing     got = disassemble(items, 0x3e, 40);
  EXPECT_EQ(got.rc, 0u);
  EXPECT_EQ(got.title, " 16 bits disassembly; LSN 0x0000000000 offset 0x003e Stack: 0 ");
  std::map<unsigned long, unsigned> have;
  for (const std::string &l : got.lines)
  {
    ASSERT_GT(l.size(), 36u) << l;
    std::string hex = l.substr(10, 24);
    have[std::stoul(l.substr(0, 8), nullptr, 16)] = (unsigned)(hex.find_last_not_of(' ') + 1) / 2;
  }
  EXPECT_EQ(have, want);
  EXPECT_EQ(got.hexLength, 2 * want.begin()->second) << "the mark covers the top instruction's bytes";
  EXPECT_NE(got.lines[0].find("CLI") == std::string::npos && got.lines[0].find("XOR") == std::string::npos &&
              got.lines[0].find("PUSH") == std::string::npos,
            true)
    << "diStorm's upper-case names: " << got.lines[0];
}

// The forms whose name follows the operand size, with and without the
// prefix, and bytes a terminal cannot show: mnemonics as objdump names
// them in Intel syntax, one comment character per instruction byte.
TEST(Disassembly, OperandSizeFormsAndCommentBytesAgreeWithObjdump)
{
  const std::string code = "\x66\x61\x66\x60\x61\x60\x66\x9c\x9c\x66\x9d\x9d\x66\xcf\xcf"
                           "\x66\x98\x98\xeb\xfe\xcd\x10\x66\xf3\xa5";
  qrntest::TempDir dir;
  qrntest::writeFile(dir.file("c.bin"), code);
  auto dump = qrntest::run("objdump -D -b binary -mi8086 -M intel " + qrntest::shellQuote(dir.file("c.bin")) +
                           R"x( | sed -n 's/^ *[0-9a-f]*:\t[0-9a-f ]*\t\([a-z]*\).*/\1/p' | tr a-z A-Z)x");
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  std::vector<std::string> want;
  std::istringstream       in(dump.output);
  for (std::string m; std::getline(in, m);)
  {
    want.push_back(m == "REP" ? "REP MOVSD" : m);  // objdump leaves the string size to its operands
  }
  ASSERT_EQ(want.size(), 15u) << dump.output;
  Items   items(code, 1);
  Listing got = disassemble(items, 0, 15);
  ASSERT_EQ(got.rc, 0u);
  for (size_t i = 0; i < want.size(); i++)
  {
    const std::string &l = got.lines[i];
    ASSERT_GT(l.size(), 46u) << l;
    std::string mn = l.substr(35, 10);
    mn.erase(mn.find_last_not_of(' ') + 1);
    EXPECT_EQ(mn, want[i]) << l;
    std::string hex     = l.substr(10, 24);
    size_t      bytes   = (hex.find_last_not_of(' ') + 1) / 2;
    std::string comment = l.substr(l.rfind(';') + 1);
    EXPECT_EQ(comment.size(), bytes) << "a comment character for every byte: " << l;
  }
  EXPECT_EQ(got.lines[12].substr(got.lines[12].rfind(';')), ";..") << "EB FE";
}

TEST(Disassembly, BytesRunningOffTheCopyShowAnError)
{
  // the last item of an object: the copy's second half stays zero
  Items   items(std::string(512, '\x90'), 1);
  Listing got = disassemble(items, 511, 512);
  size_t  errors = 0, nops = 0;
  for (const std::string &l : got.lines)
  {
    errors += (l == "-error!-") ? 1 : 0;
    nops += (l.find("NOP") != std::string::npos) ? 1 : 0;
  }
  EXPECT_EQ(nops, 1u);
  EXPECT_EQ(errors, 1u) << "the instruction ending at the copy's end";
  EXPECT_EQ(got.lines[1].substr(0, 8), "00000200");
}

// The listing the Windows build must give as well (tests/platform/windows).
TEST(Disassembly, BootStyleCodeListing)
{
  EXPECT_EQ(disasmcase::lines(0, 18), disasmcase::expected());
}
