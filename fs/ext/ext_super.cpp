// EXT superblock: recognition, the backup-group table, the display and the
// partition record, none of which needs the mode to be current.
#include "fs/ext/ext_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Recognises an EXT volume, answers which block groups hold superblock copies, and prints a
// superblock. Identification and the copy routine share one helper that reads the first 4 KiB of a
// partition, or of the current area when no partition is given; the superblock then sits at
// EXT_SUPER_OFFSET in that data. The display takes most figures from the sector it is handed, but
// the group, block and sector totals from the shared anchor behind ext, so those lines match the
// sector only once the anchor describes the same volume.
static QRNEXTANCHOR ext_anchor = {0, 0, 4096, 8, nullptr, 32, 0, 0, nullptr, 0xFFFFFFFF, nullptr,
                                  37, ext_sstable, 1, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0, {0, 0}, FALSE,
                                  nullptr, 0xFFFFFFFF, nullptr, 0, nullptr, 1};
QRNEXTANCHOR *ext = &ext_anchor;

// Groups holding backups with sparse_super: 1 and the powers of 3, 5 and 7.
const ULONG ext_sstable[37] =
{
  1, 3, 5, 7, 9, 25, 27, 49, 81, 125, 243, 343, 625, 729, 2187, 2401, 3125, 6561, 15625, 16807, 19683,
  59049, 78125, 117649, 177147, 390625, 531441, 823543, 1594323, 1953125, 4782969, 5764801, 9765625,
  14348907, 40353607, 43046721, 48828125
};

// The magic is just two bytes and can turn up by chance, so the state and block size must be
// plausible too. A block is 1024 shifted left by the stored value, so values 0 to 2 accept blocks
// of 1, 2 and 4 KiB.
BOOL qrnExtIsSuperBlock(const BYTE *sector)
{
  const S_EXT_SUPER *s = (const S_EXT_SUPER *)sector;

  return (s->s_magic == EXT_MAGIC) && (s->s_state <= 7) && (s->s_log_block_size < 3);
}

BOOL qrnExtIsBackupSuperBG(ULONG group)
{
  if ((group == 0) || ext->everyGroup)
  {
    return TRUE;
  }
  // The two-entry list is recognised by its address as well as its count. Both slots are compared
  // because nothing here puts them in ascending order, which the scan below relies on.
  if (ext->sbCount == 2 && ext->sbGroups == ext->backupBgs)
  {
    return (group == ext->backupBgs[0]) || (group == ext->backupBgs[1]);
  }
  for (ULONG i = 0; i < ext->sbCount; i++)
  {
    // The table ascends, so the first entry not below the group settles it: group 26 stops at 27
    // and is no backup, group 27 stops there and is one.
    if (ext->sbGroups[i] >= group)
    {
      return ext->sbGroups[i] == group;
    }
  }
  return FALSE;
}

namespace
{
// The sectors of the first 4 KiB of the volume, read into local (4096
// bytes) or, for larger sectors, into a heap block returned through heap;
// NULL when the read fails.
const BYTE *extStartSectors(const QRNPARTINFO *p, BYTE *local, BYTE **heap)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = (qrntGetSectorSize(store) != 0) ? qrntGetSectorSize(store) : 512;
  // Rounded up so that 4096 bytes are covered: 8 sectors of 512, or 1 of 8192.
  ULONG  count = (4096 + bps - 1) / bps;
  BYTE  *read  = local;
  ULONG  rc;

  *heap = nullptr;
  // The rounding can exceed the caller's buffer: 8 sectors of 520 bytes make 4160, and a single
  // 8192-byte sector is twice its size.
  if ((ULONG)count * bps > 4096)
  {
    if ((read = *heap = (BYTE *)OvAllocMemory(count, bps)) == nullptr)
    {
      return nullptr;
    }
  }
  // A partition is read by its physical base, so it need not be the area now open; without one,
  // sector 0 of the current area is the start.
  if (p != nullptr)
  {
    rc = qrntPsnReadCount(store, p->basePsn, count, nullptr, read);
  }
  else
  {
    rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), count, read);
  }
  // After a failed read the heap block stays allocated and is still reported through heap, so
  // callers free it whether or not they got data.
  return (rc == rc_ok) ? read : nullptr;
}
}

// The result is a heap block the caller must release, or NULL when the read or the allocation
// fails. The content is not tested here; that is left to qrnExtIsSuperBlock.
BYTE *qrnExtGetSuperBlock(const QRNPARTINFO *p)
{
  alignas(64) BYTE local[4096];
  BYTE            *heap;
  const BYTE      *read = extStartSectors(p, local, &heap);
  BYTE            *copy = nullptr;

  if ((read != nullptr) && ((copy = (BYTE *)OvAllocMemory(1, 4096)) != nullptr))
  {
    memcpy(copy, read + EXT_SUPER_OFFSET, EXT_SUPER_SIZE);
  }
  // Freed after the copy, since read may point into this block.
  if (heap != nullptr)
  {
    OvFreeMemory(heap);
  }
  return copy;
}

