// JFS inodes, paths and directory B+trees.
//
// Every walk keeps the pages on its way down: a page met again, or a tree
// deeper than JFS_MAX_DTREE_LEVELS, ends that branch.  Slot numbers and
// continuation chains are taken only inside their own node, and a chain
// never runs longer than the node has slots.
#include "fs/jfs/jfs_dir.h"

#include "fs/jfs/jfs_cache.h"
#include "fs/jfs/jfs_damage.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_save.h"
#include "fs/jfs/jfs_space.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/utf8units.h"
#include "partition/fselparse.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/namearena.h"
#include "tools/slt.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

constexpr ULONG JFS_NO_INODE  = 0xFFFFFFFF;
constexpr ULONG JFS_ROOT_INO  = 2;
constexpr ULONG JFS_MAX_UNITS = 255;               // the name length is one byte
// Every level of a path takes two bytes at least: no path that fits is cut.
constexpr ULONG JFS_MAX_CLIMB = QRN_MAXPATH;
// Only the stack bounds the tree walks: no path that fits holds more levels.
constexpr ULONG JFS_TREE_DEPTH = QRN_MAXPATH / 2;

// The pages a walk stands below.
struct JFSDPATH
{
  ULONG depth;
  ULN64 page[JFS_MAX_DTREE_LEVELS];
};

// A name as UCS-2 units, with the byte offset of each unit in its node.
struct JFSDNAME
{
  ULONG  count;
  USHORT unit[JFS_MAX_UNITS];
  ULONG  at[JFS_MAX_UNITS];
};

static char *jfsKeepName(const char *name);

static ULONG jfsSpb()
{
  return (jfs->sectsPerBlock != 0) ? jfs->sectsPerBlock : 8;
}

static ULN64 jfsIno2Lsn(ULONG number)
{
  return qrnJfsInode2Lsn(number, &jfs->fs1Imap);
}

static BOOL jfsLeafHead13()
{
  return (jfs->sup != nullptr) && ((jfs->sup->flags & JFS_FL_DIR_INDEX) == 0);
}

ULONG qrnJfsLsn2Inode(ULN64 lsn, const QRNJFSIMAP *map)
{
  if (map->extLsn == nullptr)
  {
    return JFS_NO_INODE;
  }
  for (ULONG e = 0; e < map->maxInodes / JFS_INODE_EXTENT; e++)
  {
    ULN64 ext = map->extLsn[e];

    if ((ext != ~0ULL) && (ext <= lsn) && (lsn < ext + JFS_INODE_EXTENT))
    {
      return (ULONG)(lsn - ext) + JFS_INODE_EXTENT * e;
    }
  }
  return JFS_NO_INODE;
}

// With extent, the inode's whole extent is read and kept with it (walks in
// inode order).
static ULONG jfsReadChkInode(ULN64 lsn, BYTE *type, S_JINODE **inode, BOOL extent)
{
  BYTE *buf = (BYTE *)OvAllocMemory(1, 512);
  ULONG rc;

  *type  = 'H';
  *inode = nullptr;
  if (buf == nullptr)
  {
    return rc_alloc_error;
  }
  if ((lsn == 0) || (lsn == ~0ULL))
  {
    OvFreeMemory(buf);
    return rc_st_mismatch;
  }
  if ((rc = qrnJfsReadInodeSector(lsn, buf, extent)) != rc_ok)
  {
    OvFreeMemory(buf);
    return rc;
  }
  *type = qrnIdentifySector(lsn, 0, buf);
  if (strchr("Dfkyz", *type) == nullptr || (*type == 0))
  {
    OvFreeMemory(buf);
    return rc_st_mismatch;
  }
  *inode = (S_JINODE *)buf;
  return rc_ok;
}

ULONG qrnJfsReadChkInode(ULN64 lsn, BYTE *type, S_JINODE **inode)
{
  return jfsReadChkInode(lsn, type, inode, FALSE);
}

ULONG qrnJfsReadChkInodeKept(ULN64 lsn, BYTE *type, S_JINODE **inode)
{
  return jfsReadChkInode(lsn, type, inode, TRUE);
}

JFSDNODE qrnJfsRootNode(S_JINODE *ino)
{
  S_DTROOT &r = ino->dtroot;

  return {(BYTE *)r.slot, 8, r.stbl, std::min<ULONG>(r.nextindex, 8), (r.flag & JFS_BT_INTERNAL) != 0};
}

BOOL qrnJfsPageNode(BYTE *page, JFSDNODE *node)
{
  const S_DTPAGE *p    = (const S_DTPAGE *)page;
  ULONG           max  = (jfsSpb() * jfsPxdLen(p->self) * 16 - 1) % 256;
  ULONG           tbl  = (ULONG)p->stblindex * 32;

  // The slots and the table must lie inside the 4 KiB buffer.
  max = std::min<ULONG>(max, JFS_PAGE / 32 - 1);
  if ((p->stblindex == 0) || (tbl + p->nextindex > JFS_PAGE))
  {
    return FALSE;
  }
  *node = {page + 32, max, page + tbl, p->nextindex, (p->flag & JFS_BT_INTERNAL) != 0};
  return TRUE;
}

// The units of the entry at a 0-based slot index; FALSE when it has none.
static BOOL jfsEntryName(const BYTE *slot, ULONG index, ULONG maxslot, BOOL internal, JFSDNAME *n)
{
  n->count = 0;
  if ((maxslot == 0) || (index > maxslot - 1))
  {
    return FALSE;
  }
  const BYTE *h      = slot + 32 * index;
  signed char next   = (signed char)(internal ? h[8] : h[4]);
  ULONG       len    = internal ? h[9] : h[5];
  ULONG       first  = internal ? 10 : 6;
  ULONG       cap    = (!internal && jfsLeafHead13()) ? 13 : 11;
  ULONG       count  = (next == -1) ? std::min(len, cap) : cap;

  if (len == 0)
  {
    return FALSE;
  }
  count = std::min(count, len);
  for (ULONG i = 0; i < count; i++)
  {
    n->at[n->count]     = 32 * index + first + 2 * i;
    n->unit[n->count++] = (USHORT)(h[first + 2 * i] | (h[first + 2 * i + 1] << 8));
  }
  ULONG left = len - count;

  for (ULONG steps = 0; (left != 0) && (next != -1) && (steps < maxslot); steps++)
  {
    int c = (int)next - 1;

    if ((c < 0) || ((ULONG)c > maxslot - 1))
    {
      break;
    }
    const BYTE *s = slot + 32 * c;
    ULONG       k = std::min<ULONG>(left, 15);

    for (ULONG i = 0; i < k; i++)
    {
      n->at[n->count]     = 32 * (ULONG)c + 2 + 2 * i;
      n->unit[n->count++] = (USHORT)(s[2 + 2 * i] | (s[3 + 2 * i] << 8));
    }
    left -= k;
    next = (signed char)s[0];
  }
  return TRUE;
}

static char *jfsNameText(const JFSDNAME *n, char *text)
{
  USHORT units[JFS_MAX_UNITS + 1];

  memcpy(units, n->unit, n->count * 2);
  units[n->count] = 0;
  return OvUnicAppend(units, text, n->count);
}

char *qrnJfsFileNameUtf8(const BYTE *slot, char *text, size_t size, ULONG index, ULONG maxslot)
{
  JFSDNAME n;
  BYTE     units[2 * JFS_MAX_UNITS];

  if (!jfsEntryName(slot, index, maxslot, FALSE, &n))
  {
    return text;
  }
  for (ULONG i = 0; i < n.count; i++)
  {
    units[2 * i]     = (BYTE)(n.unit[i] & 0xFF);
    units[2 * i + 1] = (BYTE)(n.unit[i] >> 8);
  }
  return OvUnic2Utf8Append(units, n.count, text, size);
}

static char *jfsNameShown(const JFSDNAME *n, char *text, size_t size)
{
  BYTE units[2 * JFS_MAX_UNITS];

  for (ULONG i = 0; i < n->count; i++)
  {
    units[2 * i]     = (BYTE)(n->unit[i] & 0xFF);
    units[2 * i + 1] = (BYTE)(n->unit[i] >> 8);
  }
  return OvNameTextAppend(text, size, units, n->count, OV_NAME_UTF16LE);
}

char *qrnJfsFileNameAppend(const BYTE *slot, char *text, size_t size, ULONG index, ULONG maxslot)
{
  JFSDNAME n;

  return jfsEntryName(slot, index, maxslot, FALSE, &n) ? jfsNameShown(&n, text, size) : text;
}

char *qrnJfsBtspNameAppend(const BYTE *slot, char *text, size_t size, ULONG index, ULONG maxslot)
{
  JFSDNAME n;

  return jfsEntryName(slot, index, maxslot, TRUE, &n) ? jfsNameShown(&n, text, size) : text;
}

