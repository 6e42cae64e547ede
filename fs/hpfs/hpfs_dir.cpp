// HPFS directories: fnodes, the directory B-tree of 2048-byte blocks, the
// parent climb that builds a path, the path search, the in-place rename,
// the browse list and the directory-tree iterator.
//
// Every walk of on-disk data ends: an entry that does not fit its block,
// a block already on the current path, more than 100 levels, more than 32
// parent steps and names over 511 characters all stop it.
#include "fs/hpfs/hpfs_dir.h"

#include "fs/hpfs/hpfs_damage.h"
#include "fs/hpfs/hpfs_int.h"

#include "lib/firstuse.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/runcache.h"

#include <array>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

static_assert(HPFS_CLIMB_PATH == QRN_MAXPATH / 2, "a path of QRN_MAXPATH bytes holds no more levels");
constexpr ULONG HPFS_BLOCK     = HPFS_DIRBLOCK * HPFS_SECTOR;
constexpr ULONG HPFS_WORK      = 1024;    // the path a climb step builds

static BYTE *hpAllocBlock()
{
  return (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, hpBps());
}

const S_DIRENT *qrnHpfsEntryAt(const BYTE *block, ULONG offset)
{
  if (offset + sizeof(S_DIRENT) > HPFS_BLOCK)
  {
    return nullptr;
  }
  const S_DIRENT *e   = (const S_DIRENT *)(block + offset);
  ULONG           len = e->Length;

  if ((len < sizeof(S_DIRENT)) || (len > HPFS_DIRENT_MAX) || (offset + len > HPFS_BLOCK) ||
      (0x1FU + e->NameLength > len) || ((e->Flags & HPFS_DE_DOWN) && (0x1FU + e->NameLength + 4 > len)))
  {
    return nullptr;
  }
  return e;
}

ULONG qrnHpfsEntryDown(const S_DIRENT *e)
{
  ULONG v;

  memcpy(&v, (const BYTE *)e + e->Length - 4, 4);
  return v;
}

// The entry's name in upper case, terminated.
static void hpEntryKey(const S_DIRENT *e, char *out)
{
  memcpy(out, e->Name, e->NameLength);
  out[e->NameLength] = 0;
  OvStrToUpper(out);
}

// The key cut at limit characters, all that a comparison of limit reads:
// a search by an fnode's 15 characters passes every name sharing them.
static void hpEntryKeyUpTo(const S_DIRENT *e, char *out, size_t limit)
{
  size_t n = std::min<size_t>(e->NameLength, limit);

  memcpy(out, e->Name, n);
  out[n] = 0;
  OvStrToUpper(out);
}

// Unsigned byte order; a text that ends first sorts first.
static int hpCompare(const char *a, const char *b, size_t limit)
{
  for (size_t i = 0; i < limit; i++)
  {
    BYTE x = (BYTE)a[i];
    BYTE y = (BYTE)b[i];

    if (x != y)
    {
      return (x < y) ? -1 : 1;
    }
    if (x == 0)
    {
      return 0;
    }
  }
  return 0;
}

// A walk names every file by climbing to the root and finding it in its
// parent's blocks, so the same fnodes and directory blocks come back for
// each entry.  The last ones read are kept, only while no write went to any
// store since, and until the volume is closed or opened again.
namespace
{
constexpr size_t HPFS_NODE_SLOTS = 64;    // 128 KiB at most with 2 KiB blocks
QrnFirstUse<QrnRunCache<HPFS_NODE_SLOTS>> hpNodes;     // an fnode or a directory block a slot

// An fnode holds a name's first 15 characters only: its entry is found by
// passing every name of the folder that shares them.  Listing a folder of
// such names searches the same group once or twice per entry, so the
// group's entries, by fnode, are kept from the last search through it, as
// the blocks are kept.
struct HpGroup
{
  BOOL                                          valid    = FALSE;
  ULONG                                         dirblock = 0;
  ULONG                                         store    = 0;
  ULN64                                         gen      = 0;
  size_t                                        limit    = 0;
  std::string                                   key;
  std::unordered_map<ULONG, std::vector<BYTE>>  entries;   // the first entry of each fnode met
};
constexpr size_t HPFS_GROUP_MAX = 65536;  // entries kept of one group
QrnFirstUse<HpGroup> hpGroup;
} // namespace

