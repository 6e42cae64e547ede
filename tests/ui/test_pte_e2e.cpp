// The pte command in the whole program, windowed on the virtual screen,
// on sfdisk images: the MBR/EBR table editor shows what sfdisk wrote, its
// fields, sorts and exits change the table as sfdisk then reads it, and
// nothing reaches the disk unless it changed and the user agreed.
#include "tests/ui/programharness.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "command/command.h"
#include "lib/keys.h"
#include "lib/window/hexedit.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "tests/fdisk/disk_images.h"
#include "tests/support/testutil.h"
#include "partition/gpttypes.h"
#include "ui/ptedlg.h"

using namespace dlgtest;
using qrntest::kThreeLogicals;

namespace
{
const char kFourPrimaries[] = "label: dos\n"
                              "start=2048, size=2048, type=83\n"
                              "start=4096, size=2048, type=7\n"
                              "start=6144, size=2048, type=c\n"
                              "start=8192, size=2048, type=82\n";

USHORT focusId()
{
  return ovwQueryWindowUShort(ovwa->focus, WINDOW_ID);
}

// Tab forward through the editor's controls, 120 steps at the most.
void toControl(USHORT id)
{
  focusOn(id, k_TAB, 120);
}

void toField(int entry, USHORT field)
{
  toControl(qrnPteFieldId(entry, field));
}

// The closing Tab takes the focus off the field, so a look queued after this one sees the table
// with the new value taken in.
void fill(int entry, USHORT field, const std::string &text)
{
  toField(entry, field);
  typeOver(text, 14);
  key(k_TAB);
}

// Null and all-blank texts both give an empty string.
std::string trimmed(const char *t)
{
  std::string s = (t != nullptr) ? t : "";
  size_t      a = s.find_first_not_of(' ');
  size_t      b = s.find_last_not_of(' ');
  return (a == std::string::npos) ? "" : s.substr(a, b - a + 1);
}

// The text a field of the open table editor shows.
std::string shows(int entry, USHORT field)
{
  // Looks the field up by its id in the dialog that is modal at this moment, so it works only from
  // an action run while the editor is open.
  OVWINDOW *w = ovwWindowData(ovwWindowFromID(ovwa->modality, qrnPteFieldId(entry, field)));
  if (w == nullptr)
  {
    // A text that no field shows, so a wrong id fails the comparison instead of reading through a
    // null pointer.
    return "<no field>";
  }
  if (w->wclass == OVW_ENTRYFIELD)
  {
    return trimmed(w->ef.buf);
  }
  if (w->wclass == OVW_STLINE)
  {
    return trimmed(w->stline.text);
  }
  if (w->wclass == OVW_BUTTON)
  {
    // A check box reads as "x" or a blank. Tests append it to the type: "17x" is a hidden type 07.
    return (w->bt.value != nullptr && *w->bt.value) ? "x" : " ";
  }
  return "";
}

// Upper case without leading zeros, as the editor shows sector numbers: 2048 becomes "800".
std::string hex(unsigned long long v)
{
  char t[32];
  snprintf(t, sizeof(t), "%llX", v);
  return t;
}

// Start and size are in sectors. The type is sfdisk's own text, lower case and without a leading
// zero, so the editor's "05" is "5" here.
struct SfEntry
{
  unsigned long long start, size;
  std::string        type;
  bool               boot;
};

// A test queues its keys and looks first and then calls session(), which runs the whole program on
// them. Values noted during the run can be compared only after that call, and a checksum to
// compare with has to be taken before it.
class Pte : public ProgramRun
{
protected:
  // The image d.img with the table; the program on it as disk 1.
  void disk(const char *table)
  {
    qrntest::writeFile(dir_ + "t", table);
    // 64 MiB is 131072 sectors. truncate keeps the content of an image that already has this size,
    // so tests that make several images remove the old one first.
    sh("truncate -s 64M d.img && sfdisk -q d.img < t");
  }
  // Every session starts as a new run would: smart fields on.
  std::string session(const std::string &command)
  {
    // The setting is a global that outlives a run, so a session with -s- would otherwise change
    // the next one.
    pteSmart = TRUE;
    // The '#' separates commands: the image is attached first, then the command under test runs.
    return run("attach -i:'" + dir_ + "d.img'#" + command);
  }
  std::string sum() { return sh("sha256sum < d.img"); }

