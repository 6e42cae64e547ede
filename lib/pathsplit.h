// The components of a path typed for a search inside a volume.  The same
// text must find the same entry on every platform, so "\" and "/" both
// separate; separators at the end stand for nothing ("DOCS\" is the
// folder DOCS), two in a row between components for an empty name, which
// names nothing.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"

// Copies the next component of *path to comp (size bytes) and moves *path
// past it and its separator, or past all separators when nothing else
// follows, so that **path is 0 once the last component was taken.
// Returns the component's length: 0 when none is left, size or more when
// it is empty or does not fit (comp is then empty).
size_t OvNextPathComponent(const char **path, char *comp, size_t size);

// What a path search finds next: a component in part, the end of the
// path (only separators were left), or a component it cannot look up,
// empty or longer than part holds.
enum OvPathStep
{
  OV_PATH_PART,
  OV_PATH_END,
  OV_PATH_TOO_LONG
};

// OvNextPathComponent read as the step a path search takes.
inline OvPathStep OvNextPathPart(const char **path, char *part, size_t size)
{
  size_t len = OvNextPathComponent(path, part, size);

  return (len == 0) ? OV_PATH_END : ((len >= size) ? OV_PATH_TOO_LONG : OV_PATH_PART);
}

// The step of a search that runs to the end of the path unless the user
// aborts: OV_PATH_END once either happens.
OvPathStep OvPathSearchStep(const char **path, char *part, size_t size);

// The head of a path search's loop: TRUE with the next component in part;
// FALSE when the search stops, with *rc set to its answer: rc_path_not_found
// for a component it cannot look up, separatorsOnly when only separators
// were left; *rc stays as it was at the end of the path and when the user
// aborts, for the search to answer those in its own way.
BOOL OvPathSearchNext(const char **path, char *part, size_t size, ULONG *rc, ULONG separatorsOnly = rc_ok);

// TRUE for either separator.
inline BOOL OvIsPathSeparator(char c)
{
  return ((c == '/') || (c == '\\')) ? TRUE : FALSE;
}