static ULN64 jfsChildLsn(const JFSDNODE *node, ULONG index)
{
  const S_PXD *p = (const S_PXD *)(node->slot + 32 * index);

  return jfsPxdAddr(*p) * jfsSpb();
}

static BOOL jfsOnPath(const JFSDPATH *path, ULN64 lsn)
{
  for (ULONG i = 0; i < path->depth; i++)
  {
    if (path->page[i] == lsn)
    {
      return TRUE;
    }
  }
  return path->depth >= JFS_MAX_DTREE_LEVELS;
}

// Reads a child dtree page; FALSE (rc 0) when it is not one or is already
// on the path, rc the read failure.
static BOOL jfsReadPage(ULN64 lsn, const JFSDPATH *path, BYTE *page, JFSDNODE *node, ULONG *rc)
{
  *rc = rc_ok;
  if (jfsOnPath(path, lsn))
  {
    return FALSE;
  }
  if ((*rc = qrnJfsCachedRead(lsn, 8, lsn, 8, page)) != rc_ok)
  {
    return FALSE;
  }
  return (qrnIdentifySector(lsn, 0, page) == 'd') && qrnJfsPageNode(page, node);
}

// ------------------------------------------------------------ hard links

namespace
{
// The names of files beyond the one the cache holds, by inode: each hard
// link listed keeps its own folder and name, numbered from 1 in the info.
struct JfsLink
{
  ULONG       parent;
  std::string name;
};

QrnFirstUse<std::unordered_map<ULONG, std::vector<JfsLink>>> jfsLinks;
}  // namespace

void qrnJfsForgetLinks()
{
  if (jfsLinks.made())
  {
    jfsLinks->clear();
  }
}

// The info of the entry name of directory dir leading to inode m: 0 when
// the cache names the inode so (a directory has that one name), else the
// number of the link.  Names the inode in the cache when it has no name.
static ULONG jfsEntryInfo(ULONG dir, ULONG m, const char *name)
{
  if ((dir == 0) || (m <= JFS_ROOT_INO) || (m >= jfs->fs1Imap.maxInodes) || (name[0] == 0))
  {
    return 0;
  }
  if (jfs->names != nullptr)
  {
    QRNJFSINAME &cached = jfs->names[m];

    if (cached.name == nullptr)
    {
      if ((cached.name = (char *)OvAllocMemory(1, (ULONG)strlen(name) + 1)) != nullptr)
      {
        strcpy(cached.name, name);
        cached.parent = dir;
      }
      return 0;
    }
    if ((cached.parent == dir) && (strcmp(cached.name, name) == 0))
    {
      return 0;
    }
  }
  S_JINODE *ino = nullptr;
  BYTE      type;
  BOOL      dirInode = (qrnJfsReadChkInode(jfsIno2Lsn(m), &type, &ino) == rc_ok) && ((type == 'D') || (type == 'y'));

  OvFreeMemory(ino);
  if (dirInode)
  {
    return 0;
  }
  std::vector<JfsLink> &names = (*jfsLinks)[m];

  for (size_t i = 0; i < names.size(); i++)
  {
    if ((names[i].parent == dir) && (names[i].name == name))
    {
      return (ULONG)i + 1;
    }
  }
  if (names.size() >= 0x7FFF)
  {
    return 0;
  }
  names.push_back({dir, name});
  return (ULONG)names.size();
}

BOOL qrnJfsLinkName(ULONG m, ULN64 info, ULONG *parent, char *name, size_t size)
{
  auto found = jfsLinks->find(m);

  if ((info == 0) || (found == jfsLinks->end()) || (info > found->second.size()))
  {
    return FALSE;
  }
  const JfsLink &l = found->second[info - 1];

  *parent = l.parent;
  OvCopy(name, l.name.c_str(), (int)size);
  return TRUE;
}

// ------------------------------------------------------------------ walks

static ULONG jfsSlots2List(const JFSDNODE *node, JFSDPATH *path, ULONG dir)
{
  ULONG rc = rc_ok;

  for (ULONG i = 0; (i < node->sCount) && (rc == rc_ok); i++)
  {
    ULONG e = node->sTable[i];

    if ((e < 1) || (e > node->maxslot))
    {
      continue;
    }
    if (!node->internal)
    {
      ULONG ino;

      char name[JFS_MAX_UNITS * 3 + 1] = "";

      ino = qrnLe32(node->slot + 32 * (e - 1));
      if (dir != 0)
      {
        (void)qrnJfsFileNameUtf8(node->slot, name, sizeof(name), e - 1, node->maxslot);
      }
      rc = qrnAdd2List(jfsIno2Lsn(ino), jfsEntryInfo(dir, ino, name));
      continue;
    }
    ULN64 lsn  = jfsChildLsn(node, e - 1);
    BYTE *page = (BYTE *)OvAllocMemory(1, JFS_PAGE);
    JFSDNODE child;

    if (page == nullptr)
    {
      return rc_alloc_error;
    }
    if (jfsReadPage(lsn, path, page, &child, &rc))
    {
      path->page[path->depth++] = lsn;
      rc = jfsSlots2List(&child, path, dir);
      path->depth--;
    }
    OvFreeMemory(page);
  }
  return rc;
}

ULONG qrnJfsDirSlots2List(const JFSDNODE *node, ULONG dir)
{
  JFSDPATH path = {};

  return jfsSlots2List(node, &path, dir);
}

ULONG qrnJfsMakeBrowseList(ULN64 lsn, ULN64, char *, void *)
{
  S_JINODE *ino = nullptr;
  BYTE      type;
  ULONG     rc;

  ENTER();
  if ((rc = qrnJfsReadChkInode(lsn, &type, &ino)) != rc_ok)
  {
    RETURN(rc);
  }
  if (type != 'D')
  {
    ULONG number = ino->number;

    OvFreeMemory(ino);
    RETURN(qrnJfsDamage(JfsDamage::NotDirectory, lsn, "inode %u", (unsigned)number));
  }
  (void)qrnInitList(0, "-f -P", "-d");
  if (ino->number != JFS_ROOT_INO)
  {
    ULONG parent = ino->dtroot.idotdot;
    ULN64 plsn;

    // The cache knows the parent of the first link; the tree root names it too.
    if ((jfs->names != nullptr) && (ino->number < jfs->fs1Imap.maxInodes))
    {
      parent = jfs->names[ino->number].parent;
    }
    plsn = (parent < jfs->fs1Imap.maxInodes) ? jfsIno2Lsn(parent) : 0;
    if ((plsn == 0) || (plsn == ~0ULL))
    {
      plsn = (jfs->fs1Imap.maxInodes >= 3) ? jfsIno2Lsn(JFS_ROOT_INO) : ~0ULL;
    }
    if (qrna->sninfo != nullptr)
    {
      qrna->sninfo[0] |= QRN_SNF_1ST_PARENT;
    }
    (void)qrnAdd2List(plsn, 0);
  }
  JFSDNODE root = qrnJfsRootNode(ino);

  rc = qrnJfsDirSlots2List(&root, ino->number);
  OvFreeMemory(ino);
  RETURN(rc);
}

// ------------------------------------------------------ search and rename

static USHORT jfsKeyUnit(USHORT u)
{
  // Volumes with OS/2 naming sort without case.
  if ((jfs->sup != nullptr) && (jfs->sup->flags & JFS_FL_OS2) && (u < 128))
  {
    return (USHORT)toupper(u);
  }
  return u;
}

static int jfsKeyCompare(const USHORT *a, ULONG na, const USHORT *b, ULONG nb)
{
  for (ULONG i = 0; (i < na) && (i < nb); i++)
  {
    USHORT x = jfsKeyUnit(a[i]);
    USHORT y = jfsKeyUnit(b[i]);

    if (x != y)
    {
      return (x < y) ? -1 : 1;
    }
  }
  return (na == nb) ? 0 : ((na < nb) ? -1 : 1);
}

// The keys a renamed entry must stay between: what leads to its page.
struct JFSBOUNDS
{
  JFSDNAME low;                      // count 0: none
  JFSDNAME high;
};

struct JFSSEARCH
{
  BOOL        loud;
  char        key[JFS_MAX_UNITS + 1];
  const char *newName;
  ULONG      *found;
  BOOL        changed;               // the node just searched holds the renamed entry
  // A typed name beyond ASCII (UTF-8) as UTF-16 units, compared in key
  // order with the stored units; -1 for ASCII, which the text key serves.
  int         units;
  USHORT      ukey[JFS_MAX_UNITS];
};

