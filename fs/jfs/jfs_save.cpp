// JFS file recovery.  The data space for saving keeps each extent at its
// logical offset, so a file with holes comes back with its data where it
// belongs instead of packed together.
#include "fs/jfs/jfs_save.h"

#include "fs/jfs/jfs_check.h"
#include "fs/jfs/jfs_damage.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_space.h"
#include "fs/jfs/jfs_super.h"
#include "lib/filetime.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/fselparse.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/filesel.h"
#include "tools/eainfo.h"
#include "tools/spacebuild.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Recovers files from JFS inodes: it maps their data, saves them under a chosen or derived name,
// builds their listing lines and fetches their extended attributes. For a save, jfsCollect
// flattens the extent tree, qrnJfsRecoverySpace turns that list into sector chunks with explicit
// holes, and qrnJfsFileSaveAs passes the result on and then restores the timestamps. The listing
// takes its figures from the inode allocation check instead of this space. Block addresses are
// scaled through the global jfs, so the mode must be set up first. Functions that take an LSN own
// the inode they read and free it before returning.
struct JfsExtent
{
  ULN64 offset;                         // blocks
  // Relative to the aggregate and counted in blocks, so it needs both jfsSpb() and qrntAreaP2Disk
  // before it can be read from the store.
  ULN64 block;
  ULONG length;
};

// Falls back to 8 sectors, a 4096-byte block, while no block size is set. The pointer jfs itself
// must already be valid.
ULONG jfsSpb()
{
  return (jfs->sectsPerBlock != 0) ? jfs->sectsPerBlock : 8;
}

// The leaf extents below a node, in order; pages met again are skipped.
ULONG jfsCollect(const S_XAD *xad, ULONG n, BOOL internal, ULONG depth, std::vector<ULN64> &path,
                 std::vector<JfsExtent> &out)
{
  for (ULONG k = 0; k < n; k++)
  {
    if (!internal)
    {
      out.push_back({jfsXadOffset(xad[k]), jfsXadAddr(xad[k]), jfsXadLen(xad[k])});
      continue;
    }
    // In an internal node the entry's address is that of a child page, not of file data.
    ULN64 block = jfsXadAddr(xad[k]);
    ULN64 lsn   = block * jfsSpb();
    BOOL  seen  = FALSE;

    // The path holds just the pages between the root and this node, so a match means the tree
    // leads back into itself.
    for (ULN64 p : path)
    {
      seen = seen || (p == lsn);
    }
    if (seen || (depth >= JFS_MAX_TREE_LEVELS))
    {
      return qrnJfsDamage(seen ? JfsDamage::XtreeLoop : JfsDamage::XtreeTooDeep, lsn, "xtree page, block 0x%llX,",
                          (unsigned long long)block);
    }
    // Each level keeps its own page buffer, because the recursion reads entries from it while
    // deeper pages are loaded.
    std::vector<BYTE> page(JFS_PAGE);
    ULONG rc = qrntReadLsn(qrntGetDefaultStore(), qrntAreaP2Disk(qrntGetDefaultStore(), lsn), 8, page.data());

    if (rc != rc_ok)
    {
      return rc;
    }
    if (qrnIdentifySector(lsn, 0, page.data()) != 'a')
    {
      return qrnJfsDamage(JfsDamage::NotXtreePage, lsn, "xtree page, block 0x%llX,", (unsigned long long)block);
    }
    const S_XTPAGE *xp = (const S_XTPAGE *)page.data();
    // Header entries 0 and 1 count in nextindex, so a value of 5 means three extents, xad[0] to
    // xad[2]. The cap of 254 keeps a damaged count inside the page.
    ULONG           m  = (xp->nextindex > 2) ? std::min<ULONG>(xp->nextindex - 2, 254) : 0;

    path.push_back(lsn);
    rc = jfsCollect(xp->xad, m, (xp->flag & JFS_BT_INTERNAL) != 0, depth + 1, path, out);
    // Popped before the result is tested, so siblings are compared with their own ancestors and
    // not with this page.
    path.pop_back();
    if (rc != rc_ok)
    {
      return rc;
    }
  }
  return rc_ok;
}
}

