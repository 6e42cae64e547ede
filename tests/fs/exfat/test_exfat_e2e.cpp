// exFAT mode end to end on volumes exfat-fuse filled at fixture time: the
// summary against dump.exfat, the spare and restricted paths, the listing
// against ls, single entries, paths, the save of every file against its
// original, the tree walk against find, and the FDISK map's count against
// dump.exfat.  Runs on the shared fixtures only read: their hash stays.
#include "fs/exfat/exfat_bootsum.h"
#include "tests/command/image_cases.h"
#include "tests/fs/exfat/efdecode.h"
#include "tests/fs/exfat/efimage.h"
#include "tests/fs/fsimage.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace
{
using fsimg::shellQuote;

std::string fixture(const std::string &name)
{
  return qrntest::fixtureDir() + "/exfat/" + name;
}

std::string readText(const std::string &path)
{
  std::ifstream     f(path);
  std::stringstream s;

  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> out;
  std::istringstream       in(text);

  for (std::string l; std::getline(in, l);)
  {
    if (!l.empty())
    {
      out.push_back(l);
    }
  }
  return out;
}

std::string hex(uint64_t v)
{
  char b[32];

  snprintf(b, sizeof(b), "0x%llX", (unsigned long long)v);
  return b;
}

std::string x10(uint64_t v)
{
  char b[32];

  snprintf(b, sizeof(b), "0x%8.8llX", (unsigned long long)v);
  return b;
}

std::string dotted(uint64_t v)
{
  std::string d = std::to_string(v);
  std::string out;

  for (size_t i = 0; i < d.size(); i++)
  {
    if ((i != 0) && ((d.size() - i) % 3 == 0))
    {
      out += '.';
    }
    out += d[i];
  }
  return out;
}

// A run of the program in a scratch folder on a fixture (or an image of
// the test's own); the fixture's hash is checked when the run is over.
struct Volume
{
  qrntest::TempDir dir;
  std::string      img;
  std::string      hash;

  explicit Volume(const std::string &name = "ex64.img") : img(fixture(name)) { hash = fsimg::sha256(img); }
  ~Volume() { EXPECT_EQ(hash, fsimg::sha256(img)) << "the image was written"; }

  // The shared fixture opens read-only (-R), an image of the test's own
  // writable (-R-).
  qrntest::RunResult run(const std::string &commands, const std::string &open = "")
  {
    std::string line = (open.empty() ? "im -R " + img : "im -R- " + open) + "#" + commands;

    return imgcase::runIn(dir, line.c_str());
  }
  std::string copy(const std::string &name)
  {
    std::string to = dir.file(name);

    EXPECT_EQ(fsimg::run("cp --sparse=always " + shellQuote(img) + " " + shellQuote(to)).exitCode, 0);
    return to;
  }
};

std::string dumpField(const std::string &dump, const char *field)
{
  size_t at = dump.find(field);

  if (at == std::string::npos)
  {
    ADD_FAILURE() << field;
    return "";
  }
  at = dump.find_first_not_of(" \t:", at + strlen(field));
  return dump.substr(at, dump.find('\n', at) - at);
}

TEST(ExfatInitE2e, SummaryIsWhatDumpExfatGives)
{
  for (const char *name : {"ex64.img", "ex1M.img"})
  {
    Volume             v(name);
    std::string        d    = fsimg::tool("dump.exfat " + shellQuote(v.img));
    uint64_t           heap = std::stoull(dumpField(d, "Cluster Heap Offset (sector offset):"));
    uint64_t           root = std::stoull(dumpField(d, "Root Cluster (cluster offset):"));
    uint64_t           spc  = 1ULL << std::stoull(dumpField(d, "Sector per Cluster bits:"));
    qrntest::RunResult r    = v.run("0");
    char               clusters[64];

    SCOPED_TRACE(std::string(name) + "\n" + r.output);
    snprintf(clusters, sizeof(clusters), "Size, in clusters : 0x%8.8X  Number of sectors : %s",
             (unsigned)std::stoul(dumpField(d, "Cluster Count:")),
             x10(std::stoull(dumpField(d, "Volume Length(sectors):"))).c_str());
    imgcase::expectInOrder(r.output,
                           {"Calculated BR Crc : 0x", "Match to every CS value in reference sector",
                            "Size of FAT entry : 32  Bits    EFAT label,  Root : LBL", clusters,
                            ("1st FAT start LSN : " + x10(std::stoull(dumpField(d, "FAT Offset(sector offset):")))).c_str(),
                            ("RootDirectory LSN : " + x10(heap + (root - 2) * spc)).c_str(),
                            ("1st DataClust LSN : " + x10(heap)).c_str(), "FAT DIRTY status  : 0x00 = CLEAN"},
                           {"2nd FAT start LSN", "FAT1 CRC-32"});
    // -q leaves out the summary lines alone.
    r = imgcase::runIn(v.dir, ("im -R " + v.img + " -q").c_str());
    imgcase::expectInOrder(r.output, {"Match to every CS value", "EFAT label,  Root : LBL", "FAT DIRTY status  :"},
                           {"Size, in clusters", "Cl. mapped by FAT", "1st FAT start LSN", "RootDirectory LSN"});
  }
}

// Sets the checksum sectors of both regions of an image with 512-byte
// sectors from their contents.
void resum(const std::string &img)
{
  for (ULN64 base : {0ULL, 12ULL})
  {
    std::vector<BYTE> region = fsimg::bytesAt(img, base * 512, 12 * 512);
    ULONG             sum    = qrnEfatBootCheckSum(region.data(), (ULONG)region.size());
    std::vector<BYTE> sector(512);

    for (size_t i = 0; i < 512; i += 4)
    {
      memcpy(&sector[i], &sum, 4);
    }
    fsimg::patch(img, (base + 11) * 512, sector);
  }
}

TEST(ExfatInitE2e, DirtyFlagAndASecondFat)
{
  Volume      v;
  std::string dirty = v.copy("dirty.img");
  std::string two   = v.copy("two.img");

  fsimg::patch(dirty, 106, {0x02});
  qrntest::RunResult r = v.run("0", dirty);
  imgcase::expectInOrder(r.output, {"FAT DIRTY status  : 0x01 = DIRTY, surface-SCAN/CHKDSK required (MS)"}, {});

  // NumberOfFats 2 and a copy of the FAT right behind the first one, in
  // the gap before the heap.
  efdec::Volume d(v.img);
  for (ULN64 base : {0ULL, 12ULL})
  {
    fsimg::patch(two, base * 512 + 110, {0x02});
  }
  ASSERT_LT(d.fatOffset + 2 * d.fatLength, d.heap);
  ASSERT_EQ(fsimg::run("dd if=" + shellQuote(two) + " of=" + shellQuote(two) + " bs=512 skip=" +
                       std::to_string(d.fatOffset) + " seek=" + std::to_string(d.fatOffset + d.fatLength) +
                       " count=" + std::to_string(d.fatLength) + " conv=notrunc status=none")
              .exitCode,
            0);
  resum(two);
  r = v.run("0", two);
  imgcase::expectInOrder(r.output,
                         {("2nd FAT start LSN : " + x10(d.fatOffset + d.fatLength)).c_str(), "FAT1 CRC-32 value : 0x",
                          " = OK\n"},
                         {"out of sync!"});
  fsimg::patch(two, (d.fatOffset + d.fatLength) * 512ULL + 40, {0x99});
  r = v.run("0", two);
  imgcase::expectInOrder(r.output, {"out of sync!", "Warning: The first and second FAT areas are NOT identical!"}, {});
}

TEST(ExfatInitE2e, DamagedBootRegions)
{
  Volume      v;
  std::string flipped = v.copy("flipped.img");
  std::string zeroed  = v.copy("zeroed.img");
  std::string shift   = v.copy("shift.img");
  std::string tiny    = v.dir.file("tiny.img");
  std::string d       = fsimg::tool("dump.exfat " + shellQuote(v.img));
  char        fat[64];

  fsimg::patch(flipped, 512 + 100, {0x55});
  qrntest::RunResult r = v.run("0", flipped);
  imgcase::expectInOrder(r.output,
                         {"NO match to values in reference sector", "Bootsector seems invalid, trying (EFAT) spare sectors 12..23",
                          "Match to every CS value in reference sector",
                          "You may use use 'bootsync -s' to replace the primary bootarea by the spare ...",
                          "EFAT label,  Root : LBL", "RootDirectory LSN : "},
                         {"Restricted functionality"});

  ASSERT_EQ(fsimg::run("dd if=/dev/zero of=" + shellQuote(zeroed) + " bs=512 count=24 conv=notrunc status=none").exitCode, 0);
  snprintf(fat, sizeof(fat), "Searching 1st FAT area ... found at 0x%4.4lx",
           std::stoul(dumpField(d, "FAT Offset(sector offset):")));
  r = v.run("fs efat", zeroed);
  imgcase::expectInOrder(r.output, {fat, "Restricted functionality, CHECK and SLT functions disabled!"}, {});

  ASSERT_EQ(fsimg::run("head -c 5120 " + shellQuote(v.img) + " > " + shellQuote(tiny)).exitCode, 0);
  r = v.run("fs efat", tiny);
  imgcase::expectInOrder(r.output, {"Reading EFAT primary boot sectors failed!", "Msg: "}, {"Size of FAT entry"});

  // A spare with a shift of 13 whose checksum matches: refused, and the
  // FAT search still counts 512-byte sectors.
  fsimg::patch(shift, 512 + 100, {0x55});
  fsimg::patch(shift, 12 * 512 + 108, {13});
  std::vector<BYTE> region = fsimg::bytesAt(shift, 12 * 512, 12 * 512);
  ULONG             sum    = qrnEfatBootCheckSum(region.data(), (ULONG)region.size());
  std::vector<BYTE> sector(512);
  for (size_t i = 0; i < 512; i += 4)
  {
    memcpy(&sector[i], &sum, 4);
  }
  fsimg::patch(shift, 23 * 512, sector);
  r = v.run("0", shift);
  imgcase::expectInOrder(r.output, {"trying (EFAT) spare sectors 12..23", fat, "Restricted functionality"},
                         {"You may use use 'bootsync -s'"});
}

TEST(ExfatInitE2e, FourKiBSectorsInAnImageFile)
{
  qrntest::TempDir  tmp;
  std::string       img = tmp.file("k4.img");
  efimg::LoopVolume made(img);
  std::string       d = fsimg::tool("dump.exfat " + shellQuote(img));

  qrntest::RunResult r = imgcase::runIn(tmp, ("im -R- " + img).c_str());
  imgcase::expectInOrder(r.output,
                         {"Match to every CS value in reference sector", "EFAT label,  Root : LBL",
                          ("1st FAT start LSN : " + x10(std::stoull(dumpField(d, "FAT Offset(sector offset):")))).c_str(),
                          "FAT DIRTY status  : 0x00 = CLEAN"},
                         {"Restricted functionality", "spare sectors"});
}

// The root listing against ls on the mount: every name with its size and
// modification time, the system files with dump.exfat's sizes, the count.
TEST(ExfatListE2e, RootListingIsWhatLsShowed)
{
  Volume        v;
  efdec::Volume d(v.img);
  std::string   ls  = readText(v.img + ".ls");
  std::string   dmp = fsimg::tool("dump.exfat " + shellQuote(v.img));

  qrntest::RunResult r = v.run("lsn " + hex(d.clusterLsn(d.rootCl)));
  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {" Label: LBL", ("Sfile: alloc-bitmap " + std::string(20 - dotted(std::stoull(dumpField(dmp, "Bitmap size:"))).size(), ' ') +
                                                    dotted(std::stoull(dumpField(dmp, "Bitmap size:")))).c_str(),
                                    ("Sfile: upcase-table " + std::string(20 - dotted(std::stoull(dumpField(dmp, "Upcase table size:"))).size(), ' ') +
                                     dotted(std::stoull(dumpField(dmp, "Upcase table size:")))).c_str()},
                         {"gone_contig.bin"});
  size_t shown = 0;
  for (const std::string &l : lines(ls))
  {
    std::istringstream in(l);
    std::string        mode, links, user, group, size, date, time, zone, name;

    in >> mode >> links >> user >> group >> size >> date >> time >> zone;
    std::getline(in, name);
    if (name.size() < 2)
    {
      continue;   // the total line
    }
    name = name.substr(1);
    if ((name == ".") || (name == "..") || ((unsigned char)name[0] >= 0x80))
    {
      continue;   // the terminal output shows non-Latin letters its own way
    }
    SCOPED_TRACE(name);
    std::string stamp = date + " " + time.substr(0, 11);   // to 10 ms
    size_t      at    = r.output.find(" " + name + "\n");

    ASSERT_NE(at, std::string::npos);
    size_t row = r.output.rfind(stamp, at);

    ASSERT_NE(row, std::string::npos);
    EXPECT_LT(at - row, 260U);
    if (mode[0] != 'd')
    {
      EXPECT_NE(r.output.substr(row, at - row).find(" " + dotted(std::stoull(size)) + " "), std::string::npos);
    }
    shown++;
  }
  EXPECT_EQ(shown + 2, lines(readText(v.img + ".lsA")).size());   // all but the two non-Latin names
  char count[64];
  snprintf(count, sizeof(count), "entries are for %5zu files or subdirectories.", lines(readText(v.img + ".lsA")).size());
  imgcase::expectInOrder(r.output, {count, "entries are for     2 deleted (or renamed) files, use 't -D' to display."}, {});

  r = v.run("lsn " + hex(d.clusterLsn(d.rootCl)) + " -D");
  imgcase::expectInOrder(r.output, {"del utc", "gone_contig.bin", "del utc", "gone_chain.bin",
                                    "entries are for     2 deleted (or renamed) files"}, {});
}

