// HPFS file data: the walk of an fnode's allocation B+tree, the sector
// space and EAs of a file, saving it to the host, and the allocation check
// of a file against the band bitmaps.
//
// Every walk ends: an allocation sector already on the walk, more than 64
// levels, or more entries than the sector holds stop it.
#include "fs/hpfs/hpfs_file.h"

#include "fs/hpfs/hpfs_damage.h"
#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_int.h"

#include "lib/args.h"
#include "lib/files.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/filesel.h"
#include "tools/spacebuild.h"
#include "tools/eainfo.h"
#include "tools/toolcolor.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// Turns an fnode into data runs that the rest of the code works on. qrnHpfsWalkFnode fills an
// HPWALK and enters hpWalkEntries, which passes leaf runs to a callback and recurses through
// hpWalkAlloc for child sectors. The space builder and the allocation check each hand that walk
// their own callback. The handlers first read and check the fnode, then combine the walk, the EA
// routines and the parent's directory entry.
constexpr ULONG HPFS_TREE_MAX  = 64;       // allocation-sector levels of one walk
constexpr ULONG HPFS_EA_LIST   = 0x1FF00;  // bytes of a gathered EA list

namespace
{
// State shared by all levels of one walk. covered carries on across sibling sectors, so reaching
// the file's end stops every level; path holds only the ancestors of the current sector.
struct HPWALK
{
  ULONG              length;               // file length in bytes
  ULN64              covered = 0;          // bytes the runs walked so far reach
  HpfsRunFn          run;
  HpfsAllocFn        alloc;
  BOOL               tell;                 // damage named in a line
  std::vector<ULONG> path;                 // allocation sectors above

  ULONG damage(HpfsDamage why, ULONG lsn) const
  {
    return tell ? qrnHpfsDamage(why, lsn, "allocation sector") : (ULONG)rc_invalid_data;
  }
};

ULONG hpWalkEntries(const BYTE *entries, ULONG slots, BOOL node, ULONG expected, BOOL top, HPWALK *w);

// expected is the relative sector at which this subtree must start. Each level keeps its sector
// buffer until its children are done, because the entries are read in place.
ULONG hpWalkAlloc(ULONG lsn, ULONG expected, HPWALK *w)
{
  if (w->path.size() >= HPFS_TREE_MAX)
  {
    return w->damage(HpfsDamage::AllocTooDeep, lsn);
  }
  for (ULONG p : w->path)
  {
    if (p == lsn)
    {
      return w->damage(HpfsDamage::AllocLoop, lsn);
    }
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, hpBps());
  ULONG rc;

  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec)) == rc_ok)
  {
    BYTE st = qrnIdentifySector(lsn, 0, sec);

    if (w->alloc)
    {
      w->alloc(lsn, st);
    }
    if ((st != ST_ALLOC) && (st != ST_ALDEL))
    {
      rc = w->damage(HpfsDamage::NotAllocSector, lsn);
    }
    else
    {
      const S_ALLOC *a     = (const S_ALLOC *)sec;
      // A leaf starts with the relative sector the parent promised, so another first word means a
      // node even when the flag is clear: with expected 100, a first word of 100 gives a leaf and
      // 250 a node.
      BOOL           node  = (a->Tree.Flags & HPFS_BT_NODE) || (qrnLe32(a->Entries) != expected);
      ULONG          slots = (ULONG)a->Tree.Free + a->Tree.Used;

      w->path.push_back(lsn);
      rc = hpWalkEntries(a->Entries, slots, node, expected, FALSE, w);
      w->path.pop_back();
    }
  }
  OvFreeMemory(sec);
  return rc;
}

