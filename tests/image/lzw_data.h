// Buffers for the compressor tests, the same for a seed on every run:
// random bytes that LZW cannot shrink, and text of a small vocabulary
// that it can.
#pragma once

#include "lib/ovtypes.h"

#include <cstring>
#include <random>
#include <vector>

namespace lzwdata
{
inline std::vector<BYTE> randomBytes(size_t n, unsigned seed)
{
  std::mt19937      gen(seed);
  std::vector<BYTE> v(n);

  for (BYTE &b : v)
  {
    b = (BYTE)gen();
  }
  return v;
}

// Words picked at random from a small vocabulary: compressible text.
inline std::vector<BYTE> text(size_t n, unsigned seed)
{
  static const char *words[] = {"sector ", "cluster ", "partition ", "boot ", "record ", "table ", "image ",
                                "restore ", "volume ", "disk ", "chain ", "the ", "of ", "\n"};
  std::mt19937      gen(seed);
  std::vector<BYTE> v;

  while (v.size() < n)
  {
    const char *w = words[gen() % (sizeof(words) / sizeof(words[0]))];
    v.insert(v.end(), w, w + strlen(w));
  }
  v.resize(n);
  return v;
}
}
