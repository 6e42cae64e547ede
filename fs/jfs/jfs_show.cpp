// JFS decoded displays: inode sectors, their directory entries and data
// extents, and the inode-allocation-group pages.
#include "fs/jfs/jfs_show.h"

#include "fs/jfs/jfs_cache.h"
#include "fs/jfs/jfs_check.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_space.h"
#include "fs/jfs/jfs_super.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "partition/allocdisp.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/eainfo.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Prints decoded JFS inodes, directory entries, B+tree pages and inode allocation group pages.
// qrnJfsShowSector routes by sector type: inodes are decoded from the caller's sector, while tree
// and allocation group pages are read again whole. A directory's inline root and a dtree page both
// end in qrnJfsDirEntries, and file extents, whether from an inode or an xtree page, end in
// jfsShowSpace. The displays take their geometry from the shared jfs state and leave related
// sector numbers in nav (up, down, xtra) for the user's next step, so the order in which they set
// those fields matters.
static const char jfsDirHeaderText[] =
  " Nr     Inode-Lsn Creation/LastAccess Attr Modified / Filename             Filesize    Inode  EA's";
static const char jfsDirHeaderLine[] =
  " ===== ========== =================== ==== =================== ==================== ======== =====";
static const char jfsBtsHeaderText[] = " Nr    BtrPageLsn  Block-nr  Split-point name (abbreviation)";
static const char jfsBtsHeaderLine[] = " ===== ========== ========== ===============================";

// Falls back to 8 sectors per block while the geometry is still zero, so block numbers can be
// scaled and the extent length test in jfsIagPage does not divide by zero.
static ULONG jfsSpb()
{
  return (jfs->sectsPerBlock != 0) ? jfs->sectsPerBlock : 8;
}

// An option that was not given makes both this and jfsOptNo FALSE. A caller therefore picks its
// default by which of the two it asks: jfsOpt for off by default, !jfsOptNo for on by default.
static BOOL jfsOpt(char code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && OvaOptionYes(OVA_SEL_CURRENT, code);
}

