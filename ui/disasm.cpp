// The disassembler view of the hex object editor: the bytes from the
// cursor as x86 instructions, decoded by diStorm, in the text viewer
// window class; follows jumps and calls over a location stack.
#include "ui/disasm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command/command.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/dump.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/filedlg.h"
#include "lib/window/msgbox.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"
#include "ui/hexobjedit.h"

namespace
{
constexpr ULONG  DA_HELP       = 2355;
constexpr ULONG  DA_HELP_SAVE  = 3185;
constexpr ULONG  DA_REREAD     = WM_USER + 7;    // mp1: reread the editor's items first
// Size of one line's slot in da->block; the popup allocates and qrnDisAssemble formats with this
// same limit.
constexpr ULONG  DA_LINE       = 512;
constexpr ULONG  DA_PROMPT     = 0x6000;

// Index of the code size: 0, 1 and 2 stand for 16, 32 and 64 bits, since 16u << daBits gives the
// printed number. It is also cast straight to diStorm's _DecodeType. Like daOrigin it lives
// outside the popup, so both settings are still there when the view is opened again.
ULONG daBits   = 0;
ULN64 daOrigin = 0;

QRNHEXEDOBJ *daObj(const OVHEXEDIT *he) { return (he != nullptr) ? (QRNHEXEDOBJ *)he->userData : nullptr; }
// Gives nullptr outside qrnDisAsmPopup's dialog, because viewData is set only while that runs.
QRNDISASMDATA *daData(const OVHEXEDIT *he)
{
  QRNHEXEDOBJ *ho = daObj(he);

  return (ho != nullptr) ? (QRNDISASMDATA *)ho->viewData : nullptr;
}

ULONG daBps() { return qrntGetSectorSize(qrntGetDefaultStore()); }

// Column of the instruction bytes: 8 offset digits and two blanks make 10, the 12 digits of 64-bit
// mode make 14. It has to follow the line format in qrnDisAssemble.
int daMarkCol() { return (daBits == 2) ? 14 : 10; }

// Displayed offset of a byte of the current item.
ULN64 daOffset(const QRNHEXEDOBJ *ho, ULONG position)
{
  // With origin 0, startSn 100, thisSn 102, 512-byte sectors and position 5 this gives 2 * 512 + 5
  // = 1029. The difference is taken signed, as thisSn can lie below startSn.
  return daOrigin + (ULN64)((LLONG)(ho->thisSn - ho->startSn) * (LLONG)daBps()) + position;
}

void daRepaint(OVWHANDLE hwnd) { (void)ovwInvalidateWindow(hwnd, TRUE, FALSE); }

// A mark size of 0 means no mark, which lets qrnDisasmSetMarkRepaint mark the top instruction
// again.
void daClearMark(OVWHANDLE hwnd)
{
  OVWINDOW *w = ovwWindowData(hwnd);

  if (w != nullptr)
  {
    w->tv.markSize = 0;
  }
}

// Decodes the bytes already in da->data. This is enough when only the position, the code size or
// the origin changed; a new thisSn needs daReread.
ULONG daRedecode(OVWHANDLE hwnd, OVHEXEDIT *he)
{
  QRNDISASMDATA *da  = daData(he);
  USHORT         len = 0;
  ULONG          rc  = qrnDisAssemble(he, da->maxLines, &len, da->title);

  qrnDisasmSetMarkRepaint(hwnd, len);
  return rc;
}

ULONG daReread(OVWHANDLE hwnd, OVHEXEDIT *he)
{
  QRNDISASMDATA *da  = daData(he);
  USHORT         len = 0;
  ULONG          rc  = qrnReadDisAsm(he, TRUE, &len, da->title);

  qrnDisasmSetMarkRepaint(hwnd, len);
  return rc;
}

// Posts instead of reading at once, so da->instr keeps its contents until the current message is
// done. daStep relies on this, as it holds a reference to the top instruction across daJump.
void daPostReread(OVWHANDLE hwnd) { (void)ovwPostMsg(hwnd, DA_REREAD, (void *)1, nullptr); }

void daBox(const char *title, const char *fmt, const char *arg)
{
  char text[2048];

  // The finished text goes on through "%s", so a percent sign in a file name or operand is not
  // taken as a format.
  snprintf(text, sizeof(text), fmt, arg);
  (void)OvNamedMessage(!qrna->batch, 0, title, "%s", text);
}

void daInvalidLocation(ULN64 target)
{
  (void)OvNamedMessage(!qrna->batch, 0, " ERROR: invalid location ",
                       "Location is BEYOND the end of the opened object\n\nCan not change to location 0x0%llx",
                       (unsigned long long)target);
}

// Makes the instruction at an absolute offset the top line; FALSE when it
// lies outside the object.
BOOL daJump(OVWHANDLE hwnd, OVHEXEDIT *he, ULN64 target)
{
  QRNHEXEDOBJ   *ho  = daObj(he);
  QRNDISASMDATA *da  = daData(he);
  // A target below the origin turns negative here and is refused, so jumps reach no byte before
  // startSn.
  LLONG          rel = (LLONG)(target - daOrigin);

  if ((rel < 0) || (da->halfSize == 0))
  {
    daInvalidLocation(target);
    return FALSE;
  }
  // Splits the distance into whole items and a rest: with halfSize 0x1000, a distance of 0x1234
  // gives item 1 and position 0x234.
  ULN64 k  = (ULN64)rel / da->halfSize;
  ULN64 sn = ho->startSn + k * ho->sectors;

  if (sn >= qrnHexObjSectors(ho))
  {
    daInvalidLocation(target);
    return FALSE;
  }
  ho->thisSn   = sn;
  da->position = (ULONG)((ULN64)rel % da->halfSize);
  daPostReread(hwnd);
  return TRUE;
}

// FALSE when the stack is full; the offset is then not stored and the caller tells the user.
BOOL daPush(QRNDISASMDATA *da, ULN64 offset)
{
  if (da->depth >= QRN_DA_STACK)
  {
    return FALSE;
  }
  da->stack[da->depth++] = offset;
  return TRUE;
}

// The text stays inside the decoded instruction, so the pointer shows other text once that entry
// is decoded again.
const char *daText(const _WString &s) { return (const char *)s.p; }

// Follows the top instruction: a return, or a forced pop, goes to the last stacked offset, a jump
// or call to its operand, and anything else moves one line down. Conditional jumps are followed as
// if taken.
void daStep(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL pop)
{
  QRNDISASMDATA      *da = daData(he);
  const _DecodedInst &top = da->instr[0];
  const char         *mn  = daText(top.mnemonic);

  // Three characters are compared so that longer names such as RETF count as returns too.
  if (pop || (strncmp(mn, "RET", 3) == 0))
  {
    if (da->depth == 0)
    {
      (void)OvNamedMessage(!qrna->batch, 0, " ERROR: location stack empty ",
                           "Location stack is empty!\n\nNo <F5> on previous CALL instruction or a manual "
                           "<Ctrl>+<P> was issued");
      return;
    }
    // The entry is taken off before the jump, so it is gone even when daJump refuses the location.
    da->depth--;
    (void)daJump(hwnd, he, da->stack[da->depth]);
    return;
  }
  if ((mn[0] == 'J') || (strcmp(mn, "CALL") == 0))
  {
    const char *op = daText(top.operands);
    char       *end = nullptr;

    // strtoull sets errno on overflow but never clears it, so an older error would otherwise
    // reject a good operand.
    errno = 0;
    ULN64 to = strtoull(op, &end, 16);

    // Only a plain hexadecimal address passes. Far pointers and memory operands fail on their
    // punctuation; a register such as EAX fails because the number ends at the X, leaving *end
    // nonzero.
    if ((strpbrk(op, ":,[") != nullptr) || (op[0] == 0) || (end == op) || (*end != 0) || (errno != 0))
    {
      daBox(" ERROR: invalid operand ", "Unsupported operand format:\n\n      '%s'", op);
      return;
    }
    // The return address is the byte after the call: a 3-byte CALL at 0x100 pushes 0x103. A full
    // stack is reported, but the call is still followed.
    if ((strcmp(mn, "CALL") == 0) && !daPush(da, top.offset + top.size))
    {
      (void)OvNamedMessage(!qrna->batch, 0, " ERROR: location stack full ",
                           "Location stack is FULL!\n\nCan not push the return address 0x0%llx for <F5> on RET "
                           "instruction",
                           (unsigned long long)(top.offset + top.size));
    }
    (void)daJump(hwnd, he, to);
    return;
  }
  (void)ovwPostMsg(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)k_DOWN);
}

