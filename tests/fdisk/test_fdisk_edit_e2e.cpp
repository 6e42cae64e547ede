// The MBR-style partition edits end to end: delete, settype, startable,
// setaccess and setname run by the program in batch mode on images sfdisk
// writes at test time; what they change is read back by sfdisk and by
// decoding the raw sectors here, and a read-only store is never written.
#include "tests/command/e2e_harness.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace
{
// Three primaries-to-be (FAT16, Linux), an extended container with three
// logicals (sfdisk numbers them 5, 6, 7; Quarn's PIDs 3, 4, 5).
const char *kTable = "label: dos\n"
                     "label-id: 0x51515151\n"
                     "start=2048, size=8192, type=6\n"
                     "start=10240, size=8192, type=6\n"
                     "start=20480, type=5\n"
                     "start=22528, size=8192, type=83\n"
                     "start=32768, size=8192, type=83\n"
                     "start=43008, size=8192, type=83\n";

// Each test builds its own image, so edits never carry over from one test to the next. Within a
// test the image persists, so several quarn() calls see each other's changes.
struct Image
{
  qrntest::TempDir dir;
  // Initialised from dir, so it must stay declared after it.
  std::string      path = dir.file("d.img");

  // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
  // constructor. A failed sfdisk is therefore recorded and the test body still runs.
  explicit Image(const char *table = kTable)
  {
    qrntest::writeFile(dir.file("t.sfdisk"), table);
    EXPECT_EQ(0, qrntest::run("truncate -s 64M " + qrntest::shellQuote(path) + " && sfdisk -q " +
                              qrntest::shellQuote(path) + " < " + qrntest::shellQuote(dir.file("t.sfdisk")))
                   .exitCode);
  }

  // The program on this image as disk 1; the output without escapes.
  qrntest::RunResult quarn(const std::string &commands)
  {
    // The image is attached first in every run, as each call starts the program afresh; "#"
    // separates the commands.
    std::string  line = "attach -i:d.img#" + commands;
    qrne2e::Case c{};

    c.name     = "edit";
    // commands only points into line, so line has to outlive runCase().
    c.commands = line.c_str();
    qrntest::RunResult r = qrne2e::runCase(c, dir.path());
    r.output = qrne2e::plainText(r.output);
    return r;
  }

  // Returns the partition lines of the sfdisk dump without its header lines. With the path erased
  // a row starts with the partition number, such as "5 : start=", and a disk without partitions
  // gives an empty string.
  std::string partitions()
  {
    std::string out = qrntest::run("sfdisk -d " + qrntest::shellQuote(path) + " | grep '^/\\|start='").output;
    std::string keep;
    size_t      at;

    // the device name is the temporary folder's: leave it out
    while ((at = out.find(path)) != std::string::npos)
    {
      out.erase(at, path.size());
    }
    return out;
  }

  // The image goes in on stdin so that its name does not become part of the output; two results
  // can be compared directly.
  std::string checksum() { return qrntest::run("sha256sum < " + qrntest::shellQuote(path)).output; }

  // Reads straight from the file, independent of both the program and sfdisk. The buffer starts
  // zeroed, so a read that fails looks like an empty sector.
  std::string sector(uint64_t psn)
  {
    std::ifstream f(path, std::ios::binary);
    std::string   s(512, '\0');

    f.seekg((std::streamoff)(psn * 512));
    f.read(&s[0], 512);
    return s;
  }

  void poke(uint64_t offset, const std::string &bytes)
  {
    // Opening with in as well as out keeps the existing content; out alone would truncate the
    // image.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);

    f.seekp((std::streamoff)offset);
    f.write(bytes.data(), (std::streamsize)bytes.size());
  }

  // The exit code of the pipeline is grep's, so the text sfdisk prints decides the result and not
  // its own exit code.
  bool verifies()
  {
    return qrntest::run("sfdisk --verify " + qrntest::shellQuote(path) + " | grep -q 'No errors detected'")
             .exitCode == 0;
  }
};

// The decoded parts of a 16-byte table entry, without the CHS bytes. The start is kept as stored,
// so in an EBR it is relative and not a disk address.
struct Entry
{
  uint8_t  status;
  uint8_t  type;
  uint32_t start;
  uint32_t size;
};

// Each char goes through uint8_t first: where char is signed, a byte such as 0x80 would otherwise
// be sign-extended and spoil the higher bytes.
uint32_t le32(const std::string &s, size_t at)
{
  return (uint32_t)(uint8_t)s[at] | ((uint32_t)(uint8_t)s[at + 1] << 8) | ((uint32_t)(uint8_t)s[at + 2] << 16) |
         ((uint32_t)(uint8_t)s[at + 3] << 24);
}

// Slots run from 0 to 3 and work for an MBR and an EBR alike. Slot 1 starts at byte 462, with its
// type at 466, its start at 470 and its size at 474.
Entry entry(const std::string &sector, int slot)
{
  size_t at = 446 + 16 * (size_t)slot;

  return Entry{(uint8_t)sector[at], (uint8_t)sector[at + 4], le32(sector, at + 8), le32(sector, at + 12)};
}

// True when the rows occur in the given order without overlapping. Other text may stand between
// them, so a caller that must rule out extra rows has to count as well.
bool lists(const std::string &text, const std::vector<std::string> &rows)
{
  size_t pos = 0;

  for (const std::string &r : rows)
  {
    if ((pos = text.find(r, pos)) == std::string::npos)
    {
      return false;
    }
    pos += r.size();
  }
  return true;
}

int count(const std::string &text, const std::string &what)
{
  return qrne2e::occurrences(text, what);
}

TEST(FdiskDelete, LogicalInTheMiddleRelinksTheChain)
{
  Image              img;
  // PID 4 is the logical at 32768, which sfdisk calls 6. Once it is gone, the one at 43008 moves
  // up from 7 to 6.
  qrntest::RunResult r = img.quarn("delete 4 1#walk 1");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find("Partition deleted, partition-table entry set to all zero's"));
  std::string parts = img.partitions();
  EXPECT_TRUE(lists(parts, {"5 : start=       22528, size=        8192, type=83",
                            "6 : start=       43008, size=        8192, type=83"}))
    << parts;
  // lists() would not notice a third logical left behind.
  EXPECT_EQ(2, count(parts, "type=83"));
  EXPECT_TRUE(img.verifies());
  // the first EBR now links straight to the third one
  Entry link = entry(img.sector(20480), 1);
  EXPECT_EQ(0x05, link.type);
  // The link points to the EBR, 2048 sectors before the logical, and counts from the start of the
  // container: 43008 - 2048 = 40960, less 20480 gives 20480.
  EXPECT_EQ(43008u - 2048u - 20480u, link.start);
}