void qrnHpfsForgetNodes()
{
  if (hpNodes.made())
  {
    hpNodes->forget();
  }
  if (hpGroup.made())
  {
    hpGroup->valid = FALSE;
    hpGroup->entries.clear();
    hpGroup->key.clear();
  }
}

// Reads count sectors at lsn of the current store through the cache; a
// failed read is not kept, so the next one goes to the disk again.
static ULONG hpReadNode(ULONG lsn, ULONG count, BYTE *buf)
{
  ULONG  store = qrntGetDefaultStore();
  ULN64  gen   = qrntWriteGeneration();
  size_t bytes = (size_t)count * hpBps();

  if (auto *hit = hpNodes->find(store, lsn, count, bytes, gen); hit != nullptr)
  {
    memcpy(buf, hit->data.data(), bytes);
    return rc_ok;
  }
  ULONG rc = qrntReadLsn(store, lsn, count, buf);

  if (rc == rc_ok)
  {
    auto *slot = hpNodes->victim(store, gen, FALSE);

    slot->data.assign(buf, buf + bytes);
    hpNodes->fill(slot, store, lsn, count, 1, gen);
  }
  return rc;
}

// Reads a directory block; FALSE when unreadable or not a directory block.
static BOOL hpReadBlock(ULONG lsn, BYTE *block)
{
  return (lsn != 0) && (hpReadNode(lsn, HPFS_DIRBLOCK, block) == rc_ok) &&
         (qrnIdentifySector(lsn, 0, block) == ST_DIRBL);
}

ULONG qrnHpfsReadChkFnode(ULONG lsn, char *type, BYTE **fnode)
{
  BYTE *sec = (BYTE *)OvAllocMemory(1, hpBps());
  ULONG rc;

  *fnode = nullptr;
  *type  = 'H';
  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = hpReadNode(lsn, 1, sec)) != rc_ok)
  {
    OvFreeMemory(sec);
    return rc;
  }
  BYTE st = qrnIdentifySector(lsn, 0, sec);

  *type = (char)st;
  if ((st != ST_FNDIR) && (st != ST_FNODE) && (st != ST_FNDDE) && (st != ST_FNDDF))
  {
    OvFreeMemory(sec);
    return rc_st_mismatch;
  }
  *fnode = sec;
  return rc_ok;
}

BOOL qrnHpfsFnode2Dirblock(ULONG lsn, ULONG *dirblock)
{
  BYTE *f    = nullptr;
  char  type = 0;
  BOOL  dir  = FALSE;

  if (qrnHpfsReadChkFnode(lsn, &type, &f) == rc_ok)
  {
    const S_FNODE  *fn   = (const S_FNODE *)f;
    const S_BTLEAF *leaf = (const S_BTLEAF *)fn->Entries;

    if (((type == ST_FNDIR) || (type == ST_FNDDE)) && (fn->DirFlag != 0) && (leaf->Length == 0))
    {
      *dirblock = leaf->Lsn;
      dir       = TRUE;
    }
  }
  OvFreeMemory(f);
  return dir;
}

void qrnHpfsFnodeName(const BYTE *fnode, char *out)
{
  const S_FNODE *fn   = (const S_FNODE *)fnode;
  ULONG          len  = fn->NameLength;
  ULONG          have = (len < 15) ? len : 15;

  memcpy(out, fn->Name, have);
  memset(out + have, '-', len - have);
  out[len] = 0;
}

// The sort window an entry's name must stay inside for the B-tree to find
// it: the names just before and after it in the whole tree.
struct HPBOUNDS
{
  char low[HPFS_NAME_MAX + 1];
  char high[HPFS_NAME_MAX + 1];
  BOOL hasLow;
  BOOL hasHigh;
};

static BOOL hpInside(const HPBOUNDS *b, const char *key)
{
  return (!b->hasLow || (hpCompare(b->low, key, HPFS_NAME_MAX + 1) < 0)) &&
         (!b->hasHigh || (hpCompare(key, b->high, HPFS_NAME_MAX + 1) < 0));
}

// The last named entry of the block below a down pointer: the largest
// name in that block, which must stay below the entry's.
static BOOL hpLastName(ULONG lsn, char *out)
{
  BYTE *block = hpAllocBlock();
  BOOL  found = FALSE;

  if ((block != nullptr) && hpReadBlock(lsn, block))
  {
    const S_DIRENT *e;

    for (ULONG off = 0x14; (e = qrnHpfsEntryAt(block, off)) != nullptr; off += e->Length)
    {
      if (e->Flags & HPFS_DE_END)
      {
        break;
      }
      if ((e->Flags & HPFS_DE_SPECIAL) == 0)
      {
        hpEntryKey(e, out);
        found = TRUE;
      }
    }
  }
  OvFreeMemory(block);
  return found;
}

