// Sector-number display lines.
#include "store/snline.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/sectorviews.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

// Builds display lines that show one sector as LSN, CHS and PSN, with the CHS worked out from a
// geometry the caller passes in. The entry points without geometry arguments take the default
// store's own heads and sectors and then hand over to the general routine. LSN and PSN are
// converted through the default store, so that store has to be the right one before a call. The
// type line is collected in one buffer and printed once, while the translation line is printed
// piece by piece.
constexpr size_t SNL_LINE = 512;

void qrnGeoDispTransPsn(const char *lead, ULONG heads, ULONG sectors, ULN64 psn)
{
  ULONG store = qrntGetDefaultStore();
  ULONG cyl, head, sec;
  BYTE  pte[3];

  ENTER();
  qrnSX11(lead, (LLONG)qrntPsn2LSN(store, psn), "", ", ");
  (void)qrnGeoPsn2Chs(psn, heads, sectors, &cyl, &head, &sec);
  pte[0] = (BYTE)head;
  // A partition-table entry has 6 bits for the sector and 10 for the cylinder; a larger position
  // is shown as FF FF behind the head byte.
  if ((sec > 63) || (cyl > 1023))
  {
    pte[1] = 0xFF;
    pte[2] = 0xFF;
  }
  else
  {
    // The top two cylinder bits share a byte with the sector: cylinder 700 (0x2BC) and sector 5
    // give 0x85 and 0xBC.
    pte[1] = (BYTE)(sec | ((cyl >> 2) & 0xC0));
    pte[2] = (BYTE)(cyl & 0xFF);
  }
  OvPrint("%sPte %2.2x %2.2x %2.2x%s =", ansi[3], pte[0], pte[1], pte[2], ansi[OV_ANSI_RESET]);
  OvPrint("%s CHS:%8u %3u %3u%s", ansi[6], cyl, head, sec, ansi[OV_ANSI_RESET]);
  qrnX10(" = ", psn, ansi[2], "\n");
  VRETURN();
}

void qrnGeoDispTransLsn(const char *lead, ULONG heads, ULONG sectors, ULN64 lsn)
{
  ENTER();
  qrnGeoDispTransPsn(lead, heads, sectors, qrntLSN2Psn(qrntGetDefaultStore(), lsn));
  VRETURN();
}

void qrnDisplayTransLsn(const char *lead, ULN64 lsn)
{
  ULONG store = qrntGetDefaultStore();

  ENTER();
  qrnGeoDispTransLsn(lead, qrntGeoHeads(store), qrntGeoSectors(store), lsn);
  VRETURN();
}

void qrnGeoDispSnType(const char *lead, ULONG heads, ULONG sectors, ULN64 lsn,
                      USHORT sninfo, BYTE type)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 psn   = qrntLSN2Psn(store, lsn);
  char  line[SNL_LINE];
  char  desc[128];
  size_t used;
  ULONG cyl, head, sec;

  ENTER();
  line[0] = 0;
  qrntrX10(line, lead, lsn, ansi[13], " = ");
  // Bit 15 marks sninfo as a value to show in place of the type: 0x8012 prints as x0012.
  if (sninfo & 0x8000)
  {
    snprintf(desc, sizeof(desc), "LsnInfo%s value:x%4.4x", ansi[OV_ANSI_RESET], sninfo & 0x7FFF);
  }
  else
  {
    qrnSectorTypeAsAscii(type & 0x7F, desc);
  }
  used = strlen(line);
  snprintf(line + used, SNL_LINE - used, "%s%s%s", ansi[13], desc, ansi[OV_ANSI_RESET]);
  used = strlen(line);
  // Without a disk number no CHS is computed, so cyl, head and sec stay unset and must not be used
  // on that path.
  if (sti[store].Fsi.disknr != 0)
  {
    (void)qrnGeoPsn2Chs(psn, heads, sectors, &cyl, &head, &sec);
    snprintf(line + used, SNL_LINE - used, " CHS%s%7u %3u %3u%s", ansi[6], cyl, head, sec,
             ansi[OV_ANSI_RESET]);
  }
  else
  {
    snprintf(line + used, SNL_LINE - used, "     absolute sector");
  }
  qrntrX10(line, " ", psn, ansi[2], "\n");
  OvPrint("%s", line);
  VRETURN();
}

void qrnDisplaySnType(const char *lead, ULN64 lsn, USHORT sninfo, BYTE type)
{
  ULONG store = qrntGetDefaultStore();

  ENTER();
  qrnGeoDispSnType(lead, qrntGeoHeads(store), qrntGeoSectors(store), lsn, sninfo, type);
  VRETURN();
}

void qrnGeoDispLsnTypeChsPsn(const char *lead, ULN64 lsn, USHORT sninfo)
{
  ULONG store = qrntGetDefaultStore();
  USHORT bps  = qrntGetSectorSize(store);
  BYTE *buf;
  // Stays 'H' when sninfo carries a value, the allocation fails or the read fails.
  BYTE  type = 'H';

  ENTER();
  // A line with sector-list info shows that value instead of the type: a
  // find listing 100,000 hits would read each of them again for nothing.
  buf = (sninfo & 0x8000) ? NULL : (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512);   // identification looks at 512 bytes
  if (buf != NULL)
  {
    if (qrntReadLsn(store, lsn, 1, buf) == rc_ok)
    {
      type = qrntIdentifySector(lsn, 0, buf);
    }
    OvFreeMemory(buf);
  }
  qrnDisplaySnType(lead, lsn, sninfo, type);
  VRETURN();
}

void qrnDisplayLsnTypeChsPsn(const char *lead, ULN64 lsn, USHORT sninfo)
{
  ENTER();
  qrnGeoDispLsnTypeChsPsn(lead, lsn, sninfo);
  VRETURN();
}
