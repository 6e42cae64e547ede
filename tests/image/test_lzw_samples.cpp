// Streams the LZW compressor wrote before it was made faster, kept as
// files: images written since must stay byte for byte what older readers
// and older writers expect, so each sample input still has to compress to
// exactly its stream, and every stream has to expand back to its input.
#include "image/lzw.h"

#include "lib/print.h"
#include "tests/image/lzw_data.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using lzwdata::randomBytes;
using lzwdata::text;

// Text, random bytes, zeros and text again: the random part fills the
// table and worsens the ratio, so the stream holds a clear code.
std::vector<BYTE> mixed()
{
  std::vector<BYTE> v = text(4096, 3);
  std::vector<BYTE> r = randomBytes(6144, 4);
  std::vector<BYTE> t = text(2048, 5);

  v.insert(v.end(), r.begin(), r.end());
  v.insert(v.end(), 2048, 0);
  v.insert(v.end(), t.begin(), t.end());
  return v;
}

struct Sample
{
  const char       *name;
  std::vector<BYTE> input;
  ULONG             rc;  // what the compressor returns for it
};

std::vector<Sample> samples()
{
  return {
    {"text", text(6000, 7), rc_ok},
    {"random", randomBytes(4096, 11), rc_no_compress},
    {"zeros", std::vector<BYTE>(5000, 0), rc_ok},
    {"mixed", mixed(), rc_ok},
    {"sector", text(512, 9), rc_ok},
  };
}

std::string samplePath(const char *name)
{
  std::string here = __FILE__;

  return here.substr(0, here.rfind('/')) + "/lzw_samples/" + name + ".lzw";
}

class LzwSamples : public ::testing::Test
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

  QRNULWORK *work = nullptr;
};
}  // namespace

TEST_F(LzwSamples, CompressToTheKeptStreamsAndBack)
{
  for (const Sample &s : samples())
  {
    SCOPED_TRACE(s.name);
    std::string       kept = qrntest::readFile(samplePath(s.name));
    std::vector<BYTE> want(kept.begin(), kept.end());
    std::vector<BYTE> z(s.input.size() * 2 + 64);
    ULONG             produced = 0;

    ASSERT_FALSE(want.empty());
    EXPECT_EQ(qrnUlBufCompress(work, QRN_UL_METHOD, s.input.data(), (ULONG)s.input.size(), z.data(), (ULONG)z.size(),
                               &produced),
              s.rc);
    z.resize(produced);
    EXPECT_EQ(z, want);

    // a buffer too small for the stream still counts all of it, and what
    // did fit is the stream's start
    std::vector<BYTE> small(want.size() / 2);
    ULONG             counted = 0;

    EXPECT_EQ(qrnUlBufCompress(work, QRN_UL_METHOD, s.input.data(), (ULONG)s.input.size(), small.data(),
                               (ULONG)small.size(), &counted),
              rc_no_compress);
    EXPECT_EQ(counted, want.size());
    EXPECT_TRUE(std::equal(small.begin(), small.end(), want.begin()));

    std::vector<BYTE> back(s.input.size());
    ULONG             got = 0;

    EXPECT_EQ(qrnUlBufUncompress(work, QRN_UL_METHOD, want.data(), (ULONG)want.size(), back.data(), (ULONG)back.size(),
                                 &got),
              rc_ok);
    EXPECT_EQ(got, s.input.size());
    EXPECT_EQ(back, s.input);
    EXPECT_EQ(qrnUlBufUncompress(work, QRN_UL_METHOD, want.data(), (ULONG)want.size(), nullptr, 0, &got), rc_ok);
    EXPECT_EQ(got, s.input.size());

    // an output buffer that ends inside a string: what fits is the input's
    // start, and the whole length is still counted
    std::vector<BYTE> part(s.input.size() * 2 / 3 + 1);

    EXPECT_EQ(qrnUlBufUncompress(work, QRN_UL_METHOD, want.data(), (ULONG)want.size(), part.data(), (ULONG)part.size(),
                                 &got),
              rc_failed);
    EXPECT_EQ(got, s.input.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), s.input.begin()));
  }
}