// Replaces the entry's name in its block and writes the block back; the
// new name must still sort where the entry is.
static BOOL hpRenameEntry(BYTE *block, ULONG lsn, S_DIRENT *e, const char *newName, HPBOUNDS *b)
{
  char key[HPFS_NAME_MAX + 1];

  OvCopy(key, newName, sizeof(key));
  OvStrToUpper(key);
  if ((e->Flags & HPFS_DE_DOWN) && hpLastName(qrnHpfsEntryDown(e), b->low))
  {
    b->hasLow = TRUE;
  }
  if (!hpInside(b, key))
  {
    OvPrint("\nThe new name '%s' would no longer sort at the place of the entry, rename refused\n", newName);
    return FALSE;
  }
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return FALSE;
  }
  memcpy(e->Name, newName, e->NameLength);
  return qrntWriteLsn(qrntGetDefaultStore(), lsn, HPFS_DIRBLOCK, block) == rc_ok;
}

// Visits the entries of the names that share key's first limit characters
// below lsn, in tree order: they can lie in several blocks of the tree,
// below entries that compare equal, so every such branch is walked.  visit
// returns FALSE to stop the walk; so does the walk then.
template <typename F>
static BOOL hpWalkGroup(ULONG lsn, const char *key, size_t limit, std::vector<ULONG> *path, F &visit)
{
  BYTE *block;
  BOOL  more = TRUE;

  if ((path->size() > HPFS_DEPTH_MAX) || (std::find(path->begin(), path->end(), lsn) != path->end()) ||
      ((block = hpAllocBlock()) == nullptr))
  {
    return TRUE;
  }
  if (hpReadBlock(lsn, block))
  {
    const S_DIRENT *e;
    char            entryName[HPFS_NAME_MAX + 1];

    path->push_back(lsn);
    for (ULONG off = 0x14; more && ((e = qrnHpfsEntryAt(block, off)) != nullptr); off += e->Length)
    {
      BOOL end = (e->Flags & HPFS_DE_END) != 0;
      int  cmp = -1;

      if (!end)
      {
        hpEntryKeyUpTo(e, entryName, limit);
        cmp = hpCompare(key, entryName, limit);
      }
      if ((cmp <= 0) && (e->Flags & HPFS_DE_DOWN))
      {
        more = hpWalkGroup(qrnHpfsEntryDown(e), key, limit, path, visit);
      }
      if (more && (cmp == 0))
      {
        more = visit(e);
      }
      if (end || (cmp < 0))
      {
        break;
      }
    }
    path->pop_back();
  }
  OvFreeMemory(block);
  return more;
}

// A copy of an entry's fixed bytes and name, the name terminated; or null.
static S_DIRENT *hpCopyEntry(const void *entry, size_t bytes)
{
  S_DIRENT *copy = (S_DIRENT *)OvAllocMemory(1, sizeof(S_DIRENT) + bytes);

  if (copy != nullptr)
  {
    memcpy(copy, entry, bytes);
    copy->Name[copy->NameLength] = 0;
  }
  return copy;
}

// The entry of fnode in its group, searched for it alone.  A copy, or null.
static S_DIRENT *hpFindFnodeEntry(ULONG lsn, const char *key, size_t limit, ULONG fnode)
{
  std::vector<ULONG> path;
  S_DIRENT          *copy  = nullptr;
  auto               visit = [&](const S_DIRENT *e) {
    if (e->Fnode != fnode)
    {
      return TRUE;
    }
    copy = hpCopyEntry(e, 0x1F + e->NameLength);
    return FALSE;
  };

  (void)hpWalkGroup(lsn, key, limit, &path, visit);
  return copy;
}

// Every entry of the group below lsn into the kept group, the first of
// each fnode; FALSE when the group is larger than is kept.
static BOOL hpCollectGroup(ULONG lsn, const char *key, size_t limit)
{
  std::vector<ULONG> path;
  BOOL               fits  = TRUE;
  auto               visit = [&](const S_DIRENT *e) {
    const BYTE *from = (const BYTE *)e;

    fits = (hpGroup->entries.size() < HPFS_GROUP_MAX);
    if (fits)
    {
      (void)hpGroup->entries.emplace(e->Fnode, std::vector<BYTE>(from, from + 0x1F + e->NameLength));
    }
    return fits;
  };

  (void)hpWalkGroup(lsn, key, limit, &path, visit);
  return fits;
}