static BOOL jfsOptNo(char code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// The attribute letters A S H R of the OS/2 attribute byte.
static const char *jfsAttrText(ULONG mode, char *text)
{
  // The attribute byte sits in the mode from bit 25 up: a mode of 0x42000000 shifts down to 0x21,
  // which gives "A--R".
  BYTE a = (BYTE)(mode >> 25);

  snprintf(text, 8, "%c%c%c%c", (a & 0x20) ? 'A' : '-', (a & 0x04) ? 'S' : '-', (a & 0x02) ? 'H' : '-',
           (a & 0x01) ? 'R' : '-');
  return text;
}

// The table holds one-based slot numbers in display order, so entry e lies at slot + 32 * (e - 1).
// A split point takes one output line and a file entry two. Only entry 0 sets nav.down, and an
// abort by the user ends the loop but still frees the inode buffer.
void qrnJfsDirEntries(BYTE *slot, ULONG maxslot, const BYTE *sTable, ULONG count, ULONG flags)
{
  S_JINODE *ino = (S_JINODE *)OvAllocMemory(1, 512);
  BOOL      bts = (flags & 0x100) != 0;
  ULONG     listed = 0;

  if (ino == nullptr)
  {
    return;
  }
  if (flags & 0x001)
  {
    OvPrint("\n%s\n%s\n", bts ? jfsBtsHeaderText : jfsDirHeaderText, bts ? jfsBtsHeaderLine : jfsDirHeaderLine);
  }
  if (flags & 0x010)
  {
    (void)qrnInitList(0, "-f -P", "-d");
  }
  for (ULONG i = 0; (i < count) && !OvAbort(); i++)
  {
    ULONG e = sTable[i];
    char  name[3 * 256 + 1] = "";
    char  text[64] = "";

    // Slot numbers come from disk. Zero would wrap in e - 1, and a number above maxslot would
    // address memory behind the slots, so both are skipped; with the 8 slots of an inode root, 9
    // is already out.
    if ((e < 1) || (e > maxslot))
    {
      continue;
    }
    listed++;
    if (bts)
    {
      // A split point's slot starts with the extent descriptor of its child page. Its block number
      // is scaled to sectors: block 0x100 with 8 sectors per block is sector 0x800.
      const S_PXD *p   = (const S_PXD *)(slot + 32 * (e - 1));
      ULN64        lsn = jfsPxdAddr(*p) * jfsSpb();

      (void)qrnJfsBtspNameAppend(slot, name, sizeof(name), e - 1, maxslot);
      OvPrint(".%5.5u %s 0x%8.8llx %s\n", i, qrntrX10(text, "", lsn, (i == 0) ? ansi[10] : "", ""),
              (unsigned long long)jfsPxdAddr(*p), name);
      if (i == 0)
      {
        nav.down = lsn;
      }
      if (flags & 0x010)
      {
        (void)qrnAdd2List(lsn, 0);
      }
      continue;
    }
    ULONG number;

    // A leaf slot starts with the 4-byte inode number; copying it out avoids an unaligned access.
    memcpy(&number, slot + 32 * (e - 1), 4);
    ULN64 lsn  = qrnJfsInode2Lsn(number, &jfs->fs1Imap);
    BOOL  have = FALSE;

    memset(ino, 0, 512);
    // 0 and all ones are not taken as inode sectors. Without a successful read, have stays FALSE:
    // the entry still gets its number and name, but times, size, attributes and EA size stay
    // blank.
    if ((flags & 0x200) && (lsn != 0) && (lsn != ~0ULL))
    {
      have = (qrnJfsReadInodeSector(lsn, (BYTE *)ino, FALSE) == rc_ok);
    }
    if (i == 0)
    {
      nav.down = lsn;
    }
    (void)qrnJfsFileNameAppend(slot, name, sizeof(name), e - 1, maxslot);
    char created[128] = "";
    char modified[128] = "";
    char accessed[128] = "";
    char attr[8] = "    ";
    char size[64] = "";

    if (have)
    {
      (void)qrnJfsTime2str(&ino->otime, created);
      (void)qrnJfsTime2str(&ino->mtime, modified);
      (void)qrnJfsTime2str(&ino->atime, accessed);
      (void)jfsAttrText(ino->mode, attr);
    }
    OvPrint("%s.%5.5u%c%s %-19s %s ", "", i, 0xDA, qrntrX10(text, "", lsn, (i == 0) ? ansi[14] : "", ""), created,
            attr);
    // The modify time is printed only when its seconds differ from the creation time, and the
    // access time below follows the same rule, so an untouched file shows one date.
    OvPrint("%-19s ", (have && (ino->mtime.seconds != ino->otime.seconds)) ? modified : "");
    if (have && ((ino->size != 0) || (ino->nblocks != 0)))
    {
      char dots[64] = "";

      snprintf(size, sizeof(size), "%s", qrntrUllDot20(dots, "", ino->size, ""));
    }
    OvPrint("%20.20s %8x", size, number);
    if (have && (ino->ea.size != 0))
    {
      OvPrint(" %5u\n", (ULONG)ino->ea.size);
    }
    else
    {
      OvPrint("\n");
    }
    // Either the file type in the mode or bit 0x20000000 marks a directory. That bit is 0x10 of
    // the byte jfsAttrText shifts down, the FAT directory attribute.
    BOOL dir = have && (((ino->mode & JFS_MODE_TYPE) == JFS_MODE_DIR) || (ino->mode & 0x20000000));

    OvPrint(" %c%c%c%c%c%c%c", 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC1, 0xC4);
    if (!have || (ino->atime.seconds == ino->otime.seconds))
    {
      OvPrint(" %28.28s", "");
    }
    else
    {
      OvPrint(" %saccessed%s %s ", ansi[14], ansi[OV_ANSI_RESET], accessed);
    }
    OvPrint("%s", dir ? " D" : "  ");
    if (have && ((ino->mode & 0777) != 0))
    {
      OvPrint("%3o ", ino->mode & 0777);
    }
    else
    {
      OvPrint("    ");
    }
    OvPrint("%s%s%s\n", dir ? ansi[11] : ansi[15], name, ansi[OV_ANSI_RESET]);
    if (flags & 0x010)
    {
      (void)qrnAdd2List(lsn, 0);
    }
  }
  // Only entries that passed the slot range test are counted, so skipped ones do not bring the
  // header back. The repeat prints the ruler before the titles, mirroring the top.
  if ((flags & 0x002) && (listed > 12))
  {
    OvPrint("%s\n%s\n", bts ? jfsBtsHeaderLine : jfsDirHeaderLine, bts ? jfsBtsHeaderText : jfsDirHeaderText);
  }
  OvFreeMemory(ino);
}

// Entries go into the SN list unless option 'l' is answered no. An internal node adds 0x100, so
// without options it gives 0x313; the 0x200 in it has no effect there, as split points are
// finished before the inode read.
static ULONG jfsListFlags(BOOL internal)
{
  return (jfsOptNo('l') ? 0x203 : 0x213) | (internal ? 0x100 : 0);
}

// Builds the display flags from the chunk count and the options. Without options, 40 chunks give
// 0x109 | 0x10 | 0x80 | 0x04 = 0x19D; 'v' swaps the 0x80 for 0x02, and 'X' answered yes adds 0x20,
// answered no removes 0x04.
static void jfsShowSpace(ULONG chunks, const S_SPACE *space)
{
  ULONG flags = 0x109;

  if (chunks > 1)
  {
    flags |= 0x10;
  }
  if (chunks > 32)
  {
    flags |= jfsOpt('v') ? 0x02 : 0x80;
  }
  if (!jfsOptNo('X'))
  {
    flags |= 0x04;
  }
  if (jfsOpt('X'))
  {
    flags |= 0x20;
  }
  (void)qrnSspaceDisplay(flags, chunks, space);
}

// The data extents of a file inode, checked against the block map.
static void jfsInodeData(const S_JINODE *ino, BYTE type)
{
  QRNISPACE is = {};

  // nextindex counts from 2, because the first two entry positions belong to the header: 5 means
  // three extents, and anything below 3 means none.
  if (ino->xtroot.nextindex < 3)
  {
    OvPrint("Data file extents : ZERO (empty file)\n");
    return;
  }
  if (qrnJfsInodeData2Space(ino, 0, &is, nullptr, nullptr) != rc_ok)
  {
    OvPrint("Data allocation   : type or structure contents are inconsistent!\n");
    OvDisplHexDump((const BYTE *)ino + 240, 64);
    qrnJfsFreeSpace(&is);
    return;
  }
  BOOL  deleted = (type == 'z') || (type == 'y') || (type == 'u');
  ULN64 bs      = ((jfs->sup != nullptr) && (jfs->sup->blockSize != 0)) ? jfs->sup->blockSize : 512ULL * jfsSpb();
  // The file size rounded up to whole blocks, in sectors: 5000 bytes with 4096-byte blocks are 2
  // blocks, or 16 sectors. The check below gets at least 1, even for a size of zero.
  ULN64 max     = (ino->size + bs - 1) / bs * jfsSpb();
  ULN64 sectors = 0;
  ULN64 failing = 0;
  ULONG rc      = qrnJfsSpaceCheckAlloc(is.chunks, is.space, deleted, "", std::max<ULN64>(max, 1), &sectors, &failing);

  OvPrint("\n Allocation Check : ");
  if (rc == rc_psn_limit)
  {
    OvPrint("%sERROR%s, sector nrs are too large!\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  else if (rc == rc_invalid_data)
  {
    OvPrint("%sFAIL%s     failing sectors : %llu of %llu\n", ansi[12], ansi[OV_ANSI_RESET], (unsigned long long)failing,
            (unsigned long long)sectors);
  }
  else
  {
    // The hint about recovering file data is given only for types 'f' and 'z'; other types that
    // pass get a bare OK.
    OvPrint("%sOK%s%s\n", ansi[10], ansi[OV_ANSI_RESET],
            ((type == 'f') || (type == 'z')) ? "         Saveto/Recover/Undelete of filedata is possible" : "");
  }
  // The extents are listed whatever the check found, and the space is freed only after that.
  jfsShowSpace(is.chunks, is.space);
  qrnJfsFreeSpace(&is);
}

static void jfsInodeSec(ULN64 lsn, BYTE type, const S_JINODE *ino)
{
  char  text[512];
  char  t2[128];
  // The inode stamp has seconds only, so it is wrapped with zero nanoseconds to go through the
  // common time text.
  JTIME stamp = {ino->inoStamp, 0};

  // The inode itself is the first choice for going up; a parent found further down replaces it.
  nav.up = lsn;
  OvPrint("Fileset  InoStamp : 0x%8.8x = %s\n", (ULONG)ino->inoStamp, qrnJfsTime2str(&stamp, text));
  OvPrint("Inode self number : 0x%8.8x = ", (ULONG)ino->number);
  // Inode numbers repeat between filesets, so both fields are needed: number 2 is the root only in
  // fileset 16.
  if ((ino->number == 2) && (ino->fileset == 16))
  {
    OvPrint("%s%-2u  (%sroot%s)", "", (ULONG)ino->number, ansi[14], ansi[OV_ANSI_RESET]);
  }
  else if ((ino->number == 16) && (ino->fileset == 1))
  {
    OvPrint("%s%-2u (%sSuper%s)  ", "", (ULONG)ino->number, ansi[14], ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("%s%-10u", "", (ULONG)ino->number);
  }
  OvPrint("  FileSet : 0x%2.2x  Generation : %u\n", (ULONG)ino->fileset, (ULONG)ino->gen);
  qrnPosixUidGidPrint(ino->uid, ino->gid);
  OvPrint("File Mode   (%03o) : %s\n", ino->mode & 0x1FF, qrnPosixMode2String(ino->mode, 512, text));
  // The buffer still holds the mode string just printed, so it is emptied before qrntrFatAttrib
  // gets it.
  text[0] = 0;
  OvPrint("FAT style Attrib. : %s%s%s    ", ansi[14], qrntrFatAttrib(text, (BYTE)(ino->mode >> 25)), ansi[OV_ANSI_RESET]);
  OvPrint("                 Inode Links : %u   %s\n", (ULONG)ino->nlink,
          ((ino->nlink == 0) && (ino->fileset == 16)) ? "(Deleted)" : "");
  if (ino->fileset == 16)
  {
    // The preset value means no parent found. Parent and name are tested separately, because a
    // parent can be known when the name is not.
    ULONG parent = 0xFFFFFFFF;
    char  name[3 * 256 + 40] = "";

    if (!qrnJfsInodeName(lsn, ino, type, &parent, name))
    {
      name[0] = 0;                              // a made-up name is not shown
    }
    if (parent != 0xFFFFFFFF)
    {
      OvPrint("Parent   Inode nr : 0x%8.8x\n", parent);
      nav.up = qrnJfsInode2Lsn(parent, &jfs->fs1Imap);
    }
    if (name[0] != 0)
    {
      char shown[sizeof(name) * 2];

      OvPrint("1st link Filename : %s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), name, strlen(name), OV_NAME_UTF8),
              ansi[OV_ANSI_RESET]);
    }
    char  path[QRN_MAXPATH];
    ULN64 root;

    if (qrnJfsFindRootInode(lsn, path, &root))
    {
      char shown[QRN_MAXPATH * 3];

      OvPrint("Filename fullpath : %s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), path, strlen(path), OV_NAME_UTF8),
              ansi[OV_ANSI_RESET]);
    }
  }
  char dots[64] = "";

  OvPrint("File size (exact) : 0x%12.12llx = %s bytes", (unsigned long long)ino->size,
          qrntrUllDot20(dots, "", ino->size, ""));
  if (ino->nblocks == 0)
  {
    // A file without blocks is empty at size 0 and marked resident up to 256 bytes; a larger size
    // without blocks gets no remark.
    OvPrint("%s", (ino->size == 0) ? "   (Empty file)" : ((ino->size <= 256) ? "   (Resident)" : ""));
  }
  OvPrint("\n");
  ULN64 bs = ((jfs->sup != nullptr) && (jfs->sup->blockSize != 0)) ? jfs->sup->blockSize : 512ULL * jfsSpb();
  text[0] = 0;
  OvPrint("%s\n", qrntr64XiB(text, "Allocated  size   : ", ino->nblocks * bs, ""));
  if (ino->ea.size != 0)
  {
    OvPrint("Attribute EA Size : 0x%8.8x = %10u   Flags  : 0x%2.2hx %2.2hx %2.2hx %2.2hx\n", (ULONG)ino->ea.size,
            (ULONG)ino->ea.size, ino->ea.flag, ino->ea.rsrvd[0], ino->ea.rsrvd[1], ino->ea.rsrvd[2]);
    if (ino->ea.flag & JFS_DXD_INLINE)
    {
      ULONG size;

      memcpy(&size, (const BYTE *)ino + 384, 4);
      // An inline EA list has its length at offset 384 and is shown from 388. The length comes
      // from disk and is cut to 124 bytes, which is where the 512-byte inode ends.
      qrnEaBlockDisplay("EA  internal data : ", (const BYTE *)ino + 388, std::min<ULONG>(size, 512 - 388));
    }
    else
    {
      qrnSpxd("EA  external  @Bl : ", jfsSpb(), &ino->ea.loc, "\n");
      nav.xtra = jfsPxdAddr(ino->ea.loc) * jfsSpb();
    }
  }
  if ((ino->acl.size != 0) && (jfsPxdLen(ino->acl.loc) != 0))
  {
    OvPrint("Inode ACL   size  : 0x%8.8x = %10u   Flags: 0x%2.2hx %2.2hx %2.2hx %2.2hx\n", (ULONG)ino->acl.size,
            (ULONG)ino->acl.size, ino->acl.flag, ino->acl.rsrvd[0], ino->acl.rsrvd[1], ino->acl.rsrvd[2]);
    qrnSpxd("ACL external  @Bl : ", jfsSpb(), &ino->acl.loc, "\n");
    // This runs after the EA part, so with both an external EA and an ACL, nav.xtra ends up at the
    // ACL.
    nav.xtra = jfsPxdAddr(ino->acl.loc) * jfsSpb();
  }
  qrnSpxd("Inode extent  @Bl : ", jfsSpb(), &ino->ixpxd, "\n");
  OvPrint("Last Access time  : %s", qrnJfsTime2str(&ino->atime, text));
  OvPrint(" Last Inode Change : %s\n", qrnJfsTime2str(&ino->ctime, t2));
  OvPrint("Last Modify time  : %s", qrnJfsTime2str(&ino->mtime, text));
  OvPrint(" File Create time  : %s\n", qrnJfsTime2str(&ino->otime, t2));
  // The flag byte follows the two 8-byte fields at the start of the tree root. A value of 0x83
  // reads "Btree Root + Leaf nodes", and bit 0x08 adds the corrupt mark.
  BYTE flag = ino->btroot[16];

  text[0] = 0;
  if (flag & 0x80) strcat(text, "Btree ");
  if (flag & 0x01) strcat(text, "Root + ");
  if (flag & 0x02) strcat(text, "Leaf nodes ");
  if (flag & 0x04) strcat(text, "Internal nodes");
  if (flag & 0x40) strcat(text, "Inline ");
  if (flag & 0x20) strcat(text, "Extent ");
  if (flag & 0x10) strcat(text, "File Inode ");
  if (flag & 0x08)
  {
    snprintf(text + strlen(text), sizeof(text) - strlen(text), "%sCorrupt!%s", ansi[12], ansi[OV_ANSI_RESET]);
  }
  if ((type == 'D') || (type == 'y'))
  {
    // qrnJfsDirEntries takes a writable slot pointer, so it works on a copy of the caller's
    // constant inode. The count is cut to the root's 8 slots when nextindex is larger.
    S_JINODE copy = *ino;

    OvPrint("Description for a : %s %s%s\n", "Directory   ", text, "");
    qrnJfsDirEntries((BYTE *)copy.dtroot.slot, 8, copy.dtroot.stbl, std::min<ULONG>(copy.dtroot.nextindex, 8),
                     jfsListFlags((flag & JFS_BT_INTERNAL) != 0));
    // Directories stop here, since their root holds entries and not data extents.
    return;
  }
  OvPrint("Description for a : %s %s%s\n", (ino->fileset == 16) ? "Regular File" : "Aggreg Inode", text, "");
  jfsInodeData(ino, type);
}

static void jfsIagPage(ULN64 lsn, const S_IAG *iag)
{
  ULONG ext[4], inos[4], used = 0, inodes = 0;

  OvPrint("Alloc Group   @Bl : 0x%8.8lx  sector LSN : 0x%8.8llx  IAG number : %u\n", (unsigned long)iag->agStart,
          (unsigned long long)(iag->agStart * jfsSpb()), (ULONG)iag->iagNum);
  (void)qrnJfsIagMkSummary(iag, ext, inos, &used, &inodes);
  // Free counts worked out from the extents in use, for comparison with the stored ones. With 128
  // extents of 32 inodes, 3 extents and 70 inodes in use leave 125 free extents and 96 - 70 = 26
  // free inodes.
  ULONG freeExt = JFS_IAG_EXTENTS - used;
  ULONG freeIno = JFS_INODE_EXTENT * used - inodes;

  // The stored and calculated bitmaps appear only on option 'v', for an IAG number outside the
  // inode map, or when a stored free count differs from the calculated one; otherwise the display
  // stays short.
  if (jfsOpt('v') || (iag->iagNum >= jfs->fs1Imap.chunks) || (iag->nfreeexts != freeExt) || (iag->nfreeinos != freeIno))
  {
    OvPrint("FreeList pointers : 0x%8.8x, 0x%8.8x,  0x%8.8x, 0x%8.8x, 0x%8.8x\n", (ULONG)iag->inoFreeFwd,
            (ULONG)iag->inoFreeBack, (ULONG)iag->extFreeFwd, (ULONG)iag->extFreeBack, (ULONG)iag->iagFree);
    // Prints four words with the lowest byte first, so 0x80000001 shows as 01 00 00 80. The
    // parameter is generic so that both the page's fields and the local arrays can be passed.
    auto words = [](const char *lead, const auto *w)
    {
      OvPrint("%s", lead);
      for (ULONG i = 0; i < 4; i++)
      {
        OvPrint(" %2.2x %2.2x %2.2x %2.2x", w[i] & 0xFF, (w[i] >> 8) & 0xFF, (w[i] >> 16) & 0xFF, w[i] >> 24);
      }
    };
    words("Inode status @x20 :", iag->inoSmap);
    words("\nCalculated Status :", inos);
    words("\nExtent Alloc @x30 :", iag->extSmap);
    words("\nCalculated Alloc  :", ext);
    OvPrint("\nCalc free Extents : 0x%4.4x = %3u, used %u    Inodes : 0x%4.4x = %4u, used %u\n", freeExt, freeExt,
            used, freeIno, freeIno, inodes);
  }
  // The stored free inodes cover allocated extents only, so the inodes of free extents are taken
  // off as well: 4096 - 32 * 125 - 26 = 70 used.
  OvPrint("IAG  free Extents : 0x%4.4x = %3u, used %u    Inodes : 0x%4.4x = %4u, used %u\n", (ULONG)iag->nfreeexts,
          (ULONG)iag->nfreeexts, JFS_IAG_EXTENTS - iag->nfreeexts, (ULONG)iag->nfreeinos, (ULONG)iag->nfreeinos,
          JFS_IAG_INODES - JFS_INODE_EXTENT * iag->nfreeexts - iag->nfreeinos);
  QrnSpaceBuilder extents;
  const S_SPACE   none = {};

  for (ULONG e = 0; e < JFS_IAG_EXTENTS; e++)
  {
    ULN64 at = jfsPxdAddr(iag->inoext[e]) * jfsSpb();

    // Bitmaps run from the highest bit down: extent 33 is 0x40000000 of word 1. An extent is
    // listed only if its bit is set, its address is non-zero and inside the volume, and its length
    // is that of a full inode extent.
    if ((iag->extSmap[e / 32] & (0x80000000U >> (e % 32))) && (at != 0) && (at < jfs->sectors) &&
        (jfsPxdLen(iag->inoext[e]) == JFS_INODE_EXTENT / jfsSpb()))
    {
      extents.append({(LLONG)at, JFS_INODE_EXTENT, 0, 0});
    }
  }
  ULONG n = (ULONG)extents.chunks().size();

  // an IAG without extents shows the empty table, not a resident space
  (void)qrnSspaceDisplay((n > 1) ? 0x119 : 0x109, n, extents.empty() ? &none : extents.chunks().data());
  (void)lsn;
}

// Self, next and previous of a B+tree page header.
static void jfsPageLinks(const char *lead, const BYTE *page)
{
  ULN64 next;
  ULN64 prev;

  // Xtree and dtree pages start with the same fields, next at 0, previous at 8 and the page's own
  // extent at 24, so raw bytes serve both.
  memcpy(&next, page, 8);
  memcpy(&prev, page + 8, 8);
  qrnSpxd(lead, jfsSpb(), (const S_PXD *)(page + 24), "\n");
  OvPrint("Next     page @Bl : 0x%10.10llx  sector LSN : 0x%10.10llx\n", (unsigned long long)next,
          (unsigned long long)(next * jfsSpb()));
  OvPrint("Previous page @Bl : 0x%10.10llx  sector LSN : 0x%10.10llx\n", (unsigned long long)prev,
          (unsigned long long)(prev * jfsSpb()));
}

static void jfsXtreePage(const BYTE *page)
{
  const S_XTPAGE *xp = (const S_XTPAGE *)page;

  jfsPageLinks("Xtree Pg Self @Bl : ", page);
  OvPrint("Xtree page flags  : 0x%2.2hx 0x%2.2hx Reserved-2 : 0x%4.4hx  entries: %hu\n", xp->flag, xp->rsrvd1,
          (USHORT)xp->rsrvd2, (USHORT)xp->nextindex);
  if (xp->nextindex < 3)
  {
    OvPrint("Data file extents : ZERO (empty file)\n");
    return;
  }
  QRNISPACE is = {};

  // Entries start at index 2, so capping nextindex at 256 limits a page to 254 extents, the same
  // bound the tree walk uses.
  if (qrnJfsXads2Space(xp->xad, std::min<ULONG>(xp->nextindex, 256) - 2, &is) == rc_ok)
  {
    jfsShowSpace(is.chunks, is.space);
  }
  qrnJfsFreeSpace(&is);
}

static void jfsDtreePage(BYTE *page)
{
  const S_DTPAGE *dp = (const S_DTPAGE *)page;
  JFSDNODE        node;

  jfsPageLinks("Dtree Pg Self @Bl : ", page);
  OvPrint("Dtree page flags  : 0x%2.2hx  0x%2.2hx  Reserved-2 : 0x%4.4hx      entries: %hu\n", dp->flag, dp->stblindex,
          (USHORT)dp->rsrvd, dp->nextindex);
  // When qrnJfsPageNode rejects the page, only the header lines above appear. Otherwise the node
  // tells whether its slots are split points or file entries.
  if (qrnJfsPageNode(page, &node))
  {
    qrnJfsDirEntries(node.slot, node.maxslot, node.sTable, node.sCount, jfsListFlags(node.internal));
  }
}

// Returns rc_ok for an inode, rc_pending for a type it does not show, and otherwise the result of
// the page read or rc_alloc_error. An inode type needs a whole inode in sector; the page types
// ignore sector and read 8 sectors at lsn into their own buffer.
ULONG qrnJfsShowSector(ULN64 lsn, BYTE type, const BYTE *sector)
{
  switch (type)
  {
    case 'D': case 'f': case 'k': case 'u': case 'y': case 'z':
      jfsInodeSec(lsn, type, (const S_JINODE *)sector);
      return rc_ok;
    default:
      break;
  }
  if ((type != 'v') && (type != 'w') && (type != 'a') && (type != 'd'))
  {
    return rc_pending;
  }
  BYTE *page = (BYTE *)OvAllocMemory(1, JFS_PAGE);
  ULONG rc;

  if (page == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 8, page)) == rc_ok)
  {
    switch (type)
    {
      case 'a': jfsXtreePage(page);                  break;
      case 'd': jfsDtreePage(page);                  break;
      // Only 'v' and 'w' get here, because the test before the allocation turned away the types
      // not handled.
      default:  jfsIagPage(lsn, (const S_IAG *)page); break;
    }
  }
  OvFreeMemory(page);
  return rc;
}
