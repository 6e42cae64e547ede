// The disk and partition model: one disk record per partitionable disk, one
// partition record per partition, and the per-disk chains of extended
// container (EBR) records and freespace areas, which use the partition
// record type too.  Disk records are numbered from 1, partition records
// have PID = array index + 1.  The whole model is built by qrnReadDiskInfo
// and freed by qrnFreeDiskInfo; every pointer into it dies at a rebuild.
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"

#include <cstring>

// One MBR/EBR table entry.
//   0x00  1  status, 0x80 active
//   0x01  3  begin CHS: head, sector (bits 0-5) with cylinder bits 8-9, cylinder low
//   0x04  1  partition type
//   0x05  3  end CHS
//   0x08  4  relative start
//   0x0C  4  sector count
#pragma pack(push, 1)
struct S_PARTENTRY
{
  BYTE     Status;            // 0x00
  BYTE     FirstHead;         // 0x01
  QRN_LE16 FirstSecCyl;       // 0x02
  BYTE     PartitionType;     // 0x04
  BYTE     LastHead;          // 0x05
  QRN_LE16 LastSecCyl;        // 0x06
  QRN_LE32 BootSectorOffset;  // 0x08
  QRN_LE32 NumberOfSectors;   // 0x0C
};
#pragma pack(pop)
static_assert(sizeof(S_PARTENTRY) == 16);

// Record kinds (pitype)
enum : ULONG
{
  QRN_PI_PARTITION = 0,
  QRN_PI_EBR       = 1,
  QRN_PI_FREESPACE = 2,
};

constexpr USHORT QRN_TABLE_APPLE = 0xAAAA;  // tablenr of an Apple partition-map entry
constexpr USHORT QRN_TABLE_GPT   = 0xEEEE;  // tablenr of a GPT entry
constexpr USHORT QRN_MAX_PARTS   = 1000;    // partition records in use at most
constexpr ULONG  QRN_PART_SLOTS  = 1001;    // allocated partition records

// Partition warning flags, low 32 bits
constexpr ULN64 QRN_PF_LOG_ACTIVE     = 0x1;
constexpr ULN64 QRN_PF_EBR_WINEXT     = 0x8;
constexpr ULN64 QRN_PF_BCHS_DUMMY     = 0x10;
constexpr ULN64 QRN_PF_ECHS_DUMMY     = 0x20;
constexpr ULN64 QRN_PF_BCHS_GEO       = 0x40;
constexpr ULN64 QRN_PF_ECHS_GEO       = 0x80;
constexpr ULN64 QRN_PF_ACT_HIDDEN     = 0x100;
constexpr ULN64 QRN_PF_ACT_NOT_DISK1  = 0x200;
constexpr ULN64 QRN_PF_EBR_BEGIN      = 0x400;
constexpr ULN64 QRN_PF_EBR_END        = 0x800;
constexpr ULN64 QRN_PF_NO_BOOTREC     = 0x1000;
constexpr ULN64 QRN_PF_PRI_NOT_H0S1   = 0x2000;
constexpr ULN64 QRN_PF_NOT_H1S1       = 0x4000;
constexpr ULN64 QRN_PF_END_CYL        = 0x8000;
constexpr ULN64 QRN_PF_BMGR_EXTRA     = 0x10000;
constexpr ULN64 QRN_PF_BMGR_DISK      = 0x20000;
constexpr ULN64 QRN_PF_BMGR_INACTIVE  = 0x40000;
constexpr ULN64 QRN_PF_EBR_ACTIVE     = 0x80000;
constexpr ULN64 QRN_PF_LOG_BEFORE_EBR = 0x100000;
constexpr ULN64 QRN_PF_LOG_BEYOND_EBR = 0x200000;
constexpr ULN64 QRN_PF_EBR_BEFORE_EXT = 0x400000;
constexpr ULN64 QRN_PF_EBR_BEYOND_EXT = 0x800000;
constexpr ULN64 QRN_PF_BEYOND_DISK    = 0x1000000;
constexpr ULN64 QRN_PF_EBR_BEYOND_DSK = 0x2000000;
constexpr ULN64 QRN_PF_DYNAMIC_DISK   = 0x4000000;
constexpr ULN64 QRN_PF_GPT_GUARD      = 0x8000000;
constexpr ULN64 QRN_PF_MULTI_ACTIVE   = 0x10000000;
constexpr ULN64 QRN_PF_ACT_LATER_DISK = 0x20000000;
constexpr ULN64 QRN_PF_NO_ACTIVE      = 0x40000000;
constexpr ULN64 QRN_PF_OVERLAP        = 0x80000000;