// Advances the top line by w bytes, into the next item when needed.
void daForward(OVWHANDLE hwnd, OVHEXEDIT *he, ULONG w)
{
  QRNHEXEDOBJ   *ho   = daObj(he);
  QRNDISASMDATA *da   = daData(he);
  ULN64          last = qrnHexObjLastStart(ho, ho->sectors);

  daClearMark(hwnd);
  // Still inside the current item, so its bytes need no reading.
  if (da->position + w < da->halfSize)
  {
    da->position += w;
    (void)daRedecode(hwnd, he);
  }
  else if (ho->thisSn < last)
  {
    // The rest carries over into the next item: position 510 plus 5 with halfSize 512 becomes 3.
    da->position = da->position + w - da->halfSize;
    ho->thisSn += ho->sectors;
    (void)daReread(hwnd, he);
  }
  else
  {
    // Nothing follows the last item, so the view stops at its final byte.
    ho->thisSn   = last;
    da->position = da->halfSize - 1;
    (void)daRedecode(hwnd, he);
  }
}

// Scrolling back has to find instruction boundaries before the top line:
// it steps back and decodes until the old top line shows up at line m.
void daBack(OVWHANDLE hwnd, OVHEXEDIT *he, int m)
{
  QRNHEXEDOBJ   *ho = daObj(he);
  QRNDISASMDATA *da = daData(he);

  // A page of a single line asks for 0 lines back, which leaves the view alone.
  if (m <= 0)
  {
    return;
  }
  ULN64 oldOffset = da->instr[0].offset;
  char  oldText[DA_LINE];
  ULONG startPos = da->position;
  ULN64 startSn  = ho->thisSn;

  // A copy is needed, as each trial decode below overwrites da->text.
  snprintf(oldText, sizeof(oldText), "%s", da->text[0]);
  // An x86 instruction has at most 15 bytes, so m of them lie within 15 * m bytes. If no start
  // matches in these tries, the view stays where the last one left it.
  for (int attempt = 0; attempt < 15 * m; attempt++)
  {
    // Every instruction has at least one byte, so the first step can be m bytes without passing
    // the wanted start; after that it goes byte by byte.
    ULONG step = (attempt == 0) ? (ULONG)m : 1;

    if (da->position >= step)
    {
      da->position -= step;
      (void)qrnDisAssemble(he, da->maxLines, nullptr, da->title);
    }
    else if (ho->thisSn != 0)
    {
      // The unsigned subtraction may wrap, and adding halfSize brings it back: position 2, step 5
      // and halfSize 512 give 509 in the item before.
      da->position = da->position - step + da->halfSize;
      ho->thisSn   = (ho->thisSn > ho->sectors) ? ho->thisSn - ho->sectors : 0;
      if (qrnReadDisAsm(he, TRUE, nullptr, da->title) != rc_ok)
      {
        break;
      }
    }
    else if (da->position == 0)
    {
      break;
    }
    else
    {
      da->position = 0;
      (void)qrnDisAssemble(he, da->maxLines, nullptr, da->title);
    }
    // Offset and text must both match, so that the old top line is really the same instruction at
    // line m. The first test keeps m within the decoded lines.
    if (((ULONG)m < da->maxLines) && (da->instr[m].offset == oldOffset) && (strcmp(da->text[m], oldText) == 0))
    {
      break;
    }
  }
  // A mark belongs to the lines as they were; it is dropped only if the top line moved.
  if ((da->position != startPos) || (ho->thisSn != startSn))
  {
    daClearMark(hwnd);
  }
  qrnDisasmSetMarkRepaint(hwnd, (USHORT)da->instr[0].instructionHex.length);
}

