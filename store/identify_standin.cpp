// STAND-IN for the generic sector identification, until it lands: the
// boot-record rules (0x55AA) and the signature rules the geometry needs, and
// the fills of zero, 0xF6 and 0xFE by whole-sector comparison instead of the
// checksum.  No mode handler is asked.  Weak, so the real body replaces it.
#include "store/neighbours_standin.h"

#include "lib/trace.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstring>

static BOOL idsFilled(const BYTE *s, BYTE value)
{
  for (int i = 0; i < 512; i++)
  {
    if (s[i] != value)
    {
      return FALSE;
    }
  }
  return TRUE;
}

static BOOL idsContains(const BYTE *s, const char *word)
{
  size_t n = strlen(word);
  for (size_t i = 0; i + n <= 512; i++)
  {
    if (memcmp(s + i, word, n) == 0)
    {
      return TRUE;
    }
  }
  return FALSE;
}

__attribute__((weak)) BYTE qrnIdentifySector(ULN64 lsn, USHORT, const BYTE *s)
{
  static const BYTE zeros[64] = {0};
  BYTE  type = 'H';
  ULN64 psn  = qrntLSN2Psn(qrntGetDefaultStore(), lsn);

  ENTER();
  if ((s[510] == 0x55) && (s[511] == 0xAA))
  {
    if ((memcmp(s, "RRaA", 4) == 0) && (memcmp(s + 484, "rrAa", 4) == 0))
      type = 0x80 + '7';
    else if ((s[1] == 0x66) && (s[2] == 0x0F) && (s[3] == 0xB6) && (s[4] == 0x46))
      type = 0x80 + '9';
    else if ((memcmp(s + 446, zeros, 64) != 0) &&
             !((s[446] | s[462] | s[478] | s[494]) & 0x7A))
      type = (psn == 0) ? 'r' : 'e';
    else if ((s[0] == 0x33) || (s[0] == 0xFA))
      type = 'r';
    else if (idsContains(s, "GRUB") || idsContains(s, "LILO"))
      type = (psn == 0) ? 'r' : 'b';
    else if ((s[0] == 0xE9) || (s[0] == 0xEB))
      type = 'b';
    else if ((memcmp(s + 54, "JFS     ", 8) == 0) || (memcmp(s + 54, "HPFS    ", 8) == 0) ||
             (memcmp(s + 54, "FAT     ", 8) == 0))
      type = 'b';
    else
      type = (psn == 0) ? 'r' : 0x80 + 'n';
  }
  else if (memcmp(s, sg_lvinf, 8) == 0)
    type = 'l';
  else if (memcmp(s, "EFI PART", 8) == 0)
    type = 'G';
  else if (memcmp(s, "ER", 2) == 0)
    type = 'A';
  else if (memcmp(s, "PM", 2) == 0)
    type = 'a';
  else if (idsFilled(s, 0xF6))
    type = '6';
  else if (idsFilled(s, 0x00))
    type = '0';
  else if (idsFilled(s, 0xFE))
    type = '5';
  RETURN(type);
}