// Builds the space in file order, with holes as sparse chunks, so that a chunk's position equals
// its offset in the file. Directories, empty files and roots without a usable tree give rc_ok and
// an empty space, so callers cannot take rc_ok as proof that data was found.
ULONG qrnJfsRecoverySpace(const S_JINODE *ino, QRNISPACE *is)
{
  const S_XTROOT        &r   = ino->xtroot;
  ULONG                  spb = jfsSpb();
  std::vector<JfsExtent> ext;
  std::vector<ULN64>     path;
  ULONG                  rc;

  *is        = QRNISPACE{};
  is->clsize = spb;
  is->bytesize = ino->size;
  // The root has room for 16 extents after the two header entries, hence the valid range of 3 to
  // 18 for nextindex.
  if (((ino->mode & JFS_MODE_TYPE) == JFS_MODE_DIR) || (ino->size == 0) || (r.nextindex < 3) || (r.nextindex > 18))
  {
    return rc_ok;
  }
  if ((r.flag & (JFS_BT_LEAF | JFS_BT_INTERNAL)) == 0)
  {
    return rc_ok;
  }
  if ((rc = jfsCollect(r.xad, r.nextindex - 2, (r.flag & JFS_BT_INTERNAL) != 0, 0, path, ext)) != rc_ok)
  {
    return rc;
  }
  // Example with 8 sectors per block: 10000 bytes need 20 sectors. One-block extents at offsets 0
  // and 2 give 8 data sectors, a hole of 8, then 4 data sectors, as the last extent is cut at the
  // file's end.
  ULN64 want = (ino->size + 511) / 512;             // sectors the file size covers
  ULN64 at   = 0;                                   // sectors placed so far
  QrnSpaceBuilder chunks;

  for (const JfsExtent &e : ext)
  {
    ULN64 from = e.offset * spb;
    ULN64 size = (ULN64)e.length * spb;

    // An overlapping extent is dropped whole, not trimmed. This also keeps the unsigned from - at
    // below from wrapping.
    if ((from < at) || (from >= want))
    {
      continue;                                     // overlapping or past the end: not file data
    }
    chunks.add(QRN_SPARSE_LSN, from - at);
    size = std::min(size, want - from);
    chunks.add((LLONG)qrntAreaP2Disk(qrntGetDefaultStore(), e.block * spb), size);
    at = from + size;
  }
  // The tail hole brings the space up to the file size. With no extent placed, no hole is added
  // either and the space stays empty.
  if (!chunks.empty())
  {
    chunks.add(QRN_SPARSE_LSN, want - at);
  }
  return chunks.store(is);
}

// Fills the caller's space with the data of the inode at lsn and, when they can be read, its
// extended attributes. A failed attribute read does not change the result.
ULONG qrnJfsGetAllocSpace(ULN64 lsn, ULN64, char *, void *space)
{
  QRNISPACE *is  = (QRNISPACE *)space;
  S_JINODE  *ino = nullptr;
  BYTE       type;
  ULONG      rc;

  ENTER();
  // Cleared before the first return, so a failed inode read leaves the caller an empty space.
  is->chunks = 0;
  is->space  = nullptr;
  if ((rc = qrnJfsReadChkInode(lsn, &type, &ino)) != rc_ok)
  {
    RETURN(rc);
  }
  if (ino->size != 0)
  {
    rc = qrnJfsInodeData2Space(ino, 0, is, nullptr, nullptr);
  }
  ULONG easize = 0;
  BYTE *eadata = nullptr;

  // The record is packed: its fields are filled from locals.
  if ((rc == rc_ok) && (qrnJfsReadEaInode(ino, &easize, &eadata) == rc_ok) && (eadata != nullptr))
  {
    // The attribute buffer now belongs to the space and is not freed here.
    is->easize = easize;
    is->eadata = eadata;
    is->eakind = QRN_EA_OS2;
  }
  OvFreeMemory(ino);
  RETURN(rc);
}

