// The FDISK allocation map on sfdisk and sgdisk images: the area of each
// sector, the map against the per-sector rule (characters, counts and the
// smart-use sum), the legend switch, an abort, and a 64 GiB disk in seconds.
#include "partition/allocmap.h"

#include "lib/abort.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "tests/partition/readdisks_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

// A FAT area module for the test, in place of the stand-in: sectors in
// runs of 700, every other run in use.  Off, it declines like the stand-in.
namespace
{
bool  fakeFat     = false;
ULONG fakeCloses  = 0;
ULONG fakeAsked   = 0;

ULONG fakeAllocated(ULN64 sn, ULN64, char *, void *)
{
  fakeAsked++;
  return ((sn / 700) % 2) == 0;
}

ULONG fakeClose(ULN64, ULN64, char *, void *)
{
  fakeCloses++;
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
  return rc_ok;
}
}

ULONG qrnFatAreaInit()
{
  if (!fakeFat)
  {
    return rc_pending;
  }
  qrna->FsAreaClose     = fakeClose;
  qrna->FsAreaAllocated = fakeAllocated;
  return rc_ok;
}

namespace
{
using qrntest::PrintCapture;

class AllocMap : public qrntest::DiskReading
{
protected:
  static std::string images() { return qrntest::fixtureDir(); }

  // Attaches the image, reads the model and makes the disk the default
  // store's object, as FDISK mode has it.
  void openDisk(const std::string &name)
  {
    USHORT disk = attach(images() + "/" + name);

    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrntOpenDisk(1, disk, FALSE, FALSE), rc_ok);
    sti[1].Fsi.disknr = disk;
    qrnFdskAreaReset();
  }

  void TearDown() override
  {
    qrnFdskAreaReset();
    fakeFat = false;
    OvCancelAbort();
    DiskReading::TearDown();
  }

  // What the image file holds.
  static ULN64 storeSize() { return qrnGetDiskInfo(sti[1].Fsi.disknr)->sectors; }
};

struct Reference
{
  ULN64             allocated = 0;
  ULN64             smartUse  = 0;
  std::vector<char> types;       // area type per sector
  std::vector<bool> used;
};

// What asking for every single sector gives.
Reference perSector(ULN64 size, ULN64 buffer)
{
  Reference ref;
  ULN64     run = 0;

  ref.types.resize(size);
  ref.used.resize(size);
  for (ULN64 sn = 0; sn < size; sn++)
  {
    char  type   = 0;
    ULONG answer = qrnFdskAreaAllocated(sn, 0, &type, nullptr);

    ref.types[sn] = type;
    ref.used[sn]  = (answer != 0);
    if (answer != 0)
    {
      if (run >= buffer)
      {
        ref.smartUse += ((run - buffer / 2) / buffer) * buffer;
      }
      run = 0;
      ref.allocated++;
    }
    else
    {
      run++;
    }
  }
  if (run >= buffer)
  {
    ref.smartUse += ((run - buffer / 2) / buffer) * buffer;
  }
  return ref;
}

struct MapLine
{
  ULN64       first;
  std::string chars;
};

// The map lines of the output: first sector and the characters inside the frame.
std::vector<MapLine> mapLines(const std::string &text)
{
  std::vector<MapLine> out;
  std::istringstream   in(text);
  std::string          l;

  while (std::getline(in, l))
  {
    if ((l.size() > 11) && (l.compare(0, 2, "0x") == 0) && ((unsigned char)l[10] == 0xB3))
    {
      std::string rest = l.substr(11);
      size_t      end  = rest.find_first_of("\xB3\xDA");

      out.push_back({std::stoull(l.substr(2, 8), nullptr, 16), rest.substr(0, end)});
    }
  }
  return out;
}

