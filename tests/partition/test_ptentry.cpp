// MBR/EBR entry services: CHS values by style, entry searches, the EBR
// chain recomputed against the chain sfdisk wrote, the table before a
// given one, the VCU preservation array and the reboot fallback.
#include "lib/reboot.h"
#include "partition/cbinfo.h"
#include "partition/ptentry.h"
#include "partition/snnumber.h"
#include "tests/partition/gpt_testdisk.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
using qrngpt::GptDisk;

struct ChsFields
{
  BYTE   head;
  USHORT word;
};

ChsFields fillBegin(ULN64 sn, ULONG heads, ULONG secs, ULONG style)
{
  QRNPARTINFO p = {};
  QRNCBINFO   cb = {};
  S_PARTENTRY e = {};

  p.geohead = heads;
  p.geosect = secs;
  cb.sn     = sn;
  cb.nr     = 100;
  cb.ntype  = 0x07;
  cb.Flag   = 1;
  qrna->chsStyle = style;
  EXPECT_EQ(qrnFillPtableEntry(&p, &cb, &e), rc_ok);
  qrna->chsStyle = 0;
  return {e.FirstHead, e.FirstSecCyl};
}

TEST(PtEntry, ChsByStyle)
{
  qrna->batch = 1;
  struct Case
  {
    const char *name;
    ULN64       sn;
    ULONG       heads, secs, style;
    BYTE        head;
    USHORT      word;
  } cases[] = {
    {"IBM beyond 1023", 16450560, 255, 63, QRN_CHS_IBM, 0xFE, 0xFFFF},
    {"PowerQuest beyond 1023", 16450560, 255, 63, QRN_CHS_POWERQUEST, 0x00, 0xFFC1},
    {"MicroSoft beyond 1023", 16450560, 255, 63, QRN_CHS_MICROSOFT, 0xFF, 0xFFFF},
    {"IBM beyond 1023, 32 sectors", 1024 * 64 * 32 + 5, 64, 32, QRN_CHS_IBM, 63, 0xFFE0},
    {"cylinder 1023", 1023ULL * 16065 + 63 + 1, 255, 63, QRN_CHS_IBM, 1, 0xFFC2},
    {"cylinder 0", 2048, 255, 63, QRN_CHS_MICROSOFT, 32, 0x0021},
    {"64 sectors per track, sector 64", 63, 16, 64, QRN_CHS_IBM, 0, 0xFFFF},
    {"64 sectors per track, sector 6", 5, 16, 64, QRN_CHS_IBM, 0, 0x0006},
  };
  for (const Case &c : cases)
  {
    ChsFields f = fillBegin(c.sn, c.heads, c.secs, c.style);
    EXPECT_EQ(f.head, c.head) << c.name;
    EXPECT_EQ(f.word, c.word) << c.name;
  }
  qrna->batch = 0;
}

TEST(PtEntry, RelativeStartTypeAndStatus)
{
  struct Case
  {
    BYTE  type;
    ULN64 flag;
    ULONG gap;
    ULONG rel;
  } cases[] = {
    {0x83, 1, 0, 1000000},   // primary: the absolute start
    {0x83, 0, 0, 63},        // logical, no gap: one track
    {0x83, 0, 2048, 2048},
    {0x05, 1, 0, 0xDDDDDDDD},  // extended: left to the caller
    {0x0F, 0, 9, 0xDDDDDDDD},
  };
  for (const Case &c : cases)
  {
    QRNPARTINFO p = {};
    QRNCBINFO   cb = {};
    S_PARTENTRY e = {};

    p.geohead = 255;
    p.geosect = 63;
    e.Status = 0x80;
    e.BootSectorOffset = 0xDDDDDDDD;
    cb.sn = 1000000;
    cb.nr = 5000;
    cb.ntype = c.type;
    cb.Flag = c.flag;
    cb.count = c.gap;
    ASSERT_EQ(qrnFillPtableEntry(&p, &cb, &e), rc_ok);
    EXPECT_EQ(e.BootSectorOffset, c.rel) << (int)c.type << " " << c.gap;
    EXPECT_EQ(e.PartitionType, c.type);
    EXPECT_EQ(e.NumberOfSectors, 5000u);
    EXPECT_EQ(e.Status, 0x80);
  }
}

