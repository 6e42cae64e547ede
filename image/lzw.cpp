// LZW buffer compressor and decompressor.  Codes are packed most
// significant bit first; a stream ends with the end code and three 0 codes
// so that a reader that keeps 24 bits in hand still sees the end code.
#include "image/lzw.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"

#include <cstring>

namespace
{
// Entries per table for a maximum code width; widths outside 9..14 have no
// table that fits and are refused.
USHORT ulTableSize(USHORT maxWidth)
{
  switch (maxWidth)
  {
    case 10: return 1193;
    case 11: return 2399;
    case 12: return 4799;
    case 13: return 9587;
    default: return 19183;
  }
}

BOOL ulMethodUsable(ULONG method)
{
  ULONG width = method & 15;

  return (method <= 31) && (width >= 9) && (width <= 14);
}

void ulFreeTables(QRNULWORK *h)
{
  OvFreeMemory(h->dict);
  OvFreeMemory(h->dict12);
  h->dict12    = nullptr;
  OvFreeMemory(h->prefix);
  OvFreeMemory(h->append);
  OvFreeMemory(h->stack);
  OvFreeMemory(h->length);
  OvFreeMemory((void *)h->start);
  h->length    = nullptr;
  h->start     = nullptr;
  h->dict      = nullptr;
  h->dictSize  = 0;
  h->dictGen   = 0;
  h->prefix    = nullptr;
  h->append    = nullptr;
  h->stack     = nullptr;
  h->tableSize = 0;
}

// The output side of the compressor: codes go into a 64-bit accumulator
// and leave it four bytes at a time while they fit the caller's buffer;
// every byte is counted either way.  Bytes leave in the order and at the
// bit positions one byte at a time would give, so the stream is the same.
struct UlWriter
{
  BYTE *out;
  ULONG outSize;
  ULONG pos   = 0;
  ULN64 acc   = 0;   // pending bits are its lowest `bits`
  ULONG bits  = 0;
  ULN64 total = 0;   // bits put so far

  void put(ULONG code, USHORT width)
  {
    acc    = (acc << width) | code;
    bits  += width;
    total += width;
    if (bits >= 32)
    {
      bits -= 32;
      ULONG v = (ULONG)(acc >> bits);

      if (pos + 4 <= outSize)
      {
        out[pos]     = (BYTE)(v >> 24);
        out[pos + 1] = (BYTE)(v >> 16);
        out[pos + 2] = (BYTE)(v >> 8);
        out[pos + 3] = (BYTE)v;
      }
      else
      {
        for (ULONG k = 0; k < 4; k++)
        {
          if (pos + k < outSize)
          {
            out[pos + k] = (BYTE)(v >> (24 - 8 * k));
          }
        }
      }
      pos += 4;
    }
  }

  // The whole bytes still pending; the last bits short of a byte are
  // dropped, as the trailing 0 codes make them padding.
  void finish()
  {
    while (bits >= 8)
    {
      bits -= 8;
      if (pos < outSize)
      {
        out[pos] = (BYTE)(acc >> bits);
      }
      pos++;
    }
  }

