// EXT inode and directory-block displays.  Showing a directory inode keeps
// its data space, so that showing its first block next lists the whole
// directory.
#include "fs/ext/ext_dir.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/eainfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>


namespace
{
// Indexed by bit number, so the order must match the i_flags bits and all 32 entries are needed by
// the loop in inodeRecord. For example 0x80000 is bit 19, the extents text. A nullptr entry prints
// no line for its bit.
const char *const extFlagText[32] =
{
  "Requires secure delete       (not impl)", "Preserve on undelete         (not impl)",
  "File is compressed           (not impl)", "All writes must be synchronous",
  "File is immutable", "File can only be appended", "do not dump file (dumputil)", "do not update access time",
  "Dirty compressed file        (not impl)", "File has compressed clusters (not impl)", "Don't compress this file",
  "Inode is encrypted", "Directory has hash-indexes", "AFS magic directory", "File data must be be journaled",
  "File tail should not be merged", "Dir data must be written synchronously", "Top of directory hierarchy (root)",
  "Huge file,", "Inode uses extents for allocation", nullptr, "Inode for a large extended attribute",
  "File has blocks past EOF (deprecated)", nullptr, "Inode is a Snapshot", nullptr, "Snapshot is being deleted",
  "Snapshot shrink has completed", "Inode has small INLINE data", "Create childeren with same project", nullptr,
  "Reserved for EXT4 library",
};

const char *extDirHeaderText =
  " Nr    InoLsn+index Creation/LastAccess Attr Modified / Filename             Filesize    Inode EA";
const char *extDirHeaderLine =
  " ===== ==========-= =================== ==== =================== ==================== ======== ==";

const char *fileType2String(BYTE t)
{
  static const char *const texts[] = {"ZERO", "file", " dir", "chrd", "blkd", "fifo", "sock", "SYML"};

  return (t < 8) ? texts[t] : texts[0];
}

// Given as switched off, "-x-".
BOOL optionOff(ULONG code)
{
  // An absent option does not count as off, so behaviour that tests this stays on by default, such
  // as building the sector list in qrnExtShowDirectory.
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// The creation time and the extra time words lie past the first 128 bytes of a record, so callers
// test this before they use those fields.
BOOL large()
{
  return ext->inodeSize > 128;
}

ULN64 allocatedBytes(const S_EXT_INODE *in)
{
  ULN64 blocks = ((ULN64)in->i_blocks_high << 32) | in->i_blocks_lo;
  // The unit depends on both the volume feature and the inode's own flag. A count of 8 is 8 * 512
  // = 4096 bytes, but with both set and 4096-byte blocks it is 32768 bytes.
  BOOL  huge   = (ext->sup->s_feature_ro_compat & 0x8) && (in->i_flags & 0x40000);

  return huge ? blocks * ext->blockSize : blocks * 512;
}

void sizeLine(const char *lead, ULN64 bytes)
{
  qrnSz64Byte(lead, bytes, " = ");
  qrnUllDot20("", bytes, " bytes\n");
}

ULONG inodeRecord(const S_EXT_INODE *in, ULN64 lsn, ULONG index)
{
  char  text[128] = "";
  char  name[QRN_MAXPATH];
  ULONG parent;
  BOOL  verbose = (OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr);
  ULONG rc      = rc_ok;

  OvPrint("Hard Links Count  : %10u            Generation : %u\n", (USHORT)in->i_links_count, (ULONG)in->i_generation);
  qrnPosixUidGidPrint(((ULONG)in->i_uid_high << 16) | in->i_uid, ((ULONG)in->i_gid_high << 16) | in->i_gid);
  OvPrint("File Mode   (%03o) : %s\n", in->i_mode & 0777, qrnPosixMode2String(in->i_mode, 10, text));
  if (qrnExtResolveInodeName(lsn, index, in, &parent, name))
  {
    char  path[QRN_MAXPATH];
    ULONG root;

    if (parent != 0xFFFFFFFF)
    {
      OvPrint("Parent   Inode nr : 0x%8.8x\n", parent);
    }
    if (name[0] != 0)
    {
      char shown[QRN_MAXPATH * 3];

      OvPrint("1st link Filename : %s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), name, strlen(name), OV_NAME_UTF8),
              ansi[OV_ANSI_RESET]);
    }
    if (qrnExtFindRootInode(qrnExtLsnIndex2Inode(lsn, index), path, &root))
    {
      char shown[QRN_MAXPATH * 3];

      OvPrint("Filename fullpath : %s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), path, strlen(path), OV_NAME_UTF8),
              ansi[OV_ANSI_RESET]);
    }
  }
  if (in->i_flags != 0)
  {
    OvPrint("Inode Flag value  : 0x%8.8x\n", (ULONG)in->i_flags);
    for (ULONG b = 0; b < 32; b++)
    {
      if ((in->i_flags & (1U << b)) && (extFlagText[b] != nullptr))
      {
        OvPrint("Inode Flag value  : 0x%8.8x = %s\n", 1U << b, extFlagText[b]);
      }
    }
  }
  ULN64 size  = qrnExtInodeSize(in);
  ULN64 alloc = allocatedBytes(in);

  sizeLine("File size (exact) : ", size);
  sizeLine("Allocated  size   : ", alloc);
  if (large())
  {
    USHORT x = in->i_extra_isize;

    // The extra area starts after the 128 base bytes, so in a 256-byte record more than 128 extra
    // bytes cannot fit and the value changes colour. An extra size of 32 is reported as 160 in
    // total.
    OvPrint("Inode extra size  : 0x%s%4.4hx%s     = %hu for a total of %hu bytes\n",
            ansi[(x > ext->inodeSize - 128) ? 12 : 10], x, ansi[OV_ANSI_RESET], x, (USHORT)(x + 128));
    OvPrint("File Create  time : %s\n", qrnExtTime2str(in->i_crtime, in->i_crtime_extra, text));
  }
  // The times go out in separate OvPrint calls because they share the text buffer; two conversions
  // in one call would print the same string twice.
  OvPrint("Last Access  time : %s", qrnExtTime2str(in->i_atime, large() ? in->i_atime_extra : 0, text));
  OvPrint(" Inode Last Change : %s\n", qrnExtTime2str(in->i_ctime, large() ? in->i_ctime_extra : 0, text));
  OvPrint("Last Modify  time : %s", qrnExtTime2str(in->i_mtime, large() ? in->i_mtime_extra : 0, text));
  if (in->i_dtime != 0)
  {
    OvPrint(" File deleted time : %s", qrnExtTime2str(in->i_dtime, 0, text));
  }
  BOOL        extents = (in->i_flags & EXT_FL_EXTENTS) != 0;
  // Inline data is tested first, as it wins over the extents flag. The extent header is read only
  // with that flag set, since i_block holds something else without it; a depth of 0 means the
  // extents sit in the inode itself.
  const char *how     = qrnExtInodeInline(in) ? "INLINE DATA"
                      : !extents ? "BLOCK-INDIRECT-MAP"
                      : (((const S_EXT_EXTENT_HEADER *)in->i_block.raw)->eh_depth != 0) ? "EXTENT-TREE INDEX"
                                                                                         : "EXTENT-TREE LEAF";

  OvPrint("\n\nAllocation using  : %s\n", how);
  if (verbose)
  {
    OvDisplHexDump(in->i_block.raw, 60);
  }
  // Less than one block allocated means there is no block list to map, so this branch shows what
  // the inode itself holds and returns without the allocation check.
  if (alloc < ext->blockSize)
  {
    OvPrint("Data allocation   : ");
    if (size == 0)
    {
      OvPrint("None, and ZERO size (empty file)\n");
    }
    else if (qrnExtInodeInline(in))
    {
      // The data itself, as the save and the folder walks take it.
      std::vector<BYTE> held;
      ULONG             r = qrnExtInlineData(lsn, index, in, &held);

      OvPrint("INLINE in the inode, %llu of %llu bytes held (i_block and system.data)%s:\n",
              (unsigned long long)std::min<ULN64>(held.size(), size), (unsigned long long)size,
              (r == rc_invalid_data) ? ", system.data lies outside the record" : "");
      OvDisplHexDump(held.data(), (ULONG)std::min<ULN64>(held.size(), size));
    }
    else if ((in->i_mode & 0xA000) == 0xA000)
    {
      // A short link target is kept in i_block in place of block numbers. The precision of 59
      // stops the print inside the 60-byte field even when no terminating zero is present.
      OvPrint("SYMLINK  : '%s%.59s%s'\n", ansi[14], (const char *)in->i_block.raw, ansi[OV_ANSI_RESET]);
    }
    else if (size > 59)
    {
      OvPrint("None, with a significant filesize! Allocation-area:\n");
      OvDisplHexDump(in->i_block.raw, 60);
    }
    else
    {
      OvPrint("None, with a small filesize, possibly INLINED data:\n");
      OvDisplHexDump(in->i_block.raw, 60);
    }
    return rc_ok;
  }
  // Zeroed at the start so the failure path can free the three lists whatever the call below has
  // filled in. On success m1 and m2 are freed once displayed, while data is needed to the end.
  QRNISPACE data = {};
  QRNISPACE m1   = {};
  QRNISPACE m2   = {};

  if ((rc = qrnExtInodeData2Space(in, &data, &m1, &m2, nullptr, qrnExtLsnIndex2Inode(lsn, index))) != rc_ok)
  {
    OvPrint("Data allocation   : type or structure contents are inconsistent!\n");
    OvFreeMemory(data.space);
    OvFreeMemory(m1.space);
    OvFreeMemory(m2.space);
    return rc;
  }
  if (verbose && (m1.chunks != 0))
  {
    OvPrint("First-level/leaf meta-blocks used for allocation:\n");
    (void)qrnSspaceDisplay(265, m1.chunks, m1.space);
  }
  if (verbose && (m2.chunks != 0))
  {
    OvPrint("Second-level/index meta-blocks used for allocation:\n");
    (void)qrnSspaceDisplay(265, m2.chunks, m2.space);
  }
  OvFreeMemory(m1.space);
  OvFreeMemory(m2.space);
  ULN64 total   = 0;
  ULN64 failing = 0;

  // The result becomes the return value, so a failed check reaches the caller, but the block list
  // is still displayed and a directory's list is still kept.
  rc = qrnExtSpaceCheckAlloc(data.chunks, data.space, FALSE, "", &total, &failing, nullptr);
  OvPrint("\n Allocation Check : ");
  if (rc == rc_psn_limit)
  {
    OvPrint("%sERROR%s, sector nrs are too large!\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  else if (rc != rc_ok)
  {
    OvPrint("%sFAIL%s     ", ansi[12], ansi[OV_ANSI_RESET]);
    qrnX10("failing sectors : ", failing, nullptr, "\n");
  }
  else
  {
    OvPrint("%sOK%s%s\n", ansi[10], ansi[OV_ANSI_RESET],
            qrnExtIsDir(in) ? "" : "         Saveto/Recover/Undelete of filedata is possible");
  }
  // Longer lists get another display mode: 40 chunks take 409, or 283 with -v. Option X then has
  // three states: absent adds 4, switched on adds 4 and sets 0x20, switched off leaves the mode as
  // chosen. None of the base values contains those bits, so the addition cannot carry.
  ULONG mode = (data.chunks <= 1) ? 265 : (data.chunks <= 32) ? 281 : verbose ? 283 : 409;

  if (!optionOff('X'))
  {
    mode += 4;
  }
  if (OvaOptionYes(OVA_SEL_CURRENT, 'X'))
  {
    mode |= 0x20;
  }
  (void)qrnSspaceDisplay(mode, data.chunks, data.space);
  if (qrnExtIsDir(in))
  {
    // Ownership of the list moves to ext: the list of the directory shown before is released
    // first, and data.space is cleared so the free below does not release what ext now points to.
    OvFreeMemory(ext->dirSpace);
    ext->dirSpace  = data.space;
    ext->dirChunks = data.chunks;
    data.space     = nullptr;
  }
  OvFreeMemory(data.space);
  return rc;
}
}  // namespace

// The buffer must hold 128 bytes and is also the return value, so the call can stand inside a
// print. Times come out in UTC. Zero, or a value gmtime_r rejects, is shown as raw hex: 0 and 0
// give -00000000-00000000-, which has 19 characters like a formatted date and keeps the listing
// columns aligned.
char *qrnExtTime2str(ULONG seconds, ULONG extra, char *buffer)
{
  time_t    t = (time_t)seconds;
  struct tm tm;

  if ((seconds != 0) && (gmtime_r(&t, &tm) != nullptr))
  {
    strftime(buffer, 128, "%Y-%m-%d %H:%M:%S", &tm);
  }
  else
  {
    snprintf(buffer, 128, "-%8.8x-%8.8x-", seconds, extra);
  }
  return buffer;
}

ULONG qrnExtShowInodeRecord(const BYTE *sector, ULN64 lsn, ULONG index)
{
  USHORT      bps = qrnExtBps();
  S_EXT_INODE in  = {};

  // Keeps the record inside the sector buffer: with 512-byte sectors and 256-byte inodes, indexes
  // 0 and 1 pass. The test for zero must come first because the last test divides by the size.
  if ((ext->inodeSize == 0) || (ext->inodeSize > bps) || (index >= bps / ext->inodeSize))
  {
    return rc_value_error;
  }
  const BYTE *at = sector + index * ext->inodeSize;
  BOOL        zero = TRUE;

  for (ULONG i = 0; (i < ext->inodeSize) && zero; i++)
  {
    zero = (at[i] == 0);
  }
  if (zero)
  {
    OvPrint("\nThe Inode contents is all ZERO, unused inode record ...\n");
    return rc_ok;
  }
  // A record shorter than the structure leaves the rest of it at zero, and a longer one is cut to
  // fit.
  memcpy(&in, at, (ext->inodeSize < sizeof(in)) ? ext->inodeSize : sizeof(in));
  return inodeRecord(&in, lsn, index);
}

ULONG qrnExtReadDisplayInode(ULN64 lsn, ULN64 info)
{
  ULONG  index = qrnExtInfoIndex(info);
  USHORT bps = qrnExtBps();
  ULONG  n   = qrnExtLsnIndex2Inode(lsn, index);
  ULONG  rc;

  if (n == 0)
  {
    return rc_pending;
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, bps);

  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec)) != rc_ok)
  {
    qrnX10("\nError reading sector : ", lsn, ansi[12], "\n");
    OvFreeMemory(sec);
    return rc;
  }
  OvPrint("Calculated Inode# : 0x%8.8x = %10u for sect : 0x%s%12.12llx%s index: %s%hhu%s\n", n, n, ansi[14],
          (unsigned long long)lsn, ansi[OV_ANSI_RESET], ansi[14], (BYTE)index, ansi[OV_ANSI_RESET]);
  rc = qrnExtShowInodeRecord(sec, lsn, index);
  nav.this_    = lsn;
  nav.thisInfo = (USHORT)(info | EXT_INFO_INODE);      // a hard link stays the name it was reached by
  OvFreeMemory(sec);
  return rc;
}

