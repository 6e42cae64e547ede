/*
 * Resolves a path by alternating two callbacks: space lists the sectors of the current folder, and
 * search looks the next part up in them. The next field of each hit is the folder for the
 * following round. Only the hit of the last part goes into find, so after a failed search find
 * still names the root.
 */
#include "tools/pathwalk.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/pathsplit.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/sizefmt.h"
#include "tools/sspace.h"

ULONG qrnFindPathWalk(ULN64 loud, ULN64 root, const char *path, QRNFINDINFO *find, const QrnPathWalkCalls &calls)
{
  ULN64       dir = root;
  const char *p   = (path != nullptr) ? path : "";

  ENTER();
  if (loud)
  {
    qrnX10("RootDirectory LSN : ", root, nullptr, "   ");
    OvPrint("find path: '%s'\n", OvShown(p));
  }
  if (OvIsPathSeparator(*p))
  {
    p++;
  }
  find->sn   = root;
  find->info = (p[0] != 0) ? 0x8000 : 0;
  if (p[0] == 0)
  {
    RETURN(rc_ok);
  }
  char  part[QRN_MAXPATH];
  ULONG rc = rc_ok;

  // A path of separators alone, after the first, finds nothing.
  while (OvPathSearchNext(&p, part, sizeof(part), &rc, rc_path_not_found))
  {
    ULONG      chunks = 0;
    S_SPACE   *space  = nullptr;
    QrnPathHit hit;

    if (calls.space(dir, &chunks, &space) != rc_ok)
    {
      RETURN(rc_alloc_error);
    }
    if (loud)
    {
      qrnX10("Base DirBlock LSN : ", (ULN64)space[0].start, nullptr, "");
    }
    BOOL found = calls.search(part, chunks, space, &hit);

    // Freed before the result is looked at, so a miss releases the list too; the hit holds plain
    // values and outlives it.
    OvFreeMemory(space);
    if (!found)
    {
      if (loud)
      {
        OvPrint(" - Search failed   for '%s'\n", OvShown(part));
      }
      RETURN(rc_path_not_found);
    }
    if (loud)
    {
      calls.found(hit, part);
    }
    // More path follows, so this part has to be a folder.
    if (*p != 0)
    {
      if (!hit.isDir)
      {
        if (loud)
        {
          calls.notDir(hit);
        }
        RETURN(rc_path_not_found);
      }
    }
    else
    {
      find->sn   = hit.lsn;
      // Slot 5 gives 0x8005; slot 0 still differs from the 0 of the root.
      find->info = 0x8000 | hit.index;
      find->flag = 1;
      find->size = hit.size;
    }
    if (calls.entered != nullptr)
    {
      calls.entered();
    }
    dir = hit.next;
  }
  // An error from splitting the path wins over a user abort.
  RETURN((rc != rc_ok) ? rc : OvAbort() ? rc_user_abort : rc_ok);
}