  // Bytes the stream holds whole so far.
  ULN64 bytes() const { return total / 8; }
};

// Open addressing over (string, byte) keys: an entry holds its generation
// (bits 36..51), its key (string << 8 | byte, bits 14..35) and its code
// (bits 0..13).  A new buffer or a clear code starts a new generation, so
// a reset costs nothing; the table is at most half full.
void ulNewGeneration(QRNULWORK *h)
{
  if (++h->dictGen == 0)
  {
    memset(h->dict, 0, (size_t)h->dictSize * sizeof(ULN64));
    h->dictGen = 1;
  }
}

// The dictionary has filled its code width: widen it, or at the widest
// compare the output per input since the last clear code with the ratio
// before and send a clear code when it got worse.  TRUE when one went out:
// the caller empties its dictionary and starts its codes again.
inline bool ulFullWidth(UlWriter &w, ULONG bytesIn, USHORT maxWidth, USHORT &width, ULONG &maxCode, ULONG &previous,
                        ULONG &checkpoint, ULN64 &outBase)
{
  if (width < maxWidth)
  {
    width++;
    maxCode = (1u << width) - 1;
    return false;
  }
  if (bytesIn <= checkpoint)
  {
    return false;
  }
  ULONG ratio = (ULONG)((w.bytes() - outBase) * 100 / bytesIn);

  if (ratio > previous)
  {
    w.put(QRN_UL_CLEAR, width);
    outBase    = w.bytes();
    previous   = 100;
    width      = 9;
    maxCode    = 511;
    checkpoint = 100;
    return true;
  }
  previous   = ratio;
  checkpoint = bytesIn + 100;
  return false;
}

// The last string, the widening the decoder makes by itself, the end code
// and its padding; what the next buffer goes on from is left in h.
inline ULONG ulFinish(QRNULWORK *h, UlWriter &w, ULONG string, ULONG next, USHORT width, ULONG maxCode,
                      ULONG bytesIn, ULONG checkpoint, ULN64 outBase, ULONG inSize, ULONG outSize, ULONG *produced)
{
  w.put(string, width);
  if ((next == maxCode) && (width < h->maxWidth))
  {
    width++;
    maxCode = (1u << width) - 1;
  }
  w.put(QRN_UL_END, width);
  w.put(0, width);
  w.put(0, width);
  w.put(0, width);
  w.finish();
  h->width      = width;
  h->maxCode    = (USHORT)maxCode;
  h->bytesIn    = bytesIn;
  h->bytesOut   = (ULONG)(w.bytes() - outBase);
  h->checkpoint = checkpoint;
  *produced     = w.pos;
  return ((w.pos < outSize) && (w.pos < inSize)) ? rc_ok : rc_no_compress;
}

// Codes of up to 12 bits: the table is indexed directly by the key
// (string << 8 | byte) and holds the code, 0 when none, so that a lookup is
// one load and never probes; the keys given a code are noted beside it, and
// a new buffer or a clear code empties only those.  Codes come out as
// ulCompress's do.
constexpr ULONG UL_KEYS12 = 1u << 20;
constexpr ULONG UL_CODES12 = 1u << 12;

struct UlTable12
{
  USHORT code[UL_KEYS12];
  ULONG  key[UL_CODES12];               // the key each code was given for
};

ULONG ulCompress12(QRNULWORK *h, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize, ULONG *produced)
{
  UlWriter   w        = {out, outSize};
  UlTable12 *t        = (UlTable12 *)h->dict12;
  USHORT    *dict     = t->code;
  ULONG      string   = in[0];
  ULONG      next     = QRN_UL_FIRST;
  ULONG      previous = 100;
  USHORT     width    = h->width;
  ULONG      maxCode  = h->maxCode;
  ULONG      clearAt  = 0;       // the input byte of the last clear code: bytes in since are i - clearAt
  ULONG      checkpoint = h->checkpoint;
  ULN64      outBase  = 0;       // whole bytes of the stream before the last clear code
  USHORT     maxWidth = h->maxWidth;
  auto       empty    = [&]() {
    for (ULONG k = QRN_UL_FIRST; k < next; k++)
    {
      dict[t->key[k]] = 0;
    }
  };

  for (ULONG i = 1; i < inSize; i++)
  {
    BYTE   c    = in[i];
    ULONG  key  = (string << 8) | c;
    USHORT e    = dict[key];

    if (e != 0)
    {
      string = e;
      continue;
    }
    if (next <= maxCode)
    {
      dict[key]   = (USHORT)next;
      t->key[next] = key;
      next++;
    }
    w.put(string, width);
    if ((next > maxCode) &&
        ulFullWidth(w, i - clearAt, maxWidth, width, maxCode, previous, checkpoint, outBase))
    {
      empty();
      next    = QRN_UL_FIRST;
      clearAt = i;
    }
    string = c;
  }
  empty();
  return ulFinish(h, w, string, next, width, maxCode, (inSize - 1) - clearAt, checkpoint, outBase, inSize, outSize,
                  produced);
}

ULONG ulCompress(QRNULWORK *h, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize, ULONG *produced)
{
  UlWriter w        = {out, outSize};
  ULN64   *dict     = h->dict;
  ULONG    mask     = h->dictSize - 1;
  int      hashBits = 0;
  ULONG    string   = in[0];
  ULONG    next     = QRN_UL_FIRST;
  ULONG    previous = 100;
  USHORT   width    = h->width;
  ULONG    maxCode  = h->maxCode;
  ULONG    bytesIn  = 0;
  ULONG    checkpoint = h->checkpoint;
  ULN64    outBase  = 0;   // whole bytes of the stream before the last clear code
  ULN64    gen;
  ULN64    dictGen;        // h's, here so that the output's byte stores need not reload it
  USHORT   maxWidth = h->maxWidth;

  while ((1u << hashBits) < h->dictSize)
  {
    hashBits++;
  }
  ulNewGeneration(h);
  dictGen = h->dictGen;
  gen     = dictGen << 22;
  for (ULONG i = 1; i < inSize; i++)
  {
    BYTE  c    = in[i];
    ULONG key  = (string << 8) | c;
    ULONG slot = (ULONG)((key * 2654435761u) >> (32 - hashBits)) & mask;
    ULN64 want = gen | key;
    ULN64 e;

    bytesIn++;
    while (((e = dict[slot]) >> 14) != want)
    {
      if ((e >> 36) != dictGen)
      {
        break;
      }
      slot = (slot + 1) & mask;
    }
    if ((e >> 14) == want)
    {
      string = (ULONG)(e & 0x3FFF);
      continue;
    }
    if (next <= maxCode)
    {
      dict[slot] = (want << 14) | next++;
    }
    w.put(string, width);
    if ((next > maxCode) && ulFullWidth(w, bytesIn, maxWidth, width, maxCode, previous, checkpoint, outBase))
    {
      next    = QRN_UL_FIRST;
      bytesIn = 0;
      ulNewGeneration(h);
      dictGen = h->dictGen;
      gen     = dictGen << 22;
    }
    string = c;
  }
  return ulFinish(h, w, string, next, width, maxCode, bytesIn, checkpoint, outBase, inSize, outSize, produced);
}

// The code of width bits at bit position bit, most significant bit first;
// bytes past the end read as zeros, as the writer's padding does.
inline ULONG ulCodeAt(const BYTE *in, ULONG inSize, ULN64 bit, ULONG width)
{
  size_t at = (size_t)(bit >> 3);
  ULONG  v;

  if (at + 4 <= inSize)
  {
    v = ((ULONG)in[at] << 24) | ((ULONG)in[at + 1] << 16) | ((ULONG)in[at + 2] << 8) | in[at + 3];
  }
  else
  {
    v = 0;
    for (size_t k = 0; k < 4; k++)
    {
      v = (v << 8) | ((at + k < inSize) ? in[at + k] : 0);
    }
  }
  return (v << (bit & 7)) >> (32 - width);
}

// A string copied 16 bytes at a time from where it came out before.  The
// caller leaves 16 bytes of room past it: the copy may spill garbage there,
// which later strings overwrite.  from + n never passes to, so every byte
// of the string is read before anything stores over it.
inline void ulChunks(BYTE *to, const BYTE *from, ULONG n)
{
  for (ULONG k = 0; k < n; k += 16)
  {
    BYTE t[16];

    memcpy(t, from + k, 16);
    memcpy(to + k, t, 16);
  }
}

// Every byte value with 16 bytes after it, the source of literal codes.
struct UlLiterals
{
  BYTE b[256 + 16];
  constexpr UlLiterals() : b()
  {
    for (int i = 0; i < 256; i++)
    {
      b[i] = (BYTE)i;
    }
  }
};
constexpr UlLiterals ulLiterals;

// Every string is an earlier string and one byte, so while the output
// holds everything decoded so far a string is copied from where it first
// came out instead of walked through the prefix table.  Once a string does
// not fit (or only counting is asked), strings are unfolded on the decode
// stack, as they may start beyond what the output holds.  The state lives
// in locals: the output's byte stores cannot alias it.
ULONG ulUncompress(QRNULWORK *h, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize, ULONG *produced)
{
  USHORT     *prefix    = h->prefix;
  BYTE       *append    = h->append;
  USHORT     *length    = h->length;
  const BYTE **start    = h->start;
  BYTE       *stack     = h->stack;
  const ULONG tableSize = h->tableSize;
  const ULONG maxWidth  = h->maxWidth;
  const ULN64 bits      = (ULN64)inSize * 8;
  ULN64       bit       = 0;
  ULONG       width     = 9;
  ULONG       maxCode   = 511;
  ULONG       next      = QRN_UL_FIRST;
  ULONG       old       = 0;
  ULONG       oldLen    = 0;            // bytes of old's string
  ULONG       oldPos    = 0;            // where old's string came out
  ULONG       done      = 0;            // output bytes produced
  BYTE        first     = 0;
  bool        fresh     = true;         // the next code is the first after a start or clear
  bool        direct    = (out != nullptr);
  ULN64       room      = direct ? outSize : 0;   // strings fit with 16 bytes to spare below it
  ULONG       rc        = rc_ok;
  BYTE        oldFirst  = 0;            // first byte of old's string
  // First byte of each code's string: taking it from where the string came
  // out waited for the stores just made there.
  BYTE        firstOf[20480];

  for (ULONG c = 0; c < 256; c++)
  {
    start[c]  = ulLiterals.b + c;
    length[c] = 1;
    firstOf[c] = (BYTE)c;
  }

  // a reader that keeps 24 bits in hand stops when no more than that is left
  while (bits - bit >= 25)
  {
    ULONG code = ulCodeAt(in, inSize, bit, width);

    bit += width;
    if (code == QRN_UL_END)
    {
      break;
    }
    if (code == QRN_UL_CLEAR)
    {
      width   = 9;
      maxCode = 511;
      next    = QRN_UL_FIRST;
      fresh   = true;
      continue;
    }
    if (fresh)
    {
      if (code > 255)                   // a string before any was defined
      {
        rc = rc_aborted;
        break;
      }
      if ((out != nullptr) && (done < outSize))
      {
        out[done] = (BYTE)code;
      }
      oldPos = done;
      done++;
      old    = code;
      oldLen = 1;
      first  = (BYTE)code;
      oldFirst = first;
      fresh  = false;
      continue;
    }
    if (code >= tableSize)
    {
      OvPrint("\nDecompress code %hu exceeds current table limit %hu!\n", (USHORT)code, (USHORT)tableSize);
      if (out != nullptr)
      {
        OvPrint("Internal decode-stack overflow error uncompressing the data!\n");
      }
      rc = rc_aborted;
      break;
    }
    if (code > next)                    // the writer never refers ahead of its table
    {
      rc = rc_aborted;
      break;
    }

    // a literal is a string of one byte in ulLiterals, so that a string of
    // any kind takes the same path
    const bool self = (code == next);
    ULONG      n    = self ? oldLen : length[code];
    ULONG      len  = n + self;

    if ((ULN64)done + n + 17 <= room)
    {
      BYTE       *to   = out + done;
      const BYTE *from = self ? out + oldPos : start[code];

      first = self ? oldFirst : firstOf[code];
      ulChunks(to, from, n);
      to[n] = first;                    // the string defined by its own use; else spill
    }
    else if (direct && ((ULN64)done + len <= outSize))
    {
      BYTE       *to   = out + done;
      const BYTE *from = self ? out + oldPos : start[code];

      first = *from;
      memcpy(to, from, n);
      if (self)
      {
        to[n] = first;
      }
    }
    else
    {
      ULONG sp     = 0;
      ULONG string = code;

      direct = false;
      room   = 0;
      if (code == next)
      {
        stack[sp++] = first;
        string      = old;
      }
      while (string > 255)
      {
        if (sp >= QRN_UL_STACK - 1)
        {
          if (out != nullptr)
          {
            OvPrint("Internal decode-stack overflow error uncompressing the data!\n");
          }
          rc = rc_aborted;
          break;
        }
        stack[sp++] = append[string];
        string      = prefix[string];
      }
      if (rc != rc_ok)
      {
        break;
      }
      first       = (BYTE)string;
      stack[sp++] = first;
      if (out == nullptr)
      {
        sp = 0;
      }
      for (ULONG at = done; sp > 0; at++)
      {
        BYTE b = stack[--sp];

        if (at < outSize)
        {
          out[at] = b;
        }
      }
    }
    if (next <= maxCode)
    {
      prefix[next] = (USHORT)old;
      append[next] = first;
      firstOf[next] = oldFirst;
      length[next] = (USHORT)(oldLen + 1);
      start[next]  = direct ? out + oldPos : nullptr;   // used only while the output holds it
      next++;
      if ((next == maxCode) && (width < maxWidth))
      {
        width++;
        maxCode = (1u << width) - 1;
      }
    }
    oldPos = done;
    done  += len;
    old    = code;
    oldLen = len;
    oldFirst = first;
  }
  h->width   = (USHORT)width;
  h->maxCode = (USHORT)maxCode;
  *produced  = done;
  if (rc != rc_ok)
  {
    return rc;
  }
  return ((out != nullptr) && (done > outSize)) ? rc_failed : rc_ok;
}

ULONG ulCheck(QRNULWORK *h, ULONG method)
{
  if ((h == nullptr) || (h->tag != QRN_UL_TAG))
  {
    return rc_no_initialize;
  }
  if (!ulMethodUsable(method))
  {
    return rc_value_error;
  }
  h->method = method;
  return rc_ok;
}
}

