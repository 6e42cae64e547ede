// HPFS fnode collections for the file searches: every fnode found by
// scanning the volume (or only the deleted ones), or those the directory
// tree references; and the delfind and filefind commands built on them.
// The collection is the anchor's cached space that the generic find
// searches inside, kept with its kind until another kind is asked for.
#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_int.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/find.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Collects fnode sectors into a space and starts the generic find on it. qrnHpfsFileFind picks the
// kind of collection, reuses the one in the anchor when the kind matches, and otherwise frees it
// and calls one of the two builders. It then rewrites the user's options as a find command and
// passes that to the command parser, so the search itself does not run in this code. Both builders
// can return an error together with a partial space, and the command goes on with what was found.
constexpr ULONG HPFS_SCAN_SECTORS = 2048; // sectors read per step of the volume scan, 1 MiB

// Reads the volume in steps and tests each sector; the last step is cut to the end, so 5000
// sectors are read as 2048, 2048 and 904. After a read error the fnodes found so far are still
// stored, and the read's code is returned.
ULONG qrnHpfsDelFnodes2Space(BOOL deletedOnly, ULONG *count, S_SPACE **space)
{
  ULONG           total = hpSuper()->Sectors;
  QrnSpaceBuilder chunks;
  ULONG           rc = rc_ok;
  BYTE           *buf = (BYTE *)OvAllocMemory(HPFS_SCAN_SECTORS, HPFS_SECTOR);

  ENTER();
  if (buf == nullptr)
  {
    *count = 0;
    *space = nullptr;
    RETURN(rc_alloc_error);
  }
  qrnProgressInit(0, total, 0, "Volume:", "FNODES", QRNP_PERCENT, 1);
  for (ULONG at = 0; at < total; at += HPFS_SCAN_SECTORS)
  {
    ULONG n = std::min<ULONG>(HPFS_SCAN_SECTORS, total - at);

    // A user break leaves rc at rc_ok, so the part scanned so far counts as a normal result.
    if (OvAbort())
    {
      break;
    }
    if ((rc = qrntReadLsn(qrntGetDefaultStore(), at, n, buf)) != rc_ok)
    {
      break;
    }
    for (ULONG i = 0; i < n; i++)
    {
      const BYTE *sec = buf + (size_t)i * HPFS_SECTOR;
      ULONG       first;
      char        t = 0;

      // Only these first words can make an fnode (a code-page sector is
      // still identified: that records where the volume keeps it).
      memcpy(&first, sec, 4);
      if ((first != sg_fnode) && (first != sg_fndel) && (first != sg_fd386) && (first != sg_cpinf))
      {
        continue;
      }
      (void)qrnHpfsIdent(at + i, 0, &t, (void *)sec);
      // The two deleted types are taken in either mode, the two live ones only when deletedOnly is
      // off.
      if ((t == (char)ST_FNDDE) || (t == (char)ST_FNDDF) ||
          (!deletedOnly && ((t == (char)ST_FNODE) || (t == (char)ST_FNDIR))))
      {
        chunks.add(at + i, 1);
      }
    }
    qrnProgressShow(at + n, 0, chunks.chunks().size(), "Found:");
  }
  qrnProgressTerm();
  OvFreeMemory(buf);
  ULONG out = chunks.store(count, space);

  RETURN((rc != rc_ok) ? rc : out);
}

ULONG qrnHpfsRefFnodes2Space(ULONG flag, ULONG *count, S_SPACE **space)
{
  // Static so that the callback can reach the builder without a capture. It is set before each
  // iteration and points to a local, so calls to this function must not overlap.
  static QrnSpaceBuilder *collect;
  QrnSpaceBuilder         chunks;
  QRNFINDINFO             fi = {};

  ENTER();
  fi.sn       = hpfs->root;
  fi.flag     = flag;
  collect     = &chunks;
  fi.callback = [](ULN64 sn, ULN64, char *, void *) -> ULONG
  {
    collect->add((ULONG)sn, 1);
    return rc_ok;
  };
  ULONG rc = qrnHpfsIterator(~0ULL, 'A', nullptr, &fi);

  if ((rc != rc_ok) && chunks.empty())
  {
    *count = 0;
    *space = nullptr;
    RETURN(rc);
  }
  // A damaged directory block below hides only its own entries: the
  // fnodes reached stay searchable, and the code still tells the caller.
  ULONG stored = chunks.store(count, space);

  RETURN((rc != rc_ok) ? rc : stored);
}

// Kind 0 matches none of the kinds 1 to 3, so the next search builds a new collection.
void qrnHpfsFreeFindSpace()
{
  OvFreeMemory(qrna->dirAreas);
  qrna->dirAreas  = nullptr;
  qrna->dirChunks = 0;
  qrna->fsPrivate.findKind   = 0;
}