ULONG qrnExtDisplayLsnInfo(ULN64 lsn, ULN64 info, char *, void *)
{
  // Bit 0x8000 marks info as an inode reference, with the record index below it: 0x8003 is index 3
  // in that sector. qrnExtShowDirectory builds its list entries the same way.
  if ((info & 0x8000) == 0)
  {
    return rc_pending;
  }
  nav.xtra = lsn;
  return qrnExtReadDisplayInode(lsn, info);
}

ULONG qrnExtShowDirectory(ULN64 lsn)
{
  BOOL     list   = !optionOff('l');
  ULONG    spb    = ext->sectsPerBlock;
  ULONG    chunks = 1;
  S_SPACE  one    = {};
  S_SPACE *space  = &one;
  ULONG    shown  = 0;
  ULONG    rc     = rc_ok;
  char     text[128];

  if (spb == 0)
  {
    return rc_pending;
  }
  if (list)
  {
    (void)qrnInitList(0, "-f -P", "-d");
  }
  // A sector inside a block is rounded down to the block's start: with 8 sectors per block, volume
  // sector 83 gives block 10, and the range then begins at sector 80.
  ULN64 block = qrntAreaD2Part(qrntGetDefaultStore(), lsn) / spb;

  one.start = (LLONG)qrnExtBlockLsn(block);
  one.size  = spb;
  // The kept list is used only if it begins at exactly this sector, which ties it to the directory
  // inode shown before. Otherwise the single block is listed.
  if ((ext->dirChunks != 0) && (ext->dirSpace != nullptr) && ((ULN64)ext->dirSpace[0].start == lsn))
  {
    chunks = ext->dirChunks;
    space  = ext->dirSpace;
  }
  BYTE *first;

  if ((rc = qrnExtAllocReadBlk(block, 1, &first)) != rc_ok)
  {
    return rc;
  }
  // Recognises the root of a hash index by its layout: the . entry is 12 bytes long, the .. entry
  // takes the rest of the block (4084 of 4096), and the index info behind them has a zero word and
  // a length of 8. The listing itself does not depend on the outcome.
  if ((qrnLe16(first + 4) == 12) && (qrnLe16(first + 16) == ext->blockSize - 12) &&
      (qrnLe32(first + 24) == 0) && (first[29] == 8) && (first[31] == 0))
  {
    OvPrint("\n INDEX ROOT with %hhu leaf-nodes (DIR-blocks) plus %hhu interior NODE levels, hash: %hhu\n", first[34],
            first[30], first[28]);
  }
  OvFreeMemory(first);
  OvPrint("\n%s\n%s\n", extDirHeaderText, extDirHeaderLine);
  rc = qrnExtWalkDir(chunks, space, [&](const QRNEXTDIRENT &d) {
    const S_EXT_DIRENTRY *e = d.entry;
    S_EXT_INODE           in;
    USHORT                index;
    ULN64                 at = qrnExtInode2LsnIndex(e->inode, &index);
    ULONG                 r  = (at == QRN_NO_LSN) ? (ULONG)rc_st_mismatch : qrnExtGetInodeRecord(at, index, &in);

    // The inode's sector goes on the list before the read result is looked at, so an entry whose
    // record cannot be read is still on it.
    if (list && (at != QRN_NO_LSN))
    {
      (void)qrnAdd2List(at, 0x8000 | index);
    }
    if (r != rc_ok)
    {
      char shown[256 * 3 + 3];

      OvPrint("offset: %3u namelen:%3hu type:%d Inode:%8.8x name:'%s'\n", d.offset, (USHORT)d.nameLen,
              e->file_type, (ULONG)e->inode, OvNameText(shown, sizeof(shown), e->name, d.nameLen, OV_NAME_UTF8));
      rc = r;
      return FALSE;
    }
    const char *color = ansi[(shown % 2) ? 3 : 7];
    // Small inodes have no creation time, so the change time takes its place. It is also the
    // reference for the blanks below: modified and accessed times equal to it are left out.
    ULONG       cs    = large() ? in.i_crtime : in.i_ctime;
    ULONG       cx    = large() ? in.i_crtime_extra : 0;
    ULONG       mx    = large() ? in.i_mtime_extra : 0;
    ULONG       ax    = large() ? in.i_atime_extra : 0;
    ULN64       size  = qrnExtInodeSize(&in);
    char        num[64] = "";

    // Counting starts at 0, so with . and .. in front the third entry is the first real one. It
    // overrides the .. entry set just before, which remains the target when the directory has
    // nothing else.
    if ((shown == 1) || (shown == 2))
    {
      nav.down     = at;
      nav.downInfo = (USHORT)(0x8000 | index);
    }
    OvPrint("%s.%5.5u", color, shown);
    OvPrint("%s", qrntrX10(num, "", at, nullptr, ""));
    OvPrint("^%s%hx%s ", ansi[14], index, color);
    OvPrint("%s", qrnExtTime2str(cs, cx, text));
    OvPrint(" %s%s%s", ansi[11], fileType2String(e->file_type), color);
    if ((in.i_mtime != cs) || (mx != cx))
    {
      OvPrint(" %s", qrnExtTime2str(in.i_mtime, mx, text));
    }
    else
    {
      OvPrint("%20s", "");
    }
    if (size != 0)
    {
      num[0] = 0;
      OvPrint(" %s ", qrntrUllDot20(num, "", size, ""));
    }
    else
    {
      OvPrint("%22s", "");
    }
    OvPrint("%8x%s%s\n", (ULONG)e->inode, ansi[OV_ANSI_CLREOL],
            ((in.i_file_acl_lo != 0) || (in.i_file_acl_high != 0)) ? "*" : "");
    OvPrint(" \304\304\304\304\304\301\304");
    if ((in.i_atime == cs) && (ax == cx))
    {
      // Takes 31 columns, the same as the accessed text with its time and spaces, so the names
      // stay in one column.
      OvPrint(" %30.30s", "");
    }
    else
    {
      OvPrint(" %saccessed  %s%s ", ansi[OV_ANSI_RESET], qrnExtTime2str(in.i_atime, ax, text), color);
    }
    OvPrint("%s", qrnExtIsDir(&in) ? " D" : "  ");
    if ((in.i_mode & 0777) != 0)
    {
      OvPrint("%3ho ", (USHORT)(in.i_mode & 0777));
    }
    else
    {
      OvPrint("    ");
    }
    char shownName[256 * 3 + 3];

    OvPrint("%s%s%s\n", OvNameText(shownName, sizeof(shownName), e->name, d.nameLen, OV_NAME_UTF8),
            ansi[OV_ANSI_RESET], ansi[OV_ANSI_CLREOL]);
    shown++;
    return TRUE;
  });
  if (shown > 12)
  {
    OvPrint("%s\n%s\n", extDirHeaderLine, extDirHeaderText);
  }
  return rc;
}
