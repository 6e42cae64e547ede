// The three store records, the default store and the texts that describe them.
//
// Every sector access goes through one of three stores, numbered 0, 1 and 2
// and named S, A and B in all texts.  Store S ("System") is the one internal
// operations borrow; store A is the default store at start-up.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;                       // disk and partition model

constexpr ULONG QRNT_STORES      = 3;     // store numbers 0..2; anything above is invalid
constexpr ULONG QRNT_PHYSDISKS   = 25;    // PhysDisk entries, by real disk number
constexpr ULN64 QRNT_NO_LIMIT    = ~0ULL; // final PSN without limit; the invalid sector number

// Store types
enum : ULONG
{
  QRNST_UNUSED   = 0,
  QRNST_RAWFILE  = 1,      // RAW image file
  QRNST_IMZFILE  = 2,      // IMZ image file
  QRNST_DEVICE   = 3,      // device or volume path
  QRNST_PHYSDISK = 4,      // physical disk
  QRNST_MEMDISK  = 5,      // memory disk
  QRNST_RAWDISK  = 6,      // RAW disk image (attached image disk)
  QRNST_IMZDISK  = 7,      // IMZ disk image
  QRNST_VDIDISK  = 8,      // VDI disk image
};

// What a store was opened as (QRNFSINFO object type)
enum : ULONG
{
  QRNOBJ_NONE      = 0,
  QRNOBJ_DISK      = 1,
  QRNOBJ_PARTITION = 2,
  QRNOBJ_VOLUME    = 3,
  QRNOBJ_IMAGE     = 4,
  QRNOBJ_FREESPACE = 5,
  QRNOBJ_BASED     = 6,    // any object with a base
};

constexpr ULONG QRNFSI_FIXED_SIZE = 0x0001; // image file opened without append keeps its size

// Mode information of a store: what is open and which analysis mode reads it.
struct QRNFSINFO
{
  ULONG        object;          // QRNOBJ_ value
  USHORT       disknr;          // disk the store shows
  USHORT       partid;          // PID of the open partition, 0 for a whole disk
  char         drive[128];      // drive or device text of the open partition, "--" when none
  char         mode[32];        // analysis mode name, "FDISK" when none was selected
  QRNPARTINFO *p;               // the open partition, NULL for a disk, volume or image
  ULONG        mbrRc;           // result of reading sector 0 when a disk was opened
  ULONG        flags;           // QRNFSI_ bits
};

// Shared handle of a physical disk; {0, -1} when not open.
struct QRNPHYSDISK
{
  ULONG useCount;
  int   fd;
};

struct QRNSTOREINFO
{
  ULONG        Type;            // QRNST_ value
  ULONG        GeoCyls;         // logical geometry, used for every CHS conversion
  ULONG        GeoHeads;
  ULONG        GeoSecs;
  USHORT       Bpsector;        // sector size of all transfers; 0 reads as 512
  ULONG        SysCyls;         // geometry as the system or the medium reports it
  ULONG        SysHeads;
  ULONG        SysSecs;
  USHORT       SysBpsector;
  USHORT       DiskId;          // media-map id behind a disk-backed store (types 4..8)
  QRNPHYSDISK *physDisk;        // type 4 only
  USHORT       ClusterSize;     // sectors per cluster, never 0
  ULN64        BasePsn;         // first PSN of the area, LSN 0
  ULN64        FinalPsn;        // last PSN of the area, all ones for no limit
  ULN64        AreaFirst;       // partition area under analysis
  ULN64        AreaLast;
  ULN64        LastPsn;         // last sector transferred or refused
  ULN64        Sectors;         // raw size of the medium, all ones when not known
  ULONG        FileHandle;      // image file or device descriptor (types 1..3), 0 when none
  ULONG        RegularFile;     // an attached RAW image found a regular file at open: no block device to mark written
  void        *ImageInfo;       // IMZ index cache or VDI chain record, owned by the image code
  ULN64        ReadOnly;        // writes are refused
  ULONG        Retries;         // failed read attempts; survives re-initialisation
  ULONG        LogLock;         // platform lock handle
  ULONG        LockCnt;         // 0 when not locked for writing
  ULN64        IgnoreLock;      // write without asking when locking fails
  ULN64        ByteSize;        // size of the medium in bytes
  char         Name[512];       // path of the image file or device
  QRNFSINFO    Fsi;
};

extern QRNSTOREINFO sti[QRNT_STORES];
extern ULONG        sti_default;
extern BOOL         sti_valid;
extern QRNPHYSDISK  PhysDisk[QRNT_PHYSDISKS];

void   qrntInitStoreInfo();
void   qrntInitSingleStore(ULONG store);
ULONG  qrntGetDefaultStore();
[[nodiscard]] ULONG qrntSetDefaultStore(ULONG store);
ULONG  qrntRestoreDefaultStore(ULONG store);
ULONG  qrntSetReadOnly(ULONG store, BOOL verbose, BOOL value);
BOOL   qrntGetReadOnly(ULONG store, char *text);
ULONG  qrntSwitch2ReadOnly(const char *reason, BOOL verbose, BOOL value);
ULONG  qrntQueryStoreType(ULONG store, QRNFSINFO **fsi, char *text);
char  *qrntStoreDescription1(ULONG store, char *buffer);
char  *qrntStoreDescription2(ULONG store, char *buffer);
char  *qrntStoreName(ULONG store);
char  *qrntStoreDpid(ULONG store);
ULN64  qrntGetLogicalSize(ULONG store);
ULN64  qrntLastPsn(ULONG store);
void   qrntShowStoreInfo(ULONG first);
void   qrntUpdateStoreInfo(BOOL verbose);
