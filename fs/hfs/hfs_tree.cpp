// The catalog B-tree: node addressing and reading, records and names that
// must lie inside their node, the key order, the bounded descent to a
// record, paths to records and back, and symbolic-link targets.
#include "fs/hfs/hfs_mode.h"

#include "fs/hfs/hfs_damage.h"
#include "lib/abort.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/utf8units.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/runcache.h"
#include "tools/sspace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// Catalog lookups run in layers: a node number is mapped through the catalog's extents to a
// sector, the node is read through a small cache, its records are bounds-checked, and the key
// order steers the descent from root to leaf. Paths are resolved by repeating that descent per
// name, and built by following thread records from an entry up to the root. The code depends on
// the shared hfs state, above all catHdr, the catalog's extent list and the node size; without
// catHdr lookups find nothing. Node buffers handed out belong to the caller.
constexpr ULONG HFS_SEARCH_READS = 10;

// Without a loaded catalog header these three return 0.
ULONG qrnHfsRootNode()   { return (hfs->catHdr != nullptr) ? hfsBtHeader(hfs->catHdr)->rootNode : 0; }
ULONG qrnHfsFirstLeaf()  { return (hfs->catHdr != nullptr) ? hfsBtHeader(hfs->catHdr)->firstLeaf : 0; }
ULONG qrnHfsTotalNodes() { return (hfs->catHdr != nullptr) ? hfsBtHeader(hfs->catHdr)->totalNodes : 0; }


// The node number becomes a sector offset in the catalog file, which the extent list turns into a
// volume sector: with 16 sectors per node, node 3 starts at offset 48. Sparse areas and an
// unloaded catalog both give QRN_NO_LSN, so callers have one value to test.
ULN64 qrnHfsNode2Lsn(ULONG node)
{
  if ((hfs->catHdr == nullptr) || (hfs->nodeSectors == 0))
  {
    return QRN_NO_LSN;
  }
  ULN64 lsn = qrnSspaceRsn2Lsn(hfs->catChunks, hfs->catSpace, (ULN64)node * hfs->nodeSectors);

  return (lsn == (ULN64)QRN_SPARSE_LSN) ? QRN_NO_LSN : lsn;
}

// The division rounds down, so any sector of a node gives that node: with 16 sectors per node,
// offsets 48 to 63 all give 3.
ULONG qrnHfsLsn2Node(ULN64 lsn)
{
  if ((hfs->catHdr == nullptr) || (hfs->nodeSectors == 0))
  {
    return HFS_NO_NODE;
  }
  ULN64 rsn = qrnSspaceLsn2Rsn(hfs->catChunks, hfs->catSpace, lsn);

  return (rsn == QRN_NO_LSN) ? HFS_NO_NODE : (ULONG)(rsn / hfs->nodeSectors);
}

// Record count as far as the offset table fits in the node.
static ULONG hfsRecordsIn(const BYTE *node, ULONG size)
{
  ULONG n   = qrnBe16(node + 10);
  // The offset table holds one entry more than there are records, for the start of free space; the
  // final -1 reserves it. With the 14-byte node descriptor a 4096-byte node allows (4096 - 14) / 2
  // - 1 = 2040 records. A size below 16 would wrap this unsigned sum.
  ULONG max = (size - sizeof(S_HFS_NODE)) / 2 - 1;

  return (n > max) ? max : n;
}

USHORT qrnHfsNodeRecords(const BYTE *node)
{
  return (USHORT)hfsRecordsIn(node, hfs->nodeSize);
}

// The index may equal the record count, which gives the offset of the free space; beyond that the
// result is 0. The offset comes straight from the node, without the range checks of
// qrnHfsRecordIn.
ULONG qrnHfsRecordOffset(ULONG index, const BYTE *node)
{
  if (index > qrnHfsNodeRecords(node))
  {
    return 0;
  }
  // The table grows backwards from the node's end: in an 8192-byte node entry 0 is at 8190 and
  // entry 1 at 8188.
  return qrnBe16(node + hfs->nodeSize - 2 * index - 2);
}