struct CmdCase
{
  const char               *name;
  std::string               commands;
  std::vector<std::string>  expect;   // in this order
  std::vector<std::string>  absent;
};

void PrintTo(const CmdCase &c, std::ostream *os)
{
  *os << c.name;
}

std::string deepPath()
{
  std::string p = "deep";

  for (int i = 2; i <= 21; i++)
  {
    p += "/l" + std::to_string(i);
  }
  return p;
}

// Commands name entries by placeholders the test's decode fills in:
// {e:PATH} the entry's "lsn SECTOR -e:INDEX", {s:PATH} its stream entry,
// {c:PATH} the LSN of its first cluster, {x:PATH} its sector, {per} the
// entries of a sector.
std::string resolve(std::string text, const efdec::Volume &d)
{
  for (size_t at; (at = text.find('{')) != std::string::npos;)
  {
    size_t             end  = text.find('}', at);
    std::string        key  = text.substr(at + 1, end - at - 1);
    std::string        path = (key.size() > 2) ? key.substr(2) : "";
    const efdec::Item *i    = path.empty() ? nullptr : d.find(path);
    std::string        put;

    if (key == "per")
    {
      put = std::to_string(d.bps / 32);
    }
    else if (i == nullptr)
    {
      ADD_FAILURE() << "no entry " << path;
    }
    else if (key[0] == 'e')
    {
      put = "lsn " + hex(i->lsn) + " -e:" + std::to_string(i->index);
    }
    else if (key[0] == 's')
    {
      put = (i->index + 1 < d.bps / 32) ? "lsn " + hex(i->lsn) + " -e:" + std::to_string(i->index + 1)
                                        : "lsn " + hex(i->lsn + 1) + " -e:0";
    }
    else if (key[0] == 'c')
    {
      put = hex(d.clusterLsn(i->cluster));
    }
    else
    {
      put = hex(i->lsn);
    }
    text.replace(at, end - at + 1, put);
  }
  return text;
}

