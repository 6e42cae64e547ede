// JFS sector identification: inodes by their stamp and own extent, B+tree
// pages by their self extent, inode-map pages by their place in the maps.
#include "fs/jfs/jfs_ident.h"

#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_show.h"
#include "fs/jfs/jfs_super.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tools/sspace.h"

#include <cstring>
#include <strings.h>

// Works out what a sector holds from its bytes and its place on the volume, then gives the
// resulting letter a text or a decoded display. qrnJfsIdent first asks whether the sector is a
// B+tree page that names its own address, and after that goes by the inode stamp, the superblock
// signature and the position inside the inode-map files. Stamps, block size and maps are read from
// the shared jfs anchor, so the outcome depends on what mode start put there. qrnJfsStype and
// qrnJfsDispl work from the letter alone and do not repeat the tests.
static BOOL jfsInTimeRange(ULONG v)
{
  // Zero is outside the range, so a blank sector fails on its first field.
  return (v >= 0x30000001) && (v <= 0x6FFFFFFF);
}

// 'd' or 'a' for a B+tree page header at lsn, 0 when the header does not
// name this place, 'H' when it does but fits neither page kind.
static BYTE jfsTreePage(ULN64 lsn, const BYTE *s)
{
  const S_PXD *self = (const S_PXD *)(s + 24);
  ULN64        n    = (ULN64)jfsPxdLen(*self) * jfs->sectsPerBlock;

  // Both sibling links must fit the 40 bits of a JFS block address, the self extent must start at
  // this very block, and the page must span 512 to 4096 bytes. A page copied to another block
  // therefore fails.
  if ((qrnLe64(s) >= (1ULL << 40)) || (qrnLe64(s + 8) >= (1ULL << 40)) ||
      ((ULN64)qrnJfsLsn2Cl(lsn, 0, nullptr, nullptr) != jfsPxdAddr(*self)) ||
      ((n != 1) && (n != 2) && (n != 4) && (n != 8)))
  {
    return 0;
  }
  // A directory slot takes 32 bytes, 16 to a sector, so a 4 KiB page (n = 8) must state 128 slots.
  // The free list head may be 0xFF, which marks an empty list.
  if ((s[20] == n * 16) && (s[20] > s[17]) && (s[20] > s[18]) && ((s[19] == 0xFF) || (s[19] < s[20])) && (s[21] < 120))
  {
    return 'd';
  }
  // Extent entries take 16 bytes, 32 to a sector: a 4 KiB page states 256 as a 16-bit value, which
  // the byte test above cannot match.
  if ((qrnLe16(s + 20) == n * 32) && (qrnLe16(s + 20) >= qrnLe16(s + 18)))
  {
    return 'a';
  }
  return 'H';
}

// The place of lsn in an inode-map file: its IAG pages or the rest.
static BYTE jfsMapPlace(ULN64 lsn, const QRNJFSIMAP *map, BYTE iag, BYTE other)
{
  if ((map->space == nullptr) || (map->chunks == 0))
  {
    return 0;
  }
  ULN64 rsn = qrnSspaceLsn2Rsn(map->chunks, map->space, lsn);

  if (rsn == QRN_NO_LSN)
  {
    return 0;
  }
  // Page 0 of the map file is no IAG. Relative sectors 8 and 16 start IAG pages, while 0 and 9
  // give the other letter.
  return ((rsn != 0) && (rsn % 8 == 0)) ? iag : other;
}

static BYTE jfsInodeKind(ULN64 lsn, const S_JINODE *ino)
{
  ULN64 e = jfsPxdAddr(ino->ixpxd) * jfs->sectsPerBlock;

  // The stamp alone is not enough: the inode must also lie inside the extent it names, so a copy
  // of an inode within file data is turned down.
  if ((ino->uid > 0x1FFFFF) || (ino->gid > 0x1FFFFF) || (lsn < e) || (lsn >= e + JFS_INODE_EXTENT) ||
      (ino->fileset > 16) || ((ULN64)jfsPxdLen(ino->ixpxd) * jfs->sectsPerBlock != JFS_INODE_EXTENT))
  {
    return 0;
  }
  // Tested ahead of the fileset, so an inode without any time is 'u' in the aggregate as well.
  if ((ino->atime.seconds == 0) && (ino->ctime.seconds == 0) && (ino->mtime.seconds == 0) && (ino->otime.seconds == 0))
  {
    return 'u';
  }
  if (ino->fileset == 1)
  {
    return 'k';
  }
  if (ino->fileset != 16)
  {
    return 0;
  }
  if (ino->mode & JFS_MODE_DIR)
  {
    return (ino->nlink != 0) ? 'D' : 'y';
  }
  return (ino->nlink != 0) ? 'f' : 'z';
}