// Saves one file or directory into path. The name comes from opts->newName, else from the link
// that info selects, else from the inode itself. The options may be null.
ULONG qrnJfsFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data)
{
  QRNRECOVOPTS *opts = (QRNRECOVOPTS *)data;
  S_JINODE     *ino  = nullptr;
  QRNISPACE     is   = {};
  BYTE          type;
  ULONG         rc;

  ENTER();
  if ((rc = qrnJfsReadChkInode(lsn, &type, &ino)) != rc_ok)
  {
    RETURN(rc);
  }
  // Directories skip the mapping and go on with the zeroed space; other types end with a mismatch.
  if ((type == 'f') || (type == 'k') || (type == 'z'))
  {
    rc = qrnJfsRecoverySpace(ino, &is);
  }
  else if ((type != 'D') && (type != 'y'))
  {
    rc = rc_st_mismatch;
  }
  if (rc != rc_ok)
  {
    qrnJfsFreeSpace(&is);
    OvFreeMemory(ino);
    RETURN(rc);
  }
  char name[QRN_MAXPATH] = "";
  char full[QRN_MAXPATH] = "";

  if ((opts != nullptr) && (opts->newName != nullptr) && (opts->newName[0] != 0))
  {
    OvCopy(name, opts->newName, sizeof(name));
  }
  else
  {
    ULONG parent;

    if (!qrnJfsLinkName(ino->number, info, &parent, name, sizeof(name)))
    {
      (void)qrnJfsInodeName(lsn, ino, type, &parent, name);
    }
    char *slash = strrchr(name, '/');                // the made-up directory name starts with one
    if (slash != nullptr)
    {
      // The length strlen(slash) covers the rest of the name plus its terminator: for "/ab" it is
      // 3, moving "ab" and the zero. The ranges overlap, hence memmove.
      memmove(name, slash + 1, strlen(slash));
    }
  }
  if ((opts != nullptr) && opts->unique)
  {
    // The name is copied first because snprintf must not read from the buffer it writes. LSN
    // 0x1A2B and "a.txt" give "00001A2B_a.txt".
    char plain[QRN_MAXPATH - 16];

    OvCopy(plain, name, sizeof(plain));
    snprintf(name, sizeof(name), "%8.8llX_%s", (unsigned long long)lsn, plain);
  }
  if ((opts != nullptr) && (opts->savedPath != nullptr))
  {
    // A provisional value: the bare name stays there if the save fails, and the full path replaces
    // it on success. The buffer must hold QRN_MAXPATH bytes.
    OvCopy(opts->savedPath, name, QRN_MAXPATH);
  }
  // Needed for directories, which did not pass through qrnJfsRecoverySpace.
  is.bytesize = ino->size;
  rc = qrnSspaceFileSaveAs(&is, (ino->mode & JFS_MODE_TYPE) == JFS_MODE_DIR, ino->nlink == 0,
                           (opts != nullptr) && opts->noAllocCheck, (opts != nullptr) && opts->name83, path, name, full);
  if (rc == rc_ok)
  {
    time_t created  = ino->otime.seconds;
    time_t accessed = ino->atime.seconds;
    time_t modified = ino->mtime.seconds;

    (void)OvSetFileTime(full, &created, &accessed, &modified);
    if ((opts != nullptr) && (opts->savedPath != nullptr))
    {
      OvCopy(opts->savedPath, full, QRN_MAXPATH);
    }
  }
  qrnJfsFreeSpace(&is);
  OvFreeMemory(ino);
  RETURN(rc);
}