const CmdCase kEntryCases[] = {
  // -e:0 reads as "no entry": a contiguous file at another index.
  {"contiguous_file", "{e:A long file name with more than fifteen chars.txt}",
   {"A long file name with more than fifteen chars.txt", "Space for cluster : ", "(Contiguous)", " Allocation Check : OK"}, {}},
  {"stream_entry_steps_back", "{s:d1/d2/f.bin}", {"f.bin", "(Contiguous)"}, {}},
  {"fat_chained_file", "{e:chainA.bin}",
   {"chainA.bin", "(FAT-chain)", " Allocation Check : OK", "Saveto/Recover/Undelete of filedata is possible"}, {}},
  {"deleted_contiguous_file_is_free_space", "{e:gone_contig.bin}", {"del utc", "(Contiguous)", " Allocation Check : OK"},
   {"FAIL"}},
  {"path_back_slashes", "findpath \\d1\\d2\\f.bin",
   {"for 'd2'", "for 'f.bin'", "Size  (DIR-entry) :   100000 B bytes", "f.bin", "(Contiguous)"}, {}},
  {"path_in_capitals", "findpath /D1/D2/F.BIN", {"Size  (DIR-entry) :   100000 B bytes"}, {}},
  {"path_through_a_file", "findpath /chainA.bin/x", {"is not a directory", "Msg: 3 "}, {"Size  (DIR-entry)"}},
  {"path_with_two_separators", "findpath /d1//d2", {"for 'd1'", "Msg: 3 "}, {"for 'd2'", "Size  (DIR-entry)"}},
  {"path_21_levels", "findpath /" + deepPath() + "/bottom.txt",
   {"for 'l21'", "for 'bottom.txt'", "Size  (DIR-entry) :        7 B"}, {}},
  // After the search found it, its first sector lists every cluster.
  {"chained_directory_after_its_search", "findpath /many#lsn {c:many}",
   {"entries are for   200 files or subdirectories."}, {}},
  {"directory_without_search_shows_its_first_cluster", "lsn {c:many}", {"entries are for "},
   {"entries are for   200 files"}},
  {"dirfind_subdirectory_found_by_path", "dirfind s deep", {"Nr of items Found : 21\n"}, {}},
  // The command set is not in this build: its words say so and fail.
  {"filefind_builds_the_table_and_finds", "filefind f.bin#list -f",
   {"Building SLT for filename lookup, please wait ...", "Total # DIR areas :",
    "Find file (entry) : find -t:Dd -o:*$%]SMFf!Q -u:'f.bin'", " /d1/d2/f.bin\n"}, {"Total # DIR areas :  "}},
  {"delfind_finds_the_deleted_sets", "delfind#list -f",
   {"Find deleted files: find -t:Dd -o:*$%SMFx!Q", " /gone_contig.bin\n", " /gone_chain.bin\n"}, {}},
  {"fatsim_without_a_file_is_the_usage", "fatsim", {"Usage: fatsim  [-z]  filename  [1 | 2]"}, {}},
  {"path_needs_the_table", "path {x:d1/d2/f.bin} 0", {"No FAT path to Root found, need to build SLT first!", "Msg: 232 "}, {}},
  {"path_after_the_table", "slt#path {x:d1/d2/f.bin} 0", {"Found path to root: '/d1/d2/f.bin'"}, {}},
  {"fatshow", "fatshow 16", {"<Media-type f8>", " <eof>   ", " <free>  "}, {}},
  {"fatselect_second_of_one", "fatselect 2", {"Successfully read FAT sectors from LSN : "}, {}},
  {"findroot_and_setroot", "findroot#setroot",
   {"Searching for possible rootdirectory clusters, (NOT IMPLEMENTED YET)", "Warning: No Root directory candidates found!",
    "Not implemented for EFAT yet"}, {}},
  {"writes_refused_read_only", "bootsync", {"Msg: 219 "}, {"synchronised"}},
  {"dirty_refused_read_only", "dirty d", {"Msg: 219 "}, {"EFAT status now"}},
  // The usage with the current flag, also with a value given: nothing is
  // written (the store is read-only, which a write would report).
  {"dirty_usage_for_dash_question", "dirty d -?",
   {"Usage: dirty  clean | dirty", "1 = FS dirty, CHKDSK required", "EFAT status now  : CLEAN"}, {"Msg: 219 "}},
  {"fixboot_refused_read_only", "fixboot -s", {"Msg: 219 "}, {"updated from spare"}},
  {"help_table", "?", {"Active filesystem : EFAT, specific commands are:", " FIXBOOT [1|*|-s] = "}, {}},
  {"entry_index_beyond_the_sector_fi", "lsn {x:deep}#fi -e:{per}", {"Msg: 246 "}, {}},
  {"entry_index_beyond_the_sector_saveto", "saveto . {x:deep} -e:{per}", {"Msg: 246 "}, {"SaveTo"}},
};

