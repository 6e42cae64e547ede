// HFS+ files: the sector space of a file's data fork, the information line
// of the sector list and browser, recovery to host files, the browse list
// of a folder and the date conversions.
#include "fs/hfs/hfs_mode.h"

#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/files.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/filesel.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

// Answers questions about catalog entries, each addressed by the LSN of a leaf node and a record
// index in the low 15 bits of info. qrnHfsMakeBrowseList emits such pairs with bit 0x8000 set, and
// qrnHfsFileInfo turns down a pair without it. qrnHfsFileSaveAs takes its extents from
// qrnHfsGetAllocSpace, settles name and size, and after the copy gives the saved file the record's
// dates. Block numbers become sectors through hfs->sectPerBlock, so the volume must be set up
// first.
char *qrnHfsTime2str(const BYTE *date, char *text)
{
  // The subtraction is done in signed 64 bits, so a stored 1 gives -2082844799, one second into
  // 1904, and 2082844800 gives 1970-01-01 00:00:00.
  ULONG     v  = qrnBe32(date);
  time_t    t  = (time_t)((LLONG)v - (LLONG)HFS_EPOCH_DIFF);
  struct tm tm = {};

  if ((v != 0) && (gmtime_r(&t, &tm) != nullptr) && (strftime(text, 128, "%Y-%m-%d %H:%M:%S", &tm) != 0))
  {
    return text;
  }
  // Reached for a zero or unconvertible date: the value is shown twice, converted and as its bytes
  // lie in memory, so 1 reads -00000001-01000000- on a little-endian host. The caller's buffer
  // must hold 128 bytes.
  ULONG stored;

  memcpy(&stored, date, sizeof(stored));
  snprintf(text, 128, "-%8.8x-%8.8x-", (unsigned)v, (unsigned)stored);
  return text;
}

// Dates before 1970 keep their negative distance: the host sets them as
// they are, or refuses them.
time_t qrnHfsFileTime2t(const BYTE *date)
{
  ULONG     v  = qrnBe32(date);
  time_t    t  = (time_t)((LLONG)v - (LLONG)HFS_EPOCH_DIFF);
  struct tm tm = {};

  return ((v == 0) || (gmtime_r(&t, &tm) == nullptr)) ? 0 : t;
}

// Returns rc_ok with no chunks for a folder, a thread record or a node that is no leaf, so a
// caller must look at the chunks and not just at the code. The space list then belongs to the
// caller, who frees it.
ULONG qrnHfsGetAllocSpace(ULN64 lsn, ULN64 info, char *, void *data)
{
  QRNISPACE  *is   = static_cast<QRNISPACE *>(data);
  BYTE        t;
  BYTE       *node = nullptr;
  const BYTE *rec;
  ULONG       rc;

  ENTER();
  is->chunks   = 0;
  is->space    = nullptr;
  is->bytesize = 0;
  is->clsize   = hfs->sectPerBlock;
  if ((rc = qrnHfsReadChkCatNode(lsn, &t, &node)) != rc_ok)
  {
    RETURN(rc);
  }
  if ((t == ST_HFS_LEAF) && (qrnHfsNodeIdx2Rec(node, (ULONG)(info & 0x7FFF), &rec) == HFS_FILE))
  {
    const S_HFS_FORK *fork = (const S_HFS_FORK *)(rec + HFS_REC_DATAFORK);
    ULONG             chunks = 0;
    S_SPACE          *space  = nullptr;

    is->bytesize = fork->logicalSize;
    if (is->bytesize != 0)
    {
      rc = qrnHfsFork2Space(fork, &chunks, &space);
      is->chunks = chunks;
      is->space  = space;
    }
  }
  OvFreeMemory(node);
  RETURN(rc);
}