TEST(FdiskDelete, KeepStartAndSizeClearsTypeOnly)
{
  Image              img;
  qrntest::RunResult r = img.quarn("delete 2 1 -c-");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find("Partition deleted, partition-table type-byte set to zero"));
  Entry e = entry(img.sector(0), 1);
  EXPECT_EQ(0, e.type);
  EXPECT_EQ(0, e.status);
  EXPECT_EQ(10240u, e.start);
  EXPECT_EQ(8192u, e.size);
  // The neighbouring entry must keep its type.
  EXPECT_EQ(0x06, entry(img.sector(0), 0).type);
}

TEST(FdiskDelete, AllOnOneDiskRemovesEveryPartition)
{
  Image              img;
  qrntest::RunResult r = img.quarn("delete * 1");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("", img.partitions());
}

// Two ACTIVE primaries and an ACTIVE logical: the chain rewrite of a delete
// keeps the first ACTIVE primary and clears the others.
TEST(FdiskDelete, CleansMultipleActiveFlags)
{
  Image img;

  // The flags are set before the program attaches the image. Offset 446 is the status byte of the
  // first entry, and 16 further is that of the second.
  img.poke(446 + 0, "\x80");
  img.poke(446 + 16, "\x80");
  img.poke(32768ull * 512 - 2048 * 512 + 446, "\x80");   // EBR of the logical at 32768 sits at 30720
  // PID 5 is the logical at 43008, so none of the three flagged partitions is the one deleted and
  // their flags can still be checked.
  qrntest::RunResult r = img.quarn("delete 5 1");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find("reset multiple ACTIVE partitions!"));
  EXPECT_NE(std::string::npos, r.output.find("reset ACTIVE flag for logical partition!"));
  EXPECT_EQ(0x80, entry(img.sector(0), 0).status);
  EXPECT_EQ(0x00, entry(img.sector(0), 1).status);
  EXPECT_EQ(0x00, entry(img.sector(30720), 0).status);
}

// Edits on the MBR that show in the type and status bytes of the entries.
struct TableCase
{
  // Becomes part of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char *name;
  const char *commands;
  const char *shows;
  // Expected values for the first two MBR entries, in slot order.
  uint8_t     status[2];
  uint8_t     type[2];
};

