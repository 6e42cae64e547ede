// STAND-IN views of partitioning sectors (store/sectorviews.h) until the
// GPT display and FDISK mode's Apple views land: each names the structure
// and dumps the bytes the real view decodes, so that the sector display is
// complete in between.  Weak, so the real views replace them.
#include "store/sectorviews.h"

#include "lib/dump.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/readdisplay.h"

static ULONG svDump(const char *title, const BYTE *sector, ULONG offset, ULONG length)
{
  OvPrint("\n%s\n", title);
  OvDisplayHex("", sector + offset, length, offset);
  OvPrint("\n");
  return rc_ok;
}

__attribute__((weak)) ULONG qrnFdskMacDDM(const BYTE *sector)
{
  ENTER();
  RETURN(svDump("Apple driver descriptor map:", sector, 0, 64));
}

__attribute__((weak)) ULONG qrnFdskMacDPM(const BYTE *sector)
{
  ENTER();
  RETURN(svDump("Apple partition-map entry:", sector, 0, 136));
}