ULONG qrnHfsFreeBytes(const BYTE *node)
{
  ULONG n    = qrnHfsNodeRecords(node);
  ULONG free = qrnHfsRecordOffset(n, node);
  ULONG end  = hfs->nodeSize - 2 * n - 2;

  // In a 4096-byte node with 10 records the table starts at 4096 - 22 = 4074, so free space from
  // 3000 leaves 1074 bytes. An offset past the table gives 0 instead of wrapping.
  return (free <= end) ? end - free : 0;
}

// The gate for untrusted record offsets: the three outputs are set only on TRUE. room runs from
// the data to the offset table, not to the next record, so it is an upper bound and not the
// record's length. In a 4096-byte node with 10 records, a key of length 6 at offset 14 puts the
// data at 22 and leaves 4074 - 22 = 4052.
BOOL qrnHfsRecordIn(const BYTE *node, ULONG size, ULONG index, ULONG *keyOfs, ULONG *dataOfs, ULONG *room)
{
  ULONG n = hfsRecordsIn(node, size);

  if (index >= n)
  {
    return FALSE;
  }
  ULONG table = size - 2 * (n + 1);       // start of the offset table
  ULONG ofs   = qrnBe16(node + size - 2 * index - 2);

  // This must pass before the key length is read, as it proves that the two length bytes lie
  // inside the node and ahead of the table.
  if ((ofs < sizeof(S_HFS_NODE)) || (ofs + 2 > table))
  {
    return FALSE;
  }
  ULONG data = ofs + 2 + qrnBe16(node + ofs);

  // Six bytes are the parent CnID and the name length, the least a catalog key holds. Name readers
  // subtract 4 from the key length and count on this minimum.
  if ((qrnBe16(node + ofs) < 6) || (data > table))
  {
    return FALSE;
  }
  *keyOfs  = ofs;
  *dataOfs = data;
  *room    = table - data;
  return TRUE;
}

BOOL qrnHfsRecord(const BYTE *node, ULONG index, ULONG *keyOfs, ULONG *dataOfs, ULONG *room)
{
  return qrnHfsRecordIn(node, hfs->nodeSize, index, keyOfs, dataOfs, room);
}

// A name whose characters do not fit where they must end is no name.
static char *hfsUniName(const BYTE *at, ULONG room, char *name)
{
  name[0] = 0;
  // The order matters: the count may be read only once two bytes are known to be there. A name of
  // 10 units needs 22 bytes of room.
  if ((room >= 2) && (2 + 2 * (ULONG)qrnBe16(at) <= room) && (qrnBe16(at) <= 255))
  {
    (void)OvMacUniStr2Ascii(at, name);
  }
  return name;
}

char *qrnHfsKeyNameIn(const BYTE *node, ULONG, ULONG keyOfs, char *name)
{
  // The key is a 2-byte length, a 4-byte parent and then the name, hence + 6; the length covers
  // the parent too, hence - 4. Key length 6 leaves room 2, an empty name. The record must have
  // passed qrnHfsRecordIn first.
  return hfsUniName(node + keyOfs + 6, qrnBe16(node + keyOfs) - 4, name);
}

char *qrnHfsKeyName(const BYTE *node, ULONG keyOfs, char *name)
{
  return qrnHfsKeyNameIn(node, hfs->nodeSize, keyOfs, name);
}

