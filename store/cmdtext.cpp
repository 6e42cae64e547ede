// The checks of text that goes into a composed command string.
#include "store/cmdtext.h"

#include "lib/print.h"
#include "store/anchor.h"

#include <cstring>

// The tests run in turn and quote is written only once all have passed, so after FALSE it still
// holds the caller's old value.
BOOL qrnGenQuotableName(const char *name, char *quote)
{
  BOOL single = (strchr(name, '\'') != nullptr);
  BOOL dbl    = (strchr(name, '"') != nullptr);

  // strchr also finds the terminator, so an empty separator text refuses every name.
  if (strchr(name, qrna->separator[0]) != nullptr)
  {
    OvPrint("\nName '%s' contains the command separator '%c', it can not be used here\n", name,
            qrna->separator[0]);
    return FALSE;
  }
  // One kind alone passes: it's holds only a single quote, so *quote becomes the double one.
  if (single && dbl)
  {
    OvPrint("\nName '%s' contains both kinds of quote, it can not be used here\n", name);
    return FALSE;
  }
  if (qrna->resolveVars && ((strchr(name, '$') != nullptr) || (strstr(name, "{{") != nullptr)))
  {
    OvPrint("\nName '%s' contains '$' or '{{', it can not be used here while variables are"
            " resolved ('set var off')\n", name);
    return FALSE;
  }
  *quote = single ? '"' : '\'';
  return TRUE;
}

BOOL qrnSafeUserText(const char *what, const char *text)
{
  // Either kind of quote refuses here, as no quote character is handed back; '$' and '{{' pass
  // untested.
  if ((strpbrk(text, "\"'") != nullptr) || (strchr(text, qrna->separator[0]) != nullptr))
  {
    OvPrint("The %s '%s' holds a quote or the command separator '%c'\n", what, text, qrna->separator[0]);
    return FALSE;
  }
  return TRUE;
}
