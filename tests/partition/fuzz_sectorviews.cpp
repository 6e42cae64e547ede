// Fuzz entry: one arbitrary sector through the sector display under every
// type letter the partitioning-sector views answer to, over a small image
// so that the views that follow locations (GRUB stage code, LVM features,
// the exFAT root, the GPT header) read real sectors.  The sector lies in a
// buffer of exactly 512 bytes, so a view that reads past it is caught by
// the address sanitizer.  Built with QRN_FUZZ_REPLAY it is a normal program
// that runs every file of the folders or files named on its command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/memory.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/readdisplay.h"
#include "store/store.h"

static const BYTE fuzzTypes[] = {'r', 'e', 'b', 'n', 'l', 'L', 'V', 'p', 'P', 'q', 'Q', 'C', 'v'};

// The image: 256 sectors of a repeated pattern with the input's bytes on
// top, made once per run in a temporary file.
static bool fuzzOpenImage(const uint8_t *data, size_t size)
{
  static char name[] = "/tmp/qrnfuzzsvXXXXXX";
  static int  fd = -1;
  std::vector<BYTE> image(256 * 512);
  ULONG       files = 0;

  for (size_t i = 0; i < image.size(); i++)
  {
    image[i] = (BYTE)(i * 7);
  }
  memcpy(image.data() + 512, data, (size < image.size() - 512) ? size : image.size() - 512);
  if (fd < 0)
  {
    fd = mkstemp(name);
    if (fd < 0)
    {
      return false;
    }
    unlink(name);
  }
  if (pwrite(fd, image.data(), image.size(), 0) != (ssize_t)image.size())
  {
    return false;
  }
  (void)qrntClose(1);
  char path[64];
  snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  return qrntOpenImageFile(1, path, FALSE, TRUE, FALSE, &files) == rc_ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool ready = false;
  BYTE       *sector;

  if (!ready)
  {
    OvScreenState(1);                    // the views print; nobody reads it
    qrntInitStoreInfo();
    (void)qrntSetDefaultStore(1);
    qrna->batch    = 1;
    qrna->readOnly = 1;
    ready = true;
  }
  if (!fuzzOpenImage(data, size))
  {
    return 0;
  }
  sector = (BYTE *)malloc(512);
  for (BYTE type : fuzzTypes)
  {
    memset(sector, 0, 512);
    memcpy(sector, data, (size < 512) ? size : 512);
    nav = {};
    (void)qrnDisplaySector(0, type, sector);
  }
  free(sector);
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
#include "tests/support/fuzz_replay.h"
#endif