// value carries the proposed text in and the entered text out.
BOOL daPrompt(const char *title, const char *text, char *value)
{
  ULONG button = ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr, text, title, 0, DA_PROMPT, 50, value);

  return (button != OVW_MBID_CANCEL) ? TRUE : FALSE;
}

void daSave(OVWHANDLE hwnd, OVHEXEDIT *he)
{
  QRNHEXEDOBJ   *ho = daObj(he);
  QRNDISASMDATA *da = daData(he);
  char           name[OVFD_RESULT_SIZE];

  if (!ovwSaveAsFileDialog("*.asm", nullptr, "disasm", DA_HELP_SAVE, nullptr,
                           " Specify file for saving the disassembly to ", name))
  {
    return;
  }
  (void)OvFnameExtension(name, "asm");
  FILE *f = fopen(name, "w");

  if (f == nullptr)
  {
    if (qrna->batch)
    {
      OvPrint("Assembly file '%s' cannot be created\n", name);
    }
    else
    {
      daBox(" ERROR: file create failed ", "Assembly file '%s' cannot be created\n", name);
    }
    return;
  }
  char  text[2048];
  char  value[64];
  // Cancelling the prompt does not cancel the save: this screenful is then written.
  ULONG count = da->maxLines;

  snprintf(text, sizeof(text), "Specify number of lines to be disassembled into file '%s',\nrange 1 .. %u", name,
           da->halfSize);
  snprintf(value, sizeof(value), "%u", da->maxLines);
  if (daPrompt(" Lines to disassmble ", text, value))
  {
    // Text that is no number gives 0, which writes the header lines alone. The cap is halfSize
    // because da->text and da->instr have that many entries.
    count = (ULONG)std::min<ULN64>(strtoull(value, nullptr, 10), da->halfSize);
  }
  ULONG store = qrntGetDefaultStore();
  char  desc[512];

  snprintf(desc, sizeof(desc), "%s",
           (sti[store].Type == QRNST_RAWFILE) ? qrntStoreDescription2(store, nullptr)
                                              : qrntStoreDescription1(store, nullptr));
  BOOL ok = fprintf(f, ";Disassembly : %u-bit x86 code at LSN 0x%10.10llx offset:0x%4.4x\n", 16u << daBits,
                    (unsigned long long)ho->thisSn, da->position) > 0;

  // Once a write fails, ok stays FALSE and the && skips the later ones. The length test keeps desc
  // + 10 inside the string.
  ok = ok && fprintf(f, (sti[store].Type == QRNST_RAWFILE) ? ";From object : %s\n" : ";From Object : %s\n",
                     (strlen(desc) > 10) ? desc + 10 : "") > 0;
  ok = ok && fprintf(f, ";Generated by: %s %s; %s\n;\n", QrnPlatformText, QrnVersionDate, QrnNotice) > 0;
  // Lines up to maxLines are decoded already. The null arguments leave the window title and the
  // mark length untouched.
  if (count > da->maxLines)
  {
    (void)qrnDisAssemble(he, count, nullptr, nullptr);
  }
  for (ULONG i = 0; ok && (i < count) && (da->text[i] != nullptr); i++)
  {
    if (da->text[i][0] != 0)
    {
      ok = fprintf(f, "%s\n", da->text[i]) > 0;
    }
  }
  // fclose comes first in the expression so that it runs even after a failed write; its result
  // also counts, since buffered data may only reach the disk here.
  ok = (fclose(f) == 0) && ok;
  if (!ok)
  {
    if (qrna->batch)
    {
      OvPrint("Error writing to '%s', disk might be full\n", name);
    }
    else
    {
      daBox(" ERROR: write file failed ", "Error writing to '%s', disk might be full\n", name);
    }
  }
  daRepaint(hwnd);
}

