// The process priority letter, kept here so that the platform bodies and
// the standard commands above share one value.
#include "lib/priority.h"

#include <cctype>
#include <cstring>

#include "lib/trace.h"

static char ovPriority = 'S';

char OvSetPriority(char priority)
{
  ENTER();
  if (priority != 0 && strchr("mlshxMLSHX", priority) != nullptr)
  {
    ovPriority = (char)toupper((unsigned char)priority);
    ovSetThreadPriority(ovPriority);
  }
  TRACES(70, "Priority command: %2.2hu\n", (unsigned short)ovPriority);
  RETURN((ULONG)ovPriority);
}