// The entry of fnode in its group below dirblock, from the kept group when
// it is still good; a copy, or null.
static S_DIRENT *hpGroupEntry(ULONG dirblock, const char *key, size_t limit, ULONG fnode)
{
  ULONG       store = qrntGetDefaultStore();
  ULN64       gen   = qrntWriteGeneration();
  std::string k(key, strnlen(key, limit));

  if (!hpGroup->valid || (hpGroup->dirblock != dirblock) || (hpGroup->store != store) || (hpGroup->gen != gen) ||
      (hpGroup->limit != limit) || (hpGroup->key != k))
  {
    hpGroup->valid = FALSE;
    hpGroup->entries.clear();
    if (!hpCollectGroup(dirblock, key, limit))
    {
      // too large to keep: searched for this fnode alone
      hpGroup->entries.clear();
      return hpFindFnodeEntry(dirblock, key, limit, fnode);
    }
    *hpGroup = {TRUE, dirblock, store, gen, limit, k, std::move(hpGroup->entries)};
  }
  auto at = hpGroup->entries.find(fnode);

  return (at != hpGroup->entries.end()) ? hpCopyEntry(at->second.data(), at->second.size()) : nullptr;
}

S_DIRENT *qrnHpfsDirblockFindEntry(BOOL loud, const char *newName, const char *name, ULONG fnode, ULONG dirblock)
{
  char               key[HPFS_NAME_MAX + 1];
  char               entryName[HPFS_NAME_MAX + 1];
  std::vector<ULONG> path;
  HPBOUNDS           bounds = {};
  S_DIRENT          *copy   = nullptr;
  size_t             nameLength = strlen(name);

  if ((dirblock == 0) || (nameLength > HPFS_NAME_MAX) ||
      ((newName != nullptr) && (strlen(newName) != nameLength)))
  {
    return nullptr;
  }
  BYTE *block = hpAllocBlock();

  if (block == nullptr)
  {
    return nullptr;
  }
  strcpy(key, name);
  OvStrToUpper(key);
  // A rename is given the whole current name, not an fnode's 15
  // characters: compared whole, it leads down the one branch that holds
  // it, where 15 characters shared by names in other blocks would not.
  size_t limit = ((fnode != 0) && (nameLength >= 16) && (newName == nullptr)) ? 15 : HPFS_NAME_MAX + 1;
  ULONG  lsn   = dirblock;

  if ((limit == 15) && (newName == nullptr) && !loud)
  {
    // Only the fnode's 15 characters are known: many names can share them.
    OvFreeMemory(block);
    return hpGroupEntry(dirblock, key, limit, fnode);
  }

  while ((copy == nullptr) && (path.size() <= HPFS_DEPTH_MAX) && hpReadBlock(lsn, block))
  {
    const S_DIRENT *e;
    ULONG           next = 0;
    BOOL            lowSet = FALSE;
    char            prev[HPFS_NAME_MAX + 1] = "";

    path.push_back(lsn);
    for (ULONG off = 0x14; (e = qrnHpfsEntryAt(block, off)) != nullptr; off += e->Length)
    {
      hpEntryKey(e, entryName);
      BOOL end = (e->Flags & HPFS_DE_END) != 0;
      int  cmp = end ? -1 : hpCompare(key, entryName, limit);

      if (cmp < 0)
      {
        if (e->Flags & HPFS_DE_DOWN)
        {
          next = qrnHpfsEntryDown(e);
          if (loud)
          {
            OvPrint("\nBtree - DirBl LSN : 0x%8.8X", next);
          }
          // The block below holds the names between the one before and this one.
          if (lowSet)
          {
            strcpy(bounds.low, prev);
            bounds.hasLow = TRUE;
          }
          if (!end)
          {
            strcpy(bounds.high, entryName);
            bounds.hasHigh = TRUE;
          }
          break;
        }
      }
      else if ((cmp == 0) && (e->NameLength == nameLength) && ((fnode == 0) || (e->Fnode == fnode)))
      {
        HPBOUNDS here = bounds;
        ULONG    after = off + e->Length;
        const S_DIRENT *n = qrnHpfsEntryAt(block, after);

        if (lowSet)
        {
          strcpy(here.low, prev);
          here.hasLow = TRUE;
        }
        if ((n != nullptr) && !(n->Flags & HPFS_DE_END))
        {
          hpEntryKey(n, here.high);
          here.hasHigh = TRUE;
        }
        if ((newName != nullptr) && !hpRenameEntry(block, lsn, (S_DIRENT *)e, newName, &here))
        {
          break;
        }
        copy = (S_DIRENT *)OvAllocMemory(1, sizeof(S_DIRENT) + e->NameLength);
        if (copy != nullptr)
        {
          memcpy(copy, e, 0x1F + e->NameLength);
          copy->Name[e->NameLength] = 0;
        }
        break;
      }
      if (end)
      {
        break;
      }
      if ((e->Flags & HPFS_DE_SPECIAL) == 0)
      {
        strcpy(prev, entryName);
        lowSet = TRUE;
      }
    }
    if ((copy != nullptr) || (next == 0))
    {
      break;
    }
    BOOL seen = FALSE;

    for (ULONG p : path)
    {
      seen = seen || (p == next);
    }
    if (seen)
    {
      break;                                  // a cyclic down pointer
    }
    lsn = next;
  }
  OvFreeMemory(block);
  return copy;
}