// Found by googletest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const TableCase &c, std::ostream *os)
{
  *os << c.name;
}

class FdiskTableEdit : public testing::TestWithParam<TableCase>
{
};

TEST_P(FdiskTableEdit, ChangesTheEntries)
{
  const TableCase   &c = GetParam();
  Image              img;
  qrntest::RunResult r = img.quarn(c.commands);

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find(c.shows));
  std::string mbr = img.sector(0);
  for (int i = 0; i < 2; i++)
  {
    EXPECT_EQ(c.status[i], entry(mbr, i).status) << "entry " << i;
    EXPECT_EQ(c.type[i], entry(mbr, i).type) << "entry " << i;
  }
  EXPECT_TRUE(img.verifies());
}

// Hiding a FAT16 primary turns type 0x06 into 0x16. With "startable 2" the second entry gets
// status 0x80 and the first becomes 0x16; a later "clear" resets the status but leaves the first
// hidden. A type mismatch still exits with 0, so only the message and the unchanged bytes show it.
INSTANTIATE_TEST_SUITE_P(
  Cases, FdiskTableEdit,
  testing::Values(
    TableCase{"settype_to_fat32", "settype 1 1 0b", "Process BR finished", {0, 0}, {0x0b, 0x06}},
    TableCase{"settype_old_type_mismatch", "settype 1 1 0b 07", "Partition does not match selection criteria",
              {0, 0}, {0x06, 0x06}},
    TableCase{"startable_hides_the_others", "startable 2", "Other primaries on same disk will be hidden.",
              {0, 0x80}, {0x16, 0x06}},
    TableCase{"startable_multiple_keeps_visible", "startable 2 multiple",
              "Multiple accessible primaries will be allowed.", {0, 0x80}, {0x06, 0x06}},
    TableCase{"startable_hidden_becomes_visible", "setaccess 2 hide#startable 2",
              "Making this partition startable, will make it visible too.", {0, 0x80}, {0x16, 0x06}},
    TableCase{"startable_clear", "startable 2#startable 2 clear", "Process BR finished",
              {0, 0}, {0x16, 0x06}},
    TableCase{"setaccess_hide_one", "setaccess 1 hide", "Process BR finished", {0, 0}, {0x16, 0x06}}),
  [](const testing::TestParamInfo<TableCase> &i) { return std::string(i.param.name); });

TEST(FdiskSetType, AsksTheQuestionWithTheNewType)
{
  Image              img;
  qrntest::RunResult r = img.quarn("settype 1 1 0b");
  // Built by hand because quarn() sets neither switches nor input.
  qrne2e::Case       c{};
  std::string        line = "attach -i:d.img#settype 1 1 0b";

  c.name     = "ask";
  c.commands = line.c_str();
  c.switches = "-d- -w- -B- -Q";
  c.input    = "n\n";
  r          = qrne2e::runCase(c, img.dir.path());
  std::string text = qrne2e::plainText(r.output);
  SCOPED_TRACE(text);
  // The question is matched in pieces, which leaves the description after "0b = " open.
  EXPECT_NE(std::string::npos, text.find("Partition 1 disk 1, primary"));
  EXPECT_NE(std::string::npos, text.find("Change the type for this partition to 0b = "));
  EXPECT_NE(std::string::npos, text.find(" ? [Y/N] : "));
}

// Every edit on a read-only store: nothing reaches the image, and the
// iterator's write test says so.
class FdiskReadOnly : public testing::TestWithParam<const char *>
{
};

TEST_P(FdiskReadOnly, WritesNothing)
{
  Image       img;
  std::string before = img.checksum();

  // The store is made read-only after the attach and before the edit, all in one run.
  qrntest::RunResult r = img.quarn(std::string("sto a -R#") + GetParam());
  SCOPED_TRACE(r.output);
  EXPECT_EQ(250, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find(", no changes made"));
  // Covers the whole image, so a write to an EBR would show as well as one to the MBR.
  EXPECT_EQ(before, img.checksum());
}

INSTANTIATE_TEST_SUITE_P(Cases, FdiskReadOnly,
                         testing::Values("delete 4 1", "delete 1 1 -c-", "settype 2 1 83", "startable 2",
                                         "setaccess 1 hide", "setname 4 Linux"));
}