// The buffer must hold HFS_NAME_UTF8 bytes. It is emptied first, so a bad record, an empty name or
// an oversized count all yield "".
char *qrnHfsThreadNameUtf8(const BYTE *node, ULONG index, char *name)
{
  ULONG k;
  ULONG d;
  ULONG room;

  name[0] = 0;
  if (qrnHfsRecord(node, index, &k, &d, &room) && (room > HFS_THR_NAME + 2))
  {
    const BYTE *at    = node + d + HFS_THR_NAME;
    ULONG       count = qrnBe16(at);
    BYTE        units[2 * OV_MACUNI_MAXLEN];

    // Guards both sides: the first test protects the units array, the second keeps the reads
    // inside the node.
    if ((count > OV_MACUNI_MAXLEN) || (2 + 2 * count > room - HFS_THR_NAME))
    {
      return name;
    }
    // The units are big-endian; a 0 unit (the private folders' names) shows
    // as '.', as the display has it.
    for (ULONG i = 0; i < count; i++)
    {
      BYTE hi = at[2 + 2 * i];
      BYTE lo = at[3 + 2 * i];

      // Bytes are swapped to low-first here, unlike in hfsUniNameText, which passes its units on
      // as big-endian.
      units[2 * i]     = ((hi | lo) == 0) ? (BYTE)'.' : lo;
      units[2 * i + 1] = hi;
    }
    (void)OvUnic2Utf8Append(units, count, name, HFS_NAME_UTF8);
  }
  return name;
}

// A 0 unit (in the private folders' names) shows as '.', not as the end.
static char *hfsUniNameText(const BYTE *at, ULONG room, char *text, size_t size)
{
  BYTE units[2 * OV_MACUNI_MAXLEN];

  text[0] = 0;
  if ((room >= 2) && (2 + 2 * (ULONG)qrnBe16(at) <= room) && (qrnBe16(at) <= OV_MACUNI_MAXLEN))
  {
    ULONG count = qrnBe16(at);

    for (ULONG i = 0; i < count; i++)
    {
      BYTE hi = at[2 + 2 * i];
      BYTE lo = at[3 + 2 * i];

      units[2 * i]     = hi;
      units[2 * i + 1] = ((hi | lo) == 0) ? (BYTE)'.' : lo;
    }
    (void)OvNameText(text, size, units, count, OV_NAME_UTF16BE);
  }
  return text;
}

char *qrnHfsKeyNameText(const BYTE *node, ULONG keyOfs, char *text, size_t size)
{
  return hfsUniNameText(node + keyOfs + 6, qrnBe16(node + keyOfs) - 4, text, size);
}

char *qrnHfsThreadNameText(const BYTE *node, ULONG index, char *text, size_t size)
{
  ULONG k;
  ULONG d;
  ULONG room;

  text[0] = 0;
  if (qrnHfsRecord(node, index, &k, &d, &room) && (room > HFS_THR_NAME))
  {
    (void)hfsUniNameText(node + d + HFS_THR_NAME, room - HFS_THR_NAME, text, size);
  }
  return text;
}

char *qrnHfsThreadName(const BYTE *node, ULONG index, char *name)
{
  ULONG k;
  ULONG d;
  ULONG room;

  name[0] = 0;
  if (qrnHfsRecord(node, index, &k, &d, &room) && (room > HFS_THR_NAME))
  {
    (void)hfsUniName(node + d + HFS_THR_NAME, room - HFS_THR_NAME, name);
  }
  return name;
}

// Returns the record type and points data into the node, so the pointer dies with the node buffer.
// Damaged records give 0 and null. Unknown types are returned as they stand with only 2 bytes
// assured, so callers must test the type before reading fields.
short qrnHfsNodeIdx2Rec(const BYTE *node, ULONG index, const BYTE **data)
{
  ULONG k;
  ULONG d;
  ULONG room;

  *data = nullptr;
  if (!qrnHfsRecord(node, index, &k, &d, &room) || (room < 2))
  {
    return 0;
  }
  short type = (short)qrnBe16(node + d);
  // The size demanded here is what lets callers read CnID, fork sizes or thread parent without
  // checks of their own.
  ULONG need = (type == HFS_FOLDER) ? HFS_FOLDER_SIZE : (type == HFS_FILE) ? HFS_FILE_SIZE
             : ((type == HFS_FOLDER_THREAD) || (type == HFS_FILE_THREAD)) ? HFS_THR_NAME + 2 : 2;

  // Records too short for their own fields are treated as damaged.
  if (room < need)
  {
    return 0;
  }
  *data = node + d;
  return type;
}