// Puts text in front of the path when the whole fits the buffer; a path
// that would not fit keeps what it has.
static BOOL hpPrepend(char *path, ULONG size, const char *text)
{
  size_t have = strlen(path);
  size_t add  = strlen(text);

  if (have + add + 1 > size)
  {
    return FALSE;
  }
  memmove(path + add, path, have + 1);
  memcpy(path, text, add);
  return TRUE;
}

BOOL qrnHpfsFnode2Parent(ULONG lsn, BOOL loud, char *path, ULONG size, ULONG *parent)
{
  BYTE *sec = (BYTE *)OvAllocMemory(1, hpBps());
  BOOL  ok  = FALSE;

  *parent = HPFS_NONE;
  if (sec == nullptr)
  {
    return FALSE;
  }
  if (hpReadNode(lsn, 1, sec) != rc_ok)
  {
    OvFreeMemory(sec);
    return FALSE;
  }
  BYTE st      = qrnIdentifySector(lsn, 0, sec);
  BOOL isDir   = (st == ST_FNDIR) || (st == ST_FNDDE);
  BOOL isFile  = (st == ST_FNODE) || (st == ST_FNDDF);
  BOOL started = (path != nullptr) && (path[0] != 0);

  if (isDir || (isFile && (path != nullptr) && !started))
  {
    const S_FNODE *fn = (const S_FNODE *)sec;
    char           component[HPFS_WORK];
    ULONG          dirblock = 0;

    BYTE           codePage = 0;

    *parent = fn->Parent;
    qrnHpfsFnodeName(sec, component);
    if ((fn->NameLength >= 16) && qrnHpfsFnode2Dirblock(*parent, &dirblock))
    {
      S_DIRENT *e = qrnHpfsDirblockFindEntry(FALSE, nullptr, component, lsn, dirblock);

      if (e != nullptr)
      {
        memcpy(component, e->Name, e->NameLength);
        component[e->NameLength] = 0;
        codePage = e->CodePage;
        OvFreeMemory(e);
      }
    }
    if ((path != nullptr) && !loud)
    {
      // Paths are what saves use: the name's characters, in UTF-8.
      char stored[HPFS_WORK];

      OvCopy(stored, component, sizeof(stored));
      (void)qrnHpfsNameUtf8(stored, (ULONG)strlen(stored), codePage, component, sizeof(component) - 1);
    }
    if (fn->DirFlag != 0)
    {
      strcat(component, "/");
    }
    if (loud)
    {
      OvPrint("\n  found Fnode LSN : 0x%8.8X   %s : %-15s", lsn, isDir ? "Dir." : "File", component);
    }
    if (path != nullptr)
    {
      (void)hpPrepend(path, size, component);
      if ((OvaGetOption(OVA_SEL_CURRENT, 'u') != nullptr) && (st != ST_FNDIR))
      {
        char unique[16];

        snprintf(unique, sizeof(unique), "%8.8X_", lsn);
        (void)hpPrepend(path, size, unique);
      }
    }
    ok = (*parent != lsn);
  }
  else
  {
    if (started)
    {
      char mark[16];

      snprintf(mark, sizeof(mark), "%c%8.8X.DIR%c", '/', lsn, '/');
      (void)hpPrepend(path, size, mark);
    }
    *parent = 0;
  }
  OvFreeMemory(sec);
  return ok;
}

