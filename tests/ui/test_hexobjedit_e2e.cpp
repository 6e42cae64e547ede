// The hex object editor in the whole program, windowed on the virtual
// screen: edit over an attached disk image and over raw files, written
// back, searched, moved, grown at the end, and its two alternate views.
#include "tests/ui/programharness.h"

#include <memory>
#include <sys/stat.h>

#include "command/command.h"
#include "lib/keys.h"
#include "lib/window/hexedit.h"
#include "tests/support/testutil.h"
#include "ui/hexobjedit.h"

using namespace dlgtest;

namespace
{
// Each test first queues keys and checks with key(), type() and atThisPoint(), and only then calls
// session(), which plays them in that order while the program runs. Assertions on output, files
// and window titles therefore come after session().
class HexEdit : public ProgramRun
{
protected:
  // A disk image of 16384 sectors with text at LSN 1003, offset 0x10.
  std::string disk()
  {
    // The 8 MB image holds 16384 sectors of 512 bytes, and the pattern lands at byte 1003*512+16 =
    // 513552. conv=notrunc keeps dd from cutting the image down to the few bytes it writes. d0.img
    // is copied last, so it is the untouched reference for later comparisons.
    sh("truncate -s 8M d.img && printf 'abc\\000Hello' | dd of=d.img conv=notrunc status=none && "
       "printf 'QUARNPAT' | dd of=d.img bs=1 seek=$((1003*512+16)) conv=notrunc status=none && cp d.img d0.img");
    // Returns only the command that attaches the image; callers append "#edit ..." to run the
    // editor in the same session. Each call also builds d.img and d0.img anew, so it undoes
    // earlier changes to them.
    return "attach -i:'" + dir_ + "d.img'#disk 1";
  }
  std::string session(const std::string &start) { return run(start); }
};

// The hex editor control the keys go to.
OVHEXEDIT *control() { return ovwHexEditData(ovwa->focus); }

void expectItemAt(ULN64 offset, const char *what)
{
  // The check runs after this helper has returned, so offset and what are captured by value;
  // references to them would dangle.
  atThisPoint([=] {
    // A failed ASSERT leaves only the lambda, which is enough to keep the next line from reading
    // through a null control.
    ASSERT_NE(control(), nullptr) << what;
    EXPECT_EQ(control()->curr->offset, offset) << what;
  });
}
}

TEST_F(HexEdit, ChangedByteWrittenBackAndReported)
{
  std::string start = disk() + "#edit 0";
  type("41");
  key(c_W);
  key(k_ENTER);                              // yes, write it
  key(k_PGDN);
  key(k_PGDN);                               // into the next item
  key(k_ESCAPE);
  std::string out = session(start);
  EXPECT_TRUE(titled(" Confirmation request ")) << screenText();
  EXPECT_NE(out.find("Editor initial SN : 0x00000000(PSN: 0x00000000 on disk)"), std::string::npos) << out;
  EXPECT_NE(out.find("Write item at LSN : 0x00000000  changed bytes: 1"), std::string::npos) << out;
  EXPECT_NE(out.find("Editor exit at SN : 0x00000001 1 items modified or written back"), std::string::npos) << out;
  // cmp -l counts bytes from 1 and prints values in octal: byte 1 is now 101 (0x41, as typed) and
  // was 141 (0x61, the 'a' of "abc"). A single output line also proves that nothing else in the
  // image changed.
  EXPECT_EQ(sh("cmp -l d.img d0.img || true"), "      1 101 141\n");
}

TEST_F(HexEdit, DeclinedWriteStaysChangedUntilUndone)
{
  std::string start = disk() + "#edit 0";
  type("42");
  key(c_W);
  // Declining the write must neither save the byte nor throw it away: the next check still finds
  // 0x42 in the item's buffer, and the undo after it brings back 'a'.
  key('n');
  atThisPoint([] { EXPECT_EQ(control()->curr->data[0], 0x42); });
  key(a_Z);
  atThisPoint([] { EXPECT_EQ(control()->curr->data[0], 'a') << "undone"; });
  key(k_PGDN);
  key(k_PGDN);
  expectItemAt(512, "moved on after the undo");
  key(k_ESCAPE);
  std::string out = session(start);
  // The exit line counts modified items only when there are some, so its absence shows that the
  // undone change no longer counts.
  EXPECT_EQ(out.find("items modified"), std::string::npos) << out;
  EXPECT_EQ(sh("cmp d.img d0.img && echo same"), "same\n");
}