ULONG hpWalkEntries(const BYTE *entries, ULONG slots, BOOL node, ULONG expected, BOOL top, HPWALK *w)
{
  // The slot count comes from disk and is cut to what fits: 96 bytes in the fnode hold 12 node or
  // 8 leaf entries, the 492 bytes left in a 512-byte sector 61 or 41.
  ULONG room  = top ? 96 : HPFS_SECTOR - 0x14;
  ULONG limit = room / (node ? 8 : 12);
  ULONG bps   = hpBps();
  ULONG rc    = rc_ok;

  slots = (slots < limit) ? slots : limit;
  for (ULONG i = 0; (i < slots) && (w->covered < w->length) && (rc == rc_ok); i++)
  {
    if (node)
    {
      const BYTE *e = entries + 8 * i;

      // A child starts at the bound held in the entry before it, and the first child inherits its
      // parent's start. Entries (100, A) and (300, B) under a start of 0 give A an expected 0 and
      // B 100.
      rc       = hpWalkAlloc(qrnLe32(e + 4), (i == 0) ? expected : qrnLe32(e - 8), w);
    }
    else
    {
      const BYTE *e   = entries + 12 * i;
      ULONG       rel = qrnLe32(e), count = qrnLe32(e + 4), lsn = qrnLe32(e + 8);

      // Only slot 0 of the fnode, or of a leaf that starts at 0, is marked as the first run.
      rc         = w->run(rel, count, lsn, top, (i == 0) && (top || (expected == 0)));
      // Set from the run, not summed up, and in 64 bits so that it cannot wrap. A run at 0 of 2
      // sectors of 512 bytes reaches 1024, which ends a file of 1000 bytes.
      w->covered = ((ULN64)rel + count) * bps;
    }
  }
  return rc;
}
} // namespace

// The root counts as a node when its first word is not 0, since the first leaf run of a file
// starts at relative sector 0. alloc may be empty, run may not; a length of 0 yields no runs.
ULONG qrnHpfsWalkFnode(const BYTE *fnode, HpfsRunFn run, HpfsAllocFn alloc, BOOL tell)
{
  const S_FNODE *fn = (const S_FNODE *)fnode;
  HPWALK         w;

  w.length = fn->FileLength;
  w.run    = run;
  w.alloc  = alloc;
  w.tell   = tell;
  return hpWalkEntries(fn->Entries, (ULONG)fn->Tree.Free + fn->Tree.Used, qrnLe32(fn->Entries) != 0, 0, TRUE, &w);
}

// An internal size from 1 to HPFS_INTERNAL wins over the external size. When the result is 0, a
// deleted fnode is still searched for an EA left in its internal area.
ULONG qrnHpfsSizeEaFnode(ULONG, const BYTE *fnode)
{
  const S_FNODE *fn   = (const S_FNODE *)fnode;
  ULONG          size = ((fn->EaIntSize >= 1) && (fn->EaIntSize <= HPFS_INTERNAL)) ? (ULONG)fn->EaIntSize
                                                                                  : (ULONG)fn->EaExtSize;
  BYTE           st   = qrnIdentifySector(0, 0, fnode);

  if ((size == 0) && ((st == ST_FNDDE) || (st == ST_FNDDF)))
  {
    const BYTE *ea = fn->Internal;
    ULONG       n  = ea[1];

    // The first entry must look real: no reserved flag, a name that fits, and a zero right behind
    // it. A name length of 5 puts the name at bytes 4 to 8 and the zero at 9. The true total is
    // unknown, so the whole area is reported.
    if (((ea[0] & QRN_FEA_RESERVED) == 0) && (n != 0) && (n + 5 <= HPFS_INTERNAL) && (ea[4] != 0) && (ea[4 + n] == 0))
    {
      size = ((ea[2] | (ea[3] << 8)) != 0) ? HPFS_INTERNAL : 0;
    }
  }
  return size;
}

// Both outputs are set before the first return. *size keeps the fnode's figure even when the list
// is refused or cannot be allocated; after a failed read *data still holds the buffer, which the
// caller must free.
ULONG qrnHpfsReadEaFnode(ULONG lsn, const BYTE *fnode, ULONG *size, BYTE **data)
{
  const S_FNODE *fn = (const S_FNODE *)fnode;
  ULONG          rc;

  *size = qrnHpfsSizeEaFnode(lsn, fnode);
  *data = nullptr;
  if (*size == 0)
  {
    return rc_ok;
  }
  // An EA list holds at most 64 KiB: a larger external size is damage, and
  // reading it would buffer up to 4 GiB from the disk.
  if ((fn->EaExtSize != 0) && (fn->EaExtSize > HPFS_EA_MAX))
  {
    return qrnHpfsDamage(HpfsDamage::EaTooLarge, lsn, "fnode");
  }
  BYTE *list = (BYTE *)OvAllocMemory(1, HPFS_EA_LIST);

  if (list == nullptr)
  {
    return rc_alloc_error;
  }
  if (fn->EaExtSize != 0)
  {
    rc = qrnOs2EaReadExtern(fn->EaExtLsn, 0, fn->EaExtSize, list, HPFS_EA_LIST);
  }
  else
  {
    rc = qrnOs2EaReadArea(fn->Internal, (*size < HPFS_INTERNAL) ? *size : HPFS_INTERNAL, list, HPFS_EA_LIST);
  }
  *data = list;
  return rc;
}

