// File-selection texts split into their parts.
#include "partition/fselparse.h"

#include "lib/optvalue.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/snnumber.h"
#include "store/store.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr ULONG OBJ_SEL_COPY = 127;          // characters of a selection text looked at
}

BOOL qrnParseFileSelection(const char *selection, char *wildcard, ULN64 *minimum, ULONG *percent,
                           ULONG *minSize, ULONG *maxSize, LLONG *time, char *type)
{
  char  text[OBJ_SEL_COPY + 1];
  char *part[6] = {};
  int   parts   = 0;
  ULONG store   = qrntGetDefaultStore();

  ENTER();
  *minimum = 1;
  *percent = 0;
  *minSize = 0;
  *maxSize = 0;
  *time    = 0;
  OvCopy(text, (selection != nullptr) ? selection : "", sizeof(text));
  part[0] = text;
  // Stops after four marks, so a fifth '%' stays inside part[4], where the date is looked for
  // right behind the type letter. Each mark is overwritten with a zero, which also ends the
  // wildcard at the first one.
  for (char *s = strchr(text, '%'); (s != nullptr) && (parts < 4); s = strchr(s + 1, '%'))
  {
    *s            = 0;
    part[++parts] = s + 1;
  }
  if (parts >= 1)
  {
    long pct = atol(part[1]);

    // A minus sign turns the percentage into an upper limit: "-30" gives minimum 0 and percent 30.
    if (pct < 0)
    {
      *minimum = 0;
      pct      = -pct;
    }
    *percent = (ULONG)pct;
  }
  for (int i = 2; i <= 3 && i <= parts; i++)
  {
    char  unit  = ' ';
    ULN64 value = OvaParseNumber(part[i], 16, &unit);

    // The blank is still there when no unit was parsed, and 'k' takes its place. The value stays
    // 64-bit here so that the next line can cap an oversized result instead of wrapping it.
    value = qrnApplyNumberUnit(value, (unit == ' ') ? 'k' : unit, store);
    *((i == 2) ? minSize : maxSize) = (value > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)value;
  }
  if ((parts >= 4) && (part[4][0] != 0))
  {
    *type = part[4][0];
    if (part[4][1] == '%')
    {
      *time = (LLONG)OvaParseDateTime(part[4] + 2);
    }
  }
  OvCopy(wildcard, text, QRN_FSEL_WILD_SIZE);
  TRACES(70, "wildcard '%s' pct %u min %u max %u", wildcard, *percent, *minSize, *maxSize);
  BRETURN(parts != 0);
}
