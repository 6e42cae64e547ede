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
constexpr USHORT UL_EMPTY = 0xFFFF;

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
  OvFreeMemory(h->codeValues);
  OvFreeMemory(h->prefix);
  OvFreeMemory(h->append);
  OvFreeMemory(h->stack);
  h->codeValues = nullptr;
  h->prefix     = nullptr;
  h->append     = nullptr;
  h->stack      = nullptr;
  h->tableSize  = 0;
}

// The output side of the compressor: codes into the accumulator below the
// pending bits, whole bytes from its top into the caller's buffer while
// they fit (every byte is counted either way).
struct UlWriter
{
  QRNULWORK *h;
  BYTE      *out;
  ULONG      outSize;
  ULONG      pos;

  void put(ULONG code)
  {
    h->outBuf  |= code << (32 - h->width - h->outBits);
    h->outBits += h->width;
    while (h->outBits >= 8)
    {
      if (pos < outSize)
      {
        out[pos] = (BYTE)(h->outBuf >> 24);
      }
      pos++;
      h->bytesOut++;
      h->outBuf  <<= 8;
      h->outBits  -= 8;
    }
  }
};

void ulResetCodes(QRNULWORK *h)
{
  for (USHORT i = 0; i < h->tableSize; i++)
  {
    h->codeValues[i] = UL_EMPTY;
  }
}

ULONG ulCompress(QRNULWORK *h, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize, ULONG *produced)
{
  UlWriter w        = {h, out, outSize, 0};
  ULONG    string   = in[0];
  ULONG    next     = QRN_UL_FIRST;
  ULONG    previous = 100;
  int      shift    = h->maxWidth - 8;

  for (ULONG i = 1; i < inSize; i++)
  {
    BYTE c     = in[i];
    int  index = (int)(((ULONG)c << shift) ^ string);
    int  step  = (index == 0) ? 1 : h->tableSize - index;

    h->bytesIn++;
    while ((h->codeValues[index] != UL_EMPTY) && ((h->prefix[index] != string) || (h->append[index] != c)))
    {
      index -= step;
      if (index < 0)
      {
        index += h->tableSize;
      }
    }
    if (h->codeValues[index] != UL_EMPTY)
    {
      string = h->codeValues[index];
      continue;
    }
    if (next <= h->maxCode)
    {
      h->codeValues[index] = (USHORT)next++;
      h->prefix[index]     = (USHORT)string;
      h->append[index]     = c;
    }
    w.put(string);
    if (next > h->maxCode)
    {
      if (h->width < h->maxWidth)
      {
        h->width++;
        h->maxCode = (USHORT)((1u << h->width) - 1);
      }
      else if (h->bytesIn > h->checkpoint)
      {
        ULONG ratio = (ULONG)((ULN64)h->bytesOut * 100 / h->bytesIn);

        if (ratio > previous)
        {
          w.put(QRN_UL_CLEAR);
          next          = QRN_UL_FIRST;
          previous      = 100;
          h->width      = 9;
          h->maxCode    = 511;
          h->bytesIn    = 0;
          h->bytesOut   = 0;
          h->checkpoint = 100;
          ulResetCodes(h);
        }
        else
        {
          previous      = ratio;
          h->checkpoint = h->bytesIn + 100;
        }
      }
    }
    string = c;
  }
  w.put(string);
  if ((next == h->maxCode) && (h->width < h->maxWidth))
  {
    h->width++;
    h->maxCode = (USHORT)((1u << h->width) - 1);
  }
  w.put(QRN_UL_END);
  w.put(0);
  w.put(0);
  w.put(0);
  *produced = w.pos;
  return ((w.pos < outSize) && (w.pos < inSize)) ? rc_ok : rc_no_compress;
}

ULONG ulUncompress(QRNULWORK *h, const BYTE *in, ULONG inSize, BYTE *out, ULONG outSize, ULONG *produced)
{
  ULONG  pos   = 0;                     // input bytes taken
  ULONG  done  = 0;                     // output bytes produced
  ULONG  next  = QRN_UL_FIRST;
  ULONG  old   = 0;
  BYTE   first = 0;
  BOOL   start = TRUE;

  h->width   = 9;
  h->maxCode = 511;
  for (;;)
  {
    ULONG code;

    while (h->inBits <= 24)
    {
      if (pos >= inSize)
      {
        *produced = done;
        return ((out != nullptr) && (done > outSize)) ? rc_failed : rc_ok;
      }
      h->inBuf  |= (ULONG)in[pos++] << (24 - h->inBits);
      h->inBits += 8;
    }
    code        = h->inBuf >> (32 - h->width);
    h->inBuf  <<= h->width;
    h->inBits  -= h->width;

    if (code == QRN_UL_END)
    {
      break;
    }
    if (code == QRN_UL_CLEAR)
    {
      h->width   = 9;
      h->maxCode = 511;
      next       = QRN_UL_FIRST;
      start      = TRUE;
      continue;
    }
    if (start)
    {
      if (code > 255)                   // a string before any was defined
      {
        *produced = done;
        return rc_aborted;
      }
      if ((out != nullptr) && (done < outSize))
      {
        out[done] = (BYTE)code;
      }
      done++;
      old   = code;
      first = (BYTE)code;
      start = FALSE;
      continue;
    }
    if (code >= h->tableSize)
    {
      OvPrint("\nDecompress code %hu exceeds current table limit %hu!\n", (USHORT)code, h->tableSize);
      if (out != nullptr)
      {
        OvPrint("Internal decode-stack overflow error uncompressing the data!\n");
      }
      *produced = done;
      return rc_aborted;
    }
    if (code > next)                    // the writer never refers ahead of its table
    {
      *produced = done;
      return rc_aborted;
    }

    ULONG sp     = 0;
    ULONG string = code;

    if (code == next)
    {
      h->stack[sp++] = first;
      string         = old;
    }
    while (string > 255)
    {
      if (sp >= QRN_UL_STACK - 1)
      {
        if (out != nullptr)
        {
          OvPrint("Internal decode-stack overflow error uncompressing the data!\n");
        }
        *produced = done;
        return rc_aborted;
      }
      h->stack[sp++] = h->append[string];
      string         = h->prefix[string];
    }
    first = (BYTE)string;
    h->stack[sp++] = first;
    if (out == nullptr)
    {
      done += sp;
    }
    else
    {
      while (sp > 0)
      {
        BYTE b = h->stack[--sp];

        if (done < outSize)
        {
          out[done] = b;
        }
        done++;
      }
    }
    if (next <= h->maxCode)
    {
      h->prefix[next] = (USHORT)old;
      h->append[next] = first;
      next++;
      if ((next == h->maxCode) && (h->width < h->maxWidth))
      {
        h->width++;
        h->maxCode = (USHORT)((1u << h->width) - 1);
      }
    }
    old = code;
  }
  *produced = done;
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
  if (compress && (h->codeValues == nullptr))
  {
    h->codeValues = (USHORT *)OvAllocMemory(size, sizeof(USHORT));
  }
  if (!compress && (h->stack == nullptr))
  {
    h->stack = (BYTE *)OvAllocMemory(QRN_UL_STACK, 1);
  }
  if ((h->prefix == nullptr) || (h->append == nullptr) || (compress && (h->codeValues == nullptr)) ||
      (!compress && (h->stack == nullptr)))
  {
    ulFreeTables(h);
    return rc_alloc_error;
  }
  if (h->tableSize < size)
  {
    h->tableSize = size;
  }
  if (compress)
  {
    ulResetCodes(h);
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