// Partition warning flags, high 32 bits (already shifted into place)
constexpr ULN64 QRN_PF_HI(ULONG bit) { return (ULN64)bit << 32; }
constexpr ULN64 QRN_PH_BMGR_UNSAFE    = QRN_PF_HI(0x1);
constexpr ULN64 QRN_PH_BMGR_CHS       = QRN_PF_HI(0x2);
constexpr ULN64 QRN_PH_AT_PSN0        = QRN_PF_HI(0x4);
constexpr ULN64 QRN_PH_LVM_SIZE       = QRN_PF_HI(0x8);
constexpr ULN64 QRN_PH_LVM_BOOTSER    = QRN_PF_HI(0x10);
constexpr ULN64 QRN_PH_I13X_CODE      = QRN_PF_HI(0x20);
constexpr ULN64 QRN_PH_HIDDEN_SECS    = QRN_PF_HI(0x40);
constexpr ULN64 QRN_PH_BOOT_GEO       = QRN_PF_HI(0x80);
constexpr ULN64 QRN_PH_MULTI_LETTER   = QRN_PF_HI(0x100);
constexpr ULN64 QRN_PH_LVM_LINK_SEQ0  = QRN_PF_HI(0x200);
constexpr ULN64 QRN_PH_FAT32_IN_16    = QRN_PF_HI(0x400);
constexpr ULN64 QRN_PH_FAT16_IN_32    = QRN_PF_HI(0x800);
constexpr ULN64 QRN_PH_UNIX_ABOVE_63  = QRN_PF_HI(0x1000);
constexpr ULN64 QRN_PH_DLAT_CRC       = QRN_PF_HI(0x2000);
constexpr ULN64 QRN_PH_LVMSIG_CRC     = QRN_PF_HI(0x4000);
constexpr ULN64 QRN_PH_LVM_NAME_FULL  = QRN_PF_HI(0x8000);
constexpr ULN64 QRN_PH_LVM_DISKNAME   = QRN_PF_HI(0x10000);
constexpr ULN64 QRN_PH_LVM_DISKSER    = QRN_PF_HI(0x20000);
constexpr ULN64 QRN_PH_LVM35_NOSIG    = QRN_PF_HI(0x40000);
constexpr ULN64 QRN_PH_LVM_DLAT_SIG   = QRN_PF_HI(0x80000);
constexpr ULN64 QRN_PH_EMPTY_EBR      = QRN_PF_HI(0x100000);
constexpr ULN64 QRN_PH_BAD_STATUS     = QRN_PF_HI(0x200000);
constexpr ULN64 QRN_PH_GPT_DUP_GUID   = QRN_PF_HI(0x400000);
constexpr ULN64 QRN_PH_WASTED_EBR     = QRN_PF_HI(0x800000);
constexpr ULN64 QRN_PH_EBR_BACKWARD   = QRN_PF_HI(0x1000000);
constexpr ULN64 QRN_PH_EBR_BACK_TGT   = QRN_PF_HI(0x2000000);
constexpr ULN64 QRN_PH_EBR_LOOP       = QRN_PF_HI(0x4000000);

// uuidPresent values for a FAT/exFAT (4 bytes) or NTFS (8 bytes) volume
// serial, kept little-endian at the start of uuid: blkid calls it the UUID.
constexpr ULN64 QRN_UUID_SERIAL4 = 4;
constexpr ULN64 QRN_UUID_SERIAL8 = 8;
constexpr ULN64 QRN_PH_EBR_LOOP_TGT   = QRN_PF_HI(0x8000000);
constexpr ULN64 QRN_PH_PRI_IN_EXT     = QRN_PF_HI(0x10000000);
constexpr ULN64 QRN_PH_IN_DLAT_TRACK  = QRN_PF_HI(0x20000000);
constexpr ULN64 QRN_PH_BOOT_NO_LETTER = QRN_PF_HI(0x40000000);
constexpr ULN64 QRN_PH_BOOT_LETTER    = QRN_PF_HI(0x80000000);