BOOL qrnHpfsFindRootFnode(ULONG start, BOOL loud, BOOL search, char *path, ULONG size, ULONG *root, ULONG budget)
{
  ULONG total   = hpSuper()->Sectors;
  ULONG current = start;
  ULONG steps   = 0;
  BOOL  found   = FALSE;

  if (loud)
  {
    qrnX10("Start search  LSN : ", start, nullptr, "");
  }
  if (path != nullptr)
  {
    path[0] = 0;
  }
  while (TRUE)
  {
    ULONG parent = 0;

    if (OvAbort())
    {
      break;                                  // an aborted climb reports no root
    }
    if (qrnHpfsFnode2Parent(current, loud, path, size, &parent))
    {
      current = parent;
      if (++steps >= budget)
      {
        OvPrint("\nSearching from SN : %8.8x aborted after %u iterations Fnode links\n"
                "seem to form an endless loop.\nTry searching again, using a different startsector.\n\n", start,
                (unsigned)budget);
        break;
      }
      continue;
    }
    if (parent == current)
    {
      *root = current;
      found = TRUE;
      break;
    }
    if (parent == HPFS_NONE)
    {
      break;
    }
    if ((path != nullptr) && (path[0] != 0))
    {
      if (search)
      {
        path[0] = 0;
      }
      if (loud)
      {
        OvPrint("     %s(damaged DIR Fnode)%s\n", ansi[12], ansi[OV_ANSI_RESET]);
        qrnX10("  restart at  LSN : ", current, nullptr, "\n");
      }
    }
    if (!search || (current + 1 >= total))
    {
      break;
    }
    current++;
  }
  if (loud)
  {
    OvPrint("\n");
  }
  return found;
}

ULONG qrnHpfsFindPath(ULN64 loud, ULN64, char *path, void *record)
{
  QRNFINDINFO *fi      = (QRNFINDINFO *)record;
  ULONG        current = hpfs->root;
  const char  *p       = path;

  ENTER();
  fi->sn   = hpfs->root;
  fi->info = 0;
  if (loud)
  {
    OvPrint("RootDir Fnode LSN : 0x%8.8X   find path: '%s'\n", hpfs->root, OvShown(path));
  }
  char  component[HPFS_NAME_MAX + 1];
  ULONG rc = rc_ok;

  // Separators alone at the end stand for the folder before them.
  while (OvPathSearchNext(&p, component, sizeof(component), &rc))
  {
    ULONG dirblock = 0;

    if (!qrnHpfsFnode2Dirblock(current, &dirblock))
    {
      RETURN(rc_path_not_found);
    }
    if (loud)
    {
      OvPrint("Base DirBlock LSN : 0x%8.8X", dirblock);
    }
    // A typed path is UTF-8; the entries hold their names in the volume's
    // code page.
    char stored[HPFS_NAME_MAX + 1];
    BOOL wide = FALSE;

    for (const char *c = component; *c != 0; c++)
    {
      wide = wide || ((BYTE)*c >= 0x80);
    }
    S_DIRENT *e = qrnHpfsDirblockFindEntry((BOOL)loud, nullptr,
                                           (wide && qrnHpfsNameFromUtf8(component, stored, sizeof(stored))) ? stored
                                                                                                            : component,
                                           0, dirblock);

    if (e == nullptr)
    {
      if (loud)
      {
        OvPrint(" - Search failed  for '%s'\n", OvShown(component));
      }
      nav.down = dirblock;
      RETURN(rc_path_not_found);
    }
    current = e->Fnode;
    if (loud)
    {
      OvPrint(" - Fnode %8.8X for '%s'\n", current, OvShown(component));
    }
    if (*p == 0)
    {
      fi->sn   = current;
      fi->info = 0;
      fi->flag = 1;
      fi->size = e->FileSize;
    }
    OvFreeMemory(e);
  }
  RETURN(rc);
}