TEST(PtEntry, FindEntryAndVisiblePrimaries)
{
  BYTE sec[512] = {};
  BYTE types[4] = {0x07, 0x00, 0x17, 0x83};
  for (int i = 0; i < 4; i++)
    sec[446 + i * 16 + 4] = types[i];

  struct
  {
    BYTE  type;
    ULONG pref;
    BOOL  found;
    ULONG index;
  } cases[] = {
    {0x07, 7, TRUE, 0},        // preferred 4 or more counts as 0
    {0x07, 3, TRUE, 0},
    {0x83, 3, TRUE, 3},
    {0x00, 0, TRUE, 1},        // type 0: an empty slot
    {0x0C, 2, FALSE, 2},       // unchanged
  };
  for (const auto &c : cases)
  {
    ULONG index = c.pref;
    EXPECT_EQ(qrnFindPtableEntry(sec, c.type, &index), c.found) << (int)c.type;
    EXPECT_EQ(index, c.index) << (int)c.type;
  }
  EXPECT_EQ(qrnVisPrimaries(sec), 2u);      // 0x07 and its hidden form 0x17
}

// The chain sfdisk wrote on ext_chain.img: the MBR's extended entry and the
// EBRs it leads to, read the plain way.
class ExtChain : public GptDisk
{
protected:
  void SetUp() override { attach("ext_chain.img"); }

  static ULONG le32(const std::string &s, size_t at)
  {
    return (BYTE)s[at] | ((BYTE)s[at + 1] << 8) | ((BYTE)s[at + 2] << 16) | ((ULONG)(BYTE)s[at + 3] << 24);
  }

  struct OnDisk
  {
    ULONG       ebr;         // where the EBR lies
    std::string link;        // the 16-byte entry pointing at it
    ULONG       logStart, logSize;
  };

  std::vector<OnDisk> walk()
  {
    std::vector<OnDisk> chain;
    std::string mbr  = peek(0, 512);
    std::string link = mbr.substr(446 + 16, 16);        // sfdisk puts it in slot 1
    ULONG       base = le32(link, 8);
    ULONG       at   = base;

    while (chain.size() < 10)
    {
      std::string ebr = peek(at, 512);
      chain.push_back({at, link, at + le32(ebr, 446 + 8), le32(ebr, 446 + 12)});
      link = ebr.substr(446 + 16, 16);
      if (link[4] == 0)
        break;
      at = base + le32(link, 8);
    }
    return chain;
  }

  // Disk model of the chain with its logicals as PIDs 2..; the chain
  // records hold stale values that the recomputation must replace.
  void model(const std::vector<OnDisk> &chain)
  {
    QRNPARTINFO **tail = &disk()->ebrHead;

    qrnNrPart = (USHORT)(chain.size() + 1);
    for (size_t i = 0; i < chain.size(); i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i + 1];
      QRNPARTINFO *n = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));

      p->id = (USHORT)(i + 2);
      p->disknr = 1;
      p->partPsn = chain[i].ebr;
      p->basePsn = chain[i].logStart;
      p->lastPsn = chain[i].logStart + chain[i].logSize - 1;
      n->id = p->id;
      n->disknr = 1;
      n->basePsn = chain[i].ebr;
      n->lastPsn = 12345;
      n->sectors = 1;
      n->partPsn = 999;
      n->geohead = 255;
      n->geosect = 63;
      n->partent.PartitionType = (BYTE)chain[i].link[4];
      n->partent.BootSectorOffset = 77;
      *tail = n;
      tail = &n->ebrLink;
    }
  }
};

TEST_F(ExtChain, RecomputedChainIsTheOneSfdiskWrote)
{
  std::vector<OnDisk> chain = walk();
  ASSERT_EQ(chain.size(), 3u);
  model(chain);

  qrntest::PrintCapture out;
  EXPECT_EQ(qrnFdskUpdateExtChain(1), rc_ok);
  EXPECT_EQ(out.text(), "");

  QRNPARTINFO *n = disk()->ebrHead;
  for (size_t i = 0; i < chain.size(); i++, n = n->ebrLink)
  {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::string((const char *)&n->partent, 16), chain[i].link) << "link entry of EBR " << i;
    EXPECT_EQ(n->partPsn, (i == 0) ? 0u : chain[i - 1].ebr) << i;
  }
  // the first container reaches the end of the last logical: sfdisk's extended entry
  EXPECT_EQ(disk()->ebrHead->lastPsn, 28671u);
  EXPECT_EQ(disk()->ebrHead->sectors, 20480u);
}

TEST_F(ExtChain, ActiveLogicalContainerIsReset)
{
  std::vector<OnDisk> chain = walk();
  model(chain);
  QRNPARTINFO *first  = disk()->ebrHead;
  QRNPARTINFO *second = first->ebrLink;
  first->partent.Status  = 0x80;
  second->partent.Status = 0x80;

  // a record without a partition id is cleared whole
  QRNPARTINFO *spare = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));
  memset(&spare->partent, 0x33, 16);
  second->ebrLink->ebrLink = spare;

  qrntest::PrintCapture out;
  EXPECT_EQ(qrnFdskUpdateExtChain(1), rc_ok);
  EXPECT_EQ(out.text(), "Fix Part-Table at : 0x00002000, reset ACTIVE logical container!\n");
  EXPECT_EQ(first->partent.Status, 0x80);
  EXPECT_EQ(second->partent.Status, 0);
  EXPECT_EQ(std::string((const char *)&spare->partent, 16), std::string(16, '\0'));
  EXPECT_EQ(qrnFdskUpdateExtChain(2), rc_ok);            // no such disk: nothing happens
}

