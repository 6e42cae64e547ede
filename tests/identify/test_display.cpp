// Sector-number lines, reading and displaying a sector of an image (header
// checksum checked against the bytes dd reads, views by type, nav), and the
// dumps of sector runs.
#include "store/readdisplay.h"

#include "partition/bootsec_display.h"
#include "partition/gpt_display.h"
#include "partition/identify.h"
#include "partition/mbr_display.h"
#include "store/geometry.h"
#include "store/sectorviews.h"
#include "store/snline.h"
#include "tests/identify/identutil.h"

#include <cstring>

namespace
{
// Counts the places where what starts, overlapping ones included, because the search goes on one
// character after each hit. what must not be empty.
size_t count(const std::string &text, const std::string &what)
{
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

class Display : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The displays reach the disk model's identification and views through
    // the store's table, which the files defining them fill when something
    // else links them in; here only the displays are called.
    qrntViews.identify        = qrnIdentifySector;
    qrntViews.checkSum        = qrnCheckSum;
    qrntViews.partitionRecord = qrnPartitionRecord;
    qrntViews.bootSector      = qrnBootSector;
    qrntViews.gptHdr          = qrnGptHdr;
    // Stores, nav and qrna are globals shared by all tests in the program, so each test begins by
    // putting them into a known state.
    qrnid::resetStores();
    qrna->dumpBytes = 256;
    qrna->rootSn    = 0;
    nav = {};
  }
  // A failed ASSERT leaves only this helper; the test body that called it carries on.
  void open(const char *name) { ASSERT_EQ(qrnid::openImage(qrnid::image(name)), rc_ok) << name; }
};

// Pte shows the three CHS bytes of a partition table entry: head, then sector with cylinder bits 8
// and 9 on top, then the low cylinder byte. Cylinder 1023, sector 1 gives 0xC0 + 1 = c1 and ff.
// With 255 heads and 63 sectors a cylinder has 16065 sectors, so PSN 16064 is head 254, sector 63.
TEST_F(Display, TranslationLine)
{
  struct Case
  {
    const char *name;
    ULONG heads, secs;
    ULN64 psn;
    const char *pte;
    const char *chs;
  } cases[] =
  {
    {"psn 0",              255, 63, 0,                      "Pte 00 01 00 =", " CHS:       0   0   1"},
    {"last of cylinder 0", 255, 63, 16064,                  "Pte fe 3f 00 =", " CHS:       0 254  63"},
    {"cylinder 1023",      255, 63, 1023ULL * 16065,        "Pte 00 c1 ff =", " CHS:    1023   0   1"},
    {"beyond 1023",        255, 63, 1024ULL * 16065 + 63,   "Pte 01 ff ff =", " CHS:    1024   1   1"},
    {"sector above 63",    16, 255, 100,                    "Pte 00 ff ff =", " CHS:       0   0 101"},
    {"zeros count as 255/63", 0, 0, 16065,                  "Pte 00 01 01 =", " CHS:       1   0   1"},
  };
  // When the cylinder is above 1023 or the sector above 63, the last two bytes become ff ff while
  // the head stays. 1024 * 16065 + 63 is cylinder 1024, head 1, sector 1, so the entry reads 01 ff
  // ff and the CHS text still shows the true position.
  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;
    qrnGeoDispTransPsn("at ", c.heads, c.secs, c.psn);
    EXPECT_NE(out.text().find(c.pte), std::string::npos) << c.name << ": " << out.text();
    EXPECT_NE(out.text().find(c.chs), std::string::npos) << c.name << ": " << out.text();
  }
}

TEST_F(Display, LsnBelowTheBaseIsNegative)
{
  open("fat16.img");
  // PSN 50 lies 50 sectors before the base, which unsigned arithmetic would show as a huge number
  // instead of a negative one.
  sti[1].BasePsn = 100;
  qrntest::PrintCapture out;
  qrnGeoDispTransPsn("", 255, 63, 50);
  // rfind with position 0 matches only at the start, so the minus sign has to be the first
  // character printed.
  EXPECT_EQ(out.text().rfind("-", 0), 0u) << out.text();
}