ULONG qrnHpfsUpdateFileName(ULN64 lsn, ULN64, char *name, void *newName)
{
  const char *to       = (const char *)newName;
  char        path[HPFS_NAME_MAX + 1] = "";
  ULONG       parent   = 0;
  ULONG       dirblock = 0;
  BYTE       *f        = nullptr;
  char        type     = 0;
  ULONG       rc;

  ENTER();
  if (strlen(to) != strlen(name))
  {
    RETURN(rc_cmd_failed);
  }
  if (!qrnHpfsFnode2Parent((ULONG)lsn, FALSE, path, sizeof(path), &parent))
  {
    RETURN(rc_st_mismatch);
  }
  if (!qrnHpfsFnode2Dirblock(parent, &dirblock))
  {
    RETURN(qrnHpfsDamage(HpfsDamage::DirNoBlock, parent, "directory fnode"));
  }
  // The fnode picks the entry, so that a name shared by another file is
  // never the one renamed.
  S_DIRENT *e = qrnHpfsDirblockFindEntry(FALSE, to, name, (ULONG)lsn, dirblock);

  if (e == nullptr)
  {
    RETURN(rc_cmd_failed);
  }
  OvFreeMemory(e);
  if ((rc = qrnHpfsReadChkFnode((ULONG)lsn, &type, &f)) == rc_ok)
  {
    S_FNODE *fn  = (S_FNODE *)f;
    size_t   len = strlen(to);

    memcpy(fn->Name, to, (len < 15) ? len : 15);
    rc = qrntWriteLsn(qrntGetDefaultStore(), lsn, 1, f);
  }
  OvFreeMemory(f);
  RETURN(rc);
}

// Walks a block and the blocks below it; path holds the blocks above.
static ULONG hpBlock2List(ULONG lsn, std::vector<ULONG> *path)
{
  BYTE *block;

  if (path->size() > HPFS_DEPTH_MAX)
  {
    return qrnHpfsDamage(HpfsDamage::DirTooDeep, lsn, "directory block");
  }
  for (ULONG p : *path)
  {
    if (p == lsn)
    {
      return qrnHpfsDamage(HpfsDamage::DirLoop, lsn, "directory block");
    }
  }
  if ((block = hpAllocBlock()) == nullptr)
  {
    return rc_alloc_error;
  }
  if (!hpReadBlock(lsn, block))
  {
    OvFreeMemory(block);
    return qrnHpfsDamage(HpfsDamage::NotDirBlock, lsn, "directory block");
  }
  const S_DIRENT *e;
  ULONG           rc = rc_ok;

  // A damaged lower block loses only its own entries; the list keeps the
  // rest, and its code stays the walk's result.
  path->push_back(lsn);
  for (ULONG off = 0x14; (e = qrnHpfsEntryAt(block, off)) != nullptr; off += e->Length)
  {
    if (e->Flags & HPFS_DE_DOWN)
    {
      ULONG down = hpBlock2List(qrnHpfsEntryDown(e), path);

      rc = (rc == rc_ok) ? down : rc;
    }
    if (e->Flags & HPFS_DE_END)
    {
      break;
    }
    if ((e->Flags & HPFS_DE_SPECIAL) == 0)
    {
      (void)qrnAdd2List(e->Fnode, 0);
    }
  }
  path->pop_back();
  OvFreeMemory(block);
  return rc;
}

ULONG qrnHpfsDirblock2List(ULONG, ULONG lsn)
{
  std::vector<ULONG> path;

  return hpBlock2List(lsn, &path);
}

ULONG qrnHpfsMakeBrowseList(ULN64 lsn, ULN64, char *, void *)
{
  BYTE *f    = nullptr;
  char  type = 0;
  ULONG rc;

  ENTER();
  if ((rc = qrnHpfsReadChkFnode((ULONG)lsn, &type, &f)) != rc_ok)
  {
    RETURN(rc);
  }
  if (type == ST_FNDIR)
  {
    const S_FNODE *fn = (const S_FNODE *)f;
    ULONG          dirblock = 0;

    if ((rc = qrnInitList(0, "-f -P", "-d")) == rc_ok)
    {
      if (fn->Parent != (ULONG)lsn)
      {
        qrna->sninfo[0] |= QRN_SNF_1ST_PARENT;
        (void)qrnAdd2List(fn->Parent, 0);
      }
    }
    if ((rc == rc_ok) && qrnHpfsFnode2Dirblock((ULONG)lsn, &dirblock))
    {
      rc = qrnHpfsDirblock2List(0, dirblock);
    }
  }
  OvFreeMemory(f);
  RETURN(rc);
}

