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
