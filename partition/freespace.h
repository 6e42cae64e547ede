// Freespace areas: the gaps between partitions as records of kind 2,
// chained per disk, each classified by the kind of partition it can hold.
// Also the sort order of partition records and the Linux swap signature,
// both used while the model is built.
#pragma once

#include "partition/diskinfo.h"

// Freespace kind codes (type byte of the area's partent)
enum : BYTE
{
  QRN_FSP_UNPARTABLE = 0xD0,
  QRN_FSP_GPT_START  = 0xD4,   // within MBR, GPT header and array
  QRN_FSP_GPT_FIRST  = 0xDC,   // from sector 0, start moved past the tables
  QRN_FSP_GPT_ATEND  = 0xE4,   // taken by the alternate array and header
  QRN_FSP_GPT_FREE   = 0xE8,
  QRN_FSP_GPT_LAST   = 0xEC,   // up to the disk end, end moved before the tables
  QRN_FSP_WASTED     = 0xF0,
  QRN_FSP_PRIMARY    = 0xF1,
  QRN_FSP_LOGICAL    = 0xF2,
  QRN_FSP_PRI_LOG    = 0xF3,
  QRN_FSP_LOG_START  = 0xF6,   // spans the container's start, table full
  QRN_FSP_PL_START   = 0xF7,
  QRN_FSP_LOG_END    = 0xFA,   // touches the container's end, table full
  QRN_FSP_PL_END     = 0xFB,
  QRN_FSP_EXT_LOG    = 0xFC,   // holds an empty extended container
  QRN_FSP_PARTIAL    = 0xFE,   // less than a cylinder at the disk end
  QRN_FSP_TRACK0     = 0xFF,
};
constexpr BYTE QRN_FSP_PRI_BIT = 0x01;       // codes 0xF0..0xFB: a primary fits
constexpr BYTE QRN_FSP_LOG_BIT = 0x02;       //                   a logical fits

// The 17-character description of a kind code ("" for a code not in use).
const char *qrnFreeSpaceDescription(BYTE kind);

// Creates an area first..last on the disk and appends it to the disk's
// chain; following is the partition directly after it, or NULL.  Nothing
// happens when memory runs out.
void  qrnAddFreeSpaceInfo(QRNPARTINFO *following, USHORT disk, ULN64 first, ULN64 last);

// Classifies every area of every disk and counts frareas and frsects.
void  qrnSetFreeSpaceType();

// TRUE when an area of this kind can hold a new primary (or logical)
// partition; sameDisk when the area is on the disk the caller works on.
BOOL  qrnFreeSpaceTypeMatch(BYTE kind, BOOL sameDisk, BOOL primary);

// qsort order of partition records: disk number, then first sector.
int   qrnComparePartInfo(const void *a, const void *b);

// Creator, label and format of a Linux swap partition from its first
// 4,096 bytes or more.
void  qrnLinuxSwapInfo(const BYTE *sectors, QRNPARTINFO *p);