class ExfatCmdE2e : public ::testing::TestWithParam<CmdCase>
{
};

TEST_P(ExfatCmdE2e, Runs)
{
  const CmdCase &c = GetParam();
  Volume         v;
  efdec::Volume  d(v.img);

  qrntest::RunResult r = v.run(resolve(c.commands, d));
  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  std::vector<const char *> expect;
  std::vector<const char *> absent;
  for (const std::string &e : c.expect)
  {
    expect.push_back(e.c_str());
  }
  for (const std::string &a : c.absent)
  {
    absent.push_back(a.c_str());
  }
  imgcase::expectInOrder(r.output, expect, absent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExfatCmdE2e, ::testing::ValuesIn(kEntryCases),
                         [](const auto &info) { return std::string(info.param.name); });

// FATSHOW from the first cluster of a FAT-chained file: every entry shows
// what the FAT holds there, so the chain's links appear at their clusters.
TEST(ExfatCmdE2e, FatshowFromAChainsFirstCluster)
{
  Volume        v;
  efdec::Volume d(v.img);

  for (const char *name : {"chainA.bin", "chainB.bin"})
  {
    const efdec::Item *f = d.find(name);

    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->contiguous);
    qrntest::RunResult r = v.run("fatshow 16 -c:" + std::to_string(f->cluster));
    SCOPED_TRACE(std::string(name) + "\n" + r.output);
    size_t links = 0;

    for (uint32_t c = f->cluster; (c >= f->cluster) && (c < f->cluster + 16); c = d.fat(c))
    {
      links++;
    }
    EXPECT_GE(links, 3U);   // the window holds part of the chain, not just its start
    std::vector<std::string> rows;

    for (uint32_t first = f->cluster; first < f->cluster + 16; first += 8)
    {
      char row[256];
      int  n = snprintf(row, sizeof(row), "%8.8X = ", (unsigned)first);

      for (uint32_t c = first; c < first + 8; c++)
      {
        uint32_t value = d.fat(c);

        n += (value == 0)            ? snprintf(row + n, sizeof(row) - n, " <free>  ")
             : (value < 0xFFFFFFF6U) ? snprintf(row + n, sizeof(row) - n, "%8X ", (unsigned)value)
             : (value < 0xFFFFFFF8U) ? snprintf(row + n, sizeof(row) - n, " <bad>   ")
                                     : snprintf(row + n, sizeof(row) - n, " <eof>   ");
      }
      rows.push_back(std::string(row) + "\n");
    }
    imgcase::expectInOrder(r.output, {rows[0].c_str(), rows[1].c_str()}, {});
  }
}

// The walk reports what find listed before the rm (deleted sets too), the
// empty file included, plus the two system files; depth 1 gives the root's
// own, files only the originals and the system files, directories only the
// originals' directories.
TEST(ExfatWalkE2e, DirfindCountsWhatFindListed)
{
  for (const char *name : {"ex64.img", "ex512.img", "ex32K.img", "ex1M.img"})
  {
    Volume                   v(name);
    std::vector<std::string> found = lines(readText(v.img + ".find"));
    size_t                   top   = 0;

    for (const std::string &p : found)
    {
      top += (p.find('/') == std::string::npos) ? 1 : 0;
    }
    std::string src   = shellQuote(fixture("src"));
    std::string files = fsimg::run("find " + src + " -type f | wc -l").output;
    std::string dirs  = fsimg::run("find " + src + " -mindepth 1 -type d | wc -l").output;

    qrntest::RunResult r = v.run("dirfind#dirfind 1#dirfind -t:f#dirfind -t:D");
    SCOPED_TRACE(std::string(name) + "\n" + r.output);
    imgcase::expectInOrder(r.output,
                           {("Nr of items Found : " + std::to_string(found.size() + 2) + "\n").c_str(),
                            ("Nr of items Found : " + std::to_string(top + 2) + "\n").c_str(),
                            ("Nr of items Found : " + std::to_string(std::stoul(files) + 2) + "\n").c_str(),
                            ("Nr of items Found : " + std::to_string(std::stoul(dirs)) + "\n").c_str()},
                           {});
  }
}

// Every file saved from its entry equals its original, with the entry's
// modification time; the system files equal their clusters cut to size.
TEST(ExfatSaveE2e, EveryFileComesBackWhole)
{
  for (const char *name : {"ex64.img", "ex512.img"})
  {
    Volume        v(name);
    efdec::Volume d(v.img);
    std::string   src = fixture("src");
    size_t        n   = 0;

    SCOPED_TRACE(name);
    for (const efdec::Item &i : d.items)
    {
      if (i.dir || (i.length == 0) || (i.path == "gone_chain.bin"))
      {
        continue;
      }
      std::string out = v.dir.file("out" + std::to_string(n++));

      ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out)).exitCode, 0);
      qrntest::RunResult r = v.run("saveto " + out + " " + hex(i.lsn) + " -e:" + std::to_string(i.index));
      std::string saved = out + "/" + i.path;   // in its folders, as the tree holds it

      SCOPED_TRACE(i.path + "\n" + r.output);
      if (i.system)
      {
        std::vector<uint64_t> lsns = d.chain(i.cluster, i.length, false);
        std::string           want = v.dir.file("want");

        ASSERT_FALSE(lsns.empty());
        ASSERT_EQ(fsimg::run("dd if=" + shellQuote(v.img) + " bs=" + std::to_string(d.bps) + " skip=" +
                             std::to_string(lsns[0]) + " count=" + std::to_string(lsns.size()) +
                             " status=none | head -c " + std::to_string(i.length) + " > " + shellQuote(want))
                      .exitCode,
                  0);
        EXPECT_EQ(fsimg::run("cmp " + shellQuote(want) + " " + shellQuote(saved)).exitCode, 0);
        continue;
      }
      EXPECT_EQ(fsimg::run("cmp " + shellQuote(src + "/" + i.path) + " " + shellQuote(saved)).exitCode, 0);
      struct stat st = {};
      ASSERT_EQ(stat(saved.c_str(), &st), 0);
      struct tm *t = localtime(&st.st_mtime);
      EXPECT_EQ(t->tm_year + 1900, (i.modDate >> 9) + 1980);
      EXPECT_EQ(t->tm_hour * 2048 + t->tm_min * 32 + t->tm_sec / 2, i.modTime);
    }
    EXPECT_GT(n, 200U);
  }
}