// Path building walks each entry's parent chain from the root down, so the
// same index and thread nodes are read again for every entry listed.  Nodes
// read are kept here while no write has reached any store since they were
// read; a closed or reopened catalog forgets them.
namespace
{
constexpr size_t HFS_NODE_SLOTS = 64;   // 2 MiB at most with 32 KiB nodes
QrnFirstUse<QrnRunCache<HFS_NODE_SLOTS>> hfsNodes;   // a node a slot, its sector type beside it
} // namespace

void qrnHfsForgetNodes()
{
  if (hfsNodes.made())
  {
    hfsNodes->forget();
  }
}

// On rc_ok the caller owns *node and must free it; on failure *node is null, though *type may
// already tell what was found there. Sectors that identify as something other than a catalog node
// give rc_st_mismatch.
ULONG qrnHfsReadChkCatNode(ULN64 lsn, BYTE *type, BYTE **node)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;
  BYTE *buf;

  *node = nullptr;
  *type = 'H';
  if ((hfs->nodeSectors == 0) || (hfs->catHdr == nullptr))
  {
    return rc_st_mismatch;
  }
  size_t bytes = (size_t)hfs->nodeSectors * qrnHfsBps();
  // Taken before the read, so that a write arriving meanwhile leaves the cached entry with an old
  // generation instead of passing old data off as current.
  ULN64  gen   = qrntWriteGeneration();

  if ((buf = (BYTE *)OvAllocMemory(hfs->nodeSectors, qrnHfsBps())) == nullptr)
  {
    return rc_alloc_error;
  }
  if (auto *hit = hfsNodes->find(store, lsn, hfs->nodeSectors, bytes, gen); hit != nullptr)
  {
    // The caller gets a copy, because it will free the buffer while the slot lives on.
    memcpy(buf, hit->data.data(), bytes);
    *type = (char)hit->extra;
    *node = buf;
    return rc_ok;
  }
  ULN64 rsn = qrnSspaceLsn2Rsn(hfs->catChunks, hfs->catSpace, lsn);

  // A node may span two extents: it is read through the catalog's space.
  rc = (rsn != QRN_NO_LSN) ? qrnSspaceReadFilePart(hfs->catChunks, hfs->catSpace, rsn, hfs->nodeSectors, buf)
                           : qrntReadLsn(store, lsn, hfs->nodeSectors, buf);
  if (rc != rc_ok)
  {
    OvFreeMemory(buf);
    return rc;
  }
  BYTE t = qrnIdentifySector(lsn, 0, buf);

  *type = (char)t;
  if ((t != ST_HFS_HEADER) && (t != ST_HFS_UNUSED) && (t != ST_HFS_LEAF) && (t != ST_HFS_INDEX) && (t != ST_HFS_MAP))
  {
    OvFreeMemory(buf);
    return rc_st_mismatch;
  }
  // Filled only after the read and the type check have succeeded, so failures are tried afresh
  // next time.
  auto *slot = hfsNodes->victim(store, gen, FALSE);

  hfsNodes->fill(slot, store, lsn, hfs->nodeSectors, 1, gen);
  slot->extra = t;
  slot->data.assign(buf, buf + bytes);
  *node = buf;
  return rc_ok;
}

// Bytes compare as unsigned, and folding touches only A to Z. The terminating 0 sorts below any
// character, so "ab" comes before "abc".
static int hfsNameCompare(const char *a, const char *b, BOOL folding)
{
  for (;; a++, b++)
  {
    int x = (BYTE)*a;
    int y = (BYTE)*b;

    if (folding)
    {
      x = ((x >= 'A') && (x <= 'Z')) ? x + 32 : x;
      y = ((y >= 'A') && (y <= 'Z')) ? y + 32 : y;
    }
    if ((x != y) || (x == 0))
    {
      return x - y;
    }
  }
}