// The lead buffer works both ways. On entry ":" asks for the terse form without an allocation
// check, "!" for a line without a percentage, and other non-empty text is the lead of a printed
// line. On return it holds the path, also when only the final match fails, so it needs QRN_MAXPATH
// bytes.
ULONG qrnJfsFileInfo(ULN64 lsn, ULN64 info, char *selection, void *leadBuffer)
{
  char     *lead  = (char *)leadBuffer;
  BOOL      terse = (strcmp(lead, ":") == 0);
  BOOL      check = TRUE;
  S_JINODE *ino   = nullptr;
  BYTE      type;
  ULONG     rc;

  ENTER();
  if (strcmp(lead, "!") == 0)
  {
    lead[0] = 0;
    check   = FALSE;
  }
  BOOL output = (lead[0] != 0) && check && !terse;

  if ((rc = qrnJfsReadChkInodeKept(lsn, &type, &ino)) != rc_ok)
  {
    RETURN(rc);
  }
  ULN64 sectors = 0, failing = 0, first = 0;
  BOOL  failed  = FALSE;

  if (!terse)
  {
    // A bad result alone does not mark the file as failed; some sectors must have been counted as
    // failing too.
    failed = (qrnJfsInodeCheckAlloc(ino, type, check ? "" : "s", &sectors, &failing, &first, FALSE) != rc_ok) &&
             (failing != 0);
  }
  QrnFileSelection sel;

  (void)sel.parse(selection);
  BOOL dir = (type == 'D') || (type == 'y');

  if (!dir && (type != 'f') && (type != 'z'))
  {
    OvFreeMemory(ino);
    RETURN(rc_pending);
  }
  if (!sel.entry(dir))
  {
    OvFreeMemory(ino);
    RETURN(rc_st_mismatch);
  }
  char  path[QRN_MAXPATH] = "";
  char  name[QRN_MAXPATH];
  ULONG from;
  ULN64 root;

  if (qrnJfsLinkName(ino->number, info, &from, name, sizeof(name)))
  {
    // A second name of the file: its own folder and name, not the cached one's.
    (void)qrnJfsFindRootInode(qrnJfsInode2Lsn(from, &jfs->fs1Imap), path, &root);
    // If folder and name do not fit together with the terminator, the path stays the folder alone.
    if (strlen(path) + strlen(name) < sizeof(path))
    {
      strcat(path, name);
    }
  }
  else
  {
    (void)qrnJfsFindRootInode(lsn, path, &root);
  }
  char column[24] = "";

  if (!terse)
  {
    // Each variant is normally 11 characters wide, to keep the columns that follow aligned.
    if (first != 0)
    {
      snprintf(column, sizeof(column), "%10llX ", (unsigned long long)first);
    }
    else if (failed)
    {
      // Space that could not be mapped has no first sector to show, and
      // is neither empty nor resident.
      snprintf(column, sizeof(column), "%11s", "");
    }
    else
    {
      snprintf(column, sizeof(column), "%s", (sectors != 0) ? "  resident " : "     empty ");
      failed = FALSE;
    }
  }
  // The terse form has counted no sectors, so it takes 100 percent into the match.
  ULONG pct      = (terse && (sectors == 0)) ? 100 : qrnAllocationReliability(sectors, failing);
  LLONG modified = (LLONG)ino->mtime.seconds;
  BOOL  selected = sel.match(path, pct, sectors, modified, TRUE);

  if (!selected)
  {
    OvCopy(lead, path, QRN_MAXPATH);
    OvFreeMemory(ino);
    RETURN(rc_st_mismatch);
  }
  char text[256] = "";

  if (!terse)
  {
    char size[32] = "";
    char ea[32]   = "";
    char letter   = dir ? 'D' : 'F';

    (void)qrntrS4XiB(size, "", (ULONG)std::min<ULN64>(sectors, 0xFFFFFFFFULL), 512, "");
    (void)qrntrS4XiB(ea, "", ino->ea.size, 1, "");
    if (check)
    {
      snprintf(text, sizeof(text), "%s%c %s%3u%%%s %s%s%s%s %s%s%s ", ansi[13], letter, ansi[failed ? 12 : 10], pct,
               ansi[OV_ANSI_RESET], column, ansi[11], size, ansi[OV_ANSI_RESET], ansi[8], ea, ansi[OV_ANSI_RESET]);
    }
    else
    {
      // Blanks take the place of the four-character percentage, so both forms line up.
      snprintf(text, sizeof(text), "%s%c     %s %s%s%s%s %s%s%s ", ansi[13], letter, ansi[OV_ANSI_RESET], column,
               ansi[11], size, ansi[OV_ANSI_RESET], ansi[8], ea, ansi[OV_ANSI_RESET]);
    }
  }
  if (output)
  {
    qrnInfoListLine(lead, text, path);
  }
  else if (selection != nullptr)
  {
    // The selection was parsed earlier, so its buffer can now carry the result back. It must hold
    // QRN_FSEL_WILD_SIZE bytes.
    char when[128];
    char bytes[40] = "";

    (void)OvStripAnsiCodes(text);
    (void)qrnJfsTime2str(&ino->mtime, when);
    (void)qrntrUllDot20(bytes, "", ino->size, "");
    snprintf(selection, QRN_FSEL_WILD_SIZE, "%.64s %.19s %.40s", text, when, bytes);
  }
  OvCopy(lead, path, QRN_MAXPATH);
  OvFreeMemory(ino);
  RETURN(rc_ok);
}

