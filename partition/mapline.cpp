// Map-line pieces, bounded so that a long fill cannot overrun the line.
#include "partition/mapline.h"

#include "lib/print.h"
#include "lib/trace.h"

#include <cstring>

// Collects the pieces in a local buffer, cutting each to the room left, then appends them to dest
// with one strcat; null pieces count as empty, and dest must be terminated and have room for the
// result.
void qrnRstr(char *dest, const char *first, const char *second, const char *fill,
             USHORT repeat, const char *third, const char *fourth)
{
  char   piece[OV_PRINT_BUFSIZE];
  size_t len = 0;
  auto   add = [&](const char *s)
  {
    size_t n = (s != NULL) ? strlen(s) : 0;

    if (len + n > sizeof(piece) - 1)
    {
      n = sizeof(piece) - 1 - len;
    }
    memcpy(piece + len, s, n);
    len += n;
  };

  ENTER();
  add(first);
  add(second);
  for (USHORT i = 0; (i < repeat) && (len < sizeof(piece) - 1); i++)
  {
    add(fill);
  }
  add(third);
  add(fourth);
  piece[len] = 0;
  strcat(dest, piece);
  VRETURN();
}