void daGoto(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL origin)
{
  QRNDISASMDATA *da = daData(he);
  char           value[64];

  snprintf(value, sizeof(value), "0x0%llx", (unsigned long long)(origin ? daOrigin : da->instr[0].offset));
  if (!daPrompt(origin ? " Set assembler origin " : " Jump to absolute location ",
                origin ? "Specify an absolute, hexadecimal value to use as the new origin"
                       : "Specify an absolute, hexadecimal location to jump to",
                value))
  {
    return;
  }
  // Base 16 accepts the value with or without 0x; text that is no number gives 0.
  ULN64 v = strtoull(value, nullptr, 16);

  if (origin)
  {
    // The origin only renumbers the view: sector and position stay, and the same bytes are decoded
    // with new offsets.
    daOrigin = v;
    (void)daRedecode(hwnd, he);
  }
  else
  {
    (void)daJump(hwnd, he, v);
  }
}
}

void qrnDisAsmTitle(const QRNHEXEDOBJ *ho, char *title)
{
  // A null title is allowed, as daSave passes one; any other must have room for QRN_DA_TITLE
  // characters.
  if ((ho == nullptr) || (title == nullptr) || (ho->viewData == nullptr))
  {
    return;
  }
  const QRNDISASMDATA *da = (const QRNDISASMDATA *)ho->viewData;

  snprintf(title, QRN_DA_TITLE, " %u bits disassembly; LSN 0x%10.10llx offset 0x%4.4x Stack:%2u ", 16u << daBits,
           (unsigned long long)ho->thisSn, da->position, da->depth);
}