// Compares the stored name (a length and big-endian units) with the typed
// units, folding ASCII case where the catalog folds it.
static int hfsUnitsCompare(const BYTE *stored, const USHORT *units, int count, BOOL folding)
{
  int len = (int)qrnBe16(stored);

  for (int i = 0; (i < len) && (i < count); i++)
  {
    int x = qrnBe16(stored + 2 + 2 * i);
    int y = units[i];

    if (folding)
    {
      x = ((x >= 'A') && (x <= 'Z')) ? x + 32 : x;
      y = ((y >= 'A') && (y <= 'Z')) ? y + 32 : y;
    }
    if (x != y)
    {
      return x - y;
    }
  }
  // After an equal common part the shorter name sorts first: 3 stored units against 5 typed ones
  // give -2.
  return len - count;
}

// The result places the stored key relative to the wanted one: 1 after it, -1 before it, 0 equal.
// Parent CnIDs decide first, and names count only within the same parent. The key must have passed
// qrnHfsRecordIn.
int qrnHfsCatalogKeyCompare(const BYTE *key, ULONG parent, const char *name)
{
  ULONG p   = qrnBe32(key + 2);
  ULONG len = qrnBe16(key + 6);

  if (p != parent)
  {
    return (p > parent) ? 1 : -1;
  }
  // A null or empty name asks for the thread record, whose key has an empty name and so sorts
  // first among those of its parent.
  if ((name == nullptr) || (name[0] == 0))
  {
    return (len != 0) ? 1 : 0;
  }
  // An empty stored name sorts before a typed one, while a name starting with a 0 unit sorts after
  // it. Deciding this here keeps such a name from looking empty in the string comparison.
  if ((len == 0) || (qrnBe16(key + 8) == 0))
  {
    return (len != 0) ? 1 : -1;
  }
  BOOL   folding = (hfs->catHdr != nullptr) && (hfs->catHdr[51] == HFS_CMP_FOLDING);
  USHORT units[256];
  // Stays -1 for a pure ASCII name, which selects the string comparison below.
  int    count   = -1;
  ULONG  room    = qrnBe16(key) - 4;
  int    c;

  // A typed name beyond ASCII comes in UTF-8 and the catalog holds UTF-16;
  // an ASCII one compares with the display's form, where '*' stands for a
  // character that form cannot hold.
  for (const char *t = name; *t != 0; t++)
  {
    if ((BYTE)*t >= 0x80)
    {
      count = OvUtf8ToUnic(name, units, 256);
      break;
    }
  }

  if ((count >= 0) && (room >= 2) && (2 + 2 * len <= room))
  {
    c = hfsUnitsCompare(key + 6, units, count, folding);
  }
  else
  {
    char text[260];

    (void)hfsUniName(key + 6, room, text);
    c = hfsNameCompare(text, name, folding);
  }

  return (c > 0) ? 1 : (c < 0) ? -1 : 0;
}

