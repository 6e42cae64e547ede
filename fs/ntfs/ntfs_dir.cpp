// Directory indexes as B-trees: the index root holds the top node, INDX
// records the lower ones, and an entry with a sub-node names the INDX
// record of the keys that sort before it.
//
// Every walk ends: an entry shorter than 16 bytes or running past its
// node, a key behind the one flagged last, a sub-node already on the
// current path or more than 100 levels all end it.
#include "fs/ntfs/ntfs_dir.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_damage.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/firstuse.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <string>

constexpr ULONG NTFS_NAME_MAX  = NTFS_NAME_UTF8;
constexpr ULONG NTFS_ROOT_MFT  = 5;
constexpr ULONG NTFS_SYS_FILES = 16;
constexpr ULONG NTFS_CLIMB_MAX = 1024;  // parent steps of one climb

// One node: the entries lie between start and end of base.
struct NTNODE
{
  const BYTE *base;
  ULONG       at;
  ULONG       end;
};

// The entry at node->at when it lies whole inside the node.
static const S_INDXENTRY *ntEntry(const NTNODE *n)
{
  if ((n->at + sizeof(S_INDXENTRY) > n->end) || (n->at < sizeof(S_INDXENTRY) / 2))
  {
    return nullptr;
  }
  const S_INDXENTRY *e = (const S_INDXENTRY *)(n->base + n->at);

  if ((e->Length < sizeof(S_INDXENTRY)) || (e->Length > n->end - n->at))
  {
    return nullptr;
  }
  if ((e->Flags & NTFS_IE_SUBNODE) && (e->Length < sizeof(S_INDXENTRY) + 8))
  {
    return nullptr;
  }
  return e;
}

// The file-name key of an entry, when it carries one that fits.
static const S_FILENAME *ntEntryName(const S_INDXENTRY *e)
{
  if (e->Length < 33 || e->Length < sizeof(S_INDXENTRY) + sizeof(S_FILENAME))
  {
    return nullptr;
  }
  const S_FILENAME *fn = (const S_FILENAME *)((const BYTE *)e + sizeof(S_INDXENTRY));

  if (sizeof(S_INDXENTRY) + sizeof(S_FILENAME) + 2 * (ULONG)fn->NameLength > e->Length)
  {
    return nullptr;
  }
  return fn;
}

static ULN64 ntSubnodeVcn(const S_INDXENTRY *e)
{
  return qrnLe64((const BYTE *)e + e->Length - 8);
}

// The name as stored, in UTF-8: saves and paths use it, and a path typed
// on the host compares with it.
static char *ntFnText(const S_FILENAME *fn, char *text)
{
  text[0] = 0;
  return OvUnic2Utf8Append((const BYTE *)fn + sizeof(S_FILENAME), fn->NameLength, text, NTFS_NAME_UTF8);
}

USHORT qrnNtfsNameTag(const S_FILENAME *fn)
{
  const BYTE *b = (const BYTE *)fn;
  ULONG       h = 2166136261u;
  ULN64       p = fn->Parent & NTFS_REF_MASK;

  for (ULONG i = 0; i < 6; i++)
  {
    h = (h ^ (BYTE)(p >> (8 * i))) * 16777619u;
  }
  for (ULONG i = 0; i < 2 * (ULONG)fn->NameLength; i++)
  {
    h = (h ^ b[sizeof(S_FILENAME) + i]) * 16777619u;
  }
  return (USHORT)(NTFS_INFO_TAG | ((h ^ (h >> 15)) & 0x7FFF));
}

ULN64 qrnNtfsInfo2Wanted(ULN64 info)
{
  if ((info & NTFS_INFO_TAG) != 0)
  {
    return NTFS_WANT_TAG | (info & 0x7FFF);
  }
  ULN64 wanted = (info != 0) ? qrnNtfsLsn2Mft(info) : 0;

  return (wanted == (ULN64)-1) ? 0 : wanted;
}

// The node of an index root value (header 16 bytes, node header 16).
static BOOL ntRootNode(const BYTE *value, ULONG size, NTNODE *n)
{
  if (size < 32)
  {
    return FALSE;
  }
  ULONG used = qrnLe32(value + 16 + 4);

  n->base = value;
  n->at   = 32;
  n->end  = ((16 + used > size) || (16 + used < 32)) ? size : 16 + used;
  return TRUE;
}

