// Checksums of the on-disk formats.
#include "lib/checksum.h"

#include "lib/memory.h"
#include "lib/trace.h"

#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// Reflected CRC-32 table of polynomial 0xEDB88320.
const ULONG crc32Table[256] = {
  0x00000000, 0x77073096, 0xEE0E612C, 0x990951BA, 0x076DC419, 0x706AF48F,
  0xE963A535, 0x9E6495A3, 0x0EDB8832, 0x79DCB8A4, 0xE0D5E91E, 0x97D2D988,
  0x09B64C2B, 0x7EB17CBD, 0xE7B82D07, 0x90BF1D91, 0x1DB71064, 0x6AB020F2,
  0xF3B97148, 0x84BE41DE, 0x1ADAD47D, 0x6DDDE4EB, 0xF4D4B551, 0x83D385C7,
  0x136C9856, 0x646BA8C0, 0xFD62F97A, 0x8A65C9EC, 0x14015C4F, 0x63066CD9,
  0xFA0F3D63, 0x8D080DF5, 0x3B6E20C8, 0x4C69105E, 0xD56041E4, 0xA2677172,
  0x3C03E4D1, 0x4B04D447, 0xD20D85FD, 0xA50AB56B, 0x35B5A8FA, 0x42B2986C,
  0xDBBBC9D6, 0xACBCF940, 0x32D86CE3, 0x45DF5C75, 0xDCD60DCF, 0xABD13D59,
  0x26D930AC, 0x51DE003A, 0xC8D75180, 0xBFD06116, 0x21B4F4B5, 0x56B3C423,
  0xCFBA9599, 0xB8BDA50F, 0x2802B89E, 0x5F058808, 0xC60CD9B2, 0xB10BE924,
  0x2F6F7C87, 0x58684C11, 0xC1611DAB, 0xB6662D3D, 0x76DC4190, 0x01DB7106,
  0x98D220BC, 0xEFD5102A, 0x71B18589, 0x06B6B51F, 0x9FBFE4A5, 0xE8B8D433,
  0x7807C9A2, 0x0F00F934, 0x9609A88E, 0xE10E9818, 0x7F6A0DBB, 0x086D3D2D,
  0x91646C97, 0xE6635C01, 0x6B6B51F4, 0x1C6C6162, 0x856530D8, 0xF262004E,
  0x6C0695ED, 0x1B01A57B, 0x8208F4C1, 0xF50FC457, 0x65B0D9C6, 0x12B7E950,
  0x8BBEB8EA, 0xFCB9887C, 0x62DD1DDF, 0x15DA2D49, 0x8CD37CF3, 0xFBD44C65,
  0x4DB26158, 0x3AB551CE, 0xA3BC0074, 0xD4BB30E2, 0x4ADFA541, 0x3DD895D7,
  0xA4D1C46D, 0xD3D6F4FB, 0x4369E96A, 0x346ED9FC, 0xAD678846, 0xDA60B8D0,
  0x44042D73, 0x33031DE5, 0xAA0A4C5F, 0xDD0D7CC9, 0x5005713C, 0x270241AA,
  0xBE0B1010, 0xC90C2086, 0x5768B525, 0x206F85B3, 0xB966D409, 0xCE61E49F,
  0x5EDEF90E, 0x29D9C998, 0xB0D09822, 0xC7D7A8B4, 0x59B33D17, 0x2EB40D81,
  0xB7BD5C3B, 0xC0BA6CAD, 0xEDB88320, 0x9ABFB3B6, 0x03B6E20C, 0x74B1D29A,
  0xEAD54739, 0x9DD277AF, 0x04DB2615, 0x73DC1683, 0xE3630B12, 0x94643B84,
  0x0D6D6A3E, 0x7A6A5AA8, 0xE40ECF0B, 0x9309FF9D, 0x0A00AE27, 0x7D079EB1,
  0xF00F9344, 0x8708A3D2, 0x1E01F268, 0x6906C2FE, 0xF762575D, 0x806567CB,
  0x196C3671, 0x6E6B06E7, 0xFED41B76, 0x89D32BE0, 0x10DA7A5A, 0x67DD4ACC,
  0xF9B9DF6F, 0x8EBEEFF9, 0x17B7BE43, 0x60B08ED5, 0xD6D6A3E8, 0xA1D1937E,
  0x38D8C2C4, 0x4FDFF252, 0xD1BB67F1, 0xA6BC5767, 0x3FB506DD, 0x48B2364B,
  0xD80D2BDA, 0xAF0A1B4C, 0x36034AF6, 0x41047A60, 0xDF60EFC3, 0xA867DF55,
  0x316E8EEF, 0x4669BE79, 0xCB61B38C, 0xBC66831A, 0x256FD2A0, 0x5268E236,
  0xCC0C7795, 0xBB0B4703, 0x220216B9, 0x5505262F, 0xC5BA3BBE, 0xB2BD0B28,
  0x2BB45A92, 0x5CB36A04, 0xC2D7FFA7, 0xB5D0CF31, 0x2CD99E8B, 0x5BDEAE1D,
  0x9B64C2B0, 0xEC63F226, 0x756AA39C, 0x026D930A, 0x9C0906A9, 0xEB0E363F,
  0x72076785, 0x05005713, 0x95BF4A82, 0xE2B87A14, 0x7BB12BAE, 0x0CB61B38,
  0x92D28E9B, 0xE5D5BE0D, 0x7CDCEFB7, 0x0BDBDF21, 0x86D3D2D4, 0xF1D4E242,
  0x68DDB3F8, 0x1FDA836E, 0x81BE16CD, 0xF6B9265B, 0x6FB077E1, 0x18B74777,
  0x88085AE6, 0xFF0F6A70, 0x66063BCA, 0x11010B5C, 0x8F659EFF, 0xF862AE69,
  0x616BFFD3, 0x166CCF45, 0xA00AE278, 0xD70DD2EE, 0x4E048354, 0x3903B3C2,
  0xA7672661, 0xD06016F7, 0x4969474D, 0x3E6E77DB, 0xAED16A4A, 0xD9D65ADC,
  0x40DF0B66, 0x37D83BF0, 0xA9BCAE53, 0xDEBB9EC5, 0x47B2CF7F, 0x30B5FFE9,
  0xBDBDF21C, 0xCABAC28A, 0x53B39330, 0x24B4A3A6, 0xBAD03605, 0xCDD70693,
  0x54DE5729, 0x23D967BF, 0xB3667A2E, 0xC4614AB8, 0x5D681B02, 0x2A6F2B94,
  0xB40BBE37, 0xC30C8EA1, 0x5A05DF1B, 0x2D02EF8D,
};