ULONG qrnUlRegister(QRNULWORK **handle)
{
  *handle = (QRNULWORK *)OvAllocMemory(1, sizeof(QRNULWORK));
  if (*handle == nullptr)
  {
    return rc_alloc_error;
  }
  (*handle)->tag = QRN_UL_TAG;
  return rc_ok;
}

void qrnUlTerminate(QRNULWORK *handle)
{
  if ((handle != nullptr) && (handle->tag == QRN_UL_TAG) && (handle->method <= 31))
  {
    ulFreeTables(handle);
    handle->tag = QRN_UL_DEAD;
    OvFreeMemory(handle);
  }
}

ULONG qrnLzwInitialize(QRNULWORK *h, BOOL compress)
{
  USHORT size;

  if (h->method > 31)
  {
    return rc_ok;
  }
  h->width      = 9;
  h->maxCode    = 511;
  h->maxWidth   = (USHORT)(h->method & 15);
  h->bytesIn    = 0;
  h->bytesOut   = 0;
  h->checkpoint = 100;
  h->inBits     = 0;
  h->outBits    = 0;
  h->inBuf      = 0;
  h->outBuf     = 0;
  size          = ulTableSize(h->maxWidth);
  if (h->tableSize < size)
  {
    ulFreeTables(h);
  }
  if (h->prefix == nullptr)
  {
    h->prefix = (USHORT *)OvAllocMemory(size, sizeof(USHORT));
    h->append = (BYTE *)OvAllocMemory(size, 1);
  }
  if (compress && (h->dict != nullptr) && (h->dictSize < (2u << h->maxWidth)))
  {
    OvFreeMemory(h->dict);
    h->dict = nullptr;
  }
  if (compress && (h->dict == nullptr))
  {
    // twice the codes the width can assign: short probe runs
    h->dictSize = 2u << h->maxWidth;
    h->dictGen  = 0;
    h->dict     = (ULN64 *)OvAllocMemory(h->dictSize, sizeof(ULN64));
  }
  if (!compress && (h->stack == nullptr))
  {
    h->stack = (BYTE *)OvAllocMemory(QRN_UL_STACK, 1);
  }
  if (!compress && (h->length == nullptr))
  {
    // as long as prefix, which a handle keeps from a wider width
    h->length = (USHORT *)OvAllocMemory((h->tableSize > size) ? h->tableSize : size, sizeof(USHORT));
    h->start  = (const BYTE **)OvAllocMemory((h->tableSize > size) ? h->tableSize : size, sizeof(BYTE *));
  }
  if ((h->prefix == nullptr) || (h->append == nullptr) || (compress && (h->dict == nullptr)) ||
      (!compress && ((h->stack == nullptr) || (h->length == nullptr) || (h->start == nullptr))))
  {
    ulFreeTables(h);
    return rc_alloc_error;
  }
  if (h->tableSize < size)
  {
    h->tableSize = size;
  }
  return rc_ok;
}