// The runs of an fnode as one sector space, in file order.
static ULONG hpFnodeSpace(const BYTE *fnode, ULONG *chunks, S_SPACE **space)
{
  QrnSpaceBuilder runs;
  ULONG           rc = qrnHpfsWalkFnode(fnode, [&](ULONG, ULONG count, ULONG lsn, BOOL, BOOL) -> ULONG
  {
    runs.add(lsn, count);
    return rc_ok;
  }, nullptr, TRUE);
  // Runs met before a failure are stored too, so the caller must free the space whatever the
  // result. The walk's error takes precedence over that of the store.
  ULONG           src = runs.store(chunks, space);

  return (rc != rc_ok) ? rc : src;
}

// The space and the EA list pass to the caller's record and are not freed here. After a damaged
// walk the record holds the runs found so far, while its length and EA fields are not written.
ULONG qrnHpfsGetAllocSpace(ULN64 lsn, ULN64, char *, void *record)
{
  QRNISPACE *is   = (QRNISPACE *)record;
  BYTE      *f    = nullptr;
  char       type = 0;
  ULONG      rc;

  ENTER();
  is->chunks = 0;
  is->space  = nullptr;
  if (qrnHpfsReadChkFnode((ULONG)lsn, &type, &f) != rc_ok)
  {
    RETURN(rc_invalid_data);
  }
  // The record is packed: its fields are filled from aligned locals.
  ULONG    chunks = 0, easize = 0;
  S_SPACE *space  = nullptr;
  BYTE    *eadata = nullptr;

  rc         = hpFnodeSpace(f, &chunks, &space);
  is->chunks = chunks;
  is->space  = space;
  if (rc == rc_ok)
  {
    is->bytesize = ((const S_FNODE *)f)->FileLength;
    rc = qrnHpfsReadEaFnode((ULONG)lsn, f, &easize, &eadata);
    is->easize = easize;
    is->eadata = eadata;
    if (is->eadata != nullptr)
    {
      is->eakind = QRN_EA_OS2;
    }
  }
  OvFreeMemory(f);
  RETURN(rc);
}