// The LVM table is the same polynomial, built on first use and kept for
// the whole run; LVM code has always computed it this way.
static ULONG *crcTable = NULL;

namespace
{
// Tables of slicing by eight: entry k of a byte is its table value moved
// on by k more zero bytes, so that eight bytes fold in with one lookup each
// and no lookup waits for the one before.
struct Crc32Slices
{
  // t[0] serves the last byte of a group of eight and t[7] the first, which has seven more bytes
  // to pass through.
  ULONG t[8][256];
  Crc32Slices()
  {
    for (int i = 0; i < 256; i++)
    {
      t[0][i] = crc32Table[i];
    }
    for (int k = 1; k < 8; k++)
    {
      for (int i = 0; i < 256; i++)
      {
        // One step of the byte-wise method with a zero byte. For t[1][1] it takes 0x77073096,
        // shifts it to 0x00770730 and XORs entry 0x96, 0x196C3671, giving 0x191B3141. Row k needs
        // row k - 1, so the rows are filled in rising order.
        t[k][i] = (t[k - 1][i] >> 8) ^ crc32Table[t[k - 1][i] & 0xFF];
      }
    }
  }
};
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace
{
// Carry-less multiplication folds 64 bytes a step into four 128-bit lanes,
// then the lanes into one and that to the 32-bit remainder (Barrett), the
// constants those of the reflected polynomial: the same register the
// tables give, some eight times faster on a large block.  length is a
// multiple of 16, at least 64.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
  // The low half of x is multiplied by the low half of k and the high half by the high half. Their
  // XOR is x moved forward by the distance k stands for, so next must be the block at just that
  // distance.
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Declared ahead because the folding functions end in it and stand before its body.
ULONG crc32Finish(__m128i x1, const BYTE *p, size_t length);

__attribute__((target("pclmul,sse4.1"))) ULONG crc32Fold(ULONG crc, const BYTE *p, size_t length)
{
  // r2r1 carries a lane 64 bytes on, over all four lanes; r4r3 carries it 16 bytes on, to its
  // neighbour. Swapping them would give a wrong remainder.
  const __m128i r2r1  = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i r4r3  = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  // The running register is XORed into the first four data bytes, just as the table method does.
  // The other twelve bytes of the lane get zeros.
  __m128i       x1    = _mm_xor_si128(_mm_loadu_si128((const __m128i *)p), _mm_cvtsi32_si128((int)crc));
  __m128i       x2    = _mm_loadu_si128((const __m128i *)(p + 16));
  __m128i       x3    = _mm_loadu_si128((const __m128i *)(p + 32));
  __m128i       x4    = _mm_loadu_si128((const __m128i *)(p + 48));

  p      += 64;
  length -= 64;
  // The first 64 bytes are already in the lanes. For 272 bytes, 208 remain, three rounds take 192,
  // and the last 16 go to crc32Finish.
  while (length >= 64)
  {
    x1 = fold(x1, r2r1, _mm_loadu_si128((const __m128i *)p));
    x2 = fold(x2, r2r1, _mm_loadu_si128((const __m128i *)(p + 16)));
    x3 = fold(x3, r2r1, _mm_loadu_si128((const __m128i *)(p + 32)));
    x4 = fold(x4, r2r1, _mm_loadu_si128((const __m128i *)(p + 48)));
    p      += 64;
    length -= 64;
  }
  // x1 holds the earliest data and must be carried over x2, x3 and x4 in that order.
  x1 = fold(x1, r4r3, x2);
  x1 = fold(x1, r4r3, x3);
  x1 = fold(x1, r4r3, x4);
  return crc32Finish(x1, p, length);
}

// The lane's remaining 16-byte blocks folded in, then its 32-bit
// remainder.
__attribute__((target("pclmul,sse4.1"))) ULONG crc32Finish(__m128i x1, const BYTE *p, size_t length)
{
  const __m128i r4r3  = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  const __m128i r5    = _mm_set_epi64x(0, 0x163cd6124LL);
  const __m128i poly  = _mm_set_epi64x(0x1f7011641LL, 0x1db710641LL);
  const __m128i mask  = _mm_set_epi32(0, 0, 0, -1);

  // At most three blocks are left after crc32Fold and at most seven after the wide version; with
  // none left the loop is skipped.
  while (length >= 16)
  {
    x1 = fold(x1, r4r3, _mm_loadu_si128((const __m128i *)p));
    p      += 16;
    length -= 16;
  }
  // 128 bits to 64, 96 to 64, then the remainder
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, r4r3, 0x10), _mm_srli_si128(x1, 8));
  // The mask picks the low 32 bits for the multiplication, while the shift drops those same bits
  // from the other term.
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), r5, 0x00), _mm_srli_si128(x1, 4));
  // The high half of poly gives the quotient and the low half, in the next multiplication, is the
  // polynomial itself: 0xEDB88320 shifted left by one with the lowest bit set. XORing that product
  // clears the low 32 bits and leaves the remainder in bits 32 to 63.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), poly, 0x10);

  t  = _mm_clmulepi64_si128(_mm_and_si128(t, mask), poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  // This is the plain register, not yet inverted, so that the table loops can go on from it.
  return (ULONG)_mm_extract_epi32(x1, 1);
}