void qrnLzwFree(QRNULWORK *h)
{
  ulFreeTables(h);
}

ULONG qrnUlBufCompress(QRNULWORK *h, ULONG method, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize,
                       ULONG *produced)
{
  ULONG rc;

  *produced = 0;
  if ((rc = ulCheck(h, method)) != rc_ok)
  {
    return rc;
  }
  if (inSize == 0)
  {
    return rc_no_compress;
  }
  if ((rc = qrnLzwInitialize(h, TRUE)) != rc_ok)
  {
    return rc;
  }
  if (h->maxWidth <= 12)
  {
    if ((h->dict12 == nullptr) && ((h->dict12 = (ULONG *)OvAllocMemory(1, sizeof(UlTable12))) == nullptr))
    {
      return rc_alloc_error;
    }
    return ulCompress12(h, in, inSize, out, outSize, produced);
  }
  return ulCompress(h, in, inSize, out, outSize, produced);
}

ULONG qrnUlBufUncompress(QRNULWORK *h, ULONG method, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize,
                         ULONG *produced)
{
  ULONG rc;

  *produced = 0;
  if ((rc = ulCheck(h, method)) != rc_ok)
  {
    return rc;
  }
  if ((rc = qrnLzwInitialize(h, FALSE)) != rc_ok)
  {
    return rc;
  }
  return ulUncompress(h, in, inSize, out, outSize, produced);
}