// The journal bit decides first: without it the answer is EXT2 whatever else is set. With it, a
// single bit from any of the three EXT4 tests is enough for EXT4.
const char *qrnExtFsName(const S_EXT_SUPER *s)
{
  if ((s->s_feature_compat & EXT_COMPAT_JOURNAL) == 0)
  {
    return "EXT2";
  }
  if ((s->s_feature_compat & EXT_COMPAT_SPARSE2) || (s->s_feature_ro_compat & EXT_RO_EXT4) ||
      (s->s_feature_incompat & EXT_INCOMPAT_EXT4))
  {
    return "EXT4";
  }
  return "EXT3";
}

// The result is inverted: FALSE means the partition was recognised, TRUE that it was not or could
// not be read. The record is filled in only on a match, so a miss leaves p as it was.
BOOL qrnExtFsIdentify(const BYTE *, QRNPARTINFO *p)
{
  alignas(64) BYTE local[4096];    // identification runs this per partition: no heap copy
  BYTE            *heap;
  const BYTE      *read;
  BOOL             found = FALSE;

  ENTER();
  if ((read = extStartSectors(p, local, &heap)) != nullptr)
  {
    const BYTE *sb = read + EXT_SUPER_OFFSET;

    if (qrnExtIsSuperBlock(sb))
    {
      const S_EXT_SUPER *s = (const S_EXT_SUPER *)sb;
      char               label[17];

      strcpy(p->fsform, qrnExtFsName(s));
      memcpy(label, s->s_volume_name, 16);
      // The on-disk name may use its full 16 bytes with no terminator, hence the extra byte.
      label[16] = 0;
      (void)OvCopy(p->label, label, 17);
      qrnUuidTextOrderToGuid(p->uuid, s->s_uuid);
      p->uuidPresent = 1;
      found = TRUE;
    }
  }
  if (heap != nullptr)
  {
    OvFreeMemory(heap);
  }
  BRETURN(!found);
}

