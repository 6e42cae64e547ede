// The HPFS contribution to the sector lookup table: every structure the
// module can reach, each with the sector that refers to it and error flags,
// and the texts of those flags.
//
// Nothing here stops on damage: a damaged structure becomes an area with a
// flag. Every walk ends: directory blocks past 100 levels or already walked,
// allocation sectors past 64 levels or already on the path, chains of lists
// at a sector already visited.
#include "fs/hpfs/hpfs_int.h"
#include "fs/hpfs/hpfs_mode.h"

#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/slt.h"

#include <cctype>
#include <cstring>
#include <set>
#include <vector>

// Fills the sector lookup table by walking the volume from its superblock and spareblock.
// qrnHpfsSltBuild adds the fixed areas and the lists those two sectors point to, then descends
// from the root fnode: qrnHpfsSltFnode and qrnHpfsSltDirblock call each other down the directory
// tree, and qrnHpfsSltAlloc and sltLeaves do the same for allocation trees. Areas go in through
// qrnSlTableAdd with the LSN that refers to them and the error bits below, which qrnHpfsDispError
// turns into text. The tree walks share the state behind slw, which is set just for the duration
// of that descent.
constexpr ULONG HPFS_SLT_NAME     = 0x00000004;
constexpr ULONG HPFS_SLT_NOTDIR   = 0x00000008;
constexpr ULONG HPFS_SLT_FN_LARGE = 0x00000010;
constexpr ULONG HPFS_SLT_FN_SMALL = 0x00000020;
constexpr ULONG HPFS_SLT_AL_LARGE = 0x00000040;
constexpr ULONG HPFS_SLT_AL_SMALL = 0x00000080;
constexpr ULONG HPFS_SLT_CHECKSUM = 0x00000100;
constexpr ULONG HPFS_SLT_DIRBL    = 0x00001000;
constexpr ULONG HPFS_SLT_FNODE    = 0x00002000;
constexpr ULONG HPFS_SLT_ALLOC    = 0x00004000;
constexpr ULONG HPFS_SLT_TOOLARGE = 0x00008000;
constexpr ULONG HPFS_SLT_CPINFO   = 0x00010000;
constexpr ULONG HPFS_SLT_CPDATA   = 0x00020000;
constexpr ULONG HPFS_SLT_LOOP     = 0x00040000;
// Not an area flag but a return code: qrnHpfsSltDirblock hands it up when the table is aborting,
// and since it differs from rc_ok it ends the loops of the callers.
constexpr ULONG HPFS_SLT_STOPPED  = 0x00100000;

// Counts the step from an fnode to its top block and the step to a block below alike. The root's
// top block has depth 1, a block below it 2, and the top block of a subdirectory found there 3.
constexpr ULONG HPFS_SLT_DEPTH    = 100;   // directory levels
constexpr ULONG HPFS_SLT_ALLOCS   = 64;    // allocation-sector levels
constexpr ULONG HPFS_SLT_CHAIN    = 1024;  // blocks of one list chain

static const char msgHpfsMem[] = "\nError allocating buffer memory\n";