// The name comes from the options, else from the parent's entry, else from the fnode. e stays null
// for deleted files, directories and a given name, and then no file times are set. A directory is
// saved with an empty space and length 0.
ULONG qrnHpfsFnodeSaveAs(ULN64 lsn, ULN64, char *destination, void *options)
{
  QRNRECOVOPTS *opts = (QRNRECOVOPTS *)options;
  BYTE         *f    = nullptr;
  char          type = 0;
  QRNISPACE     s    = {};
  S_DIRENT     *e    = nullptr;
  char          name[QRN_MAXPATH];
  char          full[QRN_MAXPATH];
  ULONG         rc;

  ENTER();
  if ((rc = qrnHpfsReadChkFnode((ULONG)lsn, &type, &f)) != rc_ok)
  {
    OvPrint("SaveTo only implemented on Fnode sectors\n");
    RETURN(rc);
  }
  const S_FNODE *fn = (const S_FNODE *)f;
  BOOL           dir = (type == ST_FNDIR) || (type == ST_FNDDE);

  qrnHpfsFnodeName(f, name);
  if ((opts != nullptr) && (opts->newName != nullptr) && (opts->newName[0] != 0))
  {
    OvCopy(name, opts->newName, sizeof(name));
  }
  else if (type == ST_FNODE)
  {
    ULONG dirblock = 0;

    // The full name and the times come from the parent's entry.
    if (qrnHpfsFnode2Dirblock(fn->Parent, &dirblock) &&
        ((e = qrnHpfsDirblockFindEntry(FALSE, nullptr, name, (ULONG)lsn, dirblock)) != nullptr))
    {
      OvCopy(name, e->Name, sizeof(name));
    }
  }
  // Only a name from disk is converted; one given in the options is taken as it stands.
  if ((opts == nullptr) || (opts->newName == nullptr) || (opts->newName[0] == 0))
  {
    char stored[QRN_MAXPATH];

    OvCopy(stored, name, sizeof(stored));
    (void)qrnHpfsNameUtf8(stored, (ULONG)strlen(stored), (e != nullptr) ? e->CodePage : 0, name, sizeof(name));
  }
  if ((opts != nullptr) && opts->unique)
  {
    // plain is 16 bytes shorter than name, which leaves room for the nine characters put in front:
    // LSN 1A2B and a.txt give 00001A2B_a.txt.
    char plain[QRN_MAXPATH - 16];

    OvCopy(plain, name, sizeof(plain));
    snprintf(name, sizeof(name), "%8.8X_%s", (ULONG)lsn, plain);
  }
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;

  rc       = dir ? rc_ok : hpFnodeSpace(f, &chunks, &space);
  s.chunks = chunks;
  s.space  = space;
  if (rc != rc_ok)
  {
    OvFreeMemory(s.space);
    OvFreeMemory(e);
    OvFreeMemory(f);
    RETURN(rc);
  }
  s.bytesize = dir ? 0 : (ULN64)(ULONG)fn->FileLength;
  full[0]    = 0;
  // HPFS has no holes: a length past the allocation is a damaged Fnode
  ULN64 entrySize = dir ? 0 : qrnSspaceFitAllocation(&s, hpBps());

  rc = qrnSspaceFileSaveAs(&s, dir, (type == ST_FNDDF) || (type == ST_FNDDE), (opts != nullptr) && opts->noAllocCheck,
                           (opts != nullptr) && opts->name83, destination, name, full);
  if ((opts != nullptr) && (opts->savedPath != nullptr))
  {
    OvCopy(opts->savedPath, full, QRN_MAXPATH);
  }
  if ((rc == rc_ok) && !dir && (s.bytesize == 0) && (qrna->Verbosity >= 2))
  {
    OvPrint("No errors detected while saving the filedata.\n");   // an empty file has nothing to check
  }
  if (qrna->Verbosity >= 2)
  {
    OvPrint(" for Fnode LSN : %8.8X\n", (ULONG)lsn);
  }
  if ((rc == rc_ok) && (e != nullptr))
  {
    time_t created = e->Created, accessed = e->Accessed, modified = e->Modified;

    (void)OvSetFileTime(full, &created, &accessed, &modified);
  }
  // This comes last because its result replaces rc; by now the data are saved and the times set.
  if ((rc == rc_ok) && (entrySize != 0))
  {
    rc = qrnSspaceReportFitted(entrySize, s.bytesize);
  }
  OvFreeMemory(s.space);
  OvFreeMemory(e);
  OvFreeMemory(f);
  RETURN(rc);
}