// The iterator's walk state: the directory blocks above the current one.
// A damaged lower block loses only its own entries, so the walk goes on
// past it and keeps its code for the end instead of stopping the
// directories around it.
struct HPWALK
{
  char               filter;
  QRNFINDINFO       *fi;
  std::vector<ULONG> blocks;
  ULONG              failed;                  // the first lower block's failure
};

static ULONG hpIterateBlock(ULONG depth, ULONG lsn, HPWALK *w);

static ULONG hpIterateFnode(ULONG depth, ULONG lsn, HPWALK *w)
{
  BYTE *f    = nullptr;
  char  type = 0;
  ULONG rc;

  if ((rc = qrnHpfsReadChkFnode(lsn, &type, &f)) != rc_ok)
  {
    return rc;
  }
  if ((type != ST_FNDIR) && (type != ST_FNODE))
  {
    OvFreeMemory(f);
    return rc_st_mismatch;
  }
  const S_FNODE *fn     = (const S_FNODE *)f;
  BOOL           dir    = fn->DirFlag != 0;
  BOOL           wanted = (w->filter == 'd') ? dir : (w->filter == 'f') ? !dir : TRUE;

  if (wanted && (w->fi->callback != nullptr))
  {
    rc = w->fi->callback(lsn, 0, &type, w->fi);
  }
  ULONG dirblock = 0;

  // A callback that fails ends the walk for a directory as for a file.
  if ((rc == rc_ok) && !OvAbort() && (dir || (fn->Parent == lsn)) && (depth != 1) &&
      qrnHpfsFnode2Dirblock(lsn, &dirblock))
  {
    rc = hpIterateBlock((depth == 0) ? 0 : depth - 1, dirblock, w);
  }
  OvFreeMemory(f);
  return rc;
}

static ULONG hpIterateBlock(ULONG depth, ULONG lsn, HPWALK *w)
{
  BYTE *block;
  ULONG rc = rc_ok;

  // The path runs through nested directories too: a sound volume can reach
  // the bound, so it ends the walk without a damage line.
  if (w->blocks.size() > HPFS_DEPTH_MAX)
  {
    return rc_invalid_data;
  }
  for (ULONG p : w->blocks)
  {
    if (p == lsn)
    {
      return qrnHpfsDamage(HpfsDamage::DirLoop, lsn, "directory block");
    }
  }
  if ((block = hpAllocBlock()) == nullptr)
  {
    return rc_alloc_error;
  }
  if (!hpReadBlock(lsn, block))
  {
    OvFreeMemory(block);
    return rc_st_mismatch;
  }
  const S_DIRENT *e;

  w->blocks.push_back(lsn);
  for (ULONG off = 0x14; (e = qrnHpfsEntryAt(block, off)) != nullptr; off += e->Length)
  {
    if (OvAbort())
    {
      rc = rc_ok;
      break;
    }
    if (e->Flags & HPFS_DE_DOWN)
    {
      ULONG down = hpIterateBlock(depth, qrnHpfsEntryDown(e), w);

      w->failed = (w->failed == rc_ok) ? down : w->failed;
    }
    if (e->Flags & HPFS_DE_END)
    {
      break;
    }
    if ((e->Flags & HPFS_DE_SPECIAL) == 0)
    {
      if ((rc = hpIterateFnode(depth, e->Fnode, w)) != rc_ok)
      {
        break;
      }
    }
  }
  w->blocks.pop_back();
  OvFreeMemory(block);
  return rc;
}

ULONG qrnHpfsIterateFnode(ULONG depth, char filter, ULONG lsn, QRNFINDINFO *fi)
{
  HPWALK w  = {(char)(((filter >= 'A') && (filter <= 'Z')) ? filter + 32 : filter), fi, {}, rc_ok};
  ULONG  rc = hpIterateFnode(depth, lsn, &w);

  // What ended the walk came after anything kept on the way.
  return (w.failed != rc_ok) ? w.failed : rc;
}

ULONG qrnHpfsIterator(ULN64 depth, ULN64 type, char *, void *record)
{
  QRNFINDINFO *fi = (QRNFINDINFO *)record;
  ULONG        d  = ((depth == 0) || (depth >= 0xFFFFFFFF)) ? 0 : (ULONG)depth + 1;

  ENTER();
  RETURN(qrnHpfsIterateFnode(d, (char)type, (ULONG)fi->sn, fi));
}