// The node of an INDX record of DirRecSize sectors.
static BOOL ntIndxNode(const BYTE *rec, NTNODE *n)
{
  const S_DIRINDX *x     = (const S_DIRINDX *)rec;
  ULONG            bytes = ntfs->DirRecSize * ntBps();
  ULN64            first = 24ULL + x->EntryOffset;
  ULN64            end   = 24ULL + x->EntryUsed;

  if ((first >= bytes) || (first < sizeof(S_DIRINDX)))
  {
    return FALSE;
  }
  n->base = rec;
  n->at   = (ULONG)first;
  n->end  = (ULONG)((end > bytes || end < first) ? bytes : end);
  return TRUE;
}

BOOL qrnNtfsMft2DirEntries(ULN64 mft, BYTE **value, ULONG *size)
{
  *value = nullptr;
  *size  = 0;
  ULN64 lsn = qrnNtfsMft2Lsn(mft);

  if (lsn == QRN_NO_LSN)
  {
    return FALSE;
  }
  if ((qrnNtfsMftLsnAttrData(lsn, NTFS_A_INDXROOT, NTFS_ID_ANY, nullptr, 512, size, value) != rc_ok) ||
      (*value == nullptr))
  {
    OvFreeMemory(*value);
    *value = nullptr;
    return FALSE;
  }
  return TRUE;
}

// The unit of a sub-node VCN: a cluster, or 512 bytes when an INDX record
// is smaller than a cluster (then a VCN could not address each record).
static ULN64 ntVcnSectors()
{
  ULONG bps = ntBps();

  if ((ULN64)ntfs->DirRecSize < ntfs->ClustSize)
  {
    return (bps <= NTFS_UNIT) ? NTFS_UNIT / bps : 1;
  }
  return ntfs->ClustSize;
}

ULN64 qrnNtfsBtree2Lsn(ULN64 dirMft, ULN64 vcn)
{
  if ((ntfs->DirAllocMft != dirMft) || (ntfs->DirAlloc.chunks == 0))
  {
    ntFreeSpace(&ntfs->DirAlloc);
    ntfs->DirAllocMft = dirMft;
    if ((qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(dirMft), NTFS_A_INDXALLOC, NTFS_ID_ANY, nullptr, &ntfs->DirAlloc) != rc_ok) ||
        (ntfs->DirAlloc.chunks == 0))
    {
      ntFreeSpace(&ntfs->DirAlloc);
      return NTFS_BAD_VCN_LSN;
    }
  }
  ULN64 lsn = qrnSspaceRsn2Lsn(ntfs->DirAlloc.chunks, ntfs->DirAlloc.space, vcn * ntVcnSectors());

  return ((lsn == QRN_NO_LSN) || (lsn == (ULN64)QRN_SPARSE_LSN)) ? NTFS_BAD_VCN_LSN : lsn;
}

ULONG qrnNtfsReadFixIndx(ULN64 lsn, BYTE **buf)
{
  BYTE *rec = (BYTE *)OvAllocMemory(ntfs->DirRecSize, ntBps());
  ULONG rc;

  *buf = nullptr;
  if (rec == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrnNtfsReadRecordSectors(lsn, ntfs->DirRecSize, rec, FALSE)) != rc_ok)
  {
    OvFreeMemory(rec);
    return rc;
  }
  BYTE st = qrnIdentifySector(lsn, 0, rec);

  rc = qrnNtfsFixupStructure(rec, ntfs->DirRecSize);
  if (rc == rc_invalid_data)
  {
    OvPrint("Index record at LSN : 0x%llx has bad fixup structures.\n", (unsigned long long)lsn);
  }
  else if (rc != rc_ok)
  {
    OvPrint("Index record at LSN : 0x%llx has a fixup error for sector: %u\n", (unsigned long long)lsn, rc - 1);
    rc = rc_invalid_data;
  }
  else if (st != ST_NTDIR)
  {
    rc = rc_st_mismatch;
  }
  if (rc != rc_ok)
  {
    OvFreeMemory(rec);
    return rc;
  }
  *buf = rec;
  return rc_ok;
}