// diStorm's text names PUSHA, POPA, PUSHF, POPF and IRET the same whatever
// the operand size; an operand-size prefix in 16-bit code makes them the
// 32-bit forms, which listings elsewhere name with their D.  The mnemonic
// otherwise.
static const char *daSizedMnemonic(const BYTE *bytes, ULONG size, const char *mnemonic)
{
  static const struct
  {
    BYTE        opcode;
    const char *plain, *dword;
  } sized[] = {
    {0x60, "PUSHA", "PUSHAD"}, {0x61, "POPA", "POPAD"}, {0x9C, "PUSHF", "PUSHFD"},
    {0x9D, "POPF", "POPFD"},   {0xCF, "IRET", "IRETD"},
  };
  BOOL  opsize = FALSE;
  ULONG i      = 0;

  // Walks over the prefixes so that i ends on the opcode. Outside 16-bit mode the loop does not
  // run, opsize stays FALSE and the mnemonic comes back unchanged.
  for (; (i < size) && (daBits == 0); i++)
  {
    BYTE b = bytes[i];
    if (b == 0x66)
    {
      opsize = TRUE;
    }
    else if ((b != 0x67) && (b != 0xF0) && (b != 0xF2) && (b != 0xF3) && (b != 0x2E) && (b != 0x36) &&
             (b != 0x3E) && (b != 0x26) && (b != 0x64) && (b != 0x65))
    {
      break;
    }
  }
  for (const auto &f : sized)
  {
    // The bytes 66 60 set opsize and leave i at 1, so PUSHA becomes PUSHAD. Testing i against size
    // covers an instruction made of prefixes alone.
    if (opsize && (i < size) && (bytes[i] == f.opcode) && (strcmp(mnemonic, f.plain) == 0))
    {
      return f.dword;
    }
  }
  return mnemonic;
}

// Decodes up to count instructions from da->position into da->instr and writes one text line for
// each. It reads no sectors, so da->data must have been filled by qrnReadDisAsm.
ULONG qrnDisAssemble(OVHEXEDIT *he, ULONG count, USHORT *hexLength, char *title)
{
  QRNHEXEDOBJ   *ho = daObj(he);
  QRNDISASMDATA *da = daData(he);
  unsigned int   used = 0;

  ENTER();
  if (da == nullptr)
  {
    RETURN(0);
  }
  count = std::min(count, da->halfSize);
  // Handing diStorm the displayed offset as the code address makes branch targets come out in the
  // same numbering, which is what daStep passes to daJump.
  ULN64         base = daOffset(ho, da->position);
  _DecodeResult res  = DECRES_NONE;

  if (count != 0)
  {
    // The length reaches to the end of the second half, so an instruction that starts in this item
    // and ends in the next is decoded whole.
    res = distorm_decode(base, da->data + da->position, (int)(2 * da->halfSize - da->position),
                         (_DecodeType)daBits, da->instr, count, &used);
  }
  int digits = (daBits == 2) ? 12 : 8;

  for (ULONG i = 0; i < count; i++)
  {
    char *line = da->text[i];

    // An empty line marks the end of the decoded instructions; the double-click code counts up to
    // it.
    if (i >= used)
    {
      line[0] = 0;
      continue;
    }
    const _DecodedInst &in    = da->instr[i];
    // Turns the displayed offset back into an index into da->data.
    LLONG               start = (LLONG)(in.offset - base) + da->position;

    // The limit of 63 leaves room for the terminating zero in bytes; the other tests keep the copy
    // inside da->data.
    if ((in.size > 63) || (start < 0) || (start + in.size >= 2 * (LLONG)da->halfSize))
    {
      snprintf(line, DA_LINE, "-error!-");
      continue;
    }
    char bytes[64];

    // One cell per byte, as the hex editor's character column shows them:
    // a terminal drops the bytes it cannot show, and the column would no
    // longer match the instruction's bytes.
    for (ULONG b = 0; b < in.size; b++)
    {
      bytes[b] = OvPrintable((char)da->data[start + b]);
    }
    bytes[in.size] = 0;
    snprintf(line, DA_LINE, "%0*llx  %-24s %-10s %-35s ;%s", digits, (unsigned long long)in.offset,
             daText(in.instructionHex), daSizedMnemonic(da->data + start, in.size, daText(in.mnemonic)),
             daText(in.operands), bytes);
  }
  // Clears what a longer decode left behind, such as the one daSave makes for a large line count.
  for (ULONG i = count; i < da->halfSize; i++)
  {
    da->text[i][0] = 0;
  }
  if (hexLength != nullptr)
  {
    *hexLength = (used != 0) ? (USHORT)da->instr[0].instructionHex.length : 0;
  }
  qrnDisAsmTitle(ho, title);
  // DECRES_MEMORYERR only says that the instruction array was filled before the bytes ran out, the
  // usual case here because count is limited.
  RETURN((((res == DECRES_SUCCESS) || (res == DECRES_MEMORYERR)) && (count > 0)) ? rc_ok : rc_invalid_data);
}

