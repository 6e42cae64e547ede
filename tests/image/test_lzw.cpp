// The LZW buffer compressor: streams computed by hand from the code rules,
// round trips through every code width and a table reset, and damaged
// streams that must end cleanly.
#include "image/lzw.h"

#include "lib/print.h"
#include "tests/image/lzw_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
class Lzw : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvScreenState(1);
    ASSERT_EQ(qrnUlRegister(&work), rc_ok);
  }
  void TearDown() override
  {
    qrnUlTerminate(work);
    OvScreenState(0);
  }

  // Compresses into a roomy buffer: the result code and the stream.
  ULONG compress(const std::vector<BYTE> &in, std::vector<BYTE> &out, ULONG method = QRN_UL_METHOD)
  {
    ULONG produced = 0;

    out.assign(in.size() * 2 + 64, 0);
    ULONG rc = qrnUlBufCompress(work, method, in.data(), (ULONG)in.size(), out.data(), (ULONG)out.size(), &produced);
    out.resize(produced);
    return rc;
  }

  ULONG expand(const std::vector<BYTE> &in, std::vector<BYTE> &out, ULONG room, ULONG method = QRN_UL_METHOD)
  {
    ULONG produced = 0;

    out.assign(room, 0);
    ULONG rc = qrnUlBufUncompress(work, method, in.data(), (ULONG)in.size(), out.data(), room, &produced);
    out.resize((produced < room) ? produced : room);
    return rc;
  }

  QRNULWORK *work = nullptr;
};

std::vector<BYTE> bytes(const std::string &s)
{
  return std::vector<BYTE>(s.begin(), s.end());
}

using lzwdata::randomBytes;
using lzwdata::text;
}

// Codes MSB first at 9 bits, ending in 257 and three 0 codes; "AAAA" and
// "ABABABA" each use a string code that is defined by its own use.
TEST_F(Lzw, HandComputedStreams)
{
  struct Case
  {
    const char       *input;
    std::vector<BYTE> stream;
  } cases[] = {
    {"AB",      {0x20, 0x90, 0xA0, 0x20, 0x00, 0x00}},
    {"AAAA",    {0x20, 0xC0, 0x88, 0x30, 0x10, 0x00, 0x00}},
    {"ABABABA", {0x20, 0x90, 0xA0, 0x50, 0x48, 0x08, 0x00, 0x00, 0x00}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.input);
    std::vector<BYTE> z;
    std::vector<BYTE> back;

    EXPECT_EQ(compress(bytes(c.input), z), rc_no_compress);   // longer than the input
    EXPECT_EQ(z, c.stream);
    EXPECT_EQ(expand(c.stream, back, 64), rc_ok);
    EXPECT_EQ(back, bytes(c.input));
  }
}

TEST_F(Lzw, RoundTrips)
{
  struct Case
  {
    const char       *what;
    std::vector<BYTE> input;
    ULONG             rc;
  } cases[] = {
    {"repeated byte",          std::vector<BYTE>(65536, 0xE5), rc_ok},
    {"text",                   text(20000, 1),                 rc_ok},
    // text through all widths to 12, then random data that worsens the
    // ratio at a checkpoint and makes the writer clear its table
    {"widths and clear code",  [] {
       std::vector<BYTE> v = text(60000, 2);
       std::vector<BYTE> r = randomBytes(30000, 3);
       std::vector<BYTE> t = text(60000, 4);
       v.insert(v.end(), r.begin(), r.end());
       v.insert(v.end(), t.begin(), t.end());
       return v;
     }(),                                                      rc_ok},
    {"1 MiB of random bytes",  randomBytes(1 << 20, 5),        rc_no_compress},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> z;
    std::vector<BYTE> back;
    ULONG             produced = 0;

    ASSERT_EQ(compress(c.input, z), c.rc);
    if (c.rc == rc_no_compress)
    {
      EXPECT_GT(z.size(), c.input.size());
    }
    ASSERT_EQ(expand(z, back, (ULONG)c.input.size()), rc_ok);
    EXPECT_TRUE(back == c.input);
    EXPECT_EQ(qrnUlBufUncompress(work, QRN_UL_METHOD, z.data(), (ULONG)z.size(), nullptr, 0, &produced), rc_ok);
    EXPECT_EQ(produced, c.input.size()) << "counting without an output buffer";
  }
}

TEST_F(Lzw, EveryUsableWidthRoundTrips)
{
  std::vector<BYTE> in = text(100000, 6);

  for (ULONG method = 9; method <= 14; method++)
  {
    SCOPED_TRACE(method);
    std::vector<BYTE> z;
    std::vector<BYTE> back;

    ASSERT_EQ(compress(in, z, method), rc_ok);
    ASSERT_EQ(expand(z, back, (ULONG)in.size(), method), rc_ok);
    EXPECT_TRUE(back == in);
  }
}