namespace
{
// One feature bit and the text shown for it. Lines come out in table order, which need not be bit
// order.
struct ExtFeature
{
  ULONG       bit;
  const char *text;
};

const ExtFeature compatNames[] =
{
  {0x2,   "Magic Inodes"},
  {0x4,   "Journaling present                 (EXT3/EXT4)"},
  {0x8,   "Extended attributes"},
  {0x10,  "Has GDT-reserved blocks       (RESIZE_INODE 7)"},
  {0x20,  "Directory indexes present          (EXT3/EXT4)"},
  {0x200, "Sparse Super 2         (Backup in 2 BGs, EXT4)"},
};

const ExtFeature roNames[] =
{
  {0x1,    "Sparse Super            (BG 0, 1, 3^n,5^n,7^n)"},
  {0x2,    "Large file support, > 2Gb is OK"},
  {0x8,    "Huge files, size in blocks              (EXT4)"},
  {0x10,   "Group descriptors have checksums"},
  {0x20,   "Huge directories, more than 65k         (EXT4)"},
  {0x40,   "Large Inodes exist in FS                (EXT4)"},
  {0x4,    "Btree directories"},
  {0x200,  "BIGALLOC, bitmap represents Clusters    (EXT4)"},
  {0x400,  "FS uses Metadata CSUM, implies GDT_CSUM (EXT4)"},
  {0x800,  "FS supports Replicas                    (EXT4)"},
  {0x1000, "FS must be mounted as RO                (EXT4)"},
  {0x2000, "FS tracks project quota                 (EXT4)"},
};

const ExtFeature incompatNames[] =
{
  {0x1,     "Compression"},
  {0x2,     "Filetype on DIR entries"},
  {0x4,     "Recover"},
  {0x8,     "Journal device"},
  {0x10,    "Meta Block Groups, disables Quarn SMART (EXT4)"},
  {0x40,    "File alloc uses extents                 (EXT4)"},
  {0x80,    "Block numbers are 64 bits               (EXT4)"},
  {0x100,   "Multiple Mount Protection               (EXT4)"},
  {0x200,   "Flexible Block Groups used              (EXT4)"},
  {0x400,   "Inode may be used for large EA values   (EXT4)"},
  {0x1000,  "Data in Dir-entry (Not Implemented?)    (EXT4)"},
  {0x2000,  "Metadata checksum seed is in superblock (EXT4)"},
  {0x4000,  "Directory > 2GB or 3-levels htree       (EXT4)"},
  {0x8000,  "Data may be present inside an Inode     (EXT4)"},
  {0x10000, "Encrypted Inodes are present            (EXT4)"},
};

template <size_t N>
void extFeatureLines(const char *lead, ULONG flags, const ExtFeature (&names)[N], ULONG known, const char *unknown)
{
  for (const ExtFeature &f : names)
  {
    if (flags & f.bit)
    {
      OvPrint("%s : 0x%8.8x = %s\n", lead, f.bit, f.text);
    }
  }
  // Bits outside the known mask share one line: compatible flags 0x43C give four named lines and
  // then 0x00000400 as unknown.
  if (flags & ~known)
  {
    OvPrint("%s : 0x%s%8.8x%s = %s feature(s) for Quarn %s\n", lead, ansi[12], flags & ~known,
            ansi[OV_ANSI_RESET], unknown, QrnVersion);
  }
}

// The 24 characters of the local-time text, "Never" for 0 when asked.
const char *extTime(ULONG value, BOOL never)
{
  // The buffer is shared between calls, so a result must be printed before the next call; the
  // display therefore converts one time per print.
  static char text[32];
  time_t      t = (time_t)value;
  struct tm   tm;

  if ((value == 0) && never)
  {
    return "Never";
  }
  size_t n;

  // The day padded with a blank, as the C library's own time text has it.
  if ((localtime_r(&t, &tm) == nullptr) || ((n = strftime(text, sizeof(text), "%a %b ", &tm)) == 0))
  {
    return "?";
  }
  // In the C locale the first part is 8 characters and this part 16 for a four-digit year, which
  // makes the 24 that the display's columns reserve.
  snprintf(text + n, sizeof(text) - n, "%2d %02d:%02d:%02d %d", tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
           tm.tm_year + 1900);
  return text;
}

// The value 1 must stand alone to count as clean: state 3 also has the error bit and goes to the
// last branch, where several messages can follow one another.
void extDisplayStatus(USHORT state)
{
  OvPrint("Filesystem status : %u = ", state);
  if (state == 1)
  {
    OvPrint("%sUnmounted and clean.   ", ansi[10]);
  }
  else if (state == 0)
  {
    OvPrint("%sNever mounted, virgin. ", ansi[14]);
  }
  else
  {
    OvPrint("%s", ansi[12]);
    if (state & 0x2)
    {
      OvPrint("Errors present; ");
    }
    if (state & 0x4)
    {
      OvPrint("Orphans being recovered; ");
    }
    // qrnExtIsSuperBlock refuses such a state, so this appears only for a sector shown without
    // passing that test.
    if (state > 7)
    {
      OvPrint("%sInvalid state value%s", ansi[12], ansi[OV_ANSI_RESET]);
    }
  }
  OvPrint("%s\n", ansi[OV_ANSI_RESET]);
}
}