namespace
{
// State of one build, held on the stack of qrnHpfsSltBuild. blocks keeps its members to the end,
// so a directory block reached twice by different routes is flagged too. allocs holds just the
// path from the fnode to the current sector, so two files sharing an allocation sector are not
// mistaken for a loop.
struct SLTWALK
{
  std::set<ULONG>    blocks;               // directory blocks walked
  std::vector<ULONG> allocs;               // allocation sectors above
};

SLTWALK *slw = nullptr;

// One sector read and identified; 0 type when unreadable.
ULONG sltRead(ULONG lsn, ULONG count, BYTE *buf, BYTE *type)
{
  // count may be above 1, as for a directory block, but the type is asked for the first sector.
  ULONG rc = qrntReadLsn(qrntGetDefaultStore(), lsn, count, buf);

  *type = (rc == rc_ok) ? qrnIdentifySector(lsn, 0, buf) : 0;
  return rc;
}

// Declared ahead because sltLeaves and this function call each other.
ULONG qrnHpfsSltAlloc(ULONG lsn, BYTE type, ULONG ref);

// Returns the number of sectors in the runs found, subtrees included, for the size check in
// qrnHpfsSltFnode. type and ref pass down unchanged, so a run deep in the tree still refers to its
// fnode.
ULONG sltLeaves(const BYTE *entries, ULONG slots, BOOL node, ULONG room, BYTE type, ULONG ref)
{
  // room is the byte size of the entry area, so a damaged used count cannot lead past the sector:
  // 492 bytes allow 61 nodes or 41 leaves.
  ULONG limit = room / (node ? 8 : 12);
  ULONG sum   = 0;

  slots = (slots < limit) ? slots : limit;
  for (ULONG i = 0; i < slots; i++)
  {
    if (node)
    {
      sum += qrnHpfsSltAlloc(qrnLe32(entries + 8 * i + 4), type, ref);
    }
    else
    {
      const BYTE *e = entries + 12 * i;

      if (qrnLe32(e + 4) != 0)
      {
        qrnSlTableAdd(qrnLe32(e + 8), qrnLe32(e + 4), type, ref, 0, 0);
      }
      sum += qrnLe32(e + 4);
    }
  }
  return sum;
}

// Adds the allocation sector itself and, through sltLeaves, what lies under it. Failures return 0
// sectors, which the caller's size check then sees as missing space. A sector that cannot be read
// gets no area.
ULONG qrnHpfsSltAlloc(ULONG lsn, BYTE type, ULONG ref)
{
  ULONG sum = 0;
  BYTE  st;

  if (slw->allocs.size() >= HPFS_SLT_ALLOCS)
  {
    qrnSlTableAdd(lsn, 1, ST_ALLOC, ref, 0, HPFS_SLT_ALLOC | HPFS_SLT_LOOP);
    return 0;
  }
  for (ULONG p : slw->allocs)
  {
    if (p == lsn)
    {
      qrnSlTableAdd(lsn, 1, ST_ALLOC, ref, 0, HPFS_SLT_LOOP);
      return 0;
    }
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, hpBps());

  if (sec == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return 0;
  }
  if (sltRead(lsn, 1, sec, &st) == rc_ok)
  {
    if (st == ST_ALLOC)
    {
      const S_ALLOC *a = (const S_ALLOC *)sec;

      // The push must precede the descent, so that a child pointing back here is recognised, and
      // the pop must follow it, so that siblings do not see this sector as an ancestor. The buffer
      // stays allocated meanwhile because sltLeaves is still reading the entries.
      slw->allocs.push_back(lsn);
      sum = sltLeaves(a->Entries, a->Tree.Used, (a->Tree.Flags & HPFS_BT_NODE) != 0, HPFS_SECTOR - 0x14, type, ref);
      slw->allocs.pop_back();
    }
    qrnSlTableAdd(lsn, 1, ST_ALLOC, ref, 0, (st == ST_ALLOC) ? 0 : HPFS_SLT_ALLOC);
  }
  OvFreeMemory(sec);
  return sum;
}

// The EA or ACL entries of an area: external values as runs or through
// their allocation sector; a damaged entry ends the walk.
void qrnHpfsSltEaArea(BYTE type, const BYTE *area, ULONG size, ULONG ref)
{
  ULONG at = 0;

  while (at + 4 <= size)
  {
    BYTE        flags = area[at];
    ULONG       nl    = area[at + 1];
    ULONG       vl    = qrnLe16(area + at + 2);
    const BYTE *name  = area + at + 4;

    // An entry is 4 header bytes, the name, a zero byte and the value. Name length 5 and value
    // length 8 give 18 bytes, the same as the nl + vl + 5 added below. Requiring this to fit keeps
    // the reads inside the area, and nonzero lengths make the walk advance.
    if ((flags & 0x7C) || (nl == 0) || (vl == 0) || (vl > size) || (at + 4 + nl + 1 + vl > size))
    {
      break;
    }
    // With either low bit set the value is not stored here but is an 8-byte pointer, a length
    // followed by an LSN. The value 1 means a plain run of sectors; 2 and 3 are followed as an
    // allocation sector.
    if (flags & 0x03)
    {
      if (vl != 8)
      {
        break;
      }
      ULONG length = qrnLe32(name + nl + 1);
      ULONG lsn    = qrnLe32(name + nl + 1 + 4);

      if ((flags & 0x03) == 1)
      {
        // Length 0 has to be left out, because length - 1 would wrap to a huge run. Otherwise this
        // rounds up: 513 bytes give 2 sectors.
        if (length != 0)
        {
          qrnSlTableAdd(lsn, ((length - 1) >> 9) + 1, type, ref, 0, 0);
        }
      }
      else
      {
        (void)qrnHpfsSltAlloc(lsn, type, ref);
      }
    }
    at += nl + vl + 5;
  }
}

// size must not be 0, which the caller checks, since both roundings subtract 1 first. The run is
// listed before it is read, so it appears in the table even when its contents cannot be examined.
void qrnHpfsSltEaExtern(BYTE type, ULONG lsn, ULONG size, ULONG ref)
{
  ULONG bps   = hpBps();
  ULONG count = (size - 1) / bps + 1;

  qrnSlTableAdd(lsn, ((size - 1) >> 9) + 1, type, ref, 0, 0);
  // The limit also bounds the allocation below, which would otherwise follow a damaged 32-bit
  // size.
  if (size > HPFS_EA_MAX)
  {
    return;                                // EAs are at most 64 KiB; damage
  }
  BYTE *run = (BYTE *)OvAllocMemory(count, bps);

  if (run == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return;
  }
  if (qrntReadLsn(qrntGetDefaultStore(), lsn, count, run) == rc_ok)
  {
    qrnHpfsSltEaArea(type, run, size, ref);
  }
  OvFreeMemory(run);
}

// Declared ahead for the recursion between directory blocks and fnodes.
ULONG qrnHpfsSltDirblock(ULONG depth, ULONG lsn, ULONG ref);

// entry is the directory entry that led here, or null for the root, which has none to compare
// with. A sector of the wrong type becomes a flagged area and the walk goes on, but a read error
// is returned and ends the loops above. Failure to get memory skips this fnode alone.
ULONG qrnHpfsSltFnode(ULONG depth, ULONG lsn, const S_DIRENT *entry, ULONG ref)
{
  BYTE  *sec = (BYTE *)OvAllocMemory(1, hpBps());
  ULONG  rc, flags = 0, sum = 0;
  BYTE   st;

  if (sec == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return rc_ok;
  }
  if ((rc = sltRead(lsn, 1, sec, &st)) != rc_ok)
  {
    OvFreeMemory(sec);
    return rc;
  }
  if ((st != ST_FNODE) && (st != ST_FNDIR))
  {
    qrnSlTableAdd(lsn, 1, ST_FNODE, ref, 0, HPFS_SLT_FNODE);
    OvFreeMemory(sec);
    return rc_ok;
  }
  const S_FNODE *fn   = (const S_FNODE *)sec;
  // The root is its own parent. It is treated as a directory even with DirFlag clear, so the tree
  // can still be walked, and that state is flagged further down.
  BOOL           self = (fn->Parent == lsn);
  BOOL           dir  = (fn->DirFlag != 0) || self;

  if (entry != nullptr)
  {
    if (entry->FileSize < fn->FileLength)
    {
      flags |= HPFS_SLT_FN_LARGE;
    }
    else if (entry->FileSize > fn->FileLength)
    {
      flags |= HPFS_SLT_FN_SMALL;
    }
    // The fnode keeps 15 characters, so longer names are compared by full length and by that
    // prefix, ignoring case. The caller has checked that the name lies within the entry.
    ULONG n    = (entry->NameLength < 15) ? entry->NameLength : 15;
    BOOL  same = (entry->NameLength == fn->NameLength);

    for (ULONG i = 0; same && (i < n); i++)
    {
      same = (toupper((BYTE)entry->Name[i]) == toupper(fn->Name[i]));
    }
    if (!same)
    {
      flags |= HPFS_SLT_NAME;
    }
  }
  BOOL  node  = (fn->Tree.Flags & HPFS_BT_NODE) != 0;
  ULONG slots = dir ? 1 : fn->Tree.Used;

  // A directory has one slot to follow, its top block. For files the used count is cut to what the
  // 96 bytes of Entries can hold.
  slots = (slots < (node ? 12U : 8U)) ? slots : (node ? 12U : 8U);
  for (ULONG i = 0; (i < slots) && (rc == rc_ok); i++)
  {
    if (node)
    {
      sum += qrnHpfsSltAlloc(qrnLe32(fn->Entries + 8 * i + 4), (BYTE)('I' + 0x80), lsn);
    }
    else if (dir)
    {
      rc = qrnHpfsSltDirblock(depth + 1, qrnLe32(fn->Entries + 8), lsn);
    }
    else
    {
      const BYTE *e = fn->Entries + 12 * i;

      if (qrnLe32(e + 4) != 0)
      {
        qrnSlTableAdd(qrnLe32(e + 8), qrnLe32(e + 4), 'I' + 0x80, lsn, 0, 0);
      }
      sum += qrnLe32(e + 4);
    }
  }
  // Sectors the file length calls for, rounded up, with 0 handled apart because of the
  // subtraction. A length of 1025 needs 3: runs totalling 2 set HPFS_SLT_AL_LARGE, a total of 4
  // sets HPFS_SLT_AL_SMALL.
  ULONG need = (fn->FileLength == 0) ? 0 : ((fn->FileLength - 1) >> 9) + 1;

  if (need > sum)
  {
    flags |= HPFS_SLT_AL_LARGE;
  }
  else if (need < sum)
  {
    flags |= HPFS_SLT_AL_SMALL;
  }
  if (self && (fn->DirFlag == 0))
  {
    flags |= HPFS_SLT_NOTDIR;
  }
  // Added after the contents because the flags depend on the sum of the runs. For a directory this
  // means after its whole subtree, and it happens even when the descent failed.
  qrnSlTableAdd(lsn, 1, dir ? ST_FNDIR : ST_FNODE, ref, 0, flags);
  if ((fn->EaExtSize != 0) && (fn->EaExtLsn != 0))
  {
    qrnHpfsSltEaExtern(ST_HPEA, fn->EaExtLsn, fn->EaExtSize, lsn);
  }
  ULONG eaInt  = fn->EaIntSize, aclInt = fn->AclIntSize;

  // The internal area holds the ACLs first and the EAs directly behind them: with 40 and 100
  // bytes, the EAs occupy 40 to 139. If the two sizes together exceed the 316 bytes, neither list
  // is walked.
  if (aclInt + eaInt <= HPFS_INTERNAL)
  {
    qrnHpfsSltEaArea(ST_HPEA, fn->Internal + aclInt, eaInt, lsn);
    qrnHpfsSltEaArea(ST_HPACL, fn->Internal, aclInt, lsn);
  }
  if ((fn->AclExtSize != 0) && (fn->AclExtLsn != 0))
  {
    qrnSlTableAdd(fn->AclExtLsn, ((fn->AclExtSize - 1) >> 9) + 1, ST_HPACL, lsn, 0, 0);
  }
  OvFreeMemory(sec);
  return rc;
}

// ref is the directory's fnode and is passed on to the blocks below, so the blocks of a
// directory's tree refer to the same fnode. The fnodes of its entries refer to the block that
// names them.
ULONG qrnHpfsSltDirblock(ULONG depth, ULONG lsn, ULONG ref)
{
  // insert both tests and records the block, so it has to run before the descent for a cycle to be
  // caught.
  if ((depth > HPFS_SLT_DEPTH) || !slw->blocks.insert(lsn).second)
  {
    qrnSlTableAdd(lsn, 1, ST_FNDIR, ref, 0, HPFS_SLT_LOOP);
    return rc_ok;
  }
  BYTE  *blk = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, hpBps());
  ULONG  rc, at = 0x14;
  BYTE   st;