// Filters one catalog entry and composes its line, which is printed or, with how.give, written
// back into select. rc_st_mismatch means that a criterion ruled the entry out, rc_pending that the
// address is no file or folder record.
ULONG qrnHfsFileInfo(ULN64 lsn, ULN64 info, char *select, void *leadArg)
{
  QrnInfoLead how(leadArg);
  ULONG       index  = (ULONG)(info & 0x7FFF);
  QrnFileSelection sel;
  char        path[QRN_MAXPATH]     = "";
  BYTE        t;
  BYTE       *node   = nullptr;
  const BYTE *rec;

  ENTER();
  if ((info & 0x8000) == 0)
  {
    RETURN(rc_pending);
  }
  if ((qrnHfsReadChkCatNode(lsn, &t, &node) != rc_ok) || (t != ST_HFS_LEAF))
  {
    OvFreeMemory(node);
    RETURN(rc_pending);
  }
  if (qrnHfsRecordOffset(index, node) == 0)
  {
    OvFreeMemory(node);
    RETURN(rc_ok);
  }
  (void)sel.parse(select);
  short type = qrnHfsNodeIdx2Rec(node, index, &rec);

  if ((type != HFS_FOLDER) && (type != HFS_FILE))
  {
    OvFreeMemory(node);
    RETURN(rc_pending);
  }
  // Of the criteria only the name and the time apply here, and browsing
  // drops just those.
  if (!sel.entry(type == HFS_FOLDER, "FD", QRN_FSEL_NAME | QRN_FSEL_TIME))
  {
    OvFreeMemory(node);
    RETURN(rc_st_mismatch);
  }
  // The copy lets the node go before the several returns below. For a folder only 88 bytes are
  // filled, and the forks at 88 and 168 lie beyond them, so the fork reads that follow are limited
  // to files.
  BYTE record[HFS_FILE_SIZE];

  memcpy(record, rec, (type == HFS_FILE) ? HFS_FILE_SIZE : HFS_FOLDER_SIZE);
  OvFreeMemory(node);
  rec = record;
  (void)qrnHfsLsnInfo2Path(lsn, index, path, !how.give);
  if (!sel.name(path))
  {
    if (how.lead != nullptr)
    {
      OvCopy(how.lead, path, QRN_MAXPATH);
    }
    RETURN(rc_st_mismatch);
  }
  BOOL  link   = FALSE;
  ULN64 first  = 0;
  ULN64 bytes  = 0;
  ULN64 sects  = 0;
  char  where[96];

  if (type == HFS_FILE)
  {
    link  = (memcmp(rec + HFS_REC_TYPE, "slnk", 4) == 0) && (memcmp(rec + HFS_REC_CREATOR, "rhap", 4) == 0);
    // Offset 16 in the fork is the first extent's start block. With 8 sectors per block, block 100
    // gives LSN 800, shown as 320 in hex.
    first = (ULN64)qrnBe32(rec + HFS_REC_DATAFORK + 16) * hfs->sectPerBlock;
    bytes = qrnBe64(rec + HFS_REC_DATAFORK) + qrnBe64(rec + HFS_REC_RSRCFORK);
    sects = (bytes + qrnHfsBps() - 1) / qrnHfsBps();
  }
  if (first != 0)
  {
    snprintf(where, sizeof(where), "%10llX ", (unsigned long long)first);
  }
  else if (bytes != 0)
  {
    // Without a data fork start, the resource fork's start is shown behind "r:". The variants of
    // where fill 11 columns, here 2 + 8 + 1, so that the fields after it stay aligned.
    ULN64 r = (ULN64)qrnBe32(rec + HFS_REC_RSRCFORK + 16) * hfs->sectPerBlock;

    if (r != 0)
    {
      snprintf(where, sizeof(where), "%sr:%s%8llX ", ansi[11], ansi[OV_ANSI_RESET], (unsigned long long)r);
    }
    else
    {
      snprintf(where, sizeof(where), "%11s", "");
    }
  }
  else
  {
    snprintf(where, sizeof(where), "%s%s%s ", ansi[11], (type == HFS_FILE) ? "     empty" : "       dir",
             ansi[OV_ANSI_RESET]);
  }
  // A file incomplete in its extents is shown below 100%: the rest lies in
  // the extents overflow file, which is not read.
  ULONG pct = ((type == HFS_FILE) && qrnHfsForkIncomplete((const S_HFS_FORK *)(rec + HFS_REC_DATAFORK))) ? 99 : 100;

  if (!sel.after((LLONG)qrnHfsFileTime2t(rec + HFS_REC_MODIFIED)))
  {
    if (how.lead != nullptr)
    {
      OvCopy(how.lead, path, QRN_MAXPATH);
    }
    RETURN(rc_st_mismatch);
  }
  char kind = (type == HFS_FOLDER) ? 'D' : link ? 'S' : 'f';
  char part[256] = "";

  if (!how.terse)
  {
    char size[32] = "";
    char ea[32]   = "";

    if (type == HFS_FOLDER)
    {
      snprintf(size, sizeof(size), "%9s", "");
    }
    else
    {
      (void)qrntrS4XiB(size, "", (ULONG)((sects > 0xFFFFFFFFULL) ? 0xFFFFFFFFULL : sects), qrnHfsBps(), "");
    }
    (void)qrntrS4XiB(ea, "", 0, 1, "");
    if (how.check)
    {
      snprintf(part, sizeof(part), "%s%c %s%3u%%%s %s%s %s ", ansi[OV_ANSI_RESET], kind, ansi[OV_ANSI_RESET],
               (unsigned)pct, ansi[OV_ANSI_RESET], where, size, ea);
    }
    else
    {
      snprintf(part, sizeof(part), "%s%c%s      %s%s %s ", ansi[OV_ANSI_RESET], kind, ansi[OV_ANSI_RESET], where,
               size, ea);
    }
  }
  char target[QRN_MAXPATH] = "";

  if (link)
  {
    (void)qrnHfsResolveSymLink(qrntAreaP2Disk(qrntGetDefaultStore(), first), target);
  }
  if (!how.give)
  {
    char shown[2 * QRN_MAXPATH];

    OvPrint("%s%s%s%s", how.text, part, ansi[14], OvShownText(shown, sizeof(shown), path));
    if (link)
    {
      // Paths of up to 15 characters are padded to 19 so that short links line up: 10 characters
      // get 9 blanks, 15 get 4, and 16 get none.
      OvPrint("%*s -> %s", (strlen(path) <= 15) ? (int)(19 - strlen(path)) : 0, "", target);
    }
    OvPrint("%s%s\n", ansi[OV_ANSI_RESET], ansi[OV_ANSI_CLREOL]);
  }
  else if (select != nullptr)
  {
    // select is the output buffer now and must hold QRN_MAXPATH bytes. The tests against the
    // criteria parsed from it are done by this point, so its old text may be overwritten.
    char clean[256];
    char date[128];
    char dotted[32] = "";

    if (link)
    {
      snprintf(path + strlen(path), QRN_MAXPATH - strlen(path), " -> %s", target);
    }
    snprintf(clean, sizeof(clean), "%s", part);
    (void)OvStripAnsiCodes(clean);
    (void)qrntrUllDot20(dotted, "", bytes, "");
    snprintf(select, QRN_MAXPATH, "%s %s%s", clean, qrnHfsTime2str(rec + HFS_REC_MODIFIED, date), dotted);
  }
  if (how.lead != nullptr)
  {
    OvCopy(how.lead, path, QRN_MAXPATH);
  }
  RETURN(rc_ok);
}

