// Logical and system geometry of the stores, forced geometries per disk id,
// and every conversion between PSN, LSN, cluster numbers and CHS.
//
// All sector numbers are 64-bit; all ones is the invalid sector number.
// Store numbers are not range-checked here: callers pass 0..2.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRNT_GEOINFO_IDS = 25;    // disk ids 0..24

// Calculated and forced geometry of one disk id; survives closing the disk.
struct QRNGEOINFO
{
  ULONG  calcCyls;          // written by qrntCalculateGeometry
  ULONG  calcHeads;
  ULONG  calcSecs;
  USHORT calcBps;
  ULONG  forcedCyls;        // 0 = not forced
  ULONG  forcedHeads;
  ULONG  forcedSecs;
  USHORT forcedBps;
  char   forcedBy[64];      // name of the command that forced it, empty otherwise
};

extern QRNGEOINFO dskGeoInfo[QRNT_GEOINFO_IDS];

// OS/2 LVM drive-letter table sector, as far as the geometry needs it.
// Offset table:
//   0x00  8  signature 02 "RMBPMFD"
//   0x18  4  disk cylinders
//   0x1C  4  heads
//   0x20  4  sectors per track
#pragma pack(push, 1)
struct S_LVINF_GEO
{
  BYTE     Signature[8];    // 0x00
  BYTE     fill08[16];      // 0x08
  uint32_t Cylinders;       // 0x18 little-endian
  uint32_t Heads;           // 0x1C
  uint32_t Sectors;         // 0x20
};
#pragma pack(pop)
static_assert(sizeof(S_LVINF_GEO) == 36);

extern const BYTE sg_lvinf[8];

ULN64  qrntPsn2LSN(ULONG store, ULN64 psn);
ULN64  qrntLSN2Psn(ULONG store, ULN64 lsn);
ULN64  qrntLCN2Psn(ULONG store, ULN64 lcn);
ULN64  qrntPsn2LCN(ULONG store, ULN64 psn);
ULN64  qrntAreaD2Part(ULONG store, ULN64 lsn);
ULN64  qrntAreaP2Disk(ULONG store, ULN64 lsn);
ULONG  qrntPsn2Cyl(ULONG store, ULN64 psn);
ULONG  qrntPsn2Head(ULONG store, ULN64 psn);
ULONG  qrntPsn2Sector(ULONG store, ULN64 psn);
ULONG  qrntPsn2Chs(ULONG store, ULN64 psn, ULONG *cyl, ULONG *head, ULONG *sector);
ULONG  qrntPsn2Sys(ULONG store, ULN64 psn, ULONG *cyl, ULONG *head, ULONG *sector);
ULN64  qrntChs2Psn(ULONG store, ULONG cyl, ULONG head, ULONG sector);

ULONG  qrntGeoCylinders(ULONG store);
ULONG  qrntGeoHeads(ULONG store);
ULONG  qrntGeoSectors(ULONG store);
ULONG  qrntSysCylinders(ULONG store);
ULONG  qrntSysHeads(ULONG store);
ULONG  qrntSysSectors(ULONG store);
USHORT qrntGetSectorSize(ULONG store);
void   qrntSetSectorSize(ULONG store, USHORT bytes);
USHORT qrntGetClusterSize(ULONG store);
void   qrntSetClusterSize(ULONG store, USHORT sectors);
ULN64  qrntGetByteSize(ULONG store);
void   qrntSetByteSize(ULONG store, ULN64 bytes);
ULN64  qrntRawDiskSize(ULONG store);
struct QRNSTOREINFO;
// The file or memory behind the store gives its size: the geometry only
// describes it and never makes the readable area larger.
BOOL   qrntSizeFromMedium(const QRNSTOREINFO *si);
// A store sized by its medium that holds no sector at all.
BOOL   qrntEmptyMedium(const QRNSTOREINFO *si);
void   qrntGeo2Sys(QRNSTOREINFO *si);
ULN64  qrntLogicalLimits(ULONG store, ULN64 first, ULN64 last);
ULN64  qrntSetAreaLimits(ULONG store, ULN64 first, ULN64 last);

QRNGEOINFO *qrnGetDiskGeoInfo(ULONG diskId);
void   qrnResetForcedGeo(ULONG diskId);

// Reads PSN 0..254 of the store and derives its likely logical geometry into
// the record's calculated fields; 208 or the read failure leave the defaults.
[[nodiscard]] ULONG qrntCalculateGeometry(ULONG store, BOOL verbose, QRNGEOINFO *geo);

// The analysis half of qrntCalculateGeometry on sectors already read:
// 'sectors' holds QRNT_GEO_SCAN 512-byte sectors starting at PSN 0.  Fills the
// record's calculated fields; may raise the store's Sectors to the end of the
// partitions.
constexpr ULONG QRNT_GEO_SCAN = 255;
void   qrntGeoAnalyseSectors(ULONG store, const BYTE *sectors, BOOL verbose, QRNGEOINFO *geo);
// Heads and sectors per track that make every usable CHS address of the
// four entries of an MBR sector agree with its LBA, those that agree with
// keepHeads x keepSecs left out (0: none); FALSE when none fits.
BOOL   qrntChsAgreement(const BYTE *mbr, ULONG keepHeads, ULONG keepSecs, ULONG *heads, ULONG *secs);

ULONG  qrntDiskGeometry(ULONG store, ULN64 base, ULONG cyls, ULONG heads, ULONG secs,
                        USHORT bps, BOOL sync, BOOL verbose);

// CHS of a PSN on a geometry (0 sectors counts as 63, 0 heads as 255);
// 245 for the invalid PSN, which gives 0/0/1.
ULONG qrnGeoPsn2Chs(ULN64 psn, ULONG heads, ULONG secs, ULONG *cyl, ULONG *head, ULONG *sector);

// PSN of a CHS address, sector counted from 1 (0 counts as 1).
ULONG qrnGeoChs2Psn(ULONG heads, ULONG secs, ULONG cyl, ULONG head, ULONG sector);

// GiB reachable with 65,535 cylinders of 512-byte sectors.
ULONG qrn16bitCylLimitGiB(ULONG heads, ULONG sectors);