  // sfdisk's entries by partition number.
  std::map<int, SfEntry> sfdisk()
  {
    std::map<int, SfEntry> out;
    std::istringstream     in(sh("sfdisk -d d.img"));
    // Matches the partition lines of the dump and passes over its header. The last group is
    // optional, and its presence is the boot flag.
    std::regex             line("d\\.img([0-9]+) : start= *([0-9]+), size= *([0-9]+), type=([0-9a-f]+)(, bootable)?");
    std::smatch            m;
    for (std::string l; std::getline(in, l);)
    {
      if (std::regex_search(l, m, line))
      {
        // The key is the number in the device name, so a gap in the table stays a gap in the map.
        out[std::stoi(m[1])] = {std::stoull(m[2]), std::stoull(m[3]), m[4], m[5].matched};
      }
    }
    return out;
  }
  // "c/h/s" texts of the table CHS fields sfdisk lists.
  std::vector<std::pair<std::string, std::string>> sfChs()
  {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(sh("sfdisk -l -o Device,Start-C/H/S,End-C/H/S d.img"));
    std::regex         line("^d\\.img[0-9]+ +([0-9/]+) +([0-9/]+)");
    std::smatch        m;
    for (std::string l; std::getline(in, l);)
    {
      if (std::regex_search(l, m, line))
      {
        out.push_back({m[1], m[2]});
      }
    }
    return out;
  }
  // 512 bytes as 1024 hex digits in one string: byte n is found at position 2 * n.
  std::string sector0() { return sh("dd if=d.img bs=512 count=1 status=none | od -An -tx1 -v | tr -d ' \\n'"); }
};
}

TEST_F(Pte, ShowsTheTableAsSfdiskWroteIt)
{
  disk(kThreeLogicals);
  std::map<int, SfEntry> sf = sfdisk();
  auto chs = sfChs();
  std::vector<std::string> seen[3];
  std::string              screen;
  atThisPoint([&] {
    screen = screenText();
    for (int e = 0; e < 3; e++)
    {
      // Start, absolute start, size and type, then the first and last CHS as "c/h/s", the form
      // sfChs() returns. The comparisons after the run rely on this order.
      seen[e] = {shows(e, PTF_REL), shows(e, PTF_ABS), shows(e, PTF_SIZE), shows(e, PTF_TYPE),
                 shows(e, PTF_BCYL) + "/" + shows(e, PTF_BHEAD) + "/" + shows(e, PTF_BSEC),
                 shows(e, PTF_ECYL) + "/" + shows(e, PTF_EHEAD) + "/" + shows(e, PTF_ESEC)};
    }
    EXPECT_EQ(shows(3, PTF_DESCR), "Not used");
    EXPECT_EQ(ovwWindowFromID(ovwa->modality, QRN_PTE_PREV), 0u) << "an MBR has no Prev button";
    EXPECT_EQ(focusId(), qrnPteFieldId(0, PTF_ACTIVE)) << "the focus on partition 1's entry";
  });
  key(k_PGDN);
  atThisPoint([&] {
    EXPECT_NE(ovwWindowFromID(ovwa->modality, QRN_PTE_PREV), 0u) << "an EBR has Prev";
    // The container's EBR is at sector 20480 and its logical partition 2048 sectors further on:
    // 800 hex relative, 22528 absolute.
    EXPECT_EQ(shows(0, PTF_REL), "800") << "relative to the EBR";
    EXPECT_EQ(shows(0, PTF_ABS), hex(22528));
    // The next EBR is at 30720. Counted from the container's start at 20480 that is 10240, or 2800
    // hex.
    EXPECT_EQ(shows(1, PTF_REL), hex(32768 - 2048 - 20480)) << "the link, relative to the container";
    EXPECT_EQ(shows(1, PTF_ABS), hex(32768 - 2048));
  });
  key(k_PGUP);
  atThisPoint([] { EXPECT_EQ(ovwWindowFromID(ovwa->modality, QRN_PTE_PREV), 0u) << "back on the MBR"; });
  key(k_ESCAPE);
  std::string before = sum();
  std::string out    = session("pte 1");

  EXPECT_TRUE(titled(" MBR Partition-table edit disk 1, sector:00000000 on Cyl:     0 ")) << screen;
  // 5000 hex is 20480, the start of the container, so Page Down went to the first EBR.
  EXPECT_TRUE(titled(" MBR Partition-table edit disk 1, sector:00005000 on Cyl:    10 ")) << screen;
  const int slots[3] = {1, 2, 3};
  for (int e = 0; e < 3; e++)
  {
    SCOPED_TRACE(e);
    const SfEntry &s = sf[slots[e]];
    ASSERT_EQ(seen[e].size(), 6u);
    EXPECT_EQ(seen[e][0], hex(s.start));
    EXPECT_EQ(seen[e][1], hex(s.start)) << "absolute and relative starts are equal in the MBR";
    EXPECT_EQ(seen[e][2], hex(s.size));
    char type[8];
    // The editor shows two digits where sfdisk writes one: "7" becomes "07".
    snprintf(type, sizeof(type), "%02X", (unsigned)strtoul(s.type.c_str(), nullptr, 16));
    EXPECT_EQ(seen[e][3], type);
    ASSERT_GT(chs.size(), (size_t)e);
    EXPECT_EQ(seen[e][4], chs[e].first);
    EXPECT_EQ(seen[e][5], chs[e].second);
  }
  EXPECT_NE(out.find("PTEdit MBR at 0x00 for primary partitions and extended container."), std::string::npos) << out;
  EXPECT_NE(out.find("PTeditor  changes : 0 (MBR/EBR secors, or PTA entries)"), std::string::npos) << out;
  EXPECT_EQ(sum(), before) << "Cancel writes nothing";
  EXPECT_FALSE(titled(" Confirmation request ")) << "nothing asked";
}

