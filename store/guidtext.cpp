// GUID texts and FAT attribute letters.
#include "store/guidtext.h"

#include "lib/trace.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Byte shown at each of the 16 text positions, with and without swap.
static const BYTE guidSwapOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// The swap order is its own inverse, so one table serves both formatting and parsing. With swap
// on, text position 0 maps to byte 3 and byte 3 maps back to 0.
static BYTE guidByteAt(int position, BOOL swap)
{
  return swap ? guidSwapOrder[position] : (BYTE)position;
}

static int guidHexValue(char c)
{
  if ((c >= '0') && (c <= '9')) return c - '0';
  if ((c >= 'a') && (c <= 'f')) return c - 'a' + 10;
  if ((c >= 'A') && (c <= 'F')) return c - 'A' + 10;
  return -1;
}

// Only the first 38 characters are judged, so text that follows the closing brace does not make it
// invalid.
BOOL qrnUidStringIsValid(const char *text)
{
  ENTER();
  if ((text == NULL) || (strnlen(text, QRN_UID_TEXTLEN) < QRN_UID_TEXTLEN))
  {
    BRETURN(FALSE);
  }
  if ((text[0] != '{') || (text[37] != '}'))
  {
    BRETURN(FALSE);
  }
  for (int i = 1; i < 37; i++)
  {
    BOOL dash = (i == 9) || (i == 14) || (i == 19) || (i == 24);

    if (dash ? (text[i] != '-') : (guidHexValue(text[i]) < 0))
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

// Dashes go in before bytes 4, 6, 8 and 10. The caller's string must be terminated and have room
// for 39 more bytes.
char *qrntrFsUuidValue(char *str, const BYTE *uuid, BOOL swap)
{
  char  *out = str + strlen(str);

  ENTER();
  *out++ = '{';
  for (int i = 0; i < 16; i++)
  {
    if ((i == 4) || (i == 6) || (i == 8) || (i == 10))
    {
      *out++ = '-';
    }
    out += sprintf(out, "%2.2hhx", uuid[guidByteAt(i, swap)]);
  }
  *out++ = '}';
  *out   = 0;
  RETPTR(str);
}

void qrnUuidTextOrderToGuid(BYTE *guid, const BYTE *stored)
{
  BYTE copy[16];

  memcpy(copy, stored, sizeof(copy));                  // guid and stored may be one buffer
  for (int i = 0; i < 16; i++)
  {
    // Stored 12 34 56 78 becomes 78 56 34 12, which the swapped display turns back into
    // "12345678".
    guid[i] = copy[guidSwapOrder[i]];
  }
}

char *qrnFsUuidValueString(const BYTE *uuid)
{
  static char text[QRN_UID_TEXTLEN + 1];

  // The formatter appends, so without this reset a second call would run past the buffer.
  text[0] = 0;
  return qrntrFsUuidValue(text, uuid, TRUE);
}

char *qrnFsUuidValueNoSwap(const BYTE *uuid)
{
  static char text[QRN_UID_TEXTLEN + 1];

  text[0] = 0;
  return qrntrFsUuidValue(text, uuid, FALSE);
}

ULONG qrnUidStringToBinary(const char *text, BYTE *uuid, BOOL swap)
{
  const char *p;

  ENTER();
  if (!qrnUidStringIsValid(text))
  {
    RETURN(rc_value_error);
  }
  p = text + 1;
  for (int i = 0; i < 16; i++)
  {
    if (*p == '-')
    {
      p++;
    }
    // The validity check above rules out -1 from guidHexValue. With swap on, the leading pair of
    // "{12345678-" lands in uuid[3].
    uuid[guidByteAt(i, swap)] = (BYTE)((guidHexValue(p[0]) << 4) | guidHexValue(p[1]));
    p += 2;
  }
  RETURN(rc_ok);
}

char *qrntrFatAttrib(char *str, BYTE attrib)
{
  static const struct { BYTE bit; char letter; } letters[6] =
  {
    {0x08, 'L'}, {0x20, 'A'}, {0x04, 'S'}, {0x02, 'H'}, {0x01, 'R'}, {0x10, 'D'},
  };
  char *out = str + strlen(str);

  ENTER();
  // Only the exact value takes this branch: 0x28 gives "LA    ". Both branches append six
  // characters, which keeps columns aligned.
  if (attrib == 0x08)
  {
    strcpy(out, " Label");
    RETPTR(str);
  }
  for (int i = 0; i < 6; i++)
  {
    out[i] = (attrib & letters[i].bit) ? letters[i].letter : ' ';
  }
  out[6] = 0;
  RETPTR(str);
}