ULONG qrnJfsIdent(ULN64 lsn, ULN64, char *type, void *sector)
{
  const BYTE     *s   = (const BYTE *)sector;
  const S_JINODE *ino = (const S_JINODE *)sector;
  BYTE            cand;
  BYTE            t;

  if (ino->inoStamp == jfs->inoStamp)
  {
    cand = 'f';
  }
  else
  {
    cand = (strncasecmp((const char *)s, "JFS", 3) == 0) ? 's' : 'H';
  }
  // A page that names its own place settles the matter, even as 'H'; the inode and map tests are
  // then not reached.
  if ((t = jfsTreePage(lsn, s)) != 0)
  {
    *type = (char)t;
    return (t == 'H') ? rc_pending : rc_ok;
  }
  if (cand == 'H')
  {
    // Without a recovery signature, an inode is accepted when its stamp and all four times look
    // plausible; with one, only an exact match counts.
    if (jfs->irs == 0)
    {
      if (jfsInTimeRange(ino->inoStamp) && jfsInTimeRange(ino->atime.seconds) && jfsInTimeRange(ino->ctime.seconds) &&
          jfsInTimeRange(ino->mtime.seconds) && jfsInTimeRange(ino->otime.seconds))
      {
        cand = 'f';
      }
    }
    else if (ino->inoStamp == jfs->irs)
    {
      cand = 'f';
    }
  }
  if (cand == 'H')
  {
    if (((t = jfsMapPlace(lsn, &jfs->fs1Imap, 'w', 'F')) == 0) && ((t = jfsMapPlace(lsn, &jfs->aggrImap, 'v', 'K')) == 0))
    {
      *type = 'H';
      return rc_pending;
    }
    *type = (char)t;
    return rc_ok;
  }
  // Past this block the candidate can only be 's'.
  if (cand == 'f')
  {
    if ((t = jfsInodeKind(lsn, ino)) == 0)
    {
      *type = 'H';
      return rc_pending;
    }
    *type = (char)t;
    return rc_ok;
  }
  *type = (qrnJfsSuperBlockKind(s) == 's') ? 's' : 'U';
  return rc_ok;
}

struct JFSTYPETEXT
{
  BYTE        letter;
  const char *text;
};

// Texts are 17 characters wide, so the buffer given to qrnJfsStype needs at least 18 bytes.
static const JFSTYPETEXT jfsTypeTexts[] =
{
  {'s', "JFS  superblock  "}, {'U', "JFS  BAD superblk"}, {'f', "File        Inode"}, {'D', "Directory   Inode"},
  {'y', "Deleted Dir Inode"}, {'z', "Deleted FileInode"}, {'k', "Aggregate   Inode"}, {'u', "Unused/BAD  Inode"},
  {'a', "Data Btree+  Page"}, {'d', "Dir  Btree+  Page"}, {0xC5, "EA   data        "}, {0xC1, "ACL  data        "},
  {'K', "Pri Agg Inode Map"}, {0xED, "Sec Agg Inode Map"}, {0xE9, "Sec Aggreg. Inode"}, {'v', "Agg Inode map IAG"},
  {'w', "Fs1 Inode map IAG"}, {'F', "Fileset Inode Map"}, {0xF8, "Fileset Inode Ext"}, {0xD3, "Pri Agg Inode Ext"},
  {0xEF, "Sec Agg Inode Ext"}, {0xCD, "Block Alloc.  Map"}, {0xC3, "FSCK working area"}, {0xCA, "Inline Log area  "},
  {0xC2, "Micro-FS bootcode"}, {0xE3, "Last-block slack "},
};

ULONG qrnJfsStype(ULN64, ULN64, char *type, void *text)
{
  BYTE t = (BYTE)*type;

  // 0xC5 is found by 'E' (0x45) too. An unknown letter leaves text untouched.
  for (const JFSTYPETEXT &e : jfsTypeTexts)
  {
    // The high-bit letters are also known by their plain form.
    if ((e.letter == t) || ((e.letter & 0x80) && ((e.letter & 0x7F) == (t & 0x7F))))
    {
      strcpy((char *)text, e.text);
      return rc_ok;
    }
  }
  return rc_pending;
}

ULONG qrnJfsDispl(ULN64 psn, ULN64, char *type, void *sector)
{
  switch ((BYTE)*type)
  {
    case 's':
    case 'U':
      qrnJfsSuperBlock((const S_JFSUP *)sector, TRUE);
      return rc_ok;
    default:
      return qrnJfsShowSector(qrnDispPsn2Lsn(psn), (BYTE)*type, (const BYTE *)sector);
  }
}
