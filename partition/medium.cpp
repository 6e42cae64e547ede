// Removable-medium questions; batch mode never waits for an answer.
#include "partition/medium.h"

#include "lib/abort.h"
#include "lib/files.h"
#include "lib/paths.h"
#include "lib/trace.h"
#include "partition/sectorbuf_int.h"
#include "store/anchor.h"
#include "store/sizefmt.h"

#include <cstdio>
#include <cstring>

namespace
{
// Repeats a question until a file can be read or the folder for a new one exists, and decides by
// itself in batch mode. Reading waits for the file to appear; writing first asks for consent, then
// makes the folder and asks again after each failure. FALSE tells the caller to stop.
constexpr ULONG QRN_HELP_READ_MEDIUM  = 5217;
constexpr ULONG QRN_HELP_WRITE_MEDIUM = 5215;
}

BOOL qrnChangeReadMedium(const char *lead, const char *path)
{
  ENTER();
  while (!OvFileExists(path))
  {
    // Nobody can change the medium in batch mode: asking again would loop.
    if ((qrna->batch != 0) ||
        !OvConfirm(QRN_HELP_READ_MEDIUM,
                   "%s%s\n\nThis required file was not found. When the drive is a removable, "
                   "change the medium to the one containing the requested file.\n\n"
                   "Retry on changed removable medium now ? [Y/N]: ", lead, path))
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

BOOL qrnChangeWriteMedium(const char *path, ULN64 maxBytes)
{
  char        dir[QRN_MAXPATH];
  char        space[256] = "";
  char       *sep;
  BOOL        needDir;
  ULN64       sectors = maxBytes / qrnDefaultBps();

  ENTER();
  // Works on a copy, since the separator is cut out below and the messages still need the full
  // path.
  snprintf(dir, sizeof(dir), "%s", path);
#if defined(_WIN32)
  for (char *c = dir; *c != 0; c++) if (*c == '/') *c = '\\';
  sep = strrchr(dir, '\\');
#else
  for (char *c = dir; *c != 0; c++) if (*c == '\\') *c = '/';
  sep = strrchr(dir, '/');
#endif
  // Without a separator, or with just the leading one, the file goes into the current or root
  // folder and nothing has to be made.
  needDir = (sep != NULL) && (sep != dir);
  if (needDir)
  {
    *sep = 0;
    // A bare drive such as "C:" cannot be created either.
    needDir = !((strlen(dir) == 2) && (dir[1] == ':'));
  }
  (void)qrntrSizeXiB(space, "Maximum space required is : ",
                     (sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)sectors, qrnDefaultBps(), "");
  if ((qrna->batch == 0) &&
      !OvConfirm(QRN_HELP_WRITE_MEDIUM,
                 "%s\n\nThis file is about to be created/written. When the drive is a removable, "
                 "change the medium to a new (empty) one if needed.\n\n%s\n\n"
                 "Continue with create/write now ? [Y/N]: ", path, space))
  {
    BRETURN(FALSE);
  }
  // Batch mode gets one attempt; otherwise each agreed retry calls OvMakePath again.
  while (needDir && (OvMakePath(dir) != rc_ok))
  {
    if ((qrna->batch != 0) ||
        !OvConfirm(QRN_HELP_WRITE_MEDIUM,
                   "%s\n\nCreating the path for this file failed!\n\nMake sure no write-protection "
                   "is active and the medium is not full, change to a new (empty) one if needed.\n\n%s\n\n"
                   "Continue with create/write now ? [Y/N]: ", path, space))
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}