TEST_F(HexEdit, ItemSizesAndMovesAtTheEdges)
{
  // Both files are shorter than the 8-sector item (4096 bytes) they are opened with, so one item
  // holds the whole object.
  sh("head -c 1000 /dev/urandom > k.bin && head -c 2560 /dev/urandom > five.bin");
  struct Case
  {
    const char           *what;
    std::string           command;
    std::function<void()> keys;
  };
  const Case cases[] = {
    {"size 0 is 8 sectors, the previous items of LSN 3 are empty", "edit 3 -s:0",
     [] {
       atThisPoint([] {
         OVHEXEDIT *he = control();
         ASSERT_NE(he, nullptr);
         EXPECT_EQ(he->curr->size, 4096u);
         EXPECT_EQ(he->curr->offset, 3u * 512);
         // With 8-sector items the one before LSN 3 would start at 3 - 8 = -5, so all four
         // previous slots must be empty, with a null pointer and size 0.
         for (OVHEXEDBUF *b : {he->pre4, he->pre3, he->pre2, he->prev})
         {
           EXPECT_EQ(b->data, nullptr);
           EXPECT_EQ(b->size, 0u);
         }
         EXPECT_EQ(he->next->offset, 11u * 512);
       });
     }},
    {"a goto into the last item's sectors does nothing, one before it goes", "edit 0 -s:8",
     [] {
       key(c_G);
       key(c_BACKSP);
       // 0x3ffc is sector 16380. The last 8 sectors start at 16384 - 8 = 16376, so the target lies
       // inside them and the editor stays at offset 0.
       type("0x3ffc");
       key(k_ENTER);
       expectItemAt(0, "within the last 8 sectors");
       key(c_G);
       key(c_BACKSP);
       type("0x100");
       key(k_ENTER);
       expectItemAt(0x100 * 512, "further from the end");
     }},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string start = disk() + "#" + c.command;
    // Queues this case's keys and checks ahead of the Escape that ends the editor; session() then
    // consumes them all before the next case starts.
    c.keys();
    key(k_ESCAPE);
    (void)session(start);
  }
  struct FileCase
  {
    const char *what;
    const char *file;
    ULONG       key;
    ULN64       offset;
    ULONG       size;
  };
  const FileCase files[] = {
    {"the last item of a 1000-byte file", "k.bin", 0, 0, 1000},
    {"to the end of a 5-sector object is 0", "five.bin", c_END, 0, 2560},
  };
  for (const FileCase &f : files)
  {
    SCOPED_TRACE(f.what);
    // A key of 0 in the table means that the case checks the position right after opening.
    if (f.key != 0)
    {
      key(f.key);
    }
    ULN64 offset = f.offset;
    ULONG size   = f.size;
    atThisPoint([=] {
      ASSERT_NE(control(), nullptr);
      // For five.bin, going to the end would give a start of 5 - 8 = -3 sectors, so the offset has
      // to stay at 0. The current size is the file's own length, not the 4096 bytes asked for.
      EXPECT_EQ(control()->curr->offset, offset);
      EXPECT_EQ(control()->curr->size, size);
      EXPECT_EQ(control()->next->data, nullptr);
    });
    key(k_ESCAPE);
    (void)session(std::string("edit '") + dir_ + f.file + "' -s:8");
  }
}

TEST_F(HexEdit, SearchHitLoadsItsItemAndMarksThePattern)
{
  std::string start = disk() + "#edit 0 -s:8";
  key(c_F);
  type("QUARNPAT");
  key(k_ENTER);
  atThisPoint([] {
    OVHEXEDIT *he = control();
    ASSERT_NE(he, nullptr);
    // Items start at multiples of 8 sectors from LSN 0, so the hit in sector 1003 belongs to the
    // item at 1000. Within it the pattern is at 3*512 + 16 = 1552, which both the cursor and the
    // mark must show.
    EXPECT_EQ(he->curr->offset, 1000u * 512);
    EXPECT_EQ(he->posCurBuf + he->posCursor, 1552);
    EXPECT_EQ(he->markStart, 1552);
    EXPECT_EQ(he->markSize, 8);
    EXPECT_EQ(he->markBase, 1000u * 512);
  });
  key(c_F);
  key(c_BACKSP);
  type("NOWHERE!");
  key(k_ENTER);
  // The first Enter starts the search, this one closes the error box; without it the box would
  // take the keys that follow.
  key(k_ENTER);                              // the not-found box
  expectItemAt(1000u * 512, "a failed search leaves the position");
  key(k_ESCAPE);
  std::string out = session(start);
  // The same hit in the log's terms: 0x3EB is sector 1003 and 0x10 the offset of 16 within it.
  EXPECT_NE(out.find("Search hit at LSN : 0x000003EBat byte offset: 0x10"), std::string::npos) << out;
  EXPECT_TRUE(titled(" ERROR: Not found, or canceled ")) << screenText();
}