// Returns the leaf's node number on an exact match. Both 0 and HFS_NO_NODE mean no usable match:
// HFS_NO_NODE when a greater key proved the absence, 0 otherwise. A buffer left in *out belongs to
// the caller, and callers free it whatever the result.
ULONG qrnHfsSearchCatalog(ULONG parent, const char *name, ULONG *index, BYTE **out)
{
  BYTE *buf = nullptr;
  ULONG node;
  ULONG rc   = 0;

  if (out != nullptr)
  {
    *out = nullptr;
  }
  if (hfs->catHdr == nullptr)
  {
    return 0;
  }
  node = qrnHfsRootNode();
  // One read per level, ten at most: a cyclic or corrupt index ends here.
  for (ULONG reads = 0; reads < HFS_SEARCH_READS; reads++)
  {
    ULN64 lsn = qrnHfsNode2Lsn(node);
    BYTE  t;
    BYTE *n   = nullptr;

    if ((lsn != QRN_NO_LSN) && (qrnHfsReadChkCatNode(lsn, &t, &n) == rc_ok))
    {
      OvFreeMemory(buf);
      buf = n;
    }
    // Kind 0 is an index node; any other kind ends the descent, and only a leaf is searched
    // afterwards.
    if ((buf == nullptr) || (((const S_HFS_NODE *)buf)->kind != 0))
    {
      break;
    }
    ULONG records = qrnHfsNodeRecords(buf);

    for (ULONG i = 0; i < records; i++)
    {
      ULONG k;
      ULONG d;
      ULONG room;

      if (!qrnHfsRecord(buf, i, &k, &d, &room) || (room < 4))
      {
        break;
      }
      if (qrnHfsCatalogKeyCompare(buf + k, parent, name) > 0)
      {
        break;
      }
      // Keeps the last child whose key is not greater than the wanted one. With keys "a", "m" and
      // "t" leading to nodes 5, 9 and 12, a search for "p" under the same parent takes 5, then 9,
      // and stops at "t", so 9 is read next.
      node = qrnBe32(buf + d);
    }
  }
  if ((buf != nullptr) && (((const S_HFS_NODE *)buf)->kind == -1))
  {
    ULONG records = qrnHfsNodeRecords(buf);
    ULN64 lsn     = qrnHfsNode2Lsn(node);

    for (ULONG i = 0; i < records; i++)
    {
      ULONG k;
      ULONG d;
      ULONG room;

      if (!qrnHfsRecord(buf, i, &k, &d, &room))
      {
        break;
      }
      int c = qrnHfsCatalogKeyCompare(buf + k, parent, name);

      if (c == 0)
      {
        if (index != nullptr)
        {
          *index = i;
        }
        if (out != nullptr)
        {
          *out = buf;
          // Ownership has moved to *out; without this the free at the end would release the
          // caller's node.
          buf  = nullptr;
        }
        rc = (lsn != QRN_NO_LSN) ? node : 0;
        break;
      }
      // Leaf keys are in ascending order, so the first greater one ends the search.
      if (c > 0)
      {
        rc = HFS_NO_NODE;
        break;
      }
    }
  }
  OvFreeMemory(buf);
  return rc;
}

// Each path part is looked up under the CnID found for the part before it, starting at root folder
// 2. The result fields are preset before the walk, so on failure only the return code tells that
// nothing was found.
ULONG qrnHfsFindPath(ULN64 loud, ULN64, char *path, void *data)
{
  QRNFINDINFO *find   = static_cast<QRNFINDINFO *>(data);
  const char  *p      = (path != nullptr) ? path : "";
  ULONG        folder = 2;
  ULONG        rc     = rc_ok;

  ENTER();
  find->sn   = qrnHfsNode2Lsn(qrnHfsFirstLeaf());
  // Bit 0x8000 marks the low bits as a record index: 0x8000 is record 0 and 0x8005 record 5. An
  // empty path keeps this preset, the first record of the first leaf.
  find->info = 0x8000;
  if (loud)
  {
    OvPrint("Root folder  CnID : 0x%8.8X   find path: '%s'\n", 2U, OvShown(p));
  }

  char part[QRN_MAXPATH];

  // Separators alone at the end stand for the folder before them.
  while (OvPathSearchNext(&p, part, sizeof(part), &rc))
  {
    if (loud)
    {
      OvPrint("Search  folder Id : 0x%8.8X", (unsigned)folder);
    }
    ULONG       index = 0;
    BYTE       *node  = nullptr;
    ULONG       found = qrnHfsSearchCatalog(folder, part, &index, &node);
    const BYTE *rec;
    short       type  = 0;

    if ((found == 0) || (found == HFS_NO_NODE))
    {
      rc = rc_path_not_found;
    }
    else if (((type = qrnHfsNodeIdx2Rec(node, index, &rec)) != HFS_FOLDER) && (type != HFS_FILE))
    {
      rc = rc_invalid_data;                  // told below, after the search line
    }
    else
    {
      // A file's CnID is taken as the next parent as well; if more parts follow, their lookup
      // under it fails and the path is not found.
      folder = qrnBe32(rec + HFS_REC_CNID);
      if (loud)
      {
        OvPrint(" - CnID  %8.8X for '%s'\n", (unsigned)folder, OvShown(part));
      }
      if (*p == 0)
      {
        find->sn       = qrnHfsNode2Lsn(found);
        find->info     = 0x8000 | index;
        find->flag     = 1;
        find->reserved = 0;
        // A file's size is the sum of its data and resource forks; a folder has 0.
        find->size     = (type == HFS_FILE) ? qrnBe64(rec + HFS_REC_DATAFORK) + qrnBe64(rec + HFS_REC_RSRCFORK) : 0;
      }
    }
    // rec points into this buffer, so it must not be used below; the damage report needs only
    // type, found and index.
    OvFreeMemory(node);
    if (rc != rc_ok)
    {
      if (loud)
      {
        OvPrint(" - Search failed  for '%s'\n", OvShown(part));
      }
      if (rc == rc_invalid_data)
      {
        (void)qrnHfsDamage(HfsDamage::NotFileOrFolder, qrnHfsNode2Lsn(found),
                           "catalog leaf node 0x%8.8X record %u, type %d,", (unsigned)found, (unsigned)index,
                           (int)type);
      }
      RETURN(rc);
    }
  }
  RETURN(rc);
}