TEST_F(Pte, HidingAndUnhidingTypes)
{
  disk(kThreeLogicals);
  std::string types[3];
  std::string error;
  // The box toggles the hide bit in the type: 07 turns into 17, and the second blank turns it
  // back.
  toField(0, PTF_HIDDEN);
  key(' ');
  atThisPoint([&] { types[0] = shows(0, PTF_TYPE) + shows(0, PTF_HIDDEN); });
  key(' ');
  atThisPoint([&] { types[1] = shows(0, PTF_TYPE) + shows(0, PTF_HIDDEN); });
  // Entry 3 is the extended container, whose type can not be hidden. The key opens an error box,
  // which the Enter below closes.
  toField(2, PTF_HIDDEN);
  key(' ');
  atThisPoint([&] { error = screenText(); });
  key(k_ENTER);
  atThisPoint([&] { types[2] = shows(2, PTF_TYPE) + shows(2, PTF_HIDDEN); });
  // Entry 1 is hidden once more so that there is a change to save; F4 asks and 'y' agrees.
  toField(0, PTF_HIDDEN);
  key(' ');
  key(k_F4);
  key('y');
  std::string out = session("pte 1");

  EXPECT_EQ(types[0], "17x");
  EXPECT_EQ(types[1], "07 ");
  EXPECT_TRUE(titled(" ERROR: invalid type ")) << error;
  EXPECT_NE(error.find("You can not hide a type 05 partition!"), std::string::npos) << error;
  EXPECT_EQ(types[2], "05 ") << "the container stays as it was";
  EXPECT_TRUE(titled(" Confirmation request ")) << screenText();
  EXPECT_NE(out.find("PartitionTable at : 0x00 updated and written back."), std::string::npos) << out;
  EXPECT_NE(out.find("PTeditor  changes : 1 "), std::string::npos) << out;
  std::map<int, SfEntry> sf = sfdisk();
  EXPECT_EQ(sf[1].type, "17");
  EXPECT_EQ(sf[3].type, "5");
}