ULONG qrnReadDisAsm(OVHEXEDIT *he, BOOL reread, USHORT *hexLength, char *title)
{
  QRNHEXEDOBJ   *ho = daObj(he);
  QRNDISASMDATA *da = daData(he);

  ENTER();
  if ((he == nullptr) || (da == nullptr))
  {
    RETURN(0);
  }
  if (reread)
  {
    ULONG rc = qrnReadAllBuffers(ho->thisSn, ho->sectors, 0, he);

    // On a read error da->data and the old lines stay, and *hexLength is not set, so callers that
    // start it at 0 get no new mark.
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  // Zeros stand in for an item that has no data, so no bytes of an earlier item are decoded in its
  // place.
  memset(da->data, 0, 2 * (size_t)da->halfSize);
  if (he->curr->data != nullptr)
  {
    memcpy(da->data, he->curr->data, da->halfSize);
  }
  if (he->next->data != nullptr)
  {
    memcpy(da->data + da->halfSize, he->next->data, da->halfSize);
  }
  RETURN(qrnDisAssemble(he, da->maxLines, hexLength, title));
}

void qrnDisasmSetMarkRepaint(OVWHANDLE hwnd, USHORT hexLength)
{
  OVWINDOW *w = ovwWindowData(hwnd);

  if ((w != nullptr) && (hexLength != 0))
  {
    // Recognizes a mark set by this function, by its line, column and size, and lets it follow the
    // new top instruction. A mark placed elsewhere by the user is kept.
    BOOL automatic = (w->tv.markLine == 0) && (w->tv.markSize <= 24) && (w->tv.markLines == 1) &&
                     (w->tv.markCol == daMarkCol());

    if ((w->tv.markSize == 0) || automatic)
    {
      w->tv.markLine  = 0;
      w->tv.markCol   = (int16_t)daMarkCol();
      w->tv.markSize  = (int16_t)hexLength;
      w->tv.markLines = 1;
    }
  }
  daRepaint(hwnd);
}

ULONG qrnDisAsmDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVHEXEDIT     *he = (OVHEXEDIT *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);
  QRNHEXEDOBJ   *ho = daObj(he);
  QRNDISASMDATA *da = daData(he);

  if (he == nullptr)
  {
    return OVW_RC_BADHANDLE;
  }
  if (da == nullptr)
  {
    return 0;
  }
  switch (msg)
  {
    case WM_INITDLG:
      (void)ovwDefDlgProc(hwnd, msg, mp1, mp2);
      (void)ovwPostMsg(hwnd, DA_REREAD, (void *)(uintptr_t)((he->curr->data == nullptr) ? 1 : 0), nullptr);
      return 0;

    case DA_REREAD:
    {
      USHORT len = 0;

      daClearMark(hwnd);
      (void)qrnReadDisAsm(he, mp1 != nullptr, &len, da->title);
      qrnDisasmSetMarkRepaint(hwnd, len);
      return 0;
    }
    case WM_BUTTONDBLCLK:
    {
      OVWINDOW *w   = ovwWindowData(hwnd);
      int       row = ovwMp1Row(mp1) - w->client.top + (int)w->tv.topLine;
      unsigned  used = 0;

      // Entries of da->instr behind the last filled line may be left from an earlier decode, so
      // only filled lines can be jumped to.
      for (ULONG i = 0; (i < da->maxLines) && (da->text[i] != nullptr) && (da->text[i][0] != 0); i++)
      {
        used = i + 1;
      }
      if ((row >= 0) && ((unsigned)row < used))
      {
        (void)daJump(hwnd, he, da->instr[row].offset);
      }
      return 0;
    }
    case WM_CHAR:
    {
      OVWINDOW *w    = ovwWindowData(hwnd);
      ULN64     last = qrnHexObjLastStart(ho, ho->sectors);

      switch ((ULONG)(uintptr_t)mp2)
      {
        case k_UP:   daBack(hwnd, he, 1);                      return 0;
        // Going back lines - 1 puts the old top line at the bottom of the page.
        case k_PGUP: daBack(hwnd, he, (int)da->lines - 1);     return 0;
        // At least one byte, so that the view still moves when the size is 0.
        case k_DOWN: daForward(hwnd, he, std::max(1u, da->instr[0].size)); return 0;
        case k_PGDN:
        {
          // Counts the rows of the window as it is now, since its size can change while the view
          // is open.
          ULONG rows = (ULONG)(w->client.bottom - w->client.top);
          ULONG w2   = 0;

          for (ULONG i = 0; (i < rows) && (i < da->maxLines); i++)
          {
            w2 += da->instr[i].size;
          }
          daForward(hwnd, he, std::max(1u, w2));
          return 0;
        }
        case k_LEFT:
          daClearMark(hwnd);
          // Left and right move by single bytes, not instructions, so the user can shift the
          // decoding onto the right boundary.
          if (da->position > 0)
          {
            da->position--;
            (void)daRedecode(hwnd, he);
          }
          else if (ho->thisSn != 0)
          {
            ho->thisSn   = (ho->thisSn > ho->sectors) ? ho->thisSn - ho->sectors : 0;
            da->position = da->halfSize - 1;
            (void)daReread(hwnd, he);
          }
          return 0;
        case k_RIGHT:
          daClearMark(hwnd);
          if (da->position + 1 < da->halfSize)
          {
            da->position++;
            (void)daRedecode(hwnd, he);
          }
          else if (ho->thisSn < last)
          {
            da->position = 0;
            ho->thisSn += ho->sectors;
            (void)daReread(hwnd, he);
          }
          return 0;
        case k_HOME:
          daClearMark(hwnd);
          da->position = 0;
          (void)daRedecode(hwnd, he);
          return 0;
        case k_END:
          daClearMark(hwnd);
          da->position = da->halfSize - 1;
          (void)daRedecode(hwnd, he);
          return 0;
        case c_HOME:
          daClearMark(hwnd);
          ho->thisSn   = ho->startSn;
          da->position = 0;
          daPostReread(hwnd);
          return 0;
        case a_PGUP:
          // Goes back one item and keeps the position in it: with 8 sectors per item, 20 becomes
          // 12 and 5 becomes 0.
          ho->thisSn = (ho->thisSn > ho->sectors) ? ho->thisSn - ho->sectors : 0;
          daPostReread(hwnd);
          return 0;
        case a_PGDN:
          ho->thisSn = std::min(ho->thisSn + ho->sectors, last);
          daPostReread(hwnd);
          return 0;
        case 'p':
        case 'P':
          if (!daPush(da, da->instr[0].offset))
          {
            (void)OvNamedMessage(!qrna->batch, 0, " ERROR: location stack full ",
                                 "Location stack is FULL!\n\nCan not push location 0x0%llx for <Alt>+<P> pop/return",
                                 (unsigned long long)da->instr[0].offset);
          }
          // Nothing is decoded here, so the stack depth in the title has to be refreshed by hand.
          qrnDisAsmTitle(ho, da->title);
          daRepaint(hwnd);
          return 0;
        case a_P: daStep(hwnd, he, TRUE);   return 0;
        case k_F5: daStep(hwnd, he, FALSE); return 0;
        case c_G: daGoto(hwnd, he, FALSE);  return 0;
        case c_O: daGoto(hwnd, he, TRUE);   return 0;
        case k_F6:
          daBits = (daBits + 1) % 3;
          // The bytes column moves with the code size. The mark must move before daRedecode, or it
          // would no longer be recognized as the automatic one.
          if ((w->tv.markSize != 0) && (w->tv.markLine == 0) && (w->tv.markLines == 1))
          {
            w->tv.markCol = (int16_t)daMarkCol();
          }
          (void)daRedecode(hwnd, he);
          return 0;
        case a_U:
          daClearMark(hwnd);
          (void)daRedecode(hwnd, he);
          return 0;
        case k_F2: (void)ovwDismissDlg(hwnd, QRN_HE_NEXTVIEW); return 0;
        case k_F3: (void)ovwDismissDlg(hwnd, OVHE_LEAVE_ALL);  return 0;
        case k_F4: daSave(hwnd, he);                           return 0;
        case a_F5:
        case a_F10:
          (void)ovwDefDlgProc(hwnd, msg, mp1, mp2);
          daPostReread(hwnd);
          return 0;
        default:
        {
          ULONG rc = ovwDefDlgProc(hwnd, msg, mp1, mp2);

          daRepaint(hwnd);
          return rc;
        }
      }
    }
    default:
      return ovwDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

ULONG qrnDisAsmPopup(OVHEXEDIT *he)
{
  QRNHEXEDOBJ    *ho = daObj(he);
  QRNALTVIEWPLACE place;

  ENTER();
  if ((ho == nullptr) || !qrnAltViewPlace(he, QRN_HEV_DISASM, &place))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  QRNDISASMDATA da = {};

  // a cursor shown in the item before the current one starts at its first byte
  da.position = (ULONG)std::max(0, he->posCurBuf + he->posCursor);
  // One item in bytes; da.data holds two, the current item and the one after it.
  da.halfSize = ho->sectors * daBps();
  da.maxLines = place.deskRows;
  da.lines    = place.lines;
  da.data     = (BYTE *)OvAllocMemory(2, da.halfSize);
  da.instr    = (_DecodedInst *)OvAllocMemory(da.halfSize, sizeof(_DecodedInst));
  da.stack    = (ULN64 *)OvAllocMemory(QRN_DA_STACK, sizeof(ULN64));
  da.text     = (char **)OvAllocMemory(da.halfSize + 1, sizeof(char *));
  da.block    = (char *)OvAllocMemory(da.halfSize, DA_LINE);
  // Stays the result if an allocation fails or no window is created.
  ULONG rc    = rc_alloc_error;

  if ((da.data != nullptr) && (da.instr != nullptr) && (da.stack != nullptr) && (da.text != nullptr) &&
      (da.block != nullptr))
  {
    for (ULONG i = 0; i < da.halfSize; i++)
    {
      da.text[i] = da.block + (size_t)i * DA_LINE;
    }
    da.position   = std::min(da.position, da.halfSize - 1);
    // Points to a local variable, so it must be cleared again before this function returns.
    ho->viewData  = &da;
    qrnDisAsmTitle(ho, da.title);
    snprintf(da.footer, sizeof(da.footer),
             "F1=Help F2=NextView F4=Save F5=Step F6=Bits F12=Minimize Alt+F10=Maximize");
    OVWHANDLE win = qrnAltViewWindow(&place, DA_HELP, da.title, da.footer, da.text, (int16_t)daMarkCol(), 2);

    if (win != 0)
    {
      rc = ovwDlgBox(OVW_DESKTOP, OVW_DESKTOP, qrnDisAsmDlgProc, win, he);
      TRACES(30, "disassembly result %u\n", rc);
      // An ordinary close hands the place back to the editor and returns 0; higher codes, such as
      // the one for the next view, go to the caller unchanged.
      if (rc <= OVW_DLG_CANCEL)
      {
        // Reverses the sum made on entry: position 40 with posCurBuf 16 puts the cursor at 24. The
        // top instruction becomes the editor's mark.
        he->posCursor = (int32_t)da.position - he->posCurBuf;
        he->markStart = (int32_t)da.position;
        he->markSize  = (int32_t)da.instr[0].size;
        he->markBase  = he->curr->offset;
        rc            = 0;
      }
    }
    ho->viewData = nullptr;
  }
  OvFreeMemory(da.data);
  OvFreeMemory(da.instr);
  OvFreeMemory(da.stack);
  OvFreeMemory(da.text);
  OvFreeMemory(da.block);
  RETURN(rc);
}
