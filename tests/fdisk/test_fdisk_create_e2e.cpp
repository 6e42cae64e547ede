// CR end to end on blank images and on images sfdisk and sgdisk write at
// test time: the tables it writes are read back by those tools, a create
// that finds no room or is refused writes nothing.
#include "tests/command/e2e_harness.h"

#include <regex>
#include <tuple>
#include <vector>

namespace
{
struct Disk
{
  qrntest::TempDir dir;
  std::string      path = dir.file("d.img");

  // A blank image of the size, then the tool's set-up command on it.
  Disk(const char *size, const std::string &setup = "")
  {
    std::string q = qrntest::shellQuote(path);

    EXPECT_EQ(0, qrntest::run("truncate -s " + std::string(size) + " " + q).exitCode);
    if (!setup.empty())
    {
      EXPECT_EQ(0, qrntest::run(setup + " " + q + " >/dev/null").exitCode);
    }
  }

  void sfdisk(const std::string &table)
  {
    qrntest::writeFile(dir.file("t"), table);
    EXPECT_EQ(0, qrntest::run("sfdisk -q " + qrntest::shellQuote(path) + " < " + qrntest::shellQuote(dir.file("t")))
                   .exitCode);
  }

  qrntest::RunResult quarn(const std::string &commands, const char *switches = nullptr)
  {
    std::string  line = "attach -i:d.img#" + commands;
    qrne2e::Case c{};

    c.name     = "create";
    c.commands = line.c_str();
    c.switches = switches;
    qrntest::RunResult r = qrne2e::runCase(c, dir.path());
    r.output = qrne2e::plainText(r.output);
    return r;
  }

  std::string tool(const std::string &command)
  {
    std::string out = qrntest::run(command + " " + qrntest::shellQuote(path) + " 2>&1").output;
    size_t      at;

    while ((at = out.find(path)) != std::string::npos)
    {
      out.erase(at, path.size());
    }
    return out;
  }

  std::string checksum() { return qrntest::run("sha256sum < " + qrntest::shellQuote(path)).output; }
};

bool has(const std::string &text, const char *what)
{
  return text.find(what) != std::string::npos;
}

// The substrings in this order.
bool inOrder(const std::string &text, std::initializer_list<const char *> rows)
{
  size_t pos = 0;

  for (const char *r : rows)
  {
    if ((pos = text.find(r, pos)) == std::string::npos)
    {
      return false;
    }
    pos += strlen(r);
  }
  return true;
}

// (start, size, type) of every data partition: from the entries that
// 'walk' decodes, MBR first then each EBR, or from 'sfdisk -d'.
using Extent = std::tuple<unsigned long long, unsigned long long, unsigned>;

std::vector<Extent> walkExtents(const std::string &out)
{
  static const std::regex entry(R"(Partition index \d : Type 0x([0-9A-Fa-f]{2})[^\n]*\n(?:[^\n]*\n){1,2}?)"
                                R"( Begin sector PSN : 0x([0-9A-Fa-f]+)[^\n]*\n End sector   PSN : 0x([0-9A-Fa-f]+))");
  std::vector<Extent> found;

  for (std::sregex_iterator i(out.begin(), out.end(), entry), end; i != end; ++i)
  {
    unsigned type = std::stoul((*i)[1], nullptr, 16);

    if ((type != 0x05) && (type != 0x0F) && (type != 0x85))
    {
      unsigned long long first = std::stoull((*i)[2], nullptr, 16);
      found.emplace_back(first, std::stoull((*i)[3], nullptr, 16) - first + 1, type);
    }
  }
  return found;
}

std::vector<Extent> sfdiskExtents(const std::string &dump)
{
  static const std::regex row(R"(start= *(\d+), size= *(\d+), type=([0-9a-f]+))");
  std::vector<Extent>     found;

  for (std::sregex_iterator i(dump.begin(), dump.end(), row), end; i != end; ++i)
  {
    unsigned type = std::stoul((*i)[3], nullptr, 16);

    if ((type != 0x05) && (type != 0x0F) && (type != 0x85))
    {
      found.emplace_back(std::stoull((*i)[1]), std::stoull((*i)[2]), type);
    }
  }
  return found;
}
}

