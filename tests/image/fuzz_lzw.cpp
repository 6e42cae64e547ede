// Fuzz entry: an arbitrary byte stream through the LZW decoder, once into
// an output buffer of exactly 4096 bytes (so a write past it is caught by
// the address sanitizer) and once counting only.  Every result must be 0,
// 218 or 225.  Built with QRN_FUZZ_REPLAY it is a normal program that runs
// every file of the folders or files named on its command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "image/lzw.h"
#include "lib/print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QRNULWORK *work = nullptr;
  BYTE             *out  = (BYTE *)malloc(4096);
  ULONG             produced;

  if ((work == nullptr) && (qrnUlRegister(&work) != rc_ok))
  {
    abort();
  }
  OvScreenState(1);                      // damaged streams print; nobody reads it
  for (BYTE *target : {out, (BYTE *)nullptr})
  {
    ULONG rc = qrnUlBufUncompress(work, QRN_UL_METHOD, data, (ULONG)size, target, 4096, &produced);

    if ((rc != rc_ok) && (rc != rc_failed) && (rc != rc_aborted))
    {
      abort();
    }
  }
  free(out);
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
#include "tests/support/fuzz_replay.h"
#endif