// The new name still sorts between the entry's neighbours and its page's keys.
static BOOL jfsRenameKeepsOrder(const JFSDNODE *node, ULONG pos, const JFSBOUNDS *b, const USHORT *nu, ULONG nn)
{
  JFSDNAME n;

  if ((b->low.count != 0) && (jfsKeyCompare(b->low.unit, b->low.count, nu, nn) > 0))
  {
    return FALSE;
  }
  if ((b->high.count != 0) && (jfsKeyCompare(nu, nn, b->high.unit, b->high.count) >= 0))
  {
    return FALSE;
  }
  if ((pos > 0) && jfsEntryName(node->slot, node->sTable[pos - 1] - 1, node->maxslot, FALSE, &n) &&
      (jfsKeyCompare(n.unit, n.count, nu, nn) >= 0))
  {
    return FALSE;
  }
  if ((pos + 1 < node->sCount) && jfsEntryName(node->slot, node->sTable[pos + 1] - 1, node->maxslot, FALSE, &n) &&
      (jfsKeyCompare(nu, nn, n.unit, n.count) >= 0))
  {
    return FALSE;
  }
  return TRUE;
}

static ULONG jfsSlot2Entry(JFSSEARCH *s, const JFSDNODE *node, JFSDPATH *path, const JFSBOUNDS *bounds)
{
  ULN64    child = 0;
  ULONG    klen  = (ULONG)strlen(s->key);
  JFSBOUNDS next = *bounds;

  for (ULONG i = 0; i < node->sCount; i++)
  {
    ULONG    e = node->sTable[i];
    JFSDNAME n;
    char     text[3 * JFS_MAX_UNITS + 1] = "";

    if ((e < 1) || (e > node->maxslot))
    {
      continue;
    }
    if (node->internal)
    {
      BOOL has = jfsEntryName(node->slot, e - 1, node->maxslot, TRUE, &n);

      (void)OvStrToUpper(has ? jfsNameText(&n, text) : text);
      if ((s->units >= 0) ? (has && (n.count != 0) && (jfsKeyCompare(s->ukey, (ULONG)s->units, n.unit, n.count) < 0))
                          : ((text[0] != 0) && (strncmp(s->key, text, klen) < 0)))
      {
        next.high = n;
        break;
      }
      child = jfsChildLsn(node, e - 1);
      next.low = has ? n : JFSDNAME{};
      next.high = bounds->high;
      continue;
    }
    ULONG ino;

    ino = qrnLe32(node->slot + 32 * (e - 1));
    if ((ino >= jfs->fs1Imap.maxInodes) || !jfsEntryName(node->slot, e - 1, node->maxslot, FALSE, &n))
    {
      continue;
    }
    (void)OvStrToUpper(jfsNameText(&n, text));
    if ((s->units >= 0) ? (jfsKeyCompare(s->ukey, (ULONG)s->units, n.unit, n.count) != 0) : (strcmp(text, s->key) != 0))
    {
      continue;
    }
    if (s->newName != nullptr)
    {
      USHORT nu[JFS_MAX_UNITS];
      ULONG  nn = std::min<ULONG>((ULONG)strlen(s->newName), n.count);

      for (ULONG k = 0; k < nn; k++)
      {
        nu[k] = (BYTE)s->newName[k];
      }
      if ((nn != n.count) || !jfsRenameKeepsOrder(node, i, bounds, nu, nn))
      {
        return rc_cmd_failed;
      }
      for (ULONG k = 0; k < nn; k++)
      {
        node->slot[n.at[k]]     = (BYTE)nu[k];
        node->slot[n.at[k] + 1] = 0;
      }
      s->changed = TRUE;
    }
    if (s->found != nullptr)
    {
      *s->found = ino;
    }
    return 1;
  }
  if (!node->internal || (child == 0))
  {
    return 0;
  }
  if (s->loud)
  {
    OvPrint("\nDtree - Page  LSN : 0x%8.8llX", (unsigned long long)child);
  }
  BYTE    *page = (BYTE *)OvAllocMemory(1, JFS_PAGE);
  JFSDNODE sub;
  ULONG    rc = 0;
  ULONG    readRc;

  if (page == nullptr)
  {
    return 0;
  }
  if (jfsReadPage(child, path, page, &sub, &readRc))
  {
    path->page[path->depth++] = child;
    rc = jfsSlot2Entry(s, &sub, path, &next);
    path->depth--;
    if ((rc == 1) && s->changed)
    {
      s->changed = FALSE;
      if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE) ||
          (qrntWriteLsn(qrntGetDefaultStore(), child, 8, page) != rc_ok))
      {
        rc = RC_READ_ONLY_OBJECT;
      }
    }
  }
  OvFreeMemory(page);
  return rc;
}

static ULONG jfsDirSlot2Entry(BOOL loud, const char *name, const char *newName, const JFSDNODE *node, ULONG *found,
                              BOOL *changed)
{
  JFSSEARCH s     = {loud, "", newName, found, FALSE, -1, {}};
  JFSDPATH  path  = {};
  JFSBOUNDS none  = {};
  ULONG     rc;

  OvCopy(s.key, name, sizeof(s.key));
  (void)OvStrToUpper(s.key);
  for (const char *c = name; *c != 0; c++)
  {
    if ((BYTE)*c >= 0x80)
    {
      s.units = OvUtf8ToUnic(name, s.ukey, (int)JFS_MAX_UNITS);
      break;
    }
  }
  rc = jfsSlot2Entry(&s, node, &path, &none);
  if (changed != nullptr)
  {
    *changed = s.changed;
  }
  return rc;
}

ULONG qrnJfsDirSlot2Entry(BOOL loud, const char *name, const char *newName, const JFSDNODE *node, ULONG *found)
{
  return jfsDirSlot2Entry(loud, name, newName, node, found, nullptr);
}

// 0 not found, 1 found (and renamed), 219 the change cannot be written, 252
// the new name would leave the key order.
static ULONG jfsSearchDinode(ULONG dir, BOOL loud, const char *name, const char *newName, ULONG *found)
{
  ULN64     lsn = jfsIno2Lsn(dir);
  S_JINODE *ino = nullptr;
  BYTE      type;
  BOOL      changed = FALSE;
  ULONG     rc = 0;

  if (qrnJfsReadChkInode(lsn, &type, &ino) != rc_ok)
  {
    return 0;
  }
  if (type == 'D')
  {
    JFSDNODE root = qrnJfsRootNode(ino);

    rc = jfsDirSlot2Entry(loud, name, newName, &root, found, &changed);
    if ((rc == 1) && changed)
    {
      if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE) ||
          (qrntWriteLsn(qrntGetDefaultStore(), lsn, 1, (BYTE *)ino) != rc_ok))
      {
        rc = RC_READ_ONLY_OBJECT;
      }
    }
  }
  OvFreeMemory(ino);
  return rc;
}

BOOL qrnJfsSearchDinode(ULONG dir, BOOL loud, const char *name, const char *newName, ULONG *found)
{
  return jfsSearchDinode(dir, loud, name, newName, found) == 1;
}

ULONG qrnJfsFindPath(ULN64 loud, ULN64, char *path, void *data)
{
  QRNFINDINFO *find = (QRNFINDINFO *)data;
  ULONG        dir  = JFS_ROOT_INO;
  const char  *p    = path;

  ENTER();
  if (loud)
  {
    OvPrint("RootDir  Inode nr : 0x%8.8X   find path: '%s'\n", JFS_ROOT_INO, OvShown(path));
  }
  find->sn   = jfsIno2Lsn(JFS_ROOT_INO);
  find->info = 0;
  char  comp[JFS_MAX_UNITS + 1];
  ULONG rc = rc_ok;

  // Separators alone at the end stand for the folder before them.
  while (OvPathSearchNext(&p, comp, sizeof(comp), &rc))
  {
    ULONG ino = 0;

    if (loud)
    {
      OvPrint("Directory Inode @ : 0x%8.8llX", (unsigned long long)jfsIno2Lsn(dir));
    }
    if (!qrnJfsSearchDinode(dir, loud != 0, comp, nullptr, &ino))
    {
      if (loud)
      {
        OvPrint(" - Search failed  for '%s'\n", OvShown(comp));
      }
      RETURN(rc_path_not_found);
    }
    if (loud)
    {
      OvPrint(" - Inode %8.8X for '%s'\n", ino, OvShown(comp));
    }
    dir = ino;
    if (*p == 0)
    {
      S_JINODE *fi = nullptr;
      BYTE      type;

      find->sn   = jfsIno2Lsn(ino);
      find->info = 0;
      find->flag = 1;
      if (qrnJfsReadChkInode(find->sn, &type, &fi) == rc_ok)
      {
        find->size = fi->size;
        OvFreeMemory(fi);
      }
    }
  }
  RETURN(rc);
}