TEST_F(Display, TypeLine)
{
  open("fat16.img");
  {
    qrntest::PrintCapture out;
    // The info 0x8005 is shown as x0005: the top bit is not part of the printed value.
    qrnDisplaySnType("x ", 5, 0x8005, 'b');
    EXPECT_NE(out.text().find("LsnInfo value:x0005"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("     absolute sector"), std::string::npos) << out.text();
  }
  {
    qrntest::PrintCapture out;
    sti[1].Fsi.disknr = 1;                         // a disk: CHS instead
    // The type has its high bit set and still gets the name of 'b'. PSN 16065 is the first sector
    // of cylinder 1.
    qrnGeoDispSnType("x ", 255, 63, 16065, 0, 0x80 + 'b');
    EXPECT_NE(out.text().find("Fsys boot sector  CHS      1   0   1"), std::string::npos) << out.text();
  }
  {
    qrntest::PrintCapture out;
    sti[1].Fsi.disknr = 0;
    qrnDisplayLsnTypeChsPsn("", 0, 0);
    // 1 << 40 is far beyond the image, so there is no content to identify and the line falls back
    // to the text for unknown data.
    qrnDisplayLsnTypeChsPsn("", 1ULL << 40, 0);   // not readable
    EXPECT_NE(out.text().find("Fsys boot sector"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("Unidentified data"), std::string::npos) << out.text();
  }
}

TEST_F(Display, HeaderChecksumAndNav)
{
  open("fat16.img");
  qrnid::Sector s = qrnid::readSector(qrnid::image("fat16.img"), 0);
  s[37] = 0;                                       // the dirty byte does not count
  char expect[64];
  // The checksum is computed apart from the program, over the bytes read from the file, and the
  // header line must begin with exactly this text.
  snprintf(expect, sizeof(expect), "CRC=%8.8x; LSN : 0x00000000 = Fsys boot sector", qrnid::referenceChecksum(s));

  qrntest::PrintCapture out;
  BYTE type = 0;
  EXPECT_EQ(qrnReadDisplayPhysical(0, &type), rc_ok);
  EXPECT_EQ(out.text().rfind(expect, 0), 0u) << out.text();
  EXPECT_EQ(type, 'b');
  EXPECT_EQ(nav.this_, 0u);
  EXPECT_EQ(nav.down, 1u);                         // an empty command line walks on

  type = 0;
  // Follows the link left by the first display, which proves that nav carries over between calls:
  // 0 led to 1, and 1 now leads to 2.
  EXPECT_EQ(qrnReadAnDisplay(nav.down, 0, &type), rc_ok);
  EXPECT_EQ(nav.this_, 1u);
  EXPECT_EQ(nav.down, 2u);
  EXPECT_EQ(qrnNavDown(), 2u);
}

// A partition-table view replaces the 'next sector' link: down leads along
// the extended chain (sfdisk put the container at 6144) and ends at 0 on
// the last EBR, so an empty command line follows the chain.
TEST_F(Display, PartitionTableViewsLeadDownTheChain)
{
  struct Case
  {
    ULN64 psn;
    BYTE  type;
    ULN64 down;
  } cases[] = {
    {0,    'r', 6144},
    {6144, 'e', 0},
  };
  open("mbr_ext.img");
  for (const auto &c : cases)
  {
    // The type is input as well as output: 0 asks for detection, and the detected type is written
    // back. It has to start at 0 for each sector, or the type found before would be taken as a
    // requested view.
    BYTE type = 0;
    qrntest::PrintCapture out;
    EXPECT_EQ(qrnReadDisplayPhysical(c.psn, &type), rc_ok) << c.psn;
    EXPECT_EQ(type, c.type) << c.psn;
    EXPECT_EQ(nav.down, c.down) << c.psn << ": " << out.text();
  }
}

// The type passed in selects the view. A letter such as 'h' is used and kept, with the detected
// type only mentioned in front; '~' prints the header line and returns the detected type; 0 shows
// the view of the detected type.
TEST_F(Display, RequestedViews)
{
  open("fat32.img");
  {
    qrntest::PrintCapture out;
    BYTE type = 'h';
    EXPECT_EQ(qrnReadDisplayPhysical(0, &type), rc_ok);
    EXPECT_EQ(out.text().rfind("Auto-detected as  : b          = Fsys boot sector \n", 0), 0u) << out.text();
    EXPECT_EQ(type, 'h');
    EXPECT_EQ(out.text().find("parameter block"), std::string::npos) << out.text();  // not the 'b' view
  }
  {
    qrntest::PrintCapture out;
    BYTE type = '~';
    EXPECT_EQ(qrnReadDisplayPhysical(0, &type), rc_ok);
    // A single newline means that no view followed the header.
    EXPECT_EQ(count(out.text(), "\n"), 1u) << out.text();             // the header only
    EXPECT_EQ(type, 'b');
  }
  {
    qrntest::PrintCapture out;
    BYTE type = 0;
    EXPECT_EQ(qrnReadDisplayPhysical(1, &type), rc_ok);               // FSInfo
    EXPECT_NE(out.text().find("FAT32 free clust. : 0x"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("1st Cl to be used : 0x"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find(".."), std::string::npos);
  }
  {
    qrntest::PrintCapture out;
    BYTE type = 0;
    EXPECT_EQ(qrnReadDisplayPhysical(2, &type), rc_ok);
    EXPECT_NE(out.text().find("The sector is EMPTY, contains 0x00 bytes only"), std::string::npos);
  }
}

TEST_F(Display, UnreadableSectorPrintsNothing)
{
  open("fat12.img");
  qrntest::PrintCapture out;
  BYTE type = 'h';
  // The read fails before anything is shown, so both the requested type and the output have to
  // stay untouched.
  EXPECT_NE(qrnReadDisplayPhysical(1ULL << 40, &type), rc_ok);
  EXPECT_EQ(type, 'h');
  EXPECT_EQ(out.text(), "");
}

// Stands in for a mode's display handler: it changes the type and returns rc_pending, which leaves
// the display to the common views.
ULONG fakeDisplay(ULN64, ULN64, char *type, void *)
{
  *type = '0';                                     // ask for another common view
  return rc_pending;
}

TEST_F(Display, ModeDisplayMayChangeTheView)
{
  // The sector is full of 0x41, so the EMPTY text can come only from the type the handler set and
  // not from the contents.
  qrnid::Sector s = qrnid::filled(0x41);
  qrna->FsDisplay = fakeDisplay;
  qrntest::PrintCapture out;
  EXPECT_EQ(qrnDisplaySector(0, 'H', s.data()), rc_ok);
  // The handler is unhooked because qrna outlives this test.
  qrna->FsDisplay = nullptr;
  EXPECT_NE(out.text().find("The sector is EMPTY"), std::string::npos);
}

TEST_F(Display, HexDumpSeparators)
{
  open("fat16.img");
  {
    qrntest::PrintCapture out;
    // 2048 bytes are four sectors, so the dump starts at 10 and nav.down points to 14, the sector
    // after it. The heading appears once for the run, and not at all when the last argument is
    // TRUE.
    EXPECT_EQ(qrnSectorAsHex(10, 2048, FALSE), rc_ok);
    EXPECT_EQ(count(out.text(), "Sector nr:"), 1u) << out.text();
    EXPECT_NE(out.text().find("Size to display : 2048 bytes"), std::string::npos);
    EXPECT_EQ(nav.down, 14u);
  }
  {
    qrntest::PrintCapture out;
    EXPECT_EQ(qrnSectorAsHex(10, 2048, TRUE), rc_ok);
    EXPECT_EQ(count(out.text(), "Sector nr:"), 0u);
  }
  {
    qrntest::PrintCapture out;
    // With size 0 no sector is dumped, and the link down stays at the start.
    EXPECT_EQ(qrnSectorAsHex(10, 0, FALSE), rc_ok);
    EXPECT_EQ(count(out.text(), "\n"), 2u) << out.text();
    EXPECT_EQ(nav.down, 10u);
  }
  {
    qrntest::PrintCapture out;
    ULN64 last = qrntGetLogicalSize(1) - 1;
    // The first of the four sectors exists and the second does not. The call reports the failure,
    // but nav.down has moved past the one that was read.
    EXPECT_NE(qrnSectorAsAscii(last, 2048), rc_ok);                   // runs off the end
    EXPECT_EQ(nav.down, last + 1);
  }
}

TEST_F(Display, SltInfoWithoutTable)
{
  open("fat16.img");
  qrntest::PrintCapture out;
  ULN64 previous = ~0ULL;
  EXPECT_EQ(qrnDisplaySltIdInfo(7, &previous), rc_ok);
  EXPECT_NE(out.text().find(" = Allocated\n"), std::string::npos) << out.text();
  // With no lookup table for the store, the line ends after the allocation state.
  EXPECT_EQ(out.text().find("SLT"), std::string::npos) << out.text();
}
}