TEST(ExfatSaveE2e, BrokenChainEmptyFileAndHostNames)
{
  Volume             v;
  efdec::Volume      d(v.img);
  const efdec::Item *chain = d.find("gone_chain.bin");
  const efdec::Item *empty = d.find("empty.txt");
  std::string        out   = v.dir.file("out");

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(out)).exitCode, 0);
  // The deleted file's chain is cleared; it was written around the live
  // file's clusters, and comes back whole from the free ones.
  qrntest::RunResult r = v.run("saveto " + out + " " + hex(chain->lsn) + " -e:" + std::to_string(chain->index));
  EXPECT_EQ(r.output.find("Msg: "), std::string::npos) << r.output;
  EXPECT_EQ(fsimg::run("cmp " + shellQuote(out + "/gone_chain.bin") + " " + shellQuote(fixture("src") + "/gone_chain.bin"))
              .exitCode,
            0);
  r = v.run("saveto " + out + " " + hex(empty->lsn) + " -e:" + std::to_string(empty->index));
  EXPECT_EQ(r.output.find("Msg: "), std::string::npos) << r.output;
  EXPECT_EQ(fsimg::run("test -f " + shellQuote(out + "/empty.txt") + " && ! test -s " + shellQuote(out + "/empty.txt")).exitCode, 0);

  for (const char *name : {"Ωμέγα.txt", "Привет.txt"})
  {
    const efdec::Item *i = d.find(name);

    ASSERT_NE(i, nullptr);
    r = v.run("saveto " + out + " " + hex(i->lsn) + " -e:" + std::to_string(i->index));
    EXPECT_EQ(fsimg::run("cmp " + shellQuote(fixture("src/") + name) + " " + shellQuote(out + "/" + name)).exitCode, 0)
      << r.output;
  }
}

// The FDISK map counts the partition's free clusters; with its FatLength
// patched to 0 the partition counts as wholly allocated.
TEST(ExfatAreaE2e, FdiskMapCountsFreeClusters)
{
  Volume      v;
  std::string disk = v.dir.file("disk.img");
  std::string d    = fsimg::tool("dump.exfat " + shellQuote(v.img));
  ULN64       freeSectors = std::stoull(dumpField(d, "Free Clusters:")) * (1ULL << std::stoull(dumpField(d, "Sector per Cluster bits:")));

  ASSERT_EQ(fsimg::run("truncate -s 80M " + shellQuote(disk) + " && echo 'start=2048, size=131072, type=7' | sfdisk -q " +
                       shellQuote(disk) + " && dd if=" + shellQuote(v.img) + " of=" + shellQuote(disk) +
                       " bs=1M seek=1 conv=notrunc status=none")
              .exitCode,
            0);
  auto unallocated = [&]() {
    qrntest::RunResult r = imgcase::runIn(v.dir, ("attach -i:" + disk + " -o-#disk 1#alloc").c_str());
    size_t             at = r.output.find("Unallocated sects : 0x");

    EXPECT_NE(at, std::string::npos) << r.output;
    return (at == std::string::npos) ? 0ULL : std::stoull(r.output.substr(at + 22, 8), nullptr, 16);
  };
  ULN64 with = unallocated();

  fsimg::patch(disk, 2048 * 512ULL + 84, {0, 0, 0, 0});
  ULN64 without = unallocated();
  EXPECT_EQ(with - without, freeSectors);
}
}

namespace
{
// The lookup table owns every area without error, and paths reach the
// root through it: a file 21 levels down keeps its 20 innermost names.
TEST(ExfatSltE2e, TableOwnsEveryAreaAndPathsReachTheRoot)
{
  for (const char *name : {"ex64.img", "ex512.img", "ex32K.img", "ex1M.img"})
  {
    Volume             v(name);
    efdec::Volume      d(v.img);
    qrntest::RunResult r = v.run("slt#check#dirfind#list -f");
    std::string        deep = deepPath();

    SCOPED_TRACE(std::string(name) + "\n" + r.output);
    imgcase::expectInOrder(r.output,
                           {("\n" + std::string(10 - hex(d.clusterLsn(d.rootCl)).size() + 2, ' ') +
                             hex(d.clusterLsn(d.rootCl)).substr(2) + "          0      ").c_str(),
                            "Total errors/warnings detected:   0", " /d1/d2/f.bin\n",
                            (" " + deep.substr(5) + "/bottom.txt\n").c_str()},
                           {("/" + deep + "/bottom.txt").c_str()});
  }
}
}

namespace
{
// slt, dirfind and recover rebuild the tree, the deleted FAT-chained file
// (its chain cleared, its clusters around a live file's) too; the empty
// file comes back, the file 21 levels down keeps every
// level, the system files stay out of a wildcard recovery, and the deleted
// contiguous file comes back whole.
TEST(ExfatWalkE2e, RecoverRebuildsTheTree)
{
  Volume      v;
  std::string rec = v.dir.file("rec");
  std::string src = fixture("src");
  std::string line = "im -R " + v.img + "#slt#dirfind#recover " + rec + " *";

  ASSERT_EQ(fsimg::run("mkdir " + shellQuote(rec)).exitCode, 0);
  qrntest::RunResult r = imgcase::runIn(v.dir, line.c_str(), "-d- -b -w- -B- -Q -E:i");
  SCOPED_TRACE(r.output);
  std::string diff = fsimg::run("diff -r " + shellQuote(src) + " " + shellQuote(rec) + " | sed 's|" + src + "|SRC|; s|" +
                                rec + "|REC|' | LC_ALL=C sort").output;

  EXPECT_EQ(diff, "");
}
}