// Prints whatever the sector holds, with the signature coloured by its validity rather than
// refused. With navigation set, it also points nav.down at the root directory's inode.
void qrnExtSuperBlock(const BYTE *sector, BOOL navigation)
{
  static const char *os[] = {"Linux", "Hurd", "Masix", "FreeBSD", "Lites4"};
  const S_EXT_SUPER *s    = (const S_EXT_SUPER *)sector;
  ULONG              spb  = ext->sectsPerBlock;
  char               rev[32];
  char               label[17];
  USHORT             creator = (USHORT)s->s_creator_os;

  OvPrint("Superbl signature : 0x%s%4.4hx%s       in BlockGroup number: %hu\n",
          ansi[(s->s_magic == EXT_MAGIC) ? 10 : 12], (USHORT)s->s_magic, ansi[OV_ANSI_RESET],
          (USHORT)s->s_block_group_nr);
  snprintf(rev, sizeof(rev), "%u.%hu", (ULONG)s->s_rev_level, (USHORT)s->s_minor_rev_level);
  // The bound equals the size of the os array, and creator is unsigned, so no stored value indexes
  // outside it.
  OvPrint("Formatted by  EXT : %-10.10s   Creator OS: 0x%4.4hx = %s\n", rev, creator,
          (creator < 5) ? os[creator] : "Unknown");
  extDisplayStatus(s->s_state);
  OvPrint("FS mounted since  : %-24.24s, mount %hu of %hu before FSCK\n", extTime(s->s_mtime, TRUE),
          (USHORT)s->s_mnt_count, (USHORT)s->s_max_mnt_count);
  OvPrint("Last check done   : %-24.24s, error mask: 0x%4.4hx\n", extTime(s->s_lastcheck, FALSE), (USHORT)s->s_errors);
  OvPrint("Write timestamp   : %-24.24s, Uid: 0x%4.4hx Gid: 0x%4.4hx\n", extTime(s->s_wtime, FALSE),
          (USHORT)s->s_def_resuid, (USHORT)s->s_def_resgid);
  OvPrint("Flags, Compatible : 0x%8.8x, Read-Only: 0x%8.8x, InCompatible: 0x%8.8x\n", (ULONG)s->s_feature_compat,
          (ULONG)s->s_feature_ro_compat, (ULONG)s->s_feature_incompat);
  // The mask lists the bits that are not to be reported as unknown. A new feature needs both a
  // table row and its mask bit; here 0x1 is in the mask without a row, so it prints nothing.
  extFeatureLines("CompatibleFeature", s->s_feature_compat, compatNames, 0x23F, "Unknown  COMPATIBLE ");
  extFeatureLines("Read-Only Feature", s->s_feature_ro_compat, roNames, 0x3E7F, "Unknown  READ-ONLY  ");
  extFeatureLines("InCompat. Feature", s->s_feature_incompat, incompatNames, 0x1f7df, "Unknown INCOMPATIBLE");
  if (s->s_feature_incompat & EXT_INCOMPAT_FLEXBG)
  {
    ULONG log = s->s_log_groups_per_flex;

    // Shifting a 32-bit value by 32 or more is undefined, so a damaged field shows 0 beside its
    // raw value; a log of 4 gives 16 groups.
    OvPrint("#BG per FlexGroup : %10u   from 2^logBgPerFlex : %10u\n", (log < 32) ? (1U << log) : 0U, log);
  }
  if (s->s_feature_ro_compat & EXT_RO_BIGALLOC)
  {
    ULONG log = s->s_log_cluster_size;

    OvPrint("Blocks  / Cluster : %10u   from 2^logClustSize : %10u\n", (log < 32) ? (1U << log) : 0U, log);
  }
  OvPrint("Clusters  / Group : %10u   Nr. of block groups : %10u = 0x%8.8x\n", (ULONG)s->s_clusters_per_group,
          ext->groups, ext->groups);
  OvPrint("Free Inodes count : %10u   Allocated Inodes    : %10u = 0x%8.8x\n", (ULONG)s->s_free_inodes_count,
          (ULONG)s->s_inodes_count, (ULONG)s->s_inodes_count);
  OvPrint("Inodes, per Group : %10u   Inode Size in bytes : %10hu = 0x%8.8x\n", (ULONG)s->s_inodes_per_group,
          (USHORT)s->s_inode_size, (ULONG)s->s_inode_size);
  // Widened before multiplying, so a large group cannot overflow 32 bits; 32768 blocks of 8
  // sectors are 262144 sectors.
  qrnSz64Bps("Block Group  size : ", (ULN64)s->s_blocks_per_group * spb, qrnExtBps(), "");
  OvPrint("  blocks : %10u = 0x%8.8x\n", (ULONG)s->s_blocks_per_group, (ULONG)s->s_blocks_per_group);
  qrnSz64Bps("FS     total size : ", ext->sectors, qrnExtBps(), "");
  OvPrint("  blocks : %10llu = 0x%8.8llx\n", (unsigned long long)ext->blocks, (unsigned long long)ext->blocks);
  qrnSizeBps("Sect/Block   size : ", spb, qrnExtBps(), "\n");
  (void)qrnDiskText(label, s->s_volume_name, 16);
  OvPrint("Volume label      : %s%s%s\n", ansi[10], (label[0] != 0) ? label : "-none-", ansi[OV_ANSI_RESET]);
  // Stored in text order, as blkid and the EXT tools show it.
  OvPrint("Volume UUID       : %s\n", qrnFsUuidValueNoSwap(s->s_uuid));
  if (navigation)
  {
    const S_EXT_GROUPDESC *d   = qrnExtGroupDesc(0);
    ULONG                  bps = qrntGetSectorSize(qrntGetDefaultStore());

    // Both sizes are divisors below, and the descriptor can be missing; in either case nav keeps
    // its earlier values.
    if ((d != nullptr) && (ext->inodeSize != 0) && (bps != 0))
    {
      // Inode numbers start at 1, so one inode size is the byte offset of number 2.
      ULN64 byte = (ULN64)ext->inodeSize;    // inode 2 is the second of the table

      nav.down     = qrnExtGdInodeTable(d) * spb + byte / bps;
      // The low bits hold the inode's index within its sector. With 256-byte inodes and 512-byte
      // sectors this is sector 0 of the table, index 1, stored as 0x8001; with 1024-byte inodes it
      // is sector 2, index 0.
      nav.downInfo = (USHORT)(((byte % bps) / ext->inodeSize) | 0x8000);
    }
  }
}

// Display without navigation, so nav is left alone; the result is rc_ok whatever the sector
// contains.
ULONG qrnExtDisplaySuperBlock(const BYTE *sector)
{
  qrnExtSuperBlock(sector, FALSE);
  return rc_ok;
}