TEST_F(AllocMap, AreaOfEachSectorFollowsTheTables)
{
  openDisk("allocmap_free.img");
  ULONG track = qrnGetDiskInfo(sti[1].Fsi.disknr)->geosect;
  struct Case
  {
    ULN64 sn;
    char  type;
    bool  used;
  };
  const Case cases[] = {
    {0, 'B', true},            {track - 1, 'B', true},     // first track
    {track, 'F', false},       {2047, 'F', false},         // up to the first partition
    {2048, 'B', true},         {2049, '?', true},          // FAT32: no area module yet
    {10239, '?', true},        {10240, 'F', false},        // the 1000 free sectors
    {11239, 'F', false},       {11240, 'B', true},
    {19239, '?', true},        {19240, 'F', false},        // the 1001 free sectors
    {20240, 'F', false},       {20241, 'B', true},         // EBR up to the logical
    {22288, 'B', true},        {22289, 'B', true},
    {22290, '?', true},        {30480, '?', true},
    {30481, 'F', false},       {storeSize() - 1, 'F', false},
  };
  for (const Case &c : cases)
  {
    char type = 0;

    qrnFdskAreaReset();                      // each sector on its own, not as a walk
    EXPECT_EQ(qrnFdskAreaAllocated(c.sn, 0, &type, nullptr) != 0, c.used) << c.sn;
    EXPECT_EQ(type, c.type) << c.sn;
  }
}

TEST_F(AllocMap, GptTableAreasAreBoot)
{
  openDisk("allocmap_gpt.img");
  std::ifstream in(images() + "/allocmap_gpt.expect");
  ULN64         first = 0;
  ULN64         last  = 0;
  ULN64         lastUsable = 0;

  in >> first >> last >> lastUsable;
  struct Case
  {
    ULN64 sn;
    char  type;
  };
  const Case cases[] = {
    {0, 'B'}, {33, 'B'}, {first - 1, 'F'}, {first, 'B'}, {last, '?'}, {last + 1, 'F'},
    {lastUsable, 'F'}, {lastUsable + 1, 'B'}, {storeSize() - 1, 'B'},
  };
  for (const Case &c : cases)
  {
    char type = 0;

    qrnFdskAreaReset();
    (void)qrnFdskAreaAllocated(c.sn, 0, &type, nullptr);
    EXPECT_EQ(type, c.type) << c.sn;
  }
  // The free area after the partition ends right before the backup table.
  ULN64 aFirst = 0;
  ULN64 aLast  = 0;
  char  type   = 0;

  qrnFdskAreaReset();
  (void)qrnFdskAreaAllocated(last + 1, 0, nullptr, nullptr);
  ASSERT_TRUE(qrnFdskCurrentArea(&aFirst, &aLast, &type));
  EXPECT_EQ(aFirst, last + 1);
  EXPECT_EQ(aLast, lastUsable);
}

TEST_F(AllocMap, MapAndCountsEqualThePerSectorRule)
{
  struct Case
  {
    const char *image;
    const char *option;
    bool        legend;
    bool        module;      // the FAT partition answers per sector
  };
  const Case cases[] = {
    {"allocmap_free.img", "", true, false},
    {"allocmap_free.img", "~", false, false},
    {"allocmap_free.img", "@", true, false},
    {"allocmap_free.img", "", true, true},
    {"allocmap_free.img", "+", true, true},
    {"allocmap_gpt.img", "", true, false},
    {"allocmap_gpt.img", "-", true, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.image) + " '" + c.option + "'" + (c.module ? " module" : ""));
    openDisk(c.image);
    fakeFat = c.module;
    ULN64        size   = storeSize();
    ULN64        buffer = 0x40000 / 512;
    PrintCapture cap;
    char         option[8];

    snprintf(option, sizeof(option), "%s", c.option);
    qrna->smartUse = 12345;
    EXPECT_EQ(qrnFdskAllocMap(0, 0, option, nullptr), rc_ok);
    const std::string out = cap.text();
    ULN64             mapFree  = qrna->freeSectors;
    ULN64             mapSmart = qrna->smartUse;

    qrnFdskAreaReset();
    Reference ref = perSector(size, buffer);

    EXPECT_EQ(mapFree, size - ref.allocated);
    EXPECT_EQ(mapSmart, ref.smartUse);
    EXPECT_GT(ref.smartUse, 0u);
    EXPECT_EQ(out.find("Size for one line : ") != std::string::npos, c.legend);
    EXPECT_EQ(out.find(" = Allocation grade.  f=Free  B=Boot    ") != std::string::npos, c.legend);
    EXPECT_NE(out.find("Unallocated sects : "), std::string::npos);
    EXPECT_NE(out.find("SmartUse "), std::string::npos);
    EXPECT_NE(out.find("Allocated sectors : "), std::string::npos);
    EXPECT_NE(out.find("of total "), std::string::npos);

    // Every character against the sectors it stands for.
    std::vector<MapLine> lines = mapLines(out);
    ASSERT_FALSE(lines.empty()) << out;
    ULN64 chars = lines[0].chars.size();
    size_t legend = out.find(" size : 0x");
    ULN64  spc    = (legend != std::string::npos) ? std::stoull(out.substr(legend + 10, 8), nullptr, 16)
                                                  : lines.at(1).first / chars;
    ULN64 sn    = 0;

    if (c.option[0] == '@')
    {
      EXPECT_EQ(lines.size(), 1u);
    }
    for (const MapLine &line : lines)
    {
      EXPECT_EQ(line.first, sn);
      for (char ch : line.chars)
      {
        ULN64 used = 0;
        bool  boot = false;
        bool  free = false;
        ULN64 end  = std::min(sn + spc, size);

        for (ULN64 s = sn; s < end; s++)
        {
          used += ref.used[s] ? 1 : 0;
          boot |= (ref.types[s] == 'B');
          free |= (ref.types[s] == 'F');
        }
        char want = boot ? 'B' : (used != 0) ? ".-+=*!$@#"[used * 8 / spc] : free ? 'f' : ' ';

        ASSERT_EQ(ch, want) << "sector " << sn;
        sn = end;
      }
    }
    EXPECT_EQ(sn, size);
    TearDown();
    SetUp();
  }
}