// The block count of the data fork of the file record at (node, index); 0
// when the record cannot be read.
static ULN64 hfsForkBlocks(ULN64 lsn, ULONG index)
{
  BYTE        t;
  BYTE       *node   = nullptr;
  const BYTE *rec;
  ULN64       blocks = 0;

  if ((qrnHfsReadChkCatNode(lsn, &t, &node) == rc_ok) && (t == ST_HFS_LEAF) &&
      (qrnHfsNodeIdx2Rec(node, index, &rec) == HFS_FILE))
  {
    blocks = ((const S_HFS_FORK *)(rec + HFS_REC_DATAFORK))->totalBlocks;
  }
  OvFreeMemory(node);
  return blocks;
}

ULONG qrnHfsFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data)
{
  QRNRECOVOPTS *opt   = static_cast<QRNRECOVOPTS *>(data);
  ULONG         index = (ULONG)(info & 0x7FFF);
  QRNISPACE     is    = {};
  ULONG         rc;
  char          name[HFS_NAME_UTF8] = "";
  BOOL          folder = FALSE;
  BOOL          incomplete = FALSE;

  ENTER();
  if ((rc = qrnHfsGetAllocSpace(lsn, info, nullptr, &is)) != rc_ok)
  {
    RETURN(rc);
  }
  if ((opt != nullptr) && (opt->newName != nullptr) && (opt->newName[0] != 0))
  {
    OvCopy(name, opt->newName, sizeof(name));
  }
  else
  {
    ULONG cnid = qrnHfsLsnInfo2CnId(lsn, index);

    if (cnid == HFS_ROOT_CNID)
    {
      name[0] = 0;      // the root folder's name is the volume's: its tree goes straight into the destination
      folder  = TRUE;
    }
    else if ((cnid == 0) || (qrnHfsCnId2Parent(cnid, nullptr, name, &folder, TRUE) != rc_ok))
    {
      // Keeps an entry recoverable when its id or name cannot be found: LSN 0x1234 with index 5 is
      // saved as Node_000000001234_0005.
      snprintf(name, sizeof(name), "Node_%12.12llX_%4.4hX", (unsigned long long)lsn, (USHORT)index);
    }
  }
  if ((opt != nullptr) && opt->unique)
  {
    char prefixed[HFS_NAME_UTF8 + 32];

    snprintf(prefixed, sizeof(prefixed), "%12.12llX_%4.4llX_%s", (unsigned long long)lsn, (unsigned long long)info,
             name);
    OvCopy(name, prefixed, sizeof(name));
  }
  // What the eight extents hold is saved; the rest would be in the extents
  // overflow file, so the save is reported as incomplete.
  ULN64 held      = qrnSspaceSectors(FALSE, is.chunks, is.space) * qrnHfsBps();
  ULN64 entrySize = 0;

  // Suppose the extents hold 10 blocks of 4096 bytes, 40960 in all, and the logical size is 50000.
  // A block count of 10 fits, so the size is taken as wrong and fitted. A count of 13 needs 53248
  // bytes, so 40960 are saved and the file is reported as incomplete.
  if (is.bytesize > held)
  {
    // HFS+ has no holes: where the fork's block count says its extents
    // hold it all, the logical size is the damaged field
    if (hfsForkBlocks(lsn, index) * hfs->sectPerBlock * qrnHfsBps() <= held)
    {
      entrySize = qrnSspaceFitAllocation(&is, qrnHfsBps());
    }
    else
    {
      incomplete  = TRUE;
      is.bytesize = held;
    }
  }
  char full[QRN_MAXPATH] = "";
  BOOL noCheck = (opt != nullptr) && (opt->noAllocCheck != 0);

  rc = qrnSspaceFileSaveAs(&is, folder, FALSE, noCheck, (opt != nullptr) && (opt->name83 != 0), path, name, full);
  if (rc == rc_ok)
  {
    BYTE        t;
    BYTE       *node = nullptr;
    const BYTE *rec;

    if ((qrnHfsReadChkCatNode(lsn, &t, &node) == rc_ok) && (qrnHfsNodeIdx2Rec(node, index, &rec) != 0) &&
        ((qrnBe16(rec) == (USHORT)HFS_FILE) || (qrnBe16(rec) == (USHORT)HFS_FOLDER)))
    {
      time_t crt = qrnHfsFileTime2t(rec + HFS_REC_CREATED);
      time_t acc = qrnHfsFileTime2t(rec + HFS_REC_ACCESSED);
      time_t mod = qrnHfsFileTime2t(rec + HFS_REC_MODIFIED);

      TRACES(30, "Set original date/time for: '%s'\n", full);
      (void)OvSetFileTime(full, &crt, &acc, &mod);
    }
    OvFreeMemory(node);
    if ((opt != nullptr) && (opt->savedPath != nullptr))
    {
      OvCopy(opt->savedPath, full, QRN_MAXPATH);
    }
    // The partial file stays on the host, but the return code changes so that the copy does not
    // pass for a full save.
    if (incomplete)
    {
      OvPrint("\nWarning: '%s' is incomplete, the rest of its data is not in its first eight extents\n", full);
      rc = rc_invalid_data;
    }
    else if (entrySize != 0)
    {
      rc = qrnSspaceReportFitted(entrySize, is.bytesize);
    }
  }
  // is.space belongs to this function since qrnHfsGetAllocSpace filled it, and it is released
  // whether or not the save succeeded.
  qrnSspaceForget(is.space);
  OvFreeMemory(is.space);
  RETURN(rc);
}

