/*
 * Splits a typed path into components, one per call, with the caller's path pointer as the only
 * state, and turns each result into a search step or a return code.
 */
#include "lib/pathsplit.h"
#include "lib/abort.h"

#include <cstring>

size_t OvNextPathComponent(const char **path, char *comp, size_t size)
{
  const char *p = *path;
  const char *rest;
  size_t      len;

  for (rest = p; OvIsPathSeparator(*rest); rest++)
  {
  }
  if (*rest == 0)
  {
    *path = rest;                            // separators alone end the path
    return 0;
  }
  for (len = 0; (p[len] != 0) && !OvIsPathSeparator(p[len]); len++)
  {
  }
  if (size != 0)
  {
    comp[0] = 0;
    // A name of exactly size characters is left out too, since its terminating zero needs a byte.
    if ((len != 0) && (len < size))
    {
      memcpy(comp, p, len);
      comp[len] = 0;
    }
  }
  p += len;
  if (OvIsPathSeparator(*p))
  {
    p++;
  }
  for (rest = p; OvIsPathSeparator(*rest); rest++)
  {
  }
  *path = (*rest == 0) ? rest : p;
  // The value size + 1 keeps an empty component apart from 0, the end: with size 30, "A//B" gives
  // 1, 31, 1.
  return (len != 0) ? len : size + 1;
}

OvPathStep OvPathSearchStep(const char **path, char *part, size_t size)
{
  if ((**path == 0) || OvAbort())
  {
    return OV_PATH_END;
  }
  return OvNextPathPart(path, part, size);
}

BOOL OvPathSearchNext(const char **path, char *part, size_t size, ULONG *rc, ULONG separatorsOnly)
{
  if ((**path == 0) || OvAbort())
  {
    return FALSE;
  }
  switch (OvNextPathPart(path, part, size))
  {
    case OV_PATH_PART:
      return TRUE;
    case OV_PATH_END:
      *rc = separatorsOnly;
      return FALSE;
    default:
      *rc = rc_path_not_found;
      return FALSE;
  }
}