TEST(FdiskCreate, PrimaryOnBlankDiskMakesTheMbr)
{
  Disk               d("512M");
  qrntest::RunResult r = d.quarn("cr pri fat 100");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(inOrder(r.output, {"Found fsp-area ", "Create new MBR on : disk 1",
                                 "MBR bootcode used : Quarn I13X capable", "Add to Ptable  at :",
                                 "Using entry 0 for a type 0x06 partition",
                                 "New selectable as : 01 and set as default for 'part .'"}));
  std::string table = d.tool("sfdisk -d");
  EXPECT_TRUE(has(table, "1 : start=          63, size=      208782, type=6")) << table;
  EXPECT_EQ(1, qrne2e::occurrences(table, "start="));
  EXPECT_TRUE(has(d.tool("sfdisk --verify"), "No errors detected"));
  EXPECT_EQ(0x55, (unsigned char)qrntest::readFile(d.path).substr(510, 1)[0]);
}

TEST(FdiskCreate, LogicalsGetTheirOwnEbrs)
{
  Disk d("512M");

  d.sfdisk("label: dos\nstart=2048, size=204800, type=6\n");
  qrntest::RunResult r = d.quarn("cr log 0x83 50#cr log 0x83 50#walk 1");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  std::string table = d.tool("sfdisk -d");
  EXPECT_TRUE(inOrder(table, {"5 : start=", "type=83", "6 : start=", "type=83"})) << table;
  EXPECT_TRUE(has(d.tool("sfdisk --verify"), "No errors detected"));
}

// A logical created into the gap left by a deleted one: its new EBR links
// to the following EBR and the chain stays in disk order.
TEST(FdiskCreate, LogicalIntoTheMiddleOfTheChain)
{
  Disk d("64M");

  d.sfdisk("label: dos\nstart=2048, size=8192, type=6\nstart=20480, type=5\n"
           "start=22528, size=8192, type=83\nstart=43008, size=8192, type=83\n");
  qrntest::RunResult r = d.quarn("cr log 0x0b 4 -a:16,m#walk 1");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(has(r.output, "Link next EBR  in :"));
  std::string table = d.tool("sfdisk -d");
  EXPECT_TRUE(inOrder(table, {"5 : start=       22528", "type=83", "6 : start=", "type=b",
                              "7 : start=       43008", "type=83"}))
    << table;
  size_t walk = r.output.find("Executing: walk 1");
  ASSERT_NE(std::string::npos, walk);
  std::vector<Extent> chain = walkExtents(r.output.substr(walk));
  EXPECT_EQ(4u, chain.size());
  EXPECT_EQ(sfdiskExtents(table), chain);
  EXPECT_TRUE(has(d.tool("sfdisk --verify"), "No errors detected"));
}

// An extended partition that sfdisk made empty stays the container, in
// its own MBR slot and to its own end: a logical at its start takes its
// first EBR; one further in moves its start to the logical's EBR.  Nothing
// else of the table moves.
TEST(FdiskCreate, LogicalIntoAnEmptyExtendedKeepsTheContainer)
{
  struct Row
  {
    const char *name;
    const char *create;
    const char *extended;
    const char *logical;
  } rows[] = {
    {"at its start", "cr log 0x83 10,m", "2 : start=       22528, size=       40960, type=5",
     "5 : start=       22560, size=       20448, type=83"},
    {"further in", "cr log 0x83 4,m -a:16,m", "2 : start=       32768, size=       30720, type=5",
     "5 : start=       32800, size=        8160, type=83"},
  };

  for (const Row &row : rows)
  {
    SCOPED_TRACE(row.name);
    Disk d("64M");

    d.sfdisk("label: dos\nstart=2048, size=20480, type=83\nstart=22528, size=40960, type=5\n");
    qrntest::RunResult r = d.quarn(row.create);
    SCOPED_TRACE(r.output);
    EXPECT_EQ(0, r.exitCode);
    std::string table = d.tool("sfdisk -d");
    EXPECT_TRUE(inOrder(table, {"1 : start=        2048, size=       20480, type=83", row.extended, row.logical}))
      << table;
    EXPECT_EQ(3, qrne2e::occurrences(table, "start=")) << table;
    EXPECT_TRUE(has(d.tool("sfdisk --verify"), "No errors detected"));
  }
}