TEST_F(Lzw, OneByteGivesNoGain)
{
  std::vector<BYTE> z;

  EXPECT_EQ(compress({0x41}, z), rc_no_compress);
  EXPECT_GT(z.size(), 1u);
}

TEST_F(Lzw, OutputTooSmall)
{
  std::vector<BYTE> in = text(5000, 7);
  std::vector<BYTE> z;
  std::vector<BYTE> back;

  ASSERT_EQ(compress(in, z), rc_ok);
  EXPECT_EQ(expand(z, back, 1000), rc_failed);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), in.begin())) << "what fits is the start of the data";
}

TEST_F(Lzw, RefusedCalls)
{
  BYTE      in[4] = {1, 2, 3, 4};
  BYTE      out[64];
  ULONG     produced;
  QRNULWORK fake = {};

  for (ULONG method : {0u, 8u, 15u, 31u, 32u})
  {
    SCOPED_TRACE(method);
    EXPECT_EQ(qrnUlBufCompress(work, method, in, 4, out, 64, &produced), rc_value_error);
    EXPECT_EQ(qrnUlBufUncompress(work, method, in, 4, out, 64, &produced), rc_value_error);
  }
  EXPECT_EQ(qrnUlBufCompress(nullptr, 12, in, 4, out, 64, &produced), rc_no_initialize);
  EXPECT_EQ(qrnUlBufUncompress(&fake, 12, in, 4, out, 64, &produced), rc_no_initialize);
  EXPECT_EQ(qrnUlBufCompress(work, 12, in, 0, out, 64, &produced), rc_no_compress);
}

// 'A' then code 300 while the next code is 258: the writer never refers
// ahead of its table.
TEST_F(Lzw, CodeAboveTheNextCodeIsDamage)
{
  // 65, 300, 257, 0, 0, 0 at 9 bits
  std::vector<BYTE> stream = {0x20, 0xCB, 0x20, 0x20, 0x00, 0x00};
  std::vector<BYTE> back;

  EXPECT_EQ(expand(stream, back, 64), rc_aborted);
}

// Every single-bit flip of a stream ends cleanly; most still decode (to
// wrong bytes), which is why the image blocks carry a CRC.
TEST_F(Lzw, FlippedBitsNeverCrash)
{
  std::vector<BYTE> in = text(4096, 8);
  std::vector<BYTE> z;
  int               decoded = 0;
  int               flips   = 0;

  ASSERT_EQ(compress(in, z), rc_ok);
  for (size_t bit = 0; bit < z.size() * 8; bit += 3)
  {
    std::vector<BYTE> bad = z;
    std::vector<BYTE> back;

    bad[bit / 8] ^= (BYTE)(0x80 >> (bit % 8));
    ULONG rc = expand(bad, back, 4096);
    EXPECT_TRUE((rc == rc_ok) || (rc == rc_failed) || (rc == rc_aborted)) << "bit " << bit << " rc " << rc;
    decoded += (rc == rc_ok);
    flips++;
  }
  EXPECT_GT(decoded * 2, flips);
}

namespace
{
// The decoder as the code rules tell it, a string at a time unfolded
// through the prefix table: what the fast decoder must give byte for byte,
// also for damaged and cut streams.
struct Reference
{
  ULONG             rc = rc_ok;
  ULONG             produced = 0;
  std::vector<BYTE> out;
};

Reference referenceDecode(const std::vector<BYTE> &in, ULONG room, ULONG maxWidth = 12, ULONG tableSize = 4799)
{
  Reference           r;
  std::vector<USHORT> prefix(tableSize);
  std::vector<BYTE>   append(tableSize);
  ULONG               acc = 0, bits = 0, pos = 0, width = 9, maxCode = 511, next = 258, old = 0;
  BYTE                first = 0;
  bool                fresh = true;
  auto                put = [&](BYTE b) {
    if (r.produced++ < room)
    {
      r.out.push_back(b);
    }
  };

  for (;;)
  {
    while (bits <= 24)
    {
      if (pos >= in.size())
      {
        r.rc = (r.produced > room) ? rc_failed : rc_ok;
        return r;
      }
      acc |= (ULONG)in[pos++] << (24 - bits);
      bits += 8;
    }
    ULONG code = acc >> (32 - width);

    acc <<= width;
    bits -= width;
    if (code == 257)
    {
      break;
    }
    if (code == 256)
    {
      width = 9, maxCode = 511, next = 258, fresh = true;
      continue;
    }
    if (fresh)
    {
      if (code > 255)
      {
        r.rc = rc_aborted;
        return r;
      }
      put((BYTE)code);
      old = code, first = (BYTE)code, fresh = false;
      continue;
    }
    if ((code >= tableSize) || (code > next))
    {
      r.rc = rc_aborted;
      return r;
    }
    std::vector<BYTE> stack;
    ULONG             s = code;

    if (code == next)
    {
      stack.push_back(first);
      s = old;
    }
    while (s > 255)
    {
      stack.push_back(append[s]);
      s = prefix[s];
    }
    stack.push_back((BYTE)s);
    first = (BYTE)s;
    for (size_t i = stack.size(); i-- > 0;)
    {
      put(stack[i]);
    }
    if (next <= maxCode)
    {
      prefix[next] = (USHORT)old;
      append[next] = first;
      if ((++next == maxCode) && (width < maxWidth))
      {
        maxCode = (1u << ++width) - 1;
      }
    }
    old = code;
  }
  r.rc = (r.produced > room) ? rc_failed : rc_ok;
  return r;
}
}

