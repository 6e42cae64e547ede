// Boot-style 16-bit code and the listing the disassembler view makes of
// it, shared by the Linux test and the Windows build's test under wine, so
// that both builds of the decoder give the same lines.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "ui/disasm.h"
#include "ui/hexobjedit.h"

namespace disasmcase
{
// 38 bytes with jumps in both directions. Targets count from the end of the instruction: 74 0B at
// 0x11 goes to 0x13 + 0x0B = 0x1e, and EB F0 at 0x1c goes back 0x10 from 0x1e to 0xe.
const unsigned char code[] = {0xFA, 0x33, 0xC0, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB, 0x0E, 0x1F, 0xBE, 0x5B,
                              0x7C, 0xAC, 0x22, 0xC0, 0x74, 0x0B, 0x56, 0xB4, 0x0E, 0xBB, 0x07, 0x00, 0xCD,
                              0x10, 0x5E, 0xEB, 0xF0, 0x32, 0xE4, 0xCD, 0x16, 0xCD, 0x19, 0xEB, 0xFE};

// One string per instruction with offset, bytes, mnemonic, operands and the bytes as text, where
// unprintable ones become dots. The columns are compared literally, blanks included. It stops
// after offset 0x1e, before the end of the code, and the closing nullptr ends the loop in
// expected().
const char *const listing[] = {
  "00000000  fa                       CLI                                            ;.",
  "00000001  33c0                     XOR        AX, AX                              ;3.",
  "00000003  8ed0                     MOV        SS, AX                              ;..",
  "00000005  bc007c                   MOV        SP, 0x7c00                          ;..|",
  "00000008  fb                       STI                                            ;.",
  "00000009  0e                       PUSH       CS                                  ;.",
  "0000000a  1f                       POP        DS                                  ;.",
  "0000000b  be5b7c                   MOV        SI, 0x7c5b                          ;.[|",
  "0000000e  ac                       LODSB                                          ;.",
  "0000000f  22c0                     AND        AL, AL                              ;\".",
  "00000011  740b                     JZ         0x1e                                ;t.",
  "00000013  56                       PUSH       SI                                  ;V",
  "00000014  b40e                     MOV        AH, 0xe                             ;..",
  "00000016  bb0700                   MOV        BX, 0x7                             ;...",
  "00000019  cd10                     INT        0x10                                ;..",
  "0000001b  5e                       POP        SI                                  ;^",
  "0000001c  ebf0                     JMP        0xe                                 ;..",
  "0000001e  32e4                     XOR        AH, AH                              ;2.",
  nullptr,
};

// Result of one decode() call, holding copies, so it stays valid after the work buffers are freed.
struct Listing
{
  std::vector<std::string> lines;
  USHORT                   hexLength = 0;
  std::string              title;
  ULONG                    rc = 0;
};

// The view's first count lines from position over the editor's items (the
// record's userData is the object context), items of halfSize bytes.
inline Listing decode(OVHEXEDIT *he, ULONG halfSize, ULONG position, ULONG count)
{
  // The caller must have set userData to a QRNHEXEDOBJ, as it is used without a check.
  QRNHEXEDOBJ  *ho = (QRNHEXEDOBJ *)he->userData;
  QRNDISASMDATA da = {};

  da.halfSize = halfSize;
  da.position = position;
  da.maxLines = count;
  da.data     = (BYTE *)OvAllocMemory(2, da.halfSize);
  // An instruction takes at least one byte, so halfSize entries are enough for a half of halfSize
  // bytes.
  da.instr    = (_DecodedInst *)OvAllocMemory(da.halfSize, sizeof(_DecodedInst));
  da.text     = (char **)OvAllocMemory(da.halfSize + 1, sizeof(char *));
  da.block    = (char *)OvAllocMemory(da.halfSize, 512);
  for (ULONG i = 0; i < da.halfSize; i++)
  {
    // The line pointers share one block, 512 bytes per line, so freeing the block releases all the
    // text at once.
    da.text[i] = da.block + i * 512;
  }
  // Points at a local variable, which is why it is reset to null before returning.
  ho->viewData = &da;
  Listing out;
  char    title[QRN_DA_TITLE] = "";
  out.rc    = qrnReadDisAsm(he, FALSE, &out.hexLength, title);
  out.title = title;
  for (ULONG i = 0; i < count; i++)
  {
    // Copies the text out before the block is freed. Line pointers are set for halfSize lines, so
    // count must not be larger than that.
    out.lines.push_back(da.text[i]);
  }
  ho->viewData = nullptr;
  OvFreeMemory(da.data);
  OvFreeMemory(da.instr);
  OvFreeMemory(da.text);
  OvFreeMemory(da.block);
  return out;
}

// The first count lines of a one-sector item holding the code from position.
inline std::vector<std::string> lines(ULONG position, ULONG count)
{
  // The two following buffers stay empty, with no data and size 0, so the sector in curr is all
  // there is to decode.
  OVHEXEDBUF  curr = {}, next = {}, nex2 = {};
  OVHEXEDIT   he   = {};
  QRNHEXEDOBJ ho   = {};
  BYTE        sector[512] = {};

  // The rest of the sector stays zero behind the 38 bytes of code.
  memcpy(sector, code, sizeof(code));
  curr.data   = sector;
  curr.size   = 512;
  he.curr     = &curr;
  he.next     = &next;
  he.nex2     = &nex2;
  he.userData = &ho;
  ho.sectors  = 1;
  Listing got = decode(&he, 512, position, count);
  // A failed decode gives an empty list, which cannot equal the expected lines and so fails the
  // comparison.
  return (got.rc == rc_ok) ? got.lines : std::vector<std::string>{};
}

// The listing as a vector, to compare with lines(). Its size, 18, is also the number of lines to
// ask for from position 0.
inline std::vector<std::string> expected()
{
  std::vector<std::string> out;
  for (int i = 0; listing[i] != nullptr; i++)
  {
    out.push_back(listing[i]);
  }
  return out;
}
}