TEST(FdiskCreate, SecondHidablePrimaryIsHiddenUnlessMultiple)
{
  const struct { const char *options; const char *type; bool message; } cases[] = {
    {"", "type=16", true},
    {" -M", "type=6", false},
  };

  for (const auto &c : cases)
  {
    Disk d("256M");

    d.sfdisk("label: dos\nstart=2048, size=65536, type=6\n");
    qrntest::RunResult r = d.quarn(std::string("cr pri fat 50") + c.options);
    SCOPED_TRACE(r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(c.message, has(r.output, "The created partition will be invisible because another primary is active."));
    std::string table = d.tool("sfdisk -d");
    EXPECT_TRUE(inOrder(table, {"1 : start=", "type=6", "2 : start=", c.type})) << table;
  }
}

// Refusals: nothing reaches the image.
const char *kTwoPrimaries = "label: dos\nstart=2048, size=8192, type=6\nstart=10240, size=8192, type=83\n";
const char *kFourPrimaries = "label: dos\nstart=2048, size=8192, type=6\nstart=10240, size=8192, type=83\n"
                             "start=18432, size=8192, type=83\nstart=26624, size=8192, type=83\n";

struct Refusal
{
  const char *name;
  const char *table;
  const char *commands;
  int         exitCode;
  const char *shows;
};

void PrintTo(const Refusal &c, std::ostream *os)
{
  *os << c.name;
}

class FdiskCreateRefused : public testing::TestWithParam<Refusal>
{
};

TEST_P(FdiskCreateRefused, LeavesTheImageUnchanged)
{
  const Refusal &c = GetParam();
  Disk           d("64M");

  if (c.table[0] != 0)
  {
    d.sfdisk(c.table);
  }
  std::string before = d.checksum();
  qrntest::RunResult r = d.quarn(c.commands);

  SCOPED_TRACE(r.output);
  EXPECT_EQ(c.exitCode, r.exitCode);
  EXPECT_TRUE(has(r.output, c.shows));
  EXPECT_EQ(before, d.checksum());
}

INSTANTIATE_TEST_SUITE_P(
  Cases, FdiskCreateRefused,
  testing::Values(
    Refusal{"fifth_primary", kFourPrimaries, "cr pri 0x83 4", 232,
            "Primary partition cannot be created on specified disk(s)"},
    Refusal{"type_freespace", kTwoPrimaries, "cr pri 0 4", 252,
            "You can NOT create a new partition with partition type 00 = FREESPACE!"},
    Refusal{"read_only_primary", kTwoPrimaries, "sto a -R#cr pri 0x83 4", 250, ", no changes made"},
    Refusal{"read_only_logical", kTwoPrimaries, "sto a -R#cr log 0x83 4", 250, ", no changes made"},
    Refusal{"read_only_guard", "", "sto a -R#cr pri guard", 250, ", no changes made"},
    Refusal{"alone_shows_usage", kTwoPrimaries, "cr", 0, "To get verbose usage information, use 'cr  -?'"},
    Refusal{"invalid_style", kTwoPrimaries, "cr xyz 0x83 4", 231, "Partition style 'xyz' is invalid"},
    Refusal{"dialog_needs_windows", kTwoPrimaries, "cr -P", 0, "The create dialogs need the windowed application"},
    // a size or type that reads as nothing would otherwise create the maximum or type 0xDF
    Refusal{"size_not_a_number", kTwoPrimaries, "cr pri 0x83 abc", 231, "Partition size 'abc' is not a number"},
    Refusal{"size_negative", kTwoPrimaries, "cr pri 0x83 -5", 231, "is negative, nothing changed"},
    Refusal{"size_format_without_unit", kTwoPrimaries, "cr pri 0x83 10,x", 231, "Partition size '10,x' is not"},
    Refusal{"size_unknown_unit", kTwoPrimaries, "cr log 0x83 10,q", 231, "Partition size '10,q' is not"},
    Refusal{"size_option_text", kTwoPrimaries, "cr pri 0x83 -s:abc", 231, "Partition size 'abc' is not"},
    Refusal{"type_unknown_name", kTwoPrimaries, "cr pri zzz 4", 231, "Partition type 'zzz' is not a number"},
    Refusal{"settype_unknown_name", kTwoPrimaries, "settype 2 * zzz", 231, "'zzz' is not a number or a known"}),
  [](const testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

// Without a size (or with 0) the create takes the largest room after the
// partitions, never the gap before the first MiB that the tools leave.
TEST(FdiskCreate, DefaultSizeSkipsTheAlignmentGap)
{
  struct Row
  {
    const char *name;
    const char *setup;
    const char *commands;
    const char *table;        // what the tool lists for the new partition
    const char *keeps;        // and for the old one
  } rows[] = {
    {"mbr_no_size", "sfdisk -q d.img <<< $'label: dos\nstart=2048, size=20480, type=83'", "cr pri 0x83",
     "start=       22528, size=      108544, type=83", "start=        2048, size=       20480, type=83"},
    {"mbr_zero_is_the_maximum", "sfdisk -q d.img <<< $'label: dos\nstart=2048, size=20480, type=83'",
     "cr pri 0x83 0", "start=       22528, size=      108544, type=83",
     "start=        2048, size=       20480, type=83"},
    {"gpt_no_size", "sgdisk -n1:2048:+10M -t1:ef00 d.img >/dev/null", "cr gpt lin",
     "   2           22528          129023", "   1            2048           22527   10.0 MiB    EF00"},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    Disk d("64M");

    ASSERT_EQ(0, qrntest::run("cd " + qrntest::shellQuote(d.dir.path()) + " && bash -c " +
                              qrntest::shellQuote(r.setup)).exitCode);
    qrntest::RunResult res = d.quarn(r.commands);
    std::string table = d.tool((r.name[0] == 'g') ? "sgdisk -p" : "sfdisk -d");

    EXPECT_EQ(0, res.exitCode) << res.output;
    EXPECT_TRUE(has(table, r.table)) << table;
    EXPECT_TRUE(has(table, r.keeps)) << table;
  }
}

// Any disk given as '*' finds the partition; a GPT entry lives on its own disk.
TEST(FdiskCreate, SettypeOnAnyDiskChangesGptAndMbr)
{
  Disk g("64M", "sgdisk -n1:2048:+10M -t1:8300 -n2:0:+10M -t2:8300");
  qrntest::RunResult r = g.quarn("settype 2 * swap");

  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_TRUE(has(g.tool("sgdisk -i2"), "Linux swap")) << g.tool("sgdisk -i2");
  EXPECT_TRUE(has(g.tool("sgdisk -i1"), "Linux filesystem"));

  Disk m("64M");
  m.sfdisk(kTwoPrimaries);
  r = m.quarn("settype 2 * 0x82");
  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_TRUE(has(m.tool("sfdisk -d"), "start=       10240, size=        8192, type=82"));
}

TEST(FdiskCreate, AloneShowsBothSymbolTables)
{
  Disk               d("16M");
  qrntest::RunResult r = d.quarn("cr");

  EXPECT_TRUE(inOrder(r.output, {"* Specify '-p' primary, '-l' logical or '-g' gpt option!",
                                 " Some symbolic names + HEX value for MBR-style partitiong:",
                                 " Some symbolic names + HEX value for GPT-style partitiong:"}))
    << r.output;
}

// A refused logical create on a read-only store leaves no EBR record
// behind that a later chain rewrite of the same disk would link to.
TEST(FdiskCreate, RefusedLogicalIsNotCommittedLater)
{
  Disk d("64M");

  d.sfdisk("label: dos\nstart=2048, size=8192, type=6\nstart=10240, size=8192, type=6\nstart=20480, type=5\n"
           "start=22528, size=8192, type=83\n");
  qrntest::RunResult r = d.quarn("sto a -R#cr log 0x83 4#sto a -R-#delete 2 1", "-d- -b -w- -B- -Q -E:i");
  SCOPED_TRACE(r.output);
  std::string table = d.tool("sfdisk -d");
  EXPECT_TRUE(has(r.output, "Partition deleted"));
  EXPECT_EQ(3, qrne2e::occurrences(table, "start=")) << table;
  EXPECT_TRUE(has(table, "5 : start=       22528, size=        8192, type=83")) << table;
  EXPECT_TRUE(has(d.tool("sfdisk --verify"), "No errors detected"));
}

TEST(FdiskCreate, GuardOnEmptyDiskBuildsTheGpt)
{
  Disk               d("256M");
  qrntest::RunResult r = d.quarn("cr pri guard");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(inOrder(r.output, {"Forcing CR option : '-align-' to ensure full disksize is used for the GPT guard.",
                                 "Using entry 0 for a type 0xEE partition",
                                 "An empty GPT-guard partition has been created"}));
  EXPECT_TRUE(has(d.tool("sgdisk -v"), "No problems found"));
}

TEST(FdiskCreate, GptPartitionsGetNameAndFullSize)
{
  const struct { const char *size; const char *setup; const char *command; const char *shows; } cases[] = {
    {"256M", "sgdisk -o", "cr gpt efi 0", "Partition size: 262144 sectors (128.0 MiB)"},
    {"3T", "sgdisk -o", "cr gpt win 2560,g", "Partition size: 5368709120 sectors (2.5 TiB)"},
  };

  for (const auto &c : cases)
  {
    Disk               d(c.size, c.setup);
    qrntest::RunResult r = d.quarn(c.command);

    SCOPED_TRACE(r.output);
    EXPECT_EQ(0, r.exitCode);
    std::string info = d.tool("sgdisk -i 1");
    EXPECT_TRUE(has(info, c.shows)) << info;
    EXPECT_TRUE(has(info, "Partition name: 'New: ")) << info;
    EXPECT_TRUE(has(d.tool("sgdisk -v"), "No problems found"));
  }
}

// A new partition initialised from an image file: the restored area holds
// the file's bytes and nothing past it; a missing file or a Boot Manager
// image that is not one writes nothing into the partition.
TEST(FdiskCreate, ImageInitialisesTheNewPartition)
{
  Disk        d("64M");
  std::string data;

  for (int i = 0; i < 1024 * 1024; i++)
  {
    data.push_back((char)((i * 131 + (i >> 9)) & 0xFF));
  }
  qrntest::writeFile(d.dir.file("my image.img"), data);
  qrntest::RunResult r = d.quarn("cr pri 0x83 4 -I:\"my image.img\"");

  SCOPED_TRACE(r.output);
  EXPECT_TRUE((r.exitCode == 0) || (r.exitCode == 254)) << r.exitCode;
  std::string disk = qrntest::readFile(d.path);
  EXPECT_TRUE(has(d.tool("sfdisk -d"), "1 : start=          63, size=       16002, type=83"));
  EXPECT_EQ(data, disk.substr(63 * 512, data.size()));
  EXPECT_EQ(std::string(512, 0), disk.substr(63 * 512 + data.size(), 512));
}

TEST(FdiskCreate, ImageNotFoundOrNotABootManager)
{
  struct Row
  {
    const char *commands;
    const char *plant;      // file written into the directory first, or ""
    const char *shows;
  };
  const Row rows[] = {
    {"cr pri 0x83 4 -I:absent.img", "", "Imagefile 'absent.img' was not found, new partition not initialized!"},
    {"cr pri 0x0a 4", "", "Bootmanager-code is not installed!"},
    {"cr pri 0x0a 4", "qrnibmgr.img", "Bootmanager-code is not installed!"},
  };

  for (const Row &row : rows)
  {
    Disk d("64M");

    if (row.plant[0] != 0)
    {
      qrntest::writeFile(d.dir.file(row.plant), std::string(30 * 512, 'x'));
    }
    qrntest::RunResult r = d.quarn(row.commands);

    SCOPED_TRACE(row.commands + std::string(" ") + row.plant + "\n" + r.output);
    EXPECT_EQ(2, r.exitCode);
    EXPECT_TRUE(has(r.output, row.shows));
    EXPECT_EQ(std::string(30 * 512, 0), qrntest::readFile(d.path).substr(63 * 512, 30 * 512));
  }
}

// "-A" takes style, type and size from an existing partition; "-L" runs
// the LVM command on the new partition and reports whether it completed.
TEST(FdiskCreate, AsExistingPartitionAndAutomaticLvm)
{
  Disk d("64M");

  d.sfdisk(kTwoPrimaries);
  qrntest::RunResult r = d.quarn("cr -A:1 -M");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  std::vector<Extent> parts = sfdiskExtents(d.tool("sfdisk -d"));
  ASSERT_EQ(3u, parts.size());
  EXPECT_EQ(8192u, std::get<1>(parts[2]));
  EXPECT_EQ(6u, std::get<2>(parts[2]));

  r = d.quarn("cr pri 0x83 4 -L");
  EXPECT_TRUE(inOrder(r.output, {"Add default LVM   : lvm 04 -V", "LVM info (DLAT) for partition 04 successfully updated",
                                 "Create partition  : successful"}))
      << r.output;

  r = d.quarn("cr -A:9");
  EXPECT_EQ(231, r.exitCode) << r.output;
  EXPECT_EQ(4u, sfdiskExtents(d.tool("sfdisk -d")).size());
}

// A Boot Manager that checks for I13X support, created on a disk whose
// MBR code lacks it, is flagged; the built-in MBR code has that support.
// Either way the new boot area gets its repair and the create succeeds.
TEST(FdiskCreate, BootManagerNeedingI13xWarnsAboutTheMbrCode)
{
  std::string bm(30 * 512, '\0');

  bm.replace(3, 6, "APJ&WN");
  bm[0x0E] = 16;
  bm[0xE1] = 0x38;
  bm.replace(0x100, 4, "I13X");
  bm[0xE0] = 0x74;
  for (bool blank : {false, true})
  {
    Disk d("64M");

    if (!blank)
    {
      d.sfdisk(kTwoPrimaries);
    }
    qrntest::writeFile(d.dir.file("bm.img"), bm);
    qrntest::RunResult r = d.quarn("cr pri 0x0a 1,c -I:bm.img");

    SCOPED_TRACE(r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(!blank, has(r.output, "IBM BMGR requires 'I13X' but MBR does not seem to set that!"));
    EXPECT_TRUE(has(r.output, "IBM BMGR bootsector CHS-consistent, W2K CHKDSK proof"));
  }
}

namespace
{
// A loop device on an image, detached again whatever the test does.
struct LoopDevice
{
  std::string dev;

  explicit LoopDevice(const std::string &image)
  {
    qrntest::RunResult r = qrntest::run("losetup --find --show " + qrntest::shellQuote(image) + " 2>/dev/null");

    if ((r.exitCode == 0) && (r.output.rfind("/dev/loop", 0) == 0))
    {
      dev = r.output.substr(0, r.output.find('\n'));
    }
  }
  ~LoopDevice()
  {
    if (!dev.empty())
    {
      (void)qrntest::run("losetup -d " + qrntest::shellQuote(dev));
    }
  }
  LoopDevice(const LoopDevice &) = delete;
  LoopDevice &operator=(const LoopDevice &) = delete;

  // "N start size" of every partition the kernel lists, by number.
  std::string kernelParts() const
  {
    std::string name = dev.substr(5);

    return qrntest::run("for p in /sys/block/" + name + "/" + name + "p*; do [ -e \"$p/partition\" ] && "
                        "echo $(cat $p/partition) $(cat $p/start) $(cat $p/size); done | sort -n").output;
  }
};

// The same from the table: sfdisk's partitions but the extended container.
std::string tableParts(const std::string &dev)
{
  return qrntest::run("sfdisk -d " + dev + " | sed -n 's/^.*p\\([0-9]*\\) : start= *\\([0-9]*\\), size= *\\([0-9]*\\), "
                      "type=\\([0-9a-f]*\\).*/\\1 \\2 \\3 \\4/p' | grep -v ' \\(5\\|f\\|85\\)$' | cut -d' ' -f1-3 | "
                      "sort -n").output;
}

// As the kernel's own scan lists the table: its partitions, and the
// extended container as a node of its first two sectors.
std::string kernelViewOfTable(const std::string &dev)
{
  return qrntest::run("{ sfdisk -d " + dev + " | sed -n 's/^.*p\\([0-9]*\\) : start= *\\([0-9]*\\), size= *"
                      "\\([0-9]*\\), type=\\([0-9a-f]*\\).*/\\1 \\2 \\3 \\4/p' | while read n st sz ty; do "
                      "case $ty in 5|f|85) echo $n $st 2;; *) echo $n $st $sz;; esac; done; } | sort -n").output;
}
}

// After cr and delete on a block device the kernel lists the partitions as
// the new table has them, without a re-read by another tool; the extended
// container keeps its node.
TEST(FdiskCreate, KernelSeesTheNewTableOfABlockDevice)
{
  Disk d("64M");

  d.sfdisk("label: dos\nstart=2048, size=20480, type=83\n");
  LoopDevice loop(d.path);
  if (loop.dev.empty())
  {
    GTEST_SKIP() << "no loop device could be attached on this machine";
  }
  struct Step
  {
    const char *commands;
    int         partitions;       // as the table has them afterwards, the container not counted
  } steps[] = {
    {"cr pri 0x83 5#cr log 0x83 4#cr log 0x06 4", 4},
    {"delete 3 1", 3},
    {"cr pri 0x07 3", 4},
    {"delete 4 1", 3},
  };
  for (const Step &s : steps)
  {
    SCOPED_TRACE(s.commands);
    qrntest::TempDir   work;
    qrne2e::Case       c{};
    std::string        line = "attach -i:" + loop.dev + "#" + s.commands;

    c.name     = "loop";
    c.commands = line.c_str();
    qrntest::RunResult r     = qrne2e::runCase(c, work.path());
    std::string        table = tableParts(loop.dev);

    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_EQ(s.partitions, qrne2e::occurrences(table, "\n")) << table;
    EXPECT_EQ(kernelViewOfTable(loop.dev), loop.kernelParts()) << qrntest::run("lsblk " + loop.dev).output;
    EXPECT_EQ(std::string::npos, r.output.find("the kernel still uses the old table")) << r.output;
  }
}

// A partition held open cannot be taken from the kernel: the table changes,
// and the user hears that the kernel still has the old one.
TEST(FdiskCreate, KernelRefusalIsReported)
{
  Disk d("64M");

  d.sfdisk("label: dos\nstart=2048, size=20480, type=83\n");
  LoopDevice loop(d.path);
  if (loop.dev.empty())
  {
    GTEST_SKIP() << "no loop device could be attached on this machine";
  }
  auto quarn = [&](const std::string &commands) {
    qrntest::TempDir work;
    qrne2e::Case     c{};
    std::string      line = "attach -i:" + loop.dev + "#" + commands;

    c.name     = "loop";
    c.commands = line.c_str();
    return qrne2e::runCase(c, work.path());
  };
  ASSERT_EQ(0, quarn("cr pri 0x83 5").exitCode);
  ASSERT_EQ(tableParts(loop.dev), loop.kernelParts());

  // a reader of partition 1, ended by its number whatever the test does
  struct Holder
  {
    std::string pid;
    ~Holder()
    {
      if (!pid.empty())
      {
        (void)qrntest::run("kill " + pid + " 2>/dev/null; wait " + pid + " 2>/dev/null; true");
      }
    }
  } holder;
  qrntest::RunResult h = qrntest::run("sleep 60 < " + loop.dev + "p1 > /dev/null 2>&1 & echo $!");
  ASSERT_EQ(0, h.exitCode);
  holder.pid = h.output.substr(0, h.output.find('\n'));
  ASSERT_FALSE(holder.pid.empty());
  std::string held = loop.kernelParts();

  qrntest::RunResult r = quarn("delete 1 1");
  EXPECT_NE(std::string::npos, r.output.find("the kernel refused a partition change (in use?): the kernel still uses "
                                             "the old table; re-read it or reboot")) << r.output;
  EXPECT_EQ(1, qrne2e::occurrences(tableParts(loop.dev), "\n"));
  EXPECT_EQ(held, loop.kernelParts());
}

// MiB alignment, from 'set align mib' or the -align:1 switch its help line
// names, puts a partition on the first MiB and a logical one MiB after its
// EBR, as sfdisk lays them out.
TEST(FdiskCreate, MibAlignmentAsSfdiskLaysItOut)
{
  struct Row
  {
    const char *name;
    const char *commands;
    const char *switches;
    std::vector<Extent> want;
  } rows[] = {
    {"set_align_mib", "set align mib#cr pri 0x83 10#cr log 0x83 10#cr log 0x06 10", nullptr,
     {{2048, 18432, 0x83}, {22528, 18432, 0x83}, {43008, 18432, 0x06}}},
    {"switch_align_1", "cr pri 0x83 10#cr pri 0x83 10", "-d- -b -w- -B- -Q -align:1",
     {{2048, 18432, 0x83}, {20480, 20480, 0x83}}},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    Disk               d("64M");
    qrntest::RunResult res = d.quarn(r.commands, r.switches);

    EXPECT_EQ(0, res.exitCode) << res.output;
    EXPECT_EQ(r.want, sfdiskExtents(d.tool("sfdisk -d"))) << d.tool("sfdisk -d");
  }
}