constexpr ULONG JFS_EA_BUFFER = 130816;

// Hands the caller a buffer to free. An inode without attributes gives rc_ok with null data, so
// the pointer must be tested as well as the result.
ULONG qrnJfsReadEaInode(const S_JINODE *ino, ULONG *size, BYTE **data)
{
  *size = 0;
  *data = nullptr;
  if (ino->ea.size == 0)
  {
    return rc_ok;
  }
  BYTE *buf = (BYTE *)OvAllocMemory(1, JFS_EA_BUFFER);
  ULONG rc;

  if (buf == nullptr)
  {
    return rc_alloc_error;
  }
  if (ino->ea.flag & JFS_DXD_INLINE)
  {
    // The inline list cannot run past the inode.
    rc = qrnOs2EaReadArea((const BYTE *)ino + 388, std::min<ULONG>(ino->ea.size, 512 - 388), buf, JFS_EA_BUFFER);
  }
  else
  {
    rc = qrnOs2EaReadExtern(jfsPxdAddr(ino->ea.loc) * jfsSpb(), 4, ino->ea.size, buf, JFS_EA_BUFFER);
  }
  if (rc != rc_ok)
  {
    OvFreeMemory(buf);
    return rc;
  }
  *size = ino->ea.size;
  *data = buf;
  return rc_ok;
}

// Looks up one attribute by name. Unlike qrnJfsReadEaInode, it reports an inode without attributes
// as rc_not_found.
ULONG qrnJfsEaGetValue(const S_JINODE *ino, const char *name, ULONG *size, BYTE **value)
{
  *size  = 0;
  *value = nullptr;
  if (ino->ea.size == 0)
  {
    return rc_not_found;
  }
  if (ino->ea.flag & JFS_DXD_INLINE)
  {
    ULONG list;

    memcpy(&list, (const BYTE *)ino + 384, 4);
    return qrnEaBlockGetValue(name, (const BYTE *)ino + 388, std::min<ULONG>(list, 512 - 388), size, value);
  }
  // Rounds up, with one spare sector on exact multiples: 100 bytes read 1 sector, 512 read 2.
  ULONG sectors = ino->ea.size / 512 + 1;
  BYTE *buf     = (BYTE *)OvAllocMemory(sectors, 512);
  ULONG rc;

  if (buf == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), qrntAreaP2Disk(qrntGetDefaultStore(), jfsPxdAddr(ino->ea.loc) * jfsSpb()),
                        sectors, buf)) == rc_ok)
  {
    ULONG list;

    memcpy(&list, buf, 4);
    // The stored length includes its own four bytes. A value below 4 would wrap in list - 4, and
    // one above the inode's size would run past what was read.
    rc = ((list > ino->ea.size) || (list < 4)) ? (ULONG)rc_not_found
                                               : qrnEaBlockGetValue(name, buf + 4, list - 4, size, value);
  }
  OvFreeMemory(buf);
  return rc;
}