// -------------------------------------------------------- names and parents

// The entry naming inode target in one directory's tree.
static BOOL jfsFindEntry(const JFSDNODE *node, JFSDPATH *path, ULONG target, char *name)
{
  for (ULONG i = 0; i < node->sCount; i++)
  {
    ULONG e = node->sTable[i];

    if ((e < 1) || (e > node->maxslot))
    {
      continue;
    }
    if (!node->internal)
    {
      ULONG ino;

      ino = qrnLe32(node->slot + 32 * (e - 1));
      if (ino == target)
      {
        name[0] = 0;
        (void)qrnJfsFileNameUtf8(node->slot, name, JFS_MAX_UNITS * 3 + 1, e - 1, node->maxslot);
        return TRUE;
      }
      continue;
    }
    ULN64    lsn  = jfsChildLsn(node, e - 1);
    BYTE    *page = (BYTE *)OvAllocMemory(1, JFS_PAGE);
    JFSDNODE child;
    ULONG    rc;
    BOOL     hit  = FALSE;

    if (page == nullptr)
    {
      return FALSE;
    }
    if (jfsReadPage(lsn, path, page, &child, &rc))
    {
      path->page[path->depth++] = lsn;
      hit = jfsFindEntry(&child, path, target, name);
      path->depth--;
    }
    OvFreeMemory(page);
    if (hit)
    {
      return TRUE;
    }
  }
  return FALSE;
}

// The name of target in directory dir, read from the directory itself.
static BOOL jfsNameInDir(ULONG dir, ULONG target, char *name)
{
  S_JINODE *ino = nullptr;
  BYTE      type;
  BOOL      hit = FALSE;

  if (qrnJfsReadChkInode(jfsIno2Lsn(dir), &type, &ino) != rc_ok)
  {
    return FALSE;
  }
  if (type == 'D')
  {
    JFSDNODE root = qrnJfsRootNode(ino);
    JFSDPATH path = {};

    hit = jfsFindEntry(&root, &path, target, name);
  }
  OvFreeMemory(ino);
  return hit;
}

BOOL qrnJfsResolveInodeName(ULN64 lsn, const S_JINODE *ino, BYTE type, ULONG *parent, char *name)
{
  ULONG max = jfs->fs1Imap.maxInodes;

  if (parent != nullptr)
  {
    *parent = JFS_NO_INODE;
  }
  if (type == 'k')
  {
    return TRUE;
  }
  if (ino->number == JFS_ROOT_INO)
  {
    name[0] = 0;
    if (parent != nullptr)
    {
      *parent = JFS_ROOT_INO;
    }
    return TRUE;
  }
  if ((jfs->names != nullptr) && (ino->number < max) && (jfs->names[ino->number].name != nullptr))
  {
    strcpy(name, jfs->names[ino->number].name);
    if (parent != nullptr)
    {
      *parent = jfs->names[ino->number].parent;
    }
    return TRUE;
  }
  if ((ino->recovery.signature == JFS_RECOVERY_SIG) && (ino->recovery.parent >= 2) && (ino->recovery.parent < max))
  {
    OvCopy(name, ino->recovery.name, 88);
    if (parent != nullptr)
    {
      *parent = ino->recovery.parent;
    }
    return TRUE;
  }
  ULONG size  = 0;
  BYTE *value = nullptr;

  if ((qrnJfsEaGetValue(ino, ".LONGNAME", &size, &value) == rc_ok) && (value != nullptr))
  {
    OvCopy(name, (const char *)value, JFS_MAX_UNITS + 1);
    OvFreeMemory(value);
    return TRUE;
  }
  OvFreeMemory(value);
  if ((type == 'D') || (type == 'y'))
  {
    sprintf(name, "%c%12.12llX.DIR", '/', (unsigned long long)lsn);
  }
  else
  {
    sprintf(name, "-ino-%8.8x-at-%12.12llx-", (ULONG)ino->number, (unsigned long long)lsn);
  }
  return FALSE;
}

// Without a cached or recorded name: a directory names its parent in its
// tree root, and the parent's entry gives the name.
static BOOL jfsNameFromParent(const S_JINODE *ino, BYTE type, ULONG *parent, char *name)
{
  ULONG p = ino->dtroot.idotdot;

  if ((type != 'D') || (p < JFS_ROOT_INO) || (p >= jfs->fs1Imap.maxInodes) || (p == ino->number))
  {
    return FALSE;
  }
  if (!jfsNameInDir(p, ino->number, name))
  {
    return FALSE;
  }
  *parent = p;
  return TRUE;
}

static BOOL jfsNameFromTree(ULONG dir, ULONG depth, ULONG target, ULONG *parent, char *name, ULONG *budget);