namespace
{
// Volumes of their own shape: the table owns every area without error, the
// walk finds what find listed (and the two system files), and the map
// counts dump.exfat's free clusters.  The fully allocated volume has no free
// cluster, so the table build runs the map again.
TEST(ExfatSltE2e, VolumesOfTheirOwnShape)
{
  struct
  {
    const char               *name;
    const char               *commands;
    std::vector<std::string>  expect;
  } cases[] = {
    // Subdirectories in both clusters of the root.
    {"exroot2.img", "slt#check#dirfind", {"Total errors/warnings detected:   0", "Nr of items Found : 122\n"}},
    {"exfull.img", "slt#check#dirfind",
     {"Executing: slt", "Unallocated sects : 0x00000000 ", "Executing: check", "Total errors/warnings detected:   0"}},
    // The heap ends 6 sectors before the volume: those are an area too.
    // d1's area is owned by the root sector holding its file entry (behind
    // the label, bitmap and up-case entries), f.bin's by d2's first sector.
    {"ex64p3.img", "slt#check#dirfind",
     {"\n      1018          0      0x00000008 =     4.0 KiB Root directory    /\n",
      "      1020       1018 0003 0x00000008 =     4.0 KiB Directory data    /d1/\n",
      "      1030       1028 0000 0x000000C8 =   100.0 KiB File data         /d1/d2/f.bin\n",
      "\n     20000          0      0x00000006 =     3.0 KiB Fsys reserved sec", "20006          0      0x00000000 =",
      "Total errors/warnings detected:   0", "Nr of items Found : 5\n"}},
    // The path of the file 21 levels down is longer than the 512-character
    // buffer: its end is kept.
    {"ex40.img", "slt#check#dirfind#list -f",
     {"Total errors/warnings detected:   0", "Nr of items Found : 24\n",
      "/level20_x" + std::string(32, 'n') + "/level21_x" + std::string(32, 'n') + "/bottom.txt\n"}},
  };

  for (const auto &c : cases)
  {
    Volume        v(c.name);
    efdec::Volume d(v.img);
    std::string   dump = fsimg::tool("dump.exfat " + shellQuote(v.img));
    ULN64         free = std::stoull(dumpField(dump, "Free Clusters:")) * d.spc;

    qrntest::RunResult r = v.run(std::string(c.commands) + "#alloc");
    SCOPED_TRACE(std::string(c.name) + "\n" + r.output);
    std::vector<const char *> want;

    for (const std::string &e : c.expect)
    {
      want.push_back(e.c_str());
    }
    std::string unalloc = "Unallocated sects : " + x10(free);

    want.push_back("Executing: alloc");
    want.push_back(unalloc.c_str());
    imgcase::expectInOrder(r.output, want, {"Msg: "});
    size_t bottom = r.output.find("/bottom.txt\n");

    if (bottom != std::string::npos)
    {
      size_t from = r.output.rfind('\n', bottom);

      EXPECT_EQ(r.output.substr(from, bottom - from).find("level01_"), std::string::npos);
    }
  }
}
}

namespace
{
// The bitmap view counts dump.exfat's free clusters; the FAT view adds the
// clusters of the in-use contiguous files and directories, whose FAT
// entries stay 0, and gives them in bytes too; "@" draws a single map line.
TEST(ExfatAllocE2e, BothViewsAgainstTheVolume)
{
  for (const char *name : {"ex64.img", "ex512.img"})
  {
    Volume        v(name);
    efdec::Volume d(v.img);
    std::string   dump = fsimg::tool("dump.exfat " + shellQuote(v.img));
    ULN64         free = std::stoull(dumpField(dump, "Free Clusters:")) * d.spc;
    ULN64         contiguous = 0;

    for (const efdec::Item &i : d.items)
    {
      if (i.contiguous && !i.deleted && (i.length != 0))
      {
        contiguous += (i.length + (ULN64)d.bps * d.spc - 1) / ((ULN64)d.bps * d.spc) * d.spc;
      }
    }
    qrntest::RunResult r = v.run("alloc#alloc -f#alloc @");
    SCOPED_TRACE(std::string(name) + "\n" + r.output);
    std::string bytes = std::string(20 - dotted((free + contiguous) * d.bps).size(), ' ') +
                        dotted((free + contiguous) * d.bps) + " bytes free\n";
    imgcase::expectInOrder(r.output,
                           {"Executing: alloc\n", ("Unallocated sects : " + x10(free)).c_str(),
                            "Executing: alloc -f", ("Unallocated sects : " + x10(free + contiguous)).c_str(),
                            ("Unallocated space : " + x10(free + contiguous)).c_str(), bytes.c_str(),
                            "Executing: alloc @"},
                           {});
    // Only the FAT view gives the free bytes.
    std::string bitmapView = r.output.substr(0, r.output.find("Executing: alloc -f"));

    EXPECT_EQ(bitmapView.find("Unallocated space : "), std::string::npos);
    std::string one = r.output.substr(r.output.find("Executing: alloc @"));
    size_t      rows = 0;

    for (const std::string &l : lines(one))
    {
      rows += ((l.size() > 11) && (l.compare(0, 2, "0x") == 0) && (l[10] == '|')) ? 1 : 0;
    }
    EXPECT_EQ(rows, 2U);   // the boot and FAT line, and one map line
  }
}
}

namespace
{
// Sizes past 32 bits print as ten digits without the 0x.
std::string size10(uint64_t v)
{
  char b[32];

  snprintf(b, sizeof(b), "%010llX", (unsigned long long)v);
  return (v > 0xFFFFFFFFULL) ? std::string(b) : x10(v);
}

// On a 3 TiB volume (6,442,450,944 sectors) both views finish, count
// dump.exfat's free clusters and, with the allocated ones, the whole heap.
TEST(ExfatAllocE2e, BothViewsCoverAThreeTiBHeap)
{
  Volume      v;
  std::string big = v.dir.file("big.img");

  ASSERT_EQ(fsimg::run("truncate -s 3T " + shellQuote(big) + " && mkfs.exfat " + shellQuote(big) + " >/dev/null")
              .exitCode,
            0);
  std::string dump  = fsimg::tool("dump.exfat " + shellQuote(big));
  ULN64       spc   = 1ULL << std::stoul(dumpField(dump, "Sector per Cluster bits:"));
  ULN64       heap  = std::stoull(dumpField(dump, "Cluster Count:")) * spc;
  ULN64       free  = std::stoull(dumpField(dump, "Free Clusters:")) * spc;
  std::string unall = "Unallocated sects : " + size10(free);
  std::string all   = "Allocated sectors : " + size10(heap - free);
  std::string total = "of total " + size10(heap);

  qrntest::RunResult r = v.run("alloc#alloc -f", big);
  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output,
                         {"Executing: alloc\n", unall.c_str(), all.c_str(), total.c_str(), "Executing: alloc -f",
                          unall.c_str(), all.c_str(), total.c_str()},
                         {"Msg: "});
  (void)fsimg::run("rm -f " + shellQuote(big));
}
}