  if (blk == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return rc_ok;
  }
  if ((rc = sltRead(lsn, HPFS_DIRBLOCK, blk, &st)) != rc_ok)
  {
    OvFreeMemory(blk);
    return rc;
  }
  if (st == ST_DIRBL)
  {
    // HPFS_BAND_BYTES serves here as the 2048 bytes of a directory block, and the fixed 32 bytes
    // of an entry must fit before they are read.
    while ((rc == rc_ok) && (at + sizeof(S_DIRENT) <= HPFS_BAND_BYTES))
    {
      const S_DIRENT *e = (const S_DIRENT *)(blk + at);

      // The minimum of 32 bytes makes each step advance, so the loop ends after at most 63
      // entries.
      if ((e->Length == 0) || (at + e->Length > HPFS_BAND_BYTES) || (e->Length < sizeof(S_DIRENT)))
      {
        break;
      }
      // The block below is walked before the entry itself. The end entry may have such a pointer
      // too, which is why its flag is tested last.
      if (e->Flags & HPFS_DE_DOWN)
      {
        rc = qrnHpfsSltDirblock(depth + 1, qrnLe32(blk + at + e->Length - 4), ref);
      }
      if ((rc == rc_ok) && !(e->Flags & (HPFS_DE_SPECIAL | HPFS_DE_END)) &&
          (0x1F + (ULONG)e->NameLength <= e->Length))
      {
        rc = qrnHpfsSltFnode(depth, e->Fnode, e, lsn);
      }
      if ((rc == rc_ok) && (qrnSlTableStatus(nullptr) == QRN_SLT_ABORTING))
      {
        rc = HPFS_SLT_STOPPED;
      }
      if (e->Flags & HPFS_DE_END)
      {
        break;
      }
      at += e->Length;
    }
  }
  // Reached after a broken-off walk as well, so the block is listed even when something under it
  // failed.
  qrnSlTableAdd(lsn, HPFS_DIRBLOCK, ST_DIRBL, ref, 0, (st == ST_DIRBL) ? 0 : HPFS_SLT_DIRBL);
  OvFreeMemory(blk);
  return rc;
}