TEST_F(HexEdit, InsertGrowsAnAppendableFileOnly)
{
  sh("head -c 1000 /dev/urandom > g.bin && cp g.bin g0.bin");
  key(c_END);                                // the object's last byte
  key(k_INSERT);
  atThisPoint([] { EXPECT_EQ(control()->curr->size, 1001u); });
  key(k_ESCAPE);
  (void)session("edit '" + dir_ + "g.bin' -s:8");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "g.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1001);
  // The grown file is one byte longer than its copy, so the comparison is limited to the original
  // 1000 bytes.
  EXPECT_EQ(sh("cmp -n 1000 g.bin g0.bin && echo same"), "same\n");

  std::string start = disk() + "#edit 0";
  key(c_END);
  key(k_INSERT);
  // Closes the fixed-size error box, so that the Escape after it reaches the editor.
  key(k_ENTER);
  key(k_ESCAPE);
  (void)session(start);
  EXPECT_TRUE(titled(" ERROR: Fixed size object ")) << screenText();
  EXPECT_EQ(sh("cmp d.img d0.img && echo same"), "same\n");
}

namespace
{
// The title of the view that runs now.
std::string viewTitle()
{
  // Looks up the window that currently holds modality. Without a window or title the result is an
  // empty string, so a check fails with a message instead of crashing.
  OVWINDOW *w = ovwWindowData(ovwa->modality);
  return (w != nullptr && w->title != nullptr) ? w->title : "";
}
}