BOOL crc32CanFold()
{
  // The processor is asked once and the answer kept. The target attributes only let the compiler
  // emit these instructions, so this must be true before crc32Fold is called; a processor without
  // them would stop with an illegal instruction.
  static const BOOL can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");

  return can;
}

#if !defined(_WIN32)
// The same with 256-bit multiplications where the processor has them:
// four registers of two lanes each take 128 bytes a step, folded over 1024
// bits, then the eight lanes into one in their order.  Twice the bytes of
// one multiplication, so that a unit checked after every read costs half.
// (Not on Windows, where the compiler cannot keep 32-byte values on the
// stack aligned.)  length is a multiple of 16, at least 128.
__attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1"))) inline __m256i foldWide(__m256i y, __m256i k, __m256i next)
{
  // The multiplication works within each 128-bit half separately, so k has to hold the same pair
  // of constants twice.
  return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(y, k, 0x00), _mm256_clmulepi64_epi128(y, k, 0x11)),
                          next);
}

__attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1"))) ULONG crc32FoldWide(ULONG crc, const BYTE *p, size_t length)
{
  const __m256i k1024 = _mm256_set_epi64x(0x14a7fe880LL, 0x1e88ef372LL, 0x14a7fe880LL, 0x1e88ef372LL);
  const __m128i r4r3  = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  __m256i       y1    = _mm256_xor_si256(_mm256_loadu_si256((const __m256i *)p),
                                         _mm256_zextsi128_si256(_mm_cvtsi32_si128((int)crc)));
  __m256i       y2    = _mm256_loadu_si256((const __m256i *)(p + 32));
  __m256i       y3    = _mm256_loadu_si256((const __m256i *)(p + 64));
  __m256i       y4    = _mm256_loadu_si256((const __m256i *)(p + 96));

  p      += 128;
  length -= 128;
  // The remainder is a multiple of 16 from 0 to 112, which crc32Finish takes block by block.
  while (length >= 128)
  {
    y1 = foldWide(y1, k1024, _mm256_loadu_si256((const __m256i *)p));
    y2 = foldWide(y2, k1024, _mm256_loadu_si256((const __m256i *)(p + 32)));
    y3 = foldWide(y3, k1024, _mm256_loadu_si256((const __m256i *)(p + 64)));
    y4 = foldWide(y4, k1024, _mm256_loadu_si256((const __m256i *)(p + 96)));
    p      += 128;
    length -= 128;
  }
  // The low half of each register holds the earlier 16 bytes. The lanes are therefore joined low
  // then high, y1 to y4, each step moving the sum 16 bytes on.
  __m128i x = _mm256_castsi256_si128(y1);

  x = fold(x, r4r3, _mm256_extracti128_si256(y1, 1));
  x = fold(x, r4r3, _mm256_castsi256_si128(y2));
  x = fold(x, r4r3, _mm256_extracti128_si256(y2, 1));
  x = fold(x, r4r3, _mm256_castsi256_si128(y3));
  x = fold(x, r4r3, _mm256_extracti128_si256(y3, 1));
  x = fold(x, r4r3, _mm256_castsi256_si128(y4));
  x = fold(x, r4r3, _mm256_extracti128_si256(y4, 1));
  return crc32Finish(x, p, length);
}

