// Fixed-endian fields for on-disk records, and readers of a raw buffer at an
// offset.  A record declares each field in the byte order of its format, so
// host order never leaks into the code that reads it and a packed struct
// keeps exactly the layout of the disk: the fields are arrays of bytes,
// trivially copyable, with no alignment of their own.
#pragma once

#include "lib/ovtypes.h"

#include <type_traits>

// A little-endian field: converts on access, in both directions.
template <typename T>
struct QRN_LE
{
  BYTE b[sizeof(T)];

  operator T() const
  {
    std::make_unsigned_t<T> v = 0;
    for (size_t i = sizeof(T); i-- > 0;)
    {
      v = (std::make_unsigned_t<T>)((v << 8) | b[i]);
    }
    return (T)v;
  }
  QRN_LE &operator=(T v)
  {
    for (size_t i = 0; i < sizeof(T); i++)
    {
      b[i] = (BYTE)((std::make_unsigned_t<T>)v >> (8 * i));
    }
    return *this;
  }
  // Read, change and write back: for counters and bitmap words kept in place.
  QRN_LE &operator+=(T v) { return *this = (T)(*this + v); }
  QRN_LE &operator-=(T v) { return *this = (T)(*this - v); }
  QRN_LE &operator|=(T v) { return *this = (T)(*this | v); }
  QRN_LE &operator&=(T v) { return *this = (T)(*this & v); }
};

// A big-endian field (HFS+, XFS, the partition maps of other makers).
template <typename T>
struct QRN_BE
{
  BYTE b[sizeof(T)];

  operator T() const
  {
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); i++)
    {
      v = (std::make_unsigned_t<T>)((v << 8) | b[i]);
    }
    return (T)v;
  }
  QRN_BE &operator=(T v)
  {
    for (size_t i = 0; i < sizeof(T); i++)
    {
      b[sizeof(T) - 1 - i] = (BYTE)((std::make_unsigned_t<T>)v >> (8 * i));
    }
    return *this;
  }
  // Read, change and write back: for counters and bitmap words kept in place.
  QRN_BE &operator+=(T v) { return *this = (T)(*this + v); }
  QRN_BE &operator-=(T v) { return *this = (T)(*this - v); }
  QRN_BE &operator|=(T v) { return *this = (T)(*this | v); }
  QRN_BE &operator&=(T v) { return *this = (T)(*this & v); }
};

typedef QRN_LE<uint16_t> QRN_LE16;
typedef QRN_LE<uint32_t> QRN_LE32;
typedef QRN_LE<uint64_t> QRN_LE64;
typedef QRN_BE<uint16_t> QRN_BE16;
typedef QRN_BE<uint32_t> QRN_BE32;
typedef QRN_BE<uint64_t> QRN_BE64;

static_assert(sizeof(QRN_LE32) == 4 && alignof(QRN_LE64) == 1 && std::is_trivially_copyable_v<QRN_LE64>);
static_assert(sizeof(QRN_BE32) == 4 && alignof(QRN_BE64) == 1 && std::is_trivially_copyable_v<QRN_BE64>);

// A field of a buffer that has no record of its own, read where it lies:
// p points at its first byte; nothing is assumed about alignment.
inline USHORT qrnLe16(const void *p) { return *(const QRN_LE16 *)p; }
inline ULONG  qrnLe32(const void *p) { return *(const QRN_LE32 *)p; }
inline ULN64  qrnLe64(const void *p) { return *(const QRN_LE64 *)p; }
inline USHORT qrnBe16(const void *p) { return *(const QRN_BE16 *)p; }
inline ULONG  qrnBe32(const void *p) { return *(const QRN_BE32 *)p; }
inline ULN64  qrnBe64(const void *p) { return *(const QRN_BE64 *)p; }
