// GPT headers end to end: the program opens an sgdisk image and shows its
// header sectors by number; the entries must agree with sgdisk -i, and a
// damaged copy must be reported while its entries stay visible.
#include "tests/command/e2e_harness.h"
#include "tests/partition/gpt_testdisk.h"

namespace
{
std::string run(const std::string &commands)
{
  qrntest::TempDir dir;
  qrne2e::Case     c{};

  c.name     = "gpt";
  c.commands = commands.c_str();
  qrntest::RunResult r = qrne2e::runCase(c, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return qrne2e::plainText(r.output);
}

void expectInOrder(const std::string &text, const std::vector<std::string> &texts)
{
  size_t at = 0;

  for (const auto &t : texts)
  {
    size_t found = text.find(t, at);
    EXPECT_NE(found, std::string::npos) << "missing in order: " << t << "\n" << text;
    if (found != std::string::npos)
      at = found + t.size();
  }
}

// A private copy of the image, so the damage done stays in the test.
std::string copy(const qrntest::TempDir &dir)
{
  std::string img = dir.file("disk.img");
  EXPECT_EQ(qrntest::run("cp --sparse=always " + qrntest::shellQuote(qrngpt::fixture("gpt_basic.img")) + " " +
                         qrntest::shellQuote(img)).exitCode, 0);
  return img;
}

void dd(const std::string &img, const std::string &args, const std::string &input = "")
{
  qrntest::RunResult r = qrntest::run(input + "dd of=" + qrntest::shellQuote(img) + " conv=notrunc status=none " + args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
}
}

TEST(GptE2e, HeaderAtLba1MatchesSgdisk)
{
  qrntest::TempDir dir;
  std::string      img  = copy(dir);
  std::string      text = run("im " + img + "#1");
  std::vector<std::string> expect = {
    "GPT header sector", "GPT hdr signature : EFI PART", "header  CRC-32 : 0x", "  (ok)\n",
    "PTArray CRC-32 : 0x", "  (ok)\n"};

  for (int n = 1; n <= 3; n++)
  {
    std::string info = qrntest::run("sgdisk -i " + std::to_string(n) + " " + qrntest::shellQuote(img)).output;
    auto        value = [&](const std::string &label) {
      size_t at = info.find(label + ": ") + label.size() + 2;
      return info.substr(at, info.find_first_of(" \n", at) - at);
    };
    char line[128];

    std::string type = value("Partition GUID code"), uniq = value("Partition unique GUID");
    for (auto *s : {&type, &uniq})
      for (auto &ch : *s)
        ch = (char)tolower((unsigned char)ch);
    snprintf(line, sizeof(line), "GUID part %3d type: {%s}", n - 1, type.c_str());
    expect.push_back(line);
    expect.push_back("GUID for this part: {" + uniq + "}");
    snprintf(line, sizeof(line), "Partition   start : 0x%16.16llx    end : 0x%16.16llx",
             std::stoull(value("First sector")), std::stoull(value("Last sector")));
    expect.push_back(line);
    size_t q = info.find("Partition name: '") + 17;
    expect.push_back("GPT partition name: " + info.substr(q, info.find('\'', q) - q));
  }
  expect.push_back("has 2 used entries out of 128.");
  expectInOrder(text, expect);
  EXPECT_NE(text.find("= Custom  GPT GUID!\n"), std::string::npos) << text;
}

TEST(GptE2e, ZeroedPrimaryAndDamagedAlternateArray)
{
  qrntest::TempDir dir;
  std::string      img = copy(dir);

  dd(img, "if=/dev/zero bs=512 seek=1 count=1");
  // the alternate header is at the last sector, its array 32 sectors before;
  // a changed name letter of the third entry breaks the array CRC
  dd(img, "bs=1 seek=" + std::to_string(0x1ffdfULL * 512 + 2 * 128 + 56), "printf K | ");
  std::string text = run("im " + img + "#0x1ffff");
  expectInOrder(text, {"GPT hdr signature : EFI PART", "  (ok)\n",
                       "PSN  start of PTA : 0x000000000001ffdf", "  (bad)\n",
                       "PSN  this  header : 0x000000000001ffff       PSN alt. header: 0x0000000000000001",
                       "CRC over Partition Table Array does not match CRC stored in header!\n",
                       "GUID part   0 type", "GUID part   1 type", "GUID part   2 type",
                       "GPT partition name: Kustom one"});

  text = run("im " + img + "#1");
  EXPECT_EQ(text.find("GPT hdr signature"), std::string::npos) << text;
}

// Partition names outside ASCII, as sgdisk -i reads them back, in the
// partition table and in the entry view: themselves under a UTF-8 locale,
// '*' for each such character under the C locale.
TEST(GptE2e, NamesOutsideAsciiShowAsTheirCharacters)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("names.img");
  std::string      q   = qrntest::shellQuote(img);
  struct
  {
    const char *name;
    const char *ascii;
  } names[] = {{"Données", "Donn*es"}, {"Ελλάδα", "******"}, {"日本語", "***"}};

  ASSERT_EQ(0, qrntest::run("truncate -s 8M " + q + " && sgdisk -n 1:2048:4095 -c 1:" + names[0].name +
                            " -n 2:4096:6143 -c 2:" + names[1].name + " -n 3:6144:8191 -c 3:" + names[2].name + " " + q +
                            " >/dev/null").exitCode);
  std::string line = qrntest::shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                     qrntest::shellQuote("attach -i:" + img + "#walk 1");
  std::string utf8  = qrne2e::plainText(qrntest::run("LC_ALL=C.UTF-8 " + line).output);
  std::string plain = qrne2e::plainText(qrntest::run("LC_ALL=C " + line).output);

  for (int i = 0; i < 3; i++)
  {
    std::string peer = qrntest::run("LC_ALL=C.UTF-8 sgdisk -i " + std::to_string(i + 1) + " " + q +
                                    " | sed -n \"s/^Partition name: '\\(.*\\)'$/\\1/p\"").output;

    ASSERT_EQ(std::string(names[i].name) + "\n", peer) << "sgdisk wrote the name as given";
    // the table's name column: the name, then blanks; as many characters
    // wide under both locales
    size_t wide[2];
    int    k = 0;

    for (const auto &[text, name] : {std::pair<const std::string &, const char *>(utf8, names[i].name),
                                     std::pair<const std::string &, const char *>(plain, names[i].ascii)})
    {
      std::string column = std::string("|") + name;
      size_t      at     = text.find(column + " ");

      // "|***" also starts "|******": a whole name ends at a blank or the border
      at = (at != std::string::npos) ? at : text.find(column + "|");

      ASSERT_NE(std::string::npos, at) << column << "\n" << text;
      size_t end = text.find('|', at + 1);

      EXPECT_EQ(end, text.find_first_not_of(' ', at + column.size())) << "cut or padded wrong:\n"
                                                                     << text.substr(at, 60);
      wide[k] = 0;
      for (size_t n = at + 1; n < end; n++)
        wide[k] += (((unsigned char)text[n] & 0xC0) != 0x80) ? 1 : 0;
      k++;
      expectInOrder(text, {std::string("GPT partition name: ") + name + " "});
    }
    EXPECT_EQ(wide[1], wide[0]) << "the column's width in characters";
  }
  for (unsigned char c : plain)
  {
    ASSERT_LT(c, 0x80) << "a byte with bit 7 set under the C locale:\n" << plain;
  }
}