// The decoder against the rules on the inputs that reach its corners: long
// runs of one byte and of two (strings defined by their own use, over and
// over), text that fills the 12-bit table and data that makes the writer
// clear it, each into an output of exactly its size, a little less and
// a little more, with guard bytes after the output that must stay as they
// were; and every cut of a stream, which ends early but cleanly.
TEST_F(Lzw, DecoderAgreesWithTheRules)
{
  std::vector<BYTE> pairs;

  for (int i = 0; i < 50000; i++)
  {
    pairs.push_back((BYTE)"ab"[i % 2]);
  }
  std::vector<BYTE> mixed = text(70000, 9);
  std::vector<BYTE> noise = randomBytes(20000, 10);

  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), pairs.begin(), pairs.begin() + 3000);
  struct Case
  {
    const char       *what;
    std::vector<BYTE> input;
  } cases[] = {
    {"one byte repeated", std::vector<BYTE>(100000, 0x00)},
    {"two bytes in turn", pairs},
    {"text, noise, a run", mixed},
    {"short text", text(300, 11)},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> z;
    ULONG             size = (ULONG)c.input.size();

    ASSERT_EQ(compress(c.input, z), rc_ok);
    for (ULONG room : {size, size - 1, size - 15, size - 16, size - 17, size + 1, size + 16, size / 2, 0u})
    {
      SCOPED_TRACE(room);
      std::vector<BYTE> out(room + 64, 0xA5);
      ULONG             produced = 0;
      Reference         want = referenceDecode(z, room);

      EXPECT_EQ(qrnUlBufUncompress(work, QRN_UL_METHOD, z.data(), (ULONG)z.size(), out.data(), room, &produced),
                want.rc);
      EXPECT_EQ(produced, want.produced);
      EXPECT_TRUE(std::equal(want.out.begin(), want.out.end(), out.begin()));
      EXPECT_TRUE(std::all_of(out.begin() + room, out.end(), [](BYTE b) { return b == 0xA5; })) << "past the output";
      if (room == size)
      {
        EXPECT_TRUE(std::equal(c.input.begin(), c.input.end(), out.begin()));
      }
    }
    for (size_t cut = 0; cut <= z.size(); cut += 1 + z.size() / 97)
    {
      std::vector<BYTE> part(z.begin(), z.begin() + cut);
      std::vector<BYTE> out;
      Reference         want = referenceDecode(part, size);

      ASSERT_EQ(expand(part, out, size), want.rc) << "cut at " << cut;
      ASSERT_TRUE(out == want.out) << "cut at " << cut;
    }
  }
}

// Damaged streams decode to what the rules give, bytes, count and result.
TEST_F(Lzw, DamagedStreamsAgreeWithTheRules)
{
  std::vector<BYTE> in = text(6000, 12);
  std::vector<BYTE> z;

  ASSERT_EQ(compress(in, z), rc_ok);
  for (size_t bit = 1; bit < z.size() * 8; bit += 5)
  {
    std::vector<BYTE> bad = z;
    std::vector<BYTE> out;

    bad[bit / 8] ^= (BYTE)(0x80 >> (bit % 8));
    Reference want = referenceDecode(bad, 6000);
    ULONG     rc   = expand(bad, out, 6000);

    ASSERT_EQ(rc, want.rc) << "bit " << bit;
    ASSERT_TRUE(out == want.out) << "bit " << bit;
  }
}