// Follows the chain of information sectors and also fills hpfs->cpvalue, the table the directory
// display uses to turn an entry's code-page index into a number.
void qrnHpfsSltCodePage(ULONG info, ULONG ref)
{
  BYTE           *sec  = (BYTE *)OvAllocMemory(1, hpBps());
  BYTE           *data = (BYTE *)OvAllocMemory(1, hpBps());
  std::set<ULONG> seen;
  BYTE            st;

  if ((sec == nullptr) || (data == nullptr))
  {
    OvPrint("%s", msgHpfsMem);
  }
  else
  {
    ULONG index = 0;

    while ((info != 0) && (seen.size() < HPFS_SLT_CHAIN) && seen.insert(info).second)
    {
      // A sector that fails here has no usable Next field, so the chain ends with it.
      if ((sltRead(info, 1, sec, &st) != rc_ok) || (st != ST_CPINF))
      {
        qrnSlTableAdd(info, 1, ST_CPINF, ref, 0, HPFS_SLT_CPINFO);
        break;
      }
      const S_CPINF *ci    = (const S_CPINF *)sec;
      ULONG          count = (ci->Count < 31) ? (ULONG)ci->Count : 31;
      ULONG          prev  = 0;

      for (ULONG i = 0; i < count; i++)
      {
        ULONG d = ci->Entry[i].DataLsn;

        // Neighbouring entries can share a data sector, which is then listed once. The comparison
        // covers just the entry before, and an LSN of 0 is passed over at the start.
        if (d != prev)
        {
          BYTE dt;
          BOOL bad = (sltRead(d, 1, data, &dt) != rc_ok) || (dt != ST_CPDAT);

          qrnSlTableAdd(d, 1, ST_CPDAT, info, 0, bad ? HPFS_SLT_CPDATA : 0);
          prev = d;
        }
        // index runs on across the information sectors: after 31 entries in the first, one from
        // the second still fits.
        if (index < 32)
        {
          hpfs->cpvalue[index++] = ci->Entry[i].CodePage;
        }
      }
      qrnSlTableAdd(info, 1, ST_CPINF, ref, 0, 0);
      // The next sector in the chain refers to this one, so ref has to be taken before info moves
      // on.
      ref  = info;
      info = ci->Next;
    }
  }
  OvFreeMemory(sec);
  OvFreeMemory(data);
}