TEST_F(HexEdit, StringsViewOfTheSector)
{
  std::string start = disk() + "#edit . -v:2";
  atThisPoint([] {
    std::string screen = screenText();
    EXPECT_NE(screen.find(" ASCII view, at relative sector:  0 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("000000 | abc"), std::string::npos) << screen;
    EXPECT_NE(screen.find("000004 | Hello"), std::string::npos) << screen;
  });
  key(k_F6);
  key(k_F6);
  // Three presses bring the minimum from 3 to 6. Hello has 5 characters and drops out of the list.
  key(k_F6);                                 // minimum 6: Hello is skipped
  atThisPoint([] {
    std::string screen = screenText();
    EXPECT_EQ(screen.find("000004 | Hello"), std::string::npos) << screen;
    EXPECT_NE(screen.find("F6=Strings:6"), std::string::npos) << screen;
  });
  // The view is already at sector 0, so paging up must leave it there. The same holds at the other
  // end, where page down after going to the last sector stays at 16384 - 1 = 16383.
  key(k_PGUP);
  atThisPoint([] { EXPECT_NE(viewTitle().find("relative sector:  0 "), std::string::npos) << viewTitle(); });
  key(c_END);
  key(k_PGDN);
  atThisPoint([] { EXPECT_NE(viewTitle().find("relative sector: 16383 "), std::string::npos) << viewTitle(); });
  key(k_ESCAPE);
  key(k_ESCAPE);
  (void)session(start);
}

namespace
{
std::vector<std::string> viewLines()
{
  std::vector<std::string> out;
  OVWINDOW                *w = ovwWindowData(ovwa->modality);
  // The line array ends with a null pointer. Blank lines are left out, so the first element is the
  // top line that has text.
  for (ULONG i = 0; (w != nullptr) && (w->tv.lines != nullptr) && (w->tv.lines[i] != nullptr); i++)
  {
    if (w->tv.lines[i][0] != 0)
    {
      out.push_back(w->tv.lines[i]);
    }
  }
  return out;
}

void expectTop(const char *offset, const char *what)
{
  atThisPoint([=] {
    std::vector<std::string> lines = viewLines();
    ASSERT_FALSE(lines.empty()) << what;
    // Compares the first 8 characters, which are the whole offset in 16 and 32-bit mode; 64-bit
    // lines start with 12 digits and need their own check.
    EXPECT_EQ(lines[0].substr(0, 8), offset) << what << ": " << lines[0];
  });
}
}

TEST_F(HexEdit, DisassemblyStepsCallsAndSaves)
{
  // CALL 5; NOP; NOP; RET; JMP [0x7c00]
  sh("printf '\\350\\002\\000\\220\\220\\303\\377\\046\\000\\174' > code.bin && truncate -s 512 code.bin && "
     "mkfs.fat -C -F 16 v.img 16384 >/dev/null");
  key(k_UP);
  key(k_LEFT);
  expectTop("00000000", "nothing before the object's first byte");
  // The call at 0 is 3 bytes long with a displacement of 2, so its target is 3 + 2 = 5. The RET
  // found there goes back to 3, the byte after the call.
  key(k_F5);
  expectTop("00000005", "the call followed");
  key(k_F5);
  expectTop("00000003", "the RET returned after the call");
  key(k_DOWN);
  key(k_DOWN);
  // Three steps from offset 3 pass the NOP at 4 and the RET at 5 and reach the jump at 6.
  key(k_DOWN);
  key(k_F5);
  key(k_ENTER);
  expectTop("00000006", "a jump through memory is not followed");
  // The stack takes 99 locations, so the hundredth press brings up the error box, which the Enter
  // after the loop closes.
  for (int i = 0; i < 100; i++)
  {
    key('p');
  }
  key(k_ENTER);
  atThisPoint([] { EXPECT_NE(viewTitle().find("Stack:99"), std::string::npos) << viewTitle(); });
  key(k_ESCAPE);
  key(k_ESCAPE);
  (void)session("edit '" + dir_ + "code.bin' -v:1");
  EXPECT_TRUE(titled(" ERROR: invalid operand ")) << screenText();
  EXPECT_TRUE(titled(" ERROR: location stack full ")) << screenText();

  atThisPoint([] {
    EXPECT_EQ(viewTitle(), " 16 bits disassembly; LSN 0x0000000000 offset 0x003e Stack: 0 ");
  });
  key(k_F6);
  atThisPoint([] { EXPECT_EQ(viewTitle().substr(0, 8), " 32 bits") << viewTitle(); });
  key(k_F6);
  atThisPoint([] {
    EXPECT_EQ(viewTitle().substr(0, 8), " 64 bits") << viewTitle();
    EXPECT_EQ(viewLines()[0].substr(0, 14), "00000000003e  ") << "12 digits in 64-bit mode";
  });
  // The third press wraps from 64 back to 16 bits, the mode named in the saved file's first line.
  key(k_F6);
  key(k_F4);
  // The name is given without an extension; the listing is read back from disasm.asm.
  pickFile(dir_ + "disasm");
  key(k_ENTER);                              // the line count as offered
  key(k_ESCAPE);
  key(k_ESCAPE);
  titles().clear();
  (void)session("im -R- '" + dir_ + "v.img'#edit . -v:1 -p:0x3e");
  std::string asmText = qrntest::readFile(dir_ + "disasm.asm");
  // rfind with position 0 can match only at the start, so this tests that the file begins with the
  // header.
  EXPECT_EQ(asmText.rfind(";Disassembly : 16-bit x86 code at LSN 0x0000000000 offset:0x003e\n", 0), 0u) << asmText;
  EXPECT_NE(asmText.find("\n0000003e  "), std::string::npos) << asmText;
}

// Moves by one to four items in both directions keep every item holding
// the sectors it claims, whether it was read again or kept from before.
TEST_F(HexEdit, RingMovesKeepEachItemsOwnData)
{
  std::string start = disk() + "#edit 8 -s:2";
  // Must follow disk(), which rebuilds the image. Sectors 0 to 60 each get their own number as
  // text, for example S0000012 in sector 12, so a buffer's content tells which sector it came
  // from.
  sh("for i in $(seq 0 60); do printf 'S%07d' $i | dd of=d.img bs=512 seek=$i conv=notrunc status=none; done");
  atThisPoint([] {
    OVHEXEDIT *he = control();
    ASSERT_NE(he, nullptr);
    // Starting at LSN 8 with 2-sector items, the moves lead to 10, 16, 12, 20, 12, 10, 14, 8, 0
    // and 2. The furthest item in the ring, four past 20, ends at sector 29, well inside the
    // numbered range.
    const ULONG codes[] = {OVHE_CB_NEXT, OVHE_CB_NEXT3, OVHE_CB_PREV2, OVHE_CB_NEXT4, OVHE_CB_PREV4,
                           OVHE_CB_PREV, OVHE_CB_NEXT2, OVHE_CB_PREV3, OVHE_CB_TOSTART, OVHE_CB_NEXT};
    for (ULONG code : codes)
    {
      (void)qrnHexEdObjCallback(code, he);
      OVHEXEDBUF *ring[] = {he->pre4, he->pre3, he->pre2, he->prev, he->curr, he->next, he->nex2, he->nex3, he->nex4};
      for (OVHEXEDBUF *b : ring)
      {
        // Slots before the start of the disk hold no data, as after the move to the start, and
        // have nothing to compare.
        if (b->data == nullptr)
        {
          continue;
        }
        char want[32];
        snprintf(want, sizeof(want), "S%07llu", (unsigned long long)(b->offset / 512));
        EXPECT_EQ(std::string((const char *)b->data, 8), want) << "after code " << code;
        EXPECT_EQ(std::string((const char *)b->data + 512, 8).substr(0, 1), "S") << "its second sector";
      }
    }
    ovtHexEditPrepareBuf(he);                // as the control does after a move
  });
  key(k_ESCAPE);
  (void)session(start);
}

// Item size 0 is 4096 bytes' worth: one sector of a 4096-byte-sector disk.
TEST_F(HexEdit, DefaultItemOnLargeSectors)
{
  atThisPoint([] {
    ASSERT_NE(control(), nullptr);
    EXPECT_EQ(control()->curr->bps, 4096u);
    // One 4096-byte sector, where a fixed count of 8 sectors would have given 32768 bytes.
    EXPECT_EQ(control()->curr->size, 4096u);
    EXPECT_EQ(control()->next->offset, 4096u) << "the next item is the next sector";
  });
  key(k_ESCAPE);
  (void)session("attach 100 255 63 4096#disk 1#edit 0 -s:0");
}

namespace
{
std::vector<std::string> screenRows()
{
  std::vector<std::string> rows;
  std::string              text = screenText();
  for (size_t at = 0, end; at < text.size(); at = end + 1)
  {
    end = text.find('\n', at);
    // Turns npos into the text's length for a last row without a newline; otherwise end + 1 would
    // wrap to 0 and the loop would start over without end.
    end = (end == std::string::npos) ? text.size() : end;
    rows.push_back(text.substr(at, end - at));
  }
  return rows;
}
}

// Each alternate view, wider than the editor, once closed leaves the screen
// as it was: the windows below paint no line another one still covers in
// part, so the ends of the view's footer and border stayed beside the
// editor.  And the editor's footer, longer than its window, stops at the
// frame instead of running on into the shadow.
TEST_F(HexEdit, ClosedViewsLeaveNothingBehind)
{
  std::string start = disk() + "#edit 0";
  // The checks run later, inside session(), and share this string: the first fills it and the
  // others compare with it. Capturing the pointer by value gives them all the same one.
  auto        before = std::make_shared<std::string>();
  atThisPoint([before] {
    *before = screenText();
    for (const std::string &row : screenRows())
    {
      size_t undo = row.find("Alt-Z=UNDO");
      if (undo != std::string::npos)
      {
        EXPECT_EQ(row.find("ch", undo), std::string::npos) << row;
      }
    }
  });
  for (int views = 1; views <= 2; views++)
  {
    for (int i = 0; i < views; i++)
    {
      key(k_F2);                               // the disassembly, then the strings
    }
    // Makes sure a view really opened; otherwise the unchanged screen after Escape would prove
    // nothing.
    atThisPoint([before] { EXPECT_NE(screenText(), *before) << "a view is open"; });
    key(k_ESCAPE);
    atThisPoint([before, views] { EXPECT_EQ(screenText(), *before) << views << " view(s) opened and closed"; });
  }
  key(k_ESCAPE);
  (void)session(start);
}