BOOL qrnNtfsDirIndx2Entry(ULN64 dirMft, BOOL verbose, const char *name, const BYTE *root, ULONG rootSize, ULN64 *mft,
                          ULN64 *size)
{
  char   wanted[NTFS_NAME_MAX];
  char   text[NTFS_NAME_MAX];
  ULN64  path[NTFS_DIR_DEPTH + 1];
  ULONG  depth = 0;
  BYTE  *indx  = nullptr;
  NTNODE node;
  BOOL   found = FALSE;

  if ((strlen(name) >= NTFS_NAME_MAX) || !ntRootNode(root, rootSize, &node))
  {
    return FALSE;
  }
  strcpy(wanted, name);
  OvStrToUpper(wanted);
  while (!OvAbort())
  {
    const S_INDXENTRY *e = ntEntry(&node);

    if (e == nullptr)
    {
      break;
    }
    const S_FILENAME *fn  = ntEntryName(e);
    int               cmp = -1;

    if (fn != nullptr)
    {
      OvStrToUpper(ntFnText(fn, text));
      cmp = strcmp(wanted, text);
      if (cmp == 0)
      {
        *mft  = e->Reference & NTFS_REF_MASK;
        *size = fn->DataSize;
        found = TRUE;
        break;
      }
    }
    if (cmp > 0)
    {
      if (e->Flags & NTFS_IE_LAST)
      {
        break;                           // nothing sorts after the last key
      }
      node.at += e->Length;
      continue;
    }
    if (!(e->Flags & NTFS_IE_SUBNODE))
    {
      break;
    }
    ULN64 vcn = ntSubnodeVcn(e);
    BOOL  loop = FALSE;

    for (ULONG i = 0; i < depth; i++)
    {
      loop = loop || (path[i] == vcn);
    }
    if (loop || (depth >= NTFS_DIR_DEPTH))
    {
      break;
    }
    path[depth++] = vcn;
    ULN64 lsn = qrnNtfsBtree2Lsn(dirMft, vcn);

    if (verbose)
    {
      OvPrint("\nBtree %s%3.3u%s DIR LSN : 0x%llX", ansi[14], (ULONG)vcn, ansi[OV_ANSI_RESET], (unsigned long long)lsn);
    }
    OvFreeMemory(indx);
    indx = nullptr;
    if ((lsn == NTFS_BAD_VCN_LSN) || (qrnNtfsReadFixIndx(lsn, &indx) != rc_ok) || !ntIndxNode(indx, &node))
    {
      break;
    }
  }
  OvFreeMemory(indx);
  return found;
}

ULONG qrnNtfsFindPath(ULN64 verbose, ULN64, char *path, void *data)
{
  QRNFINDINFO *find = (QRNFINDINFO *)data;
  ULN64        dir  = NTFS_ROOT_MFT;
  const char  *p    = path;

  ENTER();
  find->sn   = qrnNtfsMft2Lsn(NTFS_ROOT_MFT);
  find->info = 0;
  find->size = 0;
  if (verbose)
  {
    OvPrint("RootDir   MFT  nr : %12.12llX   find path: '%s'\n", (unsigned long long)NTFS_ROOT_MFT, OvShown(path));
  }

  char  comp[NTFS_NAME_MAX];
  ULONG rc = rc_ok;

  // Separators alone at the end stand for the folder before them.
  while (OvPathSearchNext(&p, comp, sizeof(comp), &rc))
  {
    if (verbose)
    {
      OvPrint("Directory MFT LSN : 0x%12.12llX", (unsigned long long)qrnNtfsMft2Lsn(dir));
    }
    BYTE *root = nullptr;
    ULONG size = 0;
    ULN64 mft  = 0;
    ULN64 fsz  = 0;

    if (!qrnNtfsMft2DirEntries(dir, &root, &size))
    {
      RETURN(rc_path_not_found);
    }
    BOOL ok = qrnNtfsDirIndx2Entry(dir, verbose != 0, comp, root, size, &mft, &fsz);

    OvFreeMemory(root);
    if (!ok)
    {
      if (verbose)
      {
        OvPrint(" - Search failed for '%s'\n", OvShown(comp));
      }
      RETURN(rc_path_not_found);
    }
    if (verbose)
    {
      OvPrint(" - MFT %12.12llX  for '%s'\n", (unsigned long long)mft, OvShown(comp));
    }
    dir = mft;
    if (*p == 0)
    {
      find->sn   = qrnNtfsMft2Lsn(mft);
      find->info = 0;
      find->flag = 1;
      find->size = fsz;
    }
  }
  RETURN(rc);
}