// Lists the blocks of the bad-sector list and merges consecutive bad LSNs into runs: 100, 101,
// 102, 200 become one run of 3 and one of 1. The run variables live outside the block loop, so a
// run can continue from one block into the next.
void qrnHpfsSltBadSec(ULONG first)
{
  BYTE           *blk = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, hpBps());
  std::set<ULONG> seen;
  ULONG           runStart = 0, runLength = 0, runRef = first;

  if (blk == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return;
  }
  for (ULONG b = first; (b != 0) && (seen.size() < HPFS_SLT_CHAIN) && seen.insert(b).second;)
  {
    qrnSlTableAdd(b, HPFS_DIRBLOCK, ST_BADSL, HPFS_LSN_SUPER, 0, 0);
    if (qrntReadLsn(qrntGetDefaultStore(), b, HPFS_DIRBLOCK, blk) != rc_ok)
    {
      break;
    }
    // Word 0 links to the next block, so the LSNs begin at word 1. Zero words are skipped and do
    // not end the block.
    for (ULONG i = 1; i < 512; i++)
    {
      ULONG bad = qrnLe32(blk + 4 * i);

      if (bad == 0)
      {
        continue;
      }
      if ((runLength != 0) && (bad == runStart + runLength))
      {
        runLength++;
      }
      else
      {
        if (runLength != 0)
        {
          qrnSlTableAdd(runStart, runLength, 'X' + 0x80, runRef, 0, 0);
        }
        runStart  = bad;
        runLength = 1;
        runRef    = first;
      }
    }
    b = qrnLe32(blk);
  }
  // The last run is still pending when the chain ends, also after a read error.
  if (runLength != 0)
  {
    qrnSlTableAdd(runStart, runLength, 'X' + 0x80, runRef, 0, 0);
  }
  OvFreeMemory(blk);
}