namespace
{
std::string region(const std::string &img, ULN64 first)
{
  std::vector<BYTE> b = fsimg::bytesAt(img, first * 512, 12 * 512);

  return std::string(b.begin(), b.end());
}

BYTE flagsAt(const std::string &img, ULN64 lsn)
{
  return fsimg::bytesAt(img, lsn * 512 + 106, 1)[0];
}

// The commands that write, each on a copy of its own: what they print,
// what the image then holds, and fsck.exfat -n clean afterwards.
struct WriteCase
{
  const char                                *name;
  std::function<void(const std::string &)>   damage;
  std::string                                commands;
  std::vector<const char *>                  expect;
  std::function<void(const std::string &, const std::string &)> check;   // (copy, original)
  const char                                *switches = nullptr;       // line mode, with input
  const char                                *input    = nullptr;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
  *os << c.name;
}

const WriteCase kWriteCases[] = {
  {"bootsync_both_regions_from_the_primary", [](const std::string &i) { fsimg::patch(i, 13 * 512 + 5, {0x11}); },
   "bootsync", {"Calculated CRC and synchronised PRIMARY boot area to PRIMARY+SPARE"},
   [](const std::string &i, const std::string &) { EXPECT_EQ(region(i, 0), region(i, 12)); }},
  {"bootsync_primary_from_the_spare", [](const std::string &i) { fsimg::patch(i, 100, {0x12, 0x34}); },
   "bootsync 1 -s", {"synchronised SPARE boot area to PRIMARY"},
   [](const std::string &i, const std::string &) { EXPECT_EQ(region(i, 0), region(i, 12)); }},
  {"bootsync_spare_only", [](const std::string &i) { fsimg::patch(i, 13 * 512 + 5, {0x11}); }, "bootsync 2 -s",
   {"synchronised SPARE boot area to SPARE"},
   [](const std::string &i, const std::string &o) { EXPECT_EQ(region(i, 0), region(o, 0)); }},
  {"bootsync_area_3_is_the_usage", nullptr, "bootsync 3", {"Usage:", "area      = Boot area(s) to WRITE"},
   [](const std::string &i, const std::string &o) { EXPECT_EQ(fsimg::sha256(i), fsimg::sha256(o)); }},
  {"dirty_set_in_both_regions", nullptr, "dirty d", {"EFAT status now  : DIRTY, surface-SCAN/CHKDSK required (MS)"},
   [](const std::string &i, const std::string &) {
     EXPECT_EQ(flagsAt(i, 0) & 2, 2);
     EXPECT_EQ(flagsAt(i, 12) & 2, 2);
   }},
  {"dirty_x_sets_and_clean_clears", nullptr, "dirty x#dirty Clean", {"EFAT status now  : DIRTY", "EFAT status now  : CLEAN"},
   [](const std::string &i, const std::string &) {
     EXPECT_EQ(flagsAt(i, 0) & 2, 0);
     EXPECT_EQ(flagsAt(i, 12) & 2, 0);
   }},
  {"dirty_alone_is_the_usage", nullptr, "dirty", {"Usage: dirty  clean | dirty", "EFAT status now  : CLEAN"},
   [](const std::string &i, const std::string &o) { EXPECT_EQ(fsimg::sha256(i), fsimg::sha256(o)); }},
  {"fixboot_s_replaces_sector_0",
   [](const std::string &i) { fsimg::patch(i, 0, std::vector<BYTE>(512, 0)); }, "fs efat#fixboot -s",
   {"EFAT boot record updated from spare ..."},
   [](const std::string &i, const std::string &) {
     EXPECT_EQ(fsimg::bytesAt(i, 0, 512), fsimg::bytesAt(i, 12 * 512, 512));
   }},
  {"fixboot_star_replaces_the_region",
   [](const std::string &i) { fsimg::patch(i, 0, std::vector<BYTE>(12 * 512, 0)); }, "fs efat#fixboot *",
   {"EFAT boot record updated from spare ..."},
   [](const std::string &i, const std::string &) { EXPECT_EQ(region(i, 0), region(i, 12)); }},
  {"fixboot_from_scratch_is_not_offered", nullptr, "fixboot 2",
   {"Fixboot by creating from scratch is NOT IMPLEMENTED for EFAT yet.", "Msg: 250 "},
   [](const std::string &i, const std::string &o) { EXPECT_EQ(fsimg::sha256(i), fsimg::sha256(o)); }},
  // A declined question writes nothing (the question wraps at the screen's width).
  {"fixboot_s_declined", nullptr, "fixboot -s",
   {"Do you want to replace the EFAT bootsector (0) with the spare copy", "from sector 12 ? [Y/N] : ", "Msg: 250 "},
   [](const std::string &i, const std::string &o) { EXPECT_EQ(fsimg::sha256(i), fsimg::sha256(o)); },
   "-d- -w- -B- -Q", "n\n"},
  {"fixboot_star_declined", nullptr, "fixboot *",
   {"Do you want to replace the EFAT bootsectors (0..11) with the spare", "copies from sectors 12..23 ? [Y/N] : ",
    "Msg: 250 "},
   [](const std::string &i, const std::string &o) { EXPECT_EQ(fsimg::sha256(i), fsimg::sha256(o)); },
   "-d- -w- -B- -Q", "n\n"},
};

class ExfatWriteE2e : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(ExfatWriteE2e, Runs)
{
  const WriteCase &c = GetParam();
  Volume           v;
  std::string      copy = v.copy("w.img");