TEST_F(ExtChain, PrecedingTable)
{
  struct
  {
    ULONG psn, table;
  } cases[] = {{0, 0}, {8192, 0}, {12288, 8192}, {18432, 12288}, {5000, 0}};
  for (const auto &c : cases)
  {
    EXPECT_EQ(qrnPreceedingTable(c.psn), c.table) << c.psn;
  }

  // an EBR that links to itself stops the walk instead of looping
  std::string ebr = peek(12288, 512);
  ULONG self = 12288 - 8192;
  memcpy(&ebr[446 + 16 + 8], &self, 4);
  poke(12288, ebr);
  EXPECT_EQ(qrnPreceedingTable(30000), 12288u);
  // a table without signature ends it
  poke(8192, std::string(512, '\0'));
  EXPECT_EQ(qrnPreceedingTable(30000), 0u);
}

TEST_F(ExtChain, VcuPreservation)
{
  struct Case
  {
    const char *drive, *bmname, *label;
    BYTE        onMenu;
    char        letter;
    const char *name;
  } cases[] = {
    {"C:", "BOOTME", "SYSTEM", 1, 'C', "BOOTME"},
    {"-", "", "DATA VOLUME LABEL 12345", 0, 0, "DATA VOLUME LABEL 12"},
    {"E:", "", "NONAME", 0, 'E', ""},
    {"F:", "", " blank", 0, 'F', ""},
    {"", "", "\xAE" "none", 0, 0, ""},
  };
  qrnNrPart = sizeof(cases) / sizeof(cases[0]);
  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    strcpy(qrnPartInfo[i].drive, cases[i].drive);
    strcpy(qrnPartInfo[i].bmname, cases[i].bmname);
    strcpy(qrnPartInfo[i].label, cases[i].label);
  }
  QRNVCUPRES *v = qrnLvmVcuPreservation();
  ASSERT_NE(v, nullptr);
  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    EXPECT_EQ(v[i + 1].onMenu, cases[i].onMenu) << i;
    EXPECT_EQ(v[i + 1].letter, cases[i].letter) << i;
    EXPECT_STREQ(v[i + 1].name, cases[i].name) << i;
  }
  OvFreeMemory(v);
  qrnNrPart = 0;
  EXPECT_EQ(qrnLvmVcuPreservation(), nullptr);
}

int   rebootKills  = 0;
pid_t rebootPid    = 0;
int   rebootSignal = 0;
int   rebootSyncs  = 0;
int   fakeKill(pid_t pid, int signo) { rebootKills++; rebootPid = pid; rebootSignal = signo; errno = EPERM; return -1; }
void  fakeSync() { rebootSyncs++; }
void  fakeSleep(ULONG) {}

// A program of the build's name on PATH is never run: the reboot goes to
// the library's seam, with the flush choice passed on.
TEST(PtReboot, GoesThroughTheLibrarySeam)
{
  qrntest::TempDir dir;
  std::string      marker    = dir.file("ran");
  std::string      savedPath = getenv("PATH") ? getenv("PATH") : "";
  OVREBOOTSEAM     saved     = ovRebootSeam;

  ovRebootSeam = {fakeKill, fakeSync, fakeSleep};
  OvSetBatchMode(TRUE);
  qrntest::writeFile(dir.file("qrnlinx"), "#!/bin/sh\necho \"$@\" > " + qrntest::shellQuote(marker) + "\n");
  chmod(dir.file("qrnlinx").c_str(), 0755);
  setenv("PATH", dir.path().c_str(), 1);

  for (BOOL flush : {FALSE, TRUE})
  {
    qrntest::PrintCapture out;

    rebootKills = rebootSyncs = 0;
    EXPECT_TRUE(qrnRebootSystem(flush));
    EXPECT_EQ(rebootKills, 1);
    EXPECT_EQ(rebootPid, 1);
    EXPECT_EQ(rebootSignal, SIGINT);
    EXPECT_EQ(rebootSyncs, flush ? 1 : 0);
    EXPECT_NE(out.text().find("Reboot the system manually to complete the function."), std::string::npos) << out.text();
  }
  EXPECT_FALSE(std::filesystem::exists(marker));

  setenv("PATH", savedPath.c_str(), 1);
  ovRebootSeam = saved;
  OvSetBatchMode(FALSE);
}
}