namespace
{
// A Boot Manager primary at 2048 with its 30-sector area written here, a
// FAT16 primary and two logicals (EBRs at 20480 and 30720).
const char *kBmgrTable = "label: dos\n"
                         "start=2048, size=2048, type=a\n"
                         "start=4096, size=8192, type=6\n"
                         "start=20480, type=5\n"
                         "start=22528, size=8192, type=83\n"
                         "start=32768, size=8192, type=83\n";

struct BmgrImage : Image
{
  // The base constructor has to write the partition table first; the area then goes into the first
  // 30 sectors of the primary at 2048.
  BmgrImage() : Image(kBmgrTable)
  {
    std::string area(30 * 512, '\0');

    area.replace(3, 6, "APJ&WN");
    area[0x0E]   = 16;
    area[0xE1]   = 0x38;
    area[0x1069] = 'X';
    area[0x106B] = 'X';
    poke(2048ull * 512, area);
  }

  // The menu entry of the FAT16 primary: its begin CHS bytes match.
  std::string menuEntry()
  {
    std::string mbr  = sector(0);
    // The menu entries are 16 bytes each from sector 2051 on; the loop looks at the first four.
    std::string data = sector(2051) + sector(2052) + sector(2053);

    for (int i = 0; i < 4; i++)
    {
      std::string e = data.substr(16 * (size_t)i, 16);

      // Byte 4 is 1 for a named entry and byte 5 starts the name. An unnamed entry has 0 in byte 4
      // but digits in its name field, so both bytes are tested.
      if ((e[4] != 0) || (e[5] != 0))
      {
        EXPECT_EQ(mbr.substr(446 + 16 + 1, 3), e.substr(1, 3));
        return e;
      }
    }
    return std::string(16, '\0');
  }
};
}

TEST(FdiskBmgrNames, PrimaryEntryIsSetRemovedAndDeleted)
{
  BmgrImage          img;
  qrntest::RunResult r = img.quarn("setname 2 Windows");

  SCOPED_TRACE(r.output);
  ASSERT_EQ(0, r.exitCode);
  std::string e = img.menuEntry();
  EXPECT_EQ(0, e[0]);                        // disk 1, not active
  EXPECT_EQ(1, e[4]);
  // The name is padded with blanks to eight characters and ends in a NUL. The explicit length of 9
  // keeps that NUL in the expected string.
  EXPECT_EQ(std::string("Windows \0", 9), e.substr(5, 9));

  r = img.quarn("setname 2");
  ASSERT_EQ(0, r.exitCode) << r.output;
  e = img.menuEntry();
  EXPECT_EQ(0, e[4]);
  EXPECT_EQ(std::string("00001000\0", 9), e.substr(5, 9));   // unnamed: the start, 4096

  r = img.quarn("delete 2 1");
  ASSERT_EQ(0, r.exitCode) << r.output;
  // Deleting the partition must leave no trace of its entry in any of the three menu sectors.
  EXPECT_EQ(std::string(3 * 512, '\0'), img.sector(2051) + img.sector(2052) + img.sector(2053));
}

TEST(FdiskBmgrNames, LogicalNameLivesInItsEbr)
{
  BmgrImage          img;
  qrntest::RunResult r = img.quarn("setname 3 Linux#setname 4 Last");

  SCOPED_TRACE(r.output);
  ASSERT_EQ(0, r.exitCode);
  std::string first = img.sector(20480);
  // Byte 394 is 1 while the logical has a name. Its own name field follows at 395 and the one for
  // the next link at 404, nine bytes each.
  EXPECT_EQ(1, first[394]);
  EXPECT_EQ(std::string("Linux   \0", 9), first.substr(395, 9));
  EXPECT_EQ(std::string("00007800\0", 9), first.substr(404, 9));   // the next EBR, 30720
  EXPECT_EQ(0x80, entry(first, 0).status);
  std::string last = img.sector(30720);
  EXPECT_EQ(std::string("Last    \0", 9), last.substr(395, 9));
  // The last EBR has no next link, so that field stays zero.
  EXPECT_EQ(std::string(9, '\0'), last.substr(404, 9));

  r = img.quarn("setname 3");
  ASSERT_EQ(0, r.exitCode) << r.output;
  first = img.sector(20480);
  EXPECT_EQ(0, first[394]);
  // Without a name the field holds the start in hexadecimal: 22528 is 0x5800. The status byte,
  // 0x80 while named, goes back to 0.
  EXPECT_EQ(std::string("00005800\0", 9), first.substr(395, 9));   // the logical's start, 22528
  EXPECT_EQ(0, entry(first, 0).status);
}