// Tells the damage of the entry at node->at; the node is the index root at
// depth 0, else the INDX record at sector lsn of the path's last VCN.
static ULONG ntIndexDamage(NtfsDamage why, ULONG depth, ULN64 dirMft, ULN64 lsn, const ULN64 *path, const NTNODE *n)
{
  if (depth == 0)
  {
    return qrnNtfsDamage(why, lsn, "index root of record 0x%llX, entry at offset 0x%X", (unsigned long long)dirMft,
                         (unsigned)n->at);
  }
  return qrnNtfsDamage(why, lsn, "index node VCN 0x%llX of record 0x%llX, entry at offset 0x%X",
                       (unsigned long long)path[depth - 1], (unsigned long long)dirMft, (unsigned)n->at);
}

// Appends the entries of one node and its sub-nodes; path holds the VCNs
// from the root down to this node, which lies at sector at.
static ULONG ntDirEntries2List(ULONG depth, ULN64 dirMft, BOOL dos, NTNODE node, ULN64 *path, ULN64 at)
{
  while (!OvAbort())
  {
    const S_INDXENTRY *e = ntEntry(&node);

    if (e == nullptr)
    {
      return ntIndexDamage(NtfsDamage::IndexEntryOutside, depth, dirMft, at, path, &node);
    }
    if (e->Flags & NTFS_IE_SUBNODE)
    {
      ULN64 vcn  = ntSubnodeVcn(e);
      BOOL  loop = FALSE;

      for (ULONG i = 0; i < depth; i++)
      {
        loop = loop || (path[i] == vcn);
      }
      if (loop || (depth >= NTFS_DIR_DEPTH))
      {
        return ntIndexDamage(loop ? NtfsDamage::IndexLoop : NtfsDamage::IndexTooDeep, depth, dirMft, at, path, &node);
      }
      BYTE  *indx = nullptr;
      NTNODE sub;
      ULN64  lsn  = qrnNtfsBtree2Lsn(dirMft, vcn);

      if ((lsn != NTFS_BAD_VCN_LSN) && (qrnNtfsReadFixIndx(lsn, &indx) == rc_ok) && ntIndxNode(indx, &sub))
      {
        path[depth] = vcn;
        ULONG rc    = ntDirEntries2List(depth + 1, dirMft, dos, sub, path, lsn);

        OvFreeMemory(indx);
        if (rc != rc_ok)
        {
          return rc;
        }
      }
      else
      {
        OvFreeMemory(indx);              // an unreadable sub-tree is skipped
      }
    }
    const S_FILENAME *fn = ntEntryName(e);

    if (fn != nullptr)
    {
      ULN64 mft = e->Reference & NTFS_REF_MASK;
      BOOL  ns  = dos ? (fn->NameSpace == NTFS_NS_DOS) : (fn->NameSpace != NTFS_NS_DOS);

      // Each name of a record with more than one (hard links) is its own
      // entry: the tag tells the save which name and parent it stands for.
      if (ns && !((dirMft == NTFS_ROOT_MFT) && (mft < NTFS_SYS_FILES)))
      {
        (void)qrnAdd2List(qrnNtfsMft2Lsn(mft), qrnNtfsNameTag(fn));
      }
    }
    if ((e->Flags & NTFS_IE_LAST) || (e->Length <= 20))
    {
      return rc_ok;
    }
    node.at += e->Length;
  }
  return rc_ok;
}