// Looks up the thread record, keyed by the CnID itself with an empty name, which holds the parent
// and the name. Any of the output pointers may be null. Outputs are left alone unless rc_ok is
// returned.
ULONG qrnHfsCnId2Parent(ULONG cnid, ULONG *parent, char *name, BOOL *folder, BOOL utf8)
{
  ULONG       index = 0;
  BYTE       *node  = nullptr;
  ULONG       found = qrnHfsSearchCatalog(cnid, nullptr, &index, &node);
  ULONG       rc    = rc_not_found;
  const BYTE *rec;

  if ((found != 0) && (found != HFS_NO_NODE))
  {
    short type = qrnHfsNodeIdx2Rec(node, index, &rec);

    if ((type == HFS_FOLDER_THREAD) || (type == HFS_FILE_THREAD))
    {
      if (name != nullptr)
      {
        (void)(utf8 ? qrnHfsThreadNameUtf8(node, index, name) : qrnHfsThreadName(node, index, name));
      }
      if (folder != nullptr)
      {
        *folder = (type == HFS_FOLDER_THREAD);
      }
      if (parent != nullptr)
      {
        *parent = qrnBe32(rec + HFS_THR_PARENT);
      }
      rc = rc_ok;
    }
  }
  OvFreeMemory(node);
  return rc;
}

// Gives 0 for anything but a file or folder record in a leaf, thread records included.
ULONG qrnHfsLsnInfo2CnId(ULN64 lsn, ULONG index)
{
  BYTE        t;
  BYTE       *node = nullptr;
  ULONG       cnid = 0;
  const BYTE *rec;

  if ((qrnHfsReadChkCatNode(lsn, &t, &node) == rc_ok) && (t == ST_HFS_LEAF))
  {
    short type = qrnHfsNodeIdx2Rec(node, index, &rec);

    if ((type == HFS_FOLDER) || (type == HFS_FILE))
    {
      cnid = qrnBe32(rec + HFS_REC_CNID);
    }
  }
  OvFreeMemory(node);
  return cnid;
}