BOOL crc32CanFoldWide()
{
  // The narrow check is part of the condition because the wide path still ends in fold and
  // crc32Finish.
  static const BOOL can = crc32CanFold() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");

  return can;
}
#else
// Keeps the same signature on Windows, so OvCrc32 needs no platform test of its own.
ULONG crc32FoldWide(ULONG crc, const BYTE *p, size_t length)
{
  return crc32Fold(crc, p, length);
}

BOOL crc32CanFoldWide()
{
  return FALSE;
}
#endif
}
#endif

// The usual CRC-32, with the register starting at all ones and inverted at the end; the nine
// characters 123456789 give 0xCBF43926. Up to three stages share the one register: folding for the
// bulk, slicing for groups of eight, then single bytes. Each must start exactly where the one
// before stopped.
ULONG OvCrc32(const void *buffer, size_t length)
{
  const BYTE *p = (const BYTE *)buffer;
  ULONG crc = 0xFFFFFFFF;

  // The loops would also come to 0 for an empty buffer; this spares the table set-up and never
  // looks at the pointer.
  if (length == 0)
  {
    return 0;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  // From 256 bytes up, the rounded length meets the minimum of both folding functions, 64 and 128.
  if ((length >= 256) && crc32CanFold())
  {
    // Rounded down to whole 16-byte blocks: of 1000 bytes 992 are folded, and the last 8 take one
    // slicing step.
    size_t bulk = length & ~(size_t)15;

    crc     = crc32CanFoldWide() ? crc32FoldWide(crc, p, bulk) : crc32Fold(crc, p, bulk);
    p      += bulk;
    length -= bulk;
  }
#endif
#if defined(__BYTE_ORDER__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
  // Built on the first call that gets here; C++ runs the constructor of a local static just once,
  // even with several threads.
  static const Crc32Slices s;

  while (length >= 8)
  {
    uint32_t lo, hi;

    // memcpy reads the words at any alignment. The first byte must land in the low bits to meet
    // the low byte of crc, which is why this block is compiled for little-endian machines only.
    memcpy(&lo, p, 4);
    memcpy(&hi, p + 4, 4);
    lo ^= crc;
    crc = s.t[7][lo & 0xFF] ^ s.t[6][(lo >> 8) & 0xFF] ^ s.t[5][(lo >> 16) & 0xFF] ^ s.t[4][lo >> 24] ^
          s.t[3][hi & 0xFF] ^ s.t[2][(hi >> 8) & 0xFF] ^ s.t[1][(hi >> 16) & 0xFF] ^ s.t[0][hi >> 24];
    p += 8;
    length -= 8;
  }
#endif
  // Takes the last 0 to 7 bytes, or the whole buffer where the block above is not compiled in.
  while (length-- > 0)
  {
    crc = (crc >> 8) ^ crc32Table[(crc ^ *p++) & 0xFF];
  }
  return ~crc;
}

// sector must have 512 readable bytes, as no length is passed. The rotation after each byte makes
// the sum depend on the order of the bytes; a sector of zeros gives 0.
ULONG OvHpfsCheckSum(const BYTE *sector)
{
  ULONG sum = 0;

  for (int i = 0; i < 512; i++)
  {
    sum += sector[i];
    // The top 7 bits come back in at the bottom, so none are lost from the 32-bit sum.
    sum = (sum << 7) | (sum >> 25);
  }
  return sum;
}

static BOOL ovBuildLvmCrcTable()
{
  if (crcTable == NULL)
  {
    crcTable = (ULONG *)OvAllocMemory(256, sizeof(ULONG));
    // The pointer stays NULL on failure, so the next call tries the allocation again.
    if (crcTable == NULL)
    {
      return FALSE;
    }
    for (ULONG i = 0; i < 256; i++)
    {
      ULONG c = i;
      for (int bit = 0; bit < 8; bit++)
      {
        // One bit of the index at a time: 128 is shifted down to 1 in seven rounds, and the eighth
        // gives 0xEDB88320, the same value as entry 128 of crc32Table.
        c = (c & 1) ? (c >> 1) ^ 0xEDB88320 : (c >> 1);
      }
      crcTable[i] = c;
    }
  }
  return TRUE;
}

ULONG OvCalculateLvmCrc(const void *buffer, ULONG length)
{
  const BYTE *p = (const BYTE *)buffer;
  ULONG crc = 0xFFFFFFFF;

  ENTER();
  // An empty buffer or a table that could not be allocated returns the start value 0xFFFFFFFF.
  if (length != 0 && ovBuildLvmCrcTable())
  {
    for (ULONG i = 0; i < length; i++)
    {
      crc = (crc >> 8) ^ crcTable[(crc ^ p[i]) & 0xFF];
    }
  }
  // There is no final inversion, so for the same non-empty data this is the complement of OvCrc32:
  // 123456789 gives 0x340BC6D9. The two must not be swapped for each other.
  RETURN(crc);
}

ULONG OvCrc32c(const void *buffer, size_t length)
{
  // A table of its own is needed because CRC-32C uses the Castagnoli polynomial, here in its
  // reflected form 0x82F63B78. It is filled on the first call and kept.
  static const struct Table
  {
    ULONG v[256];
    Table()
    {
      for (ULONG i = 0; i < 256; i++)
      {
        ULONG c = i;

        for (int bit = 0; bit < 8; bit++)
        {
          c = (c & 1) ? (c >> 1) ^ 0x82F63B78 : (c >> 1);
        }
        v[i] = c;
      }
    }
  } table;
  const BYTE *p   = (const BYTE *)buffer;
  ULONG       crc = 0xFFFFFFFF;

  for (size_t i = 0; i < length; i++)
  {
    crc = (crc >> 8) ^ table.v[(crc ^ p[i]) & 0xFF];
  }
  // Inverted at the end like OvCrc32, so an empty buffer gives 0 and 123456789 gives 0xE3069283.
  return crc ^ 0xFFFFFFFF;
}