// Disk warning flags
constexpr ULONG QRN_DF_EBR_BEGIN_SLOT = 0x3;
constexpr ULONG QRN_DF_EBR_END_SLOT   = 0xC;
constexpr ULONG QRN_DF_BMGR_SLOT      = 0x30;
constexpr ULONG QRN_DF_LVM_NAME_FULL  = 0x100;
constexpr ULONG QRN_DF_LVM_BIGCYL     = 0x200;
constexpr ULONG QRN_DF_DELETED_ENTRY  = 0x400;
constexpr ULONG QRN_DF_NO_START_SIZE  = 0x800;
constexpr ULONG QRN_DF_LVM_65535      = 0x1000;
constexpr ULONG QRN_DF_APPLE_BEHIND   = 0x2000;
constexpr ULONG QRN_DF_LARGEFLOP      = 0x4000;
constexpr ULONG QRN_DF_CRYPTDISK      = 0x8000;
constexpr ULONG QRN_DF_MULTI_EXT      = 0x10000;
constexpr ULONG QRN_DF_MULTI_GUARD    = 0x20000;
constexpr ULONG QRN_DF_GPT_NO_GUARD   = 0x40000;
constexpr ULONG QRN_DF_UNKNOWN_DATA   = 0x80000;   // no table, data behind an empty first sector
constexpr ULONG QRN_DF_MBR_NO_SIG     = 0x200000;
constexpr ULONG QRN_DF_EBR_NO_SIG     = 0x400000;
constexpr ULONG QRN_DF_GPT_HYBRID     = 0x800000;
constexpr ULONG QRN_DF_GPT_512_ON_BIG = 0x1000000;
constexpr ULONG QRN_DF_GPT_4K_ON_512  = 0x2000000;
constexpr ULONG QRN_DF_GPT_NO_HDR     = 0x4000000;
constexpr ULONG QRN_DF_GPT_CRC        = 0x8000000;
constexpr ULONG QRN_DF_GPT_ALTERNATE  = 0x10000000;
constexpr ULONG QRN_DF_GPT_ALT_BAD    = 0x20000000;
constexpr ULONG QRN_DF_GPT_GUARD_SMALL = 0x40000000;

struct QRNPARTINFO
{
  // These leading fields, up to the first 56 characters of unixdev, are
  // what a partition-information save file stores (qrnPartPrefixWrite).
  USHORT       id;            // PID, EBR: PID of its logical, freespace: FID
  USHORT       diskpart;      // number relative to the disk
  ULONG        pitype;        // QRN_PI_ value
  S_PARTENTRY  partent;       // copy of the table entry
  QRNPARTINFO *ebrLink;       // logical: its EBR record; EBR: next of the chain
  QRNPARTINFO *next;          // partition: area before it; area: next of the disk
  QRNPARTINFO *freeAfter;     // area directly after the partition
  BYTE        *bootsec;       // copy of the first sector, owned
  ULN64        partPsn;       // table sector holding the entry
  ULN64        basePsn;
  ULN64        lastPsn;
  ULN64        sectors;
  ULN64        expandSize;    // sectors plus the area after it
  ULONG        cylsize;
  USHORT       scluster;
  USHORT       bpsector;
  USHORT       disknr;
  USHORT       tablenr;       // 0 MBR, n n-th EBR, QRN_TABLE_APPLE, QRN_TABLE_GPT
  USHORT       partnr;        // slot in that table
  USHORT       unixnr;
  char         unixdev[64];
  // The rest is memory only.
  ULONG        geocyls;
  ULONG        geohead;
  ULONG        geosect;
  USHORT       sizeClass;
  USHORT       mapBoxWidth;
  ULN64        primary;
  ULN64        flags;         // QRN_PF_ and QRN_PH_ bits
  ULONG        checksum;
  ULN64        osFree;
  char         drive[32];
  char         label[32];
  char         creatr[32];
  char         fsform[32];
  char         blabel[21];
  char         bmname[9];
  ULN64        lvminfo;
  ULN64        lvmsig;
  // From lvmsnv to the end of lvmpart: a verbatim copy of the LVM DLAT
  // entry, so the two names need not be terminated.
  ULONG        lvmsnv;
  ULONG        lvmsnp;
  ULONG        lvmSize;
  ULONG        lvmStart;
  BYTE         lvmonmenu;
  BYTE         lvminstal;
  char         lvmletter;
  BYTE         lvmreserved;
  char         lvmvolume[20];
  char         lvmpart[20];
  char         descr[128];
  ULONG        lvmLinks;
  ULONG        lvmLinkIndex;
  ULONG        lvmReserved;
  ULN64        gptAttrs;
  ULN64        uuidPresent;   // 1: uuid holds a GUID/UUID; QRN_UUID_SERIAL4/8: a volume serial
  BYTE         uuid[16];
  BYTE         typeGuid[16];
  BYTE         partGuid[16];
};
static_assert(offsetof(QRNPARTINFO, lvmpart) + sizeof(QRNPARTINFO::lvmpart) -
              offsetof(QRNPARTINFO, lvmsnv) == 60);