// A chain of parents that returned to again: told once per loop in a
// command, at the thread record of the loop's lowest CnID, whichever entry
// of a listing met it first.
static ULONG hfsTellParentLoop(const std::vector<ULONG> &chain, ULONG again)
{
  // Only its address matters: it identifies this warning to OvWarnFirst.
  static const char site = 0;
  ULONG             lowest = again;

  // Walks back to the earlier visit of the repeated CnID, leaving out entries that merely lead
  // into the loop. For the chain 50, 40, 30, 20 and then 40 again it looks at 20 and 30 and
  // reports 20; 50 is not part of the loop.
  for (auto it = chain.rbegin(); (it != chain.rend()) && (*it != again); ++it)
  {
    lowest = std::min(lowest, *it);
  }
  if (!OvWarnFirst(&site, lowest))
  {
    return rc_invalid_data;
  }
  ULONG index = 0;
  BYTE *node  = nullptr;
  ULONG found = qrnHfsSearchCatalog(lowest, nullptr, &index, &node);

  OvFreeMemory(node);
  return qrnHfsDamage(HfsDamage::ParentLoop, qrnHfsNode2Lsn(found),
                      "catalog thread of CnID 0x%8.8X, node 0x%8.8X record %u,", (unsigned)lowest, (unsigned)found,
                      (unsigned)index);
}

// The path buffer must hold QRN_MAXPATH bytes. A record that is no file or folder gives an empty
// path with rc_ok. With tell FALSE a loop is returned as an error but not reported.
ULONG qrnHfsLsnInfo2Path(ULN64 lsn, ULONG index, char *path, BOOL tell)
{
  ULONG                     cnid = qrnHfsLsnInfo2CnId(lsn, index);
  std::vector<std::string>  parts;
  std::unordered_set<ULONG> seen;
  std::vector<ULONG>        chain;
  size_t                    used = 1;
  ULONG                     rc   = rc_ok;

  path[0] = 0;
  if (cnid == 0)
  {
    return rc_ok;
  }
  // A parent chain that loops, or grows past the path buffer, ends the walk.
  while (cnid > 2)
  {
    ULONG parent = 0;
    BOOL  folder = FALSE;
    char  name[HFS_NAME_UTF8];

    if (!seen.insert(cnid).second)
    {
      rc = tell ? hfsTellParentLoop(chain, cnid) : rc_invalid_data;
      break;
    }
    if (used >= QRN_MAXPATH - 1)
    {
      rc = rc_invalid_data;                  // the program's own limit, not damage
      break;
    }
    chain.push_back(cnid);
    if ((rc = qrnHfsCnId2Parent(cnid, &parent, name, &folder, TRUE)) != rc_ok)
    {
      break;
    }
    // Parts are gathered from the entry upwards and joined in reverse: file "c" in folder "b"
    // under the root gives "c", "b/" and then "/b/c".
    parts.push_back(std::string(name) + (folder ? "/" : ""));
    used += parts.back().size();
    cnid = parent;
  }
  // The leading "/" appears only when the root was reached; after an error the part found so far
  // is still returned, without it.
  std::string built = (rc == rc_ok) ? "/" : "";

  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
  {
    built += *it;
  }
  snprintf(path, QRN_MAXPATH, "%s", built.c_str());
  TRACES(70, "Found path to root for 0x%llX+%4.4x:'%s'\n", (unsigned long long)lsn, (unsigned)index, path);
  return rc;
}

// Reads the link target from the single sector given, so at most one sector of it is returned. The
// text buffer must hold QRN_MAXPATH bytes and stays "-" if allocation or reading fails.
ULONG qrnHfsResolveSymLink(ULN64 lsn, char *text)
{
  USHORT bps = qrnHfsBps();
  BYTE  *sec;
  ULONG  rc;

  strcpy(text, "-");
  if ((sec = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec)) == rc_ok)
  {
    ULONG n = 0;

    // The target may fill the sector without a 0, so the sector size and the buffer limit both end
    // the scan.
    while ((n < bps) && (n < QRN_MAXPATH - 1) && (sec[n] != 0))
    {
      n++;
    }
    memcpy(text, sec, n);
    text[n] = 0;
  }
  OvFreeMemory(sec);
  return rc;
}