ULONG qrnNtfsMakeBrowseList(ULN64 lsn, ULN64, char *options, void *)
{
  ULN64  dir = qrnNtfsLsn2Mft(lsn);
  BYTE  *root = nullptr;
  ULONG  size = 0;
  BOOL   dos  = (options != nullptr) && (strchr(options, '~') != nullptr);
  NTNODE node;
  ULN64  path[NTFS_DIR_DEPTH + 1];
  ULN64  parent = QRN_NO_LSN;
  ULONG  rc;

  ENTER();
  ULN64  at = (dir == QRN_NO_LSN) ? QRN_NO_LSN : qrnNtfsMft2Lsn(dir);

  if (at == QRN_NO_LSN)
  {
    RETURN(rc_invalid_data);
  }
  NtfsDamageRecord named(at);

  // A record that does not read told why where it was read, or is none.
  if (qrnNtfsMftLsnAttrData(at, NTFS_A_INDXROOT, NTFS_ID_ANY, nullptr, 512, &size, &root) != rc_ok)
  {
    OvFreeMemory(root);
    RETURN(rc_invalid_data);
  }
  if (root == nullptr)
  {
    RETURN(qrnNtfsDamage(NtfsDamage::NoIndexRoot, at, "record 0x%llX", (unsigned long long)dir));
  }
  if (!ntRootNode(root, size, &node))
  {
    OvFreeMemory(root);
    RETURN(qrnNtfsDamage(NtfsDamage::IndexRootShort, at, "index root of record 0x%llX, %u bytes",
                         (unsigned long long)dir, (unsigned)size));
  }
  (void)qrnInitList(0, "-f -P", "-d");
  if (qrnNtfsMft2Parent(lsn, FALSE, dos, 0, nullptr, &parent) && (parent != QRN_NO_LSN) && (parent != lsn))
  {
    (void)qrnAdd2List(parent, 0);
    if (qrna->sninfo != nullptr)
    {
      qrna->sninfo[0] |= 1;
    }
  }
  rc = ntDirEntries2List(0, dir, dos, node, path, at);
  OvFreeMemory(root);
  RETURN(rc);
}

// Set when a name came (or was sought) through an attribute list, whose
// reading may report damage: such a climb is not kept for reuse.
static BOOL ntNamesFromList = FALSE;

// The climb from a folder to the root, kept from the last time: the
// entries of one folder all climb through it.  What it put in front of
// the path holds for the next entry when the whole path stays short of
// every limit a prepend checks; a write to the store makes it stale.
struct NtClimbMemo
{
  ULN64       from  = QRN_NO_LSN;
  ULN64       gen   = 0;
  ULONG       store = 0;
  BOOL        dos   = FALSE;
  ULN64       root  = 0;
  std::string prefix;
};
static QrnFirstUse<NtClimbMemo> ntClimb;

void qrnNtfsForgetClimb()
{
  if (ntClimb.made())
  {
    ntClimb->from = QRN_NO_LSN;
    ntClimb->prefix.clear();
  }
}

// The name attribute of a record: the first that fits the wanted parent
// and namespace (or the wanted entry's tag), else the last one seen.
static BOOL ntPickName(const S_FILENAME *fn, ULONG valueLength, BOOL dos, ULN64 *parent, ULN64 *size, char *name,
                       BOOL *exact)
{
  if ((valueLength < sizeof(S_FILENAME)) || (sizeof(S_FILENAME) + 2 * (ULONG)fn->NameLength > valueLength))
  {
    return FALSE;
  }
  ULN64 p   = fn->Parent & NTFS_REF_MASK;
  BOOL  fit = ((*parent & NTFS_WANT_TAG) != 0)
                ? (qrnNtfsNameTag(fn) == (USHORT)(NTFS_INFO_TAG | (*parent & 0x7FFF)))
                : ((*parent == 0) || (*parent == p)) && ((fn->NameSpace == NTFS_NS_DOS) == (dos != 0));

  if (!*exact)
  {
    ntFnText(fn, name);
    if (size != nullptr)
    {
      *size = (fn->DataSize != 0) ? fn->DataSize : fn->AllocSize;
    }
    if (fit)
    {
      *exact = TRUE;
      *parent = p;
    }
    else
    {
      *exact = FALSE;
    }
    return TRUE;
  }
  return FALSE;
}

