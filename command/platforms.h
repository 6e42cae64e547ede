// What names the platform of a build: the letter of the analysis result
// files and the program's platform text.  One table holds every platform,
// so that each entry can be checked on any build.
#pragma once

#include "lib/ovtypes.h"

struct QRNPLATFORM
{
  char        letter;               // in result-file names: QRNDISKl.sk1
  const char *text;                 // "Quarn Linux"
};

constexpr QRNPLATFORM qrnPlatforms[] =
{
  {'m', "Quarn macOS"},
  {'l', "Quarn Linux"},
  {'w', "Quarn Win32"},
};

#if defined(_WIN32)
inline constexpr const QRNPLATFORM &qrnThisPlatform = qrnPlatforms[2];
#elif defined(__APPLE__)
inline constexpr const QRNPLATFORM &qrnThisPlatform = qrnPlatforms[0];
#else
inline constexpr const QRNPLATFORM &qrnThisPlatform = qrnPlatforms[1];
#endif