TEST_F(Pte, SortsStoreTheRowsInTheirNewSlots)
{
  struct Case
  {
    const char              *what;
    const char              *table;
    std::function<void()>    keys;
    std::vector<unsigned>    starts;       // by partition number after the write
  };
  const Case cases[] = {
    {"start sectors, empty entries last", kFourPrimaries,
     [] {
       // Slots: 0x800, empty, 0x3F-based entry, empty (see the pokes).
       toControl(QRN_PTE_SORTSTART);
       key(k_ENTER);
     },
     {63, 2048}},
    {"custom numbers 3 1 4 2", kFourPrimaries,
     [] {
       // Entries 1 to 4 get the numbers 3, 1, 4 and 2. Entry 2 with start 4096 therefore comes
       // first, followed by entry 4 with 8192, entry 1 with 2048 and entry 3 with 6144.
       for (int e = 0; e < 4; e++)
       {
         fill(e, PTF_SORT, std::string(1, "3142"[e]));
       }
       toControl(QRN_PTE_SORTNR);
       key(k_ENTER);
     },
     {4096, 8192, 2048, 6144}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    sh("rm -f d.img");
    disk(c.table);
    // Two expected starts mark the first case. The table begins at byte 446 with 16 bytes an
    // entry: slot 2 is at 462, slot 3 at 478 and slot 4 at 494, with the start 8 bytes into the
    // entry. The size poked is 7C1 hex, 1985 sectors, so 63 + 1985 ends right before entry 1 at
    // 2048.
    if (c.starts.size() == 2)
    {
      // Entry 1 gets start 63 in slot 3 and the others are cleared.
      sh("printf '\\077\\000\\000\\000\\301\\007\\000\\000' | dd of=d.img bs=1 seek=$((478+8)) conv=notrunc status=none"
         " && dd if=/dev/zero of=d.img bs=1 seek=462 count=16 conv=notrunc status=none"
         " && dd if=/dev/zero of=d.img bs=1 seek=494 count=16 conv=notrunc status=none");
    }
    c.keys();
    key(k_F4);
    key('y');
    std::string out = session("pte 1");
    std::map<int, SfEntry> sf = sfdisk();
    // The count comes first: looking up a missing number in the map below would quietly add an
    // empty entry.
    ASSERT_EQ(sf.size(), c.starts.size()) << sh("sfdisk -d d.img") << out;
    for (size_t i = 0; i < c.starts.size(); i++)
    {
      EXPECT_EQ(sf[(int)i + 1].start, c.starts[i]) << i;
    }
    EXPECT_NE(out.find("sorted on"), std::string::npos) << out;
  }
}

TEST_F(Pte, NothingChangedAsksNothing)
{
  disk(kThreeLogicals);
  std::string before = sum();
  // 800 hex is 2048, the start entry 1 already has. No 'y' is queued, since F4 must close the
  // editor without a question.
  fill(0, PTF_REL, "800");                  // typed, but the same value
  key(k_F4);
  std::string out = session("pte 1");
  EXPECT_FALSE(titled(" Confirmation request ")) << screenText();
  EXPECT_EQ(out.find("updated and written back"), std::string::npos) << out;
  EXPECT_EQ(sum(), before);
}

TEST_F(Pte, F8OnEntry2WritesTheEditsAndOpensItsLastSector)
{
  disk(kThreeLogicals);
  ULN64 hexAt = 0;
  toControl(qrnPteFieldId(0, PTF_ACTIVE));
  key(' ');                                  // entry 1 made active
  toField(2, PTF_TYPE);
  key(k_F8);
  key('y');                                  // write the table first
  atThisPoint([&] {
    OVHEXEDIT *he = ovwHexEditData(ovwa->focus);
    ASSERT_NE(he, nullptr) << screenText();
    // The editor's position is a byte offset; sectors have 512 bytes.
    hexAt = he->curr->offset / 512;
  });
  key(k_ESCAPE);                             // the hex editor
  atThisPoint([] { EXPECT_EQ(focusId(), qrnPteFieldId(0, PTF_ACTIVE)) << "the same table again"; });
  key(k_ESCAPE);
  std::string out = session("pte 1");
  // This is 131071, the last sector of the 64 MiB image.
  EXPECT_EQ(hexAt, 20480u + 110592u - 1u) << "the container's last sector";
  EXPECT_TRUE(sfdisk()[1].boot);
  EXPECT_NE(out.find("PTeditor  changes : 1 "), std::string::npos) << out;
}

TEST_F(Pte, SmartFieldsFollowTheTypedValues)
{
  struct Case
  {
    const char *what;
    const char *options;
    int         entry;
    USHORT      field;
    const char *typed;
    // Gets the texts of all listed fields before and after the typing, so a case can also check
    // what must not move.
    std::function<void(const std::map<USHORT, std::string> &before, const std::map<USHORT, std::string> &after)> check;
  };
  const USHORT all[] = {PTF_REL, PTF_ABS, PTF_SIZE, PTF_MIB, PTF_BCYL, PTF_BHEAD, PTF_BSEC, PTF_ECYL, PTF_EHEAD,
                        PTF_ESEC, PTF_CBCYL, PTF_CBHEAD, PTF_CBSEC, PTF_CECYL, PTF_CEHEAD, PTF_CESEC};
  const Case cases[] = {
    {"new start, smart: the table CHS from the LBA values", "", 0, PTF_REL, "1000",
     [](auto &b, auto &a) {
       EXPECT_EQ(a.at(PTF_ABS), "1000");
       EXPECT_NE(a.at(PTF_BCYL) + a.at(PTF_BHEAD) + a.at(PTF_BSEC), b.at(PTF_BCYL) + b.at(PTF_BHEAD) + b.at(PTF_BSEC));
       for (USHORT f : {PTF_BCYL, PTF_BHEAD, PTF_BSEC, PTF_ECYL, PTF_EHEAD, PTF_ESEC})
       {
         // The computed CHS fields have ids 20 below the table fields they belong to. With smart
         // fields on, both must show the same.
         EXPECT_EQ(a.at(f), a.at((USHORT)(f - 20))) << "table field " << f << " as computed";
       }
     }},
    {"new start, smart off: only the start", "-s-", 0, PTF_REL, "1000",
     [&all](auto &b, auto &a) {
       for (USHORT f : all)
       {
         if (f != PTF_REL && f != PTF_ABS)
         {
           EXPECT_EQ(a.at(f), b.at(f)) << f;
         }
       }
       EXPECT_EQ(a.at(PTF_ABS), "1000");
     }},
    {"end cylinder 2000", "-s-", 0, PTF_ECYL, "2000",
     [](auto &, auto &a) {
       // The table has ten bits for a cylinder, so its field stops at 1023 while the computed one
       // keeps the 2000.
       EXPECT_EQ(a.at(PTF_ECYL), "1023");
       EXPECT_EQ(a.at(PTF_CECYL), "2000");
     }},
    {"size in MiB", "-s-", 0, PTF_SIZE, "100.5",
     [](auto &, auto &a) {
       // A MiB is 2048 sectors of 512 bytes: 100.5 * 2048 = 205824.
       EXPECT_EQ(a.at(PTF_SIZE), hex(205824));
       EXPECT_EQ(a.at(PTF_MIB), "100.5");
     }},
    {"container on cylinder 0 in the MBR", "", 2, PTF_BCYL, "0",
     [](auto &, auto &a) { EXPECT_EQ(a.at(PTF_BCYL), "1"); }},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    sh("rm -f d.img");
    disk(kThreeLogicals);
    std::map<USHORT, std::string> before, after;
    int e = c.entry;
    // The looks before and after stand on both sides of fill() in the queue, and both run inside
    // session().
    atThisPoint([&] {
      for (USHORT f : all)
      {
        before[f] = shows(e, f);
      }
    });
    fill(c.entry, c.field, c.typed);
    atThisPoint([&] {
      for (USHORT f : all)
      {
        after[f] = shows(e, f);
      }
    });
    // The bytes on disk are checked for this case alone, so it saves its table; the others leave
    // with Escape.
    if (std::string(c.typed) == "2000")
    {
      key(k_F4);
      key('y');
    }
    else
    {
      key(k_ESCAPE);
    }
    (void)session(std::string("pte 1 ") + c.options);
    // If the second look did not run, the map is empty and at() in the checks would throw.
    ASSERT_FALSE(after.empty());
    c.check(before, after);
    if (std::string(c.typed) == "2000")
    {
      std::string s = sector0();
      // The end sector/cylinder word of entry 1: the sector kept with both
      // high cylinder bits, 0xFF for the low cylinder byte.
      unsigned sec = (unsigned)strtoul(s.substr((446 + 6) * 2, 2).c_str(), nullptr, 16);
      // 1023 is 3FF hex: its two high bits fill bits 6 and 7 of the sector byte, and the low byte
      // is FF.
      EXPECT_EQ(sec & 0xC0, 0xC0u);
      EXPECT_EQ(sec & 0x3F, (unsigned)std::stoul(before.at(PTF_ESEC)));
      EXPECT_EQ(s.substr((446 + 7) * 2, 2), "ff");
    }
  }
}

TEST_F(Pte, ArrowKeysLeaveTheLastRowForTheButtons)
{
  disk(kThreeLogicals);
  USHORT mbr = 0, ebr = 0;
  // The same key is tried in two tables: the MBR has no Prev button, so Down reaches Next there,
  // while in an EBR it reaches Prev.
  toField(3, PTF_TYPE);
  key(k_DOWN);
  atThisPoint([&] { mbr = focusId(); });
  key(k_PGDN);
  toField(3, PTF_TYPE);
  key(k_DOWN);
  atThisPoint([&] { ebr = focusId(); });
  key(k_UP);
  atThisPoint([&] { EXPECT_EQ(focusId(), qrnPteFieldId(3, PTF_TYPE)) << "Prev goes up to the type"; });
  key(k_ESCAPE);
  (void)session("pte 1");
  EXPECT_EQ(mbr, QRN_PTE_NEXT);
  EXPECT_EQ(ebr, QRN_PTE_PREV);
}

TEST_F(Pte, GptEntryTypeInTheListAndThePageKeys)
{
  // One type the list knows and one it does not. 8 MiB is 16384 sectors, so entry 1 covers 2048 to
  // 18431 and entry 2 starts at 18432.
  sh("truncate -s 64M d.img && sgdisk -o -n 1:2048:+8M -t 1:8300 -n 2:0:+8M "
     "-t 2:12345678-1234-1234-1234-123456789abc d.img >/dev/null");
  struct Seen
  {
    std::string title;
    bool        custom = false;
    std::string type;
  } seen[2];
  ULN64 hexAt = 0;
  // The pointer is captured by value because the inner action runs later, in session(), when
  // look() has long returned.
  auto  look  = [](Seen *s) {
    atThisPoint([s] {
      OVWINDOW *f = ovwWindowData(ovwa->modality);
      OVWINDOW *l = ovwWindowData(ovwWindowFromID(ovwa->modality, 816));
      ASSERT_NE(l, nullptr) << screenText();
      // The selection is checked against the count before it is used as an index.
      ASSERT_LT(l->lb.list->selected, l->lb.list->count);
      s->title  = f->title;
      s->custom = (l->lb.list->items[l->lb.list->selected]->value == QRN_GPT_SELIST_CUSTOM);
      s->type   = trimmed(ovwWindowData(ovwWindowFromID(ovwa->modality, 814))->canvas.lines[0]);
    });
  };
  look(&seen[0]);
  key(k_PGDN);
  look(&seen[1]);
  // Nothing was edited, so no question about writing comes before the hex editor opens.
  key(k_F8);
  atThisPoint([&] {
    OVHEXEDIT *he = ovwHexEditData(ovwa->focus);
    ASSERT_NE(he, nullptr) << screenText();
    hexAt = he->curr->offset / 512;
  });
  // The first Escape closes the hex editor, the second the table editor.
  key(k_ESCAPE);
  key(k_ESCAPE);
  std::string before = sum();
  std::string out    = session("pte 1");
  EXPECT_EQ(seen[0].title, " GPT Partition-table edit disk 1, table entry 1 ");
  EXPECT_FALSE(seen[0].custom) << "a listed type";
  EXPECT_EQ(seen[0].type, "{0fc63daf-8483-4772-8e79-3d69d8477de4}");
  EXPECT_EQ(seen[1].title, " GPT Partition-table edit disk 1, table entry 2 ");
  EXPECT_TRUE(seen[1].custom) << "an unknown type on the custom entry";
  EXPECT_EQ(seen[1].type, "{12345678-1234-1234-1234-123456789abc}");
  EXPECT_EQ(hexAt, 18432u + 16384u - 1u) << "F8: the entry's last sector";
  EXPECT_NE(out.find("PTeditor  changes : 0 "), std::string::npos) << out;
  EXPECT_EQ(sum(), before);
}

// Without an argument the editor opens on the current disk's own table,
// where "pte 1" would: the MBR, or on a GPT disk its first used entry.
TEST_F(Pte, BareCommandOpensTheCurrentDisksTable)
{
  struct Case
  {
    const char *what;
    const char *make;
    const char *title;
    const char *printed;
  };
  const Case cases[] = {
    {"MBR", "sfdisk -q d.img < t", " MBR Partition-table edit disk 1, sector:00000000 on Cyl:     0 ",
     "PTEdit MBR at 0x00 for primary partitions and extended container."},
    {"GPT", "sgdisk -o -n 1:2048:+8M -t 1:8300 -n 2:0:+8M -t 2:0700 d.img >/dev/null",
     " GPT Partition-table edit disk 1, table entry 1 ", "PTEdit GPT entry nr. 001 on "},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    // Written for both cases, though just the sfdisk command reads it.
    qrntest::writeFile(dir_ + "t", kThreeLogicals);
    sh(std::string("rm -f d.img && truncate -s 64M d.img && ") + c.make);
    std::string before = sum();
    // Titles pile up over the runs, and one from the previous case must not satisfy this one.
    titles().clear();
    key(k_ESCAPE);
    // The disk is selected by its own command, so pte has a current disk to start from.
    std::string out = session("disk 1#pte");
    EXPECT_TRUE(titled(c.title)) << out;
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    EXPECT_EQ(out.find("No object opened"), std::string::npos) << out;
    EXPECT_EQ(sum(), before);
  }
}

TEST_F(Pte, SectorWithoutSignature)
{
  struct Case
  {
    const char           *what;
    // Sector 100 lies in the gap between the MBR and the first partition at 2048 and carries no
    // 55AA, so the editor has to ask or, with -f, add it.
    const char           *command;
    std::function<void()> keys;
    bool                  written;
  };
  const Case cases[] = {
    {"declined: nothing changes and the loop ends", "pte 100", [] { key('n'); }, false},
    {"-f adds it without asking, written with the edit", "pte 100 -f",
     [] {
       key(' ');                             // entry 1 active
       key(k_F4);
       key('y');
     },
     true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    sh("rm -f d.img");
    disk(kThreeLogicals);
    std::string before = sum();
    titles().clear();
    c.keys();
    std::string out = session(c.command);
    std::string s   = sh("dd if=d.img bs=512 skip=100 count=1 status=none | od -An -tx1 -v | tr -d ' \\n'");
    if (c.written)
    {
      EXPECT_NE(out.find("MBR/EBR signature : 0xAA55 added to sector"), std::string::npos) << out;
      // The signature is the last two bytes of the sector, at 510 and 511.
      EXPECT_EQ(s.substr(510 * 2), "55aa");
      // Byte 446 is the active flag of entry 1; 80 hex means active.
      EXPECT_EQ(s.substr(446 * 2, 2), "80");
      EXPECT_NE(out.find("PTeditor  changes : 1 "), std::string::npos) << out;
    }
    else
    {
      EXPECT_TRUE(titled(" Confirmation request ")) << "the signature question";
      EXPECT_EQ(sum(), before);
      EXPECT_NE(out.find("PTeditor  changes : 0 "), std::string::npos) << out;
    }
  }
}

TEST_F(Pte, F2OpensTheTableAreaOfTheSector)
{
  disk(kThreeLogicals);
  // Starts at 1 so that the 0 expected below can come only from the look.
  ULN64 at = 1, cursor = 0;
  toField(1, PTF_TYPE);
  key(k_F2);
  atThisPoint([&] {
    OVHEXEDIT *he = ovwHexEditData(ovwa->focus);
    ASSERT_NE(he, nullptr) << screenText();
    at     = he->curr->offset / 512;
    // The position of the buffer's start plus the cursor's place in it gives the byte in the
    // sector.
    cursor = (ULN64)(he->posCurBuf + he->posCursor);
  });
  key(k_ESCAPE);
  key(k_ESCAPE);
  (void)session("pte 1");
  EXPECT_EQ(at, 0u) << "the MBR itself";
  // A type byte is 4 bytes into its entry, 446 + 4 = 450 for entry 1, and entry 2 follows 16 bytes
  // later at 466.
  EXPECT_EQ(cursor, 450u + 16u) << "on entry 2's type byte";
}