ULONG qrnNtfsMft2NameInfo(BYTE *rec, BOOL dos, ULN64 *parent, ULN64 *size, char *name)
{
  ULONG off   = ((const S_MFTFILE *)rec)->FirstAttr;
  BOOL  exact = FALSE;
  BOOL  any   = FALSE;
  ULN64 want  = *parent;
  ULN64 lastParent = 0;

  for (ULONG n = 0; (n < NTFS_ATTR_WALK) && !exact; n++)
  {
    ULONG            at = off;
    const S_MFTATTR *a  = ntNextAttr(rec, ntMftBytes(), &off);

    if (a == nullptr)
    {
      break;
    }
    if ((a->Type != NTFS_A_NAME) || (a->NonResident != 0))
    {
      continue;
    }
    const S_RESIDENT *r = (const S_RESIDENT *)a;

    if ((ULN64)at + r->ValueOffset + r->ValueLength > ntMftBytes())
    {
      continue;
    }
    const S_FILENAME *fn = (const S_FILENAME *)(rec + at + r->ValueOffset);
    ULN64             p  = want;

    if (ntPickName(fn, r->ValueLength, dos, &p, size, name, &exact))
    {
      any        = TRUE;
      lastParent = fn->Parent & NTFS_REF_MASK;
    }
  }
  if (!any)
  {
    // A fragmented file can have its names in an extension record only;
    // the attribute list says where.
    QRNISPACE s = {};

    ntNamesFromList = TRUE;

    if ((qrnNtfsSpAlloc(rec, NTFS_A_NAME, NTFS_ID_ANY, nullptr, &s) == rc_ok) && (s.chunks == 0) && (s.space != nullptr))
    {
      ULN64 p = want;

      if (ntPickName((const S_FILENAME *)s.space, (ULONG)s.bytesize, dos, &p, size, name, &exact))
      {
        any        = TRUE;
        lastParent = ((const S_FILENAME *)s.space)->Parent & NTFS_REF_MASK;
      }
    }
    ntFreeSpace(&s);
  }
  if (!any)
  {
    return rc_not_found;
  }
  *parent = lastParent;
  return rc_ok;
}

// Puts text in front of path when it fits below limit.
static BOOL ntPrepend(char *path, const char *text, size_t margin)
{
  size_t t = strlen(text);
  size_t p = strlen(path);

  if (t + p + margin >= qrna->maxPath)
  {
    return FALSE;
  }
  memmove(path + t, path, p + 1);
  memcpy(path, text, t);
  return TRUE;
}

static BOOL ntMft2ParentOf(ULN64 lsn, BYTE st, const BYTE *rec, BOOL verbose, BOOL dos, ULN64 wanted, char *path,
                           ULN64 *parentLsn);

BOOL qrnNtfsMft2Parent(ULN64 lsn, BOOL verbose, BOOL dos, ULN64 wanted, char *path, ULN64 *parentLsn)
{
  BYTE  st;
  BYTE *rec = nullptr;
  ULONG rc;

  *parentLsn = QRN_NO_LSN;
  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    if ((rc == rc_st_mismatch) || (rc == rc_invalid_data))
    {
      if ((path != nullptr) && (path[0] != 0))
      {
        char comp[64];

        snprintf(comp, sizeof(comp), "%c%12.12llX.DIR%c", '/', (unsigned long long)lsn, '/');
        (void)ntPrepend(path, comp, 0);
      }
      *parentLsn = 0;
    }
    return FALSE;
  }
  BOOL result = ntMft2ParentOf(lsn, st, rec, verbose, dos, wanted, path, parentLsn);

  OvFreeMemory(rec);
  return result;
}

// The step up from the record read at lsn, of sector type st.
static BOOL ntMft2ParentOf(ULN64 lsn, BYTE st, const BYTE *rec, BOOL verbose, BOOL dos, ULN64 wanted, char *path,
                           ULN64 *parentLsn)
{
  char  comp[NTFS_NAME_MAX + 32];

  *parentLsn = QRN_NO_LSN;
  char  name[NTFS_NAME_MAX];
  ULN64 parent = wanted;
  ULN64 mft    = qrnNtfsLsn2Mft(lsn);
  BOOL  result = FALSE;
  BOOL  isDir  = (st == ST_MFTDIR) || (st == ST_MFTDELD);

  name[0] = 0;
  if (qrnNtfsMft2NameInfo(const_cast<BYTE *>(rec), dos, &parent, nullptr, name) != rc_ok)
  {
    snprintf(comp, sizeof(comp), "-mft-%12.12llx-at-%12.12llx-", (unsigned long long)mft, (unsigned long long)lsn);
  }
  else
  {
    *parentLsn = qrnNtfsMft2Lsn(parent);
    result     = (parent != mft);
    if (isDir)
    {
      // the name fits: it is shorter than NTFS_NAME_MAX
      size_t n = (strcmp(name, ".") == 0) ? 0 : strlen(name);

      memcpy(comp, name, n);
      comp[n]     = '/';
      comp[n + 1] = 0;
    }
    else if ((path != nullptr) && (path[0] != 0))
    {
      snprintf(comp, sizeof(comp), "%c%12.12llX.DIR%c", '/', (unsigned long long)lsn, '/');
      result = FALSE;
    }
    else
    {
      snprintf(comp, sizeof(comp), "%s", name);
    }
  }
  if (verbose)
  {
    OvPrint("\n%s  found MFT   LSN : 0x%12.12llX   %s short-name : %s%s", "", (unsigned long long)lsn,
            isDir ? "Dir." : "File", comp, "");
  }
  if ((path != nullptr) && !ntPrepend(path, comp, 30))
  {
    char alt[64];

    snprintf(alt, sizeof(alt), "%12.12llX.DIR%c", (unsigned long long)lsn, '/');
    if (!ntPrepend(path, alt, 10))
    {
      (void)ntPrepend(path, "x/", 0);
    }
  }
  return result;
}