ULONG qrnHpfsFnodeCheckAlloc(const BYTE *fnode, const char *options, char type, ULONG *sectors, ULONG *bad,
                             ULONG *first)
{
  const S_FNODE *fn      = (const S_FNODE *)fnode;
  BOOL           verbose = (strchr(options, 'v') != nullptr);
  BOOL           sizes   = (strchr(options, 's') != nullptr);
  BOOL           deleted = (type == ST_FNDDF);
  BOOL           beyond  = FALSE;
  ULONG          rc;

  // Other types are not walked: they report one directory block, starting at the LSN held at 0x48,
  // with no bad sectors and without a look at the bitmaps.
  if ((type != ST_FNODE) && (type != ST_FNDDF))
  {
    *first   = qrnLe32(fnode + 0x48);
    *sectors = HPFS_DIRBLOCK;
    *bad     = 0;
    return rc_ok;
  }
  if ((ULONG)fn->Tree.Free + fn->Tree.Used == 0)
  {
    return (*bad != 0) ? rc_invalid_data : rc_ok;
  }
  rc = qrnHpfsWalkFnode(fnode, [&](ULONG, ULONG count, ULONG lsn, BOOL top, BOOL firstRun) -> ULONG
  {
    if (firstRun && (*first == 0))
    {
      *first = lsn;
    }
    if (verbose)
    {
      OvPrint("%c", (char)0xAF);
    }
    if (sizes)
    {
      *sectors += count;
      return rc_ok;
    }
    for (ULONG i = 0; i < count; i++)
    {
      // The 64-bit sum keeps a run that passes FFFFFFFF from wrapping round to low sectors.
      ULONG used = qrnHpfsAllocated(lsn + (ULN64)i, 0, nullptr, nullptr);
      // A live file needs its sectors allocated, a deleted one needs them free: used 1 is good
      // with deleted 0 and bad with deleted 1. A sector beyond the volume is bad for both.
      BOOL  good = (used != rc_psn_limit) && ((used == 1) != deleted);

      (*sectors)++;
      if (!good)
      {
        (*bad)++;
      }
      if (verbose)
      {
        OvPrint("%s%c%s", ansi[good ? QRN_TC_GREEN : QRN_TC_RED], good ? (char)0xFA : (char)0xFE,
                ansi[OV_ANSI_RESET]);
      }
      if (used == rc_psn_limit)
      {
        beyond = TRUE;
        return rc_psn_limit;
      }
    }
    (void)top;
    return rc_ok;
  }, [&](ULONG, BYTE) { if (verbose) OvPrint("%c", (char)0xE4); });
  // Counts from a walk that stopped early are incomplete, so they are replaced by the file length
  // in whole sectors, all bad: 1000 bytes give (1000 + 511) / 512 = 2.
  if (rc != rc_ok)
  {
    ULONG all = (ULONG)(((ULN64)fn->FileLength + HPFS_SECTOR - 1) / HPFS_SECTOR);

    *sectors = all;
    *bad     = all;
    rc       = beyond ? rc_psn_limit : rc_invalid_data;
  }
  else if (*bad != 0)
  {
    rc = rc_invalid_data;
  }
  if (verbose)
  {
    OvPrint("\n");
    if (rc == rc_psn_limit)
    {
      OvPrint("Sector numbers are too large for this HPFS volume!\n");
    }
    else if (rc != rc_ok)
    {
      OvPrint("Allocation error detected on %u out of %u sectors, save/undelete unreliable!\n", *bad, *sectors);
    }
    else
    {
      OvPrint("No allocation errors detected\n");
    }
  }
  return rc;
}

// A stamp of 0 is shown raw, as -00000000-00000000-. Both forms are 19 characters long, the width
// qrnHpfsFileInfo allows for the time.
char *qrnHpfsTime2str(ULONG stamp, char *text)
{
  time_t    t = (time_t)stamp;
  struct tm tmv;

  if ((stamp != 0) && (gmtime_r(&t, &tmv) != nullptr))
  {
    strftime(text, 128, "%Y-%m-%d %H:%M:%S", &tmv);
  }
  else
  {
    snprintf(text, 128, "-%8.8x-%8.8x-", stamp, 0U);
  }
  return text;
}

// text must be terminated and have room for five more characters. A clear flag leaves a blank, so
// columns stay aligned: 0x22 appends two blanks, A, X and a blank.
char *qrntrHpfsAttrib(char *text, BYTE flags)
{
  char add[6] = "     ";

  add[0] = (flags & 0x10) ? 'E' : ' ';
  add[1] = (flags & 0x80) ? 'N' : ' ';
  add[2] = (flags & 0x02) ? 'A' : ' ';
  add[3] = (flags & 0x20) ? 'X' : ' ';
  add[4] = (flags & 0x40) ? 'S' : ' ';
  return strcat(text, add);
}