  if (c.damage)
  {
    c.damage(copy);
  }
  qrntest::RunResult r = imgcase::runIn(v.dir, ("im -R- " + copy + "#" + c.commands).c_str(), c.switches, c.input);
  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  imgcase::expectInOrder(r.output, c.expect, {});
  c.check(copy, v.img);
  struct stat st = {};
  if ((stat(copy.c_str(), &st) == 0) && (st.st_size > 24 * 512))
  {
    EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(copy)).exitCode, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExfatWriteE2e, ::testing::ValuesIn(kWriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

// FATSIM saves the FAT as dd reads it.
TEST(ExfatWriteE2e, FatsimSavesTheFat)
{
  Volume        v;
  efdec::Volume d(v.img);
  std::string   sim = v.dir.file("f.sim");

  qrntest::RunResult r = v.run("fatsim " + sim);
  SCOPED_TRACE(r.output);
  EXPECT_EQ(fsimg::run("dd if=" + shellQuote(v.img) + " bs=512 skip=" + std::to_string(d.fatOffset) + " count=" +
                       std::to_string(d.fatLength) + " status=none | cmp - " + shellQuote(sim))
              .exitCode,
            0);
}

// A free cluster marked bad is cleared again, and the FAT is what it was.
TEST(ExfatWriteE2e, BsclearResetsABadMark)
{
  Volume        v;
  std::string   copy = v.copy("b.img");
  efdec::Volume d(v.img);
  uint32_t      free = 0;

  for (uint32_t c = 2; (c < d.clusters + 2) && (free == 0); c++)
  {
    free = ((d.fat(c) == 0) && !d.bit(c) && (c > 100)) ? c : 0;
  }
  ASSERT_NE(free, 0U);
  fsimg::patch(copy, d.fatOffset * 512ULL + 4ULL * free, {0xF7, 0xFF, 0xFF, 0xFF});
  qrntest::RunResult r = v.run("bsclear", copy);
  imgcase::expectInOrder(r.output, {"Total bad sectors : ", ", have been reset"}, {});
  EXPECT_EQ(fsimg::bytesAt(copy, d.fatOffset * 512ULL, d.fatLength * 512ULL),
            fsimg::bytesAt(v.img, d.fatOffset * 512ULL, d.fatLength * 512ULL));
}
// LABEL and SERIAL in batch and line mode: what they print, what exfatlabel
// and tune.exfat then read, both boot regions alike and fsck.exfat -n
// clean; a declined question, -? and a read-only store write nothing.
TEST(ExfatWriteE2e, LabelAndSerial)
{
  const char kLine[] = "-d- -w- -B- -Q";
  struct
  {
    const char               *name;
    const char               *commands;
    const char               *switches;
    const char               *input;
    bool                      readOnly;
    std::vector<const char *> expect;
    std::vector<const char *> absent;
    const char               *label;    // what exfatlabel shows afterwards, nullptr: the image is unchanged
    const char               *serial;   // what tune.exfat -i shows afterwards
  } cases[] = {
    {"label_batch", "label NEW -B", nullptr, nullptr, false, {"New  Volume label : 'NEW' written to ROOT directory"},
     {"[Y/N]"}, "NEW", nullptr},
    {"label_confirmed", "label NEWNAME", kLine, "y\n", false,
     {"Write Volume LABEL 'NEWNAME' to ROOT directory ? [Y/N] : ", "'NEWNAME' written to ROOT directory"}, {},
     "NEWNAME", nullptr},
    {"label_cut_to_eleven", "label TWELVELETTERS -B", nullptr, nullptr, false, {"'TWELVELETTE' written"}, {},
     "TWELVELETTE", nullptr},
    {"label_declined", "label NEW", kLine, "n\n", false,
     {"Write Volume LABEL 'NEW' to ROOT directory ? [Y/N] : ", "Msg: 250 "}, {"written to ROOT"}, nullptr, nullptr},
    {"label_read_only", "label NEW", kLine, "y\n", true, {"Msg: 219 "}, {"[Y/N]", "written to ROOT"}, nullptr,
     nullptr},
    {"label_usage", "label -?", nullptr, nullptr, false,
     {"Set volume label in ROOT-directory", "Usage: label  [label]", "maximum 11 characters"}, {}, nullptr, nullptr},
    {"serial_confirmed", "serial 1234ABCD", kLine, "y\n", false,
     {"[Y/N]", "New Volume Serial : 0x1234ABCD written to the bootsector",
      "Written to PRIMARY and SPARE boot area. PBR contents now:"}, {"Msg: 2"}, "", "volume serial : 0x1234abcd"},
    {"serial_declined", "serial 1234ABCD", kLine, "n\n", false, {"[Y/N]", "Msg: 250 "}, {"Written to PRIMARY"},
     nullptr, nullptr},
    {"serial_read_only", "serial 1234ABCD", nullptr, nullptr, true, {"Msg: 219 "}, {"Written to PRIMARY"}, nullptr,
     nullptr},
    {"serial_usage", "serial -?", nullptr, nullptr, false,
     {"Set volume-serial number in partition boot areas.", "Usage:  serial  [serial]  [-!-]"}, {}, nullptr, nullptr},
  };

  for (const auto &c : cases)
  {
    Volume      v;
    std::string copy = v.copy("l.img");
    std::string line = std::string(c.readOnly ? "im -R " : "im -R- ") + copy + "#" + c.commands;
    std::string before = fsimg::sha256(copy);

    qrntest::RunResult r = imgcase::runIn(v.dir, line.c_str(), c.switches, c.input);
    SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
    imgcase::expectInOrder(r.output, c.expect, c.absent);
    if (c.label == nullptr)
    {
      EXPECT_EQ(fsimg::sha256(copy), before);
      continue;
    }
    if (c.label[0] != 0)
    {
      EXPECT_EQ(fsimg::tool("exfatlabel " + shellQuote(copy)).find("label: " + std::string(c.label) + "\n") !=
                  std::string::npos,
                true) << fsimg::tool("exfatlabel " + shellQuote(copy));
    }
    if (c.serial != nullptr)
    {
      EXPECT_NE(fsimg::tool("tune.exfat -i " + shellQuote(copy)).find(c.serial), std::string::npos);
      EXPECT_EQ(region(copy, 0), region(copy, 12));
    }
    EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(copy)).exitCode, 0) << fsimg::tool("fsck.exfat -n " + shellQuote(copy), false);
  }
}
// An image cut to 16 sectors: Init cannot read the FAT (the run goes on
// past errors), and the spare region ends past the file.  FIXBOOT from the
// spare refuses; a later FIXBOOT without argument writes the primary Init
// read, not the part of the spare that the failed read left in the buffer.
TEST(ExfatWriteE2e, FixbootWithAnUnreadableSpareWritesNothing)
{
  Volume      v;
  std::string copy = v.copy("cut.img");

  ASSERT_EQ(fsimg::run("truncate -s 8192 " + shellQuote(copy)).exitCode, 0);
  std::string before = fsimg::sha256(copy);
  std::string line   = "im -R- " + copy + "#fixboot * -B#fixboot -s -B#fixboot -B";

  qrntest::RunResult r = imgcase::runIn(v.dir, line.c_str(), "-d- -b -w- -B- -Q -E:i");
  SCOPED_TRACE(r.output);
  imgcase::expectInOrder(r.output, {"Executing: fixboot * -B", "Reading EFAT spare-sectors failed!",
                                    "Executing: fixboot -s -B", "Reading EFAT spare-sectors failed!",
                                    "Executing: fixboot -B", "EFAT boot record updated from spare ..."},
                         {});
  EXPECT_EQ(fsimg::sha256(copy), before);
}
// FATWRIM puts a FAT that FATSIM saved back over a damaged one.
TEST(ExfatWriteE2e, FatwrimRestoresTheSavedFat)
{
  Volume        v;
  efdec::Volume d(v.img);
  std::string   copy = v.copy("w.img");
  std::string   sim  = v.dir.file("f.sim");
  ULN64         fat  = d.fatOffset * 512ULL;

  qrntest::RunResult r = v.run("fatsim " + sim, copy);
  ASSERT_EQ(fsimg::bytesAt(sim, 0, d.fatLength * 512ULL), fsimg::bytesAt(v.img, fat, d.fatLength * 512ULL)) << r.output;
  fsimg::patch(copy, fat + 8, {0x55, 0x55, 0x55, 0x55, 0x66, 0x66, 0x66, 0x66});
  r = v.run("fatwrim " + sim, copy);
  SCOPED_TRACE(r.output);
  EXPECT_EQ(fsimg::bytesAt(copy, fat, d.fatLength * 512ULL), fsimg::bytesAt(v.img, fat, d.fatLength * 512ULL));
  EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(copy)).exitCode, 0);
}
}