ULONG qrnHpfsFileFind(const char *word, BOOL deleted)
{
  auto opt = [](char c) { return OvaGetOption(OVA_SEL_CURRENT, (ULONG)c) != nullptr; };

  if (opt('?'))
  {
    OvPrint("\nFind (deleted) files by direct searching the file-fnodes\n");
    OvPrint("\n Usage:  %s  [name]  [-a] [-D | -f] [-c] [-d-] [-v]\n\n", word);
    OvPrint("%s", qrnFindEntryOptions);
    OvPrint("   -d-       = search outside known FNODE areas too   (SLOW!)\n"
            "   -v        = verbose search, list files while found (SLOW!)\n");
    return rc_ok;
  }
  BOOL   all  = opt('a');
  // 1 is deleted only, 2 is referenced from directories, 3 is anything found by the scan. The a
  // option overrides deleted.
  USHORT kind = all ? 3 : (deleted ? 1 : 2);
  BOOL   outside = opt('d') && !OvaOptionYes(OVA_SEL_CURRENT, 'd');

  // The space must exist as well as the kind match, so a build that left no space is tried again.
  if ((qrna->fsPrivate.findKind == kind) && (qrna->dirAreas != nullptr))
  {
    OvPrint("Total #Files+Dirs : %-8u   (Cached SPACE from identical searchtype performed)\n",
            (ULONG)qrnSspaceSectors(FALSE, qrna->dirChunks, qrna->dirAreas));
  }
  else
  {
    ULONG    chunks = 0;
    S_SPACE *space  = nullptr;
    ULONG    rc;

    qrnHpfsFreeFindSpace();
    rc = (kind == 2) ? qrnHpfsRefFnodes2Space(0, &chunks, &space) : qrnHpfsDelFnodes2Space(kind == 1, &chunks, &space);
    qrna->dirChunks = chunks;
    qrna->dirAreas  = space;
    if ((rc == rc_ok) || (space != nullptr))
    {
      ULONG n = (ULONG)qrnSspaceSectors(FALSE, chunks, space);

      if (kind == 3)
      {
        OvPrint("Total #Files+Dirs : %-8u   (Fnodes found anywhere on the volume)\n", n);
      }
      else if (kind == 1)
      {
        OvPrint("Del.  #Files+Dirs : %-8u   (Fnodes for DELETED files/directories)\n", n);
      }
      else
      {
        OvPrint("Total #Files+Dirs : %-8u   (Referenced from existing directories)\n", n);
      }
    }
    qrna->fsPrivate.findKind = kind;
    // Clears a break that stopped the collection, so that it does not carry over into the find.
    OvCancelAbort();
  }
  // An empty collection ends the command, unless the search may also go outside it.
  if ((qrna->dirChunks == 0) && !outside)
  {
    OvPrint("No relevant Fnode's are present, '%s' aborted\n", word);
    return rc_ok;
  }
  const char *types = qrnFindEntryTypes(opt('D'), opt('f'), all, deleted);

  char args[400] = "", name[400] = "", cmd[1024];

  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(args), args);
  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "HPFS %.32s %.400s", word, args);
  if (OvaGetArgc(OVA_SEL_CURRENT) > 1)
  {
    const char *n = OvaGetArgv(OVA_SEL_CURRENT, 1);

    // Stars at both ends are dropped and inner ones stay: *report* becomes report, a*b is
    // unchanged, and a lone * leaves an empty name.
    while (*n == '*')
    {
      n++;
    }
    OvCopy(name, n, sizeof(name));
    for (size_t len = strlen(name); (len > 0) && (name[len - 1] == '*'); len--)
    {
      name[len - 1] = 0;
    }
  }
  // S keeps the find inside the collection, and Q is left out for a verbose search. A deleted
  // search for report with neither d- nor v gives -o:*$%S!Q[ report.
  snprintf(cmd, sizeof(cmd), "find -t:%s -o:*$%%%s!%s%c %.380s", types, outside ? "" : "S",
           (opt('v') && OvaOptionYes(OVA_SEL_CURRENT, 'v')) ? "" : "Q", deleted ? '[' : ' ', name);
  OvPrint("Find %s %s: HPFS specific, using: %s%s%s\n", all ? "any/all" : (deleted ? "deleted" : "normal"),
          opt('D') ? "DIRs only" : "Files+Dirs", ansi[14], cmd, ansi[OV_ANSI_RESET]);
  if (!opt('c'))
  {
    nav.this_ = 18;
  }
  (void)OvaReParseCommand(cmd);
  // The find's own result is not known here, so rc_pending is returned in its place.
  return rc_pending;
}