ULONG qrnHfsMakeBrowseList(ULN64 lsn, ULN64 info, char *, void *)
{
  ULONG rc   = rc_ok;
  ULONG cnid;
  BOOL  folder = FALSE;
  ULONG parent = 0;

  ENTER();
  (void)qrnInitList(0, "-f -P", "-d");
  if ((cnid = qrnHfsLsnInfo2CnId(lsn, (ULONG)(info & 0x7FFF))) == 0)
  {
    RETURN(rc_ok);
  }
  if ((qrnHfsCnId2Parent(cnid, &parent, nullptr, &folder) != rc_ok) || !folder)
  {
    RETURN(rc_st_mismatch);
  }
  if (cnid > 2)
  {
    ULONG grand = 0;
    char  name[260];

    // The root's thread names the volume and parent 1: its record is found
    // as any other folder's.
    if ((rc = qrnHfsCnId2Parent(parent, &grand, name, nullptr)) != rc_ok)
    {
      RETURN(rc);
    }
    // Catalog records are keyed by parent id and name, so finding the parent's record takes the
    // grandparent's id. For folder 20 inside folder 17 inside the root, parent is 17, grand is 2,
    // and the search uses 2 with the name of 17.
    ULONG idx   = 0;
    ULONG found = qrnHfsSearchCatalog(grand, name, &idx, nullptr);

    if ((found != 0) && (found != HFS_NO_NODE))
    {
      if (qrna->sninfo != nullptr)
      {
        qrna->sninfo[0] |= QRN_SNF_1ST_PARENT;
      }
      if ((rc = qrnAdd2List(qrnHfsNode2Lsn(found), 0x8000 | idx)) != rc_ok)
      {
        RETURN(rc);
      }
    }
  }
  ULONG                     idx  = 0;
  // The index of the hit is not used: the scan starts at record 0 of the node, and records with a
  // lower parent id are passed over.
  ULONG                     node = qrnHfsSearchCatalog(cnid, nullptr, &idx, nullptr);
  std::unordered_set<ULONG> seen;
  ULONG                     limit = qrnHfsTotalNodes();

  // The leaf chain ends at a node met before or after the catalog's nodes.
  while ((node != 0) && (node != HFS_NO_NODE) && seen.insert(node).second && (seen.size() <= limit) && !OvAbort())
  {
    ULN64 at = qrnHfsNode2Lsn(node);
    BYTE  t;
    BYTE *buf = nullptr;

    if ((at == QRN_NO_LSN) || (qrnHfsReadChkCatNode(at, &t, &buf) != rc_ok) || (t != ST_HFS_LEAF))
    {
      OvFreeMemory(buf);
      break;
    }
    ULONG records = qrnHfsNodeRecords(buf);
    BOOL  done    = FALSE;
    ULONG lastParent = 0;

    for (ULONG i = 0; (i < records) && !done; i++)
    {
      ULONG       k;
      ULONG       d;
      ULONG       room;
      const BYTE *rec;

      if (!qrnHfsRecord(buf, i, &k, &d, &room))
      {
        continue;
      }
      // The first two key bytes are its length, and the parent id follows. Keys are sorted by that
      // id, so the first larger one ends the folder.
      ULONG p    = qrnBe32(buf + k + 2);
      // The folder's own thread record is keyed by the folder's id as well, so the type test below
      // is what keeps it off the list.
      short type = qrnHfsNodeIdx2Rec(buf, i, &rec);

      lastParent = p;
      if (p > cnid)
      {
        done = TRUE;
      }
      else if ((p == cnid) && ((type == HFS_FOLDER) || (type == HFS_FILE)))
      {
        if ((rc = qrnAdd2List(at, 0x8000 | i)) != rc_ok)
        {
          done = TRUE;
        }
      }
    }
    node = ((const S_HFS_NODE *)buf)->fLink;
    OvFreeMemory(buf);
    // The next leaf is visited only when the last readable record still belongs to this folder.
    // For folder 20, a node ending in parent ids 20, 20 leads on, while one ending in 20, 25 stops
    // the walk.
    if (done || (lastParent != cnid) || (rc != rc_ok))
    {
      break;
    }
  }
  RETURN(rc);
}