// Both text arguments serve twice. lead brings the mode or print prefix and takes back the path,
// so it needs QRN_MAXPATH bytes; selection brings the criteria and, when nothing is printed, takes
// back a line of at most 128 bytes.
ULONG qrnHpfsFileInfo(ULN64 lsn, ULN64, char *selection, void *leadIn)
{
  char *lead    = (char *)leadIn;
  BOOL  count   = (strcmp(lead, "!") == 0);
  BOOL  nocheck = (strcmp(lead, ":") == 0);
  BOOL  output  = !count && !nocheck && (lead[0] != 0);
  BYTE *f       = nullptr;
  char  type    = 0;
  ULONG total = 0, bad = 0, first = 0;
  ULONG rc;

  ENTER();
  if (count || nocheck)
  {
    lead[0] = 0;
  }
  if ((rc = qrnHpfsReadChkFnode((ULONG)lsn, &type, &f)) != rc_ok)
  {
    RETURN(rc);
  }
  const S_FNODE *fn     = (const S_FNODE *)f;
  BOOL           failed = FALSE;

  if (!nocheck)
  {
    failed = qrnHpfsFnodeCheckAlloc(f, count ? "s" : "", type, &total, &bad, &first) != rc_ok;
  }
  QrnFileSelection sel;
  BOOL             isDir = (type == ST_FNDIR) || (type == ST_FNDDE);

  (void)sel.parse(selection);
  // The type is tested before the path and the directory entry are looked up, so a mismatch costs
  // neither.
  if (!sel.entry(isDir))
  {
    OvFreeMemory(f);
    RETURN(rc_st_mismatch);
  }
  char  path[QRN_MAXPATH] = "";
  ULONG root = 0;

  (void)qrnHpfsFindRootFnode((ULONG)lsn, FALSE, FALSE, path, sizeof(path), &root, HPFS_CLIMB_PATH);
  ULONG     pct      = nocheck ? 0 : qrnAllocationReliability(total, bad);
  S_DIRENT *e        = nullptr;
  ULONG     dirblock = 0;

  if (qrnHpfsFnode2Dirblock(fn->Parent, &dirblock))
  {
    char key[256];

    if (fn->Parent == (ULONG)lsn)
    {
      strcpy(key, "\x01\x01");              // the root: the special first entry of its own block
    }
    else
    {
      qrnHpfsFnodeName(f, key);
    }
    e = qrnHpfsDirblockFindEntry(FALSE, nullptr, key, (ULONG)lsn, dirblock);
  }
  LLONG modified = (e != nullptr) ? (LLONG)e->Modified : 0;
  BOOL  selected = sel.match(path, pct, total, modified);

  if (!selected)
  {
    OvCopy(lead, path, QRN_MAXPATH);
    OvFreeMemory(e);
    OvFreeMemory(f);
    RETURN(rc_st_mismatch);
  }
  char text[256] = "";

  if (!nocheck)
  {
    char sizes[64] = "", ea[64] = "";

    (void)qrntrS4XiB(sizes, "", total, hpBps(), " ");
    (void)qrntrS4XiB(ea, "", qrnHpfsSizeEaFnode((ULONG)lsn, f), 1, " ");
    if (!count)
    {
      snprintf(text, sizeof(text), "%s%c %s%3u%%%s   %8X %s%s", ansi[13], type, ansi[failed ? 12 : 10], pct,
               ansi[OV_ANSI_RESET], first, sizes, ea);
    }
    else
    {
      snprintf(text, sizeof(text), "%s%c     %s   %8X %s%s", ansi[13], type, ansi[OV_ANSI_RESET], first, sizes, ea);
    }
  }
  if (output)
  {
    qrnInfoListLine(lead, text, path);
  }
  else
  {
    char when[128] = "-no-date- -no-time-";
    char bytes[40] = "";

    if (e != nullptr)
    {
      (void)qrnHpfsTime2str(e->Modified, when);
    }
    (void)OvStripAnsiCodes(text);
    (void)qrntrUllDot20(bytes, "", fn->FileLength, "");
    // Colour codes are stripped first, so the 64 counts visible characters. The longest line is 64
    // + 1 + 19 + 1 + 40 characters and a zero, 126 bytes in all.
    snprintf(selection, 128, "%.64s %.19s %.40s", text, when, bytes);
  }
  // lead was still needed as the print prefix above, so the path may overwrite it only now.
  OvCopy(lead, path, QRN_MAXPATH);
  OvFreeMemory(e);
  OvFreeMemory(f);
  RETURN(rc_ok);
}