struct QRNDISKINFO
{
  QRNPARTINFO *ebrHead;       // the MBR's extended entry, NULL when none
  QRNPARTINFO *freeHead;      // first freespace area, ascending PSN
  USHORT       primaries;
  USHORT       parts;
  USHORT       firstpart;     // PID, 0 when none
  USHORT       lastpart;
  ULONG        geocyls;
  ULONG        geohead;
  ULONG        geosect;
  USHORT       mapSizeSum;
  USHORT       mapWidth;
  USHORT       mapAreas;
  USHORT       mapParts;
  USHORT       frareas;
  ULONG        cylsize;
  ULN64        sectors;       // raw size of the device
  ULONG        flags;         // QRN_DF_ bits
  ULONG        ntsig;
  ULONG        lvmsnd;
  ULONG        lvmsnb;
  char         lvmname[21];
  USHORT       bpsector;
  ULN64        accessError;
  char         unixdev[32];
  USHORT       disknr;
  ULONG        lvmparts;
  ULN64        removable;
  ULN64        bmgrPsn;       // all ones when none
  ULN64        lastUsed;
  ULN64        frsects;
  char         fsform[32];
  char         label[32];
  char         drive[32];
  char         creatr[32];
  char         pstyle[4];     // "MBR", "GPT", "APM", "CRP", "FSO", "UNK"
  char         pdescr[64];
  ULN64        AirBootPresent;
  ULONG        gptParts;
  BYTE        *gptHdr;        // owned: GPT header sector
  BYTE        *gptArray;      // owned: entry array in use
  // Heads and sectors under which every CHS address of the MBR equals its
  // LBA, as the tool that wrote the table had them; 0 when none does.
  ULONG        chsHeads;
  ULONG        chsSects;
};

extern QRNDISKINFO *qrnDiskInfo;   // qrnDisks + 1 records, entry 0 unused
extern USHORT       qrnDisks;
extern QRNPARTINFO *qrnPartInfo;   // QRN_PART_SLOTS records
extern USHORT       qrnNrPart;

// Builds the model (Part of reading the disks); verbose 0 quiet, 0xFFFF all,
// n disk n.
ULONG qrnReadDiskInfo(USHORT verbose);

USHORT       qrnPartitionableDisks();
USHORT       qrnPartitions();
QRNDISKINFO *qrnGetDiskInfo(USHORT disk);
QRNPARTINFO *qrnGetPartInfo(USHORT pid);
BOOL         qrnDiskAccessible(USHORT disk);
USHORT       qrnAccessibleDisks();
QRNPARTINFO *qrnGetFreeInfo(USHORT fid);
QRNPARTINFO *qrnGetFreeAfter(USHORT pid);
void         qrnFreeDiskInfo();
// All-zero QRN_PART_SLOTS records for a new model, the same block each time
// (qrnFreeDiskInfo zeroes what a model used); nullptr when memory is short.
QRNPARTINFO *qrnAllocPartRecords();

// The store reads these three fields through its table (store/diskcalls.h)
// without knowing the record.
BYTE         qrnStandinPartType(const QRNPARTINFO *p);
const char  *qrnStandinPartDrive(const QRNPARTINFO *p);
const char  *qrnStandinDiskName(const QRNDISKINFO *d);

// The leading fields of a partition record as a save file holds them, in
// explicit little-endian form:
//     0  2  id              56  8  partPsn         100  2  scluster
//     2  2  diskpart        64  8  basePsn         102  2  bpsector
//     4  4  pitype          72  8  lastPsn         104  2  disknr
//     8 16  partent         80  8  sectors         106  2  tablenr
//    24 32  four pointers   88  8  expandSize      108  2  partnr
//           (zeros)         96  4  cylsize         110  2  unixnr
//                                                  112 56  unixdev
constexpr ULONG QRN_PART_PREFIX = 168;
void  qrnPartPrefixWrite(const QRNPARTINFO *p, BYTE *out);
// Fills those fields of p from a prefix; the pointers are set to NULL and
// unixdev is terminated whatever the bytes held.
void  qrnPartPrefixRead(const BYTE *in, QRNPARTINFO *p);

// Script variables $_d_..., $_p_..., $_f_...: the value of a variable
// for a disk number, PID or FID.
struct QRNHOSTVALUE
{
  BOOL  isText;
  LLONG number;
  char  text[132];
};
// 0 with the value; 232 when the index names no record; 217 when the name
// is not a disk-model variable.  The name may carry its leading '$'.
ULONG qrnDiskModelVariable(const char *name, LLONG index, QRNHOSTVALUE *value);