void qrnHpfsSltHotfix(const S_SPARE *p)
{
  ULONG max = (p->HotfixMax < 512) ? (ULONG)p->HotfixMax : 512;

  if ((max == 0) || (p->HotfixTable == 0))
  {
    return;
  }
  // Three 32-bit words per hotfix, rounded up to blocks of 4 sectors: 100 hotfixes take 1200 bytes
  // and give 4 sectors, 512 take 6144 bytes and give 12.
  ULONG sectors = ((((max * 12) - 1) >> 9) + 4) & ~3U;
  BYTE *tab     = (BYTE *)OvAllocMemory(sectors, hpBps());

  qrnSlTableAdd(p->HotfixTable, sectors, ST_HOTFT, HPFS_LSN_SPARE, 0, 0);
  if (tab == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return;
  }
  if (qrntReadLsn(qrntGetDefaultStore(), p->HotfixTable, sectors, tab) == rc_ok)
  {
    // The table is three arrays of max words one after another; this passes the second, starting
    // max words in, with one sector per item.
    qrnSlTableListSn32((const ULONG *)tab + max, max, 1, ST_HOTFD, p->HotfixTable, 0, 0);
  }
  OvFreeMemory(tab);
}

void qrnHpfsSltBitMaps(const S_SUPER *s)
{
  // Rounds up to a multiple of 4 sectors. A volume of 1000000 sectors has a table of 252 bytes and
  // gives 4. qrnHpfsSltBuild repeats this formula for the table's own area, so the two must stay
  // alike.
  ULONG sectors = ((hpfsBmTableBytes(s->Sectors) >> 9) + 4) & 0x1FFC;
  BYTE *tab     = (BYTE *)OvAllocMemory(sectors, hpBps());

  if (tab == nullptr)
  {
    OvPrint("%s", msgHpfsMem);
    return;
  }
  if (qrntReadLsn(qrntGetDefaultStore(), s->BitmapTable, sectors, tab) == rc_ok)
  {
    ULONG entries = sectors * HPFS_SECTOR / 4;

    // The zero word ends the table; the entry count stops the loop if damage has removed it.
    for (ULONG i = 0; (i < entries) && (qrnLe32(tab + 4 * i) != 0); i++)
    {
      qrnSlTableAdd(qrnLe32(tab + 4 * i), 4, ST_BMDAT, s->BitmapTable, 0, 0);
    }
  }
  OvFreeMemory(tab);
}
} // namespace

