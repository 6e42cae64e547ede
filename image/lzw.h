// Buffer-to-buffer LZW with variable code width (9 up to the method's
// maximum), a clear code when the ratio worsens and an explicit end code.
// One work handle serves any number of buffers; its tables stay allocated
// between calls.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_UL_TAG       = 0xFACEFEED;
constexpr ULONG QRN_UL_DEAD      = 0xDEADBEEF;
constexpr ULONG QRN_UL_METHOD    = 12;           // the method every image uses
constexpr ULONG QRN_UL_STACK     = 64000;        // bytes of the decode stack

constexpr USHORT QRN_UL_CLEAR    = 256;
constexpr USHORT QRN_UL_END      = 257;
constexpr USHORT QRN_UL_FIRST    = 258;

struct QRNULWORK
{
  ULONG   tag;
  ULONG   method;
  USHORT  width;
  USHORT  maxCode;
  USHORT  maxWidth;
  ULONG   bytesIn;
  ULONG   bytesOut;
  ULONG   checkpoint;
  USHORT  inBits;
  USHORT  outBits;
  ULONG   inBuf;
  ULONG   outBuf;
  USHORT  tableSize;
  ULN64  *dict;                                  // compressor's hash of assigned codes
  ULONG   dictSize;                              // entries in dict, a power of two
  USHORT  dictGen;                               // entries of other generations are free
  USHORT *prefix;
  BYTE   *append;
  BYTE   *stack;                                 // decompressor only
  USHORT *length;                                // decompressor: bytes of each code's string
  const BYTE **start;                            // decompressor: where it first came out
  ULONG  *dict12;                                // compressor's table for widths up to 12
};

// 0, or 208 (handle then NULL).
[[nodiscard]] ULONG qrnUlRegister(QRNULWORK **handle);

// Frees the tables and the handle; NULL or untagged handles are ignored.
void  qrnUlTerminate(QRNULWORK *handle);

// 0 when the stream is shorter than both the output and the input; 223 no
// gain; 224 invalid handle; 231 unusable method; 208 memory.  *produced is
// the whole stream length, also when it did not fit.
[[nodiscard]] ULONG qrnUlBufCompress(QRNULWORK *handle, ULONG method, const BYTE *in, ULONG inSize, BYTE *out,
                                     ULONG outSize, ULONG *produced);

// out may be NULL to count only.  0; 218 when more than outSize bytes came
// out (*produced tells how many); 225 damaged stream; 224, 231, 208.
[[nodiscard]] ULONG qrnUlBufUncompress(QRNULWORK *handle, ULONG method, const BYTE *in, ULONG inSize, BYTE *out,
                                       ULONG outSize, ULONG *produced);

// Resets the state for a new buffer and makes the tables ready: 0 or 208.
[[nodiscard]] ULONG qrnLzwInitialize(QRNULWORK *handle, BOOL compress);
void  qrnLzwFree(QRNULWORK *handle);