BOOL qrnNtfsFindRootMft(ULN64 lsn, BOOL verbose, BOOL dos, ULN64 wanted, char *path, ULN64 *rootLsn)
{
  return qrnNtfsFindRootMftOf(lsn, 0, nullptr, verbose, dos, wanted, path, rootLsn);
}

BOOL qrnNtfsFindRootMftOf(ULN64 lsn, BYTE st, const BYTE *rec, BOOL verbose, BOOL dos, ULN64 wanted, char *path,
                          ULN64 *rootLsn)
{
  ULN64 at = lsn;

  if (path != nullptr)
  {
    path[0] = 0;
  }
  if (verbose)
  {
    qrnX10("Searching at  LSN : ", lsn, nullptr, "\n");
  }
  ULN64  from  = QRN_NO_LSN;             // the folder the kept climb may start at
  size_t below = 0;                      // path length when the climb left it
  ULONG  store = qrntGetDefaultStore();
  ULN64  gen   = qrntWriteGeneration();

  for (ULONG hops = 0; (hops < NTFS_CLIMB_MAX) && !OvAbort(); hops++)
  {
    ULN64 parent;
    // the record the caller read already is not read again
    BOOL  more = ((hops == 0) && (at == lsn) && (rec != nullptr))
                   ? ntMft2ParentOf(at, st, rec, verbose, dos, wanted, path, &parent)
                   : qrnNtfsMft2Parent(at, verbose, dos, (hops == 0) ? wanted : 0, path, &parent);

    if (more)
    {
      at = parent;
      if ((hops == 0) && !verbose && (path != nullptr))
      {
        below = strlen(path);
        if ((ntClimb->from == at) && (ntClimb->gen == gen) && (ntClimb->store == store) && (ntClimb->dos == dos) &&
            (ntClimb->prefix.size() + below + 30 < qrna->maxPath))
        {
          memmove(path + ntClimb->prefix.size(), path, below + 1);
          memcpy(path, ntClimb->prefix.data(), ntClimb->prefix.size());
          if (rootLsn != nullptr)
          {
            *rootLsn = ntClimb->root;
          }
          return TRUE;
        }
        from            = at;
        ntNamesFromList = FALSE;
      }
      continue;
    }
    if (parent == 0)
    {
      if (!verbose || (at >= ntfs->LastSector))
      {
        return FALSE;
      }
      if (path != nullptr)
      {
        path[0] = 0;
      }
      at++;                              // verbose: scan on to the next MFT record
      hops = 0;
      continue;
    }
    if ((parent == QRN_NO_LSN) || (parent != at))
    {
      return FALSE;                      // no known parent, or a file where a directory belongs
    }
    if (rootLsn != nullptr)
    {
      *rootLsn = at;
    }
    if ((path != nullptr) && (path[0] != '/'))
    {
      (void)ntPrepend(path, "/", 0);
    }
    if ((from != QRN_NO_LSN) && !ntNamesFromList && (strlen(path) + 30 < qrna->maxPath))
    {
      ntClimb->from   = from;
      ntClimb->gen    = gen;
      ntClimb->store  = store;
      ntClimb->dos    = dos;
      ntClimb->root   = at;
      ntClimb->prefix.assign(path, strlen(path) - below);
    }
    return TRUE;
  }
  return FALSE;
}