// Needs the root fnode, superblock and spareblock already loaded. The return code is that of the
// tree walk; trouble in the lists before it shows up as flags or absent areas.
ULONG qrnHpfsSltBuild(ULN64, ULN64, char *, void *)
{
  ENTER();
  if ((hpfs->root == HPFS_NONE) || (hpfs->super == nullptr) || (hpfs->spr == nullptr))
  {
    RETURN(rc_invalid_data);
  }
  // A free count of 0 is taken as not yet determined. The map runs first because the used-sector
  // figure handed to qrnSlTableFsInit is worked out from that count.
  if ((qrna->freeSectors == 0) && (qrna->FsAllocMap != nullptr))
  {
    char param[] = "@";

    (void)qrna->FsAllocMap(0, 0, param, nullptr);
  }
  const S_SUPER *s = hpSuper();
  const S_SPARE *p = (const S_SPARE *)hpfs->spr;
  SLTWALK        walk;
  ULONG          rc;

  slw = &walk;
  qrnSlTableAdd(s->Sectors, ~0ULL, QRN_SLT_BEYOND, HPFS_LSN_SUPER, 0, 0);
  (void)qrnSlTableFsInit((s->Sectors > qrna->freeSectors) ? s->Sectors - qrna->freeSectors : 0);
  // A reference of ~0 marks areas at fixed places that no other sector points to.
  qrnSlTableAdd(1, 15, ST_MINIF, ~0ULL, 0, 0);
  qrnSlTableAdd(HPFS_LSN_SUPER, 1, ST_SUPER, ~0ULL, 0,
                (p->SuperSum != qrnHpfsSuperSum(hpfs->super)) ? HPFS_SLT_CHECKSUM : 0);
  qrnSlTableAdd(HPFS_LSN_SPARE, 1, ST_SPARE, ~0ULL, 0,
                (p->SpareSum != qrnHpfsSpareSum(hpfs->spr)) ? HPFS_SLT_CHECKSUM : 0);
  qrnSlTableAdd(18, 2, 'R' + 0x80, ~0ULL, 0, 0);
  if (s->UserIdTable != 0)
  {
    qrnSlTableAdd(s->UserIdTable, 8, ST_USRID, HPFS_LSN_SUPER, 0, 0);
  }
  qrnHpfsSltBadSec(s->BadList);
  qrnSlTableAdd(s->BitmapTable, ((hpfsBmTableBytes(s->Sectors) >> 9) + 4) & 0x1FFC, ST_BMTAB, HPFS_LSN_SUPER, 0, 0);
  if (s->DirBandSize != 0)
  {
    qrnSlTableAdd(s->DirBandStart, s->DirBandSize, ST_DBAND, HPFS_LSN_SUPER, 0, 0);
  }
  // One bit stands for a 4-sector directory block, so a byte covers 32 sectors and a bitmap sector
  // 16384. A band of 8000 sectors gives 0 + 4, masked to 4 sectors.
  qrnSlTableAdd(s->DirBandMap, (((s->DirBandSize + 31) >> 14) + 4) & 0xFFFC, ST_DBMAP, HPFS_LSN_SUPER, 0, 0);
  ULONG spares = (p->SpareDirMax < 101) ? (ULONG)p->SpareDirMax : 101;
  ULONG list[101];

  // Copies the full array of 101 words whatever the count says; the cap on spares keeps the list
  // call inside it.
  memcpy(list, p->SpareDirs, sizeof(list));
  qrnSlTableListSn32(list, spares, HPFS_DIRBLOCK, ST_SPDIR, HPFS_LSN_SPARE, 0, 0);
  qrnHpfsSltCodePage(p->CodePageInfo, HPFS_LSN_SPARE);
  qrnHpfsSltHotfix(p);
  qrnHpfsSltBitMaps(s);
  rc  = qrnHpfsSltFnode(0, hpfs->root, nullptr, HPFS_LSN_SUPER);
  // walk goes out of scope on return, so the pointer must not outlive it.
  slw = nullptr;
  RETURN(rc);
}