TEST_F(AllocMap, FirstTrackAndPartitionStartShowBoot)
{
  openDisk("allocmap_free.img");
  PrintCapture cap;
  char         option[] = "@";

  (void)qrnFdskAllocMap(0, 0, option, nullptr);
  std::vector<MapLine> lines = mapLines(cap.text());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].chars[0], 'B');
  EXPECT_NE(lines[0].chars.find('f'), std::string::npos);
}

TEST_F(AllocMap, AbortReplacesTheTotals)
{
  openDisk("allocmap_free.img");
  PrintCapture cap;
  char         option[] = "";

  qrna->smartUse = 999;
  OvSetPendingAbort();
  EXPECT_EQ(qrnFdskAllocMap(0, 0, option, nullptr), rc_ok);
  OvCancelAbort();
  EXPECT_NE(cap.text().find("\nAllocation check and display aborted! Used/Free info not available.\n"),
            std::string::npos);
  EXPECT_EQ(cap.text().find("Unallocated sects"), std::string::npos);
  EXPECT_EQ(cap.text().find("Allocated sectors"), std::string::npos);
  EXPECT_EQ(qrna->smartUse, 0u);
}

TEST_F(AllocMap, SixtyFourGiBDiskInSeconds)
{
  openDisk("allocmap_big64.img");
  PrintCapture cap;
  char         option[] = "";
  auto         start    = std::chrono::steady_clock::now();

  EXPECT_EQ(qrnFdskAllocMap(0, 0, option, nullptr), rc_ok);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_LT(seconds, 5.0);
  // The first track and the 32 GiB partition in use, the rest free.
  ULN64 track = qrnGetDiskInfo(sti[1].Fsi.disknr)->geosect;

  EXPECT_EQ(qrna->freeSectors, storeSize() - track - 67108864ULL);
  EXPECT_GT(qrna->smartUse, storeSize() - 2048 - 67108864ULL - 1024);
}

TEST_F(AllocMap, AreaModuleAnswersInsideItsPartitionOnly)
{
  openDisk("allocmap_free.img");
  fakeFat    = true;
  fakeCloses = 0;
  fakeAsked  = 0;
  char type  = 0;

  EXPECT_EQ(qrnFdskAreaAllocated(2048 + 700, 0, &type, nullptr), 0u);   // second run of 700: free
  EXPECT_EQ(type, '!');
  EXPECT_EQ(qrnFdskAreaAllocated(2048 + 1, 0, &type, nullptr), 1u);
  EXPECT_EQ(fakeAsked, 2u);
  EXPECT_EQ(sti[1].AreaFirst, 2048u);                   // the partition is the store's area
  EXPECT_EQ(sti[1].AreaLast, 2048u + 8192 - 1);
  (void)qrnFdskAreaAllocated(11241, 0, &type, nullptr); // the Linux partition: no module
  EXPECT_EQ(type, '?');
  (void)qrnFdskAreaAllocated(2049, 0, &type, nullptr);  // back: closed, set up again
  EXPECT_EQ(type, '!');
  qrnFdskAreaReset();
  EXPECT_EQ(fakeCloses, 2u);
  EXPECT_EQ(qrna->FsAreaAllocated, nullptr);
}
}