// The subdirectories of one directory node (those whose tree root names
// dir as parent), searched in turn.
static BOOL jfsSubdirsFind(const JFSDNODE *node, JFSDPATH *path, ULONG dir, ULONG depth, ULONG target, ULONG *parent,
                           char *name, ULONG *budget)
{
  for (ULONG i = 0; i < node->sCount; i++)
  {
    ULONG e = node->sTable[i];

    if ((e < 1) || (e > node->maxslot))
    {
      continue;
    }
    if (node->internal)
    {
      ULN64    lsn  = jfsChildLsn(node, e - 1);
      BYTE    *page = (BYTE *)OvAllocMemory(1, JFS_PAGE);
      JFSDNODE child;
      ULONG    rc;
      BOOL     hit  = FALSE;

      if (page == nullptr)
      {
        return FALSE;
      }
      if (jfsReadPage(lsn, path, page, &child, &rc))
      {
        path->page[path->depth++] = lsn;
        hit = jfsSubdirsFind(&child, path, dir, depth, target, parent, name, budget);
        path->depth--;
      }
      OvFreeMemory(page);
      if (hit)
      {
        return TRUE;
      }
      continue;
    }
    ULONG     sub;
    S_JINODE *si = nullptr;
    BYTE      st;

    sub = qrnLe32(node->slot + 32 * (e - 1));
    if ((sub == dir) || (qrnJfsReadChkInode(jfsIno2Lsn(sub), &st, &si) != rc_ok))
    {
      continue;
    }
    BOOL down = (st == 'D') && (si->dtroot.idotdot == dir);

    OvFreeMemory(si);
    if (down && jfsNameFromTree(sub, depth + 1, target, parent, name, budget))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// A file without a cached or recorded name: the directories from the root
// down are searched for an entry naming it; budget caps the directories read.
// Folders nest as deep as a path can go, far deeper than one directory's
// tree has levels.
static BOOL jfsNameFromTree(ULONG dir, ULONG depth, ULONG target, ULONG *parent, char *name, ULONG *budget)
{
  S_JINODE *ino = nullptr;
  BYTE      type;
  BOOL      hit = FALSE;

  if ((depth > JFS_TREE_DEPTH) || (*budget == 0) || (qrnJfsReadChkInode(jfsIno2Lsn(dir), &type, &ino) != rc_ok))
  {
    return FALSE;
  }
  (*budget)--;
  if (type == 'D')
  {
    JFSDNODE root = qrnJfsRootNode(ino);
    JFSDPATH path = {};

    if (jfsFindEntry(&root, &path, target, name))
    {
      *parent = dir;
      hit     = TRUE;
    }
    else
    {
      hit = jfsSubdirsFind(&root, &path, dir, depth, target, parent, name, budget);
    }
  }
  OvFreeMemory(ino);
  return hit;
}

BOOL qrnJfsInodeName(ULN64 lsn, const S_JINODE *ino, BYTE type, ULONG *parent, char *name)
{
  ULONG budget = jfs->fs1Imap.usedInodes + 1;
  char  found[JFS_MAX_UNITS * 3 + 1] = "";

  if (qrnJfsResolveInodeName(lsn, ino, type, parent, name))
  {
    return TRUE;
  }
  if ((type != 'D') && (type != 'f'))
  {
    return FALSE;
  }
  if (jfsNameFromParent(ino, type, parent, found) ||
      ((type == 'f') && jfsNameFromTree(JFS_ROOT_INO, 0, ino->number, parent, found, &budget)))
  {
    strcpy(name, found);
    return TRUE;
  }
  return FALSE;
}

BOOL qrnJfsInode2Parent(ULN64 lsn, char *path, ULN64 *parentLsn)
{
  S_JINODE *ino = nullptr;
  BYTE      type;
  ULONG     parent = JFS_NO_INODE;
  char      name[JFS_MAX_UNITS * 3 + 40] = "";
  char      comp[JFS_MAX_UNITS * 3 + 48];
  BOOL      stop = FALSE;
  BOOL      result;

  *parentLsn = ~0ULL;
  if (qrnJfsReadChkInodeKept(lsn, &type, &ino) != rc_ok)
  {
    return FALSE;
  }
  (void)qrnJfsInodeName(lsn, ino, type, &parent, name);
  if ((parent != JFS_NO_INODE) && (parent < jfs->fs1Imap.maxInodes))
  {
    *parentLsn = jfsIno2Lsn(parent);
  }
  if ((type == 'D') || (type == 'y'))
  {
    snprintf(comp, sizeof(comp), "%s/", name);
  }
  else if ((path != nullptr) && (path[0] != 0))
  {
    snprintf(comp, sizeof(comp), "%c%12.12llX.DIR%c", '/', (unsigned long long)lsn, '/');
    stop = TRUE;
  }
  else
  {
    snprintf(comp, sizeof(comp), "%s", name);
  }
  if ((parent == JFS_NO_INODE) || (parent == 0))
  {
    result = FALSE;
  }
  else if (parent == 1)
  {
    *parentLsn = lsn;
    result     = FALSE;
  }
  else
  {
    result = !stop && (*parentLsn != lsn);
  }
  if (path != nullptr)
  {
    size_t have = strlen(path);
    ULONG  max  = std::min<ULONG>(qrna->maxPath, QRN_MAXPATH);

    if (strlen(comp) + have + 30 >= max)
    {
      snprintf(comp, sizeof(comp), "%12.12llX.DIR%c", (unsigned long long)lsn, '/');
      if (strlen(comp) + have + 10 >= max)
      {
        snprintf(comp, sizeof(comp), "x%c", '/');
        if (strlen(comp) + have >= max)
        {
          comp[0] = 0;
        }
      }
    }
    if (comp[0] != 0)
    {
      memmove(path + strlen(comp), path, have + 1);
      memcpy(path, comp, strlen(comp));
    }
  }
  OvFreeMemory(ino);
  return result;
}

ULONG qrnJfsUpdateFileName(ULN64 lsn, ULN64, char *name, void *data)
{
  const char *newName = (const char *)data;
  ULN64       parentLsn;
  ULONG       found = 0;
  ULONG       rc;

  ENTER();
  if (!qrnJfsInode2Parent(lsn, nullptr, &parentLsn))
  {
    RETURN(rc_st_mismatch);
  }
  rc = jfsSearchDinode(qrnJfsLsn2Inode(parentLsn, &jfs->fs1Imap), FALSE, name, newName, &found);
  if (rc == 0)
  {
    RETURN(rc_cmd_failed);
  }
  if (rc != 1)
  {
    RETURN(rc);
  }
  ULONG number = qrnJfsLsn2Inode(lsn, &jfs->fs1Imap);

  if ((jfs->names != nullptr) && (number < jfs->fs1Imap.maxInodes) && (jfs->names[number].name != nullptr))
  {
    // the old name stays in its block until the cache goes
    char *copy = jfsKeepName(newName);

    if (copy != nullptr)
    {
      jfs->names[number].name = copy;
    }
  }
  RETURN(rc_ok);
}

BOOL qrnJfsFindRootInode(ULN64 lsn, char *path, ULN64 *root)
{
  ULN64 at     = lsn;
  ULN64 parent = ~0ULL;
  BOOL  more   = TRUE;

  if (path != nullptr)
  {
    path[0] = 0;
  }
  for (ULONG calls = 0; more && (calls < JFS_MAX_CLIMB); calls++)
  {
    more = qrnJfsInode2Parent(at, path, &parent);
    if (more)
    {
      at = parent;
      if (OvAbort())
      {
        break;
      }
    }
  }
  if (parent == at)
  {
    *root = at;
    return TRUE;
  }
  return FALSE;
}

// ------------------------------------------------------------ quick search

ULONG qrnJfsQuickFindInodes(BOOL verbose, ULONG first, const char *types, const char *name)
{
  const QRNJFSIMAP *map = &jfs->fs1Imap;
  ULONG             rc  = rc_ok;
  ULONG             matches = 0;

  ENTER();
  if (map->extLsn == nullptr)
  {
    RETURN(rc_ok);
  }
  (void)qrnInitList(0, "-f -P", "-d");
  qrnProgressInit(0, map->maxInodes, 0, " Inode:", "searched", verbose ? 7 : 55, 1);
  for (ULONG n = first; n < map->maxInodes; n++)
  {
    if ((n & 0xFF) == 0)
    {
      if (OvAbort())
      {
        break;
      }
      qrnProgressShow(n, 0, qrna->snlist != nullptr ? qrna->snlist[0] : 0, "Found:");
    }
    ULN64 ext = map->extLsn[n / JFS_INODE_EXTENT];

    if (ext == ~0ULL)
    {
      // A whole extent that is not allocated is passed over unread.
      n |= JFS_INODE_EXTENT - 1;
      continue;
    }
    ULN64 lsn = ext + n % JFS_INODE_EXTENT;

    if ((ext == 0) || (lsn == ~0ULL))
    {
      continue;
    }
    S_JINODE *ino = nullptr;
    BYTE      type;
    ULONG     r = jfsReadChkInode(lsn, &type, &ino, TRUE);

    if (r == rc_st_mismatch)
    {
      continue;
    }
    if (r != rc_ok)
    {
      if (qrna->eStrategy == 'i')
      {
        continue;
      }
      rc = r;
      break;
    }
    BOOL take = (strchr("Dfyz", type) != nullptr) && (strchr(types, type) != nullptr);

    if (take && (name != nullptr) && (name[0] != 0))
    {
      char found[JFS_MAX_UNITS * 3 + 40] = "";

      (void)qrnJfsResolveInodeName(lsn, ino, type, nullptr, found);
      take = (strstr(found, name) != nullptr);
    }
    if (take)
    {
      (void)qrnAdd2List(lsn, 0);
      if (verbose)
      {
        char lead[QRN_MAXPATH];
        char select[QRN_FSEL_WILD_SIZE] = "*%100";

        // Only files read back whole get a line; every match is listed.
        snprintf(lead, sizeof(lead), ".%5.5u = %12.12llX : ", matches, (unsigned long long)lsn);
        (void)qrnJfsFileInfo(lsn, 0, select, lead);
      }
      matches++;
    }
    OvFreeMemory(ino);
  }
  qrnProgressTerm();
  char tail[64];

  snprintf(tail, sizeof(tail), ", found %llu Inodes\n", (unsigned long long)((qrna->snlist != nullptr) ? qrna->snlist[0] : 0));
  (void)qrnProgressElapsed("Elapsed time      : ", tail);
  RETURN(rc);
}

// ------------------------------------------------------------ tree walk

// What one bounded descent of a directory's dtree does: leaf() for each
// leaf entry in key order (its 0-based slot and inode number), page() for
// each child page once its own entries are done, told whether it was a
// dtree page that could be walked.  A non-zero rc of leaf() ends the walk.
struct JFSDWALK
{
  void  *ctx;
  ULONG (*leaf)(void *ctx, const JFSDNODE *node, ULONG index, ULONG inode);
  void  (*page)(void *ctx, ULN64 lsn, BYTE *page, BOOL walked);
  BOOL   pollAbort;                    // an abort request after an entry ends the walk with 249
};

// Pages already on the path (a loop) or past the level bound are not
// descended; they count as not walked.
static ULONG jfsDirWalk(const JFSDWALK *w, const JFSDNODE *node, JFSDPATH *path)
{
  ULONG rc = rc_ok;

  for (ULONG i = 0; (i < node->sCount) && (rc == rc_ok); i++)
  {
    ULONG e = node->sTable[i];

    if ((e < 1) || (e > node->maxslot))
    {
      continue;
    }
    if (node->internal)
    {
      ULN64    lsn  = jfsChildLsn(node, e - 1);
      BYTE    *page = (BYTE *)OvAllocMemory(1, JFS_PAGE);
      JFSDNODE child;
      ULONG    readRc;
      BOOL     walked;

      if (page == nullptr)
      {
        return rc_alloc_error;
      }
      if ((walked = jfsReadPage(lsn, path, page, &child, &readRc)))
      {
        path->page[path->depth++] = lsn;
        rc = jfsDirWalk(w, &child, path);
        path->depth--;
      }
      if (w->page != nullptr)
      {
        w->page(w->ctx, lsn, page, walked);
      }
      OvFreeMemory(page);
    }
    else
    {
      ULONG m;

      m = qrnLe32(node->slot + 32 * (e - 1));
      rc = w->leaf(w->ctx, node, e - 1, m);
    }
    if (w->pollAbort && (rc == rc_ok) && OvAbort())
    {
      rc = rc_user_abort;
    }
  }
  return rc;
}

// ------------------------------------------------------------ name cache

// What the name cache needs of an inode it does not descend: its letter
// and the number it holds.  Taken many inode extents at a time, so that
// the entries of a directory, met in name order all over the inode map,
// do not read their inodes one sector a call, and the scan of the whole
// map reads a run of extents per call.
struct JFSNPKIND
{
  BYTE  state;                         // 0 not taken yet, 1 taken, 2 to be read in place
  BYTE  type;                          // 'D', 'f', 'y', 'z'; 0 for no inode the cache names
  ULONG number;
};

constexpr ULONG JFS_NP_SPAN = QRN_JFS_SPAN_MAX / JFS_INODE_EXTENT;   // extents read in one piece

struct JFSNPWALK
{
  BOOL                   debug;
  BOOL                   tree;
  ULONG                  counter;
  std::vector<JFSNPKIND> kinds;        // by inode number, empty when it could not be had
  ULN64                  failed;       // [failed, failedEnd): sectors of a span that could not be read
  ULN64                  failedEnd;
};

static ULONG jfsNpInode(JFSNPWALK *w, ULONG depth, ULN64 lsn, ULONG parent, ULONG m);

// The kinds of the inodes of one extent from its sectors.
static void jfsNpKindsOf(JFSNPWALK *w, ULONG first, const BYTE *run)
{
  for (ULONG n = first; n < first + JFS_INODE_EXTENT; n++)
  {
    const BYTE *sec  = run + (size_t)(n - first) * 512;
    BYTE        type = qrnIdentifySector(jfsIno2Lsn(n), 0, sec);
    JFSNPKIND  &k    = w->kinds[n];

    k = {1, 0, 0};
    if ((type != 0) && (strchr("Dfyz", type) != nullptr))
    {
      k.type   = type;
      k.number = ((const S_JINODE *)sec)->number;
    }
  }
}

// Extents that follow the one of inode first on disk, none taken yet,
// read in one piece: their count, 0 when that read could not be made.  A
// failed read is not tried again over the same sectors: on a bad disk each
// try can take seconds.
static ULONG jfsNpSpan(JFSNPWALK *w, ULONG first, ULN64 ext)
{
  ULONG index[JFS_NP_SPAN];
  ULONG span = 0;
  ULONG have = qrnJfsExtentsOnDisk(ext, JFS_NP_SPAN, index);

  if ((have == 0) || (index[0] != first / JFS_INODE_EXTENT) || ((ext >= w->failed) && (ext < w->failedEnd)))
  {
    return 0;
  }
  while ((span < have) && ((index[span] + 1) * JFS_INODE_EXTENT <= w->kinds.size()) &&
         (w->kinds[index[span] * JFS_INODE_EXTENT].state == 0))
  {
    span++;
  }
  ULN64 end = ext + (ULN64)span * JFS_INODE_EXTENT;

  if ((span < 2) || (end > qrntGetLogicalSize(qrntGetDefaultStore())))
  {
    return 0;
  }
  const BYTE *run = qrnJfsReadSpan(ext, span * JFS_INODE_EXTENT);

  if (run == nullptr)
  {
    w->failed    = ext;
    w->failedEnd = end;
    return 0;
  }
  for (ULONG e = 0; e < span; e++)
  {
    jfsNpKindsOf(w, index[e] * JFS_INODE_EXTENT, run + (size_t)e * JFS_INODE_EXTENT * 512);
  }
  return span;
}

// The kind of inode m, its extent taken when it was not; nullptr when
// there is no table.  An inode that could not be read is left to be read
// in place, so that the walk meets the failure where it always did.
static const JFSNPKIND *jfsNpKind(JFSNPWALK *w, ULONG m)
{
  if (m >= w->kinds.size())
  {
    return nullptr;
  }
  if (w->kinds[m].state == 0)
  {
    ULONG first = m - m % JFS_INODE_EXTENT;
    ULN64 ext   = jfsIno2Lsn(first);
    BOOL  valid = (ext != 0) && (ext != ~0ULL);

    if (valid && (jfsNpSpan(w, first, ext) != 0))
    {
      return &w->kinds[m];
    }
    BYTE  run[JFS_INODE_EXTENT * 512];
    // the extent in one piece, else inode by inode so that a bad sector
    // fails its own inode only
    BOOL  whole = valid && (first + JFS_INODE_EXTENT <= w->kinds.size()) &&
                 (ext + JFS_INODE_EXTENT <= qrntGetLogicalSize(qrntGetDefaultStore())) &&
                 (qrnJfsCachedRead(ext, JFS_INODE_EXTENT, ext, JFS_INODE_EXTENT, run) == rc_ok);

    if (whole)
    {
      jfsNpKindsOf(w, first, run);
      return &w->kinds[m];
    }
    for (ULONG n = first; (n < first + JFS_INODE_EXTENT) && (n < w->kinds.size()); n++)
    {
      JFSNPKIND &k   = w->kinds[n];
      ULN64      lsn = jfsIno2Lsn(n);
      S_JINODE  *ino = nullptr;
      BYTE       type;
      ULONG      rc  = ((lsn == 0) || (lsn == ~0ULL)) ? rc_st_mismatch : jfsReadChkInode(lsn, &type, &ino, TRUE);

      k = {1, 0, 0};
      if (rc == rc_ok)
      {
        k.type   = (strchr("Dfyz", type) != nullptr) ? type : 0;
        k.number = ino->number;
      }
      else if ((rc != rc_psn_limit) && (rc != rc_st_mismatch))
      {
        k.state = 2;
      }
      OvFreeMemory(ino);
    }
  }
  return &w->kinds[m];
}

// The cache's names; their blocks go back with the cache.
static QrnFirstUse<QrnNameArena> jfsNames;

static char *jfsKeepName(const char *name)
{
  return jfsNames->keep(name, strlen(name));
}

static void jfsNpName(ULONG number, const JFSDNODE *node, ULONG index)
{
  if ((jfs->names == nullptr) || (number >= jfs->fs1Imap.maxInodes) || (jfs->names[number].name != nullptr))
  {
    return;
  }
  char  name[JFS_MAX_UNITS * 3 + 1];
  char *copy;

  // Paths and saves take the cached name: the name as stored, in UTF-8.
  name[0] = 0;
  (void)qrnJfsFileNameUtf8(node->slot, name, sizeof(name), index, node->maxslot);
  if ((copy = jfsKeepName(name)) != nullptr)
  {
    jfs->names[number].name = copy;
  }
}

struct JFSNPDIR
{
  JFSNPWALK *w;
  ULONG      depth;
  ULONG      dir;
};

static ULONG jfsNpLeaf(void *ctx, const JFSDNODE *node, ULONG index, ULONG m)
{
  const JFSNPDIR *d = (const JFSNPDIR *)ctx;

  if (m >= jfs->fs1Imap.maxInodes)
  {
    return rc_ok;
  }
  d->w->counter++;
  if (d->w->tree && (d->w->counter % 100 == 0))
  {
    qrnProgressShow(d->w->counter, 0, d->w->counter, "Cached:");
  }
  jfsNpName(m, node, index);
  // A directory naming itself or an ancestor again is not descended.
  return (m != d->dir) ? jfsNpInode(d->w, d->depth, jfsIno2Lsn(m), d->dir, m) : rc_ok;
}

static ULONG jfsNpDir(JFSNPWALK *w, ULONG depth, ULONG dir, const JFSDNODE *node, JFSDPATH *path)
{
  JFSNPDIR d    = {w, depth, dir};
  JFSDWALK walk = {&d, jfsNpLeaf, nullptr, TRUE};

  return jfsDirWalk(&walk, node, path);
}

// The folder of the entry that gave the name, not of a later hard link.
static void jfsNpParent(const JFSNPWALK *w, ULONG n, ULONG parent)
{
  if ((parent != 0) && (n > 1) && (n < jfs->fs1Imap.maxInodes) && (jfs->names[n].parent == 0))
  {
    jfs->names[n].parent = parent;
    if (w->debug)
    {
      OvPrint("Set Inode Parent: %8.8lx Inode: %8.8lx Name:'%s'\n", (unsigned long)parent, (unsigned long)n,
              (jfs->names[n].name != nullptr) ? jfs->names[n].name : "");
    }
  }
}

// m is the inode number lsn was found from, JFS_NO_INODE when not known.
static ULONG jfsNpInode(JFSNPWALK *w, ULONG depth, ULN64 lsn, ULONG parent, ULONG m)
{
  const JFSNPKIND *kind = (m != JFS_NO_INODE) ? jfsNpKind(w, m) : nullptr;

  // Only a directory to descend needs its own inode read again.
  if ((kind != nullptr) && (kind->state == 1) && ((kind->type != 'D') || (depth == 0)))
  {
    if (kind->type != 0)
    {
      jfsNpParent(w, kind->number, parent);
    }
    return rc_ok;
  }
  S_JINODE *ino = nullptr;
  BYTE      type;
  ULONG     rc = qrnJfsReadChkInode(lsn, &type, &ino);

  if ((rc == rc_psn_limit) || (rc == rc_st_mismatch))
  {
    return rc_ok;
  }
  if (rc != rc_ok)
  {
    return rc;
  }
  ULONG n = ino->number;

  if ((type == 'D') || (type == 'f') || (type == 'y') || (type == 'z'))
  {
    jfsNpParent(w, n, parent);
    if ((depth != 0) && (type == 'D'))
    {
      JFSDNODE root = qrnJfsRootNode(ino);
      JFSDPATH path = {};

      rc = jfsNpDir(w, depth - 1, n, &root, &path);
    }
  }
  OvFreeMemory(ino);
  return rc;
}

static BOOL jfsLongOption(const char *name)
{
  ULONG code = OvaLongOptionCode(name);

  return (code != 0) && (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr);
}

void qrnJfsFreeNames()
{
  if (jfsNames.made())
  {
    jfsNames->freeAll();
  }
  OvFreeMemory(jfs->names);
  jfs->names = nullptr;
}

static BOOL jfsNamesAlloc();

ULONG qrnJfsNpBuild(ULN64, ULN64, char *, void *)
{
  JFSNPWALK w   = {jfsLongOption("debug"), jfsLongOption("tree"), 0, {}, 0, 0};
  ULONG     max = jfs->fs1Imap.maxInodes;
  ULONG     rc  = rc_ok;

  ENTER();
  if ((jfs->names != nullptr) && !jfsLongOption("reset"))
  {
    RETURN(rc_ok);
  }
  qrnJfsFreeNames();
  if (!jfsNamesAlloc())
  {
    RETURN(rc_ok);
  }
  try
  {
    w.kinds.assign(max, JFSNPKIND{});
  }
  catch (const std::bad_alloc &)
  {
    w.kinds.clear();                   // every inode is then read in place
  }

  OVA_OPTION *l    = OvaGetOption(OVA_SEL_CURRENT, 'L');
  ULN64       root = ((l != nullptr) && (l->type == OVA_NUMBER)) ? l->value.number : jfsIno2Lsn(JFS_ROOT_INO);
  ULONG       flags = w.debug ? 7 : 55;

  if (w.tree)
  {
    qrnProgressInit(0, jfs->fs1Imap.usedInodes + 10, 0, "Inode:", "cached", flags, 1);
    rc = jfsNpInode(&w, JFS_TREE_DEPTH, root, JFS_ROOT_INO, JFS_NO_INODE);
  }
  else
  {
    qrnProgressInit(0, max, 0, "Inode:", "handled", flags, 1);
    rc = jfsNpInode(&w, 1, root, JFS_ROOT_INO, JFS_NO_INODE);
    for (ULONG n = 4; n < max; n++)
    {
      if ((n & 0xFF) == 0)
      {
        if (OvAbort())
        {
          break;
        }
        qrnProgressShow(n, 0, w.counter, "Cached:");
      }
      ULN64 lsn = jfsIno2Lsn(n);

      if ((lsn == 0) || (lsn == ~0ULL))
      {
        continue;
      }
      rc = jfsNpInode(&w, 1, lsn, 0, n);
    }
  }
  qrnProgressTerm();
  RETURN(rc);
}

// ------------------------------------------------------------ lookup table

// Set by -M (1 file inodes, bit 2 also directory inodes); it holds for
// every later build of the run.
ULONG qrnJfsWriteMagicNames = 0;

static BOOL jfsNamesAlloc()
{
  static const struct
  {
    ULONG       parent;
    const char *name;
  } preset[4] = {{1, "   Fs1 Reserved"}, {1, "   Fs1 extension"}, {2, ""}, {1, "   Fs1 ACL file"}};
  ULONG max = jfs->fs1Imap.maxInodes;

  if ((max < 4) || ((jfs->names = (QRNJFSINAME *)OvAllocMemory(max, sizeof(QRNJFSINAME))) == nullptr))
  {
    return FALSE;
  }
  for (ULONG i = 0; i < 4; i++)
  {
    jfs->names[i].parent = preset[i].parent;
    jfs->names[i].name   = jfsKeepName(preset[i].name);
  }
  return TRUE;
}

static ULONG jfsSltInode(ULONG depth, BYTE dataType, ULN64 lsn, ULONG parent, ULN64 owner, ULONG flags);

struct JFSSLTDIR
{
  ULONG depth;
  BYTE  dataType;
  ULONG dir;
  ULN64 dirLsn;
};

static ULONG jfsSltLeaf(void *ctx, const JFSDNODE *node, ULONG index, ULONG m)
{
  const JFSSLTDIR *d = (const JFSSLTDIR *)ctx;
  ULN64            l = jfsIno2Lsn(m);

  jfsNpName(m, node, index);
  if (qrnSlTableStatus(nullptr) == QRN_SLT_ABORTING)
  {
    return 0x100000;
  }
  if (m == d->dir)
  {
    // An entry naming its own directory is not descended again.
    qrnSlTableAdd(l, 1, 'D', d->dirLsn, 0, 0x800);
    return rc_ok;
  }
  return jfsSltInode(d->depth, d->dataType, l, d->dir, d->dirLsn, (l == 0) ? 0x020 : (l == ~0ULL) ? 0x040 : 0);
}

// A child page that could not be walked is entered flagged, with the type
// its sector shows.
static void jfsSltPage(void *ctx, ULN64 lsn, BYTE *page, BOOL walked)
{
  const JFSSLTDIR *d    = (const JFSSLTDIR *)ctx;
  ULN64            size = (ULN64)jfsPxdLen(((const S_DTPAGE *)page)->self) * jfsSpb();

  qrnSlTableAdd(lsn, (walked && (size != 0)) ? size : 8, walked ? 'd' : qrnIdentifySector(lsn, 0, page), d->dirLsn, 0,
                walked ? 0 : 0x010);
}

static ULONG jfsSltDir(ULONG depth, BYTE dataType, ULONG dir, ULN64 dirLsn, const JFSDNODE *node, JFSDPATH *path)
{
  JFSSLTDIR d    = {depth, dataType, dir, dirLsn};
  JFSDWALK  walk = {&d, jfsSltLeaf, jfsSltPage, FALSE};

  return jfsDirWalk(&walk, node, path);
}

// Recovery-name writes of the current build: 0 none yet, 1 writing,
// 2 stopped at a refused or failed write.
static ULONG jfsMagicState = 0;

static void jfsSltRecoveryName(ULN64 lsn, S_JINODE *ino, BYTE type, ULONG parent)
{
  ULONG n     = ino->number;
  ULONG store = qrntGetDefaultStore();

  if ((qrnJfsWriteMagicNames == 0) || (qrna->DirtyStatus == QRN_DIRTY_DIRTY) || (jfs->names[n].name == nullptr) ||
      (jfsMagicState == 2))
  {
    return;
  }
  if ((type != 'f') && (!(qrnJfsWriteMagicNames & 2) || (jfs->sup->flags & JFS_FL_DIR_INDEX)))
  {
    return;
  }
  if ((jfsMagicState == 0) && !qrntCheckWriteAccess(store, FALSE))
  {
    OvPrint("\nNo write access, no filenames added to the Inodes for later recovery/undelete\n");
    jfsMagicState = 2;
    return;
  }
  jfsMagicState = 1;
  ino->recovery.signature = JFS_RECOVERY_SIG;
  ino->recovery.parent    = parent;
  memset(ino->recovery.name, 0, sizeof(ino->recovery.name));
  strncpy(ino->recovery.name, jfs->names[n].name, sizeof(ino->recovery.name) - 1);
  if (qrntWriteLsn(store, lsn, 1, (const BYTE *)ino) != rc_ok)
  {
    // One failed write stops the rest: the volume is not taking them.
    OvPrint("\nWriting the filename to Inode 0x%8.8x at LSN 0x%llX failed, no more filenames added\n", n,
            (unsigned long long)lsn);
    jfsMagicState = 2;
  }
}

static ULONG jfsSltInode(ULONG depth, BYTE dataType, ULN64 lsn, ULONG parent, ULN64 owner, ULONG flags)
{
  S_JINODE *ino  = nullptr;
  BYTE      type = 'H';
  ULONG     rc   = ((lsn == 0) || (lsn == ~0ULL)) ? rc_psn_limit : qrnJfsReadChkInode(lsn, &type, &ino);
  BYTE      letter = (dataType == 0xE9) ? 0xE9 : type;

  if (rc == rc_alloc_error)
  {
    qrnSlTableAdd(lsn, 1, letter, owner, 0, flags);
    return rc;
  }
  if ((rc != rc_ok) || ((type != 'D') && (type != 'f') && (type != 'k')))
  {
    OvFreeMemory(ino);
    if ((lsn != 0) && (lsn != ~0ULL))
    {
      qrnSlTableAdd(lsn, 1, letter, owner, 0, flags | 0x004);
    }
    return rc_ok;
  }
  ULONG n = ino->number;

  rc = rc_ok;
  if ((dataType == 0xC9) && (jfs->names != nullptr) && (n > 2) && (n < jfs->fs1Imap.maxInodes))
  {
    jfsSltRecoveryName(lsn, ino, type, parent);
    if (jfs->names[n].parent == 0)
    {
      jfs->names[n].parent = parent;
    }
  }
  if (type == 'D')
  {
    if (depth != 0)
    {
      JFSDNODE root = qrnJfsRootNode(ino);
      JFSDPATH path = {};

      rc = jfsSltDir(depth - 1, dataType, n, lsn, &root, &path);
    }
  }
  else
  {
    QRNISPACE is    = {};
    ULONG     ipc   = 0;
    S_SPACE  *ips   = nullptr;

    // the table flags the damage on the inode's own entry
    if (qrnJfsInodeData2Space(ino, 0, &is, &ipc, &ips, FALSE) != rc_ok)
    {
      flags |= 0x008;
    }
    else if (dataType != 0xE9)
    {
      (void)qrnSlTableSpaceAdd(is.chunks, is.space, dataType, lsn, 0, 0);
      (void)qrnSlTableSpaceAdd(ipc, ips, 'a', lsn, 0, 0);
    }
    qrnJfsFreeSpace(&is);
    OvFreeMemory(ips);
  }
  const S_DXD *areas[2] = {&ino->acl, &ino->ea};
  const BYTE   types[2] = {0xC1, 0xC5};

  for (ULONG i = 0; i < 2; i++)
  {
    if ((areas[i]->size != 0) && (jfsPxdLen(areas[i]->loc) != 0) && !(areas[i]->flag & JFS_DXD_INLINE))
    {
      qrnSlTableAdd(jfsPxdAddr(areas[i]->loc) * jfsSpb(), (ULN64)jfsPxdLen(areas[i]->loc) * jfsSpb(), types[i], lsn,
                    0, 0);
    }
  }
  OvFreeMemory(ino);
  qrnSlTableAdd(lsn, 1, letter, owner, 0, flags);
  return rc;
}

static void jfsSltIMap(BYTE type, const QRNJFSIMAP *map, ULN64 owner)
{
  for (ULONG i = 0; (map->extLsn != nullptr) && (i < map->maxInodes / JFS_INODE_EXTENT); i++)
  {
    ULN64 lsn = map->extLsn[i];

    if (lsn != ~0ULL)
    {
      qrnSlTableAdd(lsn, JFS_INODE_EXTENT, type, owner, 0, ((lsn < 88) || (lsn > jfs->sectors)) ? 0x200 : 0);
    }
  }
}

ULONG qrnJfsSltBuild(ULN64, ULN64, char *, void *)
{
  OVA_OPTION *m   = OvaGetOption(OVA_SEL_CURRENT, 'M');
  ULN64       spb = jfsSpb();

  ENTER();
  if (m != nullptr)
  {
    if (qrna->DirtyStatus == QRN_DIRTY_DIRTY)
    {
      (void)OvNamedMessage(!qrna->batch, 5033, " ERROR: Filesystem mounted ",
                           "Adding filenames to the Inodes for later recovery/undelete is not possible since the "
                           "filesystem is in a MOUNTED state.\n\nUse of the '-M' option is restricted to CLEAN and "
                           "UNMOUNTED filesystems");
    }
    else
    {
      qrnJfsWriteMagicNames = (m->type == OVA_NUMBER) ? (ULONG)m->value.number : 3;
    }
  }
  if ((jfs->sup == nullptr) || (spb == 0))
  {
    RETURN(rc_st_mismatch);
  }
  jfsMagicState = 0;
  qrnSlTableAdd(jfs->sectors, ~0ULL, QRN_SLT_BEYOND, ~0ULL, 0, 0);
  if (jfs->names == nullptr)
  {
    (void)jfsNamesAlloc();
  }
  ULN64 freeS = ((qrna->freeSectors != 0) && (qrna->freeSectors < jfs->freeSectors)) ? qrna->freeSectors
                                                                                     : jfs->freeSectors;
  ULN64 used  = jfs->sectors + jfs->fs1Imap.usedInodes + 8;

  (void)qrnSlTableFsInit((used > freeS) ? used - freeS : used);
  if (jfs->blocks * spb < jfs->sectors)
  {
    qrnSlTableAdd(jfs->blocks * spb, jfs->sectors - jfs->blocks * spb, 0xE3, ~0ULL, 0, 0);
  }
  qrnSlTableAdd(1, 63, 0xC2, ~0ULL, 0, 0);
  qrnSlTableAdd(JFS_LSN_SUPER1, 8, 's', ~0ULL, 0, (jfs->sup->signature[3] != '1') ? 0x100 : 0);
  qrnSlTableAdd(JFS_LSN_SUPER2, 8, 's', ~0ULL, 0, 0);
  const struct
  {
    const S_PXD *pxd;
    BYTE         type;
  } fixed[4] = {{&jfs->sup->aim2, 0xED}, {&jfs->sup->ait2, 0xEF}, {&jfs->sup->logPxd, 0xCA}, {&jfs->sup->fsckPxd, 0xC3}};

  for (const auto &f : fixed)
  {
    if (jfsPxdLen(*f.pxd) != 0)
    {
      qrnSlTableAdd(jfsPxdAddr(*f.pxd) * spb, (ULN64)jfsPxdLen(*f.pxd) * spb, f.type, JFS_LSN_SUPER1, 0, 0);
    }
  }
  ULN64 a = qrnJfsInode2Lsn(0, &jfs->aggrImap);
  ULN64 e = jfsPxdAddr(jfs->sup->ait2) * spb;
  ULONG rc = rc_ok;

  if ((a != 0) && (a != ~0ULL))
  {
    const struct
    {
      ULONG number;
      BYTE  type;
    } aggr[5] = {{1, 'K'}, {2, 0xCD}, {3, 0xCA}, {4, 0xD8}, {16, 'F'}};

    for (const auto &g : aggr)
    {
      if ((rc = jfsSltInode(0, g.type, a + g.number, 0, a + 1, 0)) == rc_alloc_error)
      {
        RETURN(rc);
      }
    }
  }
  if (e != 0)
  {
    for (ULONG n : {1U, 2U, 3U, 4U, 16U})
    {
      (void)jfsSltInode(0, 0xE9, e + n, 0, JFS_LSN_SUPER1, 0);
    }
  }
  jfsSltIMap(0xD3, &jfs->aggrImap, a + 1);
  jfsSltIMap(0xF8, &jfs->fs1Imap, a + 16);
  ULN64 f1 = jfsIno2Lsn(0);

  if ((f1 != 0) && (f1 != ~0ULL))
  {
    (void)jfsSltInode(0, 'F', f1 + 1, 0, a + 16, 0);
    (void)jfsSltInode(0, 0xC1, f1 + 3, 0, a + 16, 0);
  }
  OVA_OPTION *l    = OvaGetOption(OVA_SEL_CURRENT, 'L');
  ULN64       root = ((l != nullptr) && (l->type == OVA_NUMBER)) ? l->value.number : jfsIno2Lsn(JFS_ROOT_INO);

  rc = jfsSltInode(JFS_TREE_DEPTH, 0xC9, root, JFS_ROOT_INO, a + 16, 0);
  RETURN(rc);
}

ULONG qrnJfsDispError(ULN64 flags, ULN64, char *lead, void *)
{
  static const struct
  {
    ULONG       flag;
    const char *text;
  } lines[] = {
    {0x004, "%sSector does not contain a valid File or Directory Inode\n"},
    {0x008, "%sFile Inode has incorrect data allocation\n"},
    {0x010, "%sSector does not contain a valid Directory Btree+ page\n"},
    {0x020, "%sInvalid Inode number, not allocated, not in use\n"},
    {0x040, "%sInvalid Inode number, larger than maximum for filesystem\n"},
    {0x100, "%sSuperblock 'JFS1' signature has incorrect numeric value\n"},
    {0x200, "%sInvalid Inode extent LSN, error in Inode allocation map\n"},
    {0x800, "%sInode directory points back to itself (recursion, loop)\n"},
  };

  for (const auto &line : lines)
  {
    if (flags & line.flag)
    {
      OvPrint(line.text, (lead != nullptr) ? lead : "");
    }
  }
  return 0;
}