ULONG qrnHpfsDispError(ULN64 flags, ULN64, char *lead, void *)
{
  // Rows are tested one by one, so several set bits print several lines and one bit can own two
  // rows, as the checksum does. Each text is used as a format and must contain exactly one %s, for
  // the lead.
  static const struct
  {
    ULONG       bit;
    const char *text;
  } texts[] =
  {
    {HPFS_SLT_NAME,     "%sFnode shortname does not match name in directory\n"},
    {HPFS_SLT_NOTDIR,   "%sDirectory flag not set on root\n"},
    {HPFS_SLT_FN_LARGE, "%sFilesize in Fnode larger than in dir-entry\n"},
    {HPFS_SLT_FN_SMALL, "%sFilesize in Fnode smaller than in dir-entry\n"},
    {HPFS_SLT_AL_LARGE, "%sFilesize larger than allocated-space\n"},
    {HPFS_SLT_AL_SMALL, "%sFilesize smaller than allocated-space\n"},
    {HPFS_SLT_CHECKSUM, "%sIncorrect checksum value, possibly by a FORMAT bug\n"},
    {HPFS_SLT_CHECKSUM, "%sRun CHKDSK, or the Quarn 'FIXSPARE' command to fix\n"},
    {HPFS_SLT_FNODE,    "%sLSN does not point to a valid Fnode\n"},
    {HPFS_SLT_DIRBL,    "%sLSN does not point to a valid Directory block\n"},
    {HPFS_SLT_ALLOC,    "%sLSN does not point to a valid Allocation sector\n"},
    {HPFS_SLT_TOOLARGE, "%sLSN is too large for current volume\n"},
    {HPFS_SLT_CPINFO,   "%sLSN points to unreadable or corrupted CP-INFO sector\n"},
    {HPFS_SLT_CPDATA,   "%sLSN points to unreadable or corrupted CP-DATA sector\n"},
    {HPFS_SLT_LOOP,     "%sFnode directory points back to itself (recursion, loop)\n"},
  };
  const char *l = (lead != nullptr) ? lead : "";

  for (const auto &t : texts)
  {
    if (flags & t.bit)
    {
      OvPrint(t.text, l);
    }
  }
  return rc_ok;
}
